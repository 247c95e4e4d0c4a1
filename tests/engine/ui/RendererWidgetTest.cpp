// Widgets that own renderers: Button, Scale9Sprite, MenuItemImage/MenuItemLabel texts, the text
// field's label and the scroll bars, driven through real touches where they react to them.
#include <gtest/gtest.h>

#include <unistd.h>

#include "cocos2d.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using ui::Button;
using ui::Scale9Sprite;
using ui::Widget;

namespace {

// A title given this path gets a TTF label, while a bare name such as "Arial" gets a system font
// label. The tests below switch between the two, so this has to stay the path of a font file
// present on the machine.
const char* kWidgetFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// PNG files of solid colours in a fresh temporary folder.
class ImageFiles {
public:
    ImageFiles()
    {
        // A writable array is needed because mkdtemp() overwrites the six X's in place. The
        // returned pointer points into this local array, so the name is copied into dir before the
        // constructor ends.
        char pattern[] = "/tmp/qarn-ui-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        dir = made ? std::string(made) + "/" : std::string("/tmp/");
    }
    ~ImageFiles() { FileUtils::getInstance()->removeDirectory(dir); }

    // Fills w * h RGBA pixels with one colour, saves them under dir and returns the full path,
    // ready for a create() call. A 60x30 image makes 7200 bytes. Writing the same name twice in
    // one test replaces the first image.
    std::string write(const std::string& name, int w, int h, const Color4B& c)
    {
        std::vector<unsigned char> bytes;
        for (int i = 0; i < w * h; ++i)
            bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        Image img;
        img.initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), w, h, 8);
        const std::string path = dir + name;
        // The false keeps the alpha channel instead of reducing the image to RGB. EXPECT is used
        // because ASSERT macros need a function returning void, and this one returns the path.
        EXPECT_TRUE(img.saveToFile(path, false));
        return path;
    }

    std::string dir;
};

// Gives each test its own engine harness, running scene and image folder, so widgets and files of
// one test don't reach the next. A test writes its images, adds the widget to scene, steps a frame
// and then sends touches through h.
class RendererWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        // Director switches scenes when a frame runs, so the step after this call comes before a
        // test adds widgets to the scene and touches them.
        h.runScene(scene);
        h.step();
    }

    // Declared before files, so it is destroyed after it: the FileUtils call in the ImageFiles
    // destructor runs while the harness still exists. Keep this order.
    cocos2d::testing::EngineHarness h;
    Scene* scene = nullptr;
    ImageFiles files;
};

} // namespace

// Takes one button through loading, a click, a resize and disabling. The steps build on each
// other: clicks is 1 after the first touch and must still be 1 at the end.
TEST_F(RendererWidgets, ButtonFromFilesTakesTheNormalImageSizeAndClicks)
{
    const std::string normal = files.write("n.png", 60, 30, Color4B(255, 0, 0, 255));
    const std::string pressed = files.write("p.png", 60, 30, Color4B(0, 255, 0, 255));
    auto* button = Button::create(normal, pressed);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(button->getContentSize(), Size(60, 30));
    EXPECT_TRUE(button->isNormalTextureLoaded());
    EXPECT_TRUE(button->isPressedTextureLoaded());
    // Only two paths were given. The missing disabled image is what makes the last check of this
    // test expect a greyed normal image.
    EXPECT_FALSE(button->isDisabledTextureLoaded());
    // With the anchor in the middle, the 60x30 button covers x 270 to 330 and y 285 to 315, so the
    // touch at (310, 305) is inside but off centre.
    button->setPosition(Vec2(300, 300));
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(button);
    h.step();

    h.touchBegan(Vec2(310, 305));
    // Both images stay as renderers of the button and a press swaps which one is visible, so each
    // state is checked on the pair.
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    h.touchEnded(Vec2(310, 305));
    // The click is counted once the finger is lifted inside the button.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_FALSE(button->getRendererClicked()->isVisible());

    // Set by hand the images follow the new size.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(120, 40));
    // With size adaptation off the renderer is stretched to the button's own size and centred in
    // it: half of 120x40 is (60, 20).
    EXPECT_EQ(button->getRendererNormal()->getContentSize(), Size(120, 40));
    EXPECT_EQ(button->getRendererNormal()->getPosition(), Vec2(60, 20));

    // Disabled: no touch, no click.
    button->setEnabled(false);
    // This is the button's centre, a spot that would click if the button were enabled.
    h.tap(Vec2(300, 300));
    EXPECT_EQ(clicks, 1);
    // Without a disabled image the normal one stands in for it, drawn grey.
    EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::GRAY);
}

