// The end of a battle against the stand-in: the settle request of a won stage battle and what its
// reply leaves in the result, the retry after a failed settlement, what the result shows by mode,
// the arena replay's verdict, and the way back to the caller (finish request, hook, pop).
#include "ReplayFixture.h"

#include "2d/CCMenuItem.h"
#include "base/ccUtils.h"
#include "battle/BattleResultDialog.h"
#include "testing/OffscreenGL.h"
#include "ReferenceImage.h"

using namespace battletest;
using qarn::battle::BattlePayload;
using qarn::battle::BattleResultDialog;

namespace {

// The point is taken from the node's transform at the moment of the call, so compute it right
// before the tap: a node that is still moving or gets replaced makes an older point miss. A
// content size of 200 by 80 gives the local point (100, 40), which is then carried through the
// transforms of all parents. The node must not be null.
cocos2d::Vec2 worldCentre(cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
}

// Profile, room, scene, caller and harness come from the base fixture and are shared by the
// helpers below. GoogleTest builds a new fixture object for each test, so the hook count starts at
// 0 there, but a test that loops over cases has to reset it when it compares the count per case.
class BattleOutcome : public ReplayTest {
protected:
    void TearDown() override
    {
        // A scene still shown goes, and the stand-in's room is closed for the next test.
        if (cocos2d::Director::getInstance()->getRunningScene() != caller) {
            // This matters when a failed ASSERT leaves a test early with the battle on top.
            // popScene only marks the next scene and the director switches on its next frame, so
            // one step has to run before the base class tears down.
            cocos2d::Director::getInstance()->popScene();
            harness->step();
        }
        ReplayTest::TearDown();
    }

    // A completed stage battle of the player at the stand-in, shown over the caller; its hook counts.
    ReplayProbe* showStage(const std::function<void(BattlePayload&)>& change = nullptr)
    {
        // An account id of 0 means nobody has logged in yet. Tests that call this helper once per
        // case therefore log in on the first call and play all their battles with the same
        // account.
        if (profile.accountId == 0)
            profile = loggedIn();
        // Each call replaces the shared room, so the flag query and the finish requests of the
        // tests always refer to the battle started last.
        room = startedStage(profile);
        // Asks again until the room reports completion, at most 100 times. Each turn has its own
        // done flag, so the pump waits for that turn's reply; a failed reply keeps the previous
        // room and uses up one turn.
        for (int i = 0; i < 100 && room.status != "completed"; ++i) {
            bool done = false;
            client().getAdventureBattle(profile.accountId, room.roomId,
                                        [&](bool ok, const qarn::network::BattleRoom& r,
                                            const qarn::network::ApiError&) {
                                            if (ok)
                                                room = r;
                                            done = true;
                                        });
            EXPECT_TRUE(pump([&] { return done; }));
        }
        // EXPECT rather than ASSERT, here and in the loop, because the ASSERT macros return
        // without a value and cannot be used in a function that returns a pointer. The scene is
        // therefore made even after a failure, and callers check the returned pointer themselves.
        EXPECT_EQ(room.status, "completed");
        BattlePayload payload = qarn::battle::BattleLoadingScene::makePayload(room, profile, kMap, kStage, 1, {}, {},
                                                                              false);
        payload.onFinished = [this] { ++finished; };
        if (change)
            change(payload);
        return show(payload, false);
    }

    // The room's flags at the stand-in.
    std::pair<int64_t, int64_t> settledAndFinished() const
    {
        // -1 stands for a room that has no row, which keeps it apart from a flag that is really 0.
        // The lambda fills the pair by reference, and its return value of 0 carries nothing.
        std::pair<int64_t, int64_t> flags{-1, -1};
        BattleEnvironment::server()->server().database().write([&](qarn::server::db::Transaction& tx) {
            flags.first = tx.integer("SELECT settled FROM battle_rooms WHERE room_id = ?1", room.roomId).value_or(-1);
            flags.second = tx.integer("SELECT finished FROM battle_rooms WHERE room_id = ?1", room.roomId).value_or(-1);
            return 0;
        });
        return flags;
    }

    // Searched anew on each call, because each battle builds its own dialog and a kept pointer
    // would outlive it. The result is null when the view holds no such node or one of another
    // type, as with the arena replay's verdict.
    BattleResultDialog* dialog() const
    {
        return dynamic_cast<BattleResultDialog*>(
            cocos2d::utils::findChild(scene->resultView(), "battle-result-dialog"));
    }

