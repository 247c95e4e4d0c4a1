// The treasure dialogs' rules on built profiles: which items feed a treasure and in what order,
// the units a slot may take, the summary, auto-select, the refusals, the request's entries, the
// option texts and the training checks.
#include <gtest/gtest.h>

#include "features/upgrading/TreasureRules.h"
#include "localization/LocalizedText.h"

namespace {

using namespace qarn::inventory;
using namespace qarn::inventory::treasure;
using qarn::network::CharacterInventoryBag;
using qarn::network::CharacterInventoryItem;
using qarn::network::CharacterProfile;

CharacterInventoryItem treasurePiece(int64_t id, int32_t templateId, int64_t exp, int32_t slot = 5, int32_t quantity = 1)
{
    CharacterInventoryItem out;
    out.id = id;
    out.templateId = templateId;
    out.type = 6;
    out.quantity = quantity;
    out.level = 1;
    out.rankId = 2;
    out.equipSlot = slot;
    out.treasureEnhancementMaterialEquipSlot = slot;
    out.treasureEnhancementMaterialExp = exp;
    return out;
}

CharacterInventoryItem target()
{
    CharacterInventoryItem out = treasurePiece(1, 2705, 100);
    out.levelExp = 30;
    out.levelExpMax = 120;
    out.treasureEnhancementCoinPerExp = 5;
    return out;
}

CharacterProfile withTreasures(std::vector<CharacterInventoryItem> items, int64_t coins = 100000)
{
    CharacterProfile profile;
    profile.accountId = 7;
    profile.coins = coins;
    CharacterInventoryBag bag;
    bag.type = "treasure";
    bag.items = std::move(items);
    profile.inventories.push_back(bag);
    return profile;
}

std::vector<int64_t> ids(const std::vector<CharacterInventoryItem>& items)
{
    std::vector<int64_t> out;
    for (const auto& i : items)
        out.push_back(i.id);
    return out;
}

TEST(TreasureMaterials, CompatibleListFiltersAndOrders)
{
    CharacterInventoryItem worn = treasurePiece(20, 2705, 100);
    worn.petId = 4;
    CharacterInventoryItem empty = treasurePiece(21, 2705, 100, 5, 0);
    CharacterInventoryItem otherSlot = treasurePiece(22, 2806, 100, 6);
    CharacterInventoryItem noExp = treasurePiece(23, 2705, 0);
    CharacterInventoryItem notTreasure = treasurePiece(24, 1101, 100);
    notTreasure.type = 1;
    const CharacterProfile profile = withTreasures({
        target(), worn, empty, otherSlot, noExp, notTreasure,
        treasurePiece(30, 2705, 100),  // same template as the treasure, another item
        treasurePiece(31, 4705, 50),   // plain, less exp
        treasurePiece(32, 3708, 400),  // dedicated, more exp
        treasurePiece(33, 5708, 200),  // dedicated, less exp
        treasurePiece(34, 2705, 50),   // plain, same exp as 31, lower template
        treasurePiece(35, 2705, 50),   // same again, higher id
    });
    EXPECT_EQ(ids(compatibleMaterials(profile, target())), (std::vector<int64_t>{33, 32, 34, 35, 31, 30}));
    // The treasure is itself only with both id and template.
    CharacterInventoryItem sameIdOtherTemplate = treasurePiece(1, 4705, 10);
    EXPECT_EQ(ids(compatibleMaterials(withTreasures({target(), sameIdOtherTemplate}), target())),
              (std::vector<int64_t>{1}));
    EXPECT_TRUE(compatibleMaterials(CharacterProfile(), target()).empty());
}

TEST(TreasureMaterials, AvailableQuantityCountsTheOtherSlots)
{
    const CharacterInventoryItem pair = treasurePiece(40, 3708, 100, 5, 2);
    struct Case {
        const char* what;
        MaterialSelections selections;
        int slot;
        int32_t expected;
    };
    const MaterialSelection it{40, 3708};
    const MaterialSelection other{41, 3708};
    const std::vector<Case> cases = {
        {"nothing chosen", {}, 0, 2},
        {"its own slot counts as available", {it, {}, {}, {}}, 0, 2},
        {"another slot takes one", {it, {}, {}, {}}, 2, 1},
        {"two other slots take both", {it, it, {}, {}}, 3, 0},
        {"never below 0", {it, it, it, {}}, 3, 0},
        {"another item of the template", {other, other, {}, {}}, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(availableQuantity(pair, c.selections, c.slot), c.expected) << c.what;
}

TEST(TreasureMaterials, SummaryAndEnableRule)
{
    struct Case {
        const char* what;
        int64_t levelExpMax;
        int64_t coinRate;
        int slots;
        int64_t exp;
        int64_t fee;
        std::string progress;
        float percent;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"nothing chosen", 120, 5, 0, 0, 0, "30/120", 25.0f, false},
        {"one material", 120, 5, 1, 50, 250, "80/120", 80.0f / 120 * 100, true},
        {"above the maximum stops the bar", 120, 5, 3, 150, 750, "180/120", 100.0f, true},
        {"no level exp maximum", 0, 5, 1, 50, 250, "80/0", 0.0f, false},
        {"coin rate 0", 120, 0, 1, 50, 0, "80/120", 80.0f / 120 * 100, false},
        {"negative coin rate counts as 0", 120, -3, 1, 50, 0, "80/120", 80.0f / 120 * 100, false},
    };
    for (const Case& c : cases) {
        CharacterInventoryItem treasure = target();
        treasure.levelExpMax = c.levelExpMax;
        treasure.treasureEnhancementCoinPerExp = c.coinRate;
        const CharacterProfile profile = withTreasures({treasure, treasurePiece(50, 3708, 50, 5, 3)});
        MaterialSelections selections;
        for (int i = 0; i < c.slots; ++i)
            selections[i] = {50, 3708};
        const EnhanceSummary summary = enhanceSummary(profile, treasure, selections, false);
        EXPECT_EQ(summary.experience, c.exp) << c.what;
        EXPECT_EQ(summary.coinCost, c.fee) << c.what;
        EXPECT_EQ(selectedCoinCost(profile, treasure, selections), c.fee) << c.what;
        EXPECT_EQ(std::to_string(summary.current) + "/" + std::to_string(summary.maximum), c.progress) << c.what;
        EXPECT_FLOAT_EQ(summary.percent, c.percent) << c.what;
        EXPECT_EQ(summary.enhanceEnabled, c.enabled) << c.what;
        EXPECT_FALSE(enhanceSummary(profile, treasure, selections, true).enhanceEnabled) << c.what << " busy";
    }
    // A selection whose item has gone adds nothing.
    MaterialSelections gone;
    gone[0] = {99, 3708};
    EXPECT_EQ(selectedExperience(withTreasures({target()}), target(), gone), 0);
    // Exp and fee stay exact past 32 bits.
    CharacterInventoryItem rich = target();
    rich.treasureEnhancementCoinPerExp = 1000000;
    MaterialSelections big;
    big[0] = {60, 3708};
    EXPECT_EQ(selectedCoinCost(withTreasures({rich, treasurePiece(60, 3708, 5000000)}), rich, big), 5000000000000LL);
    // Hostile values: the fee and the experience stop at the limit instead of wrapping.
    rich.treasureEnhancementCoinPerExp = INT64_MAX / 1000;
    EXPECT_EQ(selectedCoinCost(withTreasures({rich, treasurePiece(60, 3708, 5000000)}), rich, big), INT64_MAX);
    big[1] = {61, 3708};
    const CharacterProfile huge = withTreasures({rich, treasurePiece(60, 3708, INT64_MAX), treasurePiece(61, 3708, INT64_MAX)});
    EXPECT_EQ(selectedExperience(huge, rich, big), INT64_MAX);
    EXPECT_EQ(selectedCoinCost(huge, rich, big), INT64_MAX);
}

TEST(TreasureMaterials, AutoSelect)
{
    CharacterInventoryItem rank5 = treasurePiece(70, 4705, 10);
    rank5.rankId = 5;
    CharacterInventoryItem level2 = treasurePiece(71, 2705, 10);
    level2.level = 2;
    CharacterInventoryItem trained = treasurePiece(72, 2705, 10);
    trained.enchantLevel = 1;
    CharacterInventoryItem fed = treasurePiece(73, 2705, 10);
    fed.levelExp = 5;
    CharacterInventoryItem dedicatedRank6 = treasurePiece(74, 5708, 300);
    dedicatedRank6.rankId = 6;
    dedicatedRank6.level = 3;
    const CharacterProfile profile = withTreasures({target(), rank5, level2, trained, fed, dedicatedRank6,
                                                    treasurePiece(75, 3708, 500), treasurePiece(76, 2705, 20), treasurePiece(77, 4705, 30)});
    struct Case {
        const char* what;
        MaterialSelections before;
        int filled;
        std::vector<int64_t> after;
    };
    const MaterialSelection held{75, 3708};
    const std::vector<Case> cases = {
        {"plain first, then the dedicated with most exp", {}, 4, {76, 77, 75, 74}},
        {"all filled changes nothing", {held, held, held, held}, 0, {75, 75, 75, 75}},
        {"one gap in the middle", {held, held, {}, held}, 1, {75, 75, 76, 75}},
    };
    for (const Case& c : cases) {
        MaterialSelections selections = c.before;
        EXPECT_EQ(autoSelect(profile, target(), selections), c.filled) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(selections[i].itemId, c.after[i]) << c.what << " slot " << i;
    }
    // With fewer units than slots the filling stops at the first slot left empty.
    MaterialSelections selections;
    EXPECT_EQ(autoSelect(withTreasures({target(), treasurePiece(80, 3708, 100, 5, 2)}), target(), selections), 2);
    EXPECT_EQ(selections[1].itemId, 80);
    EXPECT_TRUE(selections[2].empty());
    EXPECT_TRUE(selections[3].empty());
}

TEST(TreasureMaterials, RefusalsAndEntries)
{
    // 2 units of 50 exp at 5 coins: a fee of 500.
    const CharacterInventoryItem material = treasurePiece(90, 3708, 50, 5, 3);
    MaterialSelections two;
    two[0] = {90, 3708};
    two[2] = {90, 3708};
    struct Case {
        const char* what;
        MaterialSelections selections;
        int64_t coins;
        int64_t rate;
        EnhanceRefusal expected;
    };
    const std::vector<Case> cases = {
        {"nothing chosen", {}, 1000, 5, EnhanceRefusal::NoMaterial},
        {"fee equal to the coins passes", two, 500, 5, EnhanceRefusal::None},
        {"one coin short", two, 499, 5, EnhanceRefusal::NotEnoughCoins},
        {"a fee below 1", two, 1000, 0, EnhanceRefusal::NotEnoughCoins},
    };
    for (const Case& c : cases) {
        CharacterInventoryItem treasure = target();
        treasure.treasureEnhancementCoinPerExp = c.rate;
        EXPECT_EQ(enhanceRefusal(withTreasures({treasure, material}, c.coins), treasure, c.selections), c.expected)
            << c.what;
    }
    MaterialSelections mixed;
    mixed[0] = {90, 3708};
    mixed[1] = {91, 2705};
    mixed[3] = {90, 3708};
    const auto entries = materialEntries(mixed);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].bagType, "treasure");
    EXPECT_EQ(entries[0].itemId, 90);
    EXPECT_EQ(entries[0].templateId, 3708);
    EXPECT_EQ(entries[0].quantity, 2);
    EXPECT_EQ(entries[1].itemId, 91);
    EXPECT_EQ(entries[1].quantity, 1);
    // Same id, other template: two entries.
    MaterialSelections apart;
    apart[0] = {90, 3708};
    apart[1] = {90, 3808};
    EXPECT_EQ(materialEntries(apart).size(), 2u);
}

