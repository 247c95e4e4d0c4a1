// The pet record held by the character profile and read by the pet screens, with its readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"

namespace qarn::network {

// The defaults equal the fallbacks in readPetInfoBasics; change both together, or a pet without
// "info" will differ from one whose info is empty.
struct CharacterPetInfo {
    int64_t hp = 0;
    int64_t attack = 0;
    int64_t physicalDefense = 0;
    int64_t magicDefense = 0;
    int64_t speed = 0;
    int64_t power = 0;
    int32_t level = 1;
    int64_t exp = 0;
    int64_t expMax = 0;
    int32_t ascensionLevel = 0;
    int32_t starLevel = 0;
    int32_t dotPha = 0;
    int32_t thangTuoc = 0;
    std::vector<int32_t> passiveSkillIds;
    std::vector<int32_t> activeSkillIds;
    std::vector<int32_t> activatedFateIds;
};

// Whole-number stats, used for the star, breakthrough and title previews and for the squad total
// of an inspected character.
struct CharacterPetStats {
    int64_t hp = 0;
    int64_t attack = 0;
    int64_t physicalDefense = 0;
    int64_t magicDefense = 0;
    int64_t speed = 0;
    int64_t power = 0;
};

// Fractional stats with a power bonus in place of a power total, so they are not interchangeable
// with CharacterPetStats.
struct CharacterPetAscensionStats {
    double hp = 0.0;
    double attack = 0.0;
    double physicalDefense = 0.0;
    double magicDefense = 0.0;
    double speed = 0.0;
    int64_t powerBonus = 0;
};

// The same five stats as the ascension ones but with no power figure; all zeros if the reply gives
// no percent object.
struct CharacterPetTitleAscensionPercent {
    double hp = 0.0;
    double attack = 0.0;
    double physicalDefense = 0.0;
    double magicDefense = 0.0;
    double speed = 0.0;
};

// One item that an upgrade asks for. The reader keeps only those with itemTemplateId above 0, but
// does not check the quantity, which may be 0.
struct CharacterPetUpgradeItem {
    int32_t itemTemplateId = 0;
    int32_t itemType = 0;
    std::string name;
    int32_t quantity = 0;
    int32_t rankId = 0;
};

// An absent upgrade object leaves these defaults, so isMaxLevel being false does not by itself
// prove that a further tier was described.
struct CharacterPetAscensionUpgrade {
    bool isMaxLevel = false;
    int32_t requiredPetLevel = 0;
    int64_t coins = 0;
    std::vector<CharacterPetUpgradeItem> items;
};

// The duplicate fields come on top of the coins and items; both are 0 if the reply does not name
// them.
struct CharacterPetStarUpgrade {
    bool isMaxLevel = false;
    int32_t requiredPetLevel = 0;
    int64_t coins = 0;
    std::vector<CharacterPetUpgradeItem> items;
    int32_t duplicatePetQuantity = 0;
    int32_t duplicatePetRequiredLevel = 0;
};

// isMaxLevel and rankEligible are read independently, and both are false by default, so test each
// one.
struct CharacterPetBreakthroughUpgrade {
    bool isMaxLevel = false;
    bool rankEligible = false;
    int32_t requiredPetLevel = 0;
    int32_t requiredAscensionLevel = 0;
    int32_t requiredStarLevel = 0;
    int64_t coins = 0;
    std::string stat;
    int64_t statBonus = 0;
    std::vector<CharacterPetUpgradeItem> items;
};

// Holds both the current and the next percentages, so a screen can compare them without a second
// record.
struct CharacterPetTitleAscensionUpgrade {
    bool isMaxLevel = false;
    bool rankEligible = false;
    std::string titleName;
    int32_t requiredPetLevel = 0;
    int32_t requiredAscensionLevel = 0;
    int32_t requiredStarLevel = 0;
    int64_t coins = 0;
    CharacterPetTitleAscensionPercent currentPercent;
    CharacterPetTitleAscensionPercent nextPercent;
    std::vector<CharacterPetUpgradeItem> items;
};

// A skillId of 0 marks a skill read without an id; the lists in CharacterPet never receive one
// from the readers.
struct CharacterPetSkill {
    int32_t skillId = 0;
    std::string rank;
    int32_t rankId = 0;
    int32_t categoryId = 0;
    int32_t poolId = 0;
    std::string name;
    std::string detail;
};

// The item id is 64-bit while the template id is 32-bit, so the two must not share a narrower
// variable.
struct CharacterPetEquipmentSlot {
    int32_t templateId = 0;
    int32_t position = 0;
    int64_t itemId = 0;
};

struct CharacterPetFateTarget {
    int32_t id = 0;
    std::string name;
    std::string source;
    std::string icon;
    std::string rank;
    int32_t rankId = 0;
};

// targetIds and targets are filled from separate arrays and may differ in length; match them by
// id, not by position.
struct CharacterPetFateRequirement {
    int32_t type = 0;
    std::vector<int32_t> targetIds;
    std::vector<CharacterPetFateTarget> targets;
};

struct CharacterPetFate {
    int32_t id = 0;
    std::string name;
    std::string bonus;
    std::string description;
    std::string stat;
    int32_t valuePercent = 0;
    int32_t slot = 0;
    bool active = false;
    // Repeats the fallback in readFate, so the two must change together. The reader never stores a
    // negative cost.
    int64_t activationCoinCost = 4500;
    std::vector<CharacterPetFateRequirement> requirements;
};

// Filled by either reading. After the short one the growth fields, from ascensionStats to
// nextTitleAscensionStats, hold their defaults, and nothing in the record tells this apart from a
// full reading of a pet without previews.
struct CharacterPet {
    int64_t id = 0;
    int32_t petTemplateId = 0;
    std::string name;
    std::string nameEnglish;
    std::string rank;
    int32_t rankId = 0;
    int32_t classId = 0;
    int32_t armatureId = 0;
    int32_t effectAppear = 0;
    int32_t specialSkillSound = 0;
    int32_t dieSound = 0;
    std::string assetUrl;
    // Also the reader's fallback, since readPetTopLevel passes the current value as the default.
    float armatureAnimationSpeed = 1.25f;
    std::string iconPet;
    CharacterPetInfo info;
    CharacterPetAscensionStats ascensionStats;
    CharacterPetAscensionStats nextAscensionStats;
    CharacterPetAscensionUpgrade ascensionUpgrade;
    CharacterPetStarUpgrade starUpgrade;
    CharacterPetStats nextStarStats;
    CharacterPetBreakthroughUpgrade breakthroughUpgrade;
    CharacterPetStats nextBreakthroughStats;
    CharacterPetTitleAscensionUpgrade titleAscensionUpgrade;
    CharacterPetStats nextTitleAscensionStats;
    std::vector<int32_t> skillIds;
    std::vector<CharacterPetSkill> skillDetails;
    std::vector<CharacterPetEquipmentSlot> itemBody;
    std::vector<CharacterPetFate> fates;
    bool isActive = false;
    bool isSupport = false;
};

// The most stars or ascension tiers a pet of this rank reaches: rank 7 goes further.
inline int32_t petGrowthCap(int32_t rankId) { return rankId == 7 ? 25 : 20; }
// The highest title level (ascension by title) any pet reaches.
constexpr int32_t kPetTitleLevelCap = 10;
// The highest breakthrough level any pet reaches.
constexpr int32_t kPetBreakthroughLevelCap = 15;

// Short reading (leaderboard rows): top-level keys, info stats and details, no growth previews.
bool parseSinglePetObject(const JsonValue& value, CharacterPet* pet);
// Full reading of one pet object of the character profile, previews included. False for a
// non-object or null record; the id filter is the caller's.
bool parseFullPetObject(const JsonValue& value, CharacterPet* pet);
// Adds the skills, equipment slots and fates of an object to the pet without clearing those
// already there, so pass a pet whose lists are empty.
void parsePetDetails(const JsonValue& object, CharacterPet& pet);
CharacterPetStats parsePetStats(const JsonValue& value);
CharacterPetAscensionStats parsePetAscensionStats(const JsonValue& value);
// Takes the upgrade object that holds "items", not the array itself.
std::vector<CharacterPetUpgradeItem> parsePetUpgradeItems(const JsonValue& upgrade);
// Returns 0 for a value that is not an object; otherwise "itemType" if positive, else "type".
int32_t parseRewardItemType(const JsonValue& value);

// One skill object as the pet details and the battle units carry it.
CharacterPetSkill parsePetSkill(const JsonValue& value);

} // namespace qarn::network
