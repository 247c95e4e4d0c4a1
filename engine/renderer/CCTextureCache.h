#pragma once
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
    // Returns the texture already cached under `key`, if any, without looking at the image.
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

private:
    std::unordered_map<std::string, Texture2D*> _textures;
};

} // namespace cocos2d
