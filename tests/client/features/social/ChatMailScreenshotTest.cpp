// The chat window and the mailbox drawn offscreen from the development content, each compared at
// half size with a reference checked by eye.
#include "ChatFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "features/social/MailDialog.h"

namespace qarn::chat {
namespace {

// Three mails for three states: unread with unclaimed rewards, read with nothing attached, read
// and already claimed. The counts agree with the list (three mails, one with isRead false), and
// the visible texts are part of the reference pictures.
const char* const kMailbox = R"({"characterId":1,"maxMail":100,"totalCount":3,"unreadCount":1,"mails":[
 {"id":11,"sender":"Hệ thống","subject":"Quà tân thủ","content":"Quà tân thủ đã đến, hãy nhận ngay.",
  "expiresAt":"2026-12-31T10:00:00Z","isRead":false,"hasAttachments":true,"isClaimed":false,
  "rewards":[{"rewardType":"Coin","quantity":10000},{"rewardType":"Diamond","quantity":50},
             {"rewardType":"Item","templateId":1012,"quantity":2}]},
 {"id":12,"sender":"Gia tộc","subject":"Thư mời gia nhập","content":"","expiresAt":"2027-01-05T00:00:00Z",
  "isRead":true,"hasAttachments":false,"isClaimed":false,"rewards":[]},
 {"id":13,"sender":"Hệ thống","subject":"Quà đăng nhập","content":"Đã nhận.","expiresAt":"2027-01-09T00:00:00Z",
  "isRead":true,"hasAttachments":true,"isClaimed":true,"rewards":[{"rewardType":"Stamina","quantity":20}]}]})";

class ChatMailScreens : public socialtest::ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // An opaque backdrop at order -1 lies behind the dialogs (116 and 120), so what they leave
        // uncovered has one known colour.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }
    void expectMatches(const std::string& reference)
    {
        harness.advance(0.5f);
        rendertest::expectFrameMatchesReference(scene,
                                                qarn::test::sourceDir() + "/tests/client/features/social/" + reference,
                                                qarn::test::binaryDir() + "/actual-" + reference, true);
    }
    // The reply is queued before the dialog exists, so its request for the state meets `body`.
    // Null stands for both a failed create and requests that never settled; the callers' ASSERT_NE
    // covers the two.
    mail::MailDialog* shownMailbox(const std::string& body)
    {
        const network::CharacterProfile character = enter();
        answer("mail.state", 200, body);
        mail::MailDialog* dialog = mail::MailDialog::create(character, nullptr);
        if (!dialog)
            return nullptr;
        scene->addChild(dialog, 116);
        dialog->present(nullptr);
        return idle() ? dialog : nullptr;
    }
};

TEST_F(ChatMailScreens, ChatWithOwnOtherSystemAndAttachmentLines)
{
    // The id picks the kind of line: 500 is another player, kCharacter the player's own, 0 with
    // the system flag a system line.
    ASSERT_TRUE(say(500, "Gió Bắc", "Chào cả làng, ai đi phó bản không?"));
    ASSERT_TRUE(say(kCharacter, "Mây", "Mình đi, chờ mình một chút nhé"));
    ASSERT_TRUE(say(0, "Hệ thống", "Chúc mừng Lan đạt cấp 30!", ",\"system\":true"));
    ASSERT_TRUE(say(500, "Gió Bắc", "", ",\"kind\":\"pet\",\"rank\":\"S\",\"level\":12,\"starLevel\":2"));
    ChatDialog* dialog = makeDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->present(nullptr);
    expectMatches("chat-lines-reference.png");
}

TEST_F(ChatMailScreens, TheEmptyMailbox)
{
    ASSERT_NE(shownMailbox(R"({"mails":[]})"), nullptr);
    expectMatches("mail-empty-reference.png");
}

TEST_F(ChatMailScreens, TheMailList)
{
    mail::MailDialog* dialog = shownMailbox(kMailbox);
    ASSERT_NE(dialog, nullptr);
    // Checked before the picture, so a list that was not parsed fails by its count and not as an
    // image difference.
    ASSERT_EQ(dialog->mails().size(), 3u);
    expectMatches("mail-list-reference.png");
}

TEST_F(ChatMailScreens, AMailCardWithRewards)
{
    mail::MailDialog* dialog = shownMailbox(kMailbox);
    ASSERT_NE(dialog, nullptr);
    // Held so that no reply to the reading can change the card before the frame is taken.
    hold("mail.read");
    // Index 0 is mail 11, the unclaimed one with coins, diamonds and an item.
    dialog->showMailDetail(0);
    expectMatches("mail-card-reference.png");
}

} // namespace
} // namespace qarn::chat
