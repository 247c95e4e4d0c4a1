// Every lobby launcher against every open dialog and every blocking scene child: the launcher acts
// (shows a dialog, a notice or its loading label) or does nothing at all.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakeFeatureDialogs.h"
#include "LobbyFixture.h"
#include "ui/GameNotification.h"

namespace lobbytest {
namespace {

using qarn::lobby::HostedDialog;

// Columns in this order; 'x' refuses. Profile is the profile dialog's own column.
constexpr HostedDialog kColumns[] = {
    HostedDialog::Guardian,      HostedDialog::Alchemy,        HostedDialog::Quest,        HostedDialog::Profile,
    HostedDialog::Activity,      HostedDialog::Mail,           HostedDialog::Chat,         HostedDialog::BallMachine,
    HostedDialog::DuckIncubator, HostedDialog::EquipmentForge, HostedDialog::Inventory,    HostedDialog::Pet,
    HostedDialog::PetHandbook,   HostedDialog::PetExchange,    HostedDialog::PetFormation, HostedDialog::Shop,
    HostedDialog::Challenge};

// Blocking children are recognised by node name instead of a HostedDialog value. Alchemy is in
// both lists because the two checks are separate: the alchemy launcher passes its own column, yet
// a child named alchemy-dialog stops it.
const std::vector<std::string> kChildNames = {
    "trial-tower-dialog", "alchemy-dialog",        "seven-day-event-dialog",
    "arena-dialog",       "leaderboard-dialog",    "clan-dialog",
    "clan-list-dialog",   "account-wallet-dialog", "character-level-up-preview"};

// One launcher and what stops it. Both lists are exact: a column marked '.' or a child name absent
// from refusingChildren is asserted to let the launcher act, so a guard added to the lobby needs
// its mark here too.
struct GuardRow {
    const char* launcher;
    std::function<void(LobbyScene&)> launch;
    // Read by position in kColumns, so the marks must move together with that array. For
    // duckIncubator the single 'x' is at index 8, HostedDialog::DuckIncubator: its own dialog is
    // the only column that stops it.
    const char* refusedBy; // one mark per column
    std::set<std::string> refusingChildren;
};

const std::vector<GuardRow>& rows()
{
    static const std::vector<GuardRow> kRows = {
        {"shop", [](LobbyScene& l) { l.openShopDialog(); }, "...xxx.xxxxxxxxxx", {}},
        {"challenge", [](LobbyScene& l) { l.openChallengeDialog(); }, "...xxx.xxxxxxxxxx", {}},
        {"trialTower", [](LobbyScene& l) { l.openTrialTowerDialog(); }, "...xxx.xxxxxxxxxx", {"trial-tower-dialog"}},
        {"activity", [](LobbyScene& l) { l.openActivityDialog(); }, "...xxx.xxxxxxxx..", {}},
        {"mail", [](LobbyScene& l) { l.openMailDialog(); }, "...xxx.xxxxxxxx..", {}},
        {"inventory", [](LobbyScene& l) { l.openInventoryDialog(); }, "...xxx.xxxxxx.x..", {}},
        {"pet", [](LobbyScene& l) { l.openPetDialog(); }, "...xxx.xxxxxx.x..", {}},
        {"forge", [](LobbyScene& l) { l.openEquipmentForgeDialog(); }, "...xxx.xxxxx..x..", {}},
        {"formation", [](LobbyScene& l) { l.openPetFormationDialog(); }, "...x...xxxxxx.x..", {}},
        {"ballMachine", [](LobbyScene& l) { l.openBallMachineDialog(false); }, "...x...xx.xxx.x..", {}},
        {"duckIncubator", [](LobbyScene& l) { l.openDuckIncubatorDialog(); }, "........x........", {}},
        {"handbook", [](LobbyScene& l) { l.openPetHandbookDialog(); }, "............x....", {}},
        {"exchange", [](LobbyScene& l) { l.openPetExchangeDialog(); }, ".............x...", {}},
        {"quest", [](LobbyScene& l) { l.openQuestDialog(); }, "xxxxxxxxxxxxxxxxx", {}},
        {"guardian", [](LobbyScene& l) { l.openGuardianDialog(); }, "xxxxxxxxxxxxxxxxx", {}},
        {"alchemy", [](LobbyScene& l) { l.openAlchemyDialog(); }, "x.xxxxxxxxxxxxxxx", {"alchemy-dialog"}},
        {"sevenDay",
         [](LobbyScene& l) { l.openSevenDayEventDialog(); },
         "xxxxxxxxxxxxxxxxx",
         {"seven-day-event-dialog", "arena-dialog", "leaderboard-dialog"}},
        {"arena",
         [](LobbyScene& l) { l.openArenaDialog(); },
         "xxxxxxxxxxxxxxxxx",
         {"clan-dialog", "clan-list-dialog", "arena-dialog", "leaderboard-dialog", "seven-day-event-dialog"}},
        {"leaderboard",
         [](LobbyScene& l) { l.openLeaderboardDialog(); },
         "xxxxxxxxxxxxxxxxx",
         {"leaderboard-dialog", "clan-dialog", "clan-list-dialog", "arena-dialog", "seven-day-event-dialog",
          "trial-tower-dialog", "account-wallet-dialog"}},
        {"clan",
         [](LobbyScene& l) { l.openClanListDialog(); },
         "xxxxxxxxxxxxxxxxx",
         {"clan-dialog", "clan-list-dialog", "arena-dialog", "leaderboard-dialog", "seven-day-event-dialog"}},
        {"wallet", [](LobbyScene& l) { l.openWalletDialog(); }, ".................", {"account-wallet-dialog"}},
        {"levelUpPreview",
         [](LobbyScene& l) { l.openCharacterLevelUpPreview(); },
         ".................",
         {"character-level-up-preview"}},
        {"chat", [](LobbyScene& l) { l.openChatDialog(); }, "...xxxxxxxxxxxxxx", {}},
    };
    return kRows;
}

// The parameter is an index into rows(), so a row's position in the table decides which case runs
// it.
class LobbyBusyGuard : public LobbyTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        fakes = std::make_unique<FakeFeatures>(FakeFeatures::allKeys());
    }
    void TearDown() override
    {
        // The fakes go while the engine harness, which the base TearDown destroys, still exists.
        fakes.reset();
        LobbyTest::TearDown();
    }

