// One frame of the activities hub with its points wheel turning (the spin step, the light step and
// the draw of the wheel) paired with one frame of the same hub with an empty tab. Two hubs of the
// same frame, tab bar and title; each side shows its own and pauses the other, so only its timers
// run and only it is drawn. "ratio" is the wheel's frame over the empty tab's.
#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "PairTiming.h"
#include "ListBench.h"
#include "ShippedStore.h"
#include "base/CCAutoreleasePool.h"
#include "features/activity/ActivityDialog.h"
#include "network/GameApiClient.h"

namespace {

void BM_PointsWheelSpinFrame(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine{"qarn-points-wheel-bench"};
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    cocos2d::AutoreleasePool pool;
    {
        // No account: the hubs send no loads, the wheel needs none.
        qarn::network::GameApiClient api;
        qarn::network::CharacterProfile profile;
        auto* wheel = qarn::activity::ActivityDialog::create(profile, {}, &api);
        auto* empty = qarn::activity::ActivityDialog::create(profile, {}, &api);
        if (!wheel || !empty) {
            state.SkipWithError("the hubs could not be made");
            return;
        }
        engine.scene->addChild(wheel);
        engine.scene->addChild(empty);
        for (auto* hub : {wheel, empty})
            hub->present({});
        wheel->switchTab(qarn::activity::ActivityTab::PointsWheel);
        empty->contentArea()->removeAllChildren();
        const auto show = [&](qarn::activity::ActivityDialog* on, qarn::activity::ActivityDialog* off) {
            off->setVisible(false);
            off->pause();
            on->setVisible(true);
            on->resume();
        };
        const auto wheelFrame = [&] {
            show(wheel, empty);
            if (!wheel->wheelSpinning())
                wheel->spinPointsWheel(-1);
            engine.harness->step(1.f / 60);
        };
        const auto emptyFrame = [&] {
            show(empty, wheel);
            engine.harness->step(1.f / 60);
        };
        for (int i = 0; i < 30; ++i) { // the pop-in ends and the glyphs are uploaded
            wheelFrame();
            emptyFrame();
        }
        qarn::bench::PairTiming pair(true);
        for (auto _ : state) {
            pair.run(wheelFrame, emptyFrame);
            pool.clear();
        }
        pair.report(state);
        state.counters["slots"] = static_cast<double>(wheel->wheelSlotNodes().size());
        engine.scene->removeAllChildren();
    }
}
BENCHMARK(BM_PointsWheelSpinFrame)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(300));

} // namespace
