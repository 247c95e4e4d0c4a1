// The bag from the HUD, the stamina potion's slot, its use button and the quantity dialog's
// confirmation, each through the window; done once the gain's toast shows and the bag holds one
// potion less ("inventory.png"). The lobby walk goes on to it after its stamina refill.
#include "base/CCConsole.h"
#include "features/inventory/InventoryDialog.h"
#include "lobby/LobbyScene.h"
#include "network/GameApiClient.h"
#include "walk/Bag.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// The template id that ties the steps together: the count, the slot tapped and the check of the
// selected item all go by it.
constexpr int32_t kBagUsePotion = 1012;

// Adds up the quantities over every matching stack, since the potion may fill more than one slot:
// stacks of 5 and 3 give 8. Bags of another type than "props" are skipped, and no match gives 0.
int32_t potionsIn(const network::CharacterProfile& profile)
{
    int32_t total = 0;
    for (const network::CharacterInventoryBag& bag : profile.inventories)
        if (bag.type == "props")
            for (const network::CharacterInventoryItem& item : bag.items)
                if (item.templateId == kBagUsePotion)
                    total += item.quantity;
    return total;
}

std::vector<Step> bagUseSteps()
{
    return {
        custom([](Ctx& ctx) {
            if (!launchBag(ctx))
                return false;
            // Counted before anything is used; the last step waits for exactly one less than this
            // number.
            ctx.number("potions") = potionsIn(network::GameApiClient::instance().session().profile);
            cocos2d::log("Scripted run opened the bag: %d stamina potions",
                         static_cast<int32_t>(ctx.number("potions")));
            return true;
        }),
        customOn<inventory::InventoryDialog>(
            inBag("the bag did not open"),
            [](Ctx& ctx, inventory::InventoryDialog* bag) {
                // The stop is reached only when the tap found no slot for the potion.
                return tapBagSlot(bag, kBagUsePotion) || ctx.stop("the bag shows no stamina potion");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                // The order of these tests matters. The index is checked against the list before
                // it is used, as the selection can lie past the end of an empty list, and the
                // selected item must be the potion before the use button is tapped, or another
                // item would be used up. Any failed test stops the walk.
                return (bag && bag->selectedIndex() < bag->visibleItems().size() &&
                        bag->visibleItems()[bag->selectedIndex()]->templateId == kBagUsePotion &&
                        tapNamed(bag->detailNode(), "inventory-item-use")) ||
                    ctx.stop("the stamina potion has no use button");
            },
            Then::Settle),
        custom([](Ctx& ctx) {
            inventory::InventoryDialog* bag = openBag(ctx.lobby);
            if (bag && tapNamed(bag->getChildByName("inventory-item-use-dialog"), "item-quantity-confirm"))
                return true;
            // With no dialog to confirm, a use already in flight just means waiting. If none is in
            // flight, or the bag itself is gone, the walk stops.
            return !(bag && bag->useInFlight()) && ctx.stop("the potion's quantity dialog is not open");
        }),
        shotAfter(
            [](Ctx& ctx) {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                const std::string toast = toastHolding("Nhận thể lực");
                // This count comes from the open bag's own character rather than from the
                // session's profile, so it tests what the bag displays. A closed bag gives -1,
                // which cannot match as long as there was at least one potion to begin with.
                const int32_t now = bag ? potionsIn(bag->character()) : -1;
                const auto before = static_cast<int32_t>(ctx.number("potions"));
                // The toast and the lower count must both hold in the same look. Starting from 8
                // potions, a toast with the count still at 8 keeps waiting, and 7 without a toast
                // does too.
                if (toast.empty() || now != before - 1)
                    return false;
                cocos2d::log("Scripted run used a stamina potion from the bag: potions %d -> %d; %s", before, now,
                             toast.c_str());
                return true;
            },
            kToastHold, "inventory.png"),
    };
}

} // namespace

void registerBagUseLeg() { registerLeg({"bag-use", "", 90, false, bagUseSteps}); }

} // namespace qarn::walk::legs
