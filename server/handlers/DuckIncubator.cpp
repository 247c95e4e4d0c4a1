// The duck incubator: two pets of one rank that are neither in the formation nor wearing anything
// hatch into the duck card of that rank, and a fuse turns a number of one rank's cards into one card
// of the next rank. Batches name every pair or every fuse at once and state the total they expect
// to pay. The operator may change a rank's prices (persisted), which is what a stated total guards.
#include "handlers/DuckIncubator.h"

#include "game/Character.h"
#include "handlers/Handler.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qarn::server {
namespace {

using gamedata::DuckRank;

// The data set's ranks with the operator's price changes applied.
gamedata::DuckIncubatorRules effectiveRules(Call& call)
{
    // Taken by value, so the overrides below change this request's copy and leave the loaded game
    // data alone.
    gamedata::DuckIncubatorRules rules = call.data().duckIncubator;
    auto row = call.tx().query("SELECT rank_id, hatch_coin_cost, fuse_coin_cost FROM duck_prices");
    while (row.next()) {
        auto it = rules.ranks.find(static_cast<int32_t>(row.integer(0)));
        // A stored price for a rank the data set lacks is skipped, since there is no card it could
        // apply to.
        if (it == rules.ranks.end())
            continue;
        it->second.hatchCoinCost = row.integer(1);
        it->second.fuseCoinCost = row.integer(2);
    }
    return rules;
}

// Scans because the map is keyed by rank id, not by card. The pointer leads into `rules`, so the
// caller must keep that object alive while using it; nullptr means no rank has this card.
const DuckRank* rankOfCard(const gamedata::DuckIncubatorRules& rules, int32_t cardTemplateId)
{
    for (const auto& [id, rank] : rules.ranks) {
        if (rank.cardTemplateId == cardTemplateId)
            return &rank;
    }
    return nullptr;
}

// Takes the lowest rank id above the given one, so ids may have gaps: with ranks 1, 2 and 4, the
// rank after 2 is 4. The top rank gives nullptr, which callers must test.
const DuckRank* nextRank(const gamedata::DuckIncubatorRules& rules, const DuckRank& rank)
{
    auto it = rules.ranks.upper_bound(rank.rankId);
    return it == rules.ranks.end() ? nullptr : &it->second;
}

void incubatorState(Call& call, Answer& answer)
{
    // These are the same effective rules that hatch and fuse charge by, so the prices shown agree
    // with the total a batch is later compared with.
    const auto rules = effectiveRules(call);
    JsonAllocator& a = answer.reply.GetAllocator();
    JsonValue out(rapidjson::kObjectType);
    out.AddMember("fuseMaterialQuantity", rules.fuseMaterialQuantity, a);
    JsonValue ranks(rapidjson::kArrayType);
    for (const auto& [id, rank] : rules.ranks) {
        const DuckRank* next = nextRank(rules, rank);
        const gamedata::Item* card = call.data().item(rank.cardTemplateId);
        JsonValue r(rapidjson::kObjectType);
        r.AddMember("rank", JsonValue(call.data().rankLetter(id).c_str(), a), a);
        r.AddMember("rankId", id, a);
        r.AddMember("cardTemplateId", rank.cardTemplateId, a);
        // Falls back to the card's template id when the item is unknown or has no icon id of its
        // own.
        r.AddMember("rewardIconId", card && card->iconId > 0 ? card->iconId : rank.cardTemplateId, a);
        r.AddMember("hatchCoinCost", rank.hatchCoinCost, a);
        // The top rank has nothing to fuse into, so its fuse price and its result card are both
        // sent as 0.
        r.AddMember("fuseCoinCost", next ? rank.fuseCoinCost : 0, a);
        r.AddMember("fuseResultCardTemplateId", next ? next->cardTemplateId : 0, a);
        // RapidJSON moves a value on insertion, so `r` must be complete before this and is null
        // afterwards.
        ranks.PushBack(r, a);
    }
    out.AddMember("ranks", ranks, a);
    answer.reply.AddMember("state", out, a);
}

// The cards produced, in the order they were first made; the reply's main card is the first one.
struct Produced {
    // A vector rather than a map, because writeResult takes the first element as the main card and
    // sorting by id would lose that order.
    std::vector<std::pair<int32_t, int64_t>> cards;
    void add(int32_t templateId, int64_t quantity)
    {
        // Repeats are merged into the existing entry: cards A, B, A become A with 2, then B with
        // 1.
        for (auto& [id, count] : cards) {
            if (id == templateId) {
                count += quantity;
                return;
            }
        }
        cards.emplace_back(templateId, quantity);
    }
};

// Must run before the coins are spent. A missing field skips the comparison, and a difference in
// either direction is refused, even when the real cost is the lower one.
void checkExpectedCost(Call& call, int64_t cost)
{
    const JsonValue* expected = call.member("expectedCoinCost");
    if (expected == nullptr)
        return;
    if (!expected->IsInt64())
        throw Refusal(400, "INVALID_PAYLOAD");
    // A negative total is "not stated", as the client sends for a single operation before it knows the rules.
    if (expected->GetInt64() < 0)
        return;
    if (expected->GetInt64() != cost)
        throw Refusal(409, "DUCK_INCUBATOR_PRICE_CHANGED");
}

// `produced` must hold at least one card, since front() on an empty vector is undefined. Both
// hatch and fuse refuse an empty request before they get here.
void writeResult(Call& call, const gamedata::DuckIncubatorRules& rules, const char* operation, int64_t cost,
                 const Produced& produced, Answer& answer)
{
    JsonAllocator& a = answer.reply.GetAllocator();
    const auto& [firstId, firstCount] = produced.cards.front();
    // The rank comes from the card produced, so a fuse reports the rank reached and not the rank
    // of its material.
    const DuckRank* rank = rankOfCard(rules, firstId);
    const gamedata::Item* card = call.data().item(firstId);
    answer.reply.AddMember("success", true, a);
    answer.reply.AddMember("operation", JsonValue(operation, a), a);
    answer.reply.AddMember("rank", JsonValue(call.data().rankLetter(rank ? rank->rankId : 0).c_str(), a), a);
    answer.reply.AddMember("coinCost", cost, a);
    answer.reply.AddMember("rewardItemTemplateId", firstId, a);
    answer.reply.AddMember("rewardIconId", card && card->iconId > 0 ? card->iconId : firstId, a);
    // Counts the first card only; a batch that made several kinds has its full result in the
    // rewards list.
    answer.reply.AddMember("rewardQuantity", firstCount, a);
    JsonValue rewards(rapidjson::kArrayType);
    for (const auto& [id, count] : produced.cards) {
        const gamedata::Item* item = call.data().item(id);
        JsonValue r(rapidjson::kObjectType);
        r.AddMember("templateId", id, a);
        r.AddMember("quantity", count, a);
        r.AddMember("name", JsonValue(item ? item->name.c_str() : "", a), a);
        rewards.PushBack(r, a);
    }
    answer.reply.AddMember("rewards", rewards, a);
    call.addCharacter(answer.reply);
}

void hatch(Call& call, Answer& answer)
{
    // Read once, so the total that is checked and the total that is spent come from the same
    // prices.
    const auto rules = effectiveRules(call);
    const JsonValue* petIds = call.member("petIds");
    if (petIds == nullptr || !petIds->IsArray())
        throw Refusal(400, "INVALID_PAYLOAD");
    // Two pets of one rank make one card: the list holds whole pairs, adjacent.
    if (petIds->Empty() || petIds->Size() % 2 != 0)
        throw Refusal(400, "DUCK_HATCH_FAILED");
    std::set<int64_t> seen;
    int64_t cost = 0;
    Produced produced;
    int32_t pairRank = 0;
    for (rapidjson::SizeType i = 0; i < petIds->Size(); ++i) {
        const JsonValue& value = (*petIds)[i];
        // The insert fails on a repeated id, so one pet cannot be both halves of a pair or part of
        // two pairs: [5, 5] is refused.
        if (!value.IsInt64() || !seen.insert(value.GetInt64()).second)
            throw Refusal(400, "INVALID_PAYLOAD");
        const int64_t petId = value.GetInt64();
        // The owner is part of the condition, so another character's pet is reported just like one
        // that does not exist.
        const auto templateId = call.tx().integer("SELECT template_id FROM pets WHERE id = ?1 AND character_id = ?2",
                                                  petId, call.characterId());
        if (!templateId)
            throw Refusal(404, "PET_NOT_FOUND");
        if (call.tx().integer("SELECT 1 FROM formation WHERE pet_id = ?1", petId))
            throw Refusal(409, "DUPLICATE_PET_IN_FORMATION");
        if (call.tx().integer("SELECT 1 FROM items WHERE pet_id = ?1", petId))
            throw Refusal(409, "DUPLICATE_PET_HAS_EQUIPMENT");
        const gamedata::PetTemplate* pet = call.data().pet(static_cast<int32_t>(*templateId));
        // A pet whose template is unknown and a pet whose rank has no rule both end up at end()
        // and share one refusal.
        auto rank = pet ? rules.ranks.find(pet->rankId) : rules.ranks.end();
        if (rank == rules.ranks.end())
            throw Refusal(404, "DUCK_INCUBATOR_RULE_NOT_FOUND");
        // An even index opens a pair and the odd one after it closes it, so price and card are
        // counted once a pair. Ranks 2, 2, 3, 3 make two cards, while 2, 3, 3, 2 is refused at
        // index 1.
        if (i % 2 == 0) {
            pairRank = rank->first;
        } else {
            if (rank->first != pairRank)
                throw Refusal(409, "PET_RANK_MISMATCH");
            cost += rank->second.hatchCoinCost;
            produced.add(rank->second.cardTemplateId, 1);
        }
        // Pets are deleted while later ones are still unchecked, and before the price check and
        // the payment. A refusal after this point relies on the transaction being rolled back.
        call.tx().exec("DELETE FROM pets WHERE id = ?1", petId);
    }
    checkExpectedCost(call, cost);
    call.character().spend(Currency::Coins, cost);
    for (const auto& [id, count] : produced.cards)
        call.character().addItem(id, count);
    writeResult(call, rules, "hatch", cost, produced, answer);
}

void fuse(Call& call, Answer& answer)
{
    const auto rules = effectiveRules(call);
    std::vector<int32_t> fuses;
    const JsonValue* list = call.member("cardTemplateIds");
    if (list != nullptr) {
        if (!list->IsArray())
            throw Refusal(400, "INVALID_PAYLOAD");
        for (const auto& value : list->GetArray()) {
            if (!value.IsInt())
                throw Refusal(400, "INVALID_PAYLOAD");
            fuses.push_back(value.GetInt());
        }
    }
    // An empty list counts as a missing one and falls back to the single card. When the list has
    // entries, the single field is not read.
    if (fuses.empty()) {
        const int32_t single = call.int32("cardTemplateId");
        if (single > 0)
            fuses.push_back(single);
    }
    if (fuses.empty())
        throw Refusal(400, "DUCK_FUSE_FAILED");
    int64_t cost = 0;
    Produced produced;
    // Sums the material over the whole batch. With 3 cards a fuse, two fuses of one card need 6,
    // so holding 5 is refused although it would cover either fuse alone.
    std::map<int32_t, int64_t> needed;
    for (int32_t cardId : fuses) {
        const DuckRank* rank = rankOfCard(rules, cardId);
        if (rank == nullptr)
            throw Refusal(404, "DUCK_INCUBATOR_RULE_NOT_FOUND");
        const DuckRank* next = nextRank(rules, *rank);
        if (next == nullptr)
            throw Refusal(409, "DUCK_FUSE_MAX_RANK");
        cost += rank->fuseCoinCost;
        needed[cardId] += rules.fuseMaterialQuantity;
        produced.add(next->cardTemplateId, 1);
    }
    // Stock is checked before anything is made, so a card produced by this batch cannot serve as
    // material for another fuse in it.
    for (const auto& [id, count] : needed) {
        if (call.character().itemCount(id) < count)
            throw Refusal(409, "INSUFFICIENT_DUCK_CARDS");
    }
    checkExpectedCost(call, cost);
    call.character().spend(Currency::Coins, cost);
    for (const auto& [id, count] : needed)
        call.character().removeItem(id, count);
    for (const auto& [id, count] : produced.cards)
        call.character().addItem(id, count);
    writeResult(call, rules, "fuse", cost, produced, answer);
}

} // namespace

