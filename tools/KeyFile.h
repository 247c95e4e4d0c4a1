#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace qarn::tools {

// The build's secrets: shared by the client (compiled in) and the content tools.
struct KeyFile {
    std::array<uint8_t, 32> resourceMasterKey{};
    std::array<uint8_t, 25> packageXorKey{};
    std::array<uint8_t, 32> manifestPrivateKey{}; // Ed25519 seed
    std::array<uint8_t, 32> manifestPublicKey{};

    static KeyFile generate();
    std::string toJson() const;
    // Reads and checks a key file text; `out` is replaced only on success.
    static bool fromJson(const std::string& text, KeyFile* out, std::string* error);
    static bool load(const std::string& path, KeyFile* out, std::string* error);
    // Writes with owner-only permissions; refuses to replace an existing file.
    bool save(const std::string& path, std::string* error) const;
};

std::string toHex(const uint8_t* data, size_t size);
bool fromHex(const std::string& text, uint8_t* out, size_t size);

} // namespace qarn::tools
