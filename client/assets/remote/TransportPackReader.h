#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assets/AssetManifest.h"

namespace qarn::assets {

// Reads a "QARNPACK1" transport pack: the whole file is checked against the pack's size and hash
// first, then each requested member is handed to `store` straight out of the buffer. Members not
// requested are skipped.
class TransportPackReader {
public:
    static constexpr char TransportPackMagic[10] = {'Q', 'A', 'R', 'N', 'P', 'A', 'C', 'K', '1', '\0'};
    static constexpr size_t kHeaderSize = 18;
    static constexpr size_t kMemberHeaderSize = 40;

    struct Hooks {
        // False once the download it belongs to is no longer current.
        std::function<bool()> stillCurrent;
        // Verifies and stores one member package.
        std::function<bool(const AssetManifestItem& item, const uint8_t* data, size_t size, std::string* error)> store;
        // After each stored member: the item and the bytes it counts for.
        std::function<void(const AssetManifestItem& item, uint64_t bytes)> stored;
    };

    static bool extract(const AssetManifestPack& pack, const uint8_t* body, size_t size,
                        const std::vector<AssetManifestItem>& items, const Hooks& hooks, std::string* error);
};

} // namespace qarn::assets
