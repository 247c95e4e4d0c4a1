// A small dialog made of the widgets, drawn offscreen and compared with a reference image that
// was checked by eye. QARN_WRITE_REFERENCE=1 rewrites the reference; on a mismatch the frame
// drawn is left in the build folder as dialog-actual.png.
#include "TestPaths.h"
#include "UiPixelSupport.h"

#include <cstdlib>
#include <cstring>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSpriteFrame.h"
#include "base/ccUTF8.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using rendertest::Canvas;

namespace {

// DejaVu Sans covers the Vietnamese letters with stacked marks.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The dialog, the canvas, the row flip and the pixel comparison all use this size, so changing it
// also calls for a new reference image.
const int kWidth = 320, kHeight = 240;

// A 12x12 panel: a 2 pixel light rim around a blue-grey body.
SpriteFrame* panelFrame()
{
    std::vector<Color4B> px;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // Columns and rows 0, 1, 10 and 11 form the rim, which leaves an 8x8 body in the
            // middle.
            const bool rim = x < 2 || y < 2 || x >= 10 || y >= 10;
            px.push_back(rim ? Color4B(220, 200, 150, 255) : Color4B(60, 80, 120, 255));
        }
    Texture2D* tex = uitest::makeTexture(12, 12, px);
    return SpriteFrame::createWithTexture(tex, Rect(0, 0, 12, 12));
}

class ImageButton : public ui::Button {
public:
    // Returns an autoreleased button whose normal picture is a 9x9 texture made here: a dark edge
    // one pixel wide around 7x7 pixels of the given colour. The caller has to add it to a parent
    // to keep it.
    static ImageButton* create(const Color4B& color)
    {
        auto* b = new ImageButton();
        b->init();
        b->autorelease();
        std::vector<Color4B> px;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool edge = x == 0 || y == 0 || x == 8 || y == 8;
                px.push_back(edge ? Color4B(20, 20, 20, 255) : color);
            }
        Texture2D* tex = uitest::makeTexture(9, 9, px);
        b->loadTextureNormal(SpriteFrame::createWithTexture(tex, Rect(0, 0, 9, 9)));
        return b;
    }
};

ui::Layout* buildDialog()
{
    auto* root = ui::Layout::create();
    root->setContentSize(Size(kWidth, kHeight));
    root->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    root->setBackGroundColor(Color3B(20, 28, 44));

    // Siblings of equal z order draw in the order they are added, so the frame goes in first and
    // everything after it lands on top. At (10, 10) and 300x220 it leaves a margin of 10 on all
    // sides of the 320x240 root.
    auto* frame = ui::Scale9Sprite::createWithSpriteFrame(panelFrame());
    frame->setAnchorPoint(Vec2::ZERO);
    frame->setPosition(Vec2(10, 10));
    frame->setContentSize(Size(300, 220));
    root->addChild(frame);

    Label* title = Label::createWithTTF("Đổi tên nhân vật", kFont, 18);
    title->setTextColor(Color4B(255, 230, 160, 255));
    title->setPosition(Vec2(160, 210));
    root->addChild(title);

    // The input row: a light box behind the field.
    auto* box = ui::Layout::create();
    box->setContentSize(Size(240, 30));
    box->setPosition(Vec2(40, 165));
    box->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    box->setBackGroundColor(Color3B(240, 240, 235));
    root->addChild(box);
    auto* field = ui::TextField::create("Tên nhân vật", kFont, 16);
    // Turned off before the size is set, or the field would take the size of its text instead of
    // 228x30. The alignments below need that fixed box to have an effect.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(Size(228, 30));
    field->setTextHorizontalAlignment(TextHAlignment::LEFT);
    field->setTextVerticalAlignment(TextVAlignment::CENTER);
    field->setTextColor(Color4B(30, 30, 30, 255));
    field->setString("Mèo con");
    field->setPosition(Vec2(120, 15));
    box->addChild(field);

    // A list of rows, clipped, with its bar shown.
    auto* list = ui::ScrollView::create();
    list->setContentSize(Size(240, 90));
    list->setPosition(Vec2(40, 65));
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setBackGroundColorType(ui::Layout::BackGroundColorType::GRADIENT);
    list->setBackGroundColor(Color3B(40, 50, 80), Color3B(25, 30, 50));
    list->setInnerContainerSize(Size(240, 180));
    // The frame is drawn once with no scrolling by touch, so the bar must not depend on recent
    // movement to be visible.
    list->setScrollBarAutoHideEnabled(false);
    list->setScrollBarPositionFromCorner(Vec2(8, 8));
    list->setScrollBarColor(Color3B(230, 230, 230));
    list->setScrollBarOpacity(200);
    for (int i = 0; i < 6; ++i) {
        auto* row = ui::Layout::create();
        row->setContentSize(Size(220, 26));
        // Rows are 30 apart and 26 high, counted down from the top of the 180 high inner
        // container: row 0 starts at 180 - 30 + 2 = 152, row 5 at 180 - 180 + 2 = 2.
        row->setPosition(Vec2(4, 180 - 30.0f * (i + 1) + 2));
        row->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        row->setBackGroundColor(i % 2 ? Color3B(70, 90, 140) : Color3B(90, 110, 160));
        Label* text = Label::createWithTTF(StringUtils::format("Mục %d", i + 1), kFont, 14);
        text->setAnchorPoint(Vec2(0, 0.5f));
        text->setPosition(Vec2(8, 13));
        row->addChild(text);
        list->addChild(row);
    }
    // Scrolled a little, so that a row is cut by the clip at the top.
    list->setInnerContainerPosition(Vec2(0, -75));
    // At offset -75 the 90 high view shows the inner heights 75 to 165. Row 0 spans 152 to 178, so
    // its upper half is cut away; row 3, at 62 to 88, is cut at the bottom.
    root->addChild(list);

    auto* ok = ImageButton::create(Color4B(60, 170, 90, 255));
    ok->setScale9Enabled(true);
    ok->setContentSize(Size(100, 34));
    ok->setTitleFontName(kFont);
    ok->setTitleFontSize(16);
    ok->setTitleText("Đồng ý");
    ok->setPosition(Vec2(100, 35));
    root->addChild(ok);

    auto* cancel = ImageButton::create(Color4B(200, 80, 60, 255));
    cancel->setScale9Enabled(true);
    cancel->setContentSize(Size(100, 34));
    cancel->setTitleFontName(kFont);
    cancel->setTitleFontSize(16);
    cancel->setTitleText("Hủy");
    // Only a normal picture was loaded, so the reference also covers how a button looks when
    // disabled without a picture for that state.
    cancel->setEnabled(false);
    cancel->setPosition(Vec2(220, 35));
    root->addChild(cancel);
    return root;
}

