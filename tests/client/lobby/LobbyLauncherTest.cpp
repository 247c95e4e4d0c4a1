// The feature tap handler with the server catalogue's gate, the launchers' own gates and texts, the
// adventure map and the quest "continue" router.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "2d/CCLabel.h"
#include "FakeFeatureDialogs.h"
#include "LobbyFixture.h"
#include "ToastText.h"
#include "lobby/hud/HudFeatures.h"
#include "lobby/hud/LobbyHud.h"
#include "ui/GameNotification.h"

namespace lobbytest {
namespace {

namespace feature = qarn::lobby::feature;
using Kept = LobbyScene::Kept;

// Wraps the given JSON array in a catalogue object and saves it in the process-wide storage.
// Callers do this before they enter the lobby. An ASSERT in a helper returns only from the helper,
// so after a failed save the test is marked as failed but its body still runs on.
void saveCatalogue(const char* features)
{
    qarn::server::ServerCatalogCache catalog;
    catalog.schemaVersion = 1;
    catalog.catalogVersion = 2;
    catalog.hash = "h";
    catalog.serverBaseUrl = "http://127.0.0.1:1";
    catalog.catalogJson = std::string("{\"features\":") + features + "}";
    ASSERT_TRUE(qarn::server::ServerCatalogStorage::instance().save(catalog));
}

// Fixture for the launcher tests. SetUp registers a fake for each known feature key, so a test
// starts with every dialog present and takes away or breaks just the one it is about.
class LobbyLauncher : public LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        fakes = std::make_unique<FakeFeatures>(FakeFeatures::allKeys());
    }
    // The registry is a singleton, so it is cleared for the next test. Clearing also drops what a
    // test registered by itself, such as the adventure scene factory, which captures that test's
    // local variables by reference and must not outlive them.
    void TearDown() override
    {
        fakes.reset();
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        LobbyTest::TearDown();
    }

    // The account id follows from the level, so level 30 enters as account 230 and two levels
    // never share an id. The profile gets one default pet.
    LobbyScene* enterAt(int level)
    {
        auto profile = profileOf(200 + level);
        profile.level = level;
        profile.pets.resize(1);
        return enterLobby(profile);
    }

    std::unique_ptr<FakeFeatures> fakes;
};

// One tap and its expected outcome. A row that opens a dialog has an empty notice and a row that
// refuses has a null opens, so each row pins both the dialog and the text.
struct TapCase {
    const char* name;
    const char* key;
    int level;
    const char* catalogue; // null: none cached
    bool registered;
    std::string notice; // empty: none
    const char* opens; // the feature key whose dialog is shown, or null
};

class LobbyFeatureTap : public LobbyLauncher, public ::testing::WithParamInterface<TapCase> { };

// The catalogue and the registry are set up before entry, then the tap is sent with the title,
// level and flag of the real HUD slot. The expected texts therefore depend on that slot table: a
// changed fallback level there has to be matched by the rows below.
TEST_P(LobbyFeatureTap, OpensWhatTheGateAllowsAndSaysWhyNot)
{
    const TapCase& c = GetParam();
    if (c.catalogue)
        saveCatalogue(c.catalogue);
    if (!c.registered)
        qarn::lobby::FeatureDialogRegistry::instance().unregister(c.key);
    LobbyScene* lobby = enterAt(c.level);
    ASSERT_NE(lobby, nullptr);
    const qarn::lobby::HudFeatureSlot* slot = qarn::lobby::findHudFeatureSlot(c.key);
    ASSERT_NE(slot, nullptr);
    // Counted after entry, so that a dialog presented while entering would not be mistaken for the
    // result of the tap.
    const int before = fakes->presents();
    lobby->launchFeature(slot->key, slot->title, slot->fallbackUnlockLevel, slot->implemented);
    // Compared for rows that open as well: a dialog that opens together with a toast fails here.
    EXPECT_EQ(qarn::test::toastText(lobby), c.notice);
    if (c.opens) {
        ASSERT_NE(fakes->last(c.opens), nullptr);
        EXPECT_EQ(fakes->last(c.opens)->presents, 1);
    } else {
        EXPECT_EQ(fakes->presents(), before);
    }
}

