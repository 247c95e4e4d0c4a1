/*
 * Runs WebSocket connections on one shared network thread and reports their events to a delegate
 * on the game thread. init() parses the URL, creates the shared state and a link, and starts the
 * chain of resolve, connect, optional TLS handshake, WebSocket handshake and read loop. Calls from
 * the socket reach the link through asio::post; events travel back through the scheduler and are
 * skipped once the socket is detached. The socket owns the shared state, which owns the link,
 * while the link refers back weakly, so neither keeps the other alive in a cycle.
 */
#include "network/WebSocket.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace cocos2d::network {

namespace {

// Applied afresh to the TCP connect and to the TLS handshake, so a secure connection may use it
// twice. Name lookup is not covered by it.
constexpr auto kConnectTimeout = std::chrono::seconds(30);

// One thread for every socket's network work, started on first use and stopped at exit.
// OpenSSL is set up first, so its exit-time cleanup, registered then, runs after this loop's
// destructor: the thread ends and hands back its OpenSSL state, and the links' TLS streams go
// while OpenSSL still stands. A loop started before any TLS use would otherwise outlive the
// cleanup, and its thread's error queue and random generators would be lost.
class NetworkLoop {
public:
    static NetworkLoop& get()
    {
        // A function-local static is built on the first call, even with several callers at once,
        // and destroyed at exit.
        static NetworkLoop loop;
        return loop;
    }
    asio::io_context& io() { return _io; }

    ~NetworkLoop()
    {
        // The thread must have left run() before the members are destroyed, so the loop is
        // released, stopped and then joined.
        _work.reset();
        _io.stop();
        if (_thread.joinable())
            _thread.join();
    }

private:
    // The work guard comes first: without pending work run() would return at once and the thread
    // would end before the first socket used it.
    NetworkLoop()
        : _work(asio::make_work_guard(_io))
    {
        OPENSSL_init_ssl(0, nullptr);
        _thread = std::thread([this] { _io.run(); });
    }

    // Declared before the guard, which is built from it and must be destroyed before it.
    asio::io_context _io;
    asio::executor_work_guard<asio::io_context::executor_type> _work;
    std::thread _thread;
};

// The pieces of a ws or wss URL. host goes to the resolver and certificate check without IPv6
// brackets; hostHeader keeps the authority exactly as written, with brackets and port.
struct Target {
    bool secure = false;
    std::string host;
    std::string port;
    std::string hostHeader;
    std::string path;
};

// Expects a freshly made Target: secure is only ever set to true here, and that can happen even
// when the function later returns false. The other fields are written only on success.
bool parseUrl(const std::string& url, Target* out)
{
    const size_t sep = url.find("://");
    if (sep == std::string::npos)
        return false;
    std::string scheme = url.substr(0, sep);
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "wss")
        out->secure = true;
    else if (scheme != "ws")
        return false;
    const size_t authorityStart = sep + 3;
    // The authority ends at the first of these characters; npos means the URL has no path, query
    // or fragment.
    size_t pathStart = url.find_first_of("/?#", authorityStart);
    const std::string authority =
        url.substr(authorityStart, pathStart == std::string::npos ? std::string::npos : pathStart - authorityStart);
    // User information before the host is not supported, so an '@' rejects the URL.
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    std::string host;
    std::string port;
    // An IPv6 literal has colons of its own, so a port is only looked for behind the closing
    // bracket.
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return false;
            port = authority.substr(close + 2);
        }
    } else {
        // Without a colon, substr(0, npos) takes the whole authority as the host.
        const size_t colon = authority.rfind(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos)
            port = authority.substr(colon + 1);
    }
    if (host.empty())
        return false;
    if (!port.empty()) {
        // Limiting the length to five digits keeps stoi from overflowing; 99999 passes here and
        // fails the range check below.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        const int n = std::stoi(port);
        if (n < 1 || n > 65535)
            return false;
    }
    out->host = host;
    // An authority that ends in a bare colon leaves port empty and gets the default as well.
    out->port = port.empty() ? (out->secure ? "443" : "80") : port;
    out->hostHeader = authority;
    // The request target must begin with a slash: "?a=1#b" becomes "/?a=1#b" here and "/?a=1" once
    // the fragment is cut.
    std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (!path.empty() && path[0] != '/')
        path = "/" + path;
    // A fragment has meaning only for the client and is not part of a request.
    if (const size_t hash = path.find('#'); hash != std::string::npos)
        path.erase(hash);
    out->path = path.empty() ? "/" : path;
    return true;
}

