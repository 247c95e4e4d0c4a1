/*
 * Builds asset paths and finds reward assets in two places, the shipped archive and the downloaded
 * files. The two lookups run in opposite orders: textures try the shipped copy first, materialized
 * assets the downloaded one.
 */
#include "features/ball-machine/RewardAssets.h"

#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "ui/NodeFit.h"

namespace qarn::ballmachine {

std::string imagePath(const std::string& name) { return assets::imageAssetPath(name); }

std::string iconPath(const std::string& name) { return assets::iconAssetPath(name); }

cocos2d::Texture2D* loadShippedOrDownloadedTexture(const std::string& path, std::string* error)
{
    cocos2d::Texture2D* texture = assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", error);
    if (!texture) {
        std::string remoteError;
        texture = assets::RemoteAssetManager::instance().loadTextureByLogicalPath(path, "main", &remoteError);
        // Both reasons are joined with "; ". error must not be null, and it may hold the shipped
        // lookup's reason even when the downloaded texture was found, so success is judged by the
        // returned pointer.
        if (!texture && !remoteError.empty())
            *error += (error->empty() ? "" : "; ") + remoteError;
    }
    return texture;
}

bool materializeRewardAsset(const std::string& path, assets::MaterializedAsset* out, std::string* error)
{
    std::string remoteError;
    if (assets::RemoteAssetManager::instance().materializeByLogicalPath(path, out, &remoteError))
        return true;
    *out = assets::MaterializedAsset();
    // The result was reset first, so nothing from the failed download lookup remains in it; that
    // lookup's reason is not reported.
    return assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, out, error);
}

void addButtonCaption(cocos2d::Node* image, cocos2d::Sprite* caption)
{
    if (!image || !caption)
        return;
    const cocos2d::Size size = image->getContentSize();
    ui::fitWidth(caption, 0.65f * size.width);
    caption->setPosition(size.width / 2, size.height / 2);
    image->addChild(caption, 1);
}

} // namespace qarn::ballmachine
