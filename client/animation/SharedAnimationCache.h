#pragma once
// The process-wide cache of decoded animation timelines behind BinAnimationPlayer's static
// operations: timelines by cache key, logical paths to keys, the estimated texture memory they
// keep alive and the use serial that orders them for eviction. Game thread only.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "2d/CCSpriteFrame.h"
#include "base/CCVector.h"

namespace qarn::assets {
struct MaterializedAsset;
}

namespace qarn::animation {

struct CachedAnimation {
    cocos2d::Vector<cocos2d::SpriteFrame*> frames;
    float frameRate = 30.0f;
    uint64_t bytes = 0;
    uint64_t lastUse = 0;
};

// Above this estimate, least recently used timelines are dropped.
inline constexpr uint64_t kSharedAnimationCacheLimit = 134217728;

std::unordered_map<std::string, CachedAnimation>& sharedAnimationCache();
std::unordered_map<std::string, std::string>& logicalPathAnimationCache();
uint64_t& sharedAnimationCacheBytes();
uint64_t& sharedAnimationUseSerial();

// Asset id + "|" + source group + "|" + bundle id.
std::string animationCacheKey(const assets::MaterializedAsset& asset);
// Width x height x 4 whatever the pixel format; 0 for an empty picture or one whose size would
// not fit 64 bits.
uint64_t estimatedResidentTextureBytes(int64_t width, int64_t height);

void touchCachedAnimation(CachedAnimation& entry);
// The entry a logical path leads to, or null.
CachedAnimation* findAnimationByLogicalPath(const std::string& logicalPath);
// While over the limit and holding more than one entry, evicts the least recently used entry
// whose key is not `sparedKey` (empty: spare none) with the paths that lead to it. True when
// anything was evicted.
bool pruneSharedAnimationCache(const std::string& sparedKey);
// Marks the entry used, counts its bytes, stores it under `key` and prunes sparing it; unused
// engine textures are removed when that evicted anything.
void insertSharedAnimation(const std::string& key, CachedAnimation entry);

} // namespace qarn::animation
