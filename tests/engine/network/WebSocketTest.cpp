#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "GameThread.h"
#include "LoopbackServer.h"
#include "RunAlone.h"
#include "TestCertificates.h"
#include "network/WebSocket.h"

using namespace cocos2d::network;

namespace {

LoopbackServer::Reply noHttp(const LoopbackServer::Request&) { return {404, ""}; }

// Records every delegate call as a short line; may delete the socket in onClose.
struct Recorder : WebSocket::Delegate {
    std::vector<std::string> events;
    WebSocket* ws = nullptr;
    bool deleteOnClose = false;
    bool closeOnError = false;
    int offThread = 0;
    const std::thread::id game = std::this_thread::get_id();

    void note(const std::string& line)
    {
        if (std::this_thread::get_id() != game)
            ++offThread;
        events.push_back(line);
    }
    void onOpen(WebSocket* s) override
    {
        EXPECT_EQ(s, ws);
        EXPECT_EQ(s->getReadyState(), WebSocket::State::OPEN);
        note("open");
    }
    void onMessage(WebSocket*, const WebSocket::Data& data) override
    {
        note(std::string(data.isBinary ? "binary:" : "text:") + std::string(data.bytes, static_cast<size_t>(data.len)));
    }
    void onClose(WebSocket* s) override
    {
        EXPECT_EQ(s, ws);
        note("close");
        if (deleteOnClose) {
            delete s;
            ws = nullptr;
        }
    }
    void onError(WebSocket* s, const WebSocket::ErrorCode& code) override
    {
        note("error:" + std::to_string(static_cast<int>(code)));
        if (closeOnError)
            s->close();
    }

    bool has(const std::string& line) const { return std::find(events.begin(), events.end(), line) != events.end(); }
    ~Recorder() override { delete ws; }
};

std::string wsUrl(const LoopbackServer& server, const char* scheme = "ws", const char* host = "127.0.0.1")
{
    return std::string(scheme) + "://" + host + ":" + std::to_string(server.port()) + "/ws/lobby";
}

bool openSocket(Recorder& r, const std::string& url, const std::string& ca = "")
{
    r.ws = new WebSocket();
    if (!r.ws->init(r, url, nullptr, ca))
        return false;
    EXPECT_TRUE(r.events.empty()); // never from inside init
    return pumpUntil([&] { return !r.events.empty(); });
}

} // namespace

TEST(WebSocket, OpenMessagesAndCloseInOrderOnTheGameThread)
{
    LoopbackServer server(noHttp);
    Recorder r;
    ASSERT_TRUE(openSocket(r, wsUrl(server)));
    ASSERT_EQ(r.events, std::vector<std::string>{"open"});
    r.ws->send("echo:hello");
    r.ws->send("binary:\x01\x02");
    r.ws->send("echo:");
    ASSERT_TRUE(pumpUntil([&] { return r.events.size() == 4; }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "text:hello", "binary:\x01\x02", "text:"}));

    r.ws->close(); // onClose before close() returns
    EXPECT_EQ(r.events.back(), "close");
    EXPECT_EQ(r.ws->getReadyState(), WebSocket::State::CLOSED);
    r.ws->close();
    r.ws->send("echo:late");
    pumpFrames(20);
    EXPECT_EQ(r.events.size(), 5u);
    EXPECT_EQ(r.offThread, 0);
    EXPECT_EQ(server.socketMessages(), (std::vector<std::string>{"echo:hello", "binary:\x01\x02", "echo:"}));
}

// Events go through the scheduler that ran init(), never one the network thread asks for.
TEST(WebSocket, EventsGoThroughTheSchedulerOfInit)
{
    LoopbackServer server(noHttp);
    Recorder r;
    r.ws = new WebSocket();
    ASSERT_TRUE(r.ws->init(r, wsUrl(server)));
    {
        SchedulerSwap swap;
        EXPECT_TRUE(swap.deliveredThroughOriginal([&] { return !r.events.empty(); }));
        EXPECT_EQ(r.events, std::vector<std::string>{"open"});
        r.ws->closeAsync();
        EXPECT_TRUE(swap.deliveredThroughOriginal([&] { return r.has("close"); }));
    }
    pumpFrames(2);
}

