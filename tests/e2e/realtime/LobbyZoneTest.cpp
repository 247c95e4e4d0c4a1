// Two clients' realtime links against the stand-in server over wss with the test CA: they see each
// other join, move, chat and leave; server pushes, a dropped link and a kick reach the client.
#include "RealtimeFakes.h"

#include <gtest/gtest.h>

#include "AccountStore.h"
#include "GameServer.h"
#include "GameThread.h"
#include "StandInServer.h"
#include "localization/LocalizedText.h"
#include "network/realtime/EngineRealtimeScheduler.h"
#include "network/realtime/WebSocketRealtimeSocket.h"
#include "testing/EngineHarness.h"

#include <rapidjson/document.h>

#include <chrono>

namespace qarn::test {
namespace {

using network::GameRealtimeService;

// One simulated player. The fakes are held by shared_ptr because makeClient puts the same objects
// into the service's environment, so a test reads what the link did to them from here.
struct Client {
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::shared_ptr<FakePresenter> presenter = std::make_shared<FakePresenter>();
    std::unique_ptr<GameRealtimeService> service;
    std::vector<std::string> zone; // frames the lobby received, in order

    // The first zone frame of the type after index `from` that satisfies `match`.
    const std::string* find(const std::string& type, const std::function<bool(const rapidjson::Document&)>& match,
                            size_t from = 0) const
    {
        // The search includes index `from` itself, so a size taken earlier selects what arrived
        // since: with 3 frames already in, from = 3 looks at the fourth first.
        for (size_t i = from; i < zone.size(); ++i) {
            rapidjson::Document doc;
            doc.Parse(zone[i].c_str());
            // `match` runs last, so a matcher sees only frames of its own type and may read that
            // type's fields. Frames that don't parse to an object with a string type are passed
            // over, and an empty `match` accepts the first of the type.
            if (doc.IsObject() && doc.HasMember("type") && doc["type"].IsString() && type == doc["type"].GetString() &&
                (!match || match(doc)))
                return &zone[i];
        }
        // A non-null result points into `zone`, so use it before the next pump: an appended frame
        // can move the strings.
        return nullptr;
    }
};

class LobbyZone : public ::testing::Test {
protected:
    // Runs before makeClient, which needs the server's accounts and URL; a fatal failure here
    // keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::unique_ptr<Client> makeClient(const std::string& name)
    {
        // The account is made directly in the server's store, not through the gateway. The
        // character needs the id that registerAccount writes, hence the order.
        auto& accounts = server.server().accounts();
        int64_t id = 0;
        EXPECT_TRUE(accounts.registerAccount(name, "secret1", "", "", &id).ok);
        const auto login = accounts.login(name, "secret1");
        EXPECT_TRUE(login.ok);
        EXPECT_TRUE(accounts.createCharacter(id, name, "male").ok);
        auto client = std::make_unique<Client>();
        client->session->info = {login.accountId, login.accessToken, 1};
        client->session->url = server.realtimeUrl();
        client->session->caFile = StandInServer::caPath();
        // The link's scheduler takes its time from the harness. The lambda holds the fixture, so a
        // client must not outlive it; the tests keep theirs as locals.
        auto clock = [this]() { return harness.now(); };
        GameRealtimeService::Environment env{std::make_shared<network::EngineRealtimeScheduler>(clock),
                                             client->presenter,
                                             client->session,
                                             network::WebSocketRealtimeSocket::factory(),
                                             {}};
        client->service = std::make_unique<GameRealtimeService>(std::move(env));
        return client;
    }

    // Frames of 1/60 s until done() holds, waiting on the link between them; false after the deadline.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        // The limit is wall-clock time, because the socket and server work in real time however
        // many frames are stepped.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the deadline, so one that already holds costs no frame
        // and one met by the last step still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            harness.step(1.0f / 60.0f);
            awaitDelivery();
        }
        return true;
    }

    // Authentication is awaited before joining, and the snapshot before returning, so callers
    // start with `zone` already filled. It returns void because the ASSERT macros require that.
    void enterZone(Client& c)
    {
        c.service->startSession();
        ASSERT_TRUE(pumpUntil([&] { return c.service->snapshot().authenticated; }));
        // The callback keeps a reference to the client, whose address is stable because makeClient
        // allocates it on the heap. It also receives the frames of a later rejoin.
        c.service->joinZone([&c](const std::string& frame) { c.zone.push_back(frame); });
        ASSERT_TRUE(pumpUntil([&] { return c.find("zoneJoined", nullptr) != nullptr; }));
    }

    static std::function<bool(const rapidjson::Document&)> playerIs(int64_t accountId)
    {
        // The id is captured by value, so the matcher stays usable after this call returns.
        return [accountId](const rapidjson::Document& d) {
            return d.HasMember("player") && d["player"].IsObject() && d["player"]["accountId"].GetInt64() == accountId;
        };
    }

    // Members are destroyed in reverse order, so the harness goes first and the server outlasts
    // it.
    StandInServer server;
    cocos2d::testing::EngineHarness harness;
};

