// The mailbox against the stand-in: loading and its failures, reading, closing, claiming one
// mail or all of them, replies that arrive after the dialog was hidden, and the badge.
#include "SocialFixture.h"

#include "2d/CCMenu.h"
#include "features/social/MailDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/UIScrollView.h"

namespace qarn::mail {
namespace {

// Drives a MailDialog through its public calls and touches, and checks three outputs: what the
// nodes show, how many requests of each kind went out, and what the two callbacks recorded. The
// usual path is to enter, create the dialog hidden, present it, and pump until idle so the reply
// has been applied before anything is read. Held or scripted replies let a test look at the state
// between a request and its answer. The last two tests need no scene and call the static
// conversions directly.
class MailDialogs : public socialtest::SocialTest {
protected:
    // A dialog added hidden, as the lobby keeps it, recording its badges and profiles.
    MailDialog* makeDialog(const network::CharacterProfile& profile)
    {
        MailDialog* dialog = MailDialog::create(profile, nullptr);
        if (!dialog)
            return nullptr;
        dialog->setVisible(false);
        // Both callbacks append instead of overwriting, so a test can check how often a value was
        // reported as well as the last one. They write into the fixture's vectors, which tests
        // clear when only later reports matter.
        dialog->setBadgeCountCallback([this](int32_t n) { badges.push_back(n); });
        dialog->setProfileUpdateCallback([this](const network::CharacterProfile& p) { profiles.push_back(p); });
        scene->addChild(dialog, 116);
        return dialog;
    }
    // Signed in with the welcome mail listed.
    MailDialog* loadedDialog()
    {
        // The profile is stored in the fixture, so a test can read the coins held before a claim
        // from `character`. A null result means that creating or loading failed, which is why
        // callers assert on it first.
        character = enter();
        MailDialog* dialog = makeDialog(character);
        if (!dialog)
            return nullptr;
        dialog->present(nullptr);
        if (!idle() || dialog->mails().empty())
            return nullptr;
        // Gives the opening time to play out before the test acts on the dialog.
        harness.advance(0.3f);
        return dialog;
    }
    static std::string message(MailDialog* dialog) { return labelOf(dialog->contentArea(), MailDialog::kMessageName); }
    static cocos2d::Node* ribbon(MailDialog* dialog, size_t row)
    {
        // Looks inside one row, because the ribbon's name is shared between rows. The result is
        // null when the row has no ribbon, which differs from a ribbon that is there but hidden.
        return find(find(dialog->contentArea(), MailDialog::kRowPrefix + std::to_string(row)),
                    MailDialog::kUnreadRibbonName);
    }
    static bool claimButtonShown(MailDialog* dialog)
    {
        // The button sits in a menu; the plate of a claimed mail is a bare sprite.
        cocos2d::Node* area = find(dialog->detailRoot(), MailDialog::kClaimAreaName);
        // The type of the first child decides: a Menu means the mail can be claimed, anything else
        // means the plate. It is also false when no card is open, so a false result is only
        // telling while a card is known to be shown.
        return area && !area->getChildren().empty() &&
            dynamic_cast<cocos2d::Menu*>(area->getChildren().front()) != nullptr;
    }

