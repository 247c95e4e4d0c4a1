/*
 * Builds pet records from JSON. For a pet, its info and its small nested records, a name table
 * gathers the member pointers into an array indexed by a matching enum, and the readers take the
 * fields from that array. The list reading and the full reading share one path, which fills a new
 * record and hands it over only when it is complete; the full one also fills the growth previews.
 * Nested data that is absent or of the wrong kind is skipped or left at its default, so a pet
 * fails to read only when the target is null or the value is not an object.
 */
#include "records/PetRecords.h"

namespace qarn::network {
namespace {

// A pet's own names and its info's, found in one walk over each object: a character holds hundreds
// of pets of some twenty names each, most of them optional.
namespace pet_key {
// These index the pointer array filled through petNames(), so their order must be that of its
// strings: kRank is 4 and "rank" is the fifth string. A name added to only one list, or at another
// position, would make the fields after it read a neighbour's value. The namespace keeps this
// kCount, which sizes the array, apart from the one in pet_info_key.
enum : size_t {
    kId,
    kPetTemplateId,
    kName,
    kNameEnglish,
    kRank,
    kRankId,
    kClassId,
    kArmatureId,
    kEffectAppear,
    kSpecialSkillSound,
    kDieSound,
    kAssetUrl,
    kArmatureAnimationSpeed,
    kIconPet,
    kIsActive,
    kIsSupport,
    kInfo,
    kSkillIds,
    kSkillDetails,
    kItemBody,
    kFates,
    kCount
};
} // namespace pet_key

// The table is a function static, built on the first call and then reused for each pet read, by
// both readPetObject and parsePetDetails.
const MemberTable& petNames()
{
    static const MemberTable table({"id", "petTemplateId", "name", "nameEnglish", "rank", "rankId", "classId",
                                    "armatureId", "effectAppear", "specialSkillSound", "dieSound", "assetUrl",
                                    "armatureAnimationSpeed", "iconPet", "isActive", "isSupport", "info", "skillIds",
                                    "skillDetails", "itemBody", "fates"});
    return table;
}

namespace pet_info_key {
// Same pairing as pet_key, here with the strings of petInfoNames(): kLevel is 6 and "level" is the
// seventh string. The entries up to kActivatedFateIds feed CharacterPetInfo; those from
// kAscensionStats on are used only by readGrowthPreviews.
enum : size_t {
    kHp,
    kAttack,
    kPhysicalDefense,
    kMagicDefense,
    kSpeed,
    kPower,
    kLevel,
    kExp,
    kExpMax,
    kAscensionLevel,
    kStarLevel,
    kDotPha,
    kThangTuoc,
    kPassiveSkillIds,
    kActiveSkillIds,
    kActivatedFateIds,
    kAscensionStats,
    kNextAscensionStats,
    kAscensionUpgrade,
    kStarUpgrade,
    kNextStarStats,
    kBreakthroughUpgrade,
    kNextBreakthroughStats,
    kTitleAscensionUpgrade,
    kNextTitleAscensionStats,
    kCount
};
} // namespace pet_info_key

// Lists the strings in pet_info_key order. The growth names are looked up in the short reading
// too, which then leaves their pointers unused.
const MemberTable& petInfoNames()
{
    static const MemberTable table({"hp", "attack", "physicalDefense", "magicDefense", "speed", "power", "level",
                                    "exp", "expMax", "ascensionLevel", "starLevel", "dotPha", "thangTuoc",
                                    "passiveSkillIds", "activeSkillIds", "activatedFateIds", "ascensionStats",
                                    "nextAscensionStats", "ascensionUpgrade", "starUpgrade", "nextStarStats",
                                    "breakthroughUpgrade", "nextBreakthroughStats", "titleAscensionUpgrade",
                                    "nextTitleAscensionStats"});
    return table;
}

// Folds an absent member, a JSON null and a value of another type into one null pointer, so
// callers need a single test before they treat it as an object.
const JsonValue* objectOrNull(const JsonValue* member)
{
    return member != nullptr && member->IsObject() ? member : nullptr;
}

// Numbers fall back to the value the pet already holds, so on a new record the defaults declared
// in CharacterPet decide. The two flags fall back to false whatever the pet held before.
void readPetTopLevel(const JsonValue* const* m, CharacterPet& pet)
{
    pet.id = getInt64(m[pet_key::kId], pet.id);
    pet.petTemplateId = getInt32(m[pet_key::kPetTemplateId], pet.petTemplateId);
    assignText(m[pet_key::kName], pet.name);
    assignText(m[pet_key::kNameEnglish], pet.nameEnglish);
    assignText(m[pet_key::kRank], pet.rank);
    pet.rankId = getInt32(m[pet_key::kRankId], pet.rankId);
    pet.classId = getInt32(m[pet_key::kClassId], pet.classId);
    pet.armatureId = getInt32(m[pet_key::kArmatureId], pet.armatureId);
    pet.effectAppear = getInt32(m[pet_key::kEffectAppear], pet.effectAppear);
    pet.specialSkillSound = getInt32(m[pet_key::kSpecialSkillSound], pet.specialSkillSound);
    pet.dieSound = getInt32(m[pet_key::kDieSound], pet.dieSound);
    assignText(m[pet_key::kAssetUrl], pet.assetUrl);
    // The float default is widened to double for the call and the result narrowed again. 1.25 is
    // exact in both types, so the default comes through unchanged.
    pet.armatureAnimationSpeed = static_cast<float>(getDouble(m[pet_key::kArmatureAnimationSpeed], pet.armatureAnimationSpeed));
    assignText(m[pet_key::kIconPet], pet.iconPet);
    pet.isActive = getBool(m[pet_key::kIsActive], false);
    pet.isSupport = getBool(m[pet_key::kIsSupport], false);
}

// Expects the array collected with petInfoNames(), not the pet's own. The fallbacks repeat the
// defaults of CharacterPetInfo, so an empty "info" object gives the same numbers as no "info" at
// all.
void readPetInfoBasics(const JsonValue* const* m, CharacterPetInfo& out)
{
    out.hp = getInt64(m[pet_info_key::kHp], 0);
    out.attack = getInt64(m[pet_info_key::kAttack], 0);
    out.physicalDefense = getInt64(m[pet_info_key::kPhysicalDefense], 0);
    out.magicDefense = getInt64(m[pet_info_key::kMagicDefense], 0);
    out.speed = getInt64(m[pet_info_key::kSpeed], 0);
    out.power = getInt64(m[pet_info_key::kPower], 0);
    // The one number here that does not fall back to 0: a pet whose info lacks a level counts as
    // level 1.
    out.level = getInt32(m[pet_info_key::kLevel], 1);
    out.exp = getInt64(m[pet_info_key::kExp], 0);
    out.expMax = getInt64(m[pet_info_key::kExpMax], 0);
    out.ascensionLevel = getInt32(m[pet_info_key::kAscensionLevel], 0);
    out.starLevel = getInt32(m[pet_info_key::kStarLevel], 0);
    out.dotPha = getInt32(m[pet_info_key::kDotPha], 0);
    out.thangTuoc = getInt32(m[pet_info_key::kThangTuoc], 0);
    appendIntArray(m[pet_info_key::kPassiveSkillIds], &out.passiveSkillIds);
    appendIntArray(m[pet_info_key::kActiveSkillIds], &out.activeSkillIds);
    appendIntArray(m[pet_info_key::kActivatedFateIds], &out.activatedFateIds);
}

// Checks the type itself, so the caller may pass any member it finds: a null or a number yields
// all zeros, as an empty object does. The values stay doubles, so fractions such as 2.5 are kept.
CharacterPetTitleAscensionPercent readPercent(const JsonValue& value)
{
    CharacterPetTitleAscensionPercent percent;
    if (!value.IsObject())
        return percent;
    percent.hp = getDouble(value, "hp", 0.0);
    percent.attack = getDouble(value, "attack", 0.0);
    percent.physicalDefense = getDouble(value, "physicalDefense", 0.0);
    percent.magicDefense = getDouble(value, "magicDefense", 0.0);
    percent.speed = getDouble(value, "speed", 0.0);
    return percent;
}

// Reads from the info array but writes to the pet itself, next to pet.info. Each block runs only
// if its member is an object; otherwise that part keeps its zeros, false flags and empty lists. A
// missing upgrade therefore looks like one with no cost and isMaxLevel false.
void readGrowthPreviews(const JsonValue* const* m, CharacterPet& pet)
{
    if (const JsonValue* v = objectOrNull(m[pet_info_key::kAscensionStats]))
        pet.ascensionStats = parsePetAscensionStats(*v);
    if (const JsonValue* v = objectOrNull(m[pet_info_key::kNextAscensionStats]))
        pet.nextAscensionStats = parsePetAscensionStats(*v);
    if (const JsonValue* v = objectOrNull(m[pet_info_key::kAscensionUpgrade])) {
        auto& up = pet.ascensionUpgrade;
        up.isMaxLevel = getBool(*v, "isMaxLevel", false);
        up.requiredPetLevel = getInt32(*v, "requiredPetLevel", 0);
        up.coins = getInt64(*v, "coins", 0);
        // The whole upgrade object is passed, not its list, because parsePetUpgradeItems looks up
        // "items" by itself.
        up.items = parsePetUpgradeItems(*v);
    }
    if (const JsonValue* v = objectOrNull(m[pet_info_key::kStarUpgrade])) {
        auto& up = pet.starUpgrade;
        up.isMaxLevel = getBool(*v, "isMaxLevel", false);
        up.requiredPetLevel = getInt32(*v, "requiredPetLevel", 0);
        up.coins = getInt64(*v, "coins", 0);
        up.items = parsePetUpgradeItems(*v);
        // Besides level, coins and items, a star upgrade asks for a number of duplicate pets of a
        // minimum level.
        up.duplicatePetQuantity = getInt32(*v, "duplicatePetQuantity", 0);
        up.duplicatePetRequiredLevel = getInt32(*v, "duplicatePetRequiredLevel", 0);
    }
    if (const JsonValue* v = objectOrNull(m[pet_info_key::kNextStarStats]))
        pet.nextStarStats = parsePetStats(*v);
    if (const JsonValue* v = objectOrNull(m[pet_info_key::kBreakthroughUpgrade])) {
        auto& up = pet.breakthroughUpgrade;
        up.isMaxLevel = getBool(*v, "isMaxLevel", false);
        // Falls back to false, so an upgrade that does not mention the rank reads as not eligible.
        up.rankEligible = getBool(*v, "rankEligible", false);
        up.requiredPetLevel = getInt32(*v, "requiredPetLevel", 0);
        up.requiredAscensionLevel = getInt32(*v, "requiredAscensionLevel", 0);
        up.requiredStarLevel = getInt32(*v, "requiredStarLevel", 0);
        up.coins = getInt64(*v, "coins", 0);
        up.stat = getString(*v, "stat");
        up.statBonus = getInt64(*v, "statBonus", 0);
        up.items = parsePetUpgradeItems(*v);
    }
    if (const JsonValue* v = objectOrNull(m[pet_info_key::kNextBreakthroughStats]))
        pet.nextBreakthroughStats = parsePetStats(*v);
    if (const JsonValue* v = objectOrNull(m[pet_info_key::kTitleAscensionUpgrade])) {
        auto& up = pet.titleAscensionUpgrade;
        up.isMaxLevel = getBool(*v, "isMaxLevel", false);
        up.rankEligible = getBool(*v, "rankEligible", false);
        up.titleName = getString(*v, "titleName");
        up.requiredPetLevel = getInt32(*v, "requiredPetLevel", 0);
        up.requiredAscensionLevel = getInt32(*v, "requiredAscensionLevel", 0);
        up.requiredStarLevel = getInt32(*v, "requiredStarLevel", 0);
        up.coins = getInt64(*v, "coins", 0);
        up.items = parsePetUpgradeItems(*v);
        // A plain lookup is enough here, since readPercent deals with values that are not objects.
        if (const JsonValue* p = findMember(*v, "currentPercent"))
            up.currentPercent = readPercent(*p);
        if (const JsonValue* p = findMember(*v, "nextPercent"))
            up.nextPercent = readPercent(*p);
    }
    if (const JsonValue* v = objectOrNull(m[pet_info_key::kNextTitleAscensionStats]))
        pet.nextTitleAscensionStats = parsePetStats(*v);
}


// The small records inside a pet, each kind's names found in one walk over each object.
CharacterPetFateTarget readFateTarget(const JsonValue& t)
{
    // The enum and the name list must keep the same order, as with the larger tables; the last
    // enumerator sizes the array.
    enum { kTargetId, kTargetName, kTargetSource, kTargetIcon, kTargetRank, kTargetRankId, kTargetCount };
    static const MemberTable names({"id", "name", "source", "icon", "rank", "rankId"});
    // The array starts uninitialized, so collect has to run before any slot is read.
    const JsonValue* m[kTargetCount];
    names.collect(t, m);
    CharacterPetFateTarget target;
    target.id = getInt32(m[kTargetId], 0);
    assignText(m[kTargetName], target.name);
    assignText(m[kTargetSource], target.source);
    assignText(m[kTargetIcon], target.icon);
    assignText(m[kTargetRank], target.rank);
    target.rankId = getInt32(m[kTargetRankId], 0);
    return target;
}

// Ids and targets come from two separate arrays. Targets that are not objects are dropped while
// the ids are read on their own, so the two lists may differ in length and must not be paired by
// index.
CharacterPetFateRequirement readFateRequirement(const JsonValue& req)
{
    enum { kRequirementType, kRequirementTargetIds, kRequirementTargets, kRequirementCount };
    static const MemberTable names({"type", "targetIds", "targets"});
    const JsonValue* m[kRequirementCount];
    names.collect(req, m);
    CharacterPetFateRequirement requirement;
    requirement.type = getInt32(m[kRequirementType], 0);
    appendIntArray(m[kRequirementTargetIds], &requirement.targetIds);
    if (const JsonValue* targets = m[kRequirementTargets]; targets != nullptr && targets->IsArray()) {
        // An upper bound: an array of five with one null reserves five places and stores four
        // targets.
        requirement.targets.reserve(targets->Size());
        for (const auto& t : targets->GetArray())
            if (t.IsObject())
                requirement.targets.push_back(readFateTarget(t));
    }
    return requirement;
}

// Reads one fate with its requirements, each of which reads its own targets. There is no filter on
// the id, so a fate without one is kept with id 0.
CharacterPetFate readFate(const JsonValue& element)
{
    enum {
        kFateId,
        kFateName,
        kFateBonus,
        kFateDescription,
        kFateStat,
        kFateValuePercent,
        kFateSlot,
        kFateActive,
        kFateActivationCoinCost,
        kFateRequirements,
        kFateCount
    };
    static const MemberTable names({"id", "name", "bonus", "description", "stat", "valuePercent", "slot", "active",
                                    "activationCoinCost", "requirements"});
    const JsonValue* m[kFateCount];
    names.collect(element, m);
    CharacterPetFate fate;
    fate.id = getInt32(m[kFateId], 0);
    assignText(m[kFateName], fate.name);
    assignText(m[kFateBonus], fate.bonus);
    assignText(m[kFateDescription], fate.description);
    assignText(m[kFateStat], fate.stat);
    fate.valuePercent = getInt32(m[kFateValuePercent], 0);
    fate.slot = getInt32(m[kFateSlot], 0);
    fate.active = getBool(m[kFateActive], false);
    // An absent cost becomes 4500, the default in CharacterPetFate, while an explicit 0 stays 0
    // and means no coins.
    fate.activationCoinCost = getInt64(m[kFateActivationCoinCost], 4500);
    // A negative cost is raised to 0, so -50 becomes 0 and not the 4500 used for an absent one.
    if (fate.activationCoinCost < 0)
        fate.activationCoinCost = 0;
    if (const JsonValue* requirements = m[kFateRequirements]; requirements != nullptr && requirements->IsArray()) {
        fate.requirements.reserve(requirements->Size());
        for (const auto& req : requirements->GetArray())
            if (req.IsObject())
                fate.requirements.push_back(readFateRequirement(req));
    }
    return fate;
}

// Fills the lists that the short and the full reading share. Skills, equipment slots and fates are
// pushed behind what the pet already holds, so a second run over the same pet would double them.
void readPetDetails(const JsonValue* const* m, CharacterPet& pet)
{
    appendIntArray(m[pet_key::kSkillIds], &pet.skillIds);
    if (const JsonValue* skills = m[pet_key::kSkillDetails]; skills != nullptr && skills->IsArray()) {
        for (const auto& element : skills->GetArray()) {
            if (!element.IsObject())
                continue;
            CharacterPetSkill skill = parsePetSkill(element);
            // An absent id reads as 0, so this drops skills without a usable id. Equipment slots
            // and fates below have no such filter.
            if (skill.skillId > 0)
                pet.skillDetails.push_back(std::move(skill));
        }
    }
    if (const JsonValue* body = m[pet_key::kItemBody]; body != nullptr && body->IsArray()) {
        enum { kBodyPosition, kBodyItemId, kBodyTemplateId, kBodyCount };
        static const MemberTable names({"position", "itemId", "templateId"});
        pet.itemBody.reserve(body->Size());
        for (const auto& element : body->GetArray()) {
            if (!element.IsObject())
                continue;
            const JsonValue* b[kBodyCount];
            names.collect(element, b);
            // The slot is filled field by field because the struct declares templateId first,
            // while the names here start with position.
            CharacterPetEquipmentSlot slot;
            slot.position = getInt32(b[kBodyPosition], 0);
            slot.itemId = getInt64(b[kBodyItemId], 0);
            slot.templateId = getInt32(b[kBodyTemplateId], 0);
            // Kept even without an item: an element with only position 3 is stored as position 3,
            // itemId 0, templateId 0.
            pet.itemBody.push_back(slot);
        }
    }
    if (const JsonValue* fates = m[pet_key::kFates]; fates != nullptr && fates->IsArray()) {
        pet.fates.reserve(fates->Size());
        for (const auto& element : fates->GetArray())
            if (element.IsObject())
                pet.fates.push_back(readFate(element));
    }
}

} // namespace

// Makes no type check, so the caller must pass an object, as readPetDetails does. An absent id
// comes back as skillId 0, and it is up to the caller to drop such a skill.
CharacterPetSkill parsePetSkill(const JsonValue& value)
{
    enum { kSkillId, kSkillRank, kSkillRankId, kSkillCategoryId, kSkillPoolId, kSkillName, kSkillDetail, kSkillCount };
    static const MemberTable names({"skillId", "rank", "rankId", "categoryId", "poolId", "name", "detail"});
    const JsonValue* m[kSkillCount];
    names.collect(value, m);
    CharacterPetSkill skill;
    skill.skillId = getInt32(m[kSkillId], 0);
    assignText(m[kSkillRank], skill.rank);
    skill.rankId = getInt32(m[kSkillRankId], 0);
    skill.categoryId = getInt32(m[kSkillCategoryId], 0);
    skill.poolId = getInt32(m[kSkillPoolId], 0);
    assignText(m[kSkillName], skill.name);
    assignText(m[kSkillDetail], skill.detail);
    return skill;
}

// Reads just the four list members of an object into an existing pet and leaves its other fields
// alone. It does not clear the lists first, and the caller must make sure that the value is an
// object.
void parsePetDetails(const JsonValue& object, CharacterPet& pet)
{
    const JsonValue* m[pet_key::kCount];
    petNames().collect(object, m);
    readPetDetails(m, pet);
}

namespace {

// The short reading (a pet of a list) and the full one (with its growth previews) share the rest.
bool readPetObject(const JsonValue& value, CharacterPet* pet, bool withGrowth)
{
    // Both refusals come before any write, so a false result leaves the caller's pet as it was.
    if (pet == nullptr || !value.IsObject())
        return false;
    const JsonValue* m[pet_key::kCount];
    petNames().collect(value, m);
    // Reading into a new record keeps old data out: a field absent from this object gets its
    // default, not the value of the pet last stored there.
    CharacterPet fresh;
    readPetTopLevel(m, fresh);
    // Without an info object the pet is still accepted, with level 1, zero stats and no previews.
    if (const JsonValue* info = objectOrNull(m[pet_key::kInfo])) {
        const JsonValue* i[pet_info_key::kCount];
        petInfoNames().collect(*info, i);
        readPetInfoBasics(i, fresh.info);
        // The previews sit inside "info", so they must be read here, while its pointer array is in
        // scope.
        if (withGrowth)
            readGrowthPreviews(i, fresh);
    }
    readPetDetails(m, fresh);
    *pet = std::move(fresh);
    return true;
}

} // namespace

bool parseSinglePetObject(const JsonValue& value, CharacterPet* pet) { return readPetObject(value, pet, false); }

bool parseFullPetObject(const JsonValue& value, CharacterPet* pet) { return readPetObject(value, pet, true); }


// Looks up each key by name instead of using a table. It serves the star, breakthrough and title
// previews, and its callers here have already made sure that the value is an object. Absent stats
// are 0.
CharacterPetStats parsePetStats(const JsonValue& value)
{
    CharacterPetStats stats;
    stats.hp = getInt64(value, "hp", 0);
    stats.attack = getInt64(value, "attack", 0);
    stats.physicalDefense = getInt64(value, "physicalDefense", 0);
    stats.magicDefense = getInt64(value, "magicDefense", 0);
    stats.speed = getInt64(value, "speed", 0);
    stats.power = getInt64(value, "power", 0);
    return stats;
}

// Unlike parsePetStats, it reads the five stats as doubles and takes "powerBonus", a whole number,
// in place of "power".
CharacterPetAscensionStats parsePetAscensionStats(const JsonValue& value)
{
    CharacterPetAscensionStats stats;
    stats.hp = getDouble(value, "hp", 0.0);
    stats.attack = getDouble(value, "attack", 0.0);
    stats.physicalDefense = getDouble(value, "physicalDefense", 0.0);
    stats.magicDefense = getDouble(value, "magicDefense", 0.0);
    stats.speed = getDouble(value, "speed", 0.0);
    stats.powerBonus = getInt64(value, "powerBonus", 0);
    return stats;
}

// A missing "items" array gives an empty list, the same result as an upgrade that needs no items.
std::vector<CharacterPetUpgradeItem> parsePetUpgradeItems(const JsonValue& upgrade)
{
    std::vector<CharacterPetUpgradeItem> items;
    const JsonValue* array = findArray(upgrade, "items");
    if (array == nullptr)
        return items;
    for (const auto& element : array->GetArray()) {
        if (!element.IsObject())
            continue;
        CharacterPetUpgradeItem item;
        item.itemTemplateId = getInt32(element, "itemTemplateId", 0);
        item.itemType = parseRewardItemType(element);
        item.name = getString(element, "name");
        item.quantity = getInt32(element, "quantity", 0);
        item.rankId = getInt32(element, "rankId", 0);
        // Only the template id decides: an item with id 12 and quantity 0 is kept, one with
        // quantity 5 and no id is dropped.
        if (item.itemTemplateId > 0)
            items.push_back(std::move(item));
    }
    return items;
}

// A positive "itemType" wins; otherwise "type" is used. With itemType 2 and type 3 the result is
// 2, with itemType 0 and type 3 it is 3, and with neither it is 0. The value of "type" is returned
// as it stands, without a range check.
int32_t parseRewardItemType(const JsonValue& value)
{
    if (!value.IsObject())
        return 0;
    const int32_t itemType = getInt32(value, "itemType", 0);
    if (itemType > 0)
        return itemType;
    return getInt32(value, "type", 0);
}

} // namespace qarn::network
