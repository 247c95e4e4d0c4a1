// Puts the activities hub under the lobby's "activities" key. The lobby keeps the one hub it makes
// and feeds it every committed profile; the hub's claimable total and its gift code redemptions
// reach the lobby through the two hooks.
#include "ActivityDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::activity {
namespace {

class ActivityFeatureDialog : public ActivityDialog, public lobby::FeatureDialog {
public:
    static ActivityFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new ActivityFeatureDialog();
        // The opening's close callback is known only at present(); the hub runs this one then.
        if (dialog->initWithProfile(context.profile, [dialog] { dialog->closed(); })) {
            dialog->setBadgeCountCallback(context.hooks.badgeCount);
            dialog->setGiftCodeRedeemedCallback(context.hooks.giftCodeRedeemed);
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { ActivityDialog::setProfile(profile); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        _opening = opening;
        ActivityDialog::present({});
    }
    void dismiss() override { ActivityDialog::dismiss(); }

private:
    void closed()
    {
        if (_opening.onClosed)
            _opening.onClosed(nullptr);
    }
    lobby::FeatureDialogOpening _opening;
};

} // namespace
} // namespace qarn::activity

namespace qarn::features {

void registerActivity()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kActivities,
        [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return activity::ActivityFeatureDialog::make(context);
        });
}

} // namespace qarn::features
