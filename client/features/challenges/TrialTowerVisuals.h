#pragma once
// Drawing helpers the tower dialog, its sweep popup and its side panels share.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "math/CCGeometry.h"
#include "base/ccTypes.h"

namespace cocos2d {
class Label;
class Node;
class Sprite;
} // namespace cocos2d

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace qarn::challenge::tower_visual {

inline const cocos2d::Color4B kGold(255, 224, 120, 255);

// The interface's monotonic clock (tests drive it by hand) as a steady-clock time point.
std::chrono::steady_clock::time_point steadyNow();
// steadyNow() plus the server's remaining seconds, raised to 0, and held at the latest time the
// clock can name: a larger count would overflow in the conversion to the clock's nanoseconds.
std::chrono::steady_clock::time_point steadyDeadline(int64_t remainingSeconds);
// A game-font label of the size and colour with the tower's dark outline, added at z 4.
cocos2d::Label* text(cocos2d::Node* parent, const std::string& value, float size, const cocos2d::Vec2& position,
                     const cocos2d::Color4B& colour);
// The scene's single toast for 2.6 s (kind 0 unless given).
void toast(cocos2d::Node* host, const std::string& value, int kind = 0);
// The preloaded animation, else the downloaded one, else the application's own; null with the reason.
animation::BinAnimationPlayer* animationPlayer(const std::string& path, std::string* error);
} // namespace qarn::challenge::tower_visual
