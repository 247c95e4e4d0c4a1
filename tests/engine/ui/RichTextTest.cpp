// RichText: where the runs break into lines, the size they make, and what each run's label carries.
#include "ReferenceImage.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "UiPixelSupport.h"

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "renderer/CCTextureCache.h"
#include "ui/UIRichText.h"

using namespace cocos2d;
using rendertest::Canvas;
using rendertest::near;
using rendertest::Pixel;

namespace {

// Expected sizes are measured with these same fonts instead of being written as numbers, so layout
// checks follow the font's metrics. The screenshot test does depend on how this font looks.
const char* kRichFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Letters of this font share one width, so a line width given as a multiple of one letter fixes
// how many fit.
const char* kRichMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Helpers to build rich text, lay it out and read back its lines. Expected positions come from
// plain labels with the same font and size, so a test compares RichText with Label instead of with
// fixed pixel counts.
class RichTextTest : public uitest::PixelTest {
protected:
    // The texture cache keys images by path, so the icon is dropped here to keep its pixels from
    // lasting beyond the test. This comes before the base class teardown, while the Director is
    // still in use. An empty path means that no icon was made.
    void TearDown() override
    {
        if (!iconPath.empty())
            Director::getInstance()->getTextureCache()->removeTextureForKey(iconPath);
        uitest::PixelTest::TearDown();
    }

    // Measures the text as one label on one line. Font and size must match those of the run being
    // checked; the defaults are the same as those of run().
    static float widthOf(const std::string& text, const char* font = kRichFont, float size = 20)
    {
        return Label::createWithTTF(text, font, size)->getContentSize().width;
    }

    // A run with tag 0 and full opacity, for tests where just text, colour, font or flags matter.
    static ui::RichElementText* run(const std::string& text, const Color3B& color = Color3B::WHITE,
                                    const char* font = kRichFont, float size = 20, uint32_t flags = 0)
    {
        return ui::RichElementText::create(0, color, 255, text, font, size, flags);
    }

    // A rich text that wraps at the given width. Adaptation must be off, since otherwise the text
    // stays on one line and takes its own width. The height of 0 is replaced by that of the text
    // when it is laid out.
    static ui::RichText* wrapped(float width)
    {
        auto* rich = ui::RichText::create();
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(Size(width, 0));
        return rich;
    }

    // The text of each line, its runs joined by "|".
    static std::vector<std::string> lineTexts(ui::RichText* rich)
    {
        // The lines are read after an explicit layout, so elements added just before are included.
        rich->formatText();
        std::vector<std::string> out;
        for (const auto& line : rich->getLines()) {
            std::string text;
            for (Node* node : line) {
                if (!text.empty())
                    text += "|";
                // Nodes that aren't labels, such as sprites, fail the cast and are written as
                // "<image>".
                auto* label = dynamic_cast<Label*>(node);
                text += label ? label->getString() : "<image>";
            }
            out.push_back(text);
        }
        return out;
    }

    // Lays out first, then picks one node by line and by place in the line. Using at() turns a
    // wrong index into an exception instead of a stray read, and a node that isn't a label comes
    // back as null. Take the pointer again after changing the elements.
    static Label* labelAt(ui::RichText* rich, size_t line, size_t index)
    {
        rich->formatText();
        return dynamic_cast<Label*>(rich->getLines().at(line).at(index));
    }

    // A 10x10 image file of one colour, at iconPath.
    void addIcon(const Color4B& color)
    {
        std::vector<unsigned char> bytes;
        for (int i = 0; i < 100; ++i)
            bytes.insert(bytes.end(), {color.r, color.g, color.b, color.a});
        Image image;
        image.initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), 10, 10, 8);
        // Stored in the fixture so TearDown() can find the cached texture. Tests that use an image
        // call addIcon() before creating the element.
        iconPath = dir.path + "icon.png";
        ASSERT_TRUE(image.saveToFile(iconPath, false));
    }

    TempDir dir;
    std::string iconPath;
};

