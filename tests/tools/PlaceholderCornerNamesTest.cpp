// Placeholder animations, rig parts and lobby map pieces name themselves small and faint in their
// top left corner (none where the name does not fit), so the texts, nameplates and icons the
// screens put over or under them stay readable; frame effects leave the icon they go round clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "LobbyMapContent.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "ToolCommands.h"
#include "anim/AnimationWriter.h"
#include "animation/PetStarFrameEffect.h"
#include "art/Canvas.h"
#include "platform/CCImage.h"
#include "rig/RigWriter.h"

namespace {

namespace fs = std::filesystem;
namespace art = qarn::tools::art;
namespace anim = qarn::tools::anim;
namespace rig = qarn::tools::rig;

constexpr int kCornerMargin = 2;

// RGBA pixels as 0xRRGGBBAA, rows from the top.
struct CornerPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint32_t packedColour(art::Color c)
{
    return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
}

bool decodeCornerPng(const std::vector<uint8_t>& png, cocos2d::Image* image)
{
    return image->initWithImageData(png.data(), static_cast<ssize_t>(png.size()));
}

CornerPicture cutOut(const cocos2d::Image& image, int left, int top, int width, int height)
{
    CornerPicture out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = image.getData() + ((top + y) * image.getWidth() + left + x) * 4;
            out.pixels[static_cast<size_t>(y) * width + x] =
                (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        }
    return out;
}

// Every frame of a built animation back at its source size, its trimmed picture where it was cut.
std::vector<CornerPicture> sourceFramesOf(const anim::BuiltAnimation& built)
{
    cocos2d::Image atlas;
    EXPECT_TRUE(decodeCornerPng(built.atlasPng, &atlas));
    std::vector<CornerPicture> frames;
    for (const anim::AnimationFrameEntry& f : built.frames) {
        const int w = static_cast<int>(f.width), h = static_cast<int>(f.height);
        const int sw = static_cast<int>(f.sourceWidth), sh = static_cast<int>(f.sourceHeight);
        const CornerPicture trimmed = cutOut(atlas, static_cast<int>(f.x), static_cast<int>(f.y), w, h);
        CornerPicture frame{sw, sh, std::vector<uint32_t>(static_cast<size_t>(sw) * sh, 0)};
        const int left = static_cast<int>(std::lround(f.offsetX + sw / 2.0f - w / 2.0f));
        const int top = static_cast<int>(std::lround(sh / 2.0f - f.offsetY - h / 2.0f));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame.pixels[static_cast<size_t>(top + y) * sw + left + x] = trimmed.at(x, y);
        frames.push_back(std::move(frame));
    }
    return frames;
}

// Where `isName` holds: inside the name's box at the corner (margin `inset`) and outside it.
struct NameInk {
    int inBox = 0;
    int outside = 0;
};

template <typename IsName>
NameInk nameInkOf(const CornerPicture& picture, int inset, const std::string& name, IsName isName)
{
    NameInk ink;
    const int right = inset + art::Canvas::nameWidth(name), bottom = inset + art::Canvas::kNameHeight;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (!isName(picture.at(x, y)))
                continue;
            const bool inBox = x >= inset && x < right && y >= inset && y < bottom;
            (inBox ? ink.inBox : ink.outside) += 1;
        }
    return ink;
}

anim::AnimationSpec cornerSpec(const std::string& id, const std::string& shape, int width, int height)
{
    anim::AnimationSpec spec;
    spec.id = id;
    spec.shape = shape;
    spec.width = width;
    spec.height = height;
    spec.frames = 8;
    spec.hasColor = true;
    spec.color = art::Color{40, 120, 200, 255};
    return spec;
}

