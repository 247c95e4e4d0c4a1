// The leaderboard request against the stand-in: what it sends, the callers that share one request,
// the reply cache within five minutes, and the failures that leave the cache as it was.
#include "LeaderboardFixture.h"

#include "records/LeaderboardRecords.h"

namespace qarn::leaderboard {
namespace {

// Runs the request tests on a steady clock the test moves by hand, so the age of a cached reply
// depends on elapsed and not on how long the test takes.
class LeaderboardRequestsAtTheStandIn : public leaderboardtest::LeaderboardTest {
protected:
    void SetUp() override
    {
        LeaderboardTest::SetUp();
        // The time starts one hour past the clock's epoch. The lambda reads elapsed on each call,
        // so a change to it takes effect at the next read.
        api().setSteadyClock([this] { return std::chrono::steady_clock::time_point{} + std::chrono::hours(1) + elapsed; });
    }
    void TearDown() override
    {
        // The clock lambda captures this fixture while the client is a process-wide instance, so
        // it is taken out before the fixture goes away.
        api().setSteadyClock(nullptr);
        LeaderboardTest::TearDown();
    }

    // What one callback reported. called tells "not answered yet" apart from "answered with a
    // failure", since ok is false in both.
    struct Answer {
        bool called = false;
        bool ok = false;
        LeaderboardViewData view;
        std::string message;
    };
    // The callback writes through raw pointers, so the Answer and the order list must outlive the
    // request. Callers that pass no order list leave no id behind.
    network::LeaderboardCallback into(Answer* answer, std::vector<int>* order = nullptr, int id = 0)
    {
        return [answer, order, id](bool ok, const LeaderboardViewData& view, const network::ApiError& error) {
            answer->called = true;
            answer->ok = ok;
            answer->view = view;
            answer->message = error.displayMessage();
            if (order)
                order->push_back(id);
        };
    }

    std::chrono::steady_clock::duration elapsed{};
};

TEST_F(LeaderboardRequestsAtTheStandIn, SharedRequestsCacheAndFailures)
{
    const network::CharacterProfile profile = enter();
    const int64_t account = api().session().accountId;

    // Two callers while one request is out: one request, both answered in call order.
    Answer first, second;
    std::vector<int> order;
    // No frame runs between these two calls, so the first request is still out when the second
    // caller arrives.
    api().getLeaderboard(account, "", into(&first, &order, 1));
    api().getLeaderboard(account, "", into(&second, &order, 2));
    ASSERT_TRUE(pump([&] { return first.called && second.called; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_EQ(transport->count("leaderboard.get"), 1u);
    rapidjson::Document sentBody;
    sentBody.Parse(transport->bodies.back().c_str());
    ASSERT_TRUE(sentBody.IsObject());
    const auto& payload = sentBody["payload"];
    EXPECT_EQ(payload["accountId"].GetInt64(), account);
    EXPECT_EQ(payload["limit"].GetInt(), 50);
    EXPECT_FALSE(payload.HasMember("type")) << "an empty type asks for every board";
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_GE(first.view.ownPlayerPowerRank, 1);
    // Stops the test here if there is no section, because the next line reads the first one.
    ASSERT_FALSE(first.view.personalRanking.sections.empty());
    EXPECT_EQ(first.view.personalRanking.sections[0].headerTitle, profile.name);
    EXPECT_EQ(second.view.ownPlayerPowerRank, first.view.ownPlayerPowerRank);

    // Within five minutes the cached reply is read again, before the call returns.
    elapsed = std::chrono::minutes(4);
    Answer cached;
    // There is no pump after this call: called must already be true on return, which a reply from
    // the server could not achieve.
    api().getLeaderboard(account, "", into(&cached));
    EXPECT_TRUE(cached.called);
    EXPECT_TRUE(cached.ok);
    EXPECT_EQ(cached.view.personalRanking.sections[0].headerTitle, profile.name);
    EXPECT_EQ(transport->count("leaderboard.get"), 1u);

    struct Case {
        const char* what;
        int status;
        const char* body;
        // Left empty where the exact text is not pinned; the test then asks just for some message.
        std::string message;
    } cases[] = {
        {"a server error", 500, R"({"code":"SERVER_ERROR"})", ""},
        {"a reply that does not read", 200, "[1,2]", "Chưa tải đủ dữ liệu Bảng xếp hạng."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock goes from 4 to 9 minutes, then to 14. Both steps are past the five-minute
        // window, so a new request has to go out.
        elapsed += std::chrono::minutes(5);
        answer("leaderboard.get", c.status, c.body);
        // The transport's count runs on through the whole test, so each case compares against its
        // own starting value.
        const size_t before = transport->count("leaderboard.get");
        Answer failed;
        api().getLeaderboard(account, "", into(&failed));
        ASSERT_TRUE(pump([&] { return failed.called; }));
        EXPECT_EQ(transport->count("leaderboard.get"), before + 1);
        EXPECT_FALSE(failed.ok);
        EXPECT_FALSE(failed.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(failed.message, c.message);
        }
        // The last good reply still answers within the window.
        Answer kept;
        // At 9 minutes the good reply is itself 9 minutes old, yet this call must get it at once
        // with no new request. The failed attempt therefore holds off another one at the same
        // clock time, while the next case, five minutes on, must send again.
        api().getLeaderboard(account, "", into(&kept));
        EXPECT_TRUE(kept.called);
        EXPECT_TRUE(kept.ok);
        EXPECT_EQ(kept.view.personalRanking.sections[0].headerTitle, profile.name);
        EXPECT_EQ(transport->count("leaderboard.get"), before + 1);
    }
}

} // namespace
} // namespace qarn::leaderboard