    network::CharacterProfile character;
    // Each badge number in the order reported; back() is the current one.
    std::vector<int32_t> badges;
    std::vector<network::CharacterProfile> profiles;
};

TEST_F(MailDialogs, TheWelcomeMailLoadsWithItsRewards)
{
    character = enter();
    MailDialog* dialog = makeDialog(character);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cachedTextureCount(), MailDialog::imageIds().size()) << "every image is in the content";
    EXPECT_EQ(transport->count("mail.state"), 0u) << "nothing is sent before present";
    // Before the first load the list is empty and not loading, so it gives the same message as an
    // empty mailbox.
    EXPECT_EQ(message(dialog), "Hộp thư trống.");
    dialog->present(nullptr);
    // Checked before idle() pumps the reply in, as this state lasts only while the request is
    // pending.
    EXPECT_TRUE(dialog->loading());
    EXPECT_EQ(message(dialog), "Đang tải hộp thư...");
    ASSERT_TRUE(idle());
    ASSERT_EQ(dialog->mails().size(), 1u);
    const MailItemSample& mail = dialog->mails()[0];
    EXPECT_EQ(mail.sender, "Hệ thống");
    EXPECT_EQ(mail.subject, "Chào mừng đến với thế giới T.linh");
    EXPECT_TRUE(mail.unread);
    EXPECT_TRUE(mail.hasAttachments);
    EXPECT_FALSE(mail.claimed);
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(mail.expiryText.rfind("Hết hạn: ", 0), 0u);
    // Both sizes are in bytes, so the multi-byte letters of the prefix cancel out and exactly ten
    // bytes remain for a date such as 2026-12-31.
    EXPECT_EQ(mail.expiryText.size(), std::string("Hết hạn: ").size() + 10) << mail.expiryText;
    ASSERT_EQ(mail.rewards.size(), 2u);
    EXPECT_EQ(mail.rewards[0].kind, "Coin");
    EXPECT_EQ(mail.rewards[0].iconPath, "/assets/icons/2.bin");
    EXPECT_EQ(mail.rewards[0].quantity, 10000);
    EXPECT_EQ(mail.rewards[1].templateId, 1012);
    EXPECT_EQ(mail.rewards[1].quantity, 2);
    // The mail is both unread and unclaimed but counts once, and the load reports the badge a
    // single time.
    EXPECT_EQ(badges, std::vector<int32_t>{1});
    EXPECT_NE(find(dialog->contentArea(), "mail-row-0"), nullptr);
    EXPECT_NE(ribbon(dialog, 0), nullptr);
}

TEST_F(MailDialogs, AFailedLoadShowsWhyInPlaceOfTheList)
{
    struct Case {
        const char* what;
        int status;
        const char* body;
    };
    // A null body selects the error reply. The other case arrives with status 200 but has a number
    // where the mail array belongs, so it fails in parsing, not in transport.
    for (const Case& c : {Case{"server error", 500, nullptr}, Case{"malformed", 200, "{\"mails\":7}"}}) {
        SCOPED_TRACE(c.what);
        character = enter();
        MailDialog* dialog = makeDialog(character);
        ASSERT_NE(dialog, nullptr);
        if (c.body)
            answer("mail.state", c.status, c.body);
        else
            fail("mail.state", c.status, "SERVER_ERROR");
        dialog->present(nullptr);
        ASSERT_TRUE(idle());
        EXPECT_FALSE(dialog->loading());
        EXPECT_TRUE(dialog->mails().empty());
        EXPECT_FALSE(dialog->statusText().empty());
        EXPECT_EQ(message(dialog), dialog->statusText());
        EXPECT_TRUE(badges.empty()) << "a failed load reports no badge";
        // The next showing loads again.
        dialog->dismiss();
        // Lets the hiding finish so that the next present is a new showing. The scripted reply
        // served only one request, so this load reaches the ordinary mailbox.
        harness.advance(0.3f);
        dialog->present(nullptr);
        ASSERT_TRUE(idle());
        EXPECT_EQ(dialog->mails().size(), 1u);
        // Each round makes its own dialog. The successful reload reports a badge, so the list is
        // emptied as well, or the check for no badges would fail in the second round.
        dialog->removeFromParent();
        badges.clear();
    }
}

TEST_F(MailDialogs, WithoutAnAccountNothingIsSent)
{
    // The default profile carries no account. Presenting must then end in the empty message and
    // not in a loading state that no reply would ever clear.
    MailDialog* dialog = makeDialog(network::CharacterProfile());
    ASSERT_NE(dialog, nullptr);
    dialog->present(nullptr);
    EXPECT_FALSE(dialog->loading());
    EXPECT_EQ(transport->count("mail.state"), 0u);
    EXPECT_EQ(message(dialog), "Hộp thư trống.");
    dialog->claimAllMails();
    EXPECT_EQ(transport->count("mail.claim-all"), 0u);
}

TEST_F(MailDialogs, OpeningMarksReadAtOnceAndClosingAsksTheServerToDelete)
{
    MailDialog* dialog = loadedDialog();
    ASSERT_NE(dialog, nullptr);
    badges.clear();
    // Keeps the read request unanswered at the server, so the checks up to the release see what
    // the dialog did by itself.
    hold("mail.read");
    dialog->showMailDetail(0);
    ASSERT_NE(dialog->detailRoot(), nullptr);
    EXPECT_FALSE(dialog->mails()[0].unread);
    // The ribbon is hidden in place, as opening a mail does not rebuild the rows. Compare
    // claim-all, which rebuilds the list and leaves no ribbon node at all.
    EXPECT_FALSE(ribbon(dialog, 0)->isVisible());
    EXPECT_EQ(badges, std::vector<int32_t>{1}) << "still unclaimed, no longer unread";
    EXPECT_TRUE(claimButtonShown(dialog));
    // Waits until the request has reached the server, since releasing earlier would find nothing
    // to release.
    ASSERT_TRUE(pump([&] { return server().admin().heldCount("mail.read") == 1u; }));
    server().admin().releaseHeld();
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("mail.read"), 1u);

