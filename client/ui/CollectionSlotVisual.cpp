#include "ui/CollectionSlotVisual.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"

namespace qarn::ui {

namespace {

constexpr float kCentre = CollectionSlotVisual::kBoxSize / 2;

void stretch(cocos2d::Sprite* sprite, float width, float height)
{
    const cocos2d::Size size = sprite->getContentSize();
    if (size.width > 0 && size.height > 0) {
        sprite->setScaleX(width / size.width);
        sprite->setScaleY(height / size.height);
    }
}

void fit(cocos2d::Sprite* sprite, float width, float height)
{
    const cocos2d::Size size = sprite->getContentSize();
    if (size.width > 0 && size.height > 0)
        sprite->setScale(std::min(width / size.width, height / size.height));
}

} // namespace

std::string equipmentStarTierAsset(int32_t star)
{
    if (star <= 5)
        return "img7324";
    if (star <= 10)
        return "img7371";
    if (star <= 15)
        return "img7372";
    if (star <= 20)
        return "img19001";
    return "img19002";
}

std::string petFrameAnimationPath(int32_t rankId, int32_t titleLevel)
{
    if (titleLevel > 0)
        return "/assets/ani/5800.bin";
    if (rankId == 7)
        return "/assets/ani/71109.bin";
    return {};
}

CollectionSlotVisual* CollectionSlotVisual::create(SpriteLoader loader)
{
    auto* slot = new (std::nothrow) CollectionSlotVisual();
    slot = cocos2d::detail::finishCreate(slot, slot && slot->init());
    if (!slot)
        return nullptr;
    slot->_loader = std::move(loader);
    slot->setName("collection-slot");
    slot->setContentSize(cocos2d::Size(kBoxSize, kBoxSize));
    slot->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    slot->setCascadeColorEnabled(true);
    slot->setCascadeOpacityEnabled(true);
    return slot;
}

cocos2d::Sprite* CollectionSlotVisual::replaceLayer(cocos2d::Sprite* old, const std::string& path,
                                                    const std::string& name, int z)
{
    if (old)
        old->removeFromParent();
    cocos2d::Sprite* sprite = path.empty() || !_loader ? nullptr : _loader(path);
    if (!sprite)
        return nullptr;
    sprite->setName(name);
    sprite->setPosition(kCentre, kCentre);
    addChild(sprite, z);
    return sprite;
}

void CollectionSlotVisual::setData(const CollectionSlotData& data)
{
    _data = data;
    const std::string iconPath = !data.iconPath.empty() ? data.iconPath
        : data.templateId > 0                           ? "/assets/icons/" + std::to_string(data.templateId) + ".bin"
                                                        : std::string();
    _icon = replaceLayer(_icon, iconPath, "slot-icon", 1);
    if (_icon) {
        const float side = data.isPet ? 86.29508f : 90.0f;
        fit(_icon, side, side);
    }
    const int32_t rankId = rewardRankId(data.rank, data.rankId);
    const std::string frame =
        rankId >= 1 && rankId <= 7 ? "/assets/imgs/img" + std::to_string(2066 + rankId) + ".bin" : std::string();
    _frame = replaceLayer(_frame, frame, "slot-rank-frame", 3);
    if (_frame)
        stretch(_frame, kBoxSize, kBoxSize);

    _levelBadge =
        replaceLayer(_levelBadge, data.level >= 0 ? "/assets/imgs/img7365.bin" : std::string(), "slot-level-badge", 2);
    if (_levelBadge) {
        stretch(_levelBadge, 35.72f, 23.5f);
        _levelBadge->setPosition(18.8f, 36.66f);
    }
    if (_levelLabel) {
        _levelLabel->removeFromParent();
        _levelLabel = nullptr;
    }
    if (data.level >= 0) {
        _levelLabel = createGameLabel(std::to_string(std::max(1, data.level)), 18.0f);
        if (_levelLabel) {
            _levelLabel->setName("slot-level");
            _levelLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            _levelLabel->setPosition(18.8f, 36.66f);
            addChild(_levelLabel, 5);
        }
    }

    for (cocos2d::Sprite* star : _stars)
        star->removeFromParent();
    _stars.clear();
    // 5 shows five stars, 6 one of the next tier.
    const int visibleStars = data.star > 0 ? (data.star - 1) % 5 + 1 : 0;
    const std::string starPath = "/assets/imgs/" + equipmentStarTierAsset(data.star) + ".bin";
    for (int i = 0; i < visibleStars; ++i) {
        cocos2d::Sprite* star = _loader ? _loader(starPath) : nullptr;
        if (!star)
            continue;
        star->setName("slot-star-" + std::to_string(i));
        stretch(star, 21.68f, 21.68f);
        star->setPosition(10.84f + 16.92f * static_cast<float>(i), 13.16f);
        addChild(star, 6);
        _stars.push_back(star);
    }

    if (_ascension) {
        _ascension->removeFromParent();
        _ascension = nullptr;
    }
    if (data.ascension != 0) {
        _ascension = KernalNumber::create("/assets/kernal/digit0.bin", "+" + std::to_string(data.ascension), 22.56f);
        if (_ascension) {
            _ascension->setName("slot-ascension");
            _ascension->setAnchorPoint(cocos2d::Vec2(1.0f, 1.0f));
            _ascension->setPosition(92.12f, 92.12f);
            addChild(_ascension, 8);
        }
    }
}

cocos2d::Node* CollectionSlotVisual::ensurePetRankEffect(int layout, const AnimationLoader& animations)
{
    if (_rankEffect)
        return _rankEffect;
    const std::string path = petFrameAnimationPath(rewardRankId(_data.rank, _data.rankId), _data.titleLevel);
    if (path.empty() || !animations)
        return nullptr;
    // The compact layout's frame is five parent units wider than the slot; the other layouts are not
    // shown by any screen yet and use it too.
    (void)layout;
    const float scale = std::max(0.0001f, std::abs(getScaleX()));
    _rankEffect = animations(path, (kBoxSize * scale + 5.0f) / scale);
    if (!_rankEffect)
        return nullptr;
    _rankEffect->setName("slot-pet-rank-effect");
    _rankEffect->setPosition(kCentre, kCentre);
    addChild(_rankEffect, 10);
    return _rankEffect;
}

CollectionSlotVisual* addCollectionSlotVisual(cocos2d::Node* parent, const CollectionSlotData& data, float displaySize,
                                              const cocos2d::Vec2& position,
                                              const CollectionSlotVisual::SpriteLoader& loader, int z)
{
    if (!parent)
        return nullptr;
    CollectionSlotVisual* slot = CollectionSlotVisual::create(loader);
    if (!slot)
        return nullptr;
    slot->setData(data);
    slot->setScale(displaySize / CollectionSlotVisual::kBoxSize);
    slot->setPosition(position);
    parent->addChild(slot, z);
    return slot;
}

} // namespace qarn::ui