TEST(TreasureOptionTexts, PercentDefinitionsAndValues)
{
    struct DefinitionCase {
        const char* text;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    const std::vector<DefinitionCase> definitions = {
        {"101,0,300;105,0,40", {{101, 300}, {105, 40}}},
        {"100,0,1;106,0,1;102,0,-1;103,0,7", {{103, 7}}},
        {" 104, anything ,12tail;;102,0;", {{104, 12}}},
        {"101,0,99999999999;102,x,5", {{102, 5}}},
        {"", {}},
    };
    for (const DefinitionCase& c : definitions) {
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const auto& d : parsePercentDefinitions(c.text))
            got.emplace_back(d.statId, d.value);
        EXPECT_EQ(got, c.expected) << c.text;
    }
    struct ValueCase {
        const char* text;
        std::vector<std::pair<int32_t, std::string>> expected;
    };
    const std::vector<ValueCase> values = {
        {"101,12.5;103,8", {{101, "12.5"}, {103, "8"}}},
        {"102,1,5;104,;107,3;abc,4", {{102, "1,5"}}},
        {"105,2;", {{105, "2"}}},
    };
    for (const ValueCase& c : values) {
        std::vector<std::pair<int32_t, std::string>> got;
        for (const auto& v : parsePercentValues(c.text))
            got.emplace_back(v.statId, v.text);
        EXPECT_EQ(got, c.expected) << c.text;
    }
    const auto parsed = parsePercentValues("101,1;101,2");
    EXPECT_EQ(percentValue(parsed, 101).value_or(""), "1");
    EXPECT_FALSE(percentValue(parsed, 102).has_value());
    EXPECT_EQ(statName(104), "Ma thủ");
    EXPECT_EQ(statName(4), "Ma thủ");
    EXPECT_EQ(statName(101), "HP");
    EXPECT_EQ(statName(105), "Tốc độ");
    EXPECT_EQ(statName(7), "");
    EXPECT_EQ(statName(100), "");
}