    // Closing sends a request even though the rewards are unclaimed; the reply, not the dialog,
    // decides whether the mail goes.
    dialog->closeMailDetail();
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("mail.close"), 1u);
    EXPECT_EQ(dialog->mails().size(), 1u) << "the server keeps a mail with unclaimed rewards";
    dialog->showMailDetail(0);
    dialog->showMailDetail(5); // past the list: nothing
    ASSERT_NE(dialog->detailRoot(), nullptr);
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("mail.read"), 1u) << "a read mail is not read again";

    // The count of two closes below is made up of the explicit close above and this one. The call
    // with index 5 added none, so it left the open card alone.
    dialog->dismiss();
    EXPECT_EQ(dialog->detailRoot(), nullptr) << "dismiss with a card open closes only the card";
    EXPECT_FALSE(dialog->dismissing());
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("mail.close"), 2u);
}

TEST_F(MailDialogs, ClaimingOneMailRaisesTheCoinsAndItsClosedCardDeletesIt)
{
    MailDialog* dialog = loadedDialog();
    ASSERT_NE(dialog, nullptr);
    // Taken before the claim, because the expected total is this value plus the 10000 coins of the
    // welcome mail.
    const int64_t coins = character.coins;
    dialog->showMailDetail(0);
    dialog->claimMailReward(0);
    // The id marks the claim in flight and goes back to 0 when the reply has been handled.
    EXPECT_EQ(dialog->claimingMailId(), dialog->mails()[0].id);
    ASSERT_TRUE(idle());
    EXPECT_EQ(dialog->claimingMailId(), 0);
    EXPECT_TRUE(dialog->mails()[0].claimed);
    EXPECT_FALSE(claimButtonShown(dialog)) << "the claimed card shows the plate";
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].coins, coins + 10000);
    EXPECT_EQ(toastText(), "Nhận đính kèm thành công!");
    // Loading and opening have already reported badges, so only the last value is compared. It is
    // 0 because the mail is now read and claimed.
    EXPECT_EQ(badges.back(), 0);

    dialog->claimMailReward(0);
    EXPECT_EQ(transport->count("mail.claim"), 1u) << "a claimed mail is not claimed again";
    dialog->closeMailDetail();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(dialog->mails().empty()) << "closing a claimed mail deletes it";
    EXPECT_EQ(message(dialog), "Hộp thư trống.");
}

TEST_F(MailDialogs, ClaimAllClaimsEveryMailAndThenHasNothingToSend)
{
    MailDialog* dialog = loadedDialog();
    ASSERT_NE(dialog, nullptr);
    const int64_t coins = character.coins;
    dialog->claimAllMails();
    // The flag is set by the call itself and cleared by the reply, so it has to be read before
    // idle().
    EXPECT_TRUE(dialog->claimAllRunning());
    ASSERT_TRUE(idle());
    EXPECT_FALSE(dialog->claimAllRunning());
    ASSERT_EQ(dialog->mails().size(), 1u);
    EXPECT_TRUE(dialog->mails()[0].claimed);
    EXPECT_FALSE(dialog->mails()[0].unread);
    EXPECT_EQ(ribbon(dialog, 0), nullptr) << "the rebuilt list has no ribbon";
    EXPECT_EQ(badges.back(), 0);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].coins, coins + 10000);
    EXPECT_EQ(toastText(), "Đã nhận tất cả quà đính kèm!");

    dialog->claimAllMails();
    EXPECT_EQ(toastText(), "Không có thư nào chứa quà chưa nhận.");
    EXPECT_FALSE(dialog->claimAllRunning());
    // Pumps before counting, so a request wrongly sent by the second call would have had time to
    // show up.
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("mail.claim-all"), 1u);
}