TEST_F(LobbyZone, TwoClientsSeeEachOtherJoinMoveChatAndLeave)
{
    auto an = makeClient("anhvu");
    auto binh = makeClient("binhle");
    const int64_t anId = an->session->info.accountId;
    const int64_t binhId = binh->session->info.accountId;
    enterZone(*an);
    enterZone(*binh);
    // The order of entry decides who learns what: the first player gets a playerJoined frame for
    // the second, who finds the first in the zoneJoined snapshot.
    ASSERT_TRUE(pumpUntil([&] { return an->find("playerJoined", playerIs(binhId)) != nullptr; }));
    const std::string* snapshot = binh->find("zoneJoined", nullptr);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_NE(snapshot->find("\"accountId\":" + std::to_string(anId)), std::string::npos) << *snapshot;

    // 0.75 is exact in binary, so the float survives the trip through JSON and can be compared
    // with ==; a value such as 0.1f could not.
    binh->service->sendMovement(0.75f, -1, true);
    ASSERT_TRUE(pumpUntil([&] {
        return an->find("playersMoved", [&](const rapidjson::Document& d) {
            const auto& p = d["players"][0];
            return p["accountId"].GetInt64() == binhId && p["position"].GetDouble() == 0.75 &&
                p["direction"].GetInt() == -1 && p["moving"].GetBool();
        }) != nullptr;
    }));

    ASSERT_TRUE(an->service->sendChatMessage("xin chào"));
    auto chatFromAn = [](const rapidjson::Document& d) { return std::string(d["text"].GetString()) == "xin chào"; };
    // The sender is waited for too, since its own line comes back to it through the zone.
    ASSERT_TRUE(
        pumpUntil([&] { return binh->find("chatMessage", chatFromAn) && an->find("chatMessage", chatFromAn); }));
    EXPECT_EQ(binh->session->chatStored.size(), 1u); // stored in the history before the lobby saw it

    binh->service->leaveZone();
    ASSERT_TRUE(pumpUntil([&] {
        return an->find("playerLeft",
                        [&](const rapidjson::Document& d) { return d["accountId"].GetInt64() == binhId; });
    }));
    // Leaving the zone is enough for chat to be refused, although the session is stopped only
    // further down.
    EXPECT_FALSE(binh->service->sendChatMessage("còn đây không"));

    EXPECT_TRUE(an->service->notifyAppExit());
    an->service->stopSession();
    binh->service->stopSession();
    // The server drops its side in its own time, so the empty list is awaited.
    EXPECT_TRUE(pumpUntil([&] { return server.admin().connectedAccounts().empty(); }));
}

TEST_F(LobbyZone, PushesDropsAndKicksReachTheClient)
{
    auto an = makeClient("anhvu");
    const int64_t anId = an->session->info.accountId;
    enterZone(*an);

    EXPECT_EQ(server.admin().pushFrame(anId, R"({"type":"friendsChanged","code":"accepted","actorName":"Lan"})"), 1);
    EXPECT_EQ(server.admin().pushFrame(anId, R"({"type":"arenaChanged"})"), 1);
    ASSERT_TRUE(pumpUntil([&] { return an->presenter->events.size() == 2; }));
    // Both pushes become events, but only one toast and one refresh come of the two.
    EXPECT_EQ(an->presenter->toasts, std::vector<std::string>{"Lan accepted"});
    EXPECT_EQ(an->session->refreshes, std::vector<int64_t>{anId});

    // A dropped link shows the overlay, comes back after the back-off and rejoins the zone.
    const size_t joinsBefore = an->zone.size();
    EXPECT_EQ(server.admin().dropLink(anId), 1);
    ASSERT_TRUE(pumpUntil([&] { return an->presenter->overlay; }));
    // Searching from joinsBefore matters: from 0, the zoneJoined of the first entry would match at
    // once and prove no rejoin.
    ASSERT_TRUE(pumpUntil([&] { return an->find("zoneJoined", nullptr, joinsBefore) != nullptr; }));
    EXPECT_FALSE(an->presenter->overlay);
    // A dropped link alone must not send the player to the login; the kick below does.
    EXPECT_TRUE(an->presenter->logins.empty());

    server.admin().pushFrame(anId, R"({"type":"sessionKicked","code":"SERVER_FULL"})");
    ASSERT_TRUE(pumpUntil([&] { return !an->presenter->logins.empty(); }));
    EXPECT_EQ(an->presenter->logins[0].title, "Thông báo");
    EXPECT_FALSE(an->service->snapshot().active);
    EXPECT_TRUE(pumpUntil([&] { return server.admin().connectedAccounts().empty(); }));
}

TEST_F(LobbyZone, ExpiredTokenIsRefusedOnReconnect)
{
    auto an = makeClient("anhvu");
    const int64_t anId = an->session->info.accountId;
    enterZone(*an);
    // The token expires before the link drops, so the reconnect is certain to present an expired
    // one; the other way round it might get in first.
    server.admin().expireTokens(anId);
    server.admin().dropLink(anId);
    ASSERT_TRUE(pumpUntil([&] { return !an->presenter->logins.empty(); }));
    EXPECT_EQ(an->presenter->logins[0].title, "Đăng nhập thất bại");
    EXPECT_EQ(an->presenter->logins[0].message, localization::errorTextForCode("INVALID_SESSION"));
    EXPECT_EQ(an->session->clearSessions, 1);
}

} // namespace
} // namespace qarn::test
