// The lobby shop against the stand-in: its state is asked for once however often the shop is
// tapped, the shop opens when the answer arrives, a failed answer shows its reason; the HUD's
// icons reach the launchers through the catalogue the stand-in sends; the quest badge's refreshes;
// and the resource pills and the quest router open the purchase prompt, whose refill reaches the pills.
#include "../../client/lobby/FakeFeatureDialogs.h"
#include "../../client/scenes/creation/CreationFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "AdminControl.h"
#include "CatalogueEdits.h"
#include "FaultTable.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "core/ServerCatalogStorage.h"
#include "lobby/LobbyScene.h"
#include "lobby/dialogs/AlchemyDialog.h"
#include "lobby/dialogs/ProfileDialog.h"
#include "network/ChatHistory.h"
#include "2d/CCLabel.h"
#include "db/Database.h"
#include "lobby/dialogs/QuestDialog.h"
#include "lobby/dialogs/SettingDialog.h"
#include "lobby/hud/HudBadges.h"
#include "lobby/hud/HudFeatures.h"
#include "lobby/hud/LobbyHud.h"
#include "network/realtime/GameRealtimeService.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/UILayout.h"

#include <memory>

namespace {

using creationtest::CreationTest;
using lobbytest::FakeFeatures;
namespace feature = qarn::lobby::feature;

// Base fixture for the tests below: five features are built as fakes that record what the lobby
// does to them, while the quest, alchemy, settings and profile dialogs are the real classes. A
// test sets its gateway faults, enters the lobby, then steps frames until the answer it waits for
// has been read.
class LobbyShop : public CreationTest {
protected:
    void SetUp() override
    {
        CreationTest::SetUp();
        // `fakes->last()` is read only for keys in this list; a test that wants to look at another
        // feature's fake has to add its key here.
        fakes = std::make_unique<FakeFeatures>(std::vector<std::string>{feature::kShop, feature::kLeaderboard,
                                                                        feature::kPetFormation, feature::kBallMachine,
                                                                        feature::kPetHandbook});
    }

    void TearDown() override
    {
        // Faults go first, then the held requests. The other way round, a request arriving between
        // the two calls would be held again with nobody left to release it.
        admin().clearFaults();
        admin().releaseHeld();
        fakes.reset();
        // The realtime service is one instance for the whole process, so a zone still joined here
        // would be carried into the next test.
        qarn::network::GameRealtimeService::instance().leaveZone();
        CreationTest::TearDown();
    }

    static qarn::server::AdminControl& admin() { return hometest::HomeEnvironment::server()->admin(); }

    // Creates the account and its character, logs in and runs the lobby for one frame. It returns
    // a value, so gtest's ASSERT macros cannot be used inside; a failure gives null, and each
    // caller has to assert on the pointer before using it.
    LobbyScene* enterLobby(const std::string& user)
    {
        const int64_t id = loggedIn(user);
        // The name is built from the account id, so two accounts never ask for the same one. The
        // character has to exist before `loginProfile`, whose profile the lobby is built from.
        EXPECT_TRUE(
            hometest::HomeEnvironment::server()->server().accounts().createCharacter(id, "Nv" + std::to_string(id), "male").ok);
        const qarn::network::CharacterProfile profile = loginProfile(user);
        LobbyScene* lobby = LobbyScene::createScene(profile);
        EXPECT_NE(lobby, nullptr);
        if (!lobby)
            return nullptr;
        harness->runScene(lobby);
        harness->step();
        // Besides the base fixture, `LobbyQuestBadge::badges()` reads this pointer and casts it to
        // a lobby, so it must be set before any badge call.
        current = lobby;
        return lobby;
    }

