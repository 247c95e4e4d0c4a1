#pragma once
// The plain records the robbery screens show and the hooks they send their actions through, so one
// dialog serves both the built-in sample data and the live server.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/BattleRoom.h"

namespace qarn::ui {

enum class TreasureRobberyChance : int32_t {
    None = 0,
    Normal = 1,
    High = 2,
    VeryHigh = 3,
};

struct TreasureRobberyPetData {
    int32_t templateId = 0;
    std::string iconPath;
    int32_t rankId = 1;
    int32_t level = 1;
    int32_t ascensionLevel = 0;
    int32_t starLevel = 0;
    int32_t titleLevel = 0;
    int32_t classId = 0;
};

struct TreasureRobberyOpponentData {
    int64_t opponentId = 0;
    std::string name;
    int32_t level = 1;
    TreasureRobberyChance chance = TreasureRobberyChance::None;
    std::vector<TreasureRobberyPetData> pets;
};

struct TreasureRobberyAttemptResult {
    int64_t experience = 0;
    int64_t coins = 0;
    // Will spent shows as a negative number.
    int64_t willChange = 0;
    bool fragmentObtained = false;
};

struct TreasureRobberyResultData {
    int32_t fragmentId = 0;
    std::vector<TreasureRobberyAttemptResult> attempts;
    std::vector<network::AdventureBattleReward> rewards;
};

struct TreasureRobberyData {
    int32_t fragmentId = 0;
    int32_t artifactId = 0;
    // Negative: not read yet.
    int32_t willCurrent = -1;
    int32_t willMax = -1;
    // A negative cost counts as 0.
    int32_t willCost = 2;
    // Sample data: no request is ever sent for it.
    bool preview = true;
    std::vector<TreasureRobberyOpponentData> opponents;
    TreasureRobberyResultData summary;
    network::TreasureRobResult lastResult;
    // Set on a successful reply as well.
    std::string errorCode;
};

// The robbery's two server operations; either may be empty (no server behind it). A reply is
// called at most once, at any later time.
struct TreasureRobberyActions {
    using Reply = std::function<void(bool success, const TreasureRobberyData& data, const std::string& message)>;
    std::function<void(int32_t fragmentId, int64_t opponentId, int32_t count, Reply reply)> rob;
    std::function<void(int32_t fragmentId, Reply reply)> loadOpponents;
};

// The hooks bound to the gateway for the logged-in account.
TreasureRobberyActions liveRobberyActions(int64_t accountId);
TreasureRobberyData liveRobberyData(const network::TreasureOpponentList& list);
// A fresh id per call: opponent id, steady-clock nanoseconds and a process-wide serial.
std::string robberyRequestId(int64_t opponentId);

} // namespace qarn::ui
