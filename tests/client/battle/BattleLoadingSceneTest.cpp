// The battle loading scene against the stand-in: polling, the loading bar, failures and the give-up,
// the payload it builds for every battle kind, and the order of its preloads.
#include "LoadingFixture.h"

#include <algorithm>
#include <set>

#include "ReferenceImage.h"
#include "assets/BootstrapAssetManager.h"
#include "localization/LocalizedText.h"
#include "testing/OffscreenGL.h"
#include "ui/AvatarView.h"

using namespace battletest;
using qarn::battle::BattleLoadingScene;
using qarn::battle::BattlePayload;
using qarn::battle::BattleScene;
using qarn::localization::localVi;
using qarn::network::BattleRoom;

namespace {

// Expected when a room fails without a known code and when the wait for it is given up. The text
// is written out here, so a change of wording in the client makes these tests fail.
const char* const kRoomFailedText = "Không thể tạo trận đấu.";
// Expected when the room is ready but an asset the battle needs cannot be loaded.
const char* const kOpenFailedText = "Không thể mở màn chiến đấu.";

// Makes the gateway answer a request with a given body and status 200, so the client reads it as
// an ordinary room. Tests that need the same answer for many polls leave times at -1; the
// failed-room cases pass 1.
qarn::server::GatewayFault roomAnswer(const std::string& body, int times = -1)
{
    qarn::server::GatewayFault fault;
    fault.status = 200;
    fault.body = body;
    fault.times = times;
    return fault;
}

// Adds the shared ending of the failure tests. Each of them shows a loading scene over the caller,
// brings it to finished() and then expects the caller back.
class Loading : public LoadingTest {
protected:
    // Waits out the error pop: the caller is shown again after 1.8 s, not before.
    void expectPopsBackAfterTheErrorDelay(BattleLoadingScene* loading)
    {
        // The scene counts as finished from the moment the error shows, while it stays on screen
        // for the delay.
        EXPECT_TRUE(loading->finished());
        harness->advance(1.7f);
        EXPECT_EQ(shownScene(), loading);
        // Brings the total to 1.85 s, just past the delay of 1.8 s.
        harness->advance(0.15f);
        // The director changes scenes at the start of a frame, so the pop needs one more step to
        // become visible.
        harness->step();
        EXPECT_EQ(shownScene(), caller);
    }
};

// Follows one room from its first poll to the battle: first the gap between two polls, then the
// two conditions for entering, a completed room and a full bar.
TEST_F(Loading, PendingPollsEvery300msThenStartsTheBattleOnlyOnceTheBarIsFull)
{
    const auto profile = loggedIn();
    const BattleRoom started = startedStage(profile);
    // A room that was completed at once would never be polled, and the timing below would have
    // nothing to measure.
    ASSERT_NE(started.status, "completed");
    const double shownAt = harness->now();
    BattleLoadingScene* loading =
        show(BattleLoadingScene::create(started, profile, kMap, kStage, 1, {}, nullptr, false));
    ASSERT_NE(loading, nullptr);
    // The first poll goes out when the transition ends; the next one 0.3 s after its answer.
    ASSERT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
    ASSERT_NE(loading->room().status, "completed") << "the stand-in simulates a new room over several reads";
    // The scheduler starts counting at the frame after the answer. A poll is seen by the queue's
    // count of started requests: the stand-in can answer it within the frame that sent it.
    const auto sent = [] { return client().requestQueue().sequence(); };
    // Taken when the first answer has arrived; every later increase is a new poll.
    const uint64_t answered = sent();
    // Stops just short of the interval, in steps of 0.02 s.
    harness->advance(0.28f, 0.02f);
    EXPECT_EQ(sent(), answered) << "polled before 0.3 s";
    double waited = 0.28;
    // Goes on in finer steps to find the moment of the poll. The cap at 0.4 s ends the loop if
    // none is sent.
    while (sent() == answered && waited < 0.4) {
        harness->step(0.01f);
        waited += 0.01;
    }
    EXPECT_EQ(sent(), answered + 1) << "no poll after 0.3 s";
    // Allows one step of 0.02 s for the late start of the count, one of 0.01 s for the search and
    // a little rounding: 0.331 s in all.
    EXPECT_LE(waited, 0.3 + 0.02 + 0.011);
    // Minus one means not seen yet. Both times are noted within the condition below, which looks
    // at the scene as the frames go by.
    double fullAt = -1, readyAt = -1;
    ASSERT_TRUE(framesUntil(
        [&] {
            if (fullAt < 0 && loading->progress() >= 100.f)
                fullAt = harness->now();
            if (readyAt < 0 && loading->roomReady())
                readyAt = harness->now();
            return dynamic_cast<BattleScene*>(shownScene()) != nullptr;
        },
        10.f));
    // If the bar had never been seen full, fullAt would still be -1 and this check would fail.
    EXPECT_GE(fullAt - shownAt, 2.4 - 0.02) << "the bar was full before its minimum time";
    EXPECT_LT(readyAt - shownAt, 2.0) << "the room was simulated long before the bar filled";
    EXPECT_GE(harness->now(), fullAt) << "entered before the bar was full";
    // The loading scene can still be read here because the fade keeps hold of the outgoing scene
    // until it is over.
    EXPECT_TRUE(loading->roomReady());
    EXPECT_FLOAT_EQ(loading->progress(), 100.f);
    EXPECT_EQ(loading->room().status, "completed");
    auto* battle = dynamic_cast<BattleScene*>(shownScene());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->payload().mode, "stage");
    // The battle must be the one the last poll delivered, not something left from the room as it
    // was started.
    EXPECT_EQ(battle->payload().battleId, loading->room().battle.battleId);
    EXPECT_FALSE(battle->payload().attacker.pets.empty());
    // Through a fade of 0.24 s.
    EXPECT_NE(dynamic_cast<cocos2d::TransitionFade*>(cocos2d::Director::getInstance()->getRunningScene()), nullptr);
}

