// The guardian dialog against the stand-in: what it shows of the server's guardian, the upgrade with
// its presentation on the stepped clock, the shortage report, and replies that come too late.
#include "GuardianFixture.h"

#include "2d/CCMenuItem.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "features/guardian/GuardianDialog.h"
#include "features/guardian/GuardianPersonalityDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "ui/AssetUpdateDialog.h"

namespace qarn::features {
// Declared by hand for the last test, which fills the feature registry itself.
void registerGuardian();
}

namespace guardiantest {
namespace {

using qarn::guardian::GuardianDialog;

// Opens the dialog on the fixture's bare scene, without a lobby, and counts its close callbacks.
// The tests read the dialog through its accessors and named nodes, and compare it with the
// guardian row in the server's database.
class GuardianDialogTest : public GuardianTest {
protected:
    void TearDown() override
    {
        // The last test registers the guardian in a process-wide registry; emptying it here keeps
        // that entry out of later tests.
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        GuardianTest::TearDown();
    }

    // A dialog on the scene for the account just made, greeting fixed.
    GuardianDialog* open()
    {
        // The third argument stands in for the random pick and returns 1 for whatever bound it is
        // given, which makes the greeting the same in each run.
        GuardianDialog* dialog = GuardianDialog::create([this] { ++closed; }, client.get(), [](int32_t) { return 1; });
        if (dialog) {
            dialog->show(scene, 118);
            // A frame of zero seconds lets the scene take in the new dialog without starting any
            // of its timed animation.
            harness.step(0.0f);
        }
        return dialog;
    }
    std::string status(GuardianDialog* dialog) const { return dialog->statusLabel()->getString(); }
    // Reads the maturity from the database, past the client, so a test can tell what the server
    // did from what the dialog shows.
    int64_t serverMaturity()
    {
        int64_t maturity = 0;
        const int64_t account = client->session().accountId;
        server().server().database().read([&](qarn::server::db::Transaction& tx) {
            // The guardian hangs on the character, not the account, hence the join. A character
            // without a guardian row counts as maturity 1, the value a new dialog shows.
            maturity = tx.integer("SELECT g.maturity FROM guardians g JOIN characters c ON c.id = g.character_id"
                                  " WHERE c.account_id = ?1",
                                  account)
                           .value_or(1);
            return 0;
        });
        return maturity;
    }

