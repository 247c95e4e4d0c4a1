/*
 * Checks the rules by which item, bag and pet readers fill records from JSON: which key wins,
 * which default applies and which list entries are dropped. Items and pets each have a full and a
 * short reader, and the same text is given to both to show which parts the short one leaves at
 * their defaults. The readers return false for JSON that is not an object, and the record must
 * then keep what it held. The closing tests cover two small functions, one for the growth cap and
 * one for a reward's item type.
 */
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "records/InventoryRecords.h"
#include "records/PetRecords.h"

namespace qarn::network {
namespace {

using testing::parseJson;

// The first key that holds an integer wins, in the order nangSao, NangSao, enchantLevel; for the
// experience fields the lower-case spelling comes first. A key of the wrong kind counts as absent:
// "3" as a string passes on to enchantLevel 7, and 3.0 followed by null ends at 0. In the last row
// "10" gives way to LevelExp 40 and 1.5 to Exp 4.
TEST(InventoryItem, AlternativeKeys)
{
    struct Row {
        const char* json;
        int32_t enchantLevel;
        int64_t levelExp;
        int64_t levelExpMax;
        int64_t exp;
        int64_t expMax;
    } rows[] = {
        {R"({"nangSao": 3, "NangSao": 5, "enchantLevel": 7})", 3, 0, 0, 0, 0},
        {R"({"NangSao": 5, "enchantLevel": 7})", 5, 0, 0, 0, 0},
        {R"({"nangSao": "3", "enchantLevel": 7})", 7, 0, 0, 0, 0},
        {R"({"nangSao": 3.0, "NangSao": null})", 0, 0, 0, 0, 0},
        {R"({"LevelExp": 40, "LevelExpMax": 90, "Exp": 4, "ExpMax": 9})", 0, 40, 90, 4, 9},
        {R"({"levelExp": 10, "LevelExp": 40, "levelExpMax": 20, "LevelExpMax": 90, "exp": 1, "Exp": 4, "expMax": 2, "ExpMax": 9})",
         0, 10, 20, 1, 2},
        {R"({"levelExp": "10", "LevelExp": 40, "exp": 1.5, "Exp": 4})", 0, 40, 0, 4, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        CharacterInventoryItem full;
        ASSERT_TRUE(parseFullItemObject(parseJson(row.json), &full));
        EXPECT_EQ(full.enchantLevel, row.enchantLevel);
        EXPECT_EQ(full.levelExp, row.levelExp);
        EXPECT_EQ(full.levelExpMax, row.levelExpMax);
        EXPECT_EQ(full.exp, row.exp);
        EXPECT_EQ(full.expMax, row.expMax);
        // The short reader follows the same order for the enchant level but leaves the experience
        // fields at 0, even where the text has them.
        CharacterInventoryItem shortItem;
        ASSERT_TRUE(parseSingleItemObject(parseJson(row.json), &shortItem));
        EXPECT_EQ(shortItem.enchantLevel, row.enchantLevel);
        EXPECT_EQ(shortItem.levelExp, 0);
        EXPECT_EQ(shortItem.exp, 0);
    }
}

TEST(InventoryItem, DefaultsFiltersAndShortReading)
{
    // Each list mixes entries to keep and to drop. A preview needs both level and expMax above 0.
    // Of the set members, slots 0 and 5 and templateId 0 are dropped, which leaves templateId 6 in
    // slot 4. Three of the five bonuses stay. In allowedGemStats, 4294967296 is 2^32, whose low 32
    // bits are 0, and it must leave no entry rather than a 0.
    const char* text = R"({"id": 9, "templateId": 4001, "isCongDon": 1, "upgradeStats": "u",
      "enchantPreviews": [{"level": 0, "expMax": 5}, {"level": 2, "expMax": 0}, {"level": 2, "expMax": 5, "stats": "s"}],
      "equipmentSet": {"setKey": 3, "members": [{"templateId": 1, "equipSlot": 0}, {"templateId": 1, "equipSlot": 5},
          {"templateId": 0, "equipSlot": 2}, {"templateId": 6, "equipSlot": 4}],
        "bonuses": [{"requiredPieces": 1}, {"requiredPieces": 2}, {"requiredPieces": 3}, {"requiredPieces": 4}, {"requiredPieces": 5}]},
      "gemSockets": [{"assetId": "a", "allowedGemStats": [1, "2", 3.0, 4, 4294967296]}, 5]})";
    CharacterInventoryItem item;
    ASSERT_TRUE(parseFullItemObject(parseJson(text), &item));
    EXPECT_EQ(item.maxStackQuantity, 9999);
    // With no iconId in the text, the icon falls back to the templateId.
    EXPECT_EQ(item.iconId, 4001);
    EXPECT_FALSE(item.isCongDon);
    EXPECT_EQ(item.upgradeStats, "u");
    ASSERT_EQ(item.enchantPreviews.size(), 1u);
    EXPECT_EQ(item.enchantPreviews[0].stats, "s");
    ASSERT_EQ(item.equipmentSet.members.size(), 1u);
    EXPECT_EQ(item.equipmentSet.members[0].templateId, 6);
    EXPECT_EQ(item.equipmentSet.members[0].iconId, 6);
    EXPECT_EQ(item.equipmentSet.bonuses.size(), 3u);
    ASSERT_EQ(item.gemSockets.size(), 1u);
    EXPECT_EQ(item.gemSockets[0].allowedGemStats, (std::vector<int32_t>{1, 4}));

