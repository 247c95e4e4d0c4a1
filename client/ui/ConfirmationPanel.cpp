/*
 * Builds a modal confirmation as one node tree: the shade sits under the dialog, the content node
 * under the shade, and the picture, message and buttons under the content. Pictures come through
 * loadTexture and buttons through makeButton, and either may be empty, in which case its parts are
 * left out and the rest is still built. Two local helpers split the button work: one makes and
 * names the item, the other puts a caption on its faces. Nothing here closes the panel, so
 * onConfirm and onClose have to take the returned shade away.
 */
#include "ui/ConfirmationPanel.h"

#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

cocos2d::ui::Layout* addConfirmationPanel(cocos2d::Node* dialog, const ConfirmationPanel& panel,
                                          const std::function<cocos2d::Texture2D*(const std::string&)>& loadTexture,
                                          const ConfirmationButtonMaker& makeButton, std::function<void()> onConfirm,
                                          const std::function<void()>& onClose)
{
    const ViewportLayout viewport = currentViewport();
    auto* shade = cocos2d::ui::Layout::create();
    shade->setContentSize(viewport.visible.size);
    shade->setPosition(viewport.visible.origin);
    shade->setTouchEnabled(true);
    shade->setSwallowTouches(true);
    shade->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    shade->setBackGroundColor(cocos2d::Color3B(7, 13, 24));
    shade->setBackGroundColorOpacity(148);
    shade->setName(panel.shadeName);
    dialog->addChild(shade, panel.z);

    auto* content = cocos2d::Node::create();
    content->setName(panel.contentName);
    // The content is a child of the shade, whose lower left corner is at the visible origin, so
    // that origin is subtracted. With a visible origin x of 40 and a safe middle of 680, the
    // content stands at 640 within the shade.
    content->setPosition(viewport.safe.getMidX() - viewport.visible.origin.x,
                         viewport.safe.getMidY() - viewport.visible.origin.y);
    shade->addChild(content, 1);
    const auto picture = [&loadTexture](const char* name) -> cocos2d::Sprite* {
        cocos2d::Texture2D* texture = loadTexture ? loadTexture(assets::imageAssetPath(name)) : nullptr;
        return texture != nullptr ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    };
    if (cocos2d::Sprite* background = picture("img004")) {
        stretch(background, 548, 326);
        content->addChild(background, 1);
    }
    if (cocos2d::Label* words =
            createGameLabel(panel.message, panel.messageDoubled ? panel.messageSize * 2 : panel.messageSize)) {
        // A size of 25 is laid out at 50 and halved, so it still shows at 25. The box is halved
        // too: 470 x 170 covers 235 x 85 on screen.
        if (panel.messageDoubled)
            words->setScale(0.5f);
        words->setDimensions(panel.messageBox.width, panel.messageBox.height);
        words->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        words->setTextColor(cocos2d::Color4B(92, 61, 39, 255));
        words->setPosition(panel.messagePosition);
        words->setName(panel.messageName);
        content->addChild(words, 3);
    }

    const auto button = [&makeButton, content](const char* image, float width, const cocos2d::Vec2& at,
                                               std::function<void()> action, const std::string& name) {
        cocos2d::MenuItemSprite* item =
            makeButton ? makeButton(assets::imageAssetPath(image), width, at, std::move(action), content) : nullptr;
        if (item != nullptr)
            item->setName(name);
        return item;
    };
    const auto caption = [&picture, &panel](cocos2d::MenuItemSprite* item, const char* image,
                                            const std::string& fallback) {
        if (item == nullptr)
            return;
        // A menu item shows one face at a time and a node has a single parent, so each face gets a
        // caption of its own; otherwise it would vanish while pressed.
        for (cocos2d::Node* face : {item->getNormalImage(), item->getSelectedImage()}) {
            if (face == nullptr)
                continue;
            cocos2d::Node* shown = picture(image);
            if (shown != nullptr) {
                if (panel.captionFit == ConfirmationPanel::CaptionFit::Height)
                    fitHeight(shown, panel.captionExtent);
                else
                    fitWidth(shown, panel.captionExtent);
            } else if (!fallback.empty()) {
                cocos2d::Label* label = createGameLabel(fallback, 23);
                label->setTextColor(cocos2d::Color4B::WHITE);
                label->enableOutline(cocos2d::Color4B(88, 48, 32, 255), 1);
                shown = label;
            }
            if (shown == nullptr)
                continue;
            shown->setPosition(face->getContentSize().width / 2, face->getContentSize().height / 2);
            face->addChild(shown, 2);
        }
    };
    // Cancel and the cross each take a copy of onClose, while onConfirm has one user and is moved.
    caption(button("img7330", 138, cocos2d::Vec2(-92, -108), onClose, panel.cancelName), "img9971", panel.cancelText);
    caption(button("img7328", 138, cocos2d::Vec2(92, -108), std::move(onConfirm), panel.acceptName), "img90019",
            panel.confirmText);
    if (panel.closeCross)
        button("img1356", 64, cocos2d::Vec2(266, 155), onClose, panel.closeName);
    // The scale goes on the content, not on the shade, so the dimmed area covers the visible rect
    // from the first frame. The back-out easing runs a little past panel.scale before it settles
    // there.
    if (panel.grows) {
        content->setScale(0.92f * panel.scale);
        content->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, panel.scale)));
    } else {
        content->setScale(panel.scale);
    }
    return shade;
}

} // namespace qarn::ui
