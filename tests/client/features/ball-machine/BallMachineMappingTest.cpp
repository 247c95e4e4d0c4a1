// What a draw reply becomes for the reveal, and the dialog's pure helpers: the timer text, the
// guarantee counts and the owned ticket counts.
#include <gtest/gtest.h>

#include "features/ball-machine/BallMachineDialog.h"

namespace {

using qarn::ballmachine::BallMachineDialog;
using qarn::network::BallMachineItemReward;
using qarn::network::BallMachinePetReward;
using qarn::network::BallMachineSpinResult;
using qarn::network::BallMachineState;
using qarn::network::CharacterProfile;

// Builds one pet of a draw reply. Name, rank, class, asset path and quote are fixed or derived, so
// a case varies only the ids, the server's new mark and the icon. The name is built from the
// template: 11303 gives "T.linh 11303", which the field checks below rely on.
BallMachinePetReward pet(int64_t instanceId, int32_t templateId, bool isNew, const std::string& icon = "")
{
    BallMachinePetReward r;
    r.instanceId = instanceId;
    r.petTemplateId = templateId;
    r.name = "T.linh " + std::to_string(templateId);
    r.rank = "S";
    r.rankId = 5;
    r.classId = 3;
    r.assetUrl = "/assets/pets/balong.pet.bin";
    r.iconAsset = icon;
    r.quote = "Xin chào";
    r.isNew = isNew;
    return r;
}

// A flag is true only when three things hold: the server marked the pet new, its template id is
// above 0, and that template is neither in the collected list nor earlier in the batch. Two pets
// of 11303 with nothing collected therefore give {true, false}.
TEST(BallMachineMapping, NewToTheCollectionOnlyForTheFirstUncollectedPetTheServerMarks)
{
    struct Case {
        const char* what;
        std::vector<BallMachinePetReward> rewards;
        std::vector<int32_t> collected;
        std::vector<bool> flags;
    } cases[] = {
        {"two new pets of one template", {pet(1, 11303, true), pet(2, 11303, true)}, {}, {true, false}},
        {"a template collected before", {pet(1, 11303, true), pet(2, 11102, true)}, {11303}, {false, true}},
        {"the server's word is needed", {pet(1, 11303, false)}, {}, {false}},
        {"template 0 is never new", {pet(1, 0, true), pet(2, -4, true)}, {}, {false, false}},
        {"no rewards", {}, {11303}, {}},
    };
    // Whole vectors are compared, so the result must also hold exactly one flag per reward, in
    // reward order, and be empty for an empty batch.
    for (const Case& c : cases)
        EXPECT_EQ(qarn::ballmachine::newCollectionRewardFlags(c.rewards, c.collected), c.flags) << c.what;
}

TEST(BallMachineMapping, RewardItemsCarryTheRepliesFieldsAndTheCollectionFlags)
{
    // The first id is 2^53 + 1, the smallest positive integer a double cannot hold; passed through
    // one it would end in 992. The third pet repeats the first one's template, so it is new to the
    // server but not to the batch.
    BallMachineSpinResult result;
    result.rewards = {pet(9007199254740993LL, 11303, true, "/assets/icons/11303.bin"), pet(5, 1234, true, ""),
                      pet(6, 11303, true, "52129")};
    CharacterProfile profile;
    // Both storage numbers come from the profile and not from the reply: four pets give petCount
    // 4, and the negative maximum is raised to 0.
    profile.maxPet = -3;
    profile.pets.resize(4);
    // The last argument is the list of templates collected before the draw. It holds 1234, which
    // overrules the new mark the second pet carries.
    const auto o = BallMachineDialog::toRewardOptions(result, "premium", 10, profile, {1234});

    ASSERT_EQ(o.rewards.size(), 3u);
    EXPECT_EQ(o.revealMode, 1);
    EXPECT_EQ(o.rewards[0].instanceId, "9007199254740993") << "all 64-bit digits";
    // The folder and the extension are cut off, so "/assets/icons/11303.bin" becomes "11303". A
    // bare name such as "52129" passes unchanged.
    EXPECT_EQ(o.rewards[0].iconAsset, "11303") << "a whole icon path becomes the name the reveal wraps";
    EXPECT_EQ(o.rewards[0].assetUrl, "/assets/pets/balong.pet.bin");
    EXPECT_EQ(o.rewards[0].name, "T.linh 11303");
    EXPECT_EQ(o.rewards[0].rank, "S");
    EXPECT_EQ(o.rewards[0].rankId, 5);
    EXPECT_EQ(o.rewards[0].classId, 3);
    EXPECT_EQ(o.rewards[0].quote, "Xin chào");
    EXPECT_TRUE(o.rewards[0].newForCollection);
    EXPECT_FALSE(o.rewards[0].alreadyCollected);
    EXPECT_EQ(o.rewards[1].iconAsset, "1234") << "an empty icon falls back to the template";
    EXPECT_FALSE(o.rewards[1].newForCollection) << "collected before the draw";
    EXPECT_TRUE(o.rewards[1].alreadyCollected);
    EXPECT_EQ(o.rewards[2].iconAsset, "52129");
    EXPECT_FALSE(o.rewards[2].newForCollection) << "the second of its template in the batch";
    // The primary reward is the first of the batch, whatever its rank or its new mark.
    EXPECT_EQ(o.primaryReward.instanceId, o.rewards[0].instanceId);
    EXPECT_EQ(o.petCount, 4);
    EXPECT_EQ(o.petCapacity, 0) << "a negative capacity reads 0";
}

// The count picks the reveal mode, 1 giving 0 and 10 giving 1. Amounts cannot be had by
// multiplying: ten premium draws cost 2680, not 10 x 280 = 2800. A machine name that is not known
// gets the icon and price of "legend".
TEST(BallMachineMapping, CostTextsFollowTheMachineAndTheCount)
{
    struct Case {
        const char* machine;
        int32_t count;
        int32_t mode;
        const char* icon;
        const char* amount;
    } cases[] = {
        {"basic", 1, 0, "img6906", "1"},      {"basic", 10, 1, "img6906", "10"},
        {"premium", 1, 0, "img9407", "280"},  {"premium", 10, 1, "img9407", "2680"},
        {"legend", 1, 0, "img6922", "20"},    {"legend", 10, 1, "img6922", "200"},
        {"unknown", 1, 0, "img6922", "20"},
    };
    BallMachineSpinResult result;
    result.rewards = {pet(1, 11303, true)};
    for (const Case& c : cases) {
        const auto o = BallMachineDialog::toRewardOptions(result, c.machine, c.count, CharacterProfile(), {});
        EXPECT_EQ(o.revealMode, c.mode) << c.machine << " x" << c.count;
        // The panel picture is the same for every row, unlike the currency icon and the amount.
        EXPECT_EQ(o.spinCost.panelImage, "img9409");
        EXPECT_EQ(o.spinCost.currencyIcon, c.icon) << c.machine;
        EXPECT_EQ(o.spinCost.amountText, c.amount) << c.machine << " x" << c.count;
    }
}

TEST(BallMachineMapping, OnlyTheFirstBonusIsShown)
{
    BallMachineSpinResult result;
    result.rewards = {pet(1, 11303, true)};
    // The same result object is mapped twice, first without a bonus and then with three, so the
    // only difference between the two calls is the bonus list.
    auto none = BallMachineDialog::toRewardOptions(result, "basic", 1, CharacterProfile(), {});
    EXPECT_FALSE(none.hasBonus);
    EXPECT_TRUE(none.bonus.name.empty());
    EXPECT_TRUE(none.bonus.caption.empty());

    // Each entry has its own name, icon and quantity, so picking the wrong one fails the checks.
    // The first has a full icon path, which is shortened like a pet's icon, and its quantity 5
    // becomes "x5".
    result.bonusRewards = {{1014, "Thuốc Kinh Nghiệm Nhỏ", "/assets/imgs/img6931.bin", 5},
                           {1021, "Thuốc Kinh Nghiệm Lớn", "img6932", 2},
                           {1022, "Khác", "img6933", 1}};
    auto three = BallMachineDialog::toRewardOptions(result, "basic", 1, CharacterProfile(), {});
    EXPECT_TRUE(three.hasBonus);
    EXPECT_EQ(three.bonus.name, "Thuốc Kinh Nghiệm Nhỏ");
    EXPECT_EQ(three.bonus.iconAsset, "img6931");
    EXPECT_EQ(three.bonus.caption, "Phần thưởng thêm:");
    EXPECT_EQ(three.bonus.quantityText, "x5");
}

// With no rewards there is no first element to copy, so the primary reward must keep its default
// values: an empty instance id and template 0.
TEST(BallMachineMapping, AnEmptyRewardListGivesDefaults)
{
    const auto o = BallMachineDialog::toRewardOptions(BallMachineSpinResult(), "basic", 1, CharacterProfile(), {});
    EXPECT_TRUE(o.rewards.empty());
    EXPECT_TRUE(o.primaryReward.instanceId.empty());
    EXPECT_EQ(o.primaryReward.petTemplateId, 0);
}

TEST(BallMachineHelpers, FreeTimerText)
{
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5. Hours neither wrap at 24 nor stop at two digits, so
    // 360000 seconds read 100 hours. At 0 or below the clock part is dropped.
    EXPECT_EQ(qarn::ballmachine::formatFreeTimer(3725), "01:02:05 Miễn phí");
    EXPECT_EQ(qarn::ballmachine::formatFreeTimer(360000), "100:00:00 Miễn phí");
    EXPECT_EQ(qarn::ballmachine::formatFreeTimer(0), "Miễn phí");
    EXPECT_EQ(qarn::ballmachine::formatFreeTimer(-5), "Miễn phí");
}

// The count is the pity less the draws since the last top rank, held between 1 and the pity: 10 -
// 3 = 7, while 10 - 12 is raised to 1. A negative number of draws reads as 0.
TEST(BallMachineHelpers, GuaranteeCounts)
{
    struct Case {
        const char* what;
        // While this is false the answer is 1 and the other two numbers do not matter: 10 and 3
        // would otherwise give 7.
        bool firstConsumed;
        // The extreme rows guard the arithmetic. 10 - INT32_MIN and INT32_MAX + 1 do not fit in 32
        // bits, and signed overflow is undefined in C++.
        int32_t pity, since;
        int32_t premium;
    } premium[] = {
        {"before the first bonus", false, 10, 3, 1},
        {"pity 10, 3 since the last S", true, 10, 3, 7},
        {"more than the pity since", true, 10, 12, 1},
        {"a negative count since", true, 10, -4, 10},
        {"a hostile count at the int minimum", true, 10, INT32_MIN, 10},
        {"a pity at the int maximum and a negative count", true, INT32_MAX, -1, INT32_MAX},
        {"a count at the int maximum", true, 10, INT32_MAX, 1},
    };
    for (const Case& c : premium) {
        BallMachineState s;
        s.premiumFirstBonusConsumed = c.firstConsumed;
        s.premiumPityCount = c.pity;
        s.premiumSpinsSinceLastS = c.since;
        EXPECT_EQ(qarn::ballmachine::premiumGuaranteeCount(s), c.premium) << c.what;
    }
    // A default state is enough for the first check, since it already has a pity of 10 and no
    // draws counted.
    BallMachineState legend;
    EXPECT_EQ(qarn::ballmachine::legendGuaranteeCount(legend), 10) << "pity 10, none since the last SSS";
    legend.legendSpinsSinceLastSss = 9;
    EXPECT_EQ(qarn::ballmachine::legendGuaranteeCount(legend), 1);
    legend.legendPityCount = INT32_MAX;
    legend.legendSpinsSinceLastSss = INT32_MIN;
    EXPECT_EQ(qarn::ballmachine::legendGuaranteeCount(legend), INT32_MAX);
}

TEST(BallMachineHelpers, OwnedCountsAddEveryStackOfTheTemplate)
{
    CharacterProfile p;
    EXPECT_EQ(qarn::ballmachine::getInventoryItemCount(p, 1001), 0) << "no stack";
    // Two inventories are used so that the sum has to go on past the first one.
    p.inventories.resize(2);
    p.inventories[0].items.resize(3);
    p.inventories[0].items[0].templateId = 1001;
    p.inventories[0].items[0].quantity = 4;
    p.inventories[0].items[1].templateId = 2099;
    p.inventories[0].items[1].quantity = 7;
    p.inventories[0].items[2].templateId = 1001;
    // The negative stack lies between two good ones of the same template. The sum is 4 + 0 + 3 =
    // 7; adding -9 as it stands would give -2.
    p.inventories[0].items[2].quantity = -9;
    p.inventories[1].items.resize(1);
    p.inventories[1].items[0].templateId = 1001;
    p.inventories[1].items[0].quantity = 3;
    EXPECT_EQ(qarn::ballmachine::getInventoryItemCount(p, 1001), 7) << "a negative stack counts as 0";
    EXPECT_EQ(qarn::ballmachine::getInventoryItemCount(p, 2099), 7);
}

} // namespace
