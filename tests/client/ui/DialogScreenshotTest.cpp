// A styled dialog (panel, heading, body text, two caption buttons) with a toast over it, drawn
// offscreen from the development content and compared at half size with a reference image that
// was checked by eye. QARN_WRITE_REFERENCE=1 rewrites it; on a mismatch the frame drawn is left
// in the build folder as ui-dialog-actual.png.
#include "TestPaths.h"
#include "UiFixture.h"

#include <cstring>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "ReferenceImage.h"
#include "testing/OffscreenGL.h"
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
    // `setupUi` adds to `_content`, so it runs only after `init` has succeeded. The result is
    // autoreleased, so a caller that wants to keep it must add it to a scene or retain it. The
    // `delete` also covers a failed allocation, since deleting null does nothing.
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
        // Without the panel texture the dialog is still created, only empty. The test's null check
        // won't notice that; the image comparison has to.
        if (!panelTexture)
            return;
        Node* panel = Node::create();
        panel->setContentSize(Size(548, 326));
        panel->setAnchorPoint(Vec2(0.5f, 0.5f));
        panel->setPosition(viewport.safeCenter);
        _content->addChild(panel);
        Sprite* background = Sprite::createWithTexture(panelTexture);
        // Children are placed from the panel's bottom left corner, so (274, 163) is the middle of
        // 548 by 326. Changing the panel's size means moving each position below with it.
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
        // Narrower than the 132 of the caption rectangles below, so the picture also covers the
        // width limit.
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
    // The base fixture is set up first. A fatal failure here makes the framework skip the test
    // body, so nothing is drawn without a context.
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
    }
};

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
    // The dialog and the toast are drawn as they stand at this moment. Another duration may catch
    // them at a different point of their animations and no longer match the stored image.
    harness.advance(0.4f);

    rendertest::expectFrameMatchesReference(scene, qarn::test::sourceDir() + "/tests/client/ui/dialog-reference.png",
                                            qarn::test::binaryDir() + "/ui-dialog-actual.png");
}
