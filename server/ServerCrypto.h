#pragma once
// Random tokens, digests and the password hash of the stand-in, all on Crypto++.
#include <cstdint>
#include <string>

namespace qarn::server::crypto {

std::string randomHex(size_t bytes);
std::string sha256Hex(const std::string& data);
std::string sha256Raw(const std::string& data); // the 32 digest bytes
// PBKDF2-HMAC-SHA256 with a 32-byte output, as lower-case hex.
std::string pbkdf2Sha256Hex(const std::string& password, const std::string& saltHex, unsigned iterations);
bool constantTimeEqual(const std::string& a, const std::string& b);

} // namespace qarn::server::crypto
