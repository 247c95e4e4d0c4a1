// The admin endpoint's grants to a character: a level, items, pets and their level, currencies, the VIP level and a
// cleared adventure stage. They go through CharacterState and the stage's own settle, as the rules'
// own rewards do, so a granted stack, level or clear is one the game could have given.
#include "AdminControl.h"

#include "JsonUtil.h"
#include "game/Character.h"
#include "game/Growth.h"
#include "game/ServerClock.h"
#include "handlers/Handler.h"
#include "handlers/StageClear.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace qarn::server {
namespace {

// A stack count or balance a request may name: far above any game amount, far below overflow.
constexpr int64_t kMostGranted = int64_t(1) << 40;

// Ties the name a request uses to the rules' currency and to the statement that overwrites its
// balance. The statement is kept whole per currency because SQL can bind values but not column
// names.
struct CurrencyName {
    const char* name;
    Currency currency;
    db::Sql setBalance;
};

// Every statement takes the character id as ?1 and the new balance as ?2, since grantCurrency()
// runs whichever one it finds with the same arguments. A currency without a row here is refused as
// UNKNOWN_CURRENCY.
constexpr CurrencyName kCurrencies[] = {
    {"coins", Currency::Coins, "UPDATE characters SET coins = ?2 WHERE id = ?1"},
    {"diamonds", Currency::Diamonds, "UPDATE characters SET diamonds = ?2 WHERE id = ?1"},
    {"clanCoin", Currency::ClanCoin, "UPDATE characters SET clan_coin = ?2 WHERE id = ?1"},
    {"arenaCoin", Currency::ArenaCoin, "UPDATE characters SET arena_coin = ?2 WHERE id = ?1"},
    {"warlordCoin", Currency::WarlordCoin, "UPDATE characters SET warlord_coin = ?2 WHERE id = ?1"},
};

// Returns a pointer into the static table, valid for the whole run and not to be freed, or null
// when no name matches exactly.
const CurrencyName* currencyNamed(const std::string& name)
{
    for (const CurrencyName& c : kCurrencies)
        if (name == c.name)
            return &c;
    return nullptr;
}

// `key` goes in without escaping, which holds because handleGrant() passes literals.
// grantReply("level", 7, 20) gives {"success":true,"characterId":7,"level":20}.
std::string grantReply(const char* key, int64_t characterId, int64_t value)
{
    return "{\"success\":true,\"characterId\":" + std::to_string(characterId) + ",\"" + key +
        "\":" + std::to_string(value) + "}";
}

} // namespace

// The frame around every grant: one write transaction, the character check, then `work`, whose
// result becomes the outcome's value. A Refusal thrown anywhere inside leaves write() as an
// exception and becomes a status and code only out here. Caught inside the lambda, it would let
// write() return as if the work were finished. Other exceptions pass on to the caller.
template <typename Work>
AdminControl::GrantOutcome AdminControl::grant(int64_t characterId, Work&& work)
{
    GrantOutcome out;
    try {
        out.value = _database.write([&](db::Transaction& tx) -> int64_t {
            // Must come before the CharacterState below, which is built for an id known to exist.
            // 0 also ends here, so the lookups that return 0 for "no character" need no check of
            // their own.
            if (characterId <= 0 || !tx.integer("SELECT 1 FROM characters WHERE id = ?1", characterId))
                throw Refusal(400, "UNKNOWN_CHARACTER");
            CharacterState character(tx, _world.data, characterId, clockMs());
            return work(tx, character);
        });
    } catch (const Refusal& refusal) {
        // The value stays 0 on a refusal, so a caller should test ok() before using it.
        out.status = refusal.status();
        out.code = refusal.code();
    }
    return out;
}