    std::unique_ptr<FakeFeatures> fakes;
};

TEST_F(LobbyShop, DoubleTapsBeforeTheStateIsKnownSendOneRequestAndOpenTheShopOnce)
{
    // The hold has to be in place before the lobby starts, because the lobby sends its own
    // "shop.state" request on entering; set later, that request could be answered before the taps.
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault("shop.state", hold);
    LobbyScene* lobby = enterLobby("shopdouble");
    ASSERT_NE(lobby, nullptr);
    // The lobby warms the cache as it starts; that request is the one the taps wait for.
    ASSERT_TRUE(stepUntil([] { return admin().heldCount("shop.state") == 1; }));
    EXPECT_TRUE(lobby->lobbyShopLoading());
    // The first tap finds a request under way: it only notes that the shop is wanted and shows the
    // loading node. The second tap and the launcher call below must join the same wait.
    lobby->openShopDialog();
    EXPECT_NE(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    lobby->openShopDialog();
    lobby->launchFeature("shop", "Tiệm", 1, true);
    for (int i = 0; i < 10; ++i)
        harness->step(1.0f / 60.0f);
    EXPECT_EQ(admin().heldCount("shop.state"), 1u);
    EXPECT_EQ(fakes->last(feature::kShop), nullptr);

    admin().clearFaults();
    // The return value is the number of requests let go, so 1 confirms again that three attempts
    // to open shared the lobby's own request.
    EXPECT_EQ(admin().releaseHeld("shop.state"), 1);
    ASSERT_TRUE(stepUntil([&] { return lobby->keptDialogOpen(LobbyScene::Kept::Shop); }));
    EXPECT_FALSE(lobby->lobbyShopLoading());
    // Opening uses up the noted wish. If it stayed set, a later load of the state would open the
    // shop again unasked.
    EXPECT_FALSE(lobby->openShopWhenLoaded());
    EXPECT_EQ(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    EXPECT_EQ(fakes->made[feature::kShop].size(), 1u);
    EXPECT_EQ(fakes->last(feature::kShop)->presents, 1);
    EXPECT_TRUE(fakes->last(feature::kShop)->hadShopState);
    EXPECT_EQ(fakes->last(feature::kShop)->getLocalZOrder(), 116);
    EXPECT_TRUE(client().session().hasLobbyShop);
    EXPECT_EQ(toastText(), "");
}

TEST_F(LobbyShop, AFailedAnswerShowsItsReasonOnlyToTheOneWhoAskedToOpen)
{
    // Unlike a hold, this fault answers with an error straight away. It stays set for both the
    // warming request and the one the tap sends, until `clearFaults` below.
    qarn::server::GatewayFault broken;
    broken.status = 503;
    broken.code = "SERVICE_UNAVAILABLE";
    admin().setGatewayFault("shop.state", broken);
    LobbyScene* lobby = enterLobby("shopbroken");
    ASSERT_NE(lobby, nullptr);
    // The warming request fails with nobody waiting: nothing shows.
    ASSERT_TRUE(stepUntil([&] { return !lobby->lobbyShopLoading(); }));
    EXPECT_EQ(toastText(), "");

    // No request is under way now and no state was received, so this tap has to send one itself
    // instead of joining another. The loading node shows that it did start waiting.
    lobby->openShopDialog();
    EXPECT_NE(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    ASSERT_TRUE(stepUntil([&] { return !lobby->lobbyShopLoading(); }));
    EXPECT_EQ(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    // A failure drops the wish to open, in contrast to the covered lobby in the next test, where
    // the wish is kept. The player has to tap again.
    EXPECT_FALSE(lobby->openShopWhenLoaded());
    // Only the presence of a reason is checked, so its wording can change without breaking this
    // test.
    EXPECT_FALSE(toastText().empty());
    EXPECT_EQ(fakes->last(feature::kShop), nullptr);

    // The next tap tries again and, the stand-in mended, opens the shop.
    admin().clearFaults();
    lobby->openShopDialog();
    ASSERT_TRUE(stepUntil([&] { return lobby->keptDialogOpen(LobbyScene::Kept::Shop); }));
}

TEST_F(LobbyShop, AnAnswerThatArrivesUnderACoveringSceneWaitsForTheLobbyToShowAgain)
{
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault("shop.state", hold);
    LobbyScene* lobby = enterLobby("shopcovered");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(stepUntil([] { return admin().heldCount("shop.state") == 1; }));
    lobby->openShopDialog();
    // A pushed scene leaves the lobby alive underneath but not running. The director swaps scenes
    // on a following frame, hence the wait for `isRunning()` to turn false before the answer is
    // released.
    harness->director()->pushScene(cocos2d::Scene::create());
    ASSERT_TRUE(stepUntil([&] { return !lobby->isRunning(); }));
    admin().clearFaults();
    admin().releaseHeld("shop.state");
    // The answer is read although the lobby is covered: loading ends and the loading node goes,
    // yet no dialog is opened on a scene that is not showing.
    ASSERT_TRUE(stepUntil([&] { return !lobby->lobbyShopLoading(); }));
    EXPECT_FALSE(lobby->keptDialogOpen(LobbyScene::Kept::Shop));
    EXPECT_TRUE(lobby->openShopWhenLoaded()) << "kept for a later load or tap";
    EXPECT_EQ(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);

    harness->director()->popScene();
    ASSERT_TRUE(stepUntil([&] { return lobby->isRunning(); }));
    // With the wish still noted, this load opens the shop before it returns: no frame is stepped
    // between the call and the check.
    lobby->loadLobbyShop(false);
    EXPECT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::Shop));
    EXPECT_FALSE(lobby->openShopWhenLoaded());
}

// The shop needs the stand-in's state to open; kept like the dialogs the lobby's own tests cover,
// it stays paused, taking no taps, when the lobby comes back from a scene over it.
TEST_F(LobbyShop, TheHiddenShopStaysPausedWhenTheLobbyComesBack)
{
    LobbyScene* lobby = enterLobby("shophidden");
    ASSERT_NE(lobby, nullptr);
    // Waiting for the warming answer first lets `openShopDialog` open the shop within the call,
    // which the next assertion relies on.
    ASSERT_TRUE(stepUntil([&] { return client().session().hasLobbyShop; }));
    lobby->openShopDialog();
    ASSERT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::Shop));
    lobbytest::FakeDialog* shop = fakes->last(feature::kShop);
    ASSERT_NE(shop, nullptr);
    lobbytest::DialogProbes probes;
    probes.attach(shop);
    // Dismissing a kept dialog hides it and leaves it in place, so `shop` and the probes on it
    // stay usable. The closing animations must finish before the scene change, or their own ticks
    // would be counted.
    shop->dismiss();
    lobbytest::runClosingAnimations(*harness);
    ASSERT_FALSE(lobby->keptDialogOpen(LobbyScene::Kept::Shop));

    // In cocos2d a node entering the stage resumes its scheduler, actions and listeners, and so do
    // its children. Coming back from a covering scene would therefore wake a hidden dialog unless
    // the lobby pauses it again.
    harness->director()->pushScene(cocos2d::Scene::create());
    ASSERT_TRUE(stepUntil([&] { return !lobby->isRunning(); }));
    harness->director()->popScene();
    ASSERT_TRUE(stepUntil([&] { return lobby->isRunning(); }));
    // The count is taken after the return, so only ticks from the next second, twenty steps of
    // 0.05 s, can make the comparison fail.
    const int ticks = probes.ticks();
    harness->advance(1.f, 0.05f);
    EXPECT_EQ(probes.ticks(), ticks) << "nothing of the hidden shop runs";
    // A hidden modal dialog that still listened would take this tap before the profile card under
    // it. The check covers both sides: the card answers and the dialog's layer saw no touch.
    EXPECT_TRUE(lobbytest::profileCardAnswersATap(*harness, lobby));
    EXPECT_EQ(probes.modalTouches(), 0);
}

TEST_F(LobbyShop, HudIconsOpenWhatTheStandInsCatalogueListsAndNothingElse)
{
    LobbyScene* lobby = enterLobby("hudicons");
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->hud(), nullptr);
    const qarn::lobby::HudFeatureSlot* leaderboard = qarn::lobby::findHudFeatureSlot("leaderboard");
    const qarn::lobby::HudFeatureSlot* formation = qarn::lobby::findHudFeatureSlot("pet_formation");
    ASSERT_NE(leaderboard, nullptr);
    ASSERT_NE(formation, nullptr);