// The one text expected for several refusals: a feature that is switched off, one not listed in a
// cached catalogue, one with no registered dialog and one not implemented.
constexpr const char* kPending = "Tính năng đang hoàn thiện.";
constexpr const char* kGardenOn =
    R"([{"legacyFunctionId":7,"key":"garden","unlockLevel":1,"implemented":true,"enabled":true}])";
// The empty message matters: the notice is then built from the catalogue's level and the slot's
// own title, which gives "Cấp 30 mở Đấu trường." for a level 20 player.
constexpr const char* kArenaAt30 =
    R"([{"legacyFunctionId":12,"key":"arena","unlockLevel":30,"implemented":true,"enabled":true,"message":""}])";
constexpr const char* kShopClosed =
    R"([{"legacyFunctionId":3,"key":"shop","unlockLevel":1,"implemented":false,"enabled":false}])";
// The message consists of format specifiers on purpose. It has to reach the toast unchanged, which
// fails if catalogue text is ever passed on as a format string.
constexpr const char* kInventoryWithFormatMessage =
    R"([{"legacyFunctionId":9,"key":"inventory","unlockLevel":40,"implemented":true,"enabled":true,"message":"%s%n"}])";
constexpr const char* kClanAt15 =
    R"([{"legacyFunctionId":6,"key":"clan","unlockLevel":15,"implemented":true,"enabled":true,"message":"Cấp 15 mở Gia tộc rồi nhé."}])";
constexpr const char* kClanOff =
    R"([{"legacyFunctionId":6,"key":"clan","unlockLevel":1,"implemented":true,"enabled":false}])";
constexpr const char* kInventoryOnly =
    R"([{"legacyFunctionId":9,"key":"inventory","unlockLevel":1,"implemented":true,"enabled":true}])";

