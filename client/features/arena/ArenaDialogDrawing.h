#pragma once
// Small drawing steps the arena dialogs share: a sprite of a dialog texture, a nine-slice of one,
// a menu button with a tinted pressed image, the panel placed on the safe area and the back key.
#include <functional>
#include <string>

#include "math/CCGeometry.h"

namespace cocos2d {
struct Color3B;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
namespace ui {
class Scale9Sprite;
}
} // namespace cocos2d

namespace qarn::arena {

// A sprite of the texture scaled uniformly to `width`, at `position` in `parent` at `z`; null for
// a missing texture or one of zero width.
cocos2d::Sprite* arenaSprite(cocos2d::Texture2D* texture, float width, const cocos2d::Vec2& position,
                             cocos2d::Node* parent, int z);
// The whole texture as a nine-slice with the given centre insets (left, top, right, bottom cut).
cocos2d::ui::Scale9Sprite* arenaNineSlice(cocos2d::Texture2D* texture, float left, float top, float right,
                                          float bottom, const cocos2d::Size& size);
// A menu item of the texture, its pressed copy tinted, scaled to `width`, in its own menu at the
// origin added to `parent` at `z`.
cocos2d::MenuItemSprite* arenaMenuButton(cocos2d::Texture2D* texture, const cocos2d::Color3B& pressedTint,
                                         float width, const cocos2d::Vec2& position, cocos2d::Node* parent, int z,
                                         std::function<void()> onClick);
// On the release of the back (Escape) key over `node`: the event stops there and `action` runs.
void arenaOnBackKey(cocos2d::Node* node, std::function<void()> action);
// A panel node of `size` centred on the safe area (less `drop` points) and scaled by `scale`.
cocos2d::Node* arenaPanel(const std::string& name, const cocos2d::Size& size, float scale, float drop,
                          cocos2d::Node* parent);

} // namespace qarn::arena
