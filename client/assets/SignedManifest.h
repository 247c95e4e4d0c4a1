#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::assets {

// The Ed25519 public key that signed manifests are checked against, compiled into the client.
std::array<uint8_t, 32> compiledManifestPublicKey();
// Whether the build carries a key at all (an all-zero key counts as none).
bool compiledManifestPublicKeyConfigured();

// The signed envelope that carries the asset manifest text from the server and in the cache.
class SignedManifest {
public:
    static bool verifyAndExtract(const std::string& envelope, const std::array<uint8_t, 32>& publicKey,
                                 std::string* payload, std::string* error);

    // Canonical Base64: standard alphabet, "=" padding, one line; true only when re-encoding the
    // decoded bytes gives back exactly `text`.
    static bool decodeCanonicalBase64(const std::string& text, std::vector<uint8_t>* out);
};

} // namespace qarn::assets
