/*
 * Builds a modal settings panel from sprites, labels and touch areas, and passes the player's
 * input on to the audio service, the saved configuration and the director. create() runs init(),
 * which copies the current settings into members and then calls buildVisuals(), so the widgets are
 * always drawn from those members. Slider touches go through one shared lambda that updates the
 * row, the audio service and the owner's callback in that order. Frame-rate taps only move a
 * selection until the apply button commits it. Closing sets _closing, which the touch handlers
 * check, then shrinks the content and ends in finishClose().
 */
#include "lobby/dialogs/SettingDialog.h"

#include <cmath>
#include <new>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCTouch.h"
#include "core/ConfigStorage.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::gameplay::setting {

using cocos2d::Color3B;
using cocos2d::Color4B;
using cocos2d::Color4F;
using cocos2d::Node;
using cocos2d::Size;
using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

constexpr const char* kContentName = "setting-dialog-content";
const Color4B kSectionColour(255, 238, 185, 255);
const Color4B kSectionOutline(106, 65, 42, 255);
const Color4B kRowColour(255, 245, 220, 255);
const Color4B kRowOutline(90, 52, 28, 255);
const Color4F kLineColour(0.6f, 0.45f, 0.3f, 0.6f);

// Returns null when no label could be created, so each caller tests the result and leaves that
// piece of text out.
cocos2d::Label* styledLabel(const std::string& text, float size, const Color4B& colour, const Color4B& outline,
                            int outlineWidth)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (label == nullptr)
        return nullptr;
    label->setTextColor(colour);
    label->enableOutline(outline, outlineWidth);
    return label;
}

// The title's anchor is its left middle, so text of any length starts at x -255, the same x where
// the separator line begins. The line is drawn even when the title label is missing.
void addSection(Node* content, const std::string& title, float y, float lineY)
{
    if (auto* label = styledLabel(title, 22, kSectionColour, kSectionOutline, 2)) {
        label->setAnchorPoint(Vec2(0.f, 0.5f));
        label->setPosition(Vec2(-255.f, y));
        content->addChild(label, 3);
    }
    auto* line = cocos2d::DrawNode::create();
    line->drawLine(Vec2(-255.f, lineY), Vec2(255.f, lineY), kLineColour);
    content->addChild(line, 2);
}

// The doubled percent sign prints one literal sign, so 36 becomes "36%".
std::string percentText(int percent) { return localization::formatText("%d%%", percent); }

} // namespace

// The upper bound is applied first and the lower bound last, so low wins if the two are ever
// passed crossed. With bounds 0 and 100, 130 gives 100 and -5 gives 0.
int clampSettingValue(int value, int low, int high) { return std::max(low, std::min(high, value)); }
float clampSettingValue(float value, float low, float high) { return std::max(low, std::min(high, value)); }

SettingDialog* SettingDialog::create(std::function<void()> onChanged)
{
    auto* dialog = new (std::nothrow) SettingDialog();
    // init() is skipped when the allocation returned null; the second argument is then false.
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->init(std::move(onChanged)));
}

bool SettingDialog::init(std::function<void()> onChanged)
{
    if (!Node::init())
        return false;
    _onChanged = std::move(onChanged);
    // The settings must be read before buildVisuals(), which uses them for the slider positions
    // and the first checked option. Selected and applied rate start equal and part only when the
    // player taps another option.
    _selectedFps = _appliedFps = config::ConfigStorage::instance().effectiveFps();
    _musicPercent = audio::AudioService::instance().musicPercent();
    _soundPercent = audio::AudioService::instance().soundPercent();
    buildVisuals();
    return true;
}

cocos2d::Texture2D* SettingDialog::loadTexture(const std::string& path) const
{
    return ui::loadDialogTexture(path, nullptr);
}

// Null when the texture is missing. Callers then use a fallback or leave the picture out, so the
// panel still works without its art.
Sprite* SettingDialog::createSprite(const std::string& path) const
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture != nullptr ? Sprite::createWithTexture(texture) : nullptr;
}

