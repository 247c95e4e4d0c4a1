// The lobby's arena monuments and map portals from the development content, against the stand-in:
// the leaders and chests it answers from its arena ranking, the refresh that "arena-changed" asks
// for (one request while one is out), the level gate of the leader preview, and the portals'
// taps reaching the lobby's feature openers.
#include "LobbyCharacterFixture.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "AdminControl.h"
#include "CatalogueEdits.h"
#include "GameServer.h"
#include "RegisteredFeatures.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "base/CCEventDispatcher.h"
#include "core/DataRootSource.h"
#include "core/ServerCatalogStorage.h"
#include "db/Database.h"
#include "features/arena/ArenaMonumentPreviewDialog.h"
#include "lobby/ArenaMonumentGroup.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "lobby/MapPortal.h"
#include "network/GatewayTransport.h"
#include "network/realtime/GameRealtimeService.h"

namespace {

using creationtest::CreationTest;
using hometest::HomeEnvironment;
using qarn::ui::ArenaMonumentGroup;

// Passes every request on and keeps the address of each.
class AddressLog : public qarn::network::GatewayTransport {
public:
    explicit AddressLog(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    // The address is logged before the request goes on and the answer after its handler has run. A
    // request that is still out therefore shows in count() but not yet in answers().
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        rapidjson::Document d;
        d.Parse(request.body.c_str());
        // The checks run left to right and stop at the first false, so a body that is no JSON
        // object is never indexed. Such a body is logged as "?", which keeps one entry per
        // request.
        const bool named = d.IsObject() && d.HasMember("address") && d["address"].IsString();
        addresses.push_back(named ? d["address"].GetString() : "?");
        const std::string address = addresses.back();
        // The reply callback holds the shared list and not this object, so a reply that arrives
        // late can still be noted without touching the log itself.
        auto answers = answered;
        inner->post(request,
                    [handler = std::move(handler), answers, address](const qarn::network::GatewayHttpResponse& reply) {
                        // The handler comes first: once answers() has counted a reply, its handler
                        // has already returned.
                        handler(reply);
                        answers->push_back(address);
                    });
    }
    // Requests sent so far with this address, answered or not.
    size_t count(const std::string& address) const
    {
        return static_cast<size_t>(std::count(addresses.begin(), addresses.end(), address));
    }
    size_t answers(const std::string& address) const
    {
        return static_cast<size_t>(std::count(answered->begin(), answered->end(), address));
    }

    std::shared_ptr<GatewayTransport> inner;
    std::vector<std::string> addresses;
    std::shared_ptr<std::vector<std::string>> answered = std::make_shared<std::vector<std::string>>();
};

// Puts an AddressLog around the installed transport for the length of a test, so that a test can
// tell how many requests the lobby sent and how many were answered. TearDown() undoes the steps of
// SetUp() and puts the wrapped transport back.
class LobbyMapObjects : public lobbye2e::LobbyCharacterTest {
protected:
    void SetUp() override
    {
        LobbyCharacterTest::SetUp();
        // The log wraps whatever transport is installed once the base has set up, so it has to
        // come after the base's SetUp().
        log = std::make_shared<AddressLog>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(log);
        // The monument preview is the arena feature's, as the application registers it.
        features.emplace();
    }

    void TearDown() override
    {
        features.reset();
        // A fault that was not used up, as when a test ends at an early assertion, must not stay
        // set on the server for the next test.
        HomeEnvironment::server()->admin().clearFaults();
        qarn::network::GameRealtimeService::instance().leaveZone();
        LobbyCharacterTest::TearDown();
        // The log still owns the transport it wrapped, so the member has to live until this line
        // has run.
        qarn::network::GatewayTransport::install(log->inner);
    }

    // The leaders as the stand-in answers them now.
    std::vector<qarn::network::ArenaPlayer> leaders()
    {
        bool done = false;
        std::vector<qarn::network::ArenaPlayer> out;
        client().getArenaMonuments(
            client().session().accountId,
            [&](bool ok, const qarn::network::ArenaState& state, const qarn::network::ApiError& error) {
                done = true;
                EXPECT_TRUE(ok) << error.code;
                out = state.leaders;
            });
        EXPECT_TRUE(pump([&] { return done; }));
        return out;
    }

