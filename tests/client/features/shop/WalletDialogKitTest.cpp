// The wallet dialog's drawing operations: the text helpers, the rounded box, image buttons and
// their captions, panels and the framed card, and fields whose typed text outlives a redraw.
#include "ShopFixture.h"

#include <climits>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCIMEDispatcher.h"
#include "renderer/CCTexture2D.h"
#include "features/shop/WalletDialogKit.h"
#include "ui/UIButton.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UITextField.h"

namespace shoptest {
namespace {

using namespace qarn::payment;

TEST(WalletKitText, StripAsciiWhitespace)
{
    // The last input is built with an explicit length of 3, because a plain C string would end at
    // its NUL byte. The Vietnamese letters span several UTF-8 bytes, none of which may be lost
    // while the spaces around them go.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" 12 34 ", "1234"},
        {"\t\n\ra\r\n", "a"},
        {"Kim cương xanh", "Kimcươngxanh"},
        {"a\vb\fc", "a\vb\fc"}, // only the four named bytes go
        {std::string("x\0y", 3), std::string("x\0y", 3)},
    };
    for (const auto& [input, output] : cases)
        EXPECT_EQ(walletkit::stripAsciiWhitespace(input), output) << input;
}

TEST(WalletKitText, Money)
{
    // Dots split the digits into groups of three from the right. INT32_MIN is the hard case: its
    // absolute value does not fit an int32_t, so flipping the sign before widening would overflow.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"}, {500, "500"}, {1000, "1.000"}, {1234567, "1.234.567"}, {-123, "-123"},
        {INT32_MIN, "-2.147.483.648"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(walletkit::money(value), text) << value;
}

TEST(WalletKitShapes, RoundedOutlineAndBox)
{
    // The fill of a 720 x 52 box with radius 12 is the 716 x 48 shape with radius 10.
    const std::vector<cocos2d::Vec2> fill = walletkit::roundedOutline(716, 48, 10);
    // Four corners of nine points each: indices 0 to 8 are the first corner, 9 begins the second
    // and 35 ends the fourth.
    ASSERT_EQ(fill.size(), 36u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const cocos2d::Vec2& p : fill) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The outline is centred on the origin, so its extremes are half the size: 716 / 2 = 358 and
    // 48 / 2 = 24.
    EXPECT_NEAR(minX, -358, 1e-3);
    EXPECT_NEAR(maxX, 358, 1e-3);
    EXPECT_NEAR(minY, -24, 1e-3);
    EXPECT_NEAR(maxY, 24, 1e-3);
    // Top right corner first, from its right end up to its top; then the top left corner.
    EXPECT_NEAR(fill[0].x, 358, 1e-3);
    // The arc starts one radius below the top, 24 - 10 = 14, where the straight right edge ends.
    // Point 8 then lies one radius in from the right, 358 - 10 = 348.
    EXPECT_NEAR(fill[0].y, 14, 1e-3);
    EXPECT_NEAR(fill[8].x, 348, 1e-3);
    EXPECT_NEAR(fill[8].y, 24, 1e-3);
    EXPECT_NEAR(fill[9].x, -348, 1e-3);
    EXPECT_NEAR(fill[35].x, 358, 1e-3);
    // The last point mirrors the first across the x axis, so closing the loop draws the straight
    // right edge.
    EXPECT_NEAR(fill[35].y, -14, 1e-3);

    cocos2d::DrawNode* box = walletkit::roundedBox(720, 52, 12, cocos2d::Color4F::RED, cocos2d::Color4F::WHITE);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), nullptr);
    // The line width matches the inset of the fill: (720 - 716) / 2 = 2 on either side, which also
    // takes the radius from 12 to 10.
    EXPECT_FLOAT_EQ(box->getLineWidth(), 2);
    // A fan over 36 points has 36 - 2 = 34 triangles, so the count comes to 204 vertices.
    EXPECT_EQ(box->getVertexCount(), 2u * 34u * 3u); // two fans of 34 triangles
}

