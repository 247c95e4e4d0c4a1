// The adventure map and the trial tower against the stand-in: stages fought to stars, a star
// reward claimed, a cleared stage swept; a tower floor climbed, the tower refreshed and swept.
#include "GatewayE2eFixture.h"

#include "GameServer.h"
#include "db/Database.h"

using namespace gwe2e;

namespace {

// Every request here is asynchronous. The helpers send it with a callback that writes to locals
// and pump the client until a done flag is set, so a test reads as a straight sequence. The
// helpers report failures with EXPECT and still return a value, which is why the tests assert
// sizes and flags before they index into what they got.
class AdventureE2e : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        // The clock is reset before the character enters, so its attempts, stamina and tower run
        // begin on an unshifted clock. If the ASSERT below fails, googletest skips the test body.
        admin().resetClock();
        account = enterWithCharacter();
        ASSERT_GT(account, 0);
    }
    void TearDown() override
    {
        // The tower tests push the server's clock forward. It is put back here so that the next
        // test doesn't begin in the shifted time.
        admin().resetClock();
        E2eTest::TearDown();
    }

    // This is a reference into the live session, so its fields change with each commit. A test
    // that compares before and after must copy the number first.
    const CharacterProfile& committed() const { return client->session().profile; }

    // The pets of a seasoned player, given the experience to that level by the admin endpoint.
    void trainPets(int32_t level)
    {
        auto& admin = E2eEnvironment::server()->admin();
        // Grants go by character id and not by account id, so the account is translated first. The
        // local admin hides the admin() function for the rest of the body.
        const auto granted = admin.grantPetLevel(admin.characterOfAccount(account), level);
        EXPECT_TRUE(granted.ok()) << granted.code;
    }

    void setVip(int32_t level)
    {
        auto& admin = E2eEnvironment::server()->admin();
        const auto granted = admin.grantVipLevel(admin.characterOfAccount(account), level);
        EXPECT_TRUE(granted.ok()) << granted.code;
    }

    AdventureMapDetail map(int32_t mapId = kAdventureMap)
    {
        bool done = false;
        AdventureMapDetail detail;
        // The callback writes to locals of this function, so the pump has to see done before the
        // function returns.
        client->getAdventureMap(account, mapId, [&](bool ok, const AdventureMapDetail& d, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code << e.message;
            detail = d;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return detail;
    }

    // Holds the arguments of a battle result callback. The defaults describe a failure, so a
    // callback that never ran can't pass for a victory.
    struct Result {
        bool ok = false;
        bool victory = false;
        int32_t stars = 0;
        std::vector<AdventureBattleReward> rewards;
        ApiError error;
    };
    // The callback keeps both pointers, so the two targets must outlive the request. It replaces
    // the whole Result, which lets a test reuse one variable without rewards or an error left from
    // an earlier call. The caller sets done back to false before each request.
    BattleResultCallback into(Result* result, bool* done)
    {
        return [result, done](bool ok, bool victory, int32_t stars, const std::vector<AdventureBattleReward>& rewards,
                              const ApiError& e) {
            *result = Result{ok, victory, stars, rewards, e};
            *done = true;
        };
    }

    // Starts a battle, polls its room until the server has simulated it, and finishes it.
    template <typename Start, typename Get, typename Finish>
    Result fight(Start start, Get get, Finish finish)
    {
        bool done = false;
        BattleRoom room;
        start([&](bool ok, const BattleRoom& r, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code << e.message;
            room = r;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        // A room that is already completed in the start's answer is not polled at all. Otherwise
        // ten polls are the limit, so a battle that never completes fails the check below instead
        // of hanging the test.
        for (int poll = 0; poll < 10 && room.status != "completed"; ++poll) {
            // Without this reset the pump would return at once on the previous answer's flag, and
            // the loop would use up its polls on a stale room.
            done = false;
            get(room.roomId, [&](bool ok, const BattleRoom& r, const ApiError& e) {
                EXPECT_TRUE(ok) << e.code;
                room = r;
                done = true;
            });
            EXPECT_TRUE(pump([&] { return done; }));
        }
        // An ASSERT can't be used in a function that returns a value, so the finish is sent even
        // when this fails.
        EXPECT_EQ(room.status, "completed");
        Result result;
        done = false;
        // The outcome is only stored, not judged. The callers decide whether ok and victory were
        // expected.
        finish(room.roomId, into(&result, &done));
        EXPECT_TRUE(pump([&] { return done; }));
        return result;
    }

    Result fightStage(int32_t stageId, int32_t modeId)
    {
        return fight(
            [&](BattleRoomCallback cb) { client->startAdventureBattle(account, kAdventureMap, stageId, modeId, cb); },
            [&](const std::string& id, BattleRoomCallback cb) { client->getAdventureBattle(account, id, cb); },
            [&](const std::string& id, BattleResultCallback cb) { client->finishAdventureBattle(account, id, cb); });
    }

    // Sends one tower request and returns the state its callback received. With expectOk false the
    // request has to be refused, and an unexpected success fails the test as well. The error is
    // copied out only when a pointer is given.
    TrialTowerState tower(const std::function<void(GameApiClient::TrialTowerStateCallback)>& send, bool expectOk = true,
                          ApiError* error = nullptr)
    {
        bool done = false;
        TrialTowerState state;
        send([&](bool ok, const TrialTowerState& s, const ApiError& e) {
            EXPECT_EQ(ok, expectOk) << e.code << e.message;
            state = s;
            if (error)
                *error = e;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return state;
    }

    int64_t account = 0;
};

// One account goes through all the steps, and the later numbers rest on the earlier ones: the
// first stage's attempts go from 10 to 9 by the fight, to 7 by the sweep, and up again by the
// purchase. Moving a step changes the figures after it.
TEST_F(AdventureE2e, FightForStarsClaimAStarRewardAndSweep)
{
    trainPets(20);
    AdventureMapDetail detail = map();
    ASSERT_EQ(detail.mapId, kAdventureMap);
    ASSERT_GE(detail.stages.size(), 4u);
    EXPECT_EQ(detail.totalStars, 0);
    EXPECT_EQ(detail.mapStarMax, 24);
    EXPECT_TRUE(detail.stages[0].isUnlocked);
    EXPECT_FALSE(detail.stages[1].isUnlocked);
    EXPECT_FALSE(detail.bossStagesUnlocked);
    EXPECT_TRUE(detail.bossStages.empty()) << "the first map has no boss";
    // The second map can be read before a single star is earned on the first.
    const AdventureMapDetail second = map(102);
    ASSERT_EQ(second.bossStages.size(), 1u);
    EXPECT_EQ(second.bossStages[0].stageType, "boss");
    EXPECT_EQ(detail.stages[0].dailyAttemptsRemaining, 10);
    ASSERT_FALSE(detail.stages[0].modes.empty());
    EXPECT_FALSE(detail.stages[0].modes[0].clearRewards.empty());
    EXPECT_GT(detail.stages[0].firstMob.petTemplateId, 0);
    ASSERT_FALSE(detail.starRewards.empty());
    // A copy, because detail is assigned again after each fight, which would leave a reference
    // into its starRewards dangling.
    const AdventureMapStarReward firstReward = detail.starRewards[0];
    EXPECT_FALSE(firstReward.isClaimed);

    // Too few stars: refused, with the shortfall.
    bool done = false;
    client->claimAdventureStarReward(account, kAdventureMap, firstReward.id,
                                     [&](bool ok, const AdventureMapDetail&, const ApiError& e) {
                                         EXPECT_FALSE(ok);
                                         EXPECT_EQ(e.code, "INSUFFICIENT_ADVENTURE_STARS");
                                         // ASSERT leaves only the callback here. done then stays
                                         // false, and the assert on the pump below is what ends
                                         // the test.
                                         ASSERT_EQ(e.missing.size(), 1u);
                                         EXPECT_EQ(e.missing[0].kind, "AdventureStars");
                                         done = true;
                                     });
    ASSERT_TRUE(pump([&] { return done; }));

    // Stage by stage, in order, until the stars reach the first reward.
    const int64_t staminaBefore = committed().staminaCurrent;
    // Declared outside the loop because its final value is used again: it counts the stages beaten
    // and is also the index of the first one not fought. If the reward needs 5 stars and each win
    // gives 3, the total goes 0, 3, 6 and fought ends at 2.
    size_t fought = 0;
    for (; fought < detail.stages.size() && detail.totalStars < firstReward.starsRequired; ++fought) {
        // This refers into detail, which is replaced further down in the same round. Any use of
        // stage has to come before that.
        const AdventureMapStage& stage = detail.stages[fought];
        // detail was read again after the previous win, so from the second round on this checks
        // that beating a stage unlocks the one after it.
        ASSERT_TRUE(stage.isUnlocked) << stage.stageId;
        const Result result = fightStage(stage.stageId, stage.modes.at(0).stageModeId);
        ASSERT_TRUE(result.ok) << result.error.code;
        ASSERT_TRUE(result.victory) << stage.stageId;
        EXPECT_GE(result.stars, 1);
        const int32_t before = detail.totalStars;
        detail = map();
        EXPECT_EQ(detail.totalStars, before + result.stars);
        EXPECT_TRUE(detail.stages[fought].isCleared);
        EXPECT_EQ(detail.stages[fought].dailyAttemptsRemaining, 9) << "a battle spends an attempt";
    }
    // The loop also ends when the stages run out. This tells the two endings apart, since the
    // claim below needs the stars.
    ASSERT_GE(detail.totalStars, firstReward.starsRequired);
    EXPECT_LT(committed().staminaCurrent, staminaBefore);

    const int64_t coinsBefore = committed().coins;
    done = false;
    // Assigned only by the claim's callback. The references first and uncleared point into it
    // until the test ends, so they keep the figures from before the sweep, and a later assignment
    // would invalidate them.
    AdventureMapDetail reloaded;
    client->claimAdventureStarReward(account, kAdventureMap, firstReward.id,
                                     [&](bool ok, const AdventureMapDetail& d, const ApiError& e) {
                                         EXPECT_TRUE(ok) << e.code;
                                         reloaded = d;
                                         done = true;
                                     });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_FALSE(reloaded.starRewards.empty());
    EXPECT_TRUE(reloaded.starRewards[0].isClaimed) << "answered with the map loaded again";
    // Counts on the first entry of the reward being coins.
    EXPECT_EQ(committed().coins, coinsBefore + firstReward.rewards.at(0).quantity) << "the profile was refreshed";

    // Sweep the first stage twice: its clear rewards twice, two more attempts spent. Below VIP 1
    // one run is the most a sweep may ask for.
    const AdventureMapStage& first = reloaded.stages[0];
    const int32_t modeId = first.modes.at(0).stageModeId;
    const int64_t coins = committed().coins;
    const int64_t stamina = committed().staminaCurrent;
    Result swept;
    done = false;
    // Two runs are asked for below VIP 1. The same request is repeated after setVip, so the VIP
    // level is the only thing that differs between the refusal and the success.
    client->sweepAdventureStage(account, kAdventureMap, first.stageId, modeId, 2, into(&swept, &done), "");
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(swept.error.code, "VIP_SWEEP_LIMIT_EXCEEDED");
    EXPECT_EQ(map().stages[0].dailyAttemptsRemaining, 9) << "the refused sweep spent nothing";
    setVip(1);
    done = false;
    client->sweepAdventureStage(account, kAdventureMap, first.stageId, modeId, 2, into(&swept, &done), "");
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_TRUE(swept.ok) << swept.error.code;
    EXPECT_TRUE(swept.victory);
    // A sweep fights nothing new, so it reports the best stars already earned in that mode.
    EXPECT_EQ(swept.stars, first.modes[0].bestStars);
    ASSERT_FALSE(swept.rewards.empty());
    EXPECT_EQ(swept.rewards[0].rewardType, "Coin");
    // The runs are added up in one entry: a clear reward of 50 coins swept twice comes back as a
    // single entry of 100.
    EXPECT_EQ(swept.rewards[0].quantity, first.modes[0].clearRewards.at(0).quantity * 2);
    EXPECT_EQ(committed().coins, coins + swept.rewards[0].quantity);
    // An upper bound with one point of slack and not an exact figure. With 100 stamina and a cost
    // of 5, two runs must leave 91 or less.
    EXPECT_LE(committed().staminaCurrent, stamina - 2 * first.modes[0].staminaCost + 1);
    // 10 a day, less 1 for the fight and 2 for the sweep's runs.
    EXPECT_EQ(map().stages[0].dailyAttemptsRemaining, 7);

    // A stage never cleared is not swept.
    done = false;
    // The loop stopped before this index, so the stage was never fought. One run is asked for,
    // which keeps the VIP limit from being the reason for the refusal.
    const AdventureMapStage& uncleared = reloaded.stages[fought];
    client->sweepAdventureStage(account, kAdventureMap, uncleared.stageId, uncleared.modes.at(0).stageModeId, 1,
                                into(&swept, &done), "");
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_FALSE(swept.ok);
    EXPECT_EQ(swept.error.code, "ADVENTURE_SWEEP_NOT_UNLOCKED");

    // Buying attempts: once a day, for diamonds.
    const int64_t diamonds = committed().diamonds;
    done = false;
    client->purchaseAdventureAttempts(account, kAdventureMap, first.stageId,
                                      [&](bool ok, const CharacterProfile&, const ApiError& e) {
                                          EXPECT_TRUE(ok) << e.code;
                                          done = true;
                                      });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(committed().diamonds, diamonds - first.attemptPurchaseDiamondCost);
    // A copy, since map() returns a temporary and a reference to its element would dangle after
    // this line.
    const AdventureMapStage after = map().stages[0];
    // Bought attempts are added to those left and don't reset them: with 5 per purchase, 7 becomes
    // 12.
    EXPECT_EQ(after.dailyAttemptsRemaining, 7 + first.attemptsPerPurchase);
    EXPECT_EQ(after.dailyAttemptPurchasesRemaining, 0);
    done = false;
    client->purchaseAdventureAttempts(account, kAdventureMap, first.stageId,
                                      [&](bool ok, const CharacterProfile&, const ApiError& e) {
                                          EXPECT_FALSE(ok);
                                          EXPECT_EQ(e.code, "ADVENTURE_ATTEMPT_PURCHASE_LIMIT_REACHED");
                                          done = true;
                                      });
    ASSERT_TRUE(pump([&] { return done; }));
}

TEST_F(AdventureE2e, ItemSourcesListTheStagesThatDropAnItem)
{
    bool done = false;
    std::vector<AdventureItemSource> sources;
    client->getAdventureItemSources(account, 1014,
                                    [&](bool ok, const std::vector<AdventureItemSource>& s, const ApiError& e) {
                                        EXPECT_TRUE(ok) << e.code << e.message;
                                        sources = s;
                                        done = true;
                                    });
    ASSERT_TRUE(pump([&] { return done; }));
    // Fatal, because the checks below index the first source.
    ASSERT_GE(sources.size(), 2u);
    EXPECT_EQ(sources[0].mapId, kAdventureMap);
    EXPECT_TRUE(sources[0].isMapUnlocked);
    EXPECT_FALSE(sources[0].stage.isUnlocked) << "the first stage that drops it comes after the first";
    for (const AdventureItemSource& source : sources) {
        // Starts false for each source, so every listed stage must itself have the item among the
        // clear rewards of at least one mode.
        bool names = false;
        for (const AdventureStageMode& mode : source.stage.modes)
            for (const AdventureStageReward& reward : mode.clearRewards)
                names = names || reward.templateId == 1014;
        EXPECT_TRUE(names) << source.stage.stageId;
    }
}

TEST_F(AdventureE2e, ClimbAFloorRefreshTheTowerAndSweepIt)
{
    trainPets(20);
    TrialTowerState state = tower([&](auto cb) { client->getTrialTowerState(account, cb); });
    // currentFloor is the last floor cleared in this run, with 0 for none, so the next battle is
    // for the floor above it.
    EXPECT_EQ(state.currentFloor, 0);
    EXPECT_EQ(state.sweepStatus, "Idle");
    EXPECT_FALSE(state.mobs.empty());

    const Result floor =
        fight([&](BattleRoomCallback cb) { client->startTrialTowerBattle(account, 1, cb); },
              [&](const std::string& id, BattleRoomCallback cb) { client->getTrialTowerBattle(account, id, cb); },
              [&](const std::string& id, BattleResultCallback cb) { client->finishTrialTowerBattle(account, id, cb); });
    ASSERT_TRUE(floor.ok) << floor.error.code;
    ASSERT_TRUE(floor.victory);
    state = tower([&](auto cb) { client->getTrialTowerState(account, cb); });
    EXPECT_EQ(state.currentFloor, 1);
    EXPECT_EQ(state.highestFloor, 1);
    EXPECT_EQ(committed().trialTower.currentFloor, 1);

    // Floor 2 is above every floor reached: nothing to sweep yet.
    ApiError error;
    // Only floor 1 has been reached, so a sweep to 2 is refused. The state is ignored and only the
    // error is kept.
    tower([&](auto cb) { client->startTrialTowerSweep(account, 2, cb); }, false, &error);
    EXPECT_EQ(error.code, "INVALID_OPTIONS");

    // A new run from floor 1: the free refresh, then only a bought one.
    state = tower([&](auto cb) { client->refreshTrialTower(account, false, cb); });
    // The refresh sets the current floor back to 0, yet floor 1 can still be swept below because
    // it was reached in the earlier run.
    EXPECT_EQ(state.currentFloor, 0);
    EXPECT_EQ(state.runId, 2);
    EXPECT_EQ(state.freeRefreshesRemaining, 0);
    EXPECT_GT(state.nextRefreshPrice, 0);
    tower([&](auto cb) { client->refreshTrialTower(account, false, cb); }, false, &error);
    EXPECT_EQ(error.code, "TRIAL_TOWER_REFRESH_PURCHASE_REQUIRED");

    // The sweep runs on the server's clock; the poll sees it complete; finishing clears the floor.
    state = tower([&](auto cb) { client->startTrialTowerSweep(account, 1, cb); });
    EXPECT_EQ(state.sweepStatus, "Running");
    EXPECT_EQ(state.sweepTargetFloor, 1);
    EXPECT_GT(state.sweepRemainingSeconds, 0);
    // Copied out because state is replaced by the poll, and the finish further down has to name
    // this sweep.
    const std::string sweepId = state.sweepId;
    ASSERT_FALSE(sweepId.empty());
    EXPECT_EQ(committed().trialTower.sweepStatus, "Running");
    // The state gives seconds and the clock takes milliseconds, so 60 seconds left become 60000.
    admin().advanceClock(state.sweepRemainingSeconds * 1000);
    state = tower([&](auto cb) { client->getTrialTowerSweepStatus(account, cb); });
    EXPECT_EQ(state.sweepStatus, "Completed");
    EXPECT_EQ(committed().trialTower.sweepStatus, "Running") << "a poll commits nothing";

    // A finish that names a different sweep is refused and leaves the real one in place, as the
    // finish below still succeeds.
    tower([&](auto cb) { client->finishTrialTowerSweep(account, true, cb, "another"); }, false, &error);
    EXPECT_EQ(error.code, "TRIAL_TOWER_SWEEP_STALE");
    const int64_t coins = committed().coins;
    state = tower([&](auto cb) { client->finishTrialTowerSweep(account, true, cb, sweepId); });
    EXPECT_EQ(state.currentFloor, 1);
    EXPECT_EQ(state.sweepStatus, "Idle");
    ASSERT_FALSE(state.rewards.empty());
    EXPECT_EQ(committed().trialTower.currentFloor, 1);
    EXPECT_GT(committed().coins, coins) << "the finish committed its character";
}

TEST_F(AdventureE2e, ACancelledTowerSweepKeepsOnlyTheFloorsDone)
{
    // Reach floor 3, start a new run and sweep to floor 3, then cancel after one floor's time.
    trainPets(20);
    // A sweep can't go above the highest floor reached, so floors 1 to 3 are won one after the
    // other before the new run.
    for (int32_t floor = 1; floor <= 3; ++floor) {
        const Result won = fight(
            [&](BattleRoomCallback cb) { client->startTrialTowerBattle(account, floor, cb); },
            [&](const std::string& id, BattleRoomCallback cb) { client->getTrialTowerBattle(account, id, cb); },
            [&](const std::string& id, BattleResultCallback cb) { client->finishTrialTowerBattle(account, id, cb); });
        ASSERT_TRUE(won.victory) << floor;
    }
    tower([&](auto cb) { client->refreshTrialTower(account, false, cb); });
    TrialTowerState state = tower([&](auto cb) { client->startTrialTowerSweep(account, 3, cb); });
    // Takes the sweep's time as equal for its three floors. With 90 seconds left a floor takes 30,
    // and the clock moves 30001 ms, one past the boundary, so floor 1 is done and floor 2 has
    // begun.
    const int64_t perFloor = state.sweepRemainingSeconds / 3;
    admin().advanceClock(perFloor * 1000 + 1);
    state = tower([&](auto cb) { client->getTrialTowerSweepStatus(account, cb); });
    EXPECT_EQ(state.sweepStatus, "Running");
    EXPECT_EQ(state.sweepNextFloor, 2);
    // The lambda reads state.sweepId while the right side is evaluated, before state is assigned,
    // so the id is still the one from the poll. Passing false ends the sweep early.
    state = tower([&](auto cb) { client->finishTrialTowerSweep(account, false, cb, state.sweepId); });
    // Floor 2 was under way but not done, so it doesn't count.
    EXPECT_EQ(state.currentFloor, 1);
    EXPECT_EQ(state.sweepStatus, "Idle");
    EXPECT_EQ(committed().trialTower.currentFloor, 1);
}

} // namespace
