// Puts the activities hub under the lobby's "activities" key. The lobby keeps the one hub it makes
// and feeds it every committed profile; the hub's claimable total and its gift code redemptions
// reach the lobby through the two hooks. The seven-day event goes under its own key, one dialog
// per opening, its claimable count reported through the badge hook.
#include "ActivityDialog.h"
#include "SevenDayEventDialog.h"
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

// The lobby adds the dialog before presenting it; `show` would re-add it with a clean-up that stops
// the timers its set-up started, so the opening plays in place.
class SevenDayEventFeatureDialog : public SevenDayEventDialog, public lobby::FeatureDialog {
public:
    static SevenDayEventFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new SevenDayEventFeatureDialog();
        if (dialog->initForProfile(context.profile, nullptr)) {
            dialog->setBadgeCountCallback(context.hooks.badgeCount);
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    cocos2d::Node* dialogNode() override { return this; }
    // The dialog stays with the account it was made for.
    void setProfile(const network::CharacterProfile&) override { }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        setCloseCallback([onClosed = opening.onClosed] {
            if (onClosed)
                onClosed(nullptr);
        });
        playOpening();
    }
    void dismiss() override { SevenDayEventDialog::dismiss(nullptr); }
    using SevenDayEventDialog::dismiss;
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
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kSevenDayEvent,
        [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return activity::SevenDayEventFeatureDialog::make(context);
        });
}

} // namespace qarn::features
