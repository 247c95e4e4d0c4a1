/*
 * Looks textures up by logical path, tries two asset managers in turn on a miss, and remembers
 * each success in a map with one reference added. That reference is given back by clear(), which
 * the destructor also calls, so the owner needs no separate clean-up.
 */
#include "core/TextureRegistry.h"

#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "renderer/CCTexture2D.h"

namespace qarn::memory {

TextureRegistry::~TextureRegistry() { clear(); }

cocos2d::Texture2D* TextureRegistry::loadOrGet(const std::string& logicalPath, const std::string& role,
                                               std::string* error)
{
    if (logicalPath.empty())
        return nullptr;
    const auto found = _textures.find(logicalPath);
    if (found != _textures.end())
        return found->second;
    std::string localError;
    cocos2d::Texture2D* texture =
        assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(logicalPath, role, &localError);
    if (!texture)
        texture = assets::RemoteAssetManager::instance().loadTextureByLogicalPath(logicalPath, role, &localError);
    if (!texture) {
        if (error)
            *error = localError;
        return nullptr;
    }
    // The map holds a plain pointer, so this reference keeps it valid. It pairs with the single
    // release per entry in clear().
    texture->retain();
    _textures.emplace(logicalPath, texture);
    return texture;
}

void TextureRegistry::clear()
{
    // Emptied first, so that a release that ends up back here finds nothing to release twice.
    auto held = std::move(_textures);
    _textures.clear();
    for (auto& entry : held)
        entry.second->release();
}

} // namespace qarn::memory
