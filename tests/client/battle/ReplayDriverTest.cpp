// The replay driver: its two barriers, the event application to the battle state, and headless
// replays of the stand-in's seeded battles to the outcome, with and without the pets' rigs.
#include "ReplayFixture.h"

#include <map>
#include <set>

#include "2d/CCLayer.h"
#include "animation/BinAnimationPlayer.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleSpeed.h"

using namespace battletest;
using qarn::battle::BattlePayload;
using qarn::network::BattleEvent;

namespace {

// Leaves targetHpAfter at its default, so the change comes from the value. A test that wants the
// event to carry the resulting hit points sets that field afterwards, and it then takes precedence
// over the value.
BattleEvent event(const std::string& type, const std::string& source, int64_t sourcePet, const std::string& target,
                  int64_t targetPet, int64_t value = 0)
{
    BattleEvent e;
    e.round = 1;
    e.type = type;
    e.sourceTeam = source;
    e.sourcePetId = sourcePet;
    e.targetTeam = target;
    e.targetPetId = targetPet;
    e.value = value;
    return e;
}

class ReplayDriver : public ReplayTest {
protected:
    void TearDown() override
    {
        // The effect source is set outside the fixture object and would last into the next test.
        // The seeded replays, for one, end on a pass that has the failing source installed.
        qarn::battle::drawing::setBattleEffectSource({});
        ReplayTest::TearDown();
    }
    // Without rigs, the battle's effect animations are left out too.
    static void withoutAnimations(bool leftOut)
    {
        if (!leftOut) {
            qarn::battle::drawing::setBattleEffectSource({});
            return;
        }
        // Every request fails with an error text and a null player. The cast gives the lambda a
        // pointer return type, which a bare nullptr would not.
        qarn::battle::drawing::setBattleEffectSource([](const std::string&, std::string* error) {
            *error = "left out by the test";
            return static_cast<qarn::animation::BinAnimationPlayer*>(nullptr);
        });
    }
    // A skirmish scene, shown, with sides but nothing started.
    ReplayProbe* skirmish(bool withRigs = false)
    {
        BattlePayload payload = scenarioPayload("skirmish", 2);
        return show(payload, withRigs);
    }
    // Side 0 is the attacker and any other value the defender. The index is the position in the
    // team's list, whereas the result is the pet's id, which events use to name it.
    int64_t pet(int side, std::size_t index) const
    {
        const auto& team = side == 0 ? scene->state().attacker : scene->state().defender;
        return team.pets[index].petId;
    }
    // Returns a reference into the shown scene's live state, so a test can set hit points directly
    // and watch them change. It holds only while that scene exists and its pet list is not
    // resized.
    qarn::battle::BattlePetState& petState(int side, std::size_t index)
    {
        auto& team = side == 0 ? scene->state().attacker : scene->state().defender;
        return team.pets[index];
    }
};

// The continuation needs two things in either order: the movement has completed and every hold has
// been given back. The test takes two holds, so a barrier that kept a mere flag would run the
// continuation one release too early.
TEST_F(ReplayDriver, ActionBarrierRunsItsContinuationOnceAfterTheLastHold)
{
    struct Case {
        const char* name;
        bool releaseBeforeMovement;
    };
    for (const Case c : {Case{"hold released after the movement", false}, Case{"hold released first", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(skirmish(), nullptr);
        const unsigned token = scene->beginActionPresentation();
        int runs = 0;
        scene->retainActionImpactPresentation(token);
        scene->retainActionImpactPresentation(token);
        if (c.releaseBeforeMovement) {
            // With both holds returned first, the count is already zero when the movement
            // completes, so the completion itself must run the continuation; no later release
            // would come to do it.
            scene->releaseActionImpactPresentation(token);
            scene->releaseActionImpactPresentation(token);
            EXPECT_EQ(runs, 0);
            scene->completeActionMovement(token, [&] { ++runs; });
        } else {
            scene->completeActionMovement(token, [&] { ++runs; });
            scene->releaseActionImpactPresentation(token);
            EXPECT_EQ(runs, 0) << "one hold is still taken";
            scene->releaseActionImpactPresentation(token);
        }
        EXPECT_EQ(runs, 1);
        // Extra releases and completions of a finished presentation change nothing.
        scene->releaseActionImpactPresentation(token);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(scene->pendingImpactHolds(), 0u);
        // The director carries out the pop on its next frame, so the step is needed before the
        // next case shows a scene of its own.
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

TEST_F(ReplayDriver, StaleTokensChangeNothing)
{
    ASSERT_NE(skirmish(), nullptr);
    const unsigned old = scene->beginActionPresentation();
    int oldRuns = 0;
    // This hold keeps the first continuation pending when the next presentation begins. Without it
    // the continuation would run at once and the test could not show that a newer token discards
    // it.
    scene->retainActionImpactPresentation(old);
    scene->completeActionMovement(old, [&] { ++oldRuns; });
    const unsigned current = scene->beginActionPresentation();
    ASSERT_NE(old, current);
    // The old hold is gone with its presentation; the old continuation never runs.
    scene->releaseActionImpactPresentation(old);
    // A retain with the old token must not be booked on the current presentation: nobody would
    // release that hold, and the current continuation would wait forever.
    scene->retainActionImpactPresentation(old);
    EXPECT_EQ(scene->pendingImpactHolds(), 0u);
    int runs = 0;
    scene->completeActionMovement(old, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    // The current presentation has no holds, so its continuation runs inside this very call.
    scene->completeActionMovement(current, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(oldRuns, 0);

    // The HP feedback wave: holds only while it is filled, stale waves ignored, one continuation.
    const unsigned wave = scene->beginHpFeedbackWave();
    scene->retainHpFeedbackWave(wave);
    // The token wave + 1 has not been handed out, so it is as stale as an old one: the hold count
    // must stay at 1.
    scene->retainHpFeedbackWave(wave + 1);
    EXPECT_EQ(scene->pendingHpFeedbackHolds(), 1u);
    int waveRuns = 0;
    // Completing closes the wave for further holds but does not run the continuation, because one
    // hold is still out. The matching release below does that, while the release with a foreign
    // token leaves it waiting.
    scene->completeHpFeedbackWave(wave, [&] { ++waveRuns; });
    scene->retainHpFeedbackWave(wave);
    EXPECT_EQ(scene->pendingHpFeedbackHolds(), 1u) << "a closed wave takes no more holds";
    EXPECT_EQ(waveRuns, 0);
    scene->releaseHpFeedbackWave(wave + 1);
    EXPECT_EQ(waveRuns, 0);
    scene->releaseHpFeedbackWave(wave);
    EXPECT_EQ(waveRuns, 1);
    scene->releaseHpFeedbackWave(wave);
    scene->completeHpFeedbackWave(wave - 1, [&] { ++waveRuns; });
    EXPECT_EQ(waveRuns, 1);
}

// The second argument is the event's place in the list, and the state remembers how far it has
// come. After index 9 has set 40, index 5 with its 70 is ignored, and index 12 is taken again and
// brings the pet to 0, which also marks it dead.
TEST_F(ReplayDriver, AnOlderHpSnapshotIsRefused)
{
    ASSERT_NE(skirmish(), nullptr);
    const int64_t target = pet(1, 0);
    BattleEvent newer = event("damage", "attacker", pet(0, 0), "defender", target, 10);
    newer.targetHpAfter = 40;
    BattleEvent older = newer;
    older.targetHpAfter = 70;
    scene->applyBattleEvent(newer, 9);
    EXPECT_EQ(petState(1, 0).hp, 40);
    scene->applyBattleEvent(older, 5);
    EXPECT_EQ(petState(1, 0).hp, 40) << "an event before the applied one is older news";
    BattleEvent later = newer;
    later.targetHpAfter = 0;
    scene->applyBattleEvent(later, 12);
    EXPECT_EQ(petState(1, 0).hp, 0);
    EXPECT_TRUE(petState(1, 0).dead);
}

TEST_F(ReplayDriver, RelativeChangesFollowTheEventType)
{
    ASSERT_NE(skirmish(), nullptr);
    auto& active = petState(1, 0);
    auto& bench = petState(1, 1);
    // Both pets start at 50, so the first steps can be followed in the table: 50 - 20 = 30 for the
    // active pet, then 50 + 15 = 65 for the one on the bench.
    active.hp = 50;
    bench.hp = 50;
    struct Case {
        const char* name;
        BattleEvent e;
        int64_t activeHp;
        int64_t benchHp;
    };
    const int64_t a = active.petId;
    const int64_t b = bench.petId;
    const int64_t max = active.maxHp;
    // The rows build on each other, so their order matters. From 30 a heal of three times the
    // maximum stops at the maximum, and damage of five times the maximum then stops at 0. In the
    // last row the value 1000 is ignored because the event carries 61 as its result.
    const Case cases[] = {
        {"damage", event("damage", "attacker", pet(0, 0), "defender", a, 20), 30, 50},
        {"heal of a pet on the bench", event("heal", "defender", b, "defender", b, 15), 30, 65},
        {"heal above the maximum", event("heal", "defender", a, "defender", a, max * 3), max, 65},
        {"damage below zero", event("skill-damage", "attacker", pet(0, 0), "defender", a, max * 5), 0, 65},
        {"damage with its own hp after",
         [&] {
             // Built in a lambda that is called on the spot, since the extra field has to be set
             // before the event goes into the constant table.
             BattleEvent e = event("damage", "attacker", pet(0, 0), "defender", b, 1000);
             e.targetHpAfter = 61;
             return e;
         }(),
         0, 61},
    };
    // The index has to rise with each row, or the state would refuse the event as older than the
    // one already applied.
    unsigned index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->applyBattleEvent(c.e, index++);
        EXPECT_EQ(active.hp, c.activeHp);
        EXPECT_EQ(bench.hp, c.benchHp);
        EXPECT_EQ(active.dead, active.hp < 1);
    }
}

TEST_F(ReplayDriver, ConsumedEventsAreAppliedOnce)
{
    BattlePayload payload = scenarioPayload("skirmish", 2);
    const int64_t attacker = payload.attacker.pets[0].petId;
    const int64_t defender = payload.defender.pets[0].petId;
    BattleEvent action = event("action", "attacker", attacker, "defender", defender);
    action.actionType = "attack";
    // The action's impact applies the damage and the heal ahead of their turn and marks them
    // consumed, so the replay has to pass them over when it reaches them. The right result is
    // before - 25 + 5; applying them a second time would take another 20.
    payload.events = {action, event("damage", "attacker", attacker, "defender", defender, 25),
                      event("heal", "defender", defender, "defender", defender, 5)};
    for (const bool withRigs : {false, true}) {
        SCOPED_TRACE(withRigs ? "rigs" : "no rigs");
        outcomes = 0;
        ASSERT_NE(show(payload, withRigs), nullptr);
        const int64_t before = petState(1, 0).hp;
        scene->playNextBattleEvent();
        ASSERT_TRUE(runToOutcome(20.0f));
        EXPECT_EQ(petState(1, 0).hp, before - 25 + 5);
        EXPECT_EQ(outcomes, 1);
        // An index leaves the set when the replay passes over it, so one that stayed behind would
        // mean an event consumed by the action but not skipped.
        EXPECT_TRUE(scene->consumedEventIndices().empty()) << "every consumed index is passed over";
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

TEST_F(ReplayDriver, ARepeatedDefeatOnlyAdvances)
{
    BattlePayload payload = scenarioPayload("skirmish", 2);
    const int64_t fallen = payload.defender.pets[0].petId;
    BattleEvent defeat = event("defeat", "attacker", payload.attacker.pets[0].petId, "defender", fallen);
    BattleEvent damage = event("damage", "attacker", payload.attacker.pets[0].petId, "defender", fallen, 1);
    // Zero hit points after the blow decide the death; the value of 1 alone would hardly scratch
    // the pet.
    damage.targetHpAfter = 0;
    payload.events = {damage, defeat, defeat};
    ASSERT_NE(show(payload, true), nullptr);
    scene->playNextBattleEvent();
    ASSERT_TRUE(runToOutcome(20.0f));
    EXPECT_EQ(outcomes, 1);
    // The first defeat switched to the next living pet; the second found nothing left to do.
    EXPECT_EQ(scene->state().defender.activeIndex, 1u);
    EXPECT_TRUE(petState(1, 0).dead);
    EXPECT_FALSE(petState(1, 1).dead);
}

TEST_F(ReplayDriver, ADoubleKnockOutWaitsForBothDeaths)
{
    BattlePayload payload = scenarioPayload("skirmish", 2);
    const int64_t left = payload.attacker.pets[0].petId;
    const int64_t right = payload.defender.pets[0].petId;
    BattleEvent action = event("action", "attacker", left, "defender", right);
    action.actionType = "basic_attack";
    BattleEvent hit = event("damage", "attacker", left, "defender", right, 5);
    hit.targetHpAfter = 0;
    // The counter-blow is critical: the left pet shows no hit reaction in the wave and plays its
    // final hit slowly when it dies, so its death takes longer than the right pet's.
    BattleEvent counter = event("damage", "defender", right, "attacker", left, 5);
    counter.targetHpAfter = 0;
    // Gives the replay something to go on to after both deaths, so that going on too early shows
    // in the event index. The healed pet is already at full hit points, so the heal leaves no
    // trace in the final state.
    BattleEvent tail =
        event("heal", "defender", payload.defender.pets[1].petId, "defender", payload.defender.pets[1].petId, 1);
    tail.round = 2;
    payload.events = {action,
                      hit,
                      event("crit", "defender", right, "attacker", left),
                      counter,
                      event("defeat", "attacker", left, "defender", right),
                      event("defeat", "defender", right, "attacker", left),
                      tail};
    ASSERT_NE(show(payload, true), nullptr);
    scene->playNextBattleEvent();
    const float dt = 1.0f / 60.0f;
    unsigned defeatAt = 0;
    // Runs until the left side begins its switch. The next event index then stands one past the
    // defeat that started it, which is why the check below looks at defeatAt - 1.
    for (float t = 0; t < 20.0f && defeatAt == 0; t += dt) {
        frame(dt);
        if (scene->switching(0))
            defeatAt = scene->nextEventIndex();
    }
    ASSERT_GT(defeatAt, 0u) << "the left pet's death never started";
    const auto& events = scene->payload().events;
    ASSERT_EQ(events[defeatAt - 1].type, "defeat");
    // The right pet fell in its hit reaction, before the counter-blow: its grave is already rising,
    // and its switch waits for that grave. The left pet's grave waits for its slow final hit.
    const auto graves = [this](int side) {
        int count = 0;
        // The attacker stands left of the stage's middle and the defender right of it, so the sign
        // of the grave's x tells whose it is.
        for (cocos2d::Node* child : scene->stageNode()->getChildren())
            if (child->getName() == "battle-pet-grave" && (child->getPositionX() < 0) == (side == 0))
                ++count;
        return count;
    };
    EXPECT_EQ(graves(1), 1);
    EXPECT_TRUE(scene->switching(1));
    int waited = 0;
    for (float t = 0; t < 20.0f && (scene->switching(0) || scene->switching(1)); t += dt) {
        // As long as either side is switching, the index must not move. Were the replay to wait
        // for one death only, the shorter one would let the heal of round 2 through.
        EXPECT_EQ(scene->nextEventIndex(), defeatAt) << "the replay went on during a death";
        cocostudio::ArmatureAnimation* slow = scene->rig(0) ? scene->rig(0)->getAnimation() : nullptr;
        if (slow && slow->getCurrentMovementID() == "hit" && !slow->isComplete()) {
            // Counts the frames in which the slow final hit was really seen playing. The check
            // after the loop asks for more than 5, since otherwise the grave check could pass
            // without having run once.
            ++waited;
            EXPECT_EQ(graves(0), 0) << "the left grave rose before its final hit ended";
        }
        frame(dt);
    }
    EXPECT_FALSE(scene->switching(0) || scene->switching(1));
    EXPECT_GT(waited, 5);
    ASSERT_TRUE(runToOutcome(20.0f));
    EXPECT_EQ(outcomes, 1);
    EXPECT_EQ(scene->state().attacker.activeIndex, 1u);
    EXPECT_EQ(scene->state().defender.activeIndex, 1u);
    EXPECT_EQ(petState(1, 1).hp, petState(1, 1).maxHp);
}

// Every seeded stand-in battle, replayed headless to the outcome: the state at the end is the
// server's final snapshot, the outcome comes once and at most 2.5 s after the list ran out.
TEST_F(ReplayDriver, SeededBattlesReplayToTheOutcome)
{
    using Events = std::vector<BattleEvent>;
    // Each seed is picked for what it holds; a changed simulation that loses it fails here.
    struct Case {
        const char* scenario;
        uint64_t seed;
        const char* holds;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*has)(const Events&);
    };
    const Case cases[] = {
        {"skirmish", 1, "plain attacks and multi-hit sequences",
         [](const Events& events) {
             std::map<int64_t, int> sequence;
             bool plain = false;
             for (const BattleEvent& e : events) {
                 if (e.type != "action")
                     continue;
                 // A basic attack counts as plain only outside a sequence, that is with a sequence
                 // id of 0 or below. Actions with a positive id are counted per id, and two or
                 // more under one id make a multi-hit sequence.
                 plain = plain || (e.actionType == "basic_attack" && e.attackSequenceId <= 0);
                 if (e.attackSequenceId > 0)
                     ++sequence[e.attackSequenceId];
             }
             for (const auto& [id, actions] : sequence)
                 if (actions > 1 && plain)
                     return true;
             return false;
         }},
        {"skirmish", 2, "support skills",
         [](const Events& events) {
             for (const BattleEvent& e : events)
                 if (e.type == "action" && e.supportSkillId > 0)
                     return true;
             return false;
         }},
        {"skirmish", 3, "specials",
         [](const Events& events) {
             for (const BattleEvent& e : events)
                 if (e.type == "action" && e.actionType == "special_skill")
                     return true;
             return false;
         }},
        {"titans", 10, "a double knock-out",
         [](const Events& events) {
             // Collects the sides that lost a pet, round by round. A set takes each side once, so
             // two defeats of the same side in a round still give size 1, and size 2 means that
             // both sides lost one.
             std::map<int32_t, std::set<std::string>> fallen;
             for (const BattleEvent& e : events)
                 if (e.type == "defeat")
                     fallen[e.round].insert(e.targetTeam);
             for (const auto& [round, sides] : fallen)
                 if (sides.size() == 2)
                     return true;
             return false;
         }},
        {"stalemate", 1, "sudden death",
         [](const Events& events) {
             for (const BattleEvent& e : events)
                 if (e.type == "sudden-death")
                     return true;
             return false;
         }},
    };
    for (const Case& c : cases) {
        for (const bool withRigs : {true, false}) {
            SCOPED_TRACE(std::string(c.scenario) + "-" + std::to_string(c.seed) + (withRigs ? " rigs" : " no rigs"));
            BattlePayload payload = scenarioPayload(c.scenario, c.seed);
            // Checked before the replay, so a seed whose battle has changed is reported as such
            // and does not pass without covering its case.
            ASSERT_TRUE(c.has(payload.events)) << "the seed no longer holds " << c.holds;
            withoutAnimations(!withRigs);
            ASSERT_NE(show(payload, withRigs), nullptr);
            // Reset after the scene is shown and before the first event, so that the counts and
            // times belong to this pass alone. The -1 marks the end of the list as not yet seen,
            // and the later check for 0 or more relies on it.
            outcomes = 0;
            elapsed = 0;
            endedAt = -1;
            // Only the first event is started by hand; each one then leads to the next until the
            // outcome.
            scene->playNextBattleEvent();
            ASSERT_TRUE(runToOutcome(900.0f))
                << "stalled at event " << scene->nextEventIndex() << " of " << scene->payload().events.size();
            EXPECT_EQ(outcomes, 1);
            EXPECT_GE(endedAt, 0.0f);
            // Two frames of 1/60 s are allowed on top of the 2.5 s limit, since both times are
            // taken at whole frames.
            EXPECT_LE(outcomeAt - endedAt, 2.5f + 2.0f / 60.0f);
            // The key is the side and the pet's id. Every pet in the snapshot is compared, so a
            // benched pet that missed a heal is found as well as the active one.
            for (const auto& [key, hp] : finalHp()) {
                const auto& team = key.first == 0 ? scene->state().attacker : scene->state().defender;
                const auto* state = qarn::battle::findPet(team, key.second);
                ASSERT_NE(state, nullptr);
                EXPECT_EQ(state->hp, hp) << "side " << key.first << " pet " << key.second;
                EXPECT_EQ(state->dead, hp <= 0);
            }
            // Nothing more happens after the outcome.
            for (int i = 0; i < 120; ++i)
                frame();
            EXPECT_EQ(outcomes, 1);
            cocos2d::Director::getInstance()->popScene();
            harness->step();
        }
    }
}

} // namespace

namespace {

// The impact of a basic attack of template 11102 (first hit after 0.25 s, then every 0.12 s) on a
// list of damage, heal, damage, damage: each damage wave lands at its hit time scaled by the speed,
// the heal wave takes no hit time of its own, and the chain releases its hold at the end.
TEST_F(ReplayDriver, ImpactWavesLandAtTheSkillsHitTimesAtEverySpeed)
{
    for (const int speed : {0, 1, 2}) {
        SCOPED_TRACE("speed index " + std::to_string(speed));
        BattlePayload payload = scenarioPayload("skirmish", 2);
        ASSERT_NE(show(payload, false), nullptr);
        scene->setSpeed(speed);
        auto& target = petState(1, 0);
        // The hit times expected below belong to this template, so a scenario with another leading
        // pet has to stop here and not fail later on the timing.
        ASSERT_EQ(petState(0, 0).petTemplateId, 11102);
        const int64_t source = pet(0, 0);
        BattleEvent action = event("action", "attacker", source, "defender", target.petId);
        action.actionType = "basic_attack";
        std::vector<BattleEvent> events = {action};
        // The 0 marks the place of the heal, which the loop turns into 950. The target thus goes
        // 1000, 900, 950, 800, 700, and as no value repeats, the hit points alone tell which wave
        // has landed.
        const int64_t steps[] = {900, 0, 800, 700};
        for (int64_t hp : steps) {
            BattleEvent e = hp > 0 ? event("damage", "attacker", source, "defender", target.petId, 100)
                                   : event("heal", "defender", target.petId, "defender", target.petId, 50);
            e.targetHpAfter = hp > 0 ? hp : 950;
            events.push_back(e);
        }
        scene->state().events = events;
        target.hp = 1000;
        target.maxHp = 1000;
        // The action at index 0 counts as already taken, so the search for its impact events
        // begins at index 1.
        scene->setNextEventIndex(1);
        const unsigned token = scene->beginActionPresentation();
        int completed = 0;
        scene->applyFollowingActionImpactEvents(action, token);
        // The movement is reported complete at once, which leaves the wave chain's hold as the
        // only thing the continuation waits for. It therefore marks the end of the last wave.
        scene->completeActionMovement(token, [&] { ++completed; });
        // When each wave's hit points were first seen (a wave may land in the frame of the one
        // before), and when the numbers shown so far had all been read.
        std::map<int64_t, float> seen;
        std::map<int64_t, float> readAt;
        const float dt = 0.005f;
        for (float t = 0; t < 5.0f && completed == 0; t += dt) {
            frame(dt);
            // emplace keeps the first entry for a key, so later frames with the same hit points do
            // not overwrite the landing time. The frame has already been stepped, hence t + dt.
            seen.emplace(target.hp, t + dt);
            if (scene->pendingHpFeedbackHolds() == 0)
                readAt.emplace(target.hp, t + dt);
        }
        EXPECT_EQ(completed, 1);
        const float T = qarn::battle::battleTimeScale(speed);
        // If the heal lands in the same frame as the first damage, 900 is never observed and 950
        // stands in for it. The count is asked first because operator[] would insert a 0 for a
        // missing key.
        EXPECT_NEAR(seen.count(900) ? seen[900] : seen[950], 0.25f * T, 2 * dt);
        // Each later wave waits for its hit time and for the numbers of the wave before, no longer.
        struct Landing {
            int64_t hp;
            float hitTime;
            int64_t before;
        };
        // The heal shares the 0.25 s of the damage before it, and the next two damages follow at
        // 0.25 + 0.12 = 0.37 and 0.49. At speed index 1 the factor 0.8 turns these into 0.2, 0.296
        // and 0.392 s.
        for (const Landing l : {Landing{950, 0.25f, 900}, Landing{800, 0.37f, 950}, Landing{700, 0.49f, 800}}) {
            ASSERT_EQ(seen.count(l.hp), 1u) << l.hp;
            EXPECT_GE(seen[l.hp], l.hitTime * T - 1e-4f) << l.hp;
            if (readAt.count(l.before) > 0) {
                // The later of the two conditions decides: the scaled hit time, or the moment the
                // previous numbers were read. Three frames of 0.005 s are allowed beyond it, so a
                // wave that waits without reason fails.
                EXPECT_LE(seen[l.hp], std::max(l.hitTime * T, readAt[l.before]) + 3 * dt) << l.hp;
            }
        }
        EXPECT_LT(seen[950], seen[800]);
        EXPECT_LT(seen[800], seen[700]);
        EXPECT_EQ(scene->pendingImpactHolds(), 0u);
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

// A newer presentation (a skip, the next action) disarms the rest of a running wave chain.
TEST_F(ReplayDriver, AStaleWaveChainStopsWhereItWas)
{
    BattlePayload payload = scenarioPayload("skirmish", 2);
    ASSERT_NE(show(payload, false), nullptr);
    auto& target = petState(1, 0);
    const int64_t source = pet(0, 0);
    BattleEvent action = event("action", "attacker", source, "defender", target.petId);
    action.actionType = "basic_attack";
    std::vector<BattleEvent> events = {action};
    for (int64_t hp : {900, 800, 700}) {
        BattleEvent e = event("damage", "attacker", source, "defender", target.petId, 100);
        e.targetHpAfter = hp;
        events.push_back(e);
    }
    scene->state().events = events;
    target.hp = target.maxHp = 1000;
    scene->setNextEventIndex(1);
    const unsigned token = scene->beginActionPresentation();
    scene->applyFollowingActionImpactEvents(action, token);
    // Stops with the first wave landed and two still to come, which is the state a newer
    // presentation has to interrupt.
    ASSERT_TRUE(framesUntil([&] { return target.hp == 900; }, 2.0f, 0.005f));
    scene->beginActionPresentation();
    // 200 frames of 0.01 s make 2 s, well past the last hit time of 0.49 s, so a wave that was
    // still armed would have landed by now.
    for (int i = 0; i < 200; ++i)
        frame(0.01f);
    EXPECT_EQ(target.hp, 900);
    // Two of the three events never landed, yet all of them count as consumed, so the replay will
    // not apply them later on its own.
    EXPECT_EQ(scene->consumedEventIndices().size(), 3u) << "the waves' events stay consumed";
}

// The acting pet's presentation with its rig: it travels out when its skill says so and comes back,
// the impact and the completion run once each, the sound cue once while the action runs.
TEST_F(ReplayDriver, TheActingPetTravelsStrikesAndReturnsOnce)
{
    struct Case {
        const char* name;
        const char* actionType;
        const char* movement;
        bool rigs;
        bool travels; // 11102's special skill moves 120 points towards the target
        bool cue;
        bool snapBack; // the impact wave ends the presentation while the pet is away
    };
    const Case cases[] = {
        {"basic attack", "basic_attack", "attack", true, false, false, false},
        {"normal skill with its cue", "normal_skill", "attack", true, false, true, false},
        {"special skill travels", "special_skill", "attack", true, true, false, false},
        {"a pending return snaps the pet home", "special_skill", "attack", true, true, false, true},
        {"a movement the rig lacks falls back", "basic_attack", "skill", true, false, false, false},
        {"no rig", "basic_attack", "attack", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlePayload payload = scenarioPayload("skirmish", 2);
        ASSERT_NE(show(payload, c.rigs), nullptr);
        ASSERT_EQ(petState(0, 0).petTemplateId, 11102);
        cocos2d::Node* holder = scene->holder(0);
        // The holder's resting place, against which both the travel and the exact return are
        // measured.
        const cocos2d::Vec2 home = holder->getPosition();
        scene->beginActionPresentation();
        int impacts = 0, completions = 0, cues = 0;
        float farthest = 0;
        scene->playPetActionAnimation(
            false, c.movement, [&] { ++completions; }, [&] { ++impacts; }, false, nullptr, 1.25f, c.actionType,
            c.cue ? std::function<void()>([&] { ++cues; }) : std::function<void()>(), 0);
        if (c.rigs) {
            // The acting pet is drawn in front of the others while it acts and must be back at 4
            // afterwards; otherwise it would go on covering them.
            EXPECT_EQ(holder->getLocalZOrder(), 10);
        }
        for (int i = 0; i < 600 && completions == 0; ++i) {
            frame();
            // The attacker strikes towards positive x, so the largest difference from home is how
            // far it got.
            farthest = std::max(farthest, holder->getPositionX() - home.x);
            // Waits until the pet is well away and its impact has come, so there is a return left
            // to cut short. The condition stays true once met, so the early return must also bring
            // the completion, or the next pass would find no return pending and fail.
            if (c.snapBack && impacts > 0 && farthest > 50) {
                EXPECT_TRUE(scene->runPendingReturn(0));
                EXPECT_EQ(holder->getPosition(), home) << "snapped home at once";
            }
        }
        // Another 2 s after the completion give a second impact, completion or cue the time to
        // show up before the counts are compared.
        for (int i = 0; i < 120; ++i)
            frame();
        EXPECT_EQ(impacts, 1);
        EXPECT_EQ(completions, 1);
        // The cue belongs to the rig's movement: the case without a rig passes one in and still
        // expects 0.
        EXPECT_EQ(cues, c.cue && c.rigs ? 1 : 0);
        EXPECT_EQ(holder->getLocalZOrder(), 4);
        EXPECT_EQ(holder->getPosition(), home);
        if (c.travels) {
            EXPECT_GT(farthest, 50.0f);
        } else {
            EXPECT_LT(std::fabs(farthest), 1.0f);
        }
        EXPECT_FALSE(scene->runPendingReturn(0)) << "nothing left to return";
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

// The outcome waits for the rigs to stand again, at most 2.5 s; a rig whose last movement has
// ended is put back to "stand" first.
TEST_F(ReplayDriver, TheOutcomeWaitsForTheRigsToStand)
{
    struct Case {
        const char* name;
        float hitSpeed; // speed scale of a "hit" still playing at the end; 0: standing
        float earliest;
        float latest;
    };
    // The hit at double speed must end on its own within a second. At a thousandth of its speed it
    // is still playing when the 2.5 s limit forces the outcome, so both ways out of the wait are
    // covered.
    const Case cases[] = {
        {"standing rigs", 0.0f, 0.0f, 0.05f},
        {"a hit that ends soon", 2.0f, 0.05f, 1.0f},
        {"a hit that never ends in time", 0.001f, 2.5f - 0.02f, 2.5f + 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlePayload payload = scenarioPayload("skirmish", 2);
        // With no events left, the first call finds the list at its end and goes straight to the
        // ending, so the measured time is nothing but the wait for the rigs.
        payload.events.clear();
        ASSERT_NE(show(payload, true), nullptr);
        cocostudio::ArmatureAnimation* animation = scene->rig(0)->getAnimation();
        if (c.hitSpeed > 0) {
            // The last 0 plays the movement once. A looping hit would not complete, and the second
            // case could then end only by the time limit.
            animation->play("hit", 0, 0);
            animation->setSpeedScale(c.hitSpeed);
        }
        outcomes = 0;
        elapsed = 0;
        scene->playNextBattleEvent();
        EXPECT_TRUE(scene->battleEnding());
        ASSERT_TRUE(runToOutcome(5.0f));
        EXPECT_GE(outcomeAt, c.earliest);
        EXPECT_LE(outcomeAt, c.latest);
        // Holds for the fast hit alone, which has ended by then and is put back to standing. The
        // slow one is cut off by the limit while it still plays.
        if (c.hitSpeed >= 1.0f) {
            EXPECT_EQ(animation->getCurrentMovementID(), "stand");
        }
        EXPECT_NE(scene->waitOverlay(), nullptr) << "a battle that is not a replay waits under its overlay";
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

// An action names its pets: a pet that is not the side's active one becomes it, a revived one
// stands up, and the events after a side's last pet fell bring up the wait overlay.
TEST_F(ReplayDriver, ActionsBringTheirPetsForward)
{
    ASSERT_NE(skirmish(true), nullptr);
    auto& benched = petState(1, 2);
    // The third defender is fallen and not active, so the action has to do both: bring it forward
    // and revive it from the 77 of 500 hit points the event carries.
    benched.hp = 0;
    benched.dead = true;
    BattleEvent action = event("action", "attacker", pet(0, 1), "defender", benched.petId);
    action.targetHpAfter = 77;
    action.targetMaxHpAfter = 500;
    scene->synchronizeActionParticipants(action);
    EXPECT_EQ(scene->state().attacker.activeIndex, 1u);
    EXPECT_EQ(scene->state().defender.activeIndex, 2u);
    EXPECT_EQ(benched.hp, 77);
    EXPECT_EQ(benched.maxHp, 500);
    EXPECT_FALSE(benched.dead);
    EXPECT_TRUE(scene->holder(1)->isVisible());

    EXPECT_EQ(scene->waitOverlay(), nullptr);
    // Takes the other defenders' hit points away, which leaves the revived pet as the side's last
    // one. Its death by the next event then means that nobody can step in.
    for (auto& pet : scene->state().defender.pets)
        pet.hp = pet.petId == benched.petId ? pet.hp : 0;
    BattleEvent last = event("damage", "attacker", pet(0, 1), "defender", benched.petId, 77);
    last.targetHpAfter = 0;
    scene->state().events = {last};
    scene->applyBattleEvent(last, 0);
    EXPECT_NE(scene->waitOverlay(), nullptr);
    EXPECT_EQ(scene->waitOverlay()->getName(), "battle-skip-overlay");
}

// A special skill dims the stage (over its map when it names one) while it plays, then clears it.
TEST_F(ReplayDriver, ASpecialSkillDimsTheStageWhileItPlays)
{
    // With 0 the skill names no map and only the dimming layer is added; with 99 a background
    // comes with it, hence one extra child against two.
    for (const int32_t map : {0, 99}) {
        SCOPED_TRACE("map " + std::to_string(map));
        BattlePayload payload = scenarioPayload("skirmish", 2);
        BattleEvent special =
            event("action", "attacker", payload.attacker.pets[0].petId, "defender", payload.defender.pets[0].petId);
        special.actionType = "special_skill";
        special.presentation.mapBackgroundId = map;
        payload.events = {special};
        ASSERT_NE(show(payload, true), nullptr);
        cocos2d::Node* world = scene->worldNode();
        // Finds the dimming layer by its colour, so other colour layers in the world do not count.
        const auto dimLayers = [&] {
            int count = 0;
            for (cocos2d::Node* child : world->getChildren())
                if (auto* layer = dynamic_cast<cocos2d::LayerColor*>(child))
                    count += layer->getColor() == cocos2d::Color3B(0, 5, 12) ? 1 : 0;
            return count;
        };
        const std::size_t before = world->getChildrenCount();
        outcomes = 0;
        scene->playNextBattleEvent();
        EXPECT_EQ(dimLayers(), 1);
        EXPECT_EQ(world->getChildrenCount(), before + (map > 0 ? 2u : 1u));
        // 15 frames are a quarter of a second: long enough for the layer to have reached its full
        // opacity of 145, and short enough for the skill to be still playing.
        for (int i = 0; i < 15; ++i)
            frame();
        for (cocos2d::Node* child : world->getChildren())
            if (auto* layer = dynamic_cast<cocos2d::LayerColor*>(child))
                if (layer->getColor() == cocos2d::Color3B(0, 5, 12)) {
                    EXPECT_EQ(layer->getOpacity(), 145);
                }
        ASSERT_TRUE(runToOutcome(10.0f));
        EXPECT_EQ(dimLayers(), 0);
        // The number of children must return to its old value exactly, so neither the layer nor
        // the map background may be left behind to pile up with each special skill.
        EXPECT_EQ(world->getChildrenCount(), before);
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

} // namespace
