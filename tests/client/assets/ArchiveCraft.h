/*
 * Builds a complete sealed archive in memory from a list of records. The layout is a 96-byte
 * header, an index of 104 bytes per record, then the encrypted payloads back to back.
 * `Archive::build` fills each index record, seals its payload under a key derived from the path
 * hash, and seals the index last, once all records are complete. The deltas and reserved bytes go
 * in before sealing, so a reader meets wrong values whose authentication tags still match.
 */
#pragma once
// Builds "QARNSEC1" archives field by field, so tests can put any value in any place and still
// seal the index and payloads correctly.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ToolCrypto.h"
#include "platform/ByteOrder.h"

namespace craft {

// Any width: tests write out-of-range values into fields on purpose.
inline void putLe(uint8_t* p, uint64_t v, int width)
{
    // Widths 2 and 4 keep only the low bytes, so a count of -1 is stored in four bytes as
    // 0xFFFFFFFF. Other widths write eight bytes.
    switch (width) {
    case 2: cocos2d::ext::writeLe16(p, static_cast<uint16_t>(v)); break;
    case 4: cocos2d::ext::writeLe32(p, static_cast<uint32_t>(v)); break;
    default: cocos2d::ext::writeLe64(p, v); break;
    }
}

struct Record {
    std::string path; // hashed after canonicalisation unless `rawHash` is set
    std::vector<uint8_t> encoded; // payload bytes before encryption
    uint64_t decodedSize = 0;
    uint8_t compression = 0;
    bool hasRawHash = false;
    std::array<uint8_t, 32> rawHash{};
    int64_t offsetDelta = 0; // added to the correct payload offset
    int64_t encodedDelta = 0; // added to the encoded-size field only
    uint8_t reservedByte = 0; // written at record offset 65
    uint8_t tailReservedByte = 0; // written at record offset 100
};

struct Archive {
    std::vector<Record> records;
    std::array<uint8_t, 32> key{};
    uint16_t version = 1;
    // Added to the header's record count and total size only; the real layout does not move.
    int64_t countDelta = 0;
    int64_t sizeDelta = 0;

    std::vector<uint8_t> build() const
    {
        const size_t count = records.size();
        const uint64_t indexLength = count * 104;
        uint64_t payload = 0;
        for (const auto& r : records)
            payload += r.encoded.size();
        // Two records of 5 and 3 bytes give an index of 208 bytes and a total of 96 + 208 + 8 =
        // 312, with payloads at 304 and 309.
        const uint64_t total = 96 + indexLength + payload;
        std::vector<uint8_t> out(total, 0);
        uint8_t* h = out.data();
        std::memcpy(h, "QARNSEC1", 8);
        putLe(h + 8, version, 2);
        putLe(h + 10, 96, 2);
        putLe(h + 16, uint64_t(int64_t(count) + countDelta), 4);
        putLe(h + 20, 104, 4);
        putLe(h + 24, 96, 8);
        putLe(h + 32, indexLength, 8);
        putLe(h + 40, uint64_t(int64_t(total) + sizeDelta), 8);
        // Fixed bytes keep builds repeatable. The first 16, at offset 48, are the salt for both
        // key derivations, and the last 12, at offset 64, are the nonce of the index seal.
        for (int i = 0; i < 28; ++i)
            h[48 + i] = static_cast<uint8_t>(0x30 + i);
        std::vector<uint8_t> index(indexLength, 0);
        uint64_t offset = 96 + indexLength;
        for (size_t i = 0; i < count; ++i) {
            const Record& rec = records[i];
            uint8_t* r = index.data() + i * 104;
            std::array<uint8_t, 32> hash = rec.rawHash;
            if (!rec.hasRawHash) {
                std::string canonical;
                qarn::tools::canonicalResourcePath(rec.path, &canonical);
                hash = qarn::tools::sha256Raw(reinterpret_cast<const uint8_t*>(canonical.data()), canonical.size());
            }
            std::memcpy(r, hash.data(), 32);
            putLe(r + 32, uint64_t(int64_t(offset) + rec.offsetDelta), 8);
            putLe(r + 40, rec.encoded.size(), 8);
            putLe(r + 48, rec.decodedSize, 8);
            putLe(r + 56, uint64_t(int64_t(rec.encoded.size()) + rec.encodedDelta), 8);
            r[64] = rec.compression;
            r[65] = rec.reservedByte;
            r[100] = rec.tailReservedByte;
            // The entry's nonce differs between neighbouring records: record 0 gets 0 to 11,
            // record 1 gets 13 to 24.
            for (int b = 0; b < 12; ++b)
                r[72 + b] = static_cast<uint8_t>(i * 13 + b);
            uint8_t info[15 + 32];
            std::memcpy(info, "QARNSEC1/entry/", 15);
            std::memcpy(info + 15, hash.data(), 32);
            const auto entryKey = qarn::tools::hkdfSha256(key, h + 48, 16, info, sizeof info);
            // The record's first 72 bytes are authenticated with the payload, so the hash, offset,
            // sizes, compression and byte 65 must be written before this call. The tag goes to
            // offset 84 of the record. Byte 100 lies outside that range and is covered by the
            // index seal alone.
            qarn::tools::gcmSeal(entryKey, r + 72, r, 72, rec.encoded.data(), rec.encoded.size(), out.data() + offset,
                                 r + 84);
            offset += rec.encoded.size();
        }
        const auto indexKey =
            qarn::tools::hkdfSha256(key, h + 48, 16, reinterpret_cast<const uint8_t*>("QARNSEC1/index"), 14);
        // Has to follow the loop, which is still writing tags into the index. The header's first
        // 76 bytes are authenticated here, so the version, count and size fields must be final;
        // the tag follows them at offset 76.
        qarn::tools::gcmSeal(indexKey, h + 64, h, 76, index.data(), index.size(), out.data() + 96, h + 76);
        return out;
    }
};

inline std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

inline Record plainRecord(const std::string& path, const std::string& content)
{
    Record r;
    r.path = path;
    // The content is stored uncompressed, so the encoded and decoded sizes agree.
    r.encoded = bytes(content);
    r.decodedSize = content.size();
    return r;
}

} // namespace craft
