// The points wheel tab: eight prizes on a clipped rotor, a spin that lands on a fixed pattern over
// 4.2 s with pointer ticks, the landing glow and two rows of lights pulsing in opposition. The wheel
// is local: it sends nothing and grants nothing.
#include <algorithm>
#include <cmath>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCClippingNode.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ActivityDialog.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/ActivityCard.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

namespace vi = localization::vi;

const Vec2 kWheelCentre(80.f, -43.f);
constexpr float kWheelScale = 1.02f;
constexpr float kSlotRadius = 146.88f;
constexpr float kClipRadius = 192.78f;
constexpr float kFullTurns = 2160.f;
constexpr float kOvershoot = 4.2f;
constexpr const char* kSpinTimer = "points-wheel-spin";
constexpr const char* kLightsTimer = "points-wheel-idle-lights";
constexpr const char* kSlotsLayer = "points-wheel-slots-layer";

float norm360(float degrees)
{
    float r = std::fmod(degrees, 360.f);
    return r < 0 ? r + 360.f : r;
}

int32_t sectorOf(float rotation) { return static_cast<int32_t>(std::floor((rotation + 22.5f) / 45.f)); }

GLubyte lightOpacity(float base, float wave)
{
    const float value = base + (255.f - base) * (0.5f + 0.5f * wave);
    return static_cast<GLubyte>(std::min(255.f, std::max(0.f, value)));
}

} // namespace

std::vector<PointsWheelSlotData> ActivityDialog::builtInPointsWheelSlots()
{
    struct Row {
        const char* iconPath;
        int64_t quantity;
        const char* rank;
        int32_t rankId;
        size_t name;
        int32_t itemId;
    };
    const Row rows[] = {
        {"/assets/icons/11102.bin", 1, "S", 5, vi::kPointsWheelSlotMorningMist, 0},
        {"/assets/icons/11103.bin", 1, "S", 5, vi::kPointsWheelSlotForestWind, 0},
        {"/assets/icons/1097.bin", 1, "", 0, vi::kPointsWheelSlotStarChest, 1097},
        {"/assets/icons/1099.bin", 1, "", 0, vi::kPointsWheelSlotBlueChest, 1099},
        {"/assets/icons/8077.bin", 1, "A", 4, vi::kPointsWheelSlotPointsBox, 8077},
        {"/assets/icons/1.bin", 200, "", 0, vi::kCurrencyDiamond, 0},
        {"/assets/icons/1013.bin", 1, "", 0, vi::kPointsWheelSlotStarStone, 1013},
        {"/assets/icons/11201.bin", 1, "S", 5, vi::kPointsWheelSlotDarkPet, 0},
    };
    std::vector<PointsWheelSlotData> slots;
    for (const Row& row : rows) {
        PointsWheelSlotData slot;
        slot.index = static_cast<int32_t>(slots.size());
        slot.iconPath = row.iconPath;
        slot.quantity = row.quantity;
        slot.quantityText = std::to_string(row.quantity);
        slot.rankLetter = row.rank;
        slot.rankId = row.rankId;
        slot.name = localization::localVi[row.name];
        slot.itemId = row.itemId;
        slots.push_back(std::move(slot));
    }
    return slots;
}

