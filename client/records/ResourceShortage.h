// One resource a failed request reported as missing; carried in ApiError's `missing` list.
#pragma once

#include <cstdint>
#include <string>

namespace qarn::network {

struct ResourceShortage {
    std::string kind; // "Coin", "AdventureStars" or "Item"
    int32_t templateId = 0;
    int64_t missingQuantity = 0;
};

} // namespace qarn::network
