// The worn sword's enchant from the bag (opened first unless the lobby walk's potion left it open):
// the equipment tab, the sword's slot, its enchant button, each fragment cell of the dialog, its
// enchant button and the confirmation, each tapped through the window; done once the reply has
// raised the sword's star value ("enchant.png").
#include "base/CCConsole.h"
#include "features/inventory/InventoryDialog.h"
#include "features/upgrading/EquipmentEnchantDialog.h"
#include "lobby/LobbyScene.h"
#include "walk/Bag.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Enchants one sword through the bag, with each step finding its bag or dialog again through a
// Scope, which pairs the lookup with the message for when it finds nothing. The material step
// stores the star level under "star" before anything is confirmed, and the last step waits until
// the dialog's level is above it. The order is fixed by the screens: the tab before the slot, the
// slot before its detail, and the fragments before the enchant button and its confirmation.
constexpr int32_t kEnchantSword = 1101;

// The enchant dialog over the open bag, else missing.
Scope enchantDialog(std::string missing)
{
    // The lookup runs when a step asks for it, so it can be set up before the dialog exists. The
    // message is a parameter so that each step can name its own failure.
    return {[](Ctx& ctx) -> cocos2d::Node* {
                return overBag<inventory::EquipmentEnchantDialog>(ctx.lobby, "equipment-enchant-dialog");
            },
            std::move(missing)};
}

std::vector<Step> enchantSteps()
{
    return {
        custom(
            [](Ctx& ctx) {
                // The flag "bag launched" separates the first pass from later ones. With no bag
                // and the flag at 0, the bag is launched and the flag becomes 1; on the next pass
                // an open bag ends the step, while a closed one stops the walk. A launch that
                // answers false leaves the flag at 0, so it is tried again.
                if (openBag(ctx.lobby))
                    return true;
                if (ctx.number("bag launched"))
                    return ctx.stop("the bag is not open for the enchant");
                ctx.number("bag launched") = launchBag(ctx) ? 1 : 0;
                return false;
            },
            Then::SameFrame),
        customOn<inventory::InventoryDialog>(
            inBag("the bag is not open for the enchant"),
            [](Ctx&, inventory::InventoryDialog* bag) {
                // The sword's slot is tapped in the next step, so the tab has to be in front and
                // settled by then.
                bag->focusEquipmentTab();
                return true;
            },
            Then::Settle),
        customOn<inventory::InventoryDialog>(
            inBag("the bag closed before the enchant"),
            [](Ctx& ctx, inventory::InventoryDialog* bag) {
                return tapBagSlot(bag, kEnchantSword) || ctx.stop("the bag shows no sword");
            },
            Then::Settle),
        tap(bagDetail("the sword has no enchant button"), "inventory-equipment-enchant",
            "the sword has no enchant button"),
        // One fragment cell tapped per step, until every fragment is selected.
        customOn<inventory::EquipmentEnchantDialog>(enchantDialog("the enchant dialog did not open"),
                                                    [](Ctx& ctx, inventory::EquipmentEnchantDialog* dialog) {
                                                        // Written again on every pass, which does no harm:
                                                        // nothing is enchanted until the confirmation, so it
                                                        // stays the level from before.
                                                        ctx.number("star") = dialog->equipment().enchantLevel;
                                                        for (const auto& slot : dialog->materialSlots())
                                                            if (slot.isFragment && slot.selected < slot.available) {
                                                                // Returns after a single tap and waits, so that the
                                                                // counts are read again only once the tap has had
                                                                // time to land. With two cells at 0 of 1, the first
                                                                // pass taps one, the second the other, and the third
                                                                // finds none left.
                                                                tapCentreThroughWindow(slot.cell);
                                                                ctx.run.waitUntil = Clock::now() + kSettle;
                                                                return false;
                                                            }
                                                        // The loop also runs through when there is no
                                                        // fragment cell at all; selected experience above
                                                        // zero tells a full selection from an empty one.
                                                        return dialog->selectedMaterialExp() > 0 ||
                                                            ctx.stop("the enchant dialog offers no fragment");
                                                    }),
        tap(enchantDialog("the enchant dialog has no enchant button"), "equipment-enchant-enchant",
            "the enchant dialog has no enchant button", Then::Settle, {},
            [](cocos2d::Node* dialog) { return static_cast<inventory::EquipmentEnchantDialog*>(dialog)->actions(); }),
        tap(enchantDialog("the enchant confirmation is not open"), "equipment-enchant-confirm",
            "the enchant confirmation is not open", Then::NextFrame, {},
            [](cocos2d::Node* dialog) {
                // The static cast holds because the scope's lookup yields only this dialog class.
                // The button is searched under the overlay, so the dialog's other buttons are not
                // considered.
                return static_cast<inventory::EquipmentEnchantDialog*>(dialog)->confirmationOverlay();
            }),
        heldFor(kToastHold,
                customOn<inventory::EquipmentEnchantDialog>(
                    enchantDialog("the enchant dialog closed"),
                    [](Ctx& ctx, inventory::EquipmentEnchantDialog* dialog) {
                        const auto before = static_cast<int32_t>(ctx.number("star"));
                        // The reply has to be in and the level raised: from star 2 the step keeps
                        // waiting at 2 and ends at 3. An enchant that adds experience without a
                        // new star does not end it.
                        if (dialog->busy() || dialog->equipment().enchantLevel <= before)
                            return false;
                        // The toast's text is only logged; the step's outcome does not depend on
                        // it.
                        cocos2d::log("Scripted run enchanted %s: star %d -> %d; %s", dialog->equipment().name.c_str(),
                                     before, dialog->equipment().enchantLevel, toastHolding("Phụ ma").c_str());
                        return true;
                    },
                    Then::NextFrame, "enchant.png")),
    };
}

} // namespace

void registerEnchantLeg() { registerLeg({"enchant", "", 100, false, enchantSteps}); }

} // namespace qarn::walk::legs
