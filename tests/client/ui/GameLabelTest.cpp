// Game labels on the fonts the build ships: the rounded game face, and the two Unifont faces
// that supply what it lacks.
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "PixelTestSupport.h"
#include "ext/UnicodeFontFallback.h"
#include "testing/LogCapture.h"
#include "ui/GameLabel.h"

using namespace cocos2d;
using rendertest::Canvas;

namespace {

// kW is also the row length of the coverage vectors: pixel (x, y) lies at y * kW + x.
constexpr int kW = 256, kH = 64;

// Draws labels offscreen and judges them by their pixels: draw() turns a label into one coverage
// value per pixel, ink() counts the covered ones in a range of columns.
class GameLabels : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test draws without a
        // context.
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
    }

    // The label drawn white at the lower left of a canvas; its coverage per pixel.
    std::vector<int> draw(Label* label)
    {
        // With the anchor at zero the label's position is its lower left corner. The anchor and
        // the white text colour stay on the label after the call.
        label->setAnchorPoint(Vec2::ZERO);
        label->setTextColor(Color4B(255, 255, 255, 255));
        Canvas c(kW, kH);
        EXPECT_TRUE(c.draw(label));
        // Filled row by row, x fastest, which is the order ink() and the pixel comparisons index
        // by.
        std::vector<int> coverage;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                coverage.push_back(c.at(x, y).a);
        return coverage;
    }
    // Counts pixels more than half covered. The columns run from fromX up to but not including
    // toX, so two ranges that share a border count no pixel twice; toX must not exceed kW.
    static int ink(const std::vector<int>& coverage, int fromX = 0, int toX = kW)
    {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = fromX; x < toX; ++x)
                n += coverage[static_cast<size_t>(y * kW + x)] > 128;
        return n;
    }
    // Empties the font caches so that the next label loads its faces anew. The atlases go first,
    // since they hold fonts that belong to the FreeType library.
    static void restart()
    {
        FontAtlasCache::purgeCachedData();
        FontFreeType::shutdownFreeType();
    }
};

} // namespace

TEST_F(GameLabels, UsesTheGameFontSizedToItsTextLeftAndTop)
{
    Label* label = qarn::ui::createGameLabel("abc", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "fonts/ArialRoundedMTBold.TTF");
    EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, 20);
    // Zero dimensions set no box, so the label takes its size from its text and does not wrap.
    EXPECT_EQ(label->getDimensions(), Size::ZERO);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::TOP);
}

// A face given at creation looks as the plain label with the same effects added after.
TEST_F(GameLabels, AFaceGivenAtCreationMatchesTheEffectsAddedAfter)
{
    struct Case {
        bool bold;
        int outline;
    };
    // Covers neither effect, each one alone, and both together.
    for (const Case& c : {Case{false, 0}, Case{true, 0}, Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(::testing::Message() << "bold " << c.bold << ", outline " << c.outline);
        const Color4B outline(90, 60, 30, 220);
        Label* made = qarn::ui::createGameLabel("Quà tân thủ 12", 21, qarn::ui::GameLabelFace{c.bold, c.outline});
        Label* added = qarn::ui::createGameLabel("Quà tân thủ 12", 21);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(added, nullptr);
        if (c.bold)
            added->enableBold();
        if (c.outline > 0) {
            // The face given at creation carries the outline's size but no colour, so both labels
            // get the colour here. Bold is added to the second label only, because the first must
            // have it already.
            made->enableOutline(outline, c.outline);
            added->enableOutline(outline, c.outline);
        }
        EXPECT_EQ(made->getLabelType(), Label::LabelType::TTF);
        EXPECT_EQ(made->getTTFConfig().bold, c.bold);
        EXPECT_EQ(made->getTTFConfig().outlineSize, c.outline);
        EXPECT_EQ(made->getOutlineSize(), added->getOutlineSize());
        EXPECT_EQ(made->getEffectColor(), added->getEffectColor());
        EXPECT_EQ(made->getContentSize(), added->getContentSize());
        EXPECT_EQ(made->getHorizontalAlignment(), TextHAlignment::LEFT);
        EXPECT_EQ(made->getVerticalAlignment(), TextVAlignment::TOP);
        const std::vector<int> madeInk = draw(made);
        // Compares the whole canvas exactly, with no tolerance.
        EXPECT_EQ(madeInk, draw(added));
        // Two blank canvases would be equal too, so some ink is required.
        EXPECT_GT(ink(madeInk), 50);
    }
}

TEST_F(GameLabels, TheSystemFontWhenTheGameFontIsMissing)
{
    // An empty directory as the resource root makes the font file impossible to find.
    const std::string empty = makeTempDir("qarn-no-fonts");
    FileUtils::getInstance()->setDefaultResourceRootPath(empty);
    // Has to exist before the label is created, or the message would be logged unseen.
    cocos2d::testing::LogCapture log;
    Label* system = qarn::ui::createGameLabel("abc", 20);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(system->getSystemFontName(), "Arial");
    EXPECT_FLOAT_EQ(system->getSystemFontSize(), 20);
    EXPECT_GT(system->getContentSize().width, 20);
    EXPECT_TRUE(log.contains("Game font unavailable: fonts/ArialRoundedMTBold.TTF"));
    Label* bold = qarn::ui::createGameLabel("abc", 20, qarn::ui::GameLabelFace{true, 0});
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->getLabelType(), Label::LabelType::STRING_TEXTURE);
    // Even on a system font label the TTF configuration records that bold was asked for.
    EXPECT_TRUE(bold->getTTFConfig().bold);
    // The root is set back before the directory goes, so that no later lookup points at a removed
    // path.
    FileUtils::getInstance()->setDefaultResourceRootPath(uitest::packageDir());
    uitest::fs::remove_all(empty);
}

