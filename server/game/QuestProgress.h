#pragma once
// The counters that daily quests read: an area adds to one in the transaction of the action it
// counts ("alchemy.craft", "adventure.battle.win", "arena.battle", "character.stamina.purchase",
// ...), and the quest whose "counter" names it moves on. Counts belong to the players' day.
#include "handlers/Handler.h"

#include <cstdint>
#include <string>

namespace qarn::server {

void addQuestProgress(Call& call, const std::string& counter, int64_t amount = 1);

} // namespace qarn::server
