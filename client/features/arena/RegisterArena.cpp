// The arena in the lobby: the dialog under the arena key, hosted as a feature dialog.
#include "features/arena/ArenaDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {

namespace {

class HostedArenaDialog final : public arena::ArenaDialog, public lobby::FeatureDialog {
public:
    static HostedArenaDialog* create(const std::string& genderText)
    {
        auto* dialog = new (std::nothrow) HostedArenaDialog();
        return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(genderText));
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { ArenaDialog::setProfile(profile); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        _onClosed = opening.onClosed;
        show(getParent(), getLocalZOrder());
    }
    void dismiss() override { dismiss(nullptr); }
    // However it closes (its own button, the Back key, the lobby), the lobby hears of it.
    void dismiss(const std::function<void()>& onDismissed) override
    {
        ArenaDialog::dismiss([this, onDismissed] {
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

void registerArena()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kArena, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedArenaDialog::create(context.profile.gender);
        });
}

} // namespace qarn::features