    lobbye2e::leaveOutOfCatalogue("pet_formation");
    lobby->hud()->tapFeature(*formation);
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.") << "the catalogue does not list it";
    EXPECT_EQ(fakes->last(feature::kPetFormation), nullptr);

    // This feature is still listed, so the same tap path now leads to a dialog: the refusal above
    // came from the missing entry and not from the HUD itself.
    lobby->hud()->tapFeature(*leaderboard);
    ASSERT_NE(fakes->last(feature::kLeaderboard), nullptr);
    EXPECT_EQ(fakes->last(feature::kLeaderboard)->getParent(), lobby);
    EXPECT_EQ(fakes->last(feature::kLeaderboard)->getName(), "leaderboard-dialog");
    EXPECT_EQ(fakes->last(feature::kLeaderboard)->presents, 1);
}

// The catalogue the lobby reads, replaced by one that opens the alchemy at level 1.
void openAlchemyInCatalogue()
{
    // Loads the stored catalogue, changes it and saves it back, so fields not touched here keep
    // their values. A failed ASSERT leaves only this helper, not the test that called it; that
    // test then stops at its own check for the dialog.
    auto& storage = qarn::server::ServerCatalogStorage::instance();
    qarn::server::ServerCatalogCache catalog;
    ASSERT_TRUE(storage.load(&catalog)) << "the login keeps the stand-in's catalogue";
    // Version and hash change together with the JSON, so the saved copy does not carry the
    // identity of the one it replaces.
    catalog.catalogVersion += 1;
    catalog.hash = "alchemy-open";
    // The list holds this single entry, so every other feature is unlisted from here on. Unlock
    // level 1 keeps the character's level from deciding the outcome.
    catalog.catalogJson =
        R"({"features":[{"legacyFunctionId":14,"key":"alchemy","unlockLevel":1,"implemented":true,"enabled":true}]})";
    ASSERT_TRUE(storage.save(catalog));
}

