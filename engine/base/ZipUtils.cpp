/*
 * Inflates a complete zlib or gzip stream held in memory into a malloc'd buffer that grows as
 * needed. Input and output are passed to zlib in pieces while the loop tracks the totals itself.
 * Ownership of the buffer passes to the caller only after the stream has ended properly; truncated
 * or corrupt data gives 0 and a null pointer.
 */
#include "base/ZipUtils.h"

#include <cstdlib>
#include <zlib.h>

namespace cocos2d {

namespace {
constexpr ssize_t kDefaultHint = 256 * 1024;
// 15 bits of window, +32 to accept both the zlib and the gzip wrapper.
constexpr int kAutoDetectWindowBits = 15 + 32;
} // namespace

ssize_t ZipUtils::inflateMemory(unsigned char* in, ssize_t inLength, unsigned char** out)
{
    return inflateMemoryWithHint(in, inLength, out, kDefaultHint);
}

ssize_t ZipUtils::inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t outLengthHint)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!in || inLength <= 0)
        return 0;

    size_t capacity = outLengthHint > 0 ? static_cast<size_t>(outLengthHint) : static_cast<size_t>(kDefaultHint);
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer)
        return 0;

    // Zeroed allocator fields make zlib use its default allocation functions.
    z_stream stream{};
    stream.next_in = in;
    stream.avail_in = 0;
    if (inflateInit2(&stream, kAutoDetectWindowBits) != Z_OK) {
        std::free(buffer);
        return 0;
    }

    size_t produced = 0;
    size_t inLeft = static_cast<size_t>(inLength);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (produced == capacity) {
            const size_t grown = capacity * 2;
            // Doubling takes a 256 KiB buffer to 512 KiB and then 1 MiB for 600 KiB of output. The
            // comparison catches size_t wrapping around, and a failed realloc leaves the old
            // buffer valid, to be freed below.
            auto* bigger = grown > capacity ? static_cast<unsigned char*>(std::realloc(buffer, grown)) : nullptr;
            if (!bigger) {
                status = Z_MEM_ERROR;
                break;
            }
            buffer = bigger;
            capacity = grown;
        }
        if (stream.avail_in == 0 && inLeft > 0) {
            // avail_in is a uInt, which can be narrower than size_t, so long input is fed in
            // portions. next_in is not reset because inflate advances it itself.
            stream.avail_in = static_cast<uInt>(inLeft > 0x40000000u ? 0x40000000u : inLeft);
            inLeft -= stream.avail_in;
        }
        const size_t room = capacity - produced;
        // Computed anew on each pass, since realloc may have moved the buffer.
        stream.next_out = buffer + produced;
        stream.avail_out = static_cast<uInt>(room > 0x40000000u ? 0x40000000u : room);
        const uInt before = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        produced += before - stream.avail_out;
        if (status == Z_STREAM_END)
            break;
        // Z_BUF_ERROR is not fatal in zlib: it only means that this call could make no progress.
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
        // No progress possible: the input ended before the stream did.
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && inLeft == 0)
            break;
    }
    inflateEnd(&stream);

    if (status != Z_STREAM_END) {
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    // A stream that holds no data also returns 0 but still sets *out, so the pointer decides
    // whether there is something to free.
    return static_cast<ssize_t>(produced);
}

} // namespace cocos2d
