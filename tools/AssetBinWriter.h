#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools {

// Writes "ASSETBIN1" package containers, every file scrambled with the package key. It refuses
// what the client refuses to read or to materialise: a version other than 1 or 2, unsafe or
// repeated file names, a non-empty role given twice, and texts that are not UTF-8. A file marked
// for gzip is stored as it is when it is empty or larger than the client inflates.
struct AssetBinSpec {
    struct File {
        std::string name;
        std::string role;
        std::string mimeType;
        std::vector<uint8_t> bytes;
        bool gzip = false;
    };
    // The largest decoded size the client accepts for a gzip file.
    static constexpr uint64_t kMaxGzipOriginalSize = 268435456;
    int version = 2;
    std::string id;
    std::string kind;
    std::string sourceGroup;
    std::vector<File> files;

    bool write(const std::array<uint8_t, 25>& scrambleKey, std::vector<uint8_t>* out, std::string* error) const;
};

} // namespace qarn::tools
