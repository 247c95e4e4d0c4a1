#pragma once
// What a player can do to another player from a friends row or a chat line: the player menu,
// inspection, a duel with its polling, and the duel reports with their replays. No state of its
// own: what a flow needs travels in its callbacks, which end silently once the host stops running.
// Game thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "features/social/FriendItem.h"

namespace cocos2d {
class Node;
}
namespace qarn::network {
struct BattleRoom;
}

namespace qarn::social {

class FriendSession;

class FriendActions {
public:
    static constexpr const char* kInspectionLoading = "friend-inspection-loading";
    static constexpr const char* kDuelLoading = "friend-duel-loading";
    static constexpr const char* kDuelPollKey = "friend-duel-poll";
    static constexpr int32_t kMaxPolls = 90;
    static constexpr float kPollSeconds = 0.5f;

    static void inspect(cocos2d::Node* host, int64_t characterId);
    // `onRemoveOrBlock` gets false to remove the friend, true to block the player.
    static void menu(cocos2d::Node* host, const FriendItemData& row, const std::shared_ptr<FriendSession>& session,
                     const FriendImageLoader& loader, std::function<void(bool block)> onRemoveOrBlock,
                     bool allowInvite);
    static void duel(cocos2d::Node* host, const FriendItemData& row, const std::shared_ptr<FriendSession>& session);
    static void poll(cocos2d::Node* host, const std::shared_ptr<FriendSession>& session, const FriendItemData& row,
                     const network::BattleRoom& room, int32_t attempt);
    static void play(cocos2d::Node* host, const std::shared_ptr<FriendSession>& session, const FriendItemData& row,
                     const network::BattleRoom& room, bool replay);
    static void reports(cocos2d::Node* host, const std::shared_ptr<FriendSession>& session);
};

} // namespace qarn::social
