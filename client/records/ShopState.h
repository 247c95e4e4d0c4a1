// A shop as the shop replies give it: goods with an id and a template above 0, ordered by
// category, then sort order, then id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/InventoryRecords.h"

namespace qarn::network {

struct ShopItem {
    int32_t id = 0;
    int32_t shopId = 0;
    int32_t itemTemplateId = 0;
    std::string name;
    std::string detail;
    int32_t itemType = 0;
    int32_t rankId = 0;
    int32_t iconId = 0;
    std::string category;
    int32_t quantity = 1;
    int64_t coinPrice = 0;
    int64_t diamondPrice = 0;
    int64_t clanCoinPrice = 0;
    int64_t arenaCoinPrice = 0;
    int64_t warlordCoinPrice = 0;
    int32_t characterLevelRequired = 0;
    int32_t clanLevelRequired = 0;
    int32_t dailyLimit = 0;
    int32_t effectiveDailyLimit = 0;
    int32_t purchasedToday = 0;
    int32_t sortOrder = 0;
    bool isEnabled = true;
    bool hasEquipmentPreview = false;
    CharacterInventoryItem equipmentPreview;
};

struct ShopState {
    int32_t id = 0;
    std::string code;
    std::string name;
    std::string description;
    int32_t characterLevel = 0;
    int32_t clanLevel = 0;
    int32_t vipLevel = 0;
    int64_t coin = 0;
    int64_t diamond = 0;
    int64_t clanCoin = 0;
    int64_t arenaCoin = 0;
    int64_t warlordCoin = 0;
    std::vector<ShopItem> items;
};

} // namespace qarn::network
