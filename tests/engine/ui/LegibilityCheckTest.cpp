// The legibility check of drawn dialog states on a tiny dialog drawn offscreen: each kind of
// finding on a state made to show it, nothing on a clean state, excuses silencing exactly their
// node and reported when stale.
#include "LegibilityCheck.h"
#include "UiPixelSupport.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "ui/UILayout.h"

using namespace cocos2d;

namespace {

const char* kLegibilityFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The viewport in points. The ground layer, the canvas and the frame given to the check share it,
// and cases place labels relative to its right edge at 240.
constexpr int kLegibilityWidth = 240, kLegibilityHeight = 140;
// The panel spans x 20..160, y 20..120 on a dark ground.
constexpr float kPanelRight = 160;

// The anchor is the lower left corner, so x and y are where the text box begins and x plus the
// content width is where it ends. Cases use this to push a label a chosen distance past an edge.
// The name is what findings, excuses and labelNamed() refer to.
Label* legibilityLabel(Node* parent, const std::string& name, const std::string& text, float x, float y)
{
    Label* label = Label::createWithTTF(text, kLegibilityFont, 14);
    label->setName(name);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(x, y));
    label->setTextColor(Color4B(255, 244, 214, 255));
    parent->addChild(label);
    return label;
}

// A ground, a panel sprite with a title and a line of body text, a caption on the ground beside it.
Node* legibilityDialog()
{
    // The names of root and content form the paths in findings, such as "dialog/content/body", so
    // renaming either breaks the expectations below.
    Node* root = Node::create();
    root->setName("dialog");
    root->setContentSize(Size(kLegibilityWidth, kLegibilityHeight));
    root->addChild(LayerColor::create(Color4B(20, 28, 44, 255), kLegibilityWidth, kLegibilityHeight));
    Node* content = Node::create();
    content->setName("content");
    root->addChild(content);
    Sprite* panel = Sprite::createWithTexture(uitest::solidTexture(140, 100, Color4B(60, 80, 120, 255)));
    panel->setName("panel");
    panel->setAnchorPoint(Vec2::ZERO);
    panel->setPosition(Vec2(20, 20));
    content->addChild(panel);
    // The labels are siblings of the panel, not its children: what ties title and body to the
    // panel is where they lie. The caption starts at x 180, to the right of the panel's edge at
    // 160. Body comes after title, so it draws on top when a case moves one onto the other.
    legibilityLabel(content, "title", "Shop", 30, 90);
    legibilityLabel(content, "body", "Two apples", 30, 50);
    legibilityLabel(content, "caption", "Gold", 180, 60)->setTextColor(Color4B(255, 220, 120, 255));
    return root;
}

Label* labelNamed(Node* root, const std::string& name)
{
    Label* found = nullptr;
    // The "//" prefix searches the whole tree below root, and returning true stops at the first
    // match. The result is null when no node has the name or the match is not a Label.
    root->enumerateChildren("//" + name, [&found](Node* node) {
        found = dynamic_cast<Label*>(node);
        return true;
    });
    return found;
}

// A bar over the panel under the title, and the title in textColour with a brown drop shadow: the
// bar is within a few shades of the shadow. Returns the bar.
Sprite* legibilityShadowedTitle(Node* root, const Color4B& textColour)
{
    // The texture is white so that setColor() alone decides the shade, which lets a case recolour
    // the returned bar.
    Sprite* bar = Sprite::createWithTexture(uitest::solidTexture(110, 28, Color4B::WHITE));
    bar->setColor(Color3B(17, 16, 14));
    bar->setAnchorPoint(Vec2::ZERO);
    bar->setPosition(Vec2(4, 64));
    // As a child of the panel the bar draws above it but still below the title, which content
    // draws later. Its position is relative to the panel: (4, 64) becomes (24, 84) in the dialog,
    // so the bar spans x 24 to 134 and y 84 to 112, behind the title at (30, 90).
    root->getChildByName("content")->getChildByName("panel")->addChild(bar);
    Label* title = labelNamed(root, "title");
    title->setTextColor(textColour);
    title->enableShadow(Color4B(54, 34, 18, 170), Size(0, -1), 1);
    return bar;
}

