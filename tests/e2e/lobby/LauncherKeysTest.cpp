// Every key of the lobby's launcher, with the application's registration and against the stand-in:
// a HUD icon's key goes through the tap handler, a key only the catalogue carries through the
// launcher table, a portal through its tap; each opens its feature's dialog or scene. A key the
// table below does not know, or one whose feature does not open, is a failure. The same keys, each
// closed again, all open on one lobby after any kept dialog was opened and closed as a player does.
#include "LobbyCharacterFixture.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "2d/CCTransition.h"
#include "GameServer.h"
#include "RegisteredFeatures.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "base/ccUtils.h"
#include "core/DataRootSource.h"
#include "core/ServerCatalogStorage.h"
#include "db/Database.h"
#include "features/challenges/ChallengeDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TrialTowerDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "lobby/dialogs/AlchemyDialog.h"
#include "lobby/dialogs/ProfileDialog.h"
#include "lobby/dialogs/QuestDialog.h"
#include "lobby/hud/HudFeatures.h"
#include "lobby/hud/LobbyHud.h"
#include "lobby/zone/SocialPopup.h"
#include "network/GameApiClient.h"
#include "network/realtime/GameRealtimeService.h"
#include "ui/ActivityRulesDialog.h"
#include "ui/BaseDialog.h"
#include "ui/GameNotification.h"
#include "ui/ResourcePurchasePrompt.h"

namespace {

using Kept = LobbyScene::Kept;
namespace feature = qarn::lobby::feature;

constexpr const char* kInProgress = "Tính năng đang hoàn thiện.";

enum class Via { Hud, Table, Portal, Opener };

struct LauncherKey {
    const char* key;
    Via via;
    // Whether the feature is open on the lobby; null: the launcher itself answers with the notice
    // (a slot the HUD lists as not implemented, a key without a launcher).
    std::function<bool(LobbyScene&)> opened;
    const char* registryKey = nullptr; // the factory it needs, for the still-being-built check
    std::function<void(LobbyScene&)> open = nullptr; // Via::Opener only
};

void PrintTo(const LauncherKey& entry, std::ostream* out) { *out << entry.key; }

std::function<bool(LobbyScene&)> kept(Kept which)
{
    return [which](LobbyScene& lobby) { return lobby.keptDialogOpen(which); };
}

// A child of the lobby by that name, shown.
std::function<bool(LobbyScene&)> child(const char* name)
{
    return [name](LobbyScene& lobby) {
        cocos2d::Node* node = lobby.getChildByName(name);
        return node && node->isVisible();
    };
}

const std::vector<LauncherKey>& launcherKeys()
{
    static const std::vector<LauncherKey> table = {
        {"top_up", Via::Hud, child(LobbyScene::kWalletDialogName), feature::kWallet},
        {"shop", Via::Hud, kept(Kept::Shop), feature::kShop},
        {"leaderboard", Via::Hud, child("leaderboard-dialog"), feature::kLeaderboard},
        // Listed by the HUD as not implemented: its gate answers before the launcher.
        {"announcement", Via::Hud, nullptr},
        {"activities", Via::Hud, kept(Kept::Activity), feature::kActivities},
        {"social", Via::Hud, [](LobbyScene& l) { return l.socialPopup() && l.socialPopup()->isOpen(); }},
        {"seven_day_event", Via::Hud, child("seven-day-event-dialog"), feature::kSevenDayEvent},
        {"ball_machine", Via::Hud, kept(Kept::BallMachine), feature::kBallMachine},
        {"duck_incubator", Via::Hud, kept(Kept::DuckIncubator), feature::kDuckIncubator},
        {"equipment_forge", Via::Hud, kept(Kept::EquipmentForge), feature::kEquipmentForge},
        // No launcher: the garden is not part of this client.
        {"garden", Via::Hud, nullptr},
        {"pets", Via::Hud, kept(Kept::Pet), feature::kPets},
        {"inventory", Via::Hud, kept(Kept::Inventory), feature::kInventory},
        {"guardian", Via::Hud, [](LobbyScene& l) { return l.guardianDialogOpen(); }, feature::kGuardian},
        {"quest", Via::Hud, [](LobbyScene& l) { return l.questDialogOpen(); }},
        {"pet_formation", Via::Hud, kept(Kept::PetFormation), feature::kPetFormation},
        {"alchemy", Via::Hud, [](LobbyScene& l) { return l.alchemyDialogOpen(); }},
        {"arena", Via::Hud, child("arena-dialog"), feature::kArena},
        {"clan", Via::Hud, child("clan-list-dialog"), feature::kClan},
        {"challenge", Via::Hud, kept(Kept::Challenge), feature::kChallenge},
        {"adventure", Via::Hud,
         [](LobbyScene& l) { return cocos2d::Director::getInstance()->getRunningScene() != &l; },
         feature::kAdventure},
        {"equipment_upgrade", Via::Table, kept(Kept::Inventory), feature::kInventory},
        {"pet_equipment", Via::Table, kept(Kept::Pet), feature::kPets},
        {"pet_ascension", Via::Table, kept(Kept::Pet), feature::kPets},
        {"pet_skills", Via::Table, kept(Kept::Pet), feature::kPets},
        {"pet_breakthrough", Via::Table, kept(Kept::Pet), feature::kPets},
        {"pet_exchange", Via::Table, kept(Kept::PetExchange), feature::kPetExchange},
        {"mail", Via::Table, kept(Kept::Mail), feature::kMail},
        {"BallMachine", Via::Portal, kept(Kept::BallMachine), feature::kBallMachine},
        {"Alchemy", Via::Portal, [](LobbyScene& l) { return l.alchemyDialogOpen(); }},
        {"TrialTower", Via::Portal, child("trial-tower-dialog"), feature::kTrialTower},
        // The garden's portal: not part of this client.
        {"Garden", Via::Portal, nullptr},
        // The chat preview's tap.
        {"chat", Via::Opener, kept(Kept::Chat), feature::kChat, [](LobbyScene& l) { l.openChatDialog(); }},
        // The social popup's entries.
        {"friends", Via::Opener, child("friends-dialog"), feature::kFriends,
         [](LobbyScene& l) {
             l.launchFeature("social", "", 1, true);
             l.socialPopup()->chooseFriends();
         }},
        {"social_mail", Via::Opener, kept(Kept::Mail), feature::kMail,
         [](LobbyScene& l) {
             l.launchFeature("social", "", 1, true);
             l.socialPopup()->chooseMail();
         }},
    };
    return table;
}

// The application's registration and the catalogue the login keeps, and what opens and closes a key.
class LauncherFixture : public lobbye2e::LobbyCharacterTest {
public:
    void SetUp() override
    {
        LobbyCharacterTest::SetUp();
        // The catalogue the login keeps (the stand-in's) goes to a folder of the test's own.
        catalogueRoot = makeTempDir("qarn-launcher-keys");
        qarn::server::ServerCatalogStorage::instance().setDataRoot(catalogueRoot);
        features.emplace();
    }