void SettingDialog::buildVisuals()
{
    // Removing the children can free the nodes that the members below point to, so these are
    // cleared before anything is rebuilt. A repeated call starts from an empty dialog and the
    // current member values.
    removeAllChildren();
    _content = nullptr;
    _musicValueLabel = _soundValueLabel = nullptr;
    _uncheckedMarks.fill(nullptr);
    _checkedMarks.fill(nullptr);

    const ui::ViewportLayout viewport = ui::currentViewport();

    _backdrop = cocos2d::ui::Layout::create();
    _backdrop->setContentSize(viewport.visible.size);
    _backdrop->setPosition(viewport.visible.origin);
    _backdrop->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    _backdrop->setBackGroundColor(Color3B::BLACK);
    _backdrop->setBackGroundColorOpacity(160);
    // The full-screen layer takes the touches that no control above it claimed and swallows them,
    // so they don't reach what lies under the dialog.
    _backdrop->setTouchEnabled(true);
    _backdrop->setSwallowTouches(true);
    _backdrop->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _closing || _content == nullptr)
            return;
        // Both points are converted into content space, where the panel is always -310..310 by
        // -230..230 whatever the scale on screen. Closing needs the press and the release both
        // outside: a drag that starts on the panel and ends on the backdrop, or the reverse,
        // leaves the dialog open.
        const cocos2d::Rect panel(-kPanelWidth / 2, -kPanelHeight / 2, kPanelWidth, kPanelHeight);
        const Vec2 began = _content->convertToNodeSpace(_backdrop->getTouchBeganPosition());
        const Vec2 ended = _content->convertToNodeSpace(_backdrop->getTouchEndPosition());
        if (!panel.containsPoint(began) && !panel.containsPoint(ended))
            dismiss();
    });
    addChild(_backdrop, 0);

    // Shrinks the panel to fit the safe area with 24 units to spare, but never enlarges it. A safe
    // area of 800 x 480 gives 776 / 620 = 1.25 and 456 / 460 = 0.99, so the scale is 0.99. The 0.1
    // floor keeps the scale above zero for a tiny viewport.
    const float scale = std::min({1.f, std::max(0.1f, viewport.safe.size.width - 24.f) / kPanelWidth,
                                  std::max(0.1f, viewport.safe.size.height - 24.f) / kPanelHeight});
    _content = Node::create();
    _content->setName(kContentName);
    _content->setPosition(viewport.safeCenter);
    // Starts at 88% of the final size; the action at the end of this method grows it to the full
    // scale.
    _content->setScale(scale * 0.88f);
    addChild(_content, 1);

    // The drawn rectangle has the same 620 x 460 extent as the picture, so the touch test on the
    // backdrop fits either one.
    if (Sprite* background = createSprite("/assets/imgs/img004.bin")) {
        ui::stretch(background, kPanelWidth, kPanelHeight);
        _content->addChild(background, 1);
    } else {
        auto* plain = cocos2d::DrawNode::create();
        plain->drawSolidRect(Vec2(-310.f, -230.f), Vec2(310.f, 230.f), Color4F(0.96f, 0.9f, 0.76f, 1.f));
        _content->addChild(plain, 1);
    }

    if (Sprite* title = createSprite("/assets/imgs/img6205.bin")) {
        ui::fitWidth(title, 260.f);
        title->setPosition(Vec2(0.f, 192.f));
        _content->addChild(title, 4);
    } else if (auto* label = styledLabel("Cài Đặt Hệ Thống", 26, Color4B(255, 245, 210, 255), kSectionOutline, 3)) {
        label->setPosition(Vec2(0.f, 192.f));
        _content->addChild(label, 4);
    }

    if (cocos2d::Texture2D* closeTexture = loadTexture("/assets/imgs/img1356.bin")) {
        // Two sprites are made from the one texture because a node can have only one parent, and
        // the menu item takes both as children. The pressed look is just a grey tint.
        Sprite* normal = Sprite::createWithTexture(closeTexture);
        Sprite* selected = Sprite::createWithTexture(closeTexture);
        selected->setColor(Color3B(220, 220, 220));
        ui::stretch(normal, 58.f, 58.f);
        ui::stretch(selected, 58.f, 58.f);
        auto* item = cocos2d::MenuItemSprite::create(normal, selected, [this](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            dismiss();
        });
        // The item takes its size from the unscaled picture; the fitted one is what shows and is tapped.
        item->setContentSize(Size(58.f, 58.f));
        item->setName("setting-dialog-close");
        item->setPosition(Vec2(286.f, 206.f));
        auto* menu = cocos2d::Menu::create(item, nullptr);
        menu->setPosition(Vec2::ZERO);
        _content->addChild(menu, 10);
    }

    addSection(_content, "CÀI ĐẶT ÂM THANH", 138.f, 122.f);
    // The value is stored before createSlider() calls the owner's callback, so an owner that reads
    // musicPercent() there gets the new number.
    createSlider(
        "Nhạc nền", _musicPercent, 88.f,
        [this](int value) {
            _musicPercent = value;
            audio::AudioService::instance().setMusicPercent(value);
        },
        &_musicValueLabel)
        ->setName("setting-dialog-music");
    createSlider(
        "Hiệu ứng", _soundPercent, 36.f,
        [this](int value) {
            _soundPercent = value;
            audio::AudioService::instance().setSoundPercent(value);
        },
        &_soundValueLabel)
        ->setName("setting-dialog-sound");

    addSection(_content, "CÀI ĐẶT FPS", -22.f, -38.f);
    // Each option is a small node holding both marks, its text and a touch area. The marks are
    // stored under the option's index, which updateFpsCheckboxes() relies on.
    for (size_t i = 0; i < kFpsOptions.size(); ++i) {
        const FpsOption& option = kFpsOptions[i];
        Node* node = Node::create();
        node->setName("setting-dialog-fps-" + std::to_string(option.value));
        node->setPosition(Vec2(option.x, -82.f));
        _content->addChild(node, 4);
        if (Sprite* unchecked = createSprite("/assets/imgs/img10925.bin")) {
            ui::stretch(unchecked, 38.f, 38.f);
            unchecked->setPosition(Vec2(-42.f, 0.f));
            node->addChild(unchecked, 1);
            _uncheckedMarks[i] = unchecked;
        }
        // Lies exactly over the unchecked mark; visibility decides which of the two is seen. A
        // mark without a texture leaves null in its array slot.
        if (Sprite* checked = createSprite("/assets/imgs/img10926.bin")) {
            ui::stretch(checked, 38.f, 38.f);
            checked->setPosition(Vec2(-42.f, 0.f));
            node->addChild(checked, 2);
            _checkedMarks[i] = checked;
        }
        if (auto* label = styledLabel(option.text, 20, kRowColour, kRowOutline, 2)) {
            label->setAnchorPoint(Vec2(0.f, 0.5f));
            label->setPosition(Vec2(-16.f, 0.f));
            node->addChild(label, 2);
        }
        auto* area = cocos2d::ui::Layout::create();
        // The areas are 120 wide and the option centres 155 apart, so they don't overlap: the
        // middle one covers -60..60 and the right one 95..215.
        area->setContentSize(Size(120.f, 48.f));
        area->setAnchorPoint(Vec2(0.5f, 0.5f));
        area->setPosition(Vec2::ZERO);
        area->setTouchEnabled(true);
        area->setSwallowTouches(true);
        const int value = option.value;
        area->addTouchEventListener([this, value](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _closing)
                return;
            audio::AudioService::instance().playUiClick();
            // Only the selection moves here. The running and the saved frame rate stay as they are
            // until onApplyFpsClicked().
            _selectedFps = value;
            updateFpsCheckboxes();
        });
        node->addChild(area, 3);
    }
    // The marks are all created visible, so this first call is what hides the wrong one of each
    // pair.
    updateFpsCheckboxes();

    if (cocos2d::Texture2D* applyTexture = loadTexture("/assets/imgs/img7328.bin")) {
        cocos2d::Texture2D* pressedTexture = loadTexture("/assets/imgs/img7330.bin");
        // Without a pressed picture the button shows the normal one in both states; without the
        // normal picture there is no button at all.
        if (pressedTexture == nullptr)
            pressedTexture = applyTexture;
        auto captioned = [](cocos2d::Texture2D* texture) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            ui::stretch(sprite, 170.f, 52.f);
            if (auto* caption =
                    styledLabel("Cập Nhật FPS", 20, Color4B(255, 250, 235, 255), Color4B(106, 52, 20, 255), 2)) {
                // A child is placed in its parent's own content units, so the centre comes from
                // the sprite's content size and not from the 170 x 52 it is fitted to.
                const Size size = sprite->getContentSize();
                caption->setPosition(Vec2(size.width / 2, size.height / 2 + 1.f));
                sprite->addChild(caption, 2);
            }
            return sprite;
        };
        auto* item = cocos2d::MenuItemSprite::create(captioned(applyTexture), captioned(pressedTexture),
                                                     [this](cocos2d::Ref*) { onApplyFpsClicked(); });
        item->setContentSize(Size(170.f, 52.f));
        item->setName("setting-dialog-apply");
        item->setPosition(Vec2(0.f, -156.f));
        auto* menu = cocos2d::Menu::create(item, nullptr);
        menu->setPosition(Vec2::ZERO);
        _content->addChild(menu, 10);
    }

    // The ease overshoots the target slightly before settling, which gives the panel its pop.
    // dismiss() stops this action if the player closes early.
    _content->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.2f, scale)));
}

