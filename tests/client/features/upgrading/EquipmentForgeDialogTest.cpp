// The equipment forge against the stand-in: the free craft's countdown, the pity texts, the client
// checks before a craft, the craft and its reveal, and the failures the server or the link give.
#include "ForgeTestFixture.h"

#include "localization/LocalizedText.h"
#include "2d/CCSprite.h"
#include "renderer/CCTexture2D.h"

namespace inventorytest {
namespace {

namespace vi = qarn::localization::vi;
using qarn::localization::localVi;

// Checks the forge's plain helpers on hand-built bags, with no dialog and no server.
TEST(ForgeValues, OwnedCountsFreeSlotsAndTheCountdownFormat)
{
    CharacterProfile profile;
    CharacterInventoryItem negative = item(3, 1070, 2, 4);
    negative.quantity = -5;
    profile.inventories = {bag("props", 50, {item(1, 1070, 2, 4), item(2, 1070, 2, 6), negative, item(4, 1071, 2, 9)}),
                           bag("props", 50, {item(5, 1070, 2, 3)}), bag("fragment", 50, {item(6, 1070, 8, 100)})};
    // The stacks add up as 4 + 6 + 0 + 3 = 13. The negative stack does not lower the sum, and the
    // 100 in the fragment bag are not counted although they share the template.
    EXPECT_EQ(EquipmentForgeDialog::ownedCount(profile, 1070), 13) << "every props stack, negatives as 0";
    EXPECT_EQ(EquipmentForgeDialog::ownedCount(profile, 1071), 9);
    EXPECT_EQ(EquipmentForgeDialog::freeEquipmentSlots(profile), 0) << "no equipment bag";
    std::vector<CharacterInventoryItem> pieces(95, item(10, 1101, 1, 1));
    profile.inventories.push_back(bag("equipment", 100, pieces));
    // A second equipment bag with 500 empty slots is added to show that it is ignored: the result
    // stays 100 - 95 = 5.
    profile.inventories.push_back(bag("equipment", 500, {}));
    EXPECT_EQ(EquipmentForgeDialog::freeEquipmentSlots(profile), 5) << "the first equipment bag";
    // Index 3 is the first equipment bag. It now holds 95 pieces in 90 slots, and the result stops
    // at 0 instead of going to -5.
    profile.inventories[3].maxSlots = 90;
    EXPECT_EQ(EquipmentForgeDialog::freeEquipmentSlots(profile), 0);

    // Hours are not wrapped into days: 100000 seconds are 27 hours, 46 minutes and 40 seconds.
    // Times below 0 read as zero.
    const std::pair<int64_t, const char*> times[] = {
        {90, "00:01:30"}, {1, "00:00:01"}, {0, "00:00:00"}, {-4, "00:00:00"}, {100000, "27:46:40"}};
    for (const auto& [seconds, shown] : times)
        EXPECT_EQ(qarn::forge::formatForgeCountdown(seconds), shown) << seconds;
}

// Steps through a 90 second wait and records each call of the free craft callback. It must be
// called with the remaining time once the state is loaded and with 0 when the wait ends, but not
// on the ticks between.
TEST_F(ForgeTest, TheFreeCraftCountsDownAndIsAnnouncedOnce)
{
    CharacterProfile profile = freshForge(90);
    profile.diamonds = 1234;
    ASSERT_NE(openForge(profile), nullptr);
    // Until the state's answer is in, the labels show placeholders and no made-up numbers.
    EXPECT_EQ(text(forge->labels().freeCountdown), localVi[vi::kForgeStateLoading]);
    EXPECT_EQ(text(forge->labels().advancedPity), localVi[vi::kForgeNoValue]);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(forge->stateLoaded());
    EXPECT_EQ(text(forge->labels().freeCountdown), std::string(localVi[vi::kForgeFreeIn]) + "00:01:30");
    EXPECT_EQ(text(forge->labels().diamonds), "1.2K") << "the lobby's compact numbers";
    EXPECT_EQ(freeCalls, (std::vector<int64_t>{90}));
    EXPECT_FALSE(forge->freeCraftLabelShown());
    // Stops one second short of the end, where the label has moved on but the callback must still
    // have just its first call.
    passSeconds(89);
    EXPECT_EQ(text(forge->labels().freeCountdown), std::string(localVi[vi::kForgeFreeIn]) + "00:00:01");
    EXPECT_EQ(freeCalls.size(), 1u);
    passSeconds(1);
    EXPECT_EQ(text(forge->labels().freeCountdown), localVi[vi::kForgeFreeReady]);
    // The extra seconds run past the end, where a callback tied to every tick would report 0
    // again.
    passSeconds(3);
    EXPECT_EQ(freeCalls, (std::vector<int64_t>{90, 0})) << "0 exactly once";
    EXPECT_TRUE(forge->freeCraftLabelShown());
    ASSERT_NE(forge->freeCraftLabelSprite(), nullptr);
    // Textures are compared by pointer, so this relies on loadTexture giving the same texture for
    // the same path.
    EXPECT_EQ(forge->freeCraftLabelSprite()->getTexture(), forge->loadTexture("/assets/imgs/img11021.bin"));
}

// The advanced text counts down from 10 and the super text from 30, and both stop at 1. While the
// first bonus is unused the advanced text reads 1 with the SS ending, whatever the counter says.
TEST_F(ForgeTest, PityTextsNeverFallBelowOne)
{
    struct Case {
        int64_t sinceS;
        int64_t sinceSss;
        bool bonusUsed;
        std::string advanced;
        std::string super;
    };
    const std::string prefix = localVi[vi::kForgePityPrefix];
    // Row by row: 4 crafts are ignored because the bonus is open; 10 - 3 = 7 and 30 - 12 = 18; 10
    // - 10 and 30 - 30 are raised to 1; 10 - 50 is raised to 1 as well, while 30 - 29 is 1 by
    // itself.
    const Case cases[] = {
        {4, 0, false, prefix + "1" + localVi[vi::kForgePitySs], prefix + "30" + localVi[vi::kForgePitySss]},
        {3, 12, true, prefix + "7" + localVi[vi::kForgePitySPlus], prefix + "18" + localVi[vi::kForgePitySss]},
        {10, 30, true, prefix + "1" + localVi[vi::kForgePitySPlus], prefix + "1" + localVi[vi::kForgePitySss]},
        {50, 29, true, prefix + "1" + localVi[vi::kForgePitySPlus], prefix + "1" + localVi[vi::kForgePitySss]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advanced);
        ASSERT_NE(openForge(freshForge(60, c.sinceS, c.sinceSss, c.bonusUsed)), nullptr);
        ASSERT_TRUE(settle());
        EXPECT_EQ(text(forge->labels().advancedPity), c.advanced);
        EXPECT_EQ(text(forge->labels().superPity), c.super);
        // Each round drops its dialog and its session, because the next one opens a new forge for
        // a new character.
        forge->removeFromParent();
        forge->release();
        forge = nullptr;
        api().clearSession();
    }
}

// Feeds made-up bags to the forge and checks which refusal wins. Room in the equipment bag comes
// first, then the material or the diamonds, and a refused craft sends nothing and opens no
// overlay.
TEST_F(ForgeTest, ChecksRunInOrderBeforeAnythingIsSent)
{
    const CharacterProfile fresh = freshForge(0);
    ASSERT_NE(openForge(fresh), nullptr);
    ASSERT_TRUE(settle());
    // Each case replaces the bags of the same account; "" means the craft went out.
    struct Case {
        const char* name;
        int freeSlots; // -1: no equipment bag
        std::vector<int32_t> basicStacks;
        int64_t diamonds;
        int kind;
        int32_t count;
        std::string toast;
    };
    const std::string full = localVi[vi::kRefreshInventoryFull];
    const std::string material = localVi[vi::kForgeNoMaterial];
    const std::string diamonds = localVi[vi::kRefreshNotEnoughDiamonds];
    // The first row has material enough for ten, so only the missing room can refuse it. Stacks of
    // 4, 6 and -3 count as 10 and pass, while 4, 5 and -3 count as 9 and fail. The single advanced
    // craft passes without diamonds because the free one is ready, but ten are paid for and 899
    // diamonds do not reach.
    const Case cases[] = {
        {"ten into five free slots", 5, {10}, 0, EquipmentForgeDialog::Basic, 10, full},
        {"one into five free slots", 5, {10}, 0, EquipmentForgeDialog::Basic, 1, ""},
        {"no equipment bag", -1, {10}, 0, EquipmentForgeDialog::Basic, 1, full},
        {"stacks summed", 20, {4, 6, -3}, 0, EquipmentForgeDialog::Basic, 10, ""},
        {"stacks short", 20, {4, 5, -3}, 0, EquipmentForgeDialog::Basic, 10, material},
        {"free single without diamonds", 20, {}, 0, EquipmentForgeDialog::Advanced, 1, ""},
        {"paid ten without diamonds", 20, {}, 899, EquipmentForgeDialog::Advanced, 10, diamonds},
        {"super without material", 20, {10}, 0, EquipmentForgeDialog::Super, 1, material},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterProfile profile = fresh;
        profile.diamonds = c.diamonds;
        profile.inventories.clear();
        // The bag always holds 95 pieces, and its size is set to leave the wanted number of slots
        // free.
        if (c.freeSlots >= 0)
            profile.inventories.push_back(
                bag("equipment", 95 + c.freeSlots, std::vector<CharacterInventoryItem>(95, item(1, 1101, 1, 1))));
        std::vector<CharacterInventoryItem> stacks;
        for (int32_t quantity : c.basicStacks)
            stacks.push_back(item(static_cast<int64_t>(stacks.size()) + 100, 1070, 2, quantity));
        profile.inventories.push_back(bag("props", 50, stacks));
        forge->setProfile(profile);
        // The account is the same, so setProfile must keep the loaded state; without it startCraft
        // would stop at the missing state before reaching these checks.
        ASSERT_TRUE(forge->stateLoaded());
        clearToast();
        // The transport counts over the whole test, so each case compares with the count at its
        // own start.
        const size_t sent = transport->count("equipment-forge.craft");
        forge->startCraft(c.kind, c.count);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(transport->count("equipment-forge.craft") - sent, c.toast.empty() ? 1u : 0u);
        EXPECT_EQ(forge->rewardDialog() != nullptr, c.toast.empty());
        if (forge->rewardDialog()) {
            // The forge may remove the overlay while the answer is played out, so it is retained
            // to keep the pointer usable for the checks below.
            forge->rewardDialog()->retain();
            EquipmentForgeRewardDialog* overlay = forge->rewardDialog();
            // The second call comes while the first craft is still out and must be dropped without
            // a request.
            forge->startCraft(c.kind, c.count);
            EXPECT_EQ(transport->count("equipment-forge.craft") - sent, 1u) << "one craft at a time";
            ASSERT_TRUE(settle());
            playOut();
            // Whatever the stand-in answered, the overlay is revealed or gone; confirm it.
            if (overlay->rewardsShown())
                overlay->dismiss();
            EXPECT_EQ(forge->rewardDialog(), nullptr);
            overlay->release();
            ASSERT_TRUE(settle());
        }
    }
}

// Holds back the state's answer while the account is switched, then lets it through. The late
// answer must not fill in the new account's labels. After the switch back, a craft without a state
// loads the state first.
TEST_F(ForgeTest, AStateNotLoadedIsLoadedOnACraftAndAnotherAccountsAnswerIsIgnored)
{
    const CharacterProfile fresh = freshForge(30);
    qarn::server::GatewayFault hold;
    hold.hold = true;
    // Only the first state request is held, so the load started by the craft further down is
    // answered normally.
    hold.times = 1;
    server().admin().setGatewayFault("equipment-forge.state", hold);
    ASSERT_NE(openForge(fresh), nullptr);
    // The switch must happen while the request is really out, so the test waits until the server
    // holds it.
    ASSERT_TRUE(server().admin().waitForHeld("equipment-forge.state", 1, std::chrono::seconds(10)));
    CharacterProfile other = fresh;
    other.accountId = fresh.accountId + 1000;
    forge->setProfile(other);
    server().admin().releaseHeld();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(forge->stateLoaded()) << "the answer was for the previous account";
    EXPECT_EQ(text(forge->labels().basicSingleCost), localVi[vi::kForgeNoValue]);
    EXPECT_EQ(text(forge->labels().freeCountdown), localVi[vi::kForgeStateLoading]);

    forge->setProfile(fresh);
    // This attempt is spent on loading the state. The craft is not sent by itself afterwards,
    // which the count of 0 at the end confirms.
    forge->startCraft(EquipmentForgeDialog::Basic, 1);
    EXPECT_EQ(toastText(), localVi[vi::kForgeStateMissing]);
    EXPECT_TRUE(forge->stateRequestInFlight());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(forge->stateLoaded());
    EXPECT_EQ(text(forge->labels().basicSingleCost), "x1");
    EXPECT_EQ(transport->count("equipment-forge.craft"), 0u);
}

// Holds the craft's answer to look at each stage in turn: request out, answer in but animation
// still running, pieces revealed, overlay confirmed. Closing the forge is refused at the first
// stage and works at the last.
TEST_F(ForgeTest, ABasicCraftRevealsThePieceAndMovesTheCounters)
{
    freshForge(3600, 3);
    give(1070, 10);
    // The material is given on the server, so the profile is fetched again before the forge opens
    // with it.
    const CharacterProfile profile = refreshProfile();
    ASSERT_NE(openForge(profile), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(text(forge->labels().basicOwned), "10");
    qarn::server::GatewayFault hold;
    hold.hold = true;
    hold.times = 1;
    server().admin().setGatewayFault("equipment-forge.craft", hold);
    forge->startCraft(EquipmentForgeDialog::Basic, 1);
    ASSERT_TRUE(server().admin().waitForHeld("equipment-forge.craft", 1, std::chrono::seconds(10)));
    EquipmentForgeRewardDialog* overlay = forge->rewardDialog();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 30);
    forge->dismiss();
    EXPECT_TRUE(forge->isVisible()) << "no closing while a craft is out";
    EXPECT_EQ(closedCount, 0);

    // The answer comes before the waiting animation has ended: the reveal waits for it.
    server().admin().releaseHeld();
    ASSERT_TRUE(settle());
    // The request is finished and the piece is already stored in the overlay, but it stays hidden
    // until the animation ends.
    EXPECT_FALSE(forge->craftInFlight());
    EXPECT_FALSE(overlay->rewardsShown());
    ASSERT_EQ(overlay->rewards().size(), 1u);
    playOut();
    EXPECT_TRUE(overlay->rewardsShown());
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(text(forge->labels().basicOwned), "9");
    EXPECT_EQ(EquipmentForgeDialog::freeEquipmentSlots(updated[0]), EquipmentForgeDialog::freeEquipmentSlots(profile) - 1);
    EXPECT_EQ(forge->state().basicTotalCrafts, 1);
    // The request is over by now, so it is the overlay still open that blocks a second craft.
    forge->startCraft(EquipmentForgeDialog::Basic, 1);
    EXPECT_EQ(transport->count("equipment-forge.craft"), 1u) << "the revealed pieces are confirmed first";
    overlay->dismiss();
    EXPECT_EQ(forge->rewardDialog(), nullptr);
    forge->dismiss();
    EXPECT_FALSE(forge->isVisible());
    EXPECT_EQ(closedCount, 1);
}

// Starts with the free craft ready and its bonus unused, and checks that one craft changes the
// pity text, the timer and the label together.
TEST_F(ForgeTest, TheFirstFreeCraftUsesTheBonusAndRestartsTheTimer)
{
    ASSERT_NE(openForge(freshForge(0, 0, 0, false)), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(text(forge->labels().advancedPity),
              std::string(localVi[vi::kForgePityPrefix]) + "1" + localVi[vi::kForgePitySs]);
    forge->startCraft(EquipmentForgeDialog::Advanced, 1);
    ASSERT_TRUE(settle());
    playOut();
    EquipmentForgeRewardDialog* overlay = forge->rewardDialog();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->rewardsShown());
    ASSERT_EQ(overlay->rewards().size(), 1u);
    EXPECT_GE(overlay->rewards()[0].rankId, 6) << "the first free craft's bonus";
    // With the bonus used the text switches to the S+ ending and shows the full 10, so no craft
    // counts towards it yet.
    EXPECT_EQ(text(forge->labels().advancedPity),
              std::string(localVi[vi::kForgePityPrefix]) + "10" + localVi[vi::kForgePitySPlus]);
    EXPECT_EQ(text(forge->labels().freeCountdown), std::string(localVi[vi::kForgeFreeIn]) + "24:00:00");
    // The callback gets the new wait in seconds: 24 * 3600 = 86400.
    EXPECT_EQ(freeCalls.back(), 86400);
    EXPECT_FALSE(forge->freeCraftLabelShown());
    EXPECT_EQ(updated.back().diamonds, forge->profile().diamonds);
}

// Loses a craft's answer and then tries again after a long pause. Both attempts must end with the
// overlay gone, a message shown and one more refreshed profile handed out.
TEST_F(ForgeTest, FailuresRemoveTheOverlayAndResynchronise)
{
    ASSERT_NE(openForge(freshForge(0)), nullptr);
    ASSERT_TRUE(settle());
    int64_t wallMs = kServerNowMs;
    // The test owns the clock the client reads, so minutes can pass without waiting. The lambda
    // refers to a local variable, and moving that variable moves the time.
    api().setWallClock([&wallMs] { return wallMs; });

    // A craft whose answer never comes keeps its request id for a repeat.
    qarn::server::GatewayFault drop;
    drop.dropConnection = true;
    drop.times = 1;
    server().admin().setGatewayFault("equipment-forge.craft", drop);
    forge->startCraft(EquipmentForgeDialog::Advanced, 1);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(playOut());
    // The first settle brings in the lost connection and playOut ends the animation; this one
    // waits for the requests that follow the failure.
    ASSERT_TRUE(settle());
    EXPECT_EQ(forge->rewardDialog(), nullptr) << "removed once its waiting animation ended";
    EXPECT_FALSE(toastText().empty());
    EXPECT_EQ(updated.size(), 1u) << "the profile was refreshed";
    EXPECT_TRUE(forge->stateLoaded());

    // Too late to repeat: nothing is sent, the profile is resynchronised.
    wallMs += 11 * 60 * 1000;
    // Counted after the first attempt, so an unchanged number proves that the second one never
    // reached the server.
    const size_t sent = transport->count("equipment-forge.craft");
    clearToast();
    forge->startCraft(EquipmentForgeDialog::Advanced, 1);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(playOut());
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("equipment-forge.craft"), sent);
    EXPECT_EQ(forge->rewardDialog(), nullptr);
    EXPECT_FALSE(toastText().empty());
    EXPECT_EQ(updated.size(), 2u);
    EXPECT_EQ(updated.back().id, api().session().profile.id);
}

// The craft succeeds but neither its answer nor the refresh gives a usable character. The pieces
// are still revealed with a message about the bag, and no profile is handed out.
TEST_F(ForgeTest, ACraftWithoutACharacterStillRevealsThePieces)
{
    ASSERT_NE(openForge(freshForge(0)), nullptr);
    ASSERT_TRUE(settle());
    // The craft's character is unreadable and the profile refresh that follows fails too.
    qarn::server::GatewayFault omit;
    omit.omitCharacter = true;
    omit.times = 1;
    // Both faults are set after the forge has opened and loaded, so they hit only the craft and
    // the refresh behind it.
    server().admin().setGatewayFault("equipment-forge.craft", omit);
    qarn::server::GatewayFault down;
    down.status = 500;
    down.code = "SERVER_ERROR";
    server().admin().setGatewayFault("character.profile", down);
    forge->startCraft(EquipmentForgeDialog::Advanced, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(toastText(), localVi[vi::kForgeCraftedNoBag]);
    EXPECT_TRUE(playOut());
    ASSERT_NE(forge->rewardDialog(), nullptr);
    EXPECT_TRUE(forge->rewardDialog()->rewardsShown());
    EXPECT_TRUE(updated.empty());
}

} // namespace
} // namespace inventorytest
