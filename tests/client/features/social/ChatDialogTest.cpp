// The chat window on the stepped clock: its bubbles, sending with the cooldown, the refusal
// toasts, the strip previews and how it follows the history while hidden.
#include "ChatFixture.h"

#include "ui/CollectionSlotVisual.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UITextField.h"

namespace qarn::chat {
namespace {

// Looks at the row's direct children alone and returns the first Scale9Sprite among them, or null
// when there is none. Callers that dereference the result at once rely on the row having a plate.
cocos2d::ui::Scale9Sprite* bubbleOf(cocos2d::Node* row)
{
    for (cocos2d::Node* child : row->getChildren())
        if (auto* plate = dynamic_cast<cocos2d::ui::Scale9Sprite*>(child))
            return plate;
    return nullptr;
}

// Depth-first search that tests the node itself before its children, so it works both on a whole
// row and on a preview that may itself be the slot. Null in gives null out, and null also means no
// slot was found, which the unknown-kind check relies on.
ui::CollectionSlotVisual* slotOf(cocos2d::Node* node)
{
    if (!node)
        return nullptr;
    if (auto* slot = dynamic_cast<ui::CollectionSlotVisual*>(node))
        return slot;
    for (cocos2d::Node* child : node->getChildren())
        if (auto* slot = slotOf(child))
            return slot;
    return nullptr;
}

// Holds what the dialog's send callback touches: the lines handed over and the answer it gives.
// Tests flip the answer to play a link that is down, and read the recorded lines to see whether a
// submit got as far as the callback.
class ChatDialogs : public socialtest::ChatTest {
protected:
    void TearDown() override
    {
        sent.clear();
        ChatTest::TearDown();
    }
    // A dialog whose send callback records the lines and answers `linkUp`.
    ChatDialog* shownDialog()
    {
        ChatDialog* dialog = makeDialog();
        if (!dialog)
            return nullptr;
        // The line is recorded before the answer is given, so a send that answers false still
        // shows up in the list. The callback reads linkUp through this at call time, so a test can
        // change it while the dialog is open.
        dialog->setSendMessageCallback([this](const std::string& text) {
            sent.push_back(text);
            return linkUp;
        });
        dialog->present(nullptr);
        // The clock moves only when stepped, so the opening gets its 0.3 s here, before a test
        // taps or submits.
        harness.advance(0.3f);
        return dialog;
    }
    // Sets the field's text directly and sends nothing; each test calls submitMessage itself.
    void type(ChatDialog* dialog, const std::string& text) { dialog->inputField()->setString(text); }
    // Toasts go on the dialog's scene.
    std::string dialogToast(ChatDialog*) const { return toastText(); }

