/*
 * Wraps Crypto++ for random tokens, SHA-256 digests, password derivation and comparison. Binary
 * results leave as lower-case hex through toHex, except from sha256Raw.
 */
#include "ServerCrypto.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

namespace qarn::server::crypto {
namespace {

// The high half of each byte comes first: 0xAF becomes "af".
std::string toHex(const CryptoPP::byte* data, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0F]);
    }
    return out;
}

// The source pumps the whole input within its constructor, so out is complete on the next line.
// Each filter owns the one attached to it, which is why they are created with new and not deleted
// here.
std::string fromHex(const std::string& hex)
{
    std::string out;
    CryptoPP::StringSource source(hex, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(out)));
    return out;
}

} // namespace

std::string randomHex(size_t bytes)
{
    // One generator per thread: AutoSeededRandomPool is not safe to share without a lock.
    thread_local CryptoPP::AutoSeededRandomPool rng;
    // SecByteBlock wipes its memory when it is destroyed.
    CryptoPP::SecByteBlock block(bytes);
    rng.GenerateBlock(block, block.size());
    return toHex(block.data(), block.size());
}

std::string sha256Hex(const std::string& data)
{
    CryptoPP::SHA256 hash;
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(data.data()), data.size());
    return toHex(digest, sizeof digest);
}

std::string sha256Raw(const std::string& data)
{
    CryptoPP::SHA256 hash;
    std::string digest(CryptoPP::SHA256::DIGESTSIZE, '\0');
    hash.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                         reinterpret_cast<const CryptoPP::byte*>(data.data()), data.size());
    return digest;
}

// The salt is decoded first, so the derivation uses its bytes and not its hex digits. An iteration
// count of 0 is raised to 1. The same password, salt and count give the same 64 digits.
std::string pbkdf2Sha256Hex(const std::string& password, const std::string& saltHex, unsigned iterations)
{
    const std::string salt = fromHex(saltHex);
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    CryptoPP::byte derived[32];
    kdf.DeriveKey(derived, sizeof derived, 0, reinterpret_cast<const CryptoPP::byte*>(password.data()), password.size(),
                  reinterpret_cast<const CryptoPP::byte*>(salt.data()), salt.size(), iterations < 1 ? 1 : iterations);
    return toHex(derived, sizeof derived);
}

// VerifyBufsEqual takes a single length for both buffers, so unequal sizes must be turned away
// first. It does not stop at the first differing byte.
bool constantTimeEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(a.data()),
                                     reinterpret_cast<const CryptoPP::byte*>(b.data()), a.size());
}

} // namespace qarn::server::crypto
