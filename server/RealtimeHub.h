#pragma once
// The lobby's realtime zone: authentication of links, the zone snapshot, movement and chat relays,
// heartbeat, and the pushes and drops that tests ask for. Links reach it through RealtimePeer so the
// zone logic needs no networking headers.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FaultTable.h"

namespace qarn::gamedata {
struct ChatRules;
}

namespace qarn::server {

class AccountStore;
class ServerClock;

class RealtimePeer {
public:
    virtual ~RealtimePeer() = default;
    // Both only queue work on the link's own executor; safe to call under the hub's lock.
    virtual void sendText(std::string frame) = 0;
    virtual void close() = 0; // a close frame, then the link ends
    virtual void drop() = 0; // the connection is cut without a close frame
};

class RealtimeHub {
public:
    static constexpr int64_t kZoneId = 1;
    static constexpr size_t kMaxChatBytes = 512;
    static constexpr std::chrono::milliseconds kMinMoveInterval{90}; // about 10 moves a second

    // A fault armed under this key refuses chat lines with its code (the moderation being down).
    static constexpr const char* kChatFaultKey = "realtime.chat";

    // Without rules or a clock (links only) chat lines are relayed unmoderated.
    explicit RealtimeHub(AccountStore& store, const gamedata::ChatRules* chat = nullptr,
                         const ServerClock* clock = nullptr, FaultMap<GatewayFault>* faults = nullptr);

    void onOpen(const std::shared_ptr<RealtimePeer>& peer);
    void onMessage(RealtimePeer* peer, const std::string& text);
    void onClose(RealtimePeer* peer);
    // Forgets a link without telling the zone (a link destroyed while the server stops).
    void detach(RealtimePeer* peer);
    // From now on nothing is sent; called first when the server stops.
    void shutdown();

    // Frames to every authenticated link of the account; the number of links reached.
    int push(int64_t accountId, const std::string& frame);
    int drop(int64_t accountId);
    // A world announcement to every link in the zone; the number of links reached.
    int announce(const std::string& text, const std::string& playerName);
    std::vector<int64_t> connectedAccounts() const;
    // Blocks until the account has no authenticated link, or the timeout; whether it has none.
    bool waitUntilDisconnected(int64_t accountId, std::chrono::milliseconds timeout) const;
    std::vector<int64_t> zoneMembers() const;

private:
    struct Link {
        std::weak_ptr<RealtimePeer> peer;
        int64_t accountId = 0;
        bool authenticated = false;
        bool inZone = false;
        double position = 0.5;
        int direction = 1;
        bool moving = false;
        uint64_t sequence = 0;
        std::chrono::steady_clock::time_point lastMove{};
    };

    void authenticate(RealtimePeer* peer, Link& link, int64_t accountId, const std::string& token);
    void joinZone(RealtimePeer* peer, Link& link);
    void leaveZone(RealtimePeer* peer, Link& link);
    std::string playerJson(const Link& link) const;
    // The refusal of a line, or empty when it may go out (then it counts for the send interval).
    std::string moderateChat(int64_t accountId, const std::string& text);
    void broadcast(const std::string& frame, RealtimePeer* except);
    static void send(const Link& link, std::string frame);

    AccountStore& _store;
    const gamedata::ChatRules* _chat;
    const ServerClock* _clock;
    FaultMap<GatewayFault>* _faults;
    std::map<int64_t, int64_t> _lastChatMs; // by account: the arrival of its last line sent
    mutable std::mutex _mutex;
    mutable std::condition_variable _linkClosed;
    std::map<RealtimePeer*, Link> _links;
    bool _shutdown = false;
};

} // namespace qarn::server
