#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::assets {

// The "QRNP" authenticated-encryption wrapper of private files, keyed per file from the resource
// master key, a random salt and the caller's purpose text.
class LocalPrivateFile {
public:
    static constexpr size_t kHeaderSize = 53;
    static constexpr size_t kMaxPlaintext = 16 * 1024 * 1024;

    static bool isEncrypted(const uint8_t* data, size_t size);
    static bool encrypt(const uint8_t* data, size_t size, const std::string& purpose, std::vector<uint8_t>* out);
    static bool decrypt(const uint8_t* data, size_t size, const std::string& purpose, std::vector<uint8_t>* out);
};

} // namespace qarn::assets