// Shapes in motion: the name at half strength in the corner of every frame, where it fits, and no
// half-strength ink anywhere else; the shape itself stays in the middle.
TEST(PlaceholderCornerNames, AnimationsNameThemselvesInTheTopLeftCornerWhereTheNameFits)
{
    struct Case {
        const char* id;
        const char* shape;
        int width, height;
        bool label;
        bool named; // the name is drawn
    };
    const Case cases[] = {
        {"71000", "disc", 128, 128, true, true},
        {"71004", "square", 128, 128, true, true},
        {"71005", "ring", 128, 128, true, true},
        {"71075", "disc", 560, 320, true, true},
        {"71036", "ring", 128, 128, false, false},
        {"9009", "bar", 96, 96, true, true},
        // 29 pixels of name in 32 - 2 x 2: no room.
        {"atlas", "disc", 32, 32, true, false},
        {"71039", "ring", 64, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        anim::AnimationSpec spec = cornerSpec(c.id, c.shape, c.width, c.height);
        spec.label = c.label;
        anim::BuiltAnimation built;
        std::string error;
        ASSERT_TRUE(anim::drawAnimation(spec, &built, &error)) << error;
        const std::vector<CornerPicture> frames = sourceFramesOf(built);
        ASSERT_EQ(frames.size(), 8u);
        // Half strength: the decoder hands the colour back premultiplied, so the alpha tells the name.
        const auto faint = [](uint32_t p) { return (p & 0xFF) == 128; };
        int framesNamed = 0;
        for (const CornerPicture& frame : frames) {
            const NameInk ink = nameInkOf(frame, kCornerMargin, c.id, faint);
            EXPECT_EQ(ink.outside, 0);
            framesNamed += ink.inBox > 3 * static_cast<int>(std::string(c.id).size());
            if (!c.named) {
                EXPECT_EQ(ink.inBox, 0);
            }
            // The shape itself is drawn at full strength.
            EXPECT_GT(
                std::count_if(frame.pixels.begin(), frame.pixels.end(), [](uint32_t p) { return (p & 0xFF) == 255; }),
                0);
        }
        EXPECT_EQ(framesNamed, c.named ? 8 : 0);
    }
}

// A frame effect goes round an icon that must stay visible: a band along the edges with a clear
// middle on every frame, its name on the band in a shade of the band's colour, and a spark that
// moves so that consecutive frames differ even when each is stretched to the same box.
TEST(PlaceholderCornerNames, FrameEffectsLeaveTheirMiddleClearAndCarryTheirNameOnTheBand)
{
    struct Case {
        const char* id;
        int side;
        int band;
        bool named;
    };
    const Case cases[] = {{"71109", 128, 12, true}, {"5800", 190, 19, true}, {"71108", 64, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const anim::AnimationSpec spec = cornerSpec(c.id, "frame", c.side, c.side);
        anim::BuiltAnimation built;
        std::string error;
        ASSERT_TRUE(anim::drawAnimation(spec, &built, &error)) << error;
        for (const anim::AnimationFrameEntry& f : built.frames) {
            // Nothing to trim: the band reaches every edge.
            EXPECT_EQ(f.width, c.side);
            EXPECT_EQ(f.height, c.side);
        }
        const std::vector<CornerPicture> frames = sourceFramesOf(built);
        const uint32_t shade = packedColour(art::nameShade(spec.color));
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const CornerPicture& frame = frames[i];
            int clear = 0, middle = 0;
            for (int y = c.band; y < c.side - c.band; ++y)
                for (int x = c.band; x < c.side - c.band; ++x, ++middle)
                    clear += (frame.at(x, y) & 0xFF) == 0;
            EXPECT_EQ(clear, middle);
            int opaqueBand = 0;
            for (int x = 0; x < c.side; ++x)
                opaqueBand += (frame.at(x, c.side - 1) & 0xFF) == 255 && (frame.at(x, 0) & 0xFF) == 255;
            EXPECT_EQ(opaqueBand, c.side);
            const NameInk ink = nameInkOf(frame, kCornerMargin, c.id, [&](uint32_t p) { return p == shade; });
            EXPECT_EQ(ink.outside, 0);
            if (c.named) {
                EXPECT_GT(ink.inBox, 3 * static_cast<int>(std::string(c.id).size()));
            } else {
                EXPECT_EQ(ink.inBox, 0);
            }
            if (i > 0) {
                EXPECT_NE(frame.pixels, frames[i - 1].pixels);
            }
        }
    }
}

// The development content's frames round pet and item icons, stretched over the card as the lists
// show them: the icon and its level stay visible through a clear middle on every frame.
TEST(PlaceholderCornerNames, TheDevelopmentFramesRoundIconsLeaveTheIconVisible)
{
    std::vector<anim::AnimationSpec> specs;
    std::string error;
    ASSERT_TRUE(anim::readAnimationRecipe(
        qarn::test::readText(qarn::test::sourceDir() + "/content/animations/animations.json"), &specs, &error))
        << error;
    auto idOf = [](const std::string& path) { return path.substr(12, path.size() - 12 - 4); };
    const std::string ids[] = {
        idOf(qarn::pet::PetStarFrameEffect::animationPathForRank(7)),
        idOf(qarn::pet::PetStarFrameEffect::animationPathForPet(1, 1)),
        "71108", // the item rank frames of ranks 4 and 6
        "71114",
    };
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const auto spec = std::find_if(specs.begin(), specs.end(), [&](const auto& s) { return s.id == id; });
        ASSERT_NE(spec, specs.end());
        anim::BuiltAnimation built;
        ASSERT_TRUE(anim::drawAnimation(*spec, &built, &error)) << error;
        const std::vector<CornerPicture> frames = sourceFramesOf(built);
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            // Each frame's visible part is stretched to the card: it spans the whole source.
            EXPECT_EQ(built.frames[i].width, spec->width);
            EXPECT_EQ(built.frames[i].height, spec->height);
            int covered = 0;
            for (int y = spec->height / 5; y < spec->height * 4 / 5; ++y)
                for (int x = spec->width / 5; x < spec->width * 4 / 5; ++x)
                    covered += (frames[i].at(x, y) & 0xFF) != 0;
            EXPECT_EQ(covered, 0);
        }
    }
}