TEST_F(LobbyShop, TheQuestDialogIsKeptAt117AndItsGuardIsOneDirectional)
{
    LobbyScene* lobby = enterLobby("questhost");
    ASSERT_NE(lobby, nullptr);
    // The shop state must be there before the first `openShopDialog`, or the shop would only open
    // some frames later and the order of the two dialogs would not be the one under test.
    ASSERT_TRUE(stepUntil([&] { return client().session().hasLobbyShop; }));
    lobby->openQuestDialog();
    qarn::quest::QuestDialog* quest = lobby->questDialog();
    ASSERT_NE(quest, nullptr);
    EXPECT_TRUE(lobby->questDialogOpen());
    EXPECT_EQ(quest->getParent(), lobby);
    EXPECT_EQ(quest->getLocalZOrder(), 117);
    // The shop opens over the quest dialog; the quest dialog never over the shop.
    lobby->openShopDialog();
    EXPECT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::Shop));
    lobby->closeShopDialog();
    lobby->openQuestDialog();
    quest->dismiss();
    // Both dialogs have to be fully closed before the second half, which opens them in the
    // opposite order; one still closing would make the refusal below ambiguous.
    ASSERT_TRUE(stepUntil([&] { return !lobby->questDialogOpen() && !lobby->keptDialogOpen(LobbyScene::Kept::Shop); }));
    lobby->openShopDialog();
    ASSERT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::Shop));
    lobby->openQuestDialog();
    EXPECT_FALSE(lobby->questDialogOpen());
    // Same pointer as at the first opening: dismissing hid the dialog, and the refused request
    // neither replaced nor destroyed it.
    EXPECT_EQ(lobby->questDialog(), quest) << "built once";
}