    // Incremented by the close callback given in open(); a dismissal must raise it exactly once.
    int closed = 0;
};

// From progress 2 on, the lit index is (progress - 2) modulo 5. Progress 6 gives 4, 7 wraps back
// to 0, and 19 gives 17 modulo 5, which is 2. Progress 1 has no lit orb, so its index is -1 and
// its look is empty.
TEST(GuardianOrbLooks, LitIndexAndFallbackImages)
{
    struct Case {
        int32_t progress;
        int32_t lit;
        const char* animation;
        const char* image;
    } cases[] = {{1, -1, "", ""},
                 {2, 0, "71092", "img7403"},
                 {3, 1, "71093", "img7404"},
                 {4, 2, "71094", "img7406"},
                 {5, 3, "71095", "img7407"},
                 {6, 4, "71096", "img7405"},
                 {7, 0, "71092", "img7403"},
                 {19, 2, "71094", "img7406"}};
    // Both steps are checked in a chain: the index computed from the progress is the one handed to
    // the look lookup.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        const int32_t lit = qarn::guardian::litOrbIndexForProgress(c.progress);
        EXPECT_EQ(lit, c.lit);
        const auto look = qarn::guardian::orbLookForLitIndex(lit);
        EXPECT_EQ(look.animation, c.animation);
        EXPECT_EQ(look.image, c.image);
    }
}

TEST_F(GuardianDialogTest, ShowsTheServersGuardianAndItsCosts)
{
    enterWithCharacter();
    setMaturity(2); // a step that costs an item as well
    // setMaturity writes only to the database; without this read the client's session would still
    // hold the old maturity when the dialog opens.
    refreshProfile();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isSynced());
    EXPECT_EQ(status(dialog), "Độ Thành Thục: 2/170");
    EXPECT_NE(find(dialog, "guardian-coin-icon"), nullptr);
    EXPECT_NE(find(dialog, "guardian-extra-cost-icon"), nullptr);
    EXPECT_NE(find(dialog, "tianshidan1"), nullptr) << "the stage's rig";
    // The cast is not checked, so a missing stage label crashes the test here instead of failing
    // an expectation.
    auto stageColour = [&](int i) {
        return dynamic_cast<cocos2d::MenuItemLabel*>(find(dialog, "guardian-stage-" + std::to_string(i)))
            ->getLabel()
            ->getColor();
    };
    // Maturity 2 lies in the first stage, so label 0 has the highlight colour and label 1 the
    // plain one.
    EXPECT_EQ(stageColour(0), cocos2d::Color3B(255, 233, 85));
    EXPECT_EQ(stageColour(1), cocos2d::Color3B(201, 218, 226));
    // Stage progress 2 lights the first look on the left; the centre orb is the one that upgrades.
    ASSERT_NE(dialog->orb(0), nullptr);
    EXPECT_NE(find(dialog->orb(0), "guardian-orb-ani-71092"), nullptr);
    EXPECT_NE(find(dialog, "guardian-orb-ani-71089"), nullptr);
    // Only the centre orb, index 1, takes taps; its neighbours are there to be looked at.
    EXPECT_TRUE(dialog->orbButton(1)->isEnabled());
    EXPECT_FALSE(dialog->orbButton(0)->isEnabled());
    EXPECT_FALSE(dialog->orbButton(2)->isEnabled());
}

TEST_F(GuardianDialogTest, ApplyStateKeepsTheHigherMaturity)
{
    enterWithCharacter();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // A copy of the session's profile is edited and fed in by hand, so the server and the session
    // keep maturity 1 throughout.
    qarn::network::CharacterProfile profile = client->session().profile;
    profile.guardian.level = 5;
    profile.guardian.stageProgress = 5;
    dialog->setProfile(profile);
    EXPECT_EQ(dialog->currentState().level, 5);
    // Progress 5 lights index 3, by the same (progress - 2) modulo 5 rule.
    EXPECT_EQ(dialog->litOrbIndex(), 3);
    // A lower maturity is never applied, an equal one only refreshes the stats.
    profile.guardian.level = 4;
    dialog->setProfile(profile);
    EXPECT_EQ(dialog->currentState().level, 5);
    profile.guardian.level = 5;
    profile.guardian.stats.hp = 999;
    dialog->setProfile(profile);
    EXPECT_EQ(dialog->currentState().stats.hp, 999);
    // The stat node holds its caption first and its value second, so child 1 is the number.
    // Reading the label shows that the equal-maturity refresh reached the screen and not just the
    // state.
    auto* hpValue = dynamic_cast<cocos2d::Label*>(find(dialog, "guardian-stat-0")->getChildren().at(1));
    ASSERT_NE(hpValue, nullptr);
    EXPECT_EQ(hpValue->getString(), "999");
    // Another account's profile unsyncs the dialog.
    profile.accountId += 1000;
    dialog->setProfile(profile);
    EXPECT_FALSE(dialog->isSynced());
    EXPECT_EQ(status(dialog), "Đang đồng bộ Thú bảo hộ...");
}

