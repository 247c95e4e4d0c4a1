#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "RenderTestSupport.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"

using namespace cocos2d;

namespace {
class LabelLayout : public ::testing::Test {
protected:
    void SetUp() override { FontFreeType::shutdownFreeType(); }
    void TearDown() override
    {
        // The labels hold their atlases; the purge drops only atlases nobody holds.
        pool.clear();
        FontAtlasCache::purgeCachedData();
        FontFreeType::shutdownFreeType();
    }
    AutoreleasePool pool;
    rendertest::ResourceRoot root;
    const std::string font = "fonts/ArialRoundedMTBold.TTF";
};
} // namespace

TEST_F(LabelLayout, MissingFontGivesNullAndSystemFontWorks)
{
    EXPECT_EQ(Label::createWithTTF("abc", "fonts/Missing.ttf", 20), nullptr);
    Label* sys = Label::createWithSystemFont("abc", "Arial", 20);
    ASSERT_NE(sys, nullptr);
    Label* ttf = Label::createWithTTF("abc", rendertest::kLiberationSans, 20);
    ASSERT_NE(ttf, nullptr);
    // "Arial" is Liberation Sans here, metric for metric.
    EXPECT_EQ(sys->getContentSize().width, ttf->getContentSize().width);
    EXPECT_GT(sys->getContentSize().width, 20.f);
}