    std::vector<std::string> sent;
    bool linkUp = true;
};

// The bubble is the line plus 44, held between 54 and 650: 10 gives 54, 11 gives 55, 606 gives
// 650. Wrapping starts just past 606, the last width whose bubble still fits, and not at the 616
// in the method's name, which is the widest a wrapped body may be.
TEST(ChatBubbleRule, WidthsAndWrapping)
{
    struct Case {
        float line;
        float bubble;
        bool wraps;
    };
    for (const Case& c : {Case{0, 54, false}, Case{10, 54, false}, Case{11, 55, false}, Case{300, 344, false},
                          Case{606, 650, false}, Case{607, 650, true}, Case{620, 650, true}, Case{2000, 650, true}}) {
        EXPECT_EQ(ChatDialog::bubbleWidthFor(c.line), c.bubble) << c.line;
        EXPECT_EQ(ChatDialog::wrapsAt616(c.line), c.wraps) << c.line;
    }
}

TEST_F(ChatDialogs, TextBubblesWrapLongLinesAtSpacesAndMarkWhoSpoke)
{
    // Four kinds of row, oldest first: a short line from another player, a long one, the player's
    // own, and a system line. They are in the history before the dialog opens, so presenting it
    // builds the rows.
    ASSERT_TRUE(say(500, "Gió", "ok"));
    std::string longLine;
    for (int i = 0; i < 30; ++i)
        longLine += "mot hai ba ";
    ASSERT_TRUE(say(500, "Gió", longLine));
    ASSERT_TRUE(say(kCharacter, "Mây", "của tôi"));
    ASSERT_TRUE(say(0, "Hệ thống", "Lan đạt cấp 30!", ",\"system\":true"));
    ChatDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    const auto list = rows(dialog);
    ASSERT_EQ(list.size(), 4u);

    auto* shortBody = dynamic_cast<cocos2d::Label*>(list[0]->getChildByName(ChatDialog::kBodyName));
    ASSERT_NE(shortBody, nullptr);
    // The expected width is derived from the label's measured width, so the check does not depend
    // on the metrics of the font.
    EXPECT_EQ(bubbleOf(list[0])->getContentSize().width, ChatDialog::bubbleWidthFor(shortBody->getContentSize().width));
    EXPECT_EQ(bubbleOf(list[0])->getContentSize().height, 54);
    // A one-line row is 108 high: the 54 of the bubble and 54 more around it.
    EXPECT_EQ(list[0]->getContentSize().height, 54 + 54);

    auto* longBody = dynamic_cast<cocos2d::Label*>(list[1]->getChildByName(ChatDialog::kBodyName));
    ASSERT_NE(longBody, nullptr);
    EXPECT_EQ(bubbleOf(list[1])->getContentSize().width, 650);
    EXPECT_LE(longBody->getContentSize().width, 616);
    EXPECT_GT(longBody->getStringNumLines(), 1);
    // A wrapped bubble grows with its text, 20 more than the label's height, where a one-line
    // bubble stays at 54.
    EXPECT_EQ(bubbleOf(list[1])->getContentSize().height, longBody->getContentSize().height + 20);

    struct Expect {
        bool own;
        bool playerArea;
    };
    // The player area is what a tap on a sender needs, so it exists for the two lines of the other
    // player and is absent from the own line and the system line. The system line sits on the left
    // like another player's.
    const Expect expected[4] = {{false, true}, {false, true}, {true, false}, {false, false}};
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        cocos2d::ui::Scale9Sprite* plate = bubbleOf(list[i]);
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->getScaleX(), expected[i].own ? -1 : 1);
        // An own bubble is the same plate mirrored with a scale of -1, which makes it extend
        // leftwards from its position. Its x is therefore the right edge, while for an unmirrored
        // plate the right edge is x plus the width.
        const float right =
            expected[i].own ? plate->getPositionX() : plate->getPositionX() + plate->getContentSize().width;
        if (expected[i].own)
            EXPECT_EQ(right, ChatDialog::kRowWidth) << "an own bubble sits on the right";
        else
            EXPECT_EQ(plate->getPositionX(), 0);
        EXPECT_EQ(list[i]->getChildByName(ChatDialog::kPlayerAreaName) != nullptr, expected[i].playerArea);
    }
    auto* system = dynamic_cast<cocos2d::Label*>(list[3]->getChildByName(ChatDialog::kBodyName));
    ASSERT_NE(system, nullptr);
    // The colour is read from the first letter's sprite, since parts of a line can be coloured
    // separately from the label as a whole.
    cocos2d::Sprite* first = system->getLetter(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getColor(), cocos2d::Color3B(205, 72, 42)) << "a system line in the announcement colours";
}

// Lines break at spaces: no word is split over two lines. A single word wider than the line breaks
// where it overflows, as the engine's labels do.
TEST_F(ChatDialogs, LinesBreakBetweenWords)
{
    std::string words;
    for (int i = 0; i < 20; ++i)
        words += "mmmmmmmm ";
    // Each word is eight letters and a space, so word n starts at index 9n and its last letter is
    // at 9n + 7: word 3 spans 27 to 34. Equal heights of those two letters mean the word stayed on
    // one line.
    ASSERT_TRUE(say(500, "Gió", words));
    // Ninety letters with no space leave no place to break between words, so this line must break
    // inside the word and still keep within 616.
    ASSERT_TRUE(say(500, "Gió", std::string(90, 'm')));
    ChatDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    const auto list = rows(dialog);
    ASSERT_EQ(list.size(), 2u);
    auto* wrapped = dynamic_cast<cocos2d::Label*>(list[0]->getChildByName(ChatDialog::kBodyName));
    ASSERT_NE(wrapped, nullptr);
    ASSERT_GT(wrapped->getStringNumLines(), 1);
    for (int word = 0; word < 19; ++word) {
        cocos2d::Sprite* first = wrapped->getLetter(word * 9);
        cocos2d::Sprite* last = wrapped->getLetter(word * 9 + 7);
        ASSERT_TRUE(first && last) << word;
        EXPECT_EQ(first->getPositionY(), last->getPositionY()) << "word " << word << " was split";
    }
    auto* word = dynamic_cast<cocos2d::Label*>(list[1]->getChildByName(ChatDialog::kBodyName));
    ASSERT_NE(word, nullptr);
    EXPECT_GT(word->getStringNumLines(), 1);
    EXPECT_LE(word->getContentSize().width, 616);
}

