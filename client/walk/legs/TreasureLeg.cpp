// Once the profile holds a plain talisman (asked of the stand-in), the bag's treasure tab, the
// talisman's enhancement dialog, auto-select and one enhancement through the window
// ("treasure-enhance.png").
#include <memory>

#include "2d/CCLabel.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/ccUtils.h"
#include "features/inventory/InventoryDialog.h"
#include "features/upgrading/TreasureEnhanceDialog.h"
#include "lobby/LobbyScene.h"
#include "ui/GameNotification.h"
#include "walk/Bag.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

constexpr int32_t kTreasureLegTalisman = 2705;

inventory::TreasureEnhanceDialog* enhanceOver(LobbyScene* lobby)
{
    inventory::InventoryDialog* bag = openBag(lobby);
    return bag ? dynamic_cast<inventory::TreasureEnhanceDialog*>(bag->getChildByName("treasure-enhance-dialog"))
               : nullptr;
}

std::vector<Step> treasureSteps()
{
    auto levelBefore = std::make_shared<int32_t>(0);
    return {
        reachItems(kTreasureLegTalisman, 1, Then::NextFrame),
        openLauncher("inventory", nullptr, {}, {}),
        custom(
            [](Ctx& ctx) {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                if (!bag)
                    return ctx.stop("the bag did not open for the treasure");
                bag->selectTab(2);
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                if (!bag)
                    return ctx.stop("the bag closed before the treasure");
                return tapBagSlot(bag, kTreasureLegTalisman) || ctx.stop("the bag shows no talisman");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                inventory::InventoryDialog* bag = openBag(ctx.lobby);
                return (bag && tapNamed(bag->detailNode(), "inventory-treasure-enhance")) ||
                       ctx.stop("the talisman has no enhance button");
            },
            Then::Settle),
        custom(
            [levelBefore](Ctx& ctx) {
                inventory::TreasureEnhanceDialog* dialog = enhanceOver(ctx.lobby);
                if (!dialog || !tapNamed(dialog->content(), "treasure-enhance-auto"))
                    return ctx.stop("the treasure enhancement dialog did not open");
                *levelBefore = dialog->treasure().level;
                return true;
            },
            Then::Settle),
        custom([](Ctx& ctx) {
            inventory::TreasureEnhanceDialog* dialog = enhanceOver(ctx.lobby);
            return (dialog && dialog->selectedExperience() > 0 &&
                    tapNamed(dialog->content(), "treasure-enhance-submit")) ||
                   ctx.stop("the treasure enhancement dialog chose no material");
        }),
        custom([levelBefore](Ctx& ctx) {
            inventory::TreasureEnhanceDialog* dialog = enhanceOver(ctx.lobby);
            if (!dialog)
                return ctx.stop("the treasure enhancement dialog closed");
            if (dialog->busy() || dialog->treasure().level <= *levelBefore)
                return false;
            const auto* options = dynamic_cast<cocos2d::Label*>(
                cocos2d::utils::findChild(dialog->content(), "treasure-enhance-option-0"));
            cocos2d::log("Scripted run enhanced %s: level %d -> %d, %s; %s", dialog->treasure().name.c_str(),
                         *levelBefore, dialog->treasure().level, options ? options->getString().c_str() : "no option",
                         textHolding(cocos2d::Director::getInstance()->getRunningScene()->getChildByName(
                                         ui::GameNotification::kNodeName),
                                     "Cường hóa")
                             .c_str());
            // The toast's and the bar's animations first.
            ctx.run.waitUntil = Clock::now() + std::chrono::milliseconds(400);
            return true;
        }),
        shot("treasure-enhance.png"),
    };
}

} // namespace

void registerTreasureLeg()
{
    registerLeg({"treasure", "QARN_SCRIPTED_RUN_TREASURE", 150, false, treasureSteps});
}

} // namespace qarn::walk::legs
