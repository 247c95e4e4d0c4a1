/*
 * Loads images into textures and shares them by key, so that a second request for the same file
 * returns the first texture. A path is resolved, looked up, and on a miss decoded and passed to
 * the image overload, which creates and stores the texture. Removal takes the entry out of the
 * map, moves the shared removal stamp on and then releases the cache's reference, in that order.
 * Returned pointers are borrowed: a caller that needs one beyond its removal has to retain it.
 */
#include "renderer/CCTextureCache.h"

#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

std::atomic<uint64_t> TextureCache::s_removals{0};

TextureCache::TextureCache() { noteRemoval(); }

// removeAllTextures moves the stamp only if it held something, so the extra step covers an empty
// cache too.
TextureCache::~TextureCache()
{
    removeAllTextures();
    noteRemoval();
}

Texture2D* TextureCache::addImage(const std::string& filepath)
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(filepath);
    if (full.empty()) {
        log("TextureCache: image \"%s\" not found", filepath.c_str());
        return nullptr;
    }
    // Looked up before the file is read, so a hit costs no decoding.
    if (auto* existing = getTextureForKey(full))
        return existing;
    Data data = FileUtils::getInstance()->getDataFromFile(full);
    auto* image = new (std::nothrow) Image();
    Texture2D* texture = nullptr;
    if (image && image->initWithImageData(data.getBytes(), data.getSize()))
        texture = addImage(image, full);
    // The texture has its own copy of the pixels, so the image can go whether or not the texture
    // was made.
    CC_SAFE_RELEASE(image);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    // The key as given only: a key made in memory is no file to look up.
    if (const auto it = _textures.find(key); it != _textures.end())
        return it->second;
    // Checked after the lookup: a null image still finds a texture that is already cached.
    if (!image)
        return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture || !texture->initWithImage(image)) {
        delete texture;
        log("TextureCache: cannot make a texture for \"%s\"", key.c_str());
        return nullptr;
    }
    _textures.emplace(key, texture); // the creation reference is the cache's
    return texture;
}

// Tries the key as given, which finds textures made in memory, and then as a file name resolved to
// its full path.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(key);
        if (full.empty() || full == key)
            return nullptr;
        it = _textures.find(full);
        if (it == _textures.end())
            return nullptr;
    }
    return it->second;
}

// Searches the whole map. The result is the key, which is no file path for a texture added under a
// made-up name, and is empty for an unknown texture.
std::string TextureCache::getTextureFilePath(Texture2D* texture) const
{
    for (const auto& entry : _textures) {
        if (entry.second == texture)
            return entry.first;
    }
    return {};
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(key);
        it = full.empty() ? _textures.end() : _textures.find(full);
        if (it == _textures.end())
            return;
    }
    // Kept aside because erasing invalidates the iterator, and the release that may destroy the
    // texture comes last.
    Texture2D* texture = it->second;
    _textures.erase(it);
    noteRemoval();
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture)
        return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it = _textures.erase(it);
            noteRemoval();
            texture->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    // The map is emptied before anything is released, so code run by a texture's destruction would
    // not find entries about to go. The clear() is needed because a moved-from map is in an
    // unspecified state.
    auto textures = std::move(_textures);
    _textures.clear();
    if (!textures.empty())
        noteRemoval();
    for (auto& entry : textures)
        entry.second->release();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1) {
            Texture2D* texture = it->second;
            it = _textures.erase(it);
            noteRemoval();
            texture->release();
        } else {
            ++it;
        }
    }
}

namespace {
// Worked out from size and format alone, so it needs no context: 256 x 256 in RGBA8888 is 262144
// bytes, or 256 KB.
size_t textureBytes(const Texture2D* t)
{
    return static_cast<size_t>(t->getPixelsWide()) * static_cast<size_t>(t->getPixelsHigh()) *
        Texture2D::bytesPerPixel(t->getPixelFormat());
}
} // namespace

size_t TextureCache::getTotalTextureBytes() const
{
    size_t bytes = 0;
    for (const auto& entry : _textures)
        bytes += textureBytes(entry.second);
    return bytes;
}

std::string TextureCache::getCachedTextureInfo() const
{
    std::string info;
    for (const auto& entry : _textures) {
        auto* t = entry.second;
        info += "\"" + entry.first + "\" rc=" + std::to_string(t->getReferenceCount()) + " " +
            std::to_string(t->getPixelsWide()) + "x" + std::to_string(t->getPixelsHigh()) + "\n";
    }
    // The division rounds down, so a total under 1024 bytes prints as 0 KB.
    info += "TextureCache: " + std::to_string(_textures.size()) + " textures, " +
        std::to_string(getTotalTextureBytes() / 1024) + " KB";
    return info;
}

} // namespace cocos2d