    // Builds a canned reply for one gateway operation. The status may also be 200, which lets a
    // test feed the client a successful reply with chosen contents. The count says how many
    // requests get it: with 2, the first two are answered this way and the third reaches the real
    // handler.
    static qarn::server::GatewayFault answer(int status, const std::string& body, int times = 1)
    {
        qarn::server::GatewayFault fault;
        fault.status = status;
        fault.body = body;
        fault.times = times;
        return fault;
    }

    bool backAtCaller() const { return shownScene() == caller; }

    // Counts calls of the caller's hook. Tests compare it with exactly 1, which catches a hook
    // that is never called as well as one called twice.
    int finished = 0;
};

// A won stage battle: the wait overlay stands while the settle request runs, the result replaces it
// and takes a tap on its confirmation, which finishes the battle and goes back to the caller.
TEST_F(BattleOutcome, AWonStageIsSettledShownTouchableAndFinishedOnConfirm)
{
    ASSERT_NE(showStage([](BattlePayload& p) { p.victory = true; }), nullptr);
    scene->presentBattleOutcome();
    // Checked before any frame has run: the request is marked as running and the overlay is up as
    // soon as the call returns, while the result has to wait for the reply.
    EXPECT_TRUE(scene->settling());
    ASSERT_NE(scene->waitOverlay(), nullptr);
    EXPECT_EQ(scene->resultView(), nullptr);
    ASSERT_TRUE(framesUntil([&] { return scene->resultView() != nullptr; }, 5.0f));
    EXPECT_TRUE(scene->settled());
    EXPECT_EQ(scene->waitOverlay(), nullptr) << "the overlay above the result is gone";
    // Passes in two situations: there are no controls at all, or they exist but are hidden. The
    // null test comes first so that a missing root is not dereferenced.
    EXPECT_FALSE(scene->controlsRoot() && scene->controlsRoot()->isVisible());
    EXPECT_EQ(scene->resultView()->getName(), "battle-result-layer");
    EXPECT_EQ(scene->resultView()->getGlobalZOrder(), 1000002.0f);
    // Settling and finishing are two separate steps at the server. With the result on screen the
    // room is settled but still unfinished; the second flag turns to 1 only after the confirmation
    // below.
    EXPECT_EQ(settledAndFinished(), std::make_pair(int64_t(1), int64_t(0)));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->data().victory);
    EXPECT_TRUE(dialog()->data().showStars) << "shown once the settle has succeeded";
    EXPECT_EQ(dialog()->data().stars, scene->payload().stars);
    EXPECT_NE(cocos2d::utils::findChild(dialog(), "battle-result-star-0"), nullptr);

    frame(0.5f); // the dialog's entrance
    // Called again while the dialog is up, to show that the presentation is guarded by the
    // existing result and not only by the request that was running before.
    scene->presentBattleOutcome();
    EXPECT_EQ(settledAndFinished().first, 1) << "a shown result blocks a second settlement";
    harness->tap(worldCentre(dialog()->confirmButton()));
    EXPECT_TRUE(scene->returning()) << "the tap reached the confirmation";
    // The tap only starts the return. The finish request still has to be sent and the pop takes
    // effect on a later frame, hence the wait before the hook and the flags are checked.
    ASSERT_TRUE(framesUntil([&] { return backAtCaller(); }, 5.0f));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(settledAndFinished(), std::make_pair(int64_t(1), int64_t(1)));
}

