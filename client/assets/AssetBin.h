#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::assets {

struct AssetBinFile {
    std::string name;
    std::string role;
    std::string mimeType;
    std::vector<uint8_t> bytes;
};

struct AssetBinBundle {
    std::string id;
    std::string kind;
    std::string sourceGroup;
    std::vector<AssetBinFile> files;
};

// The 25-byte key that scrambles every file of a package container, compiled into the client.
std::array<uint8_t, 25> compiledPackageScrambleKey();

// Reader of "ASSETBIN1" package containers.
class AssetBin {
public:
    // A gzip file may not inflate past this, whatever its header claims.
    static constexpr uint64_t kMaxOriginalSize = 268435456;

    static bool parse(const uint8_t* data, size_t size, AssetBinBundle* bundle, std::string* error);
};

} // namespace qarn::assets
