#pragma once
// Scripted swipes for the element-slice game wherever it runs (alone or over the battle): short
// strokes across single elements, each far enough from every other target that only it is cut.
#include <functional>
#include <memory>

#include "battle/minigame/SliceStrokes.h"
#include "testing/EngineHarness.h"

namespace slicetest {

// Runs the game frame by frame (step advances one) and cuts elements until it has `stars` of them,
// the game ends or `maxFrames` pass; the stars earned.
inline int swipeStars(cocos2d::testing::EngineHarness& harness, const std::shared_ptr<qarn::battle::SliceGameState>& state,
                      int stars, const std::function<void()>& step, int maxFrames = 1200)
{
    for (int frame = 0; frame < maxFrames && state->score < stars && !state->finished && state->root; ++frame) {
        if (const auto stroke = qarn::battle::nextSliceStroke(*state)) {
            harness.touchBegan(stroke->from);
            harness.touchMoved(stroke->to);
            harness.touchEnded(stroke->to);
        }
        if (state->score >= stars || state->finished)
            break;
        step();
    }
    return state->score;
}

} // namespace slicetest
