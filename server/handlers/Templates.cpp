// The fixed descriptions of pet and item templates from the data set, for screens that show what
// the player does not own (the handbook, reward grids, item information).
#include "game/Growth.h"
#include "game/Profile.h"
#include "handlers/Handler.h"
#include "handlers/JsonOut.h"

namespace qarn::server {
namespace {

using rapidjson::StringRef;

// Copies the text into the reply's allocator by its stated size, so the value outlives the
// caller's string and temporaries such as the path built below can be passed. The key is only
// referenced, not copied, so it has to be a string that lives as long as the reply; the callers
// pass literals.
void addTemplateText(JsonValue& o, const char* key, const std::string& value, JsonAllocator& a)
{
    o.AddMember(StringRef(key), JsonValue(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), a), a);
}

// Tells whether the item has a use of one of the listed kinds. An item without a use, or with a
// use of another kind, is reported as not usable, which also sets its largest use quantity to 1 in
// itemTemplate.
bool usable(const gamedata::Item& item)
{
    static const char* const kKinds[] = {"stamina", "will", "coins", "diamonds", "choice"};
    if (!item.use)
        return false;
    for (const char* kind : kKinds) {
        if (item.use->kind == kind)
            return true;
    }
    return false;
}

// Builds the whole description from the template alone, reading no pet row of the player.
// RapidJSON moves a value when it is added as a member, so each nested object is filled before it
// is attached.
void petTemplate(Call& call, Answer& answer)
{
    const gamedata::PetTemplate* t = call.data().pet(call.int32("petTemplateId"));
    if (!t)
        throw Refusal(404, "PET_TEMPLATE_NOT_FOUND");
    auto& a = answer.reply.GetAllocator();
    const gamedata::GameData& data = call.data();
    JsonValue pet(rapidjson::kObjectType);
    pet.AddMember("petTemplateId", t->petTemplateId, a);
    addTemplateText(pet, "name", t->name, a);
    addTemplateText(pet, "nameEnglish", t->nameEnglish, a);
    addTemplateText(pet, "rank", data.rankLetter(t->rankId), a);
    pet.AddMember("rankId", t->rankId, a);
    pet.AddMember("classId", t->classId, a);
    pet.AddMember("armatureId", t->armatureId, a);
    addTemplateText(pet, "assetUrl", t->assetUrl(), a);
    addTemplateText(pet, "iconPet", t->iconPath(), a);
    pet.AddMember("armatureAnimationSpeed", t->animationSpeed, a);
    // The species at its first level.
    const gamedata::Stats s = t->stats;
    JsonValue info(rapidjson::kObjectType);
    info.AddMember("level", 1, a);
    info.AddMember("hp", s.hp, a);
    info.AddMember("attack", s.attack, a);
    info.AddMember("physicalDefense", s.physicalDefense, a);
    info.AddMember("magicDefense", s.magicDefense, a);
    info.AddMember("speed", s.speed, a);
    // The power is computed from the same first-level stats that are written above, so the two
    // agree.
    info.AddMember("power", powerOf(s), a);
    info.AddMember("activeSkillIds", intArray(t->activeSkillIds, a), a);
    info.AddMember("passiveSkillIds", intArray(t->passiveSkillIds, a), a);
    pet.AddMember("info", info, a);
    // Active skills come first, then passive ones. The details below follow this order, so
    // skillIds [3, 8] gives skillDetails for 3 and then 8.
    std::vector<int32_t> skillIds = t->activeSkillIds;
    skillIds.insert(skillIds.end(), t->passiveSkillIds.begin(), t->passiveSkillIds.end());
    pet.AddMember("skillIds", intArray(skillIds, a), a);
    JsonValue details(rapidjson::kArrayType);
    for (int32_t id : skillIds) {
        const gamedata::Skill* skill = data.skill(id);
        JsonValue d(rapidjson::kObjectType);
        d.AddMember("skillId", skill->skillId, a);
        addTemplateText(d, "rank", data.rankLetter(skill->rankId), a);
        d.AddMember("rankId", skill->rankId, a);
        d.AddMember("categoryId", skill->categoryId, a);
        d.AddMember("poolId", skill->poolId, a);
        addTemplateText(d, "name", skill->name, a);
        addTemplateText(d, "detail", skill->detail, a);
        details.PushBack(d, a);
    }
    pet.AddMember("skillDetails", details, a);
    pet.AddMember("itemBody", JsonValue(rapidjson::kArrayType), a);
    ProfileContext context{call.tx(), data, call.characterId(), call.nowMs()};
    // Only the template id is set on this row; every other field keeps its default, as no owned
    // pet stands behind it.
    growth::PetRow species;
    species.templateId = t->petTemplateId;
    JsonValue fates;
    growth::writePetFates(context, species, {}, fates, a); // a species has no active fates
    pet.AddMember("fates", fates, a);
    answer.reply.AddMember("pet", pet, a);
}

// Answers 404 for an unknown template before anything is written to the reply. Like the pet's
// description, it holds nothing of what the player owns.
void itemTemplate(Call& call, Answer& answer)
{
    const gamedata::Item* t = call.data().item(call.int32("itemTemplateId"));
    if (!t)
        throw Refusal(404, "ITEM_TEMPLATE_NOT_FOUND");
    auto& a = answer.reply.GetAllocator();
    const bool canUse = usable(*t);
    JsonValue item(rapidjson::kObjectType);
    item.AddMember("templateId", t->templateId, a);
    item.AddMember("itemType", t->itemType, a);
    item.AddMember("isStackable", t->stackable, a);
    item.AddMember("rankId", t->rankId, a);
    item.AddMember("iconId", t->iconId, a);
    addTemplateText(item, "name", t->name, a);
    addTemplateText(item, "detail", t->detail, a);
    item.AddMember("sellPrice", t->sellPrice, a);
    item.AddMember("equipSlot", t->equipSlot, a);
    item.AddMember("levelNeed", t->levelNeed, a);
    // Only item types 1 and 6 get their base stats as text; for other types the member is still
    // present, but empty.
    addTemplateText(item, "options", t->itemType == 1 || t->itemType == 6 ? flatOptions(t->baseStats) : std::string(),
                    a);
    addTemplateText(item, "option2s", "", a);
    item.AddMember("canUse", canUse, a);
    // At most 99 are used at once and never more than one stack: a stack limit of 999 gives 99, a
    // limit of 20 gives 20. An item that cannot be used gets 1.
    item.AddMember("maxUseQuantity", canUse ? std::min(99, t->maxStack) : 1, a);
    item.AddMember("requiredKeyTemplateId", 0, a);
    // Stays an empty array unless the item's use is a choice, so the member is present for every
    // item.
    JsonValue choices(rapidjson::kArrayType);
    if (t->use && t->use->kind == "choice") {
        for (int32_t id : t->use->choices) {
            const gamedata::Item* choice = call.data().item(id);
            JsonValue c(rapidjson::kObjectType);
            c.AddMember("templateId", id, a);
            // Every choice carries the same amount, which belongs to the use and not to the single
            // choice.
            c.AddMember("quantity", t->use->amount, a);
            c.AddMember("itemType", choice->itemType, a);
            c.AddMember("rankId", choice->rankId, a);
            c.AddMember("petId", 0, a);
            addTemplateText(c, "name", choice->name, a);
            // The path is made from the choice's icon id, so icon 12 becomes
            // "/assets/icons/12.bin".
            addTemplateText(c, "iconPath", "/assets/icons/" + std::to_string(choice->iconId) + ".bin", a);
            choices.PushBack(c, a);
        }
    }
    item.AddMember("useChoices", choices, a);
    item.AddMember("maxStackQuantity", t->maxStack, a);
    answer.reply.AddMember("item", item, a);
}

} // namespace

// Both addresses are registered for a session rather than a character, and as reads, since neither
// handler changes stored data.
void registerTemplateArea(Registry& registry)
{
    registry.address({"pet-template.info", Access::Session, Mode::Read, petTemplate});
    registry.address({"item-template.info", Access::Session, Mode::Read, itemTemplate});
}

} // namespace qarn::server
