// The wallet from its HUD button once the operator has credited it (asked of the admin endpoint),
// its exchange tab, the first package exchanged through the window and the diamonds on the HUD
// ("wallet.png").
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/ccUtils.h"
#include "features/shop/AccountWalletDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudFeatures.h"
#include "lobby/hud/HudFormat.h"
#include "ui/GameNotification.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// What the operator credits the walk's wallet with: more than the first package, which it exchanges.
constexpr int64_t kWalletLegCreditVnd = 50000;

payment::AccountWalletDialog* walletOver(LobbyScene* lobby)
{
    return dynamic_cast<payment::AccountWalletDialog*>(lobby->getChildByName(LobbyScene::kWalletDialogName));
}

std::vector<Step> walletSteps()
{
    return {
        remember("diamonds", [](Ctx& ctx) { return ctx.lobby->profile().diamonds; }),
        tap(inLobby(), lobby::hudIconName(lobby::HudRegion::Top, "top_up"), "the HUD has no wallet button"),
        custom(
            [](Ctx& ctx) {
                payment::AccountWalletDialog* dialog = walletOver(ctx.lobby);
                if (!dialog)
                    return ctx.stop("the wallet did not open from the HUD");
                // The operator's credit (asked of the admin endpoint) may land after the first state;
                // the 10 s poll brings it.
                if (!dialog->walletLoaded() || dialog->walletBusy() || dialog->packages().empty())
                    return false;
                if (dialog->balanceVnd() < dialog->packages().front().amountVnd) {
                    ctx.run.askStandIn("/admin/wallet/credit",
                                       "{\"accountId\":" + std::to_string(ctx.lobby->profile().accountId) +
                                           ",\"amountVnd\":" + std::to_string(kWalletLegCreditVnd) + "}",
                                       "a wallet credit of " + std::to_string(kWalletLegCreditVnd) + " VND");
                    return false;
                }
                cocos2d::log("Scripted run opened the wallet from the HUD with %lld VND and %lld diamonds",
                             static_cast<long long>(dialog->balanceVnd()),
                             static_cast<long long>(ctx.number("diamonds")));
                return tapNamed(dialog, "wallet-tab-1") || ctx.stop("the wallet has no exchange tab");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                payment::AccountWalletDialog* dialog = walletOver(ctx.lobby);
                cocos2d::Node* list = dialog ? cocos2d::utils::findChild(dialog, "exchange-package-list") : nullptr;
                return (list && tapNamed(list, "exchange-package-action")) ||
                    ctx.stop("the wallet's exchange tab shows no package");
            },
            Then::Settle),
        custom([](Ctx& ctx) {
            payment::AccountWalletDialog* dialog = walletOver(ctx.lobby);
            return (dialog && tapNamed(dialog, "item-quantity-confirm")) ||
                ctx.stop("the exchange's confirmation did not open");
        }),
        custom([](Ctx& ctx) {
            payment::AccountWalletDialog* dialog = walletOver(ctx.lobby);
            const int64_t diamonds = ctx.lobby->profile().diamonds;
            // The confirmation closes with an animation that can outlast the reply: the shot waits it out.
            if (!dialog || dialog->walletBusy() || diamonds <= ctx.number("diamonds") ||
                cocos2d::utils::findChild(dialog, "item-quantity-confirm") || !hudShowsNumber(ctx.lobby, diamonds))
                return false;
            cocos2d::log(
                "Scripted run exchanged a wallet package: diamonds %lld -> %lld, the HUD shows %s, %lld VND left",
                static_cast<long long>(ctx.number("diamonds")), static_cast<long long>(diamonds),
                lobby::formatCompactNumber(diamonds).c_str(), static_cast<long long>(dialog->balanceVnd()));
            return true;
        }),
        // The exchange's toast rises over the package list for a few seconds: the shot waits for it
        // to go, so that it shows the list as it stays, not the toast at some point of its way.
        custom(
            [](Ctx&) {
                return cocos2d::Director::getInstance()->getRunningScene()->getChildByName(
                           ui::GameNotification::kNodeName) == nullptr;
            },
            Then::NextFrame, "wallet.png"),
    };
}

} // namespace

void registerWalletLeg() { registerLeg({"wallet", "WALLET", 230, false, walletSteps}); }

} // namespace qarn::walk::legs
