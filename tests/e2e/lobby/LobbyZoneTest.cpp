// The lobby scene on the stand-in's zone: a second client on its own realtime link joins, walks and
// leaves, and the lobby's remote players layer shows its figure, moves it, hides it with the switch
// and removes it; the own movement reaches the zone.
#include "../../client/scenes/creation/CreationFixture.h"
#include "RealtimeFakes.h"

#include "2d/CCMenuItem.h"
#include "AccountStore.h"
#include "AdminControl.h"
#include "GameServer.h"
#include "GameThread.h"
#include "StandInServer.h"
#include "core/ConfigStorage.h"
#include "network/ChatHistory.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/LobbyHud.h"
#include "network/realtime/EngineRealtimeScheduler.h"
#include "network/realtime/GameRealtimeService.h"
#include "network/realtime/WebSocketRealtimeSocket.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using creationtest::CreationTest;
using qarn::network::GameRealtimeService;

// Another player's client: a link of its own on the stand-in, its zone frames kept.
struct OtherClient {
    int64_t accountId = 0;
    std::string name;
    std::shared_ptr<qarn::test::FakeSession> session = std::make_shared<qarn::test::FakeSession>();
    std::unique_ptr<GameRealtimeService> service;
    std::vector<std::string> frames;
};

class LobbyZone : public CreationTest {
protected:
    void SetUp() override
    {
        CreationTest::SetUp();
        // As at launch, the process-wide link exists before the login that starts it.
        GameRealtimeService::instance();
        qarn::chat::ChatHistory::instance();
    }

    void TearDown() override
    {
        auto* server = hometest::HomeEnvironment::server().get();
        if (other) {
            other->service->stopSession();
            const int64_t id = other->accountId;
            waitFor([&] {
                const auto connected = server->admin().connectedAccounts();
                return std::find(connected.begin(), connected.end(), id) == connected.end();
            });
            other.reset();
        }
        GameRealtimeService::instance().leaveZone();
        CreationTest::TearDown();
    }

    // Lobby frames of 1/60 s while the links' threads deliver; false after the deadline.
    bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            harness->step(1.0f / 60.0f);
            awaitDelivery();
        }
        return true;
    }

    LobbyScene* enterLobby(const std::string& user, const std::string& name)
    {
        LobbyScene* lobby = LobbyScene::createScene(loggedInWithCharacter(user, name));
        EXPECT_NE(lobby, nullptr);
        if (!lobby)
            return nullptr;
        harness->runScene(lobby);
        harness->step();
        current = lobby;
        EXPECT_TRUE(waitFor([&] { return lobby->lobbyZoneId() > 0; })) << "the lobby never joined its zone";
        return lobby;
    }

    void joinOther(const std::string& name)
    {
        auto* server = hometest::HomeEnvironment::server().get();
        auto& accounts = server->server().accounts();
        other = std::make_unique<OtherClient>();
        other->name = name;
        ASSERT_TRUE(accounts.registerAccount(name, "secret1", "", "", &other->accountId).ok);
        const auto login = accounts.login(name, "secret1");
        ASSERT_TRUE(login.ok);
        ASSERT_TRUE(accounts.createCharacter(other->accountId, name, "female").ok);
        other->session->info = {login.accountId, login.accessToken, 1};
        other->session->url = server->realtimeUrl();
        other->session->caFile = qarn::test::StandInServer::caPath();
        GameRealtimeService::Environment env{
            std::make_shared<qarn::network::EngineRealtimeScheduler>([this] { return harness->now(); }),
            std::make_shared<qarn::test::FakePresenter>(),
            other->session,
            qarn::network::WebSocketRealtimeSocket::factory(),
            {}};
        other->service = std::make_unique<GameRealtimeService>(std::move(env));
        other->service->startSession();
        ASSERT_TRUE(waitFor([&] { return other->service->snapshot().authenticated; }));
        OtherClient* raw = other.get();
        other->service->joinZone([raw](const std::string& frame) { raw->frames.push_back(frame); });
    }

    std::unique_ptr<OtherClient> other;
};

