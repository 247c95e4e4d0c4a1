#pragma once
// The shared presentations of an upgrade-like result: a touch-blocking reveal (a message on a
// banner, a burst animation with its sound and a white flash) that runs the caller's continuation
// once it is gone, and a two-second result notice that blocks nothing. Game thread only.
#include <functional>
#include <string>

namespace cocos2d {
class Node;
}

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace qarn::ui {

inline constexpr const char* kUpgradeEffectName = "upgrade-effect";
inline constexpr const char* kUpgradeResultNotificationName = "upgrade-result-notification";
inline constexpr const char* kUpgradeRevealAnimationPath = "/assets/ani/71139.bin";
inline constexpr const char* kUpgradeRevealSoundPath = "/assets/audio/618.bin";
inline constexpr const char* kUpgradeBannerPath = "/assets/imgs/img7013.bin";
inline constexpr int kUpgradeEffectZ = 500;

// True when the reveal started on the parent; false (and `onFinished` is never called) off the game
// thread, without a parent, while the parent shows a reveal already, or when the burst or the
// message cannot be made. `player` (may be null) stands in for the burst animation. `onFinished`
// runs on the frame after the burst ends, once the reveal is gone, only while the parent runs.
bool playUpgradeRevealEffect(cocos2d::Node* parent, const std::string& message, std::function<void()> onFinished,
                             animation::BinAnimationPlayer* player = nullptr);

// Replaces the parent's notice with the message on a banner at the safe area's centre for 2 s.
void showUpgradeResultNotification(cocos2d::Node* parent, const std::string& message, float scale = 1.f);

} // namespace qarn::ui
