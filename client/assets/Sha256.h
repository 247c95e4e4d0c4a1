#pragma once
#include <cstddef>
#include <string>

namespace qarn::assets {

// SHA-256 of `size` bytes as 64 lower-case hex characters; null with size 0 is the empty message.
std::string sha256Hex(const void* data, size_t size);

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
