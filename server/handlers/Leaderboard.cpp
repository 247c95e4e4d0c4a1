// The leaderboards, ranked from every character's rows as they are now: team power (the battle
// formation's pets), total pet stars, single pets (all, then one element per sub-tab), worn
// equipment by slot, and the caller's own standing in each.
#include "game/Profile.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qarn::server {
namespace {

// The tab index is compared directly with a pet's classId, so tab 2 lists class 2. A class above 4
// would show up in tab 0 only.
constexpr int32_t kPetSubTabs = 5; // all pets, then elements 1..4
// Also the upper bound for the slots load() accepts. There is no tab for all slots here, so tab 0
// is slot 1.
constexpr int32_t kEquipmentSubTabs = 4; // slots 1..4

// One character's standing. Power and stars start at zero and are summed up by load(); a
// leadTemplateId of 0 means no battle pet has been found.
struct Player {
    int64_t characterId = 0;
    std::string name;
    int32_t level = 1;
    bool female = false;
    int32_t leadTemplateId = 0;
    int64_t power = 0;
    int64_t stars = 0;
};

struct PetEntry {
    int64_t petId = 0;
    int64_t ownerId = 0;
    int32_t classId = 0;
    int64_t power = 0;
};

// An item worn by a pet; load() admits slots 1 to 4 only.
struct ItemEntry {
    int64_t itemId = 0;
    int64_t ownerId = 0;
    int64_t petId = 0;
    int32_t slot = 0;
    int64_t power = 0;
};

// Growth is linear from level 1: with base attack 10 and 3 per level, level 5 adds four steps and
// gives 22. Levels 0 and 1 both give the base stats.
gamedata::Stats itemStats(const gamedata::Item& item, int64_t level)
{
    gamedata::Stats s = item.baseStats;
    const int64_t steps = std::max<int64_t>(0, level - 1);
    s.hp += item.statsPerLevel.hp * steps;
    s.attack += item.statsPerLevel.attack * steps;
    s.physicalDefense += item.statsPerLevel.physicalDefense * steps;
    s.magicDefense += item.statsPerLevel.magicDefense * steps;
    s.speed += item.statsPerLevel.speed * steps;
    return s;
}

// Higher first; ties go to the older character, pet or item so the order never shifts at random.
template <typename T, typename Key>
void rank(std::vector<T>& list, Key key, int64_t T::*id)
{
    // The lower id counts as the older one. Powers 900 (id 7), 900 (id 3) and 1200 (id 9) come out
    // as ids 9, 3, 7. The key is evaluated again for each comparison, so it should stay a cheap
    // field read.
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) {
        if (key(a) != key(b))
            return key(a) > key(b);
        return a.*id < b.*id;
    });
}

// Holds the data of one request: call load() once, then write(). A second load() would append
// every pet and worn item again and so list them twice.
class Board {
public:
    explicit Board(Call& call)
        : _call(call)
    {
    }