TEST(WebSocket, CloseBeforeOpenStillReportsTheCloseOnce)
{
    LoopbackServer server(noHttp);
    // A port that takes the connection and never answers its handshake, so the socket is still
    // connecting when it is closed: against the server, the network thread could open it first.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{silent};
    Recorder r;
    r.ws = new WebSocket();
    ASSERT_TRUE(r.ws->init(r, "ws://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/ws/lobby"));
    EXPECT_EQ(r.ws->getReadyState(), WebSocket::State::CONNECTING);
    r.ws->close();
    EXPECT_EQ(r.events, std::vector<std::string>{"close"});
    pumpFrames(30);
    EXPECT_EQ(r.events, std::vector<std::string>{"close"});

    // The same with the close reported later.
    Recorder later;
    later.ws = new WebSocket();
    ASSERT_TRUE(later.ws->init(later, wsUrl(server)));
    later.ws->closeAsync();
    EXPECT_TRUE(later.events.empty());
    ASSERT_TRUE(pumpUntil([&] { return !later.events.empty(); }));
    pumpFrames(30);
    EXPECT_EQ(later.events, std::vector<std::string>{"close"});
}

TEST(WebSocket, SocketCanBeDeletedInsideOnCloseOnEveryPath)
{
    LoopbackServer server(noHttp);
    for (const std::string how : {"client close", "server close", "server drop", "refused"}) {
        Recorder r;
        r.deleteOnClose = true;
        if (how == "refused") {
            r.ws = new WebSocket();
            ASSERT_TRUE(r.ws->init(r, "ws://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/"));
        } else {
            ASSERT_TRUE(openSocket(r, wsUrl(server))) << how;
            if (how == "client close")
                r.ws->close();
            else
                r.ws->send(how == "server close" ? "close" : "drop");
        }
        ASSERT_TRUE(pumpUntil([&] { return r.has("close"); })) << how;
        pumpFrames(10);
        EXPECT_EQ(r.ws, nullptr) << how;
        const std::vector<std::string> expected =
            how == "refused" ? std::vector<std::string>{"error:1", "close"} : std::vector<std::string>{"open", "close"};
        EXPECT_EQ(r.events, expected) << how;
    }
}

TEST(WebSocket, ServerDropEndsTheLinkAndLaterCloseAddsNothing)
{
    LoopbackServer server(noHttp);
    Recorder r;
    ASSERT_TRUE(openSocket(r, wsUrl(server)));
    server.dropConnections();
    ASSERT_TRUE(pumpUntil([&] { return r.has("close"); }));
    EXPECT_EQ(r.ws->getReadyState(), WebSocket::State::CLOSED);
    r.ws->close();
    pumpFrames(10);
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "close"}));
}

TEST(WebSocket, ErrorThenCloseWhenTheConnectionFailsAndCloseInsideOnError)
{
    Recorder r;
    r.closeOnError = true;
    r.ws = new WebSocket();
    ASSERT_TRUE(r.ws->init(r, "ws://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/"));
    ASSERT_TRUE(pumpUntil([&] { return r.has("close"); }));
    pumpFrames(10);
    EXPECT_EQ(r.events, (std::vector<std::string>{"error:1", "close"}));
}

TEST(WebSocket, DeletingAnOpenSocketSilencesItAndClosesTheLink)
{
    LoopbackServer server(noHttp);
    Recorder r;
    ASSERT_TRUE(openSocket(r, wsUrl(server)));
    r.ws->send("echo:pending");
    delete r.ws;
    r.ws = nullptr;
    pumpFrames(30);
    for (const auto& e : r.events)
        EXPECT_TRUE(e == "open") << e;
}

