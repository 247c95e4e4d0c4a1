/*
 * Keeps decoded timelines under an estimated memory limit by dropping the least recently used.
 * Four process-wide values must change together: the entries, the path index, the byte total and
 * the use serial. insertSharedAnimation and pruneSharedAnimationCache keep the total in step with
 * the entries, so code that adds or erases entries directly must adjust it too.
 */
#include "animation/SharedAnimationCache.h"

#include <limits>

#include "assets/MaterializedAsset.h"
#include "base/CCDirector.h"
#include "renderer/CCTextureCache.h"

namespace qarn::animation {

// Created on first use and never destroyed: entries hold engine objects that must not be
// released after the engine has gone at exit.
std::unordered_map<std::string, CachedAnimation>& sharedAnimationCache()
{
    static auto* cache = new std::unordered_map<std::string, CachedAnimation>();
    return *cache;
}

std::unordered_map<std::string, std::string>& logicalPathAnimationCache()
{
    static auto* index = new std::unordered_map<std::string, std::string>();
    return *index;
}

uint64_t& sharedAnimationCacheBytes()
{
    static uint64_t bytes = 0;
    return bytes;
}

uint64_t& sharedAnimationUseSerial()
{
    static uint64_t serial = 0;
    return serial;
}

std::string animationCacheKey(const assets::MaterializedAsset& asset)
{
    return asset.assetId + "|" + asset.sourceGroup + "|" + asset.bundleId;
}

uint64_t estimatedResidentTextureBytes(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    const auto w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
    // Dividing the maximum instead of multiplying the sides keeps the test itself from
    // overflowing. A 1024 x 512 picture counts as 2097152 bytes, so 64 of them exactly reach the
    // cache limit and one more starts eviction.
    if (w > std::numeric_limits<uint64_t>::max() / 4 / h)
        return 0;
    return w * 4 * h;
}

// The serial is raised before it is stored, so the first touch gives 1, above the 0 of an entry
// that was never touched.
void touchCachedAnimation(CachedAnimation& entry) { entry.lastUse = ++sharedAnimationUseSerial(); }

CachedAnimation* findAnimationByLogicalPath(const std::string& logicalPath)
{
    const auto& index = logicalPathAnimationCache();
    const auto mapped = index.find(logicalPath);
    if (mapped == index.end())
        return nullptr;
    auto& cache = sharedAnimationCache();
    const auto entry = cache.find(mapped->second);
    return entry == cache.end() ? nullptr : &entry->second;
}

bool pruneSharedAnimationCache(const std::string& sparedKey)
{
    auto& cache = sharedAnimationCache();
    auto& total = sharedAnimationCacheBytes();
    bool evicted = false;
    // The last entry stays even when it alone exceeds the limit, so one oversized timeline can
    // still be cached.
    while (total > kSharedAnimationCacheLimit && cache.size() > 1) {
        auto oldest = cache.end();
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->first == sparedKey)
                continue;
            if (oldest == cache.end() || it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        }
        if (oldest == cache.end())
            break;
        total = oldest->second.bytes > total ? 0 : total - oldest->second.bytes;
        // The key is copied because erasing the entry destroys the string it refers to, and the
        // index sweep below still needs it.
        const std::string key = oldest->first;
        // The atlas stays in the engine's texture cache until unused textures are removed and no
        // player shows it any more.
        cache.erase(oldest);
        auto& index = logicalPathAnimationCache();
        for (auto it = index.begin(); it != index.end();)
            it = it->second == key ? index.erase(it) : std::next(it);
        evicted = true;
    }
    return evicted;
}

void insertSharedAnimation(const std::string& key, CachedAnimation entry)
{
    auto& cache = sharedAnimationCache();
    auto& total = sharedAnimationCacheBytes();
    touchCachedAnimation(entry);
    // Replacing a key takes the old entry's bytes off first; otherwise they would be counted
    // twice. Paths leading to the key stay valid, since the index stores keys and not entries.
    if (auto existing = cache.find(key); existing != cache.end()) {
        total = existing->second.bytes > total ? 0 : total - existing->second.bytes;
        cache.erase(existing);
    }
    total += entry.bytes;
    cache.emplace(key, std::move(entry));
    if (pruneSharedAnimationCache(key))
        cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

} // namespace qarn::animation