// A tap on another player's line looks the sender up and opens the player menu over the chat;
// while it is open a second tap starts nothing (it closes the menu).
TEST_F(ChatDialogs, ASendersLineOpensTheirMenuOnce)
{
    const network::CharacterProfile other = enter();
    profile = enter();
    // The history is started for the new account and character before the line is added, and the
    // dialog is made after both.
    ChatHistory::instance().beginCharacter(profile.accountId, profile.id);
    ASSERT_TRUE(say(other.id, other.name, "kết bạn không?"));
    ChatDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* area = rows(dialog).at(0)->getChildByName(ChatDialog::kPlayerAreaName);
    ASSERT_NE(area, nullptr);
    // The tap goes to world coordinates, 40 in from the area's left edge and halfway up. The same
    // point is used for each tap, so the later ones land where the menu was opened from.
    const cocos2d::Vec2 at = area->convertToWorldSpace(cocos2d::Vec2(40, area->getContentSize().height / 2));
    // The checks count requests from this baseline: one for the first lookup, none for the tap
    // that closes the menu, one for the second lookup and one for the block.
    const size_t before = transport->count("friends.execute");
    harness.tap(at);
    ASSERT_TRUE(pump([&] { return dialog->getChildByName("context-action-menu") != nullptr; }));
    EXPECT_EQ(transport->count("friends.execute"), before + 1);
    harness.tap(at);
    // Waiting until nothing is pending gives a wrongly started lookup the time to appear before
    // the count is compared.
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("friends.execute"), before + 1);

    // That tap closed the menu; the next one looks the sender up again. The menu's block entry asks
    // first, over the chat; confirming blocks the sender.
    harness.advance(0.4f);
    ASSERT_EQ(dialog->getChildByName("context-action-menu"), nullptr);
    harness.tap(at);
    ASSERT_TRUE(pump([&] { return dialog->getChildByName("context-action-menu") != nullptr; }));
    EXPECT_EQ(transport->count("friends.execute"), before + 2);
    auto centre = [](cocos2d::Node* node) {
        return node->convertToWorldSpace(
            cocos2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    };
    // Time for the menu to settle before its entry is located; a position taken mid-animation
    // could make the tap miss.
    harness.advance(0.4f);
    cocos2d::Node* block = find(dialog, "context-action-3");
    ASSERT_NE(block, nullptr);
    harness.tap(centre(block));
    harness.advance(0.4f);
    cocos2d::Node* confirm = find(dialog, "item-quantity-confirm");
    ASSERT_NE(confirm, nullptr);
    // rfind with a start of 0 can match only at the beginning, so this checks the prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(labelOf(dialog, "item-quantity-message").rfind("Chặn người chơi này?", 0), 0u);
    harness.tap(centre(confirm));
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("friends.execute"), before + 3);
    ASSERT_FALSE(transport->bodies.empty());
    // The lookup and the block share one function name, so the count alone cannot tell them apart;
    // the body of the last request shows that it was the block.
    EXPECT_NE(transport->bodies.back().find("\"block\""), std::string::npos) << transport->bodies.back();
}

TEST_F(ChatDialogs, AttachmentsShowTheirSlotInALargerBubble)
{
    // The last argument is spliced into the message as further JSON fields, hence its leading
    // comma.
    ASSERT_TRUE(say(500, "Gió", "", ",\"kind\":\"pet\",\"rank\":\"S\",\"level\":0,\"starLevel\":3"));
    ASSERT_TRUE(say(500, "Gió", "", ",\"kind\":\"equipment\",\"rankId\":4,\"level\":12"));
    ASSERT_TRUE(say(500, "Gió", "", ",\"kind\":\"item\",\"itemType\":3,\"quantity\":25"));
    ASSERT_TRUE(say(500, "Gió", "cưỡi", ",\"kind\":\"mount\""));
    ChatDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    const auto list = rows(dialog);
    ASSERT_EQ(list.size(), 4u);
    struct Expect {
        bool pet;
        int32_t itemType;
        int32_t level;
        const char* quantity;
    };
    // The pet came with level 0 and shows 1. Equipment gets item type 1 and keeps its level 12. An
    // item keeps its type 3, has no level, given as -1, and is the one with a quantity text.
    const Expect expected[3] = {{true, 0, 1, ""}, {false, 1, 12, ""}, {false, 3, -1, "25"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bubbleOf(list[i])->getContentSize(), cocos2d::Size(126, 114));
        ui::CollectionSlotVisual* slot = slotOf(list[i]);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->data().isPet, expected[i].pet);
        EXPECT_EQ(slot->data().itemType, expected[i].itemType);
        EXPECT_EQ(slot->data().level, expected[i].level);
        EXPECT_EQ(slot->data().quantityText, expected[i].quantity);
    }
    EXPECT_EQ(slotOf(list[0])->data().star, 3);
    // A kind the chat does not know is a plain text line.
    EXPECT_EQ(slotOf(list[3]), nullptr);
    EXPECT_NE(list[3]->getChildByName(ChatDialog::kBodyName), nullptr);
    // The newest line is the unknown kind, so there is no attachment to preview even though three
    // older lines have one.
    EXPECT_EQ(dialog->createLatestMessageAttachmentPreview(), nullptr);
}

