#pragma once
// The robbery screens' stateless widgets: sprite fitting, image buttons, chance badges and pet
// cards. Each takes a sprite loader so the caller decides where images come from. The trial tower
// draws its floor's guard with the pet card too.
#include <functional>
#include <string>

#include "features/challenges/TreasureRobberyRecords.h"
#include "math/Vec2.h"

namespace cocos2d {
class MenuItemSprite;
class Node;
class Sprite;
} // namespace cocos2d

namespace qarn::ui::robbery_visual {

using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

// Nothing for a null sprite or an empty content size. keepAspect scales uniformly into the box;
// otherwise the sprite is stretched to exactly width by height.
void fit(cocos2d::Node* sprite, float width, float height, bool keepAspect);

// The item in a menu of its own added to the parent at z 20, scaled to the width; null (and nothing
// added) when the normal image does not load twice. A missing text image is left out.
cocos2d::MenuItemSprite* button(cocos2d::Node* parent, const std::string& name, const std::string& normalImage,
                                const char* textImage, float width, const cocos2d::Vec2& position,
                                const SpriteLoader& loader, std::function<void()> callback);

// The badge image of a chance, or null for None and unknown values.
const char* chanceAsset(TreasureRobberyChance chance);

// A 72 by 72 card: the pet's collection slot, or an empty place keeper for null. Null off the game
// thread.
cocos2d::Node* petCard(const TreasureRobberyPetData* pet, const SpriteLoader& loader);

} // namespace qarn::ui::robbery_visual
