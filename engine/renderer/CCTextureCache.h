#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/CCRef.h"

namespace cocos2d {

class Image;
class Texture2D;

// Textures by key; the cache holds exactly one reference to each.
class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // Keyed by the resolved full path; null when the file is missing or not an image.
    Texture2D* addImage(const std::string& filepath);
    // Returns the texture already cached under exactly `key`, if any, without looking at the image.
    Texture2D* addImage(Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    std::string getTextureFilePath(Texture2D* texture) const;

    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    // Drops every texture that nothing but the cache still holds.
    void removeUnusedTextures();

    size_t getTextureCount() const { return _textures.size(); }
    std::string getCachedTextureInfo() const;
    // The pixel bytes of every cached texture, as getCachedTextureInfo() sums them.
    size_t getTotalTextureBytes() const;

    // Moves on whenever any cache drops a texture, and as a cache is made or destroyed: a texture
    // found in a cache under a stamp that still holds is still there, under the same key.
    static uint64_t removalStamp() { return s_removals.load(std::memory_order_relaxed); }

private:
    static void noteRemoval() { s_removals.fetch_add(1, std::memory_order_relaxed); }
    static std::atomic<uint64_t> s_removals;
    std::unordered_map<std::string, Texture2D*> _textures;
};

} // namespace cocos2d
