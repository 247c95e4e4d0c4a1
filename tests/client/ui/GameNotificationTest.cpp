/*
 * Follows toasts on a running scene through their whole life: entrance, hold, exit and removal.
 * The tests drive time by hand through the harness, and find the toast by its node name among the
 * scene's children, since show() returns nothing they use. One toast at most is up at a time, so
 * each new one displaces the last. Placement is checked in numbers against a safe area of 1200 x
 * 660, then against a narrower one.
 */
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "ui/GameNotification.h"
#include "ui/UiActionScope.h"

using namespace cocos2d;
using qarn::ui::GameNotification;

namespace {

class Toasts : public uitest::UiTest {
protected:
    Node* toast() const { return scene->getChildByName(GameNotification::kNodeName); }
    // getChildByName stops at the first match and would hide a second toast, so all children are
    // counted.
    int toastCount() const
    {
        int n = 0;
        for (Node* child : scene->getChildren())
            n += child->getName() == GameNotification::kNodeName;
        return n;
    }
    // Needs a toast on the scene, because toast() is used without a null check. Gives the first
    // label's text, or an empty string if the toast has no label.
    std::string toastText() const
    {
        for (Node* child : toast()->getChildren())
            if (auto* label = dynamic_cast<Label*>(child))
                return label->getString();
        return {};
    }
    // The toast's rectangle once its entrance has ended (it rises 8 points into place).
    Rect settled()
    {
        // One step lets the new toast's actions begin; the 0.2 s after it outlast the 0.16 s
        // entrance, so the rectangle no longer moves.
        harness.step();
        harness.advance(0.2f);
        return toast()->getBoundingBox();
    }
};

} // namespace