TEST(TreasureOptionTexts, TrainingStatsAndMultiplier)
{
    const std::vector<int64_t> multipliers = {1, 2, 4, 8, 16, 33, 66, 132, 264, 528, 1057};
    for (int32_t level = 0; level <= 10; ++level)
        EXPECT_EQ(fallbackTrainingMultiplier(level), multipliers[level]) << level;
    EXPECT_EQ(fallbackTrainingMultiplier(-3), 1);
    EXPECT_EQ(fallbackTrainingMultiplier(14), 1057);

    EXPECT_EQ(parseStats("HP: 500\n Công :+30 extra\nno colon 5\nTốc độ: x\r\nThủ:-4\n"),
              (std::vector<StatLine>{{"HP", 500}, {"Công", 30}, {"Thủ", -4}}));
    EXPECT_TRUE(parseStats("").empty());
    EXPECT_TRUE(parseStats("HP: 99999999999999999999").empty());

    // Stat 9 has no name and stat 1 has value 0: only Công at level 3 (x8).
    EXPECT_EQ(parseFlatOptions("2,10;9,5;1,0", 3), (std::vector<StatLine>{{"Công", 80}}));
    EXPECT_EQ(parseFlatOptions("2,10;9,5;1,0", 4), (std::vector<StatLine>{{"Công", 160}}));
    EXPECT_EQ(parseFlatOptions("5,3;bad;4,x;3,2", 0), (std::vector<StatLine>{{"Tốc độ", 3}, {"Vật thủ", 2}}));
    // A value the multiplier would carry past the int64 range shows the largest value.
    EXPECT_EQ(parseFlatOptions("2,9223372036854775807;2,4611686018427387904", 10),
              (std::vector<StatLine>{{"Công", INT64_MAX}, {"Công", INT64_MAX}}));
    for (int32_t id = 1; id <= 5; ++id)
        EXPECT_STREQ(flatStatName(id).c_str(), qarn::localization::localVi[377 + id]) << id;
    EXPECT_EQ(flatStatName(0), "");
    EXPECT_EQ(flatStatName(6), "");
    EXPECT_EQ(treasure::statText({"Công", 80}), "Công: 80");
}

