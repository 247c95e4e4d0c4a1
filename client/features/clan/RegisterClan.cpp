// The clan feature's registrations: the leaderboard under its key, hosted as a feature dialog.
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

} // namespace

void registerClan()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kLeaderboard, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedLeaderboardDialog::create(context.profile);
        });
}

} // namespace qarn::features
