/*
 * Finds dialog pictures by logical path along two routes. The free functions end in
 * loadStoreTexture, which asks the two stores on each call in the order given; DialogTextureSet
 * asks its registry instead, so StoreOrder has no say there. Both routes report a miss through
 * logUnavailable and return null, and the sprite makers pass that null on.
 */
#include "ui/DialogTextures.h"

#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"

namespace qarn::ui {

namespace {

void logUnavailable(const char* logPrefix, const std::string& path, const std::string& reason)
{
    if (logPrefix && !path.empty())
        cocos2d::log("%s asset unavailable (%s): %s", logPrefix, path.c_str(), reason.c_str());
}

} // namespace

cocos2d::Texture2D* loadStoreTexture(const std::string& path, std::string* error, StoreOrder order)
{
    if (path.empty())
        return nullptr;
    // One reason for both stores: the last one to fail writes it.
    std::string reason;
    // Wrapped in lambdas so that the second store is asked only after the first has missed.
    auto shipped = [&] { return assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", &reason); };
    auto downloaded = [&] { return assets::RemoteAssetManager::instance().loadTextureByLogicalPath(path, "main", &reason); };
    const bool shippedFirst = order == StoreOrder::ShippedFirst;
    if (cocos2d::Texture2D* first = shippedFirst ? shipped() : downloaded())
        return first;
    if (cocos2d::Texture2D* second = shippedFirst ? downloaded() : shipped())
        return second;
    // Written only when both stores miss: a hit in the second store leaves the caller's string
    // alone even though the first one failed, and so does an empty path.
    if (error)
        *error = reason;
    return nullptr;
}

cocos2d::Texture2D* loadDialogTexture(const std::string& path, const char* logPrefix, StoreOrder order)
{
    std::string error;
    cocos2d::Texture2D* texture = loadStoreTexture(path, &error, order);
    if (!texture)
        logUnavailable(logPrefix, path, error);
    return texture;
}

cocos2d::Sprite* createDialogSprite(const std::string& path, const char* logPrefix, StoreOrder order)
{
    cocos2d::Texture2D* texture = loadDialogTexture(path, logPrefix, order);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::Texture2D* DialogTextureSet::load(const std::string& path)
{
    static const std::string kRole = "main"; // asked for hundreds of times a page: made once
    std::string error;
    cocos2d::Texture2D* texture = _registry.loadOrGet(path, kRole, &error);
    if (!texture)
        logUnavailable(_logPrefix, path, error);
    return texture;
}

cocos2d::Sprite* DialogTextureSet::sprite(const std::string& path)
{
    cocos2d::Texture2D* texture = load(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

} // namespace qarn::ui
