// The clan feature's registrations: the leaderboard and the clan list under their keys, hosted as
// feature dialogs.
#include "features/clan/ClanListDialog.h"
#include "features/clan/LeaderboardDefaults.h"
#include "features/clan/LeaderboardDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {

namespace {

// A dialog the lobby hosts: the node it finds by name is this object (so a cast reaches the
// dialog), and however it closes (its button, the back key, the lobby) the lobby hears of it once.
template <typename Dialog>
class Hosted : public Dialog, public lobby::FeatureDialog {
public:
    cocos2d::Node* dialogNode() override { return this; }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        _onClosed = opening.onClosed;
        this->show(this->getParent(), this->getLocalZOrder());
    }
    void dismiss() override { dismiss(nullptr); }
    void dismiss(const std::function<void()>& onDismissed) override
    {
        Dialog::dismiss([this, onDismissed] {
            if (onDismissed)
                onDismissed();
            if (auto onClosed = std::move(_onClosed))
                onClosed(nullptr);
        });
    }

private:
    std::function<void(const network::CharacterProfile*)> _onClosed;
};

class HostedLeaderboardDialog final : public Hosted<leaderboard::LeaderboardDialog> {
public:
    static HostedLeaderboardDialog* create(const network::CharacterProfile& profile)
    {
        auto* dialog = new (std::nothrow) HostedLeaderboardDialog();
        return cocos2d::detail::finishCreate(
            dialog,
            dialog && dialog->initialize(leaderboard::makeDefaultLeaderboardViewData(profile), profile, nullptr));
    }
    void setProfile(const network::CharacterProfile& profile) override { LeaderboardDialog::setProfile(profile); }
};

// The lobby's clan entry, on the sample rows. Apply closes it and shows the clan's home screen on
// the lobby itself.
class HostedClanListDialog final : public Hosted<clan::ClanListDialog> {
public:
    static HostedClanListDialog* create()
    {
        auto* dialog = new (std::nothrow) HostedClanListDialog();
        return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(previewItems()));
    }
    void setProfile(const network::CharacterProfile&) override { }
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