    void TearDown() override
    {
        features.reset();
        qarn::network::GameRealtimeService::instance().leaveZone();
        LobbyCharacterTest::TearDown();
        qarn::server::ServerCatalogStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        std::error_code ignored;
        std::filesystem::remove_all(catalogueRoot, ignored);
    }

    static void launch(LobbyScene& lobby, const LauncherKey& entry)
    {
        switch (entry.via) {
        case Via::Hud: {
            const qarn::lobby::HudFeatureSlot* slot = qarn::lobby::findHudFeatureSlot(entry.key);
            ASSERT_NE(slot, nullptr) << "not a HUD key";
            lobby.launchFeature(slot->key, slot->title, slot->fallbackUnlockLevel, slot->implemented);
            return;
        }
        case Via::Table: {
            std::function<void()> launcher = lobby.featureLauncher(entry.key);
            ASSERT_TRUE(launcher) << "the launcher table has no entry";
            launcher();
            return;
        }
        case Via::Portal: lobby.handlePortalTap(entry.key); return;
        case Via::Opener: entry.open(lobby); return;
        }
    }

    // Whether nothing a key opens is up: no pushed scene, no open dialog, no dialog made for one opening.
    static bool lobbyAlone(LobbyScene& lobby)
    {
        if (cocos2d::Director::getInstance()->getRunningScene() != &lobby)
            return false;
        for (size_t k = 0; k < static_cast<size_t>(Kept::Count); ++k)
            if (lobby.keptDialogOpen(static_cast<Kept>(k)))
                return false;
        if (lobby.questDialogOpen() || lobby.alchemyDialogOpen() || lobby.guardianDialogOpen())
            return false;
        if (lobby.socialPopup() && lobby.socialPopup()->isOpen())
            return false;
        for (const char* name : kPerOpeningNames)
            if (lobby.getChildByName(name))
                return false;
        return true;
    }