// What a settle reply leaves in the payload and the result: stars clamped, a defeat without
// stars or rewards; "BATTLE_NOT_WON" shows the defeat and the later return finishes the battle.
TEST_F(BattleOutcome, SettleRepliesAreStoredAsTheResultShowsThem)
{
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool victory;
        int stars;
        size_t rewards;
    };
    // Expected values are what remains in the payload: 5 stars become 3 and -1 becomes 0. The
    // defeat drops both its 3 stars and its 40 coins although the reply carries them, and the 409
    // reply turns the local victory into a defeat.
    const Case cases[] = {
        {"five stars", 200,
         R"({"victory":true,"starsEarned":5,"rewards":[{"rewardType":"Coin","quantity":40},)"
         R"({"rewardType":"Diamond","quantity":2}]})",
         true, 3, 2},
        {"negative stars", 200, R"({"victory":true,"starsEarned":-1,"rewards":[]})", true, 0, 0},
        {"a defeat after all", 200,
         R"({"victory":false,"starsEarned":3,"rewards":[{"rewardType":"Coin","quantity":40}]})", false, 0, 0},
        {"not won", 409, R"({"code":"BATTLE_NOT_WON"})", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finished = 0;
        ASSERT_NE(showStage([](BattlePayload& p) {
                      p.victory = true;
                      // The starting value of 2 is not the expected count of any case, so a reply
                      // whose stars were ignored would be noticed, also for the refused settle,
                      // which has to clear it to 0.
                      p.stars = 2;
                  }),
                  nullptr);
        admin().setGatewayFault("adventure.battle.settle", answer(c.status, c.body));
        scene->presentBattleOutcome();
        ASSERT_TRUE(framesUntil([&] { return scene->resultView() != nullptr; }, 5.0f));
        EXPECT_EQ(scene->payload().victory, c.victory);
        EXPECT_EQ(scene->payload().stars, c.stars);
        EXPECT_EQ(scene->payload().rewards.size(), c.rewards);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->data().victory, c.victory);
        EXPECT_EQ(dialog()->data().rewards.size(), c.rewards);
        EXPECT_TRUE(dialog()->data().showStars);
        // Leaving: a finish request (a lost battle and a settled one alike), then the pop.
        scene->returnToAdventure();
        EXPECT_TRUE(scene->returning());
        ASSERT_TRUE(framesUntil([&] { return backAtCaller(); }, 5.0f));
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(settledAndFinished().second, 1);
        // Removes whatever is left of the canned reply, so that the next case starts its own
        // battle without it.
        admin().clearFaults();
    }
}

