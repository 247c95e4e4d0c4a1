#include "assets/BootstrapResources.h"

#include <cstddef>

#include "CompiledKeyMaterial.h"

namespace qarn::assets {

std::array<uint8_t, 32> compiledResourceMasterKey()
{
    std::array<uint8_t, 32> key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = compiled::kResourceKeyPartA[i] ^ compiled::kResourceKeyPartB[i];
    return key;
}

bool compiledResourceMasterKeyConfigured() { return true; }

} // namespace qarn::assets
