// The realtime service's view of one WebSocket connection. The engine's WebSocket sits behind it
// (WebSocketRealtimeSocket); tests script a fake one.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace qarn::network {

class RealtimeSocket;

struct RealtimeSocketData {
    const char* bytes = nullptr;
    size_t len = 0;
    bool isBinary = false;
};

// Every call arrives on the game thread, never from inside RealtimeSocket::open.
class RealtimeSocketDelegate {
public:
    virtual ~RealtimeSocketDelegate() = default;
    virtual void onOpen(RealtimeSocket* socket) = 0;
    virtual void onMessage(RealtimeSocket* socket, const RealtimeSocketData& data) = 0;
    // Follows every close(), also for a socket that never opened; the delegate may delete the
    // socket here.
    virtual void onClose(RealtimeSocket* socket) = 0;
    virtual void onError(RealtimeSocket* socket, int errorCode) = 0;
};

class RealtimeSocket {
public:
    enum class State { Connecting, Open, Closing, Closed };

    virtual ~RealtimeSocket() = default;
    // Starts connecting; false when it cannot start (then no delegate call ever comes).
    virtual bool open(RealtimeSocketDelegate& delegate, const std::string& url, const std::string& caFile) = 0;
    virtual State readyState() const = 0;
    // Ignored unless open.
    virtual void send(const std::string& text) = 0;
    // onClose follows, possibly before this returns: touch nothing of the socket afterwards.
    virtual void close() = 0;
};

// Makes a fresh, unopened socket; null when none can be made.
using RealtimeSocketFactory = std::function<std::unique_ptr<RealtimeSocket>()>;

} // namespace qarn::network
