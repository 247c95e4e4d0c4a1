// The special skill's cinematic, the star game it opens for the player's own pet and the stars'
// round trip to the stand-in, whose re-simulated events are spliced into the replay.
#include "ReplayFixture.h"

#include "2d/CCMenu.h"
#include "ReferenceImage.h"
#include "SliceSwipes.h"
#include "testing/OffscreenGL.h"
#include "2d/CCMenuItem.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleSkillCategory.h"
#include "battle/BattleSpeed.h"
#include "game/BattleScenarios.h"

namespace battletest {
namespace {

using qarn::battle::BattlePayload;
using qarn::network::BattleEvent;
using qarn::network::BattleRoom;

constexpr const char* kResolve = "battle.special.resolve";

class SpecialSkill : public ReplayTest {
protected:
    void TearDown() override
    {
        qarn::battle::drawing::setBattleEffectSource({});
        if (scene && cocos2d::Director::getInstance()->getRunningScene() == scene) {
            cocos2d::Director::getInstance()->popScene();
            harness->step();
        }
        ReplayTest::TearDown();
    }

    // A trial-tower room of the player's in which a special of the attacker awaits its stars.
    BattleRoom roomWithPendingSpecial()
    {
        profile = loggedInWith(20, 3);
        auto& server = BattleEnvironment::server()->server();
        server.database().write([&](qarn::server::db::Transaction& tx) {
            tx.exec("UPDATE pets SET level = 30 WHERE character_id = (SELECT id FROM characters WHERE account_id = ?1)",
                    profile.accountId);
            return 0;
        });
        // A battle's seed comes from its request id, which holds the clock: about one battle in three
        // has such a special, so 12 tries missed about once in 70 calls; 64 miss about once in 10^10.
        for (int attempt = 0; attempt < 64; ++attempt) {
            server.database().write([&](qarn::server::db::Transaction& tx) {
                tx.exec("INSERT OR REPLACE INTO trial_tower_progress (character_id, current_floor, highest_floor)"
                        " SELECT id, 5, 4 FROM characters WHERE account_id = ?1",
                        profile.accountId);
                return 0;
            });
            BattleRoom started;
            bool done = false;
            client().startTrialTowerBattle(profile.accountId, 5,
                                           [&](bool ok, const BattleRoom& r, const qarn::network::ApiError& error) {
                                               EXPECT_TRUE(ok) << error.code;
                                               started = r;
                                               done = true;
                                           });
            EXPECT_TRUE(pump([&] { return done; }));
            for (int i = 0; i < 10 && started.status != "completed"; ++i) {
                done = false;
                client().getTrialTowerBattle(profile.accountId, started.roomId,
                                             [&](bool ok, const BattleRoom& r, const qarn::network::ApiError&) {
                                                 if (ok)
                                                     started = r;
                                                 done = true;
                                             });
                EXPECT_TRUE(pump([&] { return done; }));
            }
            for (const BattleEvent& e : started.battle.events)
                if (e.specialAutoResolved && e.sourceTeam == "attacker" && e.actionType == "special_skill")
                    return started;
            client().finishTrialTowerBattle(profile.accountId, started.roomId,
                                            [](bool, bool, int32_t, const auto&, const auto&) {});
            EXPECT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
        }
        ADD_FAILURE() << "no battle with a special awaiting its stars";
        return {};
    }

    // The scene of the room, standing on its special: the event just played is the special.
    ReplayProbe* standingOnSpecial(BattlePayload payload)
    {
        if (!show(std::move(payload), true))
            return nullptr;
        const auto& events = scene->payload().events;
        for (unsigned i = 0; i < events.size(); ++i)
            if (events[i].specialAutoResolved && events[i].sourceTeam == "attacker") {
                specialIndex = i;
                turn = events[i].simulationTurn;
                scene->setNextEventIndex(i + 1);
                scene->setSpecialInput(turn, true);
                return scene;
            }
        ADD_FAILURE() << "no special in the replay list";
        return nullptr;
    }

