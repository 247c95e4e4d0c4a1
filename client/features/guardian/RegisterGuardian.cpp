// Puts the guardian dialog under the lobby's "guardian" key: a fresh dialog per opening, fed with
// every profile the lobby commits while it is open.
#include "GuardianDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::guardian {
namespace {

class GuardianFeatureDialog : public GuardianDialog, public lobby::FeatureDialog {
public:
    static GuardianFeatureDialog* make()
    {
        auto* dialog = new GuardianFeatureDialog();
        // The opening's close callback is known only at present(); the dialog reads it then.
        if (dialog->initialize([dialog] { dialog->closed(); }, nullptr, {})) {
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { GuardianDialog::setProfile(profile); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        _opening = opening;
        show(getParent(), getLocalZOrder());
    }
    using GuardianDialog::dismiss;
    void dismiss() override { GuardianDialog::dismiss({}); }

private:
    void closed()
    {
        if (_opening.onClosed)
            _opening.onClosed(nullptr);
    }
    lobby::FeatureDialogOpening _opening;
};

} // namespace
} // namespace qarn::guardian

namespace qarn::features {

void registerGuardian()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kGuardian, [](const lobby::FeatureDialogContext&) -> lobby::FeatureDialog* {
            return guardian::GuardianFeatureDialog::make();
        });
}

} // namespace qarn::features