// A dialog that only draws: its content node at the panel centre, textures from the shipped
// content (or the preview loader a case gives it).
class KitProbe : public WalletDialogKit {
public:
    // Two-step creation in the cocos2d-x way. The result is autoreleased, so the caller has to
    // give it a parent or retain it before the pool drains. A failed init yields null.
    static KitProbe* create(WalletTextureLoader loader)
    {
        auto* probe = new KitProbe();
        // The loader goes in before init, so that it is already in place for whatever init loads.
        probe->_textureLoader = std::move(loader);
        if (!probe->init()) {
            delete probe;
            return nullptr;
        }
        probe->autorelease();
        return probe;
    }
    bool init() override
    {
        // The base has to be initialised first: the lines below read the _content node it leaves
        // behind.
        if (!WalletDialogKit::init())
            return false;
        _contentNode = cocos2d::Node::create();
        // With its origin in the middle of the panel, this node lets cases give positions as
        // offsets from the centre.
        _contentNode->setPosition(_content->getContentSize().width / 2, _content->getContentSize().height / 2);
        _content->addChild(_contentNode, 2);
        return true;
    }
    void setupUi() override { }
    // Stands for the dialog's own redraw: the nodes go, but the probe and the texts it remembers
    // stay. Pointers to drawn nodes must be looked up again afterwards.
    void redraw() { _contentNode->removeAllChildren(); }
    cocos2d::Node* content() const { return _contentNode; }
    // Gives a preview's loader a way to fetch an image through this probe instead of through the
    // preview itself.
    cocos2d::Texture2D* shipped(const std::string& path) { return loadTextureSafe(path, "main", nullptr); }

    using WalletDialogKit::button;
    using WalletDialogKit::captionButton;
    using WalletDialogKit::drawFramedCard;
    using WalletDialogKit::field;
    using WalletDialogKit::softPanel;
    using WalletDialogKit::texture;
};

class WalletKitDrawing : public ShopTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the probe is added to the scene below.
        ShopTest::SetUp();
        probe = KitProbe::create(nullptr);
        ASSERT_NE(probe, nullptr);
        scene->addChild(probe, 10);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at its assertion, and then there is no probe to
        // remove.
        if (probe != nullptr)
            probe->removeFromParent();
        probe = nullptr;
        ShopTest::TearDown();
    }
    // A second probe whose preview loader hides the named image.
    KitProbe* previewWithout(const std::string& hidden)
    {
        // The name is captured by value because the loader outlives this call. The probe is read
        // through the fixture at each load, so a preview must not load anything once TearDown has
        // cleared it.
        KitProbe* preview = KitProbe::create([this, hidden](const std::string& path) -> cocos2d::Texture2D* {
            if (path == "/assets/imgs/" + hidden + ".bin")
                return nullptr;
            return probe->shipped(path);
        });
        scene->addChild(preview, 11);
        return preview;
    }
    cocos2d::ui::TextField* input(const std::string& name)
    {
        // Gives null both when no child has that name and when the child is not a text field.
        return dynamic_cast<cocos2d::ui::TextField*>(probe->content()->getChildByName(name));
    }
    void type(const std::string& text)
    {
        // Text travels through the input dispatcher, as from a real keyboard, so it reaches the
        // field that is attached at the time; call attachWithIME first. The length is in bytes,
        // not characters.
        cocos2d::IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
        harness.step();
    }

    KitProbe* probe = nullptr;
};

