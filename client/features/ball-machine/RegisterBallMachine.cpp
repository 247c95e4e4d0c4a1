// Puts the ball machine dialog under the lobby's kept "ball_machine" host: one dialog made with the
// lobby's profile, presented and hidden again for each opening; its free-draw seconds feed the HUD
// badge and the profiles its draws commit go back to the opening.
#include "features/ball-machine/BallMachineDialog.h"
#include "lobby/FeatureDialogRegistry.h"

#include <new>

namespace qarn::ballmachine {
namespace {

// The dialog itself is the hosted node, so the lobby's pointer lives exactly as long as it.
class BallMachineFeatureDialog : public BallMachineDialog, public lobby::FeatureDialog {
public:
    static BallMachineFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) BallMachineFeatureDialog();
        if (dialog && dialog->initWithProfile(context.profile, {}, {})) {
            dialog->_hooks = context.hooks;
            dialog->setFreeRemainingCallback(context.hooks.freeSeconds);
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { BallMachineDialog::setProfile(profile); }
    using BallMachineDialog::present;
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        BallMachineDialog::present(
            [opening] {
                if (opening.onClosed)
                    opening.onClosed(nullptr);
            },
            [opening, hooks = _hooks](const network::CharacterProfile& profile) {
                if (opening.onProfile)
                    opening.onProfile(profile);
                if (hooks.profileUpdated)
                    hooks.profileUpdated(profile);
            });
    }
    void dismiss() override { BallMachineDialog::dismiss(); }

private:
    lobby::FeatureDialogHooks _hooks;
};

} // namespace
} // namespace qarn::ballmachine

namespace qarn::features {

void registerBallMachine()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kBallMachine, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return ballmachine::BallMachineFeatureDialog::make(context);
        });
}

} // namespace qarn::features
