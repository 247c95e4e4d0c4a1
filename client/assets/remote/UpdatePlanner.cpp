/*
 * Handles the parts of an update check that need no network, in three steps the caller runs in
 * order: read and verify the manifest text, validate its contents, then plan the download. The
 * steps share no state, and planning does not repeat the checks of validation. Planning collects
 * the needed packages first, lets transport packs claim as many as pay off, and leaves the
 * remainder as single downloads.
 */
#include "assets/remote/UpdatePlanner.h"

#include <algorithm>
#include <unordered_set>

#include "assets/Sha256.h"
#include "assets/SignedManifest.h"
#include "localization/LocalizedText.h"

namespace qarn::assets {

namespace {
constexpr const char* kSecureEncryption = "aes-256-gcm-hkdf-sha256";

bool planFailed(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

bool UpdatePlanner::readRemoteManifest(const std::string& text, AssetManifest* out, std::string* error)
{
    if (!compiledManifestPublicKeyConfigured())
        return planFailed(error, localization::localVi[localization::vi::kManifestKeyMissing]);
    // The payload is parsed only after its signature has been verified, so unverified text never
    // reaches the manifest parser.
    std::string payload;
    if (!SignedManifest::verifyAndExtract(text, compiledManifestPublicKey(), &payload, error))
        return false;
    return AssetManifest::parse(payload, out, error);
}

bool UpdatePlanner::validate(const AssetManifest& manifest, uint64_t cachedSequence, std::string* error)
{
    bool secure = false;
    for (const auto& item : manifest.assets) {
        if (item.encryption != "xor" && item.encryption != kSecureEncryption)
            return planFailed(error,
                        std::string(localization::localVi[localization::vi::kUnsupportedEncryption]) + item.encryption +
                            "': " + item.id);
        // One securely encrypted item is enough to make the whole manifest need a sequence.
        secure = secure || item.encryption == kSecureEncryption;
    }
    if (secure && manifest.sequence == 0)
        return planFailed(error, localization::localVi[localization::vi::kSecureManifestWithoutSequence]);
    // A cached sequence of 0 switches this check off. With 7 cached, 7 and 8 pass, while 6 is
    // refused.
    if (cachedSequence != 0 && manifest.sequence < cachedSequence)
        return planFailed(error, localization::localVi[localization::vi::kManifestRollback]);
    return true;
}

std::string UpdatePlanner::dedupKey(const AssetManifestItem& item)
{
    return item.hash.empty() ? item.type + ":" + item.id : lowerAsciiText(item.hash);
}

bool UpdatePlanner::plan(const AssetManifest& manifest, const std::function<bool(const AssetManifestItem&)>& needed,
                         const std::function<bool()>& stillCurrent, UpdatePlan* out)
{
    // An empty stillCurrent means planning is never interrupted.
    const auto current = [&] { return !stillCurrent || stillCurrent(); };
    UpdatePlan plan;
    std::vector<size_t> wanted;
    std::unordered_set<std::string> keys;
    for (size_t i = 0; i < manifest.assets.size(); ++i) {
        if (!current())
            return false;
        const auto& item = manifest.assets[i];
        if (!needed(item))
            continue;
        // The first item with a key wins; later ones with the same hash are dropped, so one
        // content is not planned twice.
        if (keys.insert(dedupKey(item)).second)
            wanted.push_back(i);
    }

    // Indexed by position in the manifest, like the values in wanted, not by position in wanted.
    std::vector<bool> covered(manifest.assets.size(), false);
    for (const auto& pack : manifest.packs) {
        if (!current())
            return false;
        const bool byHash = pack.hasAssetHashes;
        std::unordered_set<std::string> hashes;
        for (const auto& hash : pack.assetHashes)
            hashes.insert(lowerAsciiText(hash));
        PendingPack chosen;
        chosen.pack = pack;
        // Sums only the members still needed, for the test below: 2 MiB of them justify a pack of
        // up to 6 MiB, while under 1 MiB justifies none. A pack matched by type also needs 16
        // members.
        uint64_t memberBytes = 0;
        for (size_t index : wanted) {
            const auto& item = manifest.assets[index];
            const bool member = byHash ? hashes.count(lowerAsciiText(item.hash)) != 0 : item.type == pack.type;
            if (!member)
                continue;
            chosen.assetIndexes.push_back(index);
            memberBytes += item.size;
        }
        // A pack is worth it only when it carries enough of what is missing.
        if ((!byHash && chosen.assetIndexes.size() < kMinTypePackMembers) || memberBytes < kMinPackMemberBytes ||
            memberBytes * 3 < pack.size)
            continue;
        for (size_t index : chosen.assetIndexes)
            covered[index] = true;
        plan.info.pendingBytes += pack.size;
        plan.packs.push_back(std::move(chosen));
    }
    // Stable, so packs of equal size keep their manifest order.
    std::stable_sort(plan.packs.begin(), plan.packs.end(),
                     [](const PendingPack& a, const PendingPack& b) { return a.pack.size < b.pack.size; });

    for (size_t index : wanted) {
        if (covered[index])
            continue;
        plan.assetIndexes.push_back(index);
        plan.info.pendingBytes += manifest.assets[index].size;
    }
    plan.info.version = manifest.version;
    plan.info.totalAssets = manifest.assets.size();
    // Counts every distinct needed package, whether a pack carries it or not, whereas pendingBytes
    // counts a chosen pack at its full size.
    plan.info.pendingAssets = wanted.size();
    *out = std::move(plan);
    return true;
}

} // namespace qarn::assets
