#include "GatewayFixture.h"

#include <thread>

#include "network/GatewayRequestQueue.h"

using namespace gwtest;

TEST(GatewayRequestQueueStates, StaleAndRepeatedCompletionsChangeNothing)
{
    GatewayRequestQueue queue;
    std::vector<GatewayRequestQueue::Completion> completions;
    std::vector<int> started;
    for (int i = 1; i <= 3; ++i)
        queue.enqueue([&, i](const GatewayRequestQueue::Completion& done) {
            started.push_back(i);
            completions.push_back(done);
        });
    EXPECT_EQ(started, std::vector<int>{1});
    completions[0]();
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    completions[0](); // an older task's completion
    completions[1]();
    completions[1](); // the same completion twice
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.inFlight());
    EXPECT_EQ(queue.sequence(), 3u);
    completions[2]();
    EXPECT_FALSE(queue.inFlight());
}

// At exit the waiting calls are dropped while the engine runs (they hold their scenes); the one in
// flight still completes, and the queue takes calls again.
TEST(GatewayRequestQueueStates, DroppingTheWaitingTasksLetsGoOfWhatTheyHold)
{
    GatewayRequestQueue queue;
    auto held = std::make_shared<int>(0);
    GatewayRequestQueue::Completion first;
    std::vector<int> started;
    queue.enqueue([&](const GatewayRequestQueue::Completion& done) {
        started.push_back(1);
        first = done;
    });
    for (int i = 2; i <= 3; ++i)
        queue.enqueue([&, i, held](const GatewayRequestQueue::Completion&) { started.push_back(i); });
    EXPECT_EQ(held.use_count(), 3);
    queue.dropWaiting();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(queue.waiting(), 0u);
    first();
    EXPECT_FALSE(queue.inFlight());
    queue.enqueue([&](const GatewayRequestQueue::Completion& done) {
        started.push_back(4);
        done();
    });
    EXPECT_EQ(started, (std::vector<int>{1, 4}));
}

TEST(GatewayRequestQueueStates, SynchronousCompletionsRunInOrderWithoutRecursion)
{
    GatewayRequestQueue queue;
    std::vector<int> order;
    int depth = 0, maxDepth = 0;
    std::function<void(int)> add = [&](int i) {
        queue.enqueue([&, i](const GatewayRequestQueue::Completion& done) {
            maxDepth = std::max(maxDepth, ++depth);
            order.push_back(i);
            if (i < 50)
                add(i + 1); // queued from inside: waits for this task's completion
            done();
            --depth;
        });
    };
    add(1);
    EXPECT_EQ(order.size(), 50u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(maxDepth, 1);
    EXPECT_FALSE(queue.inFlight());
}

using GatewayTransportTest = ClientTest;

TEST_F(GatewayTransportTest, OneInFlightAndACallbackCallingAgainWaitsBehindTheQueue)
{
    std::vector<std::string> events;
    client->callGateway("a.first", "{\"n\":1}", [&](bool ok, const std::string& body, const ApiError&) {
        events.push_back("first " + std::to_string(ok) + " " + body);
        EXPECT_EQ(transport->posted.size(), 1u) << "the second call is not posted while the first reply runs";
        client->callGateway("a.fromCallback", "{}",
                            [&](bool, const std::string&, const ApiError&) { events.push_back("fromCallback"); });
    });
    client->callGateway("a.second", "not json", [&](bool ok, const std::string&, const ApiError& e) {
        events.push_back("second " + std::to_string(ok) + " " + e.code);
    });
    ASSERT_EQ(transport->posted.size(), 1u);
    const Posted& first = transport->posted[0];
    EXPECT_EQ(first.request.url, "https://gateway.test/api/gw");
    EXPECT_EQ(first.request.headers,
              (std::vector<std::string>{"Content-Type: application/json", "Accept: application/json"}));
    EXPECT_EQ(first.request.body, "{\"address\":\"a.first\",\"payload\":{\"n\":1}}");

    transport->replyNext(200, "{\"r\":1}");
    ASSERT_EQ(transport->posted.size(), 2u);
    EXPECT_EQ(transport->posted[1].address(), "a.second");
    EXPECT_EQ(transport->posted[1].payload(), "{}");
    transport->replyNext(409, "{\"code\":\"BUSY\"}");
    ASSERT_EQ(transport->posted.size(), 3u);
    EXPECT_EQ(transport->posted[2].address(), "a.fromCallback");
    transport->replyNext(200, "{}");
    EXPECT_EQ(events, (std::vector<std::string>{"first 1 {\"r\":1}", "second 0 BUSY", "fromCallback"}));
    EXPECT_FALSE(client->requestQueue().inFlight());
}

TEST_F(GatewayTransportTest, SessionChangeFailsQueuedCallsUnsentAndTheInFlightReply)
{
    loginAs();
    std::vector<std::string> codes;
    for (int i = 0; i < 3; ++i)
        client->callGateway("x.call", "{}", [&, i](bool ok, const std::string& body, const ApiError& e) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(body.empty());
            EXPECT_EQ(e.httpStatus, 0);
            codes.push_back(std::to_string(i) + e.code);
        });
    const size_t sentBefore = transport->posted.size();
    client->clearSession();
    EXPECT_EQ(client->session().accountId, 0);
    EXPECT_EQ(client->session().accessToken, "");
    // The server answers 200, but the reply belongs to the ended session.
    transport->replyNext(200, "{\"ok\":true}");
    EXPECT_EQ(codes, (std::vector<std::string>{"0INVALID_SESSION", "1INVALID_SESSION", "2INVALID_SESSION"}));
    EXPECT_EQ(transport->posted.size(), sentBefore) << "queued calls must not reach the network";
}

