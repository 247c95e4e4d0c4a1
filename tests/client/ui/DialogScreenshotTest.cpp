// A styled dialog (panel, heading, body text, two caption buttons) with a toast over it, drawn
// offscreen from the development content and compared at half size with a reference image that
// was checked by eye. QARN_WRITE_REFERENCE=1 rewrites it; on a mismatch the frame drawn is left
// in the build folder as ui-dialog-actual.png.
#include "UiFixture.h"

#include <cstring>

#include "../../engine/render/PixelTestSupport.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "platform/CCImage.h"
#include "ui/BaseDialog.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UIWidget.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;

namespace {

class NoticeDialog : public qarn::ui::BaseDialog {
public:
    static NoticeDialog* create()
    {
        auto* dialog = new (std::nothrow) NoticeDialog();
        if (dialog && dialog->init()) {
            dialog->setName("notice-dialog");
            dialog->setupUi();
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    void setupUi() override
    {
        const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
        Texture2D* panelTexture = loadTextureSafe("/assets/imgs/img004.bin", "main", nullptr);
        if (!panelTexture)
            return;
        Node* panel = Node::create();
        panel->setContentSize(Size(548, 326));
        panel->setAnchorPoint(Vec2(0.5f, 0.5f));
        panel->setPosition(viewport.safeCenter);
        _content->addChild(panel);
        Sprite* background = Sprite::createWithTexture(panelTexture);
        background->setPosition(Vec2(274, 163));
        panel->addChild(background);

        Label* heading = qarn::ui::createDialogHeading("THÔNG BÁO", 420);
        heading->setPosition(Vec2(274, 282));
        panel->addChild(heading);
        Label* body = qarn::ui::applyDialogBodyStyle(
            qarn::ui::createGameLabel("Máy chủ sẽ bảo trì sau 00:05:00.\nVui lòng lưu lại tiến trình.", 22));
        body->setAlignment(TextHAlignment::CENTER);
        body->setPosition(Vec2(274, 170));
        panel->addChild(body);

        auto loader = [this](const std::string& path) -> Sprite* {
            Texture2D* texture = loadTextureSafe(path, "main", nullptr);
            return texture ? Sprite::createWithTexture(texture) : nullptr;
        };
        qarn::ui::AssetCaptionButtonStyle style;
        style.size = Size(150, 52);
        style.captionMaxWidth = 120;
        const struct {
            const char* background;
            const char* caption;
            float x;
        } buttons[] = {{"/assets/imgs/img7330.bin", "/assets/imgs/img9971.bin", 174},
                       {"/assets/imgs/img7328.bin", "/assets/imgs/img9972.bin", 374}};
        for (const auto& b : buttons) {
            ui::Widget* button = qarn::ui::createAssetCaptionButton(b.background, b.caption, Rect(0, 0, 132, 40),
                                                                    loader, nullptr, style);
            button->setPosition(Vec2(b.x, 60));
            panel->addChild(button);
        }
    }
};

class DialogScreenshot : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
    }
};

// Half size, top row first, opaque.
Image* halfSizeTopDown(const Image* drawn, int w, int h)
{
    const int hw = w / 2, hh = h / 2;
    std::vector<unsigned char> bytes(static_cast<size_t>(hw) * hh * 4);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += drawn->getData()[(static_cast<size_t>(2 * y + dy) * w + 2 * x + dx) * 4 + ch];
                bytes[(static_cast<size_t>(hh - 1 - y) * hw + x) * 4 + ch] =
                    ch == 3 ? 255 : static_cast<unsigned char>((sum + 2) / 4);
            }
    auto* image = new Image();
    image->initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), hw, hh, 8);
    return image;
}

} // namespace

TEST_F(DialogScreenshot, StyledDialogWithAToastMatchesTheReference)
{
    // Something to dim beneath the dialog.
    scene->addChild(LayerColor::create(Color4B(40, 110, 80, 255)), -1);
    Label* behind = qarn::ui::createGameLabel("Sảnh chính", 40);
    behind->setPosition(Vec2(600, 600));
    scene->addChild(behind);

    NoticeDialog* dialog = NoticeDialog::create();
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 100);
    qarn::ui::GameNotification::show(scene, "Đã lưu thay đổi",
                                     qarn::ui::GameNotification::Options(qarn::ui::GameNotification::Success));
    harness.step();
    harness.advance(0.4f);

    const int w = 1200, h = 660;
    rendertest::Canvas canvas(w, h);
    ASSERT_TRUE(canvas.draw(scene));
    Image* actual = halfSizeTopDown(canvas.image(), w, h);
    const std::string reference = std::string(QARN_SOURCE_DIR) + "/tests/client/ui/dialog-reference.png";
    const std::string actualPath = std::string(QARN_BINARY_DIR) + "/ui-dialog-actual.png";
    const char* write = std::getenv("QARN_WRITE_REFERENCE");
    if (write && std::string(write) == "1") {
        ASSERT_TRUE(actual->saveToFile(reference, true));
        actual->release();
        GTEST_SKIP() << "reference written to " << reference;
    }
    Image expected;
    ASSERT_TRUE(expected.initWithImageFile(reference)) << "no reference image at " << reference;
    ASSERT_EQ(expected.getWidth(), w / 2);
    ASSERT_EQ(expected.getHeight(), h / 2);
    // Glyph edges may shift by a shade between rasteriser builds; shapes and colours may not.
    const int channelTolerance = 24;
    int differing = 0;
    long totalDiff = 0;
    const int pixels = (w / 2) * (h / 2);
    for (int i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const int d = std::abs(int(actual->getData()[i * 4 + ch]) - int(expected.getData()[i * 4 + ch]));
            worst = std::max(worst, d);
            totalDiff += d;
        }
        differing += worst > channelTolerance ? 1 : 0;
    }
    const double meanDiff = double(totalDiff) / (pixels * 3);
    const bool ok = differing <= pixels / 200 && meanDiff < 2.0;
    if (!ok)
        actual->saveToFile(actualPath, true);
    actual->release();
    EXPECT_TRUE(ok) << differing << " pixels differ by more than " << channelTolerance << ", mean difference "
                    << meanDiff << "; the frame drawn is at " << actualPath;
}
