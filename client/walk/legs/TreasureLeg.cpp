// Once the profile holds a plain talisman (asked of the stand-in), the bag's treasure tab, the
// talisman's enhancement dialog, auto-select and one enhancement through the window
// ("treasure-enhance.png").
#include <algorithm>

#include "2d/CCLabel.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/inventory/InventoryDialog.h"
#include "features/upgrading/TreasureEnhanceDialog.h"
#include "features/upgrading/TreasureRules.h"
#include "lobby/LobbyScene.h"
#include "walk/Bag.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

constexpr int32_t kTreasureLegTalisman = 2705;
// Compared with each bag item's treasureEnhancementMaterialEquipSlot, so it has to be the slot of
// the talisman above; otherwise the count of usable material would be wrong.
constexpr int32_t kTreasureLegTalismanSlot = 5;

// Each step looks the dialog up afresh instead of keeping a pointer between steps, and tests the
// result for null, since the dialog may have closed meanwhile.
inventory::TreasureEnhanceDialog* enhanceOver(LobbyScene* lobby)
{
    return overBag<inventory::TreasureEnhanceDialog>(lobby, "treasure-enhance-dialog");
}

std::vector<Step> treasureSteps()
{
    return {
        // The enhancement feeds on another plain treasure of the talisman's slot: once a pet wears the
        // starting one, the walk asks for a second talisman as well.
        custom(
            [](Ctx& ctx) {
                // Two separate counts: talismans of this template in whatever state, and untouched
                // treasures of any template that fit the slot. Without a treasure bag both stay 0,
                // and the target below is 0 + 2 - 0 = 2.
                int64_t talismans = 0, plain = 0;
                if (const auto* treasures = inventory::treasure::findBag(ctx.lobby->profile(), "treasure"))
                    for (const auto& item : treasures->items) {
                        talismans += item.templateId == kTreasureLegTalisman ? item.quantity : 0;
                        // Plain means worn by no pet, below rank 5 and without progress; the
                        // quantity is added because one entry can be a stack.
                        if (item.treasureEnhancementMaterialEquipSlot == kTreasureLegTalismanSlot && item.petId == 0 &&
                            item.rankId < 5 && item.level <= 1 && item.levelExp == 0 && item.enchantLevel == 0 &&
                            item.exp == 0)
                            plain += item.quantity;
                    }
                // The target leaves two plain pieces, one to enhance and one to feed. With one
                // worn talisman and nothing plain it is 1 + 2 - 0 = 3; once two plain ones arrive
                // it is 3 + 2 - 2 = 3, so repeating the step does not raise it. The floor of 1
                // keeps a talisman to tap when other treasures supply the plain count.
                return ctx.run.reachItems(ctx.lobby, kTreasureLegTalisman,
                                          std::max<int64_t>(1, talismans + 2 - plain));
            },
            Then::NextFrame),
        openLauncher("inventory", nullptr, {}, {}),
        custom(
            inBag("the bag did not open for the treasure"),
            [](Ctx&, cocos2d::Node* bag) {
                static_cast<inventory::InventoryDialog*>(bag)->selectTab(2);
                return true;
            },
            Then::Settle),
        custom(
            inBag("the bag closed before the treasure"),
            [](Ctx& ctx, cocos2d::Node* bag) {
                return tapBagSlot(static_cast<inventory::InventoryDialog*>(bag), kTreasureLegTalisman) ||
                    ctx.stop("the bag shows no talisman");
            },
            Then::Settle),
        tap(bagDetail("the talisman has no enhance button"), "inventory-treasure-enhance",
            "the talisman has no enhance button"),
        custom(
            [](Ctx& ctx) {
                inventory::TreasureEnhanceDialog* dialog = enhanceOver(ctx.lobby);
                if (!dialog || !tapNamed(dialog->content(), "treasure-enhance-auto"))
                    return ctx.stop("the treasure enhancement dialog did not open");
                // The level before the enhancement, kept for the last step, which waits for a
                // higher one.
                ctx.number("level") = dialog->treasure().level;
                return true;
            },
            Then::Settle),
        custom([](Ctx& ctx) {
            inventory::TreasureEnhanceDialog* dialog = enhanceOver(ctx.lobby);
            // The experience is tested before the tap, so submit is not pressed while auto-select
            // has chosen nothing.
            return (dialog && dialog->selectedExperience() > 0 &&
                    tapNamed(dialog->content(), "treasure-enhance-submit")) ||
                ctx.stop("the treasure enhancement dialog chose no material");
        }),
        shotAfter(
            [](Ctx& ctx) {
                inventory::TreasureEnhanceDialog* dialog = enhanceOver(ctx.lobby);
                if (!dialog)
                    return ctx.stop("the treasure enhancement dialog closed");
                // False keeps the step waiting. An idle dialog alone is not enough: the level must
                // also have passed the recorded one, such as 2 after 1.
                if (dialog->busy() || dialog->treasure().level <= ctx.number("level"))
                    return false;
                const auto* options = dynamic_cast<cocos2d::Label*>(
                    cocos2d::utils::findChild(dialog->content(), "treasure-enhance-option-0"));
                cocos2d::log("Scripted run enhanced %s: level %d -> %d, %s; %s", dialog->treasure().name.c_str(),
                             static_cast<int32_t>(ctx.number("level")), dialog->treasure().level,
                             options ? options->getString().c_str() : "no option", toastHolding("Cường hóa").c_str());
                return true;
            },
            kToastHold, "treasure-enhance.png"),
    };
}

} // namespace

void registerTreasureLeg() { registerLeg({"treasure", "TREASURE", 150, false, treasureSteps}); }

} // namespace qarn::walk::legs
