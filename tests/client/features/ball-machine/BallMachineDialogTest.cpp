// The ball machine dialog against the stand-in: the state it shows, the free-draw countdown, draws
// on each machine up to the reveal scene, failures, retries and the reveal's repeat draws and
// storage expansion.
#include "BallMachineFixture.h"

#include "2d/CCTransition.h"
#include "ui/AssetUpdateDialog.h"

namespace ballmachinetest {
namespace {

using qarn::ballmachine::BallMachineRewardDialog;
using qarn::ballmachine::RewardDialogOptions;
using qarn::server::GatewayFault;

// Checks a draw from both ends: what the dialog and its reveal show, and what the server's rows
// hold. Grants go to the server first and reach the dialog through the session's profile, so they
// must be refreshed before the dialog is opened. A draw then passes through three waits: settle
// delivers the reply without moving the stepped clock, reveal steps frames until the reward scene
// runs, and closeReveal steps until the dialog accepts presses again. Skipping the last one leaves
// the dialog locked, and the next draw would be ignored. The helpers here read the server
// directly, so a wrong label cannot hide a wrong charge.
class BallMachineDialogTest : public BallMachineTest {
protected:
    // One number read from the character's rows on the server.
    int64_t onServerInt(const std::function<int64_t(qarn::server::db::Transaction&, int64_t character)>& read)
    {
        // Stays -1 if the read never runs, a value that no expected count or balance matches. The
        // lambda writes through a reference and value is returned straight after, so the read has
        // to finish inside onServer.
        int64_t value = -1;
        onServer([&](auto& tx, int64_t character) { value = read(tx, character); });
        return value;
    }
    int64_t serverTickets(int32_t templateId)
    {
        // Sums over all stacks of the template. A character with no such items gives 0 through
        // COALESCE, so spent tickets read as 0 and not as a failed query's -1.
        return onServerInt([&](auto& tx, int64_t character) {
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2",
                         character, templateId)
                .value_or(-1);
        });
    }
    int64_t serverTotal(const std::string& machine)
    {
        return onServerInt([&](auto& tx, int64_t character) {
            auto row = tx.query("SELECT basic_total, premium_total, legend_total FROM ball_machine_states"
                                " WHERE character_id = ?1",
                                character);
            // A character without a row counts as having drawn nothing; the test with too few
            // tickets expects 0 here.
            if (!row.next())
                return int64_t(0);
            // The index follows the column order of the SELECT. Any name other than "basic" or
            // "premium" reads the legend total.
            return row.integer(machine == "basic" ? 0 : machine == "premium" ? 1 : 2);
        });
    }
    int64_t serverDiamonds()
    {
        return onServerInt([&](auto& tx, int64_t character) {
            return tx.integer("SELECT diamonds FROM characters WHERE id = ?1", character).value_or(-1);
        });
    }
    // The reveal scene once the spin animation has run and the fade has finished; null without one.
    BallMachineRewardDialog* reveal(int frames = 600)
    {
        // Looks before it steps, so a reveal that is already running is returned without moving
        // the clock. While the fade runs, the running scene is the transition, which fails the
        // cast and keeps the loop going. The default of 600 frames is 10 seconds of stepped time.
        for (int i = 0; i < frames; ++i) {
            if (auto* scene = dynamic_cast<BallMachineRewardDialog*>(harness.director()->getRunningScene()))
                return scene;
            harness.step(1.f / 60);
        }
        return nullptr;
    }
    bool stepUntil(const std::function<bool()>& done, int frames = 600)
    {
        // The condition is asked again after the last frame, so one that becomes true on the final
        // step still counts.
        for (int i = 0; i < frames && !done(); ++i)
            harness.step(1.f / 60);
        return done();
    }
    // Closes the reveal and steps until the dialog is unlocked again.
    bool closeReveal(BallMachineRewardDialog* shown)
    {
        shown->dismiss();
        for (int i = 0; i < 120; ++i) {
            // Both conditions are needed: the test's scene must be back as the running one after
            // the fade, and the dialog must have dropped its lock. Gives up after 120 frames, 2
            // seconds of stepped time.
            if (harness.director()->getRunningScene() == scene && !dialog->isSpinInFlight())
                return true;
            harness.step(1.f / 60);
        }
        return false;
    }
    // Draws and waits for the reply.
    void spin(const std::string& machineId, int32_t count)
    {
        // The wait steps with zero time, so checks made right after a draw see the reply's numbers
        // before the spin animation has advanced. Use reveal to move on from there.
        dialog->performSpin(machineId, count);
        EXPECT_TRUE(settle());
    }
};

TEST_F(BallMachineDialogTest, BeforeTheStateTheLinesKeepTheirFirstTexts)
{
    CharacterProfile profile;
    profile.accountId = 0; // no account: no state request
    dialog = BallMachineDialog::create(profile, {}, {});
    ASSERT_NE(dialog, nullptr);
    // Pairs with the release in TearDown, which also removes the dialog from its parent. These
    // tests build the dialog without open(), so they must take that reference themselves.
    dialog->retain();
    scene->addChild(dialog);
    dialog->present({}, {});
    advance(0.5f);
    EXPECT_FALSE(dialog->isStateLoaded());
    EXPECT_EQ(status(), "Đang tải...");
    // Label 0 of the premium machine is the price of a single draw and label 1 the price of ten.
    EXPECT_EQ(count(1, 0), "280");
    EXPECT_EQ(count(1, 1), "2680");
    // The image of the paid single; once the free draw is available, img9912 takes its place.
    EXPECT_EQ(dialog->premiumSpinOnceImage(), "/assets/imgs/img6914.bin");
    EXPECT_EQ(guarantee(1), "Thêm 10 lần ra T.linh cấp S");
    EXPECT_EQ(guarantee(2), "Thêm 10 lần ra T.linh SSS");
    EXPECT_EQ(count(0), "0");
    EXPECT_EQ(count(2), "0");
    EXPECT_EQ(dialog->cachedTextureCount(), 21u) << "nineteen images and two digit strips";
    EXPECT_EQ(dialog->getChildByName(BallMachineDialog::kRootName)->getName(), BallMachineDialog::kRootName);
    EXPECT_EQ(machine(2).spinButtons.size(), 1u) << "the legend machine offers the single draw only";
    EXPECT_EQ(machine(0).spinButtons.size(), 2u);
}

TEST_F(BallMachineDialogTest, TheGuaranteePiecesKeepTheSpacesBetweenThem)
{
    CharacterProfile profile;
    profile.accountId = 0; // no account: no state request
    dialog = BallMachineDialog::create(profile, {}, {});
    ASSERT_NE(dialog, nullptr);
    dialog->retain();
    scene->addChild(dialog);
    dialog->present({}, {});
    advance(0.5f);
    cocos2d::Node* line = machine(1).guaranteeText;
    ASSERT_NE(line, nullptr);
    std::vector<cocos2d::Label*> pieces;
    for (cocos2d::Node* child : line->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            pieces.push_back(label);
    // Has to stop the test on a mismatch: the loop below indexes the four expected texts by the
    // number of pieces found.
    ASSERT_EQ(pieces.size(), 4u);
    const char* expected[] = {"Thêm ", "10 lần", " ra ", "T.linh cấp S"};
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i]->getString(), expected[i]);
        if (i + 1 < pieces.size()) {
            // The distance between two neighbours equals the width of the left one, so for pieces
            // placed by their left edge there is neither a gap nor an overlap.
            EXPECT_FLOAT_EQ(pieces[i + 1]->getPositionX() - pieces[i]->getPositionX(),
                            pieces[i]->getContentSize().width);
        }
    }
    // "Thêm " and " ra " end in a space that the next piece must not cover.
    for (size_t i : {size_t(0), size_t(2)}) {
        SCOPED_TRACE(i);
        std::string bare = pieces[i]->getString();
        // The last character is a one-byte space, so removing one byte cannot split one of the
        // accented letters before it.
        bare.pop_back();
        // Measures the same text without its space, in the same font and also bold, so that the
        // space is the only difference in width. The piece must be more than 3 units wider, which
        // a label that drops trailing spaces would not be.
        cocos2d::Label* trimmed = cocos2d::Label::createWithTTF(pieces[i]->getTTFConfig(), bare);
        ASSERT_NE(trimmed, nullptr);
        trimmed->enableBold();
        EXPECT_GT(pieces[i]->getContentSize().width, trimmed->getContentSize().width + 3.f);
    }
}

