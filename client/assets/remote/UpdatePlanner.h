#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "assets/AssetManifest.h"
#include "assets/remote/UpdatePlan.h"

namespace qarn::assets {

// The rules of an update check that need no network: reading the server's manifest, refusing
// what the client cannot or must not take, and working out what to download.
class UpdatePlanner {
public:
    static constexpr uint64_t kMinPackMemberBytes = 1048576;
    static constexpr size_t kMinTypePackMembers = 16;

    // Only a signed envelope is accepted from the server.
    static bool readRemoteManifest(const std::string& text, AssetManifest* out, std::string* error);
    // Encryptions, the release sequence of secure manifests, and rollbacks below `cachedSequence`.
    static bool validate(const AssetManifest& manifest, uint64_t cachedSequence, std::string* error);

    // `needed` tells whether an item has to be downloaded; `stillCurrent` is asked before each item
    // and pack, and a false answer stops planning (the result is then false and `out` untouched).
    static bool plan(const AssetManifest& manifest, const std::function<bool(const AssetManifestItem&)>& needed,
                     const std::function<bool()>& stillCurrent, UpdatePlan* out);

    // De-duplication key of a needed package: its lower-cased hash, or type ":" id without one.
    static std::string dedupKey(const AssetManifestItem& item);
};

} // namespace qarn::assets
