#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "assets/SecureArchive.h"

namespace qarn::assets {

// The client's 32-byte resource master key, the root of every key the client derives. Rebuilt from
// two compiled halves on every call, so the whole key never sits in the binary.
std::array<uint8_t, 32> compiledResourceMasterKey();
bool compiledResourceMasterKeyConfigured();

// Process-wide reader of the bootstrap archive "core.dat" shipped in the application package.
// Opened lazily on first read; a failed open is retried on the next read, and a missing archive as
// soon as the file is there.
class BootstrapResources {
public:
    static BootstrapResources& instance();
    // A reader of its own, for code that must not share the process-wide one's open archive.
    BootstrapResources() = default;

    // With `sha256`, also the hex SHA-256 of the bytes, made while they are decrypted.
    bool readBytes(const std::string& name, ByteBuffer* out, std::string* error, std::string* sha256 = nullptr);
    bool readString(const std::string& name, std::string* out, std::string* error);
    bool initializeSecureArchive(std::string* error);
    // How often `name` was read, so that repeated work on the game thread shows.
    size_t readCount(const std::string& name);

private:
    bool openLocked(std::string* error);

    std::mutex _mutex;
    SecureArchive _archive;
    bool _opened = false;
    bool _missing = false; // the last open found no file
    std::map<std::string, size_t> _reads;
};

} // namespace qarn::assets