bool isIpLiteral(const std::string& host)
{
    boost::system::error_code ec;
    // The error_code overload turns a host name into a plain false instead of an exception.
    asio::ip::make_address(host, ec);
    return !ec;
}

} // namespace

namespace detail {

class Link;

// Shared by the socket, its link on the network thread and the events posted to the game thread.
// The flags are only touched on the game thread; state is read anywhere.
struct WebSocketShared {
    // Neither pointer is owned. They are used only by events that run before detached is set and
    // by the closing call itself, so the delegate must live at least that long.
    WebSocket* owner = nullptr;
    WebSocket::Delegate* delegate = nullptr;
    std::atomic<WebSocket::State> state{WebSocket::State::CONNECTING};
    bool detached = false; // network events are no longer delivered
    bool closeDelivered = false; // onClose has been called
    bool destroyed = false; // the socket object is gone
    std::shared_ptr<Link> link;
    // Guards protocol, which the network thread writes after the handshake while getProtocol() may
    // be reading it.
    mutable std::mutex protocolMutex;
    std::string protocol;
    // The game thread's scheduler, taken at init(): the network thread never asks the director,
    // which would build a new one during teardown. Held while the socket object lives and let go
    // when it is destroyed, on the game thread: a link that ends later on the network thread
    // posts nothing, so no queued release can keep a scheduler alive that never runs again.
    std::mutex schedulerMutex;
    Scheduler* scheduler = nullptr;

    void holdScheduler(Scheduler* s)
    {
        s->retain();
        std::lock_guard<std::mutex> lock(schedulerMutex);
        scheduler = s;
    }

    // Any thread. False once the socket is gone: nothing would be delivered anyway.
    bool post(std::function<void()> work)
    {
        // Held across the call below, so the scheduler can't be released between the null check
        // and its use.
        std::lock_guard<std::mutex> lock(schedulerMutex);
        if (!scheduler)
            return false;
        scheduler->performFunctionInCocosThread(std::move(work));
        return true;
    }

    // The game thread, when the socket object goes.
    void letGoOfScheduler()
    {
        // Swapped out under the lock but released after it, so a destructor started by the release
        // doesn't run with the mutex held.
        Scheduler* s = nullptr;
        {
            std::lock_guard<std::mutex> lock(schedulerMutex);
            std::swap(s, scheduler);
        }
        if (s)
            s->release();
    }
};

// The connection, living on the network thread. Calls from the game thread are posted to it.
class Link : public std::enable_shared_from_this<Link> {
public:
    virtual ~Link() = default;
    virtual void start() = 0;
    virtual void write(std::string payload, bool binary) = 0;
    // Closes politely when open, cancels otherwise; reports nothing.
    virtual void shutdown() = 0;
};

namespace {

// Queues an event for the game thread. Whether the socket is detached is tested when the event
// runs, not when it is queued, so events already waiting at a close are dropped too. The queued
// function holds the shared state, which therefore survives a delegate that deletes the socket.
void postToGame(const std::weak_ptr<WebSocketShared>& weak, std::function<void(WebSocketShared&)> event)
{
    std::shared_ptr<WebSocketShared> shared = weak.lock();
    if (!shared)
        return;
    // Taken beforehand because shared is moved into the lambda while the call is being set up.
    WebSocketShared* target = shared.get();
    target->post([shared = std::move(shared), event = std::move(event)] {
        if (!shared->detached)
            event(*shared);
    });
}

void deliverClose(WebSocketShared& s)
{
    // The flags are set before the callback, so a close() made inside onClose returns early and
    // events still queued are skipped.
    s.detached = true;
    s.closeDelivered = true;
    s.state = WebSocket::State::CLOSED;
    // The delegate may delete the socket here; nothing touches it afterwards.
    s.delegate->onClose(s.owner);
}

// One connection sequence for both kinds of stream: Secure puts a TLS layer between the WebSocket
// and TCP layers at compile time. After construction its members are used only on the network
// thread, which is why they need no locks.
template <bool Secure>
class LinkImpl final : public Link {
    using Lowest = beast::tcp_stream;
    using Next = std::conditional_t<Secure, beast::ssl_stream<Lowest>, Lowest>;

public:
    LinkImpl(asio::io_context& io, std::unique_ptr<ssl::context> tls, Target target, std::vector<std::string> protocols,
             std::weak_ptr<WebSocketShared> shared)
        : _tls(std::move(tls))
        , _resolver(io)
        , _ws(makeStream(io, _tls.get()))
        , _target(std::move(target))
        , _protocols(std::move(protocols))
        , _shared(std::move(shared))
    {
    }

