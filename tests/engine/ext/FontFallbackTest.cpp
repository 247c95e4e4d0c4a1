/*
 * Checks that a glyph missing from the game font is drawn from fallback font files, tried in
 * order, and that the font is back on its own face afterwards. Counters from the fallback code
 * tell which faces were opened and which files were read. Opened faces go away with the font that
 * needed them, while the file bytes stay for later fonts until shutdownFreeType(), so the fallback
 * tests call that before and after to start from nothing.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "2d/CCFontFreeType.h"
#include "RenderTestSupport.h"
#include "base/CCAutoreleasePool.h"
#include "ext/UnicodeFontFallback.h"

using namespace cocos2d;
namespace fb = qarn::ui::testing;

namespace {
constexpr char32_t kSnowman = 0x2603; // only in the first fallback file
constexpr char32_t kGrinning = 0x1F600; // only in the second
constexpr char32_t kHan = 0x4E2D; // in no font here

int inked(const GlyphBitmap& g)
{
    // Counts the pixels filled beyond half, so a glyph that came out blank gives 0.
    return std::accumulate(g.fill.begin(), g.fill.end(), 0, [](int n, uint8_t v) { return n + (v > 128); });
}

// The fallback counters count for the whole process: tests compare them with a snapshot.
struct Opened {
    // The initializers take the snapshot, so an Opened has to be built before the glyph requests
    // it is to measure.
    int faces[2] = {fb::fallbackFacesOpened(0), fb::fallbackFacesOpened(1)};
    int since(int index) const { return fb::fallbackFacesOpened(index) - faces[index]; }
};

class FontFallback : public ::testing::Test {
protected:
    void SetUp() override { FontFreeType::shutdownFreeType(); }
    void TearDown() override { FontFreeType::shutdownFreeType(); }
    rendertest::ResourceRoot root;
};
} // namespace

TEST_F(FontFallback, MissingGlyphComesFromTheFirstFallbackAndTheFaceIsRestored)
{
    auto* font = FontFreeType::create("fonts/ArialRoundedMTBold.TTF", 32);
    ASSERT_NE(font, nullptr);
    font->retain();
    FT_Face primary = font->getFontRef();
    ASSERT_EQ(FT_Get_Char_Index(primary, kSnowman), 0u);
    const Opened before;

    GlyphBitmap g = font->getGlyphBitmap(kSnowman);
    // Were the fallback face left in place, the font's later glyphs would come from it too.
    EXPECT_EQ(font->getFontRef(), primary);
    EXPECT_GT(inked(g), 50);
    EXPECT_GT(g.height, 16); // drawn at the label's size, not a tiny default
    EXPECT_LT(g.height, 48);
    EXPECT_EQ(before.since(0), 1);
    EXPECT_EQ(before.since(1), 0);
    EXPECT_EQ(fb::fallbackEntryCount(), 1u);

    // A glyph the game font has never opens anything.
    GlyphBitmap a = font->getGlyphBitmap(U'a');
    EXPECT_GT(inked(a), 20);
    EXPECT_EQ(before.since(0), 1);
    font->release();
}

TEST_F(FontFallback, SecondFileIsTriedAfterTheFirstAndNoneIsRetried)
{
    auto* font = FontFreeType::create("fonts/ArialRoundedMTBold.TTF", 24);
    ASSERT_NE(font, nullptr);
    font->retain();
    const Opened before;
    // Only the second file has this glyph, so the first is opened and searched on the way.
    GlyphBitmap g = font->getGlyphBitmap(kGrinning);
    EXPECT_GT(inked(g), 30);
    EXPECT_EQ(before.since(0), 1);
    EXPECT_EQ(before.since(1), 1);

    // In no font: the game font's missing-glyph box, and no face opened again.
    GlyphBitmap missing = font->getGlyphBitmap(kHan);
    GlyphBitmap missingAgain = font->getGlyphBitmap(kHan);
    EXPECT_TRUE(missing.valid);
    EXPECT_EQ(missing.width, missingAgain.width);
    EXPECT_EQ(before.since(0), 1);
    EXPECT_EQ(before.since(1), 1);
    font->release();
}

TEST_F(FontFallback, DestroyingAFontClosesItsFacesButKeepsTheBytes)
{
    const Opened before;
    FontFreeType* first = nullptr;
    {
        // Draining this inner pool removes the reference held for create(), so the one from
        // retain() is the last and release() below destroys the font at once.
        AutoreleasePool pool;
        first = FontFreeType::create("fonts/ArialRoundedMTBold.TTF", 20);
        first->retain();
    }
    first->getGlyphBitmap(kSnowman);
    int readsAfterFirst = fb::fallbackFileReads(0);
    first->release();
    EXPECT_EQ(fb::fallbackEntryCount(), 0u);
    EXPECT_TRUE(fb::fallbackBytesLoaded(0));

    auto* second = FontFreeType::create("fonts/ArialRoundedMTBold.TTF", 40);
    second->retain();
    GlyphBitmap g = second->getGlyphBitmap(kSnowman);
    EXPECT_GT(inked(g), 50);
    EXPECT_EQ(fb::fallbackFileReads(0), readsAfterFirst);
    // The second font needed a face of its own, although the bytes were already in memory.
    EXPECT_EQ(before.since(0), 2);
    second->release();

    FontFreeType::shutdownFreeType();
    EXPECT_FALSE(fb::fallbackBytesLoaded(0));
    EXPECT_EQ(fb::fallbackEntryCount(), 0u);
}

TEST(FontFallbackWithoutFiles, UnreadableFallbackLeavesThePrimaryFace)
{
    // Drops fallback bytes an earlier test may have loaded; they could otherwise serve the glyph
    // without the files.
    FontFreeType::shutdownFreeType();
    rendertest::ResourceRoot root(true, false);
    auto* font = FontFreeType::create("fonts/ArialRoundedMTBold.TTF", 24);
    ASSERT_NE(font, nullptr);
    font->retain();
    int opened = fb::fallbackFacesOpened(0);
    GlyphBitmap g = font->getGlyphBitmap(kSnowman);
    EXPECT_TRUE(g.valid); // the missing-glyph box
    EXPECT_EQ(fb::fallbackFacesOpened(0), opened);
    EXPECT_FALSE(fb::fallbackBytesLoaded(0));
    font->release();
    FontFreeType::shutdownFreeType();
}

TEST(SystemFont, ArialMapsToAMetricCompatibleFace)
{
    // Needs Liberation Sans installed on the machine.
    std::string path = FontFreeType::findSystemFontPath("Arial");
    EXPECT_NE(path.find("LiberationSans"), std::string::npos) << path;
    EXPECT_NE(FontFreeType::findSystemFontPath("Arial", true).find("Bold"), std::string::npos);
}

TEST(FontFreeTypeCreate, UnusableFontsGiveNull)
{
    rendertest::ResourceRoot root(false, false);
    // A plain text file under a font's name: it can be read, but not parsed as a face.
    rendertest::copyFile("/etc/hostname", root.path + "fonts/broken.ttf");
    EXPECT_EQ(FontFreeType::create("fonts/ArialRoundedMTBold.TTF", 20), nullptr);
    EXPECT_EQ(FontFreeType::create("fonts/broken.ttf", 20), nullptr);
    // The same file loads at size 12 on the next line, so it is the size of 0 that is refused.
    EXPECT_EQ(FontFreeType::create(rendertest::kLiberationSans, 0), nullptr);
    EXPECT_NE(FontFreeType::create(rendertest::kLiberationSans, 12), nullptr);
}
