#include "assets/LocalPrivateFile.h"

#include <cryptopp/osrng.h>
#include <cstring>

#include "assets/BootstrapResources.h"
#include "assets/ContentCrypto.h"
#include "platform/ByteOrder.h"

namespace qarn::assets {

namespace {
// The container: "QRNP", the version, the plaintext's length (u32), the salt, the IV and the GCM tag
// (the bytes before the tag are the associated data), then the ciphertext.
constexpr size_t kMagicLength = 4;
constexpr size_t kFileVersionOffset = 4;
constexpr size_t kLengthOffset = 5;
constexpr size_t kFileSaltOffset = 9;
constexpr size_t kFileSaltLength = 16;
constexpr size_t kIvOffset = 25; // right after the salt
constexpr size_t kIvLength = 12;
constexpr size_t kTagOffset = 37;
constexpr size_t kAadLength = 37;
constexpr uint8_t kVersion = 1;

crypto::Key256 fileKey(const uint8_t* salt, const std::string& purpose)
{
    const std::string info = "QRNP1/" + purpose;
    return crypto::deriveKey(compiledResourceMasterKey(), salt, kFileSaltLength,
                             reinterpret_cast<const uint8_t*>(info.data()), info.size());
}

} // namespace

bool LocalPrivateFile::isEncrypted(const uint8_t* data, size_t size)
{
    return data && size > kMagicLength && std::memcmp(data, "QRNP", kMagicLength) == 0;
}

bool LocalPrivateFile::encrypt(const uint8_t* data, size_t size, const std::string& purpose, std::vector<uint8_t>* out)
{
    if (!out || !data || size == 0 || size > kMaxPlaintext || purpose.empty())
        return false;
    std::vector<uint8_t> container(kHeaderSize + size);
    std::memcpy(container.data(), "QRNP", kMagicLength);
    container[kFileVersionOffset] = kVersion;
    cocos2d::ext::writeLe32(container.data() + kLengthOffset, static_cast<uint32_t>(size));
    try {
        CryptoPP::AutoSeededRandomPool rng(false, 32);
        rng.GenerateBlock(container.data() + kFileSaltOffset, kFileSaltLength + kIvLength);
        const crypto::Key256 key = fileKey(container.data() + kFileSaltOffset, purpose);
        crypto::gcmEncrypt(key, container.data() + kIvOffset, container.data(), kAadLength, data, size,
                           container.data() + kHeaderSize, container.data() + kTagOffset);
        out->swap(container);
        return true;
    } catch (const CryptoPP::Exception&) {
        out->clear();
        return false;
    }
}

bool LocalPrivateFile::decrypt(const uint8_t* data, size_t size, const std::string& purpose, std::vector<uint8_t>* out)
{
    if (!out || !isEncrypted(data, size) || size < kHeaderSize || data[kFileVersionOffset] != kVersion ||
        purpose.empty())
        return false;
    const uint32_t length = cocos2d::ext::readLe32(data + kLengthOffset);
    if (length == 0 || length > kMaxPlaintext || length != size - kHeaderSize)
        return false;
    std::vector<uint8_t> plain(length);
    try {
        const crypto::Key256 key = fileKey(data + kFileSaltOffset, purpose);
        if (!crypto::gcmDecrypt(key, data + kIvOffset, data, kAadLength, data + kHeaderSize, length, data + kTagOffset,
                                plain.data())) {
            out->clear();
            return false;
        }
        out->swap(plain);
        return true;
    } catch (const CryptoPP::Exception&) {
        out->clear();
        return false;
    }
}

} // namespace qarn::assets
