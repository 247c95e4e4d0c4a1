#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace qarn::assets::crypto {

using Key256 = std::array<uint8_t, 32>;

// HKDF-SHA256 of a 32-byte input key into a 32-byte AES key. Throws the library's errors.
Key256 deriveKey(const Key256& inputKey, const uint8_t* salt, size_t saltLength, const uint8_t* info,
                 size_t infoLength);

// AES-256-GCM with a 12-byte vector and a 16-byte tag. Decrypt returns false on a tag mismatch;
// both throw the library's errors.
void gcmEncrypt(const Key256& key, const uint8_t* iv, const uint8_t* aad, size_t aadLength, const uint8_t* plain,
                size_t length, uint8_t* cipherOut, uint8_t* tagOut);
bool gcmDecrypt(const Key256& key, const uint8_t* iv, const uint8_t* aad, size_t aadLength, const uint8_t* cipher,
                size_t length, const uint8_t* tag, uint8_t* plainOut);

} // namespace qarn::assets::crypto
