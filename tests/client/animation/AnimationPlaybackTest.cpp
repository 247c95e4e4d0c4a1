/*
 * Plays small generated animations in fixed time steps and compares the atlas entry on show after
 * each step, then checks where the layout modes place a frame. Playback tests go through add(),
 * which puts a player on the scene, and play(), which steps the harness and notes what is shown.
 * The entries are recognised with a BuiltAnimation, which has to come from the same spec as the
 * player. Layout tests need no time steps: they set a display box and read the inner sprite's
 * scale, position and rotation at once.
 */
#include "AnimationTestSupport.h"

namespace animtest {
namespace {

using cocos2d::Size;
using cocos2d::Vec2;

// One slot of the smallSpec animations at normal speed, so a single step moves them on by exactly
// one.
constexpr float kFrameTime = 1.0f / 20;

class AnimationPlayback : public SceneTest {
protected:
    // A player of the tool's animation, on the scene (or under `parent`).
    BinAnimationPlayer* add(const anim::AnimationSpec& spec, cocos2d::Node* parent = nullptr)
    {
        std::string error;
        auto* player = BinAnimationPlayer::create(animationAsset(uniqueName(spec.id), fileOf(spec)), &error);
        // An ASSERT cannot stand in a function that returns a value. This one only records the
        // failure, and the callers check for null again before they use the player.
        EXPECT_NE(player, nullptr) << error;
        if (player)
            (parent ? parent : scene)->addChild(player);
        return player;
    }