    // Closes whatever a key opened through that dialog's own dismiss, and waits for the lobby alone.
    // A dialog may refuse to close while its own request is out: it is asked again twice a second.
    ::testing::AssertionResult closeWhatOpened(LobbyScene& lobby)
    {
        auto* director = cocos2d::Director::getInstance();
        for (int round = 0; round < 10 && !lobbyAlone(lobby); ++round) {
            if (director->getRunningScene() != &lobby &&
                !dynamic_cast<cocos2d::TransitionScene*>(director->getRunningScene()))
                director->popScene();
            if (lobby.socialPopup())
                lobby.socialPopup()->close();
            for (size_t k = 0; k < static_cast<size_t>(Kept::Count); ++k)
                if (lobby.keptDialogOpen(static_cast<Kept>(k)))
                    lobby.keptDialog(static_cast<Kept>(k))->dismiss();
            if (lobby.questDialogOpen())
                lobby.questDialog()->dismiss();
            for (const char* name : kPerOpeningNames) {
                cocos2d::Node* node = lobby.getChildByName(name);
                if (auto* dialog = dynamic_cast<qarn::ui::BaseDialog*>(node))
                    dialog->dismiss({});
                else if (auto* alchemy = dynamic_cast<qarn::alchemy::AlchemyDialog*>(node))
                    alchemy->dismiss();
            }
            stepUntil([&] { return lobbyAlone(lobby); }, 30);
        }
        if (!lobbyAlone(lobby))
            return ::testing::AssertionFailure() << "what the key opened did not close";
        return ::testing::AssertionSuccess();
    }

    // The key launched on a lobby without a toast; what it opened closed again. Failure: what the
    // lobby said instead.
    ::testing::AssertionResult opensAndCloses(LobbyScene& lobby, const LauncherKey& entry)
    {
        dropToast(lobby);
        launch(lobby, entry);
        harness->step();
        const std::string said = toastText();
        if (!stepUntil([&] { return entry.opened(lobby); }, 60 * 10))
            return ::testing::AssertionFailure() << entry.key << " did not open; the lobby said \"" << said << "\"";
        return closeWhatOpened(lobby) << " (" << entry.key << ")";
    }

    static void dropToast(LobbyScene& lobby)
    {
        while (cocos2d::Node* toast = lobby.getChildByName(qarn::ui::GameNotification::kNodeName))
            toast->removeFromParent();
    }

    static constexpr const char* kPerOpeningNames[] = {
        "leaderboard-dialog",          "arena-dialog",     "seven-day-event-dialog", LobbyScene::kGuardianDialogName,
        "trial-tower-dialog",          "clan-list-dialog", "friends-dialog",         LobbyScene::kWalletDialogName,
        LobbyScene::kAlchemyDialogName};

