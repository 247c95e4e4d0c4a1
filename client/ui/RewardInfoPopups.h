#pragma once
// Explaining or presenting a reward without knowing its kind: the pet handbook preview for a pet,
// the item information dialog for anything else (a name made up for unnamed currencies), a
// touchable reward slot, and the toasts and reward grid of granted rewards. Game thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "items/CollectionSlotData.h"
#include "ui/CollectionSlotVisual.h"

namespace cocos2d {
class Node;
}

namespace qarn::network {
struct AdventureBattleReward;
struct DailyActivity;
} // namespace qarn::network

namespace qarn::ui {

// At most one popup over the parent, above all its children and never below z 600.
void showRewardInfo(cocos2d::Node* parent, int32_t templateId, int32_t itemType, bool isPet, int32_t rankId,
                    const std::string& iconPath, const std::string& name);
// A size x size touch area over a reward slot of slotParent; a tap (8 points at most) opens
// showRewardInfo over host. Drags pass on to the lists underneath.
void bindRewardInfo(cocos2d::Node* slotParent, cocos2d::Node* host, float size, const cocos2d::Vec2& position,
                    const CollectionSlotData& data, const std::string& name);
// A reward slot at the parent's origin.
CollectionSlotVisual* addRewardSlotVisual(cocos2d::Node* parent, int32_t templateId, int32_t itemType, int32_t petId,
                                          int32_t rankId, bool isPet, const std::string& iconPath, float displaySize,
                                          const CollectionSlotVisual::SpriteLoader& spriteLoader);
// One toast per reward and the reward grid named nodeName at z 800; nothing while one is open.
void showItemRewardPresentation(cocos2d::Node* parent, const std::vector<network::AdventureBattleReward>& rewards,
                                const std::string& nodeName);
// The rewards of a claimed activity with a quantity above 0, as "vip-reward-dialog".
void showActivityClaimRewards(cocos2d::Node* parent, const network::DailyActivity& activity);

} // namespace qarn::ui
