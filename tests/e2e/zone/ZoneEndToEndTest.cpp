// Two lobbies on the stand-in's zone over wss: each one's zone listener, remote players and
// announcements fed by the real realtime link. They see each other join, move, chat and leave,
// and both get an announcement pushed through the admin endpoint.
#include "../../client/lobby/zone/ZoneFixture.h"
#include "RealtimeFakes.h"

#include "AccountStore.h"
#include "GameServer.h"
#include "GameThread.h"
#include "StandInServer.h"
#include "network/realtime/EngineRealtimeScheduler.h"
#include "network/realtime/WebSocketRealtimeSocket.h"

#include <curl/curl.h>

#include <chrono>

namespace zonetest {
namespace {

using qarn::network::GameRealtimeService;

// One client as the tests need it: fake host, session and presenter around a real realtime
// service, the remote players it draws and the listener that feeds them. The listener is built on
// the host and the players, so members are declared in that order and destroyed in reverse. Keep
// it on the heap: callbacks hold its address.
struct Lobby {
    FakeLobby host;
    RigLayoutCache rigLayouts;
    std::shared_ptr<qarn::test::FakeSession> session = std::make_shared<qarn::test::FakeSession>();
    std::shared_ptr<qarn::test::FakePresenter> presenter = std::make_shared<qarn::test::FakePresenter>();
    std::unique_ptr<GameRealtimeService> service;
    std::unique_ptr<RemotePlayers> players;
    std::unique_ptr<LobbyZoneMessages> messages;
    // Not owned here; the scene holds the node. Its child count tells how many remote figures the
    // lobby has built.
    cocos2d::Node* layer = nullptr;
    int64_t id() const { return host.accountId; }
};

// libcurl takes any return other than the full byte count as a failed write and aborts the
// transfer, so the whole size is reported as consumed.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

class ZoneEndToEnd : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(server.start());
    }

    void TearDown() override
    {
        // A pointer is still null when the test stopped before making that lobby. The service
        // stops first because its zone callback reads messages, and messages goes before the
        // players it was built on.
        for (auto* lobby : {an.get(), binh.get()}) {
            if (!lobby)
                continue;
            lobby->service->stopSession();
            lobby->messages.reset();
            lobby->players.reset();
        }
        // Waits for the server to see both links closed before the lobbies and the server go. The
        // result is ignored, so a link that stays open only costs the ten second limit.
        pumpUntil([&] { return server.admin().connectedAccounts().empty(); });
        an.reset();
        binh.reset();
        server.stop();
        UiTest::TearDown();
    }

    std::unique_ptr<Lobby> makeLobby(const std::string& name)
    {
        // The character takes the account's name, which is what the other lobby later finds on the
        // figure. The checks are EXPECT because gtest's ASSERT needs a function returning void.
        auto& accounts = server.server().accounts();
        int64_t id = 0;
        EXPECT_TRUE(accounts.registerAccount(name, "secret1", "", "", &id).ok);
        EXPECT_TRUE(accounts.createCharacter(id, name, "female").ok);
        return loggedInLobby(name);
    }

    // A fresh login of an account that has its character, and a lobby for it.
    std::unique_ptr<Lobby> loggedInLobby(const std::string& name)
    {
        auto& accounts = server.server().accounts();
        const auto login = accounts.login(name, "secret1");
        EXPECT_TRUE(login.ok);
        auto lobby = std::make_unique<Lobby>();
        lobby->host.accountId = login.accountId;
        lobby->session->info = {login.accountId, login.accessToken, 1};
        lobby->session->url = server.realtimeUrl();
        lobby->session->caFile = qarn::test::StandInServer::caPath();
        // The service's scheduler reads the harness clock, so its timers move only as frames are
        // stepped, while the socket works in real time.
        GameRealtimeService::Environment env{
            std::make_shared<qarn::network::EngineRealtimeScheduler>([this] { return harness.now(); }),
            lobby->presenter,
            lobby->session,
            qarn::network::WebSocketRealtimeSocket::factory(),
            {}};
        lobby->service = std::make_unique<GameRealtimeService>(std::move(env));
        RemotePlayerLayers layers;
        layers.players = lobby->layer = cocos2d::Node::create();
        layers.petNameplates = cocos2d::Node::create();
        layers.playerNameplates = cocos2d::Node::create();
        // Nodes from create() are autoreleased, so the scene has to take hold of them before the
        // pool is next drained.
        for (cocos2d::Node* n : {layers.players, layers.petNameplates, layers.playerNameplates})
            scene->addChild(n);
        lobby->players = std::make_unique<RemotePlayers>(lobby->host, layers, lobby->rigLayouts, lobby->id());
        // The callback keeps the plain pointer; moving the unique_ptr out to the caller leaves the
        // Lobby at the same address.
        Lobby* raw = lobby.get();
        lobby->messages = std::make_unique<LobbyZoneMessages>(
            lobby->host, *lobby->players, [raw](float p, int d, bool m) { raw->service->sendMovement(p, d, m); });
        return lobby;
    }

