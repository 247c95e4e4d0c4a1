#pragma once
// The lobby's touch and key input: a tap on the ground becomes a walking target, the arrow keys
// (and A, D) walk, the back key closes the topmost dialog or, with none open, asks to log out.
// Dialogs that handle their own input keep it: the scene tells which are open. The back key acts
// when it is released, as the dialogs' own listeners do, and only when its press came here too: a
// dialog drawn above the lobby that takes either half of the key keeps the lobby out of it.
#include <functional>
#include <vector>

#include "base/CCEventKeyboard.h"
#include "math/CCGeometry.h"
#include "math/Vec2.h"

namespace cocos2d {
class EventListener;
class Node;
} // namespace cocos2d

namespace qarn::lobby {

struct WalkState;

// The lobby's own dialogs and panels that are open (`profileDialog`, `logoutConfirm`: exist).
struct LobbyDialogFlags {
    bool guardianDialogOpen = false;
    bool alchemyDialogOpen = false;
    bool questDialogOpen = false;
    bool socialPopupOpen = false;
    bool chatDialogOpen = false;
    bool mailDialogOpen = false;
    bool activityDialogOpen = false;
    bool duckIncubatorDialogOpen = false;
    bool equipmentForgeDialogOpen = false;
    bool petExchangeDialogOpen = false;
    bool petHandbookDialogOpen = false;
    bool ballMachineDialogOpen = false;
    bool inventoryDialogOpen = false;
    bool petDialogOpen = false;
    bool petFormationDialogOpen = false;
    bool shopDialogOpen = false;
    bool challengeDialogOpen = false;
    bool profileDialog = false;
    bool logoutConfirm = false;
    bool logoutInProgress = false;
};

// What the input asks the scene to do.
enum class LobbyInputAction {
    CloseSocialPopup,
    DismissQuestDialog,
    CloseLogoutConfirm,
    CloseChatDialog,
    CloseMailDialog,
    CloseActivityDialog,
    CloseDuckIncubatorDialog,
    CloseEquipmentForgeDialog,
    ClosePetExchangeDialog,
    ClosePetHandbookDialog,
    CloseBallMachineDialog,
    CloseChallengeDialog,
    DismissInventoryOverlay, // answered true when an overlay was closed
    CloseInventoryDialog,
    ClosePetDialog,
    ClosePetFormationDialog,
    CloseShopDialog,
    CloseProfileDialog,
    OpenLogoutConfirm,
};

class LobbyInput {
public:
    // Touches this close to the safe area's edges belong to the HUD's edge bands.
    static constexpr float kSideMargin = 95.f;
    static constexpr float kTopBottomMargin = 105.f;
    // Dialogs added to the scene under these names handle all input themselves.
    static const std::vector<const char*>& touchBlockingDialogNames();
    // The same and the account wallet, which lets a touch begin but not end, nor keys through.
    static const std::vector<const char*>& blockingDialogNames();

    struct Hooks {
        std::function<LobbyDialogFlags()> dialogs;
        // True when a monument or a portal on the map takes the screen point.
        std::function<bool(const cocos2d::Vec2&)> mapObjectAt;
        // Carries out an action; the answer matters only for DismissInventoryOverlay.
        std::function<bool(LobbyInputAction)> act;
        // A claimed touch ended at this screen point (the scene sets the walking target).
        std::function<void(const cocos2d::Vec2&)> tap;
        // The visible rectangle cut to the safe area; the current viewport's when not set.
        std::function<cocos2d::Rect()> safeRect;
    };

    // `scene` is where the blocking dialogs are looked for; `walk` is the own character's state.
    LobbyInput(cocos2d::Node* scene, WalkState* walk, Hooks hooks);
    ~LobbyInput();
    LobbyInput(const LobbyInput&) = delete;
    LobbyInput& operator=(const LobbyInput&) = delete;

    // Adds the touch (one by one, not swallowing) and keyboard listeners to the scene, with
    // scene-graph priority, and one that watches the back key's presses ahead of every other.
    // Once; they are removed with this object.
    void install();

    // True claims the touch for walking.
    bool touchBegan(const cocos2d::Vec2& location);
    void touchEnded(const cocos2d::Vec2& location);
    void keyPressed(cocos2d::EventKeyboard::KeyCode key);
    void keyReleased(cocos2d::EventKeyboard::KeyCode key);

private:
    void backKey();
    bool hasChildNamed(const std::vector<const char*>& names) const;
    bool act(LobbyInputAction action) const;
    LobbyDialogFlags dialogs() const;

    cocos2d::Node* _scene;
    WalkState* _walk;
    Hooks _hooks;
    cocos2d::EventListener* _touchListener = nullptr;
    cocos2d::EventListener* _keyListener = nullptr;
    cocos2d::EventListener* _pressListener = nullptr;
    bool _backPressed = false; // the back key's last press reached the lobby
};

} // namespace qarn::lobby
