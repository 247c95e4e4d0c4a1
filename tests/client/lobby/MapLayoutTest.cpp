/*
 * Checks how a MapLayout is read from JSON text and how its pieces become rectangles and sprites.
 * Small string builders assemble the documents, and a parameterised test feeds them to parse and
 * compares the verdict and the resulting counts. The geometry tests first register named frames
 * through MapFrames, since pieceBounds, bounds and sprite are then asked about pieces that refer
 * to those names. Pieces lie in map coordinates with y growing downwards, while sprite answers in
 * layer coordinates with y growing upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "2d/CCSprite.h"
#include "MapFrames.h"
#include "lobby/MapLayout.h"

using qarn::lobby::MapLayout;

namespace {

// `members` brings its own leading comma, so an empty string still gives valid JSON. Frame and
// position are fixed here, so cases that vary those write the whole piece out instead.
std::string piece(const std::string& members) { return "{\"frame\":\"a.png\",\"x\":0,\"y\":0" + members + "}"; }

// `rest` starts with a comma and `system` ends with one, because they sit after and before the
// pieces array. An empty `system` drops the member altogether, as the noSystem case needs.
std::string document(const std::string& pieces, const std::string& rest = "",
                     const std::string& system = "\"coordinateSystem\":\"trimmed-top-left\",")
{
    return "{" + system + "\"pieces\":[" + pieces + "]" + rest + "}";
}

std::string pieces(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + piece("");
    return out;
}

// The corners are (0, 5), (10, 5), (20, 5) and so on, so each differs from its neighbours when
// their order is checked.
std::string zone(int points)
{
    std::string out = "{\"points\":[";
    for (int i = 0; i < points; ++i)
        out += std::string(i ? "," : "") + "{\"x\":" + std::to_string(i * 10) + ",\"y\":5}";
    return out + "]}";
}

// The counts and `foreground` are read only when `valid` is true. `foreground` describes the first
// piece, so a valid case needs at least one.
struct ParseCase {
    const char* name;
    std::string text;
    bool valid;
    size_t pieces = 0;
    size_t zones = 0;
    bool foreground = false;
};

class MapDocumentParse : public ::testing::TestWithParam<ParseCase> { };

TEST_P(MapDocumentParse, AcceptsOnlyWhatTheFormatAllows)
{
    const ParseCase& c = GetParam();
    MapLayout layout;
    // The seeded piece serves both outcomes: a rejected text must leave it alone, and an accepted
    // one must replace it, since the plain case expects a total of 1 and not 2.
    layout.pieces.push_back({"kept.png", 1, 2, 1, 0, false});
    // Only 200 characters are printed on failure, as the deeplyNested text holds over 400,000.
    EXPECT_EQ(layout.parse(c.text), c.valid) << c.text.substr(0, 200);
    if (!c.valid) {
        // A rejected document leaves what was there.
        ASSERT_EQ(layout.pieces.size(), 1u);
        EXPECT_EQ(layout.pieces[0].frame, "kept.png");
        return;
    }
    EXPECT_EQ(layout.pieces.size(), c.pieces);
    EXPECT_EQ(layout.walkZones.size(), c.zones);
    EXPECT_EQ(layout.pieces[0].foreground, c.foreground);
}

// The limits differ in kind. Scale includes both ends, so 0.1 and 4 pass while 0.09 and 4.01 fail;
// positions exclude theirs, so 99999.5 passes and 100000 fails. A document needs 1 to 256 pieces.
// Each walk zone needs exactly four points, yet a `walkZones` that isn't an array counts as no
// zones, and a `layer` of the wrong type or case merely leaves the piece out of the foreground.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapDocumentParse,
    ::testing::Values(
        ParseCase{"plain", document(piece("")), true, 1},
        ParseCase{"otherSystem", document(piece(""), "", "\"coordinateSystem\":\"top-left\","), false},
        ParseCase{"noSystem", document(piece(""), "", ""), false},
        ParseCase{"systemNotText", document(piece(""), "", "\"coordinateSystem\":1,"), false},
        ParseCase{"notJson", "{\"pieces\":[", false},
        ParseCase{"piecesNotArray", "{\"coordinateSystem\":\"trimmed-top-left\",\"pieces\":{}}", false},
        ParseCase{"scaleLowBound", document(piece(",\"scale\":0.1")), true, 1},
        ParseCase{"scaleHighBound", document(piece(",\"scale\":4")), true, 1},
        ParseCase{"scaleBelow", document(piece(",\"scale\":0.09")), false},
        ParseCase{"scaleAbove", document(piece(",\"scale\":4.01")), false},
        ParseCase{"scaleNotNumber", document(piece(",\"scale\":\"1\"")), false},
        ParseCase{"rotationNotNumber", document(piece(",\"rotation\":null")), false},
        ParseCase{"xAtLimit", document("{\"frame\":\"a.png\",\"x\":100000,\"y\":0}"), false},
        ParseCase{"xAtNegativeLimit", document("{\"frame\":\"a.png\",\"x\":-100000,\"y\":0}"), false},
        ParseCase{"xJustBelowLimit", document("{\"frame\":\"a.png\",\"x\":99999.5,\"y\":0}"), true, 1},
        ParseCase{"xHuge", document("{\"frame\":\"a.png\",\"x\":1e300,\"y\":0}"), false},
        ParseCase{"xText", document("{\"frame\":\"a.png\",\"x\":\"12\",\"y\":0}"), false},
        ParseCase{"yMissing", document("{\"frame\":\"a.png\",\"x\":1}"), false},
        ParseCase{"frameMissing", document("{\"x\":1,\"y\":1}"), false},
        ParseCase{"pieceNotObject", document("3"), false}, ParseCase{"maxPieces", document(pieces(256)), true, 256},
        ParseCase{"tooManyPieces", document(pieces(257)), false}, ParseCase{"noPieces", document(""), false},
        ParseCase{"fourPointZone", document(piece(""), ",\"walkZones\":[" + zone(4) + "," + zone(4) + "]"), true, 1, 2},
        ParseCase{"threePointZone", document(piece(""), ",\"walkZones\":[" + zone(3) + "]"), false},
        ParseCase{"fivePointZone", document(piece(""), ",\"walkZones\":[" + zone(5) + "]"), false},
        ParseCase{"zoneNotObject", document(piece(""), ",\"walkZones\":[[]]"), false},
        ParseCase{"zonesNotArray", document(piece(""), ",\"walkZones\":{}"), true, 1, 0},
        ParseCase{"emptyZones", document(piece(""), ",\"walkZones\":[]"), true, 1, 0},
        ParseCase{"foreground", document(piece(",\"layer\":\"foreground\"")), true, 1, 0, true},
        ParseCase{"foregroundOtherCase", document(piece(",\"layer\":\"Foreground\"")), true, 1, 0, false},
        ParseCase{"layerNotText", document(piece(",\"layer\":true")), true, 1, 0, false},
        // The system and the layer are compared up to a zero byte, as the map files have always been read.
        ParseCase{"systemCutAtZero", document(piece(""), "", "\"coordinateSystem\":\"trimmed-top-left\\u0000x\","),
                  true, 1},
        ParseCase{"foregroundCutAtZero", document(piece(",\"layer\":\"foreground\\u0000x\"")), true, 1, 0, true},
        // Nesting deep enough to exhaust the stack of a recursive parse.
        ParseCase{"deeplyNested", document(piece(",\"extra\":" + std::string(200000, '[') + std::string(200000, ']'))),
                  false}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(MapDocument, KeepsPieceValuesAndZoneCornersInOrder)
{
    MapLayout layout;
    ASSERT_TRUE(layout.parse(document("{\"frame\":\"3203.png\",\"x\":-12.5,\"y\":40,\"scale\":2,\"rotation\":-30,"
                                      "\"layer\":\"foreground\",\"extra\":1}",
                                      ",\"walkZones\":[" + zone(4) + "]")));
    const MapLayout::Piece& p = layout.pieces.at(0);
    EXPECT_EQ(p.frame, "3203.png");
    EXPECT_FLOAT_EQ(p.x, -12.5f);
    EXPECT_FLOAT_EQ(p.y, 40.f);
    EXPECT_FLOAT_EQ(p.scale, 2.f);
    EXPECT_FLOAT_EQ(p.rotation, -30.f);
    EXPECT_TRUE(p.foreground);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layout.walkZones.at(0)[i], cocos2d::Vec2(i * 10.f, 5.f));
}

struct BoundsCase {
    const char* name;
    float w, h, x, y, scale, rotation;
    cocos2d::Rect expected;
};

class PieceBounds : public ::testing::TestWithParam<BoundsCase> { };

TEST_P(PieceBounds, TurnAroundTheFrameCentre)
{
    const BoundsCase& c = GetParam();
    lobbytest::MapFrames frames;
    frames.add("bounds-piece.png", 0, 0, c.w, c.h, cocos2d::Vec2(3, 4)); // the trim never counts
    auto* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("bounds-piece.png");
    ASSERT_NE(frame, nullptr);
    const cocos2d::Rect r = MapLayout::pieceBounds({"bounds-piece.png", c.x, c.y, c.scale, c.rotation, false}, *frame);
    EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-3);
    EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-3);
    EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3);
}

// Turning keeps the centre, so the enclosing box's origin moves. In quarterTurn the 100 x 40 frame
// has its centre at (50, 20); turned, it is 40 x 100, which puts the origin at (50 - 20, 20 - 50)
// = (30, -30). In eighthTurn the square spreads to 100 * sqrt(2) = 141.4214, and half of that is
// taken from the centre at 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, PieceBounds,
    ::testing::Values(BoundsCase{"upright", 100, 40, 5, 6, 1, 0, {5, 6, 100, 40}},
                      BoundsCase{"quarterTurn", 100, 40, 0, 0, 1, 90, {30, -30, 40, 100}},
                      BoundsCase{"scaledHalfTurn", 100, 40, 0, 0, 2, 180, {0, 0, 200, 80}},
                      BoundsCase{
                          "eighthTurn", 100, 100, 0, 0, 1, 45, {50 - 70.7107f, 50 - 70.7107f, 141.4214f, 141.4214f}}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST(MapBounds, UnitesPiecesAndFailsOnAMissingFrame)
{
    lobbytest::MapFrames frames;
    frames.add("bounds-a.png", 0, 0, 100, 50);
    frames.add("bounds-b.png", 100, 0, 30, 30);
    MapLayout layout;
    layout.pieces = {{"bounds-a.png", -20, 10, 1, 0, false}, {"bounds-b.png", 200, 100, 2, 0, true}};
    cocos2d::Rect r;
    ASSERT_TRUE(layout.bounds(&r));
    // The first piece spans x -20 to 80 and y 10 to 60; the second, doubled to 60 x 60, spans 200
    // to 260 and 100 to 160. Together they make 280 x 150.
    EXPECT_EQ(r, cocos2d::Rect(-20, 10, 280, 150));

    layout.pieces.push_back({"bounds-missing.png", 0, 0, 1, 0, false});
    cocos2d::Rect untouched(1, 2, 3, 4);
    // One unknown frame fails the whole call, though the other two pieces could be measured, and
    // the output rectangle keeps its old value. A layout without pieces fails in the same way.
    EXPECT_FALSE(layout.bounds(&untouched));
    EXPECT_EQ(untouched, cocos2d::Rect(1, 2, 3, 4));
    EXPECT_FALSE(MapLayout().bounds(&untouched));
}

TEST(MapPieceSprite, SitsWithItsTopLeftAtTheLayersTopLeftWithoutTheTrim)
{
    lobbytest::MapFrames frames;
    frames.add("sprite-a.png", 10, 20, 100, 40, cocos2d::Vec2(6, -2));
    const cocos2d::Rect bounds(-50, 30, 400, 300);
    cocos2d::Sprite* s = MapLayout::sprite({"sprite-a.png", -50, 30, 1.5f, 0, false}, bounds);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getScale(), 1.5f);
    EXPECT_EQ(s->getContentSize(), cocos2d::Size(100, 40));
    // Centre anchor: the top-left corner lands on (0, bounds height).
    EXPECT_FLOAT_EQ(s->getPositionX() - 100 * 1.5f / 2, 0.f);
    EXPECT_FLOAT_EQ(s->getPositionY() + 40 * 1.5f / 2, 300.f);
    EXPECT_EQ(MapLayout::sprite({"sprite-missing.png", 0, 0, 1, 0, false}, bounds), nullptr);

    // The position is the centre of the unturned frame: x = 150 + 50 + 50 = 250 and y = 300 - 100
    // - 20 = 180. Swapping width and height for the turn would shift it.
    cocos2d::Sprite* turned = MapLayout::sprite({"sprite-a.png", 150, 130, 1, 90, false}, bounds);
    ASSERT_NE(turned, nullptr);
    EXPECT_FLOAT_EQ(turned->getRotation(), 90.f);
    EXPECT_FLOAT_EQ(turned->getPositionX(), 150 + 50 - (-50));
    EXPECT_FLOAT_EQ(turned->getPositionY(), 300 - (130 - 30) - 20);
}

} // namespace
