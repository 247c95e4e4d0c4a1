/*
 * Encodes several packages into one byte stream and checks beforehand that a list of packages may
 * be packed. build does no checking itself, so callers run check on the same list first.
 */
#include "TransportPackWriter.h"

#include <cstdint>
#include <cstring>
#include <set>

#include "ToolCrypto.h"
#include "platform/ByteOrder.h"

namespace qarn::tools {

TransportPack TransportPack::build(const std::vector<std::vector<uint8_t>>& packages)
{
    TransportPack pack;
    pack.bytes.assign({'Q', 'A', 'R', 'N', 'P', 'A', 'C', 'K', '1', 0});
    // The fixed part is 18 bytes: ten of magic and two 32-bit numbers. Each member adds 40 bytes,
    // a raw hash and a 64-bit length, before its data. Packages of 100 and 50 bytes make 18 + 140
    // + 90 = 248.
    cocos2d::ext::appendLe32(pack.bytes, 1);
    cocos2d::ext::appendLe32(pack.bytes, static_cast<uint32_t>(packages.size()));
    for (const auto& p : packages) {
        const auto hash = sha256Raw(p.data(), p.size());
        pack.memberHashes.push_back(sha256HexText(p.data(), p.size()));
        pack.bytes.insert(pack.bytes.end(), hash.begin(), hash.end());
        cocos2d::ext::appendLe64(pack.bytes, p.size());
        pack.bytes.insert(pack.bytes.end(), p.begin(), p.end());
    }
    pack.hash = sha256HexText(pack.bytes.data(), pack.bytes.size());
    return pack;
}

bool TransportPack::check(const std::vector<std::vector<uint8_t>>& packages, std::string* error)
{
    auto refuse = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (packages.empty() || packages.size() > UINT32_MAX)
        return refuse("A transport pack holds 1 to 4,294,967,295 packages.");
    std::set<std::string> seen;
    for (size_t i = 0; i < packages.size(); ++i) {
        if (packages[i].empty())
            return refuse("Transport pack member " + std::to_string(i + 1) + " is empty.");
        const std::string hash = sha256HexText(packages[i].data(), packages[i].size());
        // Equal content gives an equal hash, so duplicates are found without comparing the
        // packages byte by byte.
        if (!seen.insert(hash).second)
            return refuse("Transport pack carries the same package twice: " + hash);
    }
    return true;
}

} // namespace qarn::tools
