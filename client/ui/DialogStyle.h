#pragma once
// Shared looks of the dialogs: label styles, the big heading, the social dialogs' size and scale,
// image buttons with a caption cut out of a texture, and the hover highlight of image buttons on
// platforms with a mouse. Game thread only.
#include <functional>
#include <string>

#include "math/CCGeometry.h"
#include "ui/ViewportLayout.h"

namespace cocos2d {
class EventMouse;
class Label;
class MenuItemSprite;
class Node;
class Sprite;
namespace ui {
class Widget;
}
} // namespace cocos2d

namespace qarn::ui {

// Bold, (106, 55, 19), line spacing 3. Returns the label; null does nothing.
cocos2d::Label* applyDialogBodyStyle(cocos2d::Label* label);
// Bold, white, outline (14, 74, 118) of width 2. Returns the label; null does nothing.
cocos2d::Label* applyDialogActionStyle(cocos2d::Label* label);

// A game label of size 44 with outline and shadow, scaled down to `maxWidth` when wider.
cocos2d::Label* createDialogHeading(const std::string& text, float maxWidth);

cocos2d::Size socialDialogSize();
float socialDialogScale(const ViewportLayout& viewport);

struct AssetCaptionButtonStyle {
    cocos2d::Size size = cocos2d::Size(110, 58);
    float captionMaxHeight = 26;
    float captionMaxWidth = 90;
    float captionOffsetY = 2;
    bool propagateTouches = true;
};

using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

// A button of `style.size` with the background stretched to it and the caption cut from
// `captionRect` of its texture; a click plays the interface click, then runs `onClick`. A missing
// background or caption leaves that part out.
cocos2d::ui::Widget* createAssetCaptionButton(const std::string& backgroundPath, const std::string& captionPath,
                                              const cocos2d::Rect& captionRect, const SpriteLoader& loadSprite,
                                              const std::function<void()>& onClick,
                                              const AssetCaptionButtonStyle& style = AssetCaptionButtonStyle());

// An additive copy of the item's normal image that fades in while the mouse is over the item.
void attachActionButtonHover(cocos2d::MenuItemSprite* item, cocos2d::Sprite* normalSprite);
void animateButtonHover(cocos2d::Sprite* highlight, bool hovered);
bool isMouseInsideButton(cocos2d::MenuItemSprite* item, cocos2d::EventMouse* event);
// False when the node or any ancestor is hidden; a null node counts as visible.
bool isNodeTreeVisible(cocos2d::Node* node);

// A hook for a desktop paste shortcut in text input; nothing on this platform.
void installDesktopPasteShortcut();

} // namespace qarn::ui