TEST_F(Toasts, ANewToastReplacesTheCurrentOneAtOnceAndIsGoneAfterItsTime)
{
    GameNotification::show(scene, "Đã bán vật phẩm đã chọn", GameNotification::Options(GameNotification::Success));
    harness.advance(0.5f);
    Node* first = toast();
    ASSERT_NE(first, nullptr);
    // Kept alive past its removal, so that its parent can still be asked for below.
    first->retain();
    EXPECT_EQ(first->getLocalZOrder(), 10000);
    EXPECT_EQ(first->getOpacity(), 255);

    GameNotification::show(scene, "Không đủ kim cương", GameNotification::Options(0, 1.0f, 0));
    EXPECT_EQ(toastCount(), 1);
    EXPECT_EQ(first->getParent(), nullptr); // at once, without its exit
    first->release();
    EXPECT_EQ(toastText(), "Không đủ kim cương");
    EXPECT_EQ(toast()->getOpacity(), 0); // its entrance starts

    harness.step();
    // Entrance 0.16 s, hold 1.0 s, then 0.1 s into the exit. The exit takes 0.18 s, so the next
    // 0.1 s passes its end: 1.36 s against 1.34 s.
    harness.advance(0.16f + 1.0f + 0.1f);
    EXPECT_NE(toast(), nullptr); // fading out
    harness.advance(0.1f);
    harness.step();
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(Toasts, TwoToastsInOneFrameLeaveTheSecond)
{
    GameNotification::show(scene, "một");
    GameNotification::show(scene, "hai");
    EXPECT_EQ(toastCount(), 1);
    EXPECT_EQ(toastText(), "hai");
    harness.step();
    EXPECT_EQ(toastCount(), 1);
    // A hold below zero holds nothing: 0.34 s in all.
    GameNotification::show(scene, "ba", GameNotification::Options(GameNotification::Notice, -1, 0));
    harness.step();
    // 0.33 s and then 0.35 s lie on either side of the 0.34 s total.
    harness.advance(0.33f);
    EXPECT_NE(toast(), nullptr);
    harness.advance(0.02f);
    harness.step();
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(Toasts, EmptyTextsAndMissingScopesChangeNothing)
{
    GameNotification::show(scene, "giữ");
    Node* shown = toast();
    GameNotification::show(scene, "");
    // The same node, not merely an equal text: an empty message neither replaces nor removes what
    // is shown.
    EXPECT_EQ(toast(), shown);
    // Passes by returning without using the null scope.
    GameNotification::bindPendingFeatureNotifications(nullptr, scene, "x");
    GameNotification::dismiss(scene);
    EXPECT_EQ(toast(), nullptr);
    GameNotification::dismiss(scene); // none left
    EXPECT_STREQ(GameNotification::pendingFeatureAction(), "ui.feature-pending");

    // A host outside any scene shows it on the running scene.
    Node* loose = Node::create();
    GameNotification::show(loose, "lạc");
    EXPECT_EQ(toastText(), "lạc");
}

TEST_F(Toasts, SizesAndPlacesFollowTheSafeRectangle)
{
    // 1200 x 660 safe area: the default place is 15 % up, centred.
    GameNotification::show(scene, "OK");
    // The centre is 1200 / 2 = 600 across and 0.15 * 660 = 99 up.
    Rect box = settled();
    EXPECT_FLOAT_EQ(box.size.width, 152); // the label is at least 120 wide, plus 32
    EXPECT_GE(box.size.height, 44);
    EXPECT_FLOAT_EQ(box.getMidX(), 600);
    EXPECT_NEAR(box.getMidY(), 99, 0.01);

    std::string longText;
    for (int i = 0; i < 12; ++i)
        longText += "Tính năng đang hoàn thiện. ";
    GameNotification::show(scene, longText);
    box = settled();
    // The wrap width is the smaller of 480 and 0.72 of the safe width. Here 0.72 * 1200 = 864, so
    // 480 holds; the 32 are the padding.
    EXPECT_FLOAT_EQ(box.size.width, 480 + 32);
    EXPECT_GT(box.size.height, 80); // wrapped onto several lines

    // An offset far beyond the screen is held at the safe area's edge: the box's top stops at 660,
    // and with -5000 its bottom stops at 0.
    GameNotification::show(scene, "lên", GameNotification::Options(GameNotification::Notice, 2.6f, 5000));
    box = settled();
    EXPECT_NEAR(box.getMaxY(), 660, 0.01);
    GameNotification::show(scene, "xuống", GameNotification::Options(GameNotification::Notice, 2.6f, -5000));
    box = settled();
    EXPECT_NEAR(box.getMinY(), 0, 0.01);

    Node* anchor = Node::create();
    // The node covers x 200 to 300 and y 300 to 340, so the toast centres on 250 and starts 10
    // above the top, at 350.
    anchor->setContentSize(Size(100, 40));
    anchor->setPosition(Vec2(200, 300));
    scene->addChild(anchor);
    GameNotification::showAbove(scene, anchor, "trên", 10);
    box = settled();
    EXPECT_NEAR(box.getMidX(), 250, 0.01);
    EXPECT_NEAR(box.getMinY(), 350, 0.01);
    // Takes only the horizontal centre from the anchor; the height remains the default 99.
    GameNotification::showHorizontallyCenteredOn(scene, anchor, "giữa");
    box = settled();
    EXPECT_NEAR(box.getMidX(), 250, 0.01);
    EXPECT_NEAR(box.getMidY(), 99, 0.01);

    // An anchor of no scene leaves the default place.
    Node* stray = Node::create();
    // Placed well off the default, so that using it by mistake would show: the centre would be
    // 950.
    stray->setContentSize(Size(100, 40));
    stray->setPosition(Vec2(900, 500));
    GameNotification::showAbove(scene, stray, "khác", 10);
    box = settled();
    EXPECT_FLOAT_EQ(box.getMidX(), 600);
    EXPECT_NEAR(box.getMidY(), 99, 0.01);

    // A narrow safe area narrows the wrap: 0.72 x 600 = 432.
    harness.setSafeAreaInsets(300, 300, 0, 0);
    // Insets of 300 on both sides leave 600, and the centre stays at 600.
    GameNotification::show(scene, longText);
    box = settled();
    EXPECT_FLOAT_EQ(box.size.width, 432 + 32);
    EXPECT_FLOAT_EQ(box.getMidX(), 600);
}

TEST_F(Toasts, ThePendingFeatureActionShowsItsText)
{
    qarn::ui::UiActionScope* scope = qarn::ui::getUiActionScope(scene);
    GameNotification::bindPendingFeatureNotifications(scope, scene, "Tính năng đang hoàn thiện.");
    // The toast must show the text given when binding, not the argument of the dispatch.
    EXPECT_TRUE(scope->dispatch(GameNotification::pendingFeatureAction(), nullptr, "ignored"));
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
}
