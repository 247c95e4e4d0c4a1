// The dialogs' shared helpers: fitting a node to a box, and a picture from the shipped store, else
// the downloaded one, with the caller's log line on a miss, and a dialog's set of the pictures it
// keeps.
#include "UiFixture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "renderer/CCTexture2D.h"
#include "testing/LogCapture.h"
#include "ui/DialogTextures.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"

namespace {

class NodeFitting : public uitest::UiTest { };

// Table-driven: each row names one helper and gives the node a fresh start, so a failure points to
// a single rule through the row's name. Width and Height set both axes from one ratio, 100 / 200 =
// 0.5. Inside takes the smaller of two ratios: 200 x 50 into 100 x 100 gives 0.5 and 2, so 0.5.
// Stretch treats the axes apart, which is why a node without height still gets 0.5 across and
// keeps 0.7 upright.
TEST_F(NodeFitting, EachFitScalesByItsRuleAndLeavesANodeWithoutThatExtentAlone)
{
    enum class Fit { Width, Height, Inside, Stretch, Shrink };
    const struct {
        const char* name;
        Fit fit;
        cocos2d::Size content;
        float width, height;
        float scaleX, scaleY; // expected; 0.7 is the scale the node had
    } cases[] = {
        {"width", Fit::Width, {200, 50}, 100, 0, 0.5f, 0.5f},
        {"widthWithoutWidth", Fit::Width, {0, 50}, 100, 0, 0.7f, 0.7f},
        {"height", Fit::Height, {200, 50}, 0, 100, 2.f, 2.f},
        {"heightWithoutHeight", Fit::Height, {200, 0}, 0, 100, 0.7f, 0.7f},
        {"insideByWidth", Fit::Inside, {200, 50}, 100, 100, 0.5f, 0.5f},
        {"insideByHeight", Fit::Inside, {50, 200}, 100, 100, 0.5f, 0.5f},
        {"insideWithoutArea", Fit::Inside, {200, 0}, 100, 100, 0.7f, 0.7f},
        {"stretch", Fit::Stretch, {200, 50}, 100, 100, 0.5f, 2.f},
        {"stretchWithoutHeight", Fit::Stretch, {200, 0}, 100, 100, 0.5f, 0.7f},
        {"stretchWithoutWidth", Fit::Stretch, {0, 50}, 100, 100, 0.7f, 2.f},
        {"stretchWithoutEither", Fit::Stretch, {0, 0}, 100, 100, 0.7f, 0.7f},
        {"stretchToNothing", Fit::Stretch, {200, 50}, 0, 0, 0.f, 0.f},
        // 200 wide drawn at 0.7 is 140: above 100 it shrinks, below 150 it stays.
        {"shrinkAsDrawn", Fit::Shrink, {200, 50}, 100, 0, 0.5f, 0.5f},
        {"shrinkNotWhenItFits", Fit::Shrink, {200, 50}, 150, 0, 0.7f, 0.7f},
        {"shrinkWithoutWidth", Fit::Shrink, {0, 50}, 100, 0, 0.7f, 0.7f},
        {"shrinkWithoutRoom", Fit::Shrink, {200, 50}, 0, 0, 0.7f, 0.7f},
        {"shrinkBelowNoRoom", Fit::Shrink, {200, 50}, -20, 0, 0.7f, 0.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cocos2d::Node* node = cocos2d::Node::create();
        node->setContentSize(c.content);
        // No computed result in the table equals 0.7, so an axis still at 0.7 was left alone. It
        // also shows that the old scale does not enter the fit: 200 into 100 gives 0.5, not 0.35.
        node->setScale(0.7f);
        switch (c.fit) {
        case Fit::Width: qarn::ui::fitWidth(node, c.width); break;
        case Fit::Height: qarn::ui::fitHeight(node, c.height); break;
        case Fit::Inside: qarn::ui::fitInside(node, c.width, c.height); break;
        case Fit::Stretch: qarn::ui::stretch(node, c.width, c.height); break;
        // The limit is compared with the width as drawn, but the new scale comes from the content
        // width: 100 / 200. A limit of zero or below changes nothing, unlike stretch, which does
        // scale to 0.
        case Fit::Shrink: qarn::ui::fitWidthAtMost(node, c.width); break;
        }
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scaleY);
        // Dividing by a missing extent would give infinity or NaN, which would then spread into
        // the node's transform.
        EXPECT_TRUE(std::isfinite(node->getScaleX()) && std::isfinite(node->getScaleY()));
    }
    // No result to compare: the calls only have to return when given no node.
    qarn::ui::fitWidth(nullptr, 1);
    qarn::ui::fitHeight(nullptr, 1);
    qarn::ui::fitInside(nullptr, 1, 1);
    qarn::ui::stretch(nullptr, 1, 1);
    qarn::ui::fitWidthAtMost(nullptr, 1);
}

TEST_F(NodeFitting, AFitAgainGivesTheNaturalScaleBackUnlessTheNodeIsTooWide)
{
    // Each node was shrunk to 0.3 by an earlier, longer text.
    const struct {
        const char* name;
        float contentWidth, width, natural;
        float scale; // expected
    } cases[] = {
        {"fitsAtOne", 80, 100, 1, 1},
        {"widerThanOne", 200, 100, 1, 0.5f},
        {"fitsAtHalf", 160, 100, 0.5f, 0.5f},
        {"widerThanHalf", 400, 100, 0.5f, 0.25f},
        {"noRoom", 200, 0, 0.5f, 0.5f},
        {"belowNoRoom", 200, -20, 1, 1},
        {"withoutWidth", 0, 100, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cocos2d::Node* node = cocos2d::Node::create();
        node->setContentSize(cocos2d::Size(c.contentWidth, 30));
        node->setScale(0.3f);
        qarn::ui::refitWidthAtMost(node, c.width, c.natural);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scale);
    }
    // The natural scale may be left out.
    qarn::ui::refitWidthAtMost(nullptr, 1);
}

// The width limit has to respect a scale already set by the height fit. Built 60 high and sized to
// 30, the number has scale 0.5 and draws 100 wide: a limit of 150 leaves it so, and a limit of 80
// gives 80 / 200 = 0.4. Measuring the unscaled 200 against 150 would give 0.75 and undo the chosen
// height.
TEST_F(NodeFitting, ADigitNumberShrinksByItsDrawnWidthAndKeepsTheHeightItWasSizedTo)
{
    // Five digits of the development strip are 100 x 30 when built 30 high, 200 x 60 when built 60 high.
    const struct {
        const char* name;
        float builtHeight;
        float sizedHeight; // 0: as built
        float maxWidth;
        float scale, drawnWidth; // expected
    } cases[] = {
        {"builtAtHeightWider", 30, 0, 80, 0.8f, 80},
        {"builtAtHeightNarrower", 30, 0, 120, 1.f, 100},
        {"sizedByHeightNarrower", 60, 30, 150, 0.5f, 100},
        {"sizedByHeightWider", 60, 30, 80, 0.4f, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qarn::ui::KernalNumber* number =
            qarn::ui::KernalNumber::create("/assets/kernal/digit9.bin", "12345", c.builtHeight);
        ASSERT_NE(number, nullptr);
        scene->addChild(number);
        // The height fit goes first because it overwrites the scale; run second, it would discard
        // the width limit.
        if (c.sizedHeight > 0)
            qarn::ui::fitHeight(number, c.sizedHeight);
        qarn::ui::fitWidthAtMost(number, c.maxWidth);
        EXPECT_FLOAT_EQ(number->getScale(), c.scale);
        EXPECT_FLOAT_EQ(number->getContentSize().width * number->getScaleX(), c.drawnWidth);
        number->removeFromParent();
    }
}

TEST_F(NodeFitting, APictureComesFromTheStoresAndAMissOnlyLogsWithTheCallersPrefix)
{
    cocos2d::testing::LogCapture log;
    cocos2d::Sprite* strip = qarn::ui::createDialogSprite("/assets/kernal/digit9.bin", "Test dialog");
    ASSERT_NE(strip, nullptr);
    // The sprite and a separate load share one texture object, so the picture is not created
    // twice.
    EXPECT_EQ(strip->getTexture(), qarn::ui::loadDialogTexture("/assets/kernal/digit9.bin", "Test dialog"));
    EXPECT_FALSE(log.contains("asset unavailable"));

    EXPECT_EQ(qarn::ui::createDialogSprite("/assets/imgs/img404404.bin", "Test dialog"), nullptr);
    EXPECT_TRUE(log.contains("Test dialog asset unavailable (/assets/imgs/img404404.bin): "));
    // This loader hands the reason for a miss to its caller instead of taking a log prefix.
    std::string reason;
    EXPECT_EQ(qarn::ui::loadStoreTexture("/assets/imgs/img404404.bin", &reason), nullptr);
    EXPECT_FALSE(reason.empty());

    // A second capture, since the first already holds the line of the miss above.
    cocos2d::testing::LogCapture quiet;
    // A null prefix makes a miss silent. An empty path is silent even with a prefix.
    EXPECT_EQ(qarn::ui::loadDialogTexture("/assets/imgs/img404404.bin", nullptr), nullptr);
    EXPECT_EQ(qarn::ui::loadDialogTexture("", "Test dialog"), nullptr);
    EXPECT_FALSE(quiet.contains("asset unavailable"));
}

TEST_F(NodeFitting, ADialogsSetKeepsEachPictureItFoundUntilClearedAndTriesAMissAgain)
{
    cocos2d::Texture2D* digit = qarn::ui::loadDialogTexture("/assets/kernal/digit9.bin", nullptr);
    ASSERT_NE(digit, nullptr);
    // Other owners may hold the texture already, so later counts are compared with this one and
    // not with fixed numbers.
    const unsigned int held = digit->getReferenceCount();
    cocos2d::testing::LogCapture log;
    {
        qarn::ui::DialogTextureSet set("Test dialog");
        EXPECT_EQ(set.load("/assets/kernal/digit9.bin"), digit);
        cocos2d::Sprite* sprite = set.sprite("/assets/kernal/digit9.bin");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), digit);
        EXPECT_EQ(set.size(), 1u);
        EXPECT_EQ(digit->getReferenceCount(), held + 2); // the set's and the sprite's

        EXPECT_EQ(set.load("/assets/imgs/img404404.bin"), nullptr);
        EXPECT_EQ(set.sprite("/assets/imgs/img404404.bin"), nullptr);
        // Two lines for two requests: a miss is not remembered, so a picture that arrives later
        // can still be found.
        const auto lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("Test dialog asset unavailable (/assets/imgs/img404404.bin): ") !=
                                           std::string::npos;
                                }),
                  2);
        EXPECT_EQ(set.size(), 1u);

        set.clear();
        EXPECT_EQ(set.size(), 0u);
        // Clearing gives back the set's reference only; the sprite keeps its own and can still
        // draw.
        EXPECT_EQ(digit->getReferenceCount(), held + 1);
        // Filled again so that the end of the scope has a reference to release, which the last
        // check relies on.
        EXPECT_EQ(set.load("/assets/kernal/digit9.bin"), digit);
        EXPECT_EQ(digit->getReferenceCount(), held + 2);
    }
    // The sprite waits in the autorelease pool; the set's reference went with the set.
    EXPECT_EQ(digit->getReferenceCount(), held + 1);
}

} // namespace
