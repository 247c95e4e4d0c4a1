// The speed and skip controls: unlocks and the stored speed per account, the skip against the
// stand-in from each phase of the replay, its refusals, its minimum wait and the arena's cases.
#include "ReplayFixture.h"

#include "core/ConfigStorage.h"
#include "network/GameApiClient.h"

using namespace battletest;
using qarn::battle::BattlePayload;

namespace {

class BattleControls : public ReplayTest {
protected:
    // A completed stage battle of the player at the stand-in.
    BattlePayload stagePayload()
    {
        room = startedStage(profile);
        // Asks for the room again until it is completed, at most 100 times. Each turn pumps until
        // its own reply has come, so the callback's references to `done` and `r` are used while
        // they are alive.
        for (int i = 0; i < 100 && room.status != "completed"; ++i) {
            bool done = false;
            client().getAdventureBattle(
                profile.accountId, room.roomId,
                [&](bool ok, const qarn::network::BattleRoom& r, const qarn::network::ApiError&) {
                    // A failed reply keeps the last known room and merely uses up one attempt.
                    if (ok)
                        room = r;
                    // Set on failure too, or the pump would wait for a reply that has already
                    // come.
                    done = true;
                });
            EXPECT_TRUE(pump([&] { return done; }));
        }
        EXPECT_EQ(room.status, "completed");
        return qarn::battle::BattleLoadingScene::makePayload(room, profile, kMap, kStage, 1, {}, {}, false);
    }
};

TEST_F(BattleControls, SpeedCyclesThroughWhatIsUnlocked)
{
    // Speeds are indices: 0 is x1, 1 is x2 and 2 is x3. An empty toast means the press changes the
    // speed; a text means it is refused.
    struct Case {
        const char* name;
        int32_t level;
        int32_t vip;
        int stored;
        int start; // the speed the battle starts at
        int afterPress;
        const char* toast;
    };
    // The third row, traced: VIP 3 unlocks x2 only, so a stored 2 starts the battle at 1. The
    // press asks for x3, is refused with the toast and leaves the speed at 1, while the stored
    // value stays 2.
    const Case cases[] = {
        {"nothing unlocked", 1, 0, 0, 0, 0, "Tốc độ x2 mở ở cấp 15 hoặc VIP 3."},
        {"only x2, at x2", 15, 0, 1, 1, 1, "Tốc độ x3 mở ở cấp 30 hoặc VIP 5."},
        {"a stored x3 above what unlocks", 1, 3, 2, 1, 1, "Tốc độ x3 mở ở cấp 30 hoặc VIP 5."},
        {"all unlocked by VIP, back to x1", 1, 5, 2, 2, 0, ""},
        {"all unlocked by level", 30, 0, 1, 1, 2, ""},
    };
    profile = loggedIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlePayload payload = scenarioPayload("skirmish", 2);
        payload.attacker.level = c.level;
        payload.attacker.vipLevel = c.vip;
        // Stored before the scene is shown, because the starting speed is checked before any
        // press.
        qarn::config::ConfigStorage::instance().setBattleSpeedIndex(payload.accountId, c.stored);
        ASSERT_NE(show(payload, false), nullptr);
        EXPECT_EQ(scene->speedIndex(), c.start);
        scene->toggleSpeed();
        EXPECT_EQ(scene->speedIndex(), c.afterPress);
        EXPECT_EQ(toastText(scene), c.toast);
        // A non-empty toast means a refused press, which must leave the stored index alone even
        // where the battle started lower. An accepted press stores the new index.
        EXPECT_EQ(qarn::config::ConfigStorage::instance().battleSpeedIndex(payload.accountId),
                  *c.toast ? c.stored : c.afterPress);
        // The director swaps scenes on its next step, so the old battle is gone only after this
        // step and before the next case shows its own.
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

TEST_F(BattleControls, SkipIsRefusedBelowTheVipLevelAndInRankedArena)
{
    profile = loggedInWith(10, 2);
    struct Case {
        const char* name;
        const char* mode;
        bool replay;
        const char* toast;
    };
    // Both rows are live battles. An arena battle that is a replay may be skipped, as
    // AnArenaReplayEndsAtOnce checks.
    const Case cases[] = {
        {"adventure below VIP 3", "stage", false, "Cần VIP3 để sử dụng tính năng này."},
        {"ranked arena", "arena", false, "Không thể bỏ qua trận Đấu trường."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlePayload payload = scenarioPayload("skirmish", 2);
        payload.mode = c.mode;
        payload.isReplay = c.replay;
        ASSERT_NE(show(payload, false), nullptr);
        scene->playNextBattleEvent();
        scene->skipBattle();
        EXPECT_EQ(toastText(scene), c.toast);
        // A refusal leaves no trace of a skip: no flag, no overlay and, a frame later, no outcome.
        EXPECT_FALSE(scene->skipInProgress());
        EXPECT_EQ(scene->waitOverlay(), nullptr);
        frame();
        EXPECT_EQ(outcomes, 0);
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

TEST_F(BattleControls, AnArenaReplayEndsAtOnce)
{
    BattlePayload payload = scenarioPayload("skirmish", 3);
    payload.mode = "arena";
    payload.isReplay = true;
    ASSERT_NE(show(payload, true), nullptr);
    scene->playNextBattleEvent();
    for (int i = 0; i < 30; ++i)
        frame();
    // Read before the press, so the comparison below shows that the skip itself moved the
    // presentation on.
    const unsigned generation = scene->presentationGeneration();
    scene->skipBattle();
    // No frame runs between the press and this check: an arena replay reaches its outcome inside
    // skipBattle(), without the wait of a stage battle.
    EXPECT_EQ(outcomes, 1);
    EXPECT_TRUE(scene->battleEnding());
    EXPECT_EQ(scene->nextEventIndex(), scene->payload().events.size());
    EXPECT_GT(scene->presentationGeneration(), generation);
    // A second press after the end, and the frames after it, must not add another outcome.
    scene->skipBattle();
    for (int i = 0; i < 300; ++i)
        frame();
    EXPECT_EQ(outcomes, 1) << "the interrupted presentation never comes back";
}

// From each phase of a replay against the stand-in: the outcome comes once, no earlier than
// 1.5 s after the press, with the server's victory, and nothing of the replay runs on.
TEST_F(BattleControls, SkipFromEachPhaseReachesTheOutcomeOnce)
{
    profile = loggedInWith(10, 3);
    struct Case {
        const char* name;
        float playFor; // seconds of replay before the press; < 0: before the replay starts
        bool halfWay; // instead: until half the events have been played
    };
    // A playFor of 0.1 runs about 6 frames before the press and 0.45 about 27. The last row's 0
    // starts the replay but runs no frames in that loop; framesUntil then plays on to the halfway
    // event. The negative value skips the whole block, so the press comes before any event.
    const Case cases[] = {{"before the first event", -1.0f, false},
                          {"in the first action", 0.1f, false},
                          {"in an impact wave", 0.45f, false},
                          {"half way through", 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlePayload payload = stagePayload();
        ASSERT_NE(show(payload, true), nullptr);
        // The counter belongs to the fixture and would otherwise carry over from the previous
        // case.
        outcomes = 0;
        elapsed = 0;
        if (c.playFor >= 0) {
            scene->playNextBattleEvent();
            for (float t = 0; t < c.playFor; t += 1.0f / 60.0f)
                frame();
            const std::size_t half = scene->payload().events.size() / 2;
            // The condition short-circuits, so only the halfway case plays these extra frames.
            ASSERT_TRUE(!c.halfWay || framesUntil([&] { return scene->nextEventIndex() >= half; }, 120.0f));
        }
        ASSERT_FALSE(scene->battleEnding());
        const unsigned at = scene->nextEventIndex();
        scene->skipBattle();
        // A second press during the wait must neither cancel the skip nor bring a second outcome.
        scene->skipBattle();
        ASSERT_TRUE(scene->skipInProgress());
        ASSERT_NE(scene->waitOverlay(), nullptr);
        EXPECT_NE(scene->waitOverlay()->getChildByName("battle-skip-title"), nullptr);
        // The battle holds still while the skip waits.
        for (int i = 0; i < 60; ++i) {
            frame();
            // Counted by hand because outcomeAt is measured from the press: these 60 frames make
            // 1.0 s, leaving about half a second until the 1.5 s minimum.
            elapsed += 1.0f / 60.0f;
            EXPECT_EQ(scene->nextEventIndex(), at);
        }
        ASSERT_TRUE(runToOutcome(10.0f));
        // The millisecond absorbs rounding in the summed frame times. The upper bound allows three
        // frames, so the outcome has to fall between about 1.5 and 1.55 s.
        EXPECT_GE(outcomeAt, 1.5f - 1e-3f);
        EXPECT_LE(outcomeAt, 1.5f + 3.0f / 60.0f);
        EXPECT_EQ(outcomes, 1);
        EXPECT_TRUE(scene->battleEnding());
        EXPECT_EQ(scene->nextEventIndex(), scene->payload().events.size());
        // Runs on after the outcome so that a leftover callback of the replay would show up as a
        // second one.
        for (int i = 0; i < 300; ++i)
            frame();
        EXPECT_EQ(outcomes, 1);
        cocos2d::Director::getInstance()->popScene();
        harness->step();
        // Finishes this room on the server before the next case starts another. The result is
        // ignored, but the queue is drained so that no request crosses into the next case.
        client().finishAdventureBattle(profile.accountId, room.roomId,
                                       [](bool, bool, int32_t, const std::vector<qarn::network::AdventureBattleReward>&,
                                          const qarn::network::ApiError&) {});
        pump([] { return !client().requestQueue().inFlight(); });
    }
}

TEST_F(BattleControls, AFailedSkipResumesTheBattle)
{
    profile = loggedInWith(10, 3);
    struct Case {
        const char* name;
        int status;
        const char* code;
        const char* toast;
    };
    // The reply body carries just the code, so the toast text comes from the client: one for the
    // lock code and a general one when the code is empty.
    const Case cases[] = {
        {"locked", 403, "BATTLE_SKIP_LOCKED", "Bỏ qua chiến đấu mở từ VIP 3."},
        {"no message", 500, "", "Chưa thể bỏ qua chiến đấu. Vui lòng thử lại."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qarn::server::GatewayFault fault;
        fault.status = c.status;
        fault.code = c.code;
        fault.body = std::string("{\"code\":\"") + c.code + "\"}";
        // The fault is tied to battle.skip, so the requests in stagePayload() still succeed while
        // it is set.
        admin().setGatewayFault("battle.skip", fault);
        BattlePayload payload = stagePayload();
        ASSERT_NE(show(payload, true), nullptr);
        outcomes = 0;
        scene->playNextBattleEvent();
        frame();
        scene->skipBattle();
        ASSERT_TRUE(scene->skipInProgress());
        // The flag was asserted true just before, so its fall here marks the moment the refusal
        // was handled.
        ASSERT_TRUE(framesUntil([&] { return !scene->skipInProgress(); }, 5.0f));
        EXPECT_EQ(toastText(scene), c.toast);
        EXPECT_EQ(scene->waitOverlay(), nullptr);
        EXPECT_EQ(outcomes, 0);
        // The replay goes on from where it stood, to its own end.
        ASSERT_TRUE(runToOutcome(900.0f));
        EXPECT_EQ(outcomes, 1);
        // Lifted before the next case sets its own fault.
        admin().clearFaults();
        cocos2d::Director::getInstance()->popScene();
        harness->step();
        client().finishAdventureBattle(profile.accountId, room.roomId,
                                       [](bool, bool, int32_t, const std::vector<qarn::network::AdventureBattleReward>&,
                                          const qarn::network::ApiError&) {});
        pump([] { return !client().requestQueue().inFlight(); });
    }
}

} // namespace
