// The bag's 548 x 326 confirmation, which the fragment composition and the gem socket editor open.
#include <functional>
#include <string>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "features/inventory/InventoryDrawing.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

// Builds the panel in three layers: a touch shade over the visible area, a content node centred on
// the safe area, and the picture, words and buttons placed around that node's own (0, 0). The
// cancel button and the corner button share onClose, while the accept button alone runs onConfirm.
// Nothing here takes the panel down after a tap, so the callbacks must do it, using the returned
// shade or its name.
cocos2d::ui::Layout* addConfirmationPanel(cocos2d::Node* dialog, const ConfirmationPanel& panel,
                                          const std::function<cocos2d::Texture2D*(const std::string&)>& loadTexture,
                                          std::function<void()> onConfirm, const std::function<void()>& onClose)
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    cocos2d::ui::Layout* shade = addTouchShade(dialog, viewport.visible, cocos2d::Color3B(7, 13, 24), 148, panel.z);
    shade->setName(panel.shadeName);
    auto* content = cocos2d::Node::create();
    // The safe centre is in screen coordinates, but content is a child of the shade, so the
    // visible origin is subtracted: a safe centre at x 600 with a visible origin at x 100 gives
    // 500.
    content->setPosition(viewport.safe.getMidX() - viewport.visible.origin.x,
                         viewport.safe.getMidY() - viewport.visible.origin.y);
    shade->addChild(content, 1);
    // Gives null when the texture is missing, so the background is left out and a caption falls
    // back to its text.
    const auto sprite = [&loadTexture](const std::string& name) -> cocos2d::Sprite* {
        cocos2d::Texture2D* texture = loadTexture(imagePath(name));
        return texture != nullptr ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    };
    if (cocos2d::Sprite* background = sprite("img004")) {
        fitSpriteToSize(background, cocos2d::Size(548, 326));
        content->addChild(background, 1);
    }
    cocos2d::Label* words = ui::createGameLabel(panel.message, 25);
    words->setDimensions(470, 170);
    words->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
    words->setTextColor(cocos2d::Color4B(92, 61, 39, 255));
    words->setPosition(0, 43);
    words->setName(panel.messageName);
    content->addChild(words, 3);

    const auto button = [&loadTexture, content](const char* name, float width, const cocos2d::Vec2& at,
                                                std::function<void()> action) {
        return addImageButton(loadTexture(imagePath(name)), width, at, std::move(action), content);
    };
    // On both faces of the button, centred at z 2: the caption picture 92 wide, else the text.
    const auto caption = [&sprite](cocos2d::MenuItemSprite* item, const char* image,
                                           const std::string& fallback) {
        if (item == nullptr)
            return;
        for (cocos2d::Node* face : {item->getNormalImage(), item->getSelectedImage()}) {
            if (face == nullptr)
                continue;
            const cocos2d::Vec2 centre(face->getContentSize().width / 2, face->getContentSize().height / 2);
            // Made anew for each face, because a cocos2d node can have only one parent.
            cocos2d::Node* shown = sprite(image);
            if (shown != nullptr) {
                fitSpriteToWidth(shown, 92);
            } else {
                cocos2d::Label* label = ui::createGameLabel(fallback, 23);
                label->setTextColor(cocos2d::Color4B::WHITE);
                label->enableOutline(cocos2d::Color4B(88, 48, 32, 255), 1);
                shown = label;
            }
            shown->setPosition(centre);
            face->addChild(shown, 2);
        }
    };
    // onClose is copied here since the corner button needs it again; onConfirm has a single user
    // and can be moved.
    caption(button("img7330", 138, cocos2d::Vec2(-92, -108), onClose), "img9971", panel.cancelText);
    cocos2d::MenuItemSprite* accept = button("img7328", 138, cocos2d::Vec2(92, -108), std::move(onConfirm));
    if (accept != nullptr)
        accept->setName(panel.acceptName);
    caption(accept, "img90019", panel.confirmText);
    button("img1356", 64, cocos2d::Vec2(266, 155), onClose);
    // Starts at 92% of the final size and eases slightly past it before settling. Only content is
    // scaled, so the shade keeps covering the whole area during the animation.
    content->setScale(0.92f * panel.scale);
    content->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, panel.scale)));
    return shade;
}

} // namespace qarn::inventory
