#include "TransportPackWriter.h"

#include <cstring>

#include "ToolCrypto.h"

namespace qarn::tools {

TransportPack TransportPack::build(const std::vector<std::vector<uint8_t>>& packages)
{
    TransportPack pack;
    auto putLe = [&pack](uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            pack.bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    pack.bytes.assign({'Q', 'A', 'R', 'N', 'P', 'A', 'C', 'K', '1', 0});
    putLe(1, 4);
    putLe(packages.size(), 4);
    for (const auto& p : packages) {
        const auto hash = sha256Raw(p.data(), p.size());
        pack.memberHashes.push_back(sha256HexText(p.data(), p.size()));
        pack.bytes.insert(pack.bytes.end(), hash.begin(), hash.end());
        putLe(p.size(), 8);
        pack.bytes.insert(pack.bytes.end(), p.begin(), p.end());
    }
    pack.hash = sha256HexText(pack.bytes.data(), pack.bytes.size());
    return pack;
}

} // namespace qarn::tools