    // Runs the launcher once from a settled lobby; true when it did anything visible.
    bool acts(LobbyScene& lobby, const GuardRow& row)
    {
        // Both counts are taken before the launch, so a blocking child that the test has already
        // added is not mistaken for a reaction.
        const ssize_t children = lobby.getChildrenCount();
        const int presents = fakes->presents();
        // Launchers that take the screen stop the walk: a dialog that cannot be drawn here still shows it.
        auto& walk = lobby.worldView().world().walk();
        // The offset makes a halt visible: from position 2 the target becomes 2.25, and a launcher
        // that stops the walk makes the two equal again. No frame is stepped before the
        // comparison, so the walk cannot arrive by itself.
        walk.target = walk.position + 0.25f;
        row.launch(lobby);
        // One sign is enough, because launchers react differently. Showing a kept dialog that is
        // already a child leaves the child count unchanged, for example, but raises the number of
        // presents.
        const bool acted =
            lobby.getChildrenCount() > children || fakes->presents() > presents || walk.target == walk.position;
        // Settling removes the very nodes the result is judged by, so it has to come after the
        // result is taken.
        settle(lobby);
        return acted;
    }

    // Every dialog closed, every notice and dialog made for one opening gone.
    void settle(LobbyScene& lobby)
    {
        for (HostedDialog column : kColumns)
            lobby.setHostedDialogOpen(column, false);
        // The test opens the profile through the lobby's own method instead of a flag, so it also
        // needs the matching close.
        lobby.closeProfileDialog();
        for (auto& entry : fakes->made)
            for (FakeDialog* dialog : entry.second) {
                dialog->showing = false;
                // The lobby reuses its kept dialogs, so those stay attached and clearing showing
                // is enough. A dialog found in no Kept slot is detached, or it would still be
                // among the children at the next trial.
                bool kept = false;
                for (size_t k = 0; k < static_cast<size_t>(LobbyScene::Kept::Count); ++k)
                    kept = kept || lobby.keptDialog(static_cast<LobbyScene::Kept>(k)) == dialog;
                if (!kept)
                    dialog->removeFromParent();
            }
        // getChildByName returns one match at a time, hence the inner loop. The level-up preview
        // has to go because its launcher refuses while a child of that name is present.
        for (const char* name :
             {qarn::ui::GameNotification::kNodeName, LobbyScene::kShopLoadingName, "character-level-up-preview"})
            while (cocos2d::Node* child = lobby.getChildByName(name))
                child->removeFromParent();
    }

