// The lobby map content tool: the atlases with every frame in their frame lists, the walk zones
// painted on the ground, the map document, and the recipes it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LobbyMapContent.h"
#include "TempDir.h"
#include "platform/CCImage.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// search for its text and not as an error here.
std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The arguments are pasted in as raw JSON arrays, unchecked, which lets a case pass in faulty
// ones. The atlas is always 64 by 64, and the default frames both fit in it.
std::string recipe(const std::string& pieces, const std::string& zones = "[]",
                   const std::string& frames = R"([{"name":"g.png","width":40,"height":20,"kind":"ground"},
                                                  {"name":"b.png","width":10,"height":10,"kind":"bush"}])")
{
    return R"({"atlases":[{"id":"3200","width":64,"height":64,"frames":)" + frames + R"(}],"pieces":)" + pieces +
        R"(,"walkZones":)" + zones + "}";
}

TEST(LobbyMapContent, WritesAtlasFrameListAndDocumentWithTheZonesPainted)
{
    TempDir out;
    std::string error;
    // At scale 2 the 40 by 20 ground frame covers the map from (0, 0) to (80, 40). The zone from
    // (10, 10) to (70, 30) therefore falls on frame pixels (5, 5) to (35, 15), which puts row 10
    // inside it and row 18 below it.
    ASSERT_TRUE(qarn::tools::writeLobbyMapContent(
        recipe(R"([{"frame":"g.png","x":0,"y":0,"scale":2},{"frame":"b.png","x":5,"y":30,"layer":"foreground"}])",
               R"([{"points":[[10,10],[70,10],[70,30],[10,30]]}])"),
        out.path, &error))
        << error;
    const fs::path atlas = fs::path(out.path) / "ui" / "lobby-3200";
    const std::string plist = read(atlas / "plist.plist");
    EXPECT_NE(plist.find("<key>g.png</key>"), std::string::npos);
    EXPECT_NE(plist.find("<key>b.png</key>"), std::string::npos);
    EXPECT_NE(read(atlas / "asset.json").find("\"/assets/ui/3200.ui.bin\""), std::string::npos);
    const std::string document = read(fs::path(out.path) / "config" / "lobby-map" / "main.json");
    EXPECT_NE(document.find("\"coordinateSystem\":\"trimmed-top-left\""), std::string::npos);
    EXPECT_NE(document.find("\"layer\":\"foreground\""), std::string::npos);
    EXPECT_NE(document.find("\"points\""), std::string::npos);

    // A pixel of the ground frame inside the zone differs from one outside it.
    const std::string png = read(atlas / "atlas.png");
    cocos2d::Image image;
    // Has to stop the test on failure, since the pixel reads below need decoded data.
    ASSERT_TRUE(
        image.initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), static_cast<ssize_t>(png.size())));
    // Reads four bytes a pixel, rows from the top, and leaves alpha out, so two pixels count as
    // different only by colour.
    const auto pixel = [&](int x, int y) {
        const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    // Frame g.png sits at (2, 2); map (40, 20) is frame pixel (20, 10), map (40, 36) is (20, 18).
    EXPECT_NE(pixel(2 + 20, 2 + 10), pixel(2 + 20, 2 + 18));
}

// The name becomes the end of the test's name, so it must be unique among the cases and made of
// letters, digits or underscores, as GoogleTest demands.
struct RefusedCase {
    const char* name;
    std::string recipe;
};

class LobbyMapContentRefuses : public ::testing::TestWithParam<RefusedCase> { };

// A refusal means a false result, some message and no map document. The wording is not compared,
// and an atlas left in the folder would go unnoticed.
TEST_P(LobbyMapContentRefuses, WhatTheClientCouldNotUse)
{
    TempDir out;
    std::string error;
    EXPECT_FALSE(qarn::tools::writeLobbyMapContent(GetParam().recipe, out.path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(fs::path(out.path) / "config" / "lobby-map" / "main.json"));
}

// Apart from the last, each case is a well-formed recipe with one thing wrong: a scale of 5 where
// 2 is accepted above, or a frame 100 wide for an atlas of 64. In "unsafeFrameName" the piece and
// the frame list agree on "../g.png", so the refusal cannot come from an unknown frame and must
// come from the name itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyMapContentRefuses,
    ::testing::Values(RefusedCase{"unknownFrame", recipe(R"([{"frame":"x.png","x":0,"y":0}])")},
                      RefusedCase{"noPieces", recipe("[]")},
                      RefusedCase{"scaleTooLarge", recipe(R"([{"frame":"g.png","x":0,"y":0,"scale":5}])")},
                      RefusedCase{"threePointZone",
                                  recipe(R"([{"frame":"g.png","x":0,"y":0}])", R"([{"points":[[0,0],[1,0],[1,1]]}])")},
                      RefusedCase{"frameTooLargeForAtlas",
                                  recipe(R"([{"frame":"g.png","x":0,"y":0}])", "[]",
                                         R"([{"name":"g.png","width":100,"height":20,"kind":"ground"}])")},
                      RefusedCase{"unknownKind",
                                  recipe(R"([{"frame":"g.png","x":0,"y":0}])", "[]",
                                         R"([{"name":"g.png","width":10,"height":20,"kind":"lava"}])")},
                      RefusedCase{"unsafeFrameName",
                                  recipe(R"([{"frame":"../g.png","x":0,"y":0}])", "[]",
                                         R"([{"name":"../g.png","width":10,"height":20,"kind":"ground"}])")},
                      RefusedCase{"notJson", "{"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

} // namespace
