// The interface's content tools: game fonts from installed stand-ins, placeholder pictures and the
// UI layout document, each refusing what the client could not use.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GameFonts.h"
#include "PlaceholderArt.h"
#include "TempDir.h"
#include "ToolFiles.h"
#include "UiLayoutDocument.h"
#include "platform/CCImage.h"

using namespace qarn::tools;
namespace fs = std::filesystem;

namespace {

// Fonts installed on the system, not files of the project: the tests using them fail on a machine
// without them.
const char* kQuicksand = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
const char* kUnifont = "/usr/share/fonts/opentype/unifont/unifont.otf";

} // namespace

// Installs the fonts of the project's own recipe, then checks that a font which cannot be used is
// refused without leaving a file, and that a malformed recipe is refused before anything is
// installed.
TEST(GameFontTool, CopiesFontsThatCoverWhatTheyMust)
{
    TempDir out;
    std::vector<GameFont> fonts;
    std::string error;
    std::string recipe;
    ASSERT_TRUE(readTextFile(qarn::test::sourceDir() + "/content/fonts/fonts.json", &recipe, &error));
    ASSERT_TRUE(readFontRecipe(recipe, &fonts, &error)) << error;
    ASSERT_EQ(fonts.size(), 3u);
    for (const auto& font : fonts)
        ASSERT_TRUE(installGameFont(font, out.path, &error)) << error;
    // Equal sizes show that the file under the client's name is a full copy of the installed font.
    // file_size throws if either file is missing.
    EXPECT_EQ(fs::file_size(out.path + "fonts/ArialRoundedMTBold.TTF"), fs::file_size(kQuicksand));
    EXPECT_TRUE(fs::exists(out.path + "fonts/Unifont.otf"));
    EXPECT_TRUE(fs::exists(out.path + "fonts/UnifontUpper.otf"));

    struct Case {
        const char* name;
        // The values are the destination below the output folder, the source, the package to name
        // when the source is missing, and the characters the font must cover.
        GameFont font;
        const char* error;
    };
    // The bytes E4 B8 AD are UTF-8 for U+4E2D, a Chinese character that this Latin font does not
    // have. FF cannot occur in UTF-8, so that text fails before any glyph can be looked up.
    const Case cases[] = {
        {"missing source", {"fonts/a.ttf", "/nonexistent/a.ttf", "fonts-quicksand", ""}, "fonts-quicksand"},
        {"not a font",
         {"fonts/a.ttf", qarn::test::sourceDir() + "/content/fonts/fonts.json", "", ""},
         "is not a font file"},
        {"lacks a letter", {"fonts/a.ttf", kQuicksand, "", "\xE4\xB8\xAD"}, "lacks U+4E2D"},
        {"bad covers", {"fonts/a.ttf", kUnifont, "", "\xFF"}, "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a message from the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(installGameFont(c.font, out.path, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The cases share one destination, so a file left by any of them would be noticed here.
        EXPECT_FALSE(fs::exists(out.path + "fonts/a.ttf"));
    }

    // A destination has to be relative and free of "." and ".." steps, since it is joined to the
    // output folder. The others lack a source, give one file two sources, or have the wrong JSON
    // shape.
    const char* badRecipes[] = {
        R"({"fonts": [{"file": "../a.ttf", "source": "/x"}]})",
        R"({"fonts": [{"file": "/etc/a.ttf", "source": "/x"}]})",
        R"({"fonts": [{"file": "fonts/./a.ttf", "source": "/x"}]})",
        R"({"fonts": [{"file": "fonts/a.ttf"}]})",
        R"({"fonts": [{"file": "a", "source": "/x"}, {"file": "a", "source": "/y"}]})",
        R"({"fonts": {}})",
        R"([])",
    };
    for (const char* text : badRecipes) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readFontRecipe(text, &fonts, &error));
    }
}

