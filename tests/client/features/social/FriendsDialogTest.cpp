// The friends dialog on the stepped clock with the stand-in: the first draw, redrawing only on a
// new generation with the scroll position kept, the 15 s refresh and what pauses it, the
// "friends-changed" event, the requests dialog's 1 s poll, and callbacks after the dialog closed.
#include "SocialFixture.h"

#include "core/SafeRef.h"
#include "features/social/FriendSession.h"
#include "features/social/FriendsDialog.h"
#include "ui/ItemQuantityDialog.h"

namespace qarn::social {
namespace {

// A friends state reply with `friends` friends and `requests` incoming requests.
std::string stateBody(int friends, int requests = 0, int64_t revision = 3, int cap = 40, bool sentWill = false)
{
    // Friends are numbered from 100 and requests from 500, so the two lists share no id at the
    // sizes used here. The requests carry isFriend as well.
    auto list = [&](int n, int64_t first) {
        std::string out = "[";
        for (int i = 0; i < n; ++i)
            out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(first + i) + ",\"name\":\"Bạn " +
                std::to_string(i) + "\",\"level\":" + std::to_string(10 + i) +
                ",\"isFriend\":true,\"sentWill\":" + (sentWill ? "true" : "false") + "}";
        return out + "]";
    };
    // The gift test depends on these counts: 7 of template 1055 sets the largest quantity, 0 of
    // 1010 makes that choice unconfirmable, and 2 of 1011 leaves it open.
    return "{\"revision\":" + std::to_string(revision) + ",\"maxFriends\":" + std::to_string(cap) +
        ",\"friends\":" + list(friends, 100) + ",\"requests\":" + list(requests, 500) +
        ",\"blocked\":[],\"results\":[],\"owned\":{\"1055\":7,\"1010\":0,\"1011\":2}}";
}

class FriendsDialogs : public socialtest::SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        enter();
        session = FriendSession::create();
    }
    void TearDown() override
    {
        session.reset();
        SocialTest::TearDown();
    }
    // The dialog shares the fixture's session, so a test can apply a reply to it directly and
    // watch the dialog. EXPECT is used because ASSERT cannot return from a function with a result.
    FriendsDialog* open(bool requests = false)
    {
        FriendsDialog* dialog = FriendsDialog::create(nullptr, requests, session);
        EXPECT_NE(dialog, nullptr);
        dialog->show(scene, 300);
        return dialog;
    }
    // Until the session's reply has been handled.
    // The opening "state" sent and handled.
    void opened(size_t requests = 1)
    {
        // The number is a total since the test began, not a count for this dialog: a second
        // dialog's opening is awaited with 2.
        EXPECT_TRUE(pump([&] { return states() >= requests; }));
        settle();
    }
    void settle()
    {
        // Without a session there is nothing to wait for, so a null one passes.
        EXPECT_TRUE(pump([&] { return !session || !session->busy; }));
        EXPECT_TRUE(idle());
        harness.step(0.0f);
    }
    // The rows are picked by name from the scrolled container. They come in the order of its
    // children, which the tests read as top to bottom.
    static std::vector<cocos2d::Node*> rows(FriendsDialog* dialog)
    {
        std::vector<cocos2d::Node*> out;
        for (cocos2d::Node* child : dialog->listView()->getInnerContainer()->getChildren()) {
            if (child->getName() == "friend-item")
                out.push_back(child);
        }
        return out;
    }
    // Counts all sends to this endpoint, whatever their action, so a claim adds to it as well.
    size_t states() const { return transport->count("friends.execute"); }

    std::shared_ptr<FriendSession> session;
};

