/*
 * Wraps Crypto++ for deriving a key and for encrypting or decrypting one buffer with AES-GCM; it
 * keeps no state, and each call builds its own cipher object.
 */
#include "assets/ContentCrypto.h"

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/hkdf.h>
#include <cryptopp/sha.h>

namespace qarn::assets::crypto {

namespace {
constexpr int kIvLength = 12;
constexpr int kTagLength = 16;
// The library wants a non-null pointer even for zero-length buffers.
const uint8_t kNothing = 0;
const uint8_t* orNothing(const uint8_t* p) { return p ? p : &kNothing; }
} // namespace

Key256 deriveKey(const Key256& inputKey, const uint8_t* salt, size_t saltLength, const uint8_t* info, size_t infoLength)
{
    Key256 out{};
    CryptoPP::HKDF<CryptoPP::SHA256> hkdf;
    hkdf.DeriveKey(out.data(), out.size(), inputKey.data(), inputKey.size(), orNothing(salt), saltLength,
                   orNothing(info), infoLength);
    return out;
}

// `cipherOut` needs room for `length` bytes and `tagOut` for 16. A vector must not be used twice
// with one key, since GCM then loses both secrecy and authenticity.
void gcmEncrypt(const Key256& key, const uint8_t* iv, const uint8_t* aad, size_t aadLength, const uint8_t* plain,
                size_t length, uint8_t* cipherOut, uint8_t* tagOut)
{
    CryptoPP::GCM<CryptoPP::AES>::Encryption gcm;
    gcm.SetKeyWithIV(key.data(), key.size(), iv, kIvLength);
    // The cast only supplies a non-null address: with a length of zero nothing is written through
    // it.
    gcm.EncryptAndAuthenticate(length ? cipherOut : const_cast<uint8_t*>(&kNothing), tagOut, kTagLength, iv, kIvLength,
                               orNothing(aad), aadLength, orNothing(plain), length);
}

// The plaintext is written before the tag has been judged, so after false the content of
// `plainOut` must be thrown away.
bool gcmDecrypt(const Key256& key, const uint8_t* iv, const uint8_t* aad, size_t aadLength, const uint8_t* cipher,
                size_t length, const uint8_t* tag, uint8_t* plainOut)
{
    CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
    gcm.SetKeyWithIV(key.data(), key.size(), iv, kIvLength);
    uint8_t sink = 0;
    return gcm.DecryptAndVerify(length ? plainOut : &sink, tag, kTagLength, iv, kIvLength, orNothing(aad), aadLength,
                                orNothing(cipher), length);
}

} // namespace qarn::assets::crypto
