// The reference comparison of the screenshot tests on a small dialog drawn offscreen: the same
// state drawn again matches, one changed word, digit or icon does not; and on made-up pictures,
// how scattered and clustered differences count.
#include "ReferenceImage.h"
#include "TempDir.h"
#include "UiPixelSupport.h"

#include <gtest/gtest-spi.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"

using namespace cocos2d;

namespace {

// The drawing tests need this font file on the machine; a label that cannot load its font is not
// created, and the helper below uses the label unchecked.
const char* kReferenceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The position is the label's lower left corner. The node name matters beyond the drawing, because
// legibility excuses find their label by it. The default colour is dark, meant for the light
// panel.
void referenceLabel(Node* parent, const std::string& name, const std::string& text, float size, float x, float y,
                    const Color4B& colour = Color4B(74, 44, 20, 255))
{
    Label* label = Label::createWithTTF(text, kReferenceFont, size);
    label->setName(name);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(x, y));
    label->setTextColor(colour);
    parent->addChild(label);
}

// The defaults are the reference state. A case alters a field or two, so a difference in the
// picture comes from that change.
struct ReferenceDialogText {
    std::string title = "Pet handbook";
    std::string name = "Fire fox";
    Vec2 nameAt = Vec2(360, 380);
    Color4B nameColour = Color4B(74, 44, 20, 255);
    std::string price = "Price: 1150";
    std::string count = "x 3";
    Color4B icon = Color4B(200, 60, 40, 255);
};

// A dim ground, a light panel with a title, a name, a price in small type, and an icon with its count.
Node* referenceDialog(const ReferenceDialogText& text)
{
    // Siblings at the same z are drawn in the order they were added, so the ground and the panel
    // must go in before the texts and the icon, or they would cover them.
    Node* root = Node::create();
    root->setContentSize(Size(rendertest::kFrameWidth, rendertest::kFrameHeight));
    root->addChild(LayerColor::create(Color4B(20, 28, 44, 255), rendertest::kFrameWidth, rendertest::kFrameHeight));
    Sprite* panel = Sprite::createWithTexture(uitest::solidTexture(560, 360, Color4B(236, 226, 200, 255)));
    panel->setAnchorPoint(Vec2::ZERO);
    // The panel spans x 320 to 880 and y 150 to 510, which decides whether the moved names in the
    // legibility cases are on it.
    panel->setPosition(Vec2(320, 150));
    root->addChild(panel);
    referenceLabel(root, "title", text.title, 26, 360, 450);
    referenceLabel(root, "name", text.name, 20, text.nameAt.x, text.nameAt.y, text.nameColour);
    referenceLabel(root, "price", text.price, 14, 360, 330);
    Sprite* icon = Sprite::createWithTexture(uitest::solidTexture(20, 20, text.icon));
    icon->setAnchorPoint(Vec2::ZERO);
    icon->setPosition(Vec2(360, 250));
    root->addChild(icon);
    referenceLabel(root, "count", text.count, 14, 390, 252);
    return root;
}

// Draws a dialog state and hands it over as an Image, so that one drawing can serve as the
// reference and another as the frame under test.
class ReferenceComparison : public uitest::PixelTest {
protected:
    // The dialog drawn at frame size, at half size as a picture.
    bool drawHalf(const ReferenceDialogText& text, Image* out)
    {
        rendertest::Canvas canvas(rendertest::kFrameWidth, rendertest::kFrameHeight);
        // A failed draw gives false with the output image untouched; callers stop on it instead of
        // comparing an empty picture.
        if (!canvas.draw(referenceDialog(text)))
            return false;
        const std::vector<unsigned char> bytes = rendertest::halfSize(*canvas.image(), true);
        // The image copies the bytes, so the local buffer may go away on return.
        return out->initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), rendertest::kFrameWidth / 2,
                                    rendertest::kFrameHeight / 2, 8);
    }
};

// A single edit to the default dialog, and whether the result should still pass as the same
// picture.
struct ReferenceChange {
    const char* name;
    std::function<void(ReferenceDialogText*)> change;
    bool matches;
};

