// The clan feature's registrations: the leaderboard and the clan list under their keys, hosted as
// feature dialogs.
#include "features/clan/ClanListDialog.h"
#include "features/clan/LeaderboardDefaults.h"
#include "features/clan/LeaderboardDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {

namespace {

// The node the lobby finds by "leaderboard-dialog" is this object, so its cast reaches setProfile.
class HostedLeaderboardDialog final : public leaderboard::LeaderboardDialog, public lobby::FeatureDialog {
public:
    static HostedLeaderboardDialog* create(const network::CharacterProfile& profile)
    {
        auto* dialog = new (std::nothrow) HostedLeaderboardDialog();
        return cocos2d::detail::finishCreate(
            dialog,
            dialog && dialog->initialize(leaderboard::makeDefaultLeaderboardViewData(profile), profile, nullptr));
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { LeaderboardDialog::setProfile(profile); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        _onClosed = opening.onClosed;
        show(getParent(), getLocalZOrder());
    }
    void dismiss() override { dismiss(nullptr); }
    // However it closes (its button, the back key, the lobby), the lobby hears of it.
    void dismiss(const std::function<void()>& onDismissed) override
    {
        LeaderboardDialog::dismiss([this, onDismissed] {
            if (onDismissed)
                onDismissed();
            if (auto onClosed = std::move(_onClosed))
                onClosed(nullptr);
        });
    }

private:
    std::function<void(const network::CharacterProfile*)> _onClosed;
};

// The lobby's clan entry: the list on the sample rows. Apply closes it (the lobby hears of it) and
// shows the clan's home screen on the lobby itself.
class HostedClanListDialog final : public clan::ClanListDialog, public lobby::FeatureDialog {
public:
    static HostedClanListDialog* create()
    {
        auto* dialog = new (std::nothrow) HostedClanListDialog();
        return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(previewItems()));
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile&) override { }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        _onClosed = opening.onClosed;
        show(getParent(), getLocalZOrder());
    }
    void dismiss() override { dismiss(nullptr); }
    void dismiss(const std::function<void()>& onDismissed) override
    {
        ClanListDialog::dismiss([this, onDismissed] {
            if (onDismissed)
                onDismissed();
            if (auto onClosed = std::move(_onClosed))
                onClosed(nullptr);
        });
    }

private:
    std::function<void(const network::CharacterProfile*)> _onClosed;
};

} // namespace

void registerClan()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kClan,
        [](const lobby::FeatureDialogContext&) -> lobby::FeatureDialog* { return HostedClanListDialog::create(); });
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kLeaderboard, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedLeaderboardDialog::create(context.profile);
        });
}

} // namespace qarn::features
