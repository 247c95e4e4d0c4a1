/*
 * Decompresses a gzip or zlib stream in a loop that feeds input in steps, grows the output buffer
 * by doubling and stops once the output passes the cap. The work happens in a local buffer that is
 * swapped into the caller's vector only after the stream has ended properly.
 */
#include "ext/CappedInflate.h"

#include <algorithm>
#include <new>
#include <zlib.h>

namespace cocos2d::ext {

namespace {
constexpr size_t kFirstChunk = 64 * 1024;
// zlib counts bytes in uInt, which can be narrower than size_t, so larger inputs and outputs are
// handled in steps of at most this size.
constexpr size_t kMaxStep = 0x40000000u;
} // namespace

InflateResult inflateCapped(const unsigned char* in, size_t inLength, size_t maxOutput, std::vector<unsigned char>& out)
{
    if (!in || inLength == 0)
        return InflateResult::Corrupt;

    // 15 selects the largest window, and adding 32 makes zlib detect a gzip or zlib header by
    // itself.
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return InflateResult::NoMemory;

    std::vector<unsigned char> buffer;
    // Starts as Corrupt so that the plain breaks below report damaged or truncated data.
    InflateResult result = InflateResult::Corrupt;
    try {
        // A 100-byte input starts with 64 KiB and a 1 MiB input with 4 MiB, both limited by the
        // cap.
        buffer.resize(std::min(maxOutput, std::max(kFirstChunk, inLength * 4)));
        // One spare byte past the cap tells "exactly at the cap" from "more to come".
        unsigned char spare = 0;
        size_t produced = 0;
        size_t inUsed = 0;
        for (;;) {
            if (stream.avail_in == 0 && inUsed < inLength) {
                stream.next_in = const_cast<unsigned char*>(in + inUsed);
                stream.avail_in = static_cast<uInt>(std::min(inLength - inUsed, kMaxStep));
                inUsed += stream.avail_in;
            }
            if (produced == buffer.size() && buffer.size() < maxOutput)
                buffer.resize(std::min(maxOutput, buffer.size() * 2));
            // At the cap, inflate still has to run to consume the stream's trailer. Output of
            // exactly maxOutput bytes ends here with nothing written, while one byte landing in
            // spare means TooLarge.
            const bool atCap = produced == maxOutput;
            unsigned char* target = atCap ? &spare : buffer.data() + produced;
            const size_t room = atCap ? 1 : std::min(buffer.size() - produced, kMaxStep);
            stream.next_out = target;
            stream.avail_out = static_cast<uInt>(room);
            const int status = inflate(&stream, Z_NO_FLUSH);
            const size_t wrote = room - stream.avail_out;
            if (atCap && wrote > 0) {
                result = InflateResult::TooLarge;
                break;
            }
            produced += wrote;
            if (status == Z_STREAM_END) {
                buffer.resize(produced);
                result = InflateResult::Ok;
                break;
            }
            if (status == Z_MEM_ERROR) {
                result = InflateResult::NoMemory;
                break;
            }
            if (status != Z_OK && status != Z_BUF_ERROR)
                break;
            // Z_BUF_ERROR only means that no progress was possible. It is final once all input has
            // been consumed, because the stream was then cut short.
            if (status == Z_BUF_ERROR && stream.avail_in == 0 && inUsed == inLength)
                break;
        }
    } catch (const std::bad_alloc&) {
        result = InflateResult::NoMemory;
    }
    inflateEnd(&stream);
    if (result == InflateResult::Ok)
        out.swap(buffer);
    return result;
}

} // namespace cocos2d::ext
