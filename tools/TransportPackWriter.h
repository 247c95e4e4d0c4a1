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

    // Encodes the packages as given; `check` first refuses what the client would not extract.
    static TransportPack build(const std::vector<std::vector<uint8_t>>& packages);
    // At least one package, none empty (the client stores no empty package) and none twice (the
    // client refuses a pack that carries a requested package twice).
    static bool check(const std::vector<std::vector<uint8_t>>& packages, std::string* error);
};

} // namespace qarn::tools
