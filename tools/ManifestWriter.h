#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KeyFile.h"

namespace qarn::tools {

// The asset manifest document as the tools write it (compact JSON, members in a fixed order).
struct ManifestSpec {
    struct File {
        std::string name, role, mimeType;
        uint64_t size = 0;
    };
    struct Item {
        std::string id;
        std::optional<std::string> bundleId;
        std::string scope = "global";
        std::string type;
        std::optional<std::string> kind;
        std::optional<std::string> sourceGroup;
        std::optional<std::string> logicalPath;
        std::string url;
        std::string encryption = "xor";
        std::string hash;
        std::string sourceHash;
        uint64_t size = 0;
        std::vector<File> files;
    };
    struct Pack {
        std::string type;
        std::string format = "qarn-pack-v1";
        std::string url;
        std::string hash;
        uint64_t size = 0;
        uint64_t assetCount = 0;
        std::optional<std::vector<std::string>> assetHashes;
    };
    uint64_t sequence = 0;
    std::string version;
    std::vector<Item> assets;
    std::vector<Pack> packs;

    std::string toJson() const;
    // Whether the client reads this manifest: the rules of its manifest reader (names that become
    // paths are safe, required texts are there, hashes are SHA-256 texts, pack member lists are
    // whole and distinct, every text is UTF-8). `error` names the first fault.
    bool validate(std::string* error) const;
    // Reads a recipe: a manifest document whose items may name a "package" file (hash and size are
    // filled from it, relative paths taken from `baseDir`), a "sourcePackage" (fills "sourceHash")
    // and, for the bootstrap manifest, a "name" under "asset-content/" (fills "url").
    static bool fromRecipe(const std::string& text, const std::string& baseDir, bool bootstrap, ManifestSpec* out,
                           std::string* error);
};

// The signed envelope around a manifest text, signed with the key file's Ed25519 private key.
std::string signManifestEnvelope(const std::string& manifestText, const KeyFile& keys);
std::string manifestKeyId(const KeyFile& keys);

} // namespace qarn::tools
