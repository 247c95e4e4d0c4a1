#pragma once
// Small builders shared by the profile hub, its rename panel and the logout confirmation: image
// buttons, fitted sprites, labels in the game font and solid fallbacks for missing art.
#include <functional>
#include <string>

#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "ui/NodeFit.h"

namespace cocos2d {
class DrawNode;
class Label;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::lobby::profile {

// The image plus a tinted pressed copy, with the desktop hover highlight; null for a null texture.
cocos2d::MenuItemSprite* createImageMenuItem(cocos2d::Texture2D* texture);
// Wraps the item in a menu of its own at the parent's origin.
void addInOwnMenu(cocos2d::Node* parent, cocos2d::MenuItemSprite* item, int z);

// The profile's pictures are fitted by the interface's helpers.
using ui::fitHeight;
using ui::fitWidth;
using ui::stretch;

// A game-font label anchored at its centre with its text colour set.
cocos2d::Label* label(const std::string& text, float size, const cocos2d::Color3B& color);
void outline(cocos2d::Label* label, const cocos2d::Color3B& color, int width);

// A solid rectangle between two corners, in a draw node of line width 2.
cocos2d::DrawNode* solidRect(const cocos2d::Vec2& from, const cocos2d::Vec2& to, const cocos2d::Color4F& color);

} // namespace qarn::lobby::profile