TEST_F(WalletKitDrawing, ButtonsPickTheirImageAndCaptionStyle)
{
    struct Case {
        bool selected;
        bool dark;
        const char* image;
        bool light;
        int outline;
        // Measured from the bottom of a 64 high button: 32.5 is half a unit above its middle, 33.5
        // one and a half.
        float captionY;
    };
    const Case cases[] = {
        {true, true, "img7328", true, 1, 32.5f},   // selected: light whatever the flag says
        {false, true, "img7328", false, 0, 32.5f}, // dark caption
        {false, false, "img7328", true, 1, 32.5f},
        {false, true, "img7705", true, 2, 33.5f}, // the cancel image is always light, outlined 2
    };
    for (const Case& c : cases) {
        int clicks = 0;
        // The image for the state not in use gets a name that does not exist. A button that needed
        // both images would fail here.
        const std::string selectedImage = c.selected ? c.image : "img-missing";
        const std::string image = c.selected ? "img-missing" : c.image;
        cocos2d::MenuItem* item = probe->button(probe->content(), "Nạp", cocos2d::Vec2(10, 20), cocos2d::Size(140, 64),
                                                [&] { ++clicks; }, c.selected, selectedImage, image, c.dark, "b");
        ASSERT_NE(item, nullptr) << c.image;
        EXPECT_EQ(item->getName(), "b");
        EXPECT_EQ(item->getPosition(), cocos2d::Vec2(10, 20));
        EXPECT_EQ(item->getParent()->getParent(), probe->content());
        // The item sits in a menu of its own, and it is that menu which carries the z order within
        // the content node.
        EXPECT_EQ(item->getParent()->getLocalZOrder(), 4);
        auto* sprite = dynamic_cast<cocos2d::MenuItemSprite*>(item);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getNormalImage()->getContentSize(), cocos2d::Size(140, 64));
        // The pressed look is the first child of the selected image: a stretched sprite with a
        // blue tint.
        auto* pressed = dynamic_cast<cocos2d::ui::Scale9Sprite*>(sprite->getSelectedImage()->getChildren().at(0));
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(pressed->getColor(), cocos2d::Color3B(210, 230, 255));
        EXPECT_EQ(pressed->getCapInsets().origin, cocos2d::Vec2(18, 16));
        cocos2d::Label* caption = nullptr;
        for (cocos2d::Node* child : item->getChildren())
            if (auto* l = dynamic_cast<cocos2d::Label*>(child))
                caption = l;
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), "Nạp");
        EXPECT_FLOAT_EQ(caption->getPositionY(), c.captionY);
        EXPECT_EQ(caption->getTextColor() == cocos2d::Color4B::WHITE, c.light) << c.image;
        // A size of zero or below counts as no outline, which lets one number per case cover both
        // forms.
        EXPECT_EQ(caption->getOutlineSize() > 0 ? caption->getOutlineSize() : 0, c.outline) << c.image;
        // The shadow belongs to the dark caption; light captions rely on their outline instead.
        EXPECT_EQ(caption->isShadowEnabled(), !c.light) << c.image;
        item->activate();
        EXPECT_EQ(clicks, 1);
        probe->redraw();
    }
    // Without the image in use nothing is drawn.
    EXPECT_EQ(probe->button(probe->content(), "x", {}, {100, 50}, nullptr, false, "img7328", "img-missing", true),
              nullptr);
    // The loop ended with a redraw, so an empty node shows that the refused call left no menu
    // behind either.
    EXPECT_TRUE(probe->content()->getChildren().empty());
}

