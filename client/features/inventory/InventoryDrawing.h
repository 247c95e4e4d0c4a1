#pragma once
// Drawing helpers the files of the bag dialog share: image and icon paths, sprite fitting and the
// panel's top-left coordinates.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "items/BagSortOrder.h"
#include "items/ItemRules.h"
#include "math/CCGeometry.h"
#include "ui/ConfirmationPanel.h"

namespace cocos2d {
struct Color3B;
namespace ui {
class Layout;
}
class Label;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::network {
struct CharacterInventoryItem;
struct CharacterProfile;
struct EquipmentSetBonus;
struct EquipmentSocket;
} // namespace qarn::network

namespace qarn::inventory {

std::string imagePath(const std::string& name);
// The piece a fragment composes, else the icon id (the template id when below 1).
std::string iconPath(const network::CharacterInventoryItem& item);
// A solid, touch-swallowing layer over the rectangle, added to the parent at z.
cocos2d::ui::Layout* addTouchShade(cocos2d::Node* parent, const cocos2d::Rect& area, const cocos2d::Color3B& colour,
                                   uint8_t opacity, int z);
// Visible only with a texture; a new texture takes its full rect and is fitted to the width.
void setSpriteTexture(cocos2d::Sprite* sprite, cocos2d::Texture2D* texture, float width);
// A menu item of the texture (pressed tinted, with the hover highlight) scaled to the width, alone in
// a menu at the parent's origin (z 8); a tap plays the click and runs the callback. Null without a
// texture.
cocos2d::MenuItemSprite* addImageButton(cocos2d::Texture2D* texture, float width, const cocos2d::Vec2& position,
                                        std::function<void()> callback, cocos2d::Node* parent);
// addImageButton over the loader's texture of the path, for the shared confirmation.
ui::ConfirmationButtonMaker bagButtonMaker(std::function<cocos2d::Texture2D*(const std::string&)> loadTexture);

// What the equipment views draw of a piece: a socket's picture (its gem's icon, else the empty
// socket's own), the socketed gems' stat lines with "+" after the first ": ", the distinct slots
// 1..4 of the set's pieces its wearer has on, and a set bonus's positive stats ("HP+120  Công+35").
std::string socketPicturePath(const network::EquipmentSocket& socket);
std::vector<std::string> gemStatLines(const network::CharacterInventoryItem& item);
std::vector<int32_t> wornSetSlots(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item);
std::string setBonusStats(const network::EquipmentSetBonus& bonus);

// Where a view draws a piece's sockets, gem lines and set, in its parent's coordinates. The sockets
// and the set's pieces stand in a row from the first by the step; gem lines go in two columns, a row
// lower by its step; set bonuses one under another. Nodes are named "<prefix>-socket-1" (the first
// socket's touch area), "<prefix>-socket-frame-1", "<prefix>-gem-line-0", "<prefix>-set-member-0"...
struct EquipmentSectionsLayout {
    std::string namePrefix;
    cocos2d::Vec2 firstSocket;
    float socketStep = 0;
    float gemLineSize = 0;
    cocos2d::Vec2 gemLineLeft, gemLineRight;
    float gemLineRowStep = 0;
    float gemLineWidth = 0;
    float setTitleSize = 0;
    cocos2d::Vec2 setTitle;
    cocos2d::Vec2 firstSetMember;
    float setMemberStep = 0;
    float setBonusSize = 0;
    cocos2d::Vec2 firstSetBonus;
    float setBonusRowStep = 0;
    float setBonusWidth = 0;
};
// The first four sockets (a touch area on each unlocked one when onSocketTapped is set, given the
// socket's number 1..4), the first four gem lines, and the set with its first four pieces and three
// bonuses; `worn` counts the set pieces the wearer has on.
void drawEquipmentSections(cocos2d::Node* parent, const network::CharacterProfile& character,
                           const network::CharacterInventoryItem& item, bool worn, const EquipmentSectionsLayout& layout,
                           const std::function<cocos2d::Sprite*(const std::string&)>& createSprite,
                           std::function<void(int32_t)> onSocketTapped);

// (x, y) from the top-left of the 899 x 575 panel, y downwards.
inline cocos2d::Vec2 panelPoint(float x, float y) { return cocos2d::Vec2(x - 449.5f, 287.5f - y); }

} // namespace qarn::inventory
