// The lookup dialog and the invitation flow with the stand-in: search by name and by id, the row
// geometry of 20 and 3 results, the block list, the sample rows without a character, and the
// invitation's lookup and confirmation guards.
#include "SocialFixture.h"

#include "core/SafeRef.h"
#include "features/social/FriendInviteFlow.h"
#include "features/social/FriendLookupDialog.h"
#include "features/social/FriendSession.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UILayout.h"
#include "ui/UITextField.h"

namespace qarn::social {
namespace {

// A full friend state with empty lists and `count` search results with ids in a row:
// resultsBody(3, 700) holds 700, 701 and 702. The tests know from this which ids are found and
// which are not.
std::string resultsBody(int count, int64_t firstId = 900)
{
    std::string list = "[";
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + "{\"id\":" + std::to_string(firstId + i) + ",\"name\":\"Người " +
            std::to_string(i) + "\",\"level\":5}";
    return "{\"revision\":1,\"maxFriends\":50,\"friends\":[],\"requests\":[],\"blocked\":[],\"results\":" + list +
        "],\"owned\":{}}";
}

class FriendLookup : public socialtest::SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // Two real characters: the tests search for, invite and block `other`, with `me` entered
        // after it.
        other = enter();
        me = enter();
        session = FriendSession::create();
    }
    void TearDown() override
    {
        // Dropped before the base class tears down, not later with the fixture's members.
        session.reset();
        SocialTest::TearDown();
    }
    // False opens the search, true the block list. The step without time lets the dialog settle
    // before its rows are read.
    FriendLookupDialog* open(bool blocked)
    {
        FriendLookupDialog* dialog = FriendLookupDialog::create(blocked, nullptr, session);
        EXPECT_NE(dialog, nullptr);
        dialog->show(scene, 200);
        harness.step(0.0f);
        return dialog;
    }
    // submit() returns before the reply is there. The session stays busy until then, and the step
    // afterwards lets the dialog show the new rows.
    void search(FriendLookupDialog* dialog, const std::string& text)
    {
        dialog->searchField()->setString(text);
        dialog->submit();
        EXPECT_TRUE(pump([&] { return !session->busy; }));
        harness.step(0.0f);
    }
    static std::vector<cocos2d::Node*> rows(FriendLookupDialog* dialog)
    {
        std::vector<cocos2d::Node*> out;
        // The inner container may hold other nodes, so rows are picked by name. They keep the
        // container's child order, which the position checks read as top to bottom.
        for (cocos2d::Node* child : dialog->listView()->getInnerContainer()->getChildren())
            if (child->getName() == "friend-item")
                out.push_back(child);
        return out;
    }

    qarn::network::CharacterProfile other, me;
    std::shared_ptr<FriendSession> session;
};

TEST_F(FriendLookup, ResultsFillTheListFromTheTop)
{
    FriendLookupDialog* dialog = open(false);
    EXPECT_EQ(labelOf(dialog, "friends-empty-message"), "Không tìm thấy bạn bè");
    struct Case {
        int results;
        float height;
        std::vector<float> ys;
    };
    // Rows are 100 apart and the first lies 96 below the top. Twenty rows need 2000, so they start
    // at 1904. Three need only 300, but the container stays 400 high and they start at 304, at the
    // top and not at the bottom.
    for (const Case& c : {Case{20, 2000, {1904, 1804}}, Case{3, 400, {304, 204, 104}}}) {
        answer("friends.execute", 200, resultsBody(c.results));
        search(dialog, "Người");
        const auto shown = rows(dialog);
        ASSERT_EQ(shown.size(), static_cast<size_t>(c.results));
        EXPECT_FLOAT_EQ(dialog->listView()->getInnerContainer()->getContentSize().height, c.height);
        for (size_t i = 0; i < c.ys.size(); ++i)
            EXPECT_FLOAT_EQ(shown[i]->getPositionY(), c.ys[i]) << c.results << " row " << i;
        // Search rows have a tap area on the avatar; the block list test checks that its rows have
        // none.
        EXPECT_NE(shown[0]->getChildByName("friend-avatar-tap"), nullptr);
    }
}

