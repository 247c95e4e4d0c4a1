/*
 * Drives a gate that joins two events, the end of an animation and a response that brings a
 * continuation. Either may come first; the one that completes the pair runs the continuation
 * inside its own call, and later events change nothing. Of several responses the first one counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "animation/AnimationResponseGate.h"

using qarn::animation::AnimationResponseGate;

namespace {

TEST(ResponseGate, TheContinuationRunsOnceOnWhicheverEventComesSecond)
{
    struct Case {
        const char* what;
        std::string calls; // a: animation finished, r: response with continuation "1", s: second response "2"
        std::string ran; // continuations run, in order
        size_t ranAfterCall; // 1-based call after which the first continuation ran; 0 for never
    };
    const Case cases[] = {
        {"response first, animation second", "ra", "1", 2},
        {"animation first, response second", "ar", "1", 2},
        {"a second response is ignored before the animation ends", "rsa", "1", 3},
        {"a second response is ignored afterwards too", "arsa", "1", 2},
        {"repeated animation ends run it once", "aaraa", "1", 3},
        {"only the animation", "aa", "", 0},
        {"only responses", "rs", "", 0},
    };
    for (const Case& c : cases) {
        auto gate = std::make_shared<AnimationResponseGate>();
        std::string ran;
        size_t ranAfter = 0;
        for (size_t i = 0; i < c.calls.size(); ++i) {
            switch (c.calls[i]) {
            case 'a': gate->markAnimationFinished(); break;
            case 'r': gate->finishAfterResponse([&ran] { ran += "1"; }); break;
            case 's': gate->finishAfterResponse([&ran] { ran += "2"; }); break;
            }
            // For "rsa" the text is still empty after r and s and becomes "1" at i = 2, so 3 is
            // stored. Later calls leave that number alone.
            if (!ran.empty() && !ranAfter)
                ranAfter = i + 1;
        }
        EXPECT_EQ(ran, c.ran) << c.what;
        EXPECT_EQ(ranAfter, c.ranAfterCall) << c.what;
    }
}

TEST(ResponseGate, AnEmptyContinuationCompletesTheGate)
{
    AnimationResponseGate gate;
    // A null continuation still counts as the response. The animation's end then completes the
    // gate without calling it, and the response after that comes too late to run.
    gate.finishAfterResponse(nullptr);
    gate.markAnimationFinished();
    bool ran = false;
    gate.finishAfterResponse([&ran] { ran = true; });
    gate.markAnimationFinished();
    EXPECT_FALSE(ran);
}

TEST(ResponseGate, TheContinuationMayDropTheLastReferenceToTheGate)
{
    // The dialogs capture the gate in both callbacks; the continuation may clear the member holding it.
    auto gate = std::make_shared<AnimationResponseGate>();
    std::weak_ptr<AnimationResponseGate> watch = gate;
    bool ran = false;
    // The gate is captured by reference: a copy of the shared pointer stored inside the gate would
    // keep the gate alive through itself.
    gate->finishAfterResponse([&gate, &ran] {
        gate.reset();
        ran = true;
    });
    // Called through a raw pointer because the shared one is emptied during the call. Unless the
    // gate holds a reference to itself meanwhile, it must not touch its members after the
    // continuation returns.
    AnimationResponseGate* raw = gate.get();
    raw->markAnimationFinished();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(watch.expired());
}

} // namespace
