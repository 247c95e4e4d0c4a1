// A side's pet entering, dying, rising as a grave and being replaced, the sudden-death duel and the
// support pet's entrance, on the stepped clock of a scene built from a stand-in battle.
#include "ReplayFixture.h"

#include <set>

#include "2d/CCSprite.h"
#include "PixelTestSupport.h"
#include "ReferenceImage.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleHud.h"
#include "battle/BattleSpeed.h"
#include "renderer/CCTextureCache.h"
#include "testing/OffscreenGL.h"
#include "ui/KernalNumber.h"

using namespace battletest;
using qarn::animation::BinAnimationPlayer;
using qarn::battle::BattlePayload;
using qarn::battle::BattlePetTemplate;
using qarn::battle::BattleTeamData;
namespace drawing = qarn::battle::drawing;

namespace {

// One frame at 60 per second. The timing checks below allow a few of these steps, because a
// condition is only noticed between two frames.
constexpr float kDt = 1.0f / 60.0f;

// The tests share one way of working: install an effect source, show a payload, call one scene
// method directly, then step frames and look at the named nodes on the stage. The effect source is
// set outside the scene, so a test that changes it sets it back, and TearDown does so as well when
// an ASSERT leaves a test early.
class Lifecycle : public ReplayTest {
protected:
    void TearDown() override
    {
        // The installed source captures this fixture, so it has to go before the fixture does; a
        // later call would otherwise write to a destroyed list.
        drawing::setBattleEffectSource({});
        ReplayTest::TearDown();
    }

    // Effects come from the store as usual, except the paths left out; every request is noted.
    void useEffects(std::set<std::string> leftOut = {})
    {
        // The set is captured by value because the source is called during later frames, long
        // after useEffects has returned.
        drawing::setBattleEffectSource([this, leftOut](const std::string& path, std::string* error) {
            // Noted before the left-out check, so a refused path counts as a request too. The duel
            // without effects relies on this: it still waits for three requests.
            requested.push_back(path);
            if (leftOut.count(path) > 0) {
                *error = "left out by the test";
                // The cast gives every return the same type; a bare nullptr would clash with the
                // player pointer when the lambda's return type is deduced.
                return static_cast<BinAnimationPlayer*>(nullptr);
            }
            qarn::assets::MaterializedAsset asset;
            if (!qarn::assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, error))
                return static_cast<BinAnimationPlayer*>(nullptr);
            // A player that cannot be made also comes back as null, with the reason in error, so
            // the scene meets the same answer as for a left-out path.
            return BinAnimationPlayer::create(asset, error);
        });
    }
    // Lets the case tables list paths as plain literals while the lookup in the source compares
    // std::string values.
    static std::set<std::string> allOf(std::initializer_list<const char*> paths)
    {
        return std::set<std::string>(paths.begin(), paths.end());
    }

    // A skirmish whose sides have at least `count` pets (copies of the first with their own ids).
    BattlePayload skirmish(std::size_t count = 3)
    {
        BattlePayload payload = scenarioPayload("skirmish", 2);
        // With the recorded events dropped, the tests bring about each fall, switch and duel by
        // calling the scene themselves.
        payload.events.clear();
        for (BattleTeamData* team : {&payload.attacker, &payload.defender}) {
            // An empty side stays empty, since there is no first pet to copy; without that check
            // front() would be undefined. A side that already has enough pets is left as it is.
            while (!team->pets.empty() && team->pets.size() < count) {
                qarn::battle::BattlePetState copy = team->pets.front();
                // Counting on from the last pet keeps the ids apart: a lone pet 7 is followed by
                // 1007 and then 2007. The template id is copied unchanged, so all the copies share
                // the first pet's template.
                copy.petId = team->pets.back().petId + 1000;
                team->pets.push_back(copy);
            }
        }
        return payload;
    }
    // Returns a reference into the payload, so a change made through it must come before show().
    // Pets with the same template id share the entry, and a change for one is a change for all of
    // them.
    static BattlePetTemplate& templateOf(BattlePayload& payload, const BattleTeamData& team, std::size_t index)
    {
        for (BattlePetTemplate& entry : payload.templates)
            if (entry.templateId == team.pets[index].petTemplateId)
                return entry;
        // An ASSERT needs a function that returns void, so a missing template is thrown instead
        // and the test framework reports it as a failure.
        throw std::runtime_error("no template");
    }
    // Side 0 is the player's team and side 1 the opponent's, the same order as holder() and rig().
    // The reference leads into the scene's own state, so setting hp here is how a test fells a
    // pet.
    BattleTeamData& team(int side) { return side == 0 ? scene->state().attacker : scene->state().defender; }

