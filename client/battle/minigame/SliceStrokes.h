#pragma once
// A short stroke that cuts one falling element of a running slice game and nothing else: for the
// scripted run and for tests that play the game by touches.
#include <optional>

#include "2d/CCNode.h"
#include "battle/minigame/SliceMinigame.h"

namespace qarn::battle {

struct SliceStroke {
    cocos2d::Vec2 from; // world space
    cocos2d::Vec2 to;
};

// A stroke across the first element well inside the view and far enough from every other target
// that only it is cut; none while the game is over or no element is clear.
inline std::optional<SliceStroke> nextSliceStroke(const SliceGameState& state)
{
    if (!state.root || state.finished)
        return std::nullopt;
    const float top = state.root->getContentSize().height / 2 - 70;
    const float bottom = -state.root->getContentSize().height / 2 + 70;
    for (const SliceTarget& target : state.targets) {
        if (!target.node || target.bomb)
            continue;
        const cocos2d::Vec2 at = target.node->getPosition();
        if (at.y > top || at.y < bottom)
            continue;
        bool alone = true;
        for (const SliceTarget& other : state.targets)
            if (other.node && other.node != target.node &&
                other.node->getPosition().distance(at) <= 2 * kSliceHitRadius + 8)
                alone = false;
        if (!alone)
            continue;
        return SliceStroke{state.root->convertToWorldSpace(at - cocos2d::Vec2(6, 0)),
                           state.root->convertToWorldSpace(at + cocos2d::Vec2(6, 0))};
    }
    return std::nullopt;
}

} // namespace qarn::battle
