#pragma once
// Named battles of the development data set, for the battle replay's golden fixtures and tests:
// the same scenario and seed give the same events (qarn-server --simulate-battle NAME SEED prints
// the completed room).
//
//   "skirmish"  three small pets a side: attacks and attack sequences, criticals, dodges, shields,
//               support skills, specials, deaths;
//   "titans"    two rank-7 pets a side whose blows reflect: double knock-outs;
//   "stalemate" two walls of defense: the rounds run out and the sudden-death duel decides.
#include "GameData.h"
#include "game/BattleSim.h"

#include <string>
#include <utility>
#include <vector>

namespace qarn::server::battle {

// The attacker and the defender of a scenario; empty teams for an unknown name.
std::pair<Team, Team> scenario(const gamedata::GameData& data, const std::string& name);
std::vector<std::string> scenarioNames();

// The scenario fought with the seed, as a completed battle room object ("roomId" is
// "scenario-<name>-<seed>"); with specialInput the attacker's specials await the minigame.
std::string scenarioRoomText(const gamedata::GameData& data, const std::string& name, uint64_t seed, bool specialInput);

} // namespace qarn::server::battle