    // A stage battle of the player's that has been finished: its input is closed.
    BattlePayload stagePayloadFinished()
    {
        BattleRoom r = startedStage(profile);
        for (int i = 0; i < 10 && r.status != "completed"; ++i) {
            bool done = false;
            client().getAdventureBattle(profile.accountId, r.roomId,
                                        [&](bool ok, const BattleRoom& got, const qarn::network::ApiError&) {
                                            if (ok)
                                                r = got;
                                            done = true;
                                        });
            EXPECT_TRUE(pump([&] { return done; }));
        }
        client().finishAdventureBattle(profile.accountId, r.roomId,
                                       [](bool, bool, int32_t, const auto&, const auto&) {});
        EXPECT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
        room = r;
        return qarn::battle::BattleLoadingScene::makePayload(r, profile, kMap, kStage, 1, {}, {}, false);
    }

    BattlePayload trialPayload(const BattleRoom& r)
    {
        room = r;
        return qarn::battle::BattleLoadingScene::makePayload(r, profile, kMap, kStage, 1, {}, {}, true);
    }

    // The stars sent; the test's continuation counts its calls.
    void resolve(int stars)
    {
        scene->resolveSpecialStars(turn, stars, [this] {
            ++continued;
            skipWhenContinued = scene->skipInProgress();
        });
    }
    bool settled()
    {
        return pump([&] { return !scene->specialResolvePending(); });
    }

    cocos2d::Node* retryNode() const
    {
        return scene->waitOverlay() ? scene->waitOverlay()->getChildByName("battle-special-retry") : nullptr;
    }
    static void press(cocos2d::Node* holder)
    {
        ASSERT_NE(holder, nullptr);
        for (cocos2d::Node* child : holder->getChildren())
            if (auto* menu = dynamic_cast<cocos2d::Menu*>(child))
                for (cocos2d::Node* item : menu->getChildren())
                    if (auto* button = dynamic_cast<cocos2d::MenuItem*>(item)) {
                        button->activate();
                        return;
                    }
        ADD_FAILURE() << "no button";
    }

