// The arena in the lobby: the dialog under the arena key and the monument preview under its own,
// both hosted as feature dialogs.
#include "features/arena/ArenaDialog.h"
#include "features/arena/ArenaMonumentPreviewDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {

namespace {

// However a hosted dialog closes (its own button, the Back key, the lobby), the lobby hears of it.
class HostedByLobby : public lobby::FeatureDialog {
protected:
    // The dialog's own callback, then the lobby's, once.
    std::function<void()> thenTellLobby(const std::function<void()>& onDismissed)
    {
        return [this, onDismissed] {
            if (onDismissed)
                onDismissed();
            if (auto onClosed = std::move(_onClosed))
                onClosed(nullptr);
        };
    }

    std::function<void(const network::CharacterProfile*)> _onClosed;
};

class HostedArenaDialog final : public arena::ArenaDialog, public HostedByLobby {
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
    void dismiss(const std::function<void()>& onDismissed) override
    {
        ArenaDialog::dismiss(thenTellLobby(onDismissed));
    }
};

// Added to the running scene by the lobby's monuments, then shown; it loads once shown, not on
// that first addition.
class HostedMonumentPreview final : public arena::ArenaMonumentPreviewDialog, public HostedByLobby {
public:
    static HostedMonumentPreview* create(int rank)
    {
        auto* dialog = new (std::nothrow) HostedMonumentPreview();
        if (!dialog || !dialog->initialize(rank)) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile&) override { }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        _onClosed = opening.onClosed;
        _presented = true;
        // Shown on the scene it was added to, it does not enter again.
        const bool entered = isRunning();
        show(getParent(), getLocalZOrder());
        if (entered)
            startLive();
    }
    void onEnter() override
    {
        if (_presented)
            ArenaMonumentPreviewDialog::onEnter();
        else
            ui::BaseDialog::onEnter();
    }
    void dismiss() override { dismiss(nullptr); }
    void dismiss(const std::function<void()>& onDismissed) override
    {
        ArenaMonumentPreviewDialog::dismiss(thenTellLobby(onDismissed));
    }

private:
    bool _presented = false;
};

} // namespace

void registerArena()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kArena, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedArenaDialog::create(context.profile.gender);
        });
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kArenaMonument, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedMonumentPreview::create(context.rank);
        });
}

} // namespace qarn::features
