// The acting pet's presentation: when the impact and the movement come for each timing of its skill
// at each speed, whether it travels, which movement a rig without the asked one plays, the sound
// cue, and the ways an action ends early.
#include "ActionFixture.h"

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "PixelTestSupport.h"
#include "ReferenceImage.h"
#include "animation/CharacterRigPresentation.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"

using namespace battletest;

namespace {

class PetAction : public ActionTest {};

float standingPlaybackSpeed(float speed)
{
    return qarn::animation::CharacterRigPresentation::standingPlaybackSpeed(speed);
}

TEST_F(PetAction, TheImpactAndTheMovementFollowTheSkillsTimingAtEachSpeed)
{
    struct Case {
        const char* name;
        const char* fields; // the skill entry's timing
        int speed;
        float multiplier;
        float impact; // seconds after the call, in units of the step scale unless absolute
        float start;
        bool absolute; // the values are seconds, not multiples of the step scale
    };
    const Case cases[] = {
        {"no timing", "{}", 0, 1, 0.18f, 0, false},
        {"no timing at the highest speed", "{}", 2, 1, 0.18f, 0, false},
        {"before, floored after scaling", R"({"timingMode":"before","timeOffset":-0.5})", 0, 1, 0, 0.02f, true},
        {"before at x1.25", R"({"timingMode":"before","timeOffset":0})", 1, 1, 0, 0.35f, false},
        {"after", R"({"timingMode":"after","timeOffset":0})", 0, 1, 0.48f, 0, false},
        {"after, a sequence's follow-up", R"({"timingMode":"after","timeOffset":0})", 0, 2, 0.48f, 0, false},
        {"parallel, late", R"({"timingMode":"parallel","timeOffset":0.1})", 1, 1, 0.28f, 0, false},
        {"parallel, early", R"({"timingMode":"parallel","timeOffset":-0.2})", 2, 1, 0, 0.2f, false},
        {"parallel within a hundredth", R"({"timingMode":"parallel","timeOffset":0.005})", 0, 1, 0.18f, 0, false},
        {"an unknown mode counts as parallel", R"({"timingMode":"sideways","timeOffset":0.3})", 0, 2, 0.48f, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(stage(c.speed, c.multiplier), nullptr);
        configure("basic_attack", c.fields);
        onlyMovements(0, {"attack", "stand", "hit"}, 600);
        const float unit = c.absolute ? 1.0f : timeScale() / c.multiplier;
        const Timeline line = act(0, "attack", "basic_attack", false, 3.0f);
        EXPECT_EQ(line.impacts, 1);
        EXPECT_EQ(line.movement, "attack");
        EXPECT_NEAR(line.impact, c.impact * unit, kSlack);
        EXPECT_NEAR(line.start, c.start * unit, kSlack);
    }
}

// The movement ending before the timed impact brings the impact forward; the timer then does
// nothing. The travel threshold is half a point either way.
TEST_F(PetAction, TravelAndAnImpactBroughtForwardByTheMovementsEnd)
{
    struct Case {
        const char* name;
        const char* fields;
        bool travels;
        bool early; // the movement ends long before the timer
    };
    const Case cases[] = {
        {"0.4 points stays", R"({"petOffsetX":0.4,"petOffsetY":0})", false, false},
        {"0.6 points goes", R"({"petOffsetX":0.6,"petOffsetY":0})", true, false},
        {"up 0.6 points goes", R"({"petOffsetX":0,"petOffsetY":-0.6})", true, false},
        {"a far target", R"({"petOffsetX":120})", true, false},
        {"a timer after the movement", R"({"timingMode":"after","timeOffset":2})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(stage(), nullptr);
        configure("basic_attack", c.fields);
        onlyMovements(0, {"attack", "stand", "hit"}, 30);
        cocos2d::Node* holder = scene->holder(0);
        const cocos2d::Vec2 home = holder->getPosition();
        float moved = 0, ended = -1;
        cocostudio::ArmatureAnimation* animation = scene->rig(0)->getAnimation();
        const Timeline line = act(0, "attack", "basic_attack", false, 4.0f, [&](float t, Timeline&) {
            moved = std::max(moved, holder->getPosition().distance(home));
            if (ended < 0 && animation->getCurrentMovementID() == "attack" && animation->isComplete())
                ended = t;
        });
        EXPECT_EQ(line.impacts, 1);
        EXPECT_EQ(line.completions, 1);
        EXPECT_EQ(holder->getPosition(), home);
        EXPECT_EQ(holder->getLocalZOrder(), 4);
        if (c.travels) {
            EXPECT_GT(moved, 0.3f);
        } else {
            EXPECT_EQ(moved, 0.0f);
        }
        if (c.early) {
            ASSERT_GT(ended, 0.0f);
            EXPECT_NEAR(line.impact, ended, kSlack);
            EXPECT_LT(line.impact, 2.0f);
        }
    }
}

TEST_F(PetAction, ARigWithoutTheMovementFallsBackDownToTheLunge)
{
    struct Case {
        const char* name;
        int side;
        const char* asked;
        std::initializer_list<const char*> has;
        const char* plays; // "" for none
        float lunge;       // the holder's distance at the impact, toward the opponent
    };
    const Case cases[] = {
        {"attack as asked", 0, "attack", {"attack", "skill", "stand"}, "attack", 0},
        {"skill for a missing attack", 0, "attack", {"skill", "stand"}, "skill", 0},
        {"attack for a missing skill", 1, "skill", {"attack", "stand"}, "attack", 0},
        {"nothing asked means attack", 0, "", {"attack", "stand"}, "attack", 0},
        {"only stand: the lunge", 0, "attack", {"stand"}, "", 35},
        {"only stand, the defender lunges left", 1, "skill", {"stand"}, "", 35},
        {"not even stand", 0, "attack", {"hit"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(stage(), nullptr);
        configure("basic_attack", "{}");
        configure("basic_attack", "{}", scene->state().defender.pets[0].petTemplateId);
        onlyMovements(c.side, c.has, 30);
        const cocos2d::Vec2 home = scene->holder(c.side)->getPosition();
        const Timeline line = act(c.side, c.asked, "basic_attack");
        EXPECT_EQ(line.impacts, 1);
        EXPECT_EQ(line.completions, 1);
        EXPECT_EQ(line.movement, c.plays);
        EXPECT_NEAR(line.atImpact, c.lunge, 0.5f);
        EXPECT_NEAR(line.farthest, c.lunge, 0.5f);
        EXPECT_EQ(scene->holder(c.side)->getPosition(), home);
        EXPECT_EQ(scene->holder(0)->getLocalZOrder(), 4);
        EXPECT_EQ(scene->holder(1)->getLocalZOrder(), 4);
    }
}

// The cue plays on the first frame after its delay while the action lives, and never for an action
// that ended or was skipped first.
TEST_F(PetAction, TheSoundCuePlaysOnceOnlyWhileTheActionLives)
{
    struct Case {
        const char* name;
        float audioDelay;
        bool skip; // the presentation moves on just after the start
    };
    const Case cases[] = {
        {"at once", 0, false},
        {"after its delay", 0.1f, false},
        {"a delay longer than the movement", 5, false},
        {"skipped first", 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(stage(), nullptr);
        configure("normal_skill", "{\"audioDelaySeconds\":" + std::to_string(c.audioDelay) + "}");
        onlyMovements(0, {"attack", "stand"}, 60);
        bool skipped = false;
        const Timeline line = act(0, "attack", "normal_skill", true, 8.0f, [&](float, Timeline&) {
            if (c.skip && !skipped) {
                skipped = true;
                scene->beginActionPresentation();
            }
        });
        EXPECT_EQ(line.completions, 1);
        if (c.skip || c.audioDelay > 1) {
            EXPECT_EQ(line.cues, 0);
            continue;
        }
        ASSERT_EQ(line.cues, 1);
        // The configured delay is in the movement's own time.
        const qarn::battle::BattlePetTemplate* entry = qarn::battle::findPetTemplate(scene->state(), kActor);
        ASSERT_NE(entry, nullptr);
        const float playback = standingPlaybackSpeed(entry->animationSpeed);
        EXPECT_NEAR(line.cue, c.audioDelay / playback, kSlack);
    }
}

// A cue still waiting when the battle scene goes leaves nothing listening behind.
TEST_F(PetAction, AWaitingCueGoesWithTheScene)
{
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    ASSERT_FALSE(dispatcher->hasEventListener(cocos2d::Director::EVENT_AFTER_DRAW));
    ASSERT_NE(stage(), nullptr);
    configure("normal_skill", R"({"audioDelaySeconds":30})");
    onlyMovements(0, {"attack", "stand"}, 6000);
    int cues = 0;
    scene->beginActionPresentation();
    scene->playPetActionAnimation(
        false, "attack", [] {}, [] {}, false, nullptr, 1.25f, "normal_skill", [&] { ++cues; }, 0);
    frame(kDt);
    EXPECT_TRUE(dispatcher->hasEventListener(cocos2d::Director::EVENT_AFTER_DRAW));
    leave();
    for (int i = 0; i < 10; ++i)
        frame(kDt);
    EXPECT_FALSE(dispatcher->hasEventListener(cocos2d::Director::EVENT_AFTER_DRAW));
    EXPECT_EQ(cues, 0);
}

// An impact wave that ends the action while the pet is away puts it home at once and keeps the
// holder's other timers; a rig switched off the stage before its delayed movement ends the action
// then.
TEST_F(PetAction, EndingEarly)
{
    ASSERT_NE(stage(), nullptr);
    configure("special_skill", R"({"petOffsetX":120})");
    onlyMovements(0, {"attack", "stand"}, 120);
    cocos2d::Node* holder = scene->holder(0);
    const cocos2d::Vec2 home = holder->getPosition();
    bool returned = false, otherTimer = false;
    const Timeline line = act(0, "attack", "special_skill", false, 4.0f, [&](float, Timeline& now) {
        if (!returned && now.impacts > 0 && holder->getPositionX() - home.x > 50) {
            returned = true;
            holder->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.05f),
                                                        cocos2d::CallFunc::create([&] { otherTimer = true; }),
                                                        nullptr));
            EXPECT_TRUE(scene->runPendingReturn(0));
            EXPECT_EQ(holder->getPosition(), home) << "snapped home";
            EXPECT_EQ(now.completions, 1);
        }
    });
    ASSERT_TRUE(returned);
    EXPECT_TRUE(otherTimer) << "the early return stopped more than the way out";
    EXPECT_EQ(line.completions, 1);
    EXPECT_EQ(line.impacts, 1);
    EXPECT_EQ(holder->getPosition(), home);

    // The movement waits 0.35 s; the rig leaves the stage before.
    ASSERT_NE(stage(), nullptr);
    configure("basic_attack", R"({"timingMode":"before","timeOffset":0})");
    onlyMovements(0, {"attack", "stand"}, 60);
    const Timeline detached = act(0, "attack", "basic_attack", false, 3.0f, [&](float t, Timeline&) {
        if (t > 0.1f)
            scene->dropRig(0);
    });
    EXPECT_EQ(detached.impacts, 1);
    EXPECT_EQ(detached.completions, 1);
    EXPECT_NEAR(detached.complete, 0.35f, kSlack + 0.011f);
}

// The acting pet out at its target with the skill's effect over the target.
TEST_F(PetAction, Screenshot)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    ASSERT_NE(stage(), nullptr);
    configure("special_skill", R"({"effectId":71113,"petOffsetX":120,"zOrder":20})");
    int impacts = 0, completions = 0;
    const cocos2d::Vec2 home = scene->holder(0)->getPosition();
    scene->beginActionPresentation();
    scene->playPetActionAnimation(
        false, "attack", [&] { ++completions; }, [&] { ++impacts; }, false, nullptr, 1.25f, "special_skill", {}, 0);
    for (int i = 0; i < 120 && impacts == 0; ++i)
        frame(kDt);
    ASSERT_EQ(impacts, 1);
    scene->playActionImpactEffects(attack("special_skill"), 0);
    for (int i = 0; i < 24; ++i)
        frame(kDt);
    EXPECT_GT(scene->holder(0)->getPositionX() - home.x, 50.0f) << "out at the target";
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/battle/action-reference.png",
                                            qarn::test::binaryDir() + "/battle-action-actual.png", true);
    for (int i = 0; i < 600 && completions == 0; ++i)
        frame(kDt);
    EXPECT_EQ(completions, 1);
}

} // namespace
