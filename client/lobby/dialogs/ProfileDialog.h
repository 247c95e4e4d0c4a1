#pragma once
// The player's profile hub over the lobby: a full-screen layout with the character preview, name,
// id, VIP level, level and experience, arena rank, stamina and will with their recovery times and
// the pet collection count, and the buttons of the account-level actions. Two small modal panels
// belong to it: the rename panel, mounted inside the open hub, and the logout confirmation, an
// overlay on the lobby scene that may also open without the hub (the BACK key). The lobby owns one
// of these for its life and reaches its own state through the callbacks of Options, so the hub
// never sees the lobby's headers. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace cocos2d {
class MenuItem;
class Node;
class Ref;
class Scene;
class Texture2D;
namespace ui {
class Layout;
class TextField;
} // namespace ui
} // namespace cocos2d

namespace qarn::network {
class GameApiClient;
struct CharacterProfile;
} // namespace qarn::network

namespace qarn::ui {
class BaseDialog;
class UiActionScope;
} // namespace qarn::ui

namespace qarn::lobby {

// The number of items of one template the character owns over every bag: the sum of max(0,
// quantity), capped at 2147483647.
int inventoryQuantity(const network::CharacterProfile& profile, int32_t templateId);

class ProfileDialog {
public:
    static constexpr int kZOrder = 100; // the hub's root in the lobby scene
    static constexpr int kOpenedDialogZOrder = 300; // appearance and VIP dialogs opened from it
    static constexpr int kLogoutConfirmZOrder = 3000;
    static constexpr int32_t kRenameCardTemplateId = 1053;
    static constexpr float kPanelWidth = 774.f;
    static constexpr float kPanelHeight = 529.f;
    static constexpr float kLogoutFadeSeconds = 0.22f;

    static constexpr const char* kPanelName = "profile-dialog-root";
    static constexpr const char* kPreviewName = "profile-hub-character-preview";
    static constexpr const char* kRenameDialogName = "profile-rename-dialog";
    static constexpr const char* kRenameContentName = "profile-rename-content";
    static constexpr const char* kLogoutConfirmName = "profile-logout-confirm";
    static constexpr const char* kLogoutContentName = "profile-logout-content";
    static constexpr const char* kAppearanceDialogName = "character-transformation-dialog";
    static constexpr const char* kVipDialogName = "vip-privilege-dialog";

    using TextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

    struct Options {
        // The lobby scene: the hub and the confirmation hang on it; toasts show on it.
        cocos2d::Node* scene = nullptr;
        // The lobby's copy of the committed profile; never null while the lobby lives.
        std::function<const network::CharacterProfile*()> profile;
        // The lobby's display name; empty: the profile's name, or "Người chơi" when that is empty.
        std::function<std::string()> displayName;
        // True while another lobby dialog is open, which refuses the hub (the lobby's guard).
        std::function<bool()> otherDialogOpen;
        std::function<void()> closeSocialPopup;
        ui::UiActionScope* actionScope = nullptr; // the lobby's; without it the titles button is inert
        TextureLoader loadTexture; // empty: the shipped store, then the downloaded one
        network::GameApiClient* api = nullptr; // empty: the process client
        std::function<bool()> otherPlayersHidden;
        std::function<void(bool hidden, bool notify)> setOtherPlayersHidden;
        // The lobby opens the settings dialog above the hub; onChanged runs after each slider change.
        std::function<void(std::function<void()> onChanged)> openSettingDialog;
        std::function<void()> closeSettingDialog;
        std::function<void()> openPetHandbook;
        // The appearance transformation and VIP privilege dialogs of the lobby's profile; null when
        // they cannot be made. Without a factory the button shows the pending-feature notice.
        std::function<ui::BaseDialog*()> createAppearanceDialog;
        std::function<ui::BaseDialog*()> createVipDialog;
        // A rename succeeded: the lobby takes the returned profile and display name, pushes it into
        // its prepared dialogs and redraws the character's name, before the hub closes.
        std::function<void(const network::CharacterProfile& renamed)> renamed;
        // The login scene with both fields filled in; empty: HomeScene::createSceneForAccount.
        std::function<cocos2d::Scene*(const std::string& username, const std::string& password)> homeScene;
    };

    explicit ProfileDialog(Options options);
    ~ProfileDialog();
    ProfileDialog(const ProfileDialog&) = delete;
    ProfileDialog& operator=(const ProfileDialog&) = delete;

    // The hub: closes the social popup, then builds and shows the dialog unless it is open or the
    // lobby's guard refuses.
    void openProfileDialog();
    // Animates the hub out and removes it; also closes a rename panel, an open logout confirmation
    // and the settings dialog. Nothing while a rename or logout is in progress. The sender is ignored.
    void closeProfileDialog(cocos2d::Ref* sender);

    // The rename panel inside the open hub.
    void openRenameDialog();
    void closeRenameDialog();
    void submitRename();

    // The logout confirmation over the whole lobby; the hub need not be open.
    void openLogoutConfirm();
    void closeLogoutConfirm();
    void confirmLogout();

    // The hub's root while it is open, else null.
    cocos2d::ui::Layout* profileDialog() const { return _profileDialog; }
    cocos2d::ui::Layout* renameDialog() const { return _renameDialog; }
    cocos2d::ui::TextField* renameField() const { return _renameField; }
    bool renameInProgress() const { return _renameInProgress; }
    cocos2d::ui::Layout* logoutConfirm() const { return _logoutConfirm; }
    cocos2d::MenuItem* logoutCancelButton() const { return _logoutCancelButton; }
    cocos2d::MenuItem* logoutConfirmButton() const { return _logoutConfirmButton; }
    bool logoutInProgress() const { return _logoutInProgress; }

private:
    cocos2d::Texture2D* texture(const std::string& path) const;
    const network::CharacterProfile& profile() const;
    std::string displayName() const;
    network::GameApiClient& api() const;
    float fitScale() const;

    void buildPanel(cocos2d::Node* panel, float scale);
    void showNotice(const std::string& text) const;

    Options _options;
    // Expires with this object: answers that arrive later find it gone.
    std::shared_ptr<bool> _alive;

    cocos2d::ui::Layout* _profileDialog = nullptr;
    cocos2d::ui::Layout* _renameDialog = nullptr;
    cocos2d::ui::TextField* _renameField = nullptr;
    bool _renameInProgress = false;
    cocos2d::ui::Layout* _logoutConfirm = nullptr;
    cocos2d::MenuItem* _logoutCancelButton = nullptr;
    cocos2d::MenuItem* _logoutConfirmButton = nullptr;
    bool _logoutInProgress = false;
};

} // namespace qarn::lobby
