// Writes a JPEG seed of the image fuzz target: a content tool's PNG saved again by the engine's
// JPEG writer, as the client writes its screenshots.
#include <cstdio>

#include "platform/CCImage.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.png OUT.jpg\n", argv[0]);
        return 2;
    }
    auto* image = new cocos2d::Image();
    const bool ok = image->initWithImageFile(argv[1]) && image->saveToFile(argv[2], true);
    image->release();
    if (!ok)
        std::fprintf(stderr, "cannot turn %s into %s\n", argv[1], argv[2]);
    return ok ? 0 : 1;
}
