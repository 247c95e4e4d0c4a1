// The settings dialog: the slider's touch math and what it saves, the frame rate that only its
// button applies, and closing by each way with the owner told, then opening again.
#include "SettingAppearanceFixture.h"

#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "lobby/dialogs/SettingDialog.h"
#include "ui/GameNotification.h"

namespace qarn::gameplay::setting {
namespace {

using cocos2d::Vec2;

// What the lobby does: one reference to the open dialog, cleared when the dialog reports closing.
struct Owner {
    cocos2d::Node* parent = nullptr;
    // Not retained: the pointer is good only while the dialog is in the scene. The closed callback
    // or close() sets it to null.
    SettingDialog* settingDialog = nullptr;
    int changes = 0;
    int closes = 0;

    // Returns false in two cases: a dialog is already held, or create() gave null. After a failed
    // create the pointer stays null, so a later call can try again.
    bool open()
    {
        if (settingDialog != nullptr)
            return false;
        settingDialog = SettingDialog::create([this] { ++changes; });
        if (settingDialog == nullptr)
            return false;
        // Counts each report, but lets go only of the dialog that is still held. A dialog released
        // by close() reports later, when a newer one may already be in settingDialog, and without
        // the comparison that newer one would be forgotten.
        settingDialog->setClosedCallback([this](SettingDialog* closed) {
            ++closes;
            if (settingDialog == closed)
                settingDialog = nullptr;
        });
        parent->addChild(settingDialog, 60);
        return true;
    }
    void close()
    {
        if (settingDialog == nullptr)
            return;
        SettingDialog* dialog = settingDialog;
        // Cleared before dismiss(), so a new dialog can be opened while this one is still closing,
        // and the closed callback finds no match.
        settingDialog = nullptr;
        dialog->dismiss();
    }
};

class SettingDialogTest : public settingtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        owner.parent = scene;
        // Must come before a dialog is opened: the tests expect 30 FPS as the applied rate. The
        // two volumes differ, so a row that showed the other channel's value would be noticed.
        cocos2d::Director::getInstance()->setAnimationInterval(1.0f / 30.0f);
        audio().setMusicPercent(40);
        audio().setSoundPercent(70);
    }
    void TearDown() override
    {
        // The dialog is closed while the director still runs, and 0.5 s lets the closing end. The
        // interval is put back before the base class ends the director.
        owner.close();
        harness.advance(0.5f);
        cocos2d::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
        DialogTest::TearDown();
    }