// Builds one row at height y and returns it so that the caller can name it. The row sits at
// content x 0 without a scale of its own, so x means the same in row and content space.
Node* SettingDialog::createSlider(const std::string& title, int percent, float y, std::function<void(int)> onChanged,
                                  cocos2d::Label** valueLabelOut)
{
    Node* row = Node::create();
    row->setPosition(Vec2(0.f, y));
    _content->addChild(row, 4);

    if (auto* label = styledLabel(title, 20, kRowColour, kRowOutline, 2)) {
        label->setAnchorPoint(Vec2(0.f, 0.5f));
        label->setPosition(Vec2(-255.f, 0.f));
        row->addChild(label, 2);
    }
    const float trackCentre = kTrackLeft + kTrackWidth / 2;
    if (Sprite* track = createSprite("/assets/imgs/img9003.bin")) {
        ui::stretch(track, kTrackWidth, 22.f);
        track->setPosition(Vec2(trackCentre, 0.f));
        row->addChild(track, 1);
    }
    // A bar timer with its midpoint at the left edge and a change rate of 1 in x and 0 in y grows
    // from left to right at full height. At 246 x 20 it leaves a rim of the 250 x 22 track
    // visible.
    cocos2d::ProgressTimer* fill = nullptr;
    if (Sprite* fillSprite = createSprite("/assets/imgs/img9004.bin")) {
        fill = cocos2d::ProgressTimer::create(fillSprite);
        fill->setType(cocos2d::ProgressTimer::Type::BAR);
        fill->setMidpoint(Vec2(0.f, 0.5f));
        fill->setBarChangeRate(Vec2(1.f, 0.f));
        ui::stretch(fill, 246.f, 20.f);
        fill->setPercentage(static_cast<float>(percent));
        fill->setPosition(Vec2(trackCentre, 0.f));
        fill->setName("setting-slider-fill");
        row->addChild(fill, 2);
    }
    Sprite* knob = createSprite("/assets/imgs/img9411.bin");
    // Falls back to the picture of the checked frame-rate mark. With neither picture the slider
    // still works, only without a knob.
    if (knob == nullptr)
        knob = createSprite("/assets/imgs/img10926.bin");
    if (knob != nullptr) {
        ui::stretch(knob, 32.f, 32.f);
        // Maps 0..100 onto the track: 40% gives 0.4 * 250 - 90 = 10.
        knob->setPosition(Vec2(percent / 100.f * kTrackWidth + kTrackLeft, 0.f));
        knob->setName("setting-slider-knob");
        row->addChild(knob, 3);
    }
    cocos2d::Label* value = styledLabel(percentText(percent), 18, kSectionColour, kRowOutline, 2);
    if (value != nullptr) {
        value->setAnchorPoint(Vec2(0.f, 0.5f));
        value->setPosition(Vec2(176.f, 0.f));
        value->setName("setting-slider-value");
        row->addChild(value, 2);
    }
    if (valueLabelOut != nullptr)
        *valueLabelOut = value;

    // Shared by press and move. The captured pointers are children of the row, and the listener is
    // bound to that row, so they are valid whenever it fires.
    auto setFromTouch = [this, fill, knob, value, onChanged = std::move(onChanged)](cocos2d::Touch* touch) {
        const float x = _content->convertToNodeSpace(touch->getLocation()).x;
        // The track covers content x -90..160. A touch at x 0 gives 90 / 250 = 0.36, so 36%; a
        // finger dragged past either end stays at 0 or 1.
        const float v = clampSettingValue((x - kTrackLeft) / kTrackWidth, 0.f, 1.f);
        const int p = static_cast<int>(std::lround(v * 100.f));
        if (fill != nullptr)
            fill->setPercentage(static_cast<float>(p));
        // The knob follows the unrounded fraction and so moves smoothly under the finger, while
        // fill, text and stored value use the whole percent.
        if (knob != nullptr)
            knob->setPositionX(v * kTrackWidth + kTrackLeft);
        if (value != nullptr)
            value->setString(percentText(p));
        // The setting's own handler runs before the dialog-wide callback, so the owner is told
        // only after the new value is in place.
        if (onChanged)
            onChanged(p);
        if (_onChanged)
            _onChanged();
    };
    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, row, setFromTouch](cocos2d::Touch* touch, cocos2d::Event*) {
        if (_closing)
            return false;
        const Vec2 local = row->convertToNodeSpace(touch->getLocation());
        // The hit box is larger than the track: 20 units beyond each end and 48 high. The rows are
        // 52 apart, so neighbouring boxes keep a gap of 4. Returning false lets the touch go on to
        // other listeners.
        if (!cocos2d::Rect(-110.f, -24.f, 290.f, 48.f).containsPoint(local))
            return false;
        // The value jumps to the pressed point at once, so a tap without any movement also sets
        // the slider.
        setFromTouch(touch);
        return true;
    };
    listener->onTouchMoved = [this, setFromTouch](cocos2d::Touch* touch, cocos2d::Event*) {
        if (!_closing)
            setFromTouch(touch);
    };
    listener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event*) {
        // The click sounds once on release, not on every move, and so lets the player hear the new
        // volume.
        if (!_closing)
            audio::AudioService::instance().playUiClick();
    };
    // Binding to the row gives the listener its place in the drawing order, ahead of the backdrop
    // below it, and removes it together with the row.
    row->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, row);
    return row;
}

