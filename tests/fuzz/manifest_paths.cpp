// The manifest as the update check and the cache read it: the server's body as it came, and the
// same bytes signed with the build's key (so the fuzzer reaches the manifest rules behind the
// signature), through the remote reader, validation and planning; the cached reader on both; and
// the "client update required" reply of a refused check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "KeyFile.h"
#include "ManifestWriter.h"
#include "TestPaths.h"
#include "assets/AssetManifest.h"
#include "assets/RemoteAssetManager.h"
#include "assets/remote/AssetCheckRules.h"
#include "assets/remote/UpdatePlanner.h"

namespace assets = qarn::assets;

namespace {

const qarn::tools::KeyFile& buildKeys()
{
    static const qarn::tools::KeyFile keys = [] {
        qarn::tools::KeyFile k;
        std::string error;
        if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &k, &error))
            std::abort(); // without the build's key nothing behind the signature is reached
        return k;
    }();
    return keys;
}

// Reads a server body the way the check does; true when it would plan an update.
bool checkRemote(const std::string& body, uint64_t cachedSequence)
{
    assets::AssetManifest manifest;
    std::string error;
    if (!assets::UpdatePlanner::readRemoteManifest(body, &manifest, &error)) {
        if (error.empty())
            std::abort(); // a refusal always says why
        return false;
    }
    if (!assets::UpdatePlanner::validate(manifest, cachedSequence, &error))
        return false;
    size_t asked = 0;
    assets::UpdatePlan plan;
    const bool planned = assets::UpdatePlanner::plan(
        manifest, [&asked](const assets::AssetManifestItem& item) { return ++asked % 3 != 0 || item.size == 0; },
        [] { return true; }, &plan);
    if (!planned || plan.info.totalAssets != manifest.assets.size() || plan.info.pendingAssets > manifest.assets.size())
        std::abort();
    for (const auto& pack : plan.packs)
        for (size_t index : pack.assetIndexes)
            if (index >= manifest.assets.size())
                std::abort();
    for (size_t index : plan.assetIndexes)
        if (index >= manifest.assets.size())
            std::abort();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string signedBody = qarn::tools::signManifestEnvelope(body, buildKeys());
    const uint64_t cachedSequence = size == 0 ? 0 : data[0] % 4;

    checkRemote(body, cachedSequence);
    assets::AssetManifest parsed;
    const bool parses = assets::AssetManifest::parse(body, &parsed, nullptr);
    // Signed with the build's key, a body is taken exactly when it is a manifest.
    assets::AssetManifest fromEnvelope;
    std::string error;
    if (assets::UpdatePlanner::readRemoteManifest(signedBody, &fromEnvelope, &error) != parses)
        std::abort();
    if (parses)
        checkRemote(signedBody, cachedSequence);

    bool verified = true;
    assets::AssetManifest cached;
    if (assets::RemoteAssetManager::readCachedManifest(body, &cached, &error, &verified)) {
        for (const auto& item : cached.assets)
            if (!verified && item.encryption != "xor")
                std::abort(); // an unsigned cache may name only the legacy packages
    }
    verified = false;
    if (assets::RemoteAssetManager::readCachedManifest(signedBody, &cached, &error, &verified) != parses ||
        (parses && !verified))
        std::abort();

    std::string message;
    if (assets::checkrules::clientUpdateRequiredMessage(426, std::vector<uint8_t>(body.begin(), body.end()),
                                                        &message) &&
        message.rfind("CLIENT_UPDATE_REQUIRED|", 0) != 0)
        std::abort();
    return 0;
}