// Raises a level and does not lower one: a character at or above `level` returns early with the
// level it has.
AdminControl::GrantOutcome AdminControl::grantLevel(int64_t characterId, int64_t level)
{
    return grant(characterId, [&](db::Transaction& tx, CharacterState& character) -> int64_t {
        if (level < 1 || level > CharacterState::kMaxLevel)
            throw Refusal(400, "INVALID_LEVEL");
        const int64_t have = character.level();
        if (have >= level)
            return have;
        // The experience still missing to the start of that level, as the rules count it.
        int64_t missing = -tx.integer("SELECT exp FROM characters WHERE id = ?1", characterId).value_or(0);
        // `missing` starts at minus the experience already gained within the current level, then
        // takes the full cost of each level to climb. At level 3 with 40 experience, asked for 5,
        // and with costs of 100 and 150 for levels 3 and 4, it is -40 + 100 + 150 = 210, which
        // ends exactly at the start of level 5.
        for (int64_t l = have; l < level; ++l)
            missing += CharacterState::expForLevel(static_cast<int32_t>(l));
        character.addExp(missing);
        return character.level();
    });
}

AdminControl::GrantOutcome AdminControl::grantItems(int64_t characterId, int64_t templateId, int64_t count)
{
    return grant(characterId, [&](db::Transaction&, CharacterState& character) -> int64_t {
        // The upper bound is tested before the cast, so an id beyond 32 bits is refused instead of
        // being cut down to some other template's id.
        if (templateId <= 0 || templateId > std::numeric_limits<int32_t>::max() ||
            !_world.data.item(static_cast<int32_t>(templateId)))
            throw Refusal(400, "UNKNOWN_TEMPLATE");
        const auto id = static_cast<int32_t>(templateId);
        // Written as a subtraction because held + count could overflow for a huge count. With 10
        // held, the most that can be added is 1099511627766, which brings the stack to 2^40.
        if (count <= 0 || count > kMostGranted - character.itemCount(id))
            throw Refusal(400, "INVALID_COUNT");
        character.addItem(id, count);
        // Reports the total now held, not the amount just added.
        return character.itemCount(id);
    });
}

AdminControl::GrantOutcome AdminControl::grantPets(int64_t characterId, int64_t templateId, int64_t count)
{
    return grant(characterId, [&](db::Transaction& tx, CharacterState& character) -> int64_t {
        if (templateId <= 0 || templateId > std::numeric_limits<int32_t>::max() ||
            !_world.data.pet(static_cast<int32_t>(templateId)))
            throw Refusal(400, "UNKNOWN_TEMPLATE");
        const auto id = static_cast<int32_t>(templateId);
        if (count <= 0)
            throw Refusal(400, "INVALID_COUNT");
        // The storage's room is checked before any pet is made, so a large count costs no work.
        const int64_t room = tx.integer("SELECT max_pet FROM characters WHERE id = ?1", characterId).value_or(0) -
            character.petCount();
        // With max_pet 50 and 48 pets held, the room is 2, so a request for 3 is refused with none
        // made. A full storage gives room 0 or less and refuses any count, since count is at least
        // 1 by now. This also bounds the loop below.
        if (count > room)
            throw Refusal(409, "PET_INVENTORY_FULL");
        for (int64_t i = 0; i < count; ++i)
            character.addPet(id);
        // Counts the pets of this template, including those held before, so the value can be
        // larger than `count`.
        return tx.integer("SELECT COUNT(*) FROM pets WHERE character_id = ?1 AND template_id = ?2", characterId, id)
            .value_or(0);
    });
}

