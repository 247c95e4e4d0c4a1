/*
 * Builds the rules window in one pass and hands it out only when that pass reached its end.
 * `create` stores the two texts and runs `setupUi`, which loads both images before it makes any
 * node and records the scroll view near its end, so a null `_scrollView` means the build stopped
 * early. The close button and the Escape key both lead to `dismiss`, where `_closing` lets one
 * call through to the base class.
 */
#include "ui/ActivityRulesDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

namespace {
constexpr float kPanelWidth = 740.f;
constexpr float kPanelHeight = 560.f;
constexpr float kTextWidth = 644.f;
constexpr float kTextHeight = 402.f;
} // namespace

ActivityRulesDialog* ActivityRulesDialog::create(const std::string& title, const std::string& rules)
{
    auto* dialog = new (std::nothrow) ActivityRulesDialog();
    if (!dialog || !dialog->BaseDialog::init()) {
        delete dialog;
        return nullptr;
    }
    // Stored before `setupUi`, which reads both texts while it builds the labels.
    dialog->_title = title;
    dialog->_rules = rules;
    dialog->setupUi();
    return cocos2d::detail::finishCreate(dialog, dialog->_scrollView != nullptr);
}

void ActivityRulesDialog::setupUi()
{
    setName(kNodeName);
    cocos2d::Texture2D* backgroundTexture = loadTextureSafe(kBackgroundPath, "main", nullptr);
    cocos2d::Texture2D* closeTexture = loadTextureSafe(kClosePath, "main", nullptr);
    if (!backgroundTexture || !closeTexture)
        return;

    const ViewportLayout viewport = currentViewport();
    const cocos2d::Rect& safe = viewport.safe;
    _panel = cocos2d::Node::create();
    _panel->setName("activity-rules-panel");
    _panel->setContentSize(cocos2d::Size(kPanelWidth, kPanelHeight));
    _panel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    _panel->setIgnoreAnchorPointForPosition(false);
    // `safeCenter` minus the visible origin gives the centre relative to the visible area's
    // corner.
    _panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    // Only shrinks, leaving 16 units free on each side. A 640 x 360 safe area gives min(1,
    // 608/740, 328/560), about 0.586.
    _panel->setScale(std::min({1.f, (safe.size.width - 32.f) / kPanelWidth, (safe.size.height - 32.f) / kPanelHeight}));
    _content->addChild(_panel);

    const cocos2d::Size t = backgroundTexture->getContentSize();
    // The 24 unit border keeps its size while the middle stretches to the panel, so the image must
    // be larger than 48 units each way.
    auto* frame = cocos2d::SpriteFrame::createWithTexture(backgroundTexture, cocos2d::Rect(0, 0, t.width, t.height));
    if (auto* background = frame ? cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                                       frame, cocos2d::Rect(24, 24, t.width - 48, t.height - 48))
                                 : nullptr) {
        background->setContentSize(cocos2d::Size(kPanelWidth, kPanelHeight));
        background->setPosition(cocos2d::Vec2(kPanelWidth / 2, kPanelHeight / 2));
        _panel->addChild(background);
    }

    if (cocos2d::Label* title = applyDialogBodyStyle(createGameLabel(_title, 29))) {
        title->setName("activity-rules-title");
        title->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        title->setPosition(cocos2d::Vec2(kPanelWidth / 2, 502));
        // A long title shrinks instead of wrapping: 805 units wide gives a scale of 0.8.
        const float width = title->getContentSize().width;
        if (width > kTextWidth)
            title->setScale(kTextWidth / width);
        _panel->addChild(title);
    }

    // Two sprites over one texture, because a node can have only one parent.
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(closeTexture);
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(closeTexture);
    pressed->setColor(cocos2d::Color3B(220, 220, 220));
    auto* close = cocos2d::MenuItemSprite::create(normal, pressed, [this](cocos2d::Ref*) {
        if (_closing)
            return;
        audio::AudioService::instance().playUiClick();
        dismiss(nullptr);
    });
    close->setName("activity-rules-close");
    close->setPosition(cocos2d::Vec2(713, 536));
    if (close->getContentSize().width > 0)
        close->setScale(64.f / close->getContentSize().width);
    // The menu is moved to zero so that the button's position counts from the panel's lower left
    // corner.
    auto* menu = cocos2d::Menu::create(close, nullptr);
    menu->setPosition(cocos2d::Vec2::ZERO);
    _panel->addChild(menu, 10);

    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setName("activity-rules-text-area");
    scroll->setContentSize(cocos2d::Size(kTextWidth, kTextHeight));
    scroll->setPosition(cocos2d::Vec2(48, 50));
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    scroll->setBounceEnabled(false);
    scroll->setClippingEnabled(true);
    scroll->setScrollBarEnabled(true);
    _panel->addChild(scroll);

    // The label has a fixed width and grows downwards. A text 900 high gives an inner height of
    // 916 with its top at 908, so 8 units stay free above and below. A short text keeps the inner
    // height at 402 and still starts at the top.
    float innerHeight = kTextHeight;
    if (cocos2d::Label* body = applyDialogBodyStyle(createGameLabel(_rules, 22))) {
        body->setName("activity-rules-text");
        body->setDimensions(kTextWidth - 18.f, 0);
        body->setHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
        innerHeight = std::max(kTextHeight, body->getContentSize().height + 16.f);
        scroll->setInnerContainerSize(cocos2d::Size(kTextWidth, innerHeight));
        body->setAnchorPoint(cocos2d::Vec2(0.f, 1.f));
        body->setPosition(cocos2d::Vec2(0, innerHeight - 8.f));
        scroll->addChild(body);
    } else {
        scroll->setInnerContainerSize(cocos2d::Size(kTextWidth, innerHeight));
    }
    // Has to follow the inner size, which decides where the top is.
    scroll->jumpToTop();
    _scrollView = scroll;

    // Stopping the event keeps the same key release from also reaching listeners behind the
    // dialog.
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE)
            return;
        event->stopPropagation();
        dismiss(nullptr);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

void ActivityRulesDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_closing)
        return;
    // Set before the base call, so a repeated close returns at once and its `onDismissed` is not
    // run.
    _closing = true;
    if (_scrollView)
        _scrollView->stopAutoScroll();
    BaseDialog::dismiss(onDismissed);
}

} // namespace qarn::ui