TEST_F(MailDialogs, AFailedClaimKeepsTheMailAndTheButtonsWork)
{
    MailDialog* dialog = loadedDialog();
    ASSERT_NE(dialog, nullptr);
    // Only the first claim-all meets this error. The second goes through without the script being
    // removed, which shows that the failure left no running state to block it.
    fail("mail.claim-all", 500, "SERVER_ERROR");
    dialog->claimAllMails();
    ASSERT_TRUE(idle());
    EXPECT_FALSE(dialog->mails()[0].claimed);
    EXPECT_FALSE(toastText().empty());
    EXPECT_TRUE(profiles.empty());
    dialog->claimAllMails();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(dialog->mails()[0].claimed);
}

TEST_F(MailDialogs, RepliesAfterHidingStillApply)
{
    MailDialog* dialog = loadedDialog();
    ASSERT_NE(dialog, nullptr);
    hold("mail.claim-all");
    dialog->claimAllMails();
    // The request must be at the server before the dialog is hidden; otherwise the test would not
    // cover a reply that arrives late.
    ASSERT_TRUE(pump([&] { return server().admin().heldCount("mail.claim-all") == 1u; }));
    dialog->dismiss();
    harness.advance(0.3f);
    ASSERT_FALSE(dialog->isVisible());
    // Drops the badge from loading, so the single 0 expected below can come only from the reply
    // handled while hidden.
    badges.clear();
    server().admin().releaseHeld();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(dialog->mails()[0].claimed);
    EXPECT_EQ(badges, std::vector<int32_t>{0});
    EXPECT_EQ(profiles.size(), 1u);
    EXPECT_EQ(toastText(), "Đã nhận tất cả quà đính kèm!");
}

// Taps through the touch layer: a row opens its card, the card's overlay takes a touch meant for a
// row and closes the card, and a deleted mail's rows below move up.
TEST_F(MailDialogs, RowsOpenOnATapAndMoveUpWhenAMailAboveIsDeleted)
{
    character = enter();
    bool redeemed = false;
    // Redeeming the code adds a second mail, and it must finish before present, which loads the
    // list.
    api().redeemGiftCode(character.accountId, "TANTHU2026", [&](bool ok, const network::ApiError&) { redeemed = ok; });
    ASSERT_TRUE(idle());
    ASSERT_TRUE(redeemed);
    MailDialog* dialog = makeDialog(character);
    ASSERT_NE(dialog, nullptr);
    dialog->present(nullptr);
    ASSERT_TRUE(idle());
    harness.advance(0.3f);
    ASSERT_EQ(dialog->mails().size(), 2u);
    // Claimed first because the server deletes a mail on closing only when no rewards are left in
    // it. Claim-all also marks both as read, so opening a card later sends no read request.
    dialog->claimAllMails();
    ASSERT_TRUE(idle());
    // Kept by id, since the index of this mail changes from 1 to 0 when the one above it goes.
    const int64_t second = dialog->mails()[1].id;
    auto centreOf = [&](size_t row) {
        cocos2d::Node* node = find(dialog->contentArea(), MailDialog::kRowPrefix + std::to_string(row));
        // World coordinates are what the touch calls take. A missing row gives (-1, -1), which
        // matches no real row centre, so the comparisons fail instead of passing by chance.
        return node ? node->convertToWorldSpace(cocos2d::Vec2(node->getContentSize() / 2)) : cocos2d::Vec2(-1, -1);
    };
    const cocos2d::Vec2 top = centreOf(0);
    const cocos2d::Vec2 below = centreOf(1);
    EXPECT_GT(top.y, below.y) << "the first mail at the top";

    // A drag is no tap.
    harness.touchBegan(top);
    harness.touchMoved(top + cocos2d::Vec2(0, 30));
    // The touch ends exactly where it began, so the 30 units travelled in between are all that
    // tells it from a tap.
    harness.touchEnded(top);
    EXPECT_EQ(dialog->detailRoot(), nullptr);

    harness.tap(top);
    ASSERT_NE(dialog->detailRoot(), nullptr);
    EXPECT_EQ(dialog->selectedMailId(), dialog->mails()[0].id);
    // Lets the card finish opening before the overlay is tapped.
    harness.advance(0.3f);
    harness.tap(cocos2d::Vec2(5, 5)); // outside the card, over nothing but the overlay
    EXPECT_EQ(dialog->detailRoot(), nullptr) << "the overlay closes the card";
    ASSERT_TRUE(idle());
    harness.advance(0.3f);
    ASSERT_EQ(dialog->mails().size(), 1u) << "a claimed mail is deleted when its card closes";
    EXPECT_EQ(dialog->mails()[0].id, second);
    EXPECT_EQ(centreOf(0), top) << "the mail below moved up";
    EXPECT_EQ(transport->count("mail.read"), 0u) << "claim-all had read them";
}

