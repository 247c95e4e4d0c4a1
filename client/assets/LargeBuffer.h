#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qarn::assets {

// Buffers of several megabytes (whole packages, decrypted resources). Faulting such a buffer in page
// by page can cost more than filling it, so the kernel is asked for huge pages where it has them and
// to fault the range in at once.
constexpr size_t kLargeBufferBytes = size_t(8) << 20;

// Advice for the memory of [data, data + size) that is about to be written whole; nothing below
// kLargeBufferBytes or where the platform has no such advice.
void adviseLargeBuffer(void* data, size_t size);

// An allocator that leaves the elements a resize adds uninitialised, for buffers that are written
// whole right after they grow: zero-filling them first would be wasted work.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Bytes that a reader decrypts or reads into: what resize() adds is not zeroed.
using ByteBuffer = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

// Empties `buffer` and gives it room for `size` bytes, advised as above.
template <typename Buffer>
void reserveLargeBuffer(Buffer& buffer, size_t size)
{
    buffer.clear();
    if (size > buffer.capacity()) {
        Buffer().swap(buffer);
        buffer.reserve(size);
        adviseLargeBuffer(buffer.data(), size);
    }
}

// Grows `buffer` (emptied and reserved for `size` bytes) to `size` in steps that stay in cache:
// each step is resized (for a std::vector<uint8_t>, so that the zeroing touches cached memory
// only) and handed to fill(destination, offset, length), which returns false to stop with the
// buffer cut to `offset`.
template <typename Buffer, typename Fill>
bool fillInSteps(Buffer& buffer, size_t size, Fill&& fill)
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
