#pragma once
// What the breakthrough and title ascension dialogs share: labels, image buttons, the materials
// strip with owned counts, the cost button that widens to its caption and cost, the item overlay
// of a material, and the reply of an upgrade request. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ccTypes.h"
#include "localization/TextFormat.h"
#include "math/Vec2.h"
#include "records/CharacterProfile.h"
#include "records/PetRecords.h"

namespace cocos2d {
class Label;
class MenuItem;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::network {
struct ApiError;
}

namespace qarn::pet::growthparts {

using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& path)>;

// A game label of the size, colour, anchor and position, added at z 5; null when none can be made.
cocos2d::Label* addLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& position,
                         const cocos2d::Color4B& colour, const cocos2d::Vec2& anchor = cocos2d::Vec2(0.5f, 0.5f));
// Two sprites of the texture, the selected one tinted (215, 225, 235); null without a texture.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture);
// That item scaled to the width at the position, alone in a menu added at z 20; a press plays the
// click, then the action.
cocos2d::MenuItemSprite* addImageButton(cocos2d::Texture2D* texture, float width, const cocos2d::Vec2& position,
                                        const std::function<void()>& action, cocos2d::Node* parent);

// The sum of max(0, quantity) of the template's items in the "props" bags.
int64_t inventoryQuantity(const network::CharacterProfile& profile, int32_t templateId);

struct StripStyle {
    cocos2d::Size view;
    cocos2d::Vec2 origin; // lower left corner in the panel
    bool centred = false; // centred while the materials fit, else from x 40
    float slotSize = 82;
    float slotY = 70;
    float countY = 16;
    float countSize = 20;
    cocos2d::Color4B shortColour;
    cocos2d::Color4B enoughColour;
    float tapSide = 90;
};
// The horizontal strip of materials: slots, "owned/needed" counts and tap areas that open the
// item overlay of a material on a tap that moved at most 8 points.
cocos2d::Node* addMaterialStrip(cocos2d::Node* panel, const network::CharacterProfile& profile,
                                const std::vector<network::CharacterPetUpgradeItem>& items, const StripStyle& style,
                                const SpriteLoader& loader,
                                const std::function<void(const network::CharacterPetUpgradeItem&)>& onTap);

struct CostButtonStyle {
    float captionWidthFactor; // the caption is this x the button's width wide ...
    float captionWidthExtra; // ... plus this ...
    float captionWidthPerUnit; // ... plus this x width / 164
    float captionY; // x height
    float captionYExtra;
    float costY; // x height
    float costYExtra;
    int costZ;
    float costSize;
    float coinSide;
};
// Dresses an upgrade button with its caption and the coin cost, then widens the button's picture
// so both fit while keeping their own proportions on screen.
void dressCostButton(cocos2d::MenuItemSprite* button, float width, cocos2d::Sprite* caption, cocos2d::Sprite* coin,
                     int64_t coins, const CostButtonStyle& style);

// Opens the item overlay of a material over `host`, replacing one already open.
void showItemInfo(cocos2d::Node* host, const network::CharacterProfile& profile, int32_t templateId,
                  const std::string& name, int32_t rankId);

// The first material of the list the profile holds fewer of than needed, or null.
const network::CharacterPetUpgradeItem* firstShortMaterial(const network::CharacterProfile& profile,
                                                           const std::vector<network::CharacterPetUpgradeItem>& items);

// The end of an upgrade request. Success (without "PROFILE_SYNC_PENDING") removes the dialog at
// once and hands the profile on when the dialog was still attached; otherwise the notice shows
// the error's message, or the fallback.
void finishUpgradeReply(cocos2d::Node* dialog, bool ok, const network::CharacterProfile& profile,
                        const network::ApiError& error,
                        const std::function<void(const network::CharacterProfile&)>& onUpdated, const char* fallback,
                        const std::function<void(const std::string&)>& showNotice);

// The dialogs' pop-in and shrink-out of their panel.
void popIn(cocos2d::Node* panel, float scale);
void shrinkOut(cocos2d::Node* dialog, cocos2d::Node* panel, float scale, std::function<void()> onClose);

// A text-table template filled in, each argument keeping its own type.
template <typename... Args>
std::string format(const char* pattern, const Args&... args)
{
    return localization::formatText(pattern, args...);
}

} // namespace qarn::pet::growthparts