TEST_F(MailDialogs, TwentyMailsListFromTheTop)
{
    character = enter();
    std::string mails;
    // The comma goes before each record but the first, which keeps the array valid JSON.
    for (int i = 1; i <= 20; ++i)
        mails += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"subject\":\"Thư " +
            std::to_string(i) + "\",\"isRead\":true,\"expiresAt\":\"2027-01-01T00:00:00Z\"}";
    answer("mail.state", 200, "{\"mails\":[" + mails + "]}");
    MailDialog* dialog = makeDialog(character);
    ASSERT_NE(dialog, nullptr);
    dialog->present(nullptr);
    ASSERT_TRUE(idle());
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(dialog->contentArea()->getChildren().front());
    ASSERT_NE(list, nullptr);
    // Twenty rows at 122 each plus 8 give 2448.
    EXPECT_EQ(list->getInnerContainerSize().height, 8 + 122 * 20);
    cocos2d::Node* first = find(dialog->contentArea(), "mail-row-0");
    ASSERT_NE(first, nullptr);
    // Here y grows upwards from the container's bottom, so the first row has the largest value:
    // 2448 - 8 - 57 = 2383.
    EXPECT_EQ(first->getPositionY(), 8 + 122 * 20 - 8 - 57);
    // 444 - 2448 = -2004 puts the container's bottom far below the view, and its top edge at -2004
    // + 2448 = 444.
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), 444 - (8 + 122 * 20)) << "scrolled to the top";
    EXPECT_EQ(badges, std::vector<int32_t>{0});
}

// The card's reward slots: a pet shows its level and no quantity, a coin the coin's icon whatever
// its record names; a card without unclaimed rewards shows the plate.
TEST_F(MailDialogs, TheCardsRewardSlots)
{
    character = enter();
    // Mail 5 has unclaimed rewards, and its coin record names icon 9 on purpose. Mail 6 leaves out
    // the attachment fields and so stands for a plain message. Both are already read.
    answer("mail.state", 200,
           R"({"mails":[{"id":5,"subject":"Quà","isRead":true,"hasAttachments":true,"expiresAt":"2027-01-01T00:00:00Z",
               "rewards":[{"rewardType":"Pet","templateId":11102,"petId":11102,"itemType":0,"quantity":1,"rank":"S"},
                          {"rewardType":"Coin","iconPath":"/assets/icons/9.bin","quantity":500}]},
              {"id":6,"subject":"Tin","isRead":true,"expiresAt":"2027-01-01T00:00:00Z"}]})");
    MailDialog* dialog = makeDialog(character);
    ASSERT_NE(dialog, nullptr);
    dialog->present(nullptr);
    ASSERT_TRUE(idle());
    dialog->showMailDetail(0);
    cocos2d::Node* list = find(dialog->detailRoot(), MailDialog::kAttachmentListName);
    ASSERT_NE(list, nullptr);
    std::vector<ui::CollectionSlotVisual*> slots;
    // A std::function, because the lambda has to call itself while walking the whole subtree.
    std::function<void(cocos2d::Node*)> collect = [&](cocos2d::Node* node) {
        if (auto* slot = dynamic_cast<ui::CollectionSlotVisual*>(node))
            slots.push_back(slot);
        for (cocos2d::Node* child : node->getChildren())
            collect(child);
    };
    collect(list);
    ASSERT_EQ(slots.size(), 2u);
    // Ordered by the x of each slot's parent, so the checks follow what the player sees from left
    // to right and not the order of child nodes.
    std::sort(slots.begin(), slots.end(),
              [](auto* a, auto* b) { return a->getParent()->getPositionX() < b->getParent()->getPositionX(); });
    EXPECT_TRUE(slots[0]->data().isPet);
    // The record names no level, so 1 is what the card falls back to.
    EXPECT_EQ(slots[0]->data().level, 1);
    EXPECT_EQ(slots[0]->data().quantityText, "");
    EXPECT_FALSE(slots[1]->data().isPet);
    EXPECT_EQ(slots[1]->data().iconPath, "/assets/icons/2.bin");
    EXPECT_EQ(slots[1]->data().quantityText, "500");
    EXPECT_TRUE(claimButtonShown(dialog));

    dialog->showMailDetail(1);
    EXPECT_EQ(find(dialog->detailRoot(), MailDialog::kAttachmentListName), nullptr);
    EXPECT_FALSE(claimButtonShown(dialog)) << "a mail without attachments shows the plate";
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("mail.close"), 1u) << "opening another card closed the first";
}

