#pragma once
// The arena's top ten ("Bảng Anh hùng"): the player's own row on top, then ranks 1 to 10 with
// medal or number, avatar, name and level, honour title and power. A tapped row is inspected.
#include <vector>

#include "features/arena/ArenaViewData.h"
#include "features/arena/ArenaSubDialog.h"

namespace cocos2d::ui {
class ScrollView;
}

namespace qarn::arena {

class ArenaLeaderboardDialog : public ArenaSubDialog {
public:
    ~ArenaLeaderboardDialog() override;
    static constexpr const char* kNodeName = "arena-leaderboard-dialog";

    // Ranks 1..10 from `players` (the first of each rank), placeholders for the missing ones;
    // null when a required image is missing.
    static ArenaLeaderboardDialog* create(const ArenaPlayerViewData& ownPlayer,
                                          const std::vector<ArenaPlayerViewData>& players);
    void showCharacter(const ArenaPlayerViewData& player);

    const std::vector<ArenaPlayerViewData>& rows() const { return _rows; }
    bool inspecting() const { return _inspecting; }

protected:
    void setupUi() override;
    cocos2d::ui::ScrollView* scrollingList() const override { return _list; }

private:
    bool initialize(const ArenaPlayerViewData& ownPlayer, const std::vector<ArenaPlayerViewData>& players);
    cocos2d::Node* row(const ArenaPlayerViewData& player, bool own);

    ArenaPlayerViewData _ownPlayer;
    std::vector<ArenaPlayerViewData> _rows;
    cocos2d::ui::ScrollView* _list = nullptr;
    bool _inspecting = false;
};

} // namespace qarn::arena