// Raises pets and does not lower any. The work goes in two steps: collect the rows, one or all,
// then bring each up to the level while tracking the lowest result.
AdminControl::GrantOutcome AdminControl::grantPetLevel(int64_t characterId, int64_t level, int64_t petId)
{
    return grant(characterId, [&](db::Transaction& tx, CharacterState&) -> int64_t {
        if (level < 1 || level > _world.data.growth.petMaxLevel)
            throw Refusal(400, "INVALID_LEVEL");
        std::vector<growth::PetRow> pets;
        if (petId != 0) {
            const auto pet = growth::readPet(tx, petId);
            // A pet of another character gets the same refusal as one that does not exist, so a
            // grant stays within the character it names.
            if (!pet || pet->characterId != characterId)
                throw Refusal(400, "UNKNOWN_PET");
            pets.push_back(*pet);
        } else {
            // The rows are gathered in full before the first change, so the query over pets is
            // finished when addPetExp() starts to write.
            auto ids = tx.query("SELECT id FROM pets WHERE character_id = ?1 ORDER BY id", characterId);
            while (ids.next())
                pets.push_back(*growth::readPet(tx, ids.integer(0)));
        }
        // 0 means "none seen yet" and is also the result for a character without pets. For pets at
        // levels 5, 12 and 30 and a wish of 10, the levels become 10, 12 and 30, and the value is
        // 10.
        int64_t lowest = 0;
        for (growth::PetRow& pet : pets) {
            // The gap is the difference of two running totals: if the start of the wished level
            // stands at 900 and the pet at 250, it is given 650. Without this test a pet past the
            // level would be given a negative amount.
            if (pet.level < level) {
                // The experience still missing to the start of that level, as the rules count it.
                growth::addPetExp(tx, _world.data, pet,
                                  growth::petExpTotal(static_cast<int32_t>(level), 0) -
                                      growth::petExpTotal(pet.level, pet.exp));
            }
            lowest = lowest == 0 ? pet.level : std::min<int64_t>(lowest, pet.level);
        }
        return lowest;
    });
}

AdminControl::GrantOutcome AdminControl::grantCurrency(int64_t characterId, const std::string& currency, int64_t amount,
                                                       bool exactBalance)
{
    return grant(characterId, [&](db::Transaction& tx, CharacterState& character) -> int64_t {
        const CurrencyName* named = currencyNamed(currency);
        if (!named)
            throw Refusal(400, "UNKNOWN_CURRENCY");
        const int64_t have = character.balance(named->currency);
        // The two modes have different ranges. An exact balance may be 0 up to 2^40; an addition
        // must be at least 1 and may not lift the balance above 2^40. With 2^40 - 5 held, adding 6
        // is refused while setting the balance to 6 is accepted. The limit is subtracted from, not
        // added to, so it cannot overflow.
        if (amount < 0 || amount > kMostGranted || (!exactBalance && (amount == 0 || amount > kMostGranted - have)))
            throw Refusal(400, "INVALID_AMOUNT");
        // A raise goes through earn() in both modes, as any income does: going from 300 to exactly
        // 500 earns 200. Setting it to 100, or to the 300 already held, takes the direct update
        // instead.
        if (!exactBalance) {
            character.earn(named->currency, amount);
        } else if (amount > have) {
            character.earn(named->currency, amount - have);
        } else {
            // Not a spend: nothing the player bought, so no ledger of spends hears of it.
            tx.exec(named->setBalance, characterId, amount);
        }
        return character.balance(named->currency);
    });
}

// Sets the level outright, so unlike the level grants it can also lower it.
AdminControl::GrantOutcome AdminControl::grantVipLevel(int64_t characterId, int64_t vipLevel)
{
    return grant(characterId, [&](db::Transaction& tx, CharacterState&) -> int64_t {
        // Each ladder step is one level above 0, as the exchange climbs it.
        if (vipLevel < 0 || vipLevel > static_cast<int64_t>(_world.data.wallet.vipLadder.size()))
            throw Refusal(400, "INVALID_VIP_LEVEL");
        // The bound above is inclusive: a ladder of 10 steps allows 0 to 10. Its size is cast to a
        // signed type so that the comparison with `vipLevel` stays signed.
        tx.exec("UPDATE characters SET vip_level = ?2 WHERE id = ?1", characterId, vipLevel);
        return vipLevel;
    });
}

