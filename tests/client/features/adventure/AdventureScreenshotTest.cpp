// The stage dialog and the reward grid drawn offscreen from the development content, each compared
// at half size with a reference image that was checked by eye.
#include "AdventureFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"
#include "animation/BinAnimationPlayer.h"
#include "features/adventure/BossStageDialog.h"
#include "features/adventure/ItemSourceDialog.h"
#include "features/adventure/StageChallengeDialog.h"
#include "features/adventure/SweepRewardDialog.h"
#include "ui/GameNotification.h"

namespace adventuretest {
namespace {

using qarn::adventure::StageChallengeDialog;
using qarn::adventure::SweepRewardDialog;

// Puts real dialogs into an offscreen scene and compares the frame with a stored picture. Data
// comes from a test server: a test first changes the character there, then loads maps and the
// profile, then opens the dialog and advances time before expectMatches draws. Animations are
// paused and replies held back where the frame would otherwise vary. Dialogs shown one after
// another in a single test are taken away in between, so that one does not appear in the picture
// of the next.
class AdventureScreenshot : public AdventureTest {
protected:
    void expectMatches(const std::string& name, const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        // A notification still on screen would end up in the picture, so it is taken out first.
        // The step of zero seconds then runs a frame without moving the animations on.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        harness.step(0.0f);
        // The reference is read from the source tree, while the frame just drawn goes to the build
        // directory under the same base name, where the two can be compared after a failure.
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/adventure/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true, {}, excuses);
    }
    // The first stage with its three modes, the easy one cleared with three stars, on a VIP character.
    StageChallengeDialog* openStage()
    {
        enterWithCharacter();
        clearMode(101, 10101, 101011, 3);
        qarn::test::grantSignedInCharacter(
            [](auto& admin, int64_t character) { return admin.grantVipLevel(character, 2); });
        qarn::test::grantSignedInCharacter(
            [](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", 500, true); });
        // The grants above change only the server's data. The profile is fetched again here
        // because the dialog is given the session's copy, which would otherwise lack the VIP level
        // and the diamonds.
        refreshProfile();
        // Loaded after clearMode, so the stage handed to the dialog already has its three stars.
        const auto map = loadMap(101);
        StageChallengeDialog* dialog =
            StageChallengeDialog::create(stageOf(map, 10101), 101, map.mapName, client().session().profile);
        // A failed creation is passed on as null, which the callers assert on before they use the
        // dialog.
        if (dialog) {
            scene->addChild(dialog, 1050);
            dialog->present(nullptr);
            // Gives the opening 0.4 seconds to run, so the frame is not taken at its very start.
            advance(0.4f);
        }
        return dialog;
    }
    static std::vector<qarn::network::AdventureBattleReward> rewards(int n)
    {
        std::vector<qarn::network::AdventureBattleReward> out;
        const char* kinds[] = {"Coin", "CharExp", "Diamond", "Item", "Stamina", "Item", "Will"};
        for (int i = 0; i < n; ++i) {
            qarn::network::AdventureBattleReward r;
            // The kinds repeat after seven: three rewards give Coin, CharExp and Diamond, while
            // seven show the whole list with items at index 3 (template 1020) and index 5
            // (template 1031).
            r.rewardType = kinds[i % 7];
            r.quantity = 10 * (i + 1);
            // Items of the data set, whose icons the content holds.
            r.templateId = r.rewardType == "Item" ? (i == 3 ? 1020 : 1031) : 0;
            r.itemType = r.rewardType == "Item" ? 3 : 0;
            out.push_back(r);
        }
        return out;
    }
};

TEST_F(AdventureScreenshot, StageWithThreeRows)
{
    StageChallengeDialog* dialog = openStage();
    ASSERT_NE(dialog, nullptr);
    // Checked before the picture is compared, so a missing mode is reported as a wrong count and
    // not just as a differing image.
    ASSERT_EQ(dialog->difficultyConfigs().size(), 3u);
    expectMatches("stage-three-rows");
}

TEST_F(AdventureScreenshot, StageWaiting)
{
    StageChallengeDialog* dialog = openStage();
    ASSERT_NE(dialog, nullptr);
    // The fault has to be in place before the sweep is sent, so that this request is the one
    // refused.
    server().admin().setGatewayFault("adventure.stage.sweep", fault(409, "ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED"));
    dialog->handleSweep(1, 1);
    ASSERT_NE(dialog->waitingOverlay(), nullptr);
    for (cocos2d::Node* child : dialog->waitingOverlay()->getChildren())
        if (auto* player = dynamic_cast<qarn::animation::BinAnimationPlayer*>(child))
            player->setPaused(true); // a fixed frame
    expectMatches("stage-waiting");
    // The request is still to be finished after the picture, so the test waits for it here instead
    // of leaving it to run into the teardown.
    ASSERT_TRUE(settle());
    advance(5.2f);
}

TEST_F(AdventureScreenshot, StageConfirmingAPurchase)
{
    StageChallengeDialog* dialog = openStage();
    ASSERT_NE(dialog, nullptr);
    // Called directly, so the day's attempts need not be used up first.
    dialog->showAttemptPurchase();
    advance(0.4f);
    expectMatches("stage-purchase");
}

TEST_F(AdventureScreenshot, GridOfThreeAndSeven)
{
    for (int n : {3, 7}) {
        SweepRewardDialog* grid = SweepRewardDialog::create(rewards(n), nullptr, true, "");
        ASSERT_NE(grid, nullptr);
        scene->addChild(grid, 3000);
        advance(1.2f);
        expectMatches("reward-grid-" + std::to_string(n));
        // Dismissed before the next round, so the grid of three is not left underneath the grid of
        // seven.
        grid->dismiss(true);
    }
}

TEST_F(AdventureScreenshot, ItemSourcesListedLoadingAndEmpty)
{
    enterWithCharacter();
    qarn::ui::ItemInfoData item;
    item.templateId = 1020;
    item.itemType = 3;
    item.rankId = 3;
    item.iconPath = "/assets/icons/1020.bin";
    item.name = "Đá cường hóa";
    item.description = "Dùng để cường hóa trang bị của T.linh.";
    std::vector<qarn::network::AdventureItemSource> sources;
    const auto map = loadMap(101);
    for (int i = 0; i < 3; ++i) {
        qarn::network::AdventureItemSource s;
        s.mapId = 101;
        s.mapName = map.mapName;
        // The map counts as unlocked in all three sources, so a row is dimmed only because of its
        // stage.
        s.isMapUnlocked = true;
        s.stage = map.stages[i];
        sources.push_back(s);
    }
    // Only the first stage is open; a closed source's row is dimmed.
    const char* const closedReason = "a source not yet open is tinted (178, 178, 178) under text (95, 95, 95)";
    // Rows are numbered from 0, so these two are the second and third. Row 0 belongs to the open
    // stage and gets no excuse: low contrast there still fails. The paths follow the node names,
    // so renaming a node means changing them here.
    const std::vector<rendertest::LegibilityExcuse> closedRows = {
        {"Scene/item-source-dialog/Node/ScrollView/Layout/item-source-row-1/row-label",
         rendertest::LegibilityKind::LowContrast, closedReason},
        {"Scene/item-source-dialog/Node/ScrollView/Layout/item-source-row-2/row-label",
         rendertest::LegibilityKind::LowContrast, closedReason}};
    // Loading and empty both start without sources and differ only in whether a request is under
    // way. Only the list has dimmed rows, so only it brings excuses.
    const struct {
        const char* name;
        std::vector<qarn::network::AdventureItemSource> sources;
        bool load;
        std::vector<rendertest::LegibilityExcuse> excuses;
    } states[] = {{"item-sources-listed", sources, false, closedRows}, {"item-sources-loading", {}, true, {}},
                  {"item-sources-empty", {}, false, {}}};
    for (const auto& state : states) {
        auto* dialog = qarn::adventure::ItemSourceDialog::create(client().session().profile, item, state.sources, "",
                                                                 nullptr);
        ASSERT_NE(dialog, nullptr);
        scene->addChild(dialog, 600);
        dialog->present();
        advance(0.4f);
        if (state.load) {
            // The reply waits until the loading text is drawn.
            qarn::server::GatewayFault held;
            held.hold = true;
            // Only one request is held.
            held.times = 1;
            server().admin().setGatewayFault("adventure.item-sources", held);
            dialog->loadSources();
            // Waits up to ten seconds until the server really holds the request, so the picture
            // cannot be taken before the dialog has asked.
            ASSERT_TRUE(server().admin().waitForHeld("adventure.item-sources", 1, std::chrono::seconds(10)));
        }
        expectMatches(state.name, state.excuses);
        // The held reply is let go before settling, which would otherwise wait for a reply that
        // cannot come. In the other two states nothing was held.
        server().admin().releaseHeld("adventure.item-sources");
        ASSERT_TRUE(settle());
        dialog->removeFromParent();
    }
}

TEST_F(AdventureScreenshot, ThreeBossCards)
{
    enterWithCharacter();
    // The stand-in's bosses of three maps, the first cleared with stars (so it has a sweep).
    clearMode(102, 10250, 102501, 3);
    std::vector<qarn::network::AdventureMapStage> bosses;
    // Map 102 is loaded after its boss was cleared, so its card has the stars. Each of the three
    // maps adds one boss stage, which makes the three asserted below.
    for (int32_t mapId : {102, 103, 104})
        for (const auto& stage : loadMap(mapId).bossStages)
            bosses.push_back(stage);
    ASSERT_EQ(bosses.size(), 3u);
    auto* dialog = qarn::adventure::BossStageDialog::create(client().session().profile, 102, "", bosses);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 1040);
    dialog->present(nullptr);
    advance(0.4f);
    // One card is expected for each boss stage, checked before the picture so that a lost card is
    // reported by its count.
    ASSERT_EQ(dialog->cardsNode()->getChildrenCount(), 3u);
    expectMatches("boss-three-cards");
}

} // namespace
} // namespace adventuretest
