// Another character's card: "character.inspect" for players, "arena.inspect" also for the arena's
// bots (ids -1 to -20). The card holds what others may see: identity, level, power, the formation,
// the pets and the equipment they wear ("equipment"), the arena rank, the adventure stars, the clan
// (none yet: id 0, no name) and the squad's totals; never the bags, the currencies or the account.
#include "game/BattleRooms.h"
#include "game/JsonFields.h"
#include "game/Profile.h"
#include "handlers/Handler.h"

namespace qarn::server {
namespace {

// arenaInspect searches the bots only for ids from here up to -1. A bot with a lower id in the
// game data would not be found, so this has to move along with the list.
constexpr int64_t kLowestBotId = -20;

// The keys of the character object a card keeps.
const char* const kCardKeys[] = {"id",
                                 "armatureId",
                                 "originalArmatureId",
                                 "armatureName",
                                 "armatureAssetUrl",
                                 "armatureAnimationSpeed",
                                 "iconUrl",
                                 "name",
                                 "gender",
                                 "level",
                                 "vipLevel",
                                 "power",
                                 "arenaRank",
                                 "sumStarAdventure",
                                 "clanId",
                                 "activePetId",
                                 "pets",
                                 "selectedTitleIds",
                                 "selectedTitles"};

// Adds to an object that already exists. The values are sums over the units, with maximum and not
// current hp, while the power is the team's own formationPower and not a sum made here.
void addSquad(const battle::Team& team, JsonValue& out, JsonAllocator& a)
{
    int64_t hp = 0, attack = 0, physical = 0, magic = 0, speed = 0;
    for (const battle::Unit& u : team.units) {
        hp += u.maxHp;
        attack += u.attack;
        physical += u.physicalDefense;
        magic += u.magicDefense;
        speed += u.speed;
    }
    JsonValue squad;
    Fields(squad, a)
        .i("hp", hp)
        .i("attack", attack)
        .i("physicalDefense", physical)
        .i("magicDefense", magic)
        .i("speed", speed)
        .i("power", team.formationPower);
    Fields(out, a).t("clanName", "").m("squadStats", squad);
}

// Builds the complete character object and then takes over only the listed keys. A section newly
// added to the profile therefore stays private until its key is put into kCardKeys.
void writePlayerCard(Call& call, int64_t characterId, JsonValue& out, JsonAllocator& a)
{
    ProfileContext context{call.tx(), call.data(), characterId, call.nowMs()};
    JsonValue full;
    writeCharacterObject(context, call.registry(), full, a);
    out.SetObject();
    for (const char* key : kCardKeys) {
        auto it = full.FindMember(key);
        // StringRef keeps a pointer without copying the text, which works because the keys are
        // literals that live as long as the program. The value is moved out of the full object;
        // both use the same allocator, so it outlives that object.
        if (it != full.MemberEnd())
            out.AddMember(rapidjson::StringRef(key), it->value, a);
    }
    JsonValue equipment(rapidjson::kArrayType);
    // An item with a pet_id is worn by a pet. All others lie in the bags and must not appear on
    // the card.
    auto worn =
        call.tx().query("SELECT id FROM items WHERE character_id = ?1 AND pet_id IS NOT NULL ORDER BY id", characterId);
    while (worn.next()) {
        JsonValue item;
        writeItemObject(context, worn.integer(0), item, a);
        // An item for which no object was written is left out, so the client finds no null entries
        // in the list.
        if (!item.IsNull())
            equipment.PushBack(item, a);
    }
    Fields(out, a).m("equipment", equipment);
    addSquad(rooms::characterTeam(call.tx(), call.data(), characterId, call.nowMs()), out, a);
}

// A bot's card is put together by hand from the game data and its arena rank. It follows the shape
// of a player's card, without the title keys, so a key added to kCardKeys may be needed here as
// well.
void writeBotCard(Call& call, const gamedata::ArenaBot& bot, JsonValue& out, JsonAllocator& a)
{
    battle::Team team = rooms::monsterTeam(call.data(), bot.pets);
    // Any gender other than "male" gets the second look, while the gender text itself is sent
    // unchanged.
    const bool male = bot.gender == "male";
    Fields card(out, a);
    card.i("id", bot.id).i("armatureId", male ? 1 : 2).i("originalArmatureId", male ? 1 : 2);
    card.t("iconUrl", male ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin").t("name", bot.name);
    card.t("armatureName", male ? "nanzhujue" : "nvzhujue")
        .t("armatureAssetUrl",
           male ? "/assets/characters/nanzhujue.character.bin" : "/assets/characters/nvzhujue.character.bin")
        .d("armatureAnimationSpeed", 1.25);
    card.t("gender", bot.gender).i("level", bot.level).i("vipLevel", 0).i("power", team.formationPower);
    // A bot without a row in arena_ranking shows rank 0.
    const int64_t rank = call.tx().integer("SELECT rank FROM arena_ranking WHERE entrant_id = ?1", bot.id).value_or(0);
    card.i("arenaRank", rank).i("sumStarAdventure", 0).i("clanId", 0);
    // This variable has the same name as the battle namespace. The loops below can still write
    // battle::Unit and battle::Skill, because C++ ignores variables when it looks up a name in
    // front of "::".
    JsonValue battle(rapidjson::kArrayType);
    JsonValue pets(rapidjson::kArrayType);
    for (const battle::Unit& u : team.units) {
        // The formation holds the same ids as the "id" of the entries in "pets", so the client can
        // match the two lists.
        battle.PushBack(JsonValue(u.petId), a);
        JsonValue info;
        Fields(info, a)
            .i("hp", u.maxHp)
            .i("attack", u.attack)
            .i("physicalDefense", u.physicalDefense)
            .i("magicDefense", u.magicDefense)
            .i("speed", u.speed)
            .i("power", u.power)
            .i("level", u.level);
        JsonValue skillIds(rapidjson::kArrayType);
        JsonValue details(rapidjson::kArrayType);
        for (const battle::Skill& s : u.skills) {
            skillIds.PushBack(JsonValue(s.skillId), a);
            JsonValue d;
            Fields(d, a)
                .i("skillId", s.skillId)
                .t("rank", s.rank)
                .i("rankId", s.rankId)
                .i("categoryId", s.categoryId)
                .i("poolId", s.poolId)
                .t("name", s.name)
                .t("detail", s.detail);
            details.PushBack(d, a);
        }
        JsonValue pet;
        // Every pet of a bot belongs to its formation, hence isActive is always true. Bots wear
        // nothing, so itemBody stays an empty array instead of being left out.
        Fields(pet, a)
            .i("id", u.petId)
            .i("petTemplateId", u.petTemplateId)
            .t("name", u.name)
            .t("nameEnglish", u.nameEnglish)
            .t("rank", u.rank)
            .i("rankId", u.rankId)
            .i("classId", u.classId)
            .i("armatureId", u.armatureId)
            .t("assetUrl", u.assetUrl)
            .d("armatureAnimationSpeed", u.animationSpeed)
            .t("iconPet", u.iconUrl)
            .b("isActive", true)
            .m("info", info)
            .m("skillIds", skillIds)
            .m("skillDetails", details)
            .m("itemBody", JsonValue(rapidjson::kArrayType));
        pets.PushBack(pet, a);
    }
    // Both lists are always present; a bot has no support pets, so the second one is empty.
    JsonValue formation;
    Fields(formation, a).m("DanhSachPetBattle", battle).m("DanhSachPetSupport", JsonValue(rapidjson::kArrayType));
    card.m("activePetId", formation).m("pets", pets).m("equipment", JsonValue(rapidjson::kArrayType));
    team.formationPower = std::max<int64_t>(0, team.formationPower);
    addSquad(team, out, a);
}

bool characterExists(Call& call, int64_t id)
{
    return call.tx().integer("SELECT COUNT(*) FROM characters WHERE id = ?1", id).value_or(0) > 0;
}

void inspect(Call& call, Answer& answer)
{
    const int64_t id = call.int64("characterId");
    // Bot ids are negative and so get the same 404 as an unknown character. Checking first also
    // means that writePlayerCard is not asked to build a card for an id without a row.
    if (id <= 0 || !characterExists(call, id))
        throw Refusal(404, "CHARACTER_NOT_FOUND");
    writePlayerCard(call, id, answer.reply, answer.reply.GetAllocator());
}

void arenaInspect(Call& call, Answer& answer)
{
    const int64_t id = call.int64("characterId");
    // An id of -3 is searched among the bots, and 12 goes straight to the players. An id in the
    // range that no bot has leaves the loop without an answer and ends in the 404 below, as does
    // -21.
    if (id >= kLowestBotId && id <= -1) {
        for (const gamedata::ArenaBot& bot : call.data().arena.bots) {
            if (bot.id == id) {
                writeBotCard(call, bot, answer.reply, answer.reply.GetAllocator());
                return;
            }
        }
    }
    if (id <= 0 || !characterExists(call, id))
        throw Refusal(404, "CHARACTER_NOT_FOUND");
    writePlayerCard(call, id, answer.reply, answer.reply.GetAllocator());
}

} // namespace

void registerCharacterCardArea(Registry& registry)
{
    // Both requests are registered as reads: the handlers only query the database and build the
    // card, and they change nothing for the viewer or for the character shown.
    registry.address({"character.inspect", Access::Character, Mode::Read, inspect});
    registry.address({"arena.inspect", Access::Character, Mode::Read, arenaInspect});
}

} // namespace qarn::server