    CharacterInventoryItem shortItem;
    ASSERT_TRUE(parseSingleItemObject(parseJson(text), &shortItem));
    EXPECT_TRUE(shortItem.upgradeStats.empty());
    EXPECT_TRUE(shortItem.enchantPreviews.empty());
    EXPECT_TRUE(shortItem.gemSockets.empty());
    EXPECT_EQ(shortItem.equipmentSet.setKey, 0);

    // An explicit iconId of 0 is a value and stays 0; only a missing one takes the templateId.
    CharacterInventoryItem zeroIcon;
    ASSERT_TRUE(parseSingleItemObject(parseJson(R"({"templateId": 5, "iconId": 0})"), &zeroIcon));
    EXPECT_EQ(zeroIcon.iconId, 0);

    CharacterInventoryItem untouched;
    untouched.name = "keep";
    EXPECT_FALSE(parseSingleItemObject(parseJson("[1]"), &untouched));
    EXPECT_FALSE(parseSingleItemObject(parseJson("{}"), nullptr));
    EXPECT_EQ(untouched.name, "keep");

    CharacterInventoryBag bag;
    ASSERT_TRUE(parseInventoryBag(parseJson(R"({"type": "t", "items": 3})"), &bag));
    EXPECT_TRUE(bag.items.empty());
    // Reads into the bag used just before, so the empty type shows that the "t" from the earlier
    // reading is cleared rather than kept.
    ASSERT_TRUE(parseInventoryBag(parseJson("{}"), &bag));
    EXPECT_TRUE(bag.type.empty());
    EXPECT_EQ(bag.maxSlots, 0);
}

TEST(PetRecords, ReaderRules)
{
    // The level 5.0 is not an integer and falls back to 1, while the speed 2 is accepted as a
    // float. Skill details need a skillId above 0, so only 8 stays, yet an empty object in
    // itemBody counts as an entry. A fate without activationCoinCost gets 4500, and a cost of -10
    // becomes 0.
    const char* text =
        R"({"id": 0, "armatureAnimationSpeed": 2, "isActive": 1, "isSupport": true, "skillIds": [3, "4", 5.5, 6],
      "info": {"level": 5.0, "passiveSkillIds": [1, "x"], "starUpgrade": {"isMaxLevel": true}},
      "skillDetails": [{"skillId": 0}, {"skillId": -1}, {}, {"skillId": 8, "name": "Lửa"}],
      "itemBody": [{}], "fates": [{}, {"activationCoinCost": -10}, {"activationCoinCost": 0,
        "requirements": [{"type": 4, "targetIds": [1, "2"], "targets": [{"id": 3}, 1]}, 2]}]})";
    CharacterPet pet;
    ASSERT_TRUE(parseSinglePetObject(parseJson(text), &pet));
    EXPECT_EQ(pet.id, 0);
    EXPECT_FLOAT_EQ(pet.armatureAnimationSpeed, 2.0f);
    EXPECT_FALSE(pet.isActive);
    EXPECT_TRUE(pet.isSupport);
    EXPECT_EQ(pet.skillIds, (std::vector<int32_t>{3, 6}));
    EXPECT_EQ(pet.info.level, 1);
    EXPECT_EQ(pet.info.passiveSkillIds, std::vector<int32_t>{1});
    EXPECT_FALSE(pet.starUpgrade.isMaxLevel); // the short reading skips the growth previews
    ASSERT_EQ(pet.skillDetails.size(), 1u);
    EXPECT_EQ(pet.skillDetails[0].name, "Lửa");
    EXPECT_EQ(pet.itemBody.size(), 1u);
    ASSERT_EQ(pet.fates.size(), 3u);
    EXPECT_EQ(pet.fates[0].activationCoinCost, 4500);
    EXPECT_EQ(pet.fates[1].activationCoinCost, 0);
    ASSERT_EQ(pet.fates[2].requirements.size(), 1u);
    EXPECT_EQ(pet.fates[2].requirements[0].targetIds, std::vector<int32_t>{1});
    EXPECT_EQ(pet.fates[2].requirements[0].targets.size(), 1u);

    // The star upgrade sits inside "info" in the text but lands on the pet itself, and only the
    // full reading fills it.
    CharacterPet full;
    ASSERT_TRUE(parseFullPetObject(parseJson(text), &full));
    EXPECT_TRUE(full.starUpgrade.isMaxLevel);

    CharacterPet fresh;
    ASSERT_TRUE(parseSinglePetObject(parseJson("{}"), &fresh));
    EXPECT_EQ(fresh.info.level, 1);
    EXPECT_FLOAT_EQ(fresh.armatureAnimationSpeed, 1.25f);
    fresh.name = "keep";
    EXPECT_FALSE(parseSinglePetObject(parseJson("\"pet\""), &fresh));
    EXPECT_EQ(fresh.name, "keep");
}

