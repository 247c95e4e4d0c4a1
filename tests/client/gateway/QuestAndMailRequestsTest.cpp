// The quest, alchemy, mail and gift code operations on the scripted transport.
#include "GatewayFixture.h"

using namespace gwtest;

namespace {

// The cases log in account 42, call one client operation, compare the posted address and payload,
// answer through the scripted transport and check what the callback received. Operations that
// change the character may post a second request, for the profile; the callback then waits until
// answerRefresh has replied to it, and a failed refresh does not turn the success into a failure.
// The checks on unanswered() prove that no further request was posted. Most inputs are table rows,
// and SCOPED_TRACE names the row that failed.
const char* const kQuests =
    R"({"characterId":7,"businessDate":"2026-01-02","quests":[{"key":"q1","kind":"daily","name":"n",
    "description":"d","iconPath":"/assets/icons/1.bin","status":"ready","actionParamsJson":"{}","progress":1,
    "target":1}]})";
// Both quests are complete and valid on their own; only the repeated key "q1" breaks a rule, and
// the whole reply must be rejected for it.
const char* const kDuplicateQuests =
    R"({"characterId":7,"businessDate":"2026-01-02","quests":[
    {"key":"q1","kind":"daily","name":"n","description":"d","iconPath":"/assets/icons/1.bin","status":"ready",
     "actionParamsJson":"{}","progress":1,"target":1},
    {"key":"q1","kind":"daily","name":"n","description":"d","iconPath":"/assets/icons/1.bin","status":"ready",
     "actionParamsJson":"{}","progress":1,"target":1}]})";

// `tail` is put before the closing brace, so it has to start with a comma, as in
// ",\"coins\":1500", or be empty.
std::string alchemyJson(const std::string& tail)
{
    return "{\"businessDate\":\"2026-01-02\",\"used\":1,\"dailyLimit\":5,\"remaining\":4,\"diamondCost\":20,"
           "\"multiplier\":2,\"baseCoin\":1000,\"diamonds\":80,\"awardedCoin\":2000" +
        tail + "}";
}

class QuestAndMail : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", characterJson({}));
    }
    // The profile request must be the latest one posted when this is called. A failure is answered
    // with status 500 and an empty body.
    void answerRefresh(bool succeed)
    {
        ASSERT_EQ(transport->posted.back().address(), "character.profile");
        CharacterSpec spec;
        spec.level = 12;
        transport->replyNext(succeed ? 200 : 500, succeed ? characterJson(spec) : "");
    }
};