void ActivityDialog::buildPointsWheelContent()
{
    if (!_contentArea)
        return;
    _wheelSpinning = false;
    _wheelLightBoost = 0.f;
    _wheelSlotNodes.clear();
    if (_wheelSlots.size() != 8)
        _wheelSlots = builtInPointsWheelSlots();

    auto place = [this](Node* node, const std::string& name, const Vec2& position, int z) {
        node->setName(name);
        node->setPosition(position);
        _contentArea->addChild(node, z);
    };
    if (Sprite* stage = createSprite(imagePath("img10701"))) {
        ui::stretch(stage, 665.f, 374.f);
        place(stage, "points-wheel-stage", Vec2(80.f, -71.f), 1);
    }
    if (Label* title = ui::createGameLabel(localization::localVi[vi::kPointsWheelExplainTitle], 17.5f)) {
        title->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        title->setTextColor(Color4B(248, 244, 232, 255));
        place(title, "points-wheel-explain-title", Vec2(-242.f, 223.f), 5);
    }
    if (Label* body = ui::createGameLabel(localization::localVi[vi::kPointsWheelExplainBody], 14.5f)) {
        body->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        body->setDimensions(218.f, 0.f);
        body->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
        body->setTextColor(Color4B(242, 238, 226, 255));
        place(body, "points-wheel-explain-body", Vec2(-242.f, 201.f), 5);
    }
    const std::string days = localization::formatText(localization::localVi[vi::kCollectionEventDaysLeft], 2);
    if (Label* remaining = ui::createGameLabel(days, 17.5f)) {
        remaining->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        remaining->setTextColor(Color4B(82, 218, 68, 255));
        place(remaining, "points-wheel-remaining-days", Vec2(-242.f, 134.f), 5);
    }
    if (Node* pill = createRoundedPanel(140.f, 34.f, 16.f, Color4F(0.16f, 0.11f, 0.09f, 0.9f),
                                        Color4F(0.68f, 0.56f, 0.42f, 0.85f), 1.5f))
        place(pill, "points-wheel-balance-pill", Vec2(334.f, 198.f), 5);
    if (Sprite* gem = createSprite(imagePath("img10707"))) {
        if (gem->getContentSize().height > 0)
            gem->setScale(36.f / gem->getContentSize().height);
        place(gem, "points-wheel-balance-gem", Vec2(270.f, 198.f), 7);
    }
    if ((_wheelPointsLabel = ui::createGameLabel(std::to_string(_wheelPoints), 20))) {
        _wheelPointsLabel->setTextColor(Color4B::WHITE);
        place(_wheelPointsLabel, "points-wheel-points-label", Vec2(342.f, 198.f), 8);
    }
    if (Sprite* bezel = createSprite(imagePath("img10702"))) {
        bezel->setScale(kWheelScale);
        place(bezel, "points-wheel-outer-bezel", kWheelCentre, 2);
    }
    if (Sprite* right = createSprite(imagePath("img10705"))) {
        right->setScale(kWheelScale);
        place(right, "points-wheel-lights-right", kWheelCentre + Vec2(191.25f, 0.f), 3);
        _wheelLightsRight = right;
    }
    if (Sprite* left = createSprite(imagePath("img10705"))) {
        left->setScaleX(-kWheelScale);
        left->setScaleY(kWheelScale);
        place(left, "points-wheel-lights-left", kWheelCentre + Vec2(-191.25f, 0.f), 3);
        _wheelLightsLeft = left;
    }

    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidCircle(Vec2::ZERO, kClipRadius, 0.f, 96, Color4F::WHITE);
    ClippingNode* clip = ClippingNode::create(stencil);
    place(clip, "points-wheel-clip", kWheelCentre, 4);
    _wheelRotor = Node::create();
    _wheelRotor->setName("points-wheel-rotor");
    clip->addChild(_wheelRotor, 1);
    if (Sprite* sectors = createSprite(imagePath("img10702"))) {
        sectors->setName("points-wheel-inner-sectors");
        sectors->setScale(kWheelScale);
        _wheelRotor->addChild(sectors, 1);
    }
    rebuildPointsWheelSlots();

    if (Sprite* pointer = createSprite(imagePath("img10704"))) {
        pointer->setAnchorPoint(Vec2(0.5f, 0.f));
        pointer->setScale(kWheelScale);
        place(pointer, "points-wheel-pointer", kWheelCentre + Vec2(0.f, -4.08f), 6);
        _wheelPointer = pointer;
    }
    if (Sprite* boxes = createSprite(imagePath("img10706"))) {
        boxes->setScale(0.88f);
        place(boxes, "points-wheel-gift-boxes", Vec2(-156.f, -208.f), 7);
    }
    if (MenuItemSprite* button = makeImageMenuItem(loadTexture(imagePath("img10703")), nullptr)) {
        button->setName("points-wheel-spin-button");
        button->setScale(kWheelScale);
        button->setPosition(kWheelCentre);
        if (Node* pressed = button->getSelectedImage())
            pressed->setColor(Color3B(230, 210, 210));
        if (Sprite* gem = createSprite(imagePath("img10707"))) {
            gem->setName("points-wheel-cost-gem");
            if (gem->getContentSize().height > 0)
                gem->setScale(33.f / gem->getContentSize().height);
            gem->setPosition(64.f, 68.f);
            button->addChild(gem, 3);
        }
        if (Label* cost = ui::createGameLabel(std::to_string(kPointsWheelSpinCost), 24)) {
            cost->setName("points-wheel-cost-label");
            cost->setTextColor(Color4B::WHITE);
            cost->setPosition(111.f, 67.5f);
            button->addChild(cost, 3);
        }
        button->setCallback([this](Ref*) {
            audio::AudioService::instance().playUiClick();
            spinPointsWheel(-1);
        });
        Menu* menu = Menu::create(button, nullptr);
        menu->setPosition(Vec2::ZERO);
        _contentArea->addChild(menu, 8);
        _wheelSpinButton = button;
    }
    schedule([this](float dt) { updatePointsWheelLights(dt); }, kLightsTimer);
}

