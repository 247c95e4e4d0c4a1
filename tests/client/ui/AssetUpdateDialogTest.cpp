/*
 * Opens the update dialog in its two layouts, framed and game style, and checks geometry,
 * callbacks, touch handling and caption pictures. Tests fill a Content, create the dialog, find
 * its buttons by name anywhere in the node tree, and tap them at their screen position. The
 * callbacks append to an event list, which is then compared with the expected order. A frame or a
 * short advance comes before measurements that depend on the pop-in.
 */
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/UiActionScope.h"

using namespace cocos2d;

namespace {

// Holds the event list that the dialog's callbacks write to, and the helpers that find and locate
// its buttons.
class UpdateDialog : public uitest::UiTest {
protected:
    // The menu item of that name anywhere under the dialog.
    static MenuItem* button(Node* dialog, const std::string& name)
    {
        // Searches depth first, each child before its own subtree.
        for (Node* child : dialog->getChildren()) {
            // The first node with the name ends the search, even if it is not a MenuItem; the
            // result is then null.
            if (child->getName() == name)
                return dynamic_cast<MenuItem*>(child);
            if (MenuItem* found = button(child, name))
                return found;
        }
        return nullptr;
    }
    // A position is given in the parent's space, so the parent converts it. For a menu item,
    // anchored at its middle, this is the centre on screen.
    static Vec2 worldOf(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Returns null when the dialog could not be created; otherwise the scene owns it.
    AssetUpdateDialog* open(const AssetUpdateDialog::Content& content)
    {
        AssetUpdateDialog* dialog = AssetUpdateDialog::create(
            content, [this] { events.push_back("action"); }, [this] { events.push_back("cancel"); });
        if (dialog)
            scene->addChild(dialog, 60, "update-dialog");
        return dialog;
    }
    std::vector<std::string> events;
};

} // namespace

TEST_F(UpdateDialog, ButtonsAndBoxesOfBothLayouts)
{
    struct Case {
        const char* name;
        bool gameStyle;
        bool title;
        bool cancel;
        Vec2 action; // centre of the action button on screen
        Vec2 cancelAt;
        float actionWidth;
        Size message;
        Vec2 messageAt;
    };
    // Two buttons sit 92 points either side of the centre: 600 + 92 = 692 and 600 - 92 = 508. In
    // the frame, the fuller layout lowers the message box from 150 to 126 high and its centre by
    // 10; the game panel keeps the same box for both.
    const Case cases[] = {
        {"frame, one button", false, false, false, {600, 198}, {}, 158, {500, 150}, {600, 360}},
        {"frame, two buttons, title", false, true, true, {692, 198}, {508, 198}, 158, {500, 126}, {600, 350}},
        {"game, one button", true, false, false, {600, 222}, {}, 138, {470, 150}, {600, 356}},
        {"game, two buttons", true, true, true, {692, 222}, {508, 222}, 138, {470, 150}, {600, 356}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetUpdateDialog::Content content;
        content.title = c.title ? "Cập nhật" : "";
        content.message = "Đã có bản cập nhật mới.";
        content.actionText = "Đồng ý";
        content.cancelText = c.cancel ? "Hủy" : "";
        content.gameConfirmationStyle = c.gameStyle;
        AssetUpdateDialog* dialog = open(content);
        ASSERT_NE(dialog, nullptr);
        harness.advance(0.3f); // the game panel's pop-in
        MenuItem* action = button(dialog, "dialog-action-button");
        ASSERT_NE(action, nullptr);
        EXPECT_NEAR(worldOf(action).x, c.action.x, 0.01);
        EXPECT_NEAR(worldOf(action).y, c.action.y, 0.01);
        // The bounding box includes the item's scale, which its content size would leave out.
        EXPECT_NEAR(action->getBoundingBox().size.width, c.actionWidth, 0.01);
        MenuItem* cancel = button(dialog, "dialog-cancel-button");
        EXPECT_EQ(cancel != nullptr, c.cancel);
        if (cancel) {
            EXPECT_NEAR(worldOf(cancel).x, c.cancelAt.x, 0.01);
            EXPECT_NEAR(worldOf(cancel).y, c.cancelAt.y, 0.01);
        }
        Label* message = dialog->messageLabel();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getDimensions(), c.message);
        EXPECT_NEAR(worldOf(message).x, c.messageAt.x, 0.01);
        EXPECT_NEAR(worldOf(message).y, c.messageAt.y, 0.01);
        // The box must keep its size when a shorter text, such as a running countdown, replaces
        // the message.
        dialog->setMessage("Còn 00:00:09");
        EXPECT_EQ(message->getString(), "Còn 00:00:09");
        EXPECT_EQ(message->getDimensions(), c.message);
        dialog->removeFromParent();
    }
}

// A press runs its callback if there is one and none has run yet, and the dialog then stays open.
// A cancel press with no callback left to run removes the dialog instead: after "action", "cancel"
// adds no event but closes it. An action press without a callback does nothing and leaves the
// cancel callback usable.
TEST_F(UpdateDialog, EachCallbackRunsAtMostOnce)
{
    struct Case {
        const char* name;
        bool actionCallback, cancelCallback;
        std::vector<std::string> presses;
        std::vector<std::string> events;
        bool stays;
    };
    const Case cases[] = {
        {"action then action", true, true, {"action", "action"}, {"action"}, true},
        {"action then cancel", true, true, {"action", "cancel"}, {"action"}, false},
        {"cancel", true, true, {"cancel"}, {"cancel"}, true},
        {"cancel twice", true, true, {"cancel", "cancel"}, {"cancel"}, false},
        {"empty cancel", true, false, {"cancel"}, {}, false},
        {"empty action", false, true, {"action", "cancel"}, {"cancel"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        AssetUpdateDialog::Content content;
        content.message = "Thử lại?";
        content.actionText = "Thử lại";
        content.cancelText = "Thoát";
        // Left empty where the row gives no callback.
        AssetUpdateDialog::Callback onAction, onCancel;
        if (c.actionCallback)
            onAction = [this] { events.push_back("action"); };
        if (c.cancelCallback)
            onCancel = [this] { events.push_back("cancel"); };
        AssetUpdateDialog* dialog = AssetUpdateDialog::create(content, onAction, onCancel);
        ASSERT_NE(dialog, nullptr);
        dialog->retain(); // to look at it after a press removed it
        scene->addChild(dialog, 60);
        harness.step();
        const size_t clicksBefore = clicks();
        for (const std::string& press : c.presses) {
            // Looked up again for each press. A press that removes the dialog has to be the last
            // in its row, as a detached dialog gets no taps.
            MenuItem* item = button(dialog, press == "action" ? "dialog-action-button" : "dialog-cancel-button");
            harness.tap(worldOf(item));
        }
        EXPECT_EQ(events, c.events);
        // Presses that run no callback count too.
        EXPECT_EQ(clicks() - clicksBefore, c.presses.size()); // the binding plays the click first
        EXPECT_EQ(dialog->getParent() == scene, c.stays);
        // Removed here only if the presses left it open; the release then balances the retain
        // above.
        if (dialog->getParent())
            dialog->removeFromParent();
        dialog->release();
    }
}

TEST_F(UpdateDialog, SwallowsTouchesAndBindsItsButtonsToActions)
{
    int beneath = 0;
    auto* under = MenuItem::create([&](Ref*) { ++beneath; });
    // Covers the whole screen, so a tap the dialog lets through would be counted wherever it
    // lands.
    under->setContentSize(Size(1200, 660));
    under->setPosition(Vec2(600, 330));
    auto* menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    menu->addChild(under);
    scene->addChild(menu);
    AssetUpdateDialog::Content content;
    content.message = "Lỗi kết nối";
    content.actionText = "OK";
    AssetUpdateDialog* dialog = open(content);
    harness.step();
    // A corner, well away from the dialog's own button.
    harness.tap(Vec2(50, 50));
    EXPECT_EQ(beneath, 0);
    // Anyone can press the button by its action id.
    EXPECT_TRUE(qarn::ui::getUiActionScope(dialog)->dispatch(AssetUpdateDialog::kActionId, nullptr, ""));
    // The dispatch reaches the same callback as a tap, with no touch involved.
    EXPECT_EQ(events, (std::vector<std::string>{"action"}));
}

TEST_F(UpdateDialog, CaptionImagesTrimAndDefaultCaptionsScale)
{
    AssetUpdateDialog::Content content;
    content.message = "Tải xong";
    content.cancelText = "x";
    content.actionCaptionAsset = "/assets/imgs/img9972.bin";
    // The cancel button names no picture of its own, so this gives it the default caption.
    content.defaultCaptionAssets = true;
    AssetUpdateDialog* dialog = open(content);
    ASSERT_NE(dialog, nullptr);
    MenuItem* action = button(dialog, "dialog-action-button");
    auto* caption = dynamic_cast<Sprite*>(action->getChildByName("dialog-action-caption-asset"));
    ASSERT_NE(caption, nullptr);
    const Rect rect = caption->getTextureRect();
    // The placeholder caption is text on a transparent 132 x 40 picture: trimmed to the text.
    EXPECT_GT(rect.origin.x, 0);
    EXPECT_GT(rect.origin.y, 0);
    // Shows that the right side is trimmed as well: with a left margin of 20, the width must be
    // below 132 - 40 + 1 = 93.
    EXPECT_LT(rect.size.width, 132 - 2 * rect.origin.x + 1);
    EXPECT_LT(rect.size.height, 40);
    const float itemScale = action->getScale();
    // The smaller of two limits wins: 30 points high once the item's own scale is applied, or 80%
    // of the 200 wide button. For a 80 x 20 text in an item scaled by 0.8 these are 30 / 0.8 / 20
    // = 1.875 and 160 / 80 = 2, so 1.875 is used.
    EXPECT_NEAR(caption->getScale(), std::min(30 / itemScale / rect.size.height, 0.8f * 200 / rect.size.width), 1e-4);
    auto* fallback =
        dynamic_cast<Sprite*>(button(dialog, "dialog-cancel-button")->getChildByName("dialog-cancel-caption-asset"));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getTextureRect().size, Size(132, 40)); // a default caption is not trimmed
    // 0.66 x 200 / 132 comes to exactly 1: the default picture fills 66% of the button's width.
    EXPECT_NEAR(fallback->getScale(), 0.66f * 200 / 132, 1e-4);
}

TEST_F(UpdateDialog, GamePanelFitsASmallSafeAreaAndPopsIn)
{
    harness.setSafeAreaInsets(400, 400, 180, 180); // 400 x 300
    AssetUpdateDialog::Content content;
    content.message = "Xác nhận?";
    content.actionText = "OK";
    content.gameConfirmationStyle = true;
    AssetUpdateDialog* dialog = open(content);
    ASSERT_NE(dialog, nullptr);
    // The button's parent is its menu, and the menu's parent is the panel that gets scaled.
    Node* root = button(dialog, "dialog-action-button")->getParent()->getParent();
    // Read before a frame runs, while the panel is at its starting scale. The safe width is 1200 -
    // 800 = 400, of which 380 is used for a 548 wide panel: 380 / 548 = 0.693, and 92% of that is
    // 0.638.
    EXPECT_NEAR(root->getScale(), 0.92f * 380 / 548, 1e-4);
    harness.step();
    harness.advance(0.2f);
    EXPECT_NEAR(root->getScale(), 380.f / 548, 1e-4);
    EXPECT_EQ(root->getPosition(), Vec2(600, 330));
}
