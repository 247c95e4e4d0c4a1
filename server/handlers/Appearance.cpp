// The character's look: any pet template the character has ever owned lends its rig; template 0
// gives back the character's own look. A change of look costs one transformation card.
#include "handlers/Handler.h"

#include <string>

#include "game/Character.h"

namespace qarn::server {
namespace {

// The item template id of the card that change() takes from the bag.
constexpr int32_t kTransformationCard = 1054;

// Only the exact text "male" gives 1; any other value, or no gender at all, gives 2. Both options
// and change derive the own look from this, so the two always agree on what template 0 means.
int32_t originalArmature(Call& call)
{
    const auto gender = call.tx().text("SELECT gender FROM characters WHERE id = ?1", call.characterId());
    return gender && *gender == "male" ? 1 : 2;
}

// Lists the looks from the collection in template id order and adds the character's own look last,
// so the list is never empty.
void options(Call& call, Answer& answer)
{
    JsonAllocator& a = answer.reply.GetAllocator();
    const int32_t original = originalArmature(call);
    const auto current = call.tx().integer("SELECT armature_id FROM characters WHERE id = ?1", call.characterId());
    answer.reply.AddMember("originalArmatureId", original, a);
    // A character with no stored armature is shown with its own look; change() uses the same
    // fallback when it decides whether a card is due.
    answer.reply.AddMember("currentArmatureId", static_cast<int32_t>(current.value_or(original)), a);
    JsonValue list(rapidjson::kArrayType);
    auto rows = call.tx().query("SELECT template_id FROM pet_collection WHERE character_id = ?1 ORDER BY template_id",
                                call.characterId());
    while (rows.next()) {
        const gamedata::PetTemplate* pet = call.data().pet(static_cast<int32_t>(rows.integer(0)));
        // Templates that are unknown or have no armature can't be worn. change() refuses the same
        // ones, so each look offered here would be accepted there.
        if (pet == nullptr || pet->armatureId <= 0)
            continue;
        JsonValue o(rapidjson::kObjectType);
        o.AddMember("petTemplateId", pet->petTemplateId, a);
        o.AddMember("armatureId", pet->armatureId, a);
        o.AddMember("rankId", pet->rankId, a);
        // Passing the allocator makes rapidjson copy the text. The paths below are built on the
        // fly and would be gone before the reply is written out.
        o.AddMember("name", JsonValue(pet->name.c_str(), a), a);
        o.AddMember("armatureName", JsonValue(pet->rig.c_str(), a), a);
        o.AddMember("assetUrl", JsonValue(pet->assetUrl().c_str(), a), a);
        o.AddMember("iconUrl", JsonValue(pet->iconPath().c_str(), a), a);
        o.AddMember("animationSpeed", pet->animationSpeed, a);
        list.PushBack(o, a);
    }
    // The character's own look, so a transformed character can take it back.
    const bool male = original == 1;
    const std::string stem = male ? "nanzhujue" : "nvzhujue";
    const auto name = call.tx().text("SELECT name FROM characters WHERE id = ?1", call.characterId());
    JsonValue own(rapidjson::kObjectType);
    // Template 0 is the value change() reads as a return to the own look.
    own.AddMember("petTemplateId", 0, a);
    own.AddMember("armatureId", original, a);
    own.AddMember("rankId", 0, a);
    own.AddMember("name", JsonValue(name.value_or("").c_str(), a), a);
    own.AddMember("armatureName", JsonValue(stem.c_str(), a), a);
    own.AddMember("assetUrl", JsonValue(("/assets/characters/" + stem + ".character.bin").c_str(), a), a);
    own.AddMember("iconUrl", JsonValue(male ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin", a), a);
    own.AddMember("animationSpeed", 1.25, a);
    list.PushBack(own, a);
    answer.reply.AddMember("options", list, a);
}

void change(Call& call, Answer& answer)
{
    const int32_t petTemplateId = call.int32("petTemplateId");
    int32_t armature = originalArmature(call);
    if (petTemplateId < 0)
        throw Refusal(400, "INVALID_PAYLOAD");
    // For 0 this block is skipped and armature keeps the own look, which needs no collection
    // entry.
    if (petTemplateId > 0) {
        const gamedata::PetTemplate* pet = call.data().pet(petTemplateId);
        if (pet == nullptr || pet->armatureId <= 0)
            throw Refusal(404, "PET_TEMPLATE_NOT_FOUND");
        if (!call.tx().integer("SELECT 1 FROM pet_collection WHERE character_id = ?1 AND template_id = ?2",
                               call.characterId(), petTemplateId))
            throw Refusal(409, "INVALID_OPTIONS");
        armature = pet->armatureId;
    }
    const auto current = call.tx().integer("SELECT armature_id FROM characters WHERE id = ?1", call.characterId());
    // Taking the look the character already has is free; any other look takes one card
    // (409 ITEM_QUANTITY_NOT_ENOUGH without one).
    if (current.value_or(originalArmature(call)) != armature) {
        // Taken before the update, so that without a card the refusal comes first and the look
        // stays as it was.
        call.character().removeItem(kTransformationCard, 1);
        call.tx().exec("UPDATE characters SET armature_id = ?2 WHERE id = ?1", call.characterId(), armature);
    }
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
