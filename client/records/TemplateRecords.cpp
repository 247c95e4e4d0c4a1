/*
 * Checks and converts the descriptions of pet and item templates. Both parsers fill a local record
 * and move it to the caller only after the last check, so a refusal changes nothing. The pet
 * parser bounds the arrays first, then reads the details, and finally matches skill ids against
 * those details; the item parser ties the reply to the id that was asked for.
 */
#include "records/TemplateRecords.h"

#include <algorithm>
#include <utility>

namespace qarn::network {
namespace {

// The array is required: a missing one fails, while an empty one passes.
bool arrayWithin(const JsonValue& object, const char* key, rapidjson::SizeType limit)
{
    const JsonValue* array = findArray(object, key);
    return array != nullptr && array->Size() <= limit;
}

// A detail with the right id but an empty name does not count, though a later one with the same id
// may still match.
bool hasNamedSkill(const CharacterPet& pet, int32_t skillId)
{
    return std::any_of(pet.skillDetails.begin(), pet.skillDetails.end(), [skillId](const CharacterPetSkill& skill) {
        return skill.skillId == skillId && !skill.name.empty();
    });
}

// Nothing is refused here: a choice without a quantity counts as 1, and other missing numbers
// become 0.
ItemUseChoice readUseChoice(const JsonValue& value)
{
    ItemUseChoice choice;
    choice.templateId = getInt32(value, "templateId", 0);
    choice.quantity = getInt64(value, "quantity", 1);
    choice.itemType = getInt32(value, "itemType", 0);
    choice.rankId = getInt32(value, "rankId", 0);
    choice.petId = getInt32(value, "petId", 0);
    choice.name = getString(value, "name");
    choice.iconPath = getString(value, "iconPath");
    return choice;
}

} // namespace

bool parsePetTemplate(const JsonValue& value, CharacterPet* out)
{
    if (out == nullptr || !value.IsObject())
        return false;
    CharacterPet pet;
    pet.petTemplateId = getInt32(value, "petTemplateId", 0);
    pet.name = getString(value, "name");
    pet.nameEnglish = getString(value, "nameEnglish");
    pet.rank = getString(value, "rank");
    pet.rankId = getInt32(value, "rankId", 0);
    pet.classId = getInt32(value, "classId", 0);
    pet.armatureId = getInt32(value, "armatureId", 0);
    pet.assetUrl = getString(value, "assetUrl");
    pet.iconPet = getString(value, "iconPet");
    pet.armatureAnimationSpeed = static_cast<float>(getDouble(value, "armatureAnimationSpeed", 1.25));

    const JsonValue* info = findObject(value, "info");
    // The sizes are checked on the JSON itself, before parsePetDetails gets the value, so an
    // oversized reply is turned away before its details are read. `info` must be known to be
    // non-null before the reads below.
    if (pet.petTemplateId <= 0 || pet.name.empty() || pet.rankId < 1 || pet.rankId > 7 || pet.classId < 1 ||
        pet.classId > 4 || info == nullptr || !arrayWithin(value, "skillDetails", kMaxTemplateSkillDetails) ||
        !arrayWithin(value, "fates", kMaxTemplateFates))
        return false;

    // A template shows the species at its first level, whatever the reply says.
    pet.info.level = 1;
    pet.info.hp = getInt64(*info, "hp", 0);
    pet.info.attack = getInt64(*info, "attack", 0);
    pet.info.physicalDefense = getInt64(*info, "physicalDefense", 0);
    pet.info.magicDefense = getInt64(*info, "magicDefense", 0);
    pet.info.speed = getInt64(*info, "speed", 0);
    appendIntArray(*info, "activeSkillIds", &pet.info.activeSkillIds);
    appendIntArray(*info, "passiveSkillIds", &pet.info.passiveSkillIds);
    // Counted after the append, so the limits apply to the ids that ended up in the lists.
    if (pet.info.activeSkillIds.size() > static_cast<size_t>(kMaxTemplateActiveSkills) ||
        pet.info.passiveSkillIds.size() > static_cast<size_t>(kMaxTemplatePassiveSkills))
        return false;

    // Must run before the skill check below, which searches `pet.skillDetails`; no other step in
    // this function fills that list.
    parsePetDetails(value, pet);
    // Active ids come first, then passive ones: {11, 12} and {31} give {11, 12, 31}.
    pet.skillIds = pet.info.activeSkillIds;
    pet.skillIds.insert(pet.skillIds.end(), pet.info.passiveSkillIds.begin(), pet.info.passiveSkillIds.end());
    // One id without a named detail refuses the whole template. A pet with no skill ids passes.
    for (int32_t skillId : pet.skillIds) {
        if (!hasNamedSkill(pet, skillId))
            return false;
    }
    *out = std::move(pet);
    return true;
}

bool parseItemTemplateInfo(const JsonValue& value, int32_t requestedTemplateId, ItemTemplateInfo* out)
{
    if (out == nullptr || !value.IsObject())
        return false;
    ItemTemplateInfo info;
    info.templateId = getInt32(value, "templateId", 0);
    info.itemType = getInt32(value, "itemType", 0);
    info.isStackable = getBool(value, "isStackable", false);
    info.rankId = getInt32(value, "rankId", 0);
    // Without an icon of its own an item is drawn with its template's picture.
    info.iconId = findMember(value, "iconId") != nullptr ? getInt32(value, "iconId", 0) : info.templateId;
    info.name = getString(value, "name");
    info.detail = getString(value, "detail");
    info.sellPrice = getInt32(value, "sellPrice", 0);
    info.equipSlot = getInt32(value, "equipSlot", 0);
    info.levelNeed = getInt32(value, "levelNeed", 0);
    info.options = getString(value, "options");
    info.option2s = getString(value, "option2s");
    info.canUse = getBool(value, "canUse", false);
    info.maxUseQuantity = getInt32(value, "maxUseQuantity", 1);
    info.requiredKeyTemplateId = getInt32(value, "requiredKeyTemplateId", 0);
    if (const JsonValue* choices = findArray(value, "useChoices")) {
        for (const auto& element : choices->GetArray()) {
            // Entries that are not objects are skipped without refusing the item.
            if (element.IsObject())
                info.useChoices.push_back(readUseChoice(element));
        }
    }
    info.maxStackQuantity = getInt32(value, "maxStackQuantity", 9999);
    // The id check keeps an answer about another template from being taken for the requested one.
    // For template 1203, a reply without "iconId" passes with icon 1203, but one that carries
    // "iconId" as 0 is refused.
    if (info.templateId != requestedTemplateId || info.itemType <= 0 || info.iconId <= 0 || info.name.empty())
        return false;
    *out = std::move(info);
    return true;
}

} // namespace qarn::network