// Neighbouring levels pin the limits: the incubator refuses at 10 and opens at 11, the clan
// refuses at 23 and opens at 24. A cached catalogue replaces the fallback, so the clan opens at 15
// with kClanAt15, while "pets" is refused at 30 because the cached list lacks it. The garden stays
// closed even when it is listed as enabled. Row names become test names, so they must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyFeatureTap,
    ::testing::Values(
        TapCase{"lockedByFallback", "duck_incubator", 10, nullptr, true, "Cấp 11 mở Ấp vịt con.", nullptr},
        TapCase{"openByFallback", "duck_incubator", 11, nullptr, true, "", feature::kDuckIncubator},
        TapCase{"gardenNeverWithoutCatalogue", "garden", 30, nullptr, true, kPending, nullptr},
        TapCase{"gardenNeverEvenWhenListed", "garden", 30, kGardenOn, true, kPending, nullptr},
        TapCase{"catalogueWithoutTheKey", "pets", 30, kInventoryOnly, true, kPending, nullptr},
        TapCase{"catalogueListsIt", "inventory", 1, kInventoryOnly, true, "", feature::kInventory},
        TapCase{"clanOpensTheList", "clan", 24, nullptr, true, "", feature::kClan},
        TapCase{"clanBelowItsLevel", "clan", 23, nullptr, true, kPending, nullptr},
        TapCase{"clanCatalogueMessage", "clan", 14, kClanAt15, true, "Cấp 15 mở Gia tộc rồi nhé.", nullptr},
        TapCase{"clanAtTheCatalogueLevel", "clan", 15, kClanAt15, true, "", feature::kClan},
        TapCase{"clanClosedByTheCatalogue", "clan", 40, kClanOff, true, kPending, nullptr},
        TapCase{"clanNotInThisClient", "clan", 40, nullptr, false, kPending, nullptr},
        TapCase{"catalogueLevelWithTheSlotTitle", "arena", 20, kArenaAt30, true, "Cấp 30 mở Đấu trường.", nullptr},
        TapCase{"catalogueMessageIsShownAsItIs", "inventory", 5, kInventoryWithFormatMessage, true, "%s%n", nullptr},
        TapCase{"notInThisClient", "inventory", 30, nullptr, false, kPending, nullptr},
        TapCase{"announcementNotImplementedByFallback", "announcement", 30, nullptr, true, kPending, nullptr}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

// The catalogue closes the shop here, yet the tap still has to go through the shop's own loading
// path.
TEST_F(LobbyLauncher, TheShopTapWithoutAKnownStateShowsTheLoadingLabelWhateverTheCatalogueSays)
{
    saveCatalogue(kShopClosed);
    LobbyScene* lobby = enterAt(1);
    ASSERT_NE(lobby, nullptr);
    lobby->launchFeature("shop", "Tiệm", 1, true);
    // Without a session the request fails at once: the label goes and the reason shows.
    EXPECT_EQ(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    // Just the presence of a reason is checked, not its wording. The two flags below must be off
    // as well, otherwise the lobby would still count as loading or as waiting to open the shop.
    EXPECT_FALSE(qarn::test::toastText(lobby).empty());
    EXPECT_FALSE(lobby->lobbyShopLoading());
    EXPECT_FALSE(lobby->openShopWhenLoaded());
}

// Like TapCase, but launch calls one launcher directly and so passes by launchFeature and its
// gate. What the row sees is the launcher's own check and wording.
struct GateCase {
    const char* name;
    std::function<void(LobbyScene&)> launch;
    int level;
    const char* catalogue;
    const char* failingKey; // registered to fail, or null
    std::string notice;
};

class LobbyLauncherGate : public LobbyLauncher, public ::testing::WithParamInterface<GateCase> { };

// Compares nothing but the toast. A row with an empty notice therefore proves that the launcher
// stayed silent, not that no dialog was made.
TEST_P(LobbyLauncherGate, EachLauncherHasItsOwnRefusals)
{
    const GateCase& c = GetParam();
    if (c.catalogue)
        saveCatalogue(c.catalogue);
    if (c.failingKey)
        fakes->add(c.failingKey, true);
    LobbyScene* lobby = enterAt(c.level);
    ASSERT_NE(lobby, nullptr);
    c.launch(*lobby);
    EXPECT_EQ(qarn::test::toastText(lobby), c.notice);
}

constexpr const char* kLeaderboardAt5 =
    R"([{"legacyFunctionId":1,"key":"leaderboard","unlockLevel":5,"implemented":true,"enabled":true}])";
// Too high a level and disabled at once, which reveals the order of the arena's checks: level 20
// gets the level text, and only level 30 reaches the text for a disabled feature.
constexpr const char* kArenaOffAt30 =
    R"([{"legacyFunctionId":12,"key":"arena","unlockLevel":30,"implemented":true,"enabled":false}])";
constexpr const char* kGuardianWithMessage =
    R"([{"legacyFunctionId":13,"key":"guardian","unlockLevel":40,"implemented":true,"enabled":true,"message":"%d%s"}])";
// The tower checks in the opposite order to the arena. At level 17 both the level 99 and the
// disabled flag would refuse, and the expected text is the one for disabled.
constexpr const char* kTowerOff =
    R"([{"legacyFunctionId":18,"key":"trial_tower","unlockLevel":99,"implemented":true,"enabled":false}])";

// The same refusal can read differently by route: for the arena at 30 the launcher says "Đạt cấp
// 30 để mở Đấu trường.", while the tap says "Cấp 30 mở Đấu trường.". Alchemy below its level and a
// seven-day event that fails to build show no text at all, so both expect an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyLauncherGate,
    ::testing::Values(
        GateCase{"leaderboardLocked", [](LobbyScene& l) { l.openLeaderboardDialog(); }, 3, kLeaderboardAt5, nullptr,
                 "Cấp 5 mở BXH."},
        GateCase{"leaderboardMissingAssets", [](LobbyScene& l) { l.openLeaderboardDialog(); }, 3, nullptr,
                 feature::kLeaderboard, "Chưa tải đủ dữ liệu Bảng xếp hạng."},
        GateCase{"arenaOwnLockedText", [](LobbyScene& l) { l.openArenaDialog(); }, 20, kArenaAt30, nullptr,
                 "Đạt cấp 30 để mở Đấu trường."},
        GateCase{"arenaLevelBeforeEnabled", [](LobbyScene& l) { l.openArenaDialog(); }, 20, kArenaOffAt30, nullptr,
                 "Đạt cấp 30 để mở Đấu trường."},
        GateCase{"arenaDisabled", [](LobbyScene& l) { l.openArenaDialog(); }, 30, kArenaOffAt30, nullptr, kPending},
        GateCase{"arenaMissingAssets", [](LobbyScene& l) { l.openArenaDialog(); }, 12, nullptr, feature::kArena,
                 "Chưa tải đủ hình ảnh Đấu trường."},
        GateCase{"guardianLocked", [](LobbyScene& l) { l.openGuardianDialog(); }, 12, nullptr, nullptr,
                 "Cấp 13 mở Thú bảo hộ."},
        GateCase{"guardianMessageAsItIs", [](LobbyScene& l) { l.openGuardianDialog(); }, 12, kGuardianWithMessage,
                 nullptr, "%d%s"},
        GateCase{"guardianMissingEffects", [](LobbyScene& l) { l.openGuardianDialog(); }, 13, nullptr,
                 feature::kGuardian, "Chưa tải đủ hiệu ứng Thú bảo hộ."},
        GateCase{"towerLocked", [](LobbyScene& l) { l.openTrialTowerDialog(); }, 17, nullptr, nullptr,
                 "Cấp 18 mở Tháp thử luyện."},
        GateCase{"towerDisabledBeforeLevel", [](LobbyScene& l) { l.openTrialTowerDialog(); }, 17, kTowerOff, nullptr,
                 kPending},
        GateCase{"towerMissingPictures", [](LobbyScene& l) { l.openTrialTowerDialog(); }, 18, nullptr,
                 feature::kTrialTower, "Chưa tải đủ hình ảnh Tháp thử luyện. Vui lòng tải lại dữ liệu."},
        GateCase{"clanMissingPictures", [](LobbyScene& l) { l.openClanListDialog(); }, 24, nullptr, feature::kClan,
                 "Chưa tải đủ hình ảnh danh sách Gia tộc."},
        GateCase{"clanLockedByTheCatalogue", [](LobbyScene& l) { l.openClanListDialog(); }, 14, kClanAt15, nullptr,
                 "Cấp 15 mở Gia tộc rồi nhé."},
        GateCase{"alchemyLockedSaysNothing", [](LobbyScene& l) { l.openAlchemyDialog(); }, 13, nullptr, nullptr, ""},
        GateCase{"sevenDayMissingSaysNothing", [](LobbyScene& l) { l.openSevenDayEventDialog(); }, 1, nullptr,
                 feature::kSevenDayEvent, ""}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

// These dialogs are made anew for each opening, so the number of fakes made tells whether a second
// call was refused while the first dialog was still up.
TEST_F(LobbyLauncher, PerOpeningDialogsStandAt118UnderTheirNamesAndLeaveWhenClosed)
{
    LobbyScene* lobby = enterAt(30);
    ASSERT_NE(lobby, nullptr);
    lobby->openGuardianDialog();
    FakeDialog* guardian = fakes->last(feature::kGuardian);
    ASSERT_NE(guardian, nullptr);
    EXPECT_EQ(guardian->getName(), "guardian-dialog");
    EXPECT_EQ(guardian->getLocalZOrder(), 118);
    EXPECT_TRUE(lobby->guardianDialogOpen());
    lobby->openGuardianDialog();
    EXPECT_EQ(fakes->made[feature::kGuardian].size(), 1u) << "refused while it is open";
    guardian->dismiss();
    // Dismissing only starts the closing. The open flag and the parent are checked after the
    // animations have run, since the node leaves the lobby at their end.
    runClosingAnimations(*harness);
    EXPECT_FALSE(lobby->guardianDialogOpen());
    EXPECT_EQ(guardian->getParent(), nullptr);

    lobby->openWalletDialog();
    FakeDialog* wallet = fakes->last(feature::kWallet);
    ASSERT_NE(wallet, nullptr);
    // The wallet stands lower than the guardian, at 100 instead of 118, but refuses a second
    // opening in the same way.
    EXPECT_EQ(wallet->getLocalZOrder(), 100);
    lobby->openWalletDialog();
    EXPECT_EQ(fakes->made[feature::kWallet].size(), 1u);
}

// The factory records the two flags it is given. "AdventureElite" from a quest must arrive as
// elite and from a quest; a plain tap afterwards must arrive as neither, so the destination of the
// first visit may not stick.
TEST_F(LobbyLauncher, TheAdventureMapIsPushedWithTheQuestDestination)
{
    bool elite = false;
    bool fromQuest = false;
    int made = 0;
    qarn::lobby::FeatureDialogRegistry::instance().registerScene(
        feature::kAdventure, [&](const qarn::network::CharacterProfile&, bool e, bool q) -> cocos2d::Scene* {
            ++made;
            elite = e;
            fromQuest = q;
            return cocos2d::Scene::create();
        });
    LobbyScene* lobby = enterAt(5);
    ASSERT_NE(lobby, nullptr);
    lobby->continueQuest("AdventureElite", "");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(elite);
    EXPECT_TRUE(fromQuest);
    // The scene change takes several frames. The loop allows 30 steps of 0.05 s, 1.5 s in all, and
    // ends as soon as the lobby stops running.
    for (int i = 0; i < 30 && lobby->isRunning(); ++i)
        harness->step(0.05f);
    EXPECT_FALSE(lobby->isRunning()) << "covered by the adventure map";
    pop();
    EXPECT_TRUE(lobby->isRunning());
    lobby->launchFeature("adventure", "Mạo hiểm", 1, true);
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(elite);
    EXPECT_FALSE(fromQuest);
    for (int i = 0; i < 30 && lobby->isRunning(); ++i)
        harness->step(0.05f);
    EXPECT_FALSE(lobby->isRunning());
    pop();
}

// The dialog reports its count through a hook that outlives its time on the lobby. The 3 sent
// while it is shown is taken, and the 9 sent after closing must leave the badge at 3.
TEST_F(LobbyLauncher, TheSevenDayEventSetsItsBadgeWhileItIsOnTheLobby)
{
    LobbyScene* lobby = enterAt(5);
    ASSERT_NE(lobby, nullptr);
    lobby->openSevenDayEventDialog();
    FakeDialog* event = fakes->last(feature::kSevenDayEvent);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getName(), "seven-day-event-dialog");
    event->hooks.badgeCount(3);
    EXPECT_EQ(lobby->hud()->badges().sevenDayEventBadgeCount(), 3);
    event->dismiss();
    runClosingAnimations(*harness);
    EXPECT_EQ(event->getParent(), nullptr);
    // A count from a dialog that has left the lobby changes nothing.
    event->hooks.badgeCount(9);
    EXPECT_EQ(lobby->hud()->badges().sevenDayEventBadgeCount(), 3);
}

// Bags to put in the profile and the upgrade requests the inventory should receive. Each pair is
// template id first, then item id, the reverse of the argument order of item().
struct EquipmentCase {
    const char* name;
    std::vector<qarn::network::CharacterInventoryBag> bags;
    std::vector<std::pair<int32_t, int64_t>> upgrades;
};

qarn::network::CharacterInventoryItem item(int64_t id, int32_t templateId, int32_t type, int32_t quantity)
{
    qarn::network::CharacterInventoryItem i;
    i.id = id;
    i.templateId = templateId;
    i.type = type;
    i.quantity = quantity;
    return i;
}

qarn::network::CharacterInventoryBag bag(const char* type, std::vector<qarn::network::CharacterInventoryItem> items)
{
    qarn::network::CharacterInventoryBag b;
    b.type = type;
    b.items = std::move(items);
    return b;
}

class LobbyEquipmentQuest : public LobbyLauncher, public ::testing::WithParamInterface<EquipmentCase> { };

// Follows the quest route from continueQuest to the inventory dialog. The dialog has to open and
// turn to its equipment page in every row, even where there is nothing to upgrade.
TEST_P(LobbyEquipmentQuest, OpensTheInventoryOnItsEquipmentPageAndTheFirstPieceThatCanBeUpgraded)
{
    const EquipmentCase& c = GetParam();
    auto profile = profileOf(301);
    profile.inventories = c.bags;
    LobbyScene* lobby = enterLobby(profile);
    ASSERT_NE(lobby, nullptr);
    lobby->continueQuest("EquipmentUpgrade", "ignored");
    FakeDialog* inventory = fakes->last(feature::kInventory);
    ASSERT_NE(inventory, nullptr);
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::Inventory));
    EXPECT_EQ(inventory->equipmentTabFocus, 1);
    EXPECT_EQ(inventory->upgrades, c.upgrades);
}