TEST_F(FriendLookup, AnotherPlayerIsFoundByNameAndByIdAndAsked)
{
    FriendLookupDialog* dialog = open(false);
    // No reply is queued here, so the server itself does the search. Name and id travel in the
    // same "query" member, the id as decimal text.
    for (const std::string& query : {other.name, std::to_string(other.id)}) {
        search(dialog, query);
        EXPECT_EQ(transport->lastPayload("friends.execute")["query"].GetString(), query);
        ASSERT_EQ(rows(dialog).size(), 1u) << query;
        EXPECT_EQ(session->results[0].id, other.id);
        EXPECT_EQ(rows(dialog)[0]->getChildByName("friend-single-action")->isVisible(), true);
    }
    // Add friend: the confirmation, then the request; the row then shows it as sent.
    FriendInviteFlow::confirm(dialog, session, session->results[0], nullptr, [&] { dialog->populate(""); });
    auto* confirm = dynamic_cast<ui::ItemQuantityDialog*>(dialog->getChildByName("friend-invite-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getLocalZOrder(), 700);
    EXPECT_EQ(confirm->params().message, "Bạn có muốn gửi lời mời kết bạn không?");
    EXPECT_EQ(confirm->params().itemName, other.name);
    // Calls the dialog's callback directly, in place of a tap on its button.
    confirm->params().onConfirm(1);
    EXPECT_TRUE(pump([&] { return !session->busy; }));
    harness.step(0.0f);
    EXPECT_EQ(transport->lastPayload("friends.execute")["targetId"].GetInt64(), other.id);
    EXPECT_EQ(toastText(), "Đã gửi lời mời kết bạn.");
    // The reply lists the last search's matches again, now as asked: the row cannot ask twice.
    ASSERT_EQ(session->results.size(), 1u);
    EXPECT_TRUE(session->results[0].requested);
    auto* sent = dynamic_cast<cocos2d::ui::Widget*>(rows(dialog)[0]->getChildByName("friend-single-action"));
    ASSERT_NE(sent, nullptr);
    EXPECT_FALSE(sent->isTouchEnabled());
}

TEST_F(FriendLookup, TheBlockListUnblocksAtOnceAndABlockAfterClosingSendsNothing)
{
    // The block is prepared through the session before the dialog opens. Each request is awaited
    // before the next, because the session is busy until its reply has come.
    session->run(scene, "state", 0, "", 0, 1, nullptr);
    EXPECT_TRUE(pump([&] { return !session->busy; }));
    session->run(scene, "block", other.id, "", 0, 1, nullptr);
    EXPECT_TRUE(pump([&] { return !session->busy; }));
    FriendLookupDialog* dialog = open(true);
    ASSERT_EQ(rows(dialog).size(), 1u);
    EXPECT_EQ(rows(dialog)[0]->getChildByName("friend-avatar-tap"), nullptr);
    auto* unblock = dynamic_cast<cocos2d::ui::Widget*>(rows(dialog)[0]->getChildByName("friend-single-action"));
    ASSERT_NE(unblock, nullptr);
    // A node's position is relative to its parent, so the parent converts it to the world point
    // the touch needs.
    const cocos2d::Vec2 at = unblock->getParent()->convertToWorldSpace(unblock->getPosition());
    harness.touchBegan(at);
    harness.touchEnded(at);
    harness.step(0.0f);
    EXPECT_TRUE(pump([&] { return !session->busy; }));
    harness.step(0.0f);
    EXPECT_STREQ(transport->lastPayload("friends.execute")["action"].GetString(), "unblock");
    // The only blocked player is gone, so the list shows its empty message without being opened
    // again.
    EXPECT_EQ(labelOf(dialog, "friends-empty-message"), "Danh sách chặn trống");

    // Search mode: the avatar offers a block; confirming after the dialog left sends nothing.
    dialog->removeFromParent();
    FriendLookupDialog* lookup = open(false);
    FriendItemData row;
    row.id = other.id;
    row.name = other.name;
    lookup->confirmBlock(row);
    lookup->confirmBlock(row);
    std::vector<ui::ItemQuantityDialog*> asks;
    for (cocos2d::Node* child : lookup->getChildren())
        if (auto* ask = dynamic_cast<ui::ItemQuantityDialog*>(child))
            asks.push_back(ask);
    ASSERT_EQ(asks.size(), 2u) << "nothing guards a second confirmation";
    // A copy, since the confirmation is a child of the dialog and leaves the scene with it; the
    // callback can still be called afterwards.
    const auto confirm = asks[0]->params().onConfirm;
    memory::SafeRef<FriendLookupDialog> kept(lookup);
    lookup->removeFromParent();
    // Taken after the removal, so only a request sent by the confirmation itself could change the
    // count.
    const size_t before = transport->count("friends.execute");
    confirm(1);
    EXPECT_EQ(transport->count("friends.execute"), before);
}

TEST_F(FriendLookup, WithoutACharacterTheSampleRowsAreFilteredHere)
{
    session.reset();
    FriendLookupDialog* dialog = FriendLookupDialog::create(false, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 200);
    harness.step(0.0f);
    // An empty filter shows all eight sample rows, and "1003" matches by id. "SAO" and "sao" find
    // the same single row, so case is ignored there, while the accented capitals of "MÂY" and
    // "TRẮNG" match nothing.
    const std::pair<const char*, size_t> filters[] = {{"", 8},    {"1003", 1}, {"MÂY", 0}, {"TRẮNG", 0},
                                                      {"SAO", 1}, {"sao", 1},  {"zzz", 0}};
    for (const auto& [filter, count] : filters) {
        dialog->searchField()->setString(filter);
        dialog->submit();
        // Read right after submit() with no waiting: without a session the rows are filtered at
        // once, and no request is sent, as the last check shows.
        EXPECT_EQ(rows(dialog).size(), count) << filter;
    }
    dialog->searchField()->setString("1003");
    dialog->submit();
    EXPECT_EQ(labelOf(rows(dialog)[0], "friend-name"), "Sao Mai (Lv.26)");
    EXPECT_EQ(dialog->searchField()->getMaxLength(), 48);
    EXPECT_EQ(transport->count("friends.execute"), 0u);
}

TEST_F(FriendLookup, TheInvitationLooksUpOnlyPositiveIdsAndCallsBackOnlyWithTheRow)
{
    int found = 0;
    FriendItemData foundRow;
    std::shared_ptr<FriendSession> foundSession;
    auto onFound = [&](const std::shared_ptr<FriendSession>& s, const FriendItemData& row) {
        ++found;
        foundRow = row;
        foundSession = s;
    };
    // Zero is the nearest id that is refused. The wait gives a wrongly sent request time to show
    // up in the count.
    for (int64_t id : {0, -5}) {
        FriendInviteFlow::lookup(scene, id, onFound);
        EXPECT_TRUE(idle());
    }
    EXPECT_EQ(transport->count("friends.execute"), 0u);

    answer("friends.execute", 200, resultsBody(3, 700));
    // The reply holds 700 to 702, so 699 just misses. Having results is not enough; the id itself
    // must be among them.
    FriendInviteFlow::lookup(scene, 699, onFound);
    // Waits until the request is both sent and answered. Checked earlier, `found` would be 0
    // merely because no reply had come.
    EXPECT_TRUE(pump([&] { return transport->count("friends.execute") == 1u && !api().requestQueue().inFlight(); }));
    harness.step(0.0f);
    EXPECT_EQ(found, 0) << "an id missing from the results never calls back";

    FriendInviteFlow::lookup(scene, other.id, onFound);
    EXPECT_TRUE(pump([&] { return found == 1; }));
    EXPECT_EQ(foundRow.id, other.id);
    ASSERT_NE(foundSession, nullptr);
    // lookup() was given no session, so this one is its own, handed over with the row; its query
    // is the id as text.
    EXPECT_EQ(foundSession->query, std::to_string(other.id));
    foundSession.reset();
}

TEST_F(FriendLookup, TheConfirmationRefusesBusySessionsFriendsAskedPlayersAndASecondOne)
{
    auto* host = cocos2d::Node::create();
    scene->addChild(host);
    FriendItemData row;
    row.id = other.id;
    row.name = other.name;
    struct Case {
        const char* what;
        bool busy, isFriend, requested, open;
    };
    // Each case sets a single flag, so a refusal can have only that one cause.
    const Case cases[] = {
        {"a busy session", true, false, false, false},
        {"a friend", false, true, false, false},
        {"already asked", false, false, true, false},
        {"one already open", false, false, false, true},
    };
    for (const Case& c : cases) {
        host->removeAllChildren();
        if (c.open) {
            // A bare node with the right name is enough, as an open confirmation is recognised by
            // its name and not by its type.
            auto* earlier = cocos2d::Node::create();
            earlier->setName("friend-invite-confirm");
            host->addChild(earlier);
        }
        session->busy = c.busy;
        FriendItemData asked = row;
        asked.isFriend = c.isFriend;
        asked.requested = c.requested;
        FriendInviteFlow::confirm(host, session, asked, nullptr, nullptr);
        // With one already open, the 1 is the node placed above; in the other cases nothing may be
        // added.
        EXPECT_EQ(host->getChildrenCount(), c.open ? 1u : 0u) << c.what;
        session->busy = false;
    }
    FriendInviteFlow::confirm(host, nullptr, row, nullptr, nullptr);
    EXPECT_EQ(host->getChildrenCount(), 1u) << "no session";
    host->removeAllChildren();
    // The same row with an idle session and an empty host does open the dialog, so the refusals
    // above came from their flags and not from the row.
    FriendInviteFlow::confirm(host, session, row, nullptr, nullptr);
    EXPECT_NE(host->getChildByName("friend-invite-confirm"), nullptr);
    host->removeFromParent();
}

} // namespace
} // namespace qarn::social