TEST_F(WalletKitDrawing, CaptionButtonsScaleTheirCaptionRegion)
{
    const cocos2d::Rect region(0, 0, 42, 27);
    struct Case {
        float height; // 0: automatic
        float scale;
    };
    // The smaller ratio wins. Automatic: 26 / 27 = 0.96 against 104 / 42 = 2.48, so 0.96. With
    // height 54: 54 / 27 = 2 against 2.48, so 2. Height is the limit in both cases.
    const Case cases[] = {{0, std::min(26.f / 27, 104.f / 42)}, {54, std::min(54.f / 27, 104.f / 42)}};
    for (const Case& c : cases) {
        int clicks = 0;
        cocos2d::ui::Button* b = probe->captionButton(probe->content(), "img9992", region, {5, 6}, {140, 52},
                                                      [&] { ++clicks; }, true, 3, c.height);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getLocalZOrder(), 5);
        EXPECT_EQ(b->getContentSize(), cocos2d::Size(140, 52));
        EXPECT_TRUE(b->isSwallowTouches());
        EXPECT_TRUE(b->isPropagateTouchEvents());
        auto* caption = dynamic_cast<cocos2d::Sprite*>(b->getChildByName(WalletDialogKit::kCaptionName));
        ASSERT_NE(caption, nullptr);
        EXPECT_NEAR(caption->getScale(), c.scale, 1e-4);
        // The middle of a 140 x 52 button is (70, 26); the offset of 3 passed above lifts the
        // caption to 29.
        EXPECT_EQ(caption->getPosition(), cocos2d::Vec2(70, 29));
        EXPECT_EQ(caption->getTextureRect().size, region.size);
        // A touch tints the background while it lasts; its end clicks.
        cocos2d::Node* background = nullptr;
        for (cocos2d::Node* child : b->getChildren())
            if (dynamic_cast<cocos2d::ui::Scale9Sprite*>(child) != nullptr)
                background = child;
        ASSERT_NE(background, nullptr);
        // The button's position is relative to the content node, while touches are given in world
        // coordinates.
        const cocos2d::Vec2 centre = probe->content()->convertToWorldSpace(b->getPosition());
        harness.touchBegan(centre);
        EXPECT_EQ(background->getColor(), cocos2d::Color3B(210, 230, 255));
        harness.touchEnded(centre);
        EXPECT_EQ(background->getColor(), cocos2d::Color3B::WHITE);
        EXPECT_EQ(clicks, 1);
        probe->redraw();
    }
    // A missing caption image leaves the button without caption; a missing background, no button.
    cocos2d::ui::Button* plain = probe->captionButton(probe->content(), "img-missing", region, {}, {140, 52}, nullptr,
                                                      false, 0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getChildByName(WalletDialogKit::kCaptionName), nullptr);
    // The flag after the callback decides this: true in the loop above, false here.
    EXPECT_FALSE(plain->isPropagateTouchEvents());
    EXPECT_EQ(probe->captionButton(probe->content(), "img9992", region, {}, {140, 52}, nullptr, false, 0, 0,
                                   "img-missing"),
              nullptr);
}

TEST_F(WalletKitDrawing, SoftPanelFallsBackAndTheCardNeedsItsImage)
{
    probe->softPanel(probe->content(), {1, 2}, {300, 120});
    ASSERT_EQ(probe->content()->getChildrenCount(), 1u);
    // The z order tells the two looks apart: 2 for the soft image, 0 for the fallback below.
    EXPECT_EQ(probe->content()->getChildren().at(0)->getLocalZOrder(), 2);
    EXPECT_EQ(probe->content()->getChildren().at(0)->getContentSize(), cocos2d::Size(300, 120));

    KitProbe* noSoft = previewWithout("img8445");
    noSoft->softPanel(noSoft->content(), {1, 2}, {300, 120});
    ASSERT_EQ(noSoft->content()->getChildrenCount(), 1u);
    EXPECT_EQ(noSoft->content()->getChildren().at(0)->getLocalZOrder(), 0); // the img004 panel

    probe->redraw();
    probe->drawFramedCard(86);
    cocos2d::Node* header = probe->content()->getChildByName("wallet-card-header");
    cocos2d::Node* body = probe->content()->getChildByName("wallet-card-body");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(header->getContentSize(), cocos2d::Size(936, 86));
    // Header and body meet without a gap. The header spans 173 - 43 = 130 to 216, the body -77 -
    // 207 = -284 to 130, together 86 + 414 = 500 high.
    EXPECT_EQ(header->getPosition(), cocos2d::Vec2(0, 173));
    EXPECT_EQ(body->getContentSize(), cocos2d::Size(936, 414));
    EXPECT_EQ(body->getPosition(), cocos2d::Vec2(0, -77));
    EXPECT_FLOAT_EQ(header->getRotation(), 180);
    cocos2d::Texture2D* card = probe->texture("img6301");
    ASSERT_NE(card, nullptr);
    const float w = static_cast<float>(card->getPixelsWide());
    const float h = static_cast<float>(card->getPixelsHigh());
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Scale9Sprite*>(header)->getCapInsets(), cocos2d::Rect(24, 18, w - 48, 52));
    // Both parts stretch the same texture with different insets, computed from its pixel size. The
    // body keeps 24 pixels at one end and h - 24 - (h - 142) = 118 at the other.
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Scale9Sprite*>(body)->getCapInsets(), cocos2d::Rect(24, 24, w - 48, h - 142));

    KitProbe* noCard = previewWithout("img6301");
    noCard->drawFramedCard(90);
    EXPECT_TRUE(noCard->content()->getChildren().empty());
    // The previews load through the main probe, so they go before TearDown removes it.
    noSoft->removeFromParent();
    noCard->removeFromParent();
}

