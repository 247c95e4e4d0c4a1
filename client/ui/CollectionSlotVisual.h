#pragma once
// The square widget that shows an item, a reward or a pet: its icon over a rank frame, the level
// badge, the star row, the "+N" digits and, for high-ranked pets, an animated frame. Drawn in a
// 94-unit box scaled to the display size. Game thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "items/CollectionSlotData.h"
#include "items/RewardIdentifiers.h"

namespace cocos2d {
class Label;
class Sprite;
} // namespace cocos2d

namespace qarn::ui {

class KernalNumber;

class CollectionSlotVisual : public cocos2d::Node {
public:
    static constexpr float kBoxSize = 94.0f;
    using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;
    // An animation node of an asset path at a display size, or null.
    using AnimationLoader = std::function<cocos2d::Node*(const std::string& logicalPath, float size)>;

    static CollectionSlotVisual* create(SpriteLoader loader);
    void setData(const CollectionSlotData& data);
    const CollectionSlotData& data() const { return _data; }

    cocos2d::Sprite* icon() const { return _icon; }
    // The animated pet frame of the slot's rank and title level, created once; null when the pet
    // has none or the animation cannot be made.
    cocos2d::Node* ensurePetRankEffect(int layout, const AnimationLoader& animations);

private:
    cocos2d::Sprite* replaceLayer(cocos2d::Sprite* old, const std::string& path, const std::string& name, int z);

    SpriteLoader _loader;
    CollectionSlotData _data;
    cocos2d::Sprite* _icon = nullptr;
    cocos2d::Sprite* _frame = nullptr;
    cocos2d::Sprite* _levelBadge = nullptr;
    cocos2d::Label* _levelLabel = nullptr;
    KernalNumber* _ascension = nullptr;
    std::vector<cocos2d::Sprite*> _stars;
    cocos2d::Node* _rankEffect = nullptr;
};

// Star image name by star value: up to 5 "img7324", 10 "img7371", 15 "img7372", 20 "img19001", above "img19002".
std::string equipmentStarTierAsset(int32_t star);
// The animated pet frame: "/assets/ani/5800.bin" with a title level, "/assets/ani/71109.bin" for rank 7, else empty.
std::string petFrameAnimationPath(int32_t rankId, int32_t titleLevel);

// The slot filled from the data, scaled to the display size, placed and added to the parent at z;
// null for a null parent.
CollectionSlotVisual* addCollectionSlotVisual(cocos2d::Node* parent, const CollectionSlotData& data, float displaySize,
                                              const cocos2d::Vec2& position,
                                              const CollectionSlotVisual::SpriteLoader& loader, int z);

} // namespace qarn::ui