    unsigned specialIndex = 0;
    int turn = 0;
    int continued = 0;
    bool skipWhenContinued = false;
};

TEST(SpecialSkillId, IsTheFirstPositiveSpecialOfTheTemplate)
{
    using qarn::battle::BattlePetSkillRef;
    struct Case {
        const char* name;
        std::vector<BattlePetSkillRef> skills;
        int32_t expected;
    };
    const Case cases[] = {
        {"no skills", {}, 0},
        {"only other categories", {{2001, 2}, {3003, 3}}, 0},
        {"a zero special is passed over", {{0, 1}, {2001, 2}, {1101, 1}, {1102, 1}}, 1101},
    };
    for (const Case& c : cases) {
        qarn::battle::BattlePetTemplate entry;
        entry.skills = c.skills;
        EXPECT_EQ(qarn::battle::categoryOneSkillId(&entry), c.expected) << c.name;
    }
    EXPECT_EQ(qarn::battle::categoryOneSkillId(nullptr), 0);
}

// The cinematic with its effect and with the timed fallback, at two speeds: the camera zooms,
// the title slides in, and the camera is back before the replay goes on, once.
TEST_F(SpecialSkill, TheCinematicZoomsShowsTheTitleAndRestoresTheCamera)
{
    struct Case {
        const char* name;
        bool effect;
        int speed;
    };
    const Case cases[] = {{"with the effect", true, 0}, {"timed fallback", false, 0}, {"fallback fast", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.effect)
            qarn::battle::drawing::setBattleEffectSource(
                [](const std::string& path, std::string* error) -> qarn::animation::BinAnimationPlayer* {
                    if (error)
                        *error = "left out of " + path;
                    return nullptr;
                });
        BattlePayload payload = scenarioPayload("skirmish", 3);
        ASSERT_NE(show(payload, true), nullptr);
        scene->setSpeed(c.speed);
        const float T = qarn::battle::battleTimeScale(c.speed);
        cocos2d::Node* camera = scene->worldNode() ? scene->worldNode() : scene->stageNode();
        const cocos2d::Vec2 home = camera->getPosition();
        const float homeScale = camera->getScaleX();
        int calls = 0;
        scene->playSpecialSkillCinematic(false, 1001, [&] { ++calls; });
        EXPECT_TRUE(scene->specialCinematicPlaying());
        // A second cinematic while one plays goes on at once.
        int second = 0;
        scene->playSpecialSkillCinematic(true, 1001, [&] { ++second; });
        EXPECT_EQ(second, 1);

        framesUntil([] { return false; }, 0.5f * T + 1.0f / 60);
        EXPECT_NEAR(camera->getScaleX(), 1.42f, 1e-3);
        cocos2d::Node* title = nullptr;
        for (cocos2d::Node* child : scene->getChildren())
            if (child->getLocalZOrder() == 35 && !child->getChildren().empty())
                title = child->getChildren().at(0);
        ASSERT_NE(title, nullptr) << "the title of skill 1001";
        title->retain(); // the fallback removes it with the overlay as the slide ends
        framesUntil([] { return false; }, 0.42f * T);
        EXPECT_NEAR(title->getPositionX(), 130.0f, 1.0f);
        EXPECT_GT(title->getOpacity(), 250);
        title->release();

        if (!c.effect) {
            // Closing at 0.92 T, the camera back 0.5 T later.
            framesUntil([] { return false; }, 0.4f * T);
            EXPECT_EQ(calls, 0);
        }
        ASSERT_TRUE(framesUntil([&] { return calls > 0; }, 10.0f));
        EXPECT_FALSE(scene->specialCinematicPlaying());
        EXPECT_NEAR(camera->getScaleX(), homeScale, 1e-3);
        EXPECT_NEAR(camera->getPositionX(), home.x, 0.5f);
        EXPECT_EQ(scene->sliceGame(), nullptr) << "no input pending, no game";
        framesUntil([] { return false; }, 1.0f);
        EXPECT_EQ(calls, 1);
        cocos2d::Director::getInstance()->popScene();
        harness->step();
        qarn::battle::drawing::setBattleEffectSource({});
    }
}

// The enemy's special, a replay, a room without input or a special not waiting plays the
// cinematic without the game and sends nothing; a pet without any special skips it entirely.
TEST_F(SpecialSkill, NoGameForTheEnemyReplaysOrWithoutInput)
{
    struct Case {
        const char* name;
        bool opponent;
        bool replay;
        bool accepts;
        bool pending;
    };
    const Case cases[] = {
        {"the enemy's special", true, false, true, true},
        {"a replay", false, true, true, true},
        {"the room takes no input", false, false, false, true},
        {"the special is not waiting", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlePayload payload = scenarioPayload("skirmish", 3);
        payload.isReplay = c.replay;
        payload.acceptsSpecialInput = c.accepts;
        ASSERT_NE(show(payload, true), nullptr);
        scene->setSpecialInput(7, c.pending);
        int calls = 0;
        bool gameSeen = false;
        scene->playSpecialSkillCinematic(c.opponent, 0, [&] { ++calls; });
        EXPECT_TRUE(scene->specialCinematicPlaying());
        ASSERT_TRUE(framesUntil(
            [&] {
                gameSeen = gameSeen || scene->getChildByName("battle-element-slice-game");
                return calls > 0;
            },
            10.0f));
        EXPECT_FALSE(gameSeen);
        EXPECT_FALSE(scene->specialResolvePending());
        EXPECT_EQ(scene->waitOverlay(), nullptr);
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }

    BattlePayload payload = scenarioPayload("skirmish", 3);
    for (auto& entry : payload.templates)
        entry.skills.clear();
    ASSERT_NE(show(payload, true), nullptr);
    int calls = 0;
    scene->playSpecialSkillCinematic(false, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scene->specialCinematicPlaying());
}

// The player's own special opens the game after the cinematic; its stars go to the stand-in and
// the reply's events replace the special and all that followed it.
TEST_F(SpecialSkill, TheGamesStarsAreSplicedFromTheStandIn)
{
    const BattleRoom pending = roomWithPendingSpecial();
    ASSERT_FALSE(pending.roomId.empty());
    ASSERT_NE(standingOnSpecial(trialPayload(pending)), nullptr);
    const std::vector<BattleEvent> before = scene->payload().events;
    scene->setSliceRandom(qarn::battle::seededSliceRandom(5));
    int calls = 0;
    scene->playSpecialSkillCinematic(false, 0, [&] { ++calls; });
    ASSERT_TRUE(framesUntil([&] { return scene->sliceGame() != nullptr; }, 10.0f)) << "the game opens";
    EXPECT_TRUE(scene->specialCinematicPlaying()) << "the stage stays zoomed during the game";
    // Two elements cut, the rest let fall: the game ends with two stars and they go out.
    EXPECT_EQ(slicetest::swipeStars(*harness, scene->sliceGame(), 2, [&] { frame(); }), 2);
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault(kResolve, hold);
    // Frames without waiting for the network: the answer is held.
    for (int i = 0; i < 1800 && !scene->specialResolvePending(); ++i)
        harness->step(1.0f / 60);
    ASSERT_TRUE(scene->specialResolvePending());
    EXPECT_EQ(scene->sliceGame(), nullptr);
    ASSERT_NE(scene->waitOverlay(), nullptr);
    EXPECT_NE(scene->waitOverlay()->getChildByName("battle-special-skip-button"), nullptr);
    ASSERT_TRUE(admin().waitForHeld(kResolve, 1, std::chrono::seconds(20)));
    admin().releaseHeld(kResolve);
    admin().clearFaults();
    ASSERT_TRUE(framesUntil([&] { return calls > 0; }, 10.0f));
    EXPECT_EQ(scene->waitOverlay(), nullptr);
    EXPECT_EQ(scene->nextEventIndex(), specialIndex + 1);

    // The same stars again give the room the scene spliced.
    BattleRoom reply;
    bool done = false;
    client().resolveBattleSpecial(profile.accountId, pending.roomId, turn, 2,
                                  [&](bool ok, const BattleRoom& r, const qarn::network::ApiError& error) {
                                      EXPECT_TRUE(ok) << error.code;
                                      reply = r;
                                      done = true;
                                  });
    ASSERT_TRUE(pump([&] { return done; }));
    auto match = std::find_if(reply.battle.events.begin(), reply.battle.events.end(), [&](const BattleEvent& e) {
        return e.type == "action" && e.actionType == "special_skill" && e.sourceTeam == "attacker" &&
               e.simulationTurn == turn;
    });
    ASSERT_NE(match, reply.battle.events.end());
    std::vector<BattleEvent> expected(before.begin(), before.begin() + specialIndex);
    const auto prepared = scene->prepareReplayEvents(std::vector<BattleEvent>(match, reply.battle.events.end()));
    expected.insert(expected.end(), prepared.begin(), prepared.end());
    const auto& events = scene->payload().events;
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].value, expected[i].value) << i;
        EXPECT_EQ(events[i].simulationTurn, expected[i].simulationTurn) << i;
    }
    EXPECT_EQ(events[specialIndex].starsHit, 2);
    EXPECT_FALSE(events[specialIndex].specialAutoResolved);
    const auto alive = [](const auto& units) {
        return std::any_of(units.begin(), units.end(), [](const auto& u) { return u.isAlive; });
    };
    EXPECT_EQ(scene->payload().victory,
              !reply.battle.defender.units.empty() && alive(reply.battle.attacker.units) &&
                  !alive(reply.battle.defender.units));
}