TEST_F(LobbyZone, ShowsMovesHidesAndRemovesAnotherPlayer)
{
    LobbyScene* lobby = enterLobby(uniqueName("lzo"), "LanZone");
    ASSERT_NE(lobby, nullptr);
    ASSERT_NO_FATAL_FAILURE(joinOther(uniqueName("lzb")));
    const int64_t id = other->accountId;
    auto& players = lobby->remotePlayers();

    // The join builds the figure on the remote players layer.
    ASSERT_TRUE(waitFor([&] { return players.built(id) != nullptr; }));
    const auto* record = players.built(id);
    ASSERT_NE(record->rigRoot, nullptr);
    EXPECT_EQ(record->rigRoot->getParent(), lobby->remotePlayersLayer());
    EXPECT_EQ(record->nameplateRoot->getParent(), lobby->playerNameplatesLayer());
    // The stand-in sends the player's follower pet: it walks on the same layer.
    ASSERT_TRUE(waitFor([&] { return players.built(id)->petRoot != nullptr; }));
    record = players.built(id);
    EXPECT_GT(record->petId, 0);
    EXPECT_EQ(record->petRoot->getParent(), lobby->remotePlayersLayer());
    EXPECT_EQ(lobby->remotePlayersLayer()->getChildrenCount(), 2u);

    // The other player walks left and stops: the figure follows onto the reported point.
    other->service->sendMovement(0.3f, -1, true);
    ASSERT_TRUE(waitFor([&] {
        const auto* p = players.built(id);
        return p && p->moving && p->direction == -1 && std::fabs(p->targetPosition - 0.3f) < 1e-4f;
    }));
    other->service->sendMovement(0.25f, -1, false);
    ASSERT_TRUE(waitFor([&] {
        const auto* p = players.built(id);
        return p && !p->moving && std::fabs(p->shownPosition - 0.25f) < 1e-3f;
    }));
    record = players.built(id);
    const cocos2d::Vec2 expected = lobby->pathScreenPoint(record->shownPosition);
    EXPECT_NEAR(record->rigRoot->getPositionX(), expected.x, 1.0f);

    // The hide switch hides the layer and the figure, saved for the account; and shows them again.
    lobby->setOtherPlayersHidden(true, false);
    EXPECT_FALSE(lobby->remotePlayersLayer()->isVisible());
    EXPECT_FALSE(players.built(id)->rigRoot->isVisible());
    EXPECT_TRUE(qarn::config::ConfigStorage::instance().otherPlayersHidden(lobby->profile().accountId));
    lobby->setOtherPlayersHidden(false, false);
    EXPECT_TRUE(lobby->remotePlayersLayer()->isVisible());
    EXPECT_FALSE(qarn::config::ConfigStorage::instance().otherPlayersHidden(lobby->profile().accountId));

    // Leaving the zone removes the figure.
    other->service->leaveZone();
    ASSERT_TRUE(waitFor([&] { return players.built(id) == nullptr; }));
    EXPECT_EQ(lobby->remotePlayersLayer()->getChildrenCount(), 0u);
    EXPECT_TRUE(players.pendingPlayers().empty());
}

TEST_F(LobbyZone, TheOwnWalkReachesTheOtherClient)
{
    LobbyScene* lobby = enterLobby(uniqueName("lzw"), "LanWalk");
    ASSERT_NE(lobby, nullptr);
    ASSERT_NO_FATAL_FAILURE(joinOther(uniqueName("lzc")));
    const int64_t own = lobby->profile().accountId;
    const std::string ownId = std::to_string(own);
    // The other client's snapshot holds the lobby's player.
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(other->frames.begin(), other->frames.end(),
                           [&](const std::string& f) { return f.find(ownId) != std::string::npos; });
    }));
    const size_t before = other->frames.size();
    // The own character walks: the scene's frame reports it, at most ten times a second.
    lobby->worldView().world().walk().target = 0.8f;
    ASSERT_TRUE(waitFor([&] {
        for (size_t i = before; i < other->frames.size(); ++i)
            if (other->frames[i].find("playersMoved") != std::string::npos &&
                other->frames[i].find(ownId) != std::string::npos)
                return true;
        return false;
    }));
}

TEST_F(LobbyZone, TheSocialPopupHangsOnTheLobbyWithTheHudBadges)
{
    LobbyScene* lobby = enterLobby(uniqueName("lzs"), "LanBan");
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->socialPopup(), nullptr);
    const auto& slots = qarn::lobby::hudFeatureSlots(qarn::lobby::HudRegion::Top);
    const auto social = std::find_if(slots.begin(), slots.end(), [](const auto& s) { return s.key == "social"; });
    ASSERT_NE(social, slots.end());
    ASSERT_NE(lobby->hud()->icon(qarn::lobby::HudRegion::Top, "social"), nullptr);

    // The stand-in's catalogue lists the social feature: its icon opens the popup.
    lobby->hud()->tapFeature(*social);
    EXPECT_EQ(toastText(), "");
    ASSERT_TRUE(lobby->socialPopup()->isOpen());
    ASSERT_NE(lobby->socialPopup()->popup(), nullptr);
    EXPECT_EQ(lobby->socialPopup()->popup()->getParent(), lobby);
    ASSERT_NE(lobby->socialPopup()->friendsItem(), nullptr);
    EXPECT_EQ(lobby->hud()->badges().targets().socialPopupFriends,
              static_cast<cocos2d::Node*>(lobby->socialPopup()->friendsItem()));
    lobby->socialPopup()->toggle();
    EXPECT_FALSE(lobby->socialPopup()->isOpen());
    EXPECT_EQ(lobby->hud()->badges().targets().socialPopupFriends, nullptr);
}

TEST_F(LobbyZone, AChatLineOfAnotherPlayerShowsInTheHudPreview)
{
    LobbyScene* lobby = enterLobby(uniqueName("lzh"), "LanChat");
    ASSERT_NE(lobby, nullptr);
    ASSERT_NO_FATAL_FAILURE(joinOther(uniqueName("lzd")));
    ASSERT_NE(lobby->chatPreview(), nullptr);
    const auto& labels = lobby->hud()->chatPreviewLabels();
    const auto shown = [&] {
        std::string text;
        for (cocos2d::Label* label : labels)
            text += label ? label->getString() + "|" : "|";
        return text;
    };
    ASSERT_TRUE(other->service->sendChatMessage("xin chào cả nhà"));
    ASSERT_TRUE(waitFor([&] { return shown().find("xin chào cả nhà") != std::string::npos; })) << shown();
    EXPECT_NE(shown().find("[" + other->name + "]"), std::string::npos) << shown();
}

} // namespace