TEST_F(RendererWidgets, ButtonWithAMissingFileLogsAndKeepsWorking)
{
    // The capture has to exist before create(), since the message is logged while the image is
    // being loaded.
    cocos2d::testing::LogCapture log;
    auto* button = Button::create(files.dir + "missing.png");
    // A failed image load still yields a button, with no texture and, having no title either, zero
    // size. Scale9Sprite::create() differs: it returns null for a missing file.
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
    EXPECT_FALSE(button->isNormalTextureLoaded());
    EXPECT_EQ(button->getContentSize(), Size::ZERO);
}

// Covers the animated zoom, which applies when a pressed image is loaded. A button without one
// changes its scale at once, as ButtonTitleWithoutTextures shows.
TEST_F(RendererWidgets, PressedActionZoomsWhilePressedAndShrinksBack)
{
    const std::string normal = files.write("n.png", 40, 40, Color4B(255, 0, 0, 255));
    const std::string pressed = files.write("p.png", 40, 40, Color4B(0, 255, 0, 255));
    auto* button = Button::create(normal, pressed);
    button->setPressedActionEnabled(true);
    button->setTitleFontName(kWidgetFont);
    button->setTitleText("OK");
    // The 40x40 button covers 280 to 320 on both axes, so the later move to (400, 400) is well
    // outside.
    button->setPosition(Vec2(300, 300));
    scene->addChild(button);
    h.step();

    h.touchBegan(Vec2(300, 300));
    // The zoom runs as an action, so the scale reaches 1.1 after some time has passed, not on the
    // touch itself. The clicked image and the title grow together.
    h.advance(0.1f);
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1.1f);
    // Dragged off the button it is no longer pressed and shrinks back.
    h.touchMoved(Vec2(400, 400));
    // Shrinking back is an action too and needs time before the scales are read.
    h.advance(0.1f);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1.0f);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    h.touchEnded(Vec2(400, 400));
}

TEST_F(RendererWidgets, ButtonTitleWithoutTextures)
{
    auto* button = Button::create();
    EXPECT_EQ(button->getTitleText(), "");
    // The title label doesn't exist until a title setter needs it, so code that reads it must
    // allow for null.
    EXPECT_EQ(button->getTitleRenderer(), nullptr);
    button->setTitleFontName(kWidgetFont);
    button->setTitleFontSize(20);
    button->setTitleText("Mua");
    button->setTitleColor(Color3B(10, 20, 30));
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    EXPECT_EQ(button->getTitleText(), "Mua");
    EXPECT_EQ(button->getTitleColor(), Color3B(10, 20, 30));
    EXPECT_EQ(button->getTitleRenderer()->getLabelType(), Label::LabelType::TTF);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 20);
    // Sized by its title while the size is ignored ...
    const Size titleSize = button->getTitleRenderer()->getContentSize();
    // titleSize is a copy, so it keeps the width of "Mua" for comparison after the longer text
    // changes the label.
    EXPECT_GT(titleSize.width, 10);
    EXPECT_EQ(button->getContentSize(), titleSize);
    button->setTitleText("Mua ngay");
    EXPECT_GT(button->getContentSize().width, titleSize.width);
    // ... and centred in a size set by hand.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(166, 80));
    EXPECT_EQ(button->getContentSize(), Size(166, 80));
    // The middle of 166x80 is (83, 40).
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(83, 40));
    // A system font name switches the label kind and keeps text and colour.
    button->setTitleFontName("Arial");
    // "Arial" is not a font file, so the title becomes a system font label. The renderer is asked
    // for again here instead of being kept from before the change.
    EXPECT_EQ(button->getTitleRenderer()->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(button->getTitleText(), "Mua ngay");
    EXPECT_EQ(button->getTitleColor(), Color3B(10, 20, 30));

    // Without a pressed image a press zooms the title at once.
    button->setPosition(Vec2(300, 300));
    scene->addChild(button);
    h.step();
    h.touchBegan(Vec2(300, 300));
    // No time is advanced between the touch and this check, because without a pressed image the
    // scale is set directly.
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1.1f);
    h.touchEnded(Vec2(300, 300));
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1.0f);
}