TEST_F(GuardianDialogTest, AnUpgradeRaisesMaturityAfterItsPresentation)
{
    enterWithCharacter();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The click count is taken before the taps, since only the difference matters.
    const size_t before = clicks();
    dialog->orbButton(1)->activate();
    dialog->orbButton(1)->activate(); // a second quick tap
    // The direct call goes round the button, so the single request counted below shows that
    // upgradeOrb itself turns down a second call while one is under way.
    dialog->upgradeOrb(1);
    EXPECT_EQ(transport->count("guardian.upgrade"), 1u);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(status(dialog), "Đang đồng bộ Thú bảo hộ...");
    // pump delivers the reply with frames of zero seconds, so the ray appears but does not
    // advance, and the state before its end can be examined.
    ASSERT_TRUE(pump([&] { return find(dialog, "guardian-upgrade-ray") != nullptr; }));
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_EQ(status(dialog), "Độ Thành Thục: 1/170") << "the new state waits for the ray";
    // The ray, the burst, the slide and the fade-in, on the stepped clock.
    for (int i = 0; i < 400 && dialog->isBusy(); ++i)
        harness.step(1.f / 60);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(status(dialog), "Độ Thành Thục: 2/170");
    EXPECT_EQ(serverMaturity(), 2);
    // Maturity 2 is progress 2 of the first stage, hence index 0.
    EXPECT_EQ(dialog->litOrbIndex(), 0);
    ASSERT_NE(dialog->orb(0), nullptr) << "the lit orb slid to the left";
    // The orbs are renumbered after the slide: the node now at index 0 carries the name for that
    // position, and a fresh upgrade orb fills the centre.
    EXPECT_EQ(dialog->orb(0)->getName(), "guardian-orb-0");
    EXPECT_NE(find(dialog->orb(0), "guardian-orb-ani-71092"), nullptr);
    EXPECT_NE(find(dialog->orb(1), "guardian-orb-ani-71089"), nullptr);
    // The effect nodes must be gone by the end of the chain, or they would pile up with each
    // upgrade.
    EXPECT_EQ(find(dialog, "guardian-upgrade-ray"), nullptr);
    EXPECT_EQ(find(dialog, "guardian-upgrade-burst"), nullptr);
    EXPECT_TRUE(dialog->orbButton(1)->isEnabled());
}

TEST_F(GuardianDialogTest, AShortageReportNamesCoinsStarsAndTheLookedUpItem)
{
    enterWithCharacter();
    setMaturity(4); // the step needs 3 stars, 260 coins and one star stone
    // Leaves the character with 100 coins, so a step costing 260 is short by 160.
    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantCurrency(character, "coins", 100, true); }, *client);
    // Two best stars on one cleared stage against the three needed leave one missing. With the
    // star stones deleted, the one stone needed is missing too.
    onServer([](auto& tx, int64_t character) {
        tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = 1013", character);
        tx.exec("INSERT INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id, best_stars, clears,"
                " first_cleared_at) VALUES (?1, 101011, 10101, 101, 2, 1, 0)",
                character);
    });
    // The three shortages exist only on the server until the profile is read again.
    refreshProfile();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(status(dialog), "Độ Thành Thục: 4/170");
    dialog->upgradeOrb(1);
    ASSERT_TRUE(pump([&] { return dialog->getChildByName(GuardianDialog::kReportName) != nullptr; }));
    // The report waits for this lookup: the shortage names the item by its template, and the
    // readable name has to be fetched before the text can be built.
    EXPECT_EQ(transport->count("item-template.info"), 1u) << "the uncached item's name was asked for";
    auto* report = dynamic_cast<AssetUpdateDialog*>(dialog->getChildByName(GuardianDialog::kReportName));
    ASSERT_NE(report, nullptr);
    // The lines come in the order coins, stars, item, each with the missing amount and not the
    // full cost.
    EXPECT_EQ(report->messageLabel()->getString(), "Thiếu Coin x160\nThiếu Sao Mạo hiểm x1\nThiếu Đá Sao x1");
    // The refusal re-reads the profile; the maturity stays.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(dialog->isSynced());
    EXPECT_EQ(dialog->currentState().level, 4);
    // Calls the report's button handler directly; the report must take itself off the dialog.
    report->onAction(nullptr);
    EXPECT_EQ(dialog->getChildByName(GuardianDialog::kReportName), nullptr);
}

