// One frame of the reward reveal in which the rig preparation builds a pet rig (purge, load,
// measure, mount), paired with the draw of that frame's nodes built bare: the reveal's tree mirrored
// after the build frame, untimed (bench/FrameMirror.h), drawn with the same calls and no game logic,
// each side to its glFinish.
// Each round pushes a fresh single-draw reveal of the next pet of the development data set (its rig
// is loaded anew after the purge) and pops it afterwards, outside the timing; which side goes first
// flips every round. It fails when a floor frame's nodes or draw calls differ from those of the
// build frame it mirrors. "ratio" is the build frame over the floor's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "2d/CCScene.h"
#include "FloorFrame.h"
#include "FrameMirror.h"
#include "OffscreenContext.h"
#include "ShippedStore.h"
#include "Smoke.h"
#include "assets/CocosThread.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderer.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"

namespace {

using qarn::ballmachine::BallMachineRewardDialog;
using qarn::ballmachine::RewardDialogOptions;

const char* const kRigs[] = {"sikula",   "fenghuang", "gelifen", "annu",   "moshite", "baibai",
                             "Valkyrie", "poyi",      "beiling", "shaman", "balong",  "nuomu"};

RewardDialogOptions singleDraw(size_t round)
{
    RewardDialogOptions options;
    options.primaryReward.petTemplateId = 52129;
    options.primaryReward.name = "T.linh";
    options.primaryReward.rank = "SSS";
    options.primaryReward.rankId = 7;
    options.primaryReward.classId = 1;
    options.primaryReward.assetUrl = std::string("/assets/pets/") + kRigs[round % 12] + ".pet.bin";
    options.primaryReward.iconAsset = "52129";
    options.rewards = {options.primaryReward};
    return options;
}

double timedStep(cocos2d::testing::EngineHarness& harness)
{
    const auto t0 = std::chrono::steady_clock::now();
    harness.step();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RewardRevealRigBuildFrame(benchmark::State& state)
{
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.ok()) {
        state.SkipWithError(("no GL context: " + gl.error()).c_str());
        return;
    }
    qarn::threading::CocosThread::bindCurrentThread();
    cocos2d::testing::LogCapture quiet; // missing pictures of the package are not what is measured
    qarn::bench::ShippedStore package("qarn-reveal-bench");
    if (!package.ok) {
        state.SkipWithError("no shipped store");
        return;
    }
    auto harness = std::make_unique<cocos2d::testing::EngineHarness>();
    harness->runScene(cocos2d::Scene::create());
    harness->step();

    cocos2d::Renderer* renderer = harness->director()->getRenderer();
    double product = 0, bare = 0;
    int rounds = 0, builds = 0;
    std::string mismatch;
    {
        qarn::bench::FrameMirror floor;
        const auto floorStep = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            qarn::bench::floorFrame(floor.scene);
            glFinish();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (mismatch.empty())
                mismatch = floor.mismatch(renderer->getDrawnBatches(), "reveal");
            return seconds;
        };
        BallMachineRewardDialog* previous = nullptr;
        for (auto _ : state) {
            // The floor draws the tree of the last build frame: the previous round's when it goes first.
            const bool bareFirst = rounds % 2 == 1 && previous;
            if (bareFirst)
                bare += floorStep();
            if (previous) {
                harness->director()->popScene();
                harness->step();
                harness->step();
            }
            cocos2d::AutoreleasePool pool;
            BallMachineRewardDialog* scene = BallMachineRewardDialog::createScene(singleDraw(rounds));
            if (!scene) {
                state.SkipWithError("the reveal cannot be made");
                break;
            }
            harness->director()->pushScene(scene);
            // The switch, then the tick's first frame, which only starts its clock.
            harness->step();
            harness->step();
            const bool pendingBefore = scene->rigStateAt(0) == BallMachineRewardDialog::RigState::Pending;
            const double frame = timedStep(*harness);
            if (pendingBefore && scene->rigStateAt(0) != BallMachineRewardDialog::RigState::Pending) {
                product += frame;
                ++builds;
            }
            floor.take(scene, renderer->getDrawnBatches());
            if (!bareFirst)
                bare += floorStep();
            previous = scene;
            ++rounds;
        }
    } // the floor goes before the director
    if (!mismatch.empty()) {
        state.SkipWithError(mismatch.c_str());
    } else if (builds != rounds) {
        state.SkipWithError("a timed frame did not build the rig");
    } else if (rounds > 0 && bare > 0) {
        state.counters["ratio"] = product / bare;
        state.counters["product_ms"] = 1e3 * product / rounds;
        state.counters["bare_ms"] = 1e3 * bare / rounds;
    }
    harness.reset();
}

} // namespace

BENCHMARK(BM_RewardRevealRigBuildFrame)->Iterations(qarn::bench::iterations(48))->Unit(benchmark::kMillisecond);