    // The order of the steps matters. Characters come first because their entries are assigned
    // whole, which would wipe stars or power added earlier. Pets come before the formation because
    // team power is summed from the pet powers worked out here.
    void load()
    {
        auto rows = _call.tx().query("SELECT id, name, level, gender FROM characters ORDER BY id");
        while (rows.next()) {
            Player p;
            p.characterId = rows.integer(0);
            p.name = rows.text(1);
            p.level = static_cast<int32_t>(rows.integer(2));
            p.female = rows.text(3) == "female";
            _players[p.characterId] = p;
        }
        auto pets = _call.tx().query("SELECT id, character_id, template_id, star_level FROM pets ORDER BY id");
        while (pets.next()) {
            PetEntry e;
            e.petId = pets.integer(0);
            e.ownerId = pets.integer(1);
            const gamedata::PetTemplate* t = _call.data().pet(static_cast<int32_t>(pets.integer(2)));
            // A pet whose template is not in the game data gets class 0 and therefore appears in
            // the tab for all pets but in no element tab.
            e.classId = t ? t->classId : 0;
            // The context carries the owner's id, not the caller's, since the pet may belong to
            // another character.
            ProfileContext context{_call.tx(), _call.data(), e.ownerId, _call.nowMs()};
            e.power = powerOf(petStats(context, e.petId));
            _pets.push_back(e);
            // Stars count for every pet owned, in the formation or not: pets with 3 and 5 stars
            // give 8. Power, in contrast, comes from the battle formation alone.
            _players[e.ownerId].stars += pets.integer(3);
        }
        // Keeps each pet's power by id, so the formation rows below can reuse it without working
        // out the stats again.
        std::map<int64_t, int64_t> petPower;
        for (const PetEntry& e : _pets)
            petPower[e.petId] = e.power;
        // The join drops formation rows whose pet no longer exists. Sorting by position within a
        // character makes the first row seen its lead pet.
        auto team = _call.tx().query("SELECT f.character_id, f.pet_id, p.template_id FROM formation f"
                                     " JOIN pets p ON p.id = f.pet_id WHERE f.role = 'battle'"
                                     " ORDER BY f.character_id, f.position");
        while (team.next()) {
            Player& p = _players[team.integer(0)];
            p.power += petPower[team.integer(1)];
            // Only the first row sets the lead: positions holding templates 101 and 205 leave 101,
            // while both pets add to the power.
            if (p.leadTemplateId == 0)
                p.leadTemplateId = static_cast<int32_t>(team.integer(2));
        }
        auto items = _call.tx().query("SELECT id, character_id, template_id, level, pet_id FROM items"
                                      " WHERE pet_id IS NOT NULL ORDER BY id");
        while (items.next()) {
            const gamedata::Item* item = _call.data().item(static_cast<int32_t>(items.integer(2)));
            // Items unknown to the game data or outside slots 1 to 4 are left out of the equipment
            // tabs and of the caller's own list.
            if (item == nullptr || item->equipSlot < 1 || item->equipSlot > kEquipmentSubTabs)
                continue;
            ItemEntry e;
            e.itemId = items.integer(0);
            e.ownerId = items.integer(1);
            e.petId = items.integer(4);
            e.slot = item->equipSlot;
            // Ranks the item on its own stats at its level, whoever wears it.
            e.power = powerOf(itemStats(*item, items.integer(3)));
            _items.push_back(e);
        }
    }

    // Writes the boards in a fixed order: writePersonal() comes last because it reads the power
    // rank back from the reply and relies on _pets and _items being sorted by then. The limit cuts
    // the public lists, not the caller's own pets and equipment.
    void write(int32_t limit, Json& reply)
    {
        JsonAllocator& a = reply.GetAllocator();
        // A sortable copy; the map stays keyed by id for the owner lookups in the rows.
        std::vector<Player> players;
        for (const auto& [id, p] : _players)
            players.push_back(p);

        rank(
            players, [](const Player& p) { return p.power; }, &Player::characterId);
        writePlayers(players, limit, false, "playerPowerRows", "ownPlayerPowerRank", "ownPlayerPowerValue", reply);
        rank(
            players, [](const Player& p) { return p.stars; }, &Player::characterId);
        writePlayers(players, limit, true, "playerStarRows", "ownPlayerStarRank", "ownPlayerStarValue", reply);

        // Sorted in place once; every pet tab and the caller's own list then filter this same
        // order.
        rank(
            _pets, [](const PetEntry& e) { return e.power; }, &PetEntry::petId);
        JsonValue petTabs(rapidjson::kArrayType);
        for (int32_t tab = 0; tab < kPetSubTabs; ++tab) {
            JsonValue rows(rapidjson::kArrayType);
            int32_t position = 0;
            for (const PetEntry& e : _pets) {
                // Position grows only for rows that pass, so each tab ranks from 1. If the
                // strongest three pets are of classes 2, 1 and 2, tab 2 gives the first and third
                // the ranks 1 and 2.
                if ((tab > 0 && e.classId != tab) || position >= limit)
                    continue;
                JsonValue row = petRow(e, ++position, true, a);
                rows.PushBack(row, a);
            }
            petTabs.PushBack(rows, a);
        }
        reply.AddMember("petRowsBySubTab", petTabs, a);

        rank(
            _items, [](const ItemEntry& e) { return e.power; }, &ItemEntry::itemId);
        JsonValue itemTabs(rapidjson::kArrayType);
        for (int32_t tab = 0; tab < kEquipmentSubTabs; ++tab) {
            JsonValue rows(rapidjson::kArrayType);
            int32_t position = 0;
            for (const ItemEntry& e : _items) {
                // Slots start at 1 and tabs at 0, hence the shift.
                if (e.slot != tab + 1 || position >= limit)
                    continue;
                JsonValue row = itemRow(e, ++position, a);
                rows.PushBack(row, a);
            }
            itemTabs.PushBack(rows, a);
        }
        reply.AddMember("equipmentRowsBySubTab", itemTabs, a);

        writePersonal(reply);
    }

private:
    // The caller passes the rank in; this only picks whether "value" holds stars or power, and
    // "isStarValue" tells the client which.
    JsonValue playerRow(const Player& p, int32_t position, bool star, JsonAllocator& a)
    {
        JsonValue row(rapidjson::kObjectType);
        row.AddMember("characterId", p.characterId, a);
        row.AddMember("rank", position, a);
        row.AddMember("name", JsonValue(p.name.c_str(), a), a);
        row.AddMember("level", p.level, a);
        // The joined path is a temporary that lives until the end of this statement, which is
        // enough because JsonValue copies it into the allocator. Without a lead pet the text is
        // empty.
        row.AddMember(
            "portraitAsset",
            JsonValue(
                p.leadTemplateId > 0 ? ("/assets/icons/" + std::to_string(p.leadTemplateId) + ".bin").c_str() : "", a),
            a);
        row.AddMember("petTemplateId", p.leadTemplateId, a);
        row.AddMember("female", p.female, a);
        row.AddMember("value", star ? p.stars : p.power, a);
        row.AddMember("isStarValue", star, a);
        return row;
    }