// Checks where the nine slices are cut. The caps rectangle is the stretched centre, measured from
// the image's top left. The borders around it keep their size and the centre takes what is left,
// unless the content is smaller than the borders.
TEST_F(RendererWidgets, Scale9SliceArithmetic)
{
    const std::string path = files.write("panel.png", 90, 60, Color4B(255, 255, 255, 255));
    struct Case {
        const char* what;
        // Rect::ZERO means no caps given, and the centre third is used: borders of 30 and 20 on
        // the 90x60 image.
        Rect caps;
        Size content;
        // The four cut positions from left to right. For Rect(10, 5, 60, 40) the left border is 10
        // and the right one 90 - 10 - 60 = 20, so at width 200 the cuts are 0, 10, 180 and 200.
        float xs[4];
        // Caps count from the top but vertices from the bottom, so the order flips: the same caps
        // leave 5 on top and 60 - 5 - 40 = 15 below, giving 0, 15, 95 and 100 at height 100. When
        // the borders don't fit they shrink in proportion: 30 + 30 in a width of 30 becomes 15 +
        // 15.
        float ys[4]; // from the bottom
    } cases[] = {
        {"default centre third", Rect::ZERO, Size(300, 120), {0, 30, 270, 300}, {0, 20, 100, 120}},
        {"explicit caps", Rect(10, 5, 60, 40), Size(200, 100), {0, 10, 180, 200}, {0, 15, 95, 100}},
        {"1x1 centre", Rect(44, 29, 1, 1), Size(200, 100), {0, 44, 155, 200}, {0, 30, 71, 100}},
        {"smaller than the caps", Rect(30, 20, 30, 20), Size(30, 20), {0, 15, 15, 30}, {0, 10, 10, 20}},
        {"caps past the frame are cut", Rect(80, 50, 40, 40), Size(100, 100), {0, 80, 100, 100}, {0, 0, 50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* s9 = Scale9Sprite::create(path, Rect::ZERO, c.caps);
        ASSERT_NE(s9, nullptr);
        EXPECT_EQ(s9->getOriginalSize(), Size(90, 60));
        s9->setContentSize(c.content);
        Renderer renderer;
        // The vertices are read after a draw with the new size, so the renderer is here just to
        // receive it.
        s9->draw(&renderer, Mat4::IDENTITY, 0);
        // Asserted, not just expected, because the loop below reads up to index 12.
        ASSERT_EQ(s9->getVertexCount(), 16);
        for (int i = 0; i < 4; ++i) {
            // Vertices lie row by row from the bottom left, four in a row: indices 0 to 3 walk the
            // bottom row, and 0, 4, 8 and 12 walk up the left column.
            EXPECT_FLOAT_EQ(s9->getVertices()[i].vertices.x, c.xs[i]) << "column " << i;
            EXPECT_FLOAT_EQ(s9->getVertices()[i * 4].vertices.y, c.ys[i]) << "row " << i;
        }
    }
    // Scale 9 off stretches the whole frame over four vertices.
    auto* simple = Scale9Sprite::create(path);
    simple->setScale9Enabled(false);
    simple->setPreferredSize(Size(45, 30));
    Renderer renderer;
    simple->draw(&renderer, Mat4::IDENTITY, 0);
    EXPECT_EQ(simple->getVertexCount(), 4);
    // Vertex 3 is a right-hand corner. The 90 wide frame is squeezed to 45, which slicing would
    // have done by shrinking the borders.
    EXPECT_FLOAT_EQ(simple->getVertices()[3].vertices.x, 45);

    cocos2d::testing::LogCapture log;
    EXPECT_EQ(Scale9Sprite::create(files.dir + "none.png"), nullptr);
    EXPECT_TRUE(log.contains("none.png"));
    // An unknown sprite frame name gives null as well, so callers must check both kinds of create.
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such-frame"), nullptr);
}

// Changing one inset must leave the other three alone and rebuild the centre rectangle from all
// four.
TEST_F(RendererWidgets, Scale9InsetSetters)
{
    const std::string path = files.write("panel.png", 90, 60, Color4B(255, 255, 255, 255));
    auto* s9 = Scale9Sprite::create(path);
    EXPECT_FLOAT_EQ(s9->getInsetLeft(), 30);
    EXPECT_FLOAT_EQ(s9->getInsetBottom(), 20);
    s9->setInsetLeft(10);
    s9->setInsetBottom(5);
    EXPECT_FLOAT_EQ(s9->getInsetLeft(), 10);
    EXPECT_FLOAT_EQ(s9->getInsetRight(), 30);
    EXPECT_FLOAT_EQ(s9->getInsetTop(), 20);
    EXPECT_FLOAT_EQ(s9->getInsetBottom(), 5);
    // From left 10, right 30, top 20 and bottom 5 on 90x60: the width is 90 - 10 - 30 = 50 and the
    // height 60 - 20 - 5 = 35. The y is the top inset, as caps count from the top.
    EXPECT_TRUE(s9->getCapInsets().equals(Rect(10, 20, 50, 35)));
}

TEST_F(RendererWidgets, MenuItemImageAndLabelText)
{
    const std::string normal = files.write("n.png", 50, 20, Color4B(255, 0, 0, 255));
    const std::string selected = files.write("s.png", 50, 20, Color4B(0, 255, 0, 255));
    int calls = 0;
    auto* item = MenuItemImage::create(normal, selected, [&](Ref*) { ++calls; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(50, 20));
    ASSERT_NE(item->getNormalImage(), nullptr);
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    // The null ends the variable argument list of items.
    auto* menu = Menu::create(item, nullptr);
    // With the menu at the origin, item positions equal scene positions: the 50x20 item covers x
    // 175 to 225 and y 190 to 210, which holds the touch at (205, 205).
    menu->setPosition(Vec2::ZERO);
    item->setPosition(Vec2(200, 200));
    scene->addChild(menu);
    h.step();
    h.touchBegan(Vec2(205, 205));
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    h.touchEnded(Vec2(205, 205));
    EXPECT_EQ(calls, 1);

    {
        cocos2d::testing::LogCapture log;
        auto* broken = MenuItemImage::create(files.dir + "gone.png", selected);
        // As with the button, a missing normal image still gives an item, but its normal image is
        // null.
        ASSERT_NE(broken, nullptr);
        EXPECT_TRUE(log.contains("gone.png"));
        EXPECT_EQ(broken->getNormalImage(), nullptr);
    }

    Label* text = Label::createWithTTF("Chi tiết", kWidgetFont, 20);
    ASSERT_NE(text, nullptr);
    auto* labelItem = MenuItemLabel::create(text);
    EXPECT_EQ(labelItem->getString(), "Chi tiết");
    const float before = labelItem->getContentSize().width;
    labelItem->setString("Đã K.Hoạt và hơn nữa");
    EXPECT_EQ(labelItem->getString(), "Đã K.Hoạt và hơn nữa");
    // The item writes into the label it was given, not a copy, so the new text shows in both and
    // the item's size follows the label.
    EXPECT_EQ(text->getString(), "Đã K.Hoạt và hơn nữa");
    EXPECT_GT(labelItem->getContentSize().width, before);
    EXPECT_EQ(labelItem->getContentSize(), text->getContentSize());
    // Another kind of node has no text.
    auto* nodeItem = MenuItemLabel::create(Node::create());
    // Setting text on an item around a plain Node is ignored without an error, and reading it back
    // gives an empty string.
    nodeItem->setString("x");
    EXPECT_EQ(nodeItem->getString(), "");
}

// Follows one field from placeholder to typed text, a fixed box, a password and a font change. The
// label pointer taken at the start is used until setFontName(), after which the renderer is
// fetched anew.
TEST_F(RendererWidgets, TextFieldLabelShowsPlaceholderTextAndCursor)
{
    auto* field = ui::TextField::create("Tên", kWidgetFont, 28);
    auto* label = dynamic_cast<Label*>(field->getVirtualRenderer());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, 28);
    EXPECT_EQ(label->getString(), "Tên");
    field->setPlaceHolderColor(Color4B(100, 110, 120, 255));
    field->setTextColor(Color4B(1, 2, 3, 255));
    // The placeholder is showing, so its colour is in use. The text colour set just before is kept
    // and appears once the field has a string.
    EXPECT_EQ(label->getTextColor(), Color4B(100, 110, 120, 255));

    // Sized to the text while the size is ignored.
    const Size placeholderSize = field->getContentSize();
    EXPECT_EQ(placeholderSize, label->getContentSize());
    field->setString("Một cái tên dài hơn");
    EXPECT_EQ(label->getString(), "Một cái tên dài hơn");
    EXPECT_EQ(label->getTextColor(), Color4B(1, 2, 3, 255));
    EXPECT_GT(field->getContentSize().width, placeholderSize.width);

    // A fixed box: the label fills it, centred, with the alignment given.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(Size(356, 64));
    EXPECT_EQ(field->getContentSize(), Size(356, 64));
    EXPECT_EQ(label->getDimensions(), Size(356, 64));
    // Half of 356x64, the middle of the box.
    EXPECT_EQ(label->getPosition(), Vec2(178, 32));
    field->setTextHorizontalAlignment(TextHAlignment::LEFT);
    field->setTextVerticalAlignment(TextVAlignment::CENTER);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::CENTER);

    // Password mask and cursor while attached.
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("●");
    field->setString("abc");
    // The mask replaces characters, not bytes: three letters give three marks, although one mark
    // is several bytes in UTF-8.
    EXPECT_EQ(label->getString(), "●●●");
    field->setCursorEnabled(true);
    field->setPosition(Vec2(300, 300));
    scene->addChild(field);
    h.step();
    h.tap(Vec2(300, 300));
    // The tap attaches the field to text input. The cursor is added to the label's text after the
    // mask and is not part of the field's string.
    EXPECT_EQ(label->getString(), "●●●|");
    h.insertText("d");
    EXPECT_EQ(label->getString(), "●●●●|");
    // The field keeps the real text; mask and cursor exist in the label alone.
    EXPECT_EQ(field->getString(), "abcd");

    // Changing to a system font keeps what is shown.
    field->setFontName("Arial");
    // The new font kind needs a different sort of label, so the earlier pointer is not relied on
    // from here.
    auto* systemLabel = dynamic_cast<Label*>(field->getVirtualRenderer());
    ASSERT_NE(systemLabel, nullptr);
    EXPECT_EQ(systemLabel->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(systemLabel->getString(), "●●●●|");
    EXPECT_EQ(systemLabel->getDimensions(), Size(356, 64));
}

// Works out the bar's length and place from view and container sizes, then when it is shown. The
// view covers x 100 to 200 and y 100 to 300, so (150, 200) is its middle.
TEST_F(RendererWidgets, ScrollBarFollowsTheContainerAndHides)
{
    auto* view = ui::ScrollView::create();
    view->setContentSize(Size(100, 200));
    view->setInnerContainerSize(Size(100, 400));
    view->setPosition(Vec2(100, 100));
    scene->addChild(view);
    h.step();
    ui::ScrollViewBar* bar = view->getVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    // The view scrolls vertically by default, so there is no horizontal bar and the getter returns
    // null.
    EXPECT_EQ(view->getHorizontalScrollBar(), nullptr);
    // Track 200 - 2*20 = 160 long; half the content is visible: an 80 long bar at the top.
    Rect r = bar->getBarRect();
    EXPECT_FLOAT_EQ(r.size.height, 80);
    // The track ends 20 below the view's top: 200 - 20 = 180. Its length of 160 times 200 / 400
    // gives the 80 above.
    EXPECT_FLOAT_EQ(r.getMaxY(), 180);
    EXPECT_FLOAT_EQ(r.getMidX(), 80);
    EXPECT_EQ(bar->getShownOpacity(), 0); // hidden until something moves

    view->jumpToBottom();
    r = bar->getBarRect();
    // At the bottom the bar rests on the lower end of the track, 20 up.
    EXPECT_FLOAT_EQ(r.getMinY(), 20);
    EXPECT_EQ(bar->getShownOpacity(), view->getScrollBarOpacity());
    // Long enough without movement for the bar to hide again.
    h.advance(0.3f);
    EXPECT_EQ(bar->getShownOpacity(), 0);

    // Held by a finger it stays shown.
    h.touchBegan(Vec2(150, 200));
    // Longer than the 0.3 that hid the bar above, so it is the held finger that keeps it shown.
    h.advance(0.5f);
    EXPECT_EQ(bar->getShownOpacity(), view->getScrollBarOpacity());
    h.touchEnded(Vec2(150, 200));
    h.advance(0.3f);
    EXPECT_EQ(bar->getShownOpacity(), 0);

    view->setScrollBarAutoHideEnabled(false);
    // Turning auto hide off shows the bar at once, with no scrolling needed.
    EXPECT_EQ(bar->getShownOpacity(), view->getScrollBarOpacity());

    // Nothing to scroll: nothing drawn.
    view->setInnerContainerSize(Size(100, 100));
    // A container of 100 is shorter than the view's 200, so the bar shrinks to nothing while the
    // object itself remains.
    EXPECT_EQ(bar->getBarRect().size.height, 0);

    view->setDirection(ui::ScrollView::Direction::BOTH);
    EXPECT_NE(view->getHorizontalScrollBar(), nullptr);
    // After this both getters return null, so the bar pointer taken earlier must not be used any
    // more.
    view->setScrollBarEnabled(false);
    EXPECT_EQ(view->getVerticalScrollBar(), nullptr);
    EXPECT_EQ(view->getHorizontalScrollBar(), nullptr);
}