// Traces the choice of piece. Item 1 has type 1 but lies in a material bag, item 2 has type 2, and
// item 3 has quantity 0, so all are passed over. Item 77 is the first that fits, giving {900, 77}.
// Item 78 in the second equipment bag would fit too but comes later.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyEquipmentQuest,
    ::testing::Values(EquipmentCase{"noBags", {}, {}},
                      EquipmentCase{"onlyUnusable",
                                    {bag("material", {item(1, 500, 1, 3)}),
                                     bag("equipment", {item(2, 600, 2, 1), item(3, 601, 1, 0)})},
                                    {}},
                      EquipmentCase{"firstUsablePieceInBagOrder",
                                    {bag("material", {item(1, 500, 1, 3)}),
                                     bag("equipment", {item(2, 600, 2, 1), item(3, 601, 1, 0), item(77, 900, 1, 2)}),
                                     bag("equipment", {item(78, 901, 1, 1)})},
                                    {{900, 77}}}),
    [](const ::testing::TestParamInfo<EquipmentCase>& info) { return std::string(info.param.name); });

// Level 30 is high enough for the inventory, so the open handbook is what refuses it. The quest
// step must then end quietly, because there is no inventory dialog to turn to the equipment page.
TEST_F(LobbyLauncher, TheEquipmentQuestStopsWhenTheInventoryIsRefused)
{
    LobbyScene* lobby = enterAt(30);
    ASSERT_NE(lobby, nullptr);
    lobby->openPetHandbookDialog(); // the inventory waits while the handbook is open
    lobby->continueQuest("EquipmentUpgrade", "");
    EXPECT_EQ(fakes->last(feature::kInventory), nullptr);
}