// A long frame, such as one spent on loading, must not make the bar jump, so the time it counts
// per frame is limited.
TEST_F(Loading, TheBarAdvancesAtMostOneThirtiethOfASecondPerFrame)
{
    BattleLoadingScene* loading =
        show(BattleLoadingScene::create(scenarioRoom("skirmish"), loggedIn(), kMap, kStage, 1, {}, nullptr, false));
    ASSERT_NE(loading, nullptr);
    struct Case {
        float dt;
        float advance;
    };
    // A full bar takes 2.4 s. A frame of 0.5 s counts as 1/30 s and adds 100/72, about 1.39; one
    // of 1/60 s adds half of that. Zero and negative frames add nothing.
    const Case cases[] = {{0.5f, 100.f / 72.f}, {-1.f, 0.f}, {1.f / 60.f, 100.f / 144.f}, {0.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        // The same scene serves all the cases and its bar keeps filling, so each case measures
        // only its own step.
        const float before = loading->progress();
        harness->step(c.dt);
        EXPECT_NEAR(loading->progress() - before, c.advance, 1e-3f);
    }
}

// A failed or canceled room ends the loading with a text: the one for its error code if the code
// is known, the general one otherwise.
TEST_F(Loading, FailedRoomsShowTheirReasonAndPopBack)
{
    const auto profile = loggedIn();
    // One started room serves all cases; what differs is the answer to the scene's first poll.
    const BattleRoom started = startedStage(profile);
    struct Case {
        const char* name;
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {"known code", R"({"roomId":"r-1","status":"failed","errorCode":"PET_TEAM_EMPTY"})",
         qarn::localization::errorTextForCode("PET_TEAM_EMPTY")},
        {"unknown code", R"({"roomId":"r-1","status":"failed","errorCode":"NO_SUCH_CODE_X"})", kRoomFailedText},
        {"canceled without a code", R"({"roomId":"r-1","status":"canceled"})", kRoomFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the scene is shown, and for one answer only, so it is used up by this case
        // and does not reach the next.
        admin().setGatewayFault("adventure.battle.get", roomAnswer(c.body, 1));
        BattleLoadingScene* loading =
            show(BattleLoadingScene::create(started, profile, kMap, kStage, 1, {}, nullptr, false));
        ASSERT_NE(loading, nullptr);
        ASSERT_TRUE(framesUntil([&] { return loading->finished(); }, 1.f));
        // Read before the pop, while the loading scene is still the one shown.
        EXPECT_EQ(status(loading), c.text);
        EXPECT_FALSE(loading->roomReady());
        expectPopsBackAfterTheErrorDelay(loading);
    }
}

// The expected text is not written down here but taken from a request that fails in the same way.
TEST_F(Loading, ATransportFailureShowsTheRequestsMessage)
{
    const auto profile = loggedIn();
    const BattleRoom started = startedStage(profile);
    qarn::server::GatewayFault drop;
    drop.dropConnection = true;
    // Two dropped connections: one for the request made directly below, one for the scene's own
    // poll.
    drop.times = 2;
    admin().setGatewayFault("adventure.battle.get", drop);
    std::string expected;
    bool done = false;
    // The callback writes to local variables, so the test has to wait for it before going on.
    client().getAdventureBattle(profile.accountId, started.roomId,
                                [&](bool ok, const BattleRoom&, const qarn::network::ApiError& error) {
                                    EXPECT_FALSE(ok);
                                    expected = error.displayMessage();
                                    done = true;
                                });
    ASSERT_TRUE(pump([&] { return done; }));
    // An empty message would match an empty status line and prove nothing.
    ASSERT_FALSE(expected.empty());
    BattleLoadingScene* loading =
        show(BattleLoadingScene::create(started, profile, kMap, kStage, 1, {}, nullptr, false));
    ASSERT_TRUE(framesUntil([&] { return loading->finished(); }, 1.f));
    EXPECT_EQ(status(loading), expected);
    expectPopsBackAfterTheErrorDelay(loading);
}

TEST_F(Loading, ARoomThatNeverFinishesIsGivenUpAfterSixtySeconds)
{
    const auto profile = loggedIn();
    const BattleRoom started = startedStage(profile);
    // Carries the real room id and never changes its status, so every poll is answered and none
    // brings the end nearer.
    admin().setGatewayFault("adventure.battle.get",
                            roomAnswer(R"({"roomId":")" + started.roomId + R"(","status":"simulating"})"));
    BattleLoadingScene* loading =
        show(BattleLoadingScene::create(started, profile, kMap, kStage, 1, {}, nullptr, false));
    ASSERT_NE(loading, nullptr);
    // Once the bar is full, only the room holds the battle back, and the rest of the wait runs
    // with that single condition open.
    ASSERT_TRUE(framesUntil([&] { return loading->progress() >= 100.f; }, 4.f, 0.05f));
    // Still waiting, still polling, at 59 s.
    EXPECT_FALSE(framesUntil([&] { return loading->finished(); }, 59.f - harness->now(), 0.05f));
    EXPECT_EQ(loading->room().status, "simulating");
    // The window runs from 59 s to 60.5 s, so the limit of 60 s lies inside it.
    EXPECT_TRUE(framesUntil([&] { return loading->finished(); }, 1.5f, 0.05f));
    EXPECT_EQ(status(loading), kRoomFailedText);
    // Giving up shows the error first; the caller returns only after the usual delay.
    EXPECT_EQ(shownScene(), loading);
    // No poll after giving up.
    harness->advance(1.0f);
    // More than three poll intervals have passed since giving up, so a poll that was still
    // scheduled would have gone out.
    EXPECT_FALSE(client().requestQueue().inFlight());
    // With the second before it this makes 2 s, more than the error delay of 1.8 s, and the step
    // after it carries out the pop.
    harness->advance(1.0f);
    harness->step();
    EXPECT_EQ(shownScene(), caller);
}

// A room that arrives completed, battle included, is used as it is; only the bar's minimum time
// remains.
TEST_F(Loading, AnAlreadyCompletedRoomSendsNoRequest)
{
    const auto profile = loggedIn();
    BattleRoom room = scenarioRoom("skirmish");
    ASSERT_EQ(room.status, "completed");
    ASSERT_FALSE(room.battle.battleId.empty());
    // A poll would fail loudly.
    admin().setGatewayFault("adventure.battle.get", roomAnswer(R"({"roomId":"x","status":"failed"})"));
    BattleLoadingScene* loading = show(BattleLoadingScene::create(room, profile, kMap, kStage, 1, {}, nullptr, false));
    ASSERT_NE(loading, nullptr);
    // Ready from the start, with no answer to wait for.
    EXPECT_TRUE(loading->roomReady());
    EXPECT_FALSE(client().requestQueue().inFlight());
    const double start = harness->now();
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<BattleScene*>(shownScene()) != nullptr; }, 4.f));
    // The room was ready at once, yet the bar still takes its 2.4 s.
    EXPECT_GE(harness->now() - start, 2.4 - 0.05);
    EXPECT_EQ(status(loading), "");
}

