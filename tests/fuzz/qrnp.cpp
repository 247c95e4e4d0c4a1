#include <cstdlib>

#include "assets/LocalPrivateFile.h"

using qarn::assets::LocalPrivateFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    LocalPrivateFile::isEncrypted(data, size);
    if (LocalPrivateFile::decrypt(data, size, "vyq_config.bin", &out) &&
        out.size() != size - LocalPrivateFile::kHeaderSize)
        std::abort();
    // Whatever the input, sealing it and opening it again gives it back.
    if (size > 0 && size <= 4096) {
        std::vector<uint8_t> sealed, back;
        if (!LocalPrivateFile::encrypt(data, size, "state/manifest.json", &sealed) ||
            !LocalPrivateFile::decrypt(sealed.data(), sealed.size(), "state/manifest.json", &back) ||
            back != std::vector<uint8_t>(data, data + size))
            std::abort();
    }
    return 0;
}
