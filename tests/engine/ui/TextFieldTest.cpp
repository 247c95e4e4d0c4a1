/*
 * Exercises ui::TextField through a harness that simulates taps, the on-screen keyboard and
 * typing. Text and attachment change at once, but listener events wait for the next step, so the
 * tests check state right after an action and step before they look at events. The fixture records
 * those events as short names, which lets whole sequences be compared. Most sample text is
 * Vietnamese, whose letters can take several bytes, so byte counts and character counts differ.
 */
#include <gtest/gtest.h>

#include "cocos2d.h"
#include "testing/EngineHarness.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using ui::TextField;

namespace {

// Turns an event type into the short name the tests compare. The switch has no default, so a
// compiler that checks enum switches can point out a new enumerator; a value outside the enum
// gives "?".
const char* textFieldEventName(TextField::EventType e)
{
    switch (e) {
    case TextField::EventType::ATTACH_WITH_IME: return "attach";
    case TextField::EventType::DETACH_WITH_IME: return "detach";
    case TextField::EventType::INSERT_TEXT: return "insert";
    case TextField::EventType::DELETE_BACKWARD: return "delete";
    }
    return "?";
}

// A 200x40 field centred at (300,300).
class TextFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        h.runScene(scene);
        h.step();
        field = TextField::create("Tên nhân vật", "fonts/ArialRoundedMTBold.TTF", 28);
        // Keeps the content size at the 200x40 set next; otherwise it would follow the rendered
        // text, and the tap positions in the tests would no longer fit.
        field->ignoreContentAdaptWithSize(false);
        field->setContentSize(Size(200, 40));
        field->setPosition(Vec2(300, 300));
        field->addEventListener([this](Ref*, TextField::EventType e) { events.push_back(textFieldEventName(e)); });
        scene->addChild(field);
        h.step();
    }

    std::vector<std::string> events;
    // Destroyed before the vector above it, so a listener that fires during shutdown still has a
    // place to write.
    cocos2d::testing::EngineHarness h;
    Scene* scene = nullptr;
    TextField* field = nullptr;
};

} // namespace

