#pragma once
// The client's model of the friends feature and the one runner of the friends actions that change
// the lists: the last state the server sent (friends, incoming requests, blocked players, search
// results, the friend cap, the gift items owned, the revision), one action at a time, each reply
// applied whole or not at all, the outcome toasted on the host. Held through shared pointers, so
// a request in flight keeps its session. Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/social/FriendItem.h"

namespace cocos2d {
class Node;
}

namespace qarn::social {

class FriendSession : public std::enable_shared_from_this<FriendSession> {
public:
    static constexpr const char* kLoadingName = "friends-loading";
    static constexpr int32_t kFlowerTemplate = 1055;
    static constexpr int32_t kWillTemplate = 1010;
    static constexpr int32_t kSmallWillTemplate = 1011;

    int64_t revision = -1;
    uint64_t generation = 0;
    int32_t maxFriends = 50;
    std::vector<FriendItemData> friends;
    std::vector<FriendItemData> requests;
    std::vector<FriendItemData> blocked;
    std::vector<FriendItemData> results;
    std::map<int32_t, int32_t> owned;
    bool busy = false;
    std::string query;
    std::function<void()> onChanged;

    static std::shared_ptr<FriendSession> create() { return std::make_shared<FriendSession>(); }

    // Sends one action unless one is in flight (then nothing is sent and `done` never runs). The
    // query text is used only by "search". `done` runs once the reply has been handled, while the
    // host still runs.
    void run(cocos2d::Node* host, const std::string& action, int64_t targetId, const std::string& queryText,
             int32_t templateId, int32_t quantity, std::function<void()> done);
    // Replaces the state with a valid reply; a reply failing any check changes nothing.
    bool applyResponse(const std::string& text);
    int32_t ownedOf(int32_t templateId) const;
};

} // namespace qarn::social
