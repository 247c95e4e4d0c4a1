// The boss dialog's attack, sweep and attempt purchase against the stand-in's first boss: what is
// sent, the reward grid, and the answers that close the dialog with a toast on its owner.
#include "AdventureFixture.h"

#include <functional>

#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "features/adventure/BossStageDialog.h"
#include "features/adventure/SweepRewardDialog.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameNotification.h"

namespace adventuretest {
namespace {

using qarn::adventure::BossStageDialog;

// The first map with a boss: twelve regular stages, open from level 8.
constexpr int32_t kBossMap = 102;
// The mode id is the stage id times ten plus one, 10250 * 10 + 1 = 102501. Both ids must match the
// server's data, since the tests send requests for them and compare the payloads with them.
constexpr int32_t kBoss = 10250;
constexpr int32_t kBossEasy = 102501;

// Fixture for the dialog's requests: openBosses signs a character in, brings the server state to
// the point where the bosses are open, and puts a dialog built from the server's own map answer on
// the scene. Each closing is recorded in closes, and ownerToast looks for a toast that outlived
// the dialog.
class BossActions : public AdventureTest {
protected:
    // A character that cleared the map's regular stages (and, when asked, the boss with three stars),
    // and the map's boss dialog over the scene.
    BossStageDialog* openBosses(bool bossCleared)
    {
        // The order matters: the clears need a character to belong to, and the profile is
        // refreshed after them so that the dialog is created with the character as the server now
        // has it.
        enterWithCharacter();
        clearRegularStages(kBossMap, 12, 8);
        // A sweep needs a boss cleared with at least one star. Tests that pass false get a boss
        // that can be attacked but not swept.
        if (bossCleared)
            clearMode(kBossMap, kBoss, kBossEasy, 3);
        refreshProfile();
        // This load is itself an "adventure.map" request, so a test that counts those requests
        // starts from one when the dialog opens.
        const auto map = loadMap(kBossMap);
        // An EXPECT rather than an ASSERT, because a fatal assertion can't be used in a function
        // that returns a value.
        EXPECT_TRUE(map.bossStagesUnlocked);
        BossStageDialog* dialog = BossStageDialog::create(client().session().profile, kBossMap, map.mapName, map.bossStages);
        // create can return null, and then nothing is added or presented. Every caller must
        // therefore test the result before using it.
        if (dialog) {
            scene->addChild(dialog, 1040);
            dialog->present([this](bool changed) { closes.push_back(changed); });
        }
        return dialog;
    }
    // The toast shown on the scene itself, not on the dialog.
    std::string ownerToast() const
    {
        // The lookup is by name among the scene's direct children. A toast that hangs on the
        // dialog isn't found here and gives the placeholder text, which makes the comparison in
        // the test fail readably.
        auto* toast = scene->getChildByName(qarn::ui::GameNotification::kNodeName);
        return toast ? toastText() : "<no toast on the owner>";
    }
    // One entry for each closing, holding the flag the dialog reported. Comparing the whole vector
    // thus checks both the number of closings and whether a change was reported.
    std::vector<bool> closes;
};

// Checks the whole life of a sweep: what is blocked while it runs, the single request with its
// payload, then the reward grid and the reloaded attempts.
TEST_F(BossActions, SweepSendsOneRunOfThePrimaryModeAndShowsItsRewards)
{
    BossStageDialog* dialog = openBosses(true);
    ASSERT_NE(dialog, nullptr);
    // Copied before the sweep, because the stages are replaced by the map reload that follows it.
    const int32_t attemptsBefore = dialog->stages().at(0).dailyAttemptsRemaining;
    dialog->handleSweep(kBoss);
    EXPECT_TRUE(dialog->actionInFlight());
    EXPECT_NE(dialog->waitingOverlay(), nullptr);
    // Neither the closing nor the attack below may take effect while the sweep is in flight. They
    // are called before settle so that they fall in that span.
    dialog->dismiss(true);
    EXPECT_TRUE(dialog->isVisible()) << "no closing during a sweep";
    dialog->handleAttack(kBoss);
    // Two rounds are needed: the first brings the sweep's answer, and the map reload that follows
    // it is a request of its own which has to finish too.
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("adventure.stage.sweep"), 1u);
    EXPECT_EQ(transport->count("adventure.battle.start"), 0u) << "an attack during a sweep is ignored";
    const auto payload = transport->lastPayload("adventure.stage.sweep");
    EXPECT_EQ(payload["stageId"].GetInt(), kBoss);
    EXPECT_EQ(payload["stageModeId"].GetInt(), kBossEasy);
    EXPECT_EQ(payload["count"].GetInt(), 1);
    EXPECT_FALSE(dialog->actionInFlight());
    EXPECT_EQ(dialog->waitingOverlay(), nullptr);
    ASSERT_NE(dialog->rewardDialog(), nullptr);
    EXPECT_EQ(dialog->rewardDialog()->getLocalZOrder(), 3000);
    EXPECT_EQ(dialog->stages().at(0).dailyAttemptsRemaining, attemptsBefore - 1) << "the map was reloaded";
    // The same call that was ignored during the sweep closes the dialog now. It reports true,
    // since the sweep changed the character's state on the server.
    dialog->dismiss(true);
    EXPECT_EQ(closes, std::vector<bool>({true}));
}

// The sweep itself succeeds here, but the map that comes back afterwards no longer opens the
// bosses. The dialog must then close instead of showing the rewards.
TEST_F(BossActions, ASweepWhoseReloadLocksTheBossesClosesWithoutTheGrid)
{
    BossStageDialog* dialog = openBosses(true);
    ASSERT_NE(dialog, nullptr);
    // Set after openBosses, so the first map load still sees the bosses open. When the reload is
    // about to be sent, the clear of 10212, the twelfth regular stage, is deleted, and the answer
    // finds the map not fully cleared.
    transport->beforeSending = [this](const std::string& address) {
        if (address == "adventure.map")
            onServer([](auto& tx, int64_t character) {
                tx.exec("DELETE FROM adventure_clears WHERE character_id = ?1 AND stage_id = 10212", character);
            });
    };
    dialog->handleSweep(kBoss);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    ASSERT_TRUE(settle());
    // The hook captures the fixture and would run again on any later map request, so it is taken
    // off once the reload is done.
    transport->beforeSending = nullptr;
    EXPECT_EQ(transport->count("adventure.map"), 2u) << "the dialog's own and the reload after the sweep";
    // True although the dialog closed by itself: the sweep had already gone through, so the owner
    // has to refresh. An attack that was refused reports false instead.
    EXPECT_EQ(closes, std::vector<bool>({true}));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->rewardDialog(), nullptr);
    EXPECT_EQ(ownerToast(), "Bản đồ tạm thời không khả dụng");
}

