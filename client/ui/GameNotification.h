#pragma once
// The toast: a short message over a scene's content, at most one per scene. A new toast replaces
// the current one at once; there is no queue. Game thread only.
#include <cstdint>
#include <string>

namespace cocos2d {
class Node;
class Scene;
} // namespace cocos2d

namespace qarn::ui {

class UiActionScope;

class GameNotification {
public:
    // Notice (errors, refusals, notices) has an orange rim; Success a gold one.
    enum Kind : int32_t { Notice = 0, Success = 1 };

    struct Options {
        Kind kind = Notice;
        float seconds = 2.6f; // hold between the entrance and the exit; negative holds 0
        float yOffset = 0.f; // points added to the vertical position; positive moves up

        Options(Kind kind = Notice, float seconds = 2.6f, float yOffset = 0.f)
            : kind(kind)
            , seconds(seconds)
            , yOffset(yOffset)
        {
        }
        // For callers that pass their own success flag (or a kind number) as the kind.
        Options(int32_t kind, float seconds, float yOffset)
            : kind(static_cast<Kind>(kind))
            , seconds(seconds)
            , yOffset(yOffset)
        {
        }
    };

    static constexpr const char* kNodeName = "__qarn_game_notification__";
    static constexpr int kZOrder = 10000;

    // The toast goes to the host's scene, or to the running scene when the host is in none.
    static void show(cocos2d::Node* host, const std::string& text, const Options& options = Options());
    // Centred over the anchor, its lower edge max(0, gap) above the anchor's top.
    static void showAbove(cocos2d::Node* host, cocos2d::Node* anchor, const std::string& text, float gap,
                          const Options& options = Options());
    // At the default height, its centre x on the anchor's centre.
    static void showHorizontallyCenteredOn(cocos2d::Node* host, cocos2d::Node* anchor, const std::string& text,
                                           const Options& options = Options());
    // The options of the toast the host's scene shows; false without one.
    static bool shownOptions(cocos2d::Node* host, Options* out);
    // Removes the toast of the host's scene at once, without animation.
    static void dismiss(cocos2d::Node* host);

    // Registers pendingFeatureAction() on the scope: it shows `text` on `host` with `options`.
    static void bindPendingFeatureNotifications(UiActionScope* scope, cocos2d::Node* host, const std::string& text,
                                                const Options& options = Options());
    static const char* pendingFeatureAction() { return "ui.feature-pending"; }

    // The host's scene; the host itself when it is a scene; else the running scene (may be null).
    static cocos2d::Scene* resolveScene(cocos2d::Node* host);

private:
    enum class Placement { Default, Above, HorizontallyCentered };
    static void present(cocos2d::Node* host, cocos2d::Node* anchor, Placement placement, const std::string& text,
                        float gap, const Options& options);
};

} // namespace qarn::ui