TEST_F(GuardianDialogTest, AFailedLookupNamesTheItemByItsTemplate)
{
    enterWithCharacter();
    setMaturity(2); // the first step whose cost holds the star stone
    onServer([](auto& tx, int64_t character) {
        tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = 1013", character);
    });
    refreshProfile();
    // No repeat count is set on this fault; the fixture's TearDown clears it along with all
    // others.
    qarn::server::GatewayFault fault;
    fault.status = 500;
    fault.code = "INTERNAL";
    server().admin().setGatewayFault("item-template.info", fault);
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->upgradeOrb(1);
    ASSERT_TRUE(pump([&] { return dialog->getChildByName(GuardianDialog::kReportName) != nullptr; }));
    auto* report = dynamic_cast<AssetUpdateDialog*>(dialog->getChildByName(GuardianDialog::kReportName));
    ASSERT_NE(report, nullptr);
    // The failed lookup does not hold back the report; the item line falls back to the template
    // number. There is no coin line, because only what is short is listed.
    EXPECT_EQ(report->messageLabel()->getString(), "Thiếu Sao Mạo hiểm x1\nThiếu Nguyên liệu #1013 x1");
}

TEST_F(GuardianDialogTest, AReplyAfterDismissIsDropped)
{
    enterWithCharacter();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Dismissal takes the dialog off the scene, which would drop its last reference. The extra one
    // keeps it readable for the checks and is given back at the end.
    dialog->retain();
    dialog->upgradeOrb(1);
    // The generation marks which requests still count. Dismissing raises it, so a reply that
    // belongs to the older number is recognised as late and ignored.
    const uint64_t generation = dialog->requestGeneration();
    dialog->dismiss({});
    EXPECT_GT(dialog->requestGeneration(), generation);
    EXPECT_FALSE(dialog->orbButton(1)->isEnabled());
    // The reply is let in first and the clock moved afterwards, so it arrives while the dialog is
    // still closing.
    ASSERT_TRUE(settle());
    advance(1);
    // The upgrade was already sent and is not undone: the server stands at 2 while the dismissed
    // dialog stays at 1.
    EXPECT_EQ(serverMaturity(), 2) << "the server made the step";
    EXPECT_EQ(dialog->currentState().level, 1) << "the dialog took no part of the reply";
    EXPECT_EQ(find(dialog, "guardian-upgrade-ray"), nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(closed, 1);
    dialog->release();
}

TEST_F(GuardianDialogTest, DismissingWhileTheRayPlaysEndsTheChain)
{
    enterWithCharacter();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->retain();
    dialog->upgradeOrb(1);
    // Waits for the ray, so the reply has been accepted and the dismissal falls in the middle of
    // the presentation, not before it.
    ASSERT_TRUE(pump([&] { return find(dialog, "guardian-upgrade-ray") != nullptr; }));
    dialog->dismiss({});
    // Two seconds would be time for later steps of the chain to show themselves if the dismissal
    // had not stopped them.
    advance(2);
    EXPECT_EQ(find(dialog, "guardian-upgrade-burst"), nullptr) << "no later step ran";
    EXPECT_EQ(find(dialog, "guardian-upgrade-ray"), nullptr);
    // The new maturity is applied only after the ray, so a chain cut short here leaves the dialog
    // at 1.
    EXPECT_EQ(dialog->currentState().level, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

TEST_F(GuardianDialogTest, AFailedRefreshLeavesTheDialogUnsyncedAndTheCentreOrbRetries)
{
    enterWithCharacter();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Two one-time faults: the upgrade is refused with 409, and the profile read that follows
    // fails with 500. As each is used up once, the retry below gets through.
    refuseNextUpgradeAndRefresh();
    dialog->upgradeOrb(1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(dialog->isUnsynced());
    EXPECT_EQ(status(dialog), "Chưa đồng bộ. Chạm quả cầu để thử lại.");
    EXPECT_EQ(toastText(), "Chưa đồng bộ. Chạm quả cầu để thử lại.");
    // The refusal is still reported, although the read after it failed.
    EXPECT_NE(dialog->getChildByName(GuardianDialog::kReportName), nullptr);
    EXPECT_TRUE(dialog->orbButton(1)->isEnabled());
    // Counted after the refused attempt, so any rise would come from the retry tap.
    const size_t upgrades = transport->count("guardian.upgrade");
    dialog->orbButton(1)->activate();
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("guardian.upgrade"), upgrades) << "a retry re-reads, it does not upgrade";
    EXPECT_TRUE(dialog->isSynced());
    EXPECT_EQ(status(dialog), "Độ Thành Thục: 1/170");
}

TEST_F(GuardianDialogTest, AtMaturity170TheCentreOrbDoesNothing)
{
    enterWithCharacter();
    setMaturity(170);
    refreshProfile();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(status(dialog), "Độ Thành Thục: 170/170");
    EXPECT_TRUE(dialog->currentState().isMaxLevel);
    // The button is off, and the direct call below shows that upgradeOrb also refuses by itself at
    // the top maturity.
    EXPECT_FALSE(dialog->orbButton(1)->isEnabled());
    EXPECT_EQ(find(dialog, "guardian-coin-icon"), nullptr) << "no cost at the top";
    dialog->upgradeOrb(1);
    EXPECT_EQ(transport->count("guardian.upgrade"), 0u);
    // The last stage has its own rig, tianshidan5, where the first stage shows tianshidan1.
    EXPECT_NE(find(dialog, "tianshidan5"), nullptr);
}

TEST_F(GuardianDialogTest, EscapeClosesThePersonalityPanelFirst)
{
    enterWithCharacter();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->openPersonalityPreview();
    auto* panel = dynamic_cast<qarn::guardian::GuardianPersonalityDialog*>(
        dialog->getChildByName(GuardianDialog::kPersonalityDialogName));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->accountId(), client->session().accountId);
    // The panel's first request is finished before the key event, so no reply is open while it
    // closes.
    ASSERT_TRUE(settle());
    // The false means key released; the dialog and the panel act on the release, not the press.
    cocos2d::EventKeyboard escape(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, false);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&escape);
    EXPECT_TRUE(panel->isClosing());
    // Long enough for the panel's closing animation to end and the panel to be removed; the first
    // Escape must not have touched the dialog.
    advance(0.3f);
    EXPECT_EQ(dialog->getChildByName(GuardianDialog::kPersonalityDialogName), nullptr);
    EXPECT_FALSE(dialog->isDismissing());
    // With the panel gone, the same event now reaches the dialog.
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&escape);
    EXPECT_TRUE(dialog->isDismissing());
    advance(0.5f);
    EXPECT_EQ(closed, 1);
}

TEST_F(GuardianDialogTest, EscapeWhileThePanelClosesClosesTheDialog)
{
    enterWithCharacter();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->openPersonalityPreview();
    auto* panel = dynamic_cast<qarn::guardian::GuardianPersonalityDialog*>(
        dialog->getChildByName(GuardianDialog::kPersonalityDialogName));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(settle());
    // The panel is closing but still a child of the dialog. Escape must go by its closing state
    // and not by its mere presence, or the key would be swallowed.
    panel->dismiss();
    ASSERT_TRUE(panel->isClosing());
    cocos2d::EventKeyboard escape(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, false);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&escape);
    EXPECT_TRUE(dialog->isDismissing());
    advance(0.5f);
    EXPECT_EQ(closed, 1);
}

TEST_F(GuardianDialogTest, TheLobbyKeyMakesTheDialog)
{
    // Only the registration is checked: the key must be known to the registry afterwards. No
    // dialog is built here.
    qarn::features::registerGuardian();
    ASSERT_TRUE(qarn::lobby::FeatureDialogRegistry::instance().hasDialog(qarn::lobby::feature::kGuardian));
}

} // namespace
} // namespace guardiantest
