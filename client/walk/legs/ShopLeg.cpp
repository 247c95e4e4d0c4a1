// The shop opened as its lobby button opens it, the first item's price tapped through the window and
// the chooser confirmed, the bought item's coins on the HUD ("shop.png"); then the profile, its VIP
// button tapped, the VIP screen with the server's gifts ("vip.png").
#include "base/CCConsole.h"
#include "features/shop/ShopDialog.h"
#include "features/shop/VipPrivilegeDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudFormat.h"
#include "ui/UIPageView.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Buys one shop item, then goes through the profile to the VIP screen. The steps share the coins
// saved at the start, which serve as proof of the purchase when the profile's amount differs from
// them. Opening and loading are waited for by returning false, while a missing control on a loaded
// screen stops the walk. The shop must be closed before the profile opens, so one step handles
// that change in stages.
shop::ShopDialog* shopOver(LobbyScene* lobby)
{
    lobby::FeatureDialog* hosted = lobby->keptDialog(LobbyScene::Kept::Shop);
    return hosted ? dynamic_cast<shop::ShopDialog*>(hosted->dialogNode()) : nullptr;
}

std::vector<Step> shopSteps()
{
    return {
        remember("coins", [](Ctx& ctx) { return ctx.lobby->profile().coins; }),
        openDialog([](Ctx& ctx) { ctx.lobby->openShopDialog(); }, nullptr, {},
                   [](Ctx& ctx) {
                       return "Scripted run opened the shop from the lobby with " +
                           std::to_string(ctx.number("coins")) + " coins";
                   }),
        custom(
            [](Ctx& ctx) {
                shop::ShopDialog* dialog = shopOver(ctx.lobby);
                // The pages may arrive after the dialog, and the items must be known to be
                // non-empty before the first is taken.
                if (!dialog || !dialog->isVisible() || dialog->pageView() == nullptr ||
                    dialog->pageView()->getItems().empty())
                    return false;
                // The item is searched on the first page itself, so a cell with the same name on
                // another page is not picked.
                cocos2d::Node* cell = dialog->pageView()->getItems().at(0)->getChildByName("shop-item-0");
                if (!cell || !cell->isVisible())
                    return false;
                return tapNamed(cell, "shop-item-price") || ctx.stop("the shop's first item has no price to tap");
            },
            Then::Settle),
        custom([](Ctx& ctx) {
            shop::ShopDialog* dialog = shopOver(ctx.lobby);
            return (dialog && tapNamed(dialog, "item-quantity-confirm")) || ctx.stop("the shop's chooser did not open");
        }),
        // The chooser's closing first, then the shot.
        custom(
            [](Ctx& ctx) {
                shop::ShopDialog* dialog = shopOver(ctx.lobby);
                const int64_t coins = ctx.lobby->profile().coins;
                // A changed amount shows that the purchase has reached the profile, and the HUD
                // test shows that the display has caught up. With 500 coins saved, a profile at
                // 400 still waits until the HUD shows 400.
                if (!dialog || dialog->purchasing() || coins == ctx.number("coins") ||
                    !hudShowsNumber(ctx.lobby, coins))
                    return false;
                cocos2d::log("Scripted run bought the shop's first item: coins %lld -> %lld, the HUD shows %s",
                             static_cast<long long>(ctx.number("coins")), static_cast<long long>(coins),
                             lobby::formatCompactNumber(coins).c_str());
                return true;
            },
            Then::Settle),
        shot("shop.png"),
        action([](Ctx& ctx) { ctx.lobby->closeShopDialog(); }),
        custom(
            [](Ctx& ctx) {
                // This step runs in stages over several tries: wait for the shop to close, open
                // the profile if there is none, then tap its VIP button.
                if (ctx.lobby->keptDialogOpen(LobbyScene::Kept::Shop))
                    return false;
                if (!ctx.lobby->profileDialog()) {
                    ctx.lobby->openProfileDialog();
                    // Holds back the next try so that the new profile dialog can settle before its
                    // button is tapped.
                    ctx.run.waitUntil = Clock::now() + kSettle;
                    return false;
                }
                return tapNamed(ctx.lobby, "profile-vip-button") || ctx.stop("the profile has no VIP button");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                auto* screen =
                    dynamic_cast<vip::VipPrivilegeDialog*>(ctx.lobby->getChildByName("vip-privilege-dialog"));
                if (!screen)
                    return ctx.stop("the VIP screen did not open from the profile");
                // The screen exists before its data does, so an empty activity list means still
                // loading and the picture waits for it.
                if (screen->busy() || screen->activityState().activities.empty())
                    return false;
                cocos2d::log("Scripted run opened VIP from the profile: level %d, viewing %d", screen->currentVip(),
                             screen->viewedVip());
                return true;
            },
            Then::NextFrame, "vip.png"),
    };
}

} // namespace

void registerShopLeg() { registerLeg({"shop", "SHOP", 60, false, shopSteps}); }

} // namespace qarn::walk::legs
