/*
 * Finds the lobby's bag and the nodes over it, launches it and taps its slots for the walk's
 * steps. The lookups go through openBag, which asks the lobby afresh on each call, so no pointer
 * to a bag is kept between frames. The two scopes wrap the same lookup for steps that need the bag
 * or its detail panel to be there.
 */
#include "walk/Bag.h"

#include "base/ccUtils.h"
#include "features/inventory/InventoryDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/UILayout.h"
#include "walk/Run.h"

namespace qarn::walk {

inventory::InventoryDialog* openBag(LobbyScene* lobby)
{
    if (!lobby->keptDialogOpen(LobbyScene::Kept::Inventory))
        return nullptr;
    return dynamic_cast<inventory::InventoryDialog*>(lobby->keptDialog(LobbyScene::Kept::Inventory)->dialogNode());
}

cocos2d::Node* bagChild(LobbyScene* lobby, const std::string& name)
{
    inventory::InventoryDialog* bag = openBag(lobby);
    return bag ? bag->getChildByName(name) : nullptr;
}

bool tapBagSlot(inventory::InventoryDialog* bag, int32_t templateId)
{
    // A slot view may carry an index past the visible items, so the index is checked before it is
    // used.
    for (const auto& slot : bag->slotViews())
        if (slot.itemIndex < bag->visibleItems().size() &&
            bag->visibleItems()[slot.itemIndex]->templateId == templateId) {
            tapCentreThroughWindow(slot.widget);
            return true;
        }
    return false;
}

bool launchBag(Ctx& ctx)
{
    // Set before the branches, so closing the prompt is given the same settle time as launching
    // the bag.
    ctx.run.waitUntil = Clock::now() + kSettle;
    if (cocos2d::Node* prompt = ctx.lobby->getChildByName(ui::kResourcePurchasePromptName)) {
        if (!tapNamed(prompt, "resource-recovery-cancel"))
            ctx.run.stopAtDialog("the stamina prompt has no cancel button");
        // False keeps this step current: it runs again after the settle, finds the prompt gone and
        // goes on to launch the bag.
        return false;
    }
    // Through the launch the HUD's bag button runs (a tap through the window does not reach the
    // buttons of the scrolling right rail).
    if (!cocos2d::utils::findChild(ctx.lobby, "lobby-right-action-inventory"))
        return ctx.stop("the bag button is missing");
    if (const auto launch = ctx.lobby->featureLauncher("inventory"))
        launch();
    return true;
}

Scope inBag(std::string missing)
{
    return {[](Ctx& ctx) -> cocos2d::Node* { return openBag(ctx.lobby); }, std::move(missing)};
}

Scope bagDetail(std::string missing)
{
    // A bag without a detail panel gives null just as a closed bag does, so both end with the same
    // missing text.
    return {[](Ctx& ctx) -> cocos2d::Node* {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                return bag ? bag->detailNode() : nullptr;
            },
            std::move(missing)};
}

} // namespace qarn::walk
