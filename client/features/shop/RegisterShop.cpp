// Puts the shop dialog under the lobby's kept "shop": one dialog built from the cached lobby shop,
// kept hidden between openings and fed with every shop state and profile the lobby commits. The
// VIP screen goes under "vip", made anew for each opening from the profile screen; the account
// wallet under "top_up", made anew for each opening from the HUD.
#include "AccountWalletDialog.h"
#include "ShopDialog.h"
#include "VipPrivilegeDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::shop {
namespace {

class ShopFeatureDialog : public ShopDialog, public lobby::FeatureDialog {
public:
    static ShopFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) ShopFeatureDialog();
        ShopConfig config = context.shopState != nullptr ? makeShopConfig(*context.shopState)
                                                         : makeDefaultShopConfig(ShopType::Lobby, context.profile);
        if (dialog != nullptr && dialog->initWithConfig(context.profile, std::move(config), nullptr)) {
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { ShopDialog::setProfile(profile); }
    void setShopState(const network::ShopState& state) override { ShopDialog::setShopState(state); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        auto onClosed = opening.onClosed;
        ShopDialog::present([onClosed] {
            if (onClosed)
                onClosed(nullptr);
        });
    }
    void dismiss() override { ShopDialog::dismiss(); }
};

} // namespace
} // namespace qarn::shop

namespace qarn::vip {
namespace {

// The profile screen shows the dialog itself (BaseDialog::show); the lobby only creates it.
class VipFeatureDialog : public VipPrivilegeDialog, public lobby::FeatureDialog {
public:
    static VipFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) VipFeatureDialog();
        if (dialog != nullptr && dialog->initialize(context.profile, {})) {
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    cocos2d::Node* dialogNode() override { return this; }
    // The dialog takes the session's committed profile after its own requests.
    void setProfile(const network::CharacterProfile& /*profile*/) override { }
    void present(const lobby::FeatureDialogOpening& /*opening*/) override { }
    using VipPrivilegeDialog::dismiss;
    void dismiss() override { VipPrivilegeDialog::dismiss({}); }
};

} // namespace
} // namespace qarn::vip

namespace qarn::payment {
namespace {

// The lobby has added the dialog at z 100 already; showing it again under the same parent starts
// its traffic. Its own close (button, Back key) ends the opening.
class WalletFeatureDialog : public AccountWalletDialog, public lobby::FeatureDialog {
public:
    static WalletFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) WalletFeatureDialog();
        if (dialog != nullptr && dialog->initWallet(context.profile, {})) {
            dialog->autorelease();
            dialog->setupUi();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    cocos2d::Node* dialogNode() override { return this; }
    // The dialog takes the session's committed profile with every wallet state.
    void setProfile(const network::CharacterProfile& /*profile*/) override { }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        _onClosed = opening.onClosed;
        if (cocos2d::Node* parent = getParent())
            show(parent, getLocalZOrder());
    }
    using AccountWalletDialog::dismiss;
    void dismiss() override { AccountWalletDialog::dismiss({}); }

protected:
    void onDismissed() override
    {
        AccountWalletDialog::onDismissed();
        const auto onClosed = std::move(_onClosed);
        _onClosed = nullptr;
        if (onClosed)
            onClosed(nullptr);
    }

private:
    std::function<void(const network::CharacterProfile*)> _onClosed;
};

} // namespace
} // namespace qarn::payment

namespace qarn::features {

void registerShop()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kShop, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return shop::ShopFeatureDialog::make(context);
        });
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kVip, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return vip::VipFeatureDialog::make(context);
        });
    lobby::FeatureDialogRegistry::instance().setPendingPaymentSource(&payment::AccountWalletDialog::hasPendingPayment);
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kWallet, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return payment::WalletFeatureDialog::make(context);
        });
}

} // namespace qarn::features
