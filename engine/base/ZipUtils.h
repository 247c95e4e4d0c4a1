#pragma once
#include <sys/types.h>

namespace cocos2d {

// In-memory inflation of gzip or zlib data (the wrapper is detected from the stream).
class ZipUtils {
public:
    // Inflates into a malloc'd buffer handed to *out (the caller frees it); returns its length, 0 on error.
    static ssize_t inflateMemory(unsigned char* in, ssize_t inLength, unsigned char** out);
    // As inflateMemory, starting with a buffer of outLengthHint bytes and doubling it as needed.
    static ssize_t inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint);
};

} // namespace cocos2d