// A rig that cannot be loaded stops the loading, although the room itself was fine.
TEST_F(Loading, AMissingRigEndsTheLoadingWithItsText)
{
    const auto profile = loggedIn();
    const BattleRoom room = scenarioRoom("skirmish");
    // Built from the same room and arguments as the scene below, to learn which rig paths that
    // scene will ask for.
    const BattlePayload payload = BattleLoadingScene::makePayload(room, profile, kMap, kStage, 1, {}, {}, false);
    ASSERT_GE(payload.templates.size(), 2u);
    // With at least two templates the last one is not the first to load, so the failure comes in
    // the middle of the preloads.
    const std::string missing = payload.templates.back().rigPath;
    // The condition picks out this single path; the other assets load as usual.
    recordAssets([&](const std::string& path) { return path == missing; });
    BattleLoadingScene* loading = show(BattleLoadingScene::create(room, profile, kMap, kStage, 1, {}, nullptr, false));
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(framesUntil([&] { return loading->finished(); }, 4.f));
    EXPECT_EQ(status(loading), kOpenFailedText);
    EXPECT_EQ(dynamic_cast<BattleScene*>(shownScene()), nullptr);
    const auto materialized = callsOf("materialize");
    // Shows that the missing rig was really asked for and that the loading did not fail earlier
    // for another reason.
    EXPECT_NE(std::find(materialized.begin(), materialized.end(), missing), materialized.end());
    expectPopsBackAfterTheErrorDelay(loading);
}