// Any other settle failure: a toast and the retry button on the wait overlay; each press takes the
// old button away and sends the settle again, a second failure puts a new one in place.
TEST_F(BattleOutcome, AFailedSettlementOffersARetry)
{
    ASSERT_NE(showStage([](BattlePayload& p) { p.victory = true; }), nullptr);
    admin().setGatewayFault("adventure.battle.settle", answer(500, R"({"message":"Máy chủ bận."})", 2));
    scene->presentBattleOutcome();
    cocos2d::Node* retry = nullptr;
    // The end of the settling state is awaited, not a result view, because a failure creates no
    // result. The overlay stays in place and now carries the retry node.
    ASSERT_TRUE(framesUntil([&] { return !scene->settling(); }, 5.0f));
    ASSERT_NE(scene->waitOverlay(), nullptr);
    retry = scene->waitOverlay()->getChildByName("battle-settlement-retry");
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(toastText(scene).empty());
    EXPECT_EQ(scene->resultView(), nullptr);
    EXPECT_FALSE(scene->settled());
    auto* button = dynamic_cast<cocos2d::MenuItem*>(cocos2d::utils::findChild(retry, "battle-settlement-retry-button"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(retry->getChildrenCount(), 2u) << "the button and its caption";

    // The back key does nothing while no result is shown.
    harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    // Neither a return nor a new request may start here: leaving at this point would give up a
    // battle that has not been settled.
    EXPECT_FALSE(scene->returning());
    EXPECT_FALSE(scene->settling());

    harness->tap(worldCentre(button));
    EXPECT_TRUE(scene->settling()) << "the same request again";
    // The old node goes at the press and not when the reply arrives, so a second tap cannot send
    // another request meanwhile. The earlier retry and button pointers must not be used from here
    // on; the next button is looked up afresh.
    EXPECT_EQ(scene->waitOverlay()->getChildByName("battle-settlement-retry"), nullptr);
    ASSERT_TRUE(framesUntil([&] { return !scene->settling(); }, 5.0f));
    cocos2d::Node* second = scene->waitOverlay()->getChildByName("battle-settlement-retry");
    ASSERT_NE(second, nullptr) << "a second failure, a new button";
    // Still 0 after two attempts, because both were answered by the prepared failure and neither
    // reached the handler that settles the room.
    EXPECT_EQ(settledAndFinished().first, 0);

    harness->tap(worldCentre(cocos2d::utils::findChild(second, "battle-settlement-retry-button")));
    ASSERT_TRUE(framesUntil([&] { return scene->resultView() != nullptr; }, 5.0f));
    EXPECT_TRUE(scene->settled());
    EXPECT_EQ(settledAndFinished().first, 1);
    // Now the back key leaves as the confirmation would.
    harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    ASSERT_TRUE(framesUntil([&] { return backAtCaller(); }, 5.0f));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(settledAndFinished().second, 1);
}

// What the result shows, by mode; no request is sent for these (the battle reports nothing).
TEST_F(BattleOutcome, WhatTheResultShowsByMode)
{
    qarn::network::AdventureBattleReward coins;
    coins.rewardType = "ArenaCoin";
    coins.quantity = 30;
    struct Case {
        const char* name;
        const char* mode;
        bool victory;
        bool friendDuel;
        bool withRewards;
        int64_t runId;
        bool showStars;
        bool arenaRewards;
        bool arenaChoice;
        bool robberyChoice;
    };
    // Taken together, the rows show that stars belong to the stage and the robbery, and that the
    // arena layout belongs to ranked battles, not friend duels. The arena choice needs both a
    // victory and rewards: the same win without coins, or a defeat with them, offers none. The
    // robbery row is the only one with a run id other than 0.
    const Case cases[] = {
        {"stage defeat", "stage", false, false, true, 0, true, false, false, false},
        {"trial tower victory", "trial_tower", true, false, true, 0, false, false, false, false},
        {"friend duel", "arena", true, true, true, 0, false, false, false, false},
        {"arena victory without rewards", "arena", true, false, false, 0, false, true, false, false},
        {"arena victory", "arena", true, false, true, 0, false, true, true, false},
        {"arena defeat", "arena", false, false, true, 0, false, true, false, false},
        {"robbery victory", "treasure", true, false, false, 7, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(showStage([&](BattlePayload& p) {
                      p.mode = c.mode;
                      p.reportsOutcome = false;
                      p.isFriendDuel = c.friendDuel;
                      p.treasureRunId = c.runId;
                      p.rewards = c.withRewards ? std::vector<qarn::network::AdventureBattleReward>{coins}
                                                : std::vector<qarn::network::AdventureBattleReward>{};
                  }),
                  nullptr);
        // Calls the display step directly, without the settlement that normally comes first. The
        // verdict is passed as an argument, so the payload's own victory field is left alone in
        // this test.
        scene->showBattleResult(c.victory);
        ASSERT_NE(dialog(), nullptr);
        const qarn::battle::BattleResultData& data = dialog()->data();
        EXPECT_EQ(data.victory, c.victory);
        EXPECT_EQ(data.showStars, c.showStars);
        EXPECT_EQ(data.arenaRewards, c.arenaRewards);
        EXPECT_EQ(data.arenaChoice, c.arenaChoice);
        EXPECT_EQ(data.robberyChoice, c.robberyChoice);
        // The condition covers the whole expression before the question mark: a friend duel shows
        // 0 rewards even though its payload holds the coins, and so does a battle that was given
        // none. Each other row shows the single coin entry.
        EXPECT_EQ(data.rewards.size(), c.friendDuel || !c.withRewards ? 0u : 1u);
        EXPECT_EQ(cocos2d::utils::findChild(dialog(), "battle-result-panel-content") == nullptr, c.friendDuel);
        cocos2d::Node* first = scene->resultView();
        // The opposite verdict is passed on purpose. If the second call rebuilt or updated the
        // dialog, either the view pointer or the victory flag would differ.
        scene->showBattleResult(!c.victory);
        EXPECT_EQ(scene->resultView(), first) << "a second call does nothing";
        EXPECT_EQ(dialog()->data().victory, c.victory);
        scene->returnToAdventure();
        ASSERT_TRUE(framesUntil([&] { return backAtCaller(); }, 2.0f));
        // The scene sent no finish for this battle, so the room is closed by hand before the next
        // one is started. No callback is given, and the wait therefore watches the request queue
        // until nothing is running.
        client().finishAdventureBattle(profile.accountId, room.roomId, {});
        pump([] { return !client().requestQueue().inFlight(); });
    }
}

// The arena reward choice goes to the stand-in; a reply it cannot accept lets the player choose again.
TEST_F(BattleOutcome, TheArenaChoiceAsksTheServerThroughTheDialog)
{
    ASSERT_NE(showStage([](BattlePayload& p) {
                  p.mode = "arena";
                  p.reportsOutcome = false;
                  qarn::network::AdventureBattleReward coins;
                  coins.rewardType = "ArenaCoin";
                  coins.quantity = 30;
                  p.rewards = {coins};
              }),
              nullptr);
    scene->showBattleResult(true);
    ASSERT_NE(dialog(), nullptr);
    frame(0.5f);
    struct Case {
        const char* name;
        std::string body;
    };
    const std::string character = "\"character\":{\"accountId\":" + std::to_string(profile.accountId) + "}";
    // The first reply is a success by its status but holds two rewards for a dialog with three
    // cards; the second is an error from the server. Both have to end in the same state, with the
    // cards open for another choice.
    const Case cases[] = {
        {"two rewards", R"({"selectedIndex":1,"rewards":[{"rewardType":"Coin","quantity":5},)"
                        R"({"rewardType":"Coin","quantity":6}],)" +
                            character + "}"},
        {"unknown battle", R"({"code":"ARENA_BATTLE_NOT_FOUND"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The status follows from the body: a text containing "code" is sent as 404, anything else
        // as 200. A new case with that word anywhere in its body would be sent as an error too.
        admin().setGatewayFault("arena.battle.choose", answer(c.body.find("code") != std::string::npos ? 404 : 200,
                                                               c.body));
        harness->tap(worldCentre(dialog()->choiceCard(1)->getChildByName("choice-touch")));
        // The choice state is 0 while a card may be picked and 1 while the server is asked. A
        // refused reply leads back to 0, as here; an accepted one goes on to 2 and then to 3 once
        // the cards have turned.
        EXPECT_EQ(dialog()->choiceState(), 1);
        ASSERT_TRUE(framesUntil([&] { return dialog()->choiceState() == 0; }, 5.0f));
        EXPECT_EQ(dialog()->selectedIndex(), -1);
        EXPECT_FALSE(toastText(scene).empty());
        admin().clearFaults();
        // The toast of this case has to be gone before the next one runs, or the next check for a
        // non-empty text would be met by the old message.
        frame(3.5f); // the toast goes
    }
    // No choice has been accepted after both refusals, so the player still cannot confirm and
    // leave the reward behind.
    EXPECT_FALSE(dialog()->confirmButton()->isEnabled());
}

// A won ranked arena battle at the stand-in: the finish request grants the arena coins, the dialog
// offers three cards, the card the player taps is decided by the server, and the confirmation is
// allowed only once the cards have turned; then the caller's hook and the pop.
TEST_F(BattleOutcome, AWonArenaBattleDealsThreeCardsTheServerDecides)
{
    // The arena opens at a level; pets of level 40 beat its weakest bot.
    const std::string user = uniqueName("ao");
    int64_t id = 0;
    auto& server = BattleEnvironment::server()->server();
    ASSERT_TRUE(server.accounts().registerAccount(user, "matkhau!9", user + "@mail.vn", "0912345678", &id).ok);
    ASSERT_TRUE(server.accounts().createCharacter(id, "Nv" + std::to_string(id), "male").ok);
    // The levels are written before the login, so the profile and the arena state the client
    // receives afterwards already reflect them. The pets belong to a character id, which the
    // subquery finds from the account id.
    server.database().write([&](qarn::server::db::Transaction& tx) {
        tx.exec("UPDATE characters SET level = 20 WHERE account_id = ?1", id);
        tx.exec("UPDATE pets SET level = 40 WHERE character_id = (SELECT id FROM characters WHERE account_id = ?1)",
                id);
        return 0;
    });
    bool done = false;
    client().login(user, "matkhau!9",
                   [&](bool ok, const qarn::network::LoginResult&, const qarn::network::ApiError& error) {
                       EXPECT_TRUE(ok) << error.code;
                       done = true;
                   });
    ASSERT_TRUE(pump([&] { return done; }));
    profile = client().session().profile;
    qarn::network::ArenaState state;
    done = false;
    client().getArenaState(profile.accountId,
                           [&](bool ok, const qarn::network::ArenaState& s, const qarn::network::ApiError& e) {
                               EXPECT_TRUE(ok) << e.code;
                               state = s;
                               done = true;
                           });
    ASSERT_TRUE(pump([&] { return done; }));
    // Only opponents with a negative character id, the bots, are considered. With bot powers of
    // 900, 500 and 700 the pointer ends on 500. It points into the state's own list, so the state
    // must stay unchanged until the battle has been requested.
    const qarn::network::ArenaPlayer* weakest = nullptr;
    for (const qarn::network::ArenaPlayer& opponent : state.opponents)
        if (opponent.characterId < 0 && (!weakest || opponent.power < weakest->power))
            weakest = &opponent;
    ASSERT_NE(weakest, nullptr);
    done = false;
    client().startArenaBattle(profile.accountId, weakest->characterId, state.offerId,
                              [&](bool ok, const qarn::network::BattleRoom& r, const qarn::network::ApiError& e) {
                                  EXPECT_TRUE(ok) << e.code;
                                  room = r;
                                  done = true;
                              });
    ASSERT_TRUE(pump([&] { return done; }));
    for (int i = 0; i < 100 && room.status != "completed"; ++i) {
        done = false;
        client().getArenaBattle(profile.accountId, room.roomId,
                                [&](bool ok, const qarn::network::BattleRoom& r, const qarn::network::ApiError&) {
                                    if (ok)
                                        room = r;
                                    done = true;
                                });
        ASSERT_TRUE(pump([&] { return done; }));
    }
    ASSERT_EQ(room.status, "completed");
    // The payload the loading scene would hand over (it is used before any frame drains it).
    qarn::battle::BattleLoadingScene* loading =
        qarn::battle::BattleLoadingScene::createArena(room, profile, false, false, [this] { ++finished; });
    ASSERT_NE(loading, nullptr);
    // Copied by value, so the payload stays usable after the loading scene has been released.
    BattlePayload payload = loading->battlePayload();
    ASSERT_EQ(payload.mode, "arena");
    ASSERT_TRUE(payload.victory) << "the weakest bot is beaten";
    ASSERT_NE(show(payload, false), nullptr);
    // Read before the outcome is presented, because the reply to the finish request raises the
    // balance in the session's profile.
    const int64_t coinsBefore = client().session().profile.arenaCoin;

    scene->presentBattleOutcome();
    EXPECT_TRUE(scene->settling());
    ASSERT_TRUE(framesUntil([&] { return scene->resultView() != nullptr; }, 5.0f));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->data().arenaChoice);
    EXPECT_GT(client().session().profile.arenaCoin, coinsBefore);
    frame(0.5f);
    EXPECT_FALSE(dialog()->confirmButton()->isEnabled());
    harness->tap(worldCentre(dialog()->choiceCard(2)->getChildByName("choice-touch")));
    EXPECT_EQ(dialog()->choiceState(), 1);
    // Waits for the state to leave 1 rather than to reach 2. A refusal, which goes back to 0, then
    // ends the wait at once, and the next line fails with the toast's text instead of a bare
    // timeout.
    ASSERT_TRUE(framesUntil([&] { return dialog()->choiceState() != 1; }, 5.0f));
    ASSERT_EQ(dialog()->choiceState(), 2) << toastText(scene);
    ASSERT_TRUE(framesUntil([&] { return dialog()->choiceState() == 3; }, 5.0f));
    EXPECT_EQ(dialog()->selectedIndex(), 2);
    // All three cards get a front, not just the tapped one, so the player also sees what the
    // others held.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(dialog()->choiceCard(i)->getChildByName("choice-front"), nullptr) << i;
    EXPECT_TRUE(dialog()->confirmButton()->isEnabled());
    harness->tap(worldCentre(dialog()->confirmButton()));
    ASSERT_TRUE(framesUntil([&] { return backAtCaller(); }, 2.0f));
    EXPECT_EQ(finished, 1);
}

// A won robbery at the stand-in: the finish request closes the run, its attempt's experience and
// coins become the rewards shown, and the dialog deals the three cards of the robbery.
TEST_F(BattleOutcome, AWonRobberyIsFinishedAndDealsItsCards)
{
    constexpr int32_t kFragment = 580802;
    constexpr int32_t kSetFragment = 580801;
    // Needs 64 bits: the value is above 2147483647, the largest a 32-bit signed integer can hold.
    constexpr int64_t kFirstNpc = 9000000001;
    auto& server = BattleEnvironment::server()->server();
    server.database().write([&](qarn::server::db::Transaction& tx) {
        // The statement names no character, so the copies of all characters are removed, including
        // any that earlier tests left in the shared database.
        tx.exec("DELETE FROM items WHERE template_id = ?1", kFragment);
        return 0;
    });
    profile = loggedIn();
    server.database().write([&](qarn::server::db::Transaction& tx) {
        const int64_t character =
            tx.integer("SELECT id FROM characters WHERE account_id = ?1", profile.accountId).value_or(0);
        tx.exec("UPDATE pets SET level = 60 WHERE character_id = ?1", character);
        tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, 1, 0)", character,
                kSetFragment);
        return 0;
    });
    bool done = false;
    client().getTreasureOpponents(profile.accountId, kFragment,
                                  [&](bool ok, const qarn::network::TreasureOpponentList&,
                                      const qarn::network::ApiError& e) {
                                      EXPECT_TRUE(ok) << e.code;
                                      done = true;
                                  });
    ASSERT_TRUE(pump([&] { return done; })) << "the offer the robbery picks from";
    done = false;
    qarn::network::TreasureRobResult robbed;
    client().robTreasure(profile.accountId, kFragment, kFirstNpc, 1, "rob-" + std::to_string(profile.accountId),
                         [&](bool ok, const qarn::network::TreasureRobResult& r, const qarn::network::ApiError& e) {
                             EXPECT_TRUE(ok) << e.code << " " << e.message;
                             robbed = r;
                             done = true;
                         });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_EQ(robbed.attempts.size(), 1u);
    ASSERT_TRUE(robbed.attempts[0].victory) << "level 60 pets against the first guard";
    qarn::battle::BattleLoadingScene* loading = qarn::battle::BattleLoadingScene::createTreasure(robbed, profile);
    ASSERT_NE(loading, nullptr);
    BattlePayload payload = loading->battlePayload();
    ASSERT_EQ(payload.mode, "treasure");
    EXPECT_TRUE(payload.acceptsSpecialInput) << "the run still needs its finish";
    // The loading scene was created without a hook here, unlike the arena one, so the counter is
    // attached to the copied payload before it is shown.
    payload.onFinished = [this] { ++finished; };
    ASSERT_NE(show(payload, false), nullptr);

    scene->presentBattleOutcome();
    EXPECT_TRUE(scene->settling());
    ASSERT_TRUE(framesUntil([&] { return scene->resultView() != nullptr; }, 5.0f));
    // The flag was true before the outcome was presented and is cleared by the finish, which keeps
    // a later return from closing the same run again.
    EXPECT_FALSE(scene->payload().acceptsSpecialInput) << "finished once";
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->data().robberyChoice);
    EXPECT_EQ(dialog()->data().fragmentObtained, scene->payload().fragmentObtained);
    // Amounts are summed by type, so a missing entry counts as 0. An attempt with 12 experience
    // and 0 coins has to show one entry of 12: the sums are then 12 and 0, while an added entry of
    // 0 coins would fail the check for positive quantities.
    int64_t shownExp = 0, shownCoins = 0;
    for (const auto& reward : dialog()->data().rewards) {
        EXPECT_GT(reward.quantity, 0) << reward.rewardType;
        shownExp += reward.rewardType == "Exp" ? reward.quantity : 0;
        shownCoins += reward.rewardType == "Coin" ? reward.quantity : 0;
    }
    EXPECT_EQ(shownExp, robbed.attempts[0].experience);
    EXPECT_EQ(shownCoins, robbed.attempts[0].coins);
    EXPECT_NE(cocos2d::utils::findChild(dialog(), "battle-robbery-fragment-status"), nullptr);
    frame(0.5f);
    harness->tap(worldCentre(dialog()->choiceCard(0)->getChildByName("choice-touch")));
    ASSERT_TRUE(framesUntil([&] { return dialog()->choiceState() != 1; }, 5.0f));
    ASSERT_EQ(dialog()->choiceState(), 2) << toastText(scene);
    ASSERT_TRUE(framesUntil([&] { return dialog()->choiceState() == 3; }, 5.0f));
    // Leaves through the scene directly instead of the dialog's confirmation.
    scene->returnToAdventure();
    ASSERT_TRUE(framesUntil([&] { return backAtCaller(); }, 2.0f));
    EXPECT_EQ(finished, 1);
}