    // Separate from the constructor because the handlers need a shared pointer to this object,
    // which doesn't exist until make_shared returns. Each handler captures self, so the link lives
    // as long as an operation is pending.
    void start() override
    {
        auto self = selfPtr();
        asio::post(_resolver.get_executor(), [self] {
            self->_resolver.async_resolve(
                self->_target.host, self->_target.port,
                [self](const boost::system::error_code& ec, tcp::resolver::results_type r) { self->onResolve(ec, r); });
        });
    }

    void write(std::string payload, bool binary) override
    {
        auto self = selfPtr();
        asio::post(_resolver.get_executor(), [self, payload = std::move(payload), binary]() mutable {
            // Messages that arrive after closing began are discarded quietly.
            if (self->_closing || self->_finished)
                return;
            self->_outbox.emplace_back(std::move(payload), binary);
            // Beast allows one write at a time, so a running write picks this message up from the
            // outbox when it completes.
            if (self->_open && !self->_writing)
                self->writeNext();
        });
    }

    void shutdown() override
    {
        auto self = selfPtr();
        asio::post(_resolver.get_executor(), [self] {
            if (self->_closing || self->_finished)
                return;
            self->_closing = true;
            if (self->_open) {
                // Sends a normal close frame and waits for the closing handshake; finish() runs
                // whether or not that succeeds.
                self->_ws.async_close(websocket::close_code::normal,
                                      [self](const boost::system::error_code&) { self->finish(); });
            } else {
                // Cancelling the lookup and closing the socket make the pending step complete with
                // an error. fail() then sees _closing and ends without telling the delegate.
                self->_resolver.cancel();
                boost::system::error_code ignored;
                beast::get_lowest_layer(self->_ws).socket().close(ignored);
            }
        });
    }

private:
    using Ws = websocket::stream<Next>;

    static Ws makeStream(asio::io_context& io, ssl::context* tls)
    {
        // The two stream types take different constructor arguments, so the unused branch must not
        // be compiled.
        if constexpr (Secure)
            return Ws(io, *tls);
        else
            return Ws(io);
    }

    std::shared_ptr<LinkImpl> selfPtr() { return std::static_pointer_cast<LinkImpl>(shared_from_this()); }

    void onResolve(const boost::system::error_code& ec, const tcp::resolver::results_type& results)
    {
        if (ec)
            return fail(ec);
        auto self = selfPtr();
        // The deadline belongs to the TCP layer and has to be set before the operation it limits.
        beast::get_lowest_layer(_ws).expires_after(kConnectTimeout);
        beast::get_lowest_layer(_ws).async_connect(
            results, [self](const boost::system::error_code& e, const tcp::endpoint&) { self->onConnect(e); });
    }

    void onConnect(const boost::system::error_code& ec)
    {
        if (ec)
            return fail(ec);
        if constexpr (Secure) {
            auto& stream = _ws.next_layer();
            // Names the wanted host in the TLS greeting, so a server with several certificates can
            // choose. The extension takes host names only, hence the exception for IP addresses.
            if (!isIpLiteral(_target.host))
                SSL_set_tlsext_host_name(stream.native_handle(), _target.host.c_str());
            // Both settings must precede the handshake. verify_peer checks the certificate chain,
            // and the callback also requires the certificate to match the host.
            stream.set_verify_mode(ssl::verify_peer);
            stream.set_verify_callback(ssl::host_name_verification(_target.host));
            auto self = selfPtr();
            beast::get_lowest_layer(_ws).expires_after(kConnectTimeout);
            stream.async_handshake(ssl::stream_base::client, [self](const boost::system::error_code& e) {
                if (e)
                    return self->fail(e);
                self->handshake();
            });
        } else {
            handshake();
        }
    }