// Records each asset call during one loading and compares the order within each kind: animations
// touched, textures, rigs and sounds.
TEST_F(Loading, PreloadsInOrderEachAssetOnce)
{
    const auto profile = loggedIn();
    const BattleRoom room = scenarioRoom("skirmish");
    // Installed before the scene is made, so no early request escapes the record.
    recordAssets();
    BattleLoadingScene* loading = show(BattleLoadingScene::create(room, profile, kMap, kStage, 1, {}, nullptr, false));
    ASSERT_NE(loading, nullptr);
    // Taken now because the lists below are checked after the battle scene has replaced the
    // loading scene.
    const BattlePayload payload = loading->battlePayload();
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<BattleScene*>(shownScene()) != nullptr; }, 4.f));

    // Shared animations first, from the last of the list to the first.
    const std::vector<int> shared = qarn::battle::replay::sharedBattleAnimationIds(payload.events);
    ASSERT_FALSE(shared.empty());
    std::vector<AssetCall> expectedStart;
    // Walks the list backwards: shared ids 1, 2, 3 would be expected as touches of 3, 2, 1.
    for (auto it = shared.rbegin(); it != shared.rend(); ++it)
        expectedStart.push_back({"touch", "/assets/ani/" + std::to_string(*it) + ".bin"});
    std::vector<AssetCall> touches;
    // Only as many touches as the shared list has are kept, since the entrances and the intro are
    // touched later.
    for (const AssetCall& call : assetCalls)
        if (call.kind == "touch" && touches.size() < expectedStart.size())
            touches.push_back(call);
    EXPECT_EQ(touches, expectedStart);

    // Then the fixed pictures, the background of map 101 first.
    const auto textures = callsOf("texture");
    ASSERT_GE(textures.size(), 3u);
    EXPECT_EQ(textures[0], "/assets/maps/1.bin");
    EXPECT_EQ(textures[1], "/assets/imgs/img9104.bin");
    EXPECT_EQ(textures[2], "/assets/imgs/img9105.bin");

    // Each template's rig once, in template order; then its icon.
    std::vector<std::string> rigs;
    // Animations are materialized as well, so the rigs are picked out by their file ending.
    for (const std::string& path : callsOf("materialize"))
        if (path.find(".pet.bin") != std::string::npos)
            rigs.push_back(path);
    std::vector<std::string> expectedRigs;
    for (const auto& entry : payload.templates)
        expectedRigs.push_back(entry.rigPath);
    // Comparing whole lists checks order and number together: a rig loaded twice would make the
    // list too long.
    EXPECT_EQ(rigs, expectedRigs);
    for (const auto& entry : payload.templates)
        EXPECT_EQ(std::count(textures.begin(), textures.end(), entry.iconPath), 1) << entry.iconPath;

    // The battle sounds once each, the music first.
    const auto sounds = callsOf("sound");
    ASSERT_GE(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], "/assets/audio/10004.bin");
    EXPECT_EQ(sounds[1], "/assets/audio/611.bin");
    EXPECT_EQ(sounds[2], "/assets/audio/612.bin");
    // A set drops repeats, so equal sizes mean that no sound was asked for twice.
    EXPECT_EQ(std::set<std::string>(sounds.begin(), sounds.end()).size(), sounds.size());

    // The two active pets' entrances and the intro come last.
    const auto touched = callsOf("touch");
    ASSERT_GE(touched.size(), 3u);
    // The end of the list is, in this order, the attacker's entrance, the defender's entrance and
    // the intro, hence the places counted from the back.
    EXPECT_EQ(touched.back(), "/assets/ani/71164.bin");
    const auto* attacker = qarn::battle::findPetTemplate(payload, payload.attacker.pets[0].petTemplateId);
    const auto* defender = qarn::battle::findPetTemplate(payload, payload.defender.pets[0].petTemplateId);
    // Both pointers are used just below, so a missing template must end the test here.
    ASSERT_TRUE(attacker && defender);
    EXPECT_EQ(touched[touched.size() - 3], "/assets/ani/" + std::to_string(attacker->effectAppear) + ".bin");
    EXPECT_EQ(touched[touched.size() - 2], "/assets/ani/" + std::to_string(defender->effectAppear) + ".bin");
    // Everything asked for exists in the development content.
    for (const AssetCall& call : assetCalls) {
        // Tests for the prefix: rfind starting at 0 can only match at the very beginning. Such an
        // animation must also have been decoded, which shows that its file was there to read.
        if (call.kind == "materialize" && call.path.rfind("/assets/ani/", 0) == 0) {
            EXPECT_NE(std::find(assetCalls.begin(), assetCalls.end(), AssetCall{"decode", call.path}), assetCalls.end())
                << call.path << " is not in the content";
        }
    }
}

