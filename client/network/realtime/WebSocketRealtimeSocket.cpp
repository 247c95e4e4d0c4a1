#include "network/realtime/WebSocketRealtimeSocket.h"

#include "network/WebSocket.h"

namespace qarn::network {

// Hands the engine's delegate calls on as this socket's. After onClose the service may delete
// the socket (and this relay with it), so nothing is touched once a call has been passed on.
class WebSocketRealtimeSocket::Relay : public cocos2d::network::WebSocket::Delegate {
public:
    Relay(WebSocketRealtimeSocket& owner, RealtimeSocketDelegate& delegate)
        : _owner(owner)
        , _delegate(delegate)
    {
    }

    void onOpen(cocos2d::network::WebSocket*) override { _delegate.onOpen(&_owner); }
    void onMessage(cocos2d::network::WebSocket*, const cocos2d::network::WebSocket::Data& data) override
    {
        RealtimeSocketData out;
        out.bytes = data.bytes;
        out.len = data.len > 0 ? static_cast<size_t>(data.len) : 0;
        out.isBinary = data.isBinary;
        _delegate.onMessage(&_owner, out);
    }
    void onClose(cocos2d::network::WebSocket*) override { _delegate.onClose(&_owner); }
    void onError(cocos2d::network::WebSocket*, const cocos2d::network::WebSocket::ErrorCode& error) override
    {
        _delegate.onError(&_owner, static_cast<int>(error));
    }

private:
    WebSocketRealtimeSocket& _owner;
    RealtimeSocketDelegate& _delegate;
};

WebSocketRealtimeSocket::WebSocketRealtimeSocket() = default;

WebSocketRealtimeSocket::~WebSocketRealtimeSocket()
{
    // The engine socket goes first: it drops its undelivered events, so the relay is never
    // called after this.
    _socket.reset();
    _relay.reset();
}

bool WebSocketRealtimeSocket::open(RealtimeSocketDelegate& delegate, const std::string& url, const std::string& caFile)
{
    if (_socket)
        return false;
    _relay = std::make_unique<Relay>(*this, delegate);
    _socket = std::make_unique<cocos2d::network::WebSocket>();
    if (!_socket->init(*_relay, url, nullptr, caFile)) {
        _socket.reset();
        return false;
    }
    return true;
}

RealtimeSocket::State WebSocketRealtimeSocket::readyState() const
{
    if (!_socket)
        return State::Closed;
    switch (_socket->getReadyState()) {
    case cocos2d::network::WebSocket::State::CONNECTING: return State::Connecting;
    case cocos2d::network::WebSocket::State::OPEN: return State::Open;
    case cocos2d::network::WebSocket::State::CLOSING: return State::Closing;
    case cocos2d::network::WebSocket::State::CLOSED: break;
    }
    return State::Closed;
}

void WebSocketRealtimeSocket::send(const std::string& text)
{
    if (_socket)
        _socket->send(text);
}

void WebSocketRealtimeSocket::close()
{
    if (_socket)
        _socket->close(); // may delete this object through onClose: nothing after it
}

RealtimeSocketFactory WebSocketRealtimeSocket::factory()
{
    return []() -> std::unique_ptr<RealtimeSocket> { return std::make_unique<WebSocketRealtimeSocket>(); };
}

} // namespace qarn::network
