#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/LargeBuffer.h"

namespace qarn::assets {

// Reader of "QARNSEC1" archives: named resources, each encrypted (and optionally gzip-compressed)
// on its own, behind an encrypted index keyed by the SHA-256 of the canonical resource path.
class SecureArchive {
public:
    static constexpr size_t kHeaderSize = 96;
    static constexpr size_t kRecordSize = 104;
    static constexpr size_t kRecordAadSize = 72;
    static constexpr uint32_t kMaxEntries = 100000;
    static constexpr uint64_t kMaxDecodedSize = 268435456;

    struct Entry {
        std::array<uint8_t, 32> pathHash{};
        uint64_t payloadOffset = 0;
        uint64_t storedLength = 0;
        uint64_t decodedSize = 0;
        uint64_t encodedSize = 0;
        uint8_t compression = 0;
        std::array<uint8_t, 12> iv{};
        std::array<uint8_t, 16> tag{};
        std::array<uint8_t, kRecordAadSize> record{};
    };

    bool open(const uint8_t* data, size_t size, const std::array<uint8_t, 32>& masterKey, std::string* error);
    // The same, keeping `bytes` themselves as the archive's copy (left empty on failure).
    bool open(ByteBuffer bytes, const std::array<uint8_t, 32>& masterKey, std::string* error);
    // With `sha256`, also the lower-case hex SHA-256 of what `out` receives, made as it is decrypted.
    bool read(const std::string& path, ByteBuffer* out, std::string* error, std::string* sha256 = nullptr) const;

    // Lower-cased, "/"-joined form of a resource path; false when the path is empty or unsafe.
    static bool canonicalPath(const std::string& path, std::string* out);

    size_t entryCount() const { return _entries.size(); }

private:
    void clear();
    // Checks the header and reads the index of the archive at `data`; on success keeps the key, the
    // salt and the entries, but not the bytes.
    bool openIndex(const uint8_t* data, size_t size, const std::array<uint8_t, 32>& masterKey, std::string* error);

    ByteBuffer _bytes;
    std::array<uint8_t, 32> _masterKey{};
    std::array<uint8_t, 16> _salt{};
    std::unordered_map<std::string, Entry> _entries; // keyed by the 32 raw path-hash bytes
};

} // namespace qarn::assets