TEST_F(LobbyShop, TheAlchemyDialogIsMadeForEachOpeningAndBlocksTheQuestsUntilItCloses)
{
    LobbyScene* lobby = enterLobby("alchhost");
    ASSERT_NE(lobby, nullptr);
    // Counted before the refused opening: an equal count afterwards means that no dialog, and no
    // message node either, was added to the lobby.
    const ssize_t children = lobby->getChildrenCount();
    lobbye2e::leaveOutOfCatalogue("alchemy");
    lobby->openAlchemyDialog();
    EXPECT_EQ(lobby->getChildrenCount(), children) << "closed by the catalogue, silently";
    openAlchemyInCatalogue();
    lobby->openAlchemyDialog();
    auto* alchemy = dynamic_cast<qarn::alchemy::AlchemyDialog*>(lobby->getChildByName("alchemy-dialog"));
    ASSERT_NE(alchemy, nullptr);
    EXPECT_EQ(alchemy->getLocalZOrder(), 118);
    EXPECT_TRUE(lobby->alchemyDialogOpen());
    lobby->openQuestDialog();
    EXPECT_FALSE(lobby->questDialogOpen());
    lobby->openAlchemyDialog();
    EXPECT_EQ(lobby->getChildByName("alchemy-dialog"), alchemy) << "one at a time";
    // This dialog is not kept: dismissing takes it off the lobby within the call, with no frames
    // to wait for. `alchemy` must not be used after this line.
    alchemy->dismiss();
    EXPECT_FALSE(lobby->alchemyDialogOpen());
    EXPECT_EQ(lobby->getChildByName("alchemy-dialog"), nullptr);
    // The same call that was refused above now succeeds, so the open alchemy dialog was what
    // blocked it.
    lobby->openQuestDialog();
    EXPECT_TRUE(lobby->questDialogOpen());
}

TEST_F(LobbyShop, TheSettingsDialogThatClosesItselfLeavesNoReferenceBehind)
{
    LobbyScene* lobby = enterLobby("sethost");
    ASSERT_NE(lobby, nullptr);
    lobby->openProfileDialog();
    ASSERT_NE(lobby->profileDialog(), nullptr);
    int changes = 0;
    lobby->openSettingDialog([&] { ++changes; });
    qarn::gameplay::setting::SettingDialog* first = lobby->settingDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), lobby);
    EXPECT_GT(first->getLocalZOrder(), lobby->profileDialog()->getLocalZOrder());
    lobby->openSettingDialog(nullptr);
    EXPECT_EQ(lobby->settingDialog(), first) << "one at a time";

    // Its own close button.
    first->dismiss();
    // The dialog closed itself without the lobby being asked, so the lobby has to learn of it and
    // null its pointer. `first` is not to be used once this holds.
    ASSERT_TRUE(stepUntil([&] { return lobby->settingDialog() == nullptr; }, 120));
    // Closing the profile also closes the settings, so a stale settings pointer would be followed
    // here. The thirty frames after it, half a second, let the profile finish closing.
    lobby->closeProfileDialog();
    for (int i = 0; i < 30; ++i)
        harness->step(1.0f / 60.0f);
    EXPECT_EQ(lobby->profileDialog(), nullptr);

    // The next request opens a new one, and the hub's closing takes it along.
    lobby->openProfileDialog();
    lobby->openSettingDialog(nullptr);
    ASSERT_NE(lobby->settingDialog(), nullptr);
    // This time the settings are still open when the profile closes, and they must be gone as soon
    // as the call returns.
    lobby->closeProfileDialog();
    EXPECT_EQ(lobby->settingDialog(), nullptr);
    // Closing with nothing open has to be harmless, since the profile's closing may already have
    // taken the settings away.
    lobby->closeSettingDialog();
}

TEST_F(LobbyShop, AHandbookCollectWhileTheProfileIsOpenClosesItThenOpensTheBallMachine)
{
    LobbyScene* lobby = enterLobby("profhb");
    ASSERT_NE(lobby, nullptr);
    lobby->openProfileDialog();
    ASSERT_NE(lobby->profileDialog(), nullptr);
    lobby->openShopDialog();
    EXPECT_FALSE(lobby->keptDialogOpen(LobbyScene::Kept::Shop)) << "the profile blocks the shop";
    // The hub's collection button opens the handbook over it.
    lobby->openPetHandbookDialog();
    ASSERT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::PetHandbook));
    lobby->closePetHandbookDialog();
    lobbytest::runClosingAnimations(*harness);
    // Runs the hook the lobby handed to the fake handbook, as collecting in the handbook would.
    // The profile goes at once, but the ball machine waits for a delay.
    fakes->last(feature::kPetHandbook)->hooks.collect();
    EXPECT_EQ(lobby->profileDialog(), nullptr);
    EXPECT_FALSE(lobby->keptDialogOpen(LobbyScene::Kept::BallMachine)) << "not before 0.16 s";
    // Four steps of 0.1 s make 0.4 s; the second one, at 0.2 s, already passes the 0.16 s delay.
    for (int i = 0; i < 4; ++i)
        harness->step(0.1f);
    EXPECT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::BallMachine));
}


