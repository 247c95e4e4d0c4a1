#include "records/PetRecords.h"

namespace qarn::network {
namespace {

void readPetTopLevel(const JsonValue& value, CharacterPet& pet)
{
    pet.id = getInt64(value, "id", pet.id);
    pet.petTemplateId = getInt32(value, "petTemplateId", pet.petTemplateId);
    pet.name = getString(value, "name");
    pet.nameEnglish = getString(value, "nameEnglish");
    pet.rank = getString(value, "rank");
    pet.rankId = getInt32(value, "rankId", pet.rankId);
    pet.classId = getInt32(value, "classId", pet.classId);
    pet.armatureId = getInt32(value, "armatureId", pet.armatureId);
    pet.effectAppear = getInt32(value, "effectAppear", pet.effectAppear);
    pet.specialSkillSound = getInt32(value, "specialSkillSound", pet.specialSkillSound);
    pet.dieSound = getInt32(value, "dieSound", pet.dieSound);
    pet.assetUrl = getString(value, "assetUrl");
    pet.armatureAnimationSpeed =
        static_cast<float>(getDouble(value, "armatureAnimationSpeed", pet.armatureAnimationSpeed));
    pet.iconPet = getString(value, "iconPet");
    pet.isActive = getBool(value, "isActive", false);
    pet.isSupport = getBool(value, "isSupport", false);
}

void readPetInfoBasics(const JsonValue& info, CharacterPetInfo& out)
{
    out.hp = getInt64(info, "hp", 0);
    out.attack = getInt64(info, "attack", 0);
    out.physicalDefense = getInt64(info, "physicalDefense", 0);
    out.magicDefense = getInt64(info, "magicDefense", 0);
    out.speed = getInt64(info, "speed", 0);
    out.power = getInt64(info, "power", 0);
    out.level = getInt32(info, "level", 1);
    out.exp = getInt64(info, "exp", 0);
    out.expMax = getInt64(info, "expMax", 0);
    out.ascensionLevel = getInt32(info, "ascensionLevel", 0);
    out.starLevel = getInt32(info, "starLevel", 0);
    out.dotPha = getInt32(info, "dotPha", 0);
    out.thangTuoc = getInt32(info, "thangTuoc", 0);
    appendIntArray(info, "passiveSkillIds", &out.passiveSkillIds);
    appendIntArray(info, "activeSkillIds", &out.activeSkillIds);
    appendIntArray(info, "activatedFateIds", &out.activatedFateIds);
}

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

void readGrowthPreviews(const JsonValue& info, CharacterPet& pet)
{
    if (const JsonValue* v = findObject(info, "ascensionStats"))
        pet.ascensionStats = parsePetAscensionStats(*v);
    if (const JsonValue* v = findObject(info, "nextAscensionStats"))
        pet.nextAscensionStats = parsePetAscensionStats(*v);
    if (const JsonValue* v = findObject(info, "ascensionUpgrade")) {
        auto& up = pet.ascensionUpgrade;
        up.isMaxLevel = getBool(*v, "isMaxLevel", false);
        up.requiredPetLevel = getInt32(*v, "requiredPetLevel", 0);
        up.coins = getInt64(*v, "coins", 0);
        up.items = parsePetUpgradeItems(*v);
    }
    if (const JsonValue* v = findObject(info, "starUpgrade")) {
        auto& up = pet.starUpgrade;
        up.isMaxLevel = getBool(*v, "isMaxLevel", false);
        up.requiredPetLevel = getInt32(*v, "requiredPetLevel", 0);
        up.coins = getInt64(*v, "coins", 0);
        up.items = parsePetUpgradeItems(*v);
        up.duplicatePetQuantity = getInt32(*v, "duplicatePetQuantity", 0);
        up.duplicatePetRequiredLevel = getInt32(*v, "duplicatePetRequiredLevel", 0);
    }
    if (const JsonValue* v = findObject(info, "nextStarStats"))
        pet.nextStarStats = parsePetStats(*v);
    if (const JsonValue* v = findObject(info, "breakthroughUpgrade")) {
        auto& up = pet.breakthroughUpgrade;
        up.isMaxLevel = getBool(*v, "isMaxLevel", false);
        up.rankEligible = getBool(*v, "rankEligible", false);
        up.requiredPetLevel = getInt32(*v, "requiredPetLevel", 0);
        up.requiredAscensionLevel = getInt32(*v, "requiredAscensionLevel", 0);
        up.requiredStarLevel = getInt32(*v, "requiredStarLevel", 0);
        up.coins = getInt64(*v, "coins", 0);
        up.stat = getString(*v, "stat");
        up.statBonus = getInt64(*v, "statBonus", 0);
        up.items = parsePetUpgradeItems(*v);
    }
    if (const JsonValue* v = findObject(info, "nextBreakthroughStats"))
        pet.nextBreakthroughStats = parsePetStats(*v);
    if (const JsonValue* v = findObject(info, "titleAscensionUpgrade")) {
        auto& up = pet.titleAscensionUpgrade;
        up.isMaxLevel = getBool(*v, "isMaxLevel", false);
        up.rankEligible = getBool(*v, "rankEligible", false);
        up.titleName = getString(*v, "titleName");
        up.requiredPetLevel = getInt32(*v, "requiredPetLevel", 0);
        up.requiredAscensionLevel = getInt32(*v, "requiredAscensionLevel", 0);
        up.requiredStarLevel = getInt32(*v, "requiredStarLevel", 0);
        up.coins = getInt64(*v, "coins", 0);
        up.items = parsePetUpgradeItems(*v);
        if (const JsonValue* p = findMember(*v, "currentPercent"))
            up.currentPercent = readPercent(*p);
        if (const JsonValue* p = findMember(*v, "nextPercent"))
            up.nextPercent = readPercent(*p);
    }
    if (const JsonValue* v = findObject(info, "nextTitleAscensionStats"))
        pet.nextTitleAscensionStats = parsePetStats(*v);
}

} // namespace

CharacterPetSkill parsePetSkill(const JsonValue& value)
{
    CharacterPetSkill skill;
    skill.skillId = getInt32(value, "skillId", 0);
    skill.rank = getString(value, "rank");
    skill.rankId = getInt32(value, "rankId", 0);
    skill.categoryId = getInt32(value, "categoryId", 0);
    skill.poolId = getInt32(value, "poolId", 0);
    skill.name = getString(value, "name");
    skill.detail = getString(value, "detail");
    return skill;
}

bool parseSinglePetObject(const JsonValue& value, CharacterPet* pet)
{
    if (pet == nullptr || !value.IsObject())
        return false;
    const MemberLookup lookup(value);
    CharacterPet fresh;
    readPetTopLevel(value, fresh);
    if (const JsonValue* info = findObject(value, "info"))
        readPetInfoBasics(*info, fresh.info);
    parsePetDetails(value, fresh);
    *pet = std::move(fresh);
    return true;
}

bool parseFullPetObject(const JsonValue& value, CharacterPet* pet)
{
    if (pet == nullptr || !value.IsObject())
        return false;
    const MemberLookup lookup(value);
    CharacterPet fresh;
    readPetTopLevel(value, fresh);
    if (const JsonValue* info = findObject(value, "info")) {
        const MemberLookup infoLookup(*info);
        readPetInfoBasics(*info, fresh.info);
        readGrowthPreviews(*info, fresh);
    }
    parsePetDetails(value, fresh);
    *pet = std::move(fresh);
    return true;
}

void parsePetDetails(const JsonValue& object, CharacterPet& pet)
{
    appendIntArray(object, "skillIds", &pet.skillIds);
    if (const JsonValue* skills = findArray(object, "skillDetails")) {
        for (const auto& element : skills->GetArray()) {
            if (!element.IsObject())
                continue;
            CharacterPetSkill skill = parsePetSkill(element);
            if (skill.skillId > 0)
                pet.skillDetails.push_back(std::move(skill));
        }
    }
    if (const JsonValue* body = findArray(object, "itemBody")) {
        for (const auto& element : body->GetArray()) {
            if (!element.IsObject())
                continue;
            CharacterPetEquipmentSlot slot;
            slot.position = getInt32(element, "position", 0);
            slot.itemId = getInt64(element, "itemId", 0);
            slot.templateId = getInt32(element, "templateId", 0);
            pet.itemBody.push_back(slot);
        }
    }
    if (const JsonValue* fates = findArray(object, "fates")) {
        for (const auto& element : fates->GetArray()) {
            if (!element.IsObject())
                continue;
            CharacterPetFate fate;
            fate.id = getInt32(element, "id", 0);
            fate.name = getString(element, "name");
            fate.bonus = getString(element, "bonus");
            fate.description = getString(element, "description");
            fate.stat = getString(element, "stat");
            fate.valuePercent = getInt32(element, "valuePercent", 0);
            fate.slot = getInt32(element, "slot", 0);
            fate.active = getBool(element, "active", false);
            fate.activationCoinCost = getInt64(element, "activationCoinCost", 4500);
            if (fate.activationCoinCost < 0)
                fate.activationCoinCost = 0;
            if (const JsonValue* requirements = findArray(element, "requirements")) {
                for (const auto& req : requirements->GetArray()) {
                    if (!req.IsObject())
                        continue;
                    CharacterPetFateRequirement requirement;
                    requirement.type = getInt32(req, "type", 0);
                    appendIntArray(req, "targetIds", &requirement.targetIds);
                    if (const JsonValue* targets = findArray(req, "targets")) {
                        for (const auto& t : targets->GetArray()) {
                            if (!t.IsObject())
                                continue;
                            CharacterPetFateTarget target;
                            target.id = getInt32(t, "id", 0);
                            target.name = getString(t, "name");
                            target.source = getString(t, "source");
                            target.icon = getString(t, "icon");
                            target.rank = getString(t, "rank");
                            target.rankId = getInt32(t, "rankId", 0);
                            requirement.targets.push_back(std::move(target));
                        }
                    }
                    fate.requirements.push_back(std::move(requirement));
                }
            }
            pet.fates.push_back(std::move(fate));
        }
    }
}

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
        if (item.itemTemplateId > 0)
            items.push_back(std::move(item));
    }
    return items;
}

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
