#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "KeyFile.h"
#include "ManifestWriter.h"

namespace qarn::tools {

// One asset of a content folder: the directory <folder>/<id>/ with its files, one package each.
// Without "asset.json" there, the type and kind are the folder name, the logical path is
// "/assets/<folder>/<id>.bin" and each file's role is its name up to the first ".".
struct ContentAsset {
    struct File {
        std::string name, role, mimeType, path;
        bool gzip = false;
    };
    std::string id;
    std::string folder;
    std::string type;
    std::string kind;
    std::string bundleId;
    std::string sourceGroup;
    std::string logicalPath;
    std::string encryption; // empty: the store's default
    bool shipped = false; // "shipped": true: the application package carries it too
    std::vector<File> files;
};

// Every <folder>/<id>/ directory under `dir`, in name order. "asset.json" may set "id", "type",
// "kind", "bundleId", "sourceGroup", "logicalPath", "encryption", "shipped" and per file (by "name")
// "role", "mimeType" and "gzip".
bool scanContentFolder(const std::string& dir, std::vector<ContentAsset>* out, std::string* error);

// The scrambled container of one asset; the same content always gives the same bytes.
bool buildContainer(const ContentAsset& asset, const KeyFile& keys, std::vector<uint8_t>* out, std::string* error);

struct DownloadStoreOptions {
    std::string version = "1";
    uint64_t sequence = 1;
    std::string encryption = "xor"; // or "aes-256-gcm-hkdf-sha256"
    bool hashes = true; // false: legacy items without a hash
};

// A downloaded store as the asset server serves it: packages under "objects/" (hashed) or
// "legacy/<version>/<type>/" (no hash), "manifest.json", its signed envelope "manifest.signed.json"
// (what the asset server's manifest endpoint serves), and "containers.json" mapping each logical
// path to its container's SHA-256 for the bootstrap builder.
bool buildDownloadStore(const std::string& contentDir, const std::string& outDir, const KeyFile& keys,
                        const DownloadStoreOptions& options, ManifestSpec* manifest, std::string* error);

struct BootstrapStoreOptions {
    std::string version = "bootstrap";
    bool hashes = true;
    // A download store built from the same content: items whose container is byte for byte the
    // same get its package hash as "sourceHash", which makes the shipped copy count as compatible.
    std::string fromStore;
    std::vector<std::pair<std::string, std::string>> extraEntries; // archive name, file path
    bool shippedOnly = false; // only the assets whose description says "shipped"
};

// "core.dat": "asset-content/manifest.json" and every package as "asset-content/<folder>/<id>.bin",
// plus the extra entries.
bool buildBootstrapStore(const std::string& contentDir, const std::string& outFile, const KeyFile& keys,
                         const BootstrapStoreOptions& options, ManifestSpec* manifest, std::string* error);

} // namespace qarn::tools
