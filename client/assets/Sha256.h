#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qarn::assets {

// SHA-256 of `size` bytes as 64 lower-case hex characters; null with size 0 is the empty message.
std::string sha256Hex(const void* data, size_t size);

// SHA-256 of bytes that arrive in chunks, so each chunk is hashed while it is still in cache. Gives
// what sha256Hex gives for the chunks joined.
class Sha256Stream {
public:
    Sha256Stream();
    void update(const void* data, size_t size);
    // The digest of everything given so far, as sha256Hex writes it; the stream starts over.
    std::string hexDigest();

private:
    uint32_t _state[8];
    unsigned char _pending[64];
    size_t _pendingSize = 0;
    uint64_t _total = 0;
};

// ASCII-only lower-casing; digests from manifests may be written in either case.
std::string lowerAsciiText(const std::string& text);
// Compares two hex digest texts after lower-casing both.
bool digestTextsEqual(const std::string& a, const std::string& b);

namespace detail {
// The plain C++ compression path, also used where the CPU has no SHA instructions.
std::string sha256HexPortable(const void* data, size_t size);
bool sha256HasHardwarePath();
} // namespace detail

} // namespace qarn::assets