void ActivityDialog::rebuildPointsWheelSlots()
{
    if (!_wheelRotor)
        return;
    const float rotation = _wheelRotor->getRotation();
    if (_wheelSlotNodes.size() == _wheelSlots.size() && _wheelRotor->getChildByName(kSlotsLayer)) {
        for (size_t i = 0; i < _wheelSlotNodes.size(); ++i) {
            PointsWheelSlotData data = _wheelSlots[i];
            data.index = static_cast<int32_t>(i);
            _wheelSlotNodes[i]->updateData(data);
        }
        return;
    }
    _wheelRotor->removeChildByName(kSlotsLayer);
    _wheelSlotNodes.clear();
    Node* layer = Node::create();
    layer->setName(kSlotsLayer);
    _wheelRotor->addChild(layer, 3);
    for (size_t i = 0; i < _wheelSlots.size(); ++i) {
        PointsWheelSlotData data = _wheelSlots[i];
        data.index = static_cast<int32_t>(i);
        const float angle = CC_DEGREES_TO_RADIANS(45.f * static_cast<float>(i));
        auto* node = PointsWheelSlotTemplate::create(
            data, kWheelScale, [this](const std::string& path) { return createSprite(path); },
            [this](const PointsWheelSlotData& slot) {
                ActivityRewardIcon icon;
                icon.iconPath = slot.iconPath;
                icon.quantityText = slot.quantityText.empty() ? std::to_string(std::max<int64_t>(1, slot.quantity))
                                                              : slot.quantityText;
                icon.rank = slot.rankLetter;
                icon.name = slot.name;
                icon.templateId = slot.itemId;
                icon.rankId = slot.rankId;
                icon.isItem = slot.itemId > 0 && !slot.isPet;
                icon.isPet = slot.isPet;
                icon.itemType = slot.itemType;
                showItemInfo(icon);
            },
            [this] { return !_wheelSpinning; });
        if (!node)
            continue;
        node->setPosition(kSlotRadius * std::sin(angle), kSlotRadius * std::cos(angle));
        node->setRotation(-rotation);
        layer->addChild(node, 1);
        _wheelSlotNodes.push_back(node);
    }
}

void ActivityDialog::spinPointsWheel(int32_t forcedSlot)
{
    static constexpr int32_t Pattern[8] = {1, 4, 2, 7, 5, 0, 3, 6};
    const auto& expired = _activityState.expiredEvents;
    if (std::find(expired.begin(), expired.end(), "points_wheel") != expired.end()) {
        showActivityToast(this, localization::localVi[vi::kPointsWheelExpired]);
        return;
    }
    if (_closing || _wheelSpinning || !_wheelRotor || _wheelSlots.empty())
        return;
    const auto slots = static_cast<int32_t>(_wheelSlots.size());
    _wheelTargetSlot = forcedSlot >= 0 && forcedSlot < slots ? forcedSlot : Pattern[_wheelSpinCount % 8] % slots;
    ++_wheelSpinCount;
    if (_wheelPoints < kPointsWheelSpinCost)
        _wheelPoints = kPointsWheelStartPoints;
    _wheelPoints -= kPointsWheelSpinCost;
    if (_wheelPointsLabel)
        _wheelPointsLabel->setString(std::to_string(_wheelPoints));
    for (PointsWheelSlotTemplate* node : _wheelSlotNodes)
        node->setWinningHighlight(false, false);
    if (_wheelSpinButton) {
        _wheelSpinButton->stopAllActions();
        _wheelSpinButton->setScale(kWheelScale);
        _wheelSpinButton->runAction(Sequence::create(ScaleTo::create(0.07f, kWheelScale * 0.94f),
                                                     EaseBackOut::create(ScaleTo::create(0.18f, kWheelScale)),
                                                     nullptr));
    }
    const float start = _wheelRotor->getRotation();
    float delta = norm360(360.f - 45.f * static_cast<float>(_wheelTargetSlot)) - norm360(start);
    if (delta < 0)
        delta += 360.f;
    _wheelStartRotation = start;
    _wheelTotalRotation = kFullTurns + delta;
    _wheelSpinElapsed = 0.f;
    _wheelSpinDuration = 4.2f;
    _wheelLastSector = sectorOf(start);
    _wheelLightBoost = 0.f;
    _wheelSpinning = true;
    unschedule(kSpinTimer);
    schedule([this](float dt) { updatePointsWheelSpin(dt); }, kSpinTimer);
}