    std::string catalogueRoot;
    std::optional<qarn::test::RegisteredFeatures> features;
};

class LauncherKeys : public LauncherFixture, public ::testing::WithParamInterface<LauncherKey> { };

TEST_F(LauncherKeys, TheTableKnowsEveryHudKey)
{
    std::set<std::string> known;
    for (const LauncherKey& entry : launcherKeys())
        known.insert(entry.key);
    for (auto region : {qarn::lobby::HudRegion::Top, qarn::lobby::HudRegion::Left, qarn::lobby::HudRegion::Right,
                        qarn::lobby::HudRegion::Bottom})
        for (const qarn::lobby::HudFeatureSlot& slot : qarn::lobby::hudFeatureSlots(region))
            EXPECT_EQ(known.count(slot.key), 1u) << slot.key << ": a new HUD key; say here what it opens";
}

TEST_P(LauncherKeys, OpensItsFeature)
{
    const LauncherKey& entry = GetParam();
    // At a level every gate opens at.
    LobbyScene* lobby = showLobby(character("keys", 60));
    ASSERT_NE(lobby, nullptr);
    launch(*lobby, entry);
    harness->step();
    const std::string said = toastText();
    if (!entry.opened) {
        EXPECT_EQ(said, kInProgress);
        return;
    }
    EXPECT_NE(said, kInProgress);
    EXPECT_TRUE(stepUntil([&] { return entry.opened(*lobby); }, 60 * 10))
        << entry.key << " did not open; the lobby said \"" << said << "\"";
    // Whatever opened leaves with the lobby; a pushed scene goes back first.
    auto* director = cocos2d::Director::getInstance();
    if (director->getRunningScene() != lobby) {
        ASSERT_TRUE(stepUntil([&] { return !dynamic_cast<cocos2d::TransitionScene*>(director->getRunningScene()); }));
        director->popScene();
        ASSERT_TRUE(stepUntil([&] { return director->getRunningScene() == lobby; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, LauncherKeys, ::testing::ValuesIn(launcherKeys()),
                         [](const ::testing::TestParamInfo<LauncherKey>& info) { return std::string(info.param.key); });

// Every key that opens a feature, on one lobby in turn, each closed again before the next.
void everyKeyOpens(LauncherFixture& fixture, LobbyScene& lobby)
{
    for (const LauncherKey& entry : launcherKeys()) {
        if (entry.opened) {
            EXPECT_TRUE(fixture.opensAndCloses(lobby, entry));
        }
    }
}

// --- A kept dialog opened and closed as a player closes it, then every key ---

enum class Closing { X, BackKey };

struct KeptCase {
    Kept kept;
    const char* name;
    std::function<void(LobbyScene&)> open;
    // Its X by name; null where the dialog leaves it unnamed: its dismiss, which its X runs.
    const char* closeButton;
    Closing closing;
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

std::vector<KeptCase> keptCases()
{
    struct Slot {
        Kept kept;
        const char* name;
        std::function<void(LobbyScene&)> open;
        const char* closeButton;
    };
    const Slot slots[] = {
        {Kept::Inventory, "Inventory", [](LobbyScene& l) { l.openInventoryDialog(); }, nullptr},
        {Kept::Pet, "Pet", [](LobbyScene& l) { l.openPetDialog(); }, nullptr},
        {Kept::PetFormation, "PetFormation", [](LobbyScene& l) { l.openPetFormationDialog(); }, "pet-formation-close"},
        {Kept::BallMachine, "BallMachine", [](LobbyScene& l) { l.openBallMachineDialog(false); }, nullptr},
        {Kept::DuckIncubator, "DuckIncubator", [](LobbyScene& l) { l.openDuckIncubatorDialog(); }, nullptr},
        {Kept::Activity, "Activity", [](LobbyScene& l) { l.openActivityDialog(); }, nullptr},
        {Kept::EquipmentForge, "EquipmentForge", [](LobbyScene& l) { l.openEquipmentForgeDialog(); }, nullptr},
        {Kept::PetHandbook, "PetHandbook", [](LobbyScene& l) { l.openPetHandbookDialog(); }, "handbook-close"},
        {Kept::Mail, "Mail", [](LobbyScene& l) { l.openMailDialog(); }, nullptr},
        {Kept::PetExchange, "PetExchange", [](LobbyScene& l) { l.openPetExchangeDialog(); }, "pet-exchange-close"},
        {Kept::Challenge, "Challenge", [](LobbyScene& l) { l.openChallengeDialog(); }, "challenge-close"},
        {Kept::Shop, "Shop", [](LobbyScene& l) { l.openShopDialog(); }, "shop-close"},
        {Kept::Chat, "Chat", [](LobbyScene& l) { l.openChatDialog(); }, nullptr},
    };
    static_assert(sizeof(slots) / sizeof(slots[0]) == static_cast<size_t>(Kept::Count), "one row per kept slot");
    std::vector<KeptCase> cases;
    for (const Slot& slot : slots) {
        cases.push_back({slot.kept, slot.name, slot.open, slot.closeButton, Closing::X});
        cases.push_back({slot.kept, slot.name, slot.open, slot.closeButton, Closing::BackKey});
    }
    return cases;
}

class AKeptDialogClosed : public LauncherFixture, public ::testing::WithParamInterface<KeptCase> { };

TEST_P(AKeptDialogClosed, LeavesEveryKeyOpeningItsFeature)
{
    const KeptCase& c = GetParam();
    // Short stems: the character's name takes the stem and two numbers within 14 letters.
    LobbyScene* lobby = showLobby(character("kd", 60));
    ASSERT_NE(lobby, nullptr);
    c.open(*lobby);
    ASSERT_TRUE(stepUntil([&] { return lobby->keptDialogOpen(c.kept); }, 60 * 10)) << c.name << " did not open";
    harness->advance(1.0f);
    if (c.closing == Closing::BackKey) {
        harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    } else if (c.closeButton) {
        cocos2d::Node* x = cocos2d::utils::findChild(lobby->keptDialog(c.kept)->dialogNode(), c.closeButton);
        ASSERT_NE(x, nullptr) << c.closeButton;
        const cocos2d::Size size = x->getContentSize();
        harness->tap(x->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    } else {
        lobby->keptDialog(c.kept)->dismiss();
    }
    ASSERT_TRUE(stepUntil([&] { return !lobby->keptDialogOpen(c.kept); }, 60 * 5)) << c.name << " did not close";
    EXPECT_EQ(lobby->getChildByName(qarn::lobby::ProfileDialog::kLogoutConfirmName), nullptr)
        << "the back key closed the dialog only";
    ASSERT_TRUE(stepUntil([&] { return lobbyAlone(*lobby); }, 60 * 5));
    everyKeyOpens(*this, *lobby);
}

// --- The back key over what is not a kept dialog: the topmost takes it, the lobby asks nothing ---

struct BackKeyOver {
    const char* name;
    std::function<void(LobbyScene&)> open;
    const char* child; // the lobby's child that shows it
    bool closes; // false: it ends only by its own cancel
};

void PrintTo(const BackKeyOver& c, std::ostream* out) { *out << c.name; }

const BackKeyOver kBackKeyOver[] = {
    {"FriendsList",
     [](LobbyScene& l) {
         l.launchFeature("social", "", 1, true);
         l.socialPopup()->chooseFriends();
     },
     "friends-dialog", true},
    {"StaminaRefill", [](LobbyScene& l) { l.openResourcePurchase(qarn::ui::RecoverableResource::Stamina); },
     qarn::ui::kResourcePurchasePromptName, false},
    {"WillRefill", [](LobbyScene& l) { l.openResourcePurchase(qarn::ui::RecoverableResource::Will); },
     qarn::ui::kResourcePurchasePromptName, false},
};

class TheBackKeyOver : public LauncherFixture, public ::testing::WithParamInterface<BackKeyOver> { };

TEST_P(TheBackKeyOver, ItAsksNotToLogOut)
{
    const BackKeyOver& c = GetParam();
    LobbyScene* lobby = showLobby(character("bk", 60));
    ASSERT_NE(lobby, nullptr);
    c.open(*lobby);
    ASSERT_TRUE(stepUntil([&] { return lobby->getChildByName(c.child) != nullptr; }, 60 * 10)) << c.name;
    harness->advance(1.0f);
    harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    harness->advance(1.0f);
    EXPECT_EQ(lobby->getChildByName(qarn::lobby::ProfileDialog::kLogoutConfirmName), nullptr) << c.name;
    cocos2d::Node* still = lobby->getChildByName(c.child);
    EXPECT_EQ(still == nullptr || !still->isVisible(), c.closes) << c.name;
    if (still && still->isVisible() && !c.closes)
        still->removeFromParent();
    // With nothing over it, the same key asks to log out.
    ASSERT_TRUE(stepUntil([&] { return lobbyAlone(*lobby); }, 60 * 5));
    harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    harness->step();
    EXPECT_NE(lobby->getChildByName(qarn::lobby::ProfileDialog::kLogoutConfirmName), nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Over, TheBackKeyOver, ::testing::ValuesIn(kBackKeyOver),
                         [](const ::testing::TestParamInfo<BackKeyOver>& info) { return std::string(info.param.name); });

// --- A dialog the challenge hub opened over itself, then the hub closing ---

enum class HubChildEnd {
    BackKeyTwice,
    HubClosesUnderIt, // the child closing, the hub too
    HubClosesOverIt, // the hub closing with the child still open
    BackKeyWaitsForItsClose, // a child that takes no back key
};

struct HubChild {
    const char* name;
    const char* card; // the hub's entry whose card or rules button opens it
    bool rules;
    HubChildEnd end;
};

void PrintTo(const HubChild& c, std::ostream* out) { *out << c.name; }

const HubChild kHubChildren[] = {
    {"TrialTowerByTheBackKey", "trial_tower", false, HubChildEnd::BackKeyTwice},
    {"RulesByTheBackKey", "trial_tower", true, HubChildEnd::BackKeyTwice},
    {"TrialTowerMidCloseUnderTheHub", "trial_tower", false, HubChildEnd::HubClosesUnderIt},
    {"RulesMidCloseUnderTheHub", "trial_tower", true, HubChildEnd::HubClosesUnderIt},
    {"TrialTowerOpenUnderTheClosingHub", "trial_tower", false, HubChildEnd::HubClosesOverIt},
    {"RulesOpenUnderTheClosingHub", "trial_tower", true, HubChildEnd::HubClosesOverIt},
    {"TreasureHuntByItsCloseThenTheBackKey", "treasure_hunt", false, HubChildEnd::BackKeyWaitsForItsClose},
    {"TreasureHuntMidCloseUnderTheHub", "treasure_hunt", false, HubChildEnd::HubClosesUnderIt},
};

// The dialog the row opened, while it shows: the tower and the rules on the hub, the treasure
// hunt on the running scene.
cocos2d::Node* hubChildShown(qarn::challenge::ChallengeDialog& hub, const HubChild& c)
{
    if (c.rules)
        return hub.getChildByName(qarn::ui::ActivityRulesDialog::kNodeName);
    if (std::string(c.card) == "trial_tower")
        return hub.getChildByName(qarn::challenge::TrialTowerDialog::kNodeName);
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    if (!scene)
        return nullptr;
    for (cocos2d::Node* node : scene->getChildren())
        if (dynamic_cast<qarn::challenge::TreasureHuntDialog*>(node) && node->isVisible())
            return node;
    return nullptr;
}

class AHubChild : public LauncherFixture, public ::testing::WithParamInterface<HubChild> {
protected:
    void tapCentre(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        harness->tap(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }
};

TEST_P(AHubChild, LeavesALobbyThatTakesTaps)
{
    const HubChild& c = GetParam();
    LobbyScene* lobby = showLobby(character("hc", 60));
    ASSERT_NE(lobby, nullptr);
    lobby->openChallengeDialog();
    ASSERT_TRUE(stepUntil([&] { return lobby->keptDialogOpen(Kept::Challenge); }, 60 * 10));
    auto* hub = dynamic_cast<qarn::challenge::ChallengeDialog*>(lobby->keptDialog(Kept::Challenge)->dialogNode());
    ASSERT_NE(hub, nullptr);
    harness->advance(1.0f);
    const qarn::challenge::ChallengeItemData* card = nullptr;
    for (const auto& entry : hub->entries())
        if (entry.key == c.card)
            card = &entry;
    ASSERT_NE(card, nullptr) << c.card;
    if (c.rules)
        hub->onHelpClicked(*card);
    else
        hub->onCardClicked(*card);
    ASSERT_TRUE(stepUntil([&] { return hubChildShown(*hub, c) != nullptr; }, 60 * 10)) << c.name;
    harness->advance(1.0f);

    switch (c.end) {
    case HubChildEnd::BackKeyTwice:
        // One press closes the topmost layer only.
        harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
        harness->advance(1.0f);
        EXPECT_EQ(hubChildShown(*hub, c), nullptr) << "the child did not close";
        EXPECT_TRUE(lobby->keptDialogOpen(Kept::Challenge)) << "the hub closed with its child";
        harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
        break;
    case HubChildEnd::BackKeyWaitsForItsClose: {
        harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
        harness->advance(1.0f);
        EXPECT_TRUE(lobby->keptDialogOpen(Kept::Challenge)) << "the hub closed beneath its child";
        cocos2d::Node* shown = hubChildShown(*hub, c);
        ASSERT_NE(shown, nullptr) << "the child closed on a key it does not take";
        cocos2d::Node* close = cocos2d::utils::findChild(shown, "treasure-hunt-close");
        ASSERT_NE(close, nullptr);
        tapCentre(close);
        ASSERT_TRUE(stepUntil([&] { return hubChildShown(*hub, c) == nullptr; }, 60 * 5))
            << "its close did not close it";
        EXPECT_TRUE(lobby->keptDialogOpen(Kept::Challenge));
        harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
        break;
    }
    case HubChildEnd::HubClosesUnderIt: {
        cocos2d::Node* shown = hubChildShown(*hub, c);
        if (auto* dialog = dynamic_cast<qarn::ui::BaseDialog*>(shown))
            dialog->dismiss({});
        else if (auto* hunt = dynamic_cast<qarn::challenge::TreasureHuntDialog*>(shown))
            hunt->dismiss();
        else
            FAIL() << "no closable child";
        lobby->keptDialog(Kept::Challenge)->dismiss();
        break;
    }
    case HubChildEnd::HubClosesOverIt: lobby->keptDialog(Kept::Challenge)->dismiss(); break;
    }
    ASSERT_TRUE(stepUntil([&] { return lobbyAlone(*lobby); }, 60 * 5));
    harness->advance(1.0f);
    EXPECT_EQ(lobby->getChildByName(qarn::lobby::ProfileDialog::kLogoutConfirmName), nullptr);
    EXPECT_EQ(hubChildShown(*hub, c), nullptr) << "the child stayed";

    // The player's next tap reaches the HUD.
    cocos2d::Node* icon = cocos2d::utils::findChild(
        lobby->hud()->root(), qarn::lobby::hudIconName(qarn::lobby::HudRegion::Right, "quest"));
    ASSERT_NE(icon, nullptr);
    tapCentre(icon);
    EXPECT_TRUE(stepUntil([&] { return lobby->questDialogOpen(); }, 60 * 5)) << c.name << ": the tap was swallowed";
}

INSTANTIATE_TEST_SUITE_P(Hub, AHubChild, ::testing::ValuesIn(kHubChildren),
                         [](const ::testing::TestParamInfo<HubChild>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Kept, AKeptDialogClosed, ::testing::ValuesIn(keptCases()),
                         [](const ::testing::TestParamInfo<KeptCase>& info) {
                             return std::string(info.param.name) +
                                 (info.param.closing == Closing::X ? "ByItsX" : "ByTheBackKey");
                         });

const LauncherKey& launcherKey(const std::string& key)
{
    for (const LauncherKey& entry : launcherKeys())
        if (key == entry.key)
            return entry;
    ADD_FAILURE() << key << " is not in the key table";
    return launcherKeys().front();
}

// --- The gates: below the level its text, at the level its feature ---

struct LauncherGate {
    const char* key; // of the key table
    int32_t level; // the stand-in's, which is the level its feature's fallback names
    const char* locked;
};

void PrintTo(const LauncherGate& c, std::ostream* out) { *out << c.key; }

const LauncherGate kGates[] = {
    {"quest", 3, "Cấp 3 mở Nhiệm vụ."},
    {"duck_incubator", 11, "Cấp 11 mở Ấp vịt con."},
    {"arena", 12, "Cấp 12 mở Đấu trường."},
    {"guardian", 13, "Cấp 13 mở Thú bảo hộ."},
    {"alchemy", 14, "Cấp 14 mở Luyện kim."},
    {"equipment_forge", 23, "Cấp 23 mở Lò luyện."},
    // The clan's launcher has no level text of its own: the catalogue's message says it.
    {"clan", 24, "Cấp 24 mở Gia tộc."},
    {"Alchemy", 14, "Cấp 14 mở chức năng này."},
    {"TrialTower", 18, "Cấp 18 mở chức năng này."},
};

class LauncherGates : public LauncherFixture, public ::testing::WithParamInterface<LauncherGate> {
protected:
    // The level granted by the admin endpoint reaches the lobby with a profile refresh, as a level-up's does.
    bool raiseTo(LobbyScene& lobby, int32_t level)
    {
        const int64_t account = lobby.profile().accountId;
        auto& admin = hometest::HomeEnvironment::server()->admin();
        const auto granted = admin.grantLevel(admin.characterOfAccount(account), level);
        EXPECT_TRUE(granted.ok()) << granted.code;
        client().refreshCharacterProfile(account, [](bool, const auto&, const auto&) {});
        return stepUntil([&] { return lobby.profile().level == level; }, 60 * 10);
    }
};

TEST_P(LauncherGates, BelowTheLevelSaysItsTextAndAtTheLevelOpens)
{
    const LauncherGate& gate = GetParam();
    const LauncherKey& entry = launcherKey(gate.key);
    ASSERT_TRUE(entry.opened);
    LobbyScene* lobby = showLobby(character("gt", gate.level - 1));
    ASSERT_NE(lobby, nullptr);
    launch(*lobby, entry);
    harness->step();
    EXPECT_EQ(toastText(), gate.locked);
    for (int i = 0; i < 10; ++i)
        harness->step(1.0f / 30.0f);
    EXPECT_TRUE(lobbyAlone(*lobby)) << "opened below its level";

    ASSERT_TRUE(raiseTo(*lobby, gate.level));
    EXPECT_TRUE(opensAndCloses(*lobby, entry));
}

INSTANTIATE_TEST_SUITE_P(Gates, LauncherGates, ::testing::ValuesIn(kGates),
                         [](const ::testing::TestParamInfo<LauncherGate>& info) {
                             return std::string(info.param.key);
                         });

// --- A fresh account at level 1 taps every key ---

// What each key does for it: null, it opens its feature; else the text its gate or its feature says.
const std::map<std::string, const char*>& freshAnswers()
{
    static const std::map<std::string, const char*> answers = {
        {"top_up", nullptr},
        {"shop", nullptr},
        {"leaderboard", nullptr},
        {"announcement", kInProgress},
        {"activities", nullptr},
        {"social", nullptr},
        {"seven_day_event", nullptr},
        {"ball_machine", nullptr},
        {"duck_incubator", "Cấp 11 mở Ấp vịt con."},
        {"equipment_forge", "Cấp 23 mở Lò luyện."},
        {"garden", kInProgress},
        {"pets", nullptr},
        {"inventory", nullptr},
        {"guardian", "Cấp 13 mở Thú bảo hộ."},
        {"quest", "Cấp 3 mở Nhiệm vụ."},
        {"pet_formation", nullptr},
        {"alchemy", "Cấp 14 mở Luyện kim."},
        {"arena", "Cấp 12 mở Đấu trường."},
        {"clan", "Cấp 24 mở Gia tộc."},
        {"challenge", nullptr},
        {"adventure", nullptr},
        // The launcher table's own keys open without a gate of the lobby's.
        {"equipment_upgrade", nullptr},
        {"pet_equipment", nullptr},
        {"pet_ascension", nullptr},
        {"pet_skills", nullptr},
        {"pet_breakthrough", nullptr},
        {"pet_exchange", nullptr},
        {"mail", nullptr},
        {"BallMachine", nullptr},
        {"Alchemy", "Cấp 14 mở chức năng này."},
        {"TrialTower", "Cấp 18 mở chức năng này."},
        {"Garden", kInProgress},
        {"chat", nullptr},
        {"friends", nullptr},
        {"social_mail", nullptr},
    };
    return answers;
}

TEST_F(LauncherKeys, AFreshAccountAtLevelOneGetsEachKeysFeatureOrItsText)
{
    LobbyScene* lobby = showLobby(character("nu", 1));
    ASSERT_NE(lobby, nullptr);
    for (const LauncherKey& entry : launcherKeys()) {
        const auto answer = freshAnswers().find(entry.key);
        if (answer == freshAnswers().end()) {
            ADD_FAILURE() << entry.key << ": say here what a fresh account gets";
            continue;
        }
        if (!answer->second) {
            EXPECT_TRUE(opensAndCloses(*lobby, entry));
            continue;
        }
        dropToast(*lobby);
        launch(*lobby, entry);
        harness->step();
        EXPECT_EQ(toastText(), answer->second) << entry.key;
        for (int i = 0; i < 10; ++i)
            harness->step(1.0f / 30.0f);
        EXPECT_TRUE(lobbyAlone(*lobby)) << entry.key << " opened for a fresh account";
    }
}

// --- A quest's "ĐI" to a feature the character has not reached ---

struct QuestGo {
    const char* quest;
    // The notice the router's launcher gives, or null when it says nothing.
    const char* says;
    bool opens;
};

TEST_F(LauncherKeys, AQuestsGoToALockedFeatureAnswersAsItsLauncherDoes)
{
    const QuestGo rows[] = {
        // The arena's launcher names its own level when a quest leads there.
        {"daily-arena", "Đạt cấp 12 để mở Đấu trường.", false},
        // The alchemy's launcher refuses without a word below its level.
        {"daily-alchemy", nullptr, false},
        {"daily-adventure", nullptr, true},
    };
    LobbyScene* lobby = showLobby(character("qg", 3));
    ASSERT_NE(lobby, nullptr);
    const LauncherKey& questKey = launcherKey("quest");
    for (const QuestGo& row : rows) {
        launch(*lobby, questKey);
        // The card's button does nothing while the list's state is being asked for.
        ASSERT_TRUE(stepUntil([&] {
            return lobby->questDialogOpen() && !lobby->questDialog()->replyPending() &&
                !lobby->questDialog()->entries().empty();
        })) << row.quest;
        dropToast(*lobby);
        lobby->questDialog()->activateQuest(row.quest);
        ASSERT_TRUE(stepUntil([&] { return !lobby->questDialogOpen(); }, 60 * 5)) << row.quest << " left the list open";
        harness->step();
        EXPECT_EQ(toastText(), row.says ? row.says : "") << row.quest;
        if (row.opens) {
            EXPECT_TRUE(stepUntil([&] { return cocos2d::Director::getInstance()->getRunningScene() != lobby; }))
                << row.quest;
        } else {
            for (int i = 0; i < 10; ++i)
                harness->step(1.0f / 30.0f);
            EXPECT_TRUE(lobbyAlone(*lobby)) << row.quest << " opened below its level";
        }
        ASSERT_TRUE(closeWhatOpened(*lobby));
    }
}

} // namespace
