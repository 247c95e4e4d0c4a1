/*
 * Shows a modal alchemy panel whose numbers come from the server and lets the player craft.
 * initialize builds the nodes, onEnter starts the first read and a repeating refresh, and reads
 * and crafts alike go through request, come back in answer and are shown by render. Three flags
 * steer this: _busy allows one call at a time, _loaded tells whether _state holds server data, and
 * _closing stops new work once dismiss has begun. Each request retains the dialog and its answer
 * must release it exactly once.
 */
#include "lobby/dialogs/AlchemyDialog.h"

#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::alchemy {
namespace {

namespace vi = localization::vi;

const cocos2d::Color4B kRowText(95, 59, 33, 255);

} // namespace

AlchemyDialog* AlchemyDialog::create(int64_t accountId, Callback onClosed, Callback onChanged)
{
    auto* dialog = new (std::nothrow) AlchemyDialog();
    dialog = cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(accountId, std::move(onClosed)));
    if (!dialog)
        return nullptr;
    // Storing this after initialize is early enough, because requests start from onEnter or a
    // button, not during construction.
    dialog->_craftedCallback = std::move(onChanged);
    return dialog;
}

// Null when the texture cannot be loaded. The background and both buttons treat that as a failure
// of the whole dialog; the icons and the craft caption are simply left out.
cocos2d::Sprite* AlchemyDialog::sprite(const std::string& path)
{
    std::string error;
    cocos2d::Texture2D* texture = _textures.loadOrGet(path, "main", &error);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

bool AlchemyDialog::initialize(int64_t accountId, Callback onClosed)
{
    if (!Node::init())
        return false;
    _accountId = accountId;
    _closedCallback = std::move(onClosed);
    const ui::ViewportLayout view = ui::currentViewport();

    auto* dim =
        cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 150), view.visible.size.width, view.visible.size.height);
    dim->setPosition(view.visible.origin);
    addChild(dim, 0);
    // The blocker swallows touches that would otherwise reach the scene below. It sits at a lower
    // z-order than the panel, so the buttons are offered a touch first.
    auto* blocker = cocos2d::ui::Layout::create();
    blocker->setContentSize(view.visible.size);
    blocker->setPosition(view.visible.origin);
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    addChild(blocker, 0);

    auto* panel = cocos2d::Node::create();
    panel->setName("alchemy-panel");
    panel->setPosition(view.safeCenter);
    // The tightest limit wins. A safe area of 800 by 480 gives 750 / 636 = 1.18 and 440 / 409 =
    // 1.08, so the height decides; larger screens stop at 1.25.
    panel->setScale(std::min({1.25f, (view.safe.size.width - 50.f) / 636.f, (view.safe.size.height - 40.f) / 409.f}));
    addChild(panel, 2);

    cocos2d::Sprite* background = sprite(img("img6101"));
    if (!background)
        return false;
    ui::fitWidth(background, 606.f);
    panel->addChild(background, 0);

    auto label = [panel](const std::string& text, float size, const cocos2d::Vec2& at, const cocos2d::Color4B& color) {
        cocos2d::Label* made = ui::createGameLabel(text, size);
        if (made) {
            made->setPosition(at);
            made->setTextColor(color);
            panel->addChild(made, 3);
        }
        return made;
    };
    _awardLabel = label("", 36.f, cocos2d::Vec2(0.f, 40.f), cocos2d::Color4B(255, 235, 140, 255));
    if (_awardLabel) {
        _awardLabel->setName("alchemy-award");
        _awardLabel->enableOutline(cocos2d::Color4B(92, 54, 16, 255), 2);
        _awardLabel->setVisible(false);
    }

    auto icon = [this, panel](const char* name, float x) {
        if (cocos2d::Sprite* made = sprite(img(name))) {
            ui::fitWidth(made, 34.f);
            made->setPosition(cocos2d::Vec2(x, -12.f));
            panel->addChild(made, 3);
        }
    };
    icon("img1205", -118.f);
    _costLabel = label("...", 23.f, cocos2d::Vec2(-75.f, -12.f), kRowText);
    icon("img6518", 5.f);
    icon("img1206", 65.f);
    _goldLabel = label("...", 23.f, cocos2d::Vec2(141.f, -12.f), kRowText);

    // The same image is loaded into two sprites because a node can have only one parent and the
    // pressed one gets its own tint.
    cocos2d::Sprite* craftNormal = sprite(img("img7328"));
    cocos2d::Sprite* craftPressed = sprite(img("img7328"));
    if (!craftNormal || !craftPressed)
        return false;
    craftPressed->setColor(cocos2d::Color3B(210, 235, 255));
    // _loaded is read at the moment of the tap: before the first state arrives the button repeats
    // the read, afterwards it crafts.
    _craftButton =
        cocos2d::MenuItemSprite::create(craftNormal, craftPressed, [this](cocos2d::Ref*) { request(_loaded); });
    _craftButton->setName("alchemy-craft");
    // Lets the dimming done in render reach the button's images and caption as well.
    _craftButton->setCascadeOpacityEnabled(true);
    ui::fitWidth(_craftButton, 125.f);
    _craftButton->setPosition(cocos2d::Vec2(0.f, -79.f));
    if (cocos2d::Sprite* caption = sprite(img("img9989"))) {
        // The caption is a child of the scaled button, so it is sized and centred in the button's
        // unscaled content size.
        const cocos2d::Size size = _craftButton->getContentSize();
        ui::fitWidth(caption, 0.88f * size.width);
        caption->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
        _craftButton->addChild(caption, 3);
    }

    cocos2d::Sprite* closeNormal = sprite(img("img1356"));
    cocos2d::Sprite* closePressed = sprite(img("img1356"));
    if (!closeNormal || !closePressed)
        return false;
    auto* close = cocos2d::MenuItemSprite::create(closeNormal, closePressed, [this](cocos2d::Ref*) { dismiss(); });
    close->setName("alchemy-close");
    ui::fitWidth(close, 65.f);
    close->setPosition(cocos2d::Vec2(291.f, 179.f));

    auto* menu = cocos2d::Menu::create(_craftButton, close, nullptr);
    menu->setName("alchemy-menu");
    // A Menu starts at the centre of the window; zero lines its items up with the panel's
    // coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    panel->addChild(menu, 5);

    _infoLabel = label(localization::localVi[vi::kPreparingData], 18.f, cocos2d::Vec2(0.f, -126.f),
                       cocos2d::Color4B(125, 104, 77, 255));
    label(localization::localVi[vi::kAlchemyHint], 20.f, cocos2d::Vec2(0.f, -155.f),
          cocos2d::Color4B(222, 111, 66, 255));

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE)
            return;
        // Keeps the same key release from also reaching listeners further down, which could close
        // something beneath the dialog.
        event->stopPropagation();
        dismiss();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    render();
    return true;
}

