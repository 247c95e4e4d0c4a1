// Small builders of battle events for the replay tables.
#pragma once

#include <string>
#include <vector>

#include "records/BattleRoom.h"

namespace replaytest {

using qarn::network::BattleEvent;

inline BattleEvent event(const std::string& type, int round = 1)
{
    BattleEvent e;
    e.type = type;
    e.round = round;
    return e;
}

// An event from attacker pet `from` to defender pet `to` (or the other way with `fromDefender`).
inline BattleEvent between(const std::string& type, int64_t from, int64_t to, bool fromDefender = false, int round = 1)
{
    BattleEvent e = event(type, round);
    e.sourceTeam = fromDefender ? "defender" : "attacker";
    e.targetTeam = fromDefender ? "attacker" : "defender";
    e.sourcePetId = from;
    e.targetPetId = to;
    return e;
}

inline BattleEvent action(int64_t from, int64_t to, int sequenceId = 0, int round = 1)
{
    BattleEvent e = between("action", from, to, false, round);
    e.actionType = "attack";
    e.attackSequenceId = sequenceId;
    return e;
}

inline BattleEvent damage(int64_t from, int64_t to, int64_t value, int64_t hpAfter = -1, int round = 1)
{
    BattleEvent e = between("damage", from, to, false, round);
    e.value = value;
    e.targetHpAfter = hpAfter;
    return e;
}

// The dodge of the defender pet `who` against attacker pet `attacker`: the dodger is the source.
inline BattleEvent dodge(int64_t who, int64_t attacker, int round = 1)
{
    BattleEvent e = between("dodge", who, attacker, true, round);
    return e;
}

inline std::vector<std::string> types(const std::vector<BattleEvent>& events)
{
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.type);
    return out;
}

} // namespace replaytest
