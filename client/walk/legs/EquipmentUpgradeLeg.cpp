// At level 10 the bag opened as its launcher opens it, its equipment tab, the sword's slot, its
// upgrade button and the preview's upgrade button tapped through the window; the reveal
// ("equipment-upgrade.png"), then the preview and its list with the new level
// ("equipment-upgrade-list.png").
#include "2d/CCLabel.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/inventory/InventoryDialog.h"
#include "lobby/LobbyScene.h"
#include "ui/CollectionSlotVisual.h"
#include "walk/Bag.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// The slot tap, the level readings and the search for the list cell all select by this template
// id, so changing it here moves the whole leg to another item.
constexpr int32_t kUpgradeLegSword = 1101;

// Gives null when the bag is null or its panel holds no preview. Steps look the preview up afresh
// through this and test the result, so no node pointer is kept from one step to the next.
cocos2d::Node* upgradePreviewIn(inventory::InventoryDialog* bag)
{
    return bag ? bag->panelRoot()->getChildByName("upgrade-preview") : nullptr;
}

// Reads the level from the bag's visible items and stops at the first match; -1 means that no
// sword is among them. The bag is dereferenced at once, so callers must have ruled out null
// before.
int32_t upgradeSwordLevel(inventory::InventoryDialog* bag)
{
    for (const network::CharacterInventoryItem* item : bag->visibleItems())
        if (item->templateId == kUpgradeLegSword)
            return item->level;
    return -1;
}

// The steps share no variables. What a later step needs from an earlier one goes through the
// context, here the number "level" written at the upgrade tap and read again in the last step.
std::vector<Step> upgradeSteps()
{
    return {
        reachLevel(10),
        openLauncher("inventory", nullptr, {},
                     [](Ctx& ctx) {
                         return "Scripted run opened the bag at level " + std::to_string(ctx.lobby->profile().level) +
                             " for an upgrade";
                     }),
        custom(
            inBag("the bag did not open for the upgrade"),
            [](Ctx&, cocos2d::Node* bag) {
                static_cast<inventory::InventoryDialog*>(bag)->focusEquipmentTab();
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                return (bag && tapBagSlot(bag, kUpgradeLegSword)) || ctx.stop("the bag's equipment tab shows no sword");
            },
            Then::Settle),
        tap(bagDetail("the sword has no upgrade button"), "inventory-equipment-upgrade",
            "the sword has no upgrade button"),
        custom([](Ctx& ctx) {
            inventory::InventoryDialog* bag = openBag(ctx.lobby);
            cocos2d::Node* preview = upgradePreviewIn(bag);
            // A null bag ends here too, since it yields a null preview; past this test the bag can
            // be used without a check of its own.
            if (!preview || !tapNamed(preview, "upgrade-preview-once"))
                return ctx.stop("the upgrade preview did not open");
            // Kept as the "before" half of the last step's log line. It has to be read here,
            // because afterwards the bag's items carry the new level.
            ctx.number("level") = upgradeSwordLevel(bag);
            cocos2d::log("Scripted run tapped the upgrade of the sword at level %d",
                         static_cast<int32_t>(ctx.number("level")));
            return true;
        }),
        custom(
            [](Ctx& ctx) {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                if (!bag)
                    return ctx.stop("the bag closed during the upgrade");
                cocos2d::Node* effect = bag->getChildByName("upgrade-effect");
                if (!effect) {
                    // A missing reveal has two meanings. While the upgrade is in flight the step
                    // just tries again; once nothing is in flight and there is still no reveal,
                    // none is to be expected, so the run is stopped instead of waiting on.
                    if (!bag->upgradeInFlight())
                        ctx.stop("the upgrade ended without a reveal");
                    return false;
                }
                cocos2d::log("Scripted run sees the upgrade reveal: %s", textHolding(effect, " -> ").c_str());
                return true;
            },
            Then::NextFrame, "equipment-upgrade.png"),
        custom(
            [](Ctx& ctx) {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                // Waits until the reveal has gone and no upgrade is in flight, so that the preview
                // is read in its settled state. A bag that is not found also counts as waiting
                // here, whereas the step before stops for it.
                if (!bag || bag->getChildByName("upgrade-effect") || bag->upgradeInFlight())
                    return false;
                cocos2d::Node* preview = upgradePreviewIn(bag);
                auto* level = preview
                    ? dynamic_cast<cocos2d::Label*>(cocos2d::utils::findChild(preview, "upgrade-preview-level"))
                    : nullptr;
                ui::CollectionSlotVisual* cell = nullptr;
                // A cell is named after its item's index in the visible items: a sword at index 3
                // is looked for under "upgrade-cell-3", and its slot visual inside that cell. The
                // preview test in the condition keeps the loop from running without a parent to
                // search.
                for (std::size_t i = 0; preview && i < bag->visibleItems().size(); ++i)
                    if (bag->visibleItems()[i]->templateId == kUpgradeLegSword)
                        cell = dynamic_cast<ui::CollectionSlotVisual*>(cocos2d::utils::findChild(
                            cocos2d::utils::findChild(preview, "upgrade-cell-" + std::to_string(i)),
                            "upgrade-cell-slot"));
                // Both are needed because the log below reads through both pointers; a child of
                // another type fails the dynamic_cast and ends here as well.
                if (!level || !cell)
                    return ctx.stop("the upgrade preview is gone after the reveal");
                // Puts three separate readings side by side: the item's level in the bag, the
                // preview's label and the list cell's own data. With 4 stored before the tap and 5
                // in the bag now, the line starts "level 4 -> 5".
                cocos2d::log("Scripted run upgraded the sword: level %d -> %d, the preview shows %s, the list Lv. %d",
                             static_cast<int32_t>(ctx.number("level")), upgradeSwordLevel(bag),
                             level->getString().c_str(), cell->data().level);
                return true;
            },
            Then::NextFrame, "equipment-upgrade-list.png"),
    };
}

} // namespace

// The step builder itself is handed over, not a finished list, so the steps are made when it is
// called.
void registerEquipmentUpgradeLeg() { registerLeg({"equipment-upgrade", "EQUIPMENT_UPGRADE", 130, true, upgradeSteps}); }

} // namespace qarn::walk::legs
