#pragma once
// The records the arena screens are drawn from: one arena player, one battle report and the whole
// arena screen. Plain values, copied freely.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::arena {

struct ArenaPlayerViewData {
    int32_t rank = 0; // 0: none
    int64_t characterId = 0; // 0 for built-in entries
    std::string name;
    int32_t level = 1;
    int64_t power = 0;
    std::string avatar; // path or URL
    std::string gender = "male";

    ArenaPlayerViewData() = default;
    ArenaPlayerViewData(int32_t rank, std::string name, int32_t level, int64_t power, std::string avatar)
        : rank(rank)
        , name(std::move(name))
        , level(level)
        , power(power)
        , avatar(std::move(avatar))
    {
    }
};

struct ArenaReportViewData {
    bool won = false;
    std::string opponentName;
    std::string opponentAvatar;
    std::string battleId;
    bool replayAvailable = false;
    bool draw = false; // shows "Hòa" whatever `won` says

    ArenaReportViewData() = default;
    ArenaReportViewData(bool won, std::string opponentName, std::string opponentAvatar)
        : won(won)
        , opponentName(std::move(opponentName))
        , opponentAvatar(std::move(opponentAvatar))
    {
    }
};

struct ArenaViewData {
    std::array<ArenaPlayerViewData, 3> podium; // entry i: rank i + 1
    std::vector<ArenaPlayerViewData> opponents;
    std::vector<ArenaPlayerViewData> leaders;
    std::vector<ArenaReportViewData> reports;
    ArenaPlayerViewData ownPlayer;
    int32_t ownRank = 110;
    int32_t honor = 0;
    int32_t honorCap = 5000;
    int32_t honorPerPeriod = 40;
    int32_t periodMinutes = 30; // no reply sets it
    int64_t remainingSeconds = 617;
    std::string gender = "male";
    bool honorClaimable = false;
};

// All seven fields equal.
bool samePlayer(const ArenaPlayerViewData& a, const ArenaPlayerViewData& b);
// What the screen shows is the same (the countdown and the reports are not compared).
bool samePresentation(const ArenaViewData& a, const ArenaViewData& b);
// The view before any profile or reply: built-in players with placeholder names.
ArenaViewData previewData(const std::string& genderText);

} // namespace qarn::arena