// After a rename through the profile hub, the player's own chat lines keep the own colour in the
// HUD's preview: the history knows them by the sender's character, not by the old name.
TEST_F(LobbyShop, AfterARenameTheOwnChatLinesKeepTheOwnColour)
{
    // The steps of `enterLobby` are written out here because the rename card has to be granted
    // between creating the character and logging in.
    const int64_t id = loggedIn("chatrename");
    auto& server = hometest::HomeEnvironment::server();
    ASSERT_TRUE(server->server().accounts().createCharacter(id, "Nvchatrename", "male").ok);
    auto& admin = server->admin();
    ASSERT_TRUE(
        admin.grantItems(admin.characterOfAccount(id), qarn::lobby::ProfileDialog::kRenameCardTemplateId, 1).ok());
    bool done = false;
    qarn::network::CharacterProfile profile;
    client().login("chatrename", "matkhau!9",
                   [&](bool ok, const qarn::network::LoginResult& result, const qarn::network::ApiError&) {
                       // The callback writes to locals captured by reference, so the test must not
                       // go on, or leave this scope, before `done` is set; the pump below sees to
                       // that.
                       done = true;
                       EXPECT_TRUE(ok);
                       profile = result.profile;
                   });
    ASSERT_TRUE(pump([&] { return done; }));
    LobbyScene* lobby = LobbyScene::createScene(profile);
    ASSERT_NE(lobby, nullptr);
    harness->runScene(lobby);
    harness->step();
    current = lobby;

    lobby->openProfileDialog();
    qarn::lobby::ProfileDialog* hub = lobby->profileHub();
    ASSERT_NE(hub, nullptr);
    hub->openRenameDialog();
    ASSERT_NE(hub->renameField(), nullptr);
    hub->renameField()->setString("Tenmoi");
    hub->submitRename();
    ASSERT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
    harness->step();
    // The lobby's own profile has the new name, while the local `profile` still has the old one.
    // Only its ids are used from here on, and a rename does not change those.
    ASSERT_EQ(lobby->profile().name, "Tenmoi");

    auto& history = qarn::chat::ChatHistory::instance();
    history.beginCharacter(profile.accountId, profile.id);
    // The line carries the player's own character id together with the new name, so matching by
    // the name known at login would fail and matching by id succeeds.
    ASSERT_TRUE(history.appendRealtimeMessage("{\"type\":\"chatMessage\",\"characterId\":" + std::to_string(profile.id) +
                                              ",\"sender\":\"Tenmoi\",\"text\":\"xin chao\"}"));
    lobby->chatHistoryChanged();
    cocos2d::Label* sender = lobby->hud()->chatPreviewLabels()[0];
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->getString(), "[Tenmoi]");
    EXPECT_EQ(sender->getTextColor(), cocos2d::Color4B(34, 142, 194, 255)) << "coloured as another player's";
    // The history is shared by the whole process; cleared so that this line does not turn up in a
    // later test's preview.
    history.clear();
}

// The quest badge through the scene's own calls: a refresh the scene queues after a mutation drops
// the quest answer already on its way and asks once, 0.25 s after the last call; leaving the stage
// drops it too.
class LobbyQuestBadge : public LobbyShop {
protected:
    // The cast is unchecked: valid only after `enterLobby` has returned a lobby.
    qarn::lobby::HudBadges& badges() { return static_cast<LobbyScene*>(current)->hud()->badges(); }

