#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian fields of our file layouts, read and written byte by byte whatever the host's
// order (an addition to the engine, shared by the client and the tools).
namespace cocos2d::ext {

template <typename T>
inline T readLe(const uint8_t* p)
{
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
    return value;
}
inline uint16_t readLe16(const uint8_t* p) { return readLe<uint16_t>(p); }
inline uint32_t readLe32(const uint8_t* p) { return readLe<uint32_t>(p); }
inline uint64_t readLe64(const uint8_t* p) { return readLe<uint64_t>(p); }

template <typename T>
inline void writeLe(uint8_t* p, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void writeLe16(uint8_t* p, uint16_t value) { writeLe(p, value); }
inline void writeLe32(uint8_t* p, uint32_t value) { writeLe(p, value); }
inline void writeLe64(uint8_t* p, uint64_t value) { writeLe(p, value); }

template <typename T>
inline void appendLe(std::vector<uint8_t>& out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void appendLe16(std::vector<uint8_t>& out, uint16_t value) { appendLe(out, value); }
inline void appendLe32(std::vector<uint8_t>& out, uint32_t value) { appendLe(out, value); }
inline void appendLe64(std::vector<uint8_t>& out, uint64_t value) { appendLe(out, value); }

} // namespace cocos2d::ext
