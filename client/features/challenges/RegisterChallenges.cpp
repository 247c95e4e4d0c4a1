// Puts the challenges under the lobby's keys: the kept hub (its badge total to the lobby's hook),
// the trial tower made for one opening (its mystery count to the hook) and the treasure hunt of the
// quest continuation.
#include <new>

#include "assets/CocosThread.h"
#include "features/challenges/ChallengeDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TrialTowerDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::challenge {
namespace {

// Each dialog is itself the hosted node, so the lobby's pointer lives exactly as long as it.
class HubFeatureDialog : public ChallengeDialog, public lobby::FeatureDialog {
public:
    // init gets an empty close callback because present supplies one for each opening. The result
    // is autoreleased, so the caller must retain it or add it to a parent to keep it.
    static HubFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) HubFeatureDialog();
        if (dialog && dialog->init(context.profile, {})) {
            // Set after init, so a count reported during init would find no callback.
            dialog->setBadgeCountCallback(context.hooks.badgeCount);
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }
    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { ChallengeDialog::setProfile(profile); }
    using ChallengeDialog::present;
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        // Captures the opening by value, since the close comes after this call has returned. The
        // lobby's callback takes an argument the hub has no value for, hence the nullptr.
        ChallengeDialog::present([opening] {
            if (opening.onClosed)
                opening.onClosed(nullptr);
        });
    }
    // The qualified name matters here: a plain dismiss() would call this override again without
    // end.
    void dismiss() override { ChallengeDialog::dismiss(); }
};

// Takes no profile, neither when made nor later, and gets its close callback through a setter
// before it is shown.
class TowerFeatureDialog : public TrialTowerDialog, public lobby::FeatureDialog {
public:
    static TowerFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        // The thread is checked before the allocation, so a refused call leaves nothing to free.
        if (!threading::CocosThread::require("TrialTowerDialog::create"))
            return nullptr;
        auto* dialog = new (std::nothrow) TowerFeatureDialog();
        if (!dialog)
            return nullptr;
        if (!cocos2d::detail::finishCreate(dialog, dialog->initialize()))
            return nullptr;
        // Set after the layout, so the first count the lobby hears is the server's.
        dialog->setBadgeChangedCallback(context.hooks.badgeCount);
        return dialog;
    }
    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile&) override { }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        // Replaced at each present and set before show, so a close that follows reaches the
        // callback of this opening.
        setClosedCallback([opening] {
            if (opening.onClosed)
                opening.onClosed(nullptr);
        });
        // Passes the parent and z order the node already has, so the host must add the dialog to
        // its parent before calling present.
        show(getParent(), getLocalZOrder());
    }
    using TrialTowerDialog::dismiss;
    // The base dismiss takes an argument, left empty here; the using line keeps that form callable
    // beside this override, which would otherwise hide it.
    void dismiss() override { TrialTowerDialog::dismiss({}); }
};

class HuntFeatureDialog : public TreasureHuntDialog, public lobby::FeatureDialog {
public:
    // Made like the hub, but the badge hook is left unused: the hunt reports no count to the
    // lobby.
    static HuntFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) HuntFeatureDialog();
        if (dialog && dialog->init(context.profile, {})) {
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }
    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { TreasureHuntDialog::setProfile(profile); }
    using TreasureHuntDialog::present;
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        TreasureHuntDialog::present([opening] {
            if (opening.onClosed)
                opening.onClosed(nullptr);
        });
    }
    void dismiss() override { TreasureHuntDialog::dismiss(); }
};

} // namespace
} // namespace qarn::challenge

namespace qarn::features {

// Registers only factories, so no dialog is built here. The lobby must call this before it looks
// up any of the three keys.
void registerChallenges()
{
    auto& registry = lobby::FeatureDialogRegistry::instance();
    registry.registerDialog(lobby::feature::kChallenge, [](const lobby::FeatureDialogContext& context) {
        // The cast gives the lambda the interface as its return type. FeatureDialog is the second
        // base, so the cast may shift the address, but a null from a failed make stays null.
        return static_cast<lobby::FeatureDialog*>(challenge::HubFeatureDialog::make(context));
    });
    registry.registerDialog(lobby::feature::kTrialTower, [](const lobby::FeatureDialogContext& context) {
        return static_cast<lobby::FeatureDialog*>(challenge::TowerFeatureDialog::make(context));
    });
    registry.registerDialog(lobby::feature::kTreasureHunt, [](const lobby::FeatureDialogContext& context) {
        return static_cast<lobby::FeatureDialog*>(challenge::HuntFeatureDialog::make(context));
    });
}

} // namespace qarn::features