TEST_F(FriendsDialogs, TheListDrawsOnlyANewGenerationAndKeepsItsDistanceFromTheTop)
{
    answer("friends.execute", 200, stateBody(12));
    FriendsDialog* dialog = open();
    EXPECT_TRUE(rows(dialog).empty());
    EXPECT_EQ(find(dialog, "friends-empty-message"), nullptr) << "blank until the first reply";
    // Before a reply arrives the count shows 0 of 30; the cap of 40 comes with the reply.
    EXPECT_EQ(labelOf(dialog, "friends-count"), "Số lượng bạn bè\n0/30");
    opened();
    ASSERT_EQ(rows(dialog).size(), 12u);
    EXPECT_EQ(labelOf(dialog, "friends-count"), "Số lượng bạn bè\n12/40");
    cocos2d::Node* inner = dialog->listView()->getInnerContainer();
    const float view = dialog->listView()->getContentSize().height;
    // A row is 120 high with a gap of 4, and 8 are added once: 12 * 124 + 8 = 1496.
    EXPECT_FLOAT_EQ(inner->getContentSize().height, 12 * 124 + 8);
    // The container is placed by its lower edge. At view minus height its top meets the top of the
    // view, and a larger y means scrolled further down.
    EXPECT_FLOAT_EQ(inner->getPositionY(), view - inner->getContentSize().height) << "the first draw is at the top";
    // The first row lies 8 below the top: 1496 - 8 - 120 = 1368.
    EXPECT_FLOAT_EQ(rows(dialog)[0]->getPositionY(), 12 * 124 + 8 - 8 - 120);

    // The reader scrolled 300 down; an unchanged generation touches nothing.
    inner->setPositionY(view - inner->getContentSize().height + 300);
    cocos2d::Node* first = rows(dialog)[0];
    session->onChanged();
    // The same node must still be there; a redraw would have replaced it.
    EXPECT_EQ(rows(dialog)[0], first);
    EXPECT_FLOAT_EQ(inner->getPositionY(), view - inner->getContentSize().height + 300);

    struct Case {
        int friends;
        float fromTop; // the distance from the top after the redraw
    };
    // Fewer rows clamp to the new bottom; a list shorter than the view sits at the top.
    for (const Case& c : {Case{10, 300}, Case{5, 5 * 124 + 8 - view}, Case{2, 0}}) {
        // Scrolled to 300 from the top again, measured against the height left by the previous
        // redraw.
        inner->setPositionY(view - inner->getContentSize().height + 300);
        // stateBody keeps sending revision 3, so it is the generation, raised by this call, that
        // lets the dialog redraw.
        ASSERT_TRUE(session->applyResponse(stateBody(c.friends)));
        session->onChanged();
        ASSERT_EQ(rows(dialog).size(), static_cast<size_t>(c.friends));
        // The container does not get smaller than the view, so a short list has nowhere to scroll.
        const float height = std::max(view, c.friends * 124.f + 8);
        EXPECT_FLOAT_EQ(inner->getContentSize().height, height);
        // Taking away the top position leaves the distance scrolled. With 10 rows the height is
        // 1248 and the 300 is expected to survive.
        EXPECT_FLOAT_EQ(inner->getPositionY() - (view - height), std::max(0.f, c.fromTop)) << c.friends;
    }
    ASSERT_TRUE(session->applyResponse(stateBody(0)));
    session->onChanged();
    EXPECT_EQ(labelOf(dialog, "friends-empty-message"), "Chưa có bạn bè");
    EXPECT_EQ(labelOf(dialog, "friends-count"), "Số lượng bạn bè\n0/40");
}