// Each case makes the line just wide enough for one chosen text and lists the lines expected.
// Spaces at a break are dropped, while a space inside a line stays with its run, as in "Xin|
// chào".
TEST_F(RichTextTest, PerWordBreaksAtTheLastSpaceThatFitsAndKeepsLongWordsWhole)
{
    struct Case {
        // Pushed as separate elements, so a line can join pieces of several runs.
        std::vector<std::string> runs;
        std::string fitting; // the widest line the width is made for
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"Thiếu vàng để nâng cấp hộ vệ"}, "Thiếu vàng để", {"Thiếu vàng để", "nâng cấp hộ", "vệ"}},
        // A run goes on from where the one before it stopped.
        {{"Xin", " chào bạn nhé"}, "Xin chào", {"Xin| chào", "bạn nhé"}},
        // Nothing of the second run fits after the first: it starts the next line, spaces dropped.
        {{"Trường", " Sơn"}, "Trường", {"Trường", "Sơn"}},
        // One word wider than the line stays whole on a line of its own.
        {{"a Nghiêngnghiêngnghiêng b"}, "a b", {"a", "Nghiêngnghiêngnghiêng", "b"}},
    };
    for (const auto& c : cases) {
        // The extra unit leaves room for rounding between one measured label and several laid out
        // side by side.
        auto* rich = wrapped(widthOf(c.fitting) + 1);
        for (const auto& text : c.runs)
            rich->pushBackElement(run(text));
        // The first run is printed on failure to tell the cases apart.
        EXPECT_EQ(lineTexts(rich), c.lines) << c.runs.front();
    }
}

