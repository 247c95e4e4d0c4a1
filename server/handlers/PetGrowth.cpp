// A pet's growth: the battle formation, experience items, ascension, stars, breakthrough, titles,
// fates and the ascension sweep. Every step checks the level the client saw, asks what the step of
// growth.json asks and costs what it says.
#include "game/Character.h"
#include "game/Growth.h"
#include "handlers/GrowthHandlers.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <set>

namespace qarn::server {
namespace {

using gamedata::GrowthStep;
using growth::PetRow;

// The character level that opens battle slot 1..5 and support slot 1..5, as the client draws them.
constexpr int32_t kBattleUnlockLevels[5] = {1, 3, 8, 20, 25};
constexpr int32_t kSupportUnlockLevels[5] = {50, 70, 90, 110, 120};

// Counts the thresholds the level has reached. Level 10 reaches 1, 3 and 8, so three battle slots
// and no support slot are open; level 50 opens all five battle slots and the first support slot.
size_t openSlots(const int32_t (&levels)[5], int32_t level)
{
    return static_cast<size_t>(std::count_if(std::begin(levels), std::end(levels), [level](int32_t l) {
        return l <= level;
    }));
}

void addSuccess(Answer& answer) { answer.reply.AddMember("success", true, answer.reply.GetAllocator()); }

// Checks only the shape of the list. A missing key, a value that is no array, or an id that is no
// positive integer is refused, while an empty array is valid. Ownership and duplicates are left to
// saveFormation.
std::vector<int64_t> petIds(Call& call, const char* key)
{
    const JsonValue* list = call.member(key);
    if (!list || !list->IsArray())
        throw Refusal(400, "INVALID_PAYLOAD");
    std::vector<int64_t> ids;
    for (const auto& value : list->GetArray()) {
        if (!value.IsInt64() || value.GetInt64() <= 0)
            throw Refusal(400, "INVALID_PAYLOAD");
        ids.push_back(value.GetInt64());
    }
    return ids;
}

// Replaces the whole formation with the two lists, and two empty lists clear it. The checks all
// come before the DELETE, so a refused request has not touched the saved formation.
void saveFormation(Call& call, Answer& answer)
{
    const std::vector<int64_t> battle = petIds(call, "battlePetIds");
    const std::vector<int64_t> support = petIds(call, "supportPetIds");
    const int32_t level = call.character().level();
    // Slots have no gaps: the lists fill them from the front, so comparing the lengths is enough
    // to find a locked one.
    if (battle.size() > openSlots(kBattleUnlockLevels, level) || support.size() > openSlots(kSupportUnlockLevels, level))
        throw Refusal(409, "PET_FORMATION_SLOT_LOCKED");
    // A pet stands once; a template once per list (the same one may lead and support).
    std::set<int64_t> seen;
    // The set of pets spans both lists, while the set of templates starts anew for each. If pets
    // 11 and 12 share a template, battle [11] with support [12] passes, but battle [11, 12] is
    // refused.
    for (const std::vector<int64_t>* list : {&battle, &support}) {
        std::set<int32_t> templates;
        for (int64_t id : *list) {
            const PetRow pet = growth::ownedPet(call, id);
            if (!seen.insert(id).second)
                throw Refusal(409, "PET_FORMATION_DUPLICATE");
            if (!templates.insert(pet.templateId).second)
                throw Refusal(409, "PET_FORMATION_DUPLICATE_TEMPLATE");
        }
    }
    // Clearing first means that pets left out of the new lists lose their place.
    call.tx().exec("DELETE FROM formation WHERE character_id = ?1", call.characterId());
    // Positions are counted from 0 in the order the client sent, separately for each role.
    for (size_t i = 0; i < battle.size(); ++i)
        call.tx().exec("INSERT INTO formation (character_id, role, position, pet_id) VALUES (?1, 'battle', ?2, ?3)",
                       call.characterId(), static_cast<int64_t>(i), battle[i]);
    for (size_t i = 0; i < support.size(); ++i)
        call.tx().exec("INSERT INTO formation (character_id, role, position, pet_id) VALUES (?1, 'support', ?2, ?3)",
                       call.characterId(), static_cast<int64_t>(i), support[i]);
    addSuccess(answer);
    call.addCharacter(answer.reply);
}

// Returns 0 for an unknown item, an item without a use and a use of another kind, so callers need
// just one test for a positive amount.
int64_t petExpOf(const gamedata::Item* item)
{
    return item && item->use && item->use->kind == "petExp" ? item->use->amount : 0;
}

// A step's checks before it is paid: the level the client saw, the top of the path, the pet's rank,
// level and the other paths the step asks for. The codes name the path.
struct PathCodes {
    const char* stateChanged;
    const char* maxLevel;
    const char* rankRequired;
    const char* levelRequired;
    // This and the two codes below are for requirements on the other paths, as opposed to
    // maxLevel, which says that the path itself has ended.
    const char* ascensionRequired;
    const char* starRequired;
    const char* titleRequired;
};

// The strings are matched to the fields by position. As the fields share one type, the compiler
// would not notice two codes in the wrong order, so a new field needs its string at the same place
// in all four tables.
const PathCodes kAscensionCodes = {
    "PET_ASCENSION_STATE_CHANGED",  "PET_ASCENSION_MAX_LEVEL",      "PET_RANK_MISMATCH",
    "PET_ASCENSION_LEVEL_REQUIRED", "PET_ASCENSION_LEVEL_REQUIRED", "PET_STAR_LEVEL_REQUIRED",
    "PET_TITLE_ASCENSION_REQUIRED"};
const PathCodes kStarCodes = {"PET_STAR_STATE_CHANGED",  "PET_STAR_MAX_LEVEL",           "PET_RANK_MISMATCH",
                              "PET_STAR_LEVEL_REQUIRED", "PET_ASCENSION_LEVEL_REQUIRED", "PET_STAR_LEVEL_REQUIRED",
                              "PET_STAR_TITLE_REQUIRED"};
const PathCodes kBreakthroughCodes = {
    "PET_BREAKTHROUGH_STATE_CHANGED",  "PET_BREAKTHROUGH_MAX_LEVEL",          "PET_BREAKTHROUGH_RANK_REQUIRED",
    "PET_BREAKTHROUGH_LEVEL_REQUIRED", "PET_BREAKTHROUGH_ASCENSION_REQUIRED", "PET_BREAKTHROUGH_STAR_REQUIRED",
    "PET_TITLE_LEVEL_REQUIRED"};
const PathCodes kTitleCodes = {"PET_TITLE_STATE_CHANGED",  "PET_TITLE_MAX_LEVEL",          "PET_TITLE_RANK_REQUIRED",
                               "PET_TITLE_LEVEL_REQUIRED", "PET_TITLE_ASCENSION_REQUIRED", "PET_TITLE_STAR_REQUIRED",
                               "PET_TITLE_LEVEL_REQUIRED"};

// Returns the refusal instead of throwing it, because the sweep needs to stop quietly where a
// single step must fail. It changes nothing itself. The out pointer is set as soon as a step
// exists, even if a refusal follows, so use it only when the result is empty.
std::optional<Refusal> stepRefusal(Call& call, const PetRow& pet, const std::vector<GrowthStep>& path, int32_t current,
                                   const PathCodes& codes, const GrowthStep** out)
{
    // Relies on the pet's template being present in the game data.
    const gamedata::PetTemplate& t = *call.data().pet(pet.templateId);
    const GrowthStep* step = growth::nextStep(path, current, t.rankId);
    // The path is indexed by the current level, so path[current] is the step that leads onward.
    // With ten steps and current 10 there is none, which gives maxLevel. With current 3 and a
    // path[3] whose minRankId is 4, a pet of rank 2 gets rankRequired. The bounds are tested
    // before the index is used.
    if (!step) {
        // Past the top of the path for this rank, or a path closed to the rank altogether.
        const bool rankShut = current < static_cast<int32_t>(path.size()) && current >= 0 &&
            path[static_cast<size_t>(current)].minRankId > t.rankId;
        return Refusal(409, rankShut ? codes.rankRequired : codes.maxLevel);
    }
    *out = step;
    // The first requirement not met decides the code: pet level, then ascension, star and title.
    // Reaching the required value exactly is enough.
    if (pet.level < step->requiredPetLevel)
        return Refusal(409, codes.levelRequired);
    if (pet.ascension < step->requiredAscensionLevel)
        return Refusal(409, codes.ascensionRequired);
    if (pet.star < step->requiredStarLevel)
        return Refusal(409, codes.starRequired);
    if (pet.title < step->requiredTitleLevel)
        return Refusal(409, codes.titleRequired);
    // The price comes last, so a player hears of missing coins or items only once the pet itself
    // qualifies. An empty result means the step can be taken.
    return growth::shortfall(call, step->coins, step->items);
}

const GrowthStep& checkedStep(Call& call, const PetRow& pet, const std::vector<GrowthStep>& path, int32_t current,
                              const char* expectedKey, const PathCodes& codes)
{
    // Stops a repeated request from paying twice. A request that saw level 3 raises the pet to 4;
    // sent again, it still says 3 and is refused before any price is looked at.
    if (call.int32(expectedKey) != current)
        throw Refusal(409, codes.stateChanged);
    const GrowthStep* step = nullptr;
    // After this, step cannot be null, because a missing step is itself a refusal.
    if (auto refusal = stepRefusal(call, pet, path, current, codes, &step))
        throw *refusal;
    return *step;
}

// The pattern the other paths follow: load the pet, let checkedStep refuse, pay, then store the
// level. The new level is taken from the step, not worked out from the old one.
void ascend(Call& call, Answer& answer)
{
    const PetRow pet = growth::ownedPet(call, call.int64("petId"));
    const GrowthStep& step =
        checkedStep(call, pet, call.data().growth.ascension, pet.ascension, "expectedAscensionLevel", kAscensionCodes);
    growth::pay(call, step.coins, step.items);
    call.tx().exec("UPDATE pets SET ascension_level = ?2 WHERE id = ?1", pet.id, step.level);
    addSuccess(answer);
    call.addCharacter(answer.reply);
}

// Pets of the same template a star step may take: pristine (level 1, no experience, no growth of any
// path, no fate), unworn and out of the formation, the oldest first.
std::vector<int64_t> duplicatePets(Call& call, const PetRow& pet, const GrowthStep& step)
{
    std::vector<int64_t> ids;
    // These two flags do not affect which pets are taken; they only record why candidates were
    // passed over, for the refusal below.
    bool worn = false;
    bool placed = false;
    // Equipment and formation are selected as counts instead of being filtered out, so the loop
    // can tell a pet that is held back from one that does not exist. The pet being raised is
    // excluded by its id.
    auto rows = call.tx().query("SELECT p.id, (SELECT COUNT(*) FROM items i WHERE i.pet_id = p.id),"
                                " (SELECT COUNT(*) FROM formation f WHERE f.pet_id = p.id) FROM pets p"
                                " WHERE p.character_id = ?1 AND p.template_id = ?2 AND p.id <> ?3 AND p.level = 1"
                                " AND p.exp = 0 AND p.star_level = 0 AND p.ascension_level = 0"
                                " AND p.breakthrough_level = 0 AND p.title_level = 0"
                                " AND NOT EXISTS (SELECT 1 FROM pet_fates pf WHERE pf.pet_id = p.id)"
                                " ORDER BY p.id",
                                call.characterId(), pet.templateId, pet.id);
    while (rows.next()) {
        // Equipment is looked at first, so a pet that is both worn and placed sets only the worn
        // flag.
        if (rows.integer(1) > 0) {
            worn = true;
            continue;
        }
        if (rows.integer(2) > 0) {
            placed = true;
            continue;
        }
        ids.push_back(rows.integer(0));
    }
    // If a step needs two pets and finds one free, one wearing equipment and one in the formation,
    // only one id is collected. The refusal then names the equipment, as worn goes before placed.
    if (static_cast<int32_t>(ids.size()) < step.duplicatePets) {
        // Name why the pets that would do are held back, when they are.
        throw Refusal(409,
                      worn         ? "DUPLICATE_PET_HAS_EQUIPMENT"
                          : placed ? "DUPLICATE_PET_IN_FORMATION"
                                   : "INSUFFICIENT_DUPLICATE_PETS");
    }
    // Can only shorten the list, as the check above made sure there are enough. The query's order
    // leaves the lowest ids. A step that needs no duplicates gets an empty list.
    ids.resize(static_cast<size_t>(step.duplicatePets));
    return ids;
}

void star(Call& call, Answer& answer)
{
    const PetRow pet = growth::ownedPet(call, call.int64("petId"));
    const GrowthStep& step =
        checkedStep(call, pet, call.data().growth.stars, pet.star, "expectedStarLevel", kStarCodes);
    // Chosen before the payment, so a lack of duplicates is refused while coins and items are
    // still untouched.
    const std::vector<int64_t> duplicates = duplicatePets(call, pet, step);
    growth::pay(call, step.coins, step.items);
    // The filters in duplicatePets matter here: the pets deleted have no items, formation places
    // or fates pointing at them.
    for (int64_t id : duplicates)
        call.tx().exec("DELETE FROM pets WHERE id = ?1", id);
    call.tx().exec("UPDATE pets SET star_level = ?2 WHERE id = ?1", pet.id, step.level);
    addSuccess(answer);
    call.addCharacter(answer.reply);
}

// Follows the same course as ascend, on the breakthrough path and its own level column; no other
// pets are used up.
void breakthrough(Call& call, Answer& answer)
{
    const PetRow pet = growth::ownedPet(call, call.int64("petId"));
    const GrowthStep& step = checkedStep(call, pet, call.data().growth.breakthrough, pet.breakthrough,
                                         "expectedBreakthroughLevel", kBreakthroughCodes);
    growth::pay(call, step.coins, step.items);
    call.tx().exec("UPDATE pets SET breakthrough_level = ?2 WHERE id = ?1", pet.id, step.level);
    addSuccess(answer);
    call.addCharacter(answer.reply);
}

// Also like ascend, on the titles path. The pet's title level is both the place on this path and a
// requirement that steps of the other paths may ask for.
void ascendTitle(Call& call, Answer& answer)
{
    const PetRow pet = growth::ownedPet(call, call.int64("petId"));
    const GrowthStep& step =
        checkedStep(call, pet, call.data().growth.titles, pet.title, "expectedTitleLevel", kTitleCodes);
    growth::pay(call, step.coins, step.items);
    call.tx().exec("UPDATE pets SET title_level = ?2 WHERE id = ?1", pet.id, step.level);
    addSuccess(answer);
    call.addCharacter(answer.reply);
}

void activateFate(Call& call, Answer& answer)
{
    const PetRow pet = growth::ownedPet(call, call.int64("petId"));
    const gamedata::Fate* fate = call.data().growth.fate(call.int32("fateId"));
    // A fate that belongs to another pet template is answered like one that does not exist.
    if (!fate || fate->petTemplateId != pet.templateId)
        throw Refusal(404, "PET_FATE_NOT_FOUND");
    // Checked before the payment, so asking again for an active fate costs nothing.
    const std::vector<int32_t> active = growth::activeFates(call.tx(), pet.id);
    if (std::find(active.begin(), active.end(), fate->fateId) != active.end())
        throw Refusal(409, "PET_FATE_ALREADY_ACTIVE");
    // Looks in pet_collection, not in pets, so what counts is the collection entry for the
    // template. One missing template refuses the fate.
    for (int32_t required : fate->requiredPetTemplateIds) {
        if (!call.tx()
                 .integer("SELECT COUNT(*) FROM pet_collection WHERE character_id = ?1 AND template_id = ?2",
                          call.characterId(), required)
                 .value_or(0))
            throw Refusal(409, "PET_FATE_REQUIREMENTS_NOT_MET");
    }
    for (int32_t required : fate->requiredItemTemplateIds) {
        // Worn means on this pet in one of its six slots.
        bool worn = false;
        auto rows =
            call.tx().query("SELECT template_id FROM items WHERE pet_id = ?1 AND template_id = ?2", pet.id, required);
        // The rows all carry the required template, so the loop ends at the first row if that item
        // belongs in slots 1 to 6. A template missing from the game data counts as not worn.
        while (!worn && rows.next()) {
            const gamedata::Item* item = call.data().item(static_cast<int32_t>(rows.integer(0)));
            worn = item && item->equipSlot >= 1 && item->equipSlot <= 6;
        }
        if (!worn)
            throw Refusal(409, "PET_FATE_REQUIREMENTS_NOT_MET");
    }
    // A fate costs coins only, hence the empty item list.
    growth::pay(call, fate->coinCost, {});
    call.tx().exec("INSERT INTO pet_fates (pet_id, fate_id) VALUES (?1, ?2)", pet.id, fate->fateId);
    addSuccess(answer);
    call.addCharacter(answer.reply);
}

// Ascends the pet step after step while the character can pay, up to the data set's count.
void sweepAscension(Call& call, Answer& answer)
{
    // A changeable copy, because the loop below raises its ascension and stepRefusal reads that
    // value to find the next step.
    PetRow pet = growth::ownedPet(call, call.int64("petId"));
    const gamedata::Growth& g = call.data().growth;
    if (call.int32("expectedAscensionLevel") != pet.ascension)
        throw Refusal(409, kAscensionCodes.stateChanged);
    const int64_t vip =
        call.tx().integer("SELECT vip_level FROM characters WHERE id = ?1", call.characterId()).value_or(0);
    // The needed level is part of the code: a sweepVipLevel of 3 gives VIP_REQUIRED_3.
    if (vip < g.sweepVipLevel)
        throw Refusal(403, "VIP_REQUIRED_" + std::to_string(g.sweepVipLevel));
    const int32_t from = pet.ascension;
    int64_t coins = 0;
    // Each round checks anew, since the last payment lowered what the character has and the raised
    // ascension points at another step. With coins for three steps and sweepMaxSteps 10, a pet at
    // level 2 ends at 5.
    for (int32_t steps = 0; steps < g.sweepMaxSteps; ++steps) {
        const GrowthStep* step = nullptr;
        if (auto refusal = stepRefusal(call, pet, g.ascension, pet.ascension, kAscensionCodes, &step)) {
            // A refusal on the very first step is reported as it would be for a single ascension.
            // Later on it only ends the sweep, and the steps already paid for are kept.
            if (steps == 0)
                throw *refusal;
            break;
        }
        growth::pay(call, step->coins, step->items);
        coins += step->coins;
        pet.ascension = step->level;
    }
    // One write is enough for the whole sweep, because the checks in the loop read the ascension
    // from pet and not from its row.
    call.tx().exec("UPDATE pets SET ascension_level = ?2 WHERE id = ?1", pet.id, pet.ascension);
    auto& a = answer.reply.GetAllocator();
    addSuccess(answer);
    answer.reply.AddMember("petId", pet.id, a);
    answer.reply.AddMember("fromLevel", from, a);
    answer.reply.AddMember("toLevel", pet.ascension, a);
    answer.reply.AddMember("coinsSpent", coins, a);
    // The sweep grants nothing; the steps it took are in the pet.
    answer.reply.AddMember("rewards", JsonValue(rapidjson::kArrayType), a);
    call.addCharacter(answer.reply);
}

} // namespace

// Feeds in one of two modes: "use" spends a chosen number of one potion, and "pet-exp-auto" picks
// potions until the pet gains a level. The name is visible outside this unit, and it gets no
// address of its own in registerPetGrowthArea.
void feedPetExp(Call& call, Answer& answer)
{
    if (call.text("targetType") != "pet")
        throw Refusal(400, "PET_TARGET_REQUIRED");
    PetRow pet = growth::ownedPet(call, call.int64("targetId"));
    // Refused up front, so no potion is spent on a pet that cannot grow further.
    if (pet.level >= call.data().growth.petMaxLevel)
        throw Refusal(409, "PET_MAX_LEVEL");
    const std::string mode = call.text("mode");
    CharacterState& me = call.character();
    int64_t used = 0;
    if (mode == "use") {
        const int32_t templateId = call.int32("itemTemplateId");
        const int32_t quantity = call.int32("quantity", 1);
        const int64_t exp = petExpOf(call.data().item(templateId));
        // Also turns away known items that are not pet potions, since petExpOf gives 0 for them.
        if (exp <= 0)
            throw Refusal(400, "INVALID_ITEM_TEMPLATE");
        // The range must hold before the lines below: a zero or negative quantity would otherwise
        // reach removeItem and the multiplication.
        if (quantity < 1 || quantity > 99)
            throw Refusal(400, "INVALID_PAYLOAD");
        me.removeItem(templateId, quantity);
        // Added in one go: three potions of 500 give a single gain of 1500. This mode may
        // therefore pass more than one level, unlike the automatic one.
        growth::addPetExp(call.tx(), call.data(), pet, exp * quantity);
        used = quantity;
    } else if (mode == "pet-exp-auto") {
        // This mode chooses the potions itself, so a request that also names one is refused; an
        // explicit null counts as not named.
        const JsonValue* named = call.member("itemTemplateId");
        if (named && !named->IsNull())
            throw Refusal(400, "INVALID_PAYLOAD");
        // The smallest potions first, one at a time, until the pet gains a level.
        std::vector<std::pair<int64_t, int32_t>> potions;
        for (const auto& [id, item] : call.data().items) {
            if (petExpOf(&item) > 0 && me.itemCount(id) > 0)
                potions.emplace_back(petExpOf(&item), id);
        }
        // Pairs are ordered by experience first and then by id, so equal potions are used in a
        // fixed order.
        std::sort(potions.begin(), potions.end());
        if (potions.empty())
            throw Refusal(409, "ITEM_QUANTITY_NOT_ENOUGH");
        // Kept apart because addPetExp is given pet and the loop watches pet.level for a change.
        const int32_t startLevel = pet.level;
        for (const auto& [exp, id] : potions) {
            // With two potions of 50 and one of 200, a pet 180 short of the next level takes all
            // three. Once the level changes, the test fails for the remaining kinds too, so the
            // outer loop runs out without using more. If the potions end first, the experience
            // gained stays and the call still succeeds.
            while (pet.level == startLevel && pet.level < call.data().growth.petMaxLevel && me.itemCount(id) > 0) {
                me.removeItem(id, 1);
                growth::addPetExp(call.tx(), call.data(), pet, exp);
                ++used;
            }
        }
    } else {
        throw Refusal(400, "INVALID_PAYLOAD");
    }
    auto& a = answer.reply.GetAllocator();
    addSuccess(answer);
    answer.reply.AddMember("usedItems", used, a);
    answer.reply.AddMember("rewards", JsonValue(rapidjson::kArrayType), a);
    call.addCharacter(answer.reply);
}

void registerPetGrowthArea(Registry& registry)
{
    // These are all Write, as each handler stores rows when it succeeds.
    registry.address({"pet.formation.save", Access::Character, Mode::Write, saveFormation});
    registry.address({"pet.ascend", Access::Character, Mode::Write, ascend});
    registry.address({"pet.star", Access::Character, Mode::Write, star});
    registry.address({"pet.breakthrough", Access::Character, Mode::Write, breakthrough});
    registry.address({"pet.title-ascension", Access::Character, Mode::Write, ascendTitle});
    registry.address({"pet.fate.activate", Access::Character, Mode::Write, activateFate});
    registry.address({"pet.ascension.sweep", Access::Character, Mode::Write, sweepAscension});
}

} // namespace qarn::server
