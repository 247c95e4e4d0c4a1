// The character's look: any pet template the character has ever owned lends its rig; template 0
// gives back the character's own look.
#include "handlers/Handler.h"

#include <string>

namespace qarn::server {
namespace {

int32_t originalArmature(Call& call)
{
    const auto gender = call.tx().text("SELECT gender FROM characters WHERE id = ?1", call.characterId());
    return gender && *gender == "male" ? 1 : 2;
}

void options(Call& call, Answer& answer)
{
    JsonAllocator& a = answer.reply.GetAllocator();
    const int32_t original = originalArmature(call);
    const auto current = call.tx().integer("SELECT armature_id FROM characters WHERE id = ?1", call.characterId());
    answer.reply.AddMember("originalArmatureId", original, a);
    answer.reply.AddMember("currentArmatureId", static_cast<int32_t>(current.value_or(original)), a);
    JsonValue list(rapidjson::kArrayType);
    auto rows = call.tx().query("SELECT template_id FROM pet_collection WHERE character_id = ?1 ORDER BY template_id",
                                call.characterId());
    while (rows.next()) {
        const gamedata::PetTemplate* pet = call.data().pet(static_cast<int32_t>(rows.integer(0)));
        if (pet == nullptr || pet->armatureId <= 0)
            continue;
        JsonValue o(rapidjson::kObjectType);
        o.AddMember("petTemplateId", pet->petTemplateId, a);
        o.AddMember("armatureId", pet->armatureId, a);
        o.AddMember("rankId", pet->rankId, a);
        o.AddMember("name", JsonValue(pet->name.c_str(), a), a);
        o.AddMember("armatureName", JsonValue(pet->rig.c_str(), a), a);
        o.AddMember("assetUrl", JsonValue(pet->assetUrl().c_str(), a), a);
        o.AddMember("iconUrl", JsonValue(pet->iconPath().c_str(), a), a);
        o.AddMember("animationSpeed", pet->animationSpeed, a);
        list.PushBack(o, a);
    }
    answer.reply.AddMember("options", list, a);
}

void change(Call& call, Answer& answer)
{
    const int32_t petTemplateId = call.int32("petTemplateId");
    int32_t armature = originalArmature(call);
    if (petTemplateId < 0)
        throw Refusal(400, "INVALID_PAYLOAD");
    if (petTemplateId > 0) {
        const gamedata::PetTemplate* pet = call.data().pet(petTemplateId);
        if (pet == nullptr || pet->armatureId <= 0)
            throw Refusal(404, "PET_TEMPLATE_NOT_FOUND");
        if (!call.tx().integer("SELECT 1 FROM pet_collection WHERE character_id = ?1 AND template_id = ?2",
                               call.characterId(), petTemplateId))
            throw Refusal(409, "APPEARANCE_NOT_OWNED");
        armature = pet->armatureId;
    }
    call.tx().exec("UPDATE characters SET armature_id = ?2 WHERE id = ?1", call.characterId(), armature);
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    call.addCharacter(answer.reply);
}

} // namespace

void registerAppearanceArea(Registry& registry)
{
    registry.address({"character.appearance.options", Access::Character, Mode::Read, options});
    registry.address({"character.appearance.change", Access::Character, Mode::Write, change});
}

} // namespace qarn::server