    // A badge count the stand-in's answer for a fresh character cannot give, then a quest request
    // held at the stand-in (later ones are held too, until the faults are cleared).
    void holdAQuestAnswer(LobbyScene* lobby)
    {
        // Requests from the login and the lobby's start are finished first; a quest answer among
        // them could otherwise overwrite the count planted below.
        ASSERT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
        qarn::network::QuestState mine;
        mine.characterId = lobby->profile().id;
        // Two quests, each ready and with one reward, count as 2. A fresh character's real answer
        // gives 0, so the badge tells which of the two was applied last.
        for (int i = 0; i < 2; ++i) {
            qarn::network::QuestEntry q;
            q.status = "ready";
            q.rewards.resize(1);
            mine.quests.push_back(q);
        }
        badges().applyQuestStateFromDialog(mine);
        ASSERT_EQ(badges().questBadgeCount(), 2);
        qarn::server::GatewayFault hold;
        hold.hold = true;
        admin().setGatewayFault("quests.state", hold);
        badges().refreshQuestBadge();
        ASSERT_TRUE(admin().waitForHeld("quests.state", 1, std::chrono::seconds(10)));
    }

    // Lets the held answers go and waits until they are read.
    void releaseAll()
    {
        // Without a name this releases every held request. The three frames have zero length:
        // callbacks get to run, but the 0.25 s delay of a queued refresh does not move forward.
        admin().releaseHeld();
        ASSERT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
        for (int i = 0; i < 3; ++i)
            harness->step(0.0f);
    }
};

TEST_F(LobbyQuestBadge, AQueuedRefreshDropsTheAnswerInFlightAndAsksOnceAfterTheLastCall)
{
    LobbyScene* lobby = enterLobby("questbadge");
    ASSERT_NE(lobby, nullptr);
    holdAQuestAnswer(lobby);
    lobby->queueQuestBadgeRefresh();
    lobby->queueQuestBadgeRefresh(); // a burst
    releaseAll();
    EXPECT_EQ(badges().questBadgeCount(), 2) << "the answer asked before the mutation was applied";

    // The hold is still set, so the delayed request will be caught as well. After 0.2 s it must
    // not have been sent; the further 0.1 s makes 0.3 s, past the 0.25 s delay.
    harness->advance(0.2f);
    EXPECT_FALSE(admin().waitForHeld("quests.state", 1, std::chrono::milliseconds(100))) << "not before 0.25 s";
    harness->advance(0.1f);
    ASSERT_TRUE(admin().waitForHeld("quests.state", 1, std::chrono::seconds(10)));
    // The hold is lifted before releasing, so this answer is the real one and takes the badge from
    // 2 to 0.
    admin().clearFaults();
    releaseAll();
    EXPECT_EQ(badges().questBadgeCount(), 0) << "the answer asked after the mutation is applied";
    harness->advance(1.0f);
    EXPECT_EQ(admin().heldCount("quests.state"), 0u) << "one request for the burst";
}

TEST_F(LobbyQuestBadge, LeavingTheStageDropsTheAnswerInFlight)
{
    LobbyScene* lobby = enterLobby("questexit");
    ASSERT_NE(lobby, nullptr);
    holdAQuestAnswer(lobby);
    lobby->queueQuestBadgeRefresh();
    harness->director()->pushScene(cocos2d::Scene::create());
    harness->step();
    harness->step();
    // Leaving the stage also cancels the refresh that was still waiting out its delay, so it
    // cannot fire while the lobby is covered.
    EXPECT_FALSE(lobby->isScheduled(qarn::lobby::HudBadges::kQuestAfterMutationKey));
    // Back before the answer arrives: the lobby shows again, and the old answer still drops. Its
    // arrival asks again (a refresh was wanted meanwhile); that request is held.
    harness->director()->popScene();
    harness->step();
    harness->step();
    // Here the hold deliberately stays on while the old answer is released. The follow-up request
    // is then caught; were it answered, the badge would drop to 0 whether or not the old answer
    // had been ignored, and the check for 2 would prove nothing.
    admin().releaseHeld();
    ASSERT_TRUE(pump([] { return admin().heldCount("quests.state") == 1; }));
    EXPECT_EQ(badges().questBadgeCount(), 2) << "the answer asked before the exit was applied";
    admin().clearFaults();
    releaseAll();
}

} // namespace

