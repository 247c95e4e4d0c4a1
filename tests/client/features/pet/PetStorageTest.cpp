// The storage purchase against the stand-in: the price asked, the request for the pet store, the
// applied reply, a refusal, a reply after the scene was left or while the screen was hidden, one
// confirmation at a time, and the order of a profile the lobby forwards during the request.
#include "PetFixture.h"

#include <memory>

#include "features/upgrading/RefreshDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"

namespace qarn::features {
// Declared by hand to let the lobby test register the pet screen itself. Name, namespace and
// signature have to match the definition, or the program does not link.
void registerPet();
}

namespace pettest {
namespace {

// Runs purchases through the dialog and reads the outcome twice: from the dialog's profile and
// from the server's database. The two may differ on purpose, as when a reply arrives too late to
// be applied.
class PetStorage : public PetTest {
protected:
    void setDiamonds(int64_t diamonds)
    {
        qarn::test::grantSignedInCharacter([diamonds](auto& admin, int64_t character) {
            return admin.grantCurrency(character, "diamonds", diamonds, true);
        });
    }
    // Reads the database directly, so the result does not depend on what the client has loaded.
    // The argument only chooses between two fixed statements: "max_pet" gives the capacity,
    // anything else the diamonds. A missing row gives -1, which no test expects.
    int64_t serverValue(const char* column)
    {
        const int64_t account = api().session().accountId;
        const bool pets = std::string(column) == "max_pet";
        return qarn::test::standInPackage().server->server().database().read([&](qarn::server::db::Transaction& tx) {
            return (pets ? tx.integer("SELECT max_pet FROM characters WHERE account_id = ?1", account)
                         : tx.integer("SELECT diamonds FROM characters WHERE account_id = ?1", account))
                .value_or(-1);
        });
    }
    // The order matters: the character must exist before it can be given diamonds, and the profile
    // is reloaded last so that the returned copy holds the new balance.
    CharacterProfile signedIn(int64_t diamonds)
    {
        qarn::test::enterWithCharacter("ps", [this](const std::function<bool()>& done) { return pump(done); });
        setDiamonds(diamonds);
        bool done = false;
        api().refreshCharacterProfile(api().session().accountId, [&](bool, const auto&, const auto&) { done = true; });
        // Also keeps `done` alive until the callback, which captured it by reference, has run.
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }
    // Taps the storage button and confirms; false without a confirmation.
    bool buy()
    {
        // The tap has to come first, since it is what opens the confirmation that the second half
        // looks for.
        if (!tap(dialog, "pet-storage-expand") || !confirmation())
            return false;
        // Calls the confirm action directly. The request is out when this returns, but its reply
        // has not been handled yet, so a test can still act in between.
        confirmation()->onAction(nullptr);
        return true;
    }
};

TEST_F(PetStorage, ABoughtExpansionAddsTenSlotsForItsPrice)
{
    const CharacterProfile profile = signedIn(1000);
    // The price depends on the slots owned. Starting from 50 is what makes the 100 diamonds below
    // the right amount.
    ASSERT_EQ(profile.maxPet, 50);
    ASSERT_NE(open(profile), nullptr);
    ASSERT_TRUE(tap(dialog, "pet-storage-expand"));
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmation()->getLocalZOrder(), 2600);
    EXPECT_NE(confirmation()->messageLabel()->getString().find("100 Kim cương"), std::string::npos);
    dialog->showStorageExpansionConfirmation();
    int shown = 0;
    // Counts by name instead of asking for one child, because a lookup by name would not reveal a
    // duplicate. The comparison adds 1 for each match.
    for (cocos2d::Node* child : dialog->getChildren())
        shown += child->getName() == PetDialog::kStorageConfirmName;
    EXPECT_EQ(shown, 1) << "a second confirmation is refused while one is shown";

    confirmation()->onAction(nullptr);
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_TRUE(dialog->storageRequestInFlight());
    // The confirmation is already closed here, so it is the request in flight alone that blocks a
    // new one.
    dialog->showStorageExpansionConfirmation();
    EXPECT_EQ(confirmation(), nullptr) << "nor while the request is out";