TEST_F(ReferenceComparison, OneChangedWordDigitOrIconFailsAndTheSameStateMatches)
{
    // The changes are kept as small as a real regression may be: 1150 against 1190 differs in one
    // glyph of the smallest type, drawn at half size.
    const std::vector<ReferenceChange> cases = {
        {"the same state drawn again", [](ReferenceDialogText*) {}, true},
        {"one word of the title", [](ReferenceDialogText* t) { t->title = "Pet almanac"; }, false},
        {"one letter of the name", [](ReferenceDialogText* t) { t->name = "Fire fix"; }, false},
        {"one digit of the small price", [](ReferenceDialogText* t) { t->price = "Price: 1190"; }, false},
        {"a one turned seven in the price", [](ReferenceDialogText* t) { t->price = "Price: 7150"; }, false},
        {"the icon's count", [](ReferenceDialogText* t) { t->count = "x 8"; }, false},
        {"the icon in another colour", [](ReferenceDialogText* t) { t->icon = Color4B(60, 90, 200, 255); }, false},
    };
    Image reference;
    ASSERT_TRUE(drawHalf(ReferenceDialogText(), &reference));
    for (const ReferenceChange& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the defaults again in each round, so the changes do not add up.
        ReferenceDialogText text;
        c.change(&text);
        Image drawn;
        ASSERT_TRUE(drawHalf(text, &drawn));
        const rendertest::ImageDifference difference = rendertest::compareWithReference(drawn.getData(), reference);
        EXPECT_EQ(difference.withinTolerance(), c.matches)
            << difference.differing << " pixels differ, " << difference.largestCluster << " in the largest patch";
        // Stricter than the tolerance: drawing the same state twice must give identical pixels, so
        // the allowance is not used up by the drawing itself.
        if (c.matches) {
            EXPECT_EQ(difference.differing, 0);
        }
    }
}

// The icon (half-size pixels 180..190, 195..205) recoloured: a mismatch, unless its region is left out.
TEST_F(ReferenceComparison, AnIgnoredRegionIsLeftOutAndNothingElse)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string reference = dir.path + "dialog-reference.png";
    const std::string actual = dir.path + "dialog-actual.png";
    Image drawn;
    ASSERT_TRUE(drawHalf(ReferenceDialogText(), &drawn));
    // Written to disk because the frame check takes the reference as a path, unlike the comparison
    // above that works on images in memory.
    ASSERT_TRUE(drawn.saveToFile(reference, true));
    ReferenceDialogText recoloured;
    recoloured.icon = Color4B(60, 90, 200, 255);
    // Left, top, right and bottom in half-size pixels, counted from the top. In a frame 660 high,
    // the icon's y 250 to 270 becomes rows (660 - 270) / 2 = 195 to (660 - 250) / 2 = 205. The
    // region leaves a few pixels of room around that.
    const rendertest::IgnoredRegion icon{176, 190, 196, 210, "the icon"};
    // Starts 10 pixels right of the icon's edge, so it covers none of the recoloured pixels and
    // the mismatch has to remain.
    const rendertest::IgnoredRegion beside{200, 190, 220, 210, "beside the icon"};
    // The macro passes only if the call reports exactly one non-fatal failure containing the given
    // text; a frame that matched would fail here.
    EXPECT_NONFATAL_FAILURE(rendertest::expectFrameMatchesReference(referenceDialog(recoloured), reference, actual),
                            "in one patch");
    EXPECT_NONFATAL_FAILURE(
        rendertest::expectFrameMatchesReference(referenceDialog(recoloured), reference, actual, false, {beside}),
        "in one patch");
    // Called without the macro, so a failure reported inside it fails this test.
    rendertest::expectFrameMatchesReference(referenceDialog(recoloured), reference, actual, false, {icon});
}

// A null failure means the frame has to pass. The excuses go to the frame check as they are.
struct ReferenceLegibilityCase {
    const char* name;
    std::function<void(ReferenceDialogText*)> change;
    std::vector<rendertest::LegibilityExcuse> excuses;
    const char* failure; // the kind named in the one failure, or none
};

// A frame matching its reference still fails on a finding of a failing kind, unless it is excused;
// an excuse that matches nothing fails.
TEST_F(ReferenceComparison, AFindingOfAFailingKindFailsAMatchingFrame)
{
    using K = rendertest::LegibilityKind;
    // The name placed at x 820 starts on the panel and runs past its right edge at 880. At
    // (370,455) it lands on the title, which starts at (360,450). The last case excuses an overlap
    // that does not occur, so the excuse itself is the failure.
    const std::vector<ReferenceLegibilityCase> cases = {
        {"a legible dialog", [](ReferenceDialogText*) {}, {}, nullptr},
        {"a Unix time shown", [](ReferenceDialogText* t) { t->price = "Price: 1767000000"; }, {}, "raw-value"},
        {"the name running off the panel",
         [](ReferenceDialogText* t) { t->nameAt = Vec2(820, 380); },
         {},
         "outside-panel"},
        {"the name off the window, light on the dark ground",
         [](ReferenceDialogText* t) {
             // This spot is off the panel, on the dark ground. The light colour keeps the name
             // readable there; the default dark one could add a low-contrast finding to the one
             // being tested.
             t->nameAt = Vec2(1160, 600);
             t->nameColour = Color4B(236, 226, 200, 255);
         },
         {},
         "outside-viewport"},
        {"the name over the title", [](ReferenceDialogText* t) { t->nameAt = Vec2(370, 455); }, {}, "overlap"},
        {"the name over the title, excused",
         [](ReferenceDialogText* t) { t->nameAt = Vec2(370, 455); },
         {{"name", K::Overlap, "the name sits on the title"}},
         nullptr},
        {"an excuse with nothing to excuse",
         [](ReferenceDialogText*) {},
         {{"name", K::Overlap, "the name sits on the title"}},
         "stale-excuse"},
    };
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string reference = dir.path + "dialog-reference.png";
    const std::string actual = dir.path + "dialog-actual.png";
    for (const ReferenceLegibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceDialogText text;
        c.change(&text);
        Image drawn;
        // The reference is drawn from the same altered text and replaced in each round. The pixels
        // therefore match, and a failure can come from the legibility findings alone.
        ASSERT_TRUE(drawHalf(text, &drawn));
        ASSERT_TRUE(drawn.saveToFile(reference, true));
        if (!c.failure) {
            rendertest::expectFrameMatchesReference(referenceDialog(text), reference, actual, false, {}, c.excuses);
        } else {
            // Exactly one failure is expected here as well, so a case has to be built to break a
            // single rule.
            EXPECT_NONFATAL_FAILURE(
                rendertest::expectFrameMatchesReference(referenceDialog(text), reference, actual, false, {}, c.excuses),
                c.failure);
        }
    }
}

