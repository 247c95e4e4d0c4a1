#pragma once
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace cocos2d::network {

namespace detail {
struct WebSocketShared;
}

// A WebSocket client (ws and wss). The connection runs on a shared network thread; every delegate
// call is made on the game thread, never from inside init(). onClose follows every close(), also
// when the link never opened, and the socket may be deleted inside onClose.
class WebSocket {
public:
    enum class ErrorCode { TIME_OUT, CONNECTION_FAILURE, UNKNOWN };
    enum class State { CONNECTING, OPEN, CLOSING, CLOSED };

    struct Data {
        Data() = default;
        char* bytes = nullptr;
        ssize_t len = 0;
        ssize_t issued = 0;
        bool isBinary = false;
        void* ext = nullptr;
        ssize_t getRemain() const { return len > issued ? len - issued : 0; }
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const Data& data) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        virtual void onError(WebSocket* ws, const ErrorCode& error) = 0;
    };

    WebSocket();
    // Drops every event not yet delivered; an open link is closed without calling the delegate.
    virtual ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting. False (and no delegate call, ever) for a malformed URL or an unusable CA
    // file. For wss the server is verified against caFilePath (the system store when empty),
    // host name included.
    bool init(const Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols = nullptr,
              const std::string& caFilePath = "");

    // Ignored unless the link is open.
    void send(const std::string& message);
    void send(const unsigned char* binaryMsg, unsigned int len);

    // Calls onClose before returning (the delegate may delete this socket there); later calls do
    // nothing.
    void close();
    // As close(), with onClose on a later game-thread pass.
    void closeAsync();

    State getReadyState() const;
    const std::string& getUrl() const { return _url; }
    // The subprotocol the server chose, once open.
    std::string getProtocol() const;

private:
    std::shared_ptr<detail::WebSocketShared> _shared;
    std::string _url;
    bool _closeCalled = false;
};

} // namespace cocos2d::network