TEST_F(LabelLayout, SizeWrapAlignmentAndLineSpacing)
{
    Label* one = Label::createWithTTF("Xin chào", font, 20);
    ASSERT_NE(one, nullptr);
    Size natural = one->getContentSize();
    EXPECT_EQ(one->getStringNumLines(), 1);
    EXPECT_GT(natural.width, 50.f);
    float lineHeight = natural.height;
    EXPECT_NEAR(lineHeight, 23.f, 2.f); // Liberation Sans at 20 px

    Label* two = Label::createWithTTF("Xin chào\nbạn", font, 20);
    EXPECT_EQ(two->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(two->getContentSize().height, 2 * lineHeight);
    two->setLineSpacing(3);
    EXPECT_FLOAT_EQ(two->getContentSize().height, 2 * lineHeight + 3);

    // Word wrap at spaces inside a fixed width and free height.
    Label* wrapped = Label::createWithTTF("một hai ba bốn năm sáu bảy", font, 20);
    float full = wrapped->getContentSize().width;
    wrapped->setDimensions(full / 2, 0);
    EXPECT_GE(wrapped->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, full / 2);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().height, static_cast<float>(wrapped->getStringNumLines()) * lineHeight);

    // A fixed box keeps its size; alignment moves the letters inside it.
    Label* boxed = Label::createWithTTF("ab", font, 20, Size(200, 100), TextHAlignment::LEFT, TextVAlignment::TOP);
    EXPECT_EQ(boxed->getContentSize().width, 200.f);
    EXPECT_EQ(boxed->getContentSize().height, 100.f);
    Vec2 leftTop = boxed->getLetter(0)->getPosition();
    boxed->setAlignment(TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    Vec2 rightBottom = boxed->getLetter(0)->getPosition();
    EXPECT_GT(rightBottom.x, leftTop.x + 150);
    EXPECT_LT(rightBottom.y, leftTop.y - 60);
    boxed->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    Vec2 centre = boxed->getLetter(0)->getPosition();
    EXPECT_NEAR(centre.y, 50.f, 8.f);
    EXPECT_LT(centre.x, 100.f);
    EXPECT_GT(boxed->getLetter(1)->getPosition().x, 100.f);
}

TEST_F(LabelLayout, SetStringKeepsPositionAndBoxAndLettersFollow)
{
    Label* label = Label::createWithTTF("Đang tải dữ liệu", font, 24);
    label->setPosition(Vec2(300, 200));
    label->setDimensions(400, 60);
    label->setString("Hoàn tất");
    EXPECT_EQ(label->getPosition(), Vec2(300, 200));
    EXPECT_EQ(label->getContentSize().width, 400.f);
    EXPECT_EQ(label->getString(), "Hoàn tất");
    EXPECT_EQ(label->getStringLength(), 8);

    // Letters by UTF-32 index; a space has no sprite; past the end is null.
    Sprite* a = label->getLetter(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(label->getLetter(1), a);
    EXPECT_EQ(label->getLetter(4), nullptr);
    EXPECT_EQ(label->getLetter(8), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);
    a->setColor(Color3B(255, 0, 0));
    label->setString("Hi");
    EXPECT_EQ(label->getLetter(1), a); // kept and moved onto the new letter
    label->setString("H");
    EXPECT_EQ(a->getParent(), nullptr);

    // Malformed UTF-8 lays out as replacement characters instead of failing.
    label->setString(std::string("ok\xC3", 3));
    EXPECT_EQ(label->getStringLength(), 3);
}
TEST_F(LabelLayout, TrailingSpacesCountAtTheEndButNotWhereTheTextWraps)
{
    // Two labels laid side by side by their widths keep the gap the first one ends in.
    Label* bare = Label::createWithTTF("Chọn số lượng", font, 20);
    Label* spaced = Label::createWithTTF("Chọn số lượng ", font, 20);
    Label* space = Label::createWithTTF("a b", font, 20);
    Label* joined = Label::createWithTTF("ab", font, 20);
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(spaced, nullptr);
    const float spaceWidth = space->getContentSize().width - joined->getContentSize().width;
    ASSERT_GT(spaceWidth, 2.f);
    EXPECT_NEAR(spaced->getContentSize().width, bare->getContentSize().width + spaceWidth, 1.f);

    // The same before a line feed: the line keeps its space, so the label is as wide.
    Label* twoLines = Label::createWithTTF("Chọn số lượng \nab", font, 20);
    EXPECT_EQ(twoLines->getContentSize().width, spaced->getContentSize().width);

    // A wrapped line centres on its letters alone, leaving out the space it broke at.
    Label* wrapped = Label::createWithTTF("abcd abcd", font, 20);
    const float word = Label::createWithTTF("abcd", font, 20)->getContentSize().width;
    wrapped->setDimensions(word + spaceWidth / 2 + 1, 0);
    wrapped->setAlignment(TextHAlignment::RIGHT);
    ASSERT_EQ(wrapped->getStringNumLines(), 2);
    Sprite* lastOfFirstLine = wrapped->getLetter(3);
    Sprite* lastOfSecondLine = wrapped->getLetter(8);
    ASSERT_NE(lastOfFirstLine, nullptr);
    ASSERT_NE(lastOfSecondLine, nullptr);
    EXPECT_NEAR(lastOfFirstLine->getPosition().x, lastOfSecondLine->getPosition().x, 1.f);
}


TEST_F(LabelLayout, VietnameseDiacriticsStackAboveTheirLetters)
{
    // Precomposed and decomposed forms of "ệ" take the same width and stay one glyph wide.
    Label* pre = Label::createWithTTF("e\u1EC7e", font, 40);
    Label* dec = Label::createWithTTF("e\u0065\u0323\u0302e", font, 40);
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(dec, nullptr);
    EXPECT_NEAR(pre->getContentSize().width, dec->getContentSize().width, 2.f);
    Sprite* base = dec->getLetter(1);
    Sprite* below = dec->getLetter(2);
    Sprite* above = dec->getLetter(3);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(above, nullptr);
    EXPECT_NEAR(below->getPosition().x, base->getPosition().x, 3.f);
    EXPECT_NEAR(above->getPosition().x, base->getPosition().x, 3.f);
    EXPECT_GT(above->getPosition().y, base->getPosition().y);
    EXPECT_LT(below->getPosition().y, base->getPosition().y);
    // The tall precomposed glyph reaches above the plain e.
    EXPECT_GT(pre->getLetter(1)->getContentSize().height, pre->getLetter(0)->getContentSize().height);
}

TEST_F(LabelLayout, OutlineBoldAndAtlasesSharedPerFontAndSize)
{
    size_t before = FontAtlasCache::getCachedAtlasCount();
    Label* a = Label::createWithTTF("abc", font, 20);
    Label* b = Label::createWithTTF("xyz", font, 20);
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), before + 1);
    float plain = a->getContentSize().width;
    b->enableOutline(Color4B(0, 0, 0, 255), 2);
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), before + 2);
    EXPECT_EQ(b->getOutlineSize(), 2);
    EXPECT_GT(b->getContentSize().height, a->getContentSize().height);
    a->enableBold();
    EXPECT_GT(a->getContentSize().width, plain);
    b->disableEffect(LabelEffect::OUTLINE);
    EXPECT_EQ(b->getOutlineSize(), 0);
}