using Found = std::set<std::pair<rendertest::LegibilityKind, std::string>>;

// One row of the table: change alters a freshly built dialog, the options or both before the frame
// is drawn, and expected must match the findings completely, with nothing extra.
struct LegibilityCase {
    const char* name;
    std::function<void(Node* root, rendertest::LegibilityOptions* options)> change;
    Found expected; // kind and node name of each finding
};

class LegibilityCheck : public uitest::PixelTest { };

TEST_F(LegibilityCheck, ReportsWhatEachStateShowsAndNothingElse)
{
    using K = rendertest::LegibilityKind;
    const std::vector<LegibilityCase> cases = {
        {"clean", [](Node*, rendertest::LegibilityOptions*) {}, {}},
        {"title runs past the panel's right edge",
         [](Node* root, rendertest::LegibilityOptions*) {
             Label* title = labelNamed(root, "title");
             title->setString("Shop of rare goods");
             // Whatever the font makes of the width, the text ends at 160 + 12 = 172: past the
             // panel but well inside the viewport of 240, so OutsidePanel is the one finding.
             title->setPositionX(kPanelRight - title->getContentSize().width + 12);
         },
         {{K::OutsidePanel, "title"}}},
        {"caption on the ground runs past the viewport",
         [](Node* root, rendertest::LegibilityOptions*) {
             Label* caption = labelNamed(root, "caption");
             // Half of the caption's width lies beyond 240. It sits on no panel, so the viewport
             // is the bound that applies.
             caption->setPositionX(kLegibilityWidth - caption->getContentSize().width / 2);
         },
         {{K::OutsideViewport, "caption"}}},
        {"a marquee's text scrolls past the viewport, cut by its band inside it",
         [](Node* root, rendertest::LegibilityOptions*) {
             auto* band = ui::Layout::create();
             band->setClippingEnabled(true);
             // The band spans x 175 to 225, inside the viewport. The text starts at 175 + 30 = 205
             // and is cut at 225 by the band, which is how a marquee is meant to look.
             band->setContentSize(Size(50, 20));
             band->setPosition(Vec2(175, 110));
             root->addChild(band);
             legibilityLabel(band, "marquee", "Welcome to the island", 30, 2);
         },
         {}},
        {"a marquee's band itself runs past the viewport",
         [](Node* root, rendertest::LegibilityOptions*) {
             auto* band = ui::Layout::create();
             band->setClippingEnabled(true);
             // Now the band reaches 175 + 100 = 275, so it is the viewport's edge at 240 that cuts
             // the text.
             band->setContentSize(Size(100, 20));
             band->setPosition(Vec2(175, 110));
             root->addChild(band);
             legibilityLabel(band, "marquee", "Welcome to the island", 30, 2);
         },
         {{K::OutsideViewport, "marquee"}}},
        {"a light turning behind the caption is no panel of it",
         [](Node* root, rendertest::LegibilityOptions*) {
             Sprite* light = Sprite::createWithTexture(uitest::solidTexture(40, 40, Color4B(30, 30, 60, 255)));
             light->setPosition(Vec2(175, 67));
             // Turned by 45 degrees, the square reaches about 28 to each side of its centre, so it
             // lies behind the start of the caption without containing it. Taken for a panel, it
             // would yield a false OutsidePanel.
             light->setRotation(45);
             root->getChildByName("content")->addChild(light, -1);
         },
         {}},
        {"body drawn over the title",
         [](Node* root, rendertest::LegibilityOptions*) { labelNamed(root, "body")->setPosition(Vec2(34, 84)); },
         {{K::Overlap, "title"}}},
        {"body in a shade of the panel",
         [](Node* root, rendertest::LegibilityOptions*) {
             labelNamed(root, "body")->setTextColor(Color4B(78, 98, 140, 255));
         },
         {{K::LowContrast, "body"}}},
        {"body in the panel's own colour",
         [](Node* root, rendertest::LegibilityOptions*) {
             // Text in exactly the panel's colour leaves no trace in the pixels, yet it must be
             // reported as LowContrast and not passed over as absent.
             labelNamed(root, "body")->setTextColor(Color4B(60, 80, 120, 255));
         },
         {{K::LowContrast, "body"}}},
        {"light body faded to a tenth",
         [](Node* root, rendertest::LegibilityOptions*) { labelNamed(root, "body")->setOpacity(26); },
         {{K::LowContrast, "body"}}},
        {"a shade of the panel outlined in black reads",
         [](Node* root, rendertest::LegibilityOptions*) {
             Label* body = labelNamed(root, "body");
             body->enableOutline(Color4B(0, 0, 0, 255), 2);
             // The fill is only about 50 per channel away from the panel; the black outline is
             // what makes the letters readable, so the check has to take it into account.
             body->setTextColor(Color4B(110, 130, 175, 255));
         },
         {}},
        {"outline and text both in shades of the panel",
         [](Node* root, rendertest::LegibilityOptions*) {
             Label* body = labelNamed(root, "body");
             // This outline is 6 to 8 per channel away from the panel and the fill 18 to 20, so
             // neither gives the letters an edge.
             body->enableOutline(Color4B(66, 86, 128, 255), 2);
             body->setTextColor(Color4B(78, 98, 140, 255));
         },
         {{K::LowContrast, "body"}}},
        {"white title with a brown shadow on a near-black bar reads",
         [](Node* root, rendertest::LegibilityOptions*) { legibilityShadowedTitle(root, Color4B::WHITE); },
         {}},
        {"a title in a shade close to its bar, the shadow's own colour",
         [](Node* root, rendertest::LegibilityOptions*) {
             // Giving the bar the shadow's colour takes away whatever edge the shadow lent the
             // title, leaving text and bar about 65 apart per channel.
             legibilityShadowedTitle(root, Color4B(120, 100, 80, 255))->setColor(Color3B(54, 34, 18));
         },
         {{K::LowContrast, "title"}}},
        {"a Unix time",
         [](Node* root, rendertest::LegibilityOptions*) { labelNamed(root, "body")->setString("1767000000"); },
         {{K::RawValue, "body"}}},
        {"an asset name",
         [](Node* root, rendertest::LegibilityOptions*) { labelNamed(root, "title")->setString("IMG_0042"); },
         {{K::RawValue, "title"}}},
        {"an asset file name",
         [](Node* root, rendertest::LegibilityOptions*) { labelNamed(root, "title")->setString("ui/bag.png"); },
         {{K::RawValue, "title"}}},
        {"a template id where a name belongs",
         [](Node* root, rendertest::LegibilityOptions* options) {
             labelNamed(root, "title")->setString("10234");
             // A short plain number is a finding only for labels listed here. The same "10234" in
             // the caption, which a later case does not list, is accepted as a value.
             options->nameLabels = {"title"};
         },
         {{K::RawValue, "title"}}},
        {"a code with its leading zero and a title touching by its outline",
         [](Node* root, rendertest::LegibilityOptions*) {
             // Ten digits like the Unix time above, but the leading zero marks a code and not a
             // time.
             labelNamed(root, "body")->setString("No 0123456789");
             Label* title = labelNamed(root, "title");
             title->enableOutline(Color4B(0, 0, 0, 255), 2);
             // The title's box ends at 162, two points past the panel, and must pass, whereas the
             // 12 points of the earlier case are reported.
             title->setPositionX(kPanelRight - title->getContentSize().width + 2);
         },
         {}},
        {"numbers that are values",
         [](Node* root, rendertest::LegibilityOptions* options) {
             labelNamed(root, "title")->setString("Lv 12");
             labelNamed(root, "body")->setString("x 12,345,678");
             labelNamed(root, "caption")->setString("10234");
             options->nameLabels = {"title"};
         },
         {}},
        {"hidden, transparent, clipped-away and covered labels count for nothing",
         [](Node* root, rendertest::LegibilityOptions*) {
             // Each label below holds text of the raw kind but is unseen for a different reason:
             // an invisible parent, zero opacity, a place outside its clip, or a sprite drawn over
             // it. A finding on any of them would mean the check judged something the player
             // cannot see.
             Node* content = root->getChildByName("content");
             Node* hidden = Node::create();
             hidden->setVisible(false);
             content->addChild(hidden);
             legibilityLabel(hidden, "hidden", "1767000000", 30, 90);
             legibilityLabel(content, "clear", "IMG_1", 30, 90)->setOpacity(0);
             auto* clip = ui::Layout::create();
             clip->setClippingEnabled(true);
             clip->setContentSize(Size(40, 20));
             clip->setPosition(Vec2(100, 20));
             content->addChild(clip);
             // At height 200 in a clip 20 high, nothing of this label is drawn.
             legibilityLabel(clip, "scrolled", "IMG_2", 0, 200);
             legibilityLabel(content, "behind", "IMG_3", 180, 100);
             Sprite* over = Sprite::createWithTexture(uitest::solidTexture(60, 30, Color4B(90, 40, 40, 255)));
             over->setAnchorPoint(Vec2::ZERO);
             over->setPosition(Vec2(175, 95));
             // Added to root after content, so it draws above "behind" and covers x 175 to 235 and
             // y 95 to 125.
             root->addChild(over);
         },
         {}},
        {"an excuse silences its overlap and only that",
         [](Node* root, rendertest::LegibilityOptions* options) {
             // The overlap is reported under the covered label, "title", while the excuse names
             // "body", the label lying on top. The caption in the ground's own colour adds a
             // second fault that the excuse must leave standing.
             labelNamed(root, "body")->setPosition(Vec2(34, 84));
             labelNamed(root, "caption")->setTextColor(Color4B(20, 28, 44, 255));
             options->excuses = {{"body", K::Overlap, "the sale sticker sits on the title"}};
         },
         {{K::LowContrast, "caption"}}},
        {"an excuse of another kind silences nothing",
         [](Node* root, rendertest::LegibilityOptions* options) {
             labelNamed(root, "body")->setPosition(Vec2(34, 84));
             // The kind has to match as well as the node: the overlap stays, and the unused excuse
             // becomes a finding under the name it was written with.
             options->excuses = {{"body", K::LowContrast, "drawn on a matching ribbon"}};
         },
         {{K::Overlap, "title"}, {K::StaleExcuse, "body"}}},
        {"an excuse that matches nothing is stale",
         [](Node*, rendertest::LegibilityOptions* options) {
             // An excuse may name a node by path. The title exists here but overlaps nothing, so
             // it is the missing fault that makes the excuse stale.
             options->excuses = {{"dialog/content/title", K::Overlap, "the badge was moved away since"}};
         },
         {{K::StaleExcuse, "dialog/content/title"}}},
        {"a node named as the panel bounds its labels",
         [](Node* root, rendertest::LegibilityOptions* options) {
             Node* card = Node::create();
             card->setName("card");
             card->setContentSize(Size(80, 24));
             card->setPosition(Vec2(25, 22));
             root->getChildByName("content")->addChild(card);
             legibilityLabel(card, "note", "A note too long", 4, 4);
             // The card draws nothing, so no pixels suggest a panel; being listed here is what
             // makes its 80x24 box the bound for the note.
             options->panelNames = {"card"};
         },
         {{K::OutsidePanel, "note"}}},
    };
    for (const LegibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = legibilityDialog();
        rendertest::LegibilityOptions options;
        // Must run before the draw: the check reads both the node tree and the pixels, and the two
        // have to show the same state.
        c.change(root, &options);
        rendertest::Canvas canvas(kLegibilityWidth, kLegibilityHeight);
        ASSERT_TRUE(canvas.draw(root));
        // The last two values say that the bottom row comes first, as the canvas delivers it, and
        // that one point is one pixel.
        const rendertest::FrameView frame{canvas.image()->getData(), kLegibilityWidth, kLegibilityHeight, true, 1.f};
        const std::vector<rendertest::LegibilityFinding> findings = rendertest::checkLegibility(root, frame, options);
        Found found;
        for (const auto& f : findings) {
            found.insert({f.kind, f.name});
            // A stale excuse need not point at any node, so it is exempt from having a path in the
            // dialog.
            if (f.kind != K::StaleExcuse) {
                EXPECT_NE(f.path.find("dialog/"), std::string::npos) << f;
            }
        }
        EXPECT_EQ(found, c.expected) << rendertest::describeFindings(findings);
        // The set merges equal findings, so the count is compared too; the same fault reported
        // twice would otherwise go unnoticed.
        EXPECT_EQ(findings.size(), c.expected.size()) << rendertest::describeFindings(findings);
        if (c.expected.empty()) {
            EXPECT_LEGIBLE(root, frame, options);
        } else {
            EXPECT_FALSE(rendertest::isLegible(root, frame, options));
        }
    }
}

