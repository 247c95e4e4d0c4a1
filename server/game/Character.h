#pragma once
// Operations on one character's rows inside the request's transaction, shared by every area:
// currencies, stamina and will, bag items, pets and rewards. Shortfalls throw Refusal with the
// codes the client knows (INSUFFICIENT_COINS, INVENTORY_FULL, ...).
#include "GameData.h"
#include "db/Database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::server {

class Random;

enum class Currency { Coins, Diamonds, ClanCoin, ArenaCoin, WarlordCoin };

// Regeneration of stamina and will: one point per tick up to the maximum.
constexpr int64_t kStaminaSecondsPerPoint = 60;
constexpr int64_t kWillSecondsPerPoint = 180;

class CharacterState {
public:
    CharacterState(db::Transaction& tx, const gamedata::GameData& data, int64_t characterId, int64_t nowMs);

    int64_t id() const { return _id; }
    int32_t level();

    int64_t balance(Currency currency);
    void earn(Currency currency, int64_t amount);
    // Refuses with 409 and the client's error-text code of the currency (INSUFFICIENT_COINS,
    // INSUFFICIENT_DIAMONDS), with a "missing" Coin entry for coins.
    void spend(Currency currency, int64_t amount);
    // A shop purchase: the same, but refused with the shop's own codes (INSUFFICIENT_COIN,
    // INSUFFICIENT_DIAMOND, INSUFFICIENT_CLANCOIN, INSUFFICIENT_ARENACOIN, INSUFFICIENT_WARLORDCOIN).
    void spendInShop(Currency currency, int64_t amount);
    void spendDiamonds(int64_t amount); // 409 INSUFFICIENT_DIAMONDS

    // Stamina and will as of now (regenerated points included).
    int32_t stamina();
    int32_t will();
    void spendStamina(int32_t points); // 409 INSUFFICIENT_STAMINA
    void spendWill(int32_t points); // 409 INSUFFICIENT_WILL
    void addStamina(int32_t points); // may go above the maximum, as potions do
    void addWill(int32_t points);

    int64_t itemCount(int32_t templateId);
    // Stacks onto existing rows first; refuses with 409 INVENTORY_FULL when the bag has no room.
    void addItem(int32_t templateId, int64_t quantity);
    // Takes from the newest rows first; refuses with 409 ITEM_QUANTITY_NOT_ENOUGH.
    void removeItem(int32_t templateId, int64_t quantity);
    // Slots in use and the size of a bag.
    int32_t bagUsed(const std::string& bag);
    int32_t bagSize(const std::string& bag);

    // A new pet of the template; refuses with 409 PET_INVENTORY_FULL. Returns its id.
    int64_t addPet(int32_t templateId, int32_t level = 1);
    int32_t petCount();

    // Applies one reward of the data set ("Coin", "Diamond", "Exp", "Stamina", "Will", "Item", "Pet").
    void grant(const gamedata::Reward& reward);
    void grantAll(const std::vector<gamedata::Reward>& rewards);

    // Character experience; levels up while it reaches the level's need, up to kMaxLevel.
    static constexpr int32_t kMaxLevel = 120;
    void addExp(int64_t exp);
    static int64_t expForLevel(int32_t level);

private:
    void spendFor(Currency currency, int64_t amount, bool shop);
    int32_t regenerated(const char* which);

    db::Transaction& _tx;
    const gamedata::GameData& _data;
    int64_t _id;
    int64_t _nowMs;
};

// Makes the character of an account with the data set's starting profile: pets (one picked by the
// generator), formation, bags, items and worn equipment. Returns the character id.
int64_t createStartingCharacter(db::Transaction& tx, const gamedata::GameData& data, Random& random, int64_t accountId,
                                const std::string& name, const std::string& nameKey, const std::string& gender,
                                int64_t nowMs);

} // namespace qarn::server
