#pragma once
// Drawing helpers of the two treasure dialogs: their 520 x 650 design frame, the image buttons and
// the game-font labels they place.
#include <string>

#include "math/CCGeometry.h"

namespace cocos2d {
struct Color3B;
class Label;
class MenuItemSprite;
class Node;
class Texture2D;
} // namespace cocos2d

namespace qarn::assets {
class MaterializedAsset;
}

namespace qarn::inventory::treasure {

// The animation from the downloaded store, else from the shipped one.
bool materializeAnimation(const std::string& path, assets::MaterializedAsset* asset);

// A point of the 520 x 650 design frame (top-left origin, y down) in the panel's centred space.
inline cocos2d::Vec2 design(float x, float y) { return cocos2d::Vec2(x - 260.0f, 325.0f - y); }
// Normal and pressed sprites of the texture, the pressed one tinted, with the hover highlight.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture);
void fitSpriteToHeight(cocos2d::Node* sprite, float height);
// A game-font label with its anchor, colour and place, added to the parent at z.
cocos2d::Label* placeLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& anchor,
                           const cocos2d::Vec2& position, const cocos2d::Color3B& color, int z);

} // namespace qarn::inventory::treasure
