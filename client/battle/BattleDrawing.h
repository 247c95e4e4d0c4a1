// Small drawing functions the battle scene's source files share: fitting pictures, image paths,
// removing tagged children, rig names, a step after a delay, and the one-shot effect animation of the
// battle.
#pragma once

#include <functional>
#include <string>

#include "math/Vec2.h"

namespace cocos2d {
class FiniteTimeAction;
class Node;
class Size;
class Sprite;
} // namespace cocos2d

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace qarn::battle::drawing {

// "/assets/imgs/" + name + ".bin".
std::string imagePath(const std::string& name);
void removeChildrenWithTag(cocos2d::Node* node, int tag);
// Runs the step once the seconds (none when negative) have passed.
cocos2d::FiniteTimeAction* after(float seconds, std::function<void()> step);
// Where the battle's effect animations come from: a player for a logical path, or null with the
// reason. Tests replace it to leave animations out; an empty source restores the shared cache and
// the stores.
using BattleEffectSource = std::function<animation::BinAnimationPlayer*(const std::string& path, std::string* error)>;
void setBattleEffectSource(BattleEffectSource source);

// A one-shot effect on the parent at z 1, square of the display size, centred on the position,
// mirrored on x when asked. Null (with the developer line) when the animation is missing.
animation::BinAnimationPlayer* createBattleEffectAnimation(const std::string& path, float displaySize,
                                                           const cocos2d::Vec2& position, float verticalScale,
                                                           bool mirrored, cocos2d::Node* parent);

} // namespace qarn::battle::drawing