TEST_F(WalletKitDrawing, FieldsLimitCleanAndKeepWhatWasTyped)
{
    struct Case {
        bool secret;
        int length;
    };
    for (const Case c : {Case{true, 32}, Case{false, 24}}) {
        probe->field("f", "Nhập", {0, 50}, 400, c.secret);
        cocos2d::ui::TextField* f = input("f");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getLocalZOrder(), 3);
        // The text area is 38 narrower than the requested 400, while the touch area covers the
        // full width, so a press near the edge still counts.
        EXPECT_EQ(f->getContentSize(), cocos2d::Size(362, 48));
        EXPECT_EQ(f->getTouchSize(), cocos2d::Size(400, 52));
        f->attachWithIME();
        harness.step();
        EXPECT_TRUE(probe->content()->getChildByName("f-focus")->isVisible());
        EXPECT_FALSE(probe->content()->getChildByName("f-box")->isVisible());
        // Forty characters exceed both limits, so the same input shows the cut at 32 and at 24.
        type(std::string(40, '7'));
        EXPECT_EQ(f->getStringLength(), c.length);
        f->detachWithIME();
        harness.step();
        EXPECT_TRUE(probe->content()->getChildByName("f-box")->isVisible());
        EXPECT_EQ(f->getDisplayedText(), c.secret ? std::string(32, '*') : std::string(24, '7'));
        // The remembered text is the real one, even for a secret field that displays asterisks.
        EXPECT_EQ(probe->fieldTexts().at("f"), std::string(c.length, '7'));
        // Emptied, the field's entry goes.
        f->setString("");
        // The text was emptied directly rather than by typing, so the field gets a round of
        // gaining and losing focus before its entry is checked.
        f->attachWithIME();
        harness.step();
        f->detachWithIME();
        harness.step();
        EXPECT_EQ(probe->fieldTexts().count("f"), 0u);
        probe->redraw();
    }

    probe->field("code", "Mã", {0, 0}, 300, false);
    cocos2d::ui::TextField* code = input("code");
    code->attachWithIME();
    harness.step();
    type("ab c");
    type(" đ\t");
    EXPECT_EQ(code->getString(), "abcđ");
    // The cursor counts characters: "abcđ" is four of them, though đ takes two bytes in UTF-8.
    EXPECT_EQ(code->getCursorPosition(), 4u);
    EXPECT_EQ(probe->fieldTexts().at("code"), "abcđ");
    // A redraw shows what was typed.
    code->detachWithIME();
    harness.step();
    probe->redraw();
    probe->field("code", "Mã", {0, 0}, 300, false);
    // The redraw removed the old field, so the pointer has to be fetched again before use.
    code = input("code");
    EXPECT_EQ(code->getString(), "abcđ");
    code->attachWithIME();
    harness.step();
    // One delete per character, not per byte: the first one has to take both bytes of đ, or four
    // would not empty the field.
    for (int i = 0; i < 4; ++i) {
        cocos2d::IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
        harness.step();
    }
    EXPECT_EQ(code->getString(), "");
    // Deleting by keyboard drops the entry while the field still has focus; an empty string is not
    // kept under the name.
    EXPECT_EQ(probe->fieldTexts().count("code"), 0u);
    code->detachWithIME();
    harness.step();
}

TEST_F(WalletKitDrawing, TexturesComeFromThePreviewLoaderWhenOneIsGiven)
{
    EXPECT_NE(probe->texture("img7328"), nullptr);
    EXPECT_EQ(probe->texture("img-missing"), nullptr);
    KitProbe* preview = previewWithout("img7328");
    // A null from the loader is final: the dialog does not turn to the shipped content, although
    // the image exists there.
    EXPECT_EQ(preview->texture("img7328"), nullptr);
    EXPECT_NE(preview->texture("img7705"), nullptr);
    preview->removeFromParent();
}

} // namespace
} // namespace shoptest
