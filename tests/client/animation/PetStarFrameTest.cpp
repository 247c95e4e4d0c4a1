// The pet card frames against the shipped store of this program (ShippedContentTest.cpp), which
// holds the title frame "/assets/ani/5800.bin" and not the rank-7 frame.
#include "AnimationTestSupport.h"

#include <cstring>

#include "animation/PetStarFrameEffect.h"

namespace animtest {
namespace {

using qarn::pet::PetStarFrameEffect;

class PetStarFrames : public SceneTest {
protected:
    // The decoded animations sit in a cache reached through static calls, so they outlive a test.
    // It is emptied before the base class tears down, so that a later test cannot find an
    // animation preloaded here.
    void TearDown() override
    {
        BinAnimationPlayer::clearMemoryCache();
        SceneTest::TearDown();
    }
    // Makes null comparable: building a std::string from a null pointer is undefined, and
    // comparing two char pointers would compare addresses instead of characters.
    static std::string text(const char* s) { return s ? s : "<null>"; }
};

TEST_F(PetStarFrames, PathsFollowTheRankAndTheTitleLevel)
{
    // A title level above 0 wins over the rank, so 7/4 gives the title frame. At 0 or below the
    // rank decides, and of the ranks tried here just 7 has a path: 7/-1 still gives 71109 while
    // 6/0 gives null.
    const struct {
        int rank, title;
        const char* path;
    } cases[] = {{7, 0, "/assets/ani/71109.bin"}, {6, 0, "<null>"},  {0, 0, "<null>"},
                 {3, 1, "/assets/ani/5800.bin"},  {7, 4, "/assets/ani/5800.bin"}, {7, -1, "/assets/ani/71109.bin"}};
    for (const auto& c : cases)
        EXPECT_EQ(text(PetStarFrameEffect::animationPathForPet(c.rank, c.title)), c.path) << c.rank << "/" << c.title;
    EXPECT_EQ(text(PetStarFrameEffect::animationPathForRank(7)), "/assets/ani/71109.bin");
    EXPECT_EQ(text(PetStarFrameEffect::animationPathForRank(5)), "<null>");

    // Levels 1 and 10 fit image number 2082 + level. Higher levels stay at the last image, so 11
    // and 99 both give img2092, and levels below 1 have no image.
    const struct {
        int level;
        const char* image;
    } titles[] = {{-2, "<null>"}, {0, "<null>"}, {1, "img2083"}, {10, "img2092"}, {11, "img2092"}, {99, "img2092"}};
    for (const auto& t : titles)
        EXPECT_EQ(text(PetStarFrameEffect::frameAssetForTitleLevel(t.level)), t.image) << t.level;
}

TEST_F(PetStarFrames, AFrameIsACentredPlayerOfThePathOrNothing)
{
    EXPECT_EQ(PetStarFrameEffect::createAnimation(nullptr, cocos2d::Size(10, 10)), nullptr);
    // Rank 3 with title 2 does have a path, so the null here comes from the size alone: both sides
    // must be above 0.
    EXPECT_EQ(PetStarFrameEffect::createForProgression(3, 2, cocos2d::Size(0, 10)), nullptr);
    EXPECT_EQ(PetStarFrameEffect::createForProgression(3, 2, cocos2d::Size(10, -1)), nullptr);
    EXPECT_EQ(PetStarFrameEffect::createForProgression(6, 0, cocos2d::Size(10, 10)), nullptr) << "no animation";
    EXPECT_EQ(PetStarFrameEffect::createForProgression(7, 0, cocos2d::Size(10, 10)), nullptr) << "not shipped";

    cocos2d::Node* frame = PetStarFrameEffect::createForProgression(3, 2, cocos2d::Size(99, 0.5f));
    auto* player = dynamic_cast<BinAnimationPlayer*>(frame);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getContentSize(), cocos2d::Size(99, 1)) << "a side below 1 is shown at 1";
    EXPECT_EQ(player->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.5f));
    EXPECT_FALSE(player->isIgnoreAnchorPointForPosition());

    scene->addChild(player);
    PetStarFrameEffect::setRunning(player, false);
    EXPECT_TRUE(player->isPaused());
    PetStarFrameEffect::setRunning(player, true);
    EXPECT_FALSE(player->isPaused());
    // Neither null nor a plain node that is no player may crash the call.
    PetStarFrameEffect::setRunning(nullptr, false);
    PetStarFrameEffect::setRunning(cocos2d::Node::create(), false);
}

TEST_F(PetStarFrames, PreloadingGoesOnAfterTheMissingFirstAnimation)
{
    // Starts from an empty cache, so a hit below can only come from preloadAll.
    BinAnimationPlayer::clearMemoryCache();
    // False reports that at least one animation failed; it does not mean that nothing was loaded.
    EXPECT_FALSE(PetStarFrameEffect::preloadAll());
    EXPECT_TRUE(BinAnimationPlayer::touchPreloadedByLogicalPath("/assets/ani/5800.bin")) << "the second was preloaded";
    EXPECT_FALSE(BinAnimationPlayer::touchPreloadedByLogicalPath("/assets/ani/71109.bin"));
}

} // namespace
} // namespace animtest
