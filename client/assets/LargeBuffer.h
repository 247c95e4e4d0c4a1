#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qarn::assets {

// Buffers of several megabytes (whole packages, decrypted resources). Faulting such a buffer in page
// by page costs more than filling it, so the kernel is asked for huge pages where it has them.
constexpr size_t kLargeBufferBytes = size_t(8) << 20;

// Advice for the memory of [data, data + size) that is about to be written whole; nothing below
// kLargeBufferBytes or where the platform has no such advice.
void adviseLargeBuffer(void* data, size_t size);

// Empties `buffer` and gives it room for `size` bytes, advised as above.
void reserveLargeBuffer(std::vector<uint8_t>& buffer, size_t size);

} // namespace qarn::assets
