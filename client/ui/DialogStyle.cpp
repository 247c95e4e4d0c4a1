/*
 * Gives dialogs their common label styles, captioned image buttons and mouse highlight. The label
 * helpers change the label they are given and hand it back, so they can wrap a creating call. The
 * highlight works through attachActionButtonHover, whose mouse listener asks isMouseInsideButton
 * on each move or release and passes the answer to animateButtonHover. That state lives in the
 * highlight sprite's opacity alone.
 */
#include "ui/DialogStyle.h"

#include <algorithm>

#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerMouse.h"
#include "base/CCEventMouse.h"
#include "core/audio/AudioService.h"
#include "ui/GameLabel.h"
#include "ui/UIButton.h"

namespace qarn::ui {

namespace {
constexpr float kHeadingFontSize = 44.f;
// Out of 255, so the additive copy brightens the button by about 18 percent.
constexpr GLubyte kHoverOpacity = 46;
constexpr float kHoverSeconds = 0.1f;
} // namespace

cocos2d::Label* applyDialogBodyStyle(cocos2d::Label* label)
{
    if (!label)
        return nullptr;
    label->enableBold();
    label->setTextColor(cocos2d::Color4B(106, 55, 19, 255));
    label->setLineSpacing(3);
    return label;
}

cocos2d::Label* applyDialogActionStyle(cocos2d::Label* label)
{
    if (!label)
        return nullptr;
    label->enableBold();
    label->setTextColor(cocos2d::Color4B(255, 255, 255, 255));
    label->enableOutline(cocos2d::Color4B(14, 74, 118, 255), 2);
    return label;
}

cocos2d::Label* createDialogHeading(const std::string& text, float maxWidth)
{
    cocos2d::Label* label = createGameLabel(text, kHeadingFontSize);
    if (!label)
        return nullptr;
    label->setTextColor(cocos2d::Color4B(255, 249, 232, 255));
    label->enableOutline(cocos2d::Color4B(106, 65, 42, 255), 3);
    label->enableShadow(cocos2d::Color4B(55, 34, 23, 160), cocos2d::Size(1, -2), 1);
    const float width = label->getContentSize().width;
    // Shrinks only: a heading 500 wide with a limit of 400 is scaled to 0.8, a narrower one keeps
    // its size.
    if (width > maxWidth && width > 0)
        label->setScale(maxWidth / width);
    return label;
}

cocos2d::Size socialDialogSize() { return cocos2d::Size(740, 560); }

float socialDialogScale(const ViewportLayout& viewport)
{
    // 772 x 592 is the dialog size plus 32 each way. A safe rect of 1280 x 720 hits the cap of
    // 1.07; one of 960 x 540 is limited by its height to 508 / 592, about 0.86.
    return std::min({1.07f, (viewport.safe.size.width - 32) / 772.f, (viewport.safe.size.height - 32) / 592.f});
}

cocos2d::ui::Widget* createAssetCaptionButton(const std::string& backgroundPath, const std::string& captionPath,
                                              const cocos2d::Rect& captionRect, const SpriteLoader& loadSprite,
                                              const std::function<void()>& onClick,
                                              const AssetCaptionButtonStyle& style)
{
    cocos2d::ui::Button* button = cocos2d::ui::Button::create();
    if (!button)
        return nullptr;
    // The button has no textures of its own, so without this its size would follow its empty
    // renderers instead of style.size.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(style.size);
    button->setSwallowTouches(true);
    // Lets parent widgets see the touch too, so a scroll view can still be dragged by a button
    // inside it.
    button->setPropagateTouchEvents(style.propagateTouches);

    const cocos2d::Vec2 centre(style.size.width / 2, style.size.height / 2);
    if (cocos2d::Sprite* background = loadSprite ? loadSprite(backgroundPath) : nullptr) {
        const cocos2d::Size own = background->getContentSize();
        if (own.width > 0 && own.height > 0) {
            // Each axis is scaled separately, so the background may be distorted to fill the
            // button; the caption below keeps its proportions.
            background->setScaleX(style.size.width / own.width);
            background->setScaleY(style.size.height / own.height);
        }
        background->setPosition(centre);
        button->addChild(background);
    }
    if (cocos2d::Sprite* caption = loadSprite ? loadSprite(captionPath) : nullptr) {
        caption->setTextureRect(captionRect);
        // The tighter limit wins. With the default style a 200 x 40 rectangle gets min(0.65, 0.45)
        // and is drawn 90 x 18. A small caption is enlarged the same way, and an empty rectangle
        // is left unscaled to avoid dividing by zero.
        if (captionRect.size.width > 0 && captionRect.size.height > 0)
            caption->setScale(std::min(style.captionMaxHeight / captionRect.size.height,
                                       style.captionMaxWidth / captionRect.size.width));
        caption->setPosition(centre + cocos2d::Vec2(0, style.captionOffsetY));
        caption->setName("asset-button-caption");
        button->addChild(caption, 2);
    }
    button->addClickEventListener([onClick](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (onClick)
            onClick();
    });
    return button;
}

bool isNodeTreeVisible(cocos2d::Node* node)
{
    // isVisible reports a node's own flag only, so a button on a hidden page has to be found out
    // through its ancestors.
    for (cocos2d::Node* at = node; at; at = at->getParent())
        if (!at->isVisible())
            return false;
    return true;
}

bool isMouseInsideButton(cocos2d::MenuItemSprite* item, cocos2d::EventMouse* event)
{
    if (!item || !event || !item->isRunning() || !item->isEnabled() || !isNodeTreeVisible(item))
        return false;
    // In the item's own space the position and scale of the item and its ancestors are undone, so
    // the test is a plain rectangle from (0, 0), edges included.
    const cocos2d::Vec2 local = item->convertToNodeSpace(event->getLocation());
    const cocos2d::Size size = item->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void animateButtonHover(cocos2d::Sprite* highlight, bool hovered)
{
    if (!highlight || !highlight->isRunning() || !highlight->getParent())
        return;
    // Mouse moves arrive in quick succession; without this their fades would pile up and pull the
    // opacity both ways. The new fade starts from the current opacity.
    highlight->stopAllActions();
    highlight->runAction(cocos2d::FadeTo::create(kHoverSeconds, hovered ? kHoverOpacity : 0));
}

void attachActionButtonHover(cocos2d::MenuItemSprite* item, cocos2d::Sprite* normalSprite)
{
    if (!item || !normalSprite || !normalSprite->getTexture())
        return;
    // Copies the whole texture, not the sprite's texture rect, so the normal image should fill its
    // texture.
    cocos2d::Sprite* highlight = cocos2d::Sprite::createWithTexture(normalSprite->getTexture());
    if (!highlight)
        return;
    const cocos2d::Size size = item->getContentSize();
    highlight->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
    highlight->setBlendFunc(cocos2d::BlendFunc::ADDITIVE);
    highlight->setOpacity(0);
    item->addChild(highlight, 1);

    auto* listener = cocos2d::EventListenerMouse::create();
    auto follow = [item, highlight](cocos2d::EventMouse* event) {
        animateButtonHover(highlight, isMouseInsideButton(item, event));
    };
    listener->onMouseMove = follow;
    listener->onMouseUp = follow;
    // A left press drops the highlight at once, without a fade; the release runs follow, which
    // brings it back if the mouse is still inside.
    listener->onMouseDown = [item, highlight](cocos2d::EventMouse* event) {
        if (event->getMouseButton() != cocos2d::EventMouse::MouseButton::BUTTON_LEFT ||
            !isMouseInsideButton(item, event))
            return;
        highlight->stopAllActions();
        highlight->setOpacity(0);
    };
    // Tying the listener to the item removes it along with the item, so the captured item and its
    // child highlight outlive the listener.
    item->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, item);
}

void installDesktopPasteShortcut() { }

} // namespace qarn::ui