    void handshake()
    {
        // shutdown() may have run between the previous step's completion and this handler.
        if (_closing)
            return finish();
        // From here the WebSocket layer keeps its own timers. The deadline left from connecting
        // would otherwise still apply and could cut an open link.
        beast::get_lowest_layer(_ws).expires_never();
        websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
        // Pings keep a silent link checked, so a vanished peer ends in onClose.
        timeouts.idle_timeout = std::chrono::seconds(60);
        timeouts.keep_alive_pings = true;
        _ws.set_option(timeouts);
        // Builds a comma-separated list in the caller's order: "a" and "b" become "a, b". With no
        // protocols the header is left out.
        std::string offered;
        for (const auto& p : _protocols)
            offered += (offered.empty() ? "" : ", ") + p;
        _ws.set_option(websocket::stream_base::decorator([offered](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "qarn");
            if (!offered.empty())
                req.set(beast::http::field::sec_websocket_protocol, offered);
        }));
        auto self = selfPtr();
        _ws.async_handshake(_response, _target.hostHeader, _target.path,
                            [self](const boost::system::error_code& ec) { self->onHandshake(ec); });
    }

    void onHandshake(const boost::system::error_code& ec)
    {
        if (ec)
            return fail(ec);
        // The handshake succeeded although shutdown() came in meanwhile. The server now considers
        // the link open, so it gets a proper close, and the delegate hears nothing.
        if (_closing) {
            auto self = selfPtr();
            _open = true;
            _ws.async_close(websocket::close_code::normal,
                            [self](const boost::system::error_code&) { self->finish(); });
            return;
        }
        _open = true;
        // Empty when the server chose no protocol.
        const std::string protocol(_response[beast::http::field::sec_websocket_protocol]);
        if (auto shared = _shared.lock()) {
            {
                std::lock_guard<std::mutex> lock(shared->protocolMutex);
                shared->protocol = protocol;
            }
            // Moves to OPEN only from CONNECTING. The game thread may already have stored CLOSING
            // or CLOSED, which a plain store would overwrite.
            auto expected = WebSocket::State::CONNECTING;
            shared->state.compare_exchange_strong(expected, WebSocket::State::OPEN);
        }
        // Queued before the first read starts, so it stands ahead of any onMessage.
        postToGame(_shared, [](WebSocketShared& s) { s.delegate->onOpen(s.owner); });
        read();
        if (!_outbox.empty())
            writeNext();
    }

    // Keeps a single read outstanding: onRead() calls this again only after handling the message.
    void read()
    {
        auto self = selfPtr();
        _ws.async_read(_buffer, [self](const boost::system::error_code& ec, size_t) { self->onRead(ec); });
    }

    void onRead(const boost::system::error_code& ec)
    {
        if (ec) {
            // When we asked for the close, the failing read is expected and the delegate must not
            // hear of it from here.
            if (!_closing)
                lost();
            finish();
            return;
        }
        // Describes the message just read, so it is taken before the next read starts.
        const bool binary = _ws.got_binary();
        // Text stays NUL-terminated for callers that treat the bytes as a C string.
        const std::string received = beast::buffers_to_string(_buffer.data());
        // Shared ownership keeps the closure copyable, as std::function requires, without copying
        // the bytes. They live only as long as the queued function, so a delegate must copy what
        // it wants to keep.
        auto bytes = std::make_shared<std::vector<char>>(received.begin(), received.end());
        // Measured before the terminator is added: "hi" reports a length of 2 in a buffer of 3
        // bytes.
        const ssize_t len = static_cast<ssize_t>(bytes->size());
        bytes->push_back('\0');
        // Without this the next message would be appended behind the one just delivered.
        _buffer.consume(_buffer.size());
        postToGame(_shared, [bytes, len, binary](WebSocketShared& s) {
            WebSocket::Data data;
            data.bytes = bytes->data();
            data.len = len;
            data.isBinary = binary;
            s.delegate->onMessage(s.owner, data);
        });
        read();
    }