// An arena replay sends nothing: its verdict stands for 1.6 s and returns by itself; the back key
// returns at once and the timer does not fire a second time.
TEST_F(BattleOutcome, AnArenaReplayShowsItsVerdictAndReturnsByItself)
{
    struct Case {
        const char* name;
        bool victory;
        bool draw;
        const char* shown;
        bool backKey;
    };
    const Case cases[] = {
        {"won", true, false, "arena-replay-win", false},
        {"lost", false, false, "arena-replay-lose", false},
        {"draw", false, true, "arena-replay-draw", false},
        {"back key", true, false, "arena-replay-win", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finished = 0;
        ASSERT_NE(showStage([&](BattlePayload& p) {
                      p.mode = "arena";
                      p.reportsOutcome = false;
                      p.isReplay = true;
                      p.victory = c.victory;
                      p.draw = c.draw;
                  }),
                  nullptr);
        scene->presentBattleOutcome();
        // No frames are run before this check: a replay has no reply to wait for, so the verdict
        // has to stand as soon as the call returns.
        ASSERT_NE(scene->resultView(), nullptr);
        EXPECT_EQ(scene->resultView()->getName(), "arena-replay-result");
        EXPECT_NE(cocos2d::utils::findChild(scene->resultView(), c.shown), nullptr);
        EXPECT_FALSE(client().requestQueue().inFlight());
        if (c.backKey) {
            harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
            EXPECT_TRUE(scene->returning());
        } else {
            // The two loops enclose the delay: 90 frames must stay below 1.6 s and 100 must reach
            // it, which holds for frames of a sixtieth of a second (1.5 s and about 1.67 s).
            // Another frame length would need other counts.
            for (int i = 0; i < 90; ++i)
                frame();
            EXPECT_FALSE(scene->returning()) << "still within 1.6 s";
            for (int i = 0; i < 10; ++i)
                frame();
        }
        harness->step();
        EXPECT_TRUE(backAtCaller());
        // Longer than the whole delay, so a timer still armed after the back key would fire within
        // it and raise the count to 2.
        frame(2.0f);
        EXPECT_EQ(finished, 1);
        client().finishAdventureBattle(profile.accountId, room.roomId, {});
        pump([] { return !client().requestQueue().inFlight(); });
    }
}

// A ranked arena battle the server no longer knows: the caller's hook, the pop, and the toast on the
// caller.
TEST_F(BattleOutcome, AnArenaBattleTheServerDoesNotKnowGoesBackWithAToast)
{
    // The room was started as a stage battle and is only presented as an arena one. The arena
    // request therefore names a battle the server cannot find among its arena battles.
    ASSERT_NE(showStage([](BattlePayload& p) {
                  p.mode = "arena";
                  p.reportsOutcome = false;
              }),
              nullptr);
    scene->presentBattleOutcome();
    EXPECT_TRUE(scene->settling());
    ASSERT_TRUE(framesUntil([&] { return backAtCaller(); }, 5.0f));
    EXPECT_EQ(finished, 1);
    // Lets frames pass on the caller after the pop, so the toast is checked on a scene that is
    // really running and stays the shown one.
    frame();
    frame();
    EXPECT_EQ(shownScene(), caller);
    EXPECT_FALSE(toastText(caller).empty());
    client().finishAdventureBattle(profile.accountId, room.roomId, {});
    pump([] { return !client().requestQueue().inFlight(); });
}

// Without the result's pictures the battle is left as the confirmation would leave it, with its
// settle and finish requests: the player is never kept in a finished battle.
TEST_F(BattleOutcome, AResultThatCannotBeMadeLeavesTheBattle)
{
    struct Case {
        const char* name;
        bool victory;
    };
    for (const Case& c : {Case{"won", true}, Case{"lost", false}}) {
        SCOPED_TRACE(c.name);
        finished = 0;
        ASSERT_NE(showStage([&](BattlePayload& p) { p.victory = c.victory; }), nullptr);
        // The picture is hidden on this one scene, so it has to be done after the scene exists and
        // before the outcome is presented, and again for each case.
        scene->hidePicture("/assets/imgs/img7705.bin");
        scene->presentBattleOutcome();
        ASSERT_TRUE(framesUntil([&] { return backAtCaller(); }, 5.0f));
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(settledAndFinished().second, 1);
    }
}

// Compares one rendered frame of a three-star victory with a stored picture. The payload reports
// no outcome, so the result appears without a request and the picture does not depend on a server
// reply.
TEST_F(BattleOutcome, ScreenshotOfTheResultOverTheBattle)
{
    std::string error;
    // Real pixels need a GL context, so it is made before the scene is built, and the test stops
    // with the reason if none can be had.
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    ASSERT_NE(showStage([](BattlePayload& p) {
                  p.victory = true;
                  p.reportsOutcome = false;
                  p.stars = 3;
              }),
              nullptr);
    scene->presentBattleOutcome();
    ASSERT_NE(scene->resultView(), nullptr);
    // A full second brings the dialog past its entrance, for which other tests allow half a
    // second, so the frame is taken at rest and not in the middle of a movement.
    harness->advance(1.0f);
    rendertest::expectFrameMatchesReference(
        scene, qarn::test::sourceDir() + "/tests/client/battle/result-presentation-reference.png",
        qarn::test::binaryDir() + "/battle-result-presentation-actual.png", true);
    scene->returnToAdventure();
    ASSERT_TRUE(framesUntil([&] { return backAtCaller(); }, 2.0f));
    client().finishAdventureBattle(profile.accountId, room.roomId, {});
    pump([] { return !client().requestQueue().inFlight(); });
}

} // namespace