TEST(PetRecords, GrowthCapByRank)
{
    // Rank 7 alone gets 25. Rank 8 shows that the test is not "7 or more", and -7 that the sign
    // counts.
    const std::pair<int32_t, int32_t> cases[] = {{7, 25}, {6, 20}, {5, 20}, {1, 20}, {0, 20}, {8, 20}, {-7, 20}};
    for (const auto& [rank, cap] : cases)
        EXPECT_EQ(petGrowthCap(rank), cap) << rank;
}

// An itemType above 0 wins, otherwise "type" is used: 0 and -1 both give 9. Neither "3" nor 2.0 is
// an integer, so that row ends at 0. 4294967299 is 2^32+3, whose low 32 bits are 3.
TEST(PetRecords, RewardItemType)
{
    struct Row {
        const char* json;
        int32_t type;
    } rows[] = {
        {R"({"itemType": 3, "type": 9})", 3},     {R"({"itemType": 0, "type": 9})", 9},
        {R"({"itemType": -1, "type": 9})", 9},    {R"({})", 0},
        {R"({"itemType": "3", "type": 2.0})", 0}, {R"([3])", 0},
        {R"({"itemType": 4294967299})", 3},
    };
    for (const auto& row : rows)
        EXPECT_EQ(parseRewardItemType(parseJson(row.json)), row.type) << row.json;
}

} // namespace
} // namespace qarn::network