// Writes one filled picture and one caption and reads the PNG files back, so drawing, encoding and
// the folder layout are checked together.
TEST(PlaceholderTool, PicturesHaveTheirSizeAKindColourAndTheirName)
{
    TempDir out;
    std::vector<PlaceholderImage> images;
    std::string error;
    ASSERT_TRUE(readImageRecipe(R"({"images": [{"id": "img1", "width": 120, "height": 40, "kind": "button"},
        {"id": "cap", "width": 60, "height": 30, "kind": "caption", "label": "OK"}]})",
                                &images, &error))
        << error;
    for (const auto& image : images)
        ASSERT_TRUE(writePlaceholder(image, out.path, &error)) << error;

    cocos2d::Image button;
    ASSERT_TRUE(button.initWithImageFile(out.path + "imgs/img1/main.png"));
    EXPECT_EQ(button.getWidth(), 120);
    EXPECT_EQ(button.getHeight(), 40);
    // Pixels are four bytes, row after row, so the middle of this 120 by 40 picture is at (20 *
    // 120 + 60) * 4 = 9840. That point is clear of both the rim and the name.
    const unsigned char* middle = button.getData() + (20 * 120 + 60) * 4;
    // The colour is packed with red in the highest byte and alpha in the lowest, hence the shifts
    // by 24, 16 and 8 below.
    const uint32_t blue = placeholderFill(images[0]);
    EXPECT_EQ(middle[0], blue >> 24); // the button's fill
    EXPECT_EQ(middle[1], (blue >> 16) & 0xFF);
    EXPECT_EQ(middle[2], (blue >> 8) & 0xFF);
    EXPECT_EQ(middle[3], 255);
    std::string description;
    ASSERT_TRUE(readTextFile(out.path + "imgs/img1/asset.json", &description, &error));
    // A description is written beside the picture.
    EXPECT_NE(description.find("\"image\""), std::string::npos);

    // A caption is its text on transparency, with a clear border all round.
    cocos2d::Image caption;
    ASSERT_TRUE(caption.initWithImageFile(out.path + "imgs/cap/main.png"));
    int inked = 0, border = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            // The fourth byte of a pixel is its alpha, so this counts anything not fully
            // transparent, whatever its colour.
            const bool opaque = caption.getData()[(y * 60 + x) * 4 + 3] != 0;
            inked += opaque;
            // The border is two pixels wide on each side: columns 0, 1, 58 and 59, and rows 0, 1,
            // 28 and 29.
            border += opaque && (x < 2 || y < 2 || x >= 58 || y >= 28);
        }
    // Without this lower bound an entirely empty picture would pass the border check.
    EXPECT_GT(inked, 20);
    EXPECT_EQ(border, 0);

    // The ids may hold no space and may not repeat, sizes have a lower and an upper limit, and the
    // kind must be a known one. A fill is a string of "#" and six hex digits: the number 2113632
    // equals 0x204060 and is still refused. Captions and rims take no fill, and "name" must be
    // true or false.
    const char* bad[] = {
        R"({"images": [{"id": "a b", "width": 1, "height": 1, "kind": "icon"}]})",
        R"({"images": [{"id": "a", "width": 0, "height": 1, "kind": "icon"}]})",
        R"({"images": [{"id": "a", "width": 5000, "height": 1, "kind": "icon"}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "sparkle"}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "icon"}, {"id": "a", "width": 1, "height": 1, "kind": "icon"}]})",
        R"({"pictures": []})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "panel", "fill": "204060"}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "panel", "fill": "#20406"}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "panel", "fill": "#20406G"}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "panel", "fill": 2113632}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "caption", "fill": "#204060"}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "rim", "fill": "#204060"}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "panel", "name": "no"}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readImageRecipe(text, &images, &error));
    }
}

