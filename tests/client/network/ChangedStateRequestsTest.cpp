// The sales that wait behind a pending profile sync, and the refusals that say the server's state
// moved on (a sale of pieces or of a stack, a reset): those refresh the profile first, then fail.
#include "GrowthRequestsFixture.h"

using namespace gwtest;

namespace {

using Send = std::function<void(GameApiClient&, ProfileCallback)>;

// Pairs a sale with the address its request is expected at, so that one test body can run over
// every kind of sale.
struct Sale {
    const char* name;
    const char* address;
    Send send;
};

// The order matters: later tests pick the equipment sale as index 0 and the item sale as index 1.
const Sale kSales[] = {
    {"equipment sale", "pet.equipment.equip",
     [](GameApiClient& c, ProfileCallback cb) {
         c.sellEquipment(42, {{"equipment", 504, 3101, 1}}, cb);
     }},
    {"item sale", "item.sell",
     [](GameApiClient& c, ProfileCallback cb) { c.sellInventoryItem(42, "props", 1055, 77, 2, 5, cb); }},
};

class ChangedState : public ClientTest {
protected:
    // A mutation whose character did not read and whose refresh failed leaves a sync pending.
    void leaveSyncPending()
    {
        // The star succeeds but its reply has no character, so the client asks for the profile;
        // the 503 then answers that second request and the sync stays open.
        client->starPet(42, 11, 0, nullptr);
        transport->replyNext(200, "{\"success\":true}");
        transport->replyNext(503, "{}");
        // ASSERT_TRUE leaves the function with a plain return, which is why this helper returns
        // void.
        ASSERT_TRUE(client->profileSyncPending());
    }
};

TEST_F(ChangedState, SalesWaitBehindAPendingSyncAndSendNothing)
{
    // The code and level are what the seller's callback should receive. Level 1 stands for an
    // answer whose profile was not filled by a refresh.
    struct Refresh {
        const char* name;
        int status;
        std::string body;
        const char* code;
        int level;
    };
    const Refresh refreshes[] = {
        {"the refresh reads", 200, characterJson({7, 42, 33}), "PROFILE_SYNC_PENDING", 33},
        {"the refresh fails", 500, "{}", "PROFILE_SYNC_PENDING", 1},
        {"the session ended", 401, "{\"code\":\"INVALID_SESSION\"}", "INVALID_SESSION", 1},
    };
    for (const Sale& sale : kSales) {
        for (const Refresh& refresh : refreshes) {
            SCOPED_TRACE(std::string(sale.name) + ": " + refresh.name);
            // A round can end with an ended session or a sync still open, so each one starts from
            // a cleared session and a new login.
            client->clearSession();
            loginAs(42, "tok-1", characterJson({}));
            leaveSyncPending();
            // Counted after the sync is left pending, so the star and its failed refresh are not
            // part of the difference checked below.
            const size_t sent = transport->posted.size();
            ProfileAnswers answers;
            sale.send(*client, answers.callback());
            ASSERT_EQ(transport->posted.size(), sent + 1);
            EXPECT_EQ(transport->posted.back().address(), "character.profile") << "the sale is not sent";
            transport->replyNext(refresh.status, refresh.body);
            ASSERT_EQ(answers.seen.size(), 1u);
            // Even a refresh that reads well fails the sale. The caller gets the new profile, here
            // level 33, and has to start the sale again itself.
            EXPECT_FALSE(answers.last().ok);
            EXPECT_EQ(answers.last().error.code, refresh.code);
            EXPECT_EQ(answers.last().profile.level, refresh.level);
            // Checked again after the reply, since a sale held back and sent once the refresh is
            // done would show up only now.
            EXPECT_EQ(transport->posted.size(), sent + 1);
        }
    }
}

// These codes answer the caller only after a refresh, with the profile it brought (none when it
// failed) and the operation's own error.
TEST_F(ChangedState, ChangedCodesRefreshAndThenFail)
{
    struct Case {
        const char* name;
        const char* address;
        const char* code;
        Send send;
    };
    // Each code is paired with the operation that can receive it; the two reset codes share the
    // same call and differ only in the refusal.
    const Case cases[] = {
        {"equipment sale changed", "pet.equipment.equip", "EQUIPMENT_SALE_CHANGED", kSales[0].send},
        {"stack smaller", "item.sell", "ITEM_QUANTITY_NOT_ENOUGH", kSales[1].send},
        {"reset preview changed", "refresh.execute", "REFRESH_PREVIEW_CHANGED",
         [](GameApiClient& c, ProfileCallback cb) { c.executeRefresh(42, "pet", 11, 11102, "token", cb); }},
        {"already at base", "refresh.execute", "REFRESH_ALREADY_BASE",
         [](GameApiClient& c, ProfileCallback cb) { c.executeRefresh(42, "pet", 11, 11102, "token", cb); }},
    };
    for (const Case& c : cases) {
        // The refusal must reach the caller whether or not the refresh succeeds, so each code runs
        // both ways.
        for (bool refreshReads : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (refreshReads ? ", refresh reads" : ", refresh fails"));
            client->clearSession();
            loginAs(42, "tok-1", characterJson({}));
            ProfileAnswers answers;
            c.send(*client, answers.callback());
            EXPECT_EQ(transport->posted.back().address(), c.address);
            transport->replyNext(409, std::string("{\"code\":\"") + c.code + "\"}");
            ASSERT_TRUE(answers.seen.empty()) << "the caller waits for the refresh";
            ASSERT_EQ(transport->posted.back().address(), "character.profile");
            transport->replyNext(refreshReads ? 200 : 500, refreshReads ? characterJson({7, 42, 44}) : "{}");
            ASSERT_EQ(answers.seen.size(), 1u);
            EXPECT_FALSE(answers.last().ok);
            EXPECT_EQ(answers.last().error.code, c.code);
            // The status stays 409 even when the refresh itself answered 500, because the error
            // reported is the operation's and not the refresh's.
            EXPECT_EQ(answers.last().error.httpStatus, 409);
            EXPECT_EQ(answers.last().profile.level, refreshReads ? 44 : 1);
            // After a failed refresh the session keeps level 9 from the login, although the
            // profile handed to the caller shows level 1. A good refresh puts 44 in both.
            EXPECT_EQ(client->session().profile.level, refreshReads ? 44 : 9);
        }
    }
}

// The counterpart of the test above: the same three operations with a code that says nothing about
// changed state, so the answer must come at once.
TEST_F(ChangedState, OtherRefusalsOfTheSameOperationsAreNotRefreshed)
{
    const Send sends[] = {kSales[0].send, kSales[1].send,
                          [](GameApiClient& c, ProfileCallback cb) { c.executeRefresh(42, "pet", 11, 1, "t", cb); }};
    for (const Send& send : sends) {
        loginAs(42, "tok-1", characterJson({}));
        ProfileAnswers answers;
        send(*client, answers.callback());
        transport->replyNext(409, "{\"code\":\"INSUFFICIENT_DIAMONDS\"}");
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.last().error.code, "INSUFFICIENT_DIAMONDS");
        // A refresh would have been posted after the 409 and would still be waiting here, so zero
        // shows that none was sent.
        EXPECT_EQ(transport->unanswered(), 0u);
    }
}

} // namespace
