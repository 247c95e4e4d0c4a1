/*
 * Runs the shared HttpClient against loopback servers in the same process and checks status codes,
 * delivery, resending, reference counts, TLS and redirects. A request goes from the game thread
 * through send() to the network thread and on to a server thread; its callback runs once the test
 * pumps frames. Tests that need a reply to stay undelivered therefore sleep or wait without
 * running frames. The fixture destroys the client after each test, so the next one starts with a
 * new instance. What the servers recorded is compared with what the callbacks reported, since a
 * request sent twice shows up only on the server side.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "GameThread.h"
#include "LoopbackServer.h"
#include "TestCertificates.h"
#include "network/HttpClient.h"

using namespace cocos2d::network;

namespace {

// Holds what a response callback saw. The code starts at -1 so that a request that was never
// delivered differs from one delivered without an HTTP status, for which the tests expect 0. The
// calls counter reveals a second delivery, which the delivered flag alone would hide.
struct Outcome {
    bool delivered = false;
    int calls = 0;
    bool succeed = false;
    long code = -1;
    std::string body;
    std::string error;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The client goes first and the frames run after it, so work still posted to the game thread
    // gets its turn within this test rather than during the next one.
    void TearDown() override
    {
        HttpClient::destroyInstance();
        pumpFrames(2);
    }

    // Sends and waits for the one delivery.
    Outcome fetch(const std::string& url, HttpRequest::Type type = HttpRequest::Type::GET,
                  const std::vector<std::string>& headers = {}, const std::string& body = "")
    {
        // Shared with the callback by value: if the wait below gives up, a late reply still writes
        // into live memory and not into a stack frame that is gone.
        auto outcome = std::make_shared<Outcome>();
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        request->setHeaders(headers);
        // An empty body leaves the request data unset, so a POST row with "" covers a POST that
        // was given no data at all.
        if (!body.empty())
            request->setRequestData(body.data(), body.size());
        request->setResponseCallback([outcome](HttpClient*, HttpResponse* response) {
            ++outcome->calls;
            outcome->delivered = true;
            outcome->succeed = response->isSucceed();
            outcome->code = response->getResponseCode();
            outcome->body = response->getResponseDataString();
            outcome->error = response->getErrorBuffer();
            outcome->thread = std::this_thread::get_id();
        });
        HttpClient::getInstance()->send(request);
        // Drops the reference that came with new. The client keeps its own from send() until the
        // reply is dealt with, so the request must not be used here after this line.
        request->release();
        // EXPECT and not ASSERT, because the fatal macros return without a value and this method
        // returns an Outcome. After a timeout the caller gets the defaults: calls 0 and code -1.
        EXPECT_TRUE(pumpUntil([&] { return outcome->delivered; })) << url;
        // Further frames after the first delivery give a duplicate the chance to arrive, which
        // would make calls 2 in the copy returned below.
        pumpFrames(3);
        return *outcome;
    }

    static std::string url(const LoopbackServer& server, const std::string& path = "/", const char* scheme = "http",
                           const char* host = "127.0.0.1")
    {
        return std::string(scheme) + "://" + host + ":" + std::to_string(server.port()) + path;
    }
};

// Chooses the reply by exact target, so a query string would fall through to the default. The
// default echoes method and body: a POST of "x" to "/a" gives "ok:POST:x", which lets a test see
// what reached the server. It keeps no state, so several connection threads can run it at once.
LoopbackServer::Reply byPath(const LoopbackServer::Request& request)
{
    if (request.target == "/missing")
        return {404, R"({"code":"NOT_FOUND"})"};
    if (request.target == "/broken")
        return {500, R"({"code":"INTERNAL"})"};
    // The third member is hang: the request is recorded, but no answer follows while the server
    // lives.
    if (request.target == "/hang")
        return {200, "", true};
    if (request.target == "/empty")
        return {204, ""};
    if (request.target == "/drop") {
        // Set by name because hang stands before drop in Reply; a third value in braces would set
        // hang instead.
        LoopbackServer::Reply reply;
        reply.drop = true;
        return reply;
    }
    return {200, "ok:" + request.method + ":" + request.body};
}

} // namespace

TEST_F(HttpClientTest, StatusAndBodyForEveryKindOfAnswer)
{
    LoopbackServer server(byPath);
    struct Row {
        std::string path;
        bool succeed;
        long code;
        std::string body;
    } rows[] = {
        {"/", true, 200, "ok:GET:"},
        {"/empty", true, 204, ""},
        {"/missing", false, 404, R"({"code":"NOT_FOUND"})"},
        {"/broken", false, 500, R"({"code":"INTERNAL"})"},
    };
    // An HTTP error status still delivers its code and body, but counts as not succeeded and
    // carries an error text. The thread check shows that the callback ran on the thread that pumps
    // the frames, here the test's own.
    for (const auto& row : rows) {
        const Outcome got = fetch(url(server, row.path));
        EXPECT_EQ(got.calls, 1) << row.path;
        EXPECT_EQ(got.succeed, row.succeed) << row.path;
        EXPECT_EQ(got.code, row.code) << row.path;
        EXPECT_EQ(got.body, row.body) << row.path;
        EXPECT_EQ(got.thread, std::this_thread::get_id()) << row.path;
        if (!row.succeed) {
            EXPECT_FALSE(got.error.empty()) << row.path;
        }
    }
}

TEST_F(HttpClientTest, PostCarriesHeadersAndBody)
{
    LoopbackServer server(byPath);
    const std::string body = R"({"address":"auth.login","payload":{}})";
    const Outcome got = fetch(url(server, "/api/gateway"), HttpRequest::Type::POST,
                              {"Content-Type: application/json", "Authorization: Bearer tok"}, body);
    EXPECT_TRUE(got.succeed);
    EXPECT_EQ(got.body, "ok:POST:" + body);
    const auto requests = server.requests();
    // Fatal, because the lines below index the first element. The exact count also shows that the
    // POST went out once.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/gateway");
    EXPECT_EQ(requests[0].headers.at("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].headers.at("Authorization"), "Bearer tok");
}

TEST_F(HttpClientTest, RequestsShareOneConnection)
{
    LoopbackServer server(byPath);
    // POST and GET alternate, so the connection has to survive a change of method in both
    // directions. Three rounds of two give 6 requests over 1 accepted connection.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fetch(url(server, "/a"), HttpRequest::Type::POST, {}, "x").succeed);
        EXPECT_TRUE(fetch(url(server, "/b")).succeed);
    }
    EXPECT_EQ(server.requests().size(), 6u);
    EXPECT_EQ(server.connections(), 1);
}

// A reused connection that the peer closes after reading the request: libcurl would send the
// request again on a new connection, and a mutation would be applied twice.
TEST_F(HttpClientTest, ARequestWithABodyReachesTheServerAtMostOnce)
{
    struct Row {
        const char* name;
        HttpRequest::Type type;
        std::string body;
    } rows[] = {
        {"POST", HttpRequest::Type::POST, R"({"address":"auth.register"})"},
        {"POST without a body", HttpRequest::Type::POST, ""},
        {"PUT", HttpRequest::Type::PUT, "x"},
    };
    // A server per row starts the request and connection records at zero, so the counts below hold
    // for that row alone.
    for (const auto& row : rows) {
        LoopbackServer server(byPath);
        // The warm-up leaves an open connection behind. Without it "/drop" would go out on a fresh
        // connection, and the case of a reused one would not be tested.
        ASSERT_TRUE(fetch(url(server, "/warm"), row.type, {}, row.body).succeed) << row.name;
        const Outcome got = fetch(url(server, "/drop"), row.type, {}, row.body);
        EXPECT_FALSE(got.succeed) << row.name;
        EXPECT_EQ(got.code, 0) << row.name;
        // The text tells the client's own refusal to resend from any other transport error, which
        // would also give code 0.
        EXPECT_NE(got.error.find("not sent again"), std::string::npos) << row.name << ": " << got.error;
        const auto requests = server.requests();
        // Two means "/warm" and "/drop". A resend would be recorded as a third request, since the
        // server stores a request before it acts on the drop.
        ASSERT_EQ(requests.size(), 2u) << row.name;
        EXPECT_EQ(requests[1].target, "/drop") << row.name;
        EXPECT_EQ(requests[1].body, row.body) << row.name;
        // The next request goes out on a new connection.
        EXPECT_TRUE(fetch(url(server, "/after"), row.type, {}, row.body).succeed) << row.name;
        EXPECT_EQ(server.requests().size(), 3u) << row.name;
    }
}

// The server dies with a request in flight and comes back: libcurl's attempt to resend on a new
// connection finds nothing listening, and the next request must still go out (once).
TEST_F(HttpClientTest, AfterTheServerDiesWithARequestInFlightTheNextRequestIsSent)
{
    const auto& certs = TestCertificates::get();
    LoopbackServer::Tls tls{certs.serverCert, certs.serverKey};
    HttpClient::getInstance()->setSSLVerification(certs.caFile);
    // Held by pointer so that the server can be destroyed in the middle of the test, while the
    // client lives on.
    auto first = std::make_unique<LoopbackServer>(byPath, &tls);
    ASSERT_TRUE(fetch(url(*first, "/warm", "https"), HttpRequest::Type::POST, {}, "a").succeed);
    // This request is sent by hand because fetch() would wait for its delivery, and the server has
    // to die before that.
    auto lost = std::make_shared<Outcome>();
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::POST);
    request->setUrl(url(*first, "/hang", "https"));
    request->setRequestData("b", 1);
    request->setResponseCallback([lost](HttpClient*, HttpResponse* response) {
        lost->delivered = true;
        lost->succeed = response->isSucceed();
        lost->error = response->getErrorBuffer();
    });
    HttpClient::getInstance()->send(request);
    request->release();
    // The server thread posts nothing to the game thread: poll for the request's arrival.
    ASSERT_TRUE(pollFramesUntil([&] { return first->requests().size() == 2; }, std::chrono::seconds(10)));
    // Destroying the server shuts the socket and wakes the handler thread held by "/hang", so the
    // client loses the connection with its request sent and unanswered.
    first.reset();
    ASSERT_TRUE(pumpUntil([&] { return lost->delivered; }));
    EXPECT_FALSE(lost->succeed);

    LoopbackServer second(byPath, &tls);
    // Two requests, so that both the first one after the failure and the one following it are
    // covered. The bodies differ, so a reply can be matched to its request.
    for (const char* body : {"c", "d"}) {
        const Outcome got = fetch(url(second, "/after", "https"), HttpRequest::Type::POST, {}, body);
        EXPECT_TRUE(got.succeed) << got.error;
        EXPECT_EQ(got.body, std::string("ok:POST:") + body);
    }
    // Exactly 2: the lost "b" must not turn up here, and neither "c" nor "d" may arrive twice.
    EXPECT_EQ(second.requests().size(), 2u);
}

// Reference counts are plain integers, so only the game thread may touch them: while the network
// thread works on a request, its count is what send() left.
TEST_F(HttpClientTest, TheNetworkThreadLeavesTheReferenceCountAlone)
{
    // Declared before the server, hence destroyed after it. The server's destructor joins the
    // threads that run the handler, so these locals outlive their last use.
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false;
    bool answer = false;
    // Holds the server's reply back until the test allows it, which keeps the network thread busy
    // with the request for as long as the count is being read. The wait releases the mutex, so the
    // test can take it.
    LoopbackServer server([&](const LoopbackServer::Request&) {
        std::unique_lock<std::mutex> lock(mutex);
        arrived = true;
        changed.notify_all();
        changed.wait(lock, [&] { return answer; });
        return LoopbackServer::Reply{200, "ok"};
    });
    bool delivered = false;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::POST);
    request->setUrl(url(server, "/"));
    request->setRequestData("x", 1);
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        delivered = true;
        EXPECT_EQ(response->getHttpRequest(), request);
    });
    HttpClient::getInstance()->send(request);
    // One reference from new and one taken for the client by send(). The test keeps its own until
    // the end so that it can still read the count after delivery.
    EXPECT_EQ(request->getReferenceCount(), 2u);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers both orders: if the handler has already set the flag, the wait
        // returns at once and no wakeup is missed.
        changed.wait(lock, [&] { return arrived; });
        EXPECT_EQ(request->getReferenceCount(), 2u);
        answer = true;
    }
    changed.notify_all();
    ASSERT_TRUE(pumpUntil([&] { return delivered; }));
    // The client's reference is gone once the reply was delivered; 2 here would mean a leak, and
    // the test's own reference is the one left.
    EXPECT_EQ(request->getReferenceCount(), 1u);
    request->release();
}

// The network thread never asks the director for its scheduler (which could build a new director
// during teardown): the reply goes through the scheduler that ran send().
TEST_F(HttpClientTest, TheReplyGoesThroughTheSchedulerOfSend)
{
    LoopbackServer server(byPath);
    bool delivered = false;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(url(server, "/"));
    // Stores the success flag rather than plain true, so a failed transfer looks like no delivery
    // and makes the test fail.
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) { delivered = response->isSucceed(); });
    HttpClient::getInstance()->send(request);
    request->release();
    // The swap has to come after send(), when the request is already tied to the earlier
    // scheduler. Made before it, the swap would prove nothing about which scheduler the reply
    // uses.
    SchedulerSwap swap;
    EXPECT_TRUE(swap.deliveredThroughOriginal([&] { return delivered; }));
}

TEST_F(HttpClientTest, NoAnswerMeansStatusZero)
{
    // Refused connection.
    Outcome got = fetch("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/");
    EXPECT_EQ(got.calls, 1);
    EXPECT_FALSE(got.succeed);
    EXPECT_EQ(got.code, 0);
    EXPECT_FALSE(got.error.empty());

    // A server that never answers: the read timeout ends the transfer.
    LoopbackServer server(byPath);
    // Counted in seconds, and set after the refused request on the same instance, so the new limit
    // has to apply to requests sent from then on.
    HttpClient::getInstance()->setTimeoutForRead(1);
    got = fetch(url(server, "/hang"));
    EXPECT_EQ(got.calls, 1);
    EXPECT_FALSE(got.succeed);
    EXPECT_EQ(got.code, 0);

    // Not a URL the client speaks.
    got = fetch("file:///etc/hostname");
    EXPECT_FALSE(got.succeed);
    EXPECT_EQ(got.code, 0);
    EXPECT_TRUE(got.body.empty());
}

TEST_F(HttpClientTest, RepliesArriveInOrderExactlyOnceOnlyWhenTheGameThreadRuns)
{
    LoopbackServer server(byPath);
    std::vector<int> order;
    constexpr int kCount = 6;
    for (int i = 0; i < kCount; ++i) {
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::POST);
        request->setUrl(url(server, "/n"));
        const std::string body = std::to_string(i);
        request->setRequestData(body.data(), body.size());
        // The index is captured by value, as the loop variable has moved on by the time a callback
        // runs. The body check ties each reply to its own request, and the vector records the
        // order of delivery.
        request->setResponseCallback([&order, i](HttpClient*, HttpResponse* response) {
            EXPECT_EQ(response->getResponseDataString(), "ok:POST:" + std::to_string(i));
            order.push_back(i);
        });
        HttpClient::getInstance()->send(request);
        request->release();
    }
    // The network thread does its work, but nothing is delivered until frames run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sleeps without pumping frames on purpose. With pumpUntil here the callbacks would run and
    // the check for an empty order below would lose its meaning.
    while (server.requests().size() < kCount && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.requests().size(), static_cast<size_t>(kCount));
    EXPECT_TRUE(order.empty());

    ASSERT_TRUE(pumpUntil([&] { return order.size() == kCount; }));
    // Spare frames bring out a duplicate: a seventh entry would make the vector differ from 0 to
    // 5.
    pumpFrames(5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Requests were sent one after the other, in order.
    const auto requests = server.requests();
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(requests[i].body, std::to_string(i));
}

TEST_F(HttpClientTest, DestroyInstanceDropsUndeliveredRepliesAndReleasesRequests)
{
    LoopbackServer server(byPath);
    int calls = 0;
    // The three requests are to be caught in three states when the client is destroyed: answered
    // but not delivered, in transfer, and still waiting behind the hanging one.
    auto* answered = new HttpRequest();
    answered->setRequestType(HttpRequest::Type::GET);
    answered->setUrl(url(server, "/"));
    answered->setResponseCallback([&](HttpClient*, HttpResponse*) { ++calls; });
    auto* stuck = new HttpRequest();
    stuck->setRequestType(HttpRequest::Type::GET);
    stuck->setUrl(url(server, "/hang"));
    stuck->setResponseCallback([&](HttpClient*, HttpResponse*) { ++calls; });
    auto* queued = new HttpRequest();
    queued->setRequestType(HttpRequest::Type::GET);
    queued->setUrl(url(server, "/"));
    queued->setResponseCallback([&](HttpClient*, HttpResponse*) { ++calls; });

    // Much longer than the 5 seconds allowed below, so the read timeout cannot be what ends the
    // hanging transfer.
    HttpClient::getInstance()->setTimeoutForRead(60);
    for (auto* r : {answered, stuck, queued})
        HttpClient::getInstance()->send(r);
    EXPECT_EQ(queued->getReferenceCount(), 2u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits without frames, so the first reply stays undelivered. The count stops at 2 because the
    // third request has to wait for the one that hangs.
    while (server.requests().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.requests().size(), 2u); // the first answered, the second is hanging

    const auto before = std::chrono::steady_clock::now();
    HttpClient::destroyInstance(); // aborts the hanging transfer rather than waiting 60 s
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    pumpFrames(5);
    EXPECT_EQ(calls, 0);
    // In all three states the client has given its reference back: 2 after send(), 1 now. The
    // release then frees the request.
    for (auto* r : {answered, stuck, queued}) {
        EXPECT_EQ(r->getReferenceCount(), 1u);
        r->release();
    }

    // A new instance works as before.
    EXPECT_TRUE(fetch(url(server, "/")).succeed);
}

// At exit the director's purge drops game-thread work that never ran, a delivered reply among it:
// the reply still lets its request and the scheduler go.
TEST_F(HttpClientTest, RepliesTheGameThreadNeverRunsStillReleaseTheirRequests)
{
    LoopbackServer server(byPath);
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // Taken before send(), so that a reference the pending reply keeps on the scheduler would show
    // as a difference at the end.
    const unsigned schedulerRefs = scheduler->getReferenceCount();
    int calls = 0;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(url(server, "/"));
    request->setResponseCallback([&](HttpClient*, HttpResponse*) { ++calls; });
    HttpClient::getInstance()->send(request);
    // Waits for the reply to be posted without running it. Destroying the client any earlier could
    // drop the reply inside the client, which is a different path.
    ASSERT_TRUE(cocos2d::testing::PostedWork::waitFor(scheduler,
                                                      std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    HttpClient::destroyInstance();
    // Throws away the posted function unrun. The callback must not fire, yet the references it
    // held have to go, so both counts return to where they were.
    scheduler->removeAllFunctionsToBePerformedInCocosThread();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(request->getReferenceCount(), 1u);
    EXPECT_EQ(scheduler->getReferenceCount(), schedulerRefs);
    request->release();
}

TEST_F(HttpClientTest, TlsVerifiesPeerAndHostAgainstTheGivenCa)
{
    const auto& certs = TestCertificates::get();
    LoopbackServer::Tls good{certs.serverCert, certs.serverKey};
    LoopbackServer::Tls wrongHost{certs.wrongHostCert, certs.wrongHostKey};
    LoopbackServer::Tls unknownCa{certs.unknownCaCert, certs.unknownCaKey};
    LoopbackServer goodServer(byPath, &good);
    LoopbackServer wrongHostServer(byPath, &wrongHost);
    LoopbackServer unknownCaServer(byPath, &unknownCa);

    // Without a bundle of our own the system store applies, which does not hold the test CA.
    Outcome got = fetch(url(goodServer, "/", "https"));
    EXPECT_FALSE(got.succeed);
    EXPECT_EQ(got.code, 0);

    // Set on the instance that has just failed, so the new bundle must take effect without a
    // restart of the client.
    HttpClient::getInstance()->setSSLVerification(certs.caFile);
    EXPECT_EQ(HttpClient::getInstance()->getSSLVerification(), certs.caFile);
    // The first two rows ask the same server by address and by name, so its certificate has to be
    // accepted for both. The failing rows end before any HTTP status exists, hence code 0.
    struct Row {
        const char* name;
        std::string url;
        bool succeed;
    } rows[] = {
        {"good by IP", url(goodServer, "/", "https"), true},
        {"good by name", url(goodServer, "/", "https", "localhost"), true},
        {"wrong host", url(wrongHostServer, "/", "https"), false},
        {"unknown CA", url(unknownCaServer, "/", "https"), false},
    };
    for (const auto& row : rows) {
        got = fetch(row.url);
        EXPECT_EQ(got.succeed, row.succeed) << row.name;
        EXPECT_EQ(got.code, row.succeed ? 200 : 0) << row.name;
        if (!row.succeed) {
            EXPECT_FALSE(got.error.empty()) << row.name;
        }
    }
}

// An address named by someone else (a server reply) is fetched over https only, and a redirect is
// followed only while it stays on the same scheme, host and port; nothing goes to another address.
TEST_F(HttpClientTest, HttpsOnlyRequestsFollowOnlyRedirectsThatKeepTheHost)
{
    const auto& certs = TestCertificates::get();
    LoopbackServer::Tls good{certs.serverCert, certs.serverKey};
    LoopbackServer plain(byPath);
    // Declared ahead of the handler, which needs this server's own port for absolute redirects.
    // The port exists only after construction, so the handler reads it through the reference when
    // a request arrives.
    std::unique_ptr<LoopbackServer> secure;
    const auto redirects = [&](const LoopbackServer::Request& request) {
        const std::string port = std::to_string(secure->port());
        const std::pair<const char*, std::string> moves[] = {
            {"/same", "/final"},
            {"/same-absolute", "https://127.0.0.1:" + port + "/final"},
            {"/to-http", url(plain, "/leaked")},
            {"/to-name", "https://localhost:" + port + "/final"},
            {"/loop", "/loop"},
        };
        // The reply body doubles as the Location header for a 3xx status. A target outside the
        // table, such as "/final", gets 200, so "/same" ends with the body "final:/final", while
        // "/loop" leads back to itself.
        for (const auto& [from, to] : moves) {
            if (request.target == from)
                return LoopbackServer::Reply{302, to};
        }
        return LoopbackServer::Reply{200, "final:" + request.target};
    };
    secure = std::make_unique<LoopbackServer>(redirects, &good);
    HttpClient::getInstance()->setSSLVerification(certs.caFile);

    // Like fetch(), but sets both limits before send() and leaves out the count of calls and the
    // status code, which the rows below do not check.
    const auto fetchLimited = [&](const std::string& address, bool keepHost) {
        auto outcome = std::make_shared<Outcome>();
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(address);
        request->setHttpsOnly(true);
        request->setRedirectsKeepHost(keepHost);
        request->setResponseCallback([outcome](HttpClient*, HttpResponse* response) {
            outcome->delivered = true;
            outcome->succeed = response->isSucceed();
            outcome->body = response->getResponseDataString();
            outcome->error = response->getErrorBuffer();
        });
        HttpClient::getInstance()->send(request);
        request->release();
        EXPECT_TRUE(pumpUntil([&] { return outcome->delivered; })) << address;
        return *outcome;
    };
    // The redirect to another name leads to the same server and port, so only the host differs.
    // The last two rows turn the host rule off and leave the https rule on.
    struct Row {
        const char* name;
        std::string address;
        bool keepHost;
        bool succeed;
        std::string body;
    } rows[] = {
        {"relative redirect", url(*secure, "/same", "https"), true, true, "final:/final"},
        {"absolute same host", url(*secure, "/same-absolute", "https"), true, true, "final:/final"},
        {"redirect to http", url(*secure, "/to-http", "https"), true, false, ""},
        {"redirect to another name", url(*secure, "/to-name", "https"), true, false, ""},
        {"endless redirects", url(*secure, "/loop", "https"), true, false, ""},
        {"plain http address", url(plain, "/direct"), true, false, ""},
        // Without the host rule libcurl follows, but still only to https.
        {"curl refuses http redirect", url(*secure, "/to-http", "https"), false, false, ""},
        {"curl follows same host", url(*secure, "/same", "https"), false, true, "final:/final"},
    };
    for (const auto& row : rows) {
        const Outcome got = fetchLimited(row.address, row.keepHost);
        EXPECT_EQ(got.succeed, row.succeed) << row.name;
        if (row.succeed) {
            EXPECT_EQ(got.body, row.body) << row.name;
        } else {
            EXPECT_FALSE(got.error.empty()) << row.name;
        }
    }
    // The message is built only when the check fails, that is when at least one request was
    // recorded, so the index is valid then.
    EXPECT_TRUE(plain.requests().empty()) << "a refused address was asked: " << plain.requests()[0].target;
    // The test sets no headers itself, so a credential or cookie seen here would have been added
    // by the client.
    for (const auto& seen : secure->requests()) {
        EXPECT_EQ(seen.headers.count("Authorization"), 0u) << seen.target;
        EXPECT_EQ(seen.headers.count("Cookie"), 0u) << seen.target;
    }
}
