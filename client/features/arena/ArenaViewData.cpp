/*
 * Compares arena view records field by field and builds the placeholder view. samePresentation
 * rests on samePlayer for the own player, the podium and both player lists, so a field added to a
 * player has to be added there to count as a change.
 */
#include "features/arena/ArenaViewData.h"

#include "ui/AvatarView.h"

namespace qarn::arena {

namespace {

std::string builtInAvatar(bool female) { return ui::AvatarView::defaultPath(female, ui::AvatarStyle::Standard); }

// Order matters: the same players in another sequence count as different.
bool samePlayers(const std::vector<ArenaPlayerViewData>& a, const std::vector<ArenaPlayerViewData>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!samePlayer(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

bool samePlayer(const ArenaPlayerViewData& a, const ArenaPlayerViewData& b)
{
    return a.rank == b.rank && a.characterId == b.characterId && a.name == b.name && a.level == b.level &&
        a.power == b.power && a.avatar == b.avatar && a.gender == b.gender;
}

// periodMinutes is not compared either. The podium needs no size check, as it is a fixed array of
// three.
bool samePresentation(const ArenaViewData& a, const ArenaViewData& b)
{
    if (a.gender != b.gender || a.ownRank != b.ownRank || !samePlayer(a.ownPlayer, b.ownPlayer) ||
        a.honor != b.honor || a.honorCap != b.honorCap || a.honorPerPeriod != b.honorPerPeriod ||
        a.honorClaimable != b.honorClaimable)
        return false;
    for (size_t i = 0; i < a.podium.size(); ++i) {
        if (!samePlayer(a.podium[i], b.podium[i]))
            return false;
    }
    return samePlayers(a.leaders, b.leaders) && samePlayers(a.opponents, b.opponents);
}

// Only the exact text "female" gives the own player the female avatar. The built-in players keep
// character id 0 and the default gender, since the constructor used here sets neither.
ArenaViewData previewData(const std::string& genderText)
{
    ArenaViewData v;
    v.gender = genderText;
    const bool podiumFemale[3] = {true, false, true};
    for (int i = 0; i < 3; ++i)
        v.podium[static_cast<size_t>(i)] =
            ArenaPlayerViewData(i + 1, "Cao thủ " + std::to_string(i + 1), 96, 0, builtInAvatar(podiumFemale[i]));
    const int32_t ranks[4] = {98, 101, 104, 107};
    const int32_t levels[4] = {93, 93, 93, 92};
    const int64_t powers[4] = {1368903, 1185128, 1361554, 1235105};
    const bool female[4] = {true, false, false, true};
    for (int i = 0; i < 4; ++i)
        v.opponents.emplace_back(ranks[i], "Đối thủ " + std::to_string(i + 1), levels[i], powers[i],
                                 builtInAvatar(female[i]));
    v.ownPlayer = ArenaPlayerViewData(v.ownRank, "Người chơi", 93, 1235105, builtInAvatar(genderText == "female"));
    // Copies the podium, so the powers filled in below change the leaders while the podium entries
    // keep 0.
    v.leaders.assign(v.podium.begin(), v.podium.end());
    for (int32_t rank = 4; rank <= 10; ++rank)
        v.leaders.emplace_back(rank, "Cao thủ " + std::to_string(rank), 96, 32026824 - 100000LL * rank,
                               builtInAvatar(rank % 2 == 1));
    for (ArenaPlayerViewData& leader : v.leaders) {
        // Only the three podium copies still have power 0 here: rank 1 gets 16274183 and rank 3
        // gets 15274183.
        if (leader.power == 0)
            leader.power = 16774183 - 500000LL * leader.rank;
    }
    const bool won[10] = {true, true, false, false, true, false, true, true, false, true};
    // These reports have no battle id and no replay, so the reports dialog shows their replay
    // buttons disabled.
    for (int i = 0; i < 10; ++i)
        v.reports.emplace_back(won[i], "Đối thủ " + std::to_string(i + 1), builtInAvatar(i % 2 == 0));
    return v;
}

} // namespace qarn::arena
