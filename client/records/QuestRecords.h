// The quest list and the alchemy counters, with their strict readers: a reply that breaks any rule
// is refused whole and the caller's record keeps what it held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"

namespace qarn::network {

struct QuestReward {
    std::string rewardType;
    std::string name;
    std::string iconPath;
    std::string rank;
    int32_t templateId = 0;
    int32_t itemType = 0;
    int32_t petId = 0;
    int32_t rankId = 0;
    int64_t quantity = 0;
};

struct QuestEntry {
    std::vector<QuestReward> rewards;
    std::string key;
    std::string kind; // "daily" or "once"
    std::string name;
    std::string description;
    std::string iconPath;
    std::string status; // "waiting", "ready" or "claimed"
    std::string action; // the feature the lobby opens for the quest; empty for none
    std::string actionParamsJson; // a JSON object in text, as received
    int64_t progress = 0;
    int64_t target = 1;
};

struct QuestState {
    int64_t characterId = 0;
    std::string businessDate;
    std::vector<QuestEntry> quests;
};

struct AlchemyState {
    std::string businessDate;
    int32_t used = 0;
    int32_t dailyLimit = 0;
    int32_t remaining = 0;
    int32_t diamondCost = 20;
    double multiplier = 1.0;
    int64_t baseCoin = 0;
    int64_t diamonds = 0;
    int64_t awardedCoin = 0;
    int64_t coins = -1; // -1: the reply carried no coin balance
};

bool parseQuestState(const JsonValue& value, QuestState* out);
bool parseAlchemyState(const JsonValue& value, AlchemyState* out);

} // namespace qarn::network
