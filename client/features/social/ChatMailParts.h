#pragma once
// What the chat window and the mailbox share: their texture cache, the dim layer under them, their
// image buttons and their showing and hiding animations. Game thread only.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "2d/CCMenuItem.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::chat {

// The textures one dialog draws with, by logical path: each found once in the shipped store, else
// in the downloaded one, retained while the dialog lives. A missing one is not kept, so the next
// call tries again.
class ChatTextureCache {
public:
    // `logPrefix` non-empty: a missing texture is logged as "<prefix>: <path> (<reason>)".
    explicit ChatTextureCache(std::string logPrefix)
        : _logPrefix(std::move(logPrefix))
    {
    }
    ~ChatTextureCache();
    ChatTextureCache(const ChatTextureCache&) = delete;
    ChatTextureCache& operator=(const ChatTextureCache&) = delete;

    // Null for an empty path or a texture neither store has.
    cocos2d::Texture2D* load(const std::string& logicalPath);
    cocos2d::Sprite* sprite(const std::string& logicalPath);
    size_t size() const { return _textures.size(); }

private:
    std::string _logPrefix;
    std::map<std::string, cocos2d::Texture2D*> _textures;
};

// "/assets/imgs/" + id + ".bin".
std::string imagePath(const std::string& id);

// A menu item of two sprites, the pressed one of `pressed` or else tinted; with the desktop hover
// highlight. Null without a normal texture.
cocos2d::MenuItemSprite* makeMenuItem(cocos2d::Texture2D* normal, cocos2d::Texture2D* pressed,
                                      const cocos2d::Color3B& pressedTint, const cocos2d::ccMenuCallback& callback);
// A black layer over the visible rectangle at that opacity that swallows every touch, at z 0.
cocos2d::Node* addDimLayer(cocos2d::Node* parent, uint8_t opacity);
// From `from` x scale and transparent to `scale` (back-out easing) and opaque.
void popIn(cocos2d::Node* root, float scale, float from, float scaleSeconds, float fadeSeconds);
// To `to` x scale (back-in easing) and transparent in `seconds`, then `done`.
void popOut(cocos2d::Node* root, float to, float seconds, std::function<void()> done);

} // namespace qarn::chat