class TrainingChecks : public ::testing::Test {
protected:
    static CharacterInventoryItem trainee()
    {
        CharacterInventoryItem out = treasurePiece(1, 2705, 100);
        out.enchantLevel = 2;
        out.exp = 40;
        out.expMax = 100;
        out.treasureTrainingMaxLevel = 10;
        out.treasureTrainingMaterialTemplateId = 1086;
        out.treasureTrainingMaterialPerAttempt = 2;
        out.treasureTrainingCoinPerAttempt = 100;
        out.treasureTrainingExpPerAttempt = 10;
        return out;
    }
    static CharacterProfile owning(int32_t material, int64_t coins, std::vector<CharacterInventoryItem> treasures = {})
    {
        CharacterProfile profile = withTreasures(std::move(treasures), coins);
        CharacterInventoryBag props;
        props.type = "props";
        CharacterInventoryItem stack;
        stack.id = 500;
        stack.templateId = 1086;
        stack.type = 2;
        stack.quantity = material;
        CharacterInventoryItem negative = stack;
        negative.id = 501;
        negative.quantity = -4;
        props.items = {stack, negative};
        profile.inventories.push_back(props);
        return profile;
    }
};

TEST_F(TrainingChecks, EachRefusalInOrder)
{
    using namespace qarn::inventory::treasure::text;
    struct Case {
        const char* what;
        void (*change)(CharacterInventoryItem&);
        int32_t material;
        int64_t coins;
        int32_t attempts;
        std::size_t expected;
    };
    const std::vector<Case> cases = {
        {"trains", [](CharacterInventoryItem&) {}, 2, 100, 1, kNone},
        {"five attempts need five times", [](CharacterInventoryItem&) {}, 9, 5000, 5, kTrainingMaterialShort},
        {"five attempts with enough", [](CharacterInventoryItem&) {}, 10, 500, 5, kNone},
        {"no exp maximum", [](CharacterInventoryItem& t) { t.expMax = 0; t.exp = 0; }, 9, 5000, 1, kTrainingMaxLevel},
        {"at the maximum level", [](CharacterInventoryItem& t) { t.enchantLevel = 10; }, 9, 5000, 1,
         kTrainingMaxLevel},
        {"maximum level 0 refuses", [](CharacterInventoryItem& t) { t.treasureTrainingMaxLevel = 0; }, 9, 5000, 1,
         kTrainingMaxLevel},
        {"exp full", [](CharacterInventoryItem& t) { t.exp = 100; }, 9, 5000, 1, kTrainingExpFull},
        {"no material template", [](CharacterInventoryItem& t) { t.treasureTrainingMaterialTemplateId = 0; }, 9,
         5000, 1, kTrainingDataInvalid},
        {"no exp per attempt", [](CharacterInventoryItem& t) { t.treasureTrainingExpPerAttempt = 0; }, 9, 5000, 1,
         kTrainingDataInvalid},
        {"no material per attempt", [](CharacterInventoryItem& t) { t.treasureTrainingMaterialPerAttempt = 0; }, 9,
         5000, 1, kTrainingDataInvalid},
        {"material short", [](CharacterInventoryItem&) {}, 1, 5000, 1, kTrainingMaterialShort},
        {"coin cost 0", [](CharacterInventoryItem& t) { t.treasureTrainingCoinPerAttempt = 0; }, 9, 5000, 1,
         kNotEnoughGold},
        {"one coin short", [](CharacterInventoryItem&) {}, 9, 99, 1, kNotEnoughGold},
    };
    for (const Case& c : cases) {
        CharacterInventoryItem treasure = trainee();
        c.change(treasure);
        EXPECT_EQ(trainingRefusal(owning(c.material, c.coins), treasure, c.attempts), c.expected) << c.what;
    }
    EXPECT_STREQ(qarn::localization::localVi[kTrainingMaxLevel], "Bùa/Cánh đã đạt cấp rèn luyện tối đa");
    EXPECT_STREQ(qarn::localization::localVi[kTrainingExpFull], "EXP đã đủ, hãy bấm Thăng tầng");
    EXPECT_STREQ(qarn::localization::localVi[kTrainingDataInvalid], "Dữ liệu rèn luyện chưa hợp lệ");
    EXPECT_STREQ(qarn::localization::localVi[kTrainingMaterialShort], "Không đủ nguyên liệu rèn luyện");
    EXPECT_STREQ(qarn::localization::localVi[kNotEnoughGold], "Không đủ vàng.");
    EXPECT_STREQ(qarn::localization::localVi[kLevelUpExpShort], "Chưa đủ EXP để Thăng tầng");
    EXPECT_STREQ(qarn::localization::localVi[kLevelUpCopyMissing], "Thiếu Bùa/Cánh cùng loại để Thăng tầng");
    EXPECT_STREQ(qarn::localization::localVi[kTrainingSucceeded], "Rèn luyện thành công");
    EXPECT_STREQ(qarn::localization::localVi[kLevelUpSucceeded], "Thăng tầng thành công");
    EXPECT_EQ(materialQuantity(owning(7, 0), 1086), 7);
}

