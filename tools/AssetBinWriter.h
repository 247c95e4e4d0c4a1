#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools {

// Writes "ASSETBIN1" package containers, every file scrambled with the package key.
struct AssetBinSpec {
    struct File {
        std::string name;
        std::string role;
        std::string mimeType;
        std::vector<uint8_t> bytes;
        bool gzip = false;
    };
    int version = 2;
    std::string id;
    std::string kind;
    std::string sourceGroup;
    std::vector<File> files;

    bool write(const std::array<uint8_t, 25>& scrambleKey, std::vector<uint8_t>* out, std::string* error) const;
};

} // namespace qarn::tools
