#pragma once
// The small red count disc at an icon's top-right corner. Its size is kept on screen whatever the
// icon's scale; a count of 0 or less hides it. Game thread only.
#include <functional>
#include <string>

namespace cocos2d {
class Node;
class Texture2D;
} // namespace cocos2d

namespace qarn::lobby {

inline constexpr const char* kActionBadgeName = "lobby-action-badge";
inline constexpr const char* kActionBadgeCountName = "lobby-action-badge-count";
inline constexpr const char* kActionBadgeDiscPath = "/assets/imgs/img7202.bin";

// A texture by logical path, lent (the loader keeps it); null when there is none.
using HudTextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

// Adds the badge once: nothing for a null icon, one without size or scale, or without the disc.
void attachActionBadge(cocos2d::Node* icon, bool large, int count, const HudTextureLoader& load);
// Shows the count (visible exactly when above 0); nothing for an icon without a badge.
void setActionBadgeCount(cocos2d::Node* icon, int count);

} // namespace qarn::lobby
