/*
 * Layers a glow ring, a collection slot, a quantity text and a touch area into a wheel prize and
 * refills them in place when the prize data changes. The scale, loader and callbacks have to be
 * stored before buildVisuals() runs, because the children are sized and loaded from them;
 * updateData() then fills the children. The tap handler reads the stored record at the moment of
 * the tap, so it reports the newest data. The highlight works on scale, actions and visibility
 * alone and leaves the data untouched.
 */
#include "PointsWheelSlotTemplate.h"

#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "assets/AssetPaths.h"
#include "assets/CocosThread.h"
#include "core/audio/AudioService.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

// Measured between the widget's press and release points: a release 10 or more away counts as a
// drag and is ignored, one 9.9 away is still a tap.
constexpr float kPointsWheelSlotTemplateTapSlop = 10.f;

} // namespace

PointsWheelSlotTemplate* PointsWheelSlotTemplate::create(const PointsWheelSlotData& data, float scale,
                                                         SpriteLoader spriteLoader, TapCallback onTap,
                                                         InteractionTest canInteract)
{
    // Written as !(scale > 0.f) so that NaN is refused too; scale <= 0.f would let it pass.
    if (!threading::CocosThread::require("PointsWheelSlotTemplate::create") || !(scale > 0.f) || !spriteLoader)
        return nullptr;
    auto* node = new PointsWheelSlotTemplate();
    if (node->initWithData(data, scale, std::move(spriteLoader), std::move(onTap), std::move(canInteract))) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

PointsWheelSlotTemplate::~PointsWheelSlotTemplate() = default;

bool PointsWheelSlotTemplate::initWithData(const PointsWheelSlotData& data, float scale, SpriteLoader spriteLoader,
                                           TapCallback onTap, InteractionTest canInteract)
{
    if (!Node::init())
        return false;
    _data = data;
    _scale = scale;
    // At scale 1.5 this is 96, which makes the glow radius 59.52 and the touch area 104 by 114.
    _displaySize = 64.f * scale;
    _spriteLoader = std::move(spriteLoader);
    _onTap = std::move(onTap);
    _canInteract = std::move(canInteract);
    setName("points-wheel-slot-" + std::to_string(std::max(0, data.index)));
    buildVisuals();
    updateData(data);
    return true;
}

void PointsWheelSlotTemplate::buildVisuals()
{
    const float d = _displaySize;
    DrawNode* glow = DrawNode::create();
    glow->setName("points-wheel-slot-glow");
    // At 0.62 of the size the radius passes the slot's half width, 39.68 against 32 at scale 1, so
    // the ring shows around the slot although it is drawn behind it.
    glow->drawSolidCircle(Vec2::ZERO, 0.62f * d, 0.f, 32, Color4F(1.f, 0.88f, 0.32f, 0.38f));
    glow->drawCircle(Vec2::ZERO, 0.62f * d, 0.f, 32, false, Color4F(1.f, 0.96f, 0.64f, 0.92f));
    glow->setVisible(false);
    addChild(glow, 0);
    _glow = glow;

    _slotVisual = ui::CollectionSlotVisual::create(d, _spriteLoader);
    if (_slotVisual) {
        _slotVisual->setName("points-wheel-slot-visual");
        _slotVisual->setPosition(0.f, 7.5f * _scale);
        addChild(_slotVisual, 2);
    }

    _quantityLabel = ui::createGameLabel("", 18);
    if (_quantityLabel) {
        _quantityLabel->setName("points-wheel-slot-qty");
        _quantityLabel->setTextColor(Color4B::WHITE);
        _quantityLabel->setPosition(0.f, -33.f * _scale);
        addChild(_quantityLabel, 4);
    }

    _touchArea = cocos2d::ui::Layout::create();
    // The padding is a fixed 8 by 18 that does not grow with the scale. Shifted 4 down, at scale 1
    // the area spans y from -45 to 37 and so takes in the quantity text at -33.
    _touchArea->setContentSize(Size(d + 8.f, d + 18.f));
    _touchArea->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _touchArea->setPosition(Vec2(0.f, -4.f * _scale));
    _touchArea->setTouchEnabled(true);
    _touchArea->setSwallowTouches(true);
    _touchArea->addTouchEventListener([this](Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
            return;
        // Asked at the release, not at the press, so a wheel that began to turn under the finger
        // still blocks the tap. Without a test, taps are allowed.
        if (_canInteract && !_canInteract())
            return;
        if (_touchArea->getTouchBeganPosition().distance(_touchArea->getTouchEndPosition()) >= kPointsWheelSlotTemplateTapSlop)
            return;
        audio::AudioService::instance().playUiClick();
        if (_onTap)
            _onTap(_data);
    });
    addChild(_touchArea, 5);
}

void PointsWheelSlotTemplate::updateData(const PointsWheelSlotData& data)
{
    _data = data;
    // A negative index takes the name of slot 0.
    setName("points-wheel-slot-" + std::to_string(std::max(0, data.index)));
    if (_slotVisual)
        _slotVisual->setData(toCollectionSlotData(data));
    if (_quantityLabel)
        _quantityLabel->setString(formatQuantityText(data));
}

void PointsWheelSlotTemplate::setWinningHighlight(bool on, bool animate)
{
    // A pulse cut short leaves the node at an odd scale, hence the reset to 1 after the stop. This
    // also ends actions that other code runs on this node.
    stopAllActions();
    setScale(1.f);
    if (_glow) {
        _glow->stopAllActions();
        _glow->setScale(1.f);
        _glow->setVisible(on);
    }
    if (!on || !animate)
        return;
    if (_glow) {
        // The ring's pulse lasts 0.47 s and the node's 0.62 s; the ring is a child, so the two
        // scales multiply while both run.
        _glow->setScale(0.9f);
        _glow->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.22f, 1.16f)),
                                          ScaleTo::create(0.25f, 1.f), nullptr));
    }
    runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.16f, 1.14f)), ScaleTo::create(0.16f, 1.f),
                               EaseBackOut::create(ScaleTo::create(0.14f, 1.08f)), ScaleTo::create(0.16f, 1.f),
                               nullptr));
}

// With itemId 40, iconId 12, no template and no path, the slot gets templateId 40 and the icon of
// 12. The icon falls back from path to iconId to itemId, and the path stays unset when none of
// them is given.
ui::CollectionSlotData PointsWheelSlotTemplate::toCollectionSlotData(const PointsWheelSlotData& data)
{
    ui::CollectionSlotData slot;
    // The slot record has one id: the template when there is one, else the item.
    slot.templateId = data.templateId > 0 ? data.templateId : data.itemId;
    slot.itemType = data.itemType;
    slot.rankId = data.rankId;
    slot.rank = data.rankLetter;
    slot.isPet = data.isPet;
    slot.level = -1;
    if (!data.iconPath.empty())
        slot.iconPath = data.iconPath;
    else if (data.iconId > 0)
        slot.iconPath = assets::iconAssetPath(data.iconId);
    else if (data.itemId > 0)
        slot.iconPath = assets::iconAssetPath(data.itemId);
    return slot;
}

// An empty text with quantity 0 gives "x1", "x5" stays as it is and "5K" becomes "x5K". Only a
// lowercase x counts as a prefix.
std::string PointsWheelSlotTemplate::formatQuantityText(const PointsWheelSlotData& data)
{
    if (data.quantityText.empty())
        return "x" + std::to_string(std::max<int64_t>(1, data.quantity));
    if (data.quantityText[0] == 'x')
        return data.quantityText;
    return "x" + data.quantityText;
}

} // namespace qarn::activity
