// The arena as the player sees it: arena entries, the state with its opponent offer and honor, the
// podium monuments' daily chests, battle reports and a report with its battle for replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/BattleRoom.h"
#include "records/JsonReaders.h"
#include "records/TrialTowerState.h"

namespace qarn::network {

struct ArenaPlayer {
    int64_t characterId = 0;
    int64_t power = 0;
    int64_t revision = 0;
    std::string name;
    std::string gender;
    std::string iconUrl;
    std::string clanName;
    int32_t level = 1;
    int32_t rank = 0; // 1 to 3 are the podium
};

struct ArenaState {
    ArenaPlayer ownPlayer;
    std::vector<ArenaPlayer> leaders;
    std::vector<ArenaPlayer> opponents;
    int32_t honor = 0;
    int32_t honorCap = 5000;
    int32_t honorPerPeriod = 10;
    int64_t remainingSeconds = 0;
    int64_t revision = 0; // sent back as the expected revision of an honor claim
    std::string offerId; // sent back when a battle is started
};

struct ArenaMonumentChestRank {
    int32_t rank = 0;
    int32_t count = 0;
    std::vector<TrialTowerReward> rewards;
};

struct ArenaMonumentChests {
    int64_t revision = 0; // sent back with a claim
    int32_t ownRank = 0;
    std::vector<ArenaMonumentChestRank> ranks;
};

struct ArenaReport {
    std::string battleId;
    std::string role; // "Defender" when the player was attacked
    std::string outcome; // "Win", "Draw", anything else a loss
    std::string opponentName;
    std::string opponentGender;
    std::string opponentIconUrl;
    int64_t opponentId = 0;
    bool replayAvailable = false;
};

struct ArenaReplay {
    ArenaReport report;
    BattleRoom room;
};

// Both read leniently and never fail: a missing or mistyped member keeps its default.
ArenaPlayer parseArenaPlayer(const JsonValue& value);
ArenaReport parseArenaReport(const JsonValue& value);

} // namespace qarn::network
