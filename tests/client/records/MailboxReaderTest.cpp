// The mailbox reader: mails with an id above 0 and attachments of a kind and a quantity, in order.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "records/MailboxState.h"

namespace qarn::network {
namespace {

using testing::parseJson;

// What decides acceptance is an object with a "mails" array; an empty array is enough. In the last
// row 3 and 9 stay, while a missing id, 0, -4, the string "5" and the bare number 7 each drop one
// entry without refusing the reply.
TEST(MailboxReader, Table)
{
    struct Row {
        const char* name;
        const char* json;
        bool accepted;
        std::vector<int64_t> ids;
    } rows[] = {
        {"no mails", R"({"unreadCount":2})", false, {}},
        {"mails not an array", R"({"mails":{}})", false, {}},
        {"not an object", R"([{"mails":[]}])", false, {}},
        {"empty mailbox", R"({"characterId":7,"maxMail":100,"totalCount":0,"unreadCount":0,"mails":[]})", true, {}},
        {"ids that drop mails",
         R"({"mails":[{"id":3},{"subject":"no id"},{"id":0},{"id":-4},{"id":"5"},7,{"id":9}]})",
         true,
         {3, 9}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MailboxState state;
        // A marker that a refused reply must leave in place, which shows that the reader checks
        // the reply before it writes to the state.
        state.serverTime = "kept";
        EXPECT_EQ(readMailboxState(parseJson(row.json), &state), row.accepted);
        if (!row.accepted) {
            EXPECT_EQ(state.serverTime, "kept");
            continue;
        }
        // Stops here on a mismatch, since the loop below indexes both lists by the same position.
        ASSERT_EQ(state.mails.size(), row.ids.size());
        for (size_t i = 0; i < row.ids.size(); ++i)
            EXPECT_EQ(state.mails[i].id, row.ids[i]);
    }
    // The JSON would be accepted, so the null output alone causes the refusal.
    EXPECT_FALSE(readMailboxState(parseJson(R"({"mails":[]})"), nullptr));
}

// A reply of any length keeps the first 100 mails, in order.
TEST(MailboxReader, KeepsTheFirstHundredMails)
{
    // One below the limit, at it, one above it and far above it.
    const std::pair<int, size_t> cases[] = {{99, 99}, {100, 100}, {101, 100}, {5000, 100}};
    for (const auto& [sent, kept] : cases) {
        std::string json = R"({"mails":[)";
        // Ids count up from 1, so the mail at position i must have id i+1. With 5000 sent, keeping
        // the last hundred instead would start at 4901 and fail at once.
        for (int i = 1; i <= sent; ++i)
            json += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
        json += "]}";
        MailboxState state;
        ASSERT_TRUE(readMailboxState(parseJson(json), &state)) << sent;
        ASSERT_EQ(state.mails.size(), kept) << sent;
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(state.mails[i].id, static_cast<int64_t>(i + 1)) << sent;
    }
}

TEST(MailboxReader, MailsAndAttachments)
{
    MailboxState state;
    // Of the six rewards the first two stay. The others fall out for a quantity of 0, a missing
    // rewardType, an empty rewardType and an entry that is not an object. The first reward has
    // itemType 0 and type 3, so it takes 3; the second has itemType 4, which wins over its type 3.
    ASSERT_TRUE(readMailboxState(parseJson(R"({"characterId":7,"maxMail":100,"totalCount":3,"unreadCount":2,
        "serverTime":"2026-01-02T08:00:00","mails":[{"id":4,"mailType":"gift","sender":"GM","subject":"Quà",
        "content":"Nhận quà","status":"unread","createdAt":"a","expiresAt":"b","isRead":false,"hasAttachments":true,
        "isClaimed":"no","rewards":[
          {"rewardType":"Item","quantity":2,"templateId":1012,"itemType":0,"type":3,"petId":1,"name":"Bình",
           "iconPath":"/assets/icons/1012.bin","rankId":2,"rank":"C"},
          {"rewardType":"Item","quantity":1,"itemType":4,"type":3},
          {"rewardType":"Coin","quantity":0},
          {"quantity":5},
          {"rewardType":"","quantity":5},
          "x"]}]})"),
                                 &state));
    EXPECT_EQ(state.characterId, 7);
    EXPECT_EQ(state.maxMail, 100);
    // The counts come from the reply's own members and are not derived from the list: 3 is
    // reported although one mail is sent.
    EXPECT_EQ(state.totalCount, 3);
    EXPECT_EQ(state.unreadCount, 2);
    EXPECT_EQ(state.serverTime, "2026-01-02T08:00:00");
    ASSERT_EQ(state.mails.size(), 1u);
    const CharacterMail& mail = state.mails[0];
    EXPECT_EQ(mail.mailType, "gift");
    EXPECT_EQ(mail.sender, "GM");
    EXPECT_EQ(mail.subject, "Quà");
    EXPECT_EQ(mail.content, "Nhận quà");
    EXPECT_EQ(mail.status, "unread");
    EXPECT_EQ(mail.createdAt, "a");
    EXPECT_EQ(mail.expiresAt, "b");
    EXPECT_FALSE(mail.isRead);
    EXPECT_TRUE(mail.hasAttachments);
    EXPECT_FALSE(mail.isClaimed) << "flags only from booleans";
    // Checked before indexing; it also shows that a bad reward is dropped without dropping its
    // mail.
    ASSERT_EQ(mail.rewards.size(), 2u);
    const CharacterMail::Reward& r = mail.rewards[0];
    EXPECT_EQ(r.rewardType, "Item");
    EXPECT_EQ(r.quantity, 2);
    EXPECT_EQ(r.templateId, 1012);
    EXPECT_EQ(r.itemType, 3) << "\"type\" when \"itemType\" is 0";
    EXPECT_EQ(r.petId, 1);
    EXPECT_EQ(r.name, "Bình");
    EXPECT_EQ(r.iconPath, "/assets/icons/1012.bin");
    EXPECT_EQ(r.rankId, 2);
    EXPECT_EQ(r.rank, "C");
    EXPECT_EQ(mail.rewards[1].itemType, 4);
}

} // namespace
} // namespace qarn::network
