/*
 * Implements the byte buffer's moves and its exchange of malloc'd memory with callers, copying at
 * that border because a vector cannot adopt or give up such a block.
 */
#include "base/CCData.h"

#include <cstdlib>
#include <cstring>

namespace cocos2d {

const Data Data::Null;

Data::Data(Data&& other) noexcept
    : _bytes(std::move(other._bytes))
{
    // A moved-from vector is only guaranteed to be valid, so clearing it makes isNull() reliably
    // true.
    other._bytes.clear();
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other) {
        _bytes = std::move(other._bytes);
        other._bytes.clear();
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, ssize_t size)
{
    if (!bytes || size <= 0) {
        _bytes.clear();
        return;
    }
    _bytes.assign(bytes, bytes + size);
}

void Data::fastSet(unsigned char* bytes, ssize_t size)
{
    copy(bytes, size);
    std::free(bytes);
}

unsigned char* Data::takeBuffer(ssize_t* size)
{
    const size_t n = _bytes.size();
    // Asks for at least one byte, since malloc(0) may return null and an empty buffer would then
    // look like a failed allocation.
    auto* out = static_cast<unsigned char*>(std::malloc(n ? n : 1));
    if (out && n)
        std::memcpy(out, _bytes.data(), n);
    if (size)
        *size = static_cast<ssize_t>(n);
    clear();
    return out;
}

} // namespace cocos2d
