/*
 * Walks a pack held in memory and passes the requested members to a storing hook, once the size
 * and SHA-256 of the whole buffer have matched. After an 18-byte header, each member is 32 hash
 * bytes, an 8-byte little-endian length and its payload. Members are stored one at a time, so a
 * failure midway leaves earlier ones stored, and false does not mean that nothing was done.
 */
#include "assets/remote/TransportPackReader.h"

#include <cstring>
#include <unordered_map>

#include "assets/Sha256.h"
#include "platform/ByteOrder.h"

namespace qarn::assets {

namespace {

using cocos2d::ext::readLe32;
using cocos2d::ext::readLe64;

std::string hexHash(const uint8_t* p)
{
    static const char digits[] = "0123456789abcdef";
    std::string out(64, '0');
    for (size_t i = 0; i < 32; ++i) {
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 15];
    }
    return out;
}

bool packFailed(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool TransportPackReader::extract(const AssetManifestPack& pack, const uint8_t* body, size_t size,
                                  const std::vector<AssetManifestItem>& items, const Hooks& hooks, std::string* error)
{
    // An unset hook counts as current, so such a call cannot be aborted this way.
    const auto current = [&] { return !hooks.stillCurrent || hooks.stillCurrent(); };
    if (!current())
        return packFailed(error, "Download aborted.");
    // The minimum size also keeps the fixed header reads below inside the buffer: magic at 0,
    // version at 10, count at 14.
    if (!body || size != pack.size || size < kHeaderSize)
        return packFailed(error, "Asset transport pack size is invalid: " + pack.type);
    if (sha256Hex(body, size) != lowerAsciiText(pack.hash) || std::memcmp(body, TransportPackMagic, 10) != 0)
        return packFailed(error, "Asset transport pack authentication failed: " + pack.type);
    if (readLe32(body + 10) != 1)
        return packFailed(error, "Asset transport pack version is unsupported: " + pack.type);
    const uint32_t count = readLe32(body + 14);
    if (count != pack.assetCount)
        return packFailed(error, "Asset transport pack count is invalid: " + pack.type);

    std::unordered_map<std::string, const AssetManifestItem*> requested;
    // Lower case matches what hexHash() produces. Items with the same hash collapse to the first,
    // so the final count compares distinct packages. The pointers refer into `items`.
    for (const auto& item : items)
        requested.emplace(lowerAsciiText(item.hash), &item);
    std::unordered_map<std::string, bool> done;

    size_t offset = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (!current())
            return packFailed(error, "Download aborted.");
        // `offset` never exceeds `size`, so the subtraction cannot wrap. With size 60 and offset
        // 18, 42 bytes remain, enough for the 40-byte member header.
        if (size - offset < kMemberHeaderSize)
            return packFailed(error, "Asset transport pack header is truncated: " + pack.type);
        const std::string hash = hexHash(body + offset);
        const uint64_t length = readLe64(body + offset + 32);
        offset += kMemberHeaderSize;
        // Comparing with the remainder instead of adding to `offset` keeps a huge length from
        // overflowing, and makes the later casts to size_t exact.
        if (length > size - offset)
            return packFailed(error, "Asset transport pack payload is truncated: " + pack.type);
        const auto it = requested.find(hash);
        if (it != requested.end()) {
            if (done.count(hash))
                return packFailed(error, "Asset transport pack contains a duplicate package: " + hash);
            done[hash] = true;
            const AssetManifestItem& item = *it->second;
            // The hook gets a pointer into `body`, without a copy, and sets the error text itself
            // when it fails.
            if (!hooks.store || !hooks.store(item, body + offset, static_cast<size_t>(length), error))
                return false;
            // The manifest's size is preferred, with the member's length standing in when that
            // size is 0.
            if (hooks.stored)
                hooks.stored(item, item.size != 0 ? item.size : length);
        }
        offset += static_cast<size_t>(length);
    }
    // Bytes left after the last member fail the pack, and so does a requested package that did not
    // turn up.
    if (offset != size || done.size() != requested.size())
        return packFailed(error, "Asset transport pack does not contain every requested package: " + pack.type);
    return true;
}

} // namespace qarn::assets