// The same state drawn at twice the size: points become two pixels, and what is found stays.
TEST_F(LegibilityCheck, ReadsAFrameAtAnyScaleAndRowOrder)
{
    Node* root = legibilityDialog();
    labelNamed(root, "body")->setTextColor(Color4B(60, 80, 120, 255));
    root->setScale(2.f);
    rendertest::Canvas canvas(kLegibilityWidth * 2, kLegibilityHeight * 2);
    ASSERT_TRUE(canvas.draw(root));
    // Back to 1 after drawing, so that node positions are in points again and the frame's scale of
    // 2 alone maps them to pixels. Left at 2, the scale would be applied twice.
    root->setScale(1.f);
    const unsigned char* rgba = canvas.image()->getData();
    // Twice the width, twice the height and 4 bytes a pixel make the factor 16: 240 * 140 * 16 =
    // 480 * 280 * 4 = 537600 bytes.
    std::vector<unsigned char> topDown(rgba, rgba + static_cast<size_t>(kLegibilityWidth) * kLegibilityHeight * 16);
    const size_t rowBytes = static_cast<size_t>(kLegibilityWidth) * 2 * 4;
    // Row 0 goes to row 279 and row 279 to row 0, giving the same picture with its top row first.
    for (int y = 0; y < kLegibilityHeight * 2; ++y)
        std::copy(rgba + static_cast<size_t>(y) * rowBytes, rgba + (static_cast<size_t>(y) + 1) * rowBytes,
                  topDown.begin() + static_cast<long>((kLegibilityHeight * 2 - 1 - y) * rowBytes));
    // Both views hold the same picture and differ in the row order and the flag declaring it. Were
    // the flag ignored, one of them would be read upside down and the body looked for in the wrong
    // rows.
    for (const rendertest::FrameView& frame :
         {rendertest::FrameView{rgba, kLegibilityWidth * 2, kLegibilityHeight * 2, true, 2.f},
          rendertest::FrameView{topDown.data(), kLegibilityWidth * 2, kLegibilityHeight * 2, false, 2.f}}) {
        const auto findings = rendertest::checkLegibility(root, frame);
        // An assertion, because findings[0] is read next and must exist.
        ASSERT_EQ(findings.size(), 1u) << rendertest::describeFindings(findings);
        EXPECT_EQ(findings[0].kind, rendertest::LegibilityKind::LowContrast);
        EXPECT_EQ(findings[0].path, "dialog/content/body");
        EXPECT_EQ(findings[0].text, "Two apples");
    }
}

} // namespace
