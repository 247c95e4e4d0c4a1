/*
 * Resolves a logical path through a lazily loaded manifest to an item, and the item to a package
 * that is read, checked and parsed, and ends as a materialized asset or a texture. One mutex
 * guards the manifest, the verified hashes and both texture memories. Methods ending in Locked
 * expect the caller to hold it, and the others take it themselves, so they must not be called with
 * it held. It is free while packages are read and images decoded.
 */
#include "assets/BootstrapAssetManager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "assets/BootstrapResources.h"
#include "assets/Sha256.h"
#include "base/CCDirector.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace qarn::assets {

namespace {

bool fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

BootstrapAssetManager& BootstrapAssetManager::instance()
{
    static BootstrapAssetManager s_instance;
    return s_instance;
}

bool BootstrapAssetManager::ensureManifestLoadedLocked(std::string* error)
{
    if (_loaded)
        return true;
    std::string text;
    if (!BootstrapResources::instance().readString(kManifestEntry, &text, error))
        return false;
    // Parsed into a local first: a failed read or parse leaves _manifest and _loaded as they were,
    // and the next call tries again.
    AssetManifest manifest;
    if (!AssetManifest::parse(text, &manifest, error))
        return false;
    manifest.findByLogicalPath("/"); // builds the path index now, under the lock
    _manifest = std::move(manifest);
    _loaded = true;
    return true;
}

bool BootstrapAssetManager::ensureManifestLoaded(std::string* error)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return ensureManifestLoadedLocked(error);
}

bool BootstrapAssetManager::findItem(const std::string& path, AssetManifestItem* item, std::string* error)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!ensureManifestLoadedLocked(error))
        return false;
    const AssetManifestItem* found = _manifest.findByLogicalPath(path);
    if (!found)
        return fail(error, "Asset is not in the bootstrap manifest: " + path);
    *item = *found;
    return true;
}

// Turns an item's URL into its entry name in the archive, or an empty string when the URL is
// unusable. "/assets/ui/a.bin" gives "asset-content/ui/a.bin"; another prefix, nothing after the
// prefix, a backslash or ".." anywhere gives empty. The ".." test looks at plain text, so a name
// such as "a..b" is refused as well.
std::string BootstrapAssetManager::packageResourcePath(const AssetManifestItem& item)
{
    static const std::string prefix = "/assets/";
    if (item.url.compare(0, prefix.size(), prefix) != 0)
        return {};
    const std::string rest = item.url.substr(prefix.size());
    if (rest.empty() || rest.find("..") != std::string::npos || rest.find('\\') != std::string::npos)
        return {};
    return "asset-content/" + rest;
}

// A package's digest is made and compared until it has matched once in this process; later reads
// of the same hash skip it. A null `bundle` is allowed and makes the call a pure check.
bool BootstrapAssetManager::loadBundle(const AssetManifestItem& item, AssetBinBundle* bundle, std::string* error)
{
    const std::string resource = packageResourcePath(item);
    if (resource.empty())
        return fail(error, "Bootstrap package URL is invalid: " + item.url);
    // The comparison below is exact text, and the set is keyed by this text, so the manifest's
    // letter case must not matter.
    const std::string hash = lowerAsciiText(item.hash);
    // Without a hash in the manifest there is nothing to compare, so the digest is skipped;
    // parsing and the identity check still apply.
    bool verified = item.hash.empty();
    if (!verified) {
        // Held for the lookup only. Two threads may therefore both read and verify one package,
        // and the second insert changes nothing.
        std::lock_guard<std::mutex> lock(_mutex);
        verified = _verifiedHashes.count(hash) != 0;
    }
    ByteBuffer bytes;
    std::string digest;
    if (!BootstrapResources::instance().readBytes(resource, &bytes, error, verified ? nullptr : &digest))
        return false;
    if (!verified) {
        if (digest != hash)
            return fail(error, "Bootstrap package SHA-256 mismatch: " + item.id);
        std::lock_guard<std::mutex> lock(_mutex);
        _verifiedHashes.insert(hash);
    }
    AssetBinBundle parsed;
    if (!AssetBin::parse(bytes.data(), bytes.size(), &parsed, error))
        return false;
    if (!MaterializedAsset::identityMatches(item, parsed))
        return fail(error, "Bootstrap AssetBin identity mismatch: " + item.id);
    // Moved out after the last check, so a failed call leaves the caller's bundle untouched.
    if (bundle)
        *bundle = std::move(parsed);
    return true;
}

// Compares the shipped entry's sourceHash, not its own hash, with the hash of `item`; bundle id,
// kind and source group must agree too. An unknown path or an empty hash on either side is simply
// false and leaves `error` alone.
bool BootstrapAssetManager::containsCompatibleAsset(const AssetManifestItem& item, std::string* error)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!ensureManifestLoadedLocked(error))
        return false;
    const AssetManifestItem* shipped = _manifest.findByLogicalPath(item.logicalPath);
    if (!shipped || shipped->sourceHash.empty() || item.hash.empty())
        return false;
    return digestTextsEqual(shipped->sourceHash, item.hash) && shipped->bundleId == item.bundleId &&
        shipped->kind == item.kind && shipped->sourceGroup == item.sourceGroup;
}

