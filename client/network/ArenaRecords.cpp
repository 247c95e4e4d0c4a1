/*
 * Copies arena entries and battle reports out of JSON objects, one member at a time, into fresh
 * records. The fallbacks given here repeat the defaults in the structs, so both places have to
 * change together.
 */
#include "network/ArenaRecords.h"

namespace qarn::network {

ArenaPlayer parseArenaPlayer(const JsonValue& value)
{
    ArenaPlayer player;
    player.characterId = getInt64(value, "characterId", 0);
    player.name = getString(value, "name");
    player.gender = getString(value, "gender");
    player.iconUrl = getString(value, "iconUrl");
    player.clanName = getString(value, "clanName");
    // The fallback is 1, not 0 as for the other numbers, because an entry without a level counts
    // as level 1.
    player.level = getInt32(value, "level", 1);
    player.rank = getInt32(value, "rank", 0);
    player.power = getInt64(value, "power", 0);
    player.revision = getInt64(value, "revision", 0);
    return player;
}

ArenaReport parseArenaReport(const JsonValue& value)
{
    ArenaReport report;
    report.battleId = getString(value, "battleId");
    report.role = getString(value, "role");
    report.outcome = getString(value, "outcome");
    report.opponentName = getString(value, "opponentName");
    report.opponentGender = getString(value, "opponentGender");
    report.opponentIconUrl = getString(value, "opponentIconUrl");
    report.opponentId = getInt64(value, "opponentId", 0);
    // A report that does not mention a replay is taken to have none.
    report.replayAvailable = getBool(value, "replayAvailable", false);
    return report;
}

} // namespace qarn::network