// The order of the checks decides which refusal a bad request gets: malformed ids, then the map,
// the stage, the stars and last the lock. The stars need the stage found first, because their
// limit is its starMax.
AdminControl::GrantOutcome AdminControl::grantStageClear(int64_t characterId, int64_t mapId, int64_t stageId,
                                                         int64_t stageModeId, int64_t stars)
{
    return grant(characterId, [&](db::Transaction& tx, CharacterState& character) -> int64_t {
        // Refuses an id outside 1 to 2147483647 by throwing, so it can be used directly in the
        // initialiser below; grant() turns the throw into the outcome.
        const auto id32 = [](int64_t id) {
            if (id <= 0 || id > std::numeric_limits<int32_t>::max())
                throw Refusal(400, "INVALID_STAGE");
            return static_cast<int32_t>(id);
        };
        const StageModeRef ref{id32(mapId), id32(stageId), id32(stageModeId)};
        const gamedata::AdventureMap* map = _world.data.map(ref.mapId);
        if (!map)
            throw Refusal(404, "MAP_NOT_FOUND");
        // Searches within the chosen map, so a stage id that belongs to another map is not found.
        const auto stage = std::find_if(map->stages.begin(), map->stages.end(),
                                        [&](const gamedata::Stage& s) { return s.stageId == ref.stageId; });
        if (stage == map->stages.end())
            throw Refusal(404, "STAGE_MODE_NOT_FOUND");
        if (stars < 1 || stars > stage->starMax)
            throw Refusal(400, "INVALID_STARS");
        // Has to come before the settle, which grants the rewards: a locked stage must be refused
        // while nothing has been given yet.
        if (!adventureStageOpen(tx, _world.data, characterId, ref.stageId))
            throw Refusal(409, "ADVENTURE_STAGE_LOCKED");
        settleStageWon(tx, _world.data, character, characterId, ref, static_cast<int32_t>(stars), clockMs());
        // Read back from the table because the value reported is the stored best, which need not
        // be the stars just asked for.
        return tx
            .integer("SELECT best_stars FROM adventure_clears WHERE character_id = ?1 AND stage_mode_id = ?2",
                     characterId, ref.stageModeId)
            .value_or(0);
    });
}

// 0 stands for "no character" and is passed on as an ordinary id, which grant() refuses as
// UNKNOWN_CHARACTER.
int64_t AdminControl::characterOfAccount(int64_t accountId)
{
    if (accountId <= 0)
        return 0;
    return _database.read([&](db::Transaction& tx) { return _store.characterIdOf(tx, accountId).value_or(0); });
}

int64_t AdminControl::characterOfUser(const std::string& username)
{
    // An unknown name turns into account 0, for which characterOfAccount() returns 0 without
    // opening a read.
    return username.empty() ? 0 : characterOfAccount(_store.accountIdOf(username).value_or(0));
}