    std::unique_ptr<FakeFeatures> fakes;
};

// One lobby serves all the trials of a row, because acts() settles it after each launch and so
// closes the column that was just tested.
TEST_P(LobbyBusyGuard, RefusesSilentlyWhileAListedDialogIsOpenOrAListedChildIsPresent)
{
    const GuardRow& row = rows()[GetParam()];
    auto profile = profileOf(91);
    profile.level = 30; // every gate of the launchers passes
    profile.pets.resize(1);
    profile.pets[0].id = 5;
    LobbyScene* lobby = enterLobby(profile);
    ASSERT_NE(lobby, nullptr);
    // The baseline gives the refusals their meaning: a launcher that did nothing at all would
    // otherwise satisfy a row made only of 'x', such as quest.
    ASSERT_TRUE(acts(*lobby, row)) << row.launcher << " does nothing while nothing is open";

    for (size_t c = 0; c < std::size(kColumns); ++c) {
        if (kColumns[c] == HostedDialog::Profile) {
            lobby->openProfileDialog();
            ASSERT_NE(lobby->profileDialog(), nullptr);
        } else {
            // Only the lobby's open flag is set here; no dialog is built for the column.
            lobby->setHostedDialogOpen(kColumns[c], true);
        }
        const bool refused = !acts(*lobby, row);
        EXPECT_EQ(refused, row.refusedBy[c] == 'x') << row.launcher << " with column " << c << " open";
    }
    for (const std::string& name : kChildNames) {
        auto* child = cocos2d::Node::create();
        child->setName(name);
        lobby->addChild(child);
        const bool refused = !acts(*lobby, row);
        // When the name is character-level-up-preview, settle() has already detached this node.
        // The call is then harmless: the autorelease pool still holds the node, as no frame has
        // run since create(), and a node without a parent ignores removal.
        child->removeFromParent();
        EXPECT_EQ(refused, row.refusingChildren.count(name) == 1) << row.launcher << " with child " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Launchers, LobbyBusyGuard, ::testing::Range<size_t>(0, 22),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so launcher names must keep to them and be unique.
                             return std::string(rows()[info.param].launcher);
                         });

// The missing notice is the proof of refusal: the same call gives the pending notice once the pet
// dialog has closed, so silence at the first call can only come from the open dialog.
TEST_F(LobbyTest, TheAdventureWaitsWhileThePetDialogIsShown)
{
    FakeFeatures fakes(FakeFeatures::allKeys());
    auto profile = profileOf(92);
    profile.pets.resize(1);
    LobbyScene* lobby = enterLobby(profile);
    ASSERT_NE(lobby, nullptr);
    lobby->openPetDialog();
    ASSERT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::Pet));
    lobby->openAdventure(false, false);
    EXPECT_EQ(lobby->getChildByName(qarn::ui::GameNotification::kNodeName), nullptr);
    lobby->closePetDialog();
    // A kept dialog counts as open until its closing animation ends, so the second attempt has to
    // wait for it.
    runClosingAnimations(*harness);
    // Closed counts as closed, though the dialog (like the pet screen's host) left its node shown.
    EXPECT_FALSE(lobby->keptDialog(LobbyScene::Kept::Pet)->dialogNode()->isVisible());
    lobby->openAdventure(false, false);
    // No adventure map in this client: the pending notice.
    EXPECT_NE(lobby->getChildByName(qarn::ui::GameNotification::kNodeName), nullptr);
}

} // namespace
} // namespace lobbytest
