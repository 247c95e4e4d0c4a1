/*
 * Takes a lobby scene through entry, being covered by a pushed scene, return and release, and
 * checks that its store listeners, timers and zone request follow along. Profile changes go
 * through the shared PlayerDataStore, which notifies the lobby; the lobby then rebuilds or
 * refreshes its parts. The tests read the scene's counters before a change and compare the
 * difference, so what entry itself did is not counted. Refreshers, timer handlers and frame steps
 * are replaced after entry, because they are set on the scene that entry returns. The last tests
 * cover the layer order and the steps of a frame update.
 */
#include <map>
#include <string>
#include <vector>

#include "LobbyFixture.h"

namespace lobbytest {
namespace {

using qarn::store::PlayerDataStore;

// Replaces the work of the lobby's keyed timers with counters, so that ticks can be compared over
// simulated time.
class LobbyLifecycle : public LobbyTest {
protected:
    // Counts each keyed timer's ticks.
    void countTimers(LobbyScene* lobby)
    {
        // Each handler owns a copy of its key and writes to the fixture's map, so it does not
        // depend on the loop variable once the loop is over.
        for (const auto& timer : LobbyScene::kEntryTimers)
            lobby->setTimerHandler(timer.key, [this, key = std::string(timer.key)] { ++ticks[key]; });
    }

    static void expectTimersScheduled(LobbyScene* lobby, bool scheduled)
    {
        for (const auto& timer : LobbyScene::kEntryTimers)
            EXPECT_EQ(lobby->isScheduled(timer.key), scheduled) << timer.key;
    }

    // Ticks by timer key. Reading a key that never ticked yields 0, which lets a test expect 0
    // without preparing the entry.
    std::map<std::string, int> ticks;
};

// Each round changes the power once while the lobby is shown and once while it is covered. The
// first change must raise both counters by exactly 1: in the second round a listener left from the
// first entry would make it 2.
TEST_F(LobbyLifecycle, EnterExitAndEnterAgainKeepOneListenerOfEachAndEachTimerOnce)
{
    const auto profile = profileOf(41);
    LobbyScene* lobby = enterLobby(profile);
    ASSERT_NE(lobby, nullptr);
    countTimers(lobby);
    auto& store = PlayerDataStore::instance();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        expectTimersScheduled(lobby, true);
        EXPECT_TRUE(zoneRequested());
        const int notifications = lobby->profileNotifications();
        const int powers = lobby->powerNotifications();
        auto changed = store.profile();
        changed.power += 50;
        store.setProfile(changed);
        EXPECT_EQ(lobby->profileNotifications(), notifications + 1);
        EXPECT_EQ(lobby->powerNotifications(), powers + 1);

        // A pushed scene takes the lobby off the screen: nothing reaches it.
        pushOver();
        expectTimersScheduled(lobby, false);
        EXPECT_FALSE(zoneRequested());
        // A further real change of power, so that silence here comes from the removed listeners
        // and not from an unchanged profile.
        changed.power += 50;
        store.setProfile(changed);
        EXPECT_EQ(lobby->profileNotifications(), notifications + 1);
        EXPECT_EQ(lobby->powerNotifications(), powers + 1);
        pop();
    }

