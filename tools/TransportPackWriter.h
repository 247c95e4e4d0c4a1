#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools {

// "QARNPACK1" transport packs: many stored package files in one download.
struct TransportPack {
    std::vector<uint8_t> bytes;
    std::string hash; // SHA-256 of the whole file, lower-case hex
    std::vector<std::string> memberHashes; // in member order

    static TransportPack build(const std::vector<std::vector<uint8_t>>& packages);
};

} // namespace qarn::tools
