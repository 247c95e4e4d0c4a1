// The friends feature's pieces that need no server: the notice table, the all-or-nothing reply
// check of the friend session, and the player rows' layouts and taps.
#include "SocialFixture.h"

#include "2d/CCSprite.h"
#include "features/social/FriendItem.h"
#include "features/social/FriendNotice.h"
#include "features/social/FriendSession.h"
#include "renderer/CCTexture2D.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"

namespace qarn::social {
namespace {

// Checks the notice texts, the reply check and the player rows without a server. The string
// helpers player, list and reply build JSON replies by hand, so a case can spoil one part and keep
// the rest usable. FriendSession takes such a reply as text and must either apply it whole, adding
// one to its generation, or leave its state as it was. The FriendRows fixture then puts rows made
// from FriendItemData on a scene, where the tests read their children by name and send touches in
// the row's own coordinates.
TEST(FriendNotice, OwnActionsAndEventsHaveTheirTextsAndOtherKeysNone)
{
    // The last four keys must give an empty text, which shows no notice. A plain "gift" has none
    // because the text depends on what was given: "gift-flower" and "gift-will" carry it. The name
    // "Lan" is passed to these keys too and must not appear in their texts.
    const std::pair<const char*, const char*> table[] = {
        {"request", "Đã gửi lời mời kết bạn."},
        {"accept", "Đã đồng ý kết bạn."},
        {"reject", "Đã từ chối lời mời kết bạn."},
        {"gift-flower", "Tặng hoa thành công. Độ thân của cả hai đã tăng."},
        {"gift-will", "Tặng Ý chí thành công."},
        {"claim", "Nhận Ý chí thành công"},
        {"claim-all", "Nhận Ý chí thành công"},
        {"remove", "Đã xóa kết bạn."},
        {"block", "Đã chặn người chơi."},
        {"unblock", "Đã bỏ chặn người chơi."},
        {"state", ""},
        {"search", ""},
        {"duel", ""},
        {"gift", ""},
    };
    for (const auto& [key, text] : table)
        EXPECT_EQ(friendNotice(key, "Lan"), text) << key;

    // These are told from the other player's side, so the name passed in opens the sentence.
    const std::pair<const char*, const char*> events[] = {
        {"invited", "Lan đã gửi lời mời kết bạn cho bạn."},
        {"accepted", "Lan đã đồng ý kết bạn với bạn."},
        {"rejected", "Lan đã từ chối lời mời kết bạn của bạn."},
        {"removed", "Lan đã xóa kết bạn với bạn."},
    };
    for (const auto& [key, text] : events)
        EXPECT_EQ(friendNotice(key, "Lan"), text) << key;
    // An empty name is not replaced by a fallback: the sentence starts with the space that would
    // follow the name.
    EXPECT_EQ(friendNotice("invited", ""), " đã gửi lời mời kết bạn cho bạn.");
    EXPECT_EQ(friendNotice("invited", "%s%d"), "%s%d đã gửi lời mời kết bạn cho bạn.") << "a name is never a format";
}

// Both extra and name are pasted in as raw JSON. The name must bring its own quotes, so passing 12
// without them makes a number, and extra must start with a comma because it follows the level
// directly.
std::string player(const std::string& extra = "", int64_t id = 7, int level = 3, const std::string& name = "\"Lan\"")
{
    // With id 0 and the other defaults this gives {"id":0,"name":"Lan","level":3}.
    return "{\"id\":" + std::to_string(id) + ",\"name\":" + name + ",\"level\":" + std::to_string(level) + extra + "}";
}

// Ids run from 1 to n, so two lists in the same reply share ids. With n = 0 the result is "[]".
std::string list(int n)
{
    std::string out = "[";
    // The comma goes before an entry and is left out at i = 0, so nothing trails the last one.
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + player("", i + 1);
    return out + "]";
}

// The defaults form a valid reply. An empty string leaves its key out altogether, which is how the
// "missing" cases are made; an empty list has to be passed as "[]". The parameters do not follow
// the order of the output: results and owned come before requests and blocked.
std::string reply(const std::string& revision = "4", const std::string& cap = "30", const std::string& friends = "[]",
                  const std::string& results = "[]", const std::string& owned = "{\"1055\":7}",
                  const std::string& requests = "[]", const std::string& blocked = "[]")
{
    std::string out = "{";
    if (!revision.empty())
        out += "\"revision\":" + revision + ",";
    if (!cap.empty())
        out += "\"maxFriends\":" + cap + ",";
    if (!friends.empty())
        out += "\"friends\":" + friends + ",";
    if (!requests.empty())
        out += "\"requests\":" + requests + ",";
    if (!blocked.empty())
        out += "\"blocked\":" + blocked + ",";
    if (!results.empty())
        out += "\"results\":" + results + ",";
    // Owned has no way to be left out. The parts before it end in a comma, so something must
    // follow them for the text to stay valid JSON.
    return out + "\"owned\":" + owned + "}";
}

// A session that already holds a good reply is given a bad one, and its earlier values must all
// still be there.
TEST(FriendSessionReply, AnyFailedCheckChangesNothing)
{
    // Limits are probed one step outside: 101 friends, 101 requests, 201 blocked and 21 results.
    // The last row uses key 9999, which an accepted reply drops, so a bad count is refused even
    // under a key that would not be kept.
    const std::pair<const char*, std::string> rejected[] = {
        {"not an object", "[1,2]"},
        {"not JSON", "{\"revision\":"},
        {"revision missing", reply("")},
        {"revision -1", reply("-1")},
        {"revision a text", reply("\"4\"")},
        {"maxFriends 0", reply("4", "0")},
        {"maxFriends 101", reply("4", "101")},
        {"maxFriends missing", reply("4", "")},
        {"friends missing", reply("4", "30", "")},
        {"friends over 100", reply("4", "30", list(101))},
        {"requests over 100", reply("4", "30", "[]", "[]", "{}", list(101))},
        {"blocked over 200", reply("4", "30", "[]", "[]", "{}", "[]", list(201))},
        {"results over 20", reply("4", "30", "[]", list(21))},
        {"results missing", reply("4", "30", "[]", "")},
        {"id 0", reply("4", "30", "[" + player("", 0) + "]")},
        {"level 0", reply("4", "30", "[" + player("", 7, 0) + "]")},
        {"name not a string", reply("4", "30", "[" + player("", 7, 3, "12") + "]")},
        {"entry not an object", reply("4", "30", "[3]")},
        {"owned -1", reply("4", "30", "[]", "[]", "{\"1055\":-1}")},
        {"owned not an object", reply("4", "30", "[]", "[]", "[]")},
        {"owned a fraction", reply("4", "30", "[]", "[]", "{\"9999\":1.5}")},
    };
    for (const auto& [what, text] : rejected) {
        // A new session for each case keeps the expected generation at 1 and stops one case from
        // hiding behind another.
        auto session = FriendSession::create();
        // Revision 2, a cap of 40 and one friend differ from the reply() defaults of 4, 30 and no
        // friends, so a reply that was applied halfway shows up in the checks below.
        ASSERT_TRUE(session->applyResponse(reply("2", "40", "[" + player() + "]"))) << what;
        EXPECT_FALSE(session->applyResponse(text)) << what;
        // The generation counts accepted replies: the first one made it 1 and the refused one must
        // not raise it.
        EXPECT_EQ(session->generation, 1u) << what;
        EXPECT_EQ(session->revision, 2) << what;
        EXPECT_EQ(session->maxFriends, 40) << what;
        ASSERT_EQ(session->friends.size(), 1u) << what;
        // at() throws when the key is gone, so an emptied map fails here as well as a changed
        // count.
        EXPECT_EQ(session->owned.at(1055), 7) << what;
    }
    // The caps themselves are allowed.
    auto session = FriendSession::create();
    // The arguments are 100 friends, 20 results, no owned items, 100 requests and 200 blocked.
    // Revision 0 passes where -1 failed, and the same ids in several lists are no reason to
    // refuse.
    EXPECT_TRUE(session->applyResponse(reply("0", "100", list(100), list(20), "{}", list(100), list(200))));
    EXPECT_EQ(session->generation, 1u);
    EXPECT_EQ(session->results.size(), 20u);
    EXPECT_EQ(session->blocked.size(), 200u);
}

TEST(FriendSessionReply, RowsAreReadFromTheirKeys)
{
    auto session = FriendSession::create();
    // Four rows with ids 9 to 12: offline for 45 days, a negative day count with a mistyped
    // online, online with a day count, and no optional keys at all.
    const std::string rows = "[" +
        player(",\"online\":false,\"daysAgo\":45,\"power\":1234,\"intimacy\":20,\"avatar\":\"/a.bin\","
               "\"sentWill\":true,\"pendingWill\":2,\"isFriend\":true",
               9, 15) +
        "," + player(",\"daysAgo\":-3,\"online\":\"yes\",\"pendingWill\":0,\"requested\":true", 10) + "," +
        player(",\"online\":true,\"daysAgo\":5", 11) + "," + player("", 12) + "]";
    // Of the three owned entries, 1011 with a count of 0 is kept and 9999 is dropped, as the
    // comparison of the whole map below shows.
    ASSERT_TRUE(session->applyResponse(reply("5", "30", rows, "[]", "{\"1055\":7,\"9999\":3,\"1011\":0}")));
    ASSERT_EQ(session->friends.size(), 4u);
    const FriendItemData& first = session->friends[0];
    EXPECT_EQ(first.id, 9);
    EXPECT_EQ(first.level, 15);
    // The 45 days are cut to 30, the highest number shown here.
    EXPECT_EQ(first.statusText, "30 ngày trước online");
    EXPECT_EQ(first.powerText, "Lực: 1234");
    EXPECT_EQ(first.intimacyText, "Độ thân: 20");
    EXPECT_EQ(first.avatarPath, "/a.bin");
    // pendingWill arrives as a number and becomes a flag: 2 gives true here and 0 gives false in
    // the second row.
    EXPECT_TRUE(first.sentWill && first.pendingWill && first.isFriend);
    EXPECT_FALSE(first.requested || first.compact || first.isBlocked);
    // The -3 days are raised to 0, the lower end of the same range.
    EXPECT_EQ(session->friends[1].statusText, "0 ngày trước online");
    EXPECT_FALSE(session->friends[1].online) << "a mistyped optional key counts as missing";
    EXPECT_FALSE(session->friends[1].pendingWill);
    EXPECT_TRUE(session->friends[1].requested);
    // Being online decides the text, so the 5 days sent with this row are ignored.
    EXPECT_EQ(session->friends[2].statusText, "Đang online");
    // With neither key the row counts as offline for 0 days.
    EXPECT_EQ(session->friends[3].statusText, "0 ngày trước online");
    EXPECT_EQ(session->owned, (std::map<int32_t, int32_t>{{1011, 0}, {1055, 7}}));
    // A later reply replaces lists and counts instead of merging into them, so empty ones clear
    // what the first reply stored.
    ASSERT_TRUE(session->applyResponse(reply("6", "30", "[]", "[]", "{}")));
    EXPECT_EQ(session->generation, 2u);
    EXPECT_TRUE(session->friends.empty() && session->owned.empty());
}

// Rows on a running scene at the origin; every image is a 40 x 40 texture.
class FriendRows : public socialtest::SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // Four bytes per RGBA pixel make 40 * 40 * 4 = 6400 bytes, all of the same value.
        const std::vector<unsigned char> pixels(40 * 40 * 4, 180);
        // new gives the fixture a reference of its own, which TearDown has to release.
        texture = new cocos2d::Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          cocos2d::Texture2D::PixelFormat::RGBA8888, 40, 40, cocos2d::Size(40, 40)));
    }
    void TearDown() override
    {
        // The pointer is still null if SetUp stopped before making the texture.
        if (texture)
            texture->release();
        SocialTest::TearDown();
    }
    // The requested path is ignored, so a row's layout does not depend on image files. The lambda
    // holds this and must not be called after the fixture is gone.
    FriendImageLoader loader()
    {
        return [this](const std::string&) { return cocos2d::Sprite::createWithTexture(texture); };
    }
    // With the row at the scene's origin, a position inside the row is also the touch position,
    // which the tap test relies on.
    cocos2d::ui::Layout* place(const FriendItemData& data, const FriendItemActions& actions)
    {
        cocos2d::ui::Layout* row = createFriendItem(data, loader(), actions);
        row->setPosition(cocos2d::Vec2::ZERO);
        scene->addChild(row);
        harness.step();
        return row;
    }
    // Labels are not widgets and drop out, which leaves the buttons among the row's direct
    // children. The names are sorted, so an expected list must be alphabetical, whatever order the
    // row added them in.
    static std::vector<std::string> buttons(cocos2d::Node* row)
    {
        std::vector<std::string> out;
        for (cocos2d::Node* child : row->getChildren()) {
            if (dynamic_cast<cocos2d::ui::Widget*>(child))
                out.push_back(child->getName());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    cocos2d::Texture2D* texture = nullptr;
};

// A row with ready-made texts and its flags left at their defaults. The caption matters for
// compact rows: without one they get the accept and cancel pair, with one a single action button.
FriendItemData rowData(bool compact, const std::string& caption = "")
{
    FriendItemData data;
    data.name = "Lan";
    data.level = 9;
    data.statusText = "Đang online";
    data.powerText = "Lực: 5";
    data.intimacyText = "Độ thân: 2";
    data.compact = compact;
    data.actionCaption = caption;
    data.id = 42;
    return data;
}

TEST_F(FriendRows, EachKindLaysOutItsLabelsAndButtons)
{
    // status and flower are compared for full rows alone; compact cases leave them empty.
    struct Case {
        const char* what;
        FriendItemData data;
        cocos2d::Size size;
        std::vector<std::string> buttons;
        cocos2d::Vec2 name, status, flower;
    };
    FriendItemData pending = rowData(false);
    pending.pendingWill = true;
    FriendItemData sent = rowData(false);
    sent.sentWill = true;
    FriendItemData online = rowData(false);
    online.online = true;
    // Blocked and requested are both set to see which of them decides whether the button can be
    // tapped.
    FriendItemData blocked = rowData(true, "Xóa");
    blocked.isBlocked = true;
    blocked.requested = true;
    FriendItemData asked = rowData(true, "Thêm bạn");
    asked.requested = true;
    FriendItemData already = rowData(true, "Thêm bạn");
    already.isFriend = true;
    // A pending will adds a third button, so the flower button moves left from 764 to 660 and the
    // status label from 426 to 380. A sent will swaps the will button for "friend-will-sent" and
    // moves nothing. A lookup row for someone who is already a friend has no button.
    const Case cases[] = {
        {"full",
         rowData(false),
         {936, 120},
         {"friend-gift-flower", "friend-gift-will"},
         {140, 85},
         {426, 85},
         {764, 64}},
        {"pending will",
         pending,
         {936, 120},
         {"friend-claim-will", "friend-gift-flower", "friend-gift-will"},
         {140, 85},
         {380, 85},
         {660, 64}},
        {"will sent", sent, {936, 120}, {"friend-gift-flower", "friend-will-sent"}, {140, 85}, {426, 85}, {764, 64}},
        {"online", online, {936, 120}, {"friend-gift-flower", "friend-gift-will"}, {140, 85}, {426, 85}, {764, 64}},
        {"request", rowData(true), {680, 96}, {"friend-request-accept", "friend-request-cancel"}, {116, 66}, {}, {}},
        {"blocked", blocked, {680, 96}, {"friend-single-action"}, {116, 66}, {}, {}},
        {"lookup sent", asked, {680, 96}, {"friend-single-action"}, {116, 66}, {}, {}},
        {"lookup friend", already, {680, 96}, {}, {116, 66}, {}, {}},
    };
    for (const Case& c : cases) {
        cocos2d::ui::Layout* row = place(c.data, FriendItemActions());
        EXPECT_EQ(row->getName(), "friend-item");
        EXPECT_EQ(row->getContentSize(), c.size) << c.what;
        EXPECT_EQ(buttons(row), c.buttons) << c.what;
        EXPECT_EQ(row->getChildByName("friend-name")->getPosition(), c.name) << c.what;
        EXPECT_EQ(labelOf(row, "friend-name"), "Lan (Lv.9)") << c.what;
        if (!c.data.compact) {
            EXPECT_EQ(row->getChildByName("friend-status")->getPosition(), c.status) << c.what;
            EXPECT_EQ(row->getChildByName("friend-gift-flower")->getPosition(), c.flower) << c.what;
            auto* status = dynamic_cast<cocos2d::Label*>(row->getChildByName("friend-status"));
            // The colour must follow the online flag: rowData gives the same "Đang online" text to
            // all these rows, yet one of them expects the green.
            EXPECT_EQ(status->getTextColor(),
                      c.data.online ? cocos2d::Color4B(49, 147, 49, 255) : cocos2d::Color4B(158, 109, 88, 255))
                << c.what;
        } else {
            EXPECT_EQ(row->getChildByName("friend-status"), nullptr) << c.what;
        }
        // The next row goes to the same place, so this one has to leave first.
        row->removeFromParent();
    }
    FriendItemData sentRow = sent;
    auto* willSent = dynamic_cast<cocos2d::ui::Widget*>(place(sentRow, {})->getChildByName("friend-will-sent"));
    // The sent will stays visible in its button's place but takes no tap.
    EXPECT_FALSE(willSent->isTouchEnabled());
    auto* single = dynamic_cast<cocos2d::ui::Widget*>(place(asked, {})->getChildByName("friend-single-action"));
    EXPECT_FALSE(single->isTouchEnabled()) << "a sent request cannot be sent again";
    auto* unblock = dynamic_cast<cocos2d::ui::Widget*>(place(blocked, {})->getChildByName("friend-single-action"));
    EXPECT_TRUE(unblock->isTouchEnabled()) << "blocked wins over requested";
}

// The open area ends before the buttons, so its edge depends on the kind of row: x = 719 on a full
// row, somewhere above 610 and up to 620 with a pending will, and no further than 432 on a compact
// one.
TEST_F(FriendRows, ATapOpensTheRowOnlyLeftOfTheButtonsAndNotAfterADrag)
{
    // releaseY is used for the press too, so a case can move sideways but not up or down.
    struct Case {
        const char* what;
        bool compact, pendingWill;
        float pressX, releaseX;
        float releaseY;
        bool opens;
    };
    // x = 620 would open a full row without a pending will; here the extra button has moved the
    // edge. Movement counts as a drag from 9 on, while a slide of 8 from 300 to 308 is still a
    // tap.
    const Case cases[] = {
        {"full, left of the edge", false, false, 300, 300, 60, true},
        {"full, at the edge", false, false, 719, 719, 60, false},
        {"full, just left of the edge", false, false, 718, 718, 60, true},
        {"pending, past its edge", false, true, 620, 620, 60, false},
        {"pending, left of its edge", false, true, 610, 610, 60, true},
        {"compact, left", true, false, 400, 400, 48, true},
        {"compact, at the edge", true, false, 432, 432, 48, false},
        {"a drag of 9", false, false, 300, 309, 60, false},
        {"a slide of 8", false, false, 300, 308, 60, true},
    };
    for (const Case& c : cases) {
        FriendItemData data = rowData(c.compact);
        data.pendingWill = c.pendingWill;
        int opened = 0;
        FriendItemActions actions;
        actions.openAction = [&opened] { ++opened; };
        cocos2d::ui::Layout* row = place(data, actions);
        harness.touchBegan({c.pressX, c.releaseY});
        harness.touchEnded({c.releaseX, c.releaseY});
        harness.step();
        EXPECT_EQ(opened, c.opens ? 1 : 0) << c.what;
        // The row's callback refers to this pass's counter, so the row must not stay on the scene
        // after the pass ends.
        row->removeFromParent();
    }
    // A row without an open action lets taps through; its buttons still work.
    int flowers = 0;
    // leftAction belongs to the flower button, the left one of the two gift buttons.
    FriendItemActions gifts;
    gifts.leftAction = [&flowers] { ++flowers; };
    cocos2d::ui::Layout* row = place(rowData(false), gifts);
    EXPECT_FALSE(row->isTouchEnabled());
    // This is the flower button's position on a full row, as in the layout test above.
    harness.touchBegan({764, 64});
    harness.touchEnded({764, 64});
    harness.step();
    EXPECT_EQ(flowers, 1);
    row->removeFromParent();
}

} // namespace
} // namespace qarn::social
