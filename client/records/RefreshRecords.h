// What resetting a pet, a piece of equipment or a treasure to its base state would cost and give
// back, as "refresh.preview" answers it; the token goes back with "refresh.execute".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"

namespace qarn::network {

constexpr size_t kRefreshPreviewTokenLength = 64;

struct RefreshReward {
    int32_t templateId = 0;
    int32_t itemType = 0;
    int32_t rankId = 0;
    int32_t displayPriority = 100;
    int64_t quantity = 0;
    std::string name;
    std::string iconPath;
    std::string rewardType = "Item"; // "Pet" marks a returned pet
};

struct RefreshPreview {
    std::string token;
    int64_t diamondCost = 20;
    bool canReset = false;
    std::vector<RefreshReward> rewards;
};

// Reads the reply root's "preview" into `out`, as far as it reads. True only for a preview with a
// 64-character token, a positive price and a rewards array whose every entry is an object naming
// a positive template and quantity; the first bad entry ends the reading.
bool parseRefreshPreview(const JsonValue& root, RefreshPreview* out);

} // namespace qarn::network
