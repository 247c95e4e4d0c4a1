// The input is an archive whose index and payloads are in the clear; the harness seals them with the
// fixed test key first, so the index and member checks behind the AES-GCM tags see fuzzed values.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzKeys.h"
#include "assets/ContentCrypto.h"
#include "assets/SecureArchive.h"
#include "platform/ByteOrder.h"

using qarn::assets::SecureArchive;
namespace crypto = qarn::assets::crypto;

namespace {

// Offsets from here to the index tag count from the start of the archive.
constexpr size_t kCountOffset = 16;
constexpr size_t kIndexLengthOffset = 32;
constexpr size_t kSaltOffset = 48;
constexpr size_t kSaltLength = 16;
constexpr size_t kIndexIvOffset = 64;
// The authenticated header stops where the index tag begins, so the tag does not cover itself; the
// salt and IV before it are covered.
constexpr size_t kHeaderAadLength = 76;
constexpr size_t kIndexTagOffset = 76;
// The payload offsets count from the start of an index record, not of the archive.
constexpr size_t kPayloadOffsetOffset = 32;
constexpr size_t kStoredLengthOffset = 40;
constexpr size_t kPayloadIvOffset = 72;
constexpr size_t kPayloadTagOffset = 84;
constexpr char kIndexInfo[] = "QARNSEC1/index";
constexpr char kEntryInfo[] = "QARNSEC1/entry/";

// Seals what lies inside the buffer; ranges that reach past it stay as they are, for open() to refuse.
void seal(std::vector<uint8_t>& bytes, const crypto::Key256& master)
{
    if (bytes.size() < SecureArchive::kHeaderSize)
        return;
    uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    const uint8_t* salt = data + kSaltOffset;
    const uint64_t count = cocos2d::ext::readLe32(data + kCountOffset);
    const uint64_t indexLength = cocos2d::ext::readLe64(data + kIndexLengthOffset);
    // The size check above keeps this subtraction from wrapping.
    if (indexLength > size - SecureArchive::kHeaderSize)
        return;
    uint8_t* index = data + SecureArchive::kHeaderSize;
    // The count comes from the input, so the index length bounds it as well: a count of 9 over an
    // index of two and a half records seals two.
    for (uint64_t i = 0; i < count && (i + 1) * SecureArchive::kRecordSize <= indexLength; ++i) {
        uint8_t* r = index + i * SecureArchive::kRecordSize;
        const uint64_t offset = cocos2d::ext::readLe64(r + kPayloadOffsetOffset);
        const uint64_t length = cocos2d::ext::readLe64(r + kStoredLengthOffset);
        // Testing the offset first keeps size - offset from wrapping. With size 1000, offset 990
        // and length 20, only 10 bytes remain and the record is skipped.
        if (offset > size || length > size - offset)
            continue;
        // The key info is the 15-character prefix without its terminator, then the record's first
        // 32 bytes: 47 bytes in all. Records that differ in those bytes get different keys.
        uint8_t info[sizeof kEntryInfo - 1 + 32];
        std::memcpy(info, kEntryInfo, sizeof kEntryInfo - 1);
        std::memcpy(info + sizeof kEntryInfo - 1, r, 32);
        const auto key = crypto::deriveKey(master, salt, kSaltLength, info, sizeof info);
        // The ciphertext goes back over the same range, so the clear bytes are copied out first.
        std::vector<uint8_t> plain(data + offset, data + offset + length);
        crypto::gcmEncrypt(key, r + kPayloadIvOffset, r, SecureArchive::kRecordAadSize, plain.data(), plain.size(),
                           data + offset, r + kPayloadTagOffset);
    }
    const auto indexKey = crypto::deriveKey(master, salt, kSaltLength, reinterpret_cast<const uint8_t*>(kIndexInfo),
                                            sizeof kIndexInfo - 1);
    // The index is sealed last: the loop reads its records in the clear and writes the payload
    // tags into them, and those tags must be part of what is encrypted here.
    std::vector<uint8_t> plain(index, index + indexLength);
    crypto::gcmEncrypt(indexKey, data + kIndexIvOffset, data, kHeaderAadLength, plain.data(), plain.size(), index,
                       data + kIndexTagOffset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto key = fuzzkeys::archiveKey();
    std::vector<uint8_t> bytes(data, data + size);
    seal(bytes, key);
    SecureArchive archive;
    std::string error;
    // A refusal must give a reason and leave the archive with no entries.
    if (!archive.open(bytes.data(), bytes.size(), key, &error)) {
        if (error.empty() || archive.entryCount() != 0)
            std::abort();
        return 0;
    }
    // A name the archive lacks may fail to read; a successful read must give a 64-character
    // digest, the length of SHA-256 in hex.
    for (const char* name : {"package.bin", "network_config.json", "asset-content/manifest.json", "config/vip.txt"}) {
        qarn::assets::ByteBuffer out;
        std::string sha;
        if (archive.read(name, &out, &error, &sha) && sha.size() != 64)
            std::abort();
    }
    return 0;
}
