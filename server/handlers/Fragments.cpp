// Fragments made whole: a pet's fragments summon the pet, an equipment piece's fragments compose the
// piece. The data set names what each fragment makes and how many it takes.
#include "game/Character.h"
#include "handlers/Draws.h"
#include "handlers/Handler.h"

namespace qarn::server {
namespace {

// Takes `needed` of the fragment, refusing with the codes the client knows when there are none or
// too few.
void takeFragments(CharacterState& me, int32_t fragmentTemplateId, int64_t needed, const char* noneCode,
                   const char* shortCode)
{
    // Owning none and owning too few are told apart here, before anything is removed. Just the
    // second case reports the shortage: with 50 needed and 30 owned, the refusal names 20 missing.
    const int64_t have = me.itemCount(fragmentTemplateId);
    if (have <= 0)
        throw Refusal(409, noneCode);
    if (have < needed)
        throw Refusal(409, shortCode).missing("Item", fragmentTemplateId, needed - have);
    me.removeItem(fragmentTemplateId, needed);
}

// The request names the pet, and the pet's template gives the fragment and the number to take, so
// the client cannot choose the price.
void summon(Call& call, Answer& answer)
{
    const int32_t petTemplateId = call.int32("petTemplateId");
    const gamedata::PetTemplate* pet = call.data().pet(petTemplateId);
    // A template that names no fragment cannot be summoned this way and is refused like an unknown
    // id.
    if (!pet || pet->fragmentTemplateId <= 0)
        throw Refusal(400, "PET_FRAGMENT_EXCHANGE_UNSUPPORTED");
    CharacterState& me = call.character();
    takeFragments(me, pet->fragmentTemplateId, pet->fragmentsToSummon, "PET_FRAGMENT_INVENTORY_NOT_FOUND",
                  "INSUFFICIENT_PET_FRAGMENTS");
    // Asked before addPet, so that the pet being added cannot make itself look already collected.
    const bool isNew = !petCollected(call, petTemplateId);
    const int64_t petId = me.addPet(petTemplateId);

    auto& a = answer.reply.GetAllocator();
    answer.reply.AddMember("success", true, a);
    answer.reply.AddMember("fragmentTemplateId", pet->fragmentTemplateId, a);
    answer.reply.AddMember("fragmentsConsumed", pet->fragmentsToSummon, a);
    JsonValue grant;
    writePetGrant(call, petId, petTemplateId, isNew, grant, a);
    answer.reply.AddMember("pet", grant, a);
    call.addCharacter(answer.reply);
}

// Works from the other end than summon: the request names the fragment, and the fragment's own
// item entry says how many to take and what they become. One request makes one piece.
void composeEquipmentFragment(Call& call, Answer& answer)
{
    const int32_t fragmentTemplateId = call.int32("fragmentTemplateId");
    const gamedata::Item* fragment = call.data().item(fragmentTemplateId);
    // Items of other types are refused along with unknown ids, before composeQuantity and
    // composesInto are read, since those fields are used here as a recipe.
    if (!fragment || fragment->itemType != 8)
        throw Refusal(400, "EQUIPMENT_FRAGMENT_COMPOSE_UNSUPPORTED");
    CharacterState& me = call.character();
    takeFragments(me, fragmentTemplateId, fragment->composeQuantity, "EQUIPMENT_FRAGMENT_INVENTORY_NOT_FOUND",
                  "INSUFFICIENT_EQUIPMENT_FRAGMENTS");
    me.addItem(fragment->composesInto, 1);
    const gamedata::Item* piece = call.data().item(fragment->composesInto);

    auto& a = answer.reply.GetAllocator();
    answer.reply.AddMember("success", true, a);
    answer.reply.AddMember("fragmentTemplateId", fragmentTemplateId, a);
    // Reports the number taken from the data set, the same value passed to takeFragments, so the
    // client can lower its own count by it.
    answer.reply.AddMember("fragmentsConsumed", fragment->composeQuantity, a);
    JsonValue equipment(rapidjson::kObjectType);
    equipment.AddMember("itemTemplateId", piece->templateId, a);
    equipment.AddMember("iconId", piece->iconId, a);
    equipment.AddMember("rankId", piece->rankId, a);
    addTextMember(equipment, "name", piece->name, a);
    answer.reply.AddMember("equipment", equipment, a);
    call.addCharacter(answer.reply);
}

} // namespace

void registerFragmentArea(Registry& registry)
{
    // Both requests take items and grant something in return, hence the write mode. They use the
    // character's inventory and pets and need no table of their own.
    registry.address({"pet.fragment.summon", Access::Character, Mode::Write, summon});
    registry.address({"equipment-fragment.compose", Access::Character, Mode::Write, composeEquipmentFragment});
}

} // namespace qarn::server