// A socket deleted while one of its events waits for the game thread lets go of the scheduler at
// once: were the last hold on the socket's state dropped later on the network thread, a release
// queued on a scheduler whose frames have stopped would keep that scheduler alive for ever.
TEST(WebSocket, DeletingASocketLetsGoOfTheSchedulerAtOnce)
{
    LoopbackServer server(noHttp);
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    const unsigned int before = scheduler->getReferenceCount();
    Recorder r;
    ASSERT_TRUE(openSocket(r, wsUrl(server)));
    EXPECT_EQ(scheduler->getReferenceCount(), before + 1);
    r.ws->send("echo:waiting");
    ASSERT_TRUE(cocos2d::testing::PostedWork::waitFor(scheduler, std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    delete r.ws; // the echo's delivery still holds the socket's state
    r.ws = nullptr;
    EXPECT_EQ(scheduler->getReferenceCount(), before);
    pumpFrames(30);
    EXPECT_EQ(scheduler->getReferenceCount(), before);
    EXPECT_EQ(r.events, std::vector<std::string>{"open"});
}

TEST(WebSocket, BadUrlsAndCaFilesFailInitWithoutCallbacks)
{
    const auto& certs = TestCertificates::get();
    for (const std::string url :
         {"", "http://127.0.0.1/", "ws://", "ws://:80/", "ws://host:99999/", "ws://u@h/", "ws://[::1/"}) {
        Recorder r;
        r.ws = new WebSocket();
        EXPECT_FALSE(r.ws->init(r, url)) << url;
        r.ws->close(); // nothing to close
        EXPECT_TRUE(r.events.empty()) << url;
    }
    Recorder r;
    r.ws = new WebSocket();
    EXPECT_FALSE(r.ws->init(r, "wss://127.0.0.1:1/", nullptr, certs.dir + "missing.pem"));
    pumpFrames(5);
    EXPECT_TRUE(r.events.empty());
}

TEST(WebSocket, WssVerifiesPeerAndHostAgainstTheCaFromInit)
{
    const auto& certs = TestCertificates::get();
    LoopbackServer::Tls good{certs.serverCert, certs.serverKey};
    LoopbackServer::Tls wrongHost{certs.wrongHostCert, certs.wrongHostKey};
    LoopbackServer::Tls unknownCa{certs.unknownCaCert, certs.unknownCaKey};
    LoopbackServer goodServer(noHttp, &good);
    LoopbackServer wrongHostServer(noHttp, &wrongHost);
    LoopbackServer unknownCaServer(noHttp, &unknownCa);
    struct Row {
        const char* name;
        std::string url;
        bool opens;
    } rows[] = {
        {"good by IP", wsUrl(goodServer, "wss"), true},
        {"good by name", wsUrl(goodServer, "wss", "localhost"), true},
        {"wrong host", wsUrl(wrongHostServer, "wss"), false},
        {"unknown CA", wsUrl(unknownCaServer, "wss"), false},
    };
    for (const auto& row : rows) {
        Recorder r;
        ASSERT_TRUE(openSocket(r, row.url, certs.caFile)) << row.name;
        if (row.opens) {
            EXPECT_EQ(r.events, std::vector<std::string>{"open"}) << row.name;
            r.ws->send("echo:secure");
            ASSERT_TRUE(pumpUntil([&] { return r.events.size() == 2; })) << row.name;
            EXPECT_EQ(r.events.back(), "text:secure");
            r.ws->close();
        } else {
            ASSERT_TRUE(pumpUntil([&] { return r.has("close"); })) << row.name;
            EXPECT_EQ(r.events, (std::vector<std::string>{"error:1", "close"})) << row.name;
        }
    }
    EXPECT_EQ(wrongHostServer.socketConnections(), 0);
    EXPECT_EQ(unknownCaServer.socketConnections(), 0);
}

// Only run alone, by the test below: a process whose first socket is a plain one, so the network
// thread starts before anything has used TLS, and whose secure socket then does its handshake on
// that thread and is deleted open, its close left to the teardown at exit.
TEST(WebSocketExit, DISABLED_PlainSocketFirstThenASecureOne)
{
    LoopbackServer plainServer(noHttp);
    Recorder plain;
    ASSERT_TRUE(openSocket(plain, wsUrl(plainServer)));
    plain.ws->close();

    const auto& certs = TestCertificates::get();
    LoopbackServer::Tls good{certs.serverCert, certs.serverKey};
    LoopbackServer secureServer(noHttp, &good);
    Recorder secure;
    ASSERT_TRUE(openSocket(secure, wsUrl(secureServer, "wss"), certs.caFile));
    EXPECT_EQ(secure.events, std::vector<std::string>{"open"});
}

// At exit the network thread and the links end before OpenSSL's own cleanup, whichever kind of
// socket came first; under the sanitizers the child's exit fails on anything they leave behind.
TEST(WebSocket, TheNetworkThreadEndsBeforeOpenSslAtExit)
{
    std::string output;
    EXPECT_EQ(runAlone("WebSocketExit.DISABLED_PlainSocketFirstThenASecureOne", &output), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}
