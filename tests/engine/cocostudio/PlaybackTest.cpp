/*
 * Drives an ArmatureAnimation by hand, one sixtieth of a second at a time, and checks the poses
 * and events that come out. The fixture builds the sample rig in memory, has it read into
 * ArmatureDataManager and adds a tween per bone; a test then starts a movement, advances time with
 * steps() and reads pose() and log. Movement and frame events go into that one log, so its order
 * shows which came first. The step counts rest on stand lasting 20 frames and attack 12.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CocoStudio.h"
#include "rig/RigWriter.h"

using namespace cocostudio;
namespace rig = qarn::tools::rig;

namespace {

// The expected step counts assume this length: at speed scale 1, one step uses up one frame of a
// movement's duration.
constexpr float kPlaybackFrame = 1.0f / 60.0f;

// An animation driving one tween per bone of the sample rig, without any scene graph.
class Playback : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig::RigFiles files;
        ASSERT_TRUE(rig::buildRig(rig::sampleRig(), files, nullptr));
        DataInfo info;
        info.filename = "memory-rig://pets/sample";
        DataReaderHelper::addDataFromCache(files.xml, &info);
        animation = ArmatureAnimation::create(nullptr);
        animation->retain();
        animation->setAnimationData(ArmatureDataManager::getInstance()->getAnimationData("sample"));
        for (const char* bone : {"body", "head", "arm"})
            animation->addTween(Tween::create(bone, nullptr));
        animation->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string& id) {
            // Indexed by the enum value, so the names must stay in the order of MovementEventType:
            // 0 START, 1 COMPLETE, 2 LOOP_COMPLETE.
            static const char* names[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
            log.push_back(std::string(names[type]) + " " + id);
        });
        animation->setFrameEventCallFunc([this](Bone*, const std::string& name, int origin, int) {
            log.push_back("frame " + name + " " + std::to_string(origin));
        });
    }
    void TearDown() override
    {
        animation->release();
        ArmatureDataManager::destroyInstance();
    }

    void steps(int frames)
    {
        for (int i = 0; i < frames; ++i)
            animation->update(kPlaybackFrame);
    }
    // The bone must be one that SetUp gave a tween, because the result of getTween is used
    // unchecked.
    const FrameData& pose(const char* bone) { return animation->getTween(bone)->getTweenData(); }

    cocos2d::AutoreleasePool pool;
    ArmatureAnimation* animation = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(Playback, LoopingMovementStartsOnceAndReportsEveryPass)
{
    animation->play("stand", 0, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"START stand"}));
    EXPECT_EQ(animation->getCurrentMovementID(), "stand");
    EXPECT_EQ(animation->getRawDuration(), 20);
    steps(19);
    EXPECT_EQ(log.size(), 1u);
    steps(1);
    EXPECT_EQ(log.back(), "LOOP_COMPLETE stand");
    steps(20);
    EXPECT_EQ(log, (std::vector<std::string>{"START stand", "LOOP_COMPLETE stand", "LOOP_COMPLETE stand"}));
    EXPECT_FALSE(animation->isComplete());
}

TEST_F(Playback, PoseFollowsTheKeyFramesOverTime)
{
    animation->play("stand", 0, 1);
    // Pass progress p shows movement frame 19·p.
    struct Row {
        int frames;
        float bodyY;
    };
    // At 5 steps p is 0.25, so frame 4.75 is shown, and 4.75/10 of the rise to 4 gives 1.9. At 15
    // steps frame 14.25 lies 4.25/9 of the way down from frame 10 to frame 19, about 2.11. Step 25
    // is step 5 of the second pass.
    const Row rows[] = {{0, 0.0f}, {5, 1.9f}, {10, 3.8f}, {15, 4 * (1 - (14.25f - 10) / 9)}, {20, 0.0f}, {25, 1.9f}};
    int done = 0;
    for (const Row& row : rows) {
        steps(row.frames - done);
        done = row.frames;
        EXPECT_NEAR(pose("body").y, row.bodyY, 1e-3f) << row.frames;
        // The head's pose is relative to the body: it stays 60 above it.
        EXPECT_NEAR(pose("head").y, 60.0f, 1e-3f) << row.frames;
    }

    animation->play("attack", 0, 0);
    steps(3); // frame 11·3/12 = 2.75 of the arm's swing from 0 (frame 0) to 90 degrees (frame 6)
    EXPECT_NEAR(pose("arm").skewX, 2.75f / 6 * cocos2d::detail::kPiF / 2, 1e-4f);
    steps(6); // 8.25: swinging toward the closing frame, which holds 90 degrees
    EXPECT_NEAR(pose("arm").skewX, cocos2d::detail::kPiF / 2, 1e-4f);
    EXPECT_NEAR(pose("arm").skewY, -cocos2d::detail::kPiF / 2, 1e-4f);
}

TEST_F(Playback, OneShotFiresFrameEventThenCompletesAndHoldsItsLastFrame)
{
    animation->play("attack", 0, 0);
    // Six steps reach only frame 11·6/12 = 5.5, short of the key frame at 6 that carries the
    // event.
    steps(6);
    EXPECT_EQ(log, (std::vector<std::string>{"START attack"}));
    steps(1); // frame 6.4: the swing key frame is entered
    EXPECT_EQ(log.back(), "frame hit 6");
    steps(4);
    EXPECT_FALSE(animation->isComplete());
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"START attack", "frame hit 6", "COMPLETE attack"}));
    EXPECT_TRUE(animation->isComplete());
    steps(30);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(animation->isComplete());
    EXPECT_EQ(animation->getCurrentMovementID(), "attack");
    EXPECT_NEAR(pose("arm").skewX, cocos2d::detail::kPiF / 2, 1e-4f);
}

TEST_F(Playback, SpeedScaleStretchesTime)
{
    struct Row {
        float speed;
        int framesToComplete;
    };
    // A pass of 12 frames takes 12 / speed steps: 6 at double speed, 24 at half. The scale is set
    // before play() and survives it.
    for (const Row& row : {Row{2.0f, 6}, Row{0.5f, 24}, Row{1.0f, 12}}) {
        animation->setSpeedScale(row.speed);
        animation->play("attack", 0, 0);
        steps(row.framesToComplete - 1);
        EXPECT_FALSE(animation->isComplete()) << row.speed;
        steps(1);
        EXPECT_TRUE(animation->isComplete()) << row.speed;
        EXPECT_FLOAT_EQ(animation->getSpeedScale(), row.speed);
    }
}

TEST_F(Playback, GotoAndPauseAppliesThePoseAtOnceAndHoldsIt)
{
    animation->play("stand", 0, 1);
    log.clear();
    animation->gotoAndPause(5);
    // Frame 5 is halfway up the rise from 0 to 4 at frame 10, and the value is there before a step
    // is taken.
    EXPECT_NEAR(pose("body").y, 2.0f, 1e-4f);
    EXPECT_TRUE(animation->isPause());
    steps(30);
    EXPECT_NEAR(pose("body").y, 2.0f, 1e-4f);

    // The last frame of a loop is shown, not wrapped round to the first.
    animation->gotoAndPause(19);
    EXPECT_NEAR(pose("body").y, 0.0f, 1e-4f);
    animation->gotoAndPause(10);
    EXPECT_NEAR(pose("body").y, 4.0f, 1e-4f);
    EXPECT_TRUE(log.empty());

    animation->resume();
    steps(10); // frames 10 -> 19.5 of 20: the pass ends within these steps
    EXPECT_EQ(log, (std::vector<std::string>{"LOOP_COMPLETE stand"}));

    // A jump skips the frame event of the frames passed over; outside the movement it is refused.
    animation->play("attack", 0, 0);
    log.clear();
    animation->gotoAndPlay(8);
    // Frame 40 lies beyond attack's 12 frames, so the pose and the position stay as the jump to 8
    // left them.
    animation->gotoAndPlay(40);
    EXPECT_NEAR(pose("arm").skewX, cocos2d::detail::kPiF / 2, 1e-4f);
    steps(6);
    EXPECT_EQ(log, (std::vector<std::string>{"COMPLETE attack"}));
}

TEST_F(Playback, BlendsFromTheCurrentPoseIntoTheNextMovement)
{
    animation->play("stand", 0, 1);
    animation->gotoAndPlay(10); // body at y 4
    log.clear();
    // The 6 is the blend length in frames. Body y goes from 4 to 0 over it, so three steps give 2.
    // START is held back until the blend ends, and the movement's 12 frames count from there.
    animation->play("attack", 6, 0);
    EXPECT_NEAR(pose("body").y, 4.0f, 1e-4f);
    steps(3);
    EXPECT_NEAR(pose("body").y, 2.0f, 1e-3f);
    EXPECT_TRUE(log.empty());
    steps(3);
    EXPECT_NEAR(pose("body").y, 0.0f, 1e-3f);
    EXPECT_EQ(log, (std::vector<std::string>{"START attack"}));
    steps(12);
    EXPECT_EQ(log.back(), "COMPLETE attack");
}

TEST_F(Playback, PauseResumeStopAndListenersThatChangeThemselves)
{
    animation->play("stand", 0, 1);
    animation->pause();
    steps(40);
    EXPECT_NEAR(pose("body").y, 0.0f, 1e-5f);
    animation->resume();
    steps(10);
    EXPECT_NEAR(pose("body").y, 3.8f, 1e-3f);
    animation->stop();
    EXPECT_TRUE(animation->isComplete());
    steps(5);
    EXPECT_NEAR(pose("body").y, 3.8f, 1e-3f);

    // A listener that clears itself and starts the next movement from inside the call.
    int calls = 0;
    animation->setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string&) {
        if (type != COMPLETE)
            return;
        ++calls;
        // Replaces the callable while it is still running, and the next line still reads the
        // captured animation, so the caller must keep the running callable alive until it returns.
        animation->setMovementEventCallFunc(nullptr);
        animation->play("stand", 0, 1);
    });
    animation->play("attack", 0, 0);
    // Attack completes at step 12 and the remaining 28 steps run the looping stand, which is why
    // the animation is not complete at the end.
    steps(40);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(animation->getCurrentMovementID(), "stand");
    EXPECT_FALSE(animation->isComplete());

    // An unknown name leaves the current movement in place; index 1 below is attack, the second
    // movement of the rig.
    animation->play("missing");
    EXPECT_EQ(animation->getCurrentMovementID(), "stand");
    animation->playWithIndex(1, 0, 0);
    EXPECT_EQ(animation->getCurrentMovementID(), "attack");
    EXPECT_EQ(animation->getMovementCount(), 2);
}