bool setDuckIncubatorPrice(db::Transaction& tx, const gamedata::GameData& data, int32_t rankId, int64_t hatchCoinCost,
                           int64_t fuseCoinCost)
{
    // A price of 0 is accepted and makes the operation free. Both prices are stored together, so a
    // caller changing one must pass the current value of the other.
    if (!data.duckIncubator.ranks.count(rankId) || hatchCoinCost < 0 || fuseCoinCost < 0)
        return false;
    tx.exec("INSERT OR REPLACE INTO duck_prices (rank_id, hatch_coin_cost, fuse_coin_cost) VALUES (?1, ?2, ?3)", rankId,
            hatchCoinCost, fuseCoinCost);
    return true;
}

// With no rows left, effectiveRules returns the data set's own prices.
void resetDuckIncubatorPrices(db::Transaction& tx) { tx.exec("DELETE FROM duck_prices"); }

void registerDuckIncubatorArea(Registry& registry)
{
    registry.migration("duck.1-prices", [](db::Transaction& tx) {
        tx.script("CREATE TABLE duck_prices ("
                  " rank_id INTEGER PRIMARY KEY,"
                  " hatch_coin_cost INTEGER NOT NULL CHECK (hatch_coin_cost >= 0),"
                  " fuse_coin_cost INTEGER NOT NULL CHECK (fuse_coin_cost >= 0));");
    });
    registry.address({"duck-incubator.state", Access::Character, Mode::Read, incubatorState});
    registry.address({"duck-incubator.hatch", Access::Character, Mode::Write, hatch});
    registry.address({"duck-incubator.fuse", Access::Character, Mode::Write, fuse});
}

} // namespace qarn::server