    // Lobby frames (1/60 s on the stepped clock) until done() holds, while the link's threads
    // deliver; false after the deadline.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        // The limit is wall time, since the network threads don't follow the stepped clock. done()
        // is tested first, so a condition that already holds returns true without stepping a
        // frame.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            harness.step(1.0f / 60.0f);
            for (auto* lobby : {an.get(), binh.get()}) {
                // Only players is tested, so messages and players must be reset together, with no
                // pumping in between. A lobby without them is skipped, which lets the other one go
                // on running.
                if (lobby && lobby->players) {
                    lobby->messages->advance(1.0f / 60.0f);
                    lobby->players->frame(1.0f / 60.0f);
                    // Called each frame, so a test moves a character just by assigning host.walk
                    // and pumping.
                    lobby->messages->sendMovement(false);
                }
            }
            awaitDelivery();
        }
        return true;
    }

    // Brings a lobby from logged in to standing in the zone: authentication first, then the join,
    // then a zone id above 0 as the sign that the zone has answered. The lobby must already be
    // stored in an or binh, because pumpUntil steps no others.
    void enter(Lobby& lobby)
    {
        lobby.service->startSession();
        ASSERT_TRUE(pumpUntil([&] { return lobby.service->snapshot().authenticated; }));
        lobby.service->joinZone([&lobby](const std::string& frame) { lobby.messages->handle(frame); });
        ASSERT_TRUE(pumpUntil([&] { return lobby.messages->zoneId() > 0; }));
    }

    // Returns the HTTP status, or 0 when the transfer itself failed. It blocks the test thread, so
    // no lobby frame runs until the answer is in.
    long adminPost(const std::string& path, const std::string& body)
    {
        CURL* curl = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, server.adminHeader().c_str());
        headers = curl_slist_append(headers, "Content-Type: application/json");
        const std::string url = server.baseUrl() + path;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, qarn::test::StandInServer::caPath().c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        long status = 0;
        if (curl_easy_perform(curl) == CURLE_OK)
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // libcurl doesn't copy the header list, so it is freed only after the transfer is over.
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return status;
    }

    // Declared before the lobbies so that it is destroyed after them.
    qarn::test::StandInServer server;
    std::unique_ptr<Lobby> an;
    std::unique_ptr<Lobby> binh;
};

