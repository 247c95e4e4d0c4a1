// Puts the equipment forge under the lobby's kept "equipment_forge" host: one forge made with the
// lobby's profile, presented and hidden again for each opening; its committed profiles and the
// free craft's countdown go back to the lobby. The bag opens the other dialogs of this feature.
#include "features/upgrading/EquipmentForgeDialog.h"
#include "lobby/FeatureDialogRegistry.h"

#include <new>

namespace qarn::forge {
namespace {

// The forge itself is the hosted node, so the lobby's pointer lives exactly as long as it.
class EquipmentForgeFeatureDialog : public EquipmentForgeDialog, public lobby::FeatureDialog {
public:
    static EquipmentForgeFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) EquipmentForgeFeatureDialog();
        if (dialog == nullptr || !dialog->initWithProfile(context.profile, nullptr)) {
            delete dialog;
            return nullptr;
        }
        dialog->_hooks = context.hooks;
        dialog->setFreeRemainingCallback(context.hooks.freeSeconds);
        dialog->autorelease();
        return dialog;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { EquipmentForgeDialog::setProfile(profile); }
    using EquipmentForgeDialog::present;
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        setProfileUpdateCallback([opening, hooks = _hooks](const network::CharacterProfile& profile) {
            if (opening.onProfile)
                opening.onProfile(profile);
            if (hooks.profileUpdated)
                hooks.profileUpdated(profile);
        });
        EquipmentForgeDialog::present([opening] {
            if (opening.onClosed)
                opening.onClosed(nullptr);
        });
    }
    void dismiss() override { EquipmentForgeDialog::dismiss(); }

private:
    lobby::FeatureDialogHooks _hooks;
};

} // namespace
} // namespace qarn::forge

namespace qarn::features {

void registerUpgrading()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kEquipmentForge, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return forge::EquipmentForgeFeatureDialog::make(context);
        });
}

} // namespace qarn::features