namespace {

// Packs a pixel the way placeholderFill does, so the two can be compared directly: the bytes 2A 35
// 50 FF become 0x2A3550FF. Nothing checks the coordinates, so x and y must lie inside the picture.
uint32_t pixelOf(const cocos2d::Image& image, int x, int y)
{
    const unsigned char* p = image.getData() + (y * image.getWidth() + x) * 4;
    // The bytes are widened to unsigned first; otherwise a red value of 128 or more shifted by 24
    // would run into the sign bit of an int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace

// The screens centre their texts on these pictures: the name keeps to the top left corner, small
// and a shade of the fill, and a picture without room for it shows none.
TEST(PlaceholderTool, TheNameSitsSmallInTheTopLeftCornerAndOnlyWhereItFits)
{
    struct Case {
        const char* recipeEntry;
        const char* name;          // what is drawn ("" for nothing)
        uint32_t fill;             // expected fill, 0 for the kind's
        int rim;                   // rim width in pixels
    };
    // The rim widths listed fit the shorter side divided by 16, rounded down and at least 1: 120
    // gives 7, 90 gives 5 and 12 gives 1. Captions have no rim.
    const Case cases[] = {
        {R"({"id": "img1", "width": 200, "height": 80, "kind": "panel"})", "img1", 0, 5},
        {R"({"id": "img2", "width": 300, "height": 120, "kind": "background", "label": "VICTORY"})", "VICTORY", 0, 7},
        {R"({"id": "img3", "width": 90, "height": 90, "kind": "icon"})", "img3", 0, 5},
        {R"({"id": "img4", "width": 160, "height": 60, "kind": "frame", "fill": "#2A3550"})", "img4", 0x2A3550FF, 3},
        {R"({"id": "img5", "width": 120, "height": 50, "kind": "button", "fill": "#E8E0C8", "label": "OK"})", "OK",
         0xE8E0C8FF, 3},
        {R"({"id": "img6", "width": 100, "height": 36, "kind": "caption", "label": "SHOP"})", "SHOP", 0, 0},
        {R"({"id": "img7", "width": 120, "height": 60, "kind": "rim"})", "img7", 0, 3},
        // Too narrow or too low for the name with its margins: none.
        {R"({"id": "img8", "width": 24, "height": 80, "kind": "panel"})", "", 0, 1},
        {R"({"id": "img9", "width": 80, "height": 12, "kind": "track"})", "", 0, 1},
        {R"({"id": "img10", "width": 8, "height": 8, "kind": "logo"})", "", 0, 1},
        // A plate only drawn stretched under the screens' texts: none, though it would fit.
        {R"({"id": "img11", "width": 200, "height": 80, "kind": "panel", "name": false})", "", 0, 5},
        {R"({"id": "img12", "width": 200, "height": 80, "kind": "panel", "name": true})", "img12", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipeEntry);
        std::vector<PlaceholderImage> images;
        std::string error;
        ASSERT_TRUE(readImageRecipe(std::string(R"({"images": [)") + c.recipeEntry + "]}", &images, &error)) << error;
        ASSERT_EQ(images.size(), 1u);
        const PlaceholderImage& image = images[0];
        // Zero means that the recipe gave no fill. A given one gets full alpha added, so "#2A3550"
        // is read as 0x2A3550FF.
        EXPECT_EQ(image.fill, c.fill);
        TempDir out;
        ASSERT_TRUE(writePlaceholder(image, out.path, &error)) << error;
        cocos2d::Image drawn;
        ASSERT_TRUE(drawn.initWithImageFile(out.path + "imgs/" + image.id + "/main.png"));
        ASSERT_EQ(drawn.getWidth(), image.width);
        ASSERT_EQ(drawn.getHeight(), image.height);

        // The colour really drawn: the recipe's fill when there is one, otherwise the kind's. It
        // can be zero for a picture on a transparent ground.
        const uint32_t fill = placeholderFill(image);
        if (c.fill) {
            EXPECT_EQ(fill, c.fill);
        }
        // Where the name may be: its box at the corner, inside the rim and margin.
        const int inset = c.rim + kNameMargin;
        const std::string name = c.name;
        // At scale 1 a letter is 7 pixels high, so the box covers the rows from inset to inset +
        // 6. Its right and bottom edges are exclusive.
        const int boxRight = inset + Canvas::textWidth(name, 1), boxBottom = inset + 7;
        int inked = 0, strayInk = 0, inkInTheMiddle = 0;
        // Starts and stops inside the rim, whose colour differs from the fill and would otherwise
        // count as ink.
        for (int y = c.rim; y < image.height - c.rim; ++y)
            for (int x = c.rim; x < image.width - c.rim; ++x) {
                const uint32_t pixel = pixelOf(drawn, x, y);
                // On a filled picture ink is whatever differs from the fill; on a transparent one
                // it is any pixel with some alpha.
                const bool ink = fill ? pixel != fill : (pixel & 0xFF) != 0;
                const bool inBox = x >= inset && x < boxRight && y >= inset && y < boxBottom;
                inked += ink && inBox;
                strayInk += ink && !inBox;
                // The middle is the central half in both directions, for a 200 by 80 picture
                // columns 51 to 149 and rows 21 to 59. It is counted apart from stray ink because
                // a long name could stay in its own box and still reach under a centred text.
                inkInTheMiddle += ink && std::abs(x - image.width / 2) < image.width / 4 &&
                    std::abs(y - image.height / 2) < image.height / 4;
                if (ink && fill) {
                    // Ink must be exactly the shade, with no blended edge pixels.
                    EXPECT_EQ(pixel, nameShade(fill)) << x << "," << y;
                }
            }
        if (name.empty()) {
            // The box says little when there is no name; ink anywhere else is caught by the
            // strayInk check below.
            EXPECT_EQ(inked, 0);
        } else {
            // Asks for more than three pixels per letter, so "img1" needs at least 13. That rules
            // out a name which is missing or cut down to a few dots.
            EXPECT_GT(inked, 3 * static_cast<int>(name.size()));
        }
        EXPECT_EQ(strayInk, 0);
        EXPECT_EQ(inkInTheMiddle, 0);
        if (fill) {
            EXPECT_EQ(pixelOf(drawn, image.width / 2, image.height / 2), fill);
        }
    }
}

// A band is rows of another fill inside the rim (a title strip, a plate under a price): the rim
// (of the recipe's width when it gives one) and the rest of the fill stay, and a name on a band is
// a shade of the band's fill.
TEST(PlaceholderTool, BandsLayOtherFillsOverTheirRowsInsideTheRim)
{
    struct Case {
        const char* recipeEntry;
        int rim;
        // The rows left visible once the rim has covered its share. With a rim of 6, a band from 0
        // to 30 shows in rows 6 to 29, and one from 70 to 96 ends at 90. With a rim of 2, a band
        // reaching 96 ends at 94.
        int bandTop, bandBottom; // rows of the band's fill (bottom exclusive), inside the rim
        uint32_t bandFill;
        // True when the band lies under the top left corner, where the name is drawn.
        bool nameOnBand;
    };
    const Case cases[] = {
        {R"({"id": "top", "width": 160, "height": 96, "kind": "panel", "bands": [{"top": 0, "height": 30, "fill": "#3A2E26"}]})",
         6, 6, 30, 0x3A2E26FF, true},
        {R"({"id": "low", "width": 160, "height": 96, "kind": "panel", "fill": "#2A2018", "bands": [{"top": 70, "height": 26, "fill": "#FAF5EC"}]})",
         6, 70, 90, 0xFAF5ECFF, false},
        // A rim of the recipe's own width, and the band reaching it.
        {R"({"id": "thin", "width": 160, "height": 96, "kind": "panel", "rim": 2, "bands": [{"top": 40, "height": 56, "fill": "#3A2E26"}]})",
         2, 40, 94, 0x3A2E26FF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipeEntry);
        std::vector<PlaceholderImage> images;
        std::string error;
        ASSERT_TRUE(readImageRecipe(std::string(R"({"images": [)") + c.recipeEntry + "]}", &images, &error)) << error;
        ASSERT_EQ(images.size(), 1u);
        const PlaceholderImage& image = images[0];
        // The canvas is examined directly, with no file written or decoded in between.
        const Canvas drawn = drawPlaceholder(image);
        // Reads a canvas pixel in the same packed form as the fills, red highest and alpha lowest.
        auto at = [&drawn](int x, int y) {
            const uint8_t* p = &drawn.rgba[(static_cast<size_t>(y) * drawn.width + x) * 4];
            return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        };
        const uint32_t fill = placeholderFill(image);
        // The corner belongs to the rim for all these pictures, so it supplies the rim colour
        // without repeating how that is derived.
        const uint32_t rimColour = at(0, 0);
        // If the rim and the band had the same colour, the row checks below could not tell them
        // apart.
        EXPECT_NE(rimColour, c.bandFill);
        const int x = image.width - c.rim - 1; // clear of the name in the top left corner
        for (int y = 0; y < image.height; ++y) {
            const bool rim = y < c.rim || y >= image.height - c.rim;
            // The order matters: the rim wins over the band, and the band over the fill.
            const uint32_t expected = rim ? rimColour : (y >= c.bandTop && y < c.bandBottom) ? c.bandFill : fill;
            EXPECT_EQ(at(x, y), expected) << "row " << y;
            // The last column of the left rim, checked on all rows, shows that a band does not
            // spill sideways into the rim.
            EXPECT_EQ(at(c.rim - 1, y), rimColour) << "row " << y;
        }
        // The name takes its shade from whatever lies beneath it, so the expected colour changes
        // with the band.
        const uint32_t nameColour = nameShade(c.nameOnBand ? c.bandFill : fill);
        int named = 0;
        // Covers the margin and the 7 rows of letters. Counting one exact colour means the
        // margin's plain pixels add nothing.
        for (int y = c.rim; y < c.rim + kNameMargin + 7; ++y)
            for (int nx = c.rim; nx < c.rim + kNameMargin + Canvas::textWidth(image.id, 1); ++nx)
                named += at(nx, y) == nameColour;
        EXPECT_GT(named, 3 * static_cast<int>(image.id.size()));
    }
    // Bands must be an array of objects, each with a six digit fill, a height above zero and a top
    // not below zero. 30 + 11 = 41 passes the 40 rows of the picture by one. Captions and rims
    // have no fill to lay a band on.
    const char* bad[] = {
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": {"top": 0}}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [3]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": 0, "height": 10}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": 0, "height": 10, "fill": "#12345"}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": 0, "height": 0, "fill": "#123456"}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": -1, "height": 5, "fill": "#123456"}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": 30, "height": 11, "fill": "#123456"}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "caption", "bands": [{"top": 0, "height": 5, "fill": "#123456"}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "rim", "bands": [{"top": 0, "height": 5, "fill": "#123456"}]}]})",
    };
    for (const char* text : bad) {
        std::vector<PlaceholderImage> images;
        std::string error;
        EXPECT_FALSE(readImageRecipe(text, &images, &error)) << text;
        // The message must mention the band, so that a refusal for some unrelated reason does not
        // count.
        EXPECT_NE(error.find("band"), std::string::npos) << text << ": " << error;
    }
    // The picture is 10 rows high, so a rim of 5 at top and bottom would leave nothing inside.
    // Zero, a string, and a rim on a caption are refused as well.
    const char* badRims[] = {
        R"({"images": [{"id": "a", "width": 40, "height": 10, "kind": "panel", "rim": 0}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 10, "kind": "panel", "rim": 5}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 10, "kind": "panel", "rim": "2"}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 10, "kind": "caption", "rim": 2}]})",
    };
    for (const char* text : badRims) {
        std::vector<PlaceholderImage> images;
        std::string error;
        EXPECT_FALSE(readImageRecipe(text, &images, &error)) << text;
        EXPECT_NE(error.find("rim"), std::string::npos) << text << ": " << error;
    }
}

// A band with a width is a plate under some columns of its rows: the columns beside it keep the
// picture's fill, and a plate clear of the corner leaves the name on the fill.
TEST(PlaceholderTool, ABandWithAWidthCoversOnlyItsColumns)
{
    std::vector<PlaceholderImage> images;
    std::string error;
    ASSERT_TRUE(readImageRecipe(
        R"({"images": [{"id": "plate", "width": 160, "height": 96, "kind": "panel", "bands": [{"top": 4, "height": 40, "left": 90, "width": 50, "fill": "#3A2E26"}]}]})",
        &images, &error))
        << error;
    ASSERT_EQ(images.size(), 1u);
    const Canvas drawn = drawPlaceholder(images[0]);
    auto at = [&drawn](int x, int y) {
        const uint8_t* p = &drawn.rgba[(static_cast<size_t>(y) * drawn.width + x) * 4];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    const uint32_t fill = placeholderFill(images[0]);
    const uint32_t rimColour = at(0, 0);
    // The default rim for this picture, 96 / 16 = 6.
    const int rim = 6;
    for (int x = 0; x < 160; ++x) {
        const bool onRim = x < rim || x >= 160 - rim;
        const uint32_t expected = onRim ? rimColour : (x >= 90 && x < 140) ? 0x3A2E26FFu : fill;
        // Row 30 crosses the plate, which covers rows 4 to 43 and columns 90 to 139. Row 60 lies
        // below it, so there the fill must run from rim to rim.
        EXPECT_EQ(at(x, 30), expected) << "column " << x;
        EXPECT_EQ(at(x, 60), onRim ? rimColour : fill) << "column " << x;
    }
    // The band starts at row 4, but rows 0 to 5 belong to the rim, so row 5 keeps the rim's colour
    // even above the plate.
    EXPECT_EQ(at(100, 5), rimColour);
    int named = 0;
    for (int y = rim; y < rim + kNameMargin + 7; ++y)
        for (int x = rim; x < rim + kNameMargin + Canvas::textWidth("plate", 1); ++x)
            named += at(x, y) == nameShade(fill);
    // Three pixels for each of the five letters of "plate".
    EXPECT_GT(named, 15);
    // The left edge must be a number from 0 up to less than the picture's width, so 40 is already
    // too far. A width must be above zero, and 30 + 11 = 41 runs one column past the edge.
    const char* bad[] = {
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": 0, "height": 5, "left": "2", "fill": "#123456"}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": 0, "height": 5, "left": -1, "fill": "#123456"}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": 0, "height": 5, "left": 40, "fill": "#123456"}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": 0, "height": 5, "width": 0, "fill": "#123456"}]}]})",
        R"({"images": [{"id": "a", "width": 40, "height": 40, "kind": "panel", "bands": [{"top": 0, "height": 5, "left": 30, "width": 11, "fill": "#123456"}]}]})",
    };
    for (const char* text : bad) {
        images.clear();
        EXPECT_FALSE(readImageRecipe(text, &images, &error)) << text;
        EXPECT_NE(error.find("band"), std::string::npos) << text << ": " << error;
    }
}

// The name is a shade of its fill, not a contrast to it: darker on a light fill, lighter on a dark.
TEST(PlaceholderTool, TheNameIsAFaintShadeOfItsFill)
{
    struct Case {
        uint32_t fill;
        bool darker;
    };
    const Case cases[] = {{0xF0F0F0FF, true}, {0xEBD9B0FF, true}, {0x202830FF, false}, {0x3C5A78FF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        const uint32_t shade = nameShade(c.fill);
        // The lowest byte is the alpha, which shading must leave as it was.
        EXPECT_EQ(shade & 0xFF, c.fill & 0xFF);
        for (int shift : {24, 16, 8}) {
            // Kept as signed ints, so that the difference below can be negative before abs is
            // taken.
            const int from = (c.fill >> shift) & 0xFF, to = (shade >> shift) & 0xFF;
            if (c.darker) {
                // Equality is allowed for a single channel; the check after the loop makes sure
                // that the colour as a whole has changed.
                EXPECT_LE(to, from);
            } else {
                EXPECT_GE(to, from);
            }
            // Limits how far a channel may move: one of 240 on a light fill may fall to 176 at
            // most, and one of 32 on a dark fill may rise to 96.
            EXPECT_LE(std::abs(to - from), 64);
        }
        EXPECT_NE(shade, c.fill);
    }
}

// A strip holds the symbols of its label side by side in cells of equal width, so a number can be
// put together by cutting cells out. Ink over a cell's edge would show up beside the neighbouring
// digit.
TEST(PlaceholderTool, DigitStripsDrawOneSymbolPerCell)
{
    TempDir out;
    std::vector<PlaceholderImage> images;
    std::string error;
    ASSERT_TRUE(readImageRecipe(
        R"({"images": [{"path": "/assets/kernal/digit19.bin", "width": 300, "height": 30, "kind": "digits",
            "label": "0123456789+-/%."}]})",
        &images, &error))
        << error;
    ASSERT_EQ(images.size(), 1u);
    // A path sets the folder as well as the id: /assets/kernal/digit19.bin is written to
    // kernal/digit19, while an id alone goes to imgs.
    EXPECT_EQ(images[0].folder, "kernal");
    ASSERT_TRUE(writePlaceholder(images[0], out.path, &error)) << error;
    cocos2d::Image strip;
    ASSERT_TRUE(strip.initWithImageFile(out.path + "kernal/digit19/main.png"));
    ASSERT_EQ(strip.getWidth(), 300);
    // Every 20-wide cell holds ink, and nothing crosses into the next cell's edge columns.
    for (int cell = 0; cell < 15; ++cell) {
        int inked = 0, edges = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x) {
                // The label has 15 symbols, so a cell is 300 / 15 = 20 pixels wide. Column 5 of
                // cell 2 is column 45 of the strip.
                const bool opaque = strip.getData()[(y * 300 + cell * 20 + x) * 4 + 3] != 0;
                inked += opaque;
                edges += opaque && (x == 0 || x == 19);
            }
        EXPECT_GT(inked, 4) << "cell " << cell;
        EXPECT_EQ(edges, 0) << "cell " << cell;
    }
    // Twelve symbols do not divide 250 pixels evenly. In the second entry 240 would divide, but
    // there is no label to draw.
    const char* bad[] = {
        R"({"images": [{"id": "d", "width": 250, "height": 30, "kind": "digits", "label": "0123456789+-"}]})",
        R"({"images": [{"id": "d", "width": 240, "height": 30, "kind": "digits"}]})",
    };
    for (const char* text : bad)
        EXPECT_FALSE(readImageRecipe(text, &images, &error)) << text;
}