TEST_F(BallMachineDialogTest, TheStateShowsAFreePremiumDrawAndTheGuarantees)
{
    enterWithCharacter();
    giveItem(1001, 3);
    giveItem(2099, 25);
    // open() builds the dialog from the session's profile, so without this the ticket labels would
    // not show the items just granted on the server.
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    const auto& s = dialog->machineState();
    EXPECT_EQ(s.premiumPityCount, 10);
    EXPECT_EQ(s.legendPityCount, 10) << "the data agrees with the dialog's first line";
    EXPECT_FALSE(s.premiumFirstBonusConsumed);
    EXPECT_EQ(s.premiumFreeSecondsRemaining, 0);
    EXPECT_EQ(status(), "Miễn phí");
    EXPECT_EQ(count(1, 0), "0");
    EXPECT_EQ(dialog->premiumSpinOnceImage(), "/assets/imgs/img9912.bin");
    // The pity count is 10, yet the line promises the guarantee in 1 draw, because the first bonus
    // is still unused. Once it is used, the line goes back to 10.
    EXPECT_EQ(guarantee(1), "Thêm 1 lần ra T.linh cấp S") << "before the first bonus";
    EXPECT_EQ(guarantee(2), "Thêm 10 lần ra T.linh SSS");
    EXPECT_EQ(count(0), "3");
    EXPECT_EQ(count(2), "25");
    // back() on an empty vector is undefined, so an absent callback has to end the test here.
    ASSERT_FALSE(freeSeconds.empty());
    EXPECT_EQ(freeSeconds.back(), 0);
}