    // After two entries and an exit each, the timers tick as they would after one entry.
    ticks.clear();
    // Simulates 60.5 s in half-second steps. The spare half second leaves room for the frame in
    // which a timer starts, so a tick due after a full minute still falls inside. Timers that tick
    // each second reach 60, those of a minute reach 1, and the free badge refresh is not yet due.
    harness->advance(60.5f, 0.5f);
    EXPECT_EQ(ticks[LobbyScene::kFreeBadgeCountdown], 60);
    EXPECT_EQ(ticks[LobbyScene::kPaymentPendingBadge], 60);
    EXPECT_EQ(ticks[LobbyScene::kActivityBadgeRefresh], 1);
    EXPECT_EQ(ticks[LobbyScene::kMailBadgeRefresh], 1);
    EXPECT_EQ(ticks[LobbyScene::kChallengeBadgeRefresh], 1);
    EXPECT_EQ(ticks[LobbyScene::kMonumentsRefresh], 1);
    EXPECT_EQ(ticks[LobbyScene::kFreeBadgeRefresh], 0);
}

// The counters are installed after the first entry, so they see only the second one. Payments and
// monuments are expected once without any time advancing, while mail waits for its interval.
TEST_F(LobbyLifecycle, EntryChecksPaymentsAndMonumentsAtOnceAndDropsAPendingQuestAnswerOnExit)
{
    LobbyScene* lobby = enterLobby(profileOf(42));
    ASSERT_NE(lobby, nullptr);
    countTimers(lobby);
    pushOver();
    pop();
    EXPECT_EQ(ticks[LobbyScene::kPaymentPendingBadge], 1);
    EXPECT_EQ(ticks[LobbyScene::kMonumentsRefresh], 1);
    EXPECT_EQ(ticks[LobbyScene::kMailBadgeRefresh], 0);

    // The scene queues through the HUD's debounce (its answers are checked against the HUD's
    // generation: the stand-in tests in LobbyQuestBadgeTest show the drop); the exit removes it.
    lobby->queueQuestBadgeRefresh();
    EXPECT_TRUE(lobby->isScheduled(qarn::lobby::HudBadges::kQuestAfterMutationKey));
    // Long enough for the debounce to fire, after which its key is no longer scheduled. The second
    // queueing is then cut short by the exit instead.
    harness->advance(0.3f);
    EXPECT_FALSE(lobby->isScheduled(qarn::lobby::HudBadges::kQuestAfterMutationKey));
    lobby->queueQuestBadgeRefresh();
    pushOver();
    EXPECT_FALSE(lobby->isScheduled(qarn::lobby::HudBadges::kQuestAfterMutationKey));
}

// The zone survives an exit only if the ball machine is open and a zone id is set. An account id
// of 0 never requests a zone.
struct ZoneCase {
    const char* name;
    int64_t accountId;
    bool ballMachineOpen;
    int32_t zoneId;
    bool requestedOnEntry;
    bool keptOnExit;
};

class LobbyZone : public LobbyTest, public ::testing::WithParamInterface<ZoneCase> { };

// The zone id is set by hand after entry, in place of a server's answer. After the exit the
// request, the kept flag and the id must agree: either all are kept, or the id falls back to 0.
TEST_P(LobbyZone, IsJoinedOnEntryAndLeftOnExitUnlessTheBallMachineKeepsIt)
{
    const ZoneCase& c = GetParam();
    LobbyScene* lobby = enterLobby(profileOf(c.accountId));
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(zoneRequested(), c.requestedOnEntry);
    lobby->setLobbyZoneId(c.zoneId);
    lobby->setBallMachineDialogOpen(c.ballMachineOpen);
    pushOver();
    EXPECT_EQ(lobby->zoneKeptOnExit(), c.keptOnExit);
    EXPECT_EQ(zoneRequested(), c.keptOnExit);
    EXPECT_EQ(lobby->lobbyZoneId(), c.keptOnExit ? c.zoneId : 0);
    // Closed before the return, so the second entry starts from the ordinary state and must clear
    // the kept flag.
    lobby->setBallMachineDialogOpen(false);
    pop();
    EXPECT_EQ(zoneRequested(), c.requestedOnEntry);
    EXPECT_FALSE(lobby->zoneKeptOnExit());
}

// The third row has the dialog open but zone 0: there is nothing to keep, so the request is
// dropped as in the plain row.
INSTANTIATE_TEST_SUITE_P(Cases, LobbyZone,
                         ::testing::Values(ZoneCase{"plain", 51, false, 4, true, false},
                                           ZoneCase{"ballMachineInZone", 52, true, 4, true, true},
                                           ZoneCase{"ballMachineNoZone", 53, true, 0, true, false},
                                           ZoneCase{"noAccount", 0, false, 0, false, false}),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

// Builds the scene stack by hand, with an empty scene at the bottom, so that the lobby can be
// released by going back to it.
TEST_F(LobbyTest, ALobbyGoneWhileItKeptTheZoneLeavesIt)
{
    harness->runScene(cocos2d::Scene::create());
    harness->step();
    const auto profile = profileOf(54);
    qarn::store::PlayerDataStore::instance().setProfile(profile);
    LobbyScene* lobby = LobbyScene::createScene(profile);
    ASSERT_NE(lobby, nullptr);
    harness->director()->pushScene(lobby);
    harness->step();
    harness->step();
    ASSERT_TRUE(zoneRequested());
    lobby->setLobbyZoneId(9);
    lobby->setBallMachineDialogOpen(true);
    pushOver();
    ASSERT_TRUE(lobby->zoneKeptOnExit());
    EXPECT_TRUE(zoneRequested());
    // Back to the first scene: the lobby is released without entering again.
    harness->director()->popToRootScene();
    harness->step();
    harness->step();
    EXPECT_FALSE(zoneRequested());
}

// A change to one profile field and whether it should rebuild the HUD, the character, both or
// neither.
struct ChangeCase {
    const char* name;
    void (*change)(qarn::network::CharacterProfile&);
    bool hud;
    bool character;
};

class LobbyProfileChange : public LobbyTest, public ::testing::WithParamInterface<ChangeCase> { };

// A rebuilt HUD takes the place of a value refresh, so the value refresher runs 0 times with a
// rebuild and once without. The follower pet is refreshed once in either case.
TEST_P(LobbyProfileChange, RebuildsOnlyWhatTheChangeTouches)
{
    const ChangeCase& c = GetParam();
    LobbyScene* lobby = enterLobby(profileOf(61));
    ASSERT_NE(lobby, nullptr);
    int valueRefreshes = 0, petRefreshes = 0;
    lobby->setHudValuesRefresher([&] { ++valueRefreshes; });
    lobby->setFollowerPetRefresher([&] { ++petRefreshes; });
    const int huds = lobby->hudBuilds(), characters = lobby->characterBuilds();
    cocos2d::Node* oldCharacter = lobby->characterNode();
    if (oldCharacter)
        oldCharacter->retain(); // so a new character cannot take its address
    auto next = PlayerDataStore::instance().profile();
    c.change(next);
    PlayerDataStore::instance().setProfile(next);
    EXPECT_EQ(lobby->hudBuilds(), huds + (c.hud ? 1 : 0));
    EXPECT_EQ(lobby->characterBuilds(), characters + (c.character ? 1 : 0));
    EXPECT_EQ(valueRefreshes, c.hud ? 0 : 1);
    EXPECT_EQ(petRefreshes, 1);
    // Compares node addresses, which works only because the old character is retained until after
    // this line.
    EXPECT_EQ(lobby->characterNode() != oldCharacter, c.character);
    if (oldCharacter)
        oldCharacter->release();
    EXPECT_EQ(lobby->profile().armatureAssetUrl, next.armatureAssetUrl);
    EXPECT_EQ(lobby->profile().level, next.level);
    ASSERT_NE(lobby->hudRoot(), nullptr);
    EXPECT_EQ(lobby->hudRoot()->getParent(), lobby);
    EXPECT_TRUE(lobby->isScheduled(LobbyScene::kQuestBadgeAfterMutationKey));
}

// The armature id affects both parts, while a new rig address affects only the character. A level
// change rebuilds neither and just refreshes the values. Rows that expect a rebuild must set a
// value that differs from the one profileOf(61) gives.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyProfileChange,
    ::testing::Values(
        ChangeCase{"icon", [](qarn::network::CharacterProfile& p) { p.iconUrl = "/assets/imgs/icon2.bin"; }, true,
                   false},
        ChangeCase{"armature", [](qarn::network::CharacterProfile& p) { p.armatureId = 9; }, true, true},
        ChangeCase{"gender", [](qarn::network::CharacterProfile& p) { p.gender = "female"; }, true, false},
        ChangeCase{"vip", [](qarn::network::CharacterProfile& p) { p.vipLevel = 3; }, true, false},
        ChangeCase{
            "rigAsset",
            [](qarn::network::CharacterProfile& p) { p.armatureAssetUrl = "/assets/characters/b.character.bin"; },
            false, true},
        ChangeCase{"level", [](qarn::network::CharacterProfile& p) { p.level = 8; }, false, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Stamina goes through the resource refresher and coins and diamonds through the HUD values. As
// values is 1 only after both updates, the stamina change did not run that refresher too.
TEST_F(LobbyTest, ResourceAndCurrencyChangesRefreshValuesWithoutRebuilding)
{
    LobbyScene* lobby = enterLobby(profileOf(62));
    ASSERT_NE(lobby, nullptr);
    int resources = 0, values = 0;
    lobby->setResourceValuesRefresher([&] { ++resources; });
    lobby->setHudValuesRefresher([&] { ++values; });
    const int huds = lobby->hudBuilds(), characters = lobby->characterBuilds();
    auto& store = PlayerDataStore::instance();
    auto withStamina = store.profile();
    withStamina.staminaCurrent = 77;
    store.updateResources(withStamina);
    EXPECT_EQ(resources, 1);
    EXPECT_EQ(lobby->profile().staminaCurrent, 77);
    store.updateCurrencies(1234, 56);
    EXPECT_EQ(values, 1);
    EXPECT_EQ(lobby->profile().coins, 1234);
    EXPECT_EQ(lobby->profile().diamonds, 56);
    EXPECT_EQ(lobby->hudBuilds(), huds);
    EXPECT_EQ(lobby->characterBuilds(), characters);
}

TEST_F(LobbyTest, BuildsTheLayerStackAndNamesTheDefaultPlayer)
{
    auto profile = profileOf(63, "");
    // Stored under the same account id before entry, because the lobby is expected to have applied
    // the setting by the time it is shown.
    qarn::config::ConfigStorage::instance().setOtherPlayersHidden(63, true);
    LobbyScene* lobby = enterLobby(profile);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->playerDisplayName(), "Người chơi");
    EXPECT_FALSE(lobby->remotePlayersLayer()->isVisible());
    EXPECT_TRUE(lobby->otherPlayersHidden());
    // Pairs of layer and z order, lowest first. Nameplates stand above the character and below the
    // HUD; the character's own overhead node lives in the nameplate layer, not on the character.
    const std::vector<std::pair<cocos2d::Node*, int>> layers = {{lobby->remotePlayersLayer(), 5},
                                                                {lobby->characterNode(), 6},
                                                                {lobby->petNameplatesLayer(), 9},
                                                                {lobby->playerNameplatesLayer(), 10},
                                                                {lobby->hudRoot(), 20}};
    for (const auto& [node, z] : layers) {
        ASSERT_NE(node, nullptr) << z;
        EXPECT_EQ(node->getParent(), lobby) << z;
        EXPECT_EQ(node->getLocalZOrder(), z);
    }
    EXPECT_EQ(lobby->playerNameplatesLayer()->getName(), "lobby-player-nameplates");
    EXPECT_EQ(lobby->characterOverheadNode()->getParent(), lobby->playerNameplatesLayer());
    // No downloaded map here: the lobby opens without map layers and does not place the character.
    EXPECT_EQ(lobby->mapLayer(), nullptr);
    EXPECT_EQ(lobby->mapForegroundLayer(), nullptr);
    EXPECT_FALSE(lobby->cameraInitialized());
    EXPECT_EQ(lobby->badgeOwnerAccountId(), 63);
}

// Each replaced step appends its name, so the vector shows both which slots ran and in what order.
// The report also carries the step it received, which tells the clamped time from the raw one.
TEST_F(LobbyTest, FrameUpdateClampsNegativeTimeAndRunsItsSlotsInOrder)
{
    LobbyScene* lobby = enterLobby(profileOf(64));
    ASSERT_NE(lobby, nullptr);
    std::vector<std::string> order;
    float petDt = 0.f;
    using Slot = LobbyScene::FrameSlot;
    lobby->setFrameStep(Slot::Walk, [&](float, float) { order.push_back("walk"); });
    lobby->setFrameStep(Slot::FollowerPet, [&](float, float dt) {
        order.push_back("pet");
        petDt = dt;
    });
    lobby->setFrameStep(Slot::RemotePlayers, [&](float, float) { order.push_back("remote"); });
    lobby->setFrameStep(Slot::RemoteBudget, [&](float, float) { order.push_back("budget"); });
    lobby->setFrameStep(Slot::MovementReport,
                        [&](float step, float) { order.push_back("report" + std::to_string(step)); });

    lobby->resetMovementSendElapsed();
    lobby->setRemoteCooldowns(1.f, 1.f);
    // With -0.25 the clamped step is 0: the elapsed time stays 0 and both cooldowns stay at 1.
    // Without the clamp the cooldowns would grow to 1.25.
    lobby->update(-0.25f);
    EXPECT_FLOAT_EQ(lobby->movementSendElapsed(), 0.f);
    EXPECT_FLOAT_EQ(lobby->remoteMaterializeCooldown(), 1.f);
    EXPECT_FLOAT_EQ(lobby->remoteBudgetCooldown(), 1.f);
    EXPECT_FLOAT_EQ(petDt, -0.25f); // the pet gets the frame time as given
    // The visible budget waits for the materialise cooldown.
    EXPECT_EQ(order, (std::vector<std::string>{"walk", "pet", "remote", "report" + std::to_string(0.f)}));

    order.clear();
    // Two steps of 0.5 take the cooldowns from 1 to 0.5 and then to 0, which lets the budget step
    // run. The list is not cleared in between, so the search covers both frames. The last report
    // still says 0.5, the step of one frame and not the sum.
    lobby->update(0.5f);
    EXPECT_FLOAT_EQ(lobby->movementSendElapsed(), 0.5f);
    EXPECT_FLOAT_EQ(lobby->remoteMaterializeCooldown(), 0.5f);
    lobby->update(0.5f);
    EXPECT_FLOAT_EQ(lobby->remoteMaterializeCooldown(), 0.f);
    EXPECT_FLOAT_EQ(lobby->remoteBudgetCooldown(), 0.f);
    EXPECT_EQ(order.back(), "report" + std::to_string(0.5f));
    EXPECT_NE(std::find(order.begin(), order.end(), "budget"), order.end());
}

} // namespace
} // namespace lobbytest
