#include <cstdlib>

#include "FuzzKeys.h"
#include "assets/SecureArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto key = fuzzkeys::archiveKey();
    qarn::assets::SecureArchive archive;
    std::string error;
    if (!archive.open(data, size, key, &error)) {
        if (error.empty() || archive.entryCount() != 0)
            std::abort();
        return 0;
    }
    for (const char* name : {"package.bin", "network_config.json", "asset-content/manifest.json", "config/vip.txt"}) {
        std::vector<uint8_t> out;
        archive.read(name, &out, &error);
    }
    return 0;
}
