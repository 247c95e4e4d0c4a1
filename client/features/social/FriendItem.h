#pragma once
// One player row of the friends screens: a friend (full width, gift buttons), an incoming request
// (reject and accept) or a lookup result (one action). The row keeps copies of its data and
// callbacks; a list owner that learns new data builds new rows. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace cocos2d {
class Sprite;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::social {

struct FriendItemData {
    std::string name;
    std::string avatarPath;
    std::string statusText;
    std::string powerText;
    std::string intimacyText;
    int32_t avatarPetId = 0;
    int32_t level = 1;
    bool online = false;
    bool compact = false;
    std::string actionCaption;
    bool isBlocked = false;
    int64_t id = 0;
    bool sentFlower = false;
    bool sentWill = false;
    bool pendingWill = false;
    bool isFriend = false;
    bool requested = false;
};

struct FriendItemActions {
    std::function<void()> leftAction;
    std::function<void()> rightAction;
    std::function<void()> claimAction;
    std::function<void()> openAction;
};

using FriendImageLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

// Geometry the list owners and the tests share.
namespace friend_item {
inline constexpr const char* kNodeName = "friend-item";
inline constexpr float kCompactWidth = 680, kCompactHeight = 96;
inline constexpr float kFullWidth = 936, kFullHeight = 120;
inline constexpr float kGiftSize = 89;
inline constexpr float kTapSlop = 8; // a release further from the press is a scroll
// Left edge of the button column; a tap on the row opens it only left of this.
float tapEdge(const FriendItemData& data);
} // namespace friend_item

// A new autoreleased row, not yet placed; missing images are left out.
cocos2d::ui::Layout* createFriendItem(const FriendItemData& data, const FriendImageLoader& image,
                                      const FriendItemActions& actions);

} // namespace qarn::social