TEST_F(GameLabels, AMissingCharacterComesFromTheFallbackFaceAndThePrimaryFaceComesBack)
{
    namespace fb = qarn::ui::testing;
    // U+4E2D is in the first Unifont face only; the game face lacks it.
    Label* mixed = qarn::ui::createGameLabel("\xE4\xB8\xAD"
                                             "x",
                                             32);
    ASSERT_NE(mixed, nullptr);
    // One missing character makes one fallback entry; the "x" adds none.
    EXPECT_EQ(fb::fallbackEntryCount(), 1u);
    const std::vector<int> drawn = draw(mixed);
    // A letter's position is its centre, so half its width less gives the left edge of the "x".
    // Columns before it hold only the fallback glyph.
    const float split = mixed->getLetter(1)->getPositionX() - mixed->getLetter(1)->getContentSize().width / 2;
    const int glyphInk = ink(drawn, 0, static_cast<int>(split));
    const std::vector<int> xAfter(drawn.begin(), drawn.end());

    // The same glyph from the Unifont face itself, at the same size.
    Label* direct = Label::createWithTTF("\xE4\xB8\xAD", "fonts/Unifont.otf", 32);
    ASSERT_NE(direct, nullptr);
    const int directInk = ink(draw(direct));
    EXPECT_GT(directInk, 150);
    // The amount of ink is compared, not its place, with a tenth allowed: 200 pixels may differ by
    // 20.
    EXPECT_NEAR(glyphInk, directInk, directInk / 10);

    // The letter after it is the game face's: the same pixels as a fresh game-font "x" put there.
    restart();
    // The mixed label's pixels were read before the restart, so it need not be drawn again once
    // its atlases are purged.
    Label* alone = qarn::ui::createGameLabel("x", 32);
    // draw() anchors the label at its left edge, so half its width is taken off to put its centre
    // on the letter's centre.
    alone->setPositionX(mixed->getLetter(1)->getPositionX() - alone->getContentSize().width / 2);
    const std::vector<int> reference = draw(alone);
    // Counts pixels whose coverage differs by more than 64 of 255. Up to seven are accepted, which
    // leaves room for smoothing at the edges.
    int differing = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = static_cast<int>(split); x < kW; ++x)
            differing +=
                std::abs(xAfter[static_cast<size_t>(y * kW + x)] - reference[static_cast<size_t>(y * kW + x)]) > 64;
    EXPECT_LT(differing, 8);
    // Without this an empty reference and an empty label would pass as alike.
    EXPECT_GT(ink(reference), 60);
}

TEST_F(GameLabels, VietnameseTextPrecomposedAndDecomposedBesideAFallbackSymbol)
{
    namespace fb = qarn::ui::testing;
    // The two strings read the same but differ in code points: the first accented letter is U+1EBF
    // here, and "e" with U+0302 and U+0301 in the decomposed one.
    const std::string precomposed = "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t";
    const std::string decomposed = "Tie\xCC\x82\xCC\x81ng Vie\xCC\xA3\xCC\x82t";
    const std::string star = " \xE2\x98\x85"; // U+2605, from the fallback face

    Label* plain = qarn::ui::createGameLabel(precomposed, 30);
    EXPECT_EQ(fb::fallbackEntryCount(), 0u); // every Vietnamese letter is the game face's
    const std::vector<int> plainPixels = draw(plain);
    Label* withStar = qarn::ui::createGameLabel(precomposed + star, 30);
    EXPECT_EQ(fb::fallbackEntryCount(), 1u);
    const std::vector<int> starPixels = draw(withStar);
    // Both labels start at column 0 with the same text, so columns before this width must hold the
    // same ink with or without the star.
    const int textEnd = static_cast<int>(plain->getContentSize().width);
    EXPECT_EQ(ink(starPixels, 0, textEnd), ink(plainPixels, 0, textEnd));
    // The star is the Unifont face's, not the game face's missing-glyph box.
    const int starInk = ink(draw(Label::createWithTTF(star, "fonts/Unifont.otf", 30)));
    EXPECT_GT(starInk, 40);
    // The space before the star leaves no ink, so both sides count the star alone.
    EXPECT_NEAR(ink(starPixels, textEnd, kW), starInk, starInk / 8);

    Label* marks = qarn::ui::createGameLabel(decomposed + star, 30);
    const std::vector<int> markPixels = draw(marks);
    EXPECT_NEAR(marks->getContentSize().width, withStar->getContentSize().width, 2.0f); // marks take no room
    // Marks set over a base letter need not match the drawn precomposed glyph pixel for pixel,
    // hence the wider allowance of a fifth.
    EXPECT_NEAR(ink(markPixels), ink(starPixels), ink(starPixels) / 5);
}