    void writeNext()
    {
        _writing = true;
        auto self = selfPtr();
        _ws.binary(_outbox.front().second);
        // asio::buffer only points at the string, so the entry stays at the front until the write
        // completes. Adding to the end of a deque doesn't move it.
        _ws.async_write(asio::buffer(_outbox.front().first), [self](const boost::system::error_code& ec, size_t) {
            self->_writing = false;
            if (ec)
                return; // the read side reports the loss
            self->_outbox.pop_front();
            if (!self->_outbox.empty() && !self->_closing)
                self->writeNext();
        });
    }

    // A failure before the link opened: an error, then the close.
    void fail(const boost::system::error_code& ec)
    {
        // After shutdown() the error is merely the result of our own cancelling, so it is not
        // reported.
        if (_closing || _finished)
            return finish();
        const bool timedOut = ec == beast::error::timeout;
        log("WebSocket: cannot connect to %s: %s", _target.hostHeader.c_str(), ec.message().c_str());
        // Stored right away, ahead of the queued events, so getReadyState() shows the failure
        // before the delegate is called.
        if (auto shared = _shared.lock())
            shared->state = WebSocket::State::CLOSED;
        const WebSocket::ErrorCode code =
            timedOut ? WebSocket::ErrorCode::TIME_OUT : WebSocket::ErrorCode::CONNECTION_FAILURE;
        // The error is queued ahead of the close. If the delegate closes or deletes the socket in
        // onError, detached is set and the queued close is skipped.
        postToGame(_shared, [code](WebSocketShared& s) { s.delegate->onError(s.owner, code); });
        postToGame(_shared, deliverClose);
        finish();
    }

    // The open link ended without our asking: the peer closed it or it broke.
    void lost()
    {
        // Set before the event is delivered, so send() already drops messages in the meantime.
        if (auto shared = _shared.lock())
            shared->state = WebSocket::State::CLOSED;
        postToGame(_shared, deliverClose);
    }

    void finish()
    {
        // A failed read and the completion of a close can both arrive here; only the first does
        // the work.
        if (_finished)
            return;
        _finished = true;
        _open = false;
        _outbox.clear();
        // Errors are ignored because the socket may already be closed or may never have connected.
        boost::system::error_code ignored;
        beast::get_lowest_layer(_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(_ws).socket().close(ignored);
    }

    // Must stay declared before _ws: the TLS stream is built from this context and has to be
    // destroyed first. Null for a plain link.
    std::unique_ptr<ssl::context> _tls;
    tcp::resolver _resolver;
    Ws _ws;
    Target _target;
    std::vector<std::string> _protocols;
    std::weak_ptr<WebSocketShared> _shared;
    beast::flat_buffer _buffer;
    websocket::response_type _response;
    std::deque<std::pair<std::string, bool>> _outbox;
    // _open lasts from the completed handshake to finish(), _writing marks a write in progress,
    // _closing records that our side asked for the end, and _finished that the socket was shut.
    bool _open = false;
    bool _writing = false;
    bool _closing = false;
    bool _finished = false;
};

} // namespace
} // namespace detail

WebSocket::WebSocket() = default;

// Ends the connection without calling onClose. The link may outlive this object while it says
// goodbye, but detached turns its queued events into no-ops.
WebSocket::~WebSocket()
{
    if (!_shared)
        return;
    _shared->destroyed = true;
    _shared->detached = true;
    if (_shared->link)
        _shared->link->shutdown();
    _shared->letGoOfScheduler();
}

