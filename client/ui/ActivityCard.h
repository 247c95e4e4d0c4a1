#pragma once
// One row of an activity list (the quest board, activity tabs): a titled card with an icon, a
// description, a strip of reward slots that drags sideways inside a vertical list, a square claim
// button and a status stamp. The card only shows state and reports taps; screens update it in place
// through the names of its children. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "records/DailyActivityState.h"

namespace cocos2d {
class Node;
class Sprite;
namespace ui {
class ScrollView;
}
} // namespace cocos2d

namespace qarn::activity {

// One reward on a card.
struct ActivityRewardIcon {
    std::string iconPath;
    std::string quantityText;
    std::string rank; // rank letter, empty for none
    std::string name;
    int32_t templateId = 0; // item or pet template, 0 for none
    int32_t rankId = 0;
    bool isItem = false;
    bool isPet = false;
    int32_t itemType = 0;

    ActivityRewardIcon() = default;
    // Producers set isPet and itemType afterwards.
    ActivityRewardIcon(std::string iconPath, std::string quantityText, std::string rank, std::string name,
                       int32_t templateId, int32_t rankId, bool isItem)
        : iconPath(std::move(iconPath))
        , quantityText(std::move(quantityText))
        , rank(std::move(rank))
        , name(std::move(name))
        , templateId(templateId)
        , rankId(rankId)
        , isItem(isItem)
    {
    }
};

// The view record of one card: the activity it stands for and what the card shows of it.
struct ActivityCard {
    network::DailyActivity activity;
    std::string title;
    std::string progressText; // empty: no progress label
    std::string description;
    std::vector<ActivityRewardIcon> rewards;
    bool claimed = false;
    bool claimEnabled = false; // the builder also asks for at least one reward
    bool ready = false; // the step is open now; matters only with a style that has a locked status
    bool expired = false;
    std::string status; // the activity's server status; "config_invalid" is read
};

} // namespace qarn::activity

namespace qarn::ui {

struct ActivityCardStyle {
    std::string background = "/assets/imgs/img8001.bin";
    std::string icon = "/assets/icons/1099.bin";
    std::string actionCaption; // drawn on the claim button in place of its label when set
    std::string actionLabel; // empty: "Nhận"
    float actionSize = 85.1f;
    bool compact = false; // no icon, description or reward caption
    std::string lockedStatus; // empty: entries are never shown as locked
    std::string claimedStatus = "/assets/imgs/img1204.bin";
};

inline constexpr const char* kActivityClaimVisualPath = "/assets/imgs/img10998.bin";
inline constexpr const char* kActivityExpiredStatusPath = "/assets/imgs/img37007.bin";
inline constexpr float kActivityRewardSlot = 94.f;

using ActivitySpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

// A node named "activity-card-" + the activity id, centred on its origin, not yet added anywhere;
// null off the game thread or without a loader. `outerScroll` (may be null) is the list that holds
// it: it keeps still while a reward strip is dragged sideways.
cocos2d::Node* createActivityCard(const activity::ActivityCard& card, float width, float height,
                                  const ActivityCardStyle& style, const ActivitySpriteLoader& loadSprite,
                                  cocos2d::ui::ScrollView* outerScroll,
                                  std::function<void(const activity::ActivityCard&)> onAction,
                                  std::function<void(const activity::ActivityRewardIcon&)> onRewardTap);

} // namespace qarn::ui
