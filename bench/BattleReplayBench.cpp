// A 2,000-event battle replayed headless at the highest speed, frame by frame until the outcome,
// paired with applying the same events to the battle state alone (each damage or healing moving its
// pet's hit points, in event order, with no scene, log or sound).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "PairTiming.h"

#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "2d/CCScene.h"
#include "battle/BattleScene.h"
#include "battle/replay/ReplayAnalysis.h"
#include "testing/EngineHarness.h"
#include "assets/CocosThread.h"
#include "ui/UiClock.h"

namespace {

using qarn::battle::BattlePayload;
using qarn::battle::BattleScene;
using qarn::battle::BattleTeamData;
using qarn::network::BattleEvent;

constexpr int kReplayEvents = 2000;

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

// The hit points the events leave, applied to the teams' pets as the scene's state does.
void applyToState(BattleTeamData (&teams)[2], const std::vector<BattleEvent>& events)
{
    qarn::battle::replay::SnapshotSequence sequence[2];
    for (unsigned i = 0; i < events.size(); ++i) {
        const BattleEvent& e = events[i];
        const bool damage = qarn::battle::replay::isDamageEventType(e.type);
        if (!damage && !qarn::battle::replay::isHealingEventType(e.type))
            continue;
        const int side = e.targetTeam == "defender" ? 1 : 0;
        const int64_t petId = e.targetPetId > 0 ? e.targetPetId : e.sourcePetId;
        for (qarn::battle::BattlePetState& pet : teams[side].pets) {
            if (pet.petId != petId || !qarn::battle::replay::acceptStateSnapshot(sequence[side], petId, i))
                continue;
            pet.hp = std::clamp<int64_t>(pet.hp + (damage ? -e.value : e.value), 0, std::max<int64_t>(0, pet.maxHp));
            pet.dead = pet.hp < 1;
        }
    }
}

// "ratio": the replay's time per event over applying the same event to the state alone.
void BM_BattleReplayPerEvent(benchmark::State& state)
{
    auto harness = std::make_unique<cocos2d::testing::EngineHarness>();
    // The result at the outcome is made on the game thread only.
    qarn::threading::CocosThread::bindCurrentThread();
    // The floating numbers are spaced on the interface clock: it runs with the frames.
    double now = 1000.0;
    qarn::ui::setUiClockSource([&now] { return now; });
    const BattlePayload battle = payload();
    qarn::bench::PairTiming pair(true);
    bool stalled = false;
    bool mismatched = false;
    // The battle goes over the scene that started it, as in the game, and leaves back to it.
    cocos2d::Scene* base = cocos2d::Scene::create();
    harness->runScene(base);
    harness->step();
    for (auto _ : state) {
        // The scene is built and shown, and the teams copied, before the clock runs: only the
        // events are timed.
        cocos2d::AutoreleasePool pool;
        BattleScene* replayed = ReplayScene::create(battle);
        if (!replayed) {
            state.SkipWithError("the battle scene could not be built");
            return;
        }
        // Frames drain the current pool, and the scene leaves by itself at its outcome: it must
        // outlive the frames.
        replayed->retain();
        int outcomes = 0;
        replayed->setOutcomeHandler([&] { ++outcomes; });
        cocos2d::Director::getInstance()->pushScene(replayed);
        harness->step();
        harness->step();
        replayed->toggleSpeed();
        replayed->toggleSpeed();
        BattleTeamData teams[2] = {battle.attacker, battle.defender};
        pair.run(
            [&] {
                replayed->playNextBattleEvent();
                for (int frame = 0; frame < 400000 && outcomes == 0; ++frame) {
                    now += 1.0 / 60.0;
                    harness->step(1.0f / 60.0f);
                }
            },
            [&] {
                applyToState(teams, battle.events);
                benchmark::DoNotOptimize(teams[1].pets[0].hp);
            });
        // Both sides leave the pets as hit: the state alone is the same work, not less.
        const auto& replayedDefender = replayed->payload().defender.pets;
        mismatched = mismatched || replayedDefender.empty() || replayedDefender[0].hp != teams[1].pets[0].hp;
        stalled = stalled || outcomes != 1 || replayed->speedIndex() != 2;
        replayed->setOutcomeHandler(nullptr);
        if (cocos2d::Director::getInstance()->getRunningScene() == replayed)
            cocos2d::Director::getInstance()->popScene();
        harness->step();
        replayed->release();
    }
    qarn::ui::setUiClockSource({});
    if (stalled) {
        state.SkipWithError("the replay did not reach its outcome");
        return;
    }
    if (mismatched) {
        state.SkipWithError("the state alone ended with other hit points than the replay");
        return;
    }
    pair.report(state);
    state.counters["replay_us_per_event"] = 1e6 * pair.productSeconds() / double(pair.rounds()) / kReplayEvents;
    state.counters["apply_us_per_event"] = 1e6 * pair.bareSeconds() / double(pair.rounds()) / kReplayEvents;
}
BENCHMARK(BM_BattleReplayPerEvent)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(3, 2));

} // namespace