TEST_F(GatewayTransportTest, BearerHeaderOnlyAfterLogin)
{
    client->callGateway("auth.register", "{}", nullptr);
    EXPECT_EQ(transport->posted[0].request.headers.size(), 2u);
    transport->replyNext(200, "{\"id\":1}");
    loginAs(42, "tok-1");
    client->callGateway("character.profile", "{}", nullptr);
    EXPECT_EQ(transport->posted.back().request.headers.back(), "Authorization: Bearer tok-1");
}

TEST_F(GatewayTransportTest, ResyncCodesQueueExactlyOneRefreshBehindWaitingCalls)
{
    struct Case {
        int64_t status;
        std::string code;
        bool withCharacter;
        size_t refreshes;
    } cases[] = {
        {410, "", true, 1},
        {409, "SHOP_REQUEST_REPLAY_CONFLICT", true, 1},
        {400, "CLOCK_SKEW_DETECTED", true, 1},
        {410, "", false, 0},
        {409, "OTHER", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + c.code);
        TearDown();
        transport = std::make_shared<FakeTransport>();
        SetUp();
        loginAs(42, "tok-1", c.withCharacter ? characterJson({}) : "");
        const size_t base = transport->posted.size();
        ApiError seen;
        client->callGateway("m.mutate", "{}", [&](bool ok, const std::string&, const ApiError& e) {
            EXPECT_FALSE(ok);
            seen = e;
        });
        client->callGateway("m.waiting", "{}", nullptr);
        const std::string body = c.code.empty() ? "gone" : "{\"code\":\"" + c.code + "\"}";
        transport->replyNext(c.status, body);
        EXPECT_EQ(seen.httpStatus, c.status);
        EXPECT_EQ(seen.code, c.code);
        transport->replyNext(200, "{}"); // m.waiting
        size_t refreshes = 0;
        for (size_t i = base; i < transport->posted.size(); ++i) {
            if (transport->posted[i].address() == "character.profile") {
                ++refreshes;
                EXPECT_EQ(i, base + 2) << "the refresh goes behind the calls already waiting";
                EXPECT_EQ(transport->posted[i].payload(), "{\"accountId\":42}");
            }
        }
        EXPECT_EQ(refreshes, c.refreshes);
    }
}

TEST_F(GatewayTransportTest, NoResponseObjectAndSynchronousRepliesKeepTheQueueMoving)
{
    transport->autoReply = [](const Posted&, GatewayHttpResponse* r) {
        *r = GatewayHttpResponse(); // no response object
        return true;
    };
    std::vector<std::string> messages;
    for (int i = 0; i < 3; ++i)
        client->callGateway("x", "{}", [&](bool ok, const std::string&, const ApiError& e) {
            EXPECT_FALSE(ok);
            messages.push_back(e.message);
        });
    EXPECT_EQ(messages, std::vector<std::string>(3, "Máy chủ không trả về dữ liệu."));
    EXPECT_FALSE(client->requestQueue().inFlight());
}

TEST_F(GatewayTransportTest, CallsOffTheGameThreadAreRefused)
{
    bool called = false;
    std::thread([&] {
        client->callGateway("x", "{}", [&](bool, const std::string&, const ApiError&) { called = true; });
    }).join();
    EXPECT_FALSE(called);
    EXPECT_TRUE(transport->posted.empty());
    EXPECT_EQ(client->requestQueue().waiting(), 0u);
}

TEST_F(GatewayTransportTest, ReplyOffTheGameThreadReleasesTheQueueWithoutCallback)
{
    int calls = 0;
    client->callGateway("x", "{}", [&](bool, const std::string&, const ApiError&) { ++calls; });
    client->callGateway("y", "{}", [&](bool, const std::string&, const ApiError&) { ++calls; });
    std::thread([&] { transport->replyNext(200, "{}"); }).join();
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(transport->posted.size(), 2u) << "the completion ran and the next call went out";
    transport->replyNext(200, "{}");
    EXPECT_EQ(calls, 1);
}
