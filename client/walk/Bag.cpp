#include "walk/Bag.h"

#include "features/inventory/InventoryDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "ui/UILayout.h"
#include "walk/Run.h"

namespace qarn::walk {

inventory::InventoryDialog* openBag(LobbyScene* lobby)
{
    if (!lobby->keptDialogOpen(LobbyScene::Kept::Inventory))
        return nullptr;
    return dynamic_cast<inventory::InventoryDialog*>(lobby->keptDialog(LobbyScene::Kept::Inventory)->dialogNode());
}

bool tapBagSlot(inventory::InventoryDialog* bag, int32_t templateId)
{
    for (const auto& slot : bag->slotViews())
        if (slot.itemIndex < bag->visibleItems().size() &&
            bag->visibleItems()[slot.itemIndex]->templateId == templateId) {
            tapCentreThroughWindow(slot.widget);
            return true;
        }
    return false;
}

Scope inBag(std::string missing)
{
    return {[](Ctx& ctx) -> cocos2d::Node* { return openBag(ctx.lobby); }, std::move(missing)};
}

Scope bagDetail(std::string missing)
{
    return {[](Ctx& ctx) -> cocos2d::Node* {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                return bag ? bag->detailNode() : nullptr;
            },
            std::move(missing)};
}

} // namespace qarn::walk