TEST_F(TextFields, TapAttachesTypingRaisesEventsNextFrameTapOutsideDetaches)
{
    EXPECT_EQ(field->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(field->isShowingPlaceHolder());
    EXPECT_EQ(field->getDisplayedText(), "Tên nhân vật");

    h.tap(Vec2(300, 300));
    EXPECT_TRUE(h.isKeyboardOpen());
    EXPECT_TRUE(field->getAttachWithIME());
    EXPECT_TRUE(events.empty());
    h.step();
    EXPECT_EQ(events, std::vector<std::string>{"attach"});

    h.insertText("Xin chào");
    h.deleteBackward();
    EXPECT_EQ(field->getString(), "Xin chà");
    h.step();
    // The whole inserted string counts as one insert event, not one per character.
    EXPECT_EQ(events, (std::vector<std::string>{"attach", "insert", "delete"}));

    events.clear();
    h.tap(Vec2(700, 600));
    EXPECT_FALSE(h.isKeyboardOpen());
    h.step();
    EXPECT_EQ(events, std::vector<std::string>{"detach"});
    // Typing reaches the field only while it is attached, so its text stays as it was.
    h.insertText("ignored");
    EXPECT_EQ(field->getString(), "Xin chà");
}

TEST_F(TextFields, MaxLengthCountsUtf8Characters)
{
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    field->attachWithIME();
    h.insertText("Đặng");
    h.insertText("Văn");
    // "Đặng" takes four of the five places, so only the first letter of "Văn" fits. Counted in
    // bytes, the limit would have cut the text much earlier.
    EXPECT_EQ(field->getString(), "ĐặngV");
    EXPECT_EQ(field->getStringLength(), 5);
    // Delivers the pending attach and insert events before the clear; otherwise they would arrive
    // with the next step and look as if the full field had raised them.
    h.step();
    events.clear();
    h.insertText("x"); // full: nothing inserted, no event
    h.step();
    EXPECT_TRUE(events.empty());

    field->setString("ẩn danh ở đây");
    // The limit also cuts text set from code, and the space counts: ẩ, n, space, d, a.
    EXPECT_EQ(field->getString(), "ẩn da");
    h.step();
    EXPECT_TRUE(events.empty()); // setString raises no events

    field->setMaxLength(2);
    // Lowering the limit trims the text already there, without waiting for the next edit.
    EXPECT_EQ(field->getString(), "ẩn");
    h.deleteBackward();
    EXPECT_EQ(field->getString(), "ẩ");
}

TEST_F(TextFields, PasswordShowsStyleTextAndCursor)
{
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("●");
    field->setString("mật");
    EXPECT_EQ(field->getString(), "mật");
    // One mark per character, not per byte: "mật" has three characters, though ậ alone takes
    // several bytes.
    EXPECT_EQ(field->getDisplayedText(), "●●●");

    field->setCursorEnabled(true);
    field->setCursorChar('|');
    EXPECT_EQ(field->getDisplayedText(), "●●●"); // the cursor shows only while attached
    field->attachWithIME();
    EXPECT_EQ(field->getDisplayedText(), "●●●|");
    // The position counts characters, so 1 lies between m and ậ. Typing there moves the cursor to
    // 2, and deleting removes the character before the cursor, not the last one.
    field->setCursorPosition(1);
    h.insertText("x");
    EXPECT_EQ(field->getString(), "mxật");
    EXPECT_EQ(field->getCursorPosition(), 2u);
    EXPECT_EQ(field->getDisplayedText(), "●●|●●");
    h.deleteBackward();
    EXPECT_EQ(field->getString(), "mật");

    field->setPasswordStyleText(""); // refused: keeps the last style
    EXPECT_STREQ(field->getPasswordStyleText(), "●");
}

TEST_F(TextFields, TouchAreaAndReturnKey)
{
    h.tap(Vec2(300, 326)); // above the 40-point content
    EXPECT_FALSE(field->getAttachWithIME());
    // The content spans y 280 to 320, so the tap at 326 missed it. A centred height of 60 reaches
    // from 270 to 330 and takes the same tap.
    field->setTouchSize(Size(300, 60));
    field->setTouchAreaEnabled(true);
    h.tap(Vec2(300, 326));
    EXPECT_TRUE(field->getAttachWithIME());

    // The newline acts as the return key: it detaches the field and closes the keyboard, and is
    // not stored in the text.
    h.insertText("ok\n");
    EXPECT_EQ(field->getString(), "ok");
    EXPECT_FALSE(field->getAttachWithIME());
    EXPECT_FALSE(h.isKeyboardOpen());
    h.step();
    // All three events arrive in one step, with detach first although it happened last. Within a
    // frame their order therefore does not tell the order of the actions.
    EXPECT_EQ(events, (std::vector<std::string>{"detach", "attach", "insert"}));
}

TEST_F(TextFields, SecondFieldTakesTheKeyboard)
{
    auto* other = TextField::create("", "fonts/ArialRoundedMTBold.TTF", 20);
    other->ignoreContentAdaptWithSize(false);
    other->setContentSize(Size(200, 40));
    other->setPosition(Vec2(300, 100));
    scene->addChild(other);
    h.tap(Vec2(300, 300));
    // One tap both detaches the first field and attaches the second, and the keyboard must end up
    // open despite the detach.
    h.tap(Vec2(300, 100));
    EXPECT_FALSE(field->getAttachWithIME());
    EXPECT_TRUE(other->getAttachWithIME());
    EXPECT_TRUE(h.isKeyboardOpen());
    h.insertText("b");
    EXPECT_EQ(other->getString(), "b");
    EXPECT_EQ(field->getString(), "");
}
