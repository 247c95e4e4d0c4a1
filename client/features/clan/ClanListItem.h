#pragma once
// One row of the clan list: rank (a medal for the first three), name, leader, level, members and
// the apply button. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "features/clan/ClanBeastDialog.h"

namespace cocos2d {
class Node;
}

namespace qarn::clan {

struct ClanListItemData {
    int64_t clanId = 0;
    int32_t rank = 0;
    std::string clanName;
    std::string leaderName;
    int32_t clanLevel = 1;
    int32_t memberCount = 0;
    int32_t memberCapacity = 0;
    bool canApply = true;
};

// The x of each column inside a row; the headings stand 26 points further right.
struct ClanListColumns {
    static constexpr float rank() { return 79; }
    static constexpr float name() { return 250; }
    static constexpr float leader() { return 451; }
    static constexpr float level() { return 595; }
    static constexpr float members() { return 713; }
    static constexpr float apply() { return 818; }
};

// The row of 888 × 94, or null when the loader is empty or the backings or the apply caption are
// missing. The apply callback gets a copy of the row when a touch ends on the enabled button
// within 8 points of where it began.
cocos2d::Node* createClanListItem(const ClanListItemData& item, const ClanSpriteLoader& loader,
                                  const std::function<void(const ClanListItemData&)>& onApply);

} // namespace qarn::clan
