// A placeholder whose real picture carries a word draws that word centred, large and readable on its
// fill, its id still small in the corner; a caption is its word alone; a recipe refuses a word the
// placeholder font cannot draw or the picture cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlaceholderArt.h"

namespace {

using qarn::tools::Canvas;
using qarn::tools::PlaceholderImage;

PlaceholderImage wordArtImage(const std::string& entry)
{
    std::vector<PlaceholderImage> images;
    std::string error;
    EXPECT_TRUE(qarn::tools::readImageRecipe(R"({"images": [)" + entry + "]}", &images, &error)) << error;
    return images.empty() ? PlaceholderImage{} : images[0];
}

uint32_t wordArtPixel(const Canvas& canvas, int x, int y)
{
    const uint8_t* p = &canvas.rgba[(static_cast<size_t>(y) * canvas.width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The box round every pixel `is` holds for; width 0 when none does.
struct WordArtBox {
    int left = 0, top = 0, right = -1, bottom = -1, count = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

template <typename Is>
WordArtBox wordArtBoxOf(const Canvas& canvas, Is is)
{
    WordArtBox box{canvas.width, canvas.height, -1, -1, 0};
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (is(wordArtPixel(canvas, x, y))) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    if (box.count == 0)
        box = WordArtBox{};
    return box;
}

TEST(PlaceholderWordArt, AWordIsCentredLargeAndReadableAndTheIdKeepsItsCorner)
{
    struct Case {
        const char* entry;
        int minWordHeight; // the word's ink at least this tall: large, as a real caption
        bool cornerName; // the id still small in the top left corner
    };
    const Case cases[] = {
        {R"({"id": "img7003", "width": 420, "height": 120, "kind": "button", "word": "BAT DAU"})", 42, true},
        {R"({"id": "img7004", "width": 288, "height": 96, "kind": "cancel", "word": "HUY"})", 35, true},
        // Two lines where one is too wide for the tab.
        {R"({"id": "img1273", "width": 130, "height": 112, "kind": "panel", "word": "KE HOACH TRUONG THANH"})", 30,
         true},
        // A light fill of the recipe's own: the word turns dark.
        {R"({"id": "img5", "width": 120, "height": 50, "kind": "button", "fill": "#E8E0C8", "word": "OK"})", 14, true},
        {R"({"id": "img7837", "width": 60, "height": 60, "kind": "button", "word": "XEM"})", 14, true},
        // Too small for the id beside the word: the word alone.
        {R"({"id": "img10944", "width": 40, "height": 30, "kind": "button", "word": "LUI"})", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const PlaceholderImage image = wordArtImage(c.entry);
        ASSERT_FALSE(image.word.empty());
        const Canvas canvas = qarn::tools::drawPlaceholder(image);
        const uint32_t fill = qarn::tools::placeholderFill(image), colour = qarn::tools::wordColour(image);
        EXPECT_GE(qarn::tools::contrastRatio(colour, fill), 3.0);
        const WordArtBox word = wordArtBoxOf(canvas, [&](uint32_t p) { return p == colour; });
        ASSERT_GT(word.count, 0);
        EXPECT_LE(std::abs(word.left + word.right - (image.width - 1)), 2) << word.left << ".." << word.right;
        EXPECT_LE(std::abs(word.top + word.bottom - (image.height - 1)), 2) << word.top << ".." << word.bottom;
        EXPECT_GE(word.height(), c.minWordHeight);
        // The word keeps clear of the picture's edges.
        EXPECT_GE(word.left, 4);
        EXPECT_GE(word.top, 4);

        const uint32_t shade = qarn::tools::nameShade(fill);
        const WordArtBox name = wordArtBoxOf(canvas, [&](uint32_t p) { return p == shade; });
        if (c.cornerName) {
            const int rim = std::max(1, std::min(image.width, image.height) / 16);
            const int inset = rim + qarn::tools::kNameMargin;
            EXPECT_GT(name.count, 3 * static_cast<int>(image.id.size()));
            // (A glyph may start with a blank column.)
            EXPECT_GE(name.left, inset);
            EXPECT_LE(name.left, inset + 1);
            EXPECT_GE(name.top, inset);
            EXPECT_LE(name.right, inset + Canvas::textWidth(image.id, 1));
            EXPECT_LT(name.bottom, inset + 7);
            EXPECT_TRUE(name.right < word.left || name.bottom < word.top);
        } else {
            EXPECT_EQ(name.count, 0);
        }
    }
}

// A caption is its word on transparency: centred, as large as the sheet's width and the middle two
// thirds of its height hold, outlined so it reads on any ground, and no id beside it; without a word
// it keeps its small corner name.
TEST(PlaceholderWordArt, ACaptionIsItsWordAloneAsLargeAsTheSheetHolds)
{
    struct Case {
        const char* entry;
        int minWordHeight;
        int minWordWidth;
        int lines = 1;
    };
    const Case cases[] = {
        {R"({"id": "img90019", "width": 132, "height": 40, "kind": "caption", "word": "OK"})", 23, 30},
        {R"({"id": "img7009", "width": 460, "height": 80, "kind": "caption", "word": "DANG KY"})", 46, 240},
        // Width bound: a long word on a short sheet.
        {R"({"id": "img9939", "width": 110, "height": 34, "kind": "caption", "word": "HUY QUET"})", 16, 90},
        {R"({"id": "img8302", "width": 89, "height": 39, "kind": "caption", "word": "T.LINH"})", 16, 70},
        // A title stays on one line where it can be drawn larger than the smallest size.
        {R"({"id": "img3407", "width": 357, "height": 90, "kind": "caption", "word": "CHON NHAN VAT"})", 28, 300, 1},
        // Else it breaks into lines over the whole sheet.
        {R"({"id": "img9924", "width": 72, "height": 40, "kind": "caption", "word": "KHIEU CHIEN"})", 30, 55, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const PlaceholderImage image = wordArtImage(c.entry);
        const Canvas canvas = qarn::tools::drawPlaceholder(image);
        const uint32_t colour = qarn::tools::wordColour(image);
        EXPECT_GE(qarn::tools::contrastRatio(colour, qarn::tools::kCaptionOutline), 3.0);
        const WordArtBox ink = wordArtBoxOf(canvas, [](uint32_t p) { return (p & 0xFF) != 0; });
        ASSERT_GT(ink.count, 0);
        // All ink is the centred word: an id in the corner would pull the box off centre.
        EXPECT_LE(std::abs(ink.left + ink.right - (image.width - 1)), 2) << ink.left << ".." << ink.right;
        EXPECT_LE(std::abs(ink.top + ink.bottom - (image.height - 1)), 2) << ink.top << ".." << ink.bottom;
        EXPECT_GE(ink.left, qarn::tools::kNameMargin);
        EXPECT_LT(ink.right, image.width - qarn::tools::kNameMargin);
        // On one line, inside the middle two thirds of the sheet's height, which screens cut out of
        // it; on more, inside the clear border.
        const int band = c.lines == 1 ? image.height / 6 : qarn::tools::kNameMargin;
        EXPECT_GE(ink.top, band);
        EXPECT_LT(ink.bottom, image.height - band);
        qarn::tools::WordPlacement placement;
        ASSERT_TRUE(qarn::tools::placeWord(image, &placement));
        EXPECT_EQ(static_cast<int>(placement.lines.size()), c.lines);
        EXPECT_GE(ink.height(), c.minWordHeight);
        EXPECT_GE(ink.width(), c.minWordWidth);
        // Outlined: both the word's colour and the outline's are there.
        EXPECT_GT(wordArtBoxOf(canvas, [&](uint32_t p) { return p == colour; }).count, 20);
        EXPECT_GT(wordArtBoxOf(canvas, [](uint32_t p) { return p == qarn::tools::kCaptionOutline; }).count, 20);
    }

    const PlaceholderImage plain =
        wordArtImage(R"({"id": "img16001", "width": 350, "height": 110, "kind": "caption"})");
    const WordArtBox ink =
        wordArtBoxOf(qarn::tools::drawPlaceholder(plain), [](uint32_t p) { return (p & 0xFF) != 0; });
    EXPECT_LE(ink.left, qarn::tools::kNameMargin + 1);
    EXPECT_EQ(ink.top, qarn::tools::kNameMargin);
    EXPECT_LE(ink.height(), 7);
}

// A logo sheet whose screen cuts one part out of it: the word lies inside that part, centred on it.
TEST(PlaceholderWordArt, AWordBoxKeepsTheWordInsideThePartTheScreenCutsOut)
{
    const PlaceholderImage image = wordArtImage(
        R"({"id": "2", "width": 400, "height": 160, "kind": "logo", "word": "VIETTEL",)"
        R"( "wordBox": {"left": 85, "top": 9, "width": 230, "height": 140}})");
    const Canvas canvas = qarn::tools::drawPlaceholder(image);
    const uint32_t colour = qarn::tools::wordColour(image);
    const WordArtBox word = wordArtBoxOf(canvas, [&](uint32_t p) { return p == colour; });
    ASSERT_GT(word.count, 0);
    EXPECT_GE(word.left, 85);
    EXPECT_LT(word.right, 85 + 230);
    EXPECT_GE(word.top, 9);
    EXPECT_LT(word.bottom, 9 + 140);
    EXPECT_LE(std::abs(word.left + word.right - (2 * 85 + 230 - 1)), 2) << word.left << ".." << word.right;
    EXPECT_GE(word.width(), 150) << "as large as the part holds";
}

TEST(PlaceholderWordArt, TheRecipeRefusesAWordThePlaceholderCannotDraw)
{
    struct Case {
        const char* entry;
        const char* error;
    };
    const Case cases[] = {
        {R"({"id": "a", "width": 420, "height": 120, "kind": "button", "word": "B\u1eaeT \u0110\u1ea6U"})", "ASCII"},
        {R"({"id": "a", "width": 420, "height": 120, "kind": "button", "word": ""})", "ASCII"},
        {R"({"id": "a", "width": 420, "height": 120, "kind": "button", "word": 7})", "ASCII"},
        {R"({"id": "a", "width": 110, "height": 40, "kind": "rim", "word": "ALL"})", "no ground"},
        {R"({"id": "a", "width": 30, "height": 30, "kind": "button", "word": "KHIEU CHIEN"})", "does not fit"},
        {R"({"id": "a", "width": 200, "height": 8, "kind": "caption", "word": "OK"})", "does not fit"},
        {R"({"id": "a", "width": 400, "height": 160, "kind": "logo", "word": "OK",)"
         R"( "wordBox": {"left": 300, "top": 0, "width": 200, "height": 100}})",
         "inside the picture"},
        {R"({"id": "a", "width": 400, "height": 160, "kind": "logo", "wordBox": {"left": 0, "top": 0,)"
         R"( "width": 20, "height": 20}})",
         "with a word"},
        {R"({"id": "a", "width": 400, "height": 160, "kind": "logo", "word": "OK", "wordBox": [0, 0, 20, 20]})",
         "word box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::vector<PlaceholderImage> images;
        std::string error;
        EXPECT_FALSE(qarn::tools::readImageRecipe(std::string(R"({"images": [)") + c.entry + "]}", &images, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(PlaceholderWordArt, ContrastIsMeasuredAsTheLegibilityRuleDoes)
{
    EXPECT_NEAR(qarn::tools::contrastRatio(0xFFFFFFFF, 0x000000FF), 21.0, 1e-9);
    EXPECT_NEAR(qarn::tools::contrastRatio(0x244E78FF, 0x244E78FF), 1.0, 1e-9);
    // #777777 on white sits just under 4.5.
    EXPECT_NEAR(qarn::tools::contrastRatio(0x777777FF, 0xFFFFFFFF), 4.48, 0.01);
    EXPECT_DOUBLE_EQ(qarn::tools::contrastRatio(0xFFFFFFFF, 0x244E78FF),
                     qarn::tools::contrastRatio(0x244E78FF, 0xFFFFFFFF));
}

} // namespace
