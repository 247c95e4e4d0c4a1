#include "CollectionEvent.h"

#include <algorithm>
#include <limits>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/CocosThread.h"
#include "core/audio/AudioService.h"
#include "records/DailyActivityState.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DonationDialog.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

constexpr float kTitleStrip = 42.f;
constexpr float kRewardRowY = 58.f;
constexpr float kCollectionEventTapSlop = 8.f;

int32_t clampedQuantity(int64_t quantity)
{
    return static_cast<int32_t>(std::clamp<int64_t>(quantity, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string cardName(const std::string& id)
{
    return id.empty() ? "collection-event-card" : "collection-event-card-" + id;
}

// What the slot widget shows of a requirement or a reward; a level below 0 hides the badge.
template <typename Slot>
ui::CollectionSlotData slotVisual(const Slot& slot, int32_t level)
{
    ui::CollectionSlotData visual;
    visual.templateId = slot.templateId;
    visual.itemType = slot.itemType;
    visual.petId = slot.petId;
    visual.rankId = slot.rankId;
    visual.rank = slot.rank;
    visual.isPet = slot.isPet;
    visual.iconPath = slot.iconPath;
    visual.level = level;
    return visual;
}

Label* slotLabel(const std::string& text, const std::string& name, const Vec2& position)
{
    Label* label = ui::createGameLabel(text, 20);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setTextColor(Color4B::WHITE);
    label->enableBold();
    label->enableOutline(Color4B(38, 30, 27, 255), 2);
    label->setPosition(position);
    return label;
}

} // namespace

CollectionEventViewData collectionEventViewData(const network::DailyActivityState& state)
{
    const auto& event = state.collectionEvent;
    CollectionEventViewData view;
    view.description = event.description;
    view.remainingDays = std::max(0, event.remainingDays);
    view.expired = event.expired || std::find(state.expiredEvents.begin(), state.expiredEvents.end(),
                                              "collection_event") != state.expiredEvents.end();
    for (const auto& milestone : event.milestones) {
        CollectionEventCardData card;
        card.id = milestone.id;
        card.title = milestone.title;
        for (const auto& r : milestone.requirements) {
            CollectionRequirementSlotData slot;
            slot.templateId = r.templateId;
            slot.itemType = r.itemType;
            slot.petId = r.petId;
            // A rank requirement counts pets of that rank: the slot shows no rank of its own.
            if (r.conditionType != "PetRank") {
                slot.rankId = r.rankId;
                slot.rank = r.rank;
            }
            slot.isPet = r.pet;
            slot.iconPath = r.iconPath;
            slot.name = r.name;
            slot.currentCount = std::max(0, r.currentCount);
            slot.requiredCount = std::max(0, r.requiredCount);
            card.requirements.push_back(std::move(slot));
        }
        for (const auto& reward : milestone.rewards) {
            CollectionRewardSlotData slot;
            slot.templateId = reward.templateId;
            slot.itemType = reward.itemType;
            slot.petId = reward.petId;
            slot.rankId = reward.rankId;
            slot.rank = reward.rank;
            slot.isPet = reward.rewardType == "Pet";
            slot.iconPath = reward.iconPath;
            slot.name = reward.name;
            slot.quantity = clampedQuantity(reward.quantity);
            card.rewards.push_back(std::move(slot));
        }
        view.cards.push_back(std::move(card));
    }
    return view;
}

CollectionEventCardTemplate* CollectionEventCardTemplate::create(const CollectionEventCardData& data, float width,
                                                                 SpriteLoader spriteLoader, RewardTap onRewardTap,
                                                                 RequirementTap onRequirementTap, float height)
{
    if (!threading::CocosThread::require("CollectionEventCardTemplate::create") || width <= 0 || height <= 102 ||
        !spriteLoader)
        return nullptr;
    auto* card = new CollectionEventCardTemplate();
    if (card->initWithData(data, width, std::move(spriteLoader), std::move(onRewardTap), std::move(onRequirementTap),
                           height)) {
        card->autorelease();
        return card;
    }
    delete card;
    return nullptr;
}

bool CollectionEventCardTemplate::initWithData(const CollectionEventCardData& data, float width,
                                               SpriteLoader loader, RewardTap rewardTap, RequirementTap requirementTap,
                                               float height)
{
    if (!Node::init())
        return false;
    cardData = data;
    cardWidth = width;
    cardHeight = height;
    spriteLoader = std::move(loader);
    onRewardTap = std::move(rewardTap);
    onRequirementTap = std::move(requirementTap);
    setContentSize(Size(width, height));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setName(cardName(cardData.id));
    buildFrame();
    updateData(cardData);
    return true;
}

void CollectionEventCardTemplate::buildFrame()
{
    const float w = cardWidth;
    const float h = cardHeight;
    Sprite* image = spriteLoader("/assets/imgs/img8001.bin");
    background = image ? ui::createTitledCardBackground(image->getTexture(), Size(w, h), kTitleStrip) : nullptr;
    if (!background) {
        DrawNode* plain = DrawNode::create(2.f);
        plain->drawSolidRect(Vec2::ZERO, Vec2(w, h), Color4F(0.92f, 0.92f, 0.92f, 1.f));
        plain->drawSolidRect(Vec2(0.f, h - kTitleStrip), Vec2(w, h), Color4F(0.6f, 0.64f, 0.72f, 1.f));
        background = plain;
    }
    background->setName("collection-card-background");
    addChild(background, 1);

    titleLabel = ui::createGameLabel("", 20);
    if (titleLabel) {
        titleLabel->setName("collection-card-title");
        titleLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        titleLabel->setDimensions(std::max(1.f, w - 36.f), 32.f);
        titleLabel->setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
        titleLabel->setOverflow(Label::Overflow::SHRINK);
        titleLabel->setTextColor(Color4B::WHITE);
        titleLabel->setPosition(18.f, h - 21.f);
        addChild(titleLabel, 3);
    }
    requirementsNode = Node::create();
    requirementsNode->setName("collection-card-requirements");
    addChild(requirementsNode, 4);
    arrow = spriteLoader("/assets/imgs/img7312.bin");
    if (arrow) {
        arrow->setName("collection-card-arrow");
        const Size size = arrow->getContentSize();
        if (size.width > 0 && size.height > 0) {
            arrow->setScaleX(86.f / size.width);
            arrow->setScaleY(30.f / size.height);
        }
        arrow->setRotation(180.f);
        arrow->setPosition(w / 2, 123.f);
        addChild(arrow, 4);
    }
    rewardsNode = Node::create();
    rewardsNode->setName("collection-card-rewards");
    addChild(rewardsNode, 4);
}

void CollectionEventCardTemplate::updateData(const CollectionEventCardData& data)
{
    cardData = data;
    setName(cardName(cardData.id));
    if (titleLabel)
        titleLabel->setString(cardData.title);
    rebuildSlots();
}

float CollectionEventCardTemplate::slotStep(size_t count, float width)
{
    if (count <= 4)
        return SlotPitch;
    return std::min(SlotPitch, std::max(SlotSize, width - 48.f) / static_cast<float>(count));
}

float CollectionEventCardTemplate::firstSlotCentre(size_t count, float width)
{
    if (count <= 4)
        return 158.5f;
    const float step = slotStep(count, width);
    return std::max(58.f, (width - (static_cast<float>(count - 1) * step + SlotSize)) / 2 + 42.f);
}

void CollectionEventCardTemplate::addHitArea(Node* row, const std::string& name, const Vec2& centre,
                                             std::function<void()> tap)
{
    auto* hit = cocos2d::ui::Layout::create();
    hit->setName(name);
    hit->setContentSize(Size(SlotSize, SlotSize));
    hit->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    hit->setPosition(centre);
    hit->setTouchEnabled(true);
    hit->setSwallowTouches(false);
    hit->setPropagateTouchEvents(true);
    hit->addTouchEventListener([hit, tap = std::move(tap)](Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED &&
            hit->getTouchBeganPosition().distance(hit->getTouchEndPosition()) < kCollectionEventTapSlop) {
            audio::AudioService::instance().playUiClick();
            tap();
        }
    });
    row->addChild(hit, 10);
}

void CollectionEventCardTemplate::rebuildSlots()
{
    if (!requirementsNode || !rewardsNode)
        return;
    requirementsNode->removeAllChildren();
    rewardsNode->removeAllChildren();
    const ui::CollectionSlotVisual::SpriteLoader loader = spriteLoader;

    const float requirementY = cardHeight - kTitleStrip - 12.f - 42.f;
    const auto& requirements = cardData.requirements;
    const float requirementStep = slotStep(requirements.size(), cardWidth);
    const float requirementX0 = firstSlotCentre(requirements.size(), cardWidth);
    for (size_t i = 0; i < requirements.size(); ++i) {
        const CollectionRequirementSlotData& slot = requirements[i];
        const Vec2 centre(requirementX0 + static_cast<float>(i) * requirementStep, requirementY);
        const std::string index = std::to_string(i);
        if (Node* node = ui::addCollectionSlotVisual(requirementsNode, slotVisual(slot, -1), SlotSize, centre, loader, 2))
            node->setName("collection-req-slot-" + index);
        const std::string progress = formatRequirementProgress(slot);
        if (!progress.empty())
            if (Label* label = slotLabel(progress, "collection-req-progress-" + index, centre - Vec2(0.f, 37.f)))
                requirementsNode->addChild(label, 6);
        if (onRequirementTap && !slot.name.empty())
            addHitArea(requirementsNode, "collection-req-hit-" + index, centre,
                       [this, slot] { onRequirementTap(slot); });
    }

    const auto& rewards = cardData.rewards;
    const float rewardStep = slotStep(rewards.size(), cardWidth);
    const float rewardX0 = firstSlotCentre(rewards.size(), cardWidth);
    for (size_t i = 0; i < rewards.size(); ++i) {
        const CollectionRewardSlotData& slot = rewards[i];
        const Vec2 centre(rewardX0 + static_cast<float>(i) * rewardStep, kRewardRowY);
        const std::string index = std::to_string(i);
        if (Node* node =
                ui::addCollectionSlotVisual(rewardsNode, slotVisual(slot, slot.isPet ? 1 : -1), SlotSize, centre, loader, 2))
            node->setName("collection-reward-slot-" + index);
        const std::string quantity = formatRewardQuantity(slot);
        if (!quantity.empty())
            if (Label* label = slotLabel(quantity, "collection-reward-qty-" + index, Vec2(centre.x, 21.f)))
                rewardsNode->addChild(label, 6);
        if (onRewardTap && !slot.iconPath.empty())
            addHitArea(rewardsNode, "collection-reward-hit-" + index, centre, [this, slot] { onRewardTap(slot); });
    }
}

std::string CollectionEventCardTemplate::formatRequirementProgress(const CollectionRequirementSlotData& slot)
{
    if (!slot.progressLabel.empty())
        return slot.progressLabel;
    if (slot.requiredCount > 0)
        return std::to_string(std::max(0, slot.currentCount)) + "/" + std::to_string(slot.requiredCount);
    return {};
}

std::string CollectionEventCardTemplate::formatRewardQuantity(const CollectionRewardSlotData& slot)
{
    if (slot.quantityLabel.empty())
        return slot.quantity > 0 ? "x" + std::to_string(slot.quantity) : std::string();
    return slot.quantityLabel.rfind("x", 0) == 0 ? slot.quantityLabel : "x" + slot.quantityLabel;
}

} // namespace qarn::activity