    ASSERT_TRUE(settle());
    EXPECT_FALSE(dialog->storageRequestInFlight());
    EXPECT_EQ(dialog->currentProfile().maxPet, 60);
    EXPECT_EQ(dialog->capacity()->getString(), std::to_string(profile.pets.size()) + "/60");
    EXPECT_EQ(serverValue("max_pet"), 60) << "the pet store grew";
    EXPECT_EQ(serverValue("diamonds"), 900);
    EXPECT_EQ(dialog->currentProfile().diamonds, 900);
    // The purchase changes no power but is still reported, with 0, because the report also carries
    // the new profile to its receiver.
    EXPECT_EQ(powerReports, (std::vector<int64_t>{0}));
    EXPECT_EQ(reportedProfile.maxPet, 60);

    // The second purchase starts at 60 slots, so the price is worked out anew from the applied
    // profile: 900 - 200 = 700.
    ASSERT_TRUE(buy());
    ASSERT_TRUE(settle());
    EXPECT_EQ(serverValue("diamonds"), 700) << "60 slots cost 200";
}

TEST_F(PetStorage, ARefusalIsToastedAndChangesNothing)
{
    // With no diamonds the server refuses. The dialog still offers the confirmation and sends the
    // request, so the refusal comes from the reply and not from a check in the client.
    const CharacterProfile profile = signedIn(0);
    ASSERT_NE(open(profile), nullptr);
    ASSERT_TRUE(buy());
    ASSERT_TRUE(settle());
    advance(0.1f);
    EXPECT_EQ(toastText(), "Không đủ kim cương.");
    EXPECT_FALSE(dialog->storageRequestInFlight());
    EXPECT_EQ(dialog->currentProfile().maxPet, 50);
    EXPECT_EQ(serverValue("max_pet"), 50);
    EXPECT_TRUE(powerReports.empty());
}

TEST_F(PetStorage, AReplyAfterTheSceneWasLeftOnlyClearsTheFlag)
{
    const CharacterProfile profile = signedIn(1000);
    ASSERT_NE(open(profile), nullptr);
    ASSERT_TRUE(buy());
    // Out of the running scene at once, before the reply can be delivered in a frame.
    dialog->removeFromParent();
    // A precondition for the rest: were the dialog still running, the reply would be applied as
    // usual and the test would prove nothing.
    ASSERT_FALSE(dialog->isRunning());
    ASSERT_TRUE(settle());
    // The flag has to be cleared even though the reply is not applied; otherwise a dialog shown
    // again would refuse further purchases.
    EXPECT_FALSE(dialog->storageRequestInFlight());
    EXPECT_EQ(dialog->currentProfile().maxPet, 50) << "not applied";
    EXPECT_TRUE(powerReports.empty());
    EXPECT_EQ(serverValue("max_pet"), 60) << "the purchase itself stands";
}

TEST_F(PetStorage, AReplyWhileHiddenIsAppliedAndDrawnAtTheNextPresent)
{
    const CharacterProfile profile = signedIn(1000);
    ASSERT_NE(open(profile), nullptr);
    ASSERT_TRUE(buy());
    // Hidden as at the end of the closing animation, before the reply can arrive.
    dialog->setVisible(false);
    // Pausing the dialog does not stop the reply from being handled. The new profile is taken over
    // at once and only the drawing is put off.
    dialog->setRuntimeActive(false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialog->currentProfile().maxPet, 60);
    EXPECT_TRUE(dialog->hasPendingProfile());
    // The label still shows the old capacity although the profile already says 60; the pending
    // mark is what makes the next present redraw it.
    EXPECT_EQ(dialog->capacity()->getString(), std::to_string(profile.pets.size()) + "/50");
    present();
    EXPECT_EQ(dialog->capacity()->getString(), std::to_string(profile.pets.size()) + "/60");
}

TEST_F(PetStorage, AProfileHandedInDuringARequestWaitsForItsReply)
{
    ASSERT_NE(open(makeProfile(2)), nullptr);
    // Sets the flag without a real request, so the test alone decides when the "reply" comes.
    PetDialogTestAccess::setStorageInFlight(dialog, true);
    CharacterProfile next = makeProfile(3);
    // Each profile handed in gets a stamp of its own, which keeps it distinct from the one before.
    next.contentStamp = "s2";
    dialog->setProfile(next);
    EXPECT_EQ(dialog->currentProfile().pets.size(), 2u) << "held while the request is out";
    PetDialogTestAccess::setStorageInFlight(dialog, false);
    // The flag alone does not bring in the held profile; it is applied by the step that follows a
    // finished request. The three cards below show that the strip was rebuilt too.
    PetDialogTestAccess::finishRequest(dialog);
    EXPECT_EQ(dialog->currentProfile().pets.size(), 3u) << "applied after the reply";
    EXPECT_EQ(dialog->cards().size(), 3u);

    PetDialogTestAccess::setBusy(dialog, true);
    CharacterProfile newer = next;
    newer.contentStamp = "s3";
    newer.maxPet = 70;
    CharacterProfile newest = next;
    newest.contentStamp = "s4";
    newest.maxPet = 80;
    // Both arrive while the dialog is busy. One profile is held at a time and the later replaces
    // the earlier, so 80 is applied and 70 is never seen.
    dialog->setProfile(newer);
    dialog->setProfile(newest);
    PetDialogTestAccess::finishRequest(dialog);
    EXPECT_EQ(dialog->currentProfile().maxPet, 80) << "the newest one";

    // A request flag that the next opening clears does not strand the profile held for it.
    PetDialogTestAccess::setBusy(dialog, true);
    CharacterProfile later = newest;
    later.contentStamp = "s5";
    later.maxPet = 90;
    dialog->setProfile(later);
    // No request is finished here. Presenting clears the busy flag by itself, so it also has to
    // apply the held profile, or the screen would open with 80.
    present();
    EXPECT_EQ(dialog->currentProfile().maxPet, 90);
    EXPECT_EQ(dialog->capacity()->getString(), "3/90");
}

// Hosts the screen in a real lobby. The dialog registry and the realtime service are process-wide,
// so they are reset around each test to keep one from affecting the next.
class PetStorageOverLobby : public PetStorage {
protected:
    void SetUp() override
    {
        PetStorage::SetUp();
        // Cleared before registering, so the registry holds what this test adds and nothing left
        // over.
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        qarn::features::registerPet();
    }
    void TearDown() override
    {
        // Leaves the zone and empties the registry before the base fixture is torn down, in the
        // reverse order of the setup.
        qarn::network::GameRealtimeService::instance().leaveZone();
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        PetStorage::TearDown();
    }
};

TEST_F(PetStorageOverLobby, TheLobbyForwardsTheCommittedProfileAfterTheScreensOwnReply)
{
    CharacterProfile profile = signedIn(1000);
    // The store must hold the same profile as the lobby before the scene is built, since a later
    // commit to the store is what the lobby forwards.
    qarn::store::PlayerDataStore::instance().setProfile(profile);
    LobbyScene* lobby = LobbyScene::createScene(profile);
    ASSERT_NE(lobby, nullptr);
    harness.runScene(lobby);
    harness.step();
    harness.step();
    lobby->openPetDialog();
    advance(0.3f);
    qarn::lobby::FeatureDialog* hosted = lobby->keptDialog(LobbyScene::Kept::Pet);
    ASSERT_NE(hosted, nullptr);
    EXPECT_TRUE(hosted->pausesItself());
    EXPECT_EQ(hosted->dialogNode()->getLocalZOrder(), 111);
    // The lobby hosts the screen inside a wrapper node, so the dialog itself is that node's first
    // child. The cast yields null if something else sits there.
    auto* screen = dynamic_cast<PetDialog*>(hosted->dialogNode()->getChildren().at(0));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isVisible());
    ASSERT_TRUE(tap(screen, "pet-storage-expand"));
    auto* confirm = dynamic_cast<AssetUpdateDialog*>(screen->getChildByName(PetDialog::kStorageConfirmName));
    ASSERT_NE(confirm, nullptr);
    confirm->onAction(nullptr);
    ASSERT_TRUE(settle());
    advance(0.1f);
    EXPECT_FALSE(screen->storageRequestInFlight());
    // Nothing may stay held: the profile forwarded during the request has to be applied or
    // replaced once the screen's own reply is through.
    EXPECT_FALSE(screen->hasPendingProfile());
    EXPECT_EQ(screen->currentProfile().maxPet, 60);
    EXPECT_EQ(screen->currentProfile().diamonds, 900);
    EXPECT_EQ(lobby->profile().maxPet, 60) << "the committed profile reached the lobby";
    EXPECT_EQ(screen->capacity()->getString(), std::to_string(profile.pets.size()) + "/60");

