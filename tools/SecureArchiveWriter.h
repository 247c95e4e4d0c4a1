#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools {

// Writes "QARNSEC1" archives: the bootstrap "core.dat" and encrypted asset packages.
class SecureArchiveWriter {
public:
    // `gzip` stores the entry compressed. Paths are stored under their canonical form.
    bool add(const std::string& path, std::vector<uint8_t> bytes, bool gzip, std::string* error);
    bool write(const std::array<uint8_t, 32>& masterKey, std::vector<uint8_t>* out, std::string* error) const;
    size_t size() const { return _entries.size(); }

    // An encrypted package: an archive whose one member "package.bin" holds the container.
    static bool encryptPackage(const std::array<uint8_t, 32>& masterKey, const std::vector<uint8_t>& container,
                               std::vector<uint8_t>* out, std::string* error);

private:
    struct Entry {
        std::string canonical;
        std::vector<uint8_t> bytes;
        bool gzip = false;
    };
    std::vector<Entry> _entries;
};

} // namespace qarn::tools
