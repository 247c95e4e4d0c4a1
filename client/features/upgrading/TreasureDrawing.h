#pragma once
// Drawing helpers of the two treasure dialogs: their 520 x 650 design frame, the image buttons and
// the game-font labels they place.
#include <functional>
#include <string>

#include "math/CCGeometry.h"
#include "ui/DialogTextures.h"

namespace cocos2d {
struct Color3B;
class Label;
class MenuItem;
class MenuItemSprite;
class Sprite;
class Node;
class Texture2D;
} // namespace cocos2d

namespace qarn::assets {
struct MaterializedAsset;
}

namespace qarn::inventory::treasure {

// The animation from the downloaded store, else from the shipped one.
bool materializeAnimation(const std::string& path, assets::MaterializedAsset* asset);

// A point of the 520 x 650 design frame (top-left origin, y down) in the panel's centred space.
inline cocos2d::Vec2 design(float x, float y) { return cocos2d::Vec2(x - 260.0f, 325.0f - y); }
// Normal and pressed sprites of the texture, the pressed one tinted, with the hover highlight.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture);
// A game-font label with its anchor, colour and place, added to the parent at z.
cocos2d::Label* placeLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& anchor,
                           const cocos2d::Vec2& position, const cocos2d::Color3B& color, int z);

// The pictures of one dialog (the shared set: each loaded once and held until the dialog goes, a
// missing one logged with the dialog's prefix), and the dialog's image buttons made of them.
class DialogImages : public ui::DialogTextureSet {
public:
    using ui::DialogTextureSet::DialogTextureSet;
    // The item scaled to the width, its tap playing the click before the callback, in a menu of
    // its own added to the parent at z 8; null without its picture.
    cocos2d::MenuItem* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                         std::function<void()> callback, cocos2d::Node* parent);
};

// The panel popped in from 92% of its scale, or shrunk to 90% before `done` runs.
void popIn(cocos2d::Node* panel, float scale);
void popOut(cocos2d::Node* panel, float scale, std::function<void()> done);

} // namespace qarn::inventory::treasure
