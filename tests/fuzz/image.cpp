// Feeds arbitrary bytes to the PNG and JPEG decoders through Image: a decoded image has the size
// and pixel buffer it reports, and a refusal says why.
#include <cstdlib>

#include "platform/CCImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* image = new cocos2d::Image();
    if (image->initWithImageData(data, static_cast<ssize_t>(size))) {
        const long long pixels = static_cast<long long>(image->getWidth()) * image->getHeight();
        if (image->getWidth() <= 0 || image->getHeight() <= 0 || image->getDataLen() != pixels * 4 ||
            image->getData() == nullptr)
            std::abort();
    } else if (image->getLastError().empty()) {
        std::abort();
    }
    image->release();
    return 0;
}