void ActivityDialog::updatePointsWheelSpin(float dt)
{
    if (!_wheelSpinning || !_wheelRotor) {
        unschedule(kSpinTimer);
        _wheelSpinning = false;
        return;
    }
    _wheelSpinElapsed += std::max(0.f, dt);
    const float t = std::min(1.f, _wheelSpinElapsed / std::max(0.1f, _wheelSpinDuration));
    float rotation;
    if (t < 0.9f) {
        const float u = t / 0.9f;
        rotation = _wheelStartRotation +
                   (_wheelTotalRotation + kOvershoot) * std::pow(1.f - std::pow(1.f - u, 3.5f), 1.3f);
    } else {
        const float v = (t - 0.9f) / 0.1f;
        rotation = _wheelStartRotation + _wheelTotalRotation + kOvershoot * (1.f - v * v * (3.f - 2.f * v));
    }
    if (t >= 1.f)
        rotation = _wheelStartRotation + _wheelTotalRotation;
    _wheelRotor->setRotation(rotation);
    for (PointsWheelSlotTemplate* node : _wheelSlotNodes)
        node->setRotation(-rotation);
    const int32_t sector = sectorOf(rotation);
    if (sector != _wheelLastSector) {
        _wheelLastSector = sector;
        if (_wheelPointer) {
            _wheelPointer->stopAllActions();
            _wheelPointer->setScale(kWheelScale);
            _wheelPointer->runAction(Sequence::create(ScaleTo::create(0.04f, 1.0506f, 1.0047f),
                                                      EaseSineOut::create(ScaleTo::create(0.09f, kWheelScale)),
                                                      nullptr));
        }
    }
    if (t < 1.f)
        return;
    unschedule(kSpinTimer);
    _wheelSpinning = false;
    _wheelLightBoost = 1.4f;
    if (_wheelTargetSlot >= 0 && _wheelTargetSlot < static_cast<int32_t>(_wheelSlotNodes.size()))
        _wheelSlotNodes[static_cast<size_t>(_wheelTargetSlot)]->setWinningHighlight(true, true);
}

void ActivityDialog::updatePointsWheelLights(float dt)
{
    if (!_wheelLightsLeft && !_wheelLightsRight) {
        unschedule(kLightsTimer);
        return;
    }
    const float a = std::max(0.f, dt);
    float speed = 3.2f;
    if (_wheelSpinning) {
        speed = 18.f;
    } else if (_wheelLightBoost > 0.f) {
        _wheelLightBoost = std::max(0.f, _wheelLightBoost - a);
        speed = 12.f;
    }
    _wheelLightPhase += a * speed;
    const float base = _wheelSpinning ? 145.f : _wheelLightBoost > 0.f ? 165.f : 195.f;
    if (_wheelLightsLeft)
        _wheelLightsLeft->setOpacity(lightOpacity(base, std::sin(_wheelLightPhase)));
    if (_wheelLightsRight)
        _wheelLightsRight->setOpacity(lightOpacity(base, std::sin(_wheelLightPhase + static_cast<float>(M_PI))));
}

void ActivityDialog::stopPointsWheelAnimations()
{
    unschedule(kSpinTimer);
    unschedule(kLightsTimer);
    _wheelSpinning = false;
    _wheelLightBoost = 0.f;
    _wheelSlotNodes.clear();
    _wheelRotor = nullptr;
    _wheelPointer = nullptr;
    _wheelLightsLeft = nullptr;
    _wheelLightsRight = nullptr;
    _wheelSpinButton = nullptr;
    _wheelPointsLabel = nullptr;
}

} // namespace qarn::activity