    // Closing hands the screen's profile back to the lobby. An outdated copy would undo the
    // purchase there, hence the second look at the diamonds.
    screen->dismiss();
    advance(0.4f);
    EXPECT_FALSE(lobby->keptDialogOpen(LobbyScene::Kept::Pet));
    EXPECT_EQ(lobby->profile().diamonds, 900) << "the handed-back copy";
}

} // namespace
} // namespace pettest

namespace pettest {
namespace {

// The reset dialog over the screen, with the store's commits forwarded to the screen as the lobby
// forwards them (before the dialog's own callback): each reset reports the change of power from
// the power the screen had when the dialog opened.
TEST_F(PetStorage, AResetReportsItsPowerChangeThoughTheProfileWasForwardedFirst)
{
    signedIn(1000);
    // Raises the pets to level 12 so that there is progress to reset. It is written straight to
    // the database, so the profile has to be loaded a second time below.
    qarn::test::changeSignedInCharacter(
        [](auto& tx, int64_t character) { tx.exec("UPDATE pets SET level = 12 WHERE character_id = ?1", character); });
    bool done = false;
    api().refreshCharacterProfile(api().session().accountId, [&](bool, const auto&, const auto&) { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
    // A copy, not a reference: the session's profile changes with the reset, while this one has to
    // keep the power from before it.
    const CharacterProfile before = api().session().profile;
    ASSERT_NE(open(before), nullptr);
    int forwarded = 0;
    // Registered under `this`, the same key that removes it. The callback uses the local
    // `forwarded` and the `dialog`, so it must be gone before the test ends.
    qarn::store::PlayerDataStore::instance().addListener(this, [&](const qarn::store::PlayerDataStore& store) {
        ++forwarded;
        dialog->setProfile(store.profile());
    });
    // The process-wide store is given back whatever the test's outcome.
    const std::unique_ptr<void, std::function<void(void*)>> unlisten(
        this, [](void* owner) { qarn::store::PlayerDataStore::instance().removeListener(owner); });
    ASSERT_TRUE(tap(dialog->header(), PetDialog::kRefreshButtonName));
    auto* reset = dynamic_cast<qarn::refresh::RefreshDialog*>(dialog->getChildByName(PetDialog::kRefreshDialogName));
    ASSERT_NE(reset, nullptr);
    // The reset dialog asks the server for a preview when it opens; `canReset` means nothing until
    // that answer is in.
    ASSERT_TRUE(settle());
    advance(0.1f);
    ASSERT_TRUE(reset->preview().canReset) << toastText();
    reset->askConfirmation();
    ASSERT_NE(reset->confirmation(), nullptr) << toastText();
    reset->confirmation()->onAction(nullptr);
    // The execution starts after the dialog's short delay; frames go on until its reply is handled.
    for (int frame = 0; frame < 300 && powerReports.empty(); ++frame) {
        // Lets an open request finish before the next frame. The result is not checked, because
        // the loop ends on the power report, or after 300 frames of 1/30 s, which is 10 s.
        pump([] { return !api().requestQueue().inFlight(); }, std::chrono::seconds(5));
        harness.step(1.f / 30);
    }
    EXPECT_GT(forwarded, 0) << "the commit reached the screen before the dialog's callback";
    ASSERT_EQ(powerReports.size(), 1u);
    const int64_t after = dialog->currentProfile().power;
    EXPECT_NE(after, before.power) << "the reset changed the power";
    // The forwarded profile already carries the new power when the dialog's callback runs. A
    // difference taken from the screen's profile at that moment would be 0, so the baseline has to
    // date from the opening of the reset dialog.
    EXPECT_EQ(powerReports[0], after - before.power);
    EXPECT_EQ(reportedProfile.power, after);
}

} // namespace
} // namespace pettest