// Skip while the stars are on their way: the reply first continues the replay, then the skip starts.
TEST_F(SpecialSkill, SkipDuringTheRequestContinuesThenSkips)
{
    const BattleRoom pending = roomWithPendingSpecial();
    ASSERT_FALSE(pending.roomId.empty());
    ASSERT_NE(standingOnSpecial(trialPayload(pending)), nullptr);
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault(kResolve, hold);
    resolve(3);
    ASSERT_TRUE(admin().waitForHeld(kResolve, 1, std::chrono::seconds(20)));
    scene->skipBattle();
    EXPECT_FALSE(scene->skipInProgress()) << "the skip waits for the reply";
    admin().releaseHeld(kResolve);
    ASSERT_TRUE(settled());
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(skipWhenContinued);
    EXPECT_TRUE(scene->skipInProgress());
    EXPECT_EQ(scene->payload().events[specialIndex].starsHit, 3);
    ASSERT_TRUE(framesUntil([&] { return outcomes > 0; }, 10.0f));
}

// Replies that come after the scene left, or after a newer request, change nothing.
TEST_F(SpecialSkill, StaleRepliesAreDropped)
{
    const BattleRoom pending = roomWithPendingSpecial();
    ASSERT_FALSE(pending.roomId.empty());
    ASSERT_NE(standingOnSpecial(trialPayload(pending)), nullptr);
    const size_t listed = scene->payload().events.size();
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault(kResolve, hold);

    resolve(2);
    ASSERT_TRUE(admin().waitForHeld(kResolve, 1, std::chrono::seconds(20)));
    resolve(2); // a newer request: the first reply is stale
    admin().releaseHeld(kResolve);
    ASSERT_TRUE(pump([] { return admin().heldCount(kResolve) == 1; })) << "the newer request";
    harness->step();
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(scene->specialResolvePending());
    EXPECT_EQ(scene->payload().events[specialIndex].starsHit, 0);
    scene->retain();
    cocos2d::Director::getInstance()->popScene();
    harness->step();
    admin().releaseHeld(kResolve);
    EXPECT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
    harness->step();
    EXPECT_EQ(continued, 0);
    EXPECT_EQ(scene->payload().events.size(), listed);
    EXPECT_EQ(scene->payload().events[specialIndex].starsHit, 0);
    scene->release();
    scene = nullptr;
}

