// Feeds arbitrary bytes to the transport pack reader. The harness gives the pack the size and hash
// of the input, as a manifest naming it would, so the member walk behind the hash check sees fuzzed
// values; it asks for every other member the input carries.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "assets/Sha256.h"
#include "assets/remote/TransportPackReader.h"
#include "platform/ByteOrder.h"

using qarn::assets::AssetManifestItem;
using qarn::assets::TransportPackReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qarn::assets::AssetManifestPack pack;
    pack.type = "ui";
    pack.size = size;
    pack.hash = qarn::assets::sha256Hex(data, size);
    pack.assetCount = size >= TransportPackReader::kHeaderSize ? cocos2d::ext::readLe32(data + 14) : 0;

    // The members' hashes as far as the headers can be walked.
    std::vector<AssetManifestItem> items;
    size_t offset = TransportPackReader::kHeaderSize;
    for (uint64_t i = 0;
         i < pack.assetCount && size >= offset && size - offset >= TransportPackReader::kMemberHeaderSize; ++i) {
        if (i % 2 == 0) {
            AssetManifestItem item;
            item.id = "member" + std::to_string(i);
            static const char digits[] = "0123456789abcdef";
            for (size_t b = 0; b < 32; ++b) {
                item.hash.push_back(digits[data[offset + b] >> 4]);
                item.hash.push_back(digits[data[offset + b] & 15]);
            }
            items.push_back(item);
        }
        const uint64_t length = cocos2d::ext::readLe64(data + offset + 32);
        offset += TransportPackReader::kMemberHeaderSize;
        if (length > size - offset)
            break;
        offset += static_cast<size_t>(length);
    }

    std::multiset<std::string> stored;
    TransportPackReader::Hooks hooks;
    hooks.store = [&](const AssetManifestItem& item, const uint8_t* bytes, size_t length, std::string*) {
        if (bytes < data || bytes + length > data + size)
            std::abort();
        stored.insert(item.hash);
        return true;
    };
    std::string error;
    if (TransportPackReader::extract(pack, data, size, items, hooks, &error)) {
        std::set<std::string> wanted;
        for (const auto& item : items)
            wanted.insert(item.hash);
        if (stored.size() != wanted.size() || std::set<std::string>(stored.begin(), stored.end()) != wanted)
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