// The canvas rows (bottom first) as an opaque image with the top row first.
Image* topDown(const Image* drawn)
{
    // A row is 320 * 4 = 1280 bytes. Output row 0 is copied from drawn row 239, output row 239
    // from drawn row 0. The returned image carries the reference from new, which the caller must
    // release.
    const size_t row = static_cast<size_t>(kWidth) * 4;
    std::vector<unsigned char> bytes(row * kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&bytes[static_cast<size_t>(y) * row], drawn->getData() + static_cast<size_t>(kHeight - 1 - y) * row,
                    row);
    auto* image = new Image();
    image->initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), kWidth, kHeight, 8);
    return image;
}

class DialogScreenshot : public uitest::PixelTest { };

} // namespace

TEST_F(DialogScreenshot, MatchesTheReferenceWithinTolerance)
{
    const std::string reference = qarn::test::sourceDir() + "/tests/engine/ui/dialog-reference.png";
    const std::string actualPath = qarn::test::binaryDir() + "/dialog-actual.png";
    Canvas c(kWidth, kHeight);
    ASSERT_TRUE(c.draw(buildDialog()));
    Image* actual = topDown(c.image());
    const char* write = std::getenv("QARN_WRITE_REFERENCE");
    // Any value other than exactly "1" leaves the comparison on. A rewrite ends as skipped, so
    // that a run which compared nothing does not show up as passed.
    if (write && std::string(write) == "1") {
        ASSERT_TRUE(actual->saveToFile(reference, true));
        actual->release();
        GTEST_SKIP() << "reference written to " << reference;
    }

    Image expected;
    ASSERT_TRUE(expected.initWithImageFile(reference)) << "no reference image at " << reference;
    // The loop below indexes both images by kWidth and kHeight, so a reference of another size has
    // to stop the test here.
    ASSERT_EQ(expected.getWidth(), kWidth);
    ASSERT_EQ(expected.getHeight(), kHeight);
    // Glyph edges may shift by a shade between rasteriser builds; shapes and colours may not.
    const int channelTolerance = 24;
    int differing = 0;
    long totalDiff = 0;
    const unsigned char* a = actual->getData();
    const unsigned char* e = expected.getData();
    for (int i = 0; i < kWidth * kHeight; ++i) {
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const int d = std::abs(int(a[i * 4 + ch]) - int(e[i * 4 + ch]));
            // A pixel counts once, by its worst colour channel, while the sum takes all three.
            // Differences of 10, 30 and 5 add one to differing, since 30 > 24, and 45 to
            // totalDiff. Alpha is not compared.
            worst = std::max(worst, d);
            totalDiff += d;
        }
        differing += worst > channelTolerance ? 1 : 0;
    }
    const double meanDiff = double(totalDiff) / (kWidth * kHeight * 3);
    // Two limits that catch different faults: at most 76800 / 200 = 384 pixels may be clearly off,
    // which bounds local damage, and the mean bounds a slight shift everywhere. A frame off by 3
    // in every channel has no differing pixel but fails with a mean of 3.
    const bool ok = differing <= kWidth * kHeight / 200 && meanDiff < 2.0;
    if (!ok)
        actual->saveToFile(actualPath, true);
    actual->release();
    EXPECT_TRUE(ok) << differing << " pixels differ by more than " << channelTolerance << ", mean difference "
                    << meanDiff << "; the frame drawn is at " << actualPath;
}
