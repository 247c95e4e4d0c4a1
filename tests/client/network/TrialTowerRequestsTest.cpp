// The trial tower operations on the scripted transport: what each reply commits (the state, the
// character of the same account) and when it queues a profile refresh, the sweep status's
// required placement, and the finish and cancel addresses.
#include "GatewayFixture.h"

using namespace gwtest;

namespace {

std::string character(int level, int towerFloor, int64_t accountId = 42)
{
    CharacterSpec spec;
    spec.level = level;
    spec.accountId = accountId;
    std::string json = characterJson(spec);
    json.pop_back();
    return json + ",\"trialTower\":{\"currentFloor\":" + std::to_string(towerFloor) + "}}";
}

class TrialTowerRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", character(9, 4));
    }
    size_t refreshes() const
    {
        return std::count_if(transport->posted.begin(), transport->posted.end(),
                             [](const Posted& p) { return p.address() == "character.profile"; });
    }
    const CharacterProfile& committed() const { return client->session().profile; }
};

TEST_F(TrialTowerRequests, StateCommitsAndRefreshesOnlyWhenTheFloorRose)
{
    struct Row {
        const char* name;
        int64_t accountId;
        int64_t status;
        std::string body;
        bool ok;
        std::string message;
        int committedFloor;
        size_t refreshes;
    } rows[] = {
        {"rose", 42, 200, R"({"state":{"currentFloor":5,"highestFloor":4}})", true, "", 5, 1},
        {"same floor", 42, 200, R"({"currentFloor":4})", true, "", 4, 0},
        {"empty object", 42, 200, "{}", true, "", 1, 0},
        {"another account", 43, 200, R"({"currentFloor":9})", true, "", 4, 0},
        {"not JSON", 42, 200, "oops", false, "Dữ liệu Tháp Thử Luyện không hợp lệ.", 4, 0},
        {"array", 42, 200, "[{}]", false, "Dữ liệu Tháp Thử Luyện không hợp lệ.", 4, 0},
        {"refused", 42, 500, R"({"code":"SERVER_ERROR"})", false, "", 4, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        loginAs(42, "tok-1", character(9, 4));
        transport->posted.clear();
        int calls = 0;
        TrialTowerState state;
        client->getTrialTowerState(row.accountId, [&](bool ok, const TrialTowerState& s, const ApiError& e) {
            ++calls;
            EXPECT_EQ(ok, row.ok);
            EXPECT_EQ(e.message, row.message);
            state = s;
        });
        EXPECT_EQ(transport->posted.back().address(), "trial-tower.state");
        EXPECT_EQ(transport->posted.back().payload(),
                  R"({"accountId":)" + std::to_string(row.accountId) + R"(,"accessToken":"tok-1"})");
        transport->replyNext(row.status, row.body);
        ASSERT_EQ(calls, 1) << "answered at once, without waiting for the refresh";
        EXPECT_EQ(committed().trialTower.currentFloor, row.committedFloor);
        EXPECT_EQ(refreshes(), row.refreshes);
        if (!row.ok) {
            EXPECT_EQ(state.currentFloor, 1);
        }
        while (transport->unanswered() > 0)
            transport->replyNext(200, character(9, row.committedFloor));
    }
}

TEST_F(TrialTowerRequests, RefreshAndSweepEndCommitTheirCharacterOrRefresh)
{
    struct Row {
        const char* name;
        std::string body;
        bool ok;
        std::string message;
        int level;
        int floor;
        size_t refreshes;
    } rows[] = {
        {"own character", R"({"state":{"currentFloor":1,"runId":2},"character":)" + character(13, 30) + "}", true, "",
         13, 1, 0},
        {"no character", R"({"state":{"currentFloor":1,"runId":2}})", true, "", 9, 1, 1},
        {"another account's character", R"({"currentFloor":2,"character":)" + character(15, 30, 43) + "}", true, "", 9,
         2, 1},
        {"unreadable character", R"({"currentFloor":2,"character":{"id":"x"}})", true, "", 9, 2, 1},
        {"not an object", "7", false, "?", 9, 4, 0},
    };
    struct Op {
        const char* name;
        std::function<void(GameApiClient&, GameApiClient::TrialTowerStateCallback)> send;
        std::string address;
        std::string payload;
        std::string unreadable;
    } ops[] = {
        {"refresh, buying", [](GameApiClient& c, auto cb) { c.refreshTrialTower(42, true, cb); }, "trial-tower.refresh",
         R"({"accountId":42,"accessToken":"tok-1","purchaseIfNeeded":true})",
         "Dữ liệu làm mới Tháp Thử Luyện không hợp lệ."},
        {"refresh, free only", [](GameApiClient& c, auto cb) { c.refreshTrialTower(42, false, cb); },
         "trial-tower.refresh", R"({"accountId":42,"accessToken":"tok-1","purchaseIfNeeded":false})",
         "Dữ liệu làm mới Tháp Thử Luyện không hợp lệ."},
        {"finish", [](GameApiClient& c, auto cb) { c.finishTrialTowerSweep(42, true, cb, "sw-\"1"); },
         "trial-tower.sweep.finish", R"({"accountId":42,"accessToken":"tok-1","instant":true,"sweepId":"sw-\"1"})",
         "Dữ liệu quét Tháp Thử Luyện không hợp lệ."},
        {"cancel", [](GameApiClient& c, auto cb) { c.finishTrialTowerSweep(42, false, cb, "sw-2"); },
         "trial-tower.sweep.cancel", R"({"accountId":42,"accessToken":"tok-1","instant":false,"sweepId":"sw-2"})",
         "Dữ liệu quét Tháp Thử Luyện không hợp lệ."},
    };
    for (const auto& op : ops) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(op.name) + ": " + row.name);
            loginAs(42, "tok-1", character(9, 4));
            transport->posted.clear();
            int calls = 0;
            op.send(*client, [&](bool ok, const TrialTowerState& s, const ApiError& e) {
                ++calls;
                EXPECT_EQ(ok, row.ok);
                EXPECT_EQ(e.message, row.ok ? "" : op.unreadable);
                EXPECT_EQ(s.currentFloor, row.ok ? row.floor : 1);
            });
            EXPECT_EQ(transport->posted.back().address(), op.address);
            EXPECT_EQ(transport->posted.back().payload(), op.payload);
            transport->replyNext(200, row.body);
            ASSERT_EQ(calls, 1);
            EXPECT_EQ(committed().level, row.level);
            EXPECT_EQ(committed().trialTower.currentFloor, row.floor) << "the reply's state replaces the character's";
            EXPECT_EQ(refreshes(), row.refreshes);
            while (transport->unanswered() > 0)
                transport->replyNext(500, "{}");
        }
    }
}

