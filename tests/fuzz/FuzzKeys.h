#pragma once
// Fixed, public test keys for the fuzz targets, so committed seeds open and verify in any build.
#include <array>
#include <cstdint>
#include <cstring>

#include <cryptopp/xed25519.h>

namespace fuzzkeys {

inline std::array<uint8_t, 32> archiveKey()
{
    std::array<uint8_t, 32> key;
    key.fill(0x11);
    return key;
}

inline std::array<uint8_t, 32> signingSeed()
{
    std::array<uint8_t, 32> seed;
    seed.fill(0x42);
    return seed;
}

inline std::array<uint8_t, 32> verifyKey()
{
    const auto seed = signingSeed();
    CryptoPP::ed25519::Signer signer(seed.data());
    const auto& priv = dynamic_cast<const CryptoPP::ed25519PrivateKey&>(signer.GetPrivateKey());
    std::array<uint8_t, 32> key;
    std::memcpy(key.data(), priv.GetPublicKeyBytePtr(), key.size());
    return key;
}

} // namespace fuzzkeys