// True means only that the attempt has started; the outcome comes through the delegate. After
// false no callback follows, and init() may be tried again because _shared is still unset.
bool WebSocket::init(const Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols,
                     const std::string& caFilePath)
{
    if (_shared) {
        log("WebSocket: init called twice for %s", url.c_str());
        return false;
    }
    Target target;
    if (!parseUrl(url, &target)) {
        log("WebSocket: bad URL %s", url.c_str());
        return false;
    }
    std::unique_ptr<ssl::context> tls;
    if (target.secure) {
        // Certificates are loaded before anything is started, so an unusable CA file shows up as a
        // false return, not as a connection error.
        tls = std::make_unique<ssl::context>(ssl::context::tls_client);
        boost::system::error_code ec;
        if (caFilePath.empty())
            tls->set_default_verify_paths(ec);
        else
            tls->load_verify_file(caFilePath, ec);
        if (ec) {
            log("WebSocket: cannot use CA file \"%s\": %s", caFilePath.c_str(), ec.message().c_str());
            return false;
        }
    }
    _url = url;
    _shared = std::make_shared<detail::WebSocketShared>();
    _shared->owner = this;
    // Only the pointer is kept, so the delegate must outlive its use by the socket. The cast is
    // needed because the callbacks are made through a non-const pointer.
    _shared->delegate = const_cast<Delegate*>(&delegate);
    _shared->holdScheduler(Director::getInstance()->getScheduler());
    auto& io = NetworkLoop::get().io();
    std::vector<std::string> offered = protocols ? *protocols : std::vector<std::string>();
    // The link is stored before start(), so it is in place for send() and close() by the time any
    // event is delivered.
    if (target.secure)
        _shared->link = std::make_shared<detail::LinkImpl<true>>(io, std::move(tls), target, offered, _shared);
    else
        _shared->link = std::make_shared<detail::LinkImpl<false>>(io, nullptr, target, offered, _shared);
    _shared->link->start();
    return true;
}

void WebSocket::send(const std::string& message)
{
    // Messages are not queued while connecting: before init(), during the handshake and after a
    // close they are dropped with a log line.
    if (getReadyState() != State::OPEN) {
        log("WebSocket: not open, message dropped");
        return;
    }
    _shared->link->write(message, false);
}

void WebSocket::send(const unsigned char* binaryMsg, unsigned int len)
{
    if (getReadyState() != State::OPEN) {
        log("WebSocket: not open, message dropped");
        return;
    }
    // Copies the bytes, so the caller may reuse its buffer at once. A null pointer sends an empty
    // binary message.
    _shared->link->write(std::string(reinterpret_cast<const char*>(binaryMsg), binaryMsg ? len : 0), true);
}

// Calls onClose before returning, so the socket may already be deleted when control comes back to
// the caller.
void WebSocket::close()
{
    // _closeCalled is shared with closeAsync(), so only the first call of either has an effect.
    if (_closeCalled || !_shared)
        return;
    _closeCalled = true;
    if (_shared->closeDelivered)
        return;
    _shared->link->shutdown();
    std::shared_ptr<detail::WebSocketShared> shared = _shared; // this may be deleted by onClose
    detail::deliverClose(*shared);
}

// Like close(), but onClose comes later from the scheduler. Setting detached at once means no
// message or error is delivered in between.
void WebSocket::closeAsync()
{
    if (_closeCalled || !_shared)
        return;
    _closeCalled = true;
    if (_shared->closeDelivered)
        return;
    _shared->detached = true;
    _shared->state = State::CLOSING;
    _shared->link->shutdown();
    std::shared_ptr<detail::WebSocketShared> shared = _shared;
    // Posted directly, since postToGame() would drop the event now that detached is set. The two
    // flags are tested instead, so a socket deleted in the meantime gets no callback.
    _shared->post([shared] {
        if (!shared->destroyed && !shared->closeDelivered)
            detail::deliverClose(*shared);
    });
}

// A socket without a successful init() counts as CLOSED, which also makes send() drop its messages
// before it touches _shared.
WebSocket::State WebSocket::getReadyState() const { return _shared ? _shared->state.load() : State::CLOSED; }

std::string WebSocket::getProtocol() const
{
    if (!_shared)
        return {};
    // Returns a copy made under the lock; it is empty until the handshake has completed.
    std::lock_guard<std::mutex> lock(_shared->protocolMutex);
    return _shared->protocol;
}

} // namespace cocos2d::network