// {"characterId"} or {"accountId"} or {"username"}, and what the grant takes.
HttpReply AdminControl::handleGrant(const std::string& path, const rapidjson::Value& body)
{
    // A member present but not an integer is refused, not read as 0.
    const auto integer = [&](const char* key) -> std::optional<int64_t> {
        const auto it = body.FindMember(key);
        if (it == body.MemberEnd())
            return std::nullopt;
        // The smallest int64 lies below every lower bound the grants check, so {"level":"5"} or
        // {"level":5.5} ends in INVALID_LEVEL. A new numeric argument needs such a lower bound
        // too, or this marker would pass as a real value.
        if (!it->value.IsInt64())
            return std::numeric_limits<int64_t>::min();
        return it->value.GetInt64();
    };
    int64_t characterId = integer("characterId").value_or(0);
    // A characterId that is present decides alone, even when it is invalid; accountId comes next
    // and username last. With none of the three the id stays 0 and the grant is refused.
    if (!body.HasMember("characterId")) {
        if (auto account = integer("accountId"))
            characterId = characterOfAccount(*account);
        else if (auto user = json::getString(body, "username"))
            characterId = characterOfUser(*user);
    }
    // Captures characterId by reference and is called after it is settled above, so the reply
    // names the character even when the request gave an account or a user name.
    const auto reply = [&](const GrantOutcome& outcome, const char* key) {
        return outcome.ok() ? HttpReply::json(200, grantReply(key, characterId, outcome.value))
                            : HttpReply::error(outcome.status, outcome.code);
    };
    if (path == "/admin/characters/level") {
        const auto level = integer("level");
        // A missing argument is answered here, before the character is looked up, so it hides an
        // unknown character. The routes below do the same, each with the code of its own argument.
        if (!level)
            return HttpReply::error(400, "INVALID_LEVEL");
        return reply(grantLevel(characterId, *level), "level");
    }
    if (path == "/admin/characters/items") {
        const auto templateId = integer("templateId");
        const auto count = integer("count");
        if (!templateId)
            return HttpReply::error(400, "UNKNOWN_TEMPLATE");
        if (!count)
            return HttpReply::error(400, "INVALID_COUNT");
        return reply(grantItems(characterId, *templateId, *count), "count");
    }
    if (path == "/admin/characters/pets") {
        const auto templateId = integer("templateId");
        const auto count = integer("count");
        if (!templateId)
            return HttpReply::error(400, "UNKNOWN_TEMPLATE");
        if (!count)
            return HttpReply::error(400, "INVALID_COUNT");
        return reply(grantPets(characterId, *templateId, *count), "count");
    }
    if (path == "/admin/characters/pet-level") {
        // Every pet of the character, or the one of {"petId"}.
        const auto level = integer("level");
        const auto petId = integer("petId");
        if (!level)
            return HttpReply::error(400, "INVALID_LEVEL");
        // An explicit 0 must be stopped here, because to grantPetLevel() 0 means every pet.
        // Without this line {"petId":0} would raise them all.
        if (petId && *petId <= 0)
            return HttpReply::error(400, "UNKNOWN_PET");
        return reply(grantPetLevel(characterId, *level, petId.value_or(0)), "level");
    }
    if (path == "/admin/characters/currency") {
        // {"amount": n} more, or {"balance": n} exactly.
        const auto amount = integer("amount");
        const auto balance = integer("balance");
        // Exactly one of the two must be there: both together or neither is refused. This also
        // makes the dereference of `balance` below valid whenever `amount` is empty.
        if (amount.has_value() == balance.has_value())
            return HttpReply::error(400, "INVALID_AMOUNT");
        // The presence of "balance" doubles as the exactBalance argument, so {"balance":0} empties
        // the purse while {"amount":0} is refused. A currency left out becomes "" and finds no row
        // in the table.
        return reply(grantCurrency(characterId, json::getString(body, "currency").value_or(""),
                                   amount ? *amount : *balance, balance.has_value()),
                     "balance");
    }
    if (path == "/admin/characters/vip") {
        const auto vipLevel = integer("vipLevel");
        if (!vipLevel)
            return HttpReply::error(400, "INVALID_VIP_LEVEL");
        return reply(grantVipLevel(characterId, *vipLevel), "vipLevel");
    }
    if (path == "/admin/characters/stages") {
        const auto mapId = integer("mapId");
        const auto stageId = integer("stageId");
        const auto stageModeId = integer("stageModeId");
        const auto stars = integer("stars");
        // The three ids share one code, so the reply does not tell which of them was left out.
        if (!mapId || !stageId || !stageModeId)
            return HttpReply::error(400, "INVALID_STAGE");
        if (!stars)
            return HttpReply::error(400, "INVALID_STARS");
        return reply(grantStageClear(characterId, *mapId, *stageId, *stageModeId, *stars), "bestStars");
    }
    return HttpReply::error(404, "NOT_FOUND");
}

} // namespace qarn::server
