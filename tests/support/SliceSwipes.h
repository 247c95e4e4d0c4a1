#pragma once
// Scripted swipes for the element-slice game wherever it runs (alone or over the battle): short
// strokes across single elements, each far enough from every other target that only it is cut.
#include <functional>
#include <memory>

#include "2d/CCNode.h"
#include "battle/minigame/SliceMinigame.h"
#include "testing/EngineHarness.h"

namespace slicetest {

// Runs the game frame by frame (step advances one) and cuts elements until it has `stars` of them,
// the game ends or `maxFrames` pass; the stars earned.
inline int swipeStars(cocos2d::testing::EngineHarness& harness, const std::shared_ptr<qarn::battle::SliceGameState>& state,
                      int stars, const std::function<void()>& step, int maxFrames = 1200)
{
    using qarn::battle::kSliceHitRadius;
    for (int frame = 0; frame < maxFrames && state->score < stars && !state->finished && state->root; ++frame) {
        const float top = state->root->getContentSize().height / 2 - 70;
        const float bottom = -state->root->getContentSize().height / 2 + 70;
        for (const qarn::battle::SliceTarget& target : state->targets) {
            if (!target.node || target.bomb)
                continue;
            const cocos2d::Vec2 at = target.node->getPosition();
            if (at.y > top || at.y < bottom)
                continue;
            bool alone = true;
            for (const qarn::battle::SliceTarget& other : state->targets)
                if (other.node && other.node != target.node &&
                    other.node->getPosition().distance(at) <= 2 * kSliceHitRadius + 8)
                    alone = false;
            if (!alone)
                continue;
            harness.touchBegan(state->root->convertToWorldSpace(at - cocos2d::Vec2(6, 0)));
            harness.touchMoved(state->root->convertToWorldSpace(at + cocos2d::Vec2(6, 0)));
            harness.touchEnded(state->root ? state->root->convertToWorldSpace(at + cocos2d::Vec2(6, 0)) : at);
            break;
        }
        if (state->score >= stars || state->finished)
            break;
        step();
    }
    return state->score;
}

} // namespace slicetest