TEST_F(FriendsDialogs, TheRefreshWaitsForTheActionInFlightAndTheDialogsThatPauseIt)
{
    FriendsDialog* dialog = open();
    opened();
    ASSERT_EQ(states(), 1u);
    // Just past the 15 s period, so one refresh falls due and not two.
    harness.advance(15.05f);
    settle();
    EXPECT_EQ(states(), 2u);

    // A request in flight: the refresh does not queue another.
    hold("friends.execute");
    // The held reply keeps the session busy through the next 15 s. No callback is needed here, so
    // null is passed.
    session->run(dialog, "claim-all", 0, "", 0, 1, nullptr);
    EXPECT_TRUE(pump([&] { return states() == 3u; }));
    harness.advance(15.05f);
    EXPECT_EQ(states(), 3u);
    dispatchChanged();
    harness.step(0.0f);
    EXPECT_EQ(states(), 3u) << "friends-changed while busy is dropped";
    // Counted on the way out: the server may not hold it yet.
    EXPECT_TRUE(pump([&] { return server().admin().releaseHeld("friends.execute") > 0; }));
    settle();

    // The pause depends on the name of a child of the dialog, so plain nodes with these names are
    // enough. A menu, a report or an unnamed confirmation does not stop the refresh.
    const std::pair<const char*, bool> children[] = {
        {"friend-requests-dialog", true},
        {"friends-blocked-dialog", true},
        {"friends-search-dialog", true},
        {"friends-gift-dialog", true},
        {"arena-reports-dialog", false},
        {"context-action-menu", false},
        {"", false}, // a remove or block confirmation
    };
    for (const auto& [name, pauses] : children) {
        auto* child = cocos2d::Node::create();
        child->setName(name);
        dialog->addChild(child);
        const size_t before = states();
        harness.advance(15.05f);
        settle();
        EXPECT_EQ(states(), before + (pauses ? 0 : 1)) << name;
        // The child has to go before the next pass, or a name that pauses would also hold back the
        // one after it.
        child->removeFromParent();
    }
    const size_t before = states();
    dispatchChanged();
    harness.step(0.0f);
    settle();
    EXPECT_EQ(states(), before + 1) << "friends-changed reads the state";
}

TEST_F(FriendsDialogs, TheRequestsDialogFollowsTheSharedSessionWithinASecond)
{
    answer("friends.execute", 200, stateBody(1, 3), 2);
    FriendsDialog* list = open();
    opened();
    list->openRequests();
    list->openRequests();
    auto* requests = dynamic_cast<FriendsDialog*>(list->getChildByName("friend-requests-dialog"));
    ASSERT_NE(requests, nullptr);
    // Two in total: the list's own opening request and that of the requests dialog.
    opened(2);
    EXPECT_EQ(requests->friendSession(), session);
    ASSERT_EQ(rows(requests).size(), 3u);
    EXPECT_EQ(requests->countLabel(), nullptr);
    // Three rows of 96 with gaps of 4 do not fill the view, so the container has the view's 502.
    // The third row lies at 502 - 8 - 96 - 200 = 198.
    EXPECT_FLOAT_EQ(rows(requests)[2]->getPositionY(), 502 - 8 - 96 - 2 * 100);

    // Another screen applied a reply: the poll redraws within a second.
    ASSERT_TRUE(session->applyResponse(stateBody(1, 1)));
    // Together 1.1 s, enough for one poll. onChanged is not called here, so the poll alone can
    // notice the new generation.
    harness.advance(0.5f);
    harness.advance(0.6f);
    EXPECT_EQ(rows(requests).size(), 1u);
    ASSERT_TRUE(session->applyResponse(stateBody(1, 0)));
    harness.advance(1.1f);
    EXPECT_EQ(labelOf(requests, "friends-empty-message"), "Chưa có lời mời kết bạn");
}

