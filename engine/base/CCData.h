#pragma once
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace cocos2d {

// An owned byte buffer.
class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other) = default;
    Data(Data&& other) noexcept;
    Data& operator=(const Data& other) = default;
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes.empty() ? nullptr : const_cast<unsigned char*>(_bytes.data()); }
    ssize_t getSize() const { return static_cast<ssize_t>(_bytes.size()); }
    void copy(const unsigned char* bytes, ssize_t size);
    // Takes ownership of a malloc'd buffer.
    void fastSet(unsigned char* bytes, ssize_t size);
    void clear()
    {
        _bytes.clear();
        _bytes.shrink_to_fit();
    }
    bool isNull() const { return _bytes.empty(); }
    // Hands the bytes out as a malloc'd buffer the caller frees; the Data is left empty.
    unsigned char* takeBuffer(ssize_t* size = nullptr);

private:
    std::vector<unsigned char> _bytes;
};

} // namespace cocos2d