// The battle scene shows its attacker as the viewer's own side, so a defender watching a replay
// needs teams and events exchanged alike.
TEST_F(Loading, TheArenaReplayWatchedByTheDefenderSwapsTheSides)
{
    const auto profile = loggedIn();
    BattleRoom room = scenarioRoom("skirmish", 3, true);
    // Two different names make it visible which side ended up where.
    room.battle.attacker.characterName = "Kẻ tấn công";
    room.battle.defender.characterName = "Người xem";
    struct Case {
        const char* name;
        bool replay;
        bool viewerIsDefender;
        bool swapped;
    };
    // Both flags are needed for a swap. The live battle has the defender flag set and must still
    // keep its sides.
    const Case cases[] = {{"replay by the defender", true, true, true},
                          {"replay by the attacker", true, false, false},
                          {"live battle", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The payload can be read from a scene that is never shown, so this test steps no frames.
        BattleLoadingScene* loading = BattleLoadingScene::createArena(room, profile, c.replay, c.viewerIsDefender, {});
        ASSERT_NE(loading, nullptr);
        const BattlePayload payload = loading->battlePayload();
        // The units that must appear as the payload's attacker, in their original order.
        const auto& viewerUnits = c.swapped ? room.battle.defender.units : room.battle.attacker.units;
        ASSERT_EQ(payload.attacker.pets.size(), viewerUnits.size());
        for (size_t i = 0; i < viewerUnits.size(); ++i)
            EXPECT_EQ(payload.attacker.pets[i].petId, viewerUnits[i].petId);
        EXPECT_EQ(payload.attacker.name, c.swapped ? "Người xem" : "Kẻ tấn công");
        ASSERT_EQ(payload.events.size(), room.battle.events.size());
        for (size_t i = 0; i < payload.events.size(); ++i) {
            const auto& was = room.battle.events[i];
            const auto& now = payload.events[i];
            // Exchanges the two team names and passes any other text through unchanged.
            const auto swap = [&](const std::string& team) {
                if (!c.swapped)
                    return team;
                return team == "attacker" ? std::string("defender")
                    : team == "defender"  ? std::string("attacker")
                                          : team;
            };
            // Every team field of an event has to follow the sides; a single one left behind would
            // play a blow on the wrong pet.
            EXPECT_EQ(now.sourceTeam, swap(was.sourceTeam));
            EXPECT_EQ(now.targetTeam, swap(was.targetTeam));
            EXPECT_EQ(now.feedbackTeam, swap(was.feedbackTeam));
        }
        // A replay takes no input even if the room allowed it when the battle was fought.
        EXPECT_EQ(payload.acceptsSpecialInput, !c.replay && room.battle.acceptsSpecialInput);
        EXPECT_EQ(payload.isReplay, c.replay);
        EXPECT_EQ(payload.mode, "arena");
    }
}

// Builds each kind of battle through its own factory from the same room and compares the fields in
// which the kinds differ.
TEST_F(Loading, ThePayloadOfEveryBattleKind)
{
    auto profile = loggedIn();
    profile.name = "Người chơi A";
    profile.gender = "female";
    // Level 0 and the negative VIP level below are out of range on purpose; the payload must raise
    // them to 1 and 0.
    profile.level = 0;
    profile.vipLevel = -2;
    const BattleRoom room = scenarioRoom("skirmish");
    // With every pet of both sides down, neither side has won.
    BattleRoom draw = room;
    for (auto* team : {&draw.battle.attacker, &draw.battle.defender})
        for (auto& unit : team->units)
            unit.isAlive = false;
    qarn::network::TreasureRobResult robbery;
    robbery.runId = 77;
    robbery.room = room;
    // The robbery has a single attempt that brings 120 experience and no coins. Zero coins make no
    // reward entry, so one reward is expected in the table.
    robbery.attempts.resize(1);
    robbery.attempts[0].fragmentObtained = true;
    robbery.attempts[0].experience = 120;
    robbery.attempts[0].coins = 0;
    std::vector<qarn::network::AdventureStageReward> stageRewards(1);
    stageRewards[0].rewardType = "Coin";
    stageRewards[0].quantity = 300;
    stageRewards[0].rankId = 3;

    struct Case {
        const char* name;
        // Held as a function because each kind has its own factory and arguments; the scene is
        // made only when its case runs.
        std::function<BattleLoadingScene*()> make;
        const char* mode;
        const char* background;
        bool reportsOutcome;
        bool replay;
        bool duel;
        bool draw;
        size_t rewards;
        const char* defenderGender;
    };
    // Map 105 takes its background from 5.bin, while the kinds without an adventure map all use
    // 99.bin. The opponent counts as a mob in adventure and robbery, and as a player with a gender
    // in the arena.
    const Case cases[] = {
        {"stage", [&] { return BattleLoadingScene::create(room, profile, 105, 3, 2, stageRewards, {}, false); },
         "stage", "/assets/maps/5.bin", true, false, false, false, 1, "mob"},
        {"trial tower", [&] { return BattleLoadingScene::create(room, profile, 0, 4, 9, {}, {}, true); }, "trial_tower",
         "/assets/maps/99.bin", true, false, false, false, 0, "mob"},
        {"arena", [&] { return BattleLoadingScene::createArena(room, profile, false, false, {}); }, "arena",
         "/assets/maps/99.bin", false, false, false, false, 0, "male"},
        {"arena draw replay", [&] { return BattleLoadingScene::createArena(draw, profile, true, false, {}); }, "arena",
         "/assets/maps/99.bin", false, true, false, true, 0, "male"},
        {"friend duel", [&] { return BattleLoadingScene::createFriendDuel(room, profile, {}); }, "arena",
         "/assets/maps/99.bin", false, false, true, false, 0, "male"},
        {"robbery", [&] { return BattleLoadingScene::createTreasure(robbery, profile); }, "treasure",
         "/assets/maps/99.bin", false, false, false, false, 1, "mob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleLoadingScene* loading = c.make();
        ASSERT_NE(loading, nullptr);
        const BattlePayload p = loading->battlePayload();
        EXPECT_EQ(p.mode, c.mode);
        EXPECT_EQ(p.battleId, room.battle.battleId);
        EXPECT_EQ(p.backgroundPath, c.background);
        // Only the adventure kinds, stage and trial tower, report their outcome.
        EXPECT_EQ(p.reportsOutcome, c.reportsOutcome);
        EXPECT_EQ(p.isReplay, c.replay);
        EXPECT_EQ(p.isFriendDuel, c.duel);
        EXPECT_EQ(p.draw, c.draw);
        EXPECT_EQ(p.rewards.size(), c.rewards);
        EXPECT_EQ(p.defender.gender, c.defenderGender);
        EXPECT_EQ(p.remainingRounds, 20);
        EXPECT_EQ(p.accountId, profile.accountId);
        EXPECT_EQ(p.attacker.level, 1);
        EXPECT_EQ(p.attacker.vipLevel, 0);
        EXPECT_EQ(p.attacker.gender, "female");
        if (std::string(c.mode) == "stage" || std::string(c.mode) == "trial_tower") {
            EXPECT_EQ(p.attacker.name, "Người chơi A");
            EXPECT_EQ(p.attacker.avatarPath, qarn::ui::AvatarView::pathFor(profile, qarn::ui::AvatarStyle::Battle));
            // A defeat must have no stars. After a victory this accepts any number; the test of
            // outcomes below fixes the counts.
            EXPECT_EQ(p.stars, p.victory ? p.stars : 0);
        } else {
            EXPECT_EQ(p.stars, 0);
        }
        // The arena uses the standard avatar style for both sides, unlike the battle style of the
        // adventure kinds.
        if (std::string(c.mode) == "arena") {
            EXPECT_EQ(p.attacker.avatarPath, qarn::ui::AvatarView::pathFor(profile, qarn::ui::AvatarStyle::Standard));
            EXPECT_EQ(p.defender.avatarPath, qarn::ui::AvatarView::defaultPath(false, qarn::ui::AvatarStyle::Standard));
        }
        // Every template once, attacker's first, each pet starting at full HP.
        std::set<int32_t> ids;
        // insert() reports false for an id that is already there, so two pets sharing a template
        // must not lead to two entries.
        for (const auto& entry : p.templates)
            EXPECT_TRUE(ids.insert(entry.templateId).second) << entry.templateId;
        for (const auto* side : {&p.attacker, &p.defender})
            for (const auto& pet : side->pets) {
                // A pet whose template is missing from the list could not be drawn.
                EXPECT_EQ(ids.count(pet.petTemplateId), 1u);
                // The snapshots may come from fallen units, as in the draw, but the battle is
                // played from its start, so every pet begins at full strength.
                EXPECT_EQ(pet.hp, pet.initialMaxHp);
                EXPECT_EQ(pet.maxHp, pet.initialMaxHp);
                EXPECT_GE(pet.hp, 1);
            }
        // The reward comes from the attempt's experience, and the run id is carried along with it.
        if (std::string(c.mode) == "treasure") {
            EXPECT_EQ(p.treasureRunId, 77);
            EXPECT_TRUE(p.fragmentObtained);
            EXPECT_EQ(p.rewards[0].rewardType, "Exp");
            EXPECT_EQ(p.rewards[0].quantity, 120);
        }
        if (std::string(c.mode) == "stage") {
            EXPECT_EQ(p.mapId, 105);
            EXPECT_EQ(p.stageId, 3);
            EXPECT_EQ(p.difficulty, 2);
            EXPECT_EQ(p.rewards[0].rewardType, "Coin");
            EXPECT_EQ(p.rewards[0].quantity, 300);
            EXPECT_EQ(p.rewards[0].rankId, 3);
        }
    }
}

// The outcome is worked out from which units are alive at the end, and the asset paths from each
// unit's icon and asset fields.
TEST_F(Loading, OutcomeStarsAndAssetPathsFromTheSnapshots)
{
    const auto profile = loggedIn();
    BattleRoom base = scenarioRoom("skirmish");
    // Emptied so that the fallback to the room id is checked in every case.
    base.battle.battleId.clear();
    auto& attackers = base.battle.attacker.units;
    // The cases fell up to three attackers, so there must be at least that many.
    ASSERT_GE(attackers.size(), 3u);
    struct Case {
        const char* name;
        int fallenAttackers;
        bool defenderAlive;
        bool victory;
        int stars;
    };
    // A victory starts at three stars and loses one for each fallen attacker: with two fallen, one
    // star remains. A defender left standing or no attacker left means no victory and no stars.
    const Case cases[] = {{"none fallen", 0, false, true, 3},
                          {"one fallen", 1, false, true, 2},
                          {"two fallen", 2, false, true, 1},
                          {"defender stands", 0, true, false, 0},
                          {"all fallen", 3, false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleRoom room = base;
        // The first units fall: with a count of 2, units 0 and 1 are down and the rest live.
        for (size_t i = 0; i < room.battle.attacker.units.size(); ++i)
            room.battle.attacker.units[i].isAlive = static_cast<int>(i) >= c.fallenAttackers;
        for (auto& unit : room.battle.defender.units)
            unit.isAlive = false;
        // All defenders are down before this, so this last one alone decides whether the side
        // still stands.
        room.battle.defender.units.back().isAlive = c.defenderAlive;
        const BattlePayload p = BattleLoadingScene::makePayload(room, profile, 101, 1, 1, {}, {}, false);
        EXPECT_EQ(p.victory, c.victory);
        EXPECT_EQ(p.stars, c.stars);
        EXPECT_EQ(p.battleId, room.roomId) << "the room id stands in for a missing battle id";
    }

    struct PathCase {
        const char* icon;
        const char* asset;
        std::string iconPath;
        std::string rigPath;
    };
    const int32_t id = base.battle.attacker.units[0].petTemplateId;
    // An icon made of digits becomes a file under the icons folder, and an empty one uses the
    // template id instead. Other relative paths only gain a leading slash, so icons/7.bin becomes
    // /icons/7.bin. Absolute paths and web addresses stay as they are, and an empty asset gives an
    // empty rig path.
    const PathCase paths[] = {
        {"123", "assets/pets/a.pet.bin", "/assets/icons/123.bin", "/assets/pets/a.pet.bin"},
        {"", "/assets/pets/b.pet.bin", "/assets/icons/" + std::to_string(id) + ".bin", "/assets/pets/b.pet.bin"},
        {"icons/7.bin", "https://cdn/x.pet.bin", "/icons/7.bin", "https://cdn/x.pet.bin"},
        {"a\\b", "", "/a\\b", ""},
        {"/assets/icons/9.bin", "/p", "/assets/icons/9.bin", "/p"},
    };
    for (const PathCase& c : paths) {
        SCOPED_TRACE(c.icon);
        BattleRoom room = base;
        room.battle.attacker.units[0].iconUrl = c.icon;
        room.battle.attacker.units[0].assetUrl = c.asset;
        const BattlePayload p = BattleLoadingScene::makePayload(room, profile, 101, 1, 1, {}, {}, false);
        // The attacker's templates come first, so entry 0 belongs to the unit changed above.
        ASSERT_FALSE(p.templates.empty());
        EXPECT_EQ(p.templates[0].iconPath, c.iconPath);
        EXPECT_EQ(p.templates[0].rigPath, c.rigPath);
    }
}

// The factory refuses a result it cannot turn into a battle by returning null, and each case
// breaks one condition.
TEST_F(Loading, ARobberyNeedsOneCompletedAttempt)
{
    const auto profile = loggedIn();
    qarn::network::TreasureRobResult result;
    result.runId = 5;
    result.room = scenarioRoom("skirmish");
    result.attempts.resize(1);
    // The untouched result must be accepted; otherwise the refusals below could have some other
    // cause.
    EXPECT_NE(BattleLoadingScene::createTreasure(result, profile), nullptr);
    struct Case {
        const char* name;
        std::function<void(qarn::network::TreasureRobResult&)> spoil;
    };
    const Case cases[] = {
        {"two attempts", [](auto& r) { r.attempts.resize(2); }},
        {"no attempt", [](auto& r) { r.attempts.clear(); }},
        {"room not completed", [](auto& r) { r.room.status = "simulating"; }},
        {"no run", [](auto& r) { r.runId = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils a fresh copy, so the faults do not add up.
        qarn::network::TreasureRobResult spoilt = result;
        c.spoil(spoilt);
        EXPECT_EQ(BattleLoadingScene::createTreasure(spoilt, profile), nullptr);
    }
}

// Draws the loading scene with its bar half full and compares the frame with a stored picture.
TEST_F(Loading, Screenshot)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    const auto profile = loggedIn();
    std::srand(1); // the same tip every run
    // The room never completes, so nothing but the bar changes while the frames run.
    admin().setGatewayFault("adventure.battle.get", roomAnswer(R"({"roomId":"r-9","status":"simulating"})"));
    BattleRoom room;
    room.roomId = "r-9";
    room.status = "queued";
    BattleLoadingScene* loading = show(BattleLoadingScene::create(room, profile, kMap, kStage, 1, {}, nullptr, false));
    ASSERT_NE(loading, nullptr);
    // Half of the 2.4 s is 1.2 s, well within the limit of 2 s.
    ASSERT_TRUE(framesUntil([&] { return loading->progress() >= 50.f; }, 2.f));
    rendertest::expectFrameMatchesReference(loading,
                                            qarn::test::sourceDir() + "/tests/client/battle/loading-reference.png",
                                            qarn::test::binaryDir() + "/battle-loading-actual.png");
}

} // namespace

namespace {

// Checks the preloads that depend on the battle at hand: the result banner of a replay and the
// title badges of the pets that take part.
TEST_F(Loading, BannersFramesAndTitleBadgesArePreloadedForWhatTheBattleShows)
{
    const auto profile = loggedIn();
    BattleRoom base = scenarioRoom("skirmish");
    ASSERT_GE(base.battle.attacker.units.size(), 3u);
    // Two pets share level 3 and must lead to one load of its badge; level 12 lies above the
    // highest badge.
    base.battle.attacker.units[0].titleLevel = 3;
    base.battle.attacker.units[1].titleLevel = 12;
    base.battle.attacker.units[2].titleLevel = 3;
    struct Case {
        const char* name;
        bool replay;
        bool attackerAlive;
        bool defenderAlive;
        const char* banner; // empty: none
    };
    // Only a replay has a result known in advance, and only one with a winner needs a banner. The
    // live arena has a winning side here too, yet must load neither picture.
    const Case cases[] = {
        {"replay won", true, true, false, "/assets/imgs/img2501.bin"},
        {"replay lost", true, false, true, "/assets/imgs/img2515.bin"},
        {"replay drawn", true, false, false, ""},
        {"live arena", false, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleRoom room = base;
        for (auto& unit : room.battle.attacker.units)
            unit.isAlive = c.attackerAlive;
        for (auto& unit : room.battle.defender.units)
            unit.isAlive = c.defenderAlive;
        // Emptied for each case, because the counts below are meant for one loading.
        assetCalls.clear();
        recordAssets();
        BattleLoadingScene* loading = show(BattleLoadingScene::createArena(room, profile, c.replay, false, {}));
        ASSERT_NE(loading, nullptr);
        ASSERT_TRUE(framesUntil([&] { return dynamic_cast<BattleScene*>(shownScene()) != nullptr; }, 4.f));
        const auto textures = callsOf("texture");
        // Both banners are counted every time, so loading the wrong one fails just as loading none
        // does. An empty name expects 0 for each.
        for (const char* banner : {"/assets/imgs/img2501.bin", "/assets/imgs/img2515.bin"})
            EXPECT_EQ(std::count(textures.begin(), textures.end(), banner), std::string(c.banner) == banner ? 1 : 0)
                << banner;
        // The badge number is 2082 plus the level: level 3 gives 2085, and level 12, limited to
        // 10, gives 2092.
        EXPECT_EQ(std::count(textures.begin(), textures.end(), "/assets/imgs/img2085.bin"), 1);
        EXPECT_EQ(std::count(textures.begin(), textures.end(), "/assets/imgs/img2092.bin"), 1) << "clamped to 10";
        const auto touched = callsOf("touch");
        // Expected in all the cases, whether replay or live battle.
        EXPECT_EQ(std::count(touched.begin(), touched.end(), "/assets/ani/5800.bin"), 1);
        // Back to the caller for the next case.
        cocos2d::Director::getInstance()->popToRootScene();
        // The pop takes effect on a later frame, so the old battle has to leave before the next
        // case shows its scene.
        harness->step();
        harness->step();
    }
}

} // namespace