    // Expects the players already sorted by the value that `star` selects, since the rank is
    // simply the index plus one.
    void writePlayers(const std::vector<Player>& players, int32_t limit, bool star, const char* rowsKey,
                      const char* rankKey, const char* valueKey, Json& reply)
    {
        JsonAllocator& a = reply.GetAllocator();
        JsonValue rows(rapidjson::kArrayType);
        int64_t ownRank = 0;
        int64_t ownValue = 0;
        // Runs through the whole list even past the limit, because the caller may stand below it:
        // with limit 50 and the caller at index 72, 50 rows are written and the own rank is 73.
        // Rank and value stay 0 if the caller is not in the list.
        for (size_t i = 0; i < players.size(); ++i) {
            const Player& p = players[i];
            if (p.characterId == _call.characterId()) {
                ownRank = static_cast<int64_t>(i) + 1;
                ownValue = star ? p.stars : p.power;
            }
            if (static_cast<int32_t>(i) < limit) {
                JsonValue row = playerRow(p, static_cast<int32_t>(i) + 1, star, a);
                rows.PushBack(row, a);
            }
        }
        // The keys arrive as plain pointers, so they are copied into the reply's allocator.
        reply.AddMember(JsonValue(rowsKey, a), rows, a);
        reply.AddMember(JsonValue(rankKey, a), JsonValue(ownRank), a);
        reply.AddMember(JsonValue(valueKey, a), JsonValue(ownValue), a);
    }

    // Builds the pet from its owner's context. With `withItems` set, each row runs one more query
    // for the worn items, and a pet shown in two tabs is built twice.
    JsonValue petRow(const PetEntry& e, int32_t position, bool withItems, JsonAllocator& a)
    {
        ProfileContext context{_call.tx(), _call.data(), e.ownerId, _call.nowMs()};
        JsonValue row(rapidjson::kObjectType);
        row.AddMember("rank", position, a);
        row.AddMember("ownerCharacterId", e.ownerId, a);
        row.AddMember("ownerName", JsonValue(_players[e.ownerId].name.c_str(), a), a);
        JsonValue pet;
        writePetObject(context, e.petId, pet, a);
        row.AddMember("pet", pet, a);
        if (withItems) {
            JsonValue worn(rapidjson::kArrayType);
            // Reads the items afresh, so the list also holds worn ones that load() skipped for
            // their slot or template.
            auto items = _call.tx().query("SELECT id FROM items WHERE pet_id = ?1 ORDER BY id", e.petId);
            while (items.next()) {
                JsonValue item;
                writeItemObject(context, items.integer(0), item, a);
                worn.PushBack(item, a);
            }
            row.AddMember("equippedItems", worn, a);
        }
        row.AddMember("power", e.power, a);
        return row;
    }