    static std::string rankText(ArenaMonumentGroup* group, int rank, const char* label)
    {
        cocos2d::Node* node =
            group->getChildByName(std::string(ArenaMonumentGroup::kRankNodePrefix) + std::to_string(rank));
        auto* text = node ? dynamic_cast<cocos2d::Label*>(node->getChildByName(label)) : nullptr;
        return text ? text->getString() : "<none>";
    }

    // The dispatcher calls its listeners during this call, so two calls in a row reach the lobby
    // with no frame between them.
    static void arenaChanged()
    {
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(LobbyScene::kArenaChangedEvent);
    }

    // Frames until `address` was answered `count` times, then a few more for the answer's callbacks.
    bool settle(const std::string& address, size_t count)
    {
        const bool reached = stepUntil([&] { return log->answers(address) >= count; });
        for (int i = 0; i < 10; ++i)
            harness->step();
        return reached;
    }

    // The screen point of the middle of a statue's tap area.
    static cocos2d::Vec2 statueCentre(ArenaMonumentGroup* group, int rank)
    {
        const cocos2d::Rect& area = group->hitRects()[static_cast<size_t>(rank - 1)];
        return group->convertToWorldSpace(cocos2d::Vec2(area.getMidX(), area.getMidY()));
    }

    std::shared_ptr<AddressLog> log;
    // Optional so that it can be built after the base's SetUp() and destroyed before the base's
    // TearDown(), which a plain member could not do.
    std::optional<qarn::test::RegisteredFeatures> features;
};

TEST_F(LobbyMapObjects, TheMonumentsShowTheStandInsArenaLeaders)
{
    LobbyScene* lobby = showLobby(character("mon", 8));
    ASSERT_NE(lobby, nullptr);
    ArenaMonumentGroup* group = lobby->arenaMonuments();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getParent(), lobby->mapLayer());
    EXPECT_EQ(group->getLocalZOrder(), ArenaMonumentGroup::kZOrder);
    ASSERT_TRUE(stepUntil([&] { return !group->loading(); }));
    // Checked before leaders() is called, because that asks for the same address.
    EXPECT_EQ(log->count("arena.monuments"), 1u);
    const auto expected = leaders();
    ASSERT_EQ(expected.size(), 3u);
    // Each leader is looked up by its rank and not by its place in the list, so the order of the
    // answer does not matter. A leader without a clan must show the placeholder and not an empty
    // label.
    for (const auto& leader : expected) {
        EXPECT_EQ(rankText(group, leader.rank, "monument-name"), leader.name) << leader.rank;
        EXPECT_EQ(rankText(group, leader.rank, "monument-clan"),
                  leader.clanName.empty() ? std::string(ArenaMonumentGroup::kNoClanText) : leader.clanName);
    }
}

TEST_F(LobbyMapObjects, ArenaChangesAskOnceWhileTheirRequestIsOut)
{
    LobbyScene* lobby = showLobby(character("mch", 8));
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->arenaMonuments(), nullptr);
    ASSERT_TRUE(settle("arena.monuments", 1));
    ASSERT_EQ(log->count("arena.monuments"), 1u);
    arenaChanged();
    arenaChanged();
    // Entry made one request, so the total is 2 if the second change was dropped and 3 if it had
    // sent its own. The frames settle() adds would also let a request held back until the answer
    // come out.
    ASSERT_TRUE(settle("arena.monuments", 2));
    EXPECT_EQ(log->count("arena.monuments"), 2u) << "the second change came while the first was out";
    // With no request out any more, a change asks again: the guard covers a request's flight and
    // not the rest of the scene's life.
    arenaChanged();
    ASSERT_TRUE(settle("arena.monuments", 3));
    EXPECT_EQ(log->count("arena.monuments"), 3u);
    // Covered by another scene, the lobby asks nothing.
    harness->director()->pushScene(cocos2d::Scene::create());
    // The director changes scenes at a frame and not in pushScene(), so frames must pass before
    // the lobby counts as covered.
    harness->step();
    harness->step();
    arenaChanged();
    for (int i = 0; i < 20; ++i)
        harness->step();
    EXPECT_EQ(log->count("arena.monuments"), 3u);
    // The lobby becomes the running scene again before TearDown() starts.
    harness->director()->popScene();
    harness->step();
    harness->step();
}

