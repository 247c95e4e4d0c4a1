// What the shop and fragment summon replies yield, and their readers. The shop catalogue is read
// tolerantly field by field; a summon needs a readable pet.
#pragma once

#include <cstdint>
#include <string>

#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/JsonReaders.h"
#include "records/RewardRecords.h"
#include "records/ShopState.h"

namespace qarn::network {

struct ShopPurchaseResult {
    ShopState shop;
    bool hasCharacter = false;
    CharacterProfile character;
};

struct PetFragmentSummonResult {
    int32_t fragmentTemplateId = 0;
    int32_t fragmentsConsumed = 0;
    BallMachinePetReward pet;
    bool hasCharacter = false;
    CharacterProfile character;
};

// One "shop" object. Rows need an id and a template above 0 and come out ordered by category (byte
// order), sort order, then id, stably; the shop needs an id above 0 and a code. `out` is written
// only on success.
bool parseShopState(const JsonValue& value, ShopState* out);

// The "equipmentPreview" of an equipment row (item type 1): the piece as an owned item would show
// it. Refused without a slot 1..4, a rank or stats; `out` is written only on success.
bool parseShopEquipmentPreview(const JsonValue& value, const ShopItem& row, CharacterInventoryItem* out);

// A summon reply. Fails without a readable "pet", or with a "character" object the profile reader
// refuses; on failure `error`'s message (when given) says why, and `out` keeps what was read.
bool parsePetFragmentSummonResult(const std::string& body, PetFragmentSummonResult* out, ApiError* error);

} // namespace qarn::network