// A failed resolve waits with a retry button and a toast, or, for the arena's closed input, goes to
// the outcome; nothing continues the replay.
TEST_F(SpecialSkill, AFailedResolveWaitsForARetryOrEndsTheArenaBattle)
{
    profile = loggedInWith(10, 3);
    const BattlePayload closedStage = stagePayloadFinished();
    struct Case {
        const char* name;
        std::string mode;
        std::string battleId; // empty: the finished stage battle's
        bool foreignReply; // the stand-in answers with another battle's room
        bool outcome;
        std::string toast;
    };
    const Case cases[] = {
        {"another battle's room", "stage", "", true, false, "Battle finish response is malformed."},
        {"closed input outside the arena", "stage", "", false, false, "BATTLE_INPUT_CLOSED"},
        {"closed input in the arena", "arena", "", false, true, ""},
        {"the arena's room is gone", "arena", "battle-9999", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlePayload payload = closedStage;
        payload.mode = c.mode;
        if (!c.battleId.empty())
            payload.battleId = c.battleId;
        if (c.foreignReply) {
            qarn::server::GatewayFault foreign;
            foreign.status = 200;
            foreign.body = qarn::server::battle::scenarioRoomText(gameData(), "skirmish", 3, true);
            admin().setGatewayFault(kResolve, foreign);
        }
        ASSERT_NE(show(payload, true), nullptr);
        outcomes = 0;
        continued = 0;
        scene->setNextEventIndex(1);
        turn = scene->payload().events.front().simulationTurn;
        resolve(1);
        ASSERT_TRUE(settled());
        harness->step();
        EXPECT_EQ(continued, 0);
        EXPECT_EQ(outcomes, c.outcome ? 1 : 0);
        EXPECT_EQ(scene->battleEnding(), c.outcome);
        if (c.outcome) {
            EXPECT_FALSE(scene->payload().acceptsSpecialInput);
            EXPECT_EQ(retryNode(), nullptr);
        } else {
            ASSERT_NE(retryNode(), nullptr);
            EXPECT_EQ(labelTexts(retryNode()), std::vector<std::string>{"THỬ LẠI"});
            const std::string toast = toastText(scene);
            if (c.toast == "BATTLE_INPUT_CLOSED")
                EXPECT_FALSE(toast.empty());
            else
                EXPECT_EQ(toast, c.toast);
            // The retry sends the same request again and takes its button away while it waits.
            admin().clearFaults();
            press(retryNode());
            EXPECT_TRUE(scene->specialResolvePending());
            EXPECT_EQ(retryNode(), nullptr);
            ASSERT_TRUE(settled());
            EXPECT_NE(retryNode(), nullptr);
        }
        admin().clearFaults();
        // The outcome's own request settles first: a scene the server answers with "no such arena
        // battle" leaves by itself, and a second pop would end the director.
        ASSERT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
        harness->step();
        if (cocos2d::Director::getInstance()->getRunningScene() == scene)
            cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

// A skip or cancel during the cinematic means no game opens and no stars are asked for; once the
// battle is ending no cinematic plays.
TEST_F(SpecialSkill, NoGameOnceTheCinematicWasMovedOn)
{
    BattlePayload payload = scenarioPayload("skirmish", 3);
    payload.acceptsSpecialInput = true;
    ASSERT_NE(show(payload, true), nullptr);
    scene->setSpecialInput(7, true);
    int calls = 0;
    bool gameSeen = false;
    scene->playSpecialSkillCinematic(false, 0, [&] { ++calls; });
    frame();
    scene->moveOn();
    ASSERT_TRUE(framesUntil(
        [&] {
            gameSeen = gameSeen || scene->getChildByName("battle-element-slice-game");
            return calls > 0;
        },
        10.0f));
    EXPECT_FALSE(gameSeen);
    EXPECT_FALSE(scene->specialResolvePending());

    // Once the battle is ending no cinematic starts at all.
    scene->markEnding();
    calls = 0;
    scene->playSpecialSkillCinematic(false, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scene->specialCinematicPlaying());
}

// A rig still in another movement holds the cinematic, but not past 2 T; then both stand.
TEST_F(SpecialSkill, TheCinematicWaitsForTheRigsToStandAtMostTwoT)
{
    BattlePayload payload = scenarioPayload("skirmish", 3);
    ASSERT_NE(show(payload, true), nullptr);
    cocostudio::Armature* rig = scene->rig(0);
    ASSERT_NE(rig, nullptr);
    cocostudio::ArmatureAnimation* animation = rig->getAnimation();
    std::string busy;
    for (const auto& name : animation->getAnimationData()->movementNames)
        if (name != "stand")
            busy = name;
    ASSERT_FALSE(busy.empty());
    animation->play(busy, -1, 1); // looping: it never completes
    const float T = qarn::battle::battleTimeScale(scene->speedIndex());
    int calls = 0;
    scene->playSpecialSkillCinematic(false, 1001, [&] { ++calls; });
    EXPECT_FALSE(scene->specialCinematicPlaying());
    framesUntil([] { return false; }, 1.9f * T);
    EXPECT_FALSE(scene->specialCinematicPlaying()) << "still waiting";
    ASSERT_TRUE(framesUntil([&] { return scene->specialCinematicPlaying(); }, 0.2f * T));
    EXPECT_EQ(animation->getCurrentMovementID(), "stand");
    ASSERT_TRUE(framesUntil([&] { return calls > 0; }, 10.0f));
    EXPECT_EQ(calls, 1);
}

// Skip while the game runs: it ends at once, its stars go out once, and the skip follows the answer.
TEST_F(SpecialSkill, SkipDuringTheGameEndsItAndSkipsAfterTheAnswer)
{
    const BattleRoom pending = roomWithPendingSpecial();
    ASSERT_FALSE(pending.roomId.empty());
    ASSERT_NE(standingOnSpecial(trialPayload(pending)), nullptr);
    scene->setSliceRandom(qarn::battle::seededSliceRandom(5));
    scene->playSpecialSkillCinematic(false, 0, [] {});
    ASSERT_TRUE(framesUntil([&] { return scene->sliceGame() != nullptr; }, 10.0f));
    ASSERT_EQ(slicetest::swipeStars(*harness, scene->sliceGame(), 1, [&] { frame(); }), 1);
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault(kResolve, hold);
    scene->skipBattle();
    EXPECT_EQ(scene->sliceGame(), nullptr);
    EXPECT_EQ(scene->getChildByName("battle-element-slice-game"), nullptr);
    EXPECT_TRUE(scene->specialResolvePending());
    EXPECT_FALSE(scene->skipInProgress());
    ASSERT_TRUE(admin().waitForHeld(kResolve, 1, std::chrono::seconds(20)));
    scene->skipBattle(); // pressed again while the stars are out: still one request
    EXPECT_EQ(admin().heldCount(kResolve), 1u);
    admin().releaseHeld(kResolve);
    admin().clearFaults();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(scene->skipInProgress());
    EXPECT_FALSE(scene->payload().events[specialIndex].specialAutoResolved);
    EXPECT_EQ(scene->payload().events[specialIndex].starsHit, 1) << "the star so far";
    ASSERT_TRUE(framesUntil([&] { return outcomes > 0; }, 10.0f));
}

// The cinematic as the title has slid in over the zoomed stage and its effect.
TEST_F(SpecialSkill, CinematicLooksAsChecked)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    BattlePayload payload = scenarioPayload("skirmish", 3);
    ASSERT_NE(show(payload, true), nullptr);
    scene->playSpecialSkillCinematic(false, 1001, [] {});
    for (int i = 0; i < 60; ++i)
        frame();
    ASSERT_TRUE(scene->specialCinematicPlaying());
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/battle/cinematic-reference.png",
                                            qarn::test::binaryDir() + "/battle-special-actual.png", true);
}

} // namespace
} // namespace battletest