TEST_F(ChatDialogs, TheCooldownCountsFromASendTheLinkTook)
{
    struct Case {
        float after;
        const char* toast;
    };
    // The cooldown is five seconds and the rest is rounded up: after 3.0 s two remain, after 4.2 s
    // the remaining 0.8 is told as 1.
    for (const Case& c : {Case{3.0f, "Vui lòng chờ 2 giây trước khi gửi tiếp."},
                          Case{4.2f, "Vui lòng chờ 1 giây trước khi gửi tiếp."}}) {
        SCOPED_TRACE(c.after);
        ChatDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        type(dialog, "  xin chào  ");
        dialog->submitMessage();
        // The text is trimmed at both ends before it goes out, with the inner space kept.
        ASSERT_EQ(sent, std::vector<std::string>{"xin chào"});
        EXPECT_EQ(dialog->inputField()->getString(), "");
        harness.advance(c.after);
        type(dialog, "lần nữa");
        dialog->submitMessage();
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(dialogToast(dialog), c.toast);
        EXPECT_EQ(dialog->inputField()->getString(), "lần nữa") << "a refused line stays in the field";
        // Steps to exactly five seconds after the first send. The refused line is still in the
        // field, so submitting again needs no retyping; the refused attempt must not have
        // restarted the count.
        harness.advance(5.0f - c.after);
        dialog->submitMessage();
        EXPECT_EQ(sent.size(), 2u) << "five seconds after the first send the next goes out";
        // Each case gets a new dialog and an empty list, so the next one starts without a running
        // cooldown and its counts begin at zero.
        dialog->removeFromParent();
        sent.clear();
    }
}

TEST_F(ChatDialogs, BlankLinesAndALinkDownStartNoCooldown)
{
    ChatDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    // A line of whitespace is empty after trimming: the callback is not called and no toast
    // appears.
    type(dialog, " \t\n ");
    dialog->submitMessage();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dialogToast(dialog), "");

    linkUp = false;
    type(dialog, "alo");
    dialog->submitMessage();
    EXPECT_EQ(dialogToast(dialog), "Chưa kết nối được kênh chat.");
    EXPECT_EQ(dialog->inputField()->getString(), "alo");
    EXPECT_EQ(dialog->nextSendTime(), 0);
    linkUp = true;
    dialog->submitMessage();
    // Two entries because the callback records the refused attempt too. The second went out with
    // no time stepped in between, which a cooldown would have prevented.
    EXPECT_EQ(sent, (std::vector<std::string>{"alo", "alo"})) << "no cooldown after a send that did not go out";
}

TEST_F(ChatDialogs, AnotherCharacterEmptiesTheListAndClearsTheCooldown)
{
    ASSERT_TRUE(say(500, "Gió", "chào"));
    ChatDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    type(dialog, "một");
    dialog->submitMessage();
    ASSERT_GT(dialog->nextSendTime(), 0);
    ASSERT_EQ(rows(dialog).size(), 1u);

    network::CharacterProfile same = profile;
    // The level changes but the id does not, so this counts as an update of the same character.
    same.level = 40;
    dialog->setProfile(same);
    EXPECT_GT(dialog->nextSendTime(), 0) << "the same character keeps its cooldown";

    network::CharacterProfile other = profile;
    other.id = kCharacter + 1;
    dialog->setProfile(other);
    EXPECT_TRUE(dialog->messages().empty());
    EXPECT_TRUE(rows(dialog).empty());
    EXPECT_EQ(dialog->nextSendTime(), 0);
    // No time passes after the first send, so this one gets through only because the change of id
    // cleared the cooldown.
    type(dialog, "hai");
    dialog->submitMessage();
    EXPECT_EQ(sent.size(), 2u);
}