TEST_F(ZoneEndToEnd, TwoLobbiesSeeEachOtherJoinMoveChatAndLeave)
{
    an = makeLobby("anhvu");
    binh = makeLobby("binhle");
    enter(*an);
    enter(*binh);

    // Each builds the other: binh from its snapshot, an from the join.
    ASSERT_TRUE(pumpUntil([&] { return an->players->built(binh->id()) && binh->players->built(an->id()); }));
    EXPECT_EQ(an->players->built(binh->id())->name, "binhle");
    EXPECT_EQ(an->layer->getChildrenCount(), 1u);
    EXPECT_EQ(an->host.restores.size(), 1u); // the own entry of the first snapshot

    // binh walks left and stops; an's figure of binh follows the reports.
    binh->host.walk = {0.45f, true, -1, true};
    // Waits on the reported target, not the drawn position, which may still be on its way there.
    ASSERT_TRUE(pumpUntil([&] {
        const RemotePlayer* p = an->players->built(binh->id());
        return p && p->moving && p->direction == -1 && std::fabs(p->targetPosition - 0.45f) < 1e-4f;
    }));
    binh->host.walk = {0.4f, false, -1, true};
    // After the stop it is the drawn position that has to arrive at 0.4, within a looser
    // tolerance.
    ASSERT_TRUE(pumpUntil([&] {
        const RemotePlayer* p = an->players->built(binh->id());
        return p && !p->moving && std::fabs(p->shownPosition - 0.4f) < 1e-3f;
    }));

    ASSERT_TRUE(an->service->sendChatMessage("xin chào"));
    // The sender's own history changes too, so one message counts once on each side.
    ASSERT_TRUE(pumpUntil([&] { return binh->host.historyChanges == 1 && an->host.historyChanges == 1; }));
    ASSERT_EQ(binh->session->chatStored.size(), 1u);
    EXPECT_NE(binh->session->chatStored[0].find("xin chào"), std::string::npos);

    // The padded text must come through with its spaces, and the empty one is refused with 400.
    EXPECT_EQ(adminPost("/admin/realtime/announce", R"({"text":"  anhvu đạt cấp 10  ","playerName":"anhvu"})"), 200);
    EXPECT_EQ(adminPost("/admin/realtime/announce", R"({"text":""})"), 400);
    ASSERT_TRUE(pumpUntil([&] { return an->host.announcements.size() == 1 && binh->host.announcements.size() == 1; }));
    EXPECT_EQ(binh->host.announcements[0].first, "  anhvu đạt cấp 10  ");
    EXPECT_EQ(binh->host.announcements[0].second, "anhvu");

    binh->service->leaveZone();
    ASSERT_TRUE(pumpUntil([&] { return an->players->built(binh->id()) == nullptr; }));
    EXPECT_EQ(an->layer->getChildrenCount(), 0u);
    EXPECT_TRUE(an->players->pendingPlayers().empty());
}

// Each sees the other's follower pet (the first of the battle formation), and a new login stands
// where the character stopped last time, not in the middle of the path.
TEST_F(ZoneEndToEnd, EachSeesTheOthersFollowerPetAndANewLoginStandsWhereItStopped)
{
    an = makeLobby("anhpet");
    binh = makeLobby("binhpet");
    enter(*an);
    enter(*binh);
    ASSERT_TRUE(pumpUntil([&] { return an->players->built(binh->id()) && binh->players->built(an->id()); }));
    // Runs the same checks in both directions.
    for (auto [seer, seen] : {std::pair{an.get(), binh.get()}, std::pair{binh.get(), an.get()}}) {
        const RemotePlayer* other = seer->players->built(seen->id());
        EXPECT_GT(other->petId, 0) << "no follower pet for " << other->name;
        EXPECT_GT(other->petTemplateId, 0) << other->name;
        EXPECT_FALSE(other->petName.empty()) << other->name;
        EXPECT_EQ(other->petAssetUrl.rfind("/assets/pets/", 0), 0u) << other->petAssetUrl;
    }
    EXPECT_EQ(binh->host.restores, std::vector<float>{0.5f}) << "a first login starts mid-path";

    // Waiting until an shows 0.3 proves the server had the position before binh's session ends.
    binh->host.walk = {0.3f, false, -1, true};
    ASSERT_TRUE(pumpUntil([&] {
        const RemotePlayer* p = an->players->built(binh->id());
        return p && std::fabs(p->shownPosition - 0.3f) < 1e-3f;
    }));
    // Same order as in TearDown; until the new login, pumpUntil skips binh.
    binh->service->stopSession();
    binh->messages.reset();
    binh->players.reset();
    ASSERT_TRUE(pumpUntil([&] { return an->players->built(binh->id()) == nullptr; }));

    // The account and character already exist, so this only logs in. The assignment destroys the
    // old lobby once the new one is made.
    binh = loggedInLobby("binhpet");
    enter(*binh);
    ASSERT_TRUE(pumpUntil([&] { return !binh->host.restores.empty(); }));
    EXPECT_NEAR(binh->host.restores.back(), 0.3f, 1e-4f);
    ASSERT_TRUE(pumpUntil([&] { return an->players->built(binh->id()) != nullptr; }));
    // The other side must build the returning figure at 0.3 as well.
    EXPECT_NEAR(an->players->built(binh->id())->shownPosition, 0.3f, 1e-3f);
}

} // namespace
} // namespace zonetest