TEST_F(LobbyMapObjects, AFailedFirstAnswerShowsNoLeadersUntilTheNextAnswer)
{
    qarn::server::GatewayFault fault;
    fault.status = 503;
    fault.code = "SERVICE_UNAVAILABLE";
    // One failure only: the lobby's first request uses it up, and the one that arenaChanged()
    // causes below gets a normal answer.
    fault.times = 1;
    // Set before the lobby is shown, since the lobby asks for the monuments on entry.
    HomeEnvironment::server()->admin().setGatewayFault("arena.monuments", fault);
    LobbyScene* lobby = showLobby(character("mfa", 8));
    ASSERT_NE(lobby, nullptr);
    ArenaMonumentGroup* group = lobby->arenaMonuments();
    ASSERT_NE(group, nullptr);
    // loading() ends with a failed answer too, so this wait says nothing about success; the texts
    // below do.
    ASSERT_TRUE(stepUntil([&] { return !group->loading(); }));
    for (int rank = 1; rank <= 3; ++rank) {
        EXPECT_EQ(rankText(group, rank, "monument-name"), ArenaMonumentGroup::kNoLeaderText);
        EXPECT_EQ(rankText(group, rank, "monument-clan"), ArenaMonumentGroup::kNoClanText);
    }
    arenaChanged();
    // Waits for the players and not for loading(), which is already false from the failed answer
    // and could end the wait too early.
    ASSERT_TRUE(stepUntil([&] { return !group->players().empty(); }));
    const auto expected = leaders();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(rankText(group, expected.front().rank, "monument-name"), expected.front().name);
}

// One side of the level gate. The name becomes the end of the test's name, so it may hold only
// letters, digits and underscores, and must differ between cases.
struct GateCase {
    const char* name;
    int level;
    bool opens;
};

class LobbyMonumentGate : public LobbyMapObjects, public ::testing::WithParamInterface<GateCase> { };

TEST_P(LobbyMonumentGate, AStatueTapOpensItsLeadersPreviewFromLevelTwelve)
{
    const GateCase& c = GetParam();
    LobbyScene* lobby = showLobby(character("mgt", c.level));
    ASSERT_NE(lobby, nullptr);
    ArenaMonumentGroup* group = lobby->arenaMonuments();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(stepUntil([&] { return !group->loading(); }));
    const cocos2d::Vec2 statue = statueCentre(group, 2);
    ASSERT_TRUE(lobby->mapObjectAt(statue)) << "the lobby leaves the touch to the statue";
    harness->tap(statue);
    harness->step();
    // The zone's join may still place the character meanwhile, but never as a walk.
    const qarn::lobby::WalkState& walk = lobby->worldView().world().walk();
    EXPECT_FALSE(walk.steeredByPlayer) << "no walk towards the statue";
    EXPECT_EQ(walk.target, walk.position) << "no walk towards the statue";
    // The preview is looked for on the lobby itself, not on the monument group whose statue was
    // tapped.
    auto* preview =
        dynamic_cast<qarn::arena::ArenaMonumentPreviewDialog*>(lobby->getChildByName(ArenaMonumentGroup::kPreviewName));
    // At level 11 the tap ends in the toast and the test stops here; at level 12 it goes on with
    // the open preview.
    if (!c.opens) {
        EXPECT_EQ(preview, nullptr);
        EXPECT_EQ(toastText(), "Cấp 12 mở Vinh Danh");
        return;
    }
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getLocalZOrder(), ArenaMonumentGroup::kPreviewZOrder);
    EXPECT_EQ(preview->rank(), 2);
    // The inspected player and the chests are awaited together, with a revision above 0 as the
    // sign that the chests are there.
    ASSERT_TRUE(stepUntil([&] { return preview->inspectionLoaded() && preview->chests().revision > 0; }));
    const auto expected = leaders();
    const auto second = std::find_if(expected.begin(), expected.end(), [](const auto& p) { return p.rank == 2; });
    ASSERT_NE(second, expected.end());
    EXPECT_EQ(preview->inspection().profile.name, second->name);
    // Today's chests of the second place, as the stand-in keeps them.
    const auto ranks = preview->chests().ranks;
    const auto chest = std::find_if(ranks.begin(), ranks.end(), [](const auto& r) { return r.rank == 2; });
    ASSERT_NE(chest, ranks.end());
    EXPECT_EQ(chest->count, 3);
    // While it is open a second tap opens nothing more.
    harness->tap(statueCentre(group, 1));
    harness->step();
    int previews = 0;
    // Counts by name over the children, because getChildByName() would stop at the first match and
    // hide a second preview. Each comparison adds 0 or 1.
    for (cocos2d::Node* child : lobby->getChildren())
        previews += child->getName() == ArenaMonumentGroup::kPreviewName;
    EXPECT_EQ(previews, 1);
    // Escape closes it; then a tap opens a new one.
    harness->keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    harness->keyReleased(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return lobby->getChildByName(ArenaMonumentGroup::kPreviewName) == nullptr; }));
    // Rank 3 differs from the first preview's rank 2, so the check below can't be met by the old
    // dialog.
    harness->tap(statueCentre(group, 3));
    harness->step();
    auto* again =
        dynamic_cast<qarn::arena::ArenaMonumentPreviewDialog*>(lobby->getChildByName(ArenaMonumentGroup::kPreviewName));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->rank(), 3);
}

