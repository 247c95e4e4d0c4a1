#pragma once
// The 548 x 326 confirmation several dialogs open over themselves (the bag's fragment composition,
// the gem socket, the equipment enchant, the pet fragment exchange): a touch-swallowing shade over
// the visible rect ((7, 13, 24) at 148) added to the dialog at z, holding at the safe rect's centre
// the backdrop "img004" (z 1), the message (colour (92, 61, 39), centred in its box, z 3), Cancel
// ("img7330") and Confirm ("img7328"), 138 wide at (-92, -108) and (92, -108), captioned "img9971"
// and "img90019", and the close cross ("img1356", 64 wide at (266, 155)). Cancel and the cross run
// onClose. The dialogs differ only where the fields below say.
#include <functional>
#include <string>

#include "math/CCGeometry.h"

namespace cocos2d {
namespace ui {
class Layout;
}
class MenuItemSprite;
class Node;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {

struct ConfirmationPanel {
    // How a caption picture is scaled on both faces of its button, in the button picture's own units.
    enum class CaptionFit { Width, Height };

    // Node names; an empty one leaves its node unnamed.
    std::string shadeName, contentName, messageName, cancelName, acceptName, closeName;
    std::string message;
    // Shown on a button whose caption picture is missing (game font 23, white, outlined (88, 48, 32));
    // empty: the button stays bare.
    std::string cancelText, confirmText;
    CaptionFit captionFit = CaptionFit::Width;
    float captionExtent = 92;
    // The message's game-font size; `messageDoubled` draws it at twice the size, scaled by half
    // (its box is then in the doubled units).
    float messageSize = 25;
    bool messageDoubled = false;
    cocos2d::Size messageBox = cocos2d::Size(470, 170);
    cocos2d::Vec2 messagePosition = cocos2d::Vec2(0, 43);
    bool closeCross = true;
    // The content grows from 0.92 x scale to scale in 0.16 s with back-out easing; else it is shown at scale.
    bool grows = true;
    float scale = 1;
    int z = 0;
};

// The dialog's own image button: a menu item of the picture, `width` wide at `position` in the
// parent, running the action when tapped; null without the picture.
using ConfirmationButtonMaker =
    std::function<cocos2d::MenuItemSprite*(const std::string& path, float width, const cocos2d::Vec2& position,
                                           std::function<void()> action, cocos2d::Node* parent)>;

// Returns the shade.
cocos2d::ui::Layout* addConfirmationPanel(cocos2d::Node* dialog, const ConfirmationPanel& panel,
                                          const std::function<cocos2d::Texture2D*(const std::string&)>& loadTexture,
                                          const ConfirmationButtonMaker& makeButton, std::function<void()> onConfirm,
                                          const std::function<void()>& onClose);

} // namespace qarn::ui