void AlchemyDialog::onEnter()
{
    Node::onEnter();
    // Reads at once instead of waiting a full interval for the first timer tick.
    if (!_loaded && !_busy)
        request(false);
    schedule([this](float) { request(false); }, kRefreshSeconds, kRefreshKey);
}

// Judged from the last state received. With a cost of 20 and one craft remaining, 20 diamonds are
// enough and 19 are not.
bool AlchemyDialog::craftAllowed() const
{
    return _loaded && _state.remaining > 0 && _state.diamonds >= _state.diamondCost;
}

void AlchemyDialog::request(bool craft)
{
    if (_closing || _busy)
        return;
    if (craft) {
        if (!craftAllowed())
            return;
        // Only crafts make the sound, so the timed refreshes stay silent.
        audio::AudioService::instance().playUiClick();
    }
    _busy = true;
    render();
    // The callback holds a bare this, and dismiss can detach the dialog while the call is pending;
    // this reference keeps it alive until answer releases it.
    retain();
    network::GameApiClient::instance().alchemy(
        _accountId, craft, _state,
        [this, craft](bool ok, const network::AlchemyState& state, const network::ApiError& error) {
            answer(craft, ok, state, error);
        });
}

void AlchemyDialog::answer(bool craft, bool ok, const network::AlchemyState& state, const network::ApiError& error)
{
    // Cleared first, because request would otherwise return at once when called again below.
    _busy = false;
    // Reported even if the dialog has been closed meanwhile, since the craft went through and the
    // owner still needs to know.
    if (ok && craft && _craftedCallback)
        _craftedCallback();
    if (_closing || !isRunning()) {
        release();
        return;
    }
    if (ok) {
        _state = state;
        _loaded = true;
        render();
        if (craft && state.awardedCoin > 0)
            showAward(state.awardedCoin);
    } else {
        ui::GameNotification::show(this, failureText(error), ui::GameNotification::Options(0, 2.6f, 0.f));
        if (!_loaded && _infoLabel)
            _infoLabel->setString(localization::localVi[vi::kAlchemyReload]);
        // A failed craft may mean the numbers shown are out of date, so they are read again.
        // request renders by itself and takes its own reference before the release below, so the
        // dialog outlives this answer. A failed read leaves _state as it was.
        if (craft)
            request(false);
        else
            render();
    }
    release();
}