TEST(PlaceholderCornerNames, TheRecipeRefusesAShapeItCannotDraw)
{
    std::vector<anim::AnimationSpec> specs;
    std::string error;
    EXPECT_FALSE(anim::readAnimationRecipe(R"({"animations": [{"id": "1", "shape": "star"}]})", &specs, &error));
    EXPECT_NE(error.find("star"), std::string::npos) << error;
    EXPECT_TRUE(anim::readAnimationRecipe(R"({"animations": [{"id": "1", "shape": "frame"}]})", &specs, &error))
        << error;
}

// A rig part's label: small in its top left corner in a shade of the part's colour, none on a part
// too small for it, and the rest of the part its plain colour.
TEST(PlaceholderCornerNames, RigPartsCarryTheirLabelSmallAndFaintInTheirCorner)
{
    struct Case {
        const char* label;
        int width, height;
        bool named;
    };
    const Case cases[] = {
        {"sikula", 64, 48, true},  {"shenshengtianshishou", 130, 80, true},
        {"sikula", 39, 48, true},  {"sikula", 38, 48, false},
        {"sikula", 64, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " on " + std::to_string(c.width) + "x" + std::to_string(c.height));
        rig::RigSpec spec;
        spec.name = "corner";
        rig::RigPart part;
        part.name = "corner_body";
        part.width = c.width;
        part.height = c.height;
        part.red = 200, part.green = 60, part.blue = 90;
        part.label = c.label;
        spec.parts = {part};
        spec.bones = {{"body", "", 0, {"corner_body.png"}}};
        rig::RigFiles files;
        std::string error;
        ASSERT_TRUE(rig::buildRig(spec, files, &error)) << error;
        const std::smatch found = [&] {
            std::smatch m;
            static const std::regex frame(R"(<key>frame</key><string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>)");
            EXPECT_TRUE(std::regex_search(files.plist, m, frame));
            return m;
        }();
        ASSERT_EQ(found.size(), 5u);
        cocos2d::Image atlas;
        ASSERT_TRUE(decodeCornerPng(files.atlasPng, &atlas));
        const CornerPicture picture =
            cutOut(atlas, std::stoi(found[1]), std::stoi(found[2]), std::stoi(found[3]), std::stoi(found[4]));
        const art::Color colour{part.red, part.green, part.blue, 255};
        const uint32_t plain = packedColour(colour), shade = packedColour(art::nameShade(colour));
        const NameInk ink = nameInkOf(picture, kCornerMargin, c.label, [&](uint32_t p) { return p != plain; });
        EXPECT_EQ(ink.outside, 0);
        if (c.named) {
            EXPECT_GT(ink.inBox, 3 * static_cast<int>(std::string(c.label).size()));
            const NameInk shaded = nameInkOf(picture, kCornerMargin, c.label, [&](uint32_t p) { return p == shade; });
            EXPECT_EQ(shaded.inBox, ink.inBox);
        } else {
            EXPECT_EQ(ink.inBox, 0);
        }
    }
}

