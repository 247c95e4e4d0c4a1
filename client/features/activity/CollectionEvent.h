#pragma once
// The collection event tab's view records and its milestone card: what the player must collect
// (requirement slots with counts) above what the milestone gives (reward slots with quantities).
// The tab only informs; a tap on a slot opens its information. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCNode.h"

namespace cocos2d {
class Label;
class Sprite;
} // namespace cocos2d

namespace qarn::network {
struct DailyActivityState;
}

namespace qarn::activity {

struct CollectionRequirementSlotData {
    int32_t templateId = 0;
    int32_t itemType = 0;
    int32_t petId = 0;
    int32_t rankId = 0;
    std::string rank;
    bool isPet = false;
    std::string iconPath;
    std::string name;
    int32_t currentCount = 0;
    int32_t requiredCount = 0;
    // Shown instead of the count text when not empty.
    std::string progressLabel;
};

struct CollectionRewardSlotData {
    int32_t templateId = 0;
    int32_t itemType = 0;
    int32_t petId = 0;
    int32_t rankId = 0;
    std::string rank;
    bool isPet = false;
    std::string iconPath;
    std::string name;
    int32_t quantity = 1;
    // Shown instead of the quantity when not empty.
    std::string quantityLabel;
};

struct CollectionEventCardData {
    std::string id;
    std::string title;
    std::vector<CollectionRequirementSlotData> requirements;
    std::vector<CollectionRewardSlotData> rewards;
};

struct CollectionEventViewData {
    std::string description;
    int32_t remainingDays = 2;
    bool expired = false;
    std::vector<CollectionEventCardData> cards;
};

// The view of the state's collection event, milestones in the server's order.
CollectionEventViewData collectionEventViewData(const network::DailyActivityState& state);

class CollectionEventCardTemplate : public cocos2d::Node {
public:
    using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;
    using RewardTap = std::function<void(const CollectionRewardSlotData&)>;
    using RequirementTap = std::function<void(const CollectionRequirementSlotData&)>;

    static constexpr float SlotSize = 84.f;
    static constexpr float SlotPitch = 116.f;

    // Null off the game thread, for a width <= 0, a height <= 102 or an empty loader.
    static CollectionEventCardTemplate* create(const CollectionEventCardData& data, float width,
                                               SpriteLoader spriteLoader, RewardTap onRewardTap,
                                               RequirementTap onRequirementTap, float height);
    ~CollectionEventCardTemplate() override = default;

    void updateData(const CollectionEventCardData& data);
    const CollectionEventCardData& data() const { return cardData; }

    static std::string formatRequirementProgress(const CollectionRequirementSlotData& slot);
    static std::string formatRewardQuantity(const CollectionRewardSlotData& slot);
    // The centre distance of a row of `count` slots on a card `width` wide, and its first centre.
    static float slotStep(size_t count, float width);
    static float firstSlotCentre(size_t count, float width);

protected:
    CollectionEventCardTemplate() = default;

private:
    bool initWithData(const CollectionEventCardData& data, float width, SpriteLoader spriteLoader,
                      RewardTap onRewardTap, RequirementTap onRequirementTap, float height);
    void buildFrame();
    void rebuildSlots();
    void addHitArea(cocos2d::Node* row, const std::string& name, const cocos2d::Vec2& centre,
                    std::function<void()> tap);

    CollectionEventCardData cardData;
    float cardWidth = 665.f;
    float cardHeight = 284.f;
    SpriteLoader spriteLoader;
    RewardTap onRewardTap;
    RequirementTap onRequirementTap;
    cocos2d::Node* background = nullptr;
    cocos2d::Label* titleLabel = nullptr;
    cocos2d::Sprite* arrow = nullptr;
    cocos2d::Node* requirementsNode = nullptr;
    cocos2d::Node* rewardsNode = nullptr;
};

} // namespace qarn::activity