TEST_F(RichTextTest, PerCharacterFillsEachLineAndNeverStartsOneWithAMark)
{
    const float letter = widthOf("M", kRichMono);
    // Half a letter of slack makes the count certain: four letters fit and a fifth does not,
    // whatever the rounding.
    auto* rich = wrapped(letter * 4.5f);
    rich->setWrapMode(ui::RichText::WRAP_PER_CHAR);
    // The first line holds four letters and the space, which would be a fifth column if it
    // counted. Then "VĂNL" fills four columns and "ÂM" is left over.
    rich->pushBackElement(run("ĐẶNG VĂNLÂM", Color3B::WHITE, kRichMono));
    // A space at the end of a line takes no width there.
    EXPECT_EQ(lineTexts(rich), (std::vector<std::string>{"ĐẶNG ", "VĂNL", "ÂM"}));

    // A letter with a combining accent stays together at the break.
    rich = wrapped(letter * 2.5f);
    rich->setWrapMode(ui::RichText::WRAP_PER_CHAR);
    // The last two bytes are one combining accent that belongs to the "e". Two letters fit in 2.5
    // columns, so the break falls before the "e" and must take its accent along.
    rich->pushBackElement(run("abe\xCC\x81", Color3B::WHITE, kRichMono));
    EXPECT_EQ(lineTexts(rich), (std::vector<std::string>{"ab", "e\xCC\x81"}));

    // A width narrower than one letter still moves on, one letter a line.
    rich = wrapped(1);
    // Every line has to take at least one letter; otherwise a width this small would never use up
    // the text.
    rich->setWrapMode(ui::RichText::WRAP_PER_CHAR);
    rich->pushBackElement(run("xyz", Color3B::WHITE, kRichMono));
    EXPECT_EQ(lineTexts(rich), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(RichTextTest, ContentSizeIsTheWidthByTheWrappedHeight)
{
    // The height of a label of this font and size, used as the height of one line whatever its
    // letters are.
    const float lineHeight = Label::createWithTTF("Ag", kRichFont, 20)->getContentSize().height;
    auto* rich = wrapped(widthOf("một hai") + 1);
    rich->setContentSize(Size(widthOf("một hai") + 1, 300)); // the set height gives way to the text's
    rich->pushBackElement(run("một hai ba bốn"));
    rich->formatText();
    EXPECT_FLOAT_EQ(rich->getContentSize().width, widthOf("một hai") + 1);
    // The width fits "một hai" and the remaining words go to a second line, hence two line
    // heights.
    EXPECT_FLOAT_EQ(rich->getContentSize().height, 2 * lineHeight);
    // Lines go down from the top.
    EXPECT_FLOAT_EQ(labelAt(rich, 0, 0)->getPositionY(), lineHeight);
    // Positions count up from the bottom of the content: the last line stands at 0 and the first
    // one line height above it.
    EXPECT_FLOAT_EQ(labelAt(rich, 1, 0)->getPositionY(), 0);

    rich->setVerticalSpace(6);
    rich->formatText();
    // The space goes between lines, not after the last one, so two lines add 6 once.
    EXPECT_FLOAT_EQ(rich->getContentSize().height, 2 * lineHeight + 6);

    // The tallest run sets its line's height; the others stand on its bottom.
    auto* mixed = wrapped(400);
    mixed->pushBackElement(run("trên"));
    // An explicit break, since 400 is wide enough for these runs on one line.
    mixed->pushBackElement(ui::RichElementNewLine::create(0, Color3B::WHITE, 255));
    mixed->pushBackElement(run("nhỏ", Color3B::WHITE, kRichFont, 10));
    mixed->pushBackElement(run("LỚN", Color3B::WHITE, kRichFont, 30));
    mixed->formatText();
    const float big = Label::createWithTTF("LỚN", kRichFont, 30)->getContentSize().height;
    // The first line has the height of size 20. The second takes that of the size 30 run; the size
    // 10 run next to it adds nothing.
    EXPECT_FLOAT_EQ(mixed->getContentSize().height, lineHeight + big);
    // The first line stands on top of the second, so its y is the height of the tall line.
    EXPECT_FLOAT_EQ(labelAt(mixed, 0, 0)->getPositionY(), big);
    EXPECT_FLOAT_EQ(labelAt(mixed, 1, 0)->getPositionY(), 0);
    EXPECT_FLOAT_EQ(labelAt(mixed, 1, 1)->getPositionY(), 0);

    // Adapting to the content: one line, as wide as its runs.
    auto* line = ui::RichText::create();
    line->pushBackElement(run("một "));
    line->pushBackElement(run("hai"));
    line->formatText();
    // The space ending the first run stands between the two.
    EXPECT_NEAR(line->getContentSize().width, widthOf("một hai"), 1);
    EXPECT_FLOAT_EQ(line->getContentSize().height, lineHeight);
    EXPECT_EQ(line->getDescription(), "RichText");
}

// Uses two runs on one line to show that alignment moves the line as a whole and not its runs one
// by one.
TEST_F(RichTextTest, LinesAlignInTheWidth)
{
    struct Case {
        ui::RichText::HorizontalAlignment alignment;
        // 0 leaves the free width on the right, 0.5 splits it and 1 puts it on the left.
        float expectedX; // of the short line, in parts of the free width
    };
    const Case cases[] = {{ui::RichText::HorizontalAlignment::LEFT, 0},
                          {ui::RichText::HorizontalAlignment::CENTER, 0.5f},
                          {ui::RichText::HorizontalAlignment::RIGHT, 1}};
    for (const auto& c : cases) {
        auto* rich = wrapped(200);
        rich->setHorizontalAlignment(c.alignment);
        rich->pushBackElement(run("Hộ "));
        rich->pushBackElement(run("vệ", Color3B::RED));
        // With a text of 50, for example, 150 would be free and the centred line would start at
        // 75.
        const float free = 200 - widthOf("Hộ vệ");
        EXPECT_NEAR(labelAt(rich, 0, 0)->getPositionX(), free * c.expectedX, 1);
        // The second run starts after "Hộ " with its space. That offset is taken as the whole
        // width less that of "vệ", so the space is counted.
        EXPECT_NEAR(labelAt(rich, 0, 1)->getPositionX(), free * c.expectedX + widthOf("Hộ vệ") - widthOf("vệ"), 1);
    }
}

// Four runs on one line, read back by index 0 to 3, each with a different effect. Besides having
// its own settings, a run must not pass them on to its neighbours.
TEST_F(RichTextTest, EachRunCarriesItsColourOpacityAndEffects)
{
    auto* rich = ui::RichText::create();
    rich->pushBackElement(ui::RichElementText::create(7, Color3B(200, 40, 10), 128, "Đỏ", kRichFont, 18));
    rich->pushBackElement(ui::RichElementText::create(8, Color3B::WHITE, 255, "viền", kRichFont, 18,
                                                      ui::RichElementText::OUTLINE_FLAG, "", Color3B::BLUE, 3));
    // The outline size of -1 is a filler to reach the shadow arguments. Effects depend on the
    // flags, so this run has a shadow and its outline size reads 0 below.
    rich->pushBackElement(ui::RichElementText::create(9, Color3B::WHITE, 255, "bóng", kRichFont, 18,
                                                      ui::RichElementText::SHADOW_FLAG, "", Color3B::WHITE, -1,
                                                      Color3B::BLACK, Size(2, -2)));
    // Flags are bits and can be joined, so this one label is both glowing and bold.
    rich->pushBackElement(ui::RichElementText::create(10, Color3B::WHITE, 255, "sáng", kRichFont, 18,
                                                      ui::RichElementText::GLOW_FLAG | ui::RichElementText::BOLD_FLAG));
    Label* red = labelAt(rich, 0, 0);
    EXPECT_EQ(red->getColor(), Color3B(200, 40, 10));
    EXPECT_EQ(red->getOpacity(), 128);
    EXPECT_EQ(red->getOutlineSize(), 0);
    EXPECT_FALSE(red->isShadowEnabled());

    Label* outlined = labelAt(rich, 0, 1);
    EXPECT_EQ(outlined->getOutlineSize(), 3);
    // The outline colour is given without alpha; converting it to Color4B makes it opaque.
    EXPECT_EQ(outlined->getEffectColor(), Color4B(Color3B::BLUE));

    Label* shadowed = labelAt(rich, 0, 2);
    ASSERT_TRUE(shadowed->isShadowEnabled());
    EXPECT_EQ(shadowed->getShadowOffset(), Size(2, -2));
    EXPECT_EQ(shadowed->getOutlineSize(), 0);

    Label* glowing = labelAt(rich, 0, 3);
    EXPECT_TRUE(glowing->isGlowEnabled());
    EXPECT_TRUE(glowing->getTTFConfig().bold);
    EXPECT_FALSE(shadowed->isGlowEnabled());
}

TEST_F(RichTextTest, InsertAndRemoveChangeTheNextLayout)
{
    auto* rich = ui::RichText::create();
    // Kept so that it can be removed by pointer below, the other way of naming an element besides
    // its index.
    auto* second = run("hai");
    rich->pushBackElement(run("một"));
    rich->pushBackElement(second);
    rich->insertElement(run("không"), 0);
    rich->insertElement(run("cuối"), 99); // past the end: appended
    // Inserting at 0 pushes the others back, giving the order không, một, hai, cuối.
    EXPECT_EQ(lineTexts(rich), (std::vector<std::string>{"không|một|hai|cuối"}));
    // Index 1 is "một" at this point. Indices shift after every insert or remove, so the order of
    // these calls matters.
    rich->removeElement(1);
    rich->removeElement(second);
    rich->removeElement(5); // no such element: nothing happens
    EXPECT_EQ(lineTexts(rich), (std::vector<std::string>{"không|cuối"}));
    // Two children for the two runs left: a new layout replaces the nodes of the last one instead
    // of adding to them.
    EXPECT_EQ(rich->getProtectedChildren().size(), 2);
}

TEST_F(RichTextTest, EmptyElementsAddNothingAndEmptyLinesTakeTheFontSize)
{
    auto* none = wrapped(100);
    none->formatText();
    // The wrap width stays even with no content; the height falls to 0.
    EXPECT_EQ(none->getContentSize(), Size(100, 0));
    EXPECT_TRUE(none->getLines().empty());

    none->pushBackElement(run(""));
    none->pushBackElement(run(""));
    none->formatText();
    EXPECT_EQ(none->getContentSize(), Size(100, 0));
    // Empty runs make no label, so there are no children to draw.
    EXPECT_TRUE(none->getProtectedChildren().empty());

    const float lineHeight = Label::createWithTTF("Ag", kRichFont, 20)->getContentSize().height;
    auto* rich = wrapped(100);
    // This size serves lines that have no run to take a height from. The visible runs have their
    // own size of 20.
    rich->setFontSize(15);
    rich->pushBackElement(run("trên"));
    rich->pushBackElement(run(""));
    rich->pushBackElement(ui::RichElementNewLine::create(0, Color3B::WHITE, 255));
    rich->pushBackElement(ui::RichElementNewLine::create(0, Color3B::WHITE, 255));
    rich->pushBackElement(run("dưới"));
    // The first break ends the "trên" line, to which the empty run adds nothing. The second break
    // ends a line that holds no node, which still counts as a line.
    EXPECT_EQ(lineTexts(rich), (std::vector<std::string>{"trên", "", "dưới"}));
    // Two lines of text at size 20 and the empty one at the set font size of 15.
    EXPECT_FLOAT_EQ(rich->getContentSize().height, 2 * lineHeight + 15);

    // A line break inside a run does the same.
    auto* inText = wrapped(100);
    inText->pushBackElement(run("a\nb"));
    EXPECT_EQ(lineTexts(inText), (std::vector<std::string>{"a", "b"}));

    // Bad UTF-8 and missing images are left out.
    auto* bad = wrapped(100);
    // The first byte announces a two-byte character, but the second is not a continuation byte, so
    // the run can't be read as UTF-8.
    bad->pushBackElement(run("\xC3\x28"));
    bad->pushBackElement(ui::RichElementImage::create(0, Color3B::WHITE, 255, "no/such/image.png"));
    bad->formatText();
    EXPECT_TRUE(bad->getProtectedChildren().empty());
}

TEST_F(RichTextTest, ImagesTakeTheirSetSizeAndWrapWhole)
{
    addIcon(Color4B(0, 200, 0, 255));
    // After "ab" there is room for 25: the icon set to 20 fits and leaves 5, too little for the
    // second one at its natural width of 10, which moves to the next line whole.
    auto* rich = wrapped(widthOf("ab") + 25);
    auto* icon = ui::RichElementImage::create(0, Color3B::WHITE, 255, iconPath);
    icon->setWidth(20);
    icon->setHeight(40);
    rich->pushBackElement(run("ab"));
    rich->pushBackElement(icon);
    auto* again = ui::RichElementImage::create(0, Color3B::WHITE, 255, iconPath);
    rich->pushBackElement(again);
    EXPECT_EQ(lineTexts(rich), (std::vector<std::string>{"ab|<image>", "<image>"}));
    Node* first = rich->getLines()[0][1];
    // The set size is reached by scaling the sprite, so its content size has to be multiplied by
    // the scale: 10 wide at scale 2, and 10 high at scale 4.
    EXPECT_FLOAT_EQ(first->getContentSize().width * first->getScaleX(), 20);
    EXPECT_FLOAT_EQ(first->getContentSize().height * first->getScaleY(), 40);
    EXPECT_FLOAT_EQ(first->getPositionX(), widthOf("ab"));
    // The first line is as high as its tallest node, the 40 high icon, and the second as the
    // unscaled 10 high one.
    EXPECT_FLOAT_EQ(rich->getContentSize().height, 40 + 10);
}

// Draws solid blocks, whose middle shows the plain text colour and whose surroundings show the
// effect, then reads single pixels at places worked out from the label positions.
TEST_F(RichTextTest, DrawsRunColoursShadowAndOutline)
{
    auto* rich = ui::RichText::create();
    // With the anchor at the corner, a label's canvas place is its own position plus the 10 from
    // setPosition(), which is what the sampling below adds.
    rich->setAnchorPoint(Vec2::ZERO);
    rich->setPosition(Vec2(10, 10));
    rich->pushBackElement(run("█", Color3B(255, 0, 0), kRichFont, 20));
    rich->pushBackElement(ui::RichElementText::create(0, Color3B(0, 0, 255), 255, "█", kRichFont, 20,
                                                      ui::RichElementText::SHADOW_FLAG, "", Color3B::WHITE, -1,
                                                      Color3B(0, 255, 0), Size(4, -4)));
    // Keeps the glow apart from the shadow of the block before it. It is a run of its own, so the
    // glowing label has index 3.
    rich->pushBackElement(run("   "));
    rich->pushBackElement(ui::RichElementText::create(0, Color3B(0, 0, 255), 255, "█", kRichFont, 20,
                                                      ui::RichElementText::GLOW_FLAG, "", Color3B::WHITE, -1,
                                                      Color3B::BLACK, Size(2, -2), 0, Color3B(255, 255, 0)));
    rich->formatText();
    Label* red = labelAt(rich, 0, 0);
    Label* blue = labelAt(rich, 0, 1);
    Label* glowing = labelAt(rich, 0, 3);
    Canvas c(128, 48);
    // Asserted because the pixels mean nothing if the drawing failed.
    ASSERT_TRUE(c.draw(rich));
    // Reads the pixel at a label's middle, moved by dx and dy. An offset of half the width plus a
    // little lands just outside the block; the shadow check goes 2 past the right edge, half of
    // the shadow's shift of 4.
    auto centre = [&](Label* l, float dx = 0, float dy = 0) {
        return c.at(static_cast<int>(10 + l->getPositionX() + l->getContentSize().width / 2 + dx),
                    static_cast<int>(10 + l->getPositionY() + l->getContentSize().height / 2 + dy));
    };
    EXPECT_TRUE(near(centre(red), 255, 0, 0, -1, 8));
    EXPECT_TRUE(near(centre(blue), 0, 0, 255, -1, 8));
    // The shadow shows right of the blue block, where the block itself is not.
    EXPECT_TRUE(near(centre(blue, blue->getContentSize().width / 2 + 2, 0), 0, 255, 0, -1, 40));
    // The glow rims the block on both sides; a block without it has none on its left.
    const float glowHalf = glowing->getContentSize().width / 2;
    EXPECT_TRUE(near(centre(glowing), 0, 0, 255, -1, 8));
    const Pixel left = centre(glowing, -glowHalf - 2, 0), right = centre(glowing, glowHalf + 0.5f, 0);
    // The glow is yellow, so red and green are both high where it shows. The limit is well below
    // 255 because a glow fades away from the block.
    EXPECT_GT(left.r, 100);
    EXPECT_GT(left.g, 100);
    EXPECT_GT(right.r, 100);
    // The red run has no glow and nothing to its left, so the background is still black there.
    EXPECT_TRUE(near(centre(red, -red->getContentSize().width / 2 - 2, 0), 0, 0, 0, -1, 8));
}

// Puts shadow, outline, line break, scaled image, long wrapped text and glow into one centred
// paragraph and compares the whole frame with a stored picture. A change to any text, size or
// colour here needs a new reference image.
TEST_F(RichTextTest, MatchesTheScreenshot)
{
    addIcon(Color4B(240, 200, 40, 255));
    auto* root = LayerColor::create(Color4B(24, 30, 48, 255), rendertest::kFrameWidth, rendertest::kFrameHeight);
    auto* rich = wrapped(520);
    rich->setHorizontalAlignment(ui::RichText::HorizontalAlignment::CENTER);
    rich->setVerticalSpace(8);
    // Placed by its middle, so the paragraph grows evenly up and down from (600, 330) as its
    // wrapped height changes.
    rich->setAnchorPoint(Vec2(0.5f, 0.5f));
    rich->setPosition(Vec2(600, 330));
    rich->pushBackElement(ui::RichElementText::create(1, Color3B(255, 220, 120), 255, "Hộ vệ ", kRichFont, 40,
                                                      ui::RichElementText::SHADOW_FLAG, "", Color3B::WHITE, -1,
                                                      Color3B::BLACK, Size(2, -2)));
    rich->pushBackElement(ui::RichElementText::create(2, Color3B(120, 255, 160), 255, "cấp 12", kRichFont, 40,
                                                      ui::RichElementText::OUTLINE_FLAG, "", Color3B(0, 60, 0), 2));
    rich->pushBackElement(ui::RichElementNewLine::create(0, Color3B::WHITE, 255));
    auto* icon = ui::RichElementImage::create(3, Color3B::WHITE, 255, iconPath);
    icon->setWidth(32);
    icon->setHeight(32);
    rich->pushBackElement(icon);
    // The leading space sets the text off from the icon. The run is too long for 520 at this size
    // and wraps over several lines.
    rich->pushBackElement(run(" Thiếu vàng x1200, sao phiêu lưu x3 và đá thức tỉnh x10 để nâng cấp tiếp.",
                              Color3B(230, 230, 230), kRichFont, 28));
    rich->pushBackElement(ui::RichElementText::create(4, Color3B(255, 255, 255), 200, "Tỏa sáng", kRichFont, 32,
                                                      ui::RichElementText::GLOW_FLAG | ui::RichElementText::BOLD_FLAG,
                                                      "", Color3B::WHITE, -1, Color3B::BLACK, Size(2, -2), 0,
                                                      Color3B(255, 80, 200)));
    root->addChild(rich);
    // The reference is read from the source tree, while the path for the frame drawn now lies in
    // the build tree, which keeps the two apart.
    rendertest::expectFrameMatchesReference(root, qarn::test::sourceDir() + "/tests/engine/ui/richtext-reference.png",
                                            qarn::test::binaryDir() + "/richtext-actual.png");
}

} // namespace
