// The link started from a real gateway login: the session's token authenticates it, chat lands in
// the chat history, and a kick ends the gateway session too.
#include "../gateway/GatewayE2eFixture.h"
#include "RealtimeFakes.h"

#include "network/realtime/EngineRealtimeScheduler.h"
#include "network/realtime/GatewayRealtimeSession.h"
#include "network/realtime/WebSocketRealtimeSocket.h"

namespace {

using qarn::network::ApiError;
using qarn::network::GameApiClient;
using qarn::network::GameRealtimeService;
using qarn::network::LoginResult;

::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new gwe2e::E2eEnvironment);

class GatewayLink : public gwe2e::E2eTest {
protected:
    std::unique_ptr<GameRealtimeService> makeService(std::shared_ptr<qarn::test::FakePresenter> presenter)
    {
        GameRealtimeService::Environment env{
            std::make_shared<qarn::network::EngineRealtimeScheduler>([this]() { return harness->now(); }),
            presenter,
            std::make_shared<qarn::network::GatewayRealtimeSession>(*client),
            qarn::network::WebSocketRealtimeSocket::factory(),
            {}};
        return std::make_unique<GameRealtimeService>(std::move(env));
    }
};

TEST_F(GatewayLink, LoginSessionAuthenticatesAndChatIsStoredBeforeTheLobbySeesIt)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    const int64_t character = client->session().profile.id;
    EXPECT_EQ(client->lobbyRealtimeUrl().rfind("wss://127.0.0.1:", 0), 0u) << client->lobbyRealtimeUrl();

    auto presenter = std::make_shared<qarn::test::FakePresenter>();
    auto service = makeService(presenter);
    service->startSession();
    ASSERT_TRUE(pump([&] { return service->snapshot().authenticated; }));

    std::vector<std::string> lobby;
    service->joinZone([&](const std::string& frame) {
        // Stored first: the history already holds the line the lobby is told about.
        if (frame.find("\"chatMessage\"") != std::string::npos) {
            EXPECT_EQ(qarn::chat::ChatHistory::instance().snapshot(account, character).size(), 1u);
        }
        lobby.push_back(frame);
    });
    ASSERT_TRUE(pump([&] { return !lobby.empty(); }));
    ASSERT_TRUE(service->sendChatMessage("chào cả nhà"));
    ASSERT_TRUE(pump([&] { return lobby.size() >= 2; }));
    const auto history = qarn::chat::ChatHistory::instance().snapshot(account, character);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].text, "chào cả nhà");

    EXPECT_EQ(admin().pushFrame(account, R"({"type":"sessionKicked","code":"SESSION_REPLACED"})"), 1);
    ASSERT_TRUE(pump([&] { return !presenter->logins.empty(); }));
    EXPECT_EQ(client->session().accountId, 0); // the gateway session ended with the link
    EXPECT_TRUE(qarn::chat::ChatHistory::instance().snapshot(account, character).empty());
    EXPECT_FALSE(service->snapshot().active);
}

// The process-wide pair, as the running game has it: nothing but the login starts the link, and
// clearing the session stops it.
TEST_F(GatewayLink, ProcessClientLoginStartsTheLinkAndClearSessionStopsIt)
{
    // As the application does at launch: the realtime service exists before the first login.
    qarn::network::GameRealtimeService::instance();
    GameApiClient& process = GameApiClient::instance();
    const std::string user = uniqueName("p");
    bool done = false;
    process.registerAccount(user, "mat-khau-1", user + "@x.vn", "0900", [&](bool ok, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code << e.message;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    done = false;
    process.login(user, "mat-khau-1", [&](bool ok, const LoginResult&, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code << e.message;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    const int64_t account = process.session().accountId;
    ASSERT_GT(account, 0);

    GameRealtimeService& link = GameRealtimeService::instance();
    EXPECT_TRUE(link.snapshot().active) << "started before the login callback";
    ASSERT_TRUE(pump([&] { return link.snapshot().authenticated; }));
    auto serverHolds = [&] {
        const std::vector<int64_t> accounts = admin().connectedAccounts();
        return std::find(accounts.begin(), accounts.end(), account) != accounts.end();
    };
    EXPECT_TRUE(serverHolds());

    process.clearSession();
    EXPECT_FALSE(link.snapshot().active);
    ASSERT_TRUE(pump([&] { return !link.snapshot().hasSocket; }));
    // The server's side ends on its own thread: nothing reaches the game thread to wake a pump.
    EXPECT_TRUE(admin().waitUntilDisconnected(account, std::chrono::seconds(10)));
    EXPECT_TRUE(pump([&] { return !process.requestQueue().inFlight(); }));
}

} // namespace
