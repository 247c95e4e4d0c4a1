// A top-up from the lobby: the wallet from its HUD button, the automatic bank transfer, a 20.000 đ
// order confirmed, "Kiểm tra" until the operator has settled it (the walk asks the admin endpoint
// for the bank's report), the success overlay, the new balance and the HUD's top-up badge off
// ("topup.png"), each tap through the window.
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/shop/AccountWalletDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/ActionBadge.h"
#include "lobby/hud/HudFeatures.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

const std::string& topUpIconName()
{
    static const std::string s_name = lobby::hudIconName(lobby::HudRegion::Top, "top_up");
    return s_name;
}

payment::AccountWalletDialog* topUpWalletOver(LobbyScene* lobby)
{
    return dynamic_cast<payment::AccountWalletDialog*>(lobby->getChildByName(LobbyScene::kWalletDialogName));
}

// The HUD's badge that says an order waits.
bool topUpBadgeOn(LobbyScene* lobby)
{
    cocos2d::Node* icon = cocos2d::utils::findChild(lobby, topUpIconName());
    cocos2d::Node* badge = icon ? icon->getChildByName(lobby::kActionBadgeName) : nullptr;
    return badge != nullptr && badge->isVisible();
}

// Taps `name` in the open wallet, else stops at `missing`.
Step tapInTopUpWallet(std::string name, std::string missing, Then then)
{
    return custom(
        [name = std::move(name), missing = std::move(missing)](Ctx& ctx) {
            payment::AccountWalletDialog* dialog = topUpWalletOver(ctx.lobby);
            return (dialog && tapNamed(dialog, name)) || ctx.stop(missing);
        },
        then);
}

std::vector<Step> topUpSteps()
{
    return {
        tap(inLobby(), topUpIconName(), "the HUD has no wallet button"),
        custom(
            [](Ctx& ctx) {
                payment::AccountWalletDialog* dialog = topUpWalletOver(ctx.lobby);
                if (!dialog)
                    return ctx.stop("the wallet did not open from the HUD");
                if (!dialog->walletLoaded() || dialog->walletBusy() || dialog->sePayBusy())
                    return false;
                return tapNamed(dialog, "recharge-method-1") || ctx.stop("the wallet has no automatic bank transfer");
            },
            Then::Settle),
        tapInTopUpWallet("bank-qr-submit", "the bank form has no QR button", Then::Settle),
        tapInTopUpWallet("item-quantity-confirm", "the order's confirmation did not open", Then::NextFrame),
        // The order card with its QR image, and the badge that says an order waits.
        custom([](Ctx& ctx) {
            payment::AccountWalletDialog* dialog = topUpWalletOver(ctx.lobby);
            if (!dialog || dialog->sePayBusy() || dialog->orderCode().empty() || !dialog->orderShown() ||
                !cocos2d::utils::findChild(dialog, "qr-image-sprite") || !topUpBadgeOn(ctx.lobby))
                return false;
            cocos2d::log("Scripted run created a top-up order %s for %lld VND; the badge is on",
                         dialog->orderCode().c_str(), static_cast<long long>(dialog->orderAmount()));
            return true;
        }),
        // "Kiểm tra" asks for the order now and then, as a player would, until it is paid.
        custom([](Ctx& ctx) {
            payment::AccountWalletDialog* dialog = topUpWalletOver(ctx.lobby);
            if (!dialog)
                return false;
            if (!dialog->getChildByName("payment-success")) {
                // The bank's report of the transfer, in full, is the operator's part.
                ctx.run.askStandIn("/admin/wallet/transfer",
                                   "{\"code\":\"" + dialog->orderCode() +
                                       "\",\"received\":" + std::to_string(dialog->orderAmount()) + "}",
                                   "the transfer of top-up order " + dialog->orderCode());
                if (!dialog->sePayBusy())
                    tapNamed(dialog, "qr-check-button");
                ctx.run.waitUntil = Clock::now() + kSettle;
                return false;
            }
            cocos2d::log("Scripted run saw the top-up paid");
            return true;
        }),
        custom(
            [](Ctx& ctx) {
                payment::AccountWalletDialog* dialog = topUpWalletOver(ctx.lobby);
                if (!dialog || dialog->walletBusy() || dialog->balanceVnd() < 20000 || topUpBadgeOn(ctx.lobby))
                    return false;
                const bool overlay = dialog->getChildByName("payment-success") != nullptr;
                cocos2d::log("Scripted run's wallet holds %lld VND after the top-up; badge off%s",
                             static_cast<long long>(dialog->balanceVnd()), overlay ? ", overlay shown" : "");
                return true;
            },
            Then::NextFrame, "topup.png"),
    };
}

} // namespace

void registerTopUpLeg() { registerLeg({"topup", "TOPUP", 240, false, topUpSteps}); }

} // namespace qarn::walk::legs