    // Carries the whole wearing pet beside the item, both written in the owner's context.
    JsonValue itemRow(const ItemEntry& e, int32_t position, JsonAllocator& a)
    {
        ProfileContext context{_call.tx(), _call.data(), e.ownerId, _call.nowMs()};
        JsonValue row(rapidjson::kObjectType);
        row.AddMember("rank", position, a);
        row.AddMember("ownerCharacterId", e.ownerId, a);
        row.AddMember("ownerName", JsonValue(_players[e.ownerId].name.c_str(), a), a);
        JsonValue item;
        writeItemObject(context, e.itemId, item, a);
        row.AddMember("item", item, a);
        JsonValue pet;
        writePetObject(context, e.petId, pet, a);
        row.AddMember("ownerPet", pet, a);
        row.AddMember("power", e.power, a);
        return row;
    }

    // The caller's own pets by power and its own standing on the team power board.
    void writePersonal(Json& reply)
    {
        JsonAllocator& a = reply.GetAllocator();
        JsonValue sections(rapidjson::kArrayType);
        // Uses find and not the index operator, which would add a blank player for an unknown id.
        // In that case "sections" goes out as an empty array.
        const auto own = _players.find(_call.characterId());
        if (own != _players.end()) {
            JsonValue section(rapidjson::kObjectType);
            section.AddMember("headerTitle", JsonValue(own->second.name.c_str(), a), a);
            section.AddMember("subHeaderTitle", JsonValue("Lực chiến", a), a);
            JsonValue playerRows(rapidjson::kArrayType);
            // Needs writePlayers() to have put the power rank into the reply, as rapidjson asserts
            // on a missing member.
            JsonValue me =
                playerRow(own->second, static_cast<int32_t>(reply["ownPlayerPowerRank"].GetInt64()), false, a);
            playerRows.PushBack(me, a);
            section.AddMember("playerRows", playerRows, a);
            JsonValue petRows(rapidjson::kArrayType);
            int32_t position = 0;
            for (const PetEntry& e : _pets) {
                if (e.ownerId != _call.characterId())
                    continue;
                // The rank here is among the caller's own pets: those standing 4th and 9th overall
                // get 1 and 2. Worn items are left out of these rows because the equipment rows
                // below list them.
                JsonValue row = petRow(e, ++position, false, a);
                petRows.PushBack(row, a);
            }
            section.AddMember("petRows", petRows, a);
            JsonValue itemRows(rapidjson::kArrayType);
            position = 0;
            for (const ItemEntry& e : _items) {
                if (e.ownerId != _call.characterId())
                    continue;
                JsonValue row = itemRow(e, ++position, a);
                itemRows.PushBack(row, a);
            }
            section.AddMember("equipmentRows", itemRows, a);
            sections.PushBack(section, a);
        }
        JsonValue personal(rapidjson::kObjectType);
        personal.AddMember("sections", sections, a);
        reply.AddMember("personalRanking", personal, a);
    }

    Call& _call;
    std::map<int64_t, Player> _players;
    std::vector<PetEntry> _pets;
    std::vector<ItemEntry> _items;
};

// Every board goes into one reply, so a type that names a single board is refused. Both payload
// checks run before load(), so a bad request costs no ranking work. The limit defaults to 50 and
// may be 1 to 100.
void get(Call& call, Answer& answer)
{
    const std::string type = call.text("type", "");
    if (!type.empty() && type != "all")
        throw Refusal(400, "INVALID_PAYLOAD");
    const int32_t limit = call.int32("limit", 50);
    if (limit < 1 || limit > 100)
        throw Refusal(400, "INVALID_PAYLOAD");
    // A new Board for each request, so no ranking is carried over from an earlier one.
    Board board(call);
    board.load();
    board.write(limit, answer.reply);
}

} // namespace

// Read mode fits because the queries in Board are all SELECTs. Character access supplies the id
// that the own ranks and the personal section are looked up by.
void registerLeaderboardArea(Registry& registry)
{
    registry.address({"leaderboard.get", Access::Character, Mode::Read, get});
}

} // namespace qarn::server
