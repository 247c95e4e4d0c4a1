#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools {

std::array<uint8_t, 32> sha256Raw(const uint8_t* data, size_t size);
std::string sha256HexText(const uint8_t* data, size_t size);
std::array<uint8_t, 32> hkdfSha256(const std::array<uint8_t, 32>& inputKey, const uint8_t* salt, size_t saltLength,
                                   const uint8_t* info, size_t infoLength);
// AES-256-GCM, 12-byte vector, 16-byte tag.
void gcmSeal(const std::array<uint8_t, 32>& key, const uint8_t* iv, const uint8_t* aad, size_t aadLength,
             const uint8_t* plain, size_t length, uint8_t* cipherOut, uint8_t* tagOut);
void randomBytes(uint8_t* out, size_t size);
// gzip stream (not zlib) of the bytes.
std::vector<uint8_t> gzipBytes(const uint8_t* data, size_t size);
std::string base64Encode(const uint8_t* data, size_t size);

// The archive's lookup name of a resource path; false when the path is empty or unsafe.
bool canonicalResourcePath(const std::string& path, std::string* out);

} // namespace qarn::tools