    // Frames until the condition holds; the seconds it took, or -1 past the limit.
    float secondsUntil(const std::function<bool()>& done, float limit = 10.0f)
    {
        float t = 0;
        for (; t < limit; t += kDt) {
            // Tested before the first frame, so a condition that already holds takes 0 seconds and
            // moves nothing.
            if (done())
                return t;
            frame(kDt);
        }
        // The last frame of the loop may have fulfilled the condition, so it is asked once more.
        // Callers check for a result of at least 0 to tell success from the limit.
        return done() ? t : -1.0f;
    }

    // Looks only at direct children of the stage. The tests take an empty result as the sign that
    // an overlay, grave or duel has been removed.
    std::vector<cocos2d::Node*> named(const std::string& name) const
    {
        std::vector<cocos2d::Node*> out;
        for (cocos2d::Node* child : scene->stageNode()->getChildren())
            if (child->getName() == name)
                out.push_back(child);
        return out;
    }
    // Finds the marks by their texture, comparing pointers, so it depends on loadTexture returning
    // the same object for a path that is in use. Without the texture the count is 0.
    std::size_t deadMarks() const
    {
        cocos2d::Texture2D* mark = scene->loadTexture("/assets/imgs/3039.bin");
        std::size_t count = 0;
        for (cocos2d::Node* child : scene->stageNode()->getChildren())
            if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child); sprite && mark && sprite->getTexture() == mark)
                ++count;
        return count;
    }

    // Paths in the order asked for, repeats included. useEffects does not empty it, so a test that
    // counts requests clears it at the start of each case.
    std::vector<std::string> requested;
};

