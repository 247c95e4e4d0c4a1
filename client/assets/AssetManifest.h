#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qarn::assets {

struct AssetManifestFile {
    std::string name;
    std::string role;
    std::string mimeType;
    uint64_t size = 0;
};

struct AssetManifestItem {
    std::string id;
    std::string bundleId;
    std::string scope;
    std::string type;
    std::string kind;
    std::string sourceGroup;
    std::string logicalPath;
    std::string url;
    std::string encryption;
    std::string hash;
    std::string sourceHash;
    uint64_t size = 0;
    std::vector<AssetManifestFile> files;
};

struct AssetManifestPack {
    std::string type;
    std::string format;
    std::string url;
    std::string hash;
    uint64_t size = 0;
    uint64_t assetCount = 0;
    std::vector<std::string> assetHashes; // lower-cased
    // "assetHashes" was given (maybe empty): members are chosen by hash, never by type.
    bool hasAssetHashes = false;
};

// One content release: its packages and transport packs, with items found by logical path.
class AssetManifest {
public:
    uint64_t sequence = 0;
    std::string version;
    std::vector<AssetManifestPack> packs;
    std::vector<AssetManifestItem> assets;

    static bool parse(const std::string& text, AssetManifest* out, std::string* error);
    // May rebuild the path index; the owner keeps lookups from running at the same time.
    const AssetManifestItem* findByLogicalPath(const std::string& path) const;

    // Letters, digits, "-", "_" and "." only, and neither "." nor "..": safe as a path component.
    static bool isSafeComponent(const std::string& text);
    static std::string normalizeLogicalPath(const std::string& path);

private:
    mutable std::unordered_map<std::string, size_t> _pathIndex;
    mutable size_t _indexedCount = 0;
};

} // namespace qarn::assets