void SettingDialog::updateFpsCheckboxes()
{
    for (size_t i = 0; i < kFpsOptions.size(); ++i) {
        // If the current rate is none of the three options, no mark is checked until the player
        // picks one.
        const bool selected = kFpsOptions[i].value == _selectedFps;
        if (_uncheckedMarks[i] != nullptr)
            _uncheckedMarks[i]->setVisible(!selected);
        if (_checkedMarks[i] != nullptr)
            _checkedMarks[i]->setVisible(selected);
    }
}

void SettingDialog::onApplyFpsClicked()
{
    // The selection may still hold a configured rate outside the three choices, and such a value
    // is not applied from here. This also keeps zero out of the division below.
    if (_closing || (_selectedFps != 30 && _selectedFps != 45 && _selectedFps != 60))
        return;
    audio::AudioService::instance().playUiClick();
    // The director takes seconds per frame, so 60 becomes about 0.0167.
    cocos2d::Director::getInstance()->setAnimationInterval(1.0f / static_cast<float>(_selectedFps));
    if (!config::ConfigStorage::instance().setCustomFps(_selectedFps))
        return;
    // The applied rate and the success notice follow only when the storage accepted the value.
    _appliedFps = _selectedFps;
    ui::GameNotification::show(
        this, localization::formatText(localization::localVi[localization::vi::kFpsUpdated], _appliedFps),
        ui::GameNotification::Options(ui::GameNotification::Success, 2.6f, 0.f));
}

void SettingDialog::dismiss()
{
    if (_closing)
        return;
    // Set before the animation starts, so that touches and repeated calls during the 0.16 seconds
    // change nothing more.
    _closing = true;
    if (_content == nullptr) {
        finishClose();
        return;
    }
    // Ends a still running opening animation; otherwise two scale actions would work on the same
    // node.
    _content->stopAllActions();
    _content->runAction(
        cocos2d::Sequence::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(kCloseSeconds, 0.01f)),
                                  cocos2d::CallFunc::create([this] { finishClose(); }), nullptr));
}

void SettingDialog::finishClose()
{
    // The owner may drop its last reference in the callback; stay alive until the removal is done.
    retain();
    // The callback is moved out of the member first, so it can run only once, and the local copy
    // stays valid whatever the owner does to the dialog inside it.
    ClosedCallback onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    // Removal comes before the callback, so the owner finds the dialog already without a parent.
    removeFromParentAndCleanup(true);
    if (onClosed)
        onClosed(this);
    release();
}

} // namespace qarn::gameplay::setting