namespace {

// The lobby's ways into the stamina and will prompt: the HUD's two pills and the quest router's
// "StaminaPurchase"; a refill bought in the prompt reaches the lobby's pills.
class LobbyRefill : public LobbyShop {
protected:
    // Finds the pill by its icon's name and taps the centre of its touch area in world
    // coordinates, so the tap takes the same way as a player's. Two frames follow for the prompt
    // to appear.
    void tapPill(LobbyScene* lobby, const std::string& icon)
    {
        cocos2d::Node* touch = find(find(lobby, icon), "resource-touch");
        ASSERT_NE(touch, nullptr) << icon;
        const cocos2d::Size size = touch->getContentSize();
        harness->tap(touch->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        harness->step();
        harness->step();
    }
    static std::string pillValue(LobbyScene* lobby, const std::string& icon)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(find(lobby, icon), qarn::lobby::LobbyHud::kResourceValueName));
        // A missing label gives an empty string, so a comparison fails with readable text instead
        // of a crash.
        return label ? label->getString() : std::string();
    }
};

// These paths serve as node names: the pills are looked up in the lobby by the icon they show.
constexpr const char* kStaminaPill = "/assets/imgs/img9405.bin";
constexpr const char* kWillPill = "/assets/imgs/img9406.bin";

} // namespace

TEST_F(LobbyRefill, TheStaminaPillOpensThePromptAndItsPurchaseReachesThePill)
{
    LobbyScene* lobby = enterLobby("refillpill");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(stepUntil([&] { return lobby->enteredOnce(); }));
    // A copy, not a reference: the purchase changes the session's profile, and the checks below
    // need the earlier values.
    const qarn::network::CharacterProfile before = client().session().profile;
    EXPECT_EQ(pillValue(lobby, kStaminaPill),
              std::to_string(before.staminaCurrent) + "/" + std::to_string(before.staminaMax));

    tapPill(lobby, kStaminaPill);
    cocos2d::Node* prompt = lobby->getChildByName(qarn::ui::kResourcePurchasePromptName);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(showsText(prompt, "Bổ sung thể lực"));
    auto* submit = dynamic_cast<cocos2d::MenuItem*>(find(prompt, "resource-recovery-submit"));
    ASSERT_NE(submit, nullptr);
    // Calls the item's callback directly, without a touch, so this test does not depend on where
    // the button lies.
    submit->activate();
    // The refill costs exactly 100 diamonds. The session is updated before the queue is
    // necessarily idle, hence the second wait before the stamina is read.
    ASSERT_TRUE(stepUntil([&] { return client().session().profile.diamonds == before.diamonds - 100; }));
    ASSERT_TRUE(stepUntil([&] { return !client().requestQueue().inFlight(); }));
    const int32_t stamina = client().session().profile.staminaCurrent;
    EXPECT_GT(stamina, before.staminaCurrent);
    // The pill must show the new amount over the unchanged maximum without the lobby being entered
    // again.
    EXPECT_EQ(pillValue(lobby, kStaminaPill), std::to_string(stamina) + "/" + std::to_string(before.staminaMax));
}

TEST_F(LobbyRefill, TheWillPillAndTheQuestRouterOpenTheirPrompts)
{
    LobbyScene* lobby = enterLobby("refillroute");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(stepUntil([&] { return lobby->enteredOnce(); }));
    tapPill(lobby, kWillPill);
    cocos2d::Node* prompt = lobby->getChildByName(qarn::ui::kResourcePurchasePromptName);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(showsText(prompt, "Bổ sung ý chí"));
    // Both prompts use the same node name. Left in place, the will prompt could be found by the
    // lookup after the router call and taken for the new one.
    prompt->removeFromParent();

    lobby->continueQuest("StaminaPurchase", "");
    prompt = lobby->getChildByName(qarn::ui::kResourcePurchasePromptName);
    ASSERT_NE(prompt, nullptr);
    // At 3000 the prompt lies far above the lobby's dialogs, which these tests find at 116 to 118.
    EXPECT_EQ(prompt->getLocalZOrder(), 3000);
    EXPECT_TRUE(showsText(prompt, "Bổ sung thể lực"));
}