TEST_F(TrialTowerRequests, SweepStartCommitsOnlyTheState)
{
    int calls = 0;
    client->startTrialTowerSweep(42, 20, [&](bool ok, const TrialTowerState& s, const ApiError& e) {
        ++calls;
        EXPECT_TRUE(ok) << e.message;
        EXPECT_EQ(s.sweepStatus, "Running");
    });
    EXPECT_EQ(transport->posted.back().address(), "trial-tower.sweep.start");
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1","targetFloor":20})");
    transport->replyNext(200,
                         R"({"state":{"currentFloor":4,"sweep":{"status":"Running","sweepId":"s1","targetFloor":20}},
        "character":)" + character(13, 4) +
                             "}");
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(committed().level, 9) << "the character of a sweep start is not read";
    EXPECT_EQ(committed().trialTower.sweepStatus, "Running");
    EXPECT_EQ(refreshes(), 0u);

    bool failed = false;
    client->startTrialTowerSweep(42, 20, [&](bool ok, const TrialTowerState&, const ApiError& e) {
        failed = !ok && e.message == "Dữ liệu quét Tháp Thử Luyện không hợp lệ.";
    });
    transport->replyNext(200, "\"Running\"");
    EXPECT_TRUE(failed);
}

TEST_F(TrialTowerRequests, SweepStatusNeedsTheSweepInsideTheState)
{
    struct Row {
        const char* name;
        std::string body;
        bool ok;
    } rows[] = {
        {"inside the state", R"({"state":{"currentFloor":7,"sweep":{"status":"Completed","nextFloor":9}}})", true},
        {"empty sweep inside", R"({"state":{"sweep":{}}})", true},
        {"no sweep", R"({"state":{"currentFloor":7}})", false},
        {"sweep beside the state", R"({"state":{"currentFloor":7},"sweep":{"status":"Running"}})", false},
        {"no state", R"({"currentFloor":7,"sweep":{"status":"Running"}})", false},
        {"state not an object", R"({"state":[{"sweep":{}}]})", false},
        {"not JSON", "{", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        transport->posted.clear();
        int calls = 0;
        client->getTrialTowerSweepStatus(42, [&](bool ok, const TrialTowerState& s, const ApiError& e) {
            ++calls;
            EXPECT_EQ(ok, row.ok);
            EXPECT_EQ(e.code, row.ok ? "" : "TRIAL_TOWER_DATA_INVALID");
            EXPECT_EQ(e.httpStatus, 0);
            EXPECT_TRUE(e.message.empty());
            if (row.ok && s.currentFloor == 7) {
                EXPECT_EQ(s.sweepStatus, "Completed");
            }
        });
        EXPECT_EQ(transport->posted.back().address(), "trial-tower.sweep.status");
        EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1"})");
        transport->replyNext(200, row.body);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(committed().trialTower.currentFloor, 4) << "a status poll commits nothing";
        EXPECT_EQ(refreshes(), 0u);
    }
}

} // namespace
