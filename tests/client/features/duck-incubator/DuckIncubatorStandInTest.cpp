// The incubator against the stand-in: the rules it loads, what a hatch or fuse sends and changes on
// the server, price changes, the ten-times batches, errors, the waiting gate and closing.
#include "DuckFixture.h"

#include "features/duck-incubator/DuckRewardReveal.h"
#include "FaultTable.h"

namespace ducktest {
namespace {

// The tests share one path: prepare() sets up the character on the server, open() shows the dialog
// with that profile, the slots are filled, handleHatchOrFuse() or handleHatchTen() raises the
// confirmation, confirm() accepts it, and settleOperation() runs until the request is over.
// Results are then read on both sides, from the dialog and from the server.
class DuckStandIn : public DuckTest {
protected:
    // A character with pets of these templates on the bench and the coins; the refreshed profile.
    CharacterProfile prepare(const std::vector<int32_t>& benchTemplates, int64_t coins, int vip = 0)
    {
        // The character has to be entered first, as the pets, coins and VIP level are given to it.
        // The profile is read last, so that it contains all of them.
        enterWithCharacter();
        for (int32_t templateId : benchTemplates)
            bench.push_back(addBenchPet(templateId));
        setCoins(coins);
        setVip(vip);
        return refreshProfile();
    }
    // Runs the reply through the waiting gate and the result animations.
    bool settleOperation()
    {
        // Both conditions are needed. The dialog can count its request as out after the reply has
        // arrived, and the queue can still be busy with a further request. Neither covers the
        // reward animation, so tests that need it to be over wait on isAnimating() themselves.
        return stepUntil([&] { return !dialog->isRequestInFlight() && !api().requestQueue().inFlight(); });
    }
    // Pet ids in the order of the templates given to prepare(), which appends and does not clear.
    // A test that calls prepare() again has to empty this first.
    std::vector<int64_t> bench;
};

TEST_F(DuckStandIn, RulesLoadWithTheServersPrices)
{
    ASSERT_NE(open(prepare({}, 5000)), nullptr);
    const auto& ranks = dialog->rulesState().ranks;
    // The list counts from 0 while the admin calls count ranks from 1: a price set for rank 1
    // shows up in ranks[0]. The last entry, ranks[6], has a fuse cost of 0.
    ASSERT_EQ(ranks.size(), 7u);
    EXPECT_EQ(ranks[0].rank, "D");
    EXPECT_EQ(ranks[0].cardTemplateId, 10000);
    EXPECT_EQ(ranks[0].hatchCoinCost, 1000);
    EXPECT_EQ(ranks[5].fuseResultCardTemplateId, 70000);
    EXPECT_EQ(ranks[6].fuseCoinCost, 0);
    EXPECT_EQ(dialog->rulesState().fuseMaterialQuantity, 6);
}

TEST_F(DuckStandIn, ASingleHatchSendsTheRulesPriceSpendsCoinsAndTurnsTwoPetsIntoACard)
{
    // The operator's price differs from the built-in preview: only the server's price goes through.
    ASSERT_TRUE(server().admin().setDuckIncubatorPrice(1, 1200, 5000));
    // The price is set before opening, so the rules the dialog reads already say 1200 and the
    // hatch passes without a second confirmation.
    ASSERT_NE(open(prepare({11102, 11201}, 5000)), nullptr);
    const int64_t petsBefore = serverPets();
    dialog->setPetSlots(bench[0], bench[1]);
    dialog->refreshMaterialSlots();
    EXPECT_EQ(dialog->costText()->getString(), "1200");
    dialog->handleHatchOrFuse();
    EXPECT_EQ(confirmationText(), "Xác nhận ấp 2 T.linh thành thẻ Vịt con?\nChi phí: 1200");
    ASSERT_TRUE(confirm());
    EXPECT_TRUE(dialog->isRequestInFlight());
    ASSERT_TRUE(settleOperation());
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(serverCoins(), 5000 - 1200);
    EXPECT_EQ(serverPets(), petsBefore - 2);
    EXPECT_EQ(serverCards(10000), 1);
    // The reveal comes up some time after the request has ended, so it needs a wait of its own.
    ASSERT_TRUE(stepUntil([&] { return dialog->openRewardReveal() != nullptr; }));
    EXPECT_GE(profileUpdates, 1);
    EXPECT_EQ(lastProfile.coins, 3800);
    EXPECT_TRUE(dialog->isAnimating());
    // The sequence stays open as long as the popup does. Only after it is dismissed does
    // isAnimating() turn false, and the slots are checked after that.
    dialog->openRewardReveal()->dismiss();
    ASSERT_TRUE(stepUntil([&] { return !dialog->isAnimating(); }));
    EXPECT_EQ(dialog->petSlots()[0], 0) << "the slots are emptied after the reveal";
}

TEST_F(DuckStandIn, AnOperatorPriceChangeRefusesSinglesAndTensAndReloadsTheRules)
{
    // Ten hatches take two pets each, hence 20. The 50000 coins cover the dearest batch here, 10 x
    // 1400 = 14000, so a refusal cannot come from a lack of coins.
    std::vector<int32_t> pets(20, 11102);
    ASSERT_NE(open(prepare(pets, 50000, 4)), nullptr);
    // Changed after opening: the dialog still holds the price of 1000 while the server now asks
    // 1300.
    ASSERT_TRUE(server().admin().setDuckIncubatorPrice(1, 1300, 5000));

    struct Case {
        const char* name;
        bool ten;
    } cases[] = {{"single", false}, {"ten", true}};
    // The order of the cases matters. The single hatch is refused at 1000 against 1300 and the
    // dialog reloads 1300. The ten-times batch then confirms 10 x 1300 = 13000 while the server
    // has moved on to 1400. As both are refused, the pets and coins last for both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reload from the case before must be finished before the price moves again. Otherwise
        // the dialog could read 1400 straight away and there would be no difference left to
        // refuse.
        ASSERT_TRUE(stepUntil([&] { return dialog->areRulesLoaded() && dialog->isProfileSynced(); }));
        ASSERT_TRUE(server().admin().setDuckIncubatorPrice(1, c.ten ? 1400 : 1300, 5000));
        if (c.ten) {
            dialog->handleHatchTen();
            EXPECT_EQ(confirmationText(), "Ấp vịt 10 lần?\nTiêu hao 20 pet: 20 D\nChi phí: 13000");
        } else {
            dialog->setPetSlots(bench[0], bench[1]);
            dialog->refreshMaterialSlots();
            dialog->handleHatchOrFuse();
        }
        ASSERT_TRUE(confirm());
        ASSERT_TRUE(settleOperation());
        EXPECT_EQ(toastText(), "Giá đã thay đổi. Vui lòng xác nhận lại tổng tiền.");
        EXPECT_EQ(serverCoins(), 50000);
        ASSERT_TRUE(stepUntil([&] { return dialog->areRulesLoaded(); }));
        EXPECT_EQ(dialog->rulesState().ranks[0].hatchCoinCost, c.ten ? 1400 : 1300);
    }
}

TEST_F(DuckStandIn, ASingleFuseStatesTheConfirmedPriceAndGoesThroughAtTheReloadedOne)
{
    enterWithCharacter();
    // Six cards are exactly one fuse, so the count on the server is either 6 (refused) or 0
    // (done).
    giveItem(10000, 6);
    setCoins(20000);
    ASSERT_NE(open(refreshProfile()), nullptr);
    // Only the fuse price moves, from 5000 to 5600, and only after the dialog has read its rules.
    ASSERT_TRUE(server().admin().setDuckIncubatorPrice(1, 1000, 5600));
    dialog->selectTab(Tab::Fuse);
    dialog->handleAutoSelect();
    EXPECT_EQ(dialog->costText()->getString(), "5000") << "the rules as loaded";
    dialog->handleHatchOrFuse();
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(settleOperation());
    EXPECT_EQ(toastText(), "Giá đã thay đổi. Vui lòng xác nhận lại tổng tiền.");
    EXPECT_EQ(serverCards(10000), 6) << "nothing was charged at a price the player did not confirm";
    ASSERT_TRUE(stepUntil([&] { return dialog->areRulesLoaded() && dialog->isProfileSynced(); }));
    EXPECT_EQ(dialog->costText()->getString(), "5600");
    // No second auto select: the refusal left the cards in their slots, and the same fuse is asked
    // for again at the new price.
    dialog->handleHatchOrFuse();
    EXPECT_EQ(confirmationText(), "Xác nhận hợp 6 thẻ Vịt con thành thẻ Vịt con cấp cao hơn?\nChi phí: 5600");
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(settleOperation());
    EXPECT_EQ(serverCoins(), 20000 - 5600);
    EXPECT_EQ(serverCards(10000), 0);
    EXPECT_EQ(serverCards(20000), 1);
}

// Confirmed at the preview price before the rules arrive, the hatch is not sent at the server's
// other price: the confirmation comes back with it, and only that one is charged.
TEST_F(DuckStandIn, APriceThatArrivesAfterTheConfirmationIsConfirmedAgain)
{
    ASSERT_TRUE(server().admin().setDuckIncubatorPrice(1, 1200, 5000));
    const CharacterProfile profile = prepare({11102, 11201}, 5000);
    // The second argument keeps open() from waiting for the rules, so the dialog still works with
    // its built-in price of 1000.
    ASSERT_NE(open(profile, false), nullptr);
    ASSERT_FALSE(dialog->areRulesLoaded());
    dialog->setPetSlots(bench[0], bench[1]);
    dialog->refreshMaterialSlots();
    dialog->handleHatchOrFuse();
    EXPECT_EQ(confirmationText(), "Xác nhận ấp 2 T.linh thành thẻ Vịt con?\nChi phí: 1000");
    // The rules come in while the confirmation is already up with the old price.
    ASSERT_TRUE(stepUntil([&] { return dialog->areRulesLoaded(); }));
    // This confirm() sends nothing. The price accepted, 1000, no longer matches the rules, 1200,
    // so a new confirmation replaces the first and the coins stay at 5000.
    ASSERT_TRUE(confirm());
    EXPECT_FALSE(dialog->isRequestInFlight());
    EXPECT_EQ(confirmationText(), "Xác nhận ấp 2 T.linh thành thẻ Vịt con?\nChi phí: 1200");
    EXPECT_EQ(serverCoins(), 5000);
    ASSERT_TRUE(confirm());
    EXPECT_TRUE(dialog->isRequestInFlight());
    ASSERT_TRUE(settleOperation());
    EXPECT_EQ(serverCoins(), 5000 - 1200);
    EXPECT_EQ(serverCards(10000), 1);
}

TEST_F(DuckStandIn, TenTimesSendsThePlanAndShowsTheRewardGrid)
{
    struct Case {
        const char* name;
        Tab tab;
    } cases[] = {{"hatch", Tab::Hatch}, {"fuse", Tab::Fuse}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hatch case needs 10 x 2 = 20 pets and the fuse case none; that one gets 10 x 6 = 60
        // cards below.
        std::vector<int32_t> pets(c.tab == Tab::Hatch ? 20 : 0, 11102);
        const CharacterProfile profile = prepare(pets, 100000, 4);
        if (c.tab == Tab::Fuse) {
            giveItem(10000, 60);
        }
        // The fuse cards were given after prepare() had read the profile, so it is read again; the
        // dialog would not know of them otherwise.
        ASSERT_NE(open(c.tab == Tab::Fuse ? refreshProfile() : profile), nullptr);
        dialog->selectTab(c.tab);
        dialog->handleHatchTen();
        const int64_t cost = c.tab == Tab::Hatch ? 10 * 1000 : 10 * 5000;
        ASSERT_NE(dialog->confirmationLayer(), nullptr) << toastText();
        // Only the cost is looked for, as the rest of the text differs between hatch and fuse.
        EXPECT_NE(confirmationText().find("Chi phí: " + std::to_string(cost)), std::string::npos) << confirmationText();
        ASSERT_TRUE(confirm());
        ASSERT_TRUE(settleOperation());
        EXPECT_EQ(serverCoins(), 100000 - cost);
        if (c.tab == Tab::Hatch) {
            EXPECT_EQ(serverCards(10000), 10);
        } else {
            EXPECT_EQ(serverCards(10000), 0);
            EXPECT_EQ(serverCards(20000), 10);
        }
        EXPECT_NE(dialog->getChildByName(DuckIncubatorDialog::kRewardGridName), nullptr);
        EXPECT_TRUE(dialog->isProfileSynced());
        EXPECT_EQ(lastProfile.coins, 100000 - cost);
        // The next case must start from nothing. The dialog loses the scene's reference and then
        // the test's, and the pointer is cleared so that it is not used again. The session is
        // dropped so that prepare() enters anew: the fuse case expects 0 cards of 10000 at its
        // end, which the 10 won by the hatch case would spoil.
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
        bench.clear();
        api().clearSession();
    }
}

TEST_F(DuckStandIn, ServerErrorsAndMalformedRepliesKeepTheSlots)
{
    struct Case {
        const char* name;
        qarn::server::GatewayFault fault;
        bool expectServerText;
    };
    qarn::server::GatewayFault refused;
    refused.status = 409;
    refused.code = "INSUFFICIENT_DUCK_CARDS";
    qarn::server::GatewayFault malformed;
    malformed.status = 200;
    // The status says success, so the failure has to be found while reading the body: "rewards" is
    // a string and the closing brace is missing.
    malformed.body = std::string("{\"success\":true,\"rewards\":\"nope\"");
    const Case cases[] = {{"refusal", refused, true}, {"malformed", malformed, false}};
    ASSERT_NE(open(prepare({11102, 11201}, 5000)), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().admin().setGatewayFault("duck-incubator.hatch", c.fault);
        // Filled anew in each case, so that the second does not depend on what the first left in
        // the slots.
        dialog->setPetSlots(bench[0], bench[1]);
        dialog->refreshMaterialSlots();
        dialog->handleHatchOrFuse();
        ASSERT_TRUE(confirm());
        ASSERT_TRUE(settleOperation());
        EXPECT_FALSE(toastText().empty());
        EXPECT_FALSE(dialog->isAnimating());
        EXPECT_EQ(dialog->petSlots()[0], bench[0]) << "a failure keeps the slots";
        // The button works again after a failure, so the player can retry with the same pets.
        EXPECT_TRUE(dialog->actionMenuItem()->isEnabled());
        EXPECT_EQ(serverCoins(), 5000);
        // The toast has to be gone before the next case as well, or its check for a text that is
        // not empty would pass on the old one.
        server().admin().clearFaults();
        harness.step(3.f); // the toast goes
    }
}

TEST_F(DuckStandIn, AReplyWithoutAnIconRevealsTheDefaultIconOfItsCard)
{
    ASSERT_NE(open(prepare({11102, 11201}, 5000)), nullptr);
    // A made-up success: the card is 30000 and not the 10000 that a real hatch of these pets
    // gives, so the icon can only come from this reply.
    qarn::server::GatewayFault answer;
    answer.status = 200;
    answer.body = std::string(R"({"success":true,"operation":"hatch","rank":"B","coinCost":0,)"
                              R"("rewardItemTemplateId":30000,"rewardIconId":0,"rewardQuantity":1,"rewards":[]})");
    server().admin().setGatewayFault("duck-incubator.hatch", answer);
    dialog->setPetSlots(bench[0], bench[1]);
    dialog->refreshMaterialSlots();
    dialog->handleHatchOrFuse();
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(settleOperation());
    // Only a known icon (3000011, card x 100 + 11) makes a popup; an icon of 0 would end the sequence.
    ASSERT_TRUE(stepUntil([&] { return dialog->openRewardReveal() != nullptr || !dialog->isAnimating(); }));
    // The wait above ends with a popup or with the sequence over; this tells which of the two it
    // was.
    EXPECT_NE(dialog->openRewardReveal(), nullptr);
    EXPECT_GE(profileUpdates, 1) << "the profile read again, the reply carrying none";
}

// A logout takes the incubator off the scene with a hatch out: its answer, a success or a refusal,
// only ends the request and the hold; no profile, toast or animation follows.
TEST_F(DuckStandIn, AReplyAfterTheDialogLeftOnlyClearsTheRequest)
{
    qarn::server::GatewayFault refused;
    refused.status = 409;
    refused.code = "INSUFFICIENT_DUCK_CARDS";
    // The refusal comes first because it leaves both pets on the server for the success that
    // follows. The card count is therefore 0 after the first case and 1 after the second.
    const struct {
        const char* what;
        bool refuse;
        int64_t cards;
    } cases[] = {{"a refusal", true, 0}, {"a success", false, 1}};
    ASSERT_NE(open(prepare({11102, 11201}, 5000)), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().admin().clearFaults();
        if (c.refuse)
            server().admin().setGatewayFault("duck-incubator.hatch", refused);
        // The first case took the dialog off the scene, and the test's own reference kept it
        // alive. For the second it is added and presented again, and has to read its rules anew.
        if (dialog->getParent() == nullptr) {
            scene->addChild(dialog, 114);
            dialog->present([this] { ++closedCount; });
            ASSERT_TRUE(pump([&] { return dialog->areRulesLoaded(); }));
        }
        dialog->setPetSlots(bench[0], bench[1]);
        dialog->refreshMaterialSlots();
        // Earlier requests must be finished before the counts are taken, or their profile updates
        // and references would be mixed up with those of the hatch.
        ASSERT_TRUE(settle());
        const int updates = profileUpdates;
        const unsigned int references = dialog->getReferenceCount();
        dialog->handleHatchOrFuse();
        ASSERT_TRUE(confirm());
        ASSERT_TRUE(dialog->isRequestInFlight());
        EXPECT_EQ(dialog->getReferenceCount(), references + 1) << "the request holds the dialog";
        // Taken off while the request is out. From a starting count of n, the request made it n +
        // 1; losing the scene's hold and then the request's leaves n - 1.
        dialog->removeFromParent();
        ASSERT_TRUE(settle());
        // 120 steps of 1/30 s are four seconds, time for a toast, reveal or late update to appear
        // if one had been started.
        for (int i = 0; i < 120; ++i)
            harness.step(1.f / 30);
        EXPECT_FALSE(dialog->isRequestInFlight());
        EXPECT_EQ(dialog->getChildByName(DuckIncubatorDialog::kWaitingName), nullptr);
        EXPECT_EQ(dialog->getReferenceCount(), references - 1) << "only the scene's hold is gone";
        EXPECT_EQ(profileUpdates, updates);
        EXPECT_FALSE(dialog->isAnimating());
        // This holds for the refusal too, which does raise a toast when the dialog is still on the
        // scene.
        EXPECT_EQ(toastText(), "");
        EXPECT_EQ(serverCards(10000), c.cards) << "the server did what it answered";
    }
}

TEST_F(DuckStandIn, AFastReplyWaitsForTheFirstPassOfTheWaitingAnimationAndCloseIsRefusedMeanwhile)
{
    ASSERT_NE(open(prepare({11102, 11201}, 5000)), nullptr);
    dialog->setPetSlots(bench[0], bench[1]);
    dialog->refreshMaterialSlots();
    dialog->handleHatchOrFuse();
    ASSERT_TRUE(confirm());
    ASSERT_NE(dialog->getChildByName(DuckIncubatorDialog::kWaitingName), nullptr);
    // The reply arrives without the clock moving: it waits.
    ASSERT_TRUE(pump([] { return !api().requestQueue().inFlight(); }));
    // The queue is empty, yet the dialog still counts the request as out: the reply is kept until
    // the waiting animation has played once.
    EXPECT_TRUE(dialog->isRequestInFlight());
    EXPECT_NE(dialog->getChildByName(DuckIncubatorDialog::kWaitingName), nullptr);
    dialog->dismiss();
    // Half a second gives a close that had wrongly begun time to show.
    harness.step(0.5f);
    EXPECT_TRUE(dialog->isVisible()) << "closing is refused while a request is out";
    EXPECT_EQ(closedCount, 0);
    // Once the pass has played, the reply is applied.
    ASSERT_TRUE(stepUntil([&] { return !dialog->isRequestInFlight(); }, 5.f));
    EXPECT_EQ(dialog->getChildByName(DuckIncubatorDialog::kWaitingName), nullptr);
    EXPECT_TRUE(dialog->isAnimating());
    // Closing during the animation cancels it and empties the slots.
    dialog->dismiss();
    // The closed callback comes some time after dismiss(), so it is waited for. The count of 1
    // also shows that the refused attempt did not call it later.
    ASSERT_TRUE(stepUntil([&] { return closedCount == 1; }));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isAnimating());
    EXPECT_EQ(dialog->petSlots()[0], 0);
}

} // namespace
} // namespace ducktest
