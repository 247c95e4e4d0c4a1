// The engine's WebSocket behind the realtime service's socket interface.
#pragma once

#include "network/realtime/RealtimeSocket.h"

#include <memory>

namespace cocos2d::network {
class WebSocket;
}

namespace qarn::network {

// Open it with a delegate that outlives it: the relay keeps the delegate by reference and passes
// this socket along with each event.
class WebSocketRealtimeSocket : public RealtimeSocket {
public:
    WebSocketRealtimeSocket();
    ~WebSocketRealtimeSocket() override;

    bool open(RealtimeSocketDelegate& delegate, const std::string& url, const std::string& caFile) override;
    State readyState() const override;
    void send(const std::string& text) override;
    void close() override;

    static RealtimeSocketFactory factory();

private:
    // Defined in the source file, which keeps the engine's WebSocket header out of this one.
    class Relay;
    std::unique_ptr<Relay> _relay;
    std::unique_ptr<cocos2d::network::WebSocket> _socket;
};

} // namespace qarn::network
