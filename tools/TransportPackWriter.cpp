#include "TransportPackWriter.h"

#include <cstring>

#include "ToolCrypto.h"
#include "platform/ByteOrder.h"

namespace qarn::tools {

TransportPack TransportPack::build(const std::vector<std::vector<uint8_t>>& packages)
{
    TransportPack pack;
    pack.bytes.assign({'Q', 'A', 'R', 'N', 'P', 'A', 'C', 'K', '1', 0});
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

} // namespace qarn::tools
