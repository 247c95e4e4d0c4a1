#include "ui/BaseDialog.h"

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLayer.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "ui/UiClock.h"
#include "ui/WaitingOverlays.h"

namespace qarn::ui {

BaseDialog::~BaseDialog()
{
    // The action manager keeps a running content node alive past its dialog; its closing step
    // must not run without the dialog.
    if (_content)
        _content->stopAllActions();
    _textures.clear();
}

bool BaseDialog::init()
{
    if (!cocos2d::ui::Layout::init())
        return false;
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    setContentSize(visible);
    setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    setPosition(cocos2d::Vec2(visible.width / 2, visible.height / 2));

    _dimLayer = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, static_cast<GLubyte>(kDimOpacity)), visible.width,
                                            visible.height);
    if (_dimLayer)
        addChild(_dimLayer, 0);

    _content = cocos2d::Node::create();
    if (_content) {
        _content->setContentSize(visible);
        _content->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        _content->setPosition(cocos2d::Vec2(visible.width / 2, visible.height / 2));
        addChild(_content, 1);
    }
    setupTouchSwallow();
    return true;
}

void BaseDialog::setupTouchSwallow()
{
    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void BaseDialog::show(cocos2d::Node* parent, int zOrder)
{
    if (!parent)
        return;
    if (getParent() == parent) {
        // Already there (the lobby adds a dialog, then presents it): a move would clean up the
        // timers and actions the dialog started while it was built. Only a closing under way stops.
        if (_dismissing) {
            if (_content)
                _content->stopAllActions();
            if (_dimLayer)
                _dimLayer->stopAllActions();
        }
        if (getLocalZOrder() != zOrder)
            setLocalZOrder(zOrder);
        _dismissing = false;
    } else {
        retain(); // alive across the move; the clean-up stops a closing that was under way
        if (getParent())
            removeFromParentAndCleanup(true);
        _dismissing = false;
        parent->addChild(this, zOrder);
        release();
    }

    if (_content) {
        _content->setScale(kClosedContentScale);
        _content->setOpacity(0);
        _content->runAction(
            cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(kShowScaleSeconds, 1.0f)),
                                   cocos2d::FadeIn::create(kShowFadeSeconds), nullptr));
    }
    if (_dimLayer) {
        _dimLayer->setOpacity(0);
        _dimLayer->runAction(cocos2d::FadeTo::create(kShowFadeSeconds, static_cast<GLubyte>(kDimOpacity)));
    }
}

void BaseDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_dismissing)
        return;
    _dismissing = true;
    const std::function<void()> callback = onDismissed;
    if (!_content) {
        finishDismiss(callback);
        return;
    }
    _content->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(
            cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(kDismissScaleSeconds, kClosedContentScale)),
            cocos2d::FadeOut::create(kDismissFadeSeconds), nullptr),
        cocos2d::CallFunc::create([this, callback] { finishDismiss(callback); }), nullptr));
    if (_dimLayer)
        _dimLayer->runAction(cocos2d::FadeTo::create(kDismissFadeSeconds, 0));
}

void BaseDialog::finishDismiss(const std::function<void()>& onDismissed)
{
    // The callback may detach or destroy this dialog's tree itself.
    retain();
    this->onDismissed();
    _textures.clear();
    if (onDismissed)
        onDismissed();
    removeFromParentAndCleanup(true);
    release();
}

cocos2d::Texture2D* BaseDialog::loadTextureSafe(const std::string& logicalPath, const std::string& role,
                                                std::string* error)
{
    return _textures.loadOrGet(logicalPath, role, error);
}

bool BaseDialog::checkClickDebounce(float interval)
{
    const double now = uiClockSeconds();
    const double since = now - _lastClickTime;
    // A clock that went back (only a replaced one can) accepts rather than blocks.
    if (since >= 0 && since < interval)
        return false;
    _lastClickTime = now;
    return true;
}

void resumeClosingDialogs(cocos2d::Node* tree)
{
    if (!tree)
        return;
    if (auto* dialog = dynamic_cast<BaseDialog*>(tree); dialog && dialog->isDismissing()) {
        setNodeTreeRuntimeActive(dialog, true);
        return;
    }
    for (cocos2d::Node* child : tree->getChildren())
        resumeClosingDialogs(child);
}

} // namespace qarn::ui
