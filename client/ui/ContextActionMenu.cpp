/*
 * Lays out a modal column of buttons whose panel height follows from the number of actions. create
 * stores the actions and the loader, then setupUi builds the panel, a touch layer behind it, the
 * rows and the close button. Every way out goes through dismiss: a row passes its action along as
 * the callback, while the close button and an outside tap pass nothing. setupUi and onOutsideTouch
 * both derive the panel's rectangle from panelHeight, so a change to the layout has to reach both.
 */
#include "ui/ContextActionMenu.h"

#include <algorithm>

#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

namespace {
constexpr float kCaptionLineHeight = 29.f;
constexpr float kCloseSize = 64.f;
} // namespace

ContextAction::ContextAction(std::string captionPath, const cocos2d::Rect& captionRect, std::function<void()> onSelect,
                             float referenceHeight, float referenceCenterY)
    : captionPath(std::move(captionPath))
    , captionRect(captionRect)
    , onSelect(std::move(onSelect))
{
    // Without a reference height the given centre is ignored too. A rectangle at y 10 and 40 high
    // then gets height 40 and centre 30, which makes its caption offset zero.
    if (referenceHeight > 0.f) {
        this->referenceHeight = referenceHeight;
        this->referenceCenterY = referenceCenterY;
    } else {
        this->referenceHeight = captionRect.size.height;
        this->referenceCenterY = captionRect.origin.y + captionRect.size.height / 2;
    }
}

ContextActionMenu* ContextActionMenu::create(const std::vector<ContextAction>& actions, const SpriteLoader& loadSprite)
{
    auto* menu = new (std::nothrow) ContextActionMenu();
    menu = cocos2d::detail::finishCreate(menu, menu && menu->BaseDialog::init());
    if (!menu)
        return nullptr;
    // These are set before setupUi, which sizes the panel from the action count and loads the
    // pictures as it goes.
    menu->_actions = actions;
    menu->_loadSprite = loadSprite;
    menu->setupUi();
    return menu;
}

void ContextActionMenu::setupUi()
{
    setName(kNodeName);
    const ViewportLayout viewport = currentViewport();
    const cocos2d::Rect& safe = viewport.safe;
    const float H = panelHeight(_actions.size());
    auto load = [this](const std::string& path) { return _loadSprite ? _loadSprite(path) : nullptr; };

    _panel = cocos2d::Node::create();
    _panel->setName("context-action-panel");
    _panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    // Shrinks to fit but never enlarges. Three actions give H = 270, so a safe height of 282
    // allows 252 / 334, about 0.75. The extra 64 leaves room for the half of the close button that
    // stands above the top edge.
    _panel->setScale(std::min({1.f, (safe.size.width - 30.f) / 300.f, (safe.size.height - 30.f) / (H + 64.f)}));
    _content->addChild(_panel);

    auto* outside = cocos2d::ui::Layout::create();
    outside->setName("context-action-outside");
    outside->setContentSize(getContentSize());
    outside->setTouchEnabled(true);
    outside->setSwallowTouches(true);
    outside->addClickEventListener([this, outside](cocos2d::Ref*) { onOutsideTouch(outside); });
    // Below the panel, so the buttons get their touches first. The panel's bare background takes
    // none, so taps there arrive here as well and onOutsideTouch has to sort them out.
    _content->addChild(outside, -1);

    if (cocos2d::Sprite* source = load("/assets/imgs/img7014.bin")) {
        if (auto* background = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(source->getSpriteFrame())) {
            background->setName("context-action-background");
            background->setContentSize(cocos2d::Size(kPanelWidth, H));
            _panel->addChild(background);
        }
    }

    for (size_t i = 0; i < _actions.size(); ++i) {
        const ContextAction& action = _actions[i];
        AssetCaptionButtonStyle style;
        style.size = cocos2d::Size(220, 68);
        const float k = action.referenceHeight > 0.f ? kCaptionLineHeight / action.referenceHeight : 1.f;
        const cocos2d::Rect& r = action.captionRect;
        style.captionMaxHeight = r.size.height * k;
        style.captionMaxWidth = 185.f;
        // Moves the reference line, not the rectangle, to the button's middle. With k 0.5, a
        // rectangle centred at 135 and a line at 141, the caption rises by 3.
        style.captionOffsetY = (action.referenceCenterY - r.origin.y - r.size.height / 2) * k;
        const std::function<void()> select = action.onSelect;
        cocos2d::ui::Widget* button = createAssetCaptionButton(
            "/assets/imgs/img7328.bin", action.captionPath, r, _loadSprite,
            [this, select] {
                // The callback captures the action alone, not the menu, so it needs nothing of the
                // menu once that has closed.
                dismiss([select] {
                    if (select)
                        select();
                });
            },
            style);
        if (!button)
            continue;
        button->setName("context-action-" + std::to_string(i));
        // For three actions the rows stand at 83, 5 and -73. A button that could not be made
        // leaves its row empty, as the position depends on the index.
        button->setPosition(cocos2d::Vec2(0, H / 2 - 52.f - kRowStep * static_cast<float>(i)));
        button->setEnabled(action.enabled);
        if (!action.enabled)
            button->setColor(cocos2d::Color3B(160, 160, 160));
        _panel->addChild(button, 2);
    }

    auto* close = cocos2d::ui::Button::create();
    close->setName("context-action-close");
    close->ignoreContentAdaptWithSize(false);
    close->setContentSize(cocos2d::Size(kCloseSize, kCloseSize));
    close->setPosition(cocos2d::Vec2(kPanelWidth / 2, H / 2));
    close->setSwallowTouches(true);
    if (cocos2d::Sprite* icon = load("/assets/imgs/img1356.bin")) {
        const cocos2d::Size own = icon->getContentSize();
        if (own.width > 0 && own.height > 0) {
            icon->setScaleX(kCloseSize / own.width);
            icon->setScaleY(kCloseSize / own.height);
        }
        icon->setPosition(cocos2d::Vec2(kCloseSize / 2, kCloseSize / 2));
        close->addChild(icon);
    }
    close->addClickEventListener([this](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        dismiss(nullptr);
    });
    _panel->addChild(close, 3);
}

void ContextActionMenu::onOutsideTouch(cocos2d::ui::Widget* outside)
{
    if (!_panel)
        return;
    const float H = panelHeight(_actions.size());
    const cocos2d::Rect panelRect(-kPanelWidth / 2, -H / 2, kPanelWidth, H);
    const cocos2d::Rect closeRect(kPanelWidth / 2 - kCloseSize / 2, H / 2 - kCloseSize / 2, kCloseSize, kCloseSize);
    // Both ends of the touch must lie outside, so a drag that starts or ends on the panel leaves
    // the menu open. Converting to the panel's space undoes its scale, which lets the unscaled
    // rectangles be used. The close rectangle is tested separately because it reaches 32 past the
    // panel's corner.
    for (const cocos2d::Vec2& point : {outside->getTouchBeganPosition(), outside->getTouchEndPosition()}) {
        const cocos2d::Vec2 p = _panel->convertToNodeSpace(point);
        if (panelRect.containsPoint(p) || closeRect.containsPoint(p))
            return;
    }
    dismiss(nullptr);
}

} // namespace qarn::ui
