#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"

namespace qarn::core {

// File plumbing shared by the small state files under the data root: path building, whole-file
// reads, the FNV-1a checksum of their layout and the crash-safe replacement of a file.
class LocalStateFile {
public:
    enum class ReplaceResult { Ok, WriteFailed, RenameFailed };

    using RenameFunction = std::function<int(const char* from, const char* to)>;

    // Root with backslashes turned into slashes and a trailing slash, then the file name;
    // empty when the root is empty.
    static std::string pathUnder(const std::string& root, const std::string& fileName);

    static bool exists(const std::string& path);
    static bool readAll(const std::string& path, std::vector<uint8_t>* out);

    // Creates every directory of the path up to its last slash (mode 0700).
    static bool createParentDirectories(const std::string& path);

    // Writes path + ".part", flushes and syncs it, then renames it over the path. The old file
    // stays untouched until the rename succeeds; a failed step removes the ".part" file.
    static ReplaceResult replace(const std::string& path, const uint8_t* data, size_t size, unsigned int mode = 0600);

    // Test seam: the rename used by replace and moveAside; an empty function restores rename(2).
    static void setRenameFunction(RenameFunction function);
    static int renameFile(const std::string& from, const std::string& to);

    static bool removeFile(const std::string& path);

    static uint32_t fnv1a(const uint8_t* data, size_t size);
};

// The FNV-1a checksum (u32) that ends every state file.
constexpr size_t kChecksumSize = 4;

// Appends the FNV-1a checksum of everything written so far.
inline void appendChecksum(std::vector<uint8_t>& out)
{
    cocos2d::ext::appendLe32(out, LocalStateFile::fnv1a(out.data(), out.size()));
}
// Whether the last four bytes hold the checksum of the bytes before them.
inline bool checksumMatches(const std::vector<uint8_t>& content)
{
    if (content.size() < kChecksumSize)
        return false;
    const size_t body = content.size() - kChecksumSize;
    return cocos2d::ext::readLe32(content.data() + body) == LocalStateFile::fnv1a(content.data(), body);
}

} // namespace qarn::core