TEST_F(BallMachineDialogTest, ThePremiumFreeSingleRestartsTheTimerAndCountsDown)
{
    // The countdown is read in whole seconds of the server's clock: a slow run must not move it.
    server().admin().setClock(server().admin().clockMs(), true);
    enterWithCharacter();
    ASSERT_NE(open(), nullptr);
    spin("premium", 1);
    EXPECT_EQ(serverTotal("premium"), 1);
    ASSERT_FALSE(freeSeconds.empty());
    EXPECT_EQ(freeSeconds.back(), 86400) << "the free draw restarted the timer";
    EXPECT_EQ(status(), "24:00:00 Miễn phí");
    EXPECT_EQ(count(1, 0), "280");
    EXPECT_EQ(guarantee(1), "Thêm 10 lần ra T.linh cấp S") << "the first bonus gave an S or better";
    BallMachineRewardDialog* shown = reveal();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->currentOptions().revealMode, 0);
    // This draw was free, but the reveal carries 280, the price the dialog now shows for the next
    // single.
    EXPECT_EQ(shown->currentOptions().spinCost.amountText, "280");
    EXPECT_GE(shown->currentOptions().primaryReward.rankId, 7) << "the first premium draw's guarantee";
    ASSERT_TRUE(closeReveal(shown));
    EXPECT_TRUE(buttonsEnabled());

    // Two seconds before the next free draw; ticks of 1 s bring it to 0 once.
    dialog->dismiss();
    // Gives the close time to finish before the dialog is presented again.
    advance(0.3f);
    // The server's clock is frozen, so the jump lands exactly 86398 seconds after the draw and
    // leaves 2 of the 86400.
    server().admin().advanceClock((86400 - 2) * 1000LL);
    dialog->present({}, {});
    // Presenting again asks for the state anew. The pump steps with zero time, so the countdown is
    // still at 2 when the ticks below begin.
    ASSERT_TRUE(pump([&] { return dialog->machineState().premiumFreeSecondsRemaining == 2; }));
    // Drops the values reported so far, so that what follows comes from the ticks alone.
    freeSeconds.clear();
    // A length and a frame of 1 second make exactly one step: 2 becomes 1 and the callback stays
    // silent. The next such call brings 1 to 0 and reports it.
    advance(1.0f, 1.0f);
    EXPECT_EQ(status(), "00:00:01 Miễn phí");
    EXPECT_TRUE(freeSeconds.empty());
    advance(1.0f, 1.0f);
    EXPECT_EQ(freeSeconds, std::vector<int64_t>{0});
    EXPECT_EQ(status(), "Miễn phí");
    EXPECT_EQ(count(1, 0), "0");
    EXPECT_EQ(dialog->premiumSpinOnceImage(), "/assets/imgs/img9912.bin");
    advance(3.0f, 1.0f);
    EXPECT_EQ(freeSeconds, std::vector<int64_t>{0}) << "once";
    // TearDown only lets the clock run on from where it stands. The server is shared by the tests
    // of the process, so the day added here has to be taken back.
    server().admin().resetClock();
}