    // Needs a dialog held by the owner. After owner.close() the pointer is null, so row(),
    // onScreen() and the readers below must not be used until the next open().
    cocos2d::Node* content() const { return owner.settingDialog->getChildByName("setting-dialog-content"); }
    cocos2d::Node* row(const char* name) const { return content()->getChildByName(name); }
    // A point of the dialog's content, on the screen.
    Vec2 onScreen(const Vec2& inContent) const { return content()->convertToWorldSpace(inContent); }
    // A node's position is in its parent's space, so the conversion goes through the parent. This
    // also works for items that are not direct children of the content.
    Vec2 onScreen(cocos2d::Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    std::string valueText(const char* rowName) const
    {
        return static_cast<cocos2d::Label*>(row(rowName)->getChildByName("setting-slider-value"))->getString();
    }
    float knobX(const char* rowName) const
    {
        // In the row's own coordinates, where 0% is at -90 and 100% at 160.
        return row(rowName)->getChildByName("setting-slider-knob")->getPositionX();
    }
    float fill(const char* rowName) const
    {
        return static_cast<cocos2d::ProgressTimer*>(row(rowName)->getChildByName("setting-slider-fill"))
            ->getPercentage();
    }
    bool checked(int fps) const
    {
        // An option counts as checked when exactly one visible sprite lies at local z-order 2.
        // None or two of them both read as unchecked.
        auto* node = content()->getChildByName("setting-dialog-fps-" + std::to_string(fps));
        int visibleChecked = 0;
        for (auto* child : node->getChildren())
            if (child->getLocalZOrder() == 2 && dynamic_cast<cocos2d::Sprite*>(child) && child->isVisible())
                ++visibleChecked;
        return visibleChecked == 1;
    }
    // Looks one level below the content's children, because getChildByName() searches direct
    // children only. Gives null when the name is not found, which onScreen() cannot take.
    cocos2d::Node* item(const char* name) const
    {
        for (auto* child : content()->getChildren())
            if (auto* found = child->getChildByName(name))
                return found;
        return nullptr;
    }
    std::string toastText() const { return settingtest::toastText(scene); }

    Owner owner;
};

TEST_F(SettingDialogTest, OpensWithTheSavedVolumesAndFrameRate)
{
    ASSERT_TRUE(owner.open());
    EXPECT_EQ(valueText("setting-dialog-music"), "40%");
    EXPECT_EQ(valueText("setting-dialog-sound"), "70%");
    // The track is 250 wide and starts at -90, so 40% is 100 - 90 = 10.
    EXPECT_FLOAT_EQ(knobX("setting-dialog-music"), 0.4f * 250 - 90);
    EXPECT_FLOAT_EQ(fill("setting-dialog-sound"), 70.f);
    EXPECT_EQ(owner.settingDialog->appliedFps(), 30);
    EXPECT_TRUE(checked(30));
    EXPECT_FALSE(checked(45));
    EXPECT_FALSE(checked(60));
}

TEST_F(SettingDialogTest, SliderTouchMath)
{
    struct Case {
        const char* what;
        float beginX; // content x of the touch down
        float endX; // content x it is dragged to
        int percent; // what the slider then reads and the audio service holds
        float knob; // knob x in the row
    };
    // The percent is (x + 90) / 250, held to 0..100: x = 35 gives 125 / 250 = 50%. In the last row
    // the offset is 6.225, which is 2.49% and reads 2%. The knob stays at -83.775, while a knob
    // placed by the rounded value would be at -85, outside the 0.05 tolerance.
    const Case cases[] = {
        {"the track centre", 35.f, 35.f, 50, 35.f},
        {"the left end", -90.f, -90.f, 0, -90.f},
        {"dragged far left", 0.f, -400.f, 0, -90.f},
        {"dragged past the right end", 100.f, 600.f, 100, 160.f},
        {"a third, rounded", -90.f, -90.f + 250.f / 3, 33, -90.f + 250.f / 3},
        {"the knob keeps the unrounded place", -90.f, -90.f + 2.49f * 2.5f, 2, -90.f + 2.49f * 2.5f},
    };
    ASSERT_TRUE(owner.open());
    harness.advance(0.3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog stays open through all the cases, so the counter runs on and only the
        // difference belongs to this case.
        const int changesBefore = owner.changes;
        const float y = row("setting-dialog-music")->getPositionY();
        harness.touchBegan(onScreen(Vec2(c.beginX, y)));
        harness.touchMoved(onScreen(Vec2(c.endX, y)));
        // Ends at the point already moved to, and must not add a third change.
        harness.touchEnded(onScreen(Vec2(c.endX, y)));
        EXPECT_EQ(valueText("setting-dialog-music"), std::to_string(c.percent) + "%");
        EXPECT_FLOAT_EQ(fill("setting-dialog-music"), static_cast<float>(c.percent));
        EXPECT_NEAR(knobX("setting-dialog-music"), c.knob, 0.05f);
        EXPECT_EQ(owner.settingDialog->musicPercent(), c.percent);
        EXPECT_EQ(audio().musicPercent(), c.percent);
        // Down and move each set the value and tell the owner, changed or not.
        EXPECT_EQ(owner.changes - changesBefore, 2);
    }
    EXPECT_EQ(audio().soundPercent(), 70) << "the other slider stays";
}

TEST_F(SettingDialogTest, DraggingMusicToZeroSwitchesItOffAndSaves)
{
    ASSERT_TRUE(owner.open());
    harness.advance(0.3f);
    const float y = row("setting-dialog-music")->getPositionY();
    // Taken after the opening, so only clicks from the drag are counted.
    const size_t clicksBefore = clicks();
    harness.touchBegan(onScreen(Vec2(20.f, y)));
    harness.touchMoved(onScreen(Vec2(-300.f, y)));
    harness.touchEnded(onScreen(Vec2(-300.f, y)));
    EXPECT_EQ(valueText("setting-dialog-music"), "0%");
    EXPECT_FALSE(audio().isMusicEnabled());
    EXPECT_EQ(clicks(), clicksBefore + 1) << "the touch end clicks";
    EXPECT_EQ(config::ConfigStorage::instance().globalAudio().musicPercent, 0) << "saved at once";
}

TEST_F(SettingDialogTest, TouchesOutsideTheSliderRowDoNotMoveIt)
{
    ASSERT_TRUE(owner.open());
    harness.advance(0.3f);
    const float y = row("setting-dialog-sound")->getPositionY();
    // The outer points lie 21 beyond each end of the knob's way, -90 and 160. The third is over
    // the track centre but 25 higher, so it would read 50% if the row took it.
    for (const Vec2 point : {Vec2(-200.f, y), Vec2(-111.f, y), Vec2(35.f, y + 25.f), Vec2(181.f, y)}) {
        SCOPED_TRACE(point.x);
        harness.tap(onScreen(point));
        EXPECT_EQ(valueText("setting-dialog-sound"), "70%");
    }
    EXPECT_EQ(owner.changes, 0);
    EXPECT_EQ(audio().soundPercent(), 70);
}

TEST_F(SettingDialogTest, TheFrameRateTakesEffectOnlyByItsButton)
{
    ASSERT_TRUE(owner.open());
    harness.advance(0.3f);
    // Kept to show that choosing an option alone leaves the director's interval as it was.
    const float before = cocos2d::Director::getInstance()->getAnimationInterval();
    harness.tap(onScreen(content()->getChildByName("setting-dialog-fps-60")));
    EXPECT_TRUE(checked(60));
    EXPECT_FALSE(checked(30));
    EXPECT_EQ(owner.settingDialog->selectedFps(), 60);
    EXPECT_EQ(owner.settingDialog->appliedFps(), 30);
    EXPECT_FLOAT_EQ(cocos2d::Director::getInstance()->getAnimationInterval(), before);
    EXPECT_EQ(config::ConfigStorage::instance().effectiveFps(), 30);
    EXPECT_EQ(toastText(), "");

    harness.tap(onScreen(item("setting-dialog-apply")));
    EXPECT_FLOAT_EQ(cocos2d::Director::getInstance()->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_EQ(config::ConfigStorage::instance().effectiveFps(), 60);
    EXPECT_EQ(owner.settingDialog->appliedFps(), 60);
    EXPECT_EQ(toastText(), "Đã cập nhật: 60 FPS");

    // A choice left unapplied is lost with the dialog; the applied one is what opens next.
    harness.tap(onScreen(content()->getChildByName("setting-dialog-fps-45")));
    // 45 is selected but not applied here, so the reopened dialog must show 60 again.
    owner.close();
    harness.advance(0.3f);
    ASSERT_TRUE(owner.open());
    EXPECT_EQ(owner.settingDialog->selectedFps(), 60);
    EXPECT_TRUE(checked(60));
    EXPECT_EQ(config::ConfigStorage::instance().effectiveFps(), 60);
}

TEST_F(SettingDialogTest, ClosingByEachWayTellsTheOwnerAndItOpensAgain)
{
    struct Case {
        const char* way;
        // Runs after open() in each round and reads owner.settingDialog at that moment, since
        // every round has a new dialog.
        std::function<void()> close;
    };
    const Case cases[] = {
        {"its close button", [this] { harness.tap(onScreen(item("setting-dialog-close"))); }},
        {"a tap outside the panel", [this] { harness.tap(onScreen(Vec2(0.f, 300.f))); }},
        {"the owner's dismiss", [this] { owner.close(); }},
        {"its dismiss twice",
         [this] {
             // Held in a local, so that the second call does not go through owner.settingDialog,
             // which the closed callback clears.
             SettingDialog* dialog = owner.settingDialog;
             dialog->dismiss();
             dialog->dismiss();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        const int closesBefore = owner.closes;
        ASSERT_TRUE(owner.open());
        harness.advance(0.3f);
        // Kept because owner.close() clears the owner's pointer at once. It is read below before
        // the clock moves on, while the dialog is still closing.
        SettingDialog* dialog = owner.settingDialog;
        EXPECT_FALSE(owner.open()) << "one at a time";
        c.close();
        EXPECT_TRUE(dialog->isClosing());
        harness.advance(SettingDialog::kCloseSeconds + 0.05f);
        EXPECT_EQ(owner.settingDialog, nullptr);
        // One report for each way, even when dismiss() was called twice. The difference is needed
        // because the second dialog of every round adds a report of its own.
        EXPECT_EQ(owner.closes - closesBefore, 1);
        EXPECT_EQ(scene->getChildByName("setting-dialog-content"), nullptr);
        // The owner adds the dialog directly to the scene, so a search by type among the scene's
        // children finds one that was left behind.
        for (auto* child : scene->getChildren())
            EXPECT_EQ(dynamic_cast<SettingDialog*>(child), nullptr);
        // The owner's close after the dialog went by itself touches nothing.
        owner.close();
        // And a new one opens and works.
        ASSERT_TRUE(owner.open());
        harness.advance(0.3f);
        const float y = row("setting-dialog-music")->getPositionY();
        harness.tap(onScreen(Vec2(35.f, y)));
        EXPECT_EQ(valueText("setting-dialog-music"), "50%");
        owner.close();
        harness.advance(0.3f);
    }
}

TEST_F(SettingDialogTest, AnOldDialogClosingLateLeavesTheNewReferenceAlone)
{
    ASSERT_TRUE(owner.open());
    harness.advance(0.3f);
    owner.close();
    // No time passes since the close, so the first dialog is still closing when the second one
    // opens.
    ASSERT_TRUE(owner.open()) << "the owner let go of the closing one";
    SettingDialog* second = owner.settingDialog;
    harness.advance(0.3f);
    // By now the first dialog has reported. Its pointer differs from the held one, so the second
    // stays referenced.
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(owner.settingDialog, second);
    EXPECT_EQ(second->getParent(), scene);
    EXPECT_FALSE(owner.open()) << "still one at a time";
}

TEST_F(SettingDialogTest, ADragFromInsideToOutsideKeepsItOpen)
{
    ASSERT_TRUE(owner.open());
    harness.advance(0.3f);
    // Between the sliders and the options, on the panel but on no control.
    harness.touchBegan(onScreen(Vec2(0.f, 160.f)));
    // The same point as the tap outside the panel that closes the dialog in the test above. Here
    // the touch began on the panel, and that keeps it open.
    harness.touchMoved(onScreen(Vec2(0.f, 300.f)));
    harness.touchEnded(onScreen(Vec2(0.f, 300.f)));
    harness.advance(0.3f);
    ASSERT_NE(owner.settingDialog, nullptr);
    EXPECT_FALSE(owner.settingDialog->isClosing());
    // While closing, touches on the sliders do nothing.
    SettingDialog* dialog = owner.settingDialog;
    // Called on the dialog and not through owner.close(), so the owner still holds it and row()
    // below can find the slider. The tap at -90 would set 0% if it were taken; 40 must stay.
    dialog->dismiss();
    const float y = row("setting-dialog-music")->getPositionY();
    harness.tap(onScreen(Vec2(-90.f, y)));
    EXPECT_EQ(dialog->musicPercent(), 40);
    EXPECT_EQ(owner.changes, 0);
}

} // namespace
} // namespace qarn::gameplay::setting
