// The upgrade overlay's number formats and small pieces: dot-grouped thousands, stats with a
// decimal comma, the count-up label, skill frames, star tiers, the sprite button and the fits.
#include "PetDetailsFixture.h"

#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "features/pet-details/PetEnhancementPreview.h"
#include "renderer/CCTexture2D.h"
#include "ui/NodeFit.h"

namespace qarn::pet::preview {
namespace {

// Checks the overlay's formatting functions on plain values, then its small pieces on real nodes.
// The first tests are tables without a scene. The later ones use the fixture for what a value
// cannot show: the click count, and the clock that carries a label from its old number to its new
// one.
TEST(EnhancementFormats, GroupsThousandsWithDots)
{
    // The sign takes no part in the grouping. INT64_MIN has no positive counterpart in 64 bits, so
    // its digits cannot be had by simply negating it.
    const struct {
        int64_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1.000"},
                 {1234567, "1.234.567"},
                 {-1000, "-1.000"},
                 {-12, "-12"},
                 {INT64_MIN, "-9.223.372.036.854.775.808"}};
    for (const auto& c : cases)
        EXPECT_EQ(groupThousands(c.value), c.text) << c.value;
}

TEST(EnhancementFormats, FormatsStatsWithOneDecimalAndAComma)
{
    // Halves round away from zero, so 2.25 gives 2,3 and -3.25 gives -3,3. A zero decimal is
    // dropped after rounding (4.97 becomes 5), large values such as 150.4 show none, and -0.04
    // loses its minus sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {{5.0, "5"},     {12.34, "12,3"},   {0.5, "0,5"}, {-3.25, "-3,3"}, {99.96, "100"},
                 {150.4, "150"}, {1234.5, "1.235"}, {4.97, "5"},  {-0.04, "0"},    {2.25, "2,3"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatStat(c.value), c.text) << c.value;
}

TEST(EnhancementFormats, NamesFramesAndStarTiers)
{
    const struct {
        const char* rank;
        const char* key;
    } frames[] = {{"C", "img90022"},   {"B", "img90023"}, {"A", "img90024"}, {"S", "img90025"}, {"SS", "img90026"},
                  {"SSS", "img90027"}, {"s", "img90021"}, {"", "img90021"},  {"D", "img90021"}};
    for (const auto& f : frames)
        EXPECT_STREQ(skillFrameAsset(f.rank), f.key) << f.rank;
    // A tier runs through its multiple of five: 5 is still the first, 6 opens the second. Counts
    // of zero or less use the first tier.
    const struct {
        int stars;
        const char* key;
    } tiers[] = {{-3, "img7324"}, {0, "img7324"},   {5, "img7324"},  {6, "img7371"},
                 {15, "img7372"}, {20, "img19001"}, {21, "img19002"}};
    for (const auto& t : tiers)
        EXPECT_EQ(starTierAsset(t.stars), t.key) << t.stars;
}

class EnhancementPieces : public petdetailstest::PetDetailsTest { };

TEST_F(EnhancementPieces, MakeButtonNeedsATextureAndAlwaysClicks)
{
    EXPECT_EQ(makeButton(nullptr, [] {}), nullptr);
    auto* texture = new cocos2d::Texture2D();
    const unsigned char pixels[4 * 4 * 4] = {};
    ASSERT_TRUE(texture->initWithData(pixels, sizeof pixels, cocos2d::Texture2D::PixelFormat::RGBA8888, 4, 4,
                                      cocos2d::Size(4, 4)));
    int runs = 0;
    cocos2d::MenuItemSprite* counted = makeButton(texture, [&] { ++runs; });
    cocos2d::MenuItemSprite* silent = makeButton(texture, nullptr);
    // From here on the buttons alone keep the texture alive.
    texture->release();
    ASSERT_TRUE(counted && silent);
    const size_t before = clicks();
    counted->activate();
    silent->activate();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(clicks(), before + 2) << "an empty callback still clicks";
}

TEST_F(EnhancementPieces, TheCountUpEndsOnTheNewValueAndAZeroSpriteKeepsItsScale)
{
    // A null label must be tolerated.
    animateLabel(nullptr, 1, 2, false);
    const struct {
        double from, to;
        bool asStat;
        const char* start;
        const char* end;
    } cases[] = {
        {1200, 3456789, false, "1.200", "3.456.789"}, {2.5, 12.34, true, "2,5", "12,3"}, {7, 7, false, "7", "7"}};
    for (const auto& c : cases) {
        cocos2d::Label* label = cocos2d::Label::create();
        scene->addChild(label);
        animateLabel(label, c.from, c.to, c.asStat);
        EXPECT_EQ(label->getString(), c.start);
        // Still inside the delay; the next 0.75 s bring the total to 0.92 s, enough for the count
        // to finish and its action to end.
        harness.advance(0.17f);
        EXPECT_EQ(label->getString(), c.start) << "the count waits 0.18 s";
        harness.advance(0.75f);
        EXPECT_EQ(label->getString(), c.end);
        EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
    }
    // A sprite without a texture has zero size, so a scale computed as 40 / 0 would be infinite;
    // both fits must leave it at 1.
    cocos2d::Sprite* empty = cocos2d::Sprite::create();
    ui::stretch(empty, 40, 40);
    ui::fitInside(empty, 40, 40);
    EXPECT_FLOAT_EQ(empty->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(empty->getScaleY(), 1.f);
}

} // namespace
} // namespace qarn::pet::preview