TEST_F(QuestAndMail, QuestStateAndClaim)
{
    // `refresh` tells whether a profile request must follow the reply, which is the case only for
    // a claim that was accepted and well formed.
    struct Row {
        const char* name;
        bool claim;
        int64_t status;
        const char* body;
        bool ok;
        const char* code;
        const char* message;
        bool refresh;
    } rows[] = {
        {"state", false, 200, kQuests, true, "", "", false},
        {"state breaking a rule", false, 200, kDuplicateQuests, false, "",
         "Không thể thực hiện thao tác. Vui lòng thử lại.", false},
        {"state refused", false, 503, R"({"code":"SERVER_BUSY"})", false, "SERVER_BUSY", "", false},
        {"claim", true, 200, kQuests, true, "", "", true},
        {"claim breaking a rule", true, 200, kDuplicateQuests, false, "",
         "Không thể thực hiện thao tác. Vui lòng thử lại.", false},
        {"claim of another day", true, 409, R"({"code":"QUEST_DAY_CHANGED"})", false, "QUEST_DAY_CHANGED", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows without a refresh run once; the others run again with the refresh failing, and the
        // callback must report the same success.
        for (bool refreshSucceeds : {true, false}) {
            if (!row.refresh && !refreshSucceeds)
                continue;
            int calls = 0;
            auto done = [&](bool ok, const QuestState& state, const ApiError& e) {
                ++calls;
                EXPECT_EQ(ok, row.ok);
                EXPECT_EQ(e.code, row.code);
                EXPECT_EQ(e.message, row.message);
                // A rejected reply must hand over an empty state, not the quests read before the
                // rule was broken.
                EXPECT_EQ(state.quests.size(), row.ok ? 1u : 0u);
            };
            if (row.claim) {
                client->claimQuest(42, "q1", "2026-01-02", done);
                EXPECT_EQ(transport->posted.back().payload(),
                          "{\"accountId\":42,\"accessToken\":\"tok-1\",\"questKey\":\"q1\","
                          "\"businessDate\":\"2026-01-02\"}");
            } else {
                client->getQuests(42, done);
                EXPECT_EQ(transport->posted.back().payload(), "{\"accountId\":42,\"accessToken\":\"tok-1\"}");
            }
            EXPECT_EQ(transport->posted.back().address(), row.claim ? "quests.claim" : "quests.state");
            transport->replyNext(row.status, row.body);
            if (row.refresh) {
                // The claim is already accepted here, but the caller is told only after the
                // profile request has ended.
                EXPECT_EQ(calls, 0);
                answerRefresh(refreshSucceeds);
            }
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(transport->unanswered(), 0u);
        }
    }
}

TEST_F(QuestAndMail, AlchemyPayloadAndCraftCommitAgainstRefresh)
{
    // The login profile has 100 coins and 5 diamonds, so these values in a row mean that the
    // balances were left alone. A craft reply with coins sets both balances from its own body,
    // 1500 and 80.
    struct Row {
        const char* name;
        bool craft;
        std::string body;
        bool refresh;
        int64_t coinsAfter, diamondsAfter;
    } rows[] = {
        {"state with coins changes no balance", false, alchemyJson(",\"coins\":1500"), false, 100, 5},
        {"craft with coins commits both", true, alchemyJson(",\"coins\":1500"), false, 1500, 80},
        {"craft without coins refreshes", true, alchemyJson(""), true, 100, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Logging in again restores 100 and 5, which the craft row before may have replaced.
        loginAs(42, "tok-1", characterJson({}));
        AlchemyState shown;
        // A craft sends the day and the use count of the state the player was shown; the state
        // request goes out with the defaults, an empty date and 0.
        if (row.craft) {
            shown.businessDate = "2026-01-02";
            shown.used = 1;
        }
        int calls = 0;
        int64_t coinsAtCallback = -1;
        client->alchemy(42, row.craft, shown, [&](bool ok, const AlchemyState& state, const ApiError& e) {
            ++calls;
            EXPECT_TRUE(ok);
            EXPECT_TRUE(e.empty());
            EXPECT_EQ(state.awardedCoin, 2000);
            // Read inside the callback to prove that the balance is stored before the caller is
            // told.
            coinsAtCallback = client->session().profile.coins;
        });
        EXPECT_EQ(transport->posted.back().address(), row.craft ? "alchemy.craft" : "alchemy.state");
        EXPECT_EQ(transport->posted.back().payload(),
                  row.craft ? "{\"accountId\":42,\"accessToken\":\"tok-1\",\"businessDate\":\"2026-01-02\","
                              "\"expectedUsed\":1}"
                            : "{\"accountId\":42,\"accessToken\":\"tok-1\",\"businessDate\":\"\",\"expectedUsed\":0}");
        transport->replyNext(200, row.body);
        if (row.refresh) {
            EXPECT_EQ(calls, 0) << "the refresh answers first";
            // The refresh fails on purpose: the craft still counts as a success and the balances
            // keep their old values.
            answerRefresh(false);
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(coinsAtCallback, row.coinsAfter);
        EXPECT_EQ(client->session().profile.diamonds, row.diamondsAfter);
        EXPECT_EQ(transport->unanswered(), 0u);
    }
    // Both bodies are valid JSON but not a usable state: one lacks nearly all its fields, the
    // other is an array. `ok` starts as true, so a callback that never runs fails the case too.
    for (const char* body : {R"({"used":1})", "[]"}) {
        bool ok = true;
        std::string message;
        client->alchemy(42, true, {}, [&](bool r, const AlchemyState&, const ApiError& e) {
            ok = r;
            message = e.message;
        });
        transport->replyNext(200, body);
        EXPECT_FALSE(ok);
        EXPECT_EQ(message, "Không thể thực hiện thao tác. Vui lòng thử lại.");
        // Still the login value, because the last row above ended with a failed refresh.
        EXPECT_EQ(client->session().profile.coins, 100);
        EXPECT_EQ(transport->unanswered(), 0u) << "nothing is refreshed";
    }
}

TEST_F(QuestAndMail, MailboxAndBadgeTables)
{
    // The first row sends two mails and expects one, as the entry with id 0 is dropped. An empty
    // list is valid, but a missing list, a list of another type or a body that is not JSON makes
    // the whole mailbox invalid.
    struct Box {
        const char* body;
        bool ok;
        const char* message;
        size_t mails;
    } boxes[] = {
        {R"({"unreadCount":1,"mails":[{"id":4},{"id":0}]})", true, "", 1},
        {R"({"mails":[]})", true, "", 0},
        {R"({"unreadCount":1})", false, "Dữ liệu hộp thư không hợp lệ.", 0},
        {R"({"mails":"none"})", false, "Dữ liệu hộp thư không hợp lệ.", 0},
        {"mails", false, "Dữ liệu hộp thư không hợp lệ.", 0},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.body);
        bool called = false;
        client->getMailbox(42, [&](bool ok, const MailboxState& state, const ApiError& e) {
            called = true;
            EXPECT_EQ(ok, box.ok);
            EXPECT_EQ(e.message, box.message);
            // An unusable mailbox carries only a message, with no code and no HTTP status, unlike
            // the badge below, which reports INVALID_PAYLOAD.
            EXPECT_TRUE(e.code.empty());
            EXPECT_EQ(e.httpStatus, 0);
            EXPECT_EQ(state.mails.size(), box.mails);
        });
        EXPECT_EQ(transport->posted.back().address(), "mail.state");
        EXPECT_EQ(transport->posted.back().payload(), "{\"accountId\":42,\"accessToken\":\"tok-1\"}");
        transport->replyNext(200, box.body);
        EXPECT_TRUE(called);
    }

    // A negative count is accepted and becomes 0. Fractions, strings and 2147483648, one more than
    // an int32_t holds, are refused instead of being rounded, converted or wrapped.
    struct Badge {
        int64_t status;
        const char* body;
        bool ok;
        int32_t count;
        const char* code;
    } badges[] = {
        {200, R"({"count":3})", true, 3, ""},
        {200, R"({"count":-3})", true, 0, ""},
        {200, R"({"count":2.5})", false, 0, "INVALID_PAYLOAD"},
        {200, R"({"count":"3"})", false, 0, "INVALID_PAYLOAD"},
        {200, R"({"count":2147483648})", false, 0, "INVALID_PAYLOAD"},
        {200, R"({})", false, 0, "INVALID_PAYLOAD"},
        {200, "3", false, 0, "INVALID_PAYLOAD"},
        {401, R"({"code":"SESSION_ENDED"})", false, 0, "SESSION_ENDED"},
    };
    for (const auto& badge : badges) {
        SCOPED_TRACE(badge.body);
        bool called = false;
        client->getMailBadge(42, [&](bool ok, int32_t count, const ApiError& e) {
            called = true;
            EXPECT_EQ(ok, badge.ok);
            EXPECT_EQ(count, badge.count);
            EXPECT_EQ(e.code, badge.code);
            // The reply itself arrived with status 200, so an error found in its body must not
            // claim an HTTP failure. The 401 row is left out, as its error comes from the server.
            if (!badge.ok && badge.status == 200) {
                EXPECT_EQ(e.httpStatus, 0);
            }
        });
        EXPECT_EQ(transport->posted.back().address(), "mail.badge");
        transport->replyNext(badge.status, badge.body);
        EXPECT_TRUE(called);
    }
}

TEST_F(QuestAndMail, ReadCloseClaimAndRedeem)
{
    bool readOk = false;
    // The id is 2^53 + 1, the first whole number a double cannot hold; if it passed through one,
    // the payload would end in 992.
    client->readMail(42, 9007199254740993, [&](bool ok, const ApiError&) { readOk = ok; });
    EXPECT_EQ(transport->posted.back().address(), "mail.read");
    EXPECT_EQ(transport->posted.back().payload(),
              "{\"accountId\":42,\"accessToken\":\"tok-1\",\"mailId\":9007199254740993}");
    // The body is not JSON and the call still succeeds, so the status alone decides.
    transport->replyNext(200, "not read");
    EXPECT_TRUE(readOk);

    // Only a JSON true counts as deleted: the number 1, a missing field and an unreadable body all
    // give false while the close itself succeeds. With a 404 the flag is ignored even though the
    // body sets it.
    struct Close {
        int64_t status;
        const char* body;
        bool ok, deleted;
    } closes[] = {
        {200, R"({"deleted":true})", true, true},
        {200, R"({})", true, false},
        {200, R"({"deleted":1})", true, false},
        {200, "gone", true, false},
        {404, R"({"code":"MAIL_NOT_FOUND","deleted":true})", false, false},
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.body);
        // Both start as the opposite of what is expected, so a callback that is not called cannot
        // pass.
        bool ok = !close.ok, deleted = !close.deleted;
        client->closeMail(42, 5, [&](bool r, bool d, const ApiError&) {
            ok = r;
            deleted = d;
        });
        EXPECT_EQ(transport->posted.back().address(), "mail.close");
        transport->replyNext(close.status, close.body);
        EXPECT_EQ(ok, close.ok);
        EXPECT_EQ(deleted, close.deleted);
    }

    // Three operations whose reply is followed by a profile request, wrapped so that they share
    // one loop. The gift code goes out as typed: its outer spaces stay and the quote inside it is
    // escaped.
    struct Refreshing {
        const char* address;
        std::string payload;
        std::function<void(StatusCallback)> call;
    } refreshing[] = {
        {"mail.claim", "{\"accountId\":42,\"accessToken\":\"tok-1\",\"mailId\":5}",
         [&](StatusCallback cb) { client->claimMail(42, 5, std::move(cb)); }},
        {"mail.claim-all", "{\"accountId\":42,\"accessToken\":\"tok-1\"}",
         [&](StatusCallback cb) { client->claimAllMails(42, std::move(cb)); }},
        {"giftcode.redeem", "{\"accountId\":42,\"accessToken\":\"tok-1\",\"code\":\"  tet\\\"2026 \"}",
         [&](StatusCallback cb) { client->redeemGiftCode(42, "  tet\"2026 ", std::move(cb)); }},
    };
    for (const auto& op : refreshing) {
        SCOPED_TRACE(op.address);
        for (bool refreshSucceeds : {true, false}) {
            int calls = 0;
            op.call([&](bool ok, const ApiError& e) {
                ++calls;
                EXPECT_TRUE(ok);
                EXPECT_TRUE(e.empty());
            });
            EXPECT_EQ(transport->posted.back().address(), op.address);
            EXPECT_EQ(transport->posted.back().payload(), op.payload);
            transport->replyNext(200, "{}");
            // The operation's own reply must not reach the caller yet.
            EXPECT_EQ(calls, 0);
            answerRefresh(refreshSucceeds);
            EXPECT_EQ(calls, 1);
        }
        ApiError error;
        // The refused call comes after the successful ones and must end with its own reply,
        // passing on the server's code.
        op.call([&](bool ok, const ApiError& e) {
            EXPECT_FALSE(ok);
            error = e;
        });
        transport->replyNext(409, R"({"code":"GIFT_CODE_ALREADY_USED"})");
        EXPECT_EQ(error.code, "GIFT_CODE_ALREADY_USED");
        EXPECT_EQ(transport->unanswered(), 0u) << "no refresh after a refusal";
        // A caller may pass no callback: the reply and the refresh must still run through without
        // calling it.
        op.call(nullptr);
        transport->replyNext(200, "{}");
        answerRefresh(true);
    }
}

} // namespace
