#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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

    static constexpr size_t kPrefixSize = 14; // magic and header length, before the JSON header

    static bool parse(const uint8_t* data, size_t size, AssetBinBundle* bundle, std::string* error);

    // The parse in parts, for a container that is read as it is parsed. `headerLength` reads the
    // length of the JSON header from the min(size, kPrefixSize) bytes at `prefix` of a container of
    // `size` bytes, failing with the parse's texts.
    static bool headerLength(const uint8_t* prefix, uint64_t size, uint64_t* length, std::string* error);
    // Hands out the next `length` stored bytes of the container, unscrambled, in `plain` (replaced);
    // false when they cannot be had.
    using TakeFile = std::function<bool(size_t length, std::vector<uint8_t>& plain)>;
    // Parses the rest from the kPrefixSize + header length bytes at `head`, taking the files'
    // bytes in order from `take`. When `take` fails, so does this, with `*takeFailed` set and no text.
    static bool parseFrom(const uint8_t* head, uint64_t size, const TakeFile& take, AssetBinBundle* bundle,
                          std::string* error, bool* takeFailed);
    // Unscrambles `length` stored bytes of a file in place, the first of them a multiple of 200
    // bytes into the file (every step of fillInSteps is).
    static void unscrambleInPlace(uint8_t* data, size_t length);
};

} // namespace qarn::assets