TEST_F(BallMachineDialogTest, DrawsOnEachMachineChargeWhatTheDialogShows)
{
    enterWithCharacter();
    giveItem(1001, 3);
    giveItem(2099, 20);
    setDiamonds(3000);
    refreshProfile();
    ASSERT_NE(open(), nullptr);

    const size_t clicksBefore = clicks();
    spin("basic", 1);
    EXPECT_EQ(clicks(), clicksBefore + 1);
    EXPECT_EQ(serverTickets(1001), 2);
    EXPECT_EQ(count(0), "2") << "the reply's character";
    EXPECT_GE(profileUpdates, 1);
    BallMachineRewardDialog* shown = reveal();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->currentOptions().spinCost.amountText, "1");
    EXPECT_TRUE(shown->currentOptions().hasBonus);
    EXPECT_EQ(shown->currentOptions().bonus.iconAsset, "img6931");
    EXPECT_EQ(shown->currentOptions().bonus.name, "Thuốc Kinh Nghiệm Nhỏ");
    EXPECT_TRUE(dialog->isSpinInFlight()) << "locked until the reveal closes";
    ASSERT_TRUE(closeReveal(shown));

    // The free single first, so that the ten is charged.
    spin("premium", 1);
    ASSERT_NE(shown = reveal(), nullptr);
    ASSERT_TRUE(closeReveal(shown));
    spin("premium", 10);
    // 3000 diamonds less 2680 for the ten; the free single before it cost nothing.
    EXPECT_EQ(lastProfile.diamonds, 320);
    ASSERT_NE(shown = reveal(), nullptr);
    EXPECT_EQ(shown->currentOptions().revealMode, 1);
    EXPECT_EQ(shown->currentOptions().rewards.size(), 10u);
    // One bonus item for each of the ten draws.
    EXPECT_EQ(shown->currentOptions().bonus.quantityText, "x10");
    EXPECT_EQ(shown->currentOptions().spinCost.amountText, "2680");
    ASSERT_TRUE(closeReveal(shown));

    spin("legend", 1);
    // One legend draw costs 20 tickets, the whole amount granted.
    EXPECT_EQ(serverTickets(2099), 0);
    EXPECT_EQ(count(2), "0");
    EXPECT_EQ(serverTotal("legend"), 1);
    ASSERT_NE(shown = reveal(), nullptr);
    EXPECT_EQ(shown->currentOptions().spinCost.amountText, "20");
    EXPECT_EQ(shown->currentOptions().spinCost.currencyIcon, "img6922");
    ASSERT_TRUE(closeReveal(shown));

    // The legend machine has no ten-draw.
    bool answered = false;
    qarn::network::ApiError refused;
    // Goes straight to the API, as the dialog has no button for this draw. The callback writes to
    // locals by reference, so the test waits for the answer before reading them.
    api().spinBallMachine(api().session().accountId, "legend", 10, [&](bool ok, const auto&, const auto& e) {
        EXPECT_FALSE(ok);
        refused = e;
        answered = true;
    });
    ASSERT_TRUE(pump([&] { return answered; }));
    EXPECT_EQ(refused.code, "INVALID_PAYLOAD");
}

