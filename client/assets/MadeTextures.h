#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace cocos2d {
class Texture2D;
class TextureCache;
} // namespace cocos2d

namespace qarn::assets {

// `made` when `cache` holds it under `key`, else null. The pointer is compared, never followed, so
// it may be one the cache has since freed.
cocos2d::Texture2D* cachedTexture(cocos2d::TextureCache* cache, const std::string& key, cocos2d::Texture2D* made);

// The textures a manager made under keys of its own ("remote://...", "memory-rig://..."), found
// again without TextureCache::getTextureForKey: for a key it lacks, the cache looks the key up as a
// file and logs a missing file, and a key made in memory is no file. The owner serialises calls.
class MadeTextures {
public:
    // The texture made under `key` while `cache` still holds it, else null (and forgotten).
    cocos2d::Texture2D* find(cocos2d::TextureCache* cache, const std::string& key);
    void remember(cocos2d::TextureCache* cache, const std::string& key, cocos2d::Texture2D* texture);
    void forget(const std::string& key) { _made.erase(key); }
    void clear() { _made.clear(); }

private:
    struct Made {
        cocos2d::TextureCache* cache = nullptr;
        cocos2d::Texture2D* texture = nullptr;
        // The caches' removal stamp when it was last found: while it holds, the texture is there.
        uint64_t stamp = 0;
    };
    std::unordered_map<std::string, Made> _made;
};

} // namespace qarn::assets
