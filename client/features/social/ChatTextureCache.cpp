/*
 * Looks a texture up by logical path, in the shipped store first and the downloaded one second,
 * and builds sprites on it. Each map entry owns one reference, taken when it is stored and given
 * back in the destructor.
 */
#include "features/social/ChatTextureCache.h"

#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "renderer/CCTexture2D.h"

namespace qarn::chat {

ChatTextureCache::~ChatTextureCache()
{
    for (auto& [path, texture] : _textures)
        texture->release();
}

cocos2d::Texture2D* ChatTextureCache::load(const std::string& logicalPath)
{
    if (logicalPath.empty())
        return nullptr;
    auto found = _textures.find(logicalPath);
    if (found != _textures.end())
        return found->second;
    // Collects why each store failed, joined as "a; b", for the single log line below.
    std::string reason;
    cocos2d::Texture2D* texture =
        assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(logicalPath, "main", &reason);
    if (!texture) {
        std::string remoteReason;
        texture = assets::RemoteAssetManager::instance().loadTextureByLogicalPath(logicalPath, "main", &remoteReason);
        if (!texture && !remoteReason.empty())
            reason += (reason.empty() ? "" : "; ") + remoteReason;
    }
    if (!texture) {
        if (!_logPrefix.empty())
            cocos2d::log("%s: %s (%s)", _logPrefix.c_str(), logicalPath.c_str(), reason.c_str());
        return nullptr;
    }
    // Retained exactly once per entry, because the destructor releases once per entry; a failed
    // load has already returned, so no null gets in.
    texture->retain();
    _textures.emplace(logicalPath, texture);
    return texture;
}

cocos2d::Sprite* ChatTextureCache::sprite(const std::string& logicalPath)
{
    // Each call makes a new sprite, while the texture behind it is shared.
    cocos2d::Texture2D* texture = load(logicalPath);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

std::string imagePath(const std::string& id) { return "/assets/imgs/" + id + ".bin"; }

} // namespace qarn::chat
