// Treasure hunt fragments and artifacts; the reader validates the whole object before using it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"

namespace qarn::network {

struct TreasureHuntFragment {
    int32_t templateId = 0;
    int32_t quantity = 0;
    std::string name;
};

struct TreasureHuntArtifact {
    int32_t templateId = 0;
    int32_t equipSlot = 0;
    std::string name;
    int32_t rankId = 2;
    std::string rank;
    std::vector<TreasureHuntFragment> fragments;
};

struct TreasureHuntState {
    int32_t maxSlots = 0;
    int64_t immuneRemainingSeconds = 0;
    int32_t immunityItemQuantity = 0;
    std::vector<TreasureHuntArtifact> artifacts;
};

bool parseTreasureHuntState(const JsonValue& value, TreasureHuntState* state);
int32_t treasureHuntDisplayPriority(int32_t templateId);

} // namespace qarn::network