// Mute minutes are seconds divided by 60, rounded up and at least 1: 61 gives 2, 300 gives 5, 0
// gives 1. The warning number is held between 1 and 3, so 0 reads as 1 and 7 as 3. Cooldown
// seconds are at least 1. An unknown code falls back to the not-connected text, and numbers a code
// has no use for are ignored.
TEST(ChatRefusals, EachCodeHasItsText)
{
    struct Case {
        const char* code;
        int32_t seconds;
        int32_t count;
        const char* text;
    };
    const Case cases[] = {
        {"CHAT_MUTED", 61, 0, "Bạn đang bị cấm chat. Còn 2 phút."},
        {"CHAT_MUTED", 0, 0, "Bạn đang bị cấm chat. Còn 1 phút."},
        {"CHAT_MUTED", 300, 4, "Bạn đang bị cấm chat. Còn 5 phút."},
        // Hostile frames: the minutes are counted without overflowing.
        {"CHAT_MUTED", INT32_MAX, 0, "Bạn đang bị cấm chat. Còn 35791395 phút."},
        {"CHAT_MUTED", INT32_MIN, INT32_MIN, "Bạn đang bị cấm chat. Còn 1 phút."},
        {"CHAT_COOLDOWN", INT32_MAX, 0, "Vui lòng chờ 2147483647 giây trước khi gửi tiếp."},
        {"CHAT_PROFANITY_WARNING", 0, 0,
         "Cảnh cáo 1/3: Không sử dụng từ tục tĩu. Vi phạm lần 4 sẽ bị cấm chat 5 phút."},
        {"CHAT_PROFANITY_WARNING", 0, 2,
         "Cảnh cáo 2/3: Không sử dụng từ tục tĩu. Vi phạm lần 4 sẽ bị cấm chat 5 phút."},
        {"CHAT_PROFANITY_WARNING", 0, 7,
         "Cảnh cáo 3/3: Không sử dụng từ tục tĩu. Vi phạm lần 4 sẽ bị cấm chat 5 phút."},
        {"CHAT_MODERATION_UNAVAILABLE", 0, 0, "Chưa thể kiểm tra nội dung chat. Vui lòng thử lại sau."},
        {"CHAT_COOLDOWN", 3, 0, "Vui lòng chờ 3 giây trước khi gửi tiếp."},
        {"CHAT_COOLDOWN", 0, 0, "Vui lòng chờ 1 giây trước khi gửi tiếp."},
        {"CHAT_INVALID", 0, 0, "Nội dung chat không hợp lệ."},
        {"CHAT_NOT_CONNECTED", 0, 0, "Chưa kết nối được kênh chat."},
        {"SOMETHING_ELSE", 9, 9, "Chưa kết nối được kênh chat."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatDialog::rejectionText(c.code, c.seconds, c.count), c.text) << c.code << " " << c.seconds;
}

TEST_F(ChatDialogs, ARefusalToastsOverTheDialog)
{
    ChatDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    // The count of 4 plays no part for a mute, and the 61 seconds come out as two minutes, as in
    // the table.
    dialog->showChatRejected("CHAT_MUTED", 61, 4);
    EXPECT_EQ(dialogToast(dialog), "Bạn đang bị cấm chat. Còn 2 phút.");
}

TEST_F(ChatDialogs, PreviewsOfTheTwoNewestLines)
{
    // The dialog is never presented here: the previews have to work while the window is closed.
    ChatDialog* dialog = makeDialog();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> reported;
    dialog->setLatestMessageCallback([&reported](const std::string& preview) { reported.push_back(preview); });
    EXPECT_EQ(reported, std::vector<std::string>{""}) << "told at once, empty without lines";
    EXPECT_EQ(dialog->previousMessagePreview(), "");

    struct Step {
        int64_t character;
        const char* sender;
        const char* text;
        const char* extra;
        const char* latest;
        const char* previous;
    };
    // Each step's latest preview becomes the previous one of the next step. An attachment without
    // text is shown as a bracketed word for its kind, and an empty sender leaves out the name
    // together with its brackets.
    const Step steps[] = {
        {500, "Gió", "chào", "", "[Gió] chào", ""},
        {500, "Gió", "", ",\"kind\":\"pet\"", "[Gió] [Tinh linh]", "[Gió] chào"},
        {501, "", "không tên", "", "không tên", "[Gió] [Tinh linh]"},
        {501, "Lá", "", ",\"kind\":\"equipment\"", "[Lá] [Trang bị]", "không tên"},
        {501, "Lá", "", ",\"kind\":\"item\"", "[Lá] [Vật phẩm]", "[Lá] [Trang bị]"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.latest);
        ASSERT_TRUE(say(s.character, s.sender, s.text, s.extra));
        EXPECT_TRUE(dialog->refreshHistory());
        // The second call finds nothing new and answers false, so a caller may poll it without
        // causing work.
        EXPECT_FALSE(dialog->refreshHistory()) << "an unchanged history is not copied again";
        EXPECT_EQ(reported.back(), s.latest);
        EXPECT_EQ(dialog->latestMessagePreview(), s.latest);
        EXPECT_EQ(dialog->previousMessagePreview(), s.previous);
    }
    cocos2d::Node* attachment = dialog->createLatestMessageAttachmentPreview();
    ASSERT_NE(attachment, nullptr);
    ASSERT_NE(slotOf(attachment), nullptr);
    // The newest line is an item sent without a type, which comes out as 0.
    EXPECT_EQ(slotOf(attachment)->data().itemType, 0);
}

TEST_F(ChatDialogs, WhileHiddenItFollowsTheHistoryAndBuildsTheRowsOnPresent)
{
    ChatDialog* dialog = makeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->scrollView()->getInnerContainerSize().height, ChatDialog::MessageListHeight);
    ASSERT_TRUE(say(500, "Gió", "một"));
    ASSERT_TRUE(say(500, "Gió", "hai"));
    // While hidden, a refresh takes in the messages and marks the rows as out of date; present
    // then builds them and clears the mark.
    dialog->refreshHistory();
    EXPECT_TRUE(dialog->rowsDirty());
    EXPECT_TRUE(rows(dialog).empty()) << "no rebuild while hidden";
    dialog->present(nullptr);
    EXPECT_FALSE(dialog->rowsDirty());
    const auto few = rows(dialog);
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(dialog->scrollView()->getInnerContainerSize().height, ChatDialog::MessageListHeight)
        << "a few short lines keep the least height";
    EXPECT_EQ(few[1]->getPositionY(), 8) << "the newest line at the bottom";
    // Rows stack upwards from 8 above the bottom with gaps of 8. With a one-line row of 108 the
    // older one sits at 8 + 108 + 8 = 124.
    EXPECT_EQ(few[0]->getPositionY(), 8 + few[1]->getContentSize().height + 8);

    // With the two earlier lines this makes 122, enough to fill the history to its limit, so the
    // list must hold exactly that many rows.
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(say(500, "Gió", "dòng " + std::to_string(i)));
    // The dialog is visible now, so the refresh rebuilds the rows at once, without another
    // present.
    dialog->refreshHistory();
    const auto full = rows(dialog);
    ASSERT_EQ(full.size(), ChatHistory::kMaxMessages);
    // Each row adds its height and 8. By the stacking above, that sum is where the top of the
    // oldest row ends, and the 14 is the space left over it.
    float sum = 14;
    for (cocos2d::Node* row : full)
        sum += row->getContentSize().height + 8;
    EXPECT_EQ(dialog->scrollView()->getInnerContainerSize().height, sum);
    // The y axis points up, so an inner container at 0 has its bottom edge on the view's bottom,
    // where the newest row is.
    EXPECT_EQ(dialog->scrollView()->getInnerContainer()->getPositionY(), 0) << "scrolled to the newest line";
}

TEST_F(ChatDialogs, DismissHidesAndTellsTheOpenerOnce)
{
    ChatDialog* dialog = makeDialog();
    ASSERT_NE(dialog, nullptr);
    int closed = 0;
    dialog->present([&closed] { ++closed; });
    harness.advance(0.3f);
    EXPECT_TRUE(dialog->isVisible());
    dialog->dismiss();
    // The second call arrives while the first is still closing the window and must not start
    // another close or tell the opener again.
    dialog->dismiss();
    EXPECT_TRUE(dialog->dismissing());
    harness.advance(0.3f);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->dismissing());
    EXPECT_EQ(closed, 1);
    // Scale and opacity must be back at their resting values once hidden, or the next opening
    // would start from the end of the closing animation.
    EXPECT_EQ(dialog->root()->getScale(), dialog->baseScale());
    EXPECT_EQ(dialog->root()->getOpacity(), 255);
}

} // namespace
} // namespace qarn::chat