// Levels 11 and 12 lie on either side of the gate, so a gate moved by one level in either
// direction fails one of the cases.
INSTANTIATE_TEST_SUITE_P(Cases, LobbyMonumentGate,
                         ::testing::Values(GateCase{"levelEleven", 11, false}, GateCase{"levelTwelve", 12, true}),
                         [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST_F(LobbyMapObjects, TheLobbysPortalsStandOnTheMapAndATapOpensTheirFeature)
{
    LobbyScene* lobby = showLobby(character("mpo", 8));
    ASSERT_NE(lobby, nullptr);
    std::vector<std::string> names;
    for (cocos2d::Node* child : lobby->mapLayer()->getChildren())
        if (dynamic_cast<qarn::ui::MapPortal*>(child))
            names.push_back(child->getName());
    // The vectors are compared in order, so a new, missing or reordered portal among the map
    // layer's children fails here.
    EXPECT_EQ(
        names,
        (std::vector<std::string>{"portal-ball-machine", "portal-alchemy", "portal-trial-tower", "portal-garden"}));
    std::vector<std::string> opened;
    // Recorders take the place of the openers, so a tap leaves a line in `opened` and no dialog.
    // The flag is written as 0 or 1, and any other action would add an entry that the final
    // comparison rejects.
    lobby->setFeatureOpeners(
        [&](bool fromHandbook) { opened.push_back("ball-machine:" + std::to_string(fromHandbook)); },
        [&](const std::string& action, const std::string&) { opened.push_back(action); });
    auto* ball = dynamic_cast<qarn::ui::MapPortal*>(lobby->mapLayer()->getChildByName("portal-ball-machine"));
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->getChildByName(qarn::ui::MapPortal::kLabelName), nullptr);
    const cocos2d::Rect& area = ball->hitRect();
    const cocos2d::Vec2 on = ball->convertToWorldSpace(cocos2d::Vec2(area.getMidX(), area.getMidY()));
    ASSERT_TRUE(lobby->mapObjectAt(on));
    // Kept from before the taps; the last check compares with it to show that neither tap moved
    // the walk's target.
    const float walkTarget = lobby->worldView().world().walk().target;
    // A catalogue that does not list the ball machine: closed.
    lobbye2e::leaveOutOfCatalogue("ball_machine");
    harness->tap(on);
    harness->step();
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
    EXPECT_TRUE(opened.empty());
    // Without a catalogue the portal's own unlock level (1) holds, and the ball machine opens
    // without returning to the duck incubator.
    const std::string noCatalogue = makeTempDir("qarn-no-catalogue");
    qarn::server::ServerCatalogStorage::instance().setDataRoot(noCatalogue);
    harness->tap(on);
    harness->step();
    // The storage is shared by the whole process, so its source is put back before the directory
    // it was pointed at is removed.
    qarn::server::ServerCatalogStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
    std::error_code ignored;
    // With the error code passed in, a failed removal neither throws nor fails the test.
    std::filesystem::remove_all(noCatalogue, ignored);
    // Comparing the whole list also shows that the second tap opened the feature once and that its
    // flag was false.
    EXPECT_EQ(opened, std::vector<std::string>{"ball-machine:0"});
    EXPECT_EQ(lobby->worldView().world().walk().target, walkTarget) << "no walk towards the portal";
}

} // namespace
