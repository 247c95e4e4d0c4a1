/*
 * Supplies the texture cache, buttons, dimming layer and open and close animations that the chat
 * dialog is built from. Textures pass from the cache into sprites and menu items, and a failed
 * load travels on as null, so callers can leave that piece out. The two animations both begin by
 * stopping the root's running actions, so the latest one started wins.
 */
#include "features/social/ChatMailParts.h"

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogStyle.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::chat {

// Gives back the one reference that load took for each stored texture.
ChatTextureCache::~ChatTextureCache()
{
    for (auto& [path, texture] : _textures)
        texture->release();
}

// Tries the cache, then the bootstrap assets, then the remote ones. Only successes are stored, so
// a failed path is tried and logged again on the next call. The pointer returned is borrowed: the
// cache's own reference keeps it alive until the cache is destroyed.
cocos2d::Texture2D* ChatTextureCache::load(const std::string& logicalPath)
{
    if (logicalPath.empty())
        return nullptr;
    auto found = _textures.find(logicalPath);
    if (found != _textures.end())
        return found->second;
    std::string reason;
    cocos2d::Texture2D* texture =
        assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(logicalPath, "main", &reason);
    if (!texture) {
        std::string remoteReason;
        texture = assets::RemoteAssetManager::instance().loadTextureByLogicalPath(logicalPath, "main", &remoteReason);
        // Keeps both reasons, joined by "; ", so the log tells why each source failed.
        if (!texture && !remoteReason.empty())
            reason += (reason.empty() ? "" : "; ") + remoteReason;
    }
    if (!texture) {
        if (!_logPrefix.empty())
            cocos2d::log("%s: %s (%s)", _logPrefix.c_str(), logicalPath.c_str(), reason.c_str());
        return nullptr;
    }
    texture->retain();
    _textures.emplace(logicalPath, texture);
    return texture;
}

cocos2d::Sprite* ChatTextureCache::sprite(const std::string& logicalPath)
{
    cocos2d::Texture2D* texture = load(logicalPath);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

std::string imagePath(const std::string& id) { return assets::imageAssetPath(id); }

// Returns null without a normal texture. Without a pressed one, the normal texture is used again
// with the tint, on a second sprite because the item needs a separate node for each state.
cocos2d::MenuItemSprite* makeMenuItem(cocos2d::Texture2D* normal, cocos2d::Texture2D* pressed,
                                      const cocos2d::Color3B& pressedTint, const cocos2d::ccMenuCallback& callback)
{
    if (!normal)
        return nullptr;
    auto* normalSprite = cocos2d::Sprite::createWithTexture(normal);
    auto* pressedSprite = cocos2d::Sprite::createWithTexture(pressed ? pressed : normal);
    if (!pressed)
        pressedSprite->setColor(pressedTint);
    auto* item = cocos2d::MenuItemSprite::create(normalSprite, pressedSprite, callback);
    ui::attachActionButtonHover(item, normalSprite);
    return item;
}

cocos2d::Node* addDimLayer(cocos2d::Node* parent, uint8_t opacity)
{
    const ui::ViewportLayout view = ui::currentViewport();
    auto* dim = cocos2d::ui::Layout::create();
    dim->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    dim->setBackGroundColor(cocos2d::Color3B::BLACK);
    dim->setBackGroundColorOpacity(opacity);
    dim->setContentSize(view.visible.size);
    dim->setPosition(view.visible.origin);
    // Takes the touches that nothing above it handles, so they do not reach what lies behind the
    // dialog.
    dim->setTouchEnabled(true);
    dim->setSwallowTouches(true);
    parent->addChild(dim, 0);
    return dim;
}

// `from` is a factor of the final scale: 0.94 with a scale of 0.85 starts at 0.799. The back ease
// overshoots slightly before settling on `scale`.
void popIn(cocos2d::Node* root, float scale, float from, float scaleSeconds, float fadeSeconds)
{
    root->stopAllActions();
    root->setScale(scale * from);
    root->setOpacity(0);
    root->runAction(cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(scaleSeconds, scale)),
                                           cocos2d::FadeIn::create(fadeSeconds), nullptr));
}

// Here `to` is an absolute scale, not a factor as in popIn. `done` runs after both shrink and fade
// have ended, and is lost if the root's actions are stopped first.
void popOut(cocos2d::Node* root, float to, float seconds, std::function<void()> done)
{
    root->stopAllActions();
    root->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(seconds, to)),
                               cocos2d::FadeOut::create(seconds), nullptr),
        cocos2d::CallFunc::create(std::move(done)), nullptr));
}

} // namespace qarn::chat
