// One check in front of features reserved for VIP levels.
#pragma once

namespace cocos2d {
class Node;
}

namespace qarn::ui {

// True when vipLevel reaches requiredLevel (a required level of 0 or less always passes); otherwise
// shows on the node the text of "VIP_REQUIRED_<level>" (or "VIP_LEVEL_REQUIRED" when that level has
// none) and returns false.
bool requireVip(cocos2d::Node* node, int vipLevel, int requiredLevel);

} // namespace qarn::ui