// A hunt opened from a quest occupies the challenge dialog's place: keptDialogOpen reports
// Challenge although no challenge dialog was made.
TEST_F(LobbyLauncher, ATreasureHuntFromAQuestBlocksWhatTheChallengeDialogBlocksUntilItCloses)
{
    LobbyScene* lobby = enterAt(30);
    ASSERT_NE(lobby, nullptr);
    lobby->continueQuest("Treasure", "");
    FakeDialog* hunt = fakes->last(feature::kTreasureHunt);
    ASSERT_NE(hunt, nullptr);
    EXPECT_EQ(hunt->getLocalZOrder(), 150);
    EXPECT_EQ(hunt->presents, 1);
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::Challenge));
    // All three calls must be refused without a trace. Without a session a shop request would
    // leave a toast, so the empty text also shows that none was started.
    lobby->openShopDialog();
    lobby->openChallengeDialog();
    lobby->openQuestDialog();
    EXPECT_EQ(fakes->last(feature::kChallenge), nullptr);
    EXPECT_EQ(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    EXPECT_EQ(qarn::test::toastText(lobby), "");
    hunt->dismiss();
    runClosingAnimations(*harness);
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::Challenge));
    EXPECT_EQ(hunt->getParent(), nullptr);
    // Opening the challenge now proves that closing the hunt gave the place back.
    lobby->openChallengeDialog();
    EXPECT_NE(fakes->last(feature::kChallenge), nullptr);
}

// The child count and the number of presented dialogs are compared, so neither a node nor a dialog
// may come from these calls.
TEST_F(LobbyLauncher, AQuestActionThatNamesNothingAndACallFromAnotherThreadDoNothing)
{
    LobbyScene* lobby = enterAt(30);
    ASSERT_NE(lobby, nullptr);
    const ssize_t children = lobby->getChildrenCount();
    // Action names are case sensitive: "treasure" does nothing, whereas "Treasure" opens the hunt.
    for (const char* action : {"Moon", "", "alchemy", "treasure"})
        lobby->continueQuest(action, "");
    // Uses an action that works on the main thread, so the calling thread is the only reason for
    // the refusal. Joining before the checks keeps them from racing with the call.
    std::thread other([lobby] { lobby->continueQuest("Treasure", ""); });
    other.join();
    EXPECT_EQ(lobby->getChildrenCount(), children);
    EXPECT_EQ(fakes->presents(), 0);
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::Challenge));
}

} // namespace
} // namespace lobbytest
