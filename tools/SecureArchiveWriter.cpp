/*
 * Collects named byte blocks in memory and turns them into one encrypted archive: a 96-byte
 * header, an index of 104-byte records, then the payloads in the order they were added. Entries
 * are checked as they are added, while the writing step only reads them, so one writer can produce
 * several archives, each with a fresh salt and nonces. Payloads are sealed first and the index
 * last, because each record carries its payload's nonce and tag. Errors come back as false with a
 * message.
 */
#include "SecureArchiveWriter.h"

#include <cstring>
#include <exception>

#include "ToolCrypto.h"
#include "ToolFiles.h"
#include "platform/ByteOrder.h"

namespace qarn::tools {

namespace {
constexpr size_t kHeader = 96;
constexpr size_t kRecord = 104;
// 256 * 1024 * 1024, compared with the size before compression.
constexpr uint64_t kMaxDecoded = 268435456;
} // namespace

// Takes the bytes by value so a caller can move a large buffer in. The entry is stored only after
// its checks pass, so a refused one leaves the list as it was.
bool SecureArchiveWriter::add(const std::string& path, std::vector<uint8_t> bytes, bool gzip, std::string* error)
{
    Entry entry;
    if (!canonicalResourcePath(path, &entry.canonical))
        return fail(error, "Archive entry path is unsafe: " + path);
    // Compares canonical forms, so two spellings that reduce to the same path count as duplicates.
    // The index identifies entries only by the hash of that path.
    for (const auto& e : _entries)
        if (e.canonical == entry.canonical)
            return fail(error, "Archive entry is listed twice: " + entry.canonical);
    if (bytes.size() > kMaxDecoded)
        return fail(error, "Archive entry is larger than 256 MiB: " + entry.canonical);
    entry.bytes = std::move(bytes);
    entry.gzip = gzip;
    _entries.push_back(std::move(entry));
    return true;
}

// Builds the archive in a local buffer and swaps it into the output at the end, so a failure
// leaves the caller's vector untouched.
bool SecureArchiveWriter::write(const std::array<uint8_t, 32>& masterKey, std::vector<uint8_t>* out,
                                std::string* error) const
{
    if (_entries.empty() || _entries.size() > 100000)
        return fail(error, "An archive holds 1 to 100,000 entries.");
    try {
        // Encoding comes before layout, since the total size and the offsets depend on the
        // compressed lengths.
        std::vector<std::vector<uint8_t>> encoded;
        uint64_t payloadBytes = 0;
        for (const auto& e : _entries) {
            encoded.push_back(e.gzip ? gzipBytes(e.bytes.data(), e.bytes.size()) : e.bytes);
            payloadBytes += encoded.back().size();
        }
        const uint64_t indexLength = _entries.size() * kRecord;
        const uint64_t total = kHeader + indexLength + payloadBytes;
        // Zero filling matters: header and record bytes not written below stay zero, and some of
        // them are covered by the seals.
        std::vector<uint8_t> archive(total, 0);
        uint8_t* h = archive.data();
        std::memcpy(h, "QARNSEC1", 8);
        cocos2d::ext::writeLe16(h + 8, 1);
        cocos2d::ext::writeLe16(h + 10, kHeader);
        cocos2d::ext::writeLe32(h + 16, _entries.size());
        cocos2d::ext::writeLe32(h + 20, kRecord);
        cocos2d::ext::writeLe64(h + 24, kHeader);
        cocos2d::ext::writeLe64(h + 32, indexLength);
        cocos2d::ext::writeLe64(h + 40, total);
        // One call fills two neighbouring fields: the 16-byte salt at 48 and the index's 12-byte
        // nonce at 64.
        randomBytes(h + 48, 16 + 12);
        const uint8_t* salt = h + 48;

        std::vector<uint8_t> index(indexLength, 0);
        // Payloads start right after the index and follow without gaps. With two entries the index
        // takes 208 bytes, so the first payload is at 304; if that is 10 bytes long, the second is
        // at 314.
        uint64_t offset = kHeader + indexLength;
        static const char kEntryInfo[] = "QARNSEC1/entry/";
        for (size_t i = 0; i < _entries.size(); ++i) {
            uint8_t* r = index.data() + i * kRecord;
            const auto& name = _entries[i].canonical;
            const auto hash = sha256Raw(reinterpret_cast<const uint8_t*>(name.data()), name.size());
            std::memcpy(r, hash.data(), 32);
            cocos2d::ext::writeLe64(r + 32, offset);
            cocos2d::ext::writeLe64(r + 40, encoded[i].size());
            cocos2d::ext::writeLe64(r + 48, _entries[i].bytes.size());
            cocos2d::ext::writeLe64(r + 56, encoded[i].size());
            r[64] = _entries[i].gzip ? 1 : 0;
            randomBytes(r + 72, 12);
            // The path hash is part of the derivation input, so each entry gets its own key from
            // the same master key and salt. The -1 drops the literal's terminating zero.
            uint8_t info[sizeof kEntryInfo - 1 + 32];
            std::memcpy(info, kEntryInfo, sizeof kEntryInfo - 1);
            std::memcpy(info + sizeof kEntryInfo - 1, hash.data(), 32);
            const auto key = hkdfSha256(masterKey, salt, 16, info, sizeof info);
            // The record's first 72 bytes are authenticated with the payload, so they must be
            // final before this call. The tag goes to 84, just behind the nonce at 72.
            gcmSeal(key, r + 72, r, 72, encoded[i].data(), encoded[i].size(), archive.data() + offset, r + 84);
            offset += encoded[i].size();
        }
        static const char kIndexInfo[] = "QARNSEC1/index";
        const auto indexKey =
            hkdfSha256(masterKey, salt, 16, reinterpret_cast<const uint8_t*>(kIndexInfo), sizeof kIndexInfo - 1);
        // Must follow the loop, which fills in the records. The first 76 header bytes, up to and
        // including the nonce, are bound to the index; the tag lands right after them.
        gcmSeal(indexKey, h + 64, h, 76, index.data(), index.size(), archive.data() + kHeader, h + 76);
        out->swap(archive);
        return true;
    } catch (const std::exception& e) {
        return fail(error, std::string("Cannot write secure archive: ") + e.what());
    }
}

bool SecureArchiveWriter::encryptPackage(const std::array<uint8_t, 32>& masterKey,
                                         const std::vector<uint8_t>& container, std::vector<uint8_t>* out,
                                         std::string* error)
{
    SecureArchiveWriter writer;
    // Stored without gzip; if adding fails, nothing is written and its message is kept.
    return writer.add("package.bin", container, false, error) && writer.write(masterKey, out, error);
}

} // namespace qarn::tools
