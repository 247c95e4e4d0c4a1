/*
 * Checks how parseCharacterProfile turns a parsed JSON document and its raw text into a
 * CharacterProfile, and how the record's own rules, female() and hasCollectedPet(), answer. One
 * large sample is read field by field; smaller documents and tables then cover the content stamp,
 * acceptance in normal, inspection and arena mode, the guardian block, the bags and the defaults.
 * The text travels beside the document because the stamp follows the bytes, not the parsed values.
 * Several tests preload the record or the error with a marker, so that a refused read can be seen
 * to leave it alone.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "records/CharacterProfileReader.h"

namespace qarn::network {
namespace {

using testing::parseJson;

// A guardian block that the reader accepts. GuardianDecidesTheWholeRead searches it for the exact
// text "coins": 1200 and replaces those 13 characters, so the spelling and spacing of that pair
// must stay as they are.
const char* const kGuardian = R"({"maturity": 25, "templateId": 1001, "stage": 1, "stageProgress": 6,
  "stageTarget": 20, "rig": "tianshidan2", "availableStars": 3, "requiredStars": 5, "coins": 1200,
  "isMaxLevel": false, "items": [{"templateId": 77, "iconId": 78, "quantity": 2}],
  "stats": {"hp": 10, "attack": 11, "magicDefense": 12, "physicalDefense": 13, "speed": 14},
  "nextStatGain": {"hp": 1, "attack": 2, "magicDefense": 3, "physicalDefense": 4, "speed": 5},
  "personalityBonus": {"hp": -5}})";

// Builds the sample by splicing kGuardian into the middle of a raw string. Nothing inside the
// literal can carry a comment, so the reasons for its odd entries, such as a level of 5.0 or a
// maxPet of -4, stand at the matching checks in the test below.
std::string fullCharacter()
{
    // The first piece has to be a std::string: the + operator cannot join two character pointers.
    return std::string(R"({
  "id": 501, "accountId": 9001, "armatureId": 2, "originalArmatureId": 2, "armatureName": "Nữ",
  "armatureAssetUrl": "/assets/chars/2.bin", "armatureAnimationSpeed": 1.5, "iconUrl": "/assets/icons/9.bin",
  "name": "Mây Hồng", "gender": "female", "level": 37, "battleSlotCount": 4, "exp": 1234, "expMax": 5000,
  "vipLevel": 3, "tongKimCuongDaNap": 777, "adventureSweepLimit": 3, "power": 987654,
  "petPowerWeights": {"hp": -1, "attack": 2, "speed": "3"},
  "arenaRank": 15, "starAdventure": 12,
  "trialTower": {"currentFloor": 9, "highestFloor": 8},
  "guardian": )") +
        kGuardian + R"(,
  "staminaCurrent": 80, "staminaMax": 120, "staminaRecoverSeconds": 30, "staminaFullRecoverSeconds": 2400,
  "willCurrent": 5, "willMax": 20, "willRecoverySecondsPerTick": 200,
  "staminaPurchasesUsed": 1, "willPurchaseAmount": 70,
  "diamonds": 4000000000, "coins": 123456789012, "clanCoin": 5, "arenaCoin": 6, "warlordCoin": 7,
  "clanId": 44, "clanRole": 2, "lastSeenAt": "2026-01-02 03:04:05", "totalPetCount": 2, "maxPet": -4,
  "maxMail": 100,
  "petCollections": [5, 3, 5, 0, -2, "7"],
  "activePetId": {"DanhSachPetBattle": [11, 12, "x"], "DanhSachPetSupport": [13, -1]},
  "mapTemplates": [{"id": 1, "mapId": 3, "mapName": "Rừng", "mapBoss": "Sói", "mapLevelUnlock": 5,
      "mapStarMax": 30, "currentStars": -3, "chapter": 0},
    {"id": 2, "mapId": 0}, 7],
  "pets": [{"id": 11, "petTemplateId": 7, "name": "Rồng", "info": {"level": 5.0, "hp": 900,
      "starUpgrade": [1], "ascensionUpgrade": {"isMaxLevel": true, "coins": 50,
        "items": [{"itemTemplateId": 0, "quantity": 1}, {"itemTemplateId": 9, "quantity": 0, "itemType": 0, "type": 4}]}},
      "itemBody": [{"position": 1, "itemId": 301, "templateId": 4001}]},
    {"id": 0, "petTemplateId": 8}, "pet"],
  "inventories": [{"type": "equipment", "maxSlots": 200, "items": [{"id": 301, "templateId": 4001, "type": 1,
      "quantity": 1, "petId": 11, "NangSao": 5, "enchantLevel": 7, "LevelExp": 40}]}, {}, 3],
  "equipment": [{"id": 999}],
  "selectedTitleIds": [1, "2", 3.0, 4, 4],
  "selectedTitles": [{"id": 6, "name": "Vô địch", "assetUrl": "/assets/titles/6.bin"}, {}],
  "treasureHuntState": {"maxSlots": 3, "artifacts": [{"templateId": 57, "equipSlot": 5, "rankId": 4,
      "name": "Bùa", "rank": "A", "fragments": [{"templateId": 5702, "quantity": 1, "name": "b"},
      {"templateId": 5701, "quantity": 0, "name": "a"}, {"templateId": 5703, "quantity": 999, "name": "c"}]}]}
})";
}

TEST(CharacterProfileReader, FullCharacterFieldByField)
{
    const std::string text = fullCharacter();
    auto doc = parseJson(text);
    CharacterProfile p;
    // A successful read must not write to the error, so the marker has to survive.
    std::string error = "untouched";
    // Taken before the read. The clock is steady, so any time stored during the read can be
    // compared with it at the end.
    const auto before = std::chrono::steady_clock::now();
    // The last two arguments are the inspection flag and the arena flag, in that order; both are
    // off for a normal read.
    ASSERT_TRUE(parseCharacterProfile(doc, text, &p, &error, false, false));
    EXPECT_EQ(error, "untouched");

    EXPECT_EQ(p.id, 501);
    EXPECT_EQ(p.accountId, 9001);
    EXPECT_EQ(p.armatureId, 2);
    EXPECT_EQ(p.originalArmatureId, 2);
    EXPECT_EQ(p.armatureName, "Nữ");
    EXPECT_EQ(p.armatureAssetUrl, "/assets/chars/2.bin");
    EXPECT_FLOAT_EQ(p.armatureAnimationSpeed, 1.5f);
    EXPECT_EQ(p.iconUrl, "/assets/icons/9.bin");
    EXPECT_EQ(p.name, "Mây Hồng");
    EXPECT_EQ(p.gender, "female");
    EXPECT_EQ(p.level, 37);
    EXPECT_EQ(p.battleSlotCount, 4);
    EXPECT_EQ(p.exp, 1234);
    EXPECT_EQ(p.expMax, 5000);
    EXPECT_EQ(p.vipLevel, 3);
    EXPECT_EQ(p.tongKimCuongDaNap, 777);
    EXPECT_EQ(p.adventureSweepLimit, 3);
    EXPECT_EQ(p.power, 987654);
    // Each weight falls back on its own: -1 is raised to 0, 2 is kept, the string "3" is not taken
    // as a number and gives 1, and the two weights that were not sent give 1 as well.
    EXPECT_DOUBLE_EQ(p.petPowerWeights.hp, 0.0);
    EXPECT_DOUBLE_EQ(p.petPowerWeights.attack, 2.0);
    EXPECT_DOUBLE_EQ(p.petPowerWeights.physicalDefense, 1.0);
    EXPECT_DOUBLE_EQ(p.petPowerWeights.magicDefense, 1.0);
    EXPECT_DOUBLE_EQ(p.petPowerWeights.speed, 1.0);
    EXPECT_EQ(p.arenaRank, 15);
    EXPECT_EQ(p.starAdventure, 12);
    // The sample sends no sum, so the total equals starAdventure.
    EXPECT_EQ(p.sumStarAdventure, 12);
    EXPECT_EQ(p.trialTower.currentFloor, 9);
    EXPECT_EQ(p.trialTower.highestFloor, 8);
    ASSERT_TRUE(p.hasGuardian);
    // The level is sent under the key "maturity".
    EXPECT_EQ(p.guardian.level, 25);
    EXPECT_EQ(p.guardian.rig, "tianshidan2");
    EXPECT_EQ(p.guardian.personalityBonus.hp, -5);
    ASSERT_EQ(p.guardian.items.size(), 1u);
    EXPECT_EQ(p.guardian.items[0].quantity, 2);

    EXPECT_EQ(p.staminaCurrent, 80);
    EXPECT_EQ(p.staminaMax, 120);
    EXPECT_EQ(p.staminaRecoverSeconds, 30);
    EXPECT_EQ(p.staminaFullRecoverSeconds, 2400);
    // The stamina tick length is not sent and comes out as 60 seconds, while the will tick of 200
    // is taken from the sample. Neither points value is sent, and both are 1.
    EXPECT_EQ(p.staminaRecoverySecondsPerTick, 60);
    EXPECT_EQ(p.staminaRecoveryPointsPerTick, 1);
    EXPECT_EQ(p.willCurrent, 5);
    EXPECT_EQ(p.willMax, 20);
    EXPECT_EQ(p.willRecoverySecondsPerTick, 200);
    EXPECT_EQ(p.willRecoveryPointsPerTick, 1);
    EXPECT_EQ(p.staminaPurchasesUsed, 1);
    // Of the six purchase settings only willPurchaseAmount is sent, as 70 in place of its default
    // 60. The others keep the defaults of a fresh record.
    EXPECT_EQ(p.staminaPurchaseLimit, 5);
    EXPECT_EQ(p.staminaPurchaseDiamondCost, 100);
    EXPECT_EQ(p.staminaPurchaseAmount, 240);
    EXPECT_EQ(p.willPurchaseLimit, 5);
    EXPECT_EQ(p.willPurchaseDiamondCost, 50);
    EXPECT_EQ(p.willPurchaseAmount, 70);
    // Above 2147483647, so a 32-bit field or conversion on the way would spoil it.
    EXPECT_EQ(p.diamonds, 4000000000LL);
    EXPECT_EQ(p.coins, 123456789012LL);
    EXPECT_EQ(p.clanCoin, 5);
    EXPECT_EQ(p.arenaCoin, 6);
    EXPECT_EQ(p.warlordCoin, 7);
    EXPECT_EQ(p.clanId, 44);
    EXPECT_EQ(p.clanRole, 2);
    EXPECT_EQ(p.lastSeenAt, "2026-01-02 03:04:05");
    EXPECT_EQ(p.totalPetCount, 2);
    // A negative limit becomes 0 and not the default of 50, which is for a missing or unreadable
    // value.
    EXPECT_EQ(p.maxPet, 0);
    EXPECT_EQ(p.maxMail, 100);

    // From [5, 3, 5, 0, -2, "7"] the duplicate, the zero, the negative and the string go, and the
    // rest is sorted.
    EXPECT_EQ(p.petCollections, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(p.formation.battlePetIds, (std::vector<int64_t>{11, 12}));
    // The formation lists drop the string "x" but keep -1, so they are not filtered by sign as the
    // collection is.
    EXPECT_EQ(p.formation.supportPetIds, (std::vector<int64_t>{13, -1}));

    // The entry with mapId 0 and the bare number 7 are dropped without failing the read.
    ASSERT_EQ(p.mapTemplates.size(), 1u);
    const auto& map = p.mapTemplates[0];
    EXPECT_EQ(map.mapId, 3);
    EXPECT_EQ(map.mapName, "Rừng");
    EXPECT_EQ(map.mapBoss, "Sói");
    EXPECT_EQ(map.mapLevelUnlock, 5);
    EXPECT_EQ(map.mapStarMax, 30);
    // Out-of-range numbers are raised to their lowest value: -3 stars to 0, and chapter 0 to 1. A
    // map that sends no enabled flag counts as enabled.
    EXPECT_EQ(map.currentStars, 0);
    EXPECT_EQ(map.chapter, 1);
    EXPECT_TRUE(map.isEnabled);

    // The pet with id 0 and the string entry are left out.
    ASSERT_EQ(p.pets.size(), 1u);
    const auto& pet = p.pets[0];
    EXPECT_EQ(pet.id, 11);
    // Sent as 5.0. A number written with a fraction is not accepted as an integer, so the level
    // falls back to 1.
    EXPECT_EQ(pet.info.level, 1);
    EXPECT_EQ(pet.info.hp, 900);
    // starUpgrade was sent as an array, which leaves that block at its defaults and does not harm
    // the pet or the ascension block beside it.
    EXPECT_FALSE(pet.starUpgrade.isMaxLevel);
    EXPECT_TRUE(pet.ascensionUpgrade.isMaxLevel);
    EXPECT_EQ(pet.ascensionUpgrade.coins, 50);
    // The item with template 0 is dropped, while the one with quantity 0 stays. Its itemType is 0,
    // so the value comes from "type", which is 4.
    ASSERT_EQ(pet.ascensionUpgrade.items.size(), 1u);
    EXPECT_EQ(pet.ascensionUpgrade.items[0].itemTemplateId, 9);
    EXPECT_EQ(pet.ascensionUpgrade.items[0].itemType, 4);
    ASSERT_EQ(pet.itemBody.size(), 1u);
    EXPECT_EQ(pet.itemBody[0].itemId, 301);

    // An empty object still makes a bag and only the number 3 is dropped. The separate "equipment"
    // list adds no bag in normal mode.
    ASSERT_EQ(p.inventories.size(), 2u);
    EXPECT_EQ(p.inventories[0].type, "equipment");
    EXPECT_EQ(p.inventories[0].maxSlots, 200);
    ASSERT_EQ(p.inventories[0].items.size(), 1u);
    // Both NangSao (5) and enchantLevel (7) are sent, and NangSao wins.
    EXPECT_EQ(p.inventories[0].items[0].enchantLevel, 5);
    EXPECT_EQ(p.inventories[0].items[0].levelExp, 40);
    // With no icon sent, the template id stands in for it.
    EXPECT_EQ(p.inventories[0].items[0].iconId, 4001);
    EXPECT_TRUE(p.inventories[1].type.empty());
    EXPECT_TRUE(p.inventories[1].items.empty());

    // The string and 3.0 are dropped. Unlike petCollections, this list keeps its order and its
    // duplicates.
    EXPECT_EQ(p.selectedTitleIds, (std::vector<int32_t>{1, 4, 4}));
    ASSERT_EQ(p.selectedTitles.size(), 2u);
    EXPECT_EQ(p.selectedTitles[0].name, "Vô địch");
    EXPECT_EQ(p.selectedTitles[1].id, 0);

    ASSERT_TRUE(p.hasTreasureHuntState);
    ASSERT_EQ(p.treasureHuntState.artifacts.size(), 1u);
    // Sent as 5702, 5701, 5703, so finding 5701 in front shows that the fragments are sorted by
    // template id.
    EXPECT_EQ(p.treasureHuntState.artifacts[0].fragments[0].templateId, 5701);
    EXPECT_GE(p.treasureHuntStateReadAt, before);
    EXPECT_GE(p.resourcesAdvancedAt, before);
    EXPECT_FALSE(p.contentStamp.empty());
    EXPECT_TRUE(p.female());
    // Pet 7 counts through the pets list, since the "7" in petCollections was dropped; pet 3
    // counts through petCollections. Pet 8 belonged to the entry with id 0 and so is unknown.
    EXPECT_TRUE(p.hasCollectedPet(7));
    EXPECT_TRUE(p.hasCollectedPet(3));
    EXPECT_FALSE(p.hasCollectedPet(8));
}

TEST(CharacterProfileReader, ContentStampFollowsText)
{
    const std::string text = R"({"accountId": 1, "name": "A", "gender": "nam"})";
    // Differs from the first text by one extra space only. The parsed values are equal, yet the
    // stamp has to change.
    const std::string other = R"({"accountId": 1, "name": "A",  "gender": "nam"})";
    CharacterProfile a, b, c;
    ASSERT_TRUE(parseCharacterProfile(parseJson(text), text, &a, nullptr, false, false));
    ASSERT_TRUE(parseCharacterProfile(parseJson(text), text, &b, nullptr, false, false));
    ASSERT_TRUE(parseCharacterProfile(parseJson(other), other, &c, nullptr, false, false));
    EXPECT_EQ(a.contentStamp, b.contentStamp);
    EXPECT_NE(a.contentStamp, c.contentStamp);
    EXPECT_TRUE(CharacterProfile().contentStamp.empty());
}

// Any one byte changed, wherever it falls in the text, gives another stamp.
TEST(CharacterProfileReader, ContentStampSeesEveryByte)
{
    // The name comes last, so the run of 63 letters ends just before the closing quote and brace.
    const std::string head = R"({"accountId": 1, "gender": "nam", "name": ")";
    const std::string base = head + std::string(63, 'A') + "\"}";
    CharacterProfile first;
    ASSERT_TRUE(parseCharacterProfile(parseJson(base), base, &first, nullptr, false, false));
    std::set<std::string> stamps{first.contentStamp};
    // Stops two bytes short of the end to leave the quote and brace whole, so every changed text
    // still parses. A failed insert means that two texts share a stamp.
    for (size_t at = head.size(); at < base.size() - 2; ++at) {
        std::string text = base;
        text[at] = 'B';
        CharacterProfile p;
        ASSERT_TRUE(parseCharacterProfile(parseJson(text), text, &p, nullptr, false, false));
        EXPECT_TRUE(stamps.insert(p.contentStamp).second) << "byte " << at;
    }
    // The unchanged text and 63 changed ones.
    EXPECT_EQ(stamps.size(), 64u);
}

// The final check: normal mode needs account, name and gender; inspection needs a positive id,
// or an arena bot id from -20 to -1 when inspecting from the arena.
struct FinalCheckRow {
    const char* json;
    bool inspection;
    bool arena;
    bool accepted;
};

// Normal mode does not look at the id, so 0 passes there. The arena range is tested at both ends:
// -1 and -20 pass, 0 and -21 do not. The last row has a good id and is still refused, because
// inspection needs a name too.
const FinalCheckRow kFinalChecks[] = {
    {R"({"id": 1, "accountId": 3, "name": "A", "gender": "nam"})", false, false, true},
    {R"({"id": 0, "accountId": 3, "name": "A", "gender": "nam"})", false, false, true},
    {R"({"id": 1, "accountId": 3, "name": "A"})", false, false, false},
    {R"({"id": 1, "accountId": 0, "name": "A", "gender": "nam"})", false, false, false},
    {R"({"id": 1, "accountId": 3, "name": "", "gender": "nam"})", false, false, false},
    {R"({"id": 1, "name": "A"})", true, false, true},
    {R"({"id": 0, "name": "A"})", true, false, false},
    {R"({"id": -1, "name": "A"})", true, false, false},
    {R"({"id": -1, "name": "A"})", true, true, true},
    {R"({"id": -20, "name": "A"})", true, true, true},
    {R"({"id": -21, "name": "A"})", true, true, false},
    {R"({"id": 0, "name": "A"})", true, true, false},
    {R"({"id": 5})", true, true, false},
};

TEST(CharacterProfileReader, FinalCheckTable)
{
    for (const auto& row : kFinalChecks) {
        SCOPED_TRACE(std::string(row.json) + (row.inspection ? " inspection" : "") + (row.arena ? " arena" : ""));
        CharacterProfile p;
        p.name = "previous";
        std::string error;
        const bool ok = parseCharacterProfile(parseJson(row.json), row.json, &p, &error, row.inspection, row.arena);
        EXPECT_EQ(ok, row.accepted);
        if (ok) {
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_EQ(p.name, "previous");
            // One message serves every refusal of the final check, also when the id was the
            // reason.
            EXPECT_EQ(error, "Character profile is missing accountId, name or gender.");
        }
    }
}

TEST(CharacterProfileReader, RefusesNonObjectsAndNullRecord)
{
    std::string error;
    CharacterProfile p;
    EXPECT_FALSE(parseCharacterProfile(parseJson("[1]"), "[1]", &p, &error, false, false));
    EXPECT_EQ(error, "Character profile response is not an object.");
    const char* good = R"({"accountId": 3, "name": "A", "gender": "nam"})";
    // Without a record to fill, even a good document is refused, and the null error pointer has to
    // be tolerated.
    EXPECT_FALSE(parseCharacterProfile(parseJson(good), good, nullptr, nullptr, false, false));
}

// A null guardian counts as none. Any other value that is not a valid guardian refuses the whole
// profile, even though the account, name and gender are good.
TEST(CharacterProfileReader, GuardianDecidesTheWholeRead)
{
    const std::string base = R"({"accountId": 3, "name": "A", "gender": "nam", "guardian": )";
    struct Row {
        std::string guardian;
        bool accepted;
        bool hasGuardian;
    } rows[] = {
        {"null", true, false},
        {"5", false, false},
        {"\"x\"", false, false},
        {"[]", false, false},
        {std::string(kGuardian).replace(std::string(kGuardian).find("\"coins\": 1200"), 13, "\"coins\": -1"), false,
         false},
        {kGuardian, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.guardian);
        const std::string text = base + row.guardian + "}";
        CharacterProfile p;
        p.name = "previous";
        std::string error = "untouched";
        EXPECT_EQ(parseCharacterProfile(parseJson(text), text, &p, &error, false, false), row.accepted);
        EXPECT_EQ(p.hasGuardian, row.hasGuardian);
        if (!row.accepted) {
            EXPECT_EQ(p.name, "previous");
            // Unlike the final check, a bad guardian refuses without writing a message.
            EXPECT_EQ(error, "untouched");
        }
    }
}

// Under inspection the "inventories" list is ignored and one nameless bag with no slot count is
// built from "equipment", without the entries that are not objects.
TEST(CharacterProfileReader, InspectionBagsComeFromEquipmentOnly)
{
    const char* withEquipment = R"({"id": 4, "name": "A", "inventories": [{"type": "bag", "items": [{"id": 1}]}],
        "equipment": [{"id": 7, "type": 1}, 3]})";
    CharacterProfile p;
    ASSERT_TRUE(parseCharacterProfile(parseJson(withEquipment), withEquipment, &p, nullptr, true, false));
    ASSERT_EQ(p.inventories.size(), 1u);
    EXPECT_TRUE(p.inventories[0].type.empty());
    EXPECT_EQ(p.inventories[0].maxSlots, 0);
    ASSERT_EQ(p.inventories[0].items.size(), 1u);
    EXPECT_EQ(p.inventories[0].items[0].id, 7);

    // The record is reused on purpose of the check: an empty list still gives one bag, and it
    // replaces the earlier bag instead of joining it.
    const char* empty = R"({"id": 4, "name": "A", "equipment": []})";
    ASSERT_TRUE(parseCharacterProfile(parseJson(empty), empty, &p, nullptr, true, false));
    ASSERT_EQ(p.inventories.size(), 1u);
    EXPECT_TRUE(p.inventories[0].items.empty());

    // With no "equipment" key there is no bag at all, and the one left from the previous read must
    // be gone.
    const char* none = R"({"id": 4, "name": "A", "inventories": [{"type": "bag"}]})";
    ASSERT_TRUE(parseCharacterProfile(parseJson(none), none, &p, nullptr, true, false));
    EXPECT_TRUE(p.inventories.empty());
}

TEST(CharacterProfileReader, MaxPetAndDefaults)
{
    // Each text brings its own leading comma, so the empty one leaves the key out. Missing and
    // wrongly typed values give 50; a negative number gives 0.
    struct Row {
        const char* maxPet;
        int32_t expected;
    } rows[] = {{"", 50}, {R"(, "maxPet": "60")", 50}, {R"(, "maxPet": -4)", 0}, {R"(, "maxPet": 60)", 60}};
    for (const auto& row : rows) {
        const std::string text = std::string(R"({"accountId": 3, "name": "A", "gender": "nam")") + row.maxPet + "}";
        CharacterProfile p;
        ASSERT_TRUE(parseCharacterProfile(parseJson(text), text, &p, nullptr, false, false));
        EXPECT_EQ(p.maxPet, row.expected) << text;
        EXPECT_FALSE(p.hasGuardian);
        EXPECT_FALSE(p.hasTreasureHuntState);
    }
}

// An original armature of 1 or 2 settles the answer, whatever the gender says. Otherwise a gender
// text decides, without regard to case: "male" is false even with armature 2. Only an empty gender
// falls back on the current armature, where 2 means female.
TEST(CharacterProfile, FemaleRule)
{
    struct Row {
        int32_t original;
        const char* gender;
        int32_t armature;
        bool female;
    } rows[] = {
        {1, "female", 2, false}, {2, "male", 1, true}, {0, "Female", 1, true}, {0, "NU", 1, true}, {0, "nữ", 2, false},
        {0, "male", 2, false},   {0, "", 2, true},     {0, "", 3, false},      {3, "nu", 1, true},
    };
    for (const auto& row : rows) {
        CharacterProfile p;
        p.originalArmatureId = row.original;
        p.gender = row.gender;
        p.armatureId = row.armature;
        EXPECT_EQ(p.female(), row.female) << row.original << " " << row.gender << " " << row.armature;
    }
}

TEST(CharacterProfile, CollectedPetsAndDefaults)
{
    CharacterProfile p;
    CharacterPet pet;
    pet.petTemplateId = 0;
    p.pets.push_back(pet);
    // A pet with template 0 is in the list, yet ids of zero or below are never reported as
    // collected.
    EXPECT_FALSE(p.hasCollectedPet(0));
    EXPECT_FALSE(p.hasCollectedPet(-5));
    p.pets[0].petTemplateId = 7;
    EXPECT_TRUE(p.hasCollectedPet(7));

    // Values of a record that no reader has touched.
    const CharacterProfile d;
    EXPECT_EQ(d.level, 1);
    EXPECT_EQ(d.battleSlotCount, 1);
    EXPECT_EQ(d.maxPet, 50);
    EXPECT_FLOAT_EQ(d.armatureAnimationSpeed, 1.25f);
    EXPECT_EQ(d.staminaPurchaseLimit, 5);
    EXPECT_EQ(d.staminaPurchaseDiamondCost, 100);
    EXPECT_EQ(d.staminaPurchaseAmount, 240);
    EXPECT_EQ(d.willPurchaseLimit, 5);
    EXPECT_EQ(d.willPurchaseDiamondCost, 50);
    EXPECT_EQ(d.willPurchaseAmount, 60);
    EXPECT_DOUBLE_EQ(d.petPowerWeights.hp, 0.5);
    EXPECT_DOUBLE_EQ(d.petPowerWeights.attack, 1.5);
}

} // namespace
} // namespace qarn::network
