/*
 * Runs the enchant rules as plain functions on hand-built items and profiles, with no scene,
 * dialog or server. The tests follow the rules' use: gather materials, add up their experience,
 * preview the levels it buys, find the copy for an activation, and decide whether a mode is
 * refused and with what text. Parsing of stat lines comes last. Most tests are tables whose rows
 * start from the same piece of equipment and change a few fields, so a new default in that piece
 * can shift many expected results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/upgrading/EnchantRules.h"

namespace {

using qarn::inventory::EnchantRefusal;
using qarn::network::CharacterInventoryBag;
using qarn::network::CharacterInventoryItem;
using qarn::network::CharacterProfile;
using qarn::network::EquipmentEnchantPreview;

// Sets just the fields the material rules look at. Owner and enchant level keep their defaults,
// which the tests rely on as "not worn" and "not enchanted".
CharacterInventoryItem item(int64_t id, int32_t templateId, int32_t type, int32_t quantity, int64_t materialExp)
{
    CharacterInventoryItem out;
    out.id = id;
    out.templateId = templateId;
    out.iconId = templateId;
    out.type = type;
    out.quantity = quantity;
    out.enchantMaterialExp = materialExp;
    return out;
}

CharacterInventoryBag bag(const std::string& type, std::vector<CharacterInventoryItem> items)
{
    CharacterInventoryBag out;
    out.type = type;
    out.items = std::move(items);
    return out;
}

// The equipment being enchanted: id 1, template 500, level 10, with a bar of 100. The preview's
// level gate of 11 is chosen to lie just above this level.
CharacterInventoryItem piece()
{
    CharacterInventoryItem out = item(1, 500, 1, 1, 10);
    out.expMax = 100;
    out.level = 10;
    return out;
}

// One candidate at a time shows what is let in, then a profile with three bags shows the order.
TEST(EnchantMaterials, GatheringKeepsOnlyUsableMaterialsOfEveryBag)
{
    struct Case {
        const char* what;
        CharacterInventoryItem candidate;
        bool listed;
    };
    // An owner rules out equipment but not a fragment, which is listed with its owner flag set;
    // the two marked items show the difference.
    auto worn = item(11, 501, 1, 1, 10);
    worn.petId = 3;
    auto enchanted = item(12, 501, 1, 1, 10);
    enchanted.enchantLevel = 1;
    auto wornFragment = item(17, 801, 8, 4, 5);
    wornFragment.petId = 2;
    const std::vector<Case> cases = {
        {"spare equipment", item(10, 501, 1, 1, 10), true},
        {"worn equipment", worn, false},
        {"enchanted equipment", enchanted, false},
        {"the equipment itself", piece(), false},
        {"same id, other template", item(1, 502, 1, 1, 10), true},
        {"fragment", item(13, 801, 8, 4, 5), true},
        {"fragment with an owner mark", wornFragment, true},
        {"stack material", item(14, 1022, 2, 9, 50), true},
        {"other prop", item(15, 1012, 2, 9, 50), false},
        {"no material exp", item(16, 801, 8, 4, 0), false},
        {"no quantity", item(18, 1022, 2, 0, 50), false},
    };
    for (const Case& c : cases) {
        CharacterProfile profile;
        profile.inventories.push_back(bag("props", {c.candidate}));
        const auto slots = qarn::inventory::gatherEnchantMaterials(profile, piece());
        // Must stop the test on a mismatch, since `slots[0]` is read next.
        ASSERT_EQ(slots.size(), c.listed ? 1u : 0u) << c.what;
        if (c.listed) {
            EXPECT_EQ(slots[0].bagType, "props") << c.what;
            EXPECT_EQ(slots[0].available, c.candidate.quantity) << c.what;
            EXPECT_EQ(slots[0].isFragment, c.candidate.type == 8) << c.what;
            EXPECT_EQ(slots[0].hasOwner, c.candidate.petId != 0) << c.what;
            EXPECT_EQ(slots[0].selected, 0) << c.what;
        }
    }
    // Slots follow the order of the bags. The piece itself sits in the first bag and is passed
    // over, so three of the four items remain.
    CharacterProfile several;
    several.inventories = {bag("equipment", {item(20, 501, 1, 1, 10), piece()}), bag("fragment", {item(21, 801, 8, 2, 5)}),
                           bag("props", {item(22, 1022, 2, 3, 50)})};
    const auto slots = qarn::inventory::gatherEnchantMaterials(several, piece());
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].item.id, 20);
    EXPECT_EQ(slots[1].bagType, "fragment");
    EXPECT_EQ(slots[2].bagType, "props");
}

TEST(EnchantMaterials, SelectedExperienceAndCount)
{
    CharacterProfile profile;
    profile.inventories = {bag("props", {item(22, 1022, 2, 3, 50), item(21, 801, 8, 2, 7)})};
    auto slots = qarn::inventory::gatherEnchantMaterials(profile, piece());
    slots[0].selected = 3;
    slots[1].selected = 2;
    // 3 x 50 + 2 x 7 = 164.
    EXPECT_EQ(qarn::inventory::selectedMaterialExp(slots), 164);
    EXPECT_EQ(qarn::inventory::selectedMaterialCount(slots), 5);
    // Hostile experience values: the product and the sum stop at the limit, as does the preview.
    slots[0].item.enchantMaterialExp = INT64_MAX / 2 + 1;
    // The value is 2^62, so three of them pass the 64-bit limit in the product alone.
    EXPECT_EQ(qarn::inventory::selectedMaterialExp(slots), INT64_MAX);
    // With one selected the first product fits. Now the second stack, 2 x 2^62, passes the limit,
    // and adding the first to it must not wrap round either.
    slots[0].selected = 1;
    slots[1].item.enchantMaterialExp = INT64_MAX / 2 + 1;
    EXPECT_EQ(qarn::inventory::selectedMaterialExp(slots), INT64_MAX);
    const auto preview = qarn::inventory::calculatePreviewState(piece(), INT64_MAX);
    EXPECT_EQ(preview.totalExp, INT64_MAX);
}

TEST(EnchantMaterials, ProgressIsClamped)
{
    struct Case {
        int32_t level;
        int64_t exp, expMax;
        int32_t wantLevel, wantExp, wantMax;
    };
    // Negative values become 0, and without a bar (maximum 0) the experience is 0 too. The bar
    // stops at 1000000, and experience never exceeds it: 300 of 200 is shown as 200 of 200.
    for (const Case& c : std::vector<Case>{{3, 40, 100, 3, 40, 100},
                                           {-2, -5, -1, 0, 0, 0},
                                           {7, 50, 0, 7, 0, 0},
                                           {1, 5000000, 3000000, 1, 1000000, 1000000},
                                           {1, 300, 200, 1, 200, 200}}) {
        CharacterInventoryItem equipment = piece();
        equipment.enchantLevel = c.level;
        equipment.exp = c.exp;
        equipment.expMax = c.expMax;
        const auto progress = qarn::inventory::enchantProgress(equipment);
        EXPECT_EQ(progress.level, c.wantLevel);
        EXPECT_EQ(progress.exp, c.wantExp);
        EXPECT_EQ(progress.expMax, c.wantMax);
    }
}

// The stats text carries ten times the level, so "Công:30" in a result proves that it was taken
// from the row for level 3.
EquipmentEnchantPreview row(int32_t level, int64_t expMax, int32_t requiredLevel = 0, bool activation = false,
                            bool activated = false)
{
    EquipmentEnchantPreview out;
    out.level = level;
    out.expMax = expMax;
    out.requiredEquipmentLevel = requiredLevel;
    out.activationRequired = activation;
    out.activated = activated;
    out.stats = "Công:" + std::to_string(level * 10);
    return out;
}

// Each row's `expMax` is the price of reaching that row's level. What is left after paying moves
// on to the next row.
TEST(EnchantPreview, WalksTheRowsThatFollowTheLevel)
{
    struct Case {
        const char* what;
        int64_t exp, expMax;
        std::vector<EquipmentEnchantPreview> rows;
        int64_t selected;
        int32_t level;
        int64_t total, remaining, nextMax;
        std::string stats;
    };
    // Several levels: 350 pays 100 for level 3 and 200 for level 4, leaving 50 towards the 300 of
    // level 5. Rows out of sequence: the list is walked once, so level 5, standing before level 3,
    // is passed over and not revisited, although the 50 left would cover its 10. When the rows run
    // out, the last reached row's price stays as the next maximum.
    const std::vector<Case> cases = {
        {"maximum level", 0, 0, {}, 30, 2, 30, 30, 0, "now"},
        {"empty list", 10, 100, {}, 500, 2, 510, 510, 100, "now"},
        {"short of the next level", 10, 100, {row(3, 100)}, 50, 2, 60, 60, 100, "now"},
        {"exact fit", 10, 100, {row(3, 100), row(4, 200)}, 90, 3, 100, 0, 200, "Công:30"},
        {"several levels", 0, 100, {row(3, 100), row(4, 200), row(5, 300)}, 350, 4, 350, 50, 300, "Công:40"},
        {"equipment level gate", 0, 100, {row(3, 100), row(4, 200, 11)}, 400, 3, 400, 300, 200, "Công:30"},
        {"pending activation", 0, 100, {row(3, 100), row(4, 200, 0, true)}, 400, 3, 400, 300, 200, "Công:30"},
        {"activated milestone", 0, 100, {row(3, 100), row(4, 200, 0, true, true)}, 400, 4, 400, 100, 200, "Công:40"},
        {"rows out of sequence", 0, 100, {row(5, 10), row(3, 100), row(7, 10), row(4, 50)}, 200, 4, 200, 50, 50,
         "Công:40"},
        {"row without requirement", 0, 100, {row(3, 0), row(3, 40)}, 50, 3, 50, 10, 40, "Công:30"},
    };
    for (const Case& c : cases) {
        CharacterInventoryItem equipment = piece();
        // Starting at level 2 makes the row for level 3 the first that can follow.
        equipment.enchantLevel = 2;
        equipment.exp = c.exp;
        equipment.expMax = c.expMax;
        // Stays in the result as long as no row has been reached.
        equipment.equipmentStats = "now";
        equipment.enchantPreviews = c.rows;
        const auto state = qarn::inventory::calculatePreviewState(equipment, c.selected);
        EXPECT_EQ(state.level, c.level) << c.what;
        EXPECT_EQ(state.totalExp, c.total) << c.what;
        EXPECT_EQ(state.remainingExp, c.remaining) << c.what;
        EXPECT_EQ(state.nextExpMax, c.nextMax) << c.what;
        EXPECT_EQ(state.stats, c.stats) << c.what;
    }
}

// A copy must share the template, be single, unworn and not enchanted, and lie in an equipment
// bag. The piece itself does not count as its own copy.
TEST(EnchantActivation, CopyIsTheFirstUntouchedDuplicateOfTheEquipmentBags)
{
    auto duplicate = [](int64_t id) { return item(id, 500, 1, 1, 10); };
    auto two = duplicate(30);
    // A stack of two is refused even though one of it would do.
    two.quantity = 2;
    auto worn = duplicate(31);
    worn.petId = 4;
    auto enchanted = duplicate(32);
    enchanted.enchantLevel = 1;
    struct Case {
        const char* what;
        std::vector<CharacterInventoryBag> bags;
        int64_t want;
    };
    const std::vector<Case> cases = {
        {"none", {bag("equipment", {piece()})}, 0},
        {"quantity 2, worn, enchanted", {bag("equipment", {piece(), two, worn, enchanted})}, 0},
        {"other template", {bag("equipment", {item(33, 501, 1, 1, 10)})}, 0},
        {"outside the equipment bag", {bag("props", {duplicate(34)})}, 0},
        {"first of several", {bag("equipment", {two, duplicate(35)}), bag("equipment", {duplicate(36)})}, 35},
    };
    for (const Case& c : cases) {
        CharacterProfile profile;
        profile.inventories = c.bags;
        const CharacterInventoryItem* copy = qarn::inventory::activationCopy(profile, piece());
        // No copy gives a null pointer, written as 0 in the table; none of the items has that id.
        EXPECT_EQ(copy ? copy->id : 0, c.want) << c.what;
    }
}

// The next multiple of 5 strictly above the level: 4 gives 5, but 5 already gives 10. Below rank 7
// it stops at 20, so level 22 at rank 6 still gives 20, while rank 7 gives 25.
TEST(EnchantActivation, MilestoneFollowsLevelAndRank)
{
    struct Case {
        int32_t level, rank, want;
    };
    for (const Case& c : std::vector<Case>{{0, 1, 5}, {4, 1, 5}, {5, 1, 10}, {14, 1, 15}, {19, 7, 20}, {22, 6, 20},
                                           {22, 7, 25}})
        EXPECT_EQ(qarn::inventory::activationMilestone(c.level, c.rank), c.want) << c.level << "/" << c.rank;
}

// Several rows break two rules at once, and the expected refusal shows which one is tested first.
TEST(EnchantChecks, RefusalsInTheirOrder)
{
    struct Case {
        const char* what;
        std::string mode;
        // Matters to the instant mode: 7 is refused and 8 passes.
        int32_t vip;
        // A maximum of 0 stands for the maximum enchant level, as in the preview table.
        int64_t exp, expMax;
        int32_t level, requiredLevel;
        bool required, activated, copy;
        int32_t selected;
        EnchantRefusal want;
        std::string text;
    };
    // VIP comes before the maximum level. The equipment level gate stops "enchant" even with an
    // empty bar, but "enchantActivate" only with a full one: 100 of 100 is refused, 40 of 100
    // passes. Activation then needs an open milestone before a copy is asked for, and a pending
    // milestone blocks the other two modes. Missing material is a reason for "enchant" alone.
    const std::vector<Case> cases = {
        {"instant below VIP 8 (before the maximum)", "enchantInstant", 7, 0, 0, 10, 0, false, false, false, 0,
         EnchantRefusal::Vip, ""},
        {"maximum level", "enchant", 0, 0, 0, 10, 0, false, false, false, 1, EnchantRefusal::MaxLevel,
         "Trang bị đã đạt cấp phụ ma tối đa"},
        {"instant at VIP 8, maximum level", "enchantInstant", 8, 0, 0, 10, 0, false, false, false, 0,
         EnchantRefusal::MaxLevel, "Trang bị đã đạt cấp phụ ma tối đa"},
        {"equipment level", "enchant", 0, 0, 100, 9, 12, false, false, false, 1, EnchantRefusal::EquipmentLevel,
         "Cần nâng trang bị lên cấp 12 trước khi phụ ma tiếp"},
        {"activate with a full bar is level gated", "enchantActivate", 0, 100, 100, 9, 12, true, false, true, 0,
         EnchantRefusal::EquipmentLevel, "Cần nâng trang bị lên cấp 12 trước khi phụ ma tiếp"},
        {"activate below a full bar is not", "enchantActivate", 0, 40, 100, 9, 12, true, false, true, 0,
         EnchantRefusal::None, ""},
        {"no milestone", "enchantActivate", 0, 0, 100, 10, 0, false, false, true, 0, EnchantRefusal::NoMilestone,
         "Chưa đến mốc cần kích hoạt"},
        {"milestone already activated", "enchantActivate", 0, 0, 100, 10, 0, true, true, true, 0,
         EnchantRefusal::NoMilestone, "Chưa đến mốc cần kích hoạt"},
        {"no duplicate", "enchantActivate", 0, 0, 100, 10, 0, true, false, false, 0, EnchantRefusal::NoDuplicate,
         "Cần một trang bị cùng loại chưa phụ ma"},
        {"enchant while pending", "enchant", 0, 0, 100, 10, 0, true, false, true, 3, EnchantRefusal::ActivateFirst,
         "Hãy kích hoạt trang bị trước khi nâng tiếp"},
        {"instant while pending", "enchantInstant", 8, 0, 100, 10, 0, true, false, true, 0,
         EnchantRefusal::ActivateFirst, "Hãy kích hoạt trang bị trước khi nâng tiếp"},
        {"enchant without material", "enchant", 0, 0, 100, 10, 0, false, false, false, 0, EnchantRefusal::NoMaterial,
         "Vui lòng chọn nguyên liệu phụ ma"},
        {"instant without material", "enchantInstant", 8, 0, 100, 10, 0, false, false, false, 0, EnchantRefusal::None,
         ""},
        {"enchant with material", "enchant", 0, 0, 100, 10, 12, false, false, false, 1, EnchantRefusal::EquipmentLevel,
         "Cần nâng trang bị lên cấp 12 trước khi phụ ma tiếp"},
        {"enchant passes", "enchant", 0, 0, 100, 12, 12, false, false, false, 1, EnchantRefusal::None, ""},
    };
    for (const Case& c : cases) {
        CharacterInventoryItem equipment = piece();
        equipment.exp = c.exp;
        equipment.expMax = c.expMax;
        // Replaces the piece's level of 10, so 9 against a required 12 is gated and 12 against 12
        // passes.
        equipment.level = c.level;
        equipment.enchantRequiredEquipmentLevel = c.requiredLevel;
        equipment.enchantActivationRequired = c.required;
        equipment.enchantActivated = c.activated;
        const EnchantRefusal refusal = qarn::inventory::enchantRefusal(c.mode, equipment, c.vip, c.copy, c.selected);
        EXPECT_EQ(refusal, c.want) << c.what;
        // The text needs the equipment for the required level it quotes. It is empty for the VIP
        // refusal as well as for no refusal, so an empty text does not mean that the action is
        // allowed.
        EXPECT_EQ(qarn::inventory::enchantRefusalText(refusal, equipment), c.text) << c.what;
    }
}

// Lines that do not parse are dropped without affecting their neighbours.
TEST(EnchantStatLines, ParsesNameColonValueLines)
{
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, int64_t>> want;
    };
    // Spaces, tabs and a carriage return around name and value are ignored. The value is read from
    // the first colon up to where the number ends: "12.5%" gives 12 and "1:2" gives 1. A line is
    // dropped if it has no colon, a blank name, no digits, a number too large for 64 bits, or a
    // gap between sign and digits as in "- 4".
    const std::vector<Case> cases = {
        {"", {}},
        {"no colon here\nnone", {}},
        {"  Công \t:  7 \r\nThủ:12.5%\n", {{"Công", 7}, {"Thủ", 12}}},
        {"Tốc:-5\n:9\n \t:3\nMáu:abc\nNé:\nChí mạng: +4", {{"Tốc", -5}, {"Chí mạng", 4}}},
        {"Lớn:99999999999999999999\nNhỏ:-3", {{"Nhỏ", -3}}},
        {"A:1:2\nB:  - 4", {{"A", 1}}},
    };
    for (const Case& c : cases) {
        const auto lines = qarn::inventory::parseStatLines(c.text);
        // Stops before the loop, which indexes the expected list by the parsed one's length.
        ASSERT_EQ(lines.size(), c.want.size()) << c.text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].name, c.want[i].first) << c.text;
            EXPECT_EQ(lines[i].value, c.want[i].second) << c.text;
        }
    }
    // Writing uses the same "name:value" form that the parser reads, sign included.
    EXPECT_EQ(qarn::inventory::statText({"Công", -5}), "Công:-5");
}

} // namespace
