// The input is a QRNP file whose payload is in the clear; the harness seals it with the built-in
// resource key first, so the checks and the decryption behind the AES-GCM tag see fuzzed values.
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/BootstrapResources.h"
#include "assets/ContentCrypto.h"
#include "assets/LocalPrivateFile.h"
#include "platform/ByteOrder.h"

using qarn::assets::LocalPrivateFile;
namespace crypto = qarn::assets::crypto;

namespace {

constexpr size_t kLengthOffset = 5;
constexpr size_t kSaltOffset = 9;
constexpr size_t kSaltLength = 16;
constexpr size_t kIvOffset = 25;
constexpr size_t kTagOffset = 37;
constexpr size_t kAadLength = 37;
const std::string kPurpose = "vyq_config.bin";

void seal(std::vector<uint8_t>& bytes)
{
    if (bytes.size() < LocalPrivateFile::kHeaderSize)
        return;
    const std::string info = "QRNP1/" + kPurpose;
    const auto key = crypto::deriveKey(qarn::assets::compiledResourceMasterKey(), bytes.data() + kSaltOffset,
                                       kSaltLength, reinterpret_cast<const uint8_t*>(info.data()), info.size());
    std::vector<uint8_t> plain(bytes.begin() + LocalPrivateFile::kHeaderSize, bytes.end());
    crypto::gcmEncrypt(key, bytes.data() + kIvOffset, bytes.data(), kAadLength, plain.data(), plain.size(),
                       bytes.data() + LocalPrivateFile::kHeaderSize, bytes.data() + kTagOffset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    LocalPrivateFile::isEncrypted(data, size);
    LocalPrivateFile::decrypt(data, size, kPurpose, &out);

    // Sealed, a well-formed header must open to exactly its payload, and anything else must be refused.
    std::vector<uint8_t> sealed(data, data + size);
    seal(sealed);
    const bool wellFormed = size > LocalPrivateFile::kHeaderSize && std::string(data, data + 4) == "QRNP" &&
        data[4] == 1 && cocos2d::ext::readLe32(data + kLengthOffset) == size - LocalPrivateFile::kHeaderSize &&
        size - LocalPrivateFile::kHeaderSize <= LocalPrivateFile::kMaxPlaintext;
    const bool opened = LocalPrivateFile::decrypt(sealed.data(), sealed.size(), kPurpose, &out);
    if (opened != wellFormed ||
        (opened && out != std::vector<uint8_t>(data + LocalPrivateFile::kHeaderSize, data + size)))
        std::abort();

    // Whatever the input, sealing it and opening it again gives it back.
    if (size > 0 && size <= 4096) {
        std::vector<uint8_t> fresh, back;
        if (!LocalPrivateFile::encrypt(data, size, "state/manifest.json", &fresh) ||
            !LocalPrivateFile::decrypt(fresh.data(), fresh.size(), "state/manifest.json", &back) ||
            back != std::vector<uint8_t>(data, data + size))
            std::abort();
    }
    return 0;
}