TEST_F(BallMachineDialogTest, TooFewTicketsShowTheServersText)
{
    enterWithCharacter();
    ASSERT_NE(open(), nullptr);
    spin("basic", 10);
    EXPECT_EQ(toastText(), "Không đủ vé quay.");
    EXPECT_FALSE(dialog->isSpinInFlight());
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(serverTotal("basic"), 0);
    EXPECT_EQ(reveal(30), nullptr);
}

TEST_F(BallMachineDialogTest, ARetryAfterATimeOutIsAppliedOnce)
{
    enterWithCharacter();
    giveItem(1001, 5);
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    GatewayFault lost;
    lost.dropConnection = true;
    // The server carries out the draw and only then drops the connection, so the ticket is gone
    // while the client sees a failure. With times at 1, the second attempt gets through.
    lost.applyFirst = true;
    lost.times = 1;
    server().admin().setGatewayFault("ball-machine.spin", lost);
    spin("basic", 1);
    EXPECT_FALSE(dialog->isSpinInFlight());
    EXPECT_FALSE(toastText().empty());
    EXPECT_EQ(serverTickets(1001), 4) << "the lost draw was applied";

    spin("basic", 1);
    // Tickets go from 5 to 4 on the lost draw and stay at 4 on the retry. A new id would have been
    // charged as a second draw and left 3.
    EXPECT_EQ(serverTickets(1001), 4) << "the retry reused the pending id";
    EXPECT_EQ(serverTotal("basic"), 1);
    EXPECT_EQ(count(0), "4");
    ASSERT_NE(reveal(), nullptr);
}

TEST_F(BallMachineDialogTest, AnExpiredRetryTakesTheCommittedProfile)
{
    enterWithCharacter();
    giveItem(1001, 5);
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    GatewayFault lost;
    lost.dropConnection = true;
    lost.applyFirst = true;
    lost.times = 1;
    server().admin().setGatewayFault("ball-machine.spin", lost);
    spin("basic", 1);
    EXPECT_EQ(count(0), "5") << "the lost reply told the dialog nothing";

    // One day ahead, for the client's wall clock only; the server's clock is not touched.
    const int64_t later = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count()
        + 24LL * 3600 * 1000;
    // Captures by value because the clock stays installed after the test body ends: TearDown still
    // waits for requests before it clears it.
    api().setWallClock([later] { return later; });
    const int updatesBefore = profileUpdates;
    spin("basic", 1);
    EXPECT_EQ(count(0), "4") << "the session's committed profile";
    // The failed retry still hands over a profile, and does so exactly once. The server's total of
    // 1 below shows that no second draw was made.
    EXPECT_EQ(profileUpdates, updatesBefore + 1);
    EXPECT_FALSE(toastText().empty());
    EXPECT_FALSE(dialog->isSpinInFlight());
    EXPECT_EQ(serverTotal("basic"), 1);
}

