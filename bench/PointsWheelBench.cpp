// One frame of the activities hub with its points wheel turning (the spin step, the light step and
// the draw of the hub), paired with the draw of the same frame's nodes built bare: the scene's tree
// mirrored after every hub frame, untimed (bench/FrameMirror.h), drawn with the same calls and no
// game logic. It fails when a floor frame's node count or draw calls differ from those of the hub
// frame it mirrors. "ratio" is the hub's frame over the floor's; "draws" the hub's draw calls.
#include <string>

#include <benchmark/benchmark.h>

#include "FrameMirror.h"
#include "ListBench.h"
#include "PairTiming.h"
#include "ShippedStore.h"
#include "Smoke.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "features/activity/ActivityDialog.h"
#include "network/GameApiClient.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderer.h"

namespace {

void BM_PointsWheelSpinFrame(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine{"qarn-points-wheel-bench"};
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    cocos2d::AutoreleasePool pool;
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    std::string mismatch;
    {
        // No account: the hub sends no loads, the wheel needs none.
        qarn::network::GameApiClient api;
        qarn::network::CharacterProfile profile;
        auto* wheel = qarn::activity::ActivityDialog::create(profile, {}, &api);
        if (!wheel) {
            state.SkipWithError("the hub could not be made");
            return;
        }
        engine.scene->addChild(wheel);
        wheel->present({});
        wheel->switchTab(qarn::activity::ActivityTab::PointsWheel);
        const auto wheelFrame = [&] {
            if (!wheel->wheelSpinning())
                wheel->spinPointsWheel(-1);
            engine.harness->step(1.f / 60);
            glFinish();
        };
        for (int i = 0; i < 30; ++i) // the pop-in ends and the glyphs are uploaded
            wheelFrame();
        qarn::bench::FrameMirror floor;
        floor.take(engine.scene, renderer->getDrawnBatches());
        qarn::bench::PairTiming pair(true);
        double draws = 0;
        for (auto _ : state) {
            ssize_t wheelDraws = 0;
            pair.run(
                [&] {
                    wheelFrame();
                    wheelDraws = renderer->getDrawnBatches();
                },
                [&] {
                    qarn::bench::floorFrame(floor.scene);
                    glFinish();
                    if (mismatch.empty() && renderer->getDrawnBatches() != floor.productDraws)
                        mismatch = "the floor drew " + std::to_string(renderer->getDrawnBatches()) +
                            " batches, the hub " + std::to_string(floor.productDraws);
                });
            draws += static_cast<double>(wheelDraws);
            if (mismatch.empty() && floor.bareNodes() != floor.productNodes)
                mismatch = "the floor built " + std::to_string(floor.bareNodes()) + " nodes, the hub " +
                    std::to_string(floor.productNodes);
            floor.take(engine.scene, wheelDraws);
            pool.clear();
        }
        if (mismatch.empty()) {
            pair.report(state);
            if (pair.rounds() > 0)
                state.counters["draws"] = draws / pair.rounds();
            state.counters["nodes"] = floor.productNodes;
            state.counters["slots"] = static_cast<double>(wheel->wheelSlotNodes().size());
        }
        engine.scene->removeAllChildren();
    }
    if (!mismatch.empty())
        state.SkipWithError(mismatch.c_str());
}
BENCHMARK(BM_PointsWheelSpinFrame)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(100));

} // namespace
