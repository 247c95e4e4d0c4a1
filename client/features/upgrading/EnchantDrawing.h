#pragma once
// The enchant dialog's drawing helpers, shared by its panel, header, chooser and confirmation.
#include <string>

#include "math/CCGeometry.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::inventory::enchant {

inline std::string imagePath(const std::string& name) { return "/assets/imgs/" + name + ".bin"; }
// A point of the 615 x 405 design frame (top-left origin, y down) in the panel root's centred space.
inline cocos2d::Vec2 design(float x, float y) { return cocos2d::Vec2(x - 307.5f, 202.5f - y); }
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture);
// The game font at twice the size, scaled by half.
cocos2d::Label* createEnchantLabel(const std::string& text, float size);
// A caption fitted to a share of the button's content width, centred on it.
void addCaption(cocos2d::Node* button, cocos2d::Sprite* caption, float widthShare);

} // namespace qarn::inventory::enchant