// Made-up pictures: a grey field with pixels set off in a pattern.
struct ReferencePattern {
    const char* name;
    std::vector<std::pair<int, int>> changed; // pixels (x, y) turned white
    int differing;
    int largestCluster;
    bool matches;
};

// Lays the pixels out from (10,10) in rows of 20, step apart both ways: with a step of 6, pixel 21
// is at column 1 of row 1, which is (16,16). The count must keep the last row inside the picture,
// since the caller writes the pixels without a bounds check.
std::vector<std::pair<int, int>> referenceGrid(int count, int step)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(10 + (i % 20) * step, 10 + (i / 20) * step);
    return out;
}

// A filled rectangle with its first corner at (x,y); w times h is both the number of differing
// pixels and the size of the patch.
std::vector<std::pair<int, int>> referenceBlock(int x, int y, int w, int h)
{
    std::vector<std::pair<int, int>> out;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx)
            out.emplace_back(x + dx, y + dy);
    return out;
}

TEST(ReferenceDifference, CountsScatteredAndClusteredPixels)
{
    const int w = rendertest::kFrameWidth / 2, h = rendertest::kFrameHeight / 2;
    // Two limits apply separately, and both are inclusive: the exact maximum passes and one more
    // fails. Scattered pixels reach the total limit with patches of 1. The joined ones are far
    // fewer and fail by patch size alone. A patch counts its changed pixels, not the gaps between
    // them. As the 2 by 2 block fails, the patch limit must stay below 4.
    const std::vector<ReferencePattern> cases = {
        {"nothing changed", {}, 0, 0, true},
        {"edge shades scattered over the picture", referenceGrid(rendertest::kMaxDifferingPixels, 6),
         rendertest::kMaxDifferingPixels, 1, true},
        {"more scattered shades than the noise allows", referenceGrid(rendertest::kMaxDifferingPixels + 1, 6),
         rendertest::kMaxDifferingPixels + 1, 1, false},
        // Three pixels apart is beyond the reach of a patch; two apart joins.
        {"pixels three apart stay apart", {{100, 100}, {103, 100}, {106, 100}}, 3, 1, true},
        {"pixels two apart join", referenceGrid(rendertest::kMaxClusterPixels + 1, 2),
         rendertest::kMaxClusterPixels + 1, rendertest::kMaxClusterPixels + 1, false},
        {"a patch as large as allowed", referenceBlock(300, 200, rendertest::kMaxClusterPixels, 1),
         rendertest::kMaxClusterPixels, rendertest::kMaxClusterPixels, true},
        {"a patch of a small glyph's stroke", referenceBlock(300, 200, 2, 2), 4, 4, false},
    };
    // All four bytes of a pixel are 128, alpha included. Width is widened before multiplying, so
    // the size is not computed in int.
    std::vector<unsigned char> grey(static_cast<size_t>(w) * h * 4, 128);
    Image reference;
    ASSERT_TRUE(reference.initWithRawData(grey.data(), static_cast<ssize_t>(grey.size()), w, h, 8));
    for (const ReferencePattern& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so the white pixels of one pattern do not carry over to the
        // next.
        std::vector<unsigned char> actual = grey;
        // Sets red, green and blue from 128 to 255 and leaves alpha equal in both pictures. The
        // byte offset is (y * w + x) * 4 plus the channel: with w at 600, pixel (103,100) starts
        // at byte 240412.
        for (const auto& p : c.changed)
            for (int ch = 0; ch < 3; ++ch)
                actual[(static_cast<size_t>(p.second) * w + p.first) * 4 + ch] = 255;
        const rendertest::ImageDifference difference = rendertest::compareWithReference(actual.data(), reference);
        // Both counts are checked besides the verdict, so a case cannot come out right for the
        // wrong reason.
        EXPECT_EQ(difference.differing, c.differing);
        EXPECT_EQ(difference.largestCluster, c.largestCluster);
        EXPECT_EQ(difference.withinTolerance(), c.matches);
    }
}

} // namespace