TEST_F(BallMachineDialogTest, AMalformedReplyFailsTheDraw)
{
    enterWithCharacter();
    ASSERT_NE(open(), nullptr);
    GatewayFault broken;
    broken.status = 200;
    // Status and success flag both claim a good draw, but there are no rewards and the state is
    // empty, so the failure has to come from checking the contents.
    broken.body = std::string(R"({"success":true,"rewards":[],"state":{}})");
    broken.times = 1;
    server().admin().setGatewayFault("ball-machine.spin", broken);
    spin("premium", 1);
    EXPECT_FALSE(toastText().empty());
    EXPECT_FALSE(dialog->isSpinInFlight());
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(reveal(30), nullptr);
}

TEST_F(BallMachineDialogTest, WhileADrawIsOutTheDialogRefusesToCloseOrDrawAgain)
{
    enterWithCharacter();
    ASSERT_NE(open(), nullptr);
    const size_t clicksBefore = clicks();
    // Calls the dialog directly, since spin() would wait for the reply and the request has to be
    // still out for the checks below.
    dialog->performSpin("premium", 1);
    EXPECT_FALSE(buttonsEnabled());
    dialog->performSpin("premium", 1);
    EXPECT_EQ(clicks(), clicksBefore + 1) << "the second press does nothing, not even click";
    dialog->dismiss();
    EXPECT_FALSE(dialog->isClosing());
    ASSERT_TRUE(settle());
    // Of the two presses only the first reached the server.
    EXPECT_EQ(serverTotal("premium"), 1);
    BallMachineRewardDialog* shown = reveal();
    ASSERT_NE(shown, nullptr);
    dialog->dismiss();
    EXPECT_FALSE(dialog->isClosing()) << "refused while the reveal is open";
    ASSERT_TRUE(closeReveal(shown));
    dialog->dismiss();
    dialog->dismiss();
    advance(0.3f);
    EXPECT_FALSE(dialog->isVisible());
    // Both closing callbacks given in open() raise this same counter, so 1 means that the second
    // dismiss did nothing and that only one of the two callbacks ran.
    EXPECT_EQ(closedCount, 1);
}

TEST_F(BallMachineDialogTest, AReplyAfterTheDialogLeftOnlyReleasesIt)
{
    enterWithCharacter();
    ASSERT_NE(open(), nullptr);
    dialog->performSpin("premium", 1);
    dialog->removeFromParent();
    // Read after the removal, so the parent's reference is already gone and the drop by one below
    // can be put down to the request. The fixture's own reference keeps the dialog alive
    // throughout.
    const unsigned held = dialog->getReferenceCount();
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialog->getReferenceCount(), held - 1) << "the reply released its hold";
    EXPECT_TRUE(dialog->isSpinInFlight()) << "until the next present";
    // Fails only if the late reply was written into the state; a loaded state that still has its
    // old total is fine.
    EXPECT_FALSE(dialog->isStateLoaded() && dialog->machineState().premiumTotalSpins == 1);
    advance(1.0f);
    EXPECT_NE(dynamic_cast<BallMachineRewardDialog*>(harness.director()->getRunningScene()), scene);
    EXPECT_EQ(harness.director()->getRunningScene(), scene) << "no reveal";
}

TEST_F(BallMachineDialogTest, ARefusalAfterTheDialogLeftOnlyReleasesItUntilTheNextPresent)
{
    enterWithCharacter();
    giveItem(1001, 5);
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    GatewayFault down;
    down.status = 503;
    down.code = "SERVICE_UNAVAILABLE";
    down.times = 1;
    server().admin().setGatewayFault("ball-machine.spin", down);
    const int updates = profileUpdates;
    dialog->performSpin("basic", 1);
    ASSERT_TRUE(dialog->isSpinInFlight());
    dialog->removeFromParent();
    const unsigned held = dialog->getReferenceCount();
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_EQ(dialog->getReferenceCount(), held - 1) << "the reply released its hold";
    EXPECT_TRUE(dialog->isSpinInFlight()) << "a refusal the dialog did not see unlocks nothing";
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(profileUpdates, updates);
    // Shown again, it may draw.
    scene->addChild(dialog, 112);
    dialog->present([this] { ++closedCount; }, {});
    // Checked before any further step, so it is present itself that lifts the lock, not the state
    // reply that follows.
    EXPECT_FALSE(dialog->isSpinInFlight());
    EXPECT_TRUE(pump([&] { return dialog->isStateLoaded(); }));
    spin("basic", 1);
    // The fault was used up by the first attempt, so this draw succeeds, and a total of 1 shows
    // that the refused one was not counted.
    EXPECT_EQ(serverTotal("basic"), 1);
}

