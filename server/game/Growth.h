#pragma once
// The growth rules the profile writer and the growth areas share, all from the data set's
// growth.json: what a pet's ascension, stars, breakthrough, title and fates add to its stats, what
// a piece's level, enchanting, training and gems add to it, what the next step of each path asks,
// and the upgrade previews the character object shows with every pet and piece.
#include "GameData.h"
#include "db/Database.h"
#include "handlers/Handler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qarn::server::growth {

struct PetRow {
    int64_t id = 0;
    int64_t characterId = 0;
    int32_t templateId = 0;
    int32_t level = 1;
    int64_t exp = 0;
    int32_t ascension = 0;
    int32_t star = 0;
    int32_t breakthrough = 0;
    int32_t title = 0;
};

struct ItemRow {
    int64_t id = 0;
    int64_t characterId = 0;
    int32_t templateId = 0;
    int64_t quantity = 0;
    int64_t petId = 0; // 0: in the bag
    int32_t level = 1;
    int64_t levelExp = 0;
    int32_t enchantLevel = 0; // "nangSao": enchanting for equipment, training for treasures
    int64_t enchantExp = 0;
    bool activated = false; // the copy the current enchant level asks for has been given
};

std::optional<PetRow> readPet(db::Transaction& tx, int64_t petId);
std::optional<ItemRow> readItem(db::Transaction& tx, int64_t itemId);
// A character's items, and the pieces a pet wears, in id order, each in one query.
std::vector<ItemRow> itemsOf(db::Transaction& tx, int64_t characterId);
std::vector<ItemRow> itemsWornBy(db::Transaction& tx, int64_t petId);
std::vector<int32_t> activeFates(db::Transaction& tx, int64_t petId);
// Gems by socket index.
std::vector<std::pair<int32_t, int32_t>> socketedGems(db::Transaction& tx, int64_t itemId);

int64_t petExpForLevel(int32_t level);
// The experience a pet of this level and exp has taken since level 1.
int64_t petExpTotal(int32_t level, int64_t exp);
// Adds experience, levelling up while it reaches the level's need, up to the data set's top level;
// the pet's row is written.
void addPetExp(db::Transaction& tx, const gamedata::GameData& data, PetRow& pet, int64_t exp);

// The highest level of a path a pet of this rank may reach.
int32_t maxLevelFor(const std::vector<gamedata::GrowthStep>& steps, int32_t rankId);
// The step to the level after `current`, or null at the top for this rank.
const gamedata::GrowthStep* nextStep(const std::vector<gamedata::GrowthStep>& steps, int32_t current, int32_t rankId);

// A pet's stats without its worn pieces, and with them.
gamedata::Stats bareStats(const gamedata::GameData& data, const gamedata::PetTemplate& pet, const PetRow& row,
                          const std::vector<int32_t>& fates);
gamedata::Stats petStats(db::Transaction& tx, const gamedata::GameData& data, int64_t petId);
// The same from the pet's rows already read: its active fates and the pieces it wears.
gamedata::Stats petStats(db::Transaction& tx, const gamedata::GameData& data, const PetRow& pet,
                         const gamedata::PetTemplate& t, const std::vector<int32_t>& fates,
                         const std::vector<ItemRow>& worn);
// A piece's stats: level, enchanting or training, and gems.
gamedata::Stats pieceStats(const gamedata::GameData& data, const gamedata::Item& item, int32_t level,
                           int32_t enchantLevel, const std::vector<std::pair<int32_t, int32_t>>& gems);

// Piece levels: experience an enchant or training level needs, and a treasure enhancement level.
int64_t enchantExpMax(const gamedata::GameData& data, const gamedata::Item& item, int32_t enchantLevel);
int64_t enhanceExpMax(const gamedata::GameData& data, int32_t level);
bool enchantNeedsActivation(const gamedata::GameData& data, int32_t enchantLevel);
// The experience one unit of a treasure gives when fed to another: per its enhancement level.
int64_t treasureMaterialExp(const gamedata::GameData& data, const ItemRow& row);
// "statId,text;..." of a treasure's percent options at an enhancement level: each option's basis
// points raised a tenth a level, as a percent with up to two decimals.
std::string treasureEnhancementOptions(const gamedata::Item& item, int32_t level);

// For the handlers: the caller's own pet or item (404 PET_NOT_FOUND, ITEM_NOT_FOUND otherwise), and
// paying coins and items at once, refused with every shortage named in "missing".
PetRow ownedPet(Call& call, int64_t petId);
ItemRow ownedItem(Call& call, int64_t itemId);
void pay(Call& call, int64_t coins, const std::vector<gamedata::ItemCost>& items);
// The refusal paying would meet, without paying.
std::optional<Refusal> shortfall(Call& call, int64_t coins, const std::vector<gamedata::ItemCost>& items);

// "Name: value" lines of the five stats.
std::string statLines(const gamedata::Stats& stats);

// Members the character object carries for growth: the pet's "info" upgrade previews, its fates,
// and the enchant, training, enhancement and socket members of an item.
// `fates` are the pet's active fates.
void writePetInfoGrowth(ProfileContext& context, const PetRow& pet, const gamedata::PetTemplate& t,
                        const std::vector<int32_t>& fates, JsonValue& info, JsonAllocator& allocator);
void writePetFates(ProfileContext& context, const PetRow& pet, const std::vector<int32_t>& fates, JsonValue& out,
                   JsonAllocator& allocator);
void writeItemGrowth(ProfileContext& context, const ItemRow& row, const gamedata::Item& item,
                     const std::vector<std::pair<int32_t, int32_t>>& gems, JsonValue& out, JsonAllocator& allocator);

} // namespace qarn::server::growth