// The entrance effect a template gets, where it stands, and that the pet shows only when it ends.
TEST_F(Lifecycle, APetEntersThroughItsElementsEffect)
{
    // One template set-up and the entrance expected for it; the offset is how far above the holder
    // the effect stands.
    struct Case {
        const char* name;
        int32_t effectAppear, classId;
        bool opponent;
        int speed;
        const char* effect; // null: no effect, the pet shows at once
        float offset;
    };
    // With effectAppear at 0 the class picks the effect; any other value names the file itself.
    // The case with 41010 and class 2 therefore gets 41010.bin and its offset 140.625, not the
    // 41007.bin and 196.875 of class 2.
    const Case cases[] = {
        {"class 1", 0, 1, false, 0, "/assets/ani/41010.bin", 140.625f},
        {"class 2", 0, 2, false, 0, "/assets/ani/41007.bin", 196.875f},
        {"class 3 opponent", 0, 3, true, 0, "/assets/ani/41009.bin", 135.3515625f},
        {"class 4 fast", 0, 4, false, 2, "/assets/ani/41011.bin", 112.5f},
        {"own effect wins", 41010, 2, true, 1, "/assets/ani/41010.bin", 140.625f},
        {"class 5", 0, 5, false, 0, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requested.clear();
        useEffects();
        BattlePayload payload = skirmish();
        const int side = c.opponent ? 1 : 0;
        BattlePetTemplate& entry = templateOf(payload, c.opponent ? payload.defender : payload.attacker, 0);
        entry.effectAppear = c.effectAppear;
        entry.classId = c.classId;
        ASSERT_NE(show(payload, true), nullptr);
        scene->setSpeed(c.speed);
        cocos2d::Node* holder = scene->holder(side);
        // Both are hidden first, so that finding them visible later can only be the work of the
        // entrance.
        holder->setVisible(false);
        scene->rig(side)->setVisible(false);
        // A notice still showing from the pet before goes with the entrance.
        scene->showPassiveSkillNotice(c.opponent, 5, "Khiên");
        // Makes sure a notice is really there; otherwise its absence after the entrance begins
        // would prove nothing.
        ASSERT_NE(holder->getChildByTag(qarn::battle::skillNoticeTag(c.opponent, 0)), nullptr);

        int runs = 0;
        scene->playPetAppear(c.opponent, [&runs] { ++runs; });
        EXPECT_EQ(holder->getChildByTag(qarn::battle::skillNoticeTag(c.opponent, 0)), nullptr);
        // The slots are counted from 0 again, so the new pet's first notice does not stand above
        // an empty place.
        EXPECT_EQ(scene->nextPassiveNoticeSlot(c.opponent), 0u);
        // Without an effect everything happens inside the call: no frame has passed, yet the
        // continuation has run and the pet is visible.
        if (!c.effect) {
            EXPECT_TRUE(requested.empty());
            EXPECT_EQ(runs, 1);
            EXPECT_TRUE(holder->isVisible() && scene->rig(side)->isVisible());
            EXPECT_TRUE(named("battle-pet-appear-overlay").empty());
            continue;
        }
        // Comparing the whole list also rules out a second load of the same effect.
        ASSERT_EQ(requested, std::vector<std::string>{c.effect});
        const auto overlays = named("battle-pet-appear-overlay");
        ASSERT_EQ(overlays.size(), 1u);
        EXPECT_EQ(overlays[0]->getLocalZOrder(), 80);
        ASSERT_EQ(overlays[0]->getChildrenCount(), 1u);
        auto* effect = dynamic_cast<BinAnimationPlayer*>(overlays[0]->getChildren().at(0));
        ASSERT_NE(effect, nullptr);
        EXPECT_FLOAT_EQ(effect->getPositionX(), holder->getPositionX());
        EXPECT_FLOAT_EQ(effect->getPositionY(), holder->getPositionY() + c.offset);
        // Mirroring is a negative x scale, so the sign alone is compared and the size of the
        // effect stays free.
        EXPECT_EQ(effect->getScaleX() < 0, c.opponent) << "mirrored for the opponent";
        EXPECT_FALSE(holder->isVisible()) << "hidden until the effect ends";

        // The effect plays at 0.9 times the battle speed. An animation of 1.8 s with a multiplier
        // of 1 thus takes 2 s, and half of that with a multiplier of 2.
        const float length = effect->getDuration() / (0.9f * qarn::battle::battleSpeedMultiplier(c.speed));
        const float took = secondsUntil([&runs] { return runs > 0; });
        EXPECT_NEAR(took, length, 3 * kDt);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(holder->isVisible() && scene->rig(side)->isVisible());
        EXPECT_TRUE(named("battle-pet-appear-overlay").empty());
        drawing::setBattleEffectSource({});
    }

    // A missing effect: the overlay goes and the pet shows at once.
    useEffects(allOf({"/assets/ani/41007.bin"}));
    BattlePayload payload = skirmish();
    // Naming the effect directly makes the request independent of the template's class, so it is
    // sure to hit the path left out above.
    templateOf(payload, payload.attacker, 0).effectAppear = 41007;
    ASSERT_NE(show(payload, true), nullptr);
    scene->holder(0)->setVisible(false);
    int runs = 0;
    scene->playPetAppear(false, [&runs] { ++runs; });
    // The continuation must have run already, without a frame, or a replay would stand still over
    // a missing file.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(scene->holder(0)->isVisible());
    EXPECT_TRUE(named("battle-pet-appear-overlay").empty());
}

// A pet cries once per battle, whoever asks, and not at all once the battle was skipped to its end.
TEST_F(Lifecycle, ADeathCryIsHeardOnceAndNeverAfterASkip)
{
    BattlePayload payload = skirmish();
    payload.mode = "arena";
    payload.isReplay = true;
    // Both sides get a sound, so the silence after the skip cannot come from a template that has
    // none.
    templateOf(payload, payload.attacker, 0).dieSound = 603;
    templateOf(payload, payload.defender, 0).dieSound = 603;
    ASSERT_NE(show(payload, true), nullptr);
    // Voices may already exist when the scene is shown, so every check below counts from this
    // number.
    const std::size_t before = backend->voices().size();
    team(0).pets[0].hp = 0;
    scene->playPetDeathSound(false);
    EXPECT_EQ(backend->voices().size(), before + 1);
    // The hit reaction asked first; the death sequence asks again.
    scene->playPetDeathAndSwitch(false, nullptr, false);
    // The third request for the same pet, after a direct one and the one within the death
    // sequence.
    scene->playPetDeathSound(false);
    EXPECT_EQ(backend->voices().size(), before + 1);

    scene->skipBattle();
    // The silence checked below only means something if the skip has really brought the battle to
    // its end.
    ASSERT_TRUE(scene->battleEnding());
    // This pet has not cried yet, so the rule of one cry per pet cannot explain its silence; only
    // the skip can.
    team(1).pets[0].hp = 0;
    scene->playPetDeathSound(true);
    int runs = 0;
    scene->playPetDeathAndSwitch(
        true, [&runs] { ++runs; }, false);
    // Frames are run so that a cry started later in the death sequence would be counted too.
    for (int i = 0; i < 240; ++i)
        frame();
    EXPECT_EQ(backend->voices().size(), before + 1) << "a cry after the skip";
}

// One grave per fallen pet: a repeated request never plays it twice, the latest continuation given
// runs at its end, an empty one replaces nothing, and one that comes after the end runs at once.
TEST_F(Lifecycle, AGraveRisesOnceAndRunsTheLatestContinuation)
{
    struct Case {
        const char* name;
        std::vector<const char*> during; // requests while the grave plays; "" for an empty one
        std::string ranAtEnd;
    };
    // In the second case, for example, "a" starts the grave and "b" takes its place as
    // continuation, so the end runs "b" alone and not "ab".
    const Case cases[] = {
        {"one", {"a"}, "a"},
        {"a later one replaces", {"a", "b"}, "b"},
        {"an empty one does not", {"a", ""}, "a"},
        {"the hit reaction asked first", {"", "b"}, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requested.clear();
        useEffects();
        ASSERT_NE(show(skirmish(), true), nullptr);
        team(1).pets[0].hp = 0;
        std::string ran;
        // All requests are made before a single frame passes, so each one after the first meets a
        // grave that is already playing.
        for (const char* name : c.during) {
            const std::string id = name;
            // An empty name becomes an empty std::function, the form in which a caller asks for
            // the grave without wanting to continue from it.
            scene->playPetGraveVisual(
                true, id.empty() ? std::function<void()>() : [&ran, id] { ran += id; });
        }
        // One load of the grave effect stands for one start, however many requests were made.
        EXPECT_EQ(std::count(requested.begin(), requested.end(), "/assets/ani/71000.bin"), 1);
        const auto graves = named("battle-pet-grave");
        ASSERT_EQ(graves.size(), 1u);
        EXPECT_EQ(graves[0]->getLocalZOrder(), 5);
        // The grave stands about 48.85 above the holder: 68.85 up and 20 back down.
        EXPECT_FLOAT_EQ(graves[0]->getPositionY(), scene->holder(1)->getPositionY() + 68.8484878540039f - 20.0f);
        EXPECT_GT(graves[0]->getScaleX(), 0.0f) << "only the player's grave is mirrored";
        EXPECT_FALSE(scene->rig(1)->isVisible());
        EXPECT_EQ(ran, "");
        // The grave node leaving the stage is taken as its end, and the continuation must have run
        // by then.
        ASSERT_GE(secondsUntil([&] { return named("battle-pet-grave").empty(); }), 0.0f);
        EXPECT_EQ(ran, c.ranAtEnd);
        // With the grave over, the call runs its continuation before it returns: "b" becomes
        // "blate", and no new node appears.
        scene->playPetGraveVisual(true, [&ran] { ran += "late"; });
        EXPECT_EQ(ran, c.ranAtEnd + "late");
        EXPECT_TRUE(named("battle-pet-grave").empty());
        drawing::setBattleEffectSource({});
    }
}

// Both pets down in one blow: a grave waits while the other pet's final movement plays, and a
// later request with a continuation takes over the waiting one's.
TEST_F(Lifecycle, AGraveWaitsForTheOtherFallenPetsMovement)
{
    useEffects();
    ASSERT_NE(show(skirmish(), true), nullptr);
    team(0).pets[0].hp = 0;
    team(1).pets[0].hp = 0;
    cocostudio::ArmatureAnimation* other = scene->rig(0)->getAnimation();
    // Slowed to a fifth so that the movement lasts over many frames and the wait can be observed;
    // the check for more than 0.5 s below confirms it.
    other->setSpeedScale(0.2f);
    // The last 0 plays the movement without a loop, so isComplete() can become true.
    other->play("hit", 0, 0);
    std::string ran;
    scene->playPetGraveVisual(true, [&ran] { ran += "a"; });
    // Replaces the waiting "a". The empty request after it must leave "b" in place.
    scene->playPetGraveVisual(true, [&ran] { ran += "b"; });
    scene->playPetGraveVisual(true, nullptr);
    // While it waits, the grave exists only as this scheduled callback; no node has been added to
    // the stage.
    EXPECT_TRUE(scene->isScheduled("grave-wait-player"));
    EXPECT_TRUE(named("battle-pet-grave").empty());
    const float hit = secondsUntil([&] { return other->isComplete(); });
    ASSERT_GT(hit, 0.5f);
    // The waiting callback looks at the other pet once per frame, so it gets one more frame to
    // notice the end.
    frame();
    EXPECT_FALSE(scene->isScheduled("grave-wait-player"));
    EXPECT_EQ(named("battle-pet-grave").size(), 1u) << "the grave rises when the other pet's movement ends";
    ASSERT_GE(secondsUntil([&] { return named("battle-pet-grave").empty(); }), 0.0f);
    EXPECT_EQ(ran, "b");

    // Revived while waiting: no grave, the continuation runs.
    team(0).pets[0].hp = 0;
    // The second pet is used because the first one's grave has already played, and a new request
    // for that one would run its continuation at once.
    team(1).pets[1].hp = 0;
    team(1).activeIndex = 1;
    // The movement is started again, still slowed, so that there is something to wait for.
    other->play("hit", 0, 0);
    ran.clear();
    scene->playPetGraveVisual(true, [&ran] { ran += "c"; });
    frame();
    // Revived only after one frame of waiting, so the change has to be noticed by the wait and not
    // by the request.
    team(1).pets[1].hp = 10;
    frame();
    EXPECT_EQ(ran, "c");
    EXPECT_TRUE(named("battle-pet-grave").empty());
}

// The fallen pet is marked in the roster and the first living pet after it enters; the last one
// leaves the side empty and the rounds counter as it was.
TEST_F(Lifecycle, ASwitchBringsInTheNextLivingPet)
{
    // The side as it stands when the active pet has just fallen, and the index that must become
    // active.
    struct Case {
        const char* name;
        std::size_t active;
        std::vector<bool> alive; // after the fall of the active pet
        std::size_t next; // the pet count when none is left
    };
    // The search only goes forward. In the third case pet 0 is alive but stands before the fallen
    // pet 1, and pet 2 is dead, so nobody enters and next is 3, the pet count.
    const Case cases[] = {
        {"the next one", 0, {false, true, true}, 1},
        {"over a dead one", 0, {false, false, true}, 2},
        {"only those after it", 1, {true, false, false}, 3},
        {"the last one", 2, {false, false, false}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useEffects();
        BattlePayload payload = skirmish(3);
        ASSERT_EQ(payload.defender.pets.size(), 3u);
        payload.defender.activeIndex = c.active;
        for (std::size_t i = 0; i < 3; ++i) {
            payload.defender.pets[i].hp = c.alive[i] ? 50 : 0;
            // The falling pet has no hp but is not yet marked dead, because setting that mark is
            // part of what the switch must do.
            payload.defender.pets[i].dead = !c.alive[i] && i != c.active;
        }
        ASSERT_NE(show(payload, true), nullptr);
        scene->buildTopHeader();
        // Any value other than 20 would do: a reset and an untouched counter can then be told
        // apart.
        scene->state().remainingRounds = 7;
        ASSERT_NE(scene->roundCounter(), nullptr);
        scene->roundCounter()->setValue("7");
        // Pets that were dead from the start may have marks already, so only the increase by one
        // is checked.
        const std::size_t marks = deadMarks();
        // Kept now, because activeIndex moves on during the switch.
        const int64_t fallen = team(1).pets[c.active].petId;

        int runs = 0;
        scene->playPetDeathAndSwitch(
            true, [&runs] { ++runs; }, false);
        EXPECT_TRUE(scene->switching(1));
        int again = 0;
        scene->playPetDeathAndSwitch(
            true, [&again] { ++again; }, false);
        // The second caller is let go without a second switch; the first continuation still runs
        // once, at the end.
        EXPECT_EQ(again, 1) << "a second request meanwhile is answered at once";

        const bool next = c.next < 3;
        // True between the choice of the next pet and the end of its entrance. With nobody left it
        // stays false, and the wait below ends through runs alone.
        const auto entered = [&] {
            return next && team(1).activeIndex == c.next && !named("battle-pet-appear-overlay").empty();
        };
        ASSERT_GE(secondsUntil([&] { return runs > 0 || entered(); }, 20.0f), 0.0f);
        EXPECT_TRUE(team(1).pets[c.active].dead);
        EXPECT_EQ(team(1).pets[c.active].hp, 0);
        EXPECT_EQ(deadMarks(), marks + 1);
        if (next) {
            EXPECT_EQ(runs, 0) << "the replay waits for the entrance";
            ASSERT_NE(scene->rig(1), nullptr);
            // The new rig is already in place but hidden until its entrance effect is over.
            EXPECT_FALSE(scene->rig(1)->isVisible());
            // A new pet starts a new count of 20 rounds, both in the text shown and in the state
            // behind it.
            EXPECT_EQ(scene->roundCounter()->text(), "20");
            EXPECT_EQ(scene->state().remainingRounds, 20);
            ASSERT_GE(secondsUntil([&runs] { return runs > 0; }), 0.0f);
            EXPECT_TRUE(scene->rig(1)->isVisible());
            EXPECT_NE(qarn::battle::activePetState(team(1))->petId, fallen);
        } else {
            // With nobody to follow, the index stays on the fallen pet instead of moving past the
            // end of the list.
            EXPECT_EQ(team(1).activeIndex, c.active);
            EXPECT_EQ(scene->rig(1), nullptr) << "the last pet leaves no rig";
            EXPECT_EQ(scene->roundCounter()->text(), "7");
            EXPECT_EQ(scene->state().remainingRounds, 7);
        }
        EXPECT_EQ(runs, 1);
        // The side must be released at the end, or the next death would be answered as a repeated
        // request.
        EXPECT_FALSE(scene->switching(1));
        drawing::setBattleEffectSource({});
    }
}

// The duel at two speeds, with and without its effects: the damage lands once, when the pets meet,
// and the replay goes on after they are back; a duel asked for meanwhile only applies its damage.
TEST_F(Lifecycle, TheDuelChargesOnceAndLandsOnTheMeeting)
{
    struct Case {
        const char* name;
        int speed;
        bool effects;
    };
    // The case without effects leaves out both files, so the banner and the clash take no time and
    // only the charge remains.
    const Case cases[] = {{"normal", 0, true}, {"fast", 2, true}, {"no effects", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requested.clear();
        if (c.effects)
            useEffects();
        else
            useEffects(allOf({"/assets/ani/71010.bin", "/assets/ani/71012.bin"}));
        ASSERT_NE(show(skirmish(), true), nullptr);
        scene->setSpeed(c.speed);
        // Two measures of the same speed: movements are multiplied by the time scale, while
        // animation lengths are divided by the multiplier.
        const float ts = qarn::battle::battleTimeScale(c.speed);
        const float m = qarn::battle::battleSpeedMultiplier(c.speed);
        // The places before the duel; both pets must be back on them when it is over.
        const cocos2d::Vec2 home[2] = {scene->holder(0)->getPosition(), scene->holder(1)->getPosition()};
        std::vector<std::string> steps;
        cocos2d::Vec2 atImpact;
        // The continuation is the first argument and the damage the second, although the damage
        // runs first.
        scene->playSuddenDeathDuel([&] { steps.push_back("done"); },
                                   [&] {
                                       steps.push_back("impact");
                                       // Read inside the callback, because the pets move on
                                       // straight after the meeting.
                                       atImpact = scene->holder(0)->getPosition();
                                   });
        ASSERT_EQ(named("battle-duel").size(), 1u);
        cocos2d::Node* root = named("battle-duel")[0];
        // While a duel runs, a second one calls both functions before it returns, damage first,
        // and adds no second node.
        scene->playSuddenDeathDuel([&] { steps.push_back("second done"); }, [&] { steps.push_back("second impact"); });
        EXPECT_EQ(steps, (std::vector<std::string>{"second impact", "second done"}));
        steps.clear();

        // The banner's length, then the clash effects' (made when the banner ends), then the charge.
        float banner = 0, clash = 0;
        if (c.effects) {
            ASSERT_EQ(requested.size(), 1u);
            const auto* player = dynamic_cast<BinAnimationPlayer*>(root->getChildren().back());
            ASSERT_NE(player, nullptr);
            // The banner plays at 0.55 times the battle speed, so 1.1 s of animation with a
            // multiplier of 1 last 2 s.
            banner = player->getDuration() / (0.55f * m);
        }
        // The banner is the first request and the two clash effects are the second and third, so a
        // third request marks the banner's end.
        EXPECT_NEAR(secondsUntil([&] { return requested.size() == 3; }), banner, 2 * kDt);
        if (c.effects) {
            cocos2d::Node* marker = root->getChildren().at(0)->getChildren().at(0);
            ASSERT_EQ(marker->getChildrenCount(), 1u);
            // The clash effects play at 0.45 times the battle speed; one of them is enough to know
            // the length.
            clash = static_cast<BinAnimationPlayer*>(marker->getChildren().at(0))->getDuration() / (0.45f * m);
        }
        // Measured from the end of the previous wait, so this covers only the clash and the
        // charge, and doneAt only the way back.
        const float impactAt = secondsUntil([&] { return !steps.empty(); });
        EXPECT_NEAR(impactAt, clash + 1.05f * ts, 4 * kDt);
        EXPECT_NEAR(atImpact.x, -130.0f, 0.01f);
        EXPECT_FLOAT_EQ(atImpact.y, home[0].y);
        const float doneAt = secondsUntil([&] { return steps.size() > 1; });
        EXPECT_NEAR(doneAt, 0.52f * ts, 3 * kDt);
        EXPECT_EQ(steps, (std::vector<std::string>{"impact", "done"}));
        EXPECT_EQ(scene->holder(0)->getPosition(), home[0]);
        EXPECT_EQ(scene->holder(1)->getPosition(), home[1]);
        EXPECT_TRUE(named("battle-duel").empty());
        // One banner and two clash effects in all, so the duel asked for meanwhile loaded nothing.
        EXPECT_EQ(
            requested,
            (std::vector<std::string>{"/assets/ani/71010.bin", "/assets/ani/71012.bin", "/assets/ani/71012.bin"}));
        drawing::setBattleEffectSource({});
    }
}

// The support pet comes down, acts and leaves: the damage once, the caller's step before the
// entrance goes, with a rig that cannot be loaded and with effects missing alike.
TEST_F(Lifecycle, ASupportPetEntersActsAndLeaves)
{
    struct Case {
        const char* name;
        bool opponent;
        const char* rigPath; // null: the template's own
        std::set<std::string> leftOut;
    };
    // Each kind of missing asset is tried alone and then both together; the expected steps are the
    // same in every case.
    const Case cases[] = {
        {"player", false, nullptr, {}},
        {"opponent", true, nullptr, {}},
        {"rig missing", false, "/assets/pets/none.pet.bin", {}},
        {"no effects", true, nullptr,
         allOf({"/assets/ani/71004.bin", "/assets/ani/71006.bin", "/assets/ani/71005.bin", "/assets/ani/71009.bin"})},
        {"rig and effects missing", false, "/assets/pets/none.pet.bin",
         allOf({"/assets/ani/71004.bin", "/assets/ani/71006.bin", "/assets/ani/71005.bin", "/assets/ani/71009.bin"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useEffects(c.leftOut);
        BattlePayload payload = skirmish();
        ASSERT_NE(show(payload, true), nullptr);
        // Taken as a copy, so the changed rig path reaches only this call and not the payload's
        // template.
        BattlePetTemplate support = templateOf(payload, c.opponent ? payload.defender : payload.attacker, 1);
        if (c.rigPath)
            support.rigPath = c.rigPath;
        std::vector<std::string> steps;
        // The first function notes whether the entrance is still on stage, so a step that came
        // after the removal would be recorded under another name and fail the comparison.
        scene->showSupportPet(
            c.opponent, support, "skill",
            [&] { steps.push_back(named("battle-support-pet").empty() ? "done after removal" : "done"); },
            [&] {
                const auto roots = named("battle-support-pet");
                // The damage must coincide with a figure that can be seen, even when its rig could
                // not be loaded.
                const bool shown = roots.size() == 1 && roots[0]->getChildByName("battle-support-figure")->isVisible();
                steps.push_back(shown ? "impact" : "impact unseen");
            },
            nullptr, "normal_skill");
        const auto roots = named("battle-support-pet");
        ASSERT_EQ(roots.size(), 1u);
        const float w = scene->visibleSize().width;
        // Off the middle by 13 percent of the visible width, to the left for the player: with a
        // width of 1000 the entrance stands at -130.
        EXPECT_FLOAT_EQ(roots[0]->getPositionX(), (c.opponent ? 0.13f : -0.13f) * w);
        EXPECT_FLOAT_EQ(roots[0]->getPositionY(), scene->holder(0)->getPositionY());
        EXPECT_EQ(roots[0]->getLocalZOrder(), 4);
        // Checked only where no effect is left out. The missing rig belongs here too, so its
        // figure node must exist and start hidden.
        if (c.leftOut.empty()) {
            EXPECT_FALSE(roots[0]->getChildByName("battle-support-figure")->isVisible()) << "hidden until it lands";
            EXPECT_TRUE(steps.empty());
        }
        ASSERT_GE(secondsUntil([&] { return steps.size() == 2; }, 20.0f), 0.0f);
        EXPECT_EQ(steps, (std::vector<std::string>{"impact", "done"}));
        // The entrance goes after the caller's step, so one frame is allowed for its removal.
        frame();
        EXPECT_TRUE(named("battle-support-pet").empty());
        // Runs on for a while so that a step repeated late would still be counted.
        for (int i = 0; i < 60; ++i)
            frame();
        EXPECT_EQ(steps.size(), 2u) << "each step once";
        drawing::setBattleEffectSource({});
    }

    // Without a rig path nothing is shown: the damage, then the step.
    BattlePayload payload = skirmish();
    ASSERT_NE(show(payload, true), nullptr);
    BattlePetTemplate bare = templateOf(payload, payload.attacker, 1);
    // An empty path differs from one that fails to load: no entrance is made, and both functions
    // run before the call returns.
    bare.rigPath.clear();
    std::vector<std::string> steps;
    scene->showSupportPet(
        false, bare, "skill", [&] { steps.push_back("done"); }, [&] { steps.push_back("impact"); }, nullptr, "");
    EXPECT_EQ(steps, (std::vector<std::string>{"impact", "done"}));
    EXPECT_TRUE(named("battle-support-pet").empty());
}

// Compares a rendered frame of the entrance, taken at the damage callback, with a stored picture.
TEST_F(Lifecycle, SupportEntranceScreenshot)
{
    std::string error;
    // Drawing needs a GL context, so it is made before the scene creates its sprites and textures.
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    useEffects();
    BattlePayload payload = skirmish();
    ASSERT_NE(show(payload, true), nullptr);
    const BattlePetTemplate support = templateOf(payload, payload.attacker, 1);
    bool landed = false;
    scene->showSupportPet(
        false, support, "skill", nullptr, [&landed] { landed = true; }, nullptr, "normal_skill");
    // The moment the support pet strikes, beam and marker shown.
    ASSERT_GE(secondsUntil([&landed] { return landed; }, 20.0f), 0.0f);
    // Compared as soon as the wait ends, since another step would move the entrance on from the
    // strike.
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/battle/support-reference.png",
                                            qarn::test::binaryDir() + "/battle-support-actual.png", true);
}

} // namespace
