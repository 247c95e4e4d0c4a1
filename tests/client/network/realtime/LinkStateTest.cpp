/*
 * Drives the realtime service through the life of its link with a fake clock, fake sockets and
 * recording fakes for scene and session. A test feeds socket events in through SocketScript, moves
 * time with the scheduler, then reads the frames sent, the sockets created and what the presenter
 * recorded. Received frames are posted to the scheduler and take effect when it runs, which
 * deliver() and authenticatedLink() see to by draining it. Ticks come once a second, so a deadline
 * of 1.1 s is met at the 2 s tick.
 */
#include "RealtimeFixture.h"

#include "testing/LogCapture.h"

namespace qarn::test {
namespace {

using network::GameRealtimeService;

// Compares whole frames as text, so a change in key order or spacing counts as a different frame.
size_t countFrames(const SocketRecord& s, const std::string& frame)
{
    size_t n = 0;
    for (const auto& sent : s.sent)
        n += sent == frame ? 1 : 0;
    return n;
}

const char* const kPing = R"({"type":"ping"})";
const char* const kJoin = R"({"type":"joinZone"})";

class LinkState : public RealtimeFixture { };

TEST_F(LinkState, OpensWithSessionUrlAndAuthenticatesThenJoins)
{
    // Without account data a start must do nothing at all: neither a socket nor a tick that would
    // try again later.
    session->info = {};
    service->startSession();
    EXPECT_TRUE(script.sockets.empty());
    EXPECT_FALSE(scheduler->scheduled(GameRealtimeService::kTickKey));

    session->info = {42, "token-a", 7};
    service->startSession();
    ASSERT_EQ(script.sockets.size(), 1u);
    SocketRecord& s = script.last();
    EXPECT_EQ(s.url, "wss://127.0.0.1:1/ws/lobby");
    EXPECT_EQ(s.caFile, "/bundle/security/cacert-20260925.pem");
    EXPECT_TRUE(scheduler->scheduled(GameRealtimeService::kTickKey));
    ASSERT_EQ(session->chatBinds.size(), 1u);
    // The chat is bound once, with the first and third fields of the session info.
    EXPECT_EQ(session->chatBinds[0], std::make_pair(int64_t{42}, int64_t{7}));

    // Asked for before the socket is open, so the request has to be kept and sent as the second
    // frame, after the confirmation.
    service->joinZone([](const std::string&) {});
    SocketScript::open(s);
    ASSERT_EQ(s.sent.size(), 1u); // nothing of the zone before the server confirms
    EXPECT_EQ(s.sent[0], R"({"type":"authenticate","accountId":42,"accessToken":"token-a"})");
    deliver(s, R"({"type":"authenticated"})");
    ASSERT_EQ(s.sent.size(), 2u);
    EXPECT_EQ(s.sent[1], kJoin);
    EXPECT_TRUE(service->snapshot().linkEstablished);
}

TEST_F(LinkState, SameSessionTwiceChangesNothingAnotherTokenRestarts)
{
    SocketRecord& first = authenticatedLink();
    // The snapshot is a copy taken before the second start; an equal generation afterwards shows
    // that the running link was not replaced.
    const auto before = service->snapshot();
    // A baseline, so the test does not depend on how often the first start cleared the chat.
    const int clears = session->chatClears;
    service->startSession();
    EXPECT_EQ(script.sockets.size(), 1u);
    EXPECT_EQ(service->snapshot().generation, before.generation);
    EXPECT_EQ(session->chatClears, clears);

    session->info.accessToken = "token-b";
    service->startSession();
    // first stays readable after a second socket is added because the list holds pointers to the
    // records, not the records themselves.
    EXPECT_TRUE(first.deleted);
    EXPECT_EQ(session->chatClears, clears + 1);
    ASSERT_EQ(script.sockets.size(), 2u);
    SocketScript::open(script.last());
    EXPECT_EQ(script.last().sent[0], R"({"type":"authenticate","accountId":42,"accessToken":"token-b"})");
}

TEST_F(LinkState, FirstPingFifteenSecondsAfterOpenThenEveryFifteen)
{
    SocketRecord& s = authenticatedLink();
    // One second short of the interval on both rounds, then the missing second: this pins the ping
    // to 15 s and not merely to some time before 30 s.
    scheduler->advance(14);
    EXPECT_EQ(countFrames(s, kPing), 0u);
    scheduler->advance(1);
    EXPECT_EQ(countFrames(s, kPing), 1u);
    scheduler->advance(14);
    EXPECT_EQ(countFrames(s, kPing), 1u);
    scheduler->advance(1);
    EXPECT_EQ(countFrames(s, kPing), 2u);
    deliver(s, R"({"type":"pong"})");
    EXPECT_TRUE(service->snapshot().authenticated);
}

TEST_F(LinkState, LostLinkShowsOverlayReconnectsAndRejoins)
{
    SocketRecord& s1 = authenticatedLink();
    service->joinZone([](const std::string&) {});
    SocketScript::drop(s1);
    EXPECT_TRUE(s1.deleted);
    EXPECT_FALSE(presenter->overlay); // shown by the next tick, not by the close
    // The 1 s tick shows the overlay but is too early for the 1.1 s back-off; the tick at 2 s
    // opens the second socket.
    scheduler->advance(1);
    EXPECT_TRUE(presenter->overlay);
    EXPECT_EQ(script.sockets.size(), 1u); // back-off of the first attempt: 1.1 s
    scheduler->advance(1);
    ASSERT_EQ(script.sockets.size(), 2u);
    SocketRecord& s2 = script.last();
    SocketScript::open(s2);
    EXPECT_EQ(s2.sent.at(0), R"({"type":"authenticate","accountId":42,"accessToken":"token-a"})");
    // An open socket is not enough to lift the overlay; it goes when the server confirms the
    // authentication.
    EXPECT_TRUE(presenter->overlay);
    deliver(s2, R"({"type":"authenticated"})");
    EXPECT_FALSE(presenter->overlay);
    // The test does not call joinZone again, so the service must remember the request and repeat
    // it on the new link.
    EXPECT_EQ(countFrames(s2, kJoin), 1u);
    // Twice the 15 s limit: had the reconnect not cleared the time of loss, the login scene would
    // open here.
    scheduler->advance(30);
    EXPECT_TRUE(presenter->logins.empty());
    EXPECT_EQ(presenter->overlayShown, 1);
}

TEST_F(LinkState, ErrorOnAuthenticatedLinkIsLoggedClosedAndRetried)
{
    cocos2d::testing::LogCapture log;
    SocketRecord& s1 = authenticatedLink();
    SocketScript::error(s1, 2);
    EXPECT_TRUE(log.contains("Game realtime error: 2"));
    EXPECT_TRUE(s1.deleted);
    // An error takes the same path as a close: overlay at the first tick, new socket at the
    // second.
    scheduler->advance(2);
    EXPECT_TRUE(presenter->overlay);
    EXPECT_EQ(script.sockets.size(), 2u);
}

TEST_F(LinkState, FifteenSecondsLostOpensLoginScene)
{
    SocketRecord& s1 = authenticatedLink();
    SocketScript::drop(s1);
    // The second socket is created after 2 s and left unopened, which shows that a pending attempt
    // does not stop the count that began with the drop.
    scheduler->advance(14); // the new attempt never answers
    EXPECT_TRUE(presenter->logins.empty());
    EXPECT_TRUE(presenter->overlay);
    scheduler->advance(1);
    ASSERT_EQ(presenter->logins.size(), 1u);
    EXPECT_EQ(presenter->logins[0].title, "Không thể kết nối");
    EXPECT_EQ(presenter->logins[0].message,
              "Mất kết nối quá 15 giây. Dữ liệu đã được máy chủ lưu; vui lòng đăng nhập lại.");
    EXPECT_EQ(session->clearSessions, 1);
    EXPECT_FALSE(presenter->overlay);
    EXPECT_FALSE(service->snapshot().active);
    EXPECT_FALSE(scheduler->scheduled(GameRealtimeService::kTickKey));
    // Covers the lost socket and the attempt still pending at the timeout; neither may survive the
    // end of the session.
    for (auto& s : script.sockets)
        EXPECT_TRUE(s->deleted);
}

// A link that was never authenticated has nothing to lose from the player's view: no overlay and
// no login scene, however long the server stays away, just retries at growing intervals.
TEST_F(LinkState, BeforeFirstAuthenticationRetriesSilentlyWithCappedBackoff)
{
    service->startSession();
    SocketScript::open(script.last()); // open, but the server never confirms
    std::vector<double> attemptTimes{scheduler->now};
    size_t seen = 1;
    SocketScript::drop(script.last());
    while (scheduler->now < 1100.0) {
        // Steps of one second record each attempt at the tick that made it. The drop at 1002 sets
        // a delay of 2.1 s, so 1004.1 is due and the tick at 1005 opens the socket.
        scheduler->advance(1);
        if (script.sockets.size() > seen) {
            seen = script.sockets.size();
            attemptTimes.push_back(scheduler->now);
            SocketScript::drop(script.last()); // refused before it opened
        }
    }
    EXPECT_EQ(presenter->overlayShown, 0);
    EXPECT_TRUE(presenter->logins.empty());
    EXPECT_TRUE(service->snapshot().active);
    // 1 s ticks after delays of 1.1, 2.1, 4.1, 8.1, 16.1 and then 30.1 s (never 32).
    const std::vector<double> expected{1000, 1002, 1005, 1010, 1019, 1036, 1067, 1098};
    EXPECT_EQ(attemptTimes, expected);
}

TEST_F(LinkState, FailedStartsCountAsFailedAttempts)
{
    struct Case {
        const char* what;
        bool factoryFails;
        bool tlsOk;
        bool openFails;
    };
    const Case cases[] = {
        {"no socket", true, true, false},
        {"missing CA file", false, false, false},
        {"start refused", false, true, true},
    };
    for (const Case& c : cases) {
        // Rebuilds service and fakes for each row, so the attempt count starts at zero and the
        // failure flags of the last row are gone. It must come before the flags are set, since it
        // resets them.
        SetUp();
        script.factoryFails = c.factoryFails;
        session->tlsOk = c.tlsOk;
        script.openFails = c.openFails;
        service->startSession();
        auto snap = service->snapshot();
        EXPECT_FALSE(snap.hasSocket) << c.what;
        EXPECT_EQ(snap.reconnectAttempts, 1) << c.what;
        EXPECT_DOUBLE_EQ(snap.nextReconnectAt, scheduler->now + 1.1) << c.what;
        // A start that got as far as creating a socket must also delete it; with no socket created
        // the loop has nothing to check.
        for (auto& s : script.sockets)
            EXPECT_TRUE(s->deleted) << c.what;
        script.factoryFails = false;
        session->tlsOk = true;
        script.openFails = false;
        // With the fault removed, the tick at 1 s is still inside the 1.1 s delay and the one at 2
        // s succeeds.
        scheduler->advance(2);
        EXPECT_TRUE(service->snapshot().hasSocket) << c.what;
        EXPECT_EQ(presenter->overlayShown, 0) << c.what;
    }
}

TEST_F(LinkState, EmptyUrlWaitsForTheNextTick)
{
    session->url.clear();
    service->startSession();
    EXPECT_TRUE(script.sockets.empty());
    // A missing address is not a failed attempt, so no back-off applies and one second is enough
    // for the retry; after a counted failure it would take two.
    EXPECT_EQ(service->snapshot().reconnectAttempts, 0);
    session->url = "wss://127.0.0.1:1/ws/lobby";
    scheduler->advance(1);
    EXPECT_EQ(script.sockets.size(), 1u);
}

TEST_F(LinkState, StopAndSuspendCloseWithoutReconnecting)
{
    SocketRecord& s1 = authenticatedLink();
    const int clears = session->chatClears;
    service->stopSession();
    EXPECT_TRUE(s1.deleted);
    EXPECT_EQ(session->chatClears, clears + 1);
    EXPECT_FALSE(scheduler->scheduled(GameRealtimeService::kTickKey));
    // Four times the 15 s limit, so a timer left running by the stop would show up as a socket or
    // an overlay.
    scheduler->advance(60);
    EXPECT_EQ(script.sockets.size(), 1u);
    EXPECT_EQ(presenter->overlayShown, 0);

    SocketRecord& s2 = authenticatedLink();
    service->suspendForBackground();
    EXPECT_TRUE(s2.deleted);
    // Time in the background does not count as a lost link: the same wait brings no socket, no
    // overlay and no login scene.
    scheduler->advance(60);
    EXPECT_EQ(script.sockets.size(), 2u);
    EXPECT_EQ(presenter->overlayShown, 0);
    EXPECT_TRUE(presenter->logins.empty());
    EXPECT_FALSE(service->notifyAppExit());

    // Resuming opens the third socket at once, without waiting for a tick, and authenticates with
    // the session data already held.
    service->resumeFromBackground();
    ASSERT_EQ(script.sockets.size(), 3u);
    SocketScript::open(script.last());
    EXPECT_EQ(script.last().sent.at(0), R"({"type":"authenticate","accountId":42,"accessToken":"token-a"})");
}

// The first row is the control, showing that the posted frame does arrive when nothing intervenes;
// the others must raise the generation between posting and running, even though the credentials
// stay the same.
TEST_F(LinkState, PostedMessageOfAnOlderGenerationIsDropped)
{
    struct Case {
        const char* what;
        std::function<void(GameRealtimeService&)> change;
        bool handled;
    };
    const Case cases[] = {
        {"nothing changed", [](GameRealtimeService&) {}, true},
        {"suspended and resumed",
         [](GameRealtimeService& s) {
             s.suspendForBackground();
             s.resumeFromBackground();
         },
         false},
        {"session restarted",
         [](GameRealtimeService& s) {
             s.stopSession();
             s.startSession();
         },
         false},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<std::string> heard;
        SocketRecord& s = authenticatedLink();
        service->joinZone([&heard](const std::string& f) { heard.push_back(f); });
        // Received but not drained, so the frame is still waiting on the scheduler when the change
        // is made.
        SocketScript::receive(s, R"({"type":"playerLeft","accountId":9})");
        c.change(*service);
        // Registers the listener again, so that silence means the frame was dropped and not that
        // the change had lost the listener. In the control row one hit, not two, shows that it
        // replaces the earlier one.
        service->joinZone([&heard](const std::string& f) { heard.push_back(f); });
        scheduler->drain();
        EXPECT_EQ(heard.size(), c.handled ? 1u : 0u) << c.what;
    }
}

TEST_F(LinkState, ExitFrameOnlyOnAnAuthenticatedOpenLink)
{
    service->startSession();
    SocketRecord& s = script.last();
    // False before the socket opens and again before the confirmation; the caller learns from the
    // result whether the frame was sent.
    EXPECT_FALSE(service->notifyAppExit());
    SocketScript::open(s);
    EXPECT_FALSE(service->notifyAppExit());
    deliver(s, R"({"type":"authenticated"})");
    EXPECT_TRUE(service->notifyAppExit());
    EXPECT_EQ(s.sent.back(), R"({"type":"clientExit"})");
}

} // namespace
} // namespace qarn::test
