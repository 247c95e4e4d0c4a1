// The realtime link's effects on the running scene: the reconnect overlay, the switch to the login
// scene, friend toasts, the maintenance countdown dialog and the engine custom events.
//
// The login scene, the toast, the general dialog, the game-font label and the overlay's animation
// belong to other parts of the client; they reach this presenter through hooks that the start-up
// code sets.
#pragma once

#include "network/realtime/RealtimePorts.h"

#include <functional>
#include <string>

namespace cocos2d {
class Label;
class Node;
class Scene;
class Rect;
} // namespace cocos2d

namespace qarn::network {

class SceneRealtimePresenter : public RealtimePresenter {
public:
    static constexpr int kOverlayZOrder = 30000;
    static constexpr const char* kReconnectText = "Đang kết nối lại....";
    static constexpr int kMaintenanceZOrder = 20000;
    static constexpr const char* kMaintenanceName = "maintenance-notice";
    static constexpr const char* kCountdownKey = "maintenance-countdown";
    static constexpr float kLoginFadeSeconds = 0.22f;

    struct Hooks {
        // The login scene opening on an error dialog; null or an empty hook: no switch.
        std::function<cocos2d::Scene*(const std::string& title, const std::string& message)> loginScene;
        // The reconnect animation "/assets/ani/5801.bin" (bootstrap store first, then the downloaded
        // one) at 190 by 190, looping; null or an empty hook: the overlay goes without it.
        std::function<cocos2d::Node*()> overlayAnimation;
        // A label in the game font; empty: the system font.
        std::function<cocos2d::Label*(const std::string& text, float size)> gameLabel;
        std::function<void(cocos2d::Scene* scene, const std::string& text)> toast;
        // The general dialog with a title, a message and one action button; null when it cannot be made.
        std::function<cocos2d::Node*(const std::string& title, const std::string& message,
                                     const std::string& actionText, std::function<void()> onAction)>
            dialog;
        std::function<void(cocos2d::Node* dialog, const std::string& message)> setDialogMessage;
    };
    // Set once by the start-up code; read at every use.
    static Hooks& hooks();

    // `clock` gives monotonic seconds for the countdown; empty: the steady clock.
    explicit SceneRealtimePresenter(std::function<double()> clock = {});

    void showReconnectOverlay() override;
    void hideReconnectOverlay() override;
    void openLoginScene(const std::string& title, const std::string& message) override;
    void showToast(const std::string& text) override;
    void showMaintenanceNotice(int32_t seconds, const std::string& message) override;
    void removeMaintenanceNotice() override;
    void dispatchCustomEvent(const std::string& name) override;

private:
    double now() const;

    std::function<double()> _clock;
};

} // namespace qarn::network
