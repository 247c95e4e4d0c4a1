// One frame of a 2,000-event battle replay at its top speed on the offscreen GL (the replay's
// step, the scene's actions and animations, and the draw), paired with the draw of the same
// frame's nodes built bare: the replay's finished tree mirrored node by node (bench/NodeMirror.h)
// into a plain scene of the bare engine, drawn with the same calls (clear, render, swap, then
// glFinish) and no game logic. The mirror is made again after every replay frame and drawn once,
// both untimed, and each timed floor frame draws the latest replay frame's tree; the benchmark fails when a floor frame's node
// count or draw calls differ from those of the replay frame it mirrors.
//
// "ratio": the replay's frame over the floor's (wall); "cpu_ratio": the same in this thread's CPU
// time, the question asked (the software GL draws on this thread); "replay_cpu_ms" and
// "bare_cpu_ms": each side's CPU per frame; "draws" the replay's draw calls per frame; "nodes",
// "sprites" and "labels" the last frame's tree.
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FloorFrame.h"
#include "FrameMirror.h"
#include "ListBench.h"
#include "PairTiming.h"
#include "Smoke.h"

#include "2d/CCScene.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "battle/BattleScene.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderer.h"
#include "ui/UiClock.h"

namespace {

using qarn::battle::BattlePayload;
using qarn::battle::BattleScene;
using qarn::network::BattleEvent;

constexpr int kReplayEvents = 2000;
constexpr float kReplayFrame = 1.0f / 60.0f;

// The scene with its parts joined, as a battle has it, started by the benchmark instead of its intro.
class ReplayScene : public BattleScene {
public:
    static ReplayScene* create(const BattlePayload& payload)
    {
        auto* scene = new (std::nothrow) ReplayScene();
        if (scene && scene->initWithData(payload)) {
            scene->autorelease();
            scene->joinReplayParts();
            return scene;
        }
        delete scene;
        return nullptr;
    }
};

BattlePayload payload()
{
    BattlePayload p;
    p.mode = "stage";
    p.battleId = "bench";
    p.attacker.level = 30;
    for (int side = 0; side < 2; ++side) {
        auto& team = side == 0 ? p.attacker : p.defender;
        for (int i = 0; i < 2; ++i) {
            qarn::battle::BattlePetState pet;
            pet.petId = 100 * (side + 1) + i;
            pet.petTemplateId = 11102;
            pet.hp = pet.maxHp = pet.initialMaxHp = 1000000000;
            team.pets.push_back(pet);
        }
    }
    // Blows back and forth, one action and its damage each, 20 rounds of them.
    for (int i = 0; i < kReplayEvents / 2; ++i) {
        const bool left = i % 2 == 0;
        BattleEvent action;
        action.round = 1 + i * 20 / (kReplayEvents / 2);
        action.type = "action";
        action.actionType = "basic_attack";
        action.sourceTeam = left ? "attacker" : "defender";
        action.targetTeam = left ? "defender" : "attacker";
        action.sourcePetId = left ? 100 : 200;
        action.targetPetId = left ? 200 : 100;
        BattleEvent damage = action;
        damage.type = "damage";
        damage.actionType.clear();
        damage.value = 10 + i % 7;
        p.events.push_back(action);
        p.events.push_back(damage);
    }
    return p;
}

double replayThreadCpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void timeReplayFrames(qarn::bench::DialogBenchEngine& engine, benchmark::State& state)
{
    // The floating numbers are spaced on the interface clock: it runs with the frames.
    double now = 1000.0;
    qarn::ui::setUiClockSource([&now] { return now; });
    const BattlePayload battle = payload();
    cocos2d::AutoreleasePool pool;
    BattleScene* replayed = ReplayScene::create(battle);
    if (!replayed) {
        qarn::ui::setUiClockSource({});
        state.SkipWithError("the battle scene could not be built");
        return;
    }
    // Frames drain the current pool, and the scene leaves by itself at its outcome: it must outlive
    // the frames.
    replayed->retain();
    int outcomes = 0;
    replayed->setOutcomeHandler([&] { ++outcomes; });
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->pushScene(replayed);
    engine.harness->step();
    engine.harness->step();
    replayed->toggleSpeed();
    replayed->toggleSpeed();
    // What the intro does at its end: the header, the controls and the pets, then the first event.
    replayed->buildBattleContent();
    const auto replayFrame = [&] {
        now += kReplayFrame;
        engine.harness->step(kReplayFrame);
        glFinish();
    };
    // The content's fade-in, and the first blows: their pictures and glyphs are loaded and uploaded.
    for (int i = 0; i < 60; ++i)
        replayFrame();

    qarn::bench::FrameMirror floor;
    floor.take(replayed, director->getRenderer()->getDrawnBatches());
    qarn::bench::PairTiming pair(true);
    double replayCpu = 0, bareCpu = 0, draws = 0;
    std::string mismatch;
    for (auto _ : state) {
        ssize_t replayDraws = 0;
        pair.run(
            [&] {
                const double cpu = replayThreadCpuSeconds();
                replayFrame();
                replayCpu += replayThreadCpuSeconds() - cpu;
                replayDraws = director->getRenderer()->getDrawnBatches();
            },
            [&] {
                const double cpu = replayThreadCpuSeconds();
                qarn::bench::floorFrame(floor.scene);
                glFinish();
                bareCpu += replayThreadCpuSeconds() - cpu;
                const ssize_t bareDraws = director->getRenderer()->getDrawnBatches();
                if (mismatch.empty() && bareDraws != floor.productDraws)
                    mismatch = "the floor drew " + std::to_string(bareDraws) + " batches, the replay " +
                        std::to_string(floor.productDraws);
            });
        draws += static_cast<double>(replayDraws);
        const int bareNodes = floor.bareNodes();
        if (mismatch.empty() && bareNodes != floor.productNodes)
            mismatch = "the floor built " + std::to_string(bareNodes) + " nodes, the replay " +
                std::to_string(floor.productNodes);
        floor.take(replayed, replayDraws);
    }
    const bool topSpeed = replayed->speedIndex() == 2;
    replayed->setOutcomeHandler(nullptr);
    if (director->getRunningScene() == replayed)
        director->popScene();
    engine.harness->step();
    replayed->release();
    qarn::ui::setUiClockSource({});
    if (outcomes != 0 || !topSpeed) {
        state.SkipWithError("the replay ended or left its top speed while it was timed");
        return;
    }
    if (!mismatch.empty()) {
        state.SkipWithError(mismatch.c_str());
        return;
    }
    pair.report(state);
    if (pair.rounds() > 0) {
        state.counters["replay_cpu_ms"] = 1e3 * replayCpu / pair.rounds();
        state.counters["bare_cpu_ms"] = 1e3 * bareCpu / pair.rounds();
        state.counters["draws"] = draws / pair.rounds();
        state.counters["nodes"] = floor.productNodes;
        state.counters["sprites"] = floor.mirror->sprites();
        state.counters["labels"] = floor.mirror->labels();
    }
}

void BM_BattleReplayFrame(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-replay-bench");
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    timeReplayFrames(engine, state);
    engine.harness.reset();
}

} // namespace

// A fixed count of rounds (a replay frame and a floor frame each): one run of the function, whose
// set-up (the scene and its first blows) is not repeated.
BENCHMARK(BM_BattleReplayFrame)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(300, 2));