    // Steps first and looks afterwards, so the result begins with what is shown after one frame
    // time. A fresh player shows entry 0, yet its list starts with 1.
    std::vector<int> play(BinAnimationPlayer* player, const anim::BuiltAnimation& animation, int frames)
    {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            harness.step(kFrameTime);
            shown.push_back(shownEntry(player, animation));
        }
        return shown;
    }
};

TEST_F(AnimationPlayback, ALoopPlaysItsLeadInOnceThenCyclesOverTheFramesThatShowSomething)
{
    anim::AnimationSpec spec = smallSpec("loop", 4);
    // With the four frames of the shape this makes eight entries: 0-1 blank, 2-5 drawn, 6-7 blank.
    spec.leadingBlankFrames = 2;
    spec.trailingBlankFrames = 2;
    BinAnimationPlayer* player = add(spec);
    ASSERT_NE(player, nullptr);
    const anim::BuiltAnimation animation = built(spec);
    // The first lead-in is on show before any time has passed. From there the steps reach 5 and
    // jump back to 2, not to 0.
    EXPECT_EQ(shownEntry(player, animation), 0);
    // Entries 0-1 are 2 x 2 lead-ins, 2-5 the shape, 6-7 tails that a loop never shows.
    EXPECT_EQ(play(player, animation, 11), (std::vector<int>{1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3}));
}

TEST_F(AnimationPlayback, AOneShotEndsOnItsLastFrameAndCompletesOnce)
{
    BinAnimationPlayer* player = add(smallSpec("once", 4));
    ASSERT_NE(player, nullptr);
    const anim::BuiltAnimation animation = built(smallSpec("once", 4));
    int completions = 0;
    player->setLoop(false);
    player->setCompletionCallback([&completions] { ++completions; });
    // Three steps reach the last of the four slots. That slot has yet to be shown for its full
    // time, so nothing has completed.
    EXPECT_EQ(play(player, animation, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(completions, 0);
    // One more frame time on the last slot ends it.
    harness.step(kFrameTime);
    EXPECT_EQ(completions, 1);
    // After its end the player stays on the last frame instead of going blank or back to the
    // start.
    EXPECT_EQ(play(player, animation, 5), (std::vector<int>{3, 3, 3, 3, 3}));
    EXPECT_EQ(completions, 1);

    // Resuming finishes it again without a second completion, unless the loop flag re-armed it.
    player->setPaused(true);
    // Resuming sets the finished player going again. Put on slot 3, the last, it needs one frame
    // time to reach the end.
    player->setPaused(false);
    player->setCurrentFrameIndex(3);
    harness.step(kFrameTime);
    EXPECT_EQ(completions, 1);
    // The flag was false already: the call itself re-arms the completion, not a change of value.
    player->setLoop(false);
    player->setPaused(true);
    player->setPaused(false);
    harness.step(kFrameTime);
    EXPECT_EQ(completions, 2);
}

TEST_F(AnimationPlayback, TheCompletionMayRemoveThePlayer)
{
    BinAnimationPlayer* player = add(smallSpec("remove", 2));
    ASSERT_NE(player, nullptr);
    player->setLoop(false);
    bool ran = false;
    // removeFromParent gives up the scene's reference while the player is still inside its own
    // update. The player must therefore bear being removed in the middle of that call.
    player->setCompletionCallback([player, &ran] {
        ran = true;
        player->removeFromParent();
    });
    // Two slots are over after two steps; the other two run the scene with the player already
    // gone.
    harness.advance(4 * kFrameTime, kFrameTime);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_F(AnimationPlayback, OneFrameAnimationsCompleteAtOnceUnlessTheyLoop)
{
    auto* hidden = cocos2d::Node::create();
    hidden->setVisible(false);
    scene->addChild(hidden);
    struct Case {
        const char* what;
        bool loop;
        cocos2d::Node* parent;
        int completions;
    };
    // A single slot has no next one to move to, yet a one-shot must still report its end. It does
    // so even below a hidden parent, where longer animations stand still.
    const Case cases[] = {
        {"one-shot", false, nullptr, 1},
        {"one-shot inside a hidden parent", false, hidden, 1},
        {"looping", true, nullptr, 0},
    };
    for (const Case& c : cases) {
        BinAnimationPlayer* player = add(smallSpec("single", 1), c.parent);
        ASSERT_NE(player, nullptr);
        int completions = 0;
        player->setLoop(c.loop);
        player->setCompletionCallback([&completions] { ++completions; });
        // Two steps, so that a completion reported twice would show up as 2.
        harness.step(kFrameTime);
        harness.step(kFrameTime);
        EXPECT_EQ(completions, c.completions) << c.what;
        // The callback refers to this round's local counter, so the player has to leave the scene
        // before the counter goes out of scope.
        player->removeFromParent();
    }
}

TEST_F(AnimationPlayback, HiddenPlayersAndPausedPlayersDoNotAdvance)
{
    auto* outer = cocos2d::Node::create();
    auto* inner = cocos2d::Node::create();
    outer->addChild(inner);
    scene->addChild(outer);
    BinAnimationPlayer* player = add(smallSpec("hidden", 4), inner);
    ASSERT_NE(player, nullptr);
    const anim::BuiltAnimation animation = built(smallSpec("hidden", 4));

    // Only the outermost node is hidden, and the player's own flag stays visible. To stand still
    // the player has to take its whole chain of parents into account.
    outer->setVisible(false);
    EXPECT_EQ(play(player, animation, 5), (std::vector<int>{0, 0, 0, 0, 0}));
    // Time spent hidden was not stored up either: one frame time moves one slot.
    outer->setVisible(true);
    EXPECT_EQ(play(player, animation, 1), (std::vector<int>{1}));

    player->setPaused(true);
    EXPECT_EQ(play(player, animation, 3), (std::vector<int>{1, 1, 1}));
    player->setPaused(false);
    // At double speed a step covers two slots: from 1 to 3, then past the end of the four slots to
    // 1.
    player->setPlaybackSpeed(2);
    EXPECT_EQ(play(player, animation, 2), (std::vector<int>{3, 1}));
    // Speed never drops below 0.01.
    player->setPlaybackSpeed(-3);
    // At speed 0.01 three steps add up to 0.03 of a slot, so entry 1 stays on show. The negative
    // speed neither stops the player for good nor runs it backwards.
    EXPECT_EQ(play(player, animation, 3), (std::vector<int>{1, 1, 1}));
}

// One frame: a 40 x 20 rectangle whose centre is (10, -5) from the centre of its 100 x 50 source.
std::string layoutHeader(bool rotated)
{
    // Positive offsets point right and up. In a 200 x 200 box the plain scale is 2, which puts the
    // rectangle's centre at (100 + 20, 100 - 10) = (120, 90).
    return std::string(R"({"frameRate": 10, "frames": [{"x": 2, "y": 2, "width": 40, "height": 20,
        "sourceSizeWidth": 100, "sourceSizeHeight": 50, "offsetX": 10, "offsetY": -5, "rotated": )") +
        (rotated ? "true" : "false") + "}]}";
}

TEST_F(AnimationPlayback, TheThreeLayoutModesPlaceTheFrameInTheDisplayBox)
{
    struct Case {
        const char* what;
        bool fill, stretch, fit, rotate;
        Vec2 scale;
        Vec2 position;
    };
    // Plain takes the smaller of 200/100 and 200/50, so 2. Fill takes the larger of 200/40 and
    // 200/20, so 10, and fit the smaller, 5. The position then moves against the scaled offset to
    // centre the picture: for fill (100 - 10 x 10, 100 + 5 x 10) = (0, 150), for fit (50, 125).
    // Turning by 180 degrees flips the sign of both shifts: (200, 50) and (150, 75).
    const Case cases[] = {
        {"plain: the source frame fits the box", false, false, false, false, {2, 2}, {100, 100}},
        {"fill: the trimmed picture covers the box", true, false, false, false, {10, 10}, {0, 150}},
        {"fill and stretch: each axis on its own", true, true, false, false, {5, 10}, {50, 150}},
        {"fill turned by 180 degrees", true, false, false, true, {10, 10}, {200, 50}},
        {"fit: the visible bounds fit the box", false, false, true, false, {5, 5}, {50, 125}},
        {"fit turned by 180 degrees", false, false, true, true, {5, 5}, {150, 75}},
    };
    for (const Case& c : cases) {
        auto* player =
            BinAnimationPlayer::create(animationAsset(uniqueName("layout"), fileWithHeader(layoutHeader(false))));
        ASSERT_NE(player, nullptr);
        player->setDisplaySize(Size(200, 200));
        player->setRotate180(c.rotate);
        // Only one of the setters may run, because each clears the mode of the other.
        if (c.fit)
            player->setFitVisibleBounds(true);
        else
            player->setFillVisibleFrame(c.fill, c.stretch);
        cocos2d::Sprite* sprite = innerSprite(player);
        // The content size is the display box in every mode; scaling and turning touch the inner
        // sprite alone.
        EXPECT_EQ(player->getContentSize(), Size(200, 200)) << c.what;
        EXPECT_FLOAT_EQ(sprite->getScaleX(), c.scale.x) << c.what;
        EXPECT_FLOAT_EQ(sprite->getScaleY(), c.scale.y) << c.what;
        EXPECT_NEAR(sprite->getPositionX(), c.position.x, 1e-4) << c.what;
        EXPECT_NEAR(sprite->getPositionY(), c.position.y, 1e-4) << c.what;
        EXPECT_EQ(sprite->getRotation(), c.rotate ? 180.0f : 0.0f) << c.what;
    }
}

TEST_F(AnimationPlayback, SettingOneFittingModeClearsTheOther)
{
    auto* player = BinAnimationPlayer::create(animationAsset(uniqueName("modes"), fileWithHeader(layoutHeader(false))));
    ASSERT_NE(player, nullptr);
    player->setDisplaySize(Size(200, 200));
    player->setFitVisibleBounds(true);
    player->setFillVisibleFrame(true, false);
    EXPECT_FLOAT_EQ(innerSprite(player)->getScaleX(), 10); // fill
    player->setFitVisibleBounds(true);
    EXPECT_FLOAT_EQ(innerSprite(player)->getScaleX(), 5); // fit
    player->setFitVisibleBounds(false);
    EXPECT_FLOAT_EQ(innerSprite(player)->getScaleX(), 2); // plain: fill was cleared by fit
    // A side below 1 is raised to 1, so the box never has an empty or negative size.
    player->setDisplaySize(Size(0, -4));
    EXPECT_EQ(player->getContentSize(), Size(1, 1));
}

TEST_F(AnimationPlayback, VisibleBoundsOffsetsAndAnchorPoints)
{
    struct Case {
        const char* what;
        bool rotated, turn, fit;
        Vec2 centreOffset;
        Vec2 anchor;
        Vec2 anchorPosition;
    };
    // At scale 2 the rectangle is 80 x 40 around (120, 90): x from 80 to 160, y from 70 to 110.
    // The anchor picks a point in it, and (3, -2) counts as (1, 0), giving (160, 70). Turned, the
    // centre is (80, 110) and the far corner (120, 130). With fit the bounds are 200 x 100 in the
    // middle of the box, while the centre offset still follows the plain scale. A rotated
    // rectangle counts as 20 x 40, so its lower left corner is (120 - 20, 90 - 40) = (100, 50).
    const Case cases[] = {
        {"plain scale 2", false, false, false, {20, -10}, {0, 0}, {80, 70}},
        {"top right corner", false, false, false, {20, -10}, {1, 1}, {160, 110}},
        {"anchors are clamped to 0..1", false, false, false, {20, -10}, {3, -2}, {160, 70}},
        {"turned by 180 degrees", false, true, false, {-20, 10}, {1, 1}, {120, 130}},
        {"fit maps the union as the frame is drawn", false, false, true, {20, -10}, {0.5f, 1}, {100, 150}},
        {"a rotated rectangle counts turned", true, false, false, {20, -10}, {0, 0}, {100, 50}},
    };
    for (const Case& c : cases) {
        auto* player =
            BinAnimationPlayer::create(animationAsset(uniqueName("bounds"), fileWithHeader(layoutHeader(c.rotated))));
        ASSERT_NE(player, nullptr);
        player->setDisplaySize(Size(200, 200));
        player->setRotate180(c.turn);
        player->setFitVisibleBounds(c.fit);
        const Vec2 offset = player->getVisibleBoundsCenterOffset();
        EXPECT_NEAR(offset.x, c.centreOffset.x, 1e-4) << c.what;
        EXPECT_NEAR(offset.y, c.centreOffset.y, 1e-4) << c.what;
        const Vec2 point = player->getVisibleBoundsAnchorPosition(c.anchor);
        EXPECT_NEAR(point.x, c.anchorPosition.x, 1e-4) << c.what;
        EXPECT_NEAR(point.y, c.anchorPosition.y, 1e-4) << c.what;
    }
}

TEST_F(AnimationPlayback, FramesOfAPointOrLessHaveNoVisibleBounds)
{
    auto* player = BinAnimationPlayer::create(animationAsset(uniqueName("dots"), fileWithHeader(R"({"frameRate": 10,
        "frames": [{"x": 0, "y": 0, "width": 1, "height": 1, "sourceSizeWidth": 50, "sourceSizeHeight": 50,
                    "offsetX": 12, "offsetY": 7}]})")));
    ASSERT_NE(player, nullptr);
    player->setDisplaySize(Size(100, 60));
    // The 1 x 1 frame is ignored along with its offset of (12, 7). With no bounds left, each
    // anchor falls back to the middle of the box, here (50, 30).
    EXPECT_EQ(player->getVisibleBoundsCenterOffset(), Vec2::ZERO);
    EXPECT_EQ(player->getVisibleBoundsAnchorPosition(Vec2(1, 1)), Vec2(50, 30));
}

} // namespace
} // namespace animtest
