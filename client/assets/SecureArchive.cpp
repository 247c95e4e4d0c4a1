/*
 * Opens and reads an encrypted archive held whole in memory. open() wipes the old state, lets
 * openIndex() check the header and authenticate and parse the index, and only then keeps the
 * bytes. read() brings a path into canonical form, hashes it to find the entry, derives that
 * entry's key, decrypts the payload and inflates it if needed. Both decrypt through GcmDecryption,
 * whose tag check comes last, so what update() writes must stay private until finish() succeeds.
 * read() relies on the payload bounds proved at open and does not check them again.
 */
#include "assets/SecureArchive.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/sha.h>
#include <openssl/evp.h>

#include <climits>
#include <cstring>

#include "assets/ContentCrypto.h"
#include "assets/ErrorOut.h"
#include "assets/LargeBuffer.h"
#include "assets/Sha256.h"
#include "ext/CappedInflate.h"
#include "platform/ByteOrder.h"

namespace qarn::assets {

namespace {

using cocos2d::ext::readLe16;
using cocos2d::ext::readLe32;
using cocos2d::ext::readLe64;

// The header's fields (little-endian), by offset; it ends at kHeaderSize.
constexpr size_t kVersionOffset = 8; // u16, 1
constexpr size_t kHeaderSizeOffset = 10; // u16, kHeaderSize
constexpr size_t kFlagsOffset = 12; // u32, 0
constexpr size_t kCountOffset = 16; // u32, entries
constexpr size_t kRecordSizeOffset = 20; // u32, kRecordSize
constexpr size_t kIndexOffsetOffset = 24; // u64, where the sealed index starts
constexpr size_t kIndexLengthOffset = 32; // u64
constexpr size_t kFileSizeOffset = 40; // u64, the whole archive
constexpr size_t kSaltOffset = 48;
constexpr size_t kSaltLength = 16;
constexpr size_t kIndexIvOffset = 64; // 12 bytes
// The tag cannot cover itself, so the associated data stops right before it. The reserved bytes
// behind the tag are outside it too, and openIndex() requires them to be zero.
constexpr size_t kHeaderAadLength = 76; // everything before the index tag
constexpr size_t kIndexTagOffset = 76; // 16 bytes
constexpr size_t kHeaderReservedOffset = 92; // 4 zero bytes
constexpr size_t kHeaderReservedLength = 4;

// An index record's fields; the first kRecordAadSize bytes are its payload's associated data.
constexpr size_t kPathHashLength = 32; // at 0: SHA-256 of the canonical path
constexpr size_t kPayloadOffsetOffset = 32; // u64
constexpr size_t kStoredLengthOffset = 40; // u64
constexpr size_t kDecodedSizeOffset = 48; // u64
constexpr size_t kEncodedSizeOffset = 56; // u64
constexpr size_t kCompressionOffset = 64; // u8: 0 stored, 1 gzip
constexpr size_t kRecordReservedOffset = 65;
constexpr size_t kRecordReservedLength = 7;
// The IV and everything after it lie outside the 72 bytes of associated data. The IV and tag are
// inputs of the GCM check in their own right.
constexpr size_t kPayloadIvOffset = 72; // 12 bytes
constexpr size_t kPayloadTagOffset = 84; // 16 bytes
constexpr size_t kRecordTailOffset = 100;
constexpr size_t kRecordTailLength = 4;

bool allZero(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// AES-256-GCM decryption of one sealed part through OpenSSL: the ciphertext goes through update()
// (in place or not), then finish() checks the 16-byte tag. Any library error fails it for good.
class GcmDecryption {
public:
    GcmDecryption(const crypto::Key256& key, const uint8_t* iv, const uint8_t* aad, size_t aadLength)
    {
        int n = 0;
        // The order matters: the cipher is chosen first, then the IV length, and only then are key
        // and IV set. Associated data goes in with a null output, before any ciphertext. The &&
        // chain stops at the first failure, a null context included, and leaves _ok false.
        _ok = _ctx && aadLength <= INT_MAX &&
            EVP_DecryptInit_ex(_ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(_ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
            EVP_DecryptInit_ex(_ctx, nullptr, nullptr, key.data(), iv) == 1 &&
            (aadLength == 0 || EVP_DecryptUpdate(_ctx, nullptr, &n, aad, static_cast<int>(aadLength)) == 1);
    }
    ~GcmDecryption() { EVP_CIPHER_CTX_free(_ctx); }
    // The object owns its context, and a copy would free it a second time.
    GcmDecryption(const GcmDecryption&) = delete;
    GcmDecryption& operator=(const GcmDecryption&) = delete;

    bool update(const uint8_t* in, size_t length, uint8_t* out)
    {
        constexpr size_t kMaxStep = size_t(1) << 30; // the library counts in int
        // A zero length skips the loop and returns whether the setup worked, so an empty payload
        // still goes on to its tag check.
        while (_ok && length > 0) {
            const size_t step = length < kMaxStep ? length : kMaxStep;
            int n = 0;
            // GCM gives out as many bytes as it takes in, so any other count is treated as a
            // failure.
            _ok = EVP_DecryptUpdate(_ctx, out, &n, in, static_cast<int>(step)) == 1 && static_cast<size_t>(n) == step;
            in += step;
            out += step;
            length -= step;
        }
        return _ok;
    }

    // Call once, after the last update(). False means that the tag did not match or that an
    // earlier step failed, and the output must then be thrown away.
    bool finish(const uint8_t* tag)
    {
        uint8_t expected[16];
        // Copied because the control call takes a non-const pointer.
        std::memcpy(expected, tag, sizeof expected);
        uint8_t rest[16]; // GCM leaves nothing over, but the call takes a place for it
        int n = 0;
        return _ok && EVP_CIPHER_CTX_ctrl(_ctx, EVP_CTRL_GCM_SET_TAG, sizeof expected, expected) == 1 &&
            EVP_DecryptFinal_ex(_ctx, rest, &n) == 1;
    }

private:
    EVP_CIPHER_CTX* _ctx = EVP_CIPHER_CTX_new();
    bool _ok = false;
};

// Labels for key derivation, which give the index and the entries different inputs under the same
// master key and salt. They are used without their terminating zero, hence the "sizeof - 1" at
// each use.
constexpr char kIndexInfo[] = "QARNSEC1/index";
constexpr char kEntryInfo[] = "QARNSEC1/entry/";

} // namespace

void SecureArchive::clear()
{
    _bytes.clear();
    _bytes.shrink_to_fit();
    _entries.clear();
    _masterKey.fill(0);
    _salt.fill(0);
}

// Gives the one spelling under which a path is hashed, so "/Res\UI/Main.PNG" and "res/ui/main.png"
// find the same entry. Only ASCII letters are lower-cased; other bytes pass unchanged. `out` is
// written only on success and may be null when just the check is wanted.
bool SecureArchive::canonicalPath(const std::string& path, std::string* out)
{
    if (path.empty())
        return false;
    size_t start = 0;
    while (start < path.size() && (path[start] == '/' || path[start] == '\\'))
        ++start;
    std::string result;
    std::string component;
    // Runs one step past the end, where a made-up '/' closes the last component through the same
    // branch as a real separator.
    for (size_t i = start; i <= path.size(); ++i) {
        const bool end = i == path.size();
        const char c = end ? '/' : path[i];
        if (c == '\0')
            return false;
        if (c == '/' || c == '\\') {
            // An empty component means a doubled or trailing separator, as in "a//b" or "a/", or a
            // path of separators alone.
            if (component.empty() || component == "." || component == "..")
                return false;
            if (!result.empty())
                result.push_back('/');
            result += component;
            component.clear();
            continue;
        }
        component.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    if (out)
        *out = std::move(result);
    return true;
}

bool SecureArchive::open(const uint8_t* data, size_t size, const std::array<uint8_t, 32>& masterKey, std::string* error)
{
    // Cleared before the check, so a failed open leaves an empty archive, not the previous one.
    clear();
    if (!openIndex(data, size, masterKey, error))
        return false;
    _bytes.assign(data, data + size);
    return true;
}

bool SecureArchive::open(ByteBuffer bytes, const std::array<uint8_t, 32>& masterKey, std::string* error)
{
    clear();
    if (!openIndex(bytes.data(), bytes.size(), masterKey, error))
        return false;
    // Takes over the checked buffer without copying it. The entries hold offsets, not pointers, so
    // they stay valid.
    _bytes.swap(bytes);
    return true;
}

bool SecureArchive::openIndex(const uint8_t* data, size_t size, const std::array<uint8_t, 32>& masterKey,
                              std::string* error)
{
    // The size test comes first, so that the magic and every header field read below lie inside
    // the data.
    if (!data || size < kHeaderSize || std::memcmp(data, "QARNSEC1", 8) != 0)
        return setError(error, "Secure archive magic is invalid or truncated.");

    const uint32_t count = readLe32(data + kCountOffset);
    const uint64_t indexOffset = readLe64(data + kIndexOffsetOffset);
    const uint64_t indexLength = readLe64(data + kIndexLengthOffset);
    // Every limit is tested before it is relied on: indexLength <= size comes ahead of the
    // subtraction, which would otherwise wrap around. With 3 entries the index must be 3 * 104 =
    // 312 bytes long and start at 96, so the payloads start at 408.
    const bool headerOk = readLe16(data + kVersionOffset) == 1 && readLe16(data + kHeaderSizeOffset) == kHeaderSize &&
        readLe32(data + kFlagsOffset) == 0 && readLe32(data + kRecordSizeOffset) == kRecordSize &&
        allZero(data + kHeaderReservedOffset, kHeaderReservedLength) && count >= 1 && count <= kMaxEntries &&
        indexOffset == kHeaderSize && indexLength == uint64_t(count) * kRecordSize && indexLength <= size &&
        indexOffset <= size - indexLength && readLe64(data + kFileSizeOffset) == size;
    if (!headerOk)
        return setError(error, "Secure archive header is unsupported or has invalid bounds.");

    const uint8_t* salt = data + kSaltOffset;
    // The cap on count keeps this allocation to at most 100000 * 104 = 10,400,000 bytes.
    std::vector<uint8_t> index(indexLength);
    try {
        const crypto::Key256 indexKey = crypto::deriveKey(
            masterKey, salt, kSaltLength, reinterpret_cast<const uint8_t*>(kIndexInfo), sizeof kIndexInfo - 1);
        // The first 76 header bytes, salt included, are the associated data, so a change to any of
        // them fails the tag.
        GcmDecryption gcm(indexKey, data + kIndexIvOffset, data, kHeaderAadLength);
        if (!gcm.update(data + kHeaderSize, static_cast<size_t>(indexLength), index.data()) ||
            !gcm.finish(data + kIndexTagOffset))
            return setError(error, "Secure archive index authentication failed.");
    } catch (const CryptoPP::Exception&) {
        // An exception from Crypto++ ends as an ordinary failure with the same message as a bad
        // tag.
        return setError(error, "Secure archive index authentication failed.");
    }

    std::unordered_map<std::string, Entry> entries;
    entries.reserve(count);
    // Where the next payload has to start. Payloads lie back to back in record order: if the first
    // starts at 408 and stores 100 bytes, the second must start at 508. This rules out gaps and
    // overlaps.
    uint64_t running = kHeaderSize + indexLength;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = index.data() + size_t(i) * kRecordSize;
        Entry entry;
        std::memcpy(entry.pathHash.data(), r, kPathHashLength);
        entry.payloadOffset = readLe64(r + kPayloadOffsetOffset);
        entry.storedLength = readLe64(r + kStoredLengthOffset);
        entry.decodedSize = readLe64(r + kDecodedSizeOffset);
        entry.encodedSize = readLe64(r + kEncodedSizeOffset);
        entry.compression = r[kCompressionOffset];
        std::memcpy(entry.iv.data(), r + kPayloadIvOffset, entry.iv.size());
        std::memcpy(entry.tag.data(), r + kPayloadTagOffset, entry.tag.size());
        // Kept byte for byte because read() needs it as associated data, and the decrypted index
        // is gone once this method returns.
        std::memcpy(entry.record.data(), r, kRecordAadSize);
        // storedLength <= size is tested before the subtraction, which could wrap without it.
        // decodedSize is capped here because read() uses it as the limit for inflating.
        const bool recordOk = allZero(r + kRecordReservedOffset, kRecordReservedLength) &&
            allZero(r + kRecordTailOffset, kRecordTailLength) && entry.compression <= 1 &&
            entry.decodedSize <= kMaxDecodedSize && entry.encodedSize == entry.storedLength &&
            entry.payloadOffset == running && entry.storedLength <= size &&
            entry.payloadOffset <= size - entry.storedLength;
        if (!recordOk)
            return setError(error, "Secure archive entry bounds or metadata are invalid.");
        std::string key(reinterpret_cast<const char*>(r), kPathHashLength);
        if (!entries.emplace(std::move(key), entry).second)
            return setError(error, "Secure archive contains a duplicate path hash.");
        running += entry.storedLength;
    }
    // Catches bytes left over after the last payload, which the checks on single records cannot
    // see.
    if (running != size)
        return setError(error, "Secure archive has trailing or missing payload bytes.");

    // Members are set only from here on, when nothing more can be rejected.
    _masterKey = masterKey;
    std::memcpy(_salt.data(), salt, _salt.size());
    _entries.swap(entries);
    return true;
}

// On failure neither `out` nor `sha256` is written. An archive that was never opened has no
// entries, so a valid path is reported as missing.
bool SecureArchive::read(const std::string& path, ByteBuffer* out, std::string* error, std::string* sha256) const
{
    if (!out)
        return setError(error, "Secure archive output is null.");
    std::string canonical;
    if (!canonicalPath(path, &canonical))
        return setError(error, "Secure archive resource path is unsafe.");

    uint8_t hash[32];
    CryptoPP::SHA256().CalculateDigest(hash, reinterpret_cast<const uint8_t*>(canonical.data()), canonical.size());
    // The key is the 32 raw hash bytes, built the same way as in openIndex().
    const auto it = _entries.find(std::string(reinterpret_cast<const char*>(hash), 32));
    if (it == _entries.end())
        return setError(error, "Secure archive resource is missing: " + canonical);
    const Entry& entry = it->second;

    // Decrypted in steps into a buffer that is never zero-filled ahead, each step hashed (when asked)
    // while it is still in cache. Nothing is handed out before the tag checks.
    ByteBuffer plain;
    Sha256Stream stream;
    // The digest is of the final content. For a gzip entry the decrypted bytes are still
    // compressed, so it is taken after inflating instead.
    const bool hashPlain = sha256 && entry.compression != 1;
    try {
        // The label's 15 characters and the 32-byte path hash make 47 bytes of info, so each entry
        // gets a derivation input of its own.
        uint8_t info[sizeof kEntryInfo - 1 + kPathHashLength];
        std::memcpy(info, kEntryInfo, sizeof kEntryInfo - 1);
        std::memcpy(info + sizeof kEntryInfo - 1, entry.pathHash.data(), kPathHashLength);
        const crypto::Key256 key = crypto::deriveKey(_masterKey, _salt.data(), _salt.size(), info, sizeof info);
        // Passing the record as associated data ties the payload to its path hash, offset, sizes
        // and compression flag.
        GcmDecryption gcm(key, entry.iv.data(), entry.record.data(), entry.record.size());
        const uint8_t* cipher = _bytes.data() + entry.payloadOffset;
        const bool decrypted =
            fillInSteps(plain, static_cast<size_t>(entry.storedLength), [&](uint8_t* dst, size_t offset, size_t n) {
                if (!gcm.update(cipher + offset, n, dst))
                    return false;
                if (hashPlain)
                    stream.update(dst, n);
                return true;
            });
        if (!decrypted || !gcm.finish(entry.tag.data()))
            return setError(error, "Secure archive entry authentication failed: " + canonical);
    } catch (const CryptoPP::Exception&) {
        return setError(error, "Secure archive entry authentication failed: " + canonical);
    }

    if (entry.compression == 1) {
        // Capped at the recorded size, which open() already bounded: never trust a size hint.
        std::vector<uint8_t> inflated;
        // The cap stops output that is too long; the size comparison also refuses output that is
        // too short.
        if (cocos2d::ext::inflateCapped(plain.data(), plain.size(), entry.decodedSize, inflated) !=
                cocos2d::ext::InflateResult::Ok ||
            inflated.size() != entry.decodedSize)
            return setError(error, "Secure archive gzip decode failed: " + canonical);
        if (sha256)
            *sha256 = sha256Hex(inflated.data(), inflated.size());
        out->assign(inflated.begin(), inflated.end());
        return true;
    }
    // openIndex() does not compare these two sizes, because for gzip they may differ. A stored
    // entry with 100 payload bytes and a decodedSize of 120 therefore opens but fails here.
    if (plain.size() != entry.decodedSize)
        return setError(error, "Secure archive decoded size mismatch: " + canonical);
    if (sha256)
        *sha256 = stream.hexDigest();
    out->swap(plain);
    return true;
}

} // namespace qarn::assets
