#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qarn::assets {

// Buffers of several megabytes (whole packages, decrypted resources). Faulting such a buffer in page
// by page can cost more than filling it, so the kernel is asked for huge pages where it has them and
// to fault the range in at once.
constexpr size_t kLargeBufferBytes = size_t(8) << 20;

// Advice for the memory of [data, data + size) that is about to be written whole; nothing below
// kLargeBufferBytes or where the platform has no such advice.
void adviseLargeBuffer(void* data, size_t size);

// Empties `buffer` and gives it room for `size` bytes, advised as above.
void reserveLargeBuffer(std::vector<uint8_t>& buffer, size_t size);

// Grows `buffer` (emptied and reserved for `size` bytes) to `size` in steps that stay in cache:
// each step is resized (so the zeroing touches cached memory only) and handed to
// fill(destination, offset, length), which returns false to stop with the buffer cut to `offset`.
template <typename Fill>
bool fillInSteps(std::vector<uint8_t>& buffer, size_t size, Fill&& fill)
{
    constexpr size_t kStep = 200 * 1024; // a multiple of 8 and of the 25-byte scramble key
    reserveLargeBuffer(buffer, size);
    for (size_t done = 0; done < size;) {
        const size_t n = size - done < kStep ? size - done : kStep;
        buffer.resize(done + n);
        if (!fill(buffer.data() + done, done, n)) {
            buffer.resize(done);
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace qarn::assets
