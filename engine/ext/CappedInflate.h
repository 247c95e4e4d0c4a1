#pragma once
#include <cstddef>
#include <vector>

namespace cocos2d::ext {

enum class InflateResult {
    Ok,
    TooLarge, // the output would have passed the cap
    Corrupt, // not a gzip/zlib stream, or it is damaged or cut short
    NoMemory,
};

// Inflates gzip or zlib data (detected from the stream) into `out`, refusing as soon as the output
// would pass `maxOutput` bytes. The buffer grows with the output, not with what the data claims.
// `out` is replaced only on success.
InflateResult inflateCapped(const unsigned char* in, size_t inLength, size_t maxOutput,
                            std::vector<unsigned char>& out);

} // namespace cocos2d::ext
