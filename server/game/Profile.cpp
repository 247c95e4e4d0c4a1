/*
 * Builds the character object, and single pet, item, map and reward objects, as JSON from database
 * rows and the data set. The character object is a list of keyed section writers: coreSections
 * gives the defaults, writeCharacterObject lays the registry's writers over them, then runs the
 * list in order into one object. Pets and gem-bearing bag items go through a store of kept texts
 * when the context has one: the inputs are gathered as bytes, looked up, and the object is made
 * and kept on a miss. Anything that changes such an object must therefore be part of its input
 * bytes or of the data set.
 */
#include "game/Profile.h"

#include "game/AdventureAttempts.h"
#include "game/Character.h"
#include "game/Growth.h"
#include "handlers/JsonOut.h"
#include "JsonUtil.h"

#include <map>

namespace qarn::server {
namespace {

using rapidjson::StringRef;

using Obj = JsonOut;

// Indexed by stat id, 1 to 5, in the same order as the values array in statList; slot 0 is a
// filler because no stat has id 0.
const char* const kStatNames[] = {"", "HP", "Tấn công", "Phòng thủ vật lý", "Phòng thủ phép", "Tốc độ"};

// The one place that ties stat ids to fields, used by both statLines and flatOptions. Zero stats
// are left out, so hp 120 and speed 8 with the rest zero give (1,120) and (5,8).
std::vector<std::pair<int, int64_t>> statList(const gamedata::Stats& s)
{
    std::vector<std::pair<int, int64_t>> out;
    const int64_t values[] = {0, s.hp, s.attack, s.physicalDefense, s.magicDefense, s.speed};
    for (int id = 1; id <= 5; ++id) {
        if (values[id] != 0)
            out.emplace_back(id, values[id]);
    }
    return out;
}

// "Name: value" lines, as the client's stat text reader takes them.
std::string statLines(const gamedata::Stats& s)
{
    // The separator goes before every line but the first, so there is no trailing newline, and
    // stats that are all zero give an empty string.
    std::string out;
    for (const auto& [id, value] : statList(s))
        out += (out.empty() ? "" : "\n") + std::string(kStatNames[id]) + ": " + std::to_string(value);
    return out;
}

// Declared ahead because the section writers in coreSections call these functions, whose bodies
// come further down.
void writePet(ProfileContext& c, int64_t petId, const std::vector<int64_t>& battle, const std::vector<int64_t>& support,
              JsonValue& out, JsonAllocator& a);
using SocketedGems = std::vector<std::pair<int32_t, int32_t>>;
// Equipment and treasures show their socketed gems; nothing else has any.
bool showsGems(const gamedata::Item& item) { return item.itemType == 1 || item.itemType == 6; }
// The item object: made from the row, its gems and the data set alone (the kept texts rely on it).
void writeItemRow(ProfileContext& c, const growth::ItemRow& row, const SocketedGems& gems, JsonValue& out,
                  JsonAllocator& a);
void writeBagItem(ProfileContext& c, const growth::ItemRow& row, JsonValue& out, JsonAllocator& a);
std::string pieceInputs(const growth::ItemRow& row, const SocketedGems& gems);

// --- core sections of the character object ---------------------------------------------------

struct CharacterRow {
    int64_t id = 0, accountId = 0;
    std::string name, gender;
    int32_t armature = 1, level = 1, vip = 0, maxPet = 50, battleSlots = 1;
    int64_t exp = 0, recharged = 0, coins = 0, diamonds = 0, clanCoin = 0, arenaCoin = 0, warlordCoin = 0;
    int64_t createdAt = 0;
};

// Throws a 404 refusal when the id has no row, so callers can use the result without checking it.
// Two of the core sections call it, each with its own query.
CharacterRow readCharacter(db::Transaction& tx, int64_t characterId)
{
    // The columns are read back by position below: a column added in the middle shifts every index
    // after it, so the list and the row.integer and row.text calls have to change together.
    auto row = tx.query("SELECT id, account_id, name, gender, armature_id, level, exp, vip_level, recharged_diamonds,"
                        " coins, diamonds, clan_coin, arena_coin, warlord_coin, max_pet, battle_slots, created_at"
                        " FROM characters WHERE id = ?1",
                        characterId);
    CharacterRow c;
    if (!row.next())
        throw Refusal(404, "CHARACTER_NOT_FOUND");
    c.id = row.integer(0);
    c.accountId = row.integer(1);
    c.name = row.text(2);
    c.gender = row.text(3);
    c.armature = static_cast<int32_t>(row.integer(4));
    c.level = static_cast<int32_t>(row.integer(5));
    c.exp = row.integer(6);
    c.vip = static_cast<int32_t>(row.integer(7));
    c.recharged = row.integer(8);
    c.coins = row.integer(9);
    c.diamonds = row.integer(10);
    c.clanCoin = row.integer(11);
    c.arenaCoin = row.integer(12);
    c.warlordCoin = row.integer(13);
    c.maxPet = static_cast<int32_t>(row.integer(14));
    c.battleSlots = static_cast<int32_t>(row.integer(15));
    c.createdAt = row.integer(16);
    return c;
}

// Gives the pet ids of one role in position order. That order is what the client receives in the
// formation arrays; an empty formation gives an empty list.
std::vector<int64_t> formationOf(db::Transaction& tx, int64_t characterId, bool support)
{
    std::vector<int64_t> ids;
    auto rows = tx.query("SELECT pet_id FROM formation WHERE character_id = ?1 AND role = ?2 ORDER BY position",
                         characterId, std::string(support ? "support" : "battle"));
    while (rows.next())
        ids.push_back(rows.integer(0));
    return ids;
}

// Writes the current value, the maximum and the two countdowns of stamina or will. The current
// value comes from CharacterState, while the maximum and the time stamp come from the row.
void writeRegen(Obj& o, ProfileContext& c, bool stamina)
{
    auto row = stamina
        ? c.tx.query("SELECT stamina, stamina_max, stamina_at FROM characters WHERE id = ?1", c.characterId)
        : c.tx.query("SELECT will, will_max, will_at FROM characters WHERE id = ?1", c.characterId);
    row.next();
    const int64_t perPoint = stamina ? kStaminaSecondsPerPoint : kWillSecondsPerPoint;
    CharacterState state(c.tx, c.data, c.characterId, c.nowMs);
    const int64_t current = stamina ? state.stamina() : state.will();
    const int64_t max = row.integer(1);
    int64_t next = 0;
    int64_t full = 0;
    // At or above the maximum nothing is recovering, so both countdowns stay 0.
    if (current < max) {
        const int64_t at = row.integer(2);
        // The remainder is the time already spent on the point under way; the max with 0 keeps a
        // time stamp later than nowMs from giving a negative one. With 300 seconds per point, a
        // stamp 700 seconds old and 3 points missing, elapsed is 100, next is 200 and full is 200
        // + 2 * 300 = 800.
        const int64_t elapsed = std::max<int64_t>(0, (c.nowMs - at) / 1000) % perPoint;
        next = perPoint - elapsed;
        full = next + (max - current - 1) * perPoint;
    }
    if (stamina) {
        o.i("staminaCurrent", current).i("staminaMax", max).i("staminaRecoverSeconds", next);
        o.i("staminaFullRecoverSeconds", full).i("staminaRecoverySecondsPerTick", perPoint);
        o.i("staminaRecoveryPointsPerTick", 1);
    } else {
        o.i("willCurrent", current).i("willMax", max).i("willRecoverSeconds", next);
        o.i("willFullRecoverSeconds", full).i("willRecoverySecondsPerTick", perPoint);
        o.i("willRecoveryPointsPerTick", 1);
    }
}

// The order of this list is the key order of the finished object. An empty name marks a block that
// writes several keys and cannot be replaced, a name starting with # marks such a block that can
// be, and any other name is the key its single value goes under.
std::vector<std::pair<std::string, ProfileWriter>> coreSections()
{
    std::vector<std::pair<std::string, ProfileWriter>> s;
    // The identity block is written as one section so its many keys keep their order.
    s.emplace_back("", [](ProfileContext& c, JsonValue& out, JsonAllocator& a) {
        const CharacterRow row = readCharacter(c.tx, c.characterId);
        // Any gender text other than "male" takes the female defaults below: armature 2, the
        // second rig name and the second icon.
        const bool male = row.gender == "male";
        Obj o(out, a);
        o.i("id", row.id).i("accountId", row.accountId).i("armatureId", row.armature);
        o.i("originalArmatureId", male ? 1 : 2);
        // A character that took a pet's look shows that pet's rig.
        const gamedata::PetTemplate* look = row.armature == (male ? 1 : 2) ? nullptr : c.data.pet(row.armature);
        // look stays null for the character's own armature and also when the data set has no pet
        // for the id, so an unknown look falls back to the default rig, file and animation speed.
        // The armatureId key still shows the stored id.
        const std::string stem = look ? look->rig : male ? "nanzhujue" : "nvzhujue";
        o.t("armatureName", stem)
            .t("armatureAssetUrl", look ? look->assetUrl() : "/assets/characters/" + stem + ".character.bin");
        o.d("armatureAnimationSpeed", look ? look->animationSpeed : 1.25)
            .t("iconUrl", male ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin");
        o.t("name", row.name).t("gender", row.gender).i("level", row.level).i("battleSlotCount", row.battleSlots);
        o.i("exp", row.exp).i("expMax", CharacterState::expForLevel(row.level)).i("vipLevel", row.vip);
        o.i("tongKimCuongDaNap", row.recharged).i("adventureSweepLimit", adventure::sweepLimitForVip(row.vip));
        // Sums the pets in battle positions; pets in support positions are not added as terms of
        // their own.
        int64_t power = 0;
        for (int64_t petId : formationOf(c.tx, c.characterId, false))
            power += powerOf(petStats(c, petId));
        o.i("power", power);
        // The same weights as powerOf uses, given to the client as decimals: 0.5 is its hp / 2 and
        // 1.5 its attack * 3 / 2. A change to one has to be made in the other, or the two sides
        // show different power.
        JsonValue weights(rapidjson::kObjectType);
        Obj(weights, a).d("hp", 0.5).d("attack", 1.5).d("physicalDefense", 1.0).d("magicDefense", 1.0).d("speed", 1.0);
        o.m("petPowerWeights", std::move(weights));
        o.i("starAdventure", 0);
    });
    // The adventure area writes the real total.
    s.emplace_back("sumStarAdventure", [](ProfileContext&, JsonValue& out, JsonAllocator&) { out.SetInt(0); });
    // Fixed starting values, the same for every character, which hold unless a registered section
    // named "trialTower" takes this place.
    s.emplace_back("trialTower", [](ProfileContext&, JsonValue& out, JsonAllocator& a) {
        Obj(out, a)
            .i("currentFloor", 1)
            .i("highestFloor", 0)
            .i("sweepCeilingFloor", 1)
            .i("maxFloor", 170)
            .i("runId", 1)
            .i("freeRefreshesRemaining", 0)
            .i("purchasedRefreshes", 0)
            .i("nextRefreshPrice", 0)
            .i("mysteryCount", 0);
    });
    // Writes nothing, so the value stays null and the key is left out. The entry still reserves
    // the key's position for a registered writer of the same name.
    s.emplace_back("guardian", [](ProfileContext&, JsonValue&, JsonAllocator&) {});
    // Stamina first, then will, both straight into the character object. The two calls write
    // different key names, so they do not clash.
    s.emplace_back("", [](ProfileContext& c, JsonValue& out, JsonAllocator& a) {
        Obj o(out, a);
        writeRegen(o, c, true);
        writeRegen(o, c, false);
    });
    // The refill prices, replaced by the area that sells refills.
    s.emplace_back("#resourcePurchases", [](ProfileContext&, JsonValue& out, JsonAllocator& a) {
        Obj o(out, a);
        o.i("staminaPurchasesUsed", 0).i("staminaPurchaseLimit", 5).i("staminaPurchaseDiamondCost", 100);
        o.i("staminaPurchaseAmount", 240).i("willPurchasesUsed", 0).i("willPurchaseLimit", 5);
        o.i("willPurchaseDiamondCost", 50).i("willPurchaseAmount", 60);
    });
    // A second block with its own read of the row, since a section writer shares nothing with the
    // others but the context. It stays apart from the identity block so that these keys come after
    // the stamina, will and refill ones.
    s.emplace_back("", [](ProfileContext& c, JsonValue& out, JsonAllocator& a) {
        const CharacterRow row = readCharacter(c.tx, c.characterId);
        Obj o(out, a);
        o.i("diamonds", row.diamonds).i("coins", row.coins).i("clanCoin", row.clanCoin);
        o.i("arenaCoin", row.arenaCoin).i("warlordCoin", row.warlordCoin).i("clanId", 0).i("clanRole", 0);
        o.t("lastSeenAt", "");
        o.i("totalPetCount",
            c.tx.integer("SELECT COUNT(*) FROM pets WHERE character_id = ?1", c.characterId).value_or(0));
        o.i("maxPet", row.maxPet).i("maxMail", 100);
    });
    // Sorted by template id, so the same collection gives the same text whatever order the rows
    // were added in.
    s.emplace_back("petCollections", [](ProfileContext& c, JsonValue& out, JsonAllocator& a) {
        std::vector<int64_t> ids;
        auto rows = c.tx.query("SELECT template_id FROM pet_collection WHERE character_id = ?1 ORDER BY template_id",
                               c.characterId);
        while (rows.next())
            ids.push_back(rows.integer(0));
        out = intArray(ids, a);
    });
    // Despite the singular name the value is an object with two id arrays, battle and support,
    // each in position order.
    s.emplace_back("activePetId", [](ProfileContext& c, JsonValue& out, JsonAllocator& a) {
        Obj(out, a)
            .m("DanhSachPetBattle", intArray(formationOf(c.tx, c.characterId, false), a))
            .m("DanhSachPetSupport", intArray(formationOf(c.tx, c.characterId, true), a));
    });
    s.emplace_back("mapTemplates", [](ProfileContext& c, JsonValue& out, JsonAllocator& a) {
        out.SetArray();
        for (const auto& [id, map] : c.data.maps) {
            JsonValue entry;
            // The star count is a plain 0 here, so the default section shows every map without
            // stars.
            writeMapTemplate(map, 0, entry, a);
            out.PushBack(entry, a);
        }
    });
    s.emplace_back("pets", [](ProfileContext& c, JsonValue& out, JsonAllocator& a) {
        out.SetArray();
        // The ids are collected first and the formation is read once, before writePet starts
        // running its own queries for each pet.
        std::vector<int64_t> ids;
        auto rows = c.tx.query("SELECT id FROM pets WHERE character_id = ?1 ORDER BY id", c.characterId);
        while (rows.next())
            ids.push_back(rows.integer(0));
        // Both lists are handed to every writePet call; writePetObject, which writes one pet,
        // reads them itself.
        const auto battle = formationOf(c.tx, c.characterId, false);
        const auto support = formationOf(c.tx, c.characterId, true);
        for (int64_t id : ids) {
            JsonValue pet;
            writePet(c, id, battle, support, pet, a);
            out.PushBack(pet, a);
        }
    });
    s.emplace_back("inventories", [](ProfileContext& c, JsonValue& out, JsonAllocator& a) {
        out.SetArray();
        // Items are grouped by bag in one pass, so the loop over the bags needs no item query of
        // its own. Within a bag they keep the order itemsOf gave them.
        std::map<std::string, std::vector<growth::ItemRow>> byBag;
        for (const growth::ItemRow& row : growth::itemsOf(c.tx, c.characterId)) {
            const gamedata::Item* item = c.data.item(row.templateId);
            // The bag comes from the item's template, not from its row. An item whose template the
            // data set lacks is put under "props".
            byBag[item ? item->bag : std::string("props")].push_back(row);
        }
        auto bags = c.tx.query("SELECT bag, max_slots FROM bags WHERE character_id = ?1 ORDER BY bag", c.characterId);
        // The rows of the bags table decide which bags go out, sorted by name. One without items
        // still appears, because byBag[type] makes an empty list for it.
        while (bags.next()) {
            JsonValue bag;
            Obj o(bag, a);
            const std::string type = bags.text(0);
            o.t("type", type).i("maxSlots", bags.integer(1));
            JsonValue items(rapidjson::kArrayType);
            for (const growth::ItemRow& row : byBag[type]) {
                JsonValue item;
                writeBagItem(c, row, item, a);
                items.PushBack(item, a);
            }
            o.m("items", std::move(items));
            out.PushBack(bag, a);
        }
    });
    s.emplace_back("selectedTitleIds", [](ProfileContext&, JsonValue& out, JsonAllocator&) { out.SetArray(); });
    s.emplace_back("selectedTitles", [](ProfileContext&, JsonValue& out, JsonAllocator&) { out.SetArray(); });
    // Left null like "guardian": the key appears only when a registered writer fills it.
    s.emplace_back("treasureHuntState", [](ProfileContext&, JsonValue&, JsonAllocator&) {});
    return s;
}

} // namespace

// The compact form of the stat list: hp 120 and speed 8 alone give "1,120;5,8", and no non-zero
// stats give an empty string.
std::string flatOptions(const gamedata::Stats& s)
{
    std::string out;
    for (const auto& [id, value] : statList(s))
        out += (out.empty() ? "" : ";") + std::to_string(id) + "," + std::to_string(value);
    return out;
}

// Whole-number arithmetic that drops the fractions of hp and attack separately; attack is
// multiplied before it is halved so that less is lost. With hp 101, attack 7, defences 10 and 10
// and speed 5 it gives 50 + 10 + 10 + 10 + 5 = 85.
int64_t powerOf(const gamedata::Stats& s)
{
    return s.hp / 2 + s.attack * 3 / 2 + s.physicalDefense + s.magicDefense + s.speed;
}

gamedata::Stats petStats(ProfileContext& c, int64_t petId) { return growth::petStats(c.tx, c.data, petId); }

// Goes through writePet, so with c.pieceTexts set the result may be the kept text instead of an
// object built member by member.
void writePetObject(ProfileContext& c, int64_t petId, JsonValue& out, JsonAllocator& a)
{
    writePet(c, petId, formationOf(c.tx, c.characterId, false), formationOf(c.tx, c.characterId, true), out, a);
}

namespace {

// Declared ahead for writePet, which falls back to it when no kept text fits.
void writePetMade(ProfileContext& c, const growth::PetRow& pet, const gamedata::PetTemplate& t, bool active,
                  bool support, JsonValue& out, JsonAllocator& a);

// Everything a pet object is made from besides the data set, as bytes: the row, its place in the
// formation, its fates and the pieces it wears with their gems.
std::string petInputs(ProfileContext& c, const growth::PetRow& pet, bool active, bool support)
{
    std::string out;
    // Each value goes in as its 8 raw bytes. The bytes are compared only with others made by the
    // same running program, so their order within a value does not matter.
    const auto add = [&out](int64_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
    // The formation flags are part of the inputs because the object shows them: moving a pet in or
    // out of the formation has to miss the old text.
    for (int64_t value : {pet.id, int64_t{pet.templateId}, int64_t{pet.level}, pet.exp, int64_t{pet.ascension},
                          int64_t{pet.star}, int64_t{pet.breakthrough}, int64_t{pet.title}, int64_t{active},
                          int64_t{support}})
        add(value);
    const std::vector<int32_t> fates = growth::activeFates(c.tx, pet.id);
    // The count goes before the fates so that the bytes of a fate cannot be taken for the start of
    // the pieces that follow.
    add(static_cast<int64_t>(fates.size()));
    for (int32_t fate : fates)
        add(fate);
    for (const growth::ItemRow& piece : growth::itemsWornBy(c.tx, pet.id)) {
        const std::string inputs = pieceInputs(piece, growth::socketedGems(c.tx, piece.id));
        // A piece's bytes vary in length with its gems, so the length goes first to mark where the
        // next piece begins. With two gems it is 9 * 8 + 2 * 2 * 8 = 104 bytes.
        add(static_cast<int64_t>(inputs.size()));
        out += inputs;
    }
    return out;
}

// Gives null when the pet has no row or its template is not in the data set. Otherwise it works
// out the formation flags and either reuses a kept text or has writePetMade build the object.
void writePet(ProfileContext& c, int64_t petId, const std::vector<int64_t>& battle, const std::vector<int64_t>& support,
              JsonValue& out, JsonAllocator& a)
{
    const auto pet = growth::readPet(c.tx, petId);
    const gamedata::PetTemplate* t = pet ? c.data.pet(pet->templateId) : nullptr;
    if (!t) {
        out.SetNull();
        return;
    }
    const bool isActive = std::find(battle.begin(), battle.end(), pet->id) != battle.end();
    const bool isSupport = std::find(support.begin(), support.end(), pet->id) != support.end();
    // Without a store the inputs are not gathered at all, which spares the extra reads petInputs
    // makes.
    if (!c.pieceTexts) {
        writePetMade(c, *pet, *t, isActive, isSupport, out, a);
        return;
    }
    std::string inputs = petInputs(c, *pet, isActive, isSupport);
    // The inputs are gathered afresh on every call, so no one has to drop a text when a row
    // changes: changed bytes simply fail to match and the object is made again.
    if (const auto kept = c.pieceTexts->find(PieceTexts::Kind::Pet, pet->id, inputs)) {
        out = json::verbatim(*kept, a);
        return;
    }
    writePetMade(c, *pet, *t, isActive, isSupport, out, a);
    // The text is taken from the finished object, so this has to come after writePetMade. keep
    // replaces an earlier text of the same pet, which leaves at most one for each pet.
    c.pieceTexts->keep(PieceTexts::Kind::Pet, pet->id, std::move(inputs), json::write(out));
}

// The pet object: made from the rows petInputs reads and the data set alone (the kept texts rely on it).
void writePetMade(ProfileContext& c, const growth::PetRow& petRow, const gamedata::PetTemplate& petTemplate,
                  bool active, bool support, JsonValue& out, JsonAllocator& a)
{
    const growth::PetRow* pet = &petRow;
    const gamedata::PetTemplate* t = &petTemplate;
    const int64_t petId = petRow.id;
    Obj o(out, a);
    o.i("id", pet->id).i("petTemplateId", t->petTemplateId).t("name", t->name).t("nameEnglish", t->nameEnglish);
    o.t("rank", c.data.rankLetter(t->rankId)).i("rankId", t->rankId).i("classId", t->classId);
    o.i("armatureId", t->armatureId).i("effectAppear", t->effectAppear).i("specialSkillSound", t->specialSkillSound);
    o.i("dieSound", t->dieSound).t("assetUrl", t->assetUrl()).d("armatureAnimationSpeed", t->animationSpeed);
    o.t("iconPet", t->iconPath());
    o.b("isActive", active);
    o.b("isSupport", support);

    // Fates and worn pieces are read once here and passed on, so the stats, the info block and the
    // piece and fate lists below all rest on the same rows.
    const std::vector<int32_t> fates = growth::activeFates(c.tx, petId);
    const std::vector<growth::ItemRow> worn = growth::itemsWornBy(c.tx, petId);
    const gamedata::Stats stats = growth::petStats(c.tx, c.data, *pet, *t, fates, worn);
    JsonValue info;
    Obj(info, a)
        .i("hp", stats.hp)
        .i("attack", stats.attack)
        .i("physicalDefense", stats.physicalDefense)
        .i("magicDefense", stats.magicDefense)
        .i("speed", stats.speed)
        .i("power", powerOf(stats))
        .i("level", pet->level)
        .i("exp", pet->exp)
        .i("expMax", growth::petExpForLevel(pet->level))
        .i("ascensionLevel", pet->ascension)
        .i("starLevel", pet->star)
        .i("dotPha", pet->breakthrough)
        .i("thangTuoc", pet->title)
        .m("passiveSkillIds", intArray(t->passiveSkillIds, a))
        .m("activeSkillIds", intArray(t->activeSkillIds, a))
        .m("activatedFateIds", intArray(fates, a));
    // Adds its keys to info, so it has to run before info is moved into the pet object on the next
    // line; after the move info no longer holds the values.
    growth::writePetInfoGrowth(c, *pet, *t, fates, info, a);
    o.m("info", std::move(info));

    // A copy, because the template belongs to the shared data set. Active skills come first, then
    // passive ones, and skillDetails follows the same order.
    std::vector<int32_t> skillIds = t->activeSkillIds;
    skillIds.insert(skillIds.end(), t->passiveSkillIds.begin(), t->passiveSkillIds.end());
    o.m("skillIds", intArray(skillIds, a));
    JsonValue details(rapidjson::kArrayType);
    for (int32_t id : skillIds) {
        const gamedata::Skill* skill = c.data.skill(id);
        // A skill missing from the data set gets no details but keeps its id in skillIds. With ids
        // 11, 12 and 30 and no skill 12, skillIds has three entries and skillDetails two, so the
        // lists are to be matched by skillId, not by index.
        if (!skill)
            continue;
        JsonValue d;
        Obj(d, a)
            .i("skillId", skill->skillId)
            .t("rank", c.data.rankLetter(skill->rankId))
            .i("rankId", skill->rankId)
            .i("categoryId", skill->categoryId)
            .i("poolId", skill->poolId)
            .t("name", skill->name)
            .t("detail", skill->detail);
        details.PushBack(d, a);
    }
    o.m("skillDetails", std::move(details));
    JsonValue body(rapidjson::kArrayType);
    for (const growth::ItemRow& piece : worn) {
        const gamedata::Item* item = c.data.item(piece.templateId);
        // A worn piece without a template has no known slot and is left out of the list.
        if (!item)
            continue;
        JsonValue slot;
        Obj(slot, a).i("position", item->equipSlot).i("itemId", piece.id).i("templateId", item->templateId);
        body.PushBack(slot, a);
    }
    o.m("itemBody", std::move(body));
    JsonValue fateObjects;
    growth::writePetFates(c, *pet, fates, fateObjects, a);
    o.m("fates", std::move(fateObjects));
}

} // namespace

namespace {

// Gives null for an unknown template. The caller passes the gems in, so the object shows the same
// list that writeBagItem put into the inputs.
void writeItemRow(ProfileContext& c, const growth::ItemRow& row, const SocketedGems& gems, JsonValue& out,
                  JsonAllocator& a)
{
    const gamedata::Item* t = c.data.item(row.templateId);
    if (!t) {
        out.SetNull();
        return;
    }
    const int32_t level = row.level;
    Obj o(out, a);
    o.i("id", row.id).i("templateId", t->templateId).i("type", t->itemType);
    o.i("petId", row.petId).i("quantity", row.quantity);
    o.i("maxStackQuantity", t->maxStack).b("isCongDon", t->stackable).i("rankId", t->rankId);
    o.t("rank", c.data.rankLetter(t->rankId)).i("iconId", t->iconId).t("name", t->name).t("detail", t->detail);
    o.i("sellPrice", t->sellPrice).i("level", level);
    // Items of type 10 carry their own socketCost; equipment and treasures get a fixed 0 further
    // down. The two types never meet in one item, so the key is written at most once here.
    if (t->itemType == 10)
        o.i("socketCost", t->socketDiamonds); // diamonds for socketing the gem
    if (showsGems(*t)) {
        const gamedata::Stats now = growth::pieceStats(c.data, *t, level, row.enchantLevel, gems);
        // Only the level differs from now: enchant level and gems stay the same, so upgradeStats
        // shows the full stats one level up, not the difference.
        const gamedata::Stats next = growth::pieceStats(c.data, *t, level + 1, row.enchantLevel, gems);
        o.i("equipSlot", t->equipSlot).i("levelNeed", t->levelNeed);
        // Two separate tracks follow: levelExp and levelExpMax belong to the piece's level, while
        // nangSao, exp and expMax belong to its enchant level.
        o.i("levelExp", row.levelExp).i("levelExpMax", growth::enhanceExpMax(c.data, level));
        o.i("nangSao", row.enchantLevel).i("exp", row.enchantExp);
        o.i("expMax", growth::enchantExpMax(c.data, *t, row.enchantLevel));
        std::string percentOptions;
        // Each option becomes "stat,basisPoints,openLevel": stat 2 with 500 basis points and open
        // level 10 gives "2,500,10". All of the template's options are listed whatever the piece's
        // level, since the open level goes along with them.
        for (const gamedata::PercentOption& option : t->percentOptions)
            percentOptions += (percentOptions.empty() ? "" : ";") + std::to_string(option.stat) + "," +
                              std::to_string(option.basisPoints) + "," + std::to_string(option.openLevel);
        o.t("options", flatOptions(now)).t("option2s", percentOptions);
        // equipmentStats and options give the same numbers in two formats. equipmentBaseStats
        // comes from the template alone, without level, enchant or gems.
        o.t("equipmentStats", statLines(now)).t("equipmentBaseStats", statLines(t->baseStats));
        // The cost grows in step with the current level: at 50 coins per level, a level 12 piece
        // costs 600 to raise.
        o.t("upgradeStats", statLines(next)).i("upgradeCost", c.data.growth.upgradeCoinsPerLevel * level);
        o.i("socketCost", 0);
        // A key of 0 or below means the piece belongs to no set. In that case, and when the set is
        // not in the data set, the equipmentSet key is left out altogether.
        if (t->setKey > 0) {
            auto found = c.data.equipmentSets.find(t->setKey);
            if (found != c.data.equipmentSets.end()) {
                const gamedata::EquipmentSet& set = found->second;
                JsonValue setJson;
                Obj so(setJson, a);
                so.i("setKey", set.setKey).i("rankId", set.rankId);
                JsonValue members(rapidjson::kArrayType);
                for (int32_t member : set.members) {
                    const gamedata::Item* piece = c.data.item(member);
                    JsonValue m;
                    Obj(m, a)
                        .i("templateId", member)
                        .i("iconId", piece->iconId)
                        .i("equipSlot", piece->equipSlot)
                        .t("name", piece->name);
                    members.PushBack(m, a);
                }
                so.m("members", std::move(members));
                JsonValue bonuses(rapidjson::kArrayType);
                // The thresholds and stats go out as the data set has them; how many pieces of the
                // set are worn is not worked out here.
                for (const gamedata::EquipmentSetBonus& bonus : set.bonuses) {
                    JsonValue b;
                    Obj(b, a)
                        .i("requiredPieces", bonus.requiredPieces)
                        .i("hp", bonus.stats.hp)
                        .i("attack", bonus.stats.attack)
                        .i("physicalDefense", bonus.stats.physicalDefense)
                        .i("magicDefense", bonus.stats.magicDefense)
                        .i("speed", bonus.stats.speed);
                    bonuses.PushBack(b, a);
                }
                so.m("bonuses", std::move(bonuses));
                o.m("equipmentSet", std::move(setJson));
            }
        }
    }
    // Runs for every item type, not just those with gems, and comes last so that its keys follow
    // the ones above.
    growth::writeItemGrowth(c, row, *t, gems, out, a);
}

// Asks the database only for items that show gems; others, and items with an unknown template, get
// an empty list without a query.
SocketedGems gemsOf(ProfileContext& c, const growth::ItemRow& row)
{
    const gamedata::Item* t = c.data.item(row.templateId);
    return t && showsGems(*t) ? growth::socketedGems(c.tx, row.id) : SocketedGems{};
}

// Everything an item object is made from, as bytes.
std::string pieceInputs(const growth::ItemRow& row, const SocketedGems& gems)
{
    // The nine row values always fill the first 72 bytes, so whatever follows can only be gem
    // pairs and needs no count. A row field newly shown in the item object has to be added here,
    // or a change to it would go on being answered with the old text.
    std::string out;
    const auto add = [&out](int64_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
    for (int64_t value : {row.id, int64_t{row.templateId}, row.quantity, row.petId, int64_t{row.level}, row.levelExp,
                          int64_t{row.enchantLevel}, row.enchantExp, int64_t{row.activated}})
        add(value);
    for (const auto& [socket, gem] : gems) {
        add(socket);
        add(gem);
    }
    return out;
}

// A bag item; a costly piece as the text kept for the same inputs, where the object only goes out as text.
void writeBagItem(ProfileContext& c, const growth::ItemRow& row, JsonValue& out, JsonAllocator& a)
{
    const gamedata::Item* t = c.data.item(row.templateId);
    // Other items are cheap enough to write each time and never enter the store; an unknown
    // template also takes this way and comes out as null.
    if (!c.pieceTexts || !t || !showsGems(*t)) {
        writeItemRow(c, row, gemsOf(c, row), out, a);
        return;
    }
    // Read once and used for both the inputs and the object, so a text is kept under exactly the
    // gems it shows.
    const SocketedGems gems = growth::socketedGems(c.tx, row.id);
    std::string inputs = pieceInputs(row, gems);
    if (const auto kept = c.pieceTexts->find(PieceTexts::Kind::Item, row.id, inputs)) {
        out = json::verbatim(*kept, a);
        return;
    }
    writeItemRow(c, row, gems, out, a);
    // The inputs are moved because this is their last use; out keeps the object it was given and
    // goes to the caller as usual.
    c.pieceTexts->keep(PieceTexts::Kind::Item, row.id, std::move(inputs), json::write(out));
}

} // namespace

// Builds the object member by member even when c.pieceTexts is set, unlike writeBagItem. An id
// without a row gives null.
void writeItemObject(ProfileContext& c, int64_t itemId, JsonValue& out, JsonAllocator& a)
{
    if (const auto row = growth::readItem(c.tx, itemId))
        writeItemRow(c, *row, gemsOf(c, *row), out, a);
    else
        out.SetNull();
}

// The map id goes out under both "id" and "mapId". The held stars come from the caller, while the
// maximum is worked out from the map itself.
void writeMapTemplate(const gamedata::AdventureMap& map, int32_t currentStars, JsonValue& out, JsonAllocator& a)
{
    Obj(out, a)
        .i("id", map.mapId)
        .i("mapId", map.mapId)
        .t("mapName", map.mapName)
        .t("mapBoss", map.mapBoss)
        .i("mapLevelUnlock", map.mapLevelUnlock)
        .i("mapStarMax", map.starMax())
        .i("currentStars", currentStars)
        .i("chapter", map.chapter)
        .b("isEnabled", map.isEnabled);
}

void writeRewardObject(const gamedata::GameData& data, const gamedata::Reward& reward, JsonValue& out, JsonAllocator& a)
{
    Obj o(out, a);
    o.t("rewardType", reward.rewardType).i("quantity", reward.quantity).i("templateId", reward.templateId);
    // These defaults stand for whatever the branches below do not set: an item or pet missing from
    // the data set still gives a complete object, with zero ids, an empty name and isStackable
    // true.
    int32_t itemType = 0;
    int32_t rankId = 0;
    int32_t iconId = 0;
    std::string name;
    std::string iconPath;
    bool stackable = true;
    if (reward.rewardType == "Item") {
        if (const gamedata::Item* item = data.item(reward.templateId)) {
            itemType = item->itemType;
            rankId = item->rankId;
            iconId = item->iconId;
            name = item->name;
            stackable = item->stackable;
            iconPath = "/assets/icons/" + std::to_string(item->iconId) + ".bin";
        }
    } else if (reward.rewardType == "Pet") {
        if (const gamedata::PetTemplate* pet = data.pet(reward.templateId)) {
            rankId = pet->rankId;
            // A pet has no icon id of its own here, so its template id goes out as iconId while
            // the path comes from iconPath.
            iconId = pet->petTemplateId;
            name = pet->name;
            stackable = false;
            iconPath = pet->iconPath();
        }
    } else {
        // Currency-like rewards use the fixed icons: 1 diamond, 2 coin, 6 stamina.
        iconId = reward.rewardType == "Diamond" ? 1
            : reward.rewardType == "Coin"       ? 2
            : reward.rewardType == "Stamina"    ? 6
                                                : 0;
        // Reward types without a fixed icon keep id 0 and an empty path. The currencies named
        // above keep an empty name as well, since only items and pets set one.
        if (iconId > 0)
            iconPath = "/assets/icons/" + std::to_string(iconId) + ".bin";
        // Arena coins have no icon id; the client shows them with the arena coin picture.
        if (reward.rewardType == "ArenaCoin")
            iconPath = "/assets/imgs/img5439.bin";
    }
    o.i("itemType", itemType).i("petId", 0).b("isStackable", stackable).i("rankId", rankId).i("iconId", iconId);
    o.t("name", name).t("iconPath", iconPath);
}

// Replacement happens on the list of writers before any of them runs, so a default that has been
// replaced costs no queries.
void writeCharacterObject(ProfileContext& context, const Registry& registry, JsonValue& out, JsonAllocator& allocator)
{
    auto sections = coreSections();
    for (const auto& [key, writer] : registry.profileSections()) {
        // Named again for the lambda: C++17 lambdas cannot capture a structured binding (clang refuses).
        auto found =
            std::find_if(sections.begin(), sections.end(), [&name = key](const auto& s) { return s.first == name; });
        // A replaced section keeps its place, so a registered "guardian" stays between the trial
        // tower and the stamina keys, while an unknown name goes to the end. Blocks with an empty
        // name are always appended: several core blocks share that name, and matching on it would
        // overwrite the identity block. Of two registered writers with the same name, the later
        // one wins.
        if (found != sections.end() && !key.empty())
            found->second = writer; // a named key, or a named block ("#name") of several keys
        else
            sections.emplace_back(key, writer);
    }
    // Has to come before the loop, because the blocks add their members straight into out.
    out.SetObject();
    for (const auto& [key, writer] : sections) {
        if (key.empty() || key[0] == '#') {
            writer(context, out, allocator); // a block of several keys straight into the object
            continue;
        }
        JsonValue value;
        writer(context, value, allocator);
        // A writer that leaves its value null drops the key instead of sending null. The key text
        // is copied with the allocator because sections, which owns the string, is gone once this
        // function returns.
        if (!value.IsNull())
            out.AddMember(JsonValue(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), allocator), value,
                          allocator);
    }
}

} // namespace qarn::server