TEST(UiLayoutTool, WritesTheDocumentAndRefusesWhatTheClientWouldNotApply)
{
    TempDir out;
    std::string error;
    // Gives the layout a real picture to refer to, since an assetPath is checked against what the
    // output folder holds.
    ASSERT_TRUE(writePlaceholder({"img7328", 8, 8, "button", ""}, out.path, &error)) << error;
    // A folder that exists but holds no picture, so the audio case below fails for not being an
    // image and not for being absent.
    fs::create_directories(out.path + "audio/603");
    // Both offsets sit exactly on their limits of -200 and 200, which must still be accepted.
    ASSERT_TRUE(writeUiLayoutDocument(
        R"({"elements": {"home.logo": {"offsetX": -200, "offsetY": 200, "scale": 0.5},
                          "dialog.action": {"assetPath": "/assets/imgs/img7328.bin", "scale": 1.5}}})",
        out.path, &error))
        << error;
    std::string written;
    ASSERT_TRUE(readTextFile(out.path + "config/ui-layout/main.json", &written, &error));
    // The text is matched without spaces, so the document must be written compactly and with
    // offsetX first.
    EXPECT_NE(written.find("\"home.logo\":{\"offsetX\":-200"), std::string::npos) << written;

    // Pairs a document with words its error must contain. The offsets 201 and -200.5 are just past
    // the limits, and a scale of 1.6 is too large where 1.5 was accepted above. Key names are
    // matched by case, so "offsetx" is unknown, and a number in quotes is not taken as a number.
    const char* bad[][2] = {
        {R"({"elements": {"e": {"offsetX": 201}}})", "outside"},
        {R"({"elements": {"e": {"offsetY": -200.5}}})", "outside"},
        {R"({"elements": {"e": {"scale": 1.6}}})", "outside"},
        {R"({"elements": {"e": {"scale": "1"}}})", "must be a number"},
        {R"({"elements": {"e": {"offsetx": 1}}})", "unknown key"},
        {R"({"elements": {"e": 5}})", "must be an object"},
        {R"({"elements": {"e": {"assetPath": "/assets/../x.bin"}}})", "not a path the client accepts"},
        {R"({"elements": {"e": {"assetPath": "/assets/imgs/img9999.bin"}}})", "names no image"},
        {R"({"elements": {"e": {"assetPath": "/assets/audio/603.bin"}}})", "names no image"},
        {R"({"layout": {}})", "needs an \"elements\" object"},
        {R"({"elements": {}, "extra": 1})", "unknown key"},
        {"not json", "not a JSON object"},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row[0]);
        // Emptied first, so that the words found below come from this document and not from the
        // one before.
        error.clear();
        EXPECT_FALSE(writeUiLayoutDocument(row[0], out.path, &error));
        EXPECT_NE(error.find(row[1]), std::string::npos) << error;
    }
}