TEST_F(BallMachineDialogTest, TheRevealDrawsAgainAndExpandsAFullStorage)
{
    CharacterProfile profile = enterWithCharacter();
    giveItem(1001, 5);
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    spin("basic", 1);
    BallMachineRewardDialog* shown = reveal();
    ASSERT_NE(shown, nullptr);
    // The steps of the reveal called below need its show to have begun, which may come some frames
    // after the scene is running.
    ASSERT_TRUE(stepUntil([&] { return shown->isRevealStarted(); }));

    // A draw again through the reveal: no animation, no dialog toast.
    shown->onSpotlightContinue();
    shown->onDrawAgainClicked();
    ASSERT_TRUE(settle());
    // 5 granted, one spent from the dialog and one from the reveal.
    EXPECT_EQ(serverTickets(1001), 3);
    EXPECT_EQ(count(0), "3");
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(dialog->machineViews()[0].spinAnimation, nullptr);
    // The lock covers the whole time the reveal is open, not just a single request.
    EXPECT_TRUE(dialog->isSpinInFlight());

    // A full storage: the server refuses the draw, the reveal offers the expansion.
    const int64_t pets = static_cast<int64_t>(refreshProfile().pets.size());
    // Setting the capacity to the number of pets owned leaves no free place, so even a single draw
    // does not fit.
    onServer([&](auto& tx, int64_t character) {
        tx.exec("UPDATE characters SET max_pet = ?2 WHERE id = ?1", character, pets);
    });
    // Sets a round balance, against which the price of the expansion is checked at the end.
    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", 1000, true); });
    bool answered = false;
    qarn::network::ApiError full;
    api().spinBallMachine(api().session().accountId, "basic", 1, [&](bool ok, const auto&, const auto& e) {
        EXPECT_FALSE(ok);
        full = e;
        answered = true;
    });
    ASSERT_TRUE(pump([&] { return answered; }));
    EXPECT_EQ(full.code, "PET_INVENTORY_FULL");
    EXPECT_EQ(serverTickets(1001), 3) << "nothing charged";

    RewardDialogOptions options = shown->currentOptions();
    // The capacity was changed behind the reveal's back, so it has to be told that the storage is
    // full. Only then does drawing again bring up the confirmation.
    options.petCount = static_cast<int32_t>(pets);
    options.petCapacity = static_cast<int32_t>(pets);
    shown->setOptions(options);
    shown->onDrawAgainClicked();
    auto* confirm =
        dynamic_cast<AssetUpdateDialog*>(shown->getChildByName(BallMachineRewardDialog::kStorageConfirmName));
    ASSERT_NE(confirm, nullptr);
    // Taken from the capacity before the expansion, the one the player is asked to pay for.
    const int64_t price = BallMachineRewardDialog::storageExpansionPrice(static_cast<int32_t>(pets));
    confirm->onAction(nullptr);
    ASSERT_TRUE(settle());
    // The reply alone may not clear the flag, so frames are stepped until the reveal reports that
    // it is done.
    ASSERT_TRUE(stepUntil([&] { return !shown->isExpansionInFlight(); }));
    EXPECT_EQ(shown->currentOptions().petCapacity, pets + 10) << "the new capacity, delivered";
    EXPECT_EQ(dialog->currentProfile().maxPet, pets + 10);
    EXPECT_EQ(serverDiamonds(), 1000 - price)
        << "the reveal's price is the server's";
    (void)profile;
}

} // namespace
} // namespace ballmachinetest
