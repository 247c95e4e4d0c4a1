// Puts the duck incubator under the lobby's kept "duck_incubator" host: one dialog made with the
// lobby's profile, presented and hidden again for each opening. Its ball machine button asks the
// lobby (which closes the incubator, then opens the ball machine); committed profiles go back to
// the lobby.
#include "features/duck-incubator/DuckIncubatorDialog.h"
#include "lobby/FeatureDialogRegistry.h"

#include <new>

namespace qarn::duck_incubator {
namespace {

// The dialog itself is the hosted node, so the lobby's pointer lives exactly as long as it.
class DuckIncubatorFeatureDialog : public DuckIncubatorDialog, public lobby::FeatureDialog {
public:
    static DuckIncubatorFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) DuckIncubatorFeatureDialog();
        if (dialog && dialog->initWithProfile(context.profile)) {
            dialog->setOpenBallMachineCallback(context.hooks.openBallMachine);
            dialog->_hooks = context.hooks;
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { DuckIncubatorDialog::setProfile(profile); }
    using DuckIncubatorDialog::present;
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        setProfileUpdateCallback([opening, hooks = _hooks](const network::CharacterProfile& profile) {
            if (opening.onProfile)
                opening.onProfile(profile);
            if (hooks.profileUpdated)
                hooks.profileUpdated(profile);
        });
        DuckIncubatorDialog::present([opening] {
            if (opening.onClosed)
                opening.onClosed(nullptr);
        });
    }
    void dismiss() override { DuckIncubatorDialog::dismiss(); }

private:
    lobby::FeatureDialogHooks _hooks;
};

} // namespace
} // namespace qarn::duck_incubator

namespace qarn::features {

void registerDuckIncubator()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kDuckIncubator, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return duck_incubator::DuckIncubatorFeatureDialog::make(context);
        });
}

} // namespace qarn::features