bool BootstrapAssetManager::materializeByLogicalPath(const std::string& path, MaterializedAsset* out,
                                                     std::string* error)
{
    if (!out)
        return fail(error, "Bootstrap materialized asset output is null.");
    AssetManifestItem item;
    if (!findItem(path, &item, error))
        return false;
    AssetBinBundle bundle;
    if (!loadBundle(item, &bundle, error))
        return false;
    return MaterializedAsset::fromBundle(item, std::move(bundle), "Bootstrap AssetBin contains a duplicate file name: ",
                                         "Bootstrap AssetBin contains a duplicate file role: ", out, error);
}

std::string BootstrapAssetManager::textureKey(const AssetManifestItem& item, const std::string& role)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return textureKeyLocked(item, role);
}

std::string BootstrapAssetManager::textureKeyLocked(const AssetManifestItem& item, const std::string& role) const
{
    std::string key = kTextureKeyPrefix;
    if (item.hash.empty())
        key += _manifest.version + "/" + item.type + "/" + item.id;
    else
        key += item.hash;
    key += '/';
    key += role;
    return key;
}

// Tries the cheapest way first: the texture remembered for this path and role, then one remembered
// under the asset's key, and only then reading, decoding and creating it.
cocos2d::Texture2D* BootstrapAssetManager::loadTextureByLogicalPath(const std::string& path, const std::string& role,
                                                                    std::string* error)
{
    auto* director = cocos2d::Director::getInstance();
    cocos2d::TextureCache* cache = director ? director->getTextureCache() : nullptr;
    AssetManifestItem item;
    std::string key;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Dialogs ask for the same pictures on every opening: a texture made before is found by the
        // path as asked, without the manifest.
        if (cache) {
            const auto made = _madeTextures.find(path);
            if (made != _madeTextures.end())
                for (MadeTexture& texture : made->second)
                    if (texture.role == role) {
                        const uint64_t stamp = cocos2d::TextureCache::removalStamp();
                        // With the same cache and stamp the stored pointer still holds. Otherwise
                        // it may be stale and must not be used before the cache has been asked
                        // again.
                        if (texture.cache == cache && texture.stamp == stamp)
                            return texture.texture;
                        // A null answer falls through to the lookups below and, if need be, to a
                        // new load, which refreshes this same entry.
                        if (cocos2d::Texture2D* cached = cachedTexture(cache, texture.key, texture.texture)) {
                            texture.cache = cache;
                            texture.texture = cached;
                            texture.stamp = stamp;
                            return cached;
                        }
                    }
        }
        if (!ensureManifestLoadedLocked(error))
            return nullptr;
        const AssetManifestItem* found = _manifest.findByLogicalPath(path);
        if (!found) {
            fail(error, "Asset is not in the bootstrap manifest: " + path);
            return nullptr;
        }
        key = textureKeyLocked(*found, role);
        // Another path with the same hash may have made this texture. It is then remembered for
        // this path too, so the next request ends at the first lookup.
        if (cache)
            if (cocos2d::Texture2D* cached = _textures.find(cache, key)) {
                rememberTextureLocked(path, role, key, cache, cached);
                return cached;
            }
        // Copied out because the lock ends with this block: loadBundle takes the same mutex and
        // would deadlock if it were still held.
        item = *found;
    }
    // Tested this late so that a path unknown to the manifest is reported as such even when there
    // is no cache.
    if (!cache) {
        fail(error, "Cannot create bootstrap texture: " + item.id);
        return nullptr;
    }
    AssetBinBundle bundle;
    if (!loadBundle(item, &bundle, error))
        return nullptr;
    const AssetBinFile* file = nullptr;
    for (const auto& candidate : bundle.files) {
        if (candidate.role == role) {
            file = &candidate;
            break;
        }
    }
    if (!file) {
        fail(error, "Bootstrap asset role is missing: " + item.id + "/" + role);
        return nullptr;
    }
    // A new cocos2d object starts with one reference held by its creator, so the decode failure
    // and the normal path both have to release it.
    auto* image = new (std::nothrow) cocos2d::Image();
    if (!image) {
        fail(error, "Cannot allocate bootstrap image: " + item.id);
        return nullptr;
    }
    if (!image->initWithImageData(file->bytes.data(), static_cast<ssize_t>(file->bytes.size()))) {
        image->release();
        fail(error, "Cannot decode bootstrap image in memory: " + item.id);
        return nullptr;
    }
    cocos2d::Texture2D* texture = cache->addImage(image, key);
    image->release();
    if (!texture) {
        fail(error, "Cannot create bootstrap texture: " + item.id);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _textures.remember(cache, key, texture);
    rememberTextureLocked(path, role, key, cache, texture);
    return texture;
}

void BootstrapAssetManager::rememberTextureLocked(const std::string& path, const std::string& role,
                                                  const std::string& key, cocos2d::TextureCache* cache,
                                                  cocos2d::Texture2D* texture)
{
    auto& made = _madeTextures[path];
    auto found = std::find_if(made.begin(), made.end(), [&](const MadeTexture& m) { return m.role == role; });
    // An existing entry keeps its key and only has the place where the texture was found renewed.
    if (found == made.end())
        found = made.insert(made.end(), MadeTexture{role, key});
    found->cache = cache;
    found->texture = texture;
    // Taken while the texture is known to be in the cache, so that a later removal makes the entry
    // look stale.
    found->stamp = cocos2d::TextureCache::removalStamp();
}

} // namespace qarn::assets
