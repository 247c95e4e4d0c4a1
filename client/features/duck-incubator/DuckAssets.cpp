/*
 * Finds the incubator's images and animations and builds two ready-made nodes from them or from
 * the viewport. Path helpers turn names and ids into logical paths; createDuckAnimation passes
 * such a path through materializeDuckAsset and logs any failure itself.
 */
#include "features/duck-incubator/DuckAssets.h"

#include <algorithm>

#include "animation/BinAnimationPlayer.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "records/PetRecords.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::duck_incubator {

std::string imagePath(const std::string& name) { return assets::imageAssetPath(name); }

std::string iconPath(long long id) { return assets::iconAssetPath(id); }

std::string petIconPath(const network::CharacterPet& pet)
{
    // A whole logical path passes unchanged and a bare name is expanded. With no name the template
    // id picks the icon, a negative id counting as 0.
    if (pet.iconPet.rfind("/assets/", 0) == 0)
        return pet.iconPet;
    return pet.iconPet.empty() ? assets::iconAssetPath(std::max(0, pet.petTemplateId))
                               : assets::iconAssetPath(pet.iconPet);
}

bool materializeDuckAsset(const std::string& path, assets::MaterializedAsset* out, std::string* error)
{
    // Each source gets its own error text, so the first reason survives the second try. Only when
    // both fail is `error` written, for example "timeout; not found"; it must not be null.
    std::string remoteError;
    if (assets::RemoteAssetManager::instance().materializeByLogicalPath(path, out, &remoteError))
        return true;
    *out = assets::MaterializedAsset();
    std::string localError;
    if (assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, out, &localError))
        return true;
    *error = remoteError + (remoteError.empty() || localError.empty() ? "" : "; ") + localError;
    return false;
}

animation::BinAnimationPlayer* createDuckAnimation(const std::string& path, const cocos2d::Size& size,
                                                   const char* logPrefix, const char* noun)
{
    assets::MaterializedAsset asset;
    std::string error;
    if (!materializeDuckAsset(path, &asset, &error)) {
        cocos2d::log("%s: Cannot materialize %s%s: %s", logPrefix, noun, path.c_str(), error.c_str());
        return nullptr;
    }
    auto* player = animation::BinAnimationPlayer::create(asset, &error);
    if (!player) {
        cocos2d::log("%s: Cannot create %s%s: %s", logPrefix, noun, path.c_str(), error.c_str());
        return nullptr;
    }
    // With the anchor in force at (0.5, 0.5), the position a caller sets is the animation's
    // centre.
    player->setIgnoreAnchorPointForPosition(false);
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setDisplaySize(size);
    return player;
}

cocos2d::ui::Layout* createDimLayer(const cocos2d::Color3B& colour, unsigned char opacity)
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* layer = cocos2d::ui::Layout::create();
    layer->setContentSize(viewport.visible.size);
    // The origin is in screen terms, so the layer covers the visible area only under an unscaled
    // parent placed at (0, 0).
    layer->setPosition(viewport.visible.origin);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    // A Layout draws no background by default, so the colour and opacity need the solid type to
    // show.
    layer->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    layer->setBackGroundColor(colour);
    layer->setBackGroundColorOpacity(opacity);
    return layer;
}

} // namespace qarn::duck_incubator
