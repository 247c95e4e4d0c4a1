// Puts the shop dialog under the lobby's kept "shop": one dialog built from the cached lobby shop,
// kept hidden between openings and fed with every shop state and profile the lobby commits. The
// VIP screen goes under "vip", made anew for each opening from the profile screen.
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
    void dismiss() override { VipPrivilegeDialog::dismiss({}); }
};

} // namespace
} // namespace qarn::vip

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
}

} // namespace qarn::features
