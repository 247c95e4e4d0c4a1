#include "assets/MadeTextures.h"

#include "renderer/CCTextureCache.h"

namespace qarn::assets {

cocos2d::Texture2D* cachedTexture(cocos2d::TextureCache* cache, const std::string& key, cocos2d::Texture2D* made)
{
    if (cache == nullptr || made == nullptr)
        return nullptr;
    return cache->getTextureFilePath(made) == key ? made : nullptr;
}

cocos2d::Texture2D* MadeTextures::find(cocos2d::TextureCache* cache, const std::string& key)
{
    const auto it = _made.find(key);
    if (it == _made.end() || cache == nullptr)
        return nullptr;
    Made& made = it->second;
    const uint64_t stamp = cocos2d::TextureCache::removalStamp();
    if (made.cache == cache && made.stamp == stamp)
        return made.texture;
    if (cachedTexture(cache, key, made.texture) == nullptr) {
        _made.erase(it);
        return nullptr;
    }
    made.cache = cache;
    made.stamp = stamp;
    return made.texture;
}

void MadeTextures::remember(cocos2d::TextureCache* cache, const std::string& key, cocos2d::Texture2D* texture)
{
    _made[key] = {cache, texture, cocos2d::TextureCache::removalStamp()};
}

} // namespace qarn::assets