// Runs one attack per code against a server told to refuse it. Each code must close the dialog
// without reporting a change and leave the toast on the scene.
TEST_F(BossActions, EveryUnavailableCodeClosesTheDialogWithItsToastOnTheOwner)
{
    for (const char* code : {"MAP_DISABLED", "MAP_NOT_FOUND", "MAP_LOCKED", "ADVENTURE_PREVIOUS_MAP_NOT_CLEARED",
                             "ADVENTURE_STAGE_LOCKED", "STAGE_MODE_NOT_FOUND", "INVALID_BATTLE_SOURCE"}) {
        SCOPED_TRACE(code);
        // All codes share one fixture, so the record is emptied to let each round expect exactly
        // one closing.
        closes.clear();
        BossStageDialog* dialog = openBosses(false);
        ASSERT_NE(dialog, nullptr);
        // The fault is tied to the address of the battle start, so the requests that openBosses
        // makes are not touched by it.
        server().admin().setGatewayFault("adventure.battle.start", fault(409, code));
        dialog->handleAttack(kBoss);
        ASSERT_TRUE(settle());
        harness.step(0.0f);
        // The same code is also given straight to isUnavailableError, so a failure shows whether
        // the classification or the dialog's reaction to it is at fault.
        qarn::network::ApiError error;
        error.code = code;
        EXPECT_TRUE(qarn::adventure::isUnavailableError(error));
        EXPECT_EQ(closes, std::vector<bool>({false}));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_NE(scene->getChildByName(qarn::ui::GameNotification::kNodeName), nullptr) << "the toast is the scene's";
        // Closing only hides the dialog, and it is still a child of the scene. Dialog, toast and
        // fault are all removed here, because a toast left over would satisfy the next code's
        // check even if no new one appeared.
        dialog->removeFromParent();
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        server().admin().clearFaults();
    }
}