TEST(MailSamples, BadgeCountsUnreadOrUnclaimedMails)
{
    // A mail counts when it is unread, or when it has attachments that are not claimed. In the
    // list of three below, the first passes by the first rule, the second by the other, and the
    // third by neither, giving 2.
    auto mail = [](bool unread, bool attachments, bool claimed) {
        MailItemSample m;
        m.unread = unread;
        m.hasAttachments = attachments;
        m.claimed = claimed;
        return m;
    };
    EXPECT_EQ(MailDialog::badgeCountOf({}), 0);
    EXPECT_EQ(MailDialog::badgeCountOf({mail(true, false, false), mail(false, true, false), mail(false, true, true)}),
              2);
    EXPECT_EQ(MailDialog::badgeCountOf({mail(true, true, false)}), 1) << "a mail counts once";
}

TEST(MailSamples, RecordsBecomeShownMails)
{
    network::CharacterMail record;
    record.id = 9;
    record.expiresAt = "2026-12-31T10:00:00Z";
    record.isRead = true;
    network::CharacterMail::Reward coin;
    coin.rewardType = "Coin";
    coin.iconPath = "/assets/icons/99.bin";
    // 2^40 is 1099511627776, too large for 32 bits, so the sample must stop at 2147483647 and not
    // wrap. The int64_t matters, since shifting a plain int that far is undefined.
    coin.quantity = int64_t(1) << 40;
    network::CharacterMail::Reward item;
    item.rewardType = "Item";
    item.iconPath = "/assets/icons/7.bin";
    item.templateId = 424242;
    item.quantity = 3;
    record.rewards = {coin, item};
    network::CharacterProfile profile;
    // The reward record carries no item type, so it is looked up in the bags by template id. Two
    // items share 424242 with types 4 and 5 to show which one wins.
    network::CharacterInventoryBag bag;
    network::CharacterInventoryItem first;
    first.templateId = 424242;
    first.type = 4;
    network::CharacterInventoryItem last = first;
    last.type = 5;
    bag.items = {first, last};
    profile.inventories = {bag};

    const MailItemSample shown = MailDialog::sampleOf(record, profile);
    EXPECT_EQ(shown.expiryText, "Hết hạn: 2026-12-31");
    EXPECT_FALSE(shown.unread);
    ASSERT_EQ(shown.rewards.size(), 2u);
    EXPECT_EQ(shown.rewards[0].iconPath, "/assets/icons/2.bin") << "a coin shows the coin whatever its icon says";
    EXPECT_EQ(shown.rewards[0].quantity, 2147483647);
    EXPECT_EQ(shown.rewards[1].iconPath, "/assets/icons/7.bin");
    EXPECT_EQ(shown.rewards[1].templateItemType, 5) << "the last item of the template in bag order";
    // With no bags to search the type stays 0, and the reward is still listed.
    EXPECT_EQ(MailDialog::sampleOf(record, network::CharacterProfile()).rewards[1].templateItemType, 0);
}

} // namespace
} // namespace qarn::mail