// One atlas per font file, size, outline and weight; sizes equal to a millionth of a point share.
TEST_F(LabelLayout, AnAtlasIsSharedOnlyByItsFontSizeOutlineAndWeight)
{
    FontAtlas* base = FontAtlasCache::getFontAtlasTTF(font, 4.0f, 0, false);
    ASSERT_NE(base, nullptr);
    FontAtlas* same = FontAtlasCache::getFontAtlasTTF(std::string(font), std::nextafter(4.0f, 5.0f), 0, false);
    EXPECT_EQ(same, base) << "4 and the next float above it differ by less than a millionth";
    struct Variant {
        const char* what;
        std::string path;
        float size;
        int outline;
        bool bold;
    };
    const Variant variants[] = {
        {"another font", rendertest::kLiberationSans, 4.0f, 0, false},
        {"a millionth larger", font, 4.000001f, 0, false},
        {"another size", font, 5.0f, 0, false},
        {"outlined", font, 4.0f, 1, false},
        {"bold", font, 4.0f, 0, true},
    };
    std::vector<FontAtlas*> made{base, same};
    for (const Variant& v : variants) {
        FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(v.path, v.size, v.outline, v.bold);
        ASSERT_NE(atlas, nullptr) << v.what;
        EXPECT_EQ(std::count(made.begin(), made.end(), atlas), 0) << v.what;
        made.push_back(atlas);
        EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(v.path, v.size, v.outline, v.bold), atlas) << v.what;
        made.push_back(atlas);
    }
    for (FontAtlas* atlas : made)
        FontAtlasCache::releaseFontAtlas(atlas);
}

// Fixtures end the director and then purge the atlases: the labels a test made since the last
// frame must have gone by then, or their atlases stay cached to the end of the process.
TEST(HarnessTeardown, EndingTheDirectorLetsThePooledLabelsGoBeforeThePurge)
{
    rendertest::ResourceRoot root;
    const size_t before = FontAtlasCache::getCachedAtlasCount();
    {
        AutoreleasePool pool;
        cocos2d::testing::EngineHarness harness;
        ASSERT_NE(Label::createWithTTF("abc", rendertest::kLiberationSans, 21), nullptr);
        EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), before + 1);
        harness.endDirector();
        FontAtlasCache::purgeCachedData();
        EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), before);
    }
    FontFreeType::shutdownFreeType();
}

// The application quits in the middle of a frame, so the reset runs before the pool is drained,
// and game-thread work posted for a later frame (a reply some scene waits for) is dropped unrun:
// the labels either holds must not keep their atlases cached to the end of the process.
TEST(DirectorReset, LabelsTheLastFrameLeftBehindLeaveNoAtlasCached)
{
    rendertest::ResourceRoot root;
    for (bool posted : {false, true}) {
        SCOPED_TRACE(posted ? "held by posted work" : "autoreleased");
        const size_t before = FontAtlasCache::getCachedAtlasCount();
        {
            AutoreleasePool pool;
            cocos2d::testing::EngineHarness harness;
            harness.runScene(Scene::create());
            harness.step();
            Label* label = Label::createWithTTF("abc", rendertest::kLiberationSans, 22);
            ASSERT_NE(label, nullptr);
            if (posted) {
                label->retain();
                std::shared_ptr<Label> held(label, [](Label* l) { l->release(); });
                Director::getInstance()->getScheduler()->performFunctionInCocosThread([held] {});
            }
            Director::getInstance()->end();
            Director::getInstance()->mainLoop(); // the reset, as the application's loop runs it
            EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), before);
        }
        FontFreeType::shutdownFreeType();
    }
}
