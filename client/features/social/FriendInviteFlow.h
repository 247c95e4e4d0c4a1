#pragma once
// Offering a friend request from any screen that shows another player: `lookup` finds the row of
// a character id through a fresh friend session, `confirm` asks the player and then sends the
// request. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "features/social/FriendItem.h"

namespace cocos2d {
class Node;
class Texture2D;
} // namespace cocos2d

namespace qarn::social {

class FriendSession;

using FriendTextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

class FriendInviteFlow {
public:
    static constexpr const char* kConfirmName = "friend-invite-confirm";
    static constexpr int kConfirmZ = 700;

    using Found = std::function<void(const std::shared_ptr<FriendSession>& session, const FriendItemData& row)>;

    // Calls `found` once with the row of the id, only when the search returns it; an id of 0 or
    // less sends nothing.
    static void lookup(cocos2d::Node* host, int64_t characterId, Found found);
    // Opens the request confirmation unless the session is missing or busy, the row is a friend or
    // already asked, or one is open on the host.
    static void confirm(cocos2d::Node* host, const std::shared_ptr<FriendSession>& session, const FriendItemData& row,
                        const FriendTextureLoader& textureLoader, std::function<void()> done);
};

} // namespace qarn::social