TEST_F(FriendsDialogs, GiftsOpenOnceAndSendNothingAfterTheDialogClosed)
{
    answer("friends.execute", 200, stateBody(2), 10); // every reply holds the same state
    FriendsDialog* dialog = open();
    opened();
    // A copy, so changing sentWill below leaves the session's own row as it was.
    FriendItemData row = session->friends[0];
    // The flag picks the gift: true offers the flower, template 1055, and false the will.
    dialog->gift(row, true);
    auto* chooser = dynamic_cast<ui::ItemQuantityDialog*>(dialog->getChildByName("friends-gift-dialog"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->params().maxQuantity, 7);
    EXPECT_EQ(chooser->params().itemTemplateId, 1055);
    dialog->gift(row, false);
    EXPECT_EQ(chooser, dialog->getChildByName("friends-gift-dialog")) << "one chooser at a time";

    // Confirming sends the gift with its template and quantity.
    chooser->params().onConfirm(3);
    settle();
    auto sent = transport->lastPayload("friends.execute");
    EXPECT_STREQ(sent["action"].GetString(), "gift");
    EXPECT_EQ(sent["templateId"].GetInt(), 1055);
    EXPECT_EQ(sent["quantity"].GetInt(), 3);
    // While a chooser of this name is open, gift() opens no other, so it has to be removed before
    // the next calls.
    chooser->removeFromParent();

    // A will gift already sent today opens nothing.
    row.sentWill = true;
    dialog->gift(row, false);
    EXPECT_EQ(dialog->getChildByName("friends-gift-dialog"), nullptr);
    row.sentWill = false;
    dialog->gift(row, false);
    chooser = dynamic_cast<ui::ItemQuantityDialog*>(dialog->getChildByName("friends-gift-dialog"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->params().choices.size(), 2u);
    // None of 1010 are owned and two of 1011 are, so one choice is refused and the other allowed.
    EXPECT_FALSE(chooser->params().canConfirmChoice(1010));
    EXPECT_TRUE(chooser->params().canConfirmChoice(1011));
    // Copied out because the chooser goes away with the dialog, and the call comes after that.
    const auto confirmWill = chooser->params().onConfirmChoice;

    dialog->confirmFriendAction(row, true);
    ui::ItemQuantityDialog* block = nullptr;
    // The confirmation has no name to look up, so it is found as the unnamed child of the
    // chooser's type.
    for (cocos2d::Node* child : dialog->getChildren()) {
        if (child->getName().empty() && dynamic_cast<ui::ItemQuantityDialog*>(child))
            block = static_cast<ui::ItemQuantityDialog*>(child);
    }
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->params().message, "Chặn người chơi này?");
    const auto confirmBlock = block->params().onConfirm;

    // The reference keeps the dialog's memory alive after removal, so the callbacks below meet a
    // dialog that is closed but still exists.
    memory::SafeRef<FriendsDialog> kept(dialog);
    dialog->removeFromParent();
    const size_t before = transport->count("friends.execute");
    // 1011 could be confirmed while the dialog was open, so it is the closing that must stop the
    // send.
    confirmWill(1, 1011);
    confirmBlock(1);
    harness.step(0.0f);
    EXPECT_EQ(transport->count("friends.execute"), before);
}

TEST_F(FriendsDialogs, WithoutACharacterPreviewRowsShowAndNothingIsSent)
{
    // The character must be gone before the dialog is created, and the fixture's session goes too,
    // so the dialog is given none.
    api().clearSession();
    session.reset();
    FriendsDialog* dialog = FriendsDialog::create(nullptr, false, nullptr);
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 300);
    // Longer than the 15 s refresh, so a timer that still sent something would show in the final
    // count.
    harness.advance(16.0f);
    EXPECT_EQ(dialog->friendSession(), nullptr);
    EXPECT_EQ(labelOf(dialog, "friends-count"), "Số lượng bạn bè\n8/30");
    // Rows are numbered from 0, so this is the last of the eight that the count shows.
    EXPECT_NE(find(dialog, "friend-row-7"), nullptr);
    EXPECT_EQ(labelOf(find(dialog, "friend-row-4"), "friend-status"), "15 ngày trước online");
    EXPECT_EQ(labelOf(find(dialog, "friend-row-3"), "friend-power"), "Lực: 235609");
    EXPECT_EQ(labelOf(find(dialog, "friend-row-3"), "friend-status"), "Đang online");
    EXPECT_EQ(transport->count("friends.execute"), 0u);
}

} // namespace
} // namespace qarn::social
