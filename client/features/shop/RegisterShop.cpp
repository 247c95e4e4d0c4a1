// Puts the shop dialog under the lobby's kept "shop": one dialog built from the cached lobby shop,
// kept hidden between openings and fed with every shop state and profile the lobby commits.
#include "ShopDialog.h"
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

namespace qarn::features {

void registerShop()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kShop, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return shop::ShopFeatureDialog::make(context);
        });
}

} // namespace qarn::features