std::string readCornerFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lobby map pieces: the frame's label in its top left corner inside the rim, a shade of the fill,
// and the middle of the piece its plain fill.
TEST(PlaceholderCornerNames, LobbyMapPiecesNameThemselvesInTheirCorner)
{
    struct Case {
        const char* kind;
        const char* label;
        int width, height;
        uint32_t fill;
        bool named;
    };
    const Case cases[] = {
        {"house", "3301 house", 160, 120, 0xD0704AFF, true},
        {"cloud", "3405", 96, 40, 0xFFFFFFFF, true},
        {"sky", "3210", 400, 64, 0x9AD8F0FF, true},
        {"bush", "3320 bush", 40, 40, 0x5BB85AFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string frames = std::string(R"([{"name":"p.png","width":)") + std::to_string(c.width) +
            R"(,"height":)" + std::to_string(c.height) + R"(,"kind":")" + c.kind + R"(","label":")" + c.label + "\"}]";
        const std::string recipe = R"({"atlases":[{"id":"3300","width":512,"height":256,"frames":)" + frames +
            R"(}],"pieces":[{"frame":"p.png","x":0,"y":0,"layer":"foreground"}]})";
        TempDir out;
        std::string error;
        ASSERT_TRUE(qarn::tools::writeLobbyMapContent(recipe, out.path, &error)) << error;
        const std::string png = readCornerFile(fs::path(out.path) / "ui" / "lobby-3300" / "atlas.png");
        cocos2d::Image atlas;
        ASSERT_TRUE(decodeCornerPng(std::vector<uint8_t>(png.begin(), png.end()), &atlas));
        // The only frame is packed at the atlas padding (2, 2).
        const CornerPicture picture = cutOut(atlas, 2, 2, c.width, c.height);
        const int rim = std::max(1, std::min(c.width, c.height) / 32);
        const art::Color fillColour{static_cast<uint8_t>(c.fill >> 24), static_cast<uint8_t>(c.fill >> 16),
                                    static_cast<uint8_t>(c.fill >> 8), 255};
        const uint32_t shade = packedColour(art::nameShade(fillColour));
        CornerPicture inner{c.width - 2 * rim, c.height - 2 * rim, {}};
        for (int y = rim; y < c.height - rim; ++y)
            for (int x = rim; x < c.width - rim; ++x)
                inner.pixels.push_back(picture.at(x, y));
        const NameInk ink = nameInkOf(inner, kCornerMargin, c.label, [&](uint32_t p) { return p != c.fill; });
        EXPECT_EQ(ink.outside, 0);
        if (c.named) {
            EXPECT_GT(ink.inBox, 3 * static_cast<int>(std::string(c.label).size()));
            const NameInk shaded = nameInkOf(inner, kCornerMargin, c.label, [&](uint32_t p) { return p == shade; });
            EXPECT_EQ(shaded.inBox, ink.inBox);
        } else {
            EXPECT_EQ(ink.inBox, 0);
        }
        EXPECT_EQ(picture.at(c.width / 2, c.height / 2), c.fill);
    }
}

} // namespace
