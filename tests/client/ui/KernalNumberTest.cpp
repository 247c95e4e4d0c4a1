/*
 * Checks how KernalNumber turns a text into a row of glyph sprites cut from a digit strip, when it
 * rebuilds them and when creation gives null. The strip's file name selects its set of symbols,
 * and a symbol's place in that set selects its cell. Characters outside the set leave no glyph and
 * no gap, so the child count and the width show what was kept.
 */
#include "UiFixture.h"

#include "2d/CCSprite.h"
#include "renderer/CCTexture2D.h"
#include "testing/LogCapture.h"
#include "ui/KernalNumber.h"

using namespace cocos2d;
using qarn::ui::KernalNumber;

namespace {

class DigitStrips : public uitest::UiTest { };

} // namespace

TEST_F(DigitStrips, EachStripShowsOnlyTheSymbolsOfItsSet)
{
    // "1/2" on digit9 loses its slash and is 2 glyphs, 40 wide; on digit19 all three stay. A text
    // with no usable symbol still gives a valid node of width 0.
    const struct {
        const char* strip;
        const char* text;
        size_t glyphs;
    } cases[] = {
        {"digit17", "1/2", 3}, {"digit9", "1/2", 2},  {"digit19", "99%", 3}, {"digit21", "99%", 2},
        {"digit19", "1.5", 3}, {"digit10", "+15", 2}, {"digit18", "-7", 1},  {"digit20", "1,000", 4},
        {"digit0", "+12", 3},  {"digit6", "+250", 4}, {"digit5", "-250", 4}, {"digit23", "%", 0},
        {"digit3", "12", 2},   {"digit8", "+/-", 2},
    };
    for (const auto& c : cases) {
        const std::string path = std::string("/assets/kernal/") + c.strip + ".bin";
        KernalNumber* number = KernalNumber::create(path, c.text, 30);
        ASSERT_NE(number, nullptr) << path;
        EXPECT_EQ(number->getChildrenCount(), c.glyphs) << c.strip << " " << c.text;
        // Every cell of the development strips is 20 x 30: at glyph height 30 a glyph advances 20.
        EXPECT_FLOAT_EQ(number->getContentSize().width, 20.f * static_cast<float>(c.glyphs)) << c.strip;
        EXPECT_FLOAT_EQ(number->getContentSize().height, 30.f);
    }
    // Folder and extension are cut off first, with backslashes too, and "digit1" must not be taken
    // for "digit19".
    EXPECT_EQ(KernalNumber::symbolsForAsset("C:\\strips\\digit19.png"), "0123456789+-/%.");
    EXPECT_EQ(KernalNumber::symbolsForAsset("digit1"), "0123456789+-");
}

TEST_F(DigitStrips, GlyphsAreCutFromCellsAndScaledToTheGlyphHeight)
{
    KernalNumber* number = KernalNumber::create("/assets/kernal/digit9.bin", "1250", 45);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(number->getContentSize().width, 120.f); // 240 x 30, 12 cells of 20: 30 per glyph
    auto* five = dynamic_cast<Sprite*>(number->getChildren().at(2));
    ASSERT_NE(five, nullptr);
    // The symbol 5 has index 5, so its cell starts at 5 x 20 = 100. As the third glyph its centre
    // lies at 2.5 x 30 = 75.
    EXPECT_EQ(five->getTextureRect(), Rect(100, 0, 20, 30));
    EXPECT_FLOAT_EQ(five->getScale(), 1.5f);
    EXPECT_EQ(five->getPosition(), Vec2(75, 22.5f));

    // An empty text keeps the glyph height, so the node's height doesn't change with its text.
    number->setValue("");
    EXPECT_EQ(number->getContentSize(), Size(0, 45));
}

TEST_F(DigitStrips, TheSameTextKeepsItsGlyphsAndANewOneReplacesThem)
{
    KernalNumber* number = KernalNumber::create("/assets/kernal/digit9.bin", "77", 30);
    ASSERT_NE(number, nullptr);
    Node* first = number->getChildren().at(0);
    first->retain(); // so a new glyph cannot take its address
    number->setValue("77");
    EXPECT_EQ(number->getChildren().at(0), first);
    number->setValue("78");
    ASSERT_EQ(number->getChildrenCount(), 2u);
    EXPECT_NE(number->getChildren().at(0), first);
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
}

TEST_F(DigitStrips, CreationFailsForAMissingStripAndANonPositiveHeight)
{
    EXPECT_EQ(KernalNumber::create("/assets/kernal/digit9.bin", "1", 0), nullptr);
    EXPECT_EQ(KernalNumber::create("/assets/kernal/digit9.bin", "1", -3), nullptr);
    EXPECT_EQ(KernalNumber::createWithTexture(nullptr, "1", 30, "digit9"), nullptr);
    cocos2d::testing::LogCapture log;
    EXPECT_EQ(KernalNumber::create("/assets/kernal/digit404.bin", "1", 30), nullptr);
    EXPECT_TRUE(log.contains("KernalNumber asset unavailable (/assets/kernal/digit404.bin): "));
}