TEST_F(BossActions, AnyOtherRefusalLeavesTheDialogOpenWithAToast)
{
    BossStageDialog* dialog = openBosses(false);
    ASSERT_NE(dialog, nullptr);
    // This code isn't among those that isUnavailableError is tested for above. It concerns the
    // attempts and not the map, so the dialog still has something to show and stays.
    server().admin().setGatewayFault("adventure.battle.start", fault(409, "ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED"));
    dialog->handleAttack(kBoss);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_TRUE(closes.empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(toastText().empty());
}

// Each toast of the boss dialog as shown: a check before sending, an answer that closes the dialog
// (its toast is the owner's), and the refusals that leave it open.
TEST_F(BossActions, EachToastHasTheKindTimeAndPlaceOfItsCase)
{
    // One way to raise a toast, with the request it needs refused and the toast expected. A null
    // address means that no fault is set and no request is counted.
    struct Case {
        const char* what;
        const char* address; // the refused request; null: none is sent
        const char* code;
        std::function<void(BossStageDialog*)> act;
        const char* text; // null: the server's text
        float seconds;
        float yOffset;
    };
    // The tip button of the first card: the item at its place in the card's menu.
    const auto tapTip = [](BossStageDialog* d) {
        // Needs the card to be built already. The assertion returns from the lambda alone, so the
        // case goes on and then fails on its empty toast.
        cocos2d::Node* card = d->cardsNode()->getChildByName("boss-card-0");
        ASSERT_NE(card, nullptr);
        // The button is recognised by its position in the menu, (-105, 215). If the card's layout
        // moves it, the search ends in FAIL and the numbers here have to follow.
        for (cocos2d::Node* child : card->getChildren())
            if (dynamic_cast<cocos2d::Menu*>(child))
                for (cocos2d::Node* entry : child->getChildren())
                    if (auto* item = dynamic_cast<cocos2d::MenuItem*>(entry);
                        item && item->getPosition() == cocos2d::Vec2(-105, 215))
                        return item->activate();
        FAIL() << "no tip button";
    };
    // The unavailable answer is the one case that closes the dialog, and it expects 2.5 seconds
    // and an offset of -20. The four others leave the dialog open and expect 2.6 seconds and no
    // offset.
    const Case cases[] = {
        {"the tip", nullptr, nullptr, tapTip,
         "Bí kíp: Dùng T.linh bậc cao hoặc T.linh khắc hệ để vượt ải dễ dàng hơn!", 2.6f, 0.f},
        {"a sweep of a boss not cleared", nullptr, nullptr, [](BossStageDialog* d) { d->handleSweep(kBoss); },
         "Cần vượt độ khó này trước khi quét ải.", 2.6f, 0.f},
        {"an attack answered unavailable", "adventure.battle.start", "ADVENTURE_STAGE_LOCKED",
         [](BossStageDialog* d) { d->handleAttack(kBoss); }, nullptr, 2.5f, -20.f},
        {"an attack refused otherwise", "adventure.battle.start", "ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED",
         [](BossStageDialog* d) { d->handleAttack(kBoss); }, nullptr, 2.6f, 0.f},
        {"a refused attempt purchase", "adventure.attempts.purchase", "ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED",
         [](BossStageDialog* d) {
             // The purchase takes two steps, the question and its confirmation. If the question
             // doesn't appear, nothing is sent and the request count below fails.
             d->showAttemptPurchase(kBoss);
             if (auto* confirm = dynamic_cast<::AssetUpdateDialog*>(
                     d->getChildByName(BossStageDialog::kAttemptPurchaseName)))
                 confirm->onAction(nullptr);
         },
         nullptr, 2.6f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BossStageDialog* dialog = openBosses(false);
        ASSERT_NE(dialog, nullptr);
        if (c.address)
            server().admin().setGatewayFault(c.address, fault(409, c.code));
        // Clears any toast raised while the dialog was being opened, so that the one read later
        // comes from the action.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        // The transport keeps counting through all cases, and two of them attack. The difference
        // from this value isolates the request of the current case.
        const size_t before = c.address ? transport->count(c.address) : 0;
        c.act(dialog);
        // Waits for the attack or purchase to finish, for at most 360 frames of 1/60 second, or
        // six seconds. The bound keeps a request that never ends from hanging the test.
        for (int frame = 0; frame < 360 && (dialog->actionInFlight() || dialog->purchaseInFlight()); ++frame) {
            ASSERT_TRUE(settle());
            harness.step(1.f / 60);
        }
        ASSERT_TRUE(settle());
        harness.step(0.0f);
        if (c.address) {
            EXPECT_EQ(transport->count(c.address) - before, 1u);
        }
        const qarn::test::ShownToast toast = shownToast();
        EXPECT_FALSE(toast.text.empty());
        // Where the case has no text, the toast's own text is put in, so that field always matches
        // and the kind, time and offset are what is compared. The check for an empty text above
        // covers that gap.
        EXPECT_EQ(toast, (qarn::test::ShownToast{c.text ? c.text : toast.text, 0, c.seconds, c.yOffset}));
        dialog->removeFromParent();
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        server().admin().clearFaults();
        // Each case enters with a character again through openBosses, so the session of this one
        // is dropped first.
        client().clearSession();
    }
}

// With no attempts left, the attack button leads to the purchase question instead of a battle.
TEST_F(BossActions, AnAttackWithoutAttemptsAsksToBuySomeAndSendsNothing)
{
    BossStageDialog* dialog = openBosses(false);
    ASSERT_NE(dialog, nullptr);
    // The zero attempts are written into a local copy of the map and handed to the dialog. The
    // server still has attempts to give, so a request sent by mistake would show up in the count
    // below.
    qarn::network::AdventureMapDetail detail = loadMap(kBossMap);
    for (auto& stage : detail.bossStages)
        stage.dailyAttemptsRemaining = 0;
    dialog->refreshFromMap(detail, true);
    dialog->handleAttack(kBoss);
    dialog->handleAttack(kBoss);
    cocos2d::Node* confirm = dialog->getChildByName(BossStageDialog::kAttemptPurchaseName);
    ASSERT_NE(confirm, nullptr);
    // 2500 puts the question above the cards, and below the 3000 at which the reward grid is
    // drawn.
    EXPECT_EQ(confirm->getLocalZOrder(), 2500);
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("adventure.battle.start"), 0u);
}

// Goes through the purchase three times on one dialog: cancelled, bought, and refused.
TEST_F(BossActions, ABoughtBatchOfAttemptsShowsOnTheReloadedCard)
{
    BossStageDialog* dialog = openBosses(false);
    ASSERT_NE(dialog, nullptr);
    // Granted after the dialog is open, since the purchase is paid on the server and not from the
    // profile the dialog holds.
    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", 500, true); });
    dialog->showAttemptPurchase(kBoss);
    auto* confirm = dynamic_cast<::AssetUpdateDialog*>(dialog->getChildByName(BossStageDialog::kAttemptPurchaseName));
    ASSERT_NE(confirm, nullptr);
    confirm->onCancel(nullptr);
    EXPECT_EQ(dialog->getChildByName(BossStageDialog::kAttemptPurchaseName), nullptr);
    EXPECT_EQ(transport->count("adventure.attempts.purchase"), 0u) << "cancel sends nothing";

    dialog->showAttemptPurchase(kBoss);
    // The question is looked up again because cancelling removed the first one, and the old
    // pointer must not be used.
    confirm = dynamic_cast<::AssetUpdateDialog*>(dialog->getChildByName(BossStageDialog::kAttemptPurchaseName));
    ASSERT_NE(confirm, nullptr);
    confirm->onAction(nullptr);
    EXPECT_TRUE(dialog->purchaseInFlight());
    EXPECT_NE(dialog->waitingOverlay(), nullptr);
    // The first round brings the purchase's answer and the second the map reload that renews the
    // card.
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(dialog->purchaseInFlight());
    EXPECT_EQ(dialog->waitingOverlay(), nullptr);
    EXPECT_EQ(transport->count("adventure.attempts.purchase"), 1u);
    // The attempts left may exceed the daily limit: 20 remain against a limit of 10, and the label
    // shows both numbers without capping the first.
    EXPECT_EQ(labelNamed(dialog->cardsNode(), "boss-attempts"), "Số lần còn lại: 20/10");

    // The stand-in sells one batch a day: the refusal is a toast and the dialog stays.
    dialog->showAttemptPurchase(kBoss);
    confirm = dynamic_cast<::AssetUpdateDialog*>(dialog->getChildByName(BossStageDialog::kAttemptPurchaseName));
    ASSERT_NE(confirm, nullptr);
    confirm->onAction(nullptr);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_FALSE(toastText().empty());
    EXPECT_TRUE(dialog->isVisible());
    dialog->dismiss(true);
    // The refused purchase doesn't undo the earlier one: the batch that was bought still makes the
    // closing report a change.
    EXPECT_EQ(closes, std::vector<bool>({true}));
}

// A started battle is pushed as a scene over the current one. The dialog must survive below it and
// remember that its data is out of date.
TEST_F(BossActions, AttackStartsThePrimaryModesBattleOnceAndStaysOpenUnderIt)
{
    BossStageDialog* dialog = openBosses(false);
    ASSERT_NE(dialog, nullptr);
    dialog->handleAttack(kBoss);
    // The second tap and the dismiss come while the first request is in flight, and both must be
    // ignored.
    dialog->handleAttack(kBoss);
    dialog->dismiss(true);
    EXPECT_TRUE(dialog->isVisible()) << "no closing during an attack";
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_EQ(transport->count("adventure.battle.start"), 1u) << "two taps, one request";
    EXPECT_EQ(transport->lastPayload("adventure.battle.start")["stageModeId"].GetInt(), kBossEasy);
    EXPECT_FALSE(dialog->actionInFlight());
    // The battle may change attempts and clears, so the dialog is marked for a refresh while it
    // stays open.
    EXPECT_TRUE(dialog->refreshNeeded());
    EXPECT_NE(cocos2d::Director::getInstance()->getRunningScene(), scene) << "the loading scene was pushed";
    advance(0.3f);
    // The director switches scenes at the next frame, not inside popScene, so a step is needed
    // before the running scene can be compared.
    cocos2d::Director::getInstance()->popScene();
    harness.step(0.0f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), scene);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(BossActions, AttackOnAStageNoLongerListedClosesTheDialog)
{
    BossStageDialog* dialog = openBosses(false);
    ASSERT_NE(dialog, nullptr);
    // 10251 is not among the dialog's stages. The dialog finds this out before sending anything,
    // so there is no request to wait for and the closing, with false, is visible at once.
    dialog->handleAttack(kBoss + 1);
    EXPECT_EQ(closes, std::vector<bool>({false}));
    EXPECT_EQ(ownerToast(), "Bản đồ tạm thời không khả dụng");
    EXPECT_EQ(transport->count("adventure.battle.start"), 0u);
}

} // namespace
} // namespace adventuretest