std::string AlchemyDialog::failureText(const network::ApiError& error)
{
    if (error.code == "ALCHEMY_DAILY_LIMIT")
        return localization::localVi[vi::kAlchemyDailyLimit];
    if (error.code == "ALCHEMY_STATE_CHANGED")
        return localization::localVi[vi::kAlchemyStateChanged];
    return error.displayMessage();
}

void AlchemyDialog::showAward(int64_t coins)
{
    if (!_awardLabel)
        return;
    _awardLabel->setString(std::string(localization::localVi[vi::kAlchemyAward]) + std::to_string(coins));
    // An earlier award may still be animating. Its actions must stop before the values are reset,
    // or they would go on moving and fading the label.
    _awardLabel->stopAllActions();
    _awardLabel->setPosition(cocos2d::Vec2(0.f, 40.f));
    _awardLabel->setScale(0.85f);
    _awardLabel->setOpacity(255);
    _awardLabel->setVisible(true);
    // The rise lasts 0.45 seconds, the longer of its two parts; with the 0.5 second pause and 0.4
    // second fade the whole run takes 1.35 seconds and ends hidden.
    auto* rise =
        cocos2d::Spawn::create(cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.45f, cocos2d::Vec2(0.f, 100.f))),
                               cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.3f, 1.4f)), nullptr);
    auto* fade = cocos2d::Spawn::create(cocos2d::MoveBy::create(0.4f, cocos2d::Vec2(0.f, 15.f)),
                                        cocos2d::FadeOut::create(0.4f), nullptr);
    _awardLabel->runAction(
        cocos2d::Sequence::create(rise, cocos2d::DelayTime::create(0.5f), fade, cocos2d::Hide::create(), nullptr));
}

void AlchemyDialog::render()
{
    if (_craftButton) {
        // Before the first state arrives the button stays usable as a retry, unless a call is
        // already running.
        const bool enabled = !_busy && (!_loaded || craftAllowed());
        _craftButton->setEnabled(enabled);
        _craftButton->setOpacity(enabled ? 255 : 135);
    }
    // Until then the labels keep their placeholders, as _state holds nothing received yet.
    if (!_loaded)
        return;
    if (_costLabel)
        _costLabel->setString(std::to_string(_state.diamondCost));
    if (_goldLabel)
        _goldLabel->setString(std::to_string(_state.baseCoin));
    if (_infoLabel)
        _infoLabel->setString(std::string(localization::localVi[vi::kAlchemyRemaining]) +
                              std::to_string(_state.remaining) + "/" + std::to_string(_state.dailyLimit));
}

void AlchemyDialog::dismiss()
{
    if (_closing)
        return;
    // Set before the callback, so a dismiss called from inside it returns at once. Removal comes
    // last because it may drop the final reference and destroy the dialog.
    _closing = true;
    unschedule(kRefreshKey);
    if (_closedCallback)
        _closedCallback();
    removeFromParentAndCleanup(true);
}

} // namespace qarn::alchemy
