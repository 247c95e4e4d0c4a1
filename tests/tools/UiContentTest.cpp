// The interface's content tools: game fonts from installed stand-ins, placeholder pictures and the
// UI layout document, each refusing what the client could not use.
#include "TestPaths.h"
#include <gtest/gtest.h>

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

const char* kQuicksand = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
const char* kUnifont = "/usr/share/fonts/opentype/unifont/unifont.otf";

} // namespace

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
    EXPECT_EQ(fs::file_size(out.path + "fonts/ArialRoundedMTBold.TTF"), fs::file_size(kQuicksand));
    EXPECT_TRUE(fs::exists(out.path + "fonts/Unifont.otf"));
    EXPECT_TRUE(fs::exists(out.path + "fonts/UnifontUpper.otf"));

    struct Case {
        const char* name;
        GameFont font;
        const char* error;
    };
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
        error.clear();
        EXPECT_FALSE(installGameFont(c.font, out.path, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(out.path + "fonts/a.ttf"));
    }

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
    const unsigned char* middle = button.getData() + (20 * 120 + 60) * 4;
    EXPECT_EQ(middle[0], 0x3C); // the button blue
    EXPECT_EQ(middle[3], 255);
    std::string description;
    ASSERT_TRUE(readTextFile(out.path + "imgs/img1/asset.json", &description, &error));
    EXPECT_NE(description.find("\"image\""), std::string::npos);

    // A caption is its text on transparency, with a clear border all round.
    cocos2d::Image caption;
    ASSERT_TRUE(caption.initWithImageFile(out.path + "imgs/cap/main.png"));
    int inked = 0, border = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool opaque = caption.getData()[(y * 60 + x) * 4 + 3] != 0;
            inked += opaque;
            border += opaque && (x < 2 || y < 2 || x >= 58 || y >= 28);
        }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(border, 0);

    const char* bad[] = {
        R"({"images": [{"id": "a b", "width": 1, "height": 1, "kind": "icon"}]})",
        R"({"images": [{"id": "a", "width": 0, "height": 1, "kind": "icon"}]})",
        R"({"images": [{"id": "a", "width": 5000, "height": 1, "kind": "icon"}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "sparkle"}]})",
        R"({"images": [{"id": "a", "width": 1, "height": 1, "kind": "icon"}, {"id": "a", "width": 1, "height": 1, "kind": "icon"}]})",
        R"({"pictures": []})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readImageRecipe(text, &images, &error));
    }
}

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
                const bool opaque = strip.getData()[(y * 300 + cell * 20 + x) * 4 + 3] != 0;
                inked += opaque;
                edges += opaque && (x == 0 || x == 19);
            }
        EXPECT_GT(inked, 4) << "cell " << cell;
        EXPECT_EQ(edges, 0) << "cell " << cell;
    }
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
    ASSERT_TRUE(writePlaceholder({"img7328", 8, 8, "button", ""}, out.path, &error)) << error;
    fs::create_directories(out.path + "audio/603");
    ASSERT_TRUE(writeUiLayoutDocument(
        R"({"elements": {"home.logo": {"offsetX": -200, "offsetY": 200, "scale": 0.5},
                          "dialog.action": {"assetPath": "/assets/imgs/img7328.bin", "scale": 1.5}}})",
        out.path, &error))
        << error;
    std::string written;
    ASSERT_TRUE(readTextFile(out.path + "config/ui-layout/main.json", &written, &error));
    EXPECT_NE(written.find("\"home.logo\":{\"offsetX\":-200"), std::string::npos) << written;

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
        error.clear();
        EXPECT_FALSE(writeUiLayoutDocument(row[0], out.path, &error));
        EXPECT_NE(error.find(row[1]), std::string::npos) << error;
    }
}
