#pragma once
// The small drawing pieces the adventure's dialogs share: image paths, textures from the two asset
// stores, sprites, image buttons alone in their menu, and texts formatted into a bounded
// buffer. Game thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/ccTypes.h"
#include "localization/TextFormat.h"
#include "math/CCGeometry.h"
#include "ui/DialogTextures.h"

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace cocos2d {
class LayerColor;
namespace ui {
class Layout;
}
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::adventure {

// Which asset store a dialog asks first for a texture.
using StoreOrder = ui::StoreOrder;

// "/assets/imgs/" + key + ".bin".
std::string imagePath(const std::string& key);
// "/assets/imgs/img" + number + ".bin".
std::string numberedImagePath(int number);
// The "main" texture of a logical path, or null (logged once per call) when neither store has it.
cocos2d::Texture2D* loadTexture(const std::string& path, StoreOrder order);
cocos2d::Sprite* createSprite(const std::string& path, StoreOrder order);

// Two sprites of the texture, the pressed one tinted; with a disabled tint a third, disabled one.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture, const cocos2d::Color3B& pressedTint);
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture, const cocos2d::Color3B& pressedTint,
                                           const cocos2d::Color3B& disabledTint);
// Plays the interface click, then runs the callback when it is set.
void setClickAction(cocos2d::MenuItemSprite* item, std::function<void()> callback);
// The item alone in a menu at (0, 0) of the parent, at z.
cocos2d::Menu* addInMenu(cocos2d::MenuItemSprite* item, cocos2d::Node* parent, int z);

// A full-size dim layer that takes every touch and does nothing with it.
cocos2d::ui::Layout* createBackdrop(const cocos2d::Size& size, const cocos2d::Color3B& colour, uint8_t opacity);

// A dim layer of the size that accepts and swallows every touch, so nothing under it can be tapped.
cocos2d::LayerColor* createTouchSwallowingDim(const cocos2d::Size& size, const cocos2d::Color4B& colour);
// The animation of a logical path from the downloaded store, else the shipped one; null with the
// error text when neither has it or it cannot be played.
animation::BinAnimationPlayer* createAnimation(const std::string& path, std::string* error);
// The waiting animation of a logical path, from the downloaded store, else the shipped one, played
// once at 190 x 190 around `centre`; null with the error text when neither has it or it cannot be
// played.
animation::BinAnimationPlayer* createWaitingAnimation(const std::string& path, const cocos2d::Vec2& centre,
                                                      std::string* error);

// The longest prefix of text of at most maxBytes bytes that ends at a whole UTF-8 character.
std::string cutAtCharacter(const std::string& text, std::size_t maxBytes);
// A text-table template filled in (each argument its own type), at most maxBytes bytes, cut back to
// a whole UTF-8 character.
template <typename... Args>
std::string formatBounded(std::size_t maxBytes, const char* format, const Args&... args)
{
    return cutAtCharacter(localization::formatText(format, args...), maxBytes);
}

} // namespace qarn::adventure