TEST_F(TrainingChecks, LevelUpAndTheUntouchedCopy)
{
    using namespace qarn::inventory::treasure::text;
    CharacterInventoryItem full = trainee();
    full.exp = 100;
    CharacterInventoryItem needsCopy = full;
    needsCopy.treasureTrainingActivationRequired = true;
    const CharacterInventoryItem copy = treasurePiece(9, 2705, 100);
    struct Case {
        const char* what;
        void (*spoil)(CharacterInventoryItem&);
    };
    const std::vector<Case> spoiled = {
        {"worn", [](CharacterInventoryItem& c) { c.petId = 3; }},
        {"enhanced", [](CharacterInventoryItem& c) { c.level = 2; }},
        {"fed", [](CharacterInventoryItem& c) { c.levelExp = 1; }},
        {"trained", [](CharacterInventoryItem& c) { c.enchantLevel = 1; }},
        {"training exp", [](CharacterInventoryItem& c) { c.exp = 1; }},
        {"stacked", [](CharacterInventoryItem& c) { c.quantity = 2; }},
        {"other template", [](CharacterInventoryItem& c) { c.templateId = 4705; }},
    };
    for (const Case& c : spoiled) {
        CharacterInventoryItem bad = copy;
        c.spoil(bad);
        const CharacterProfile profile = owning(0, 0, {needsCopy, bad});
        EXPECT_EQ(copyItemId(profile, needsCopy), -1) << c.what;
        EXPECT_EQ(levelUpRefusal(profile, needsCopy), kLevelUpCopyMissing) << c.what;
        EXPECT_FALSE(levelUpEnabled(profile, needsCopy, false)) << c.what;
    }
    const CharacterProfile withCopy = owning(0, 0, {needsCopy, copy});
    EXPECT_EQ(copyItemId(withCopy, needsCopy), 9);
    EXPECT_EQ(levelUpRefusal(withCopy, needsCopy), kNone);
    EXPECT_TRUE(levelUpEnabled(withCopy, needsCopy, false));
    EXPECT_FALSE(levelUpEnabled(withCopy, needsCopy, true));
    // The treasure itself is never its own copy.
    EXPECT_EQ(copyItemId(owning(0, 0, {needsCopy}), needsCopy), -1);
    EXPECT_EQ(levelUpRefusal(owning(0, 0, {full}), full), kNone);
    CharacterInventoryItem short1 = full;
    short1.exp = 99;
    EXPECT_EQ(levelUpRefusal(owning(0, 0, {short1}), short1), kLevelUpExpShort);
    CharacterInventoryItem none = full;
    none.exp = 0;
    none.expMax = 0;
    EXPECT_EQ(levelUpRefusal(owning(0, 0, {none}), none), kLevelUpExpShort);
}

} // namespace
