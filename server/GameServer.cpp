#include "GameServer.h"

#include "AccountStore.h"
#include "AdminControl.h"
#include "AssetService.h"
#include "FaultTable.h"
#include "Gateway.h"
#include "HttpTypes.h"
#include "RealtimeHub.h"
#include "ReleaseService.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

namespace qarn::server {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

constexpr const char* kLobbyPath = "/ws/lobby";
constexpr size_t kMaxQueuedFrames = 1024;

struct Services {
    Services(const ServerConfig& config)
        : hub(store)
        , gateway(store, gatewayFaults)
        , release(config.releaseVersion)
        , assets(config.contentDir, config.manifestFile, config.minClientVersion, assetFaults)
        , admin(store, gatewayFaults, assetFaults, hub, release, assets)
        , maxConnections(config.maxConnections)
    {
    }
    AccountStore store;
    FaultMap<GatewayFault> gatewayFaults;
    FaultMap<AssetFault> assetFaults;
    RealtimeHub hub;
    Gateway gateway;
    ReleaseService release;
    AssetService assets;
    AdminControl admin;
    std::atomic<size_t> connections{0};
    size_t maxConnections;
};

// Counts a live connection; moves from the HTTP session to the WebSocket session on upgrade.
class ConnectionSlot {
public:
    explicit ConnectionSlot(std::atomic<size_t>* counter)
        : counter_(counter)
    {
        ++*counter_;
    }
    ConnectionSlot(ConnectionSlot&& other) noexcept
        : counter_(other.counter_)
    {
        other.counter_ = nullptr;
    }
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot()
    {
        if (counter_)
            --*counter_;
    }

private:
    std::atomic<size_t>* counter_;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && text[i] == '+' ? ' ' : text[i]);
    }
    return out;
}

HttpRequestData toRequestData(const http::request<http::string_body>& req, bool loopback)
{
    HttpRequestData data;
    data.method = std::string(req.method_string());
    data.target = std::string(req.target());
    const size_t q = data.target.find('?');
    data.path = percentDecode(std::string_view(data.target).substr(0, q), false);
    if (q != std::string::npos) {
        std::string_view query = std::string_view(data.target).substr(q + 1);
        while (!query.empty()) {
            const size_t amp = query.find('&');
            std::string_view pair = query.substr(0, amp);
            const size_t eq = pair.find('=');
            data.query[percentDecode(pair.substr(0, eq), true)] =
                eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
            if (amp == std::string_view::npos)
                break;
            query = query.substr(amp + 1);
        }
    }
    for (const auto& field : req) {
        std::string name(field.name_string());
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        data.headers[name] = std::string(field.value());
    }
    data.body = req.body();
    data.fromLoopback = loopback;
    return data;
}

HttpReply route(Services& services, const HttpRequestData& request)
{
    const std::string& path = request.path;
    if (path == "/api/gateway")
        return services.gateway.handle(request);
    if (path == AssetService::kManifestPath)
        return services.assets.manifest(request);
    if (path == "/api/web/release")
        return services.release.handle(request);
    if (path.rfind("/admin/", 0) == 0) {
        if (!request.fromLoopback)
            return HttpReply::error(403, "FORBIDDEN");
        return services.admin.handle(request);
    }
    // Package addresses relative to the manifest address land under its folder.
    if (path.rfind(AssetService::kManifestFolder, 0) == 0)
        return services.assets.file(request);
    if (path.rfind("/api/", 0) == 0)
        return HttpReply::error(404, "NOT_FOUND");
    return services.assets.file(request);
}

// ---------------------------------------------------------------------------------------------
// WebSocket link of the lobby.

template <class Derived>
class WsSession : public RealtimePeer {
public:
    WsSession(Services& services, ConnectionSlot slot)
        : services_(services)
        , slot_(std::move(slot))
    {
    }
    ~WsSession() override { services_.hub.detach(this); }

    template <class Body>
    void run(http::request<Body> req)
    {
        auto& ws = derived().ws();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = 30s;
        timeouts.idle_timeout = 60s;
        timeouts.keep_alive_pings = true;
        ws.set_option(timeouts);
        ws.read_message_max(64 * 1024);
        ws.async_accept(req, beast::bind_front_handler(&WsSession::onAccept, derived().shared_from_this()));
    }

    void sendText(std::string frame) override
    {
        auto self = derived().shared_from_this();
        net::post(derived().ws().get_executor(), [self, frame = std::move(frame)]() mutable {
            if (self->closing_ || !self->open_)
                return;
            if (self->queue_.size() >= kMaxQueuedFrames) {
                // A peer that does not read its frames is cut off rather than buffered for ever.
                self->dropNow();
                return;
            }
            self->queue_.push_back(std::move(frame));
            if (!self->writing_)
                self->doWrite();
        });
    }

    void close() override
    {
        auto self = derived().shared_from_this();
        net::post(derived().ws().get_executor(), [self] {
            if (self->closing_)
                return;
            self->closeRequested_ = true;
            if (!self->writing_)
                self->startClose();
        });
    }

    void drop() override
    {
        auto self = derived().shared_from_this();
        net::post(derived().ws().get_executor(), [self] { self->dropNow(); });
    }

private:
    Derived& derived() { return static_cast<Derived&>(*this); }

    void onAccept(beast::error_code ec)
    {
        if (ec)
            return;
        open_ = true;
        services_.hub.onOpen(derived().shared_from_this());
        doRead();
    }

    void doRead()
    {
        derived().ws().async_read(buffer_, beast::bind_front_handler(&WsSession::onRead, derived().shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t)
    {
        if (ec) {
            open_ = false;
            services_.hub.onClose(this);
            return;
        }
        if (derived().ws().got_text())
            services_.hub.onMessage(this, beast::buffers_to_string(buffer_.data()));
        buffer_.consume(buffer_.size());
        doRead();
    }

    void doWrite()
    {
        writing_ = true;
        derived().ws().text(true);
        derived().ws().async_write(net::buffer(queue_.front()),
                                   beast::bind_front_handler(&WsSession::onWrite, derived().shared_from_this()));
    }

    void onWrite(beast::error_code ec, std::size_t)
    {
        writing_ = false;
        if (ec) {
            queue_.clear();
            return;
        }
        queue_.pop_front();
        if (!queue_.empty() && !closing_)
            doWrite();
        else if (closeRequested_)
            startClose();
    }

    void startClose()
    {
        if (closing_)
            return;
        closing_ = true;
        queue_.clear();
        derived().ws().async_close(websocket::close_code::policy_error,
                                   [self = derived().shared_from_this()](beast::error_code) {});
    }

    void dropNow()
    {
        closing_ = true;
        queue_.clear();
        beast::error_code ignored;
        beast::get_lowest_layer(derived().ws()).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(derived().ws()).close();
    }

    Services& services_;
    ConnectionSlot slot_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    bool writing_ = false;
    bool closing_ = false;
    bool closeRequested_ = false;
    bool open_ = false;
};

class PlainWsSession : public WsSession<PlainWsSession>, public std::enable_shared_from_this<PlainWsSession> {
public:
    PlainWsSession(Services& services, ConnectionSlot slot, beast::tcp_stream&& stream)
        : WsSession(services, std::move(slot))
        , ws_(std::move(stream))
    {
    }
    websocket::stream<beast::tcp_stream>& ws() { return ws_; }

private:
    websocket::stream<beast::tcp_stream> ws_;
};

class SslWsSession : public WsSession<SslWsSession>, public std::enable_shared_from_this<SslWsSession> {
public:
    SslWsSession(Services& services, ConnectionSlot slot, beast::ssl_stream<beast::tcp_stream>&& stream)
        : WsSession(services, std::move(slot))
        , ws_(std::move(stream))
    {
    }
    websocket::stream<beast::ssl_stream<beast::tcp_stream>>& ws() { return ws_; }

private:
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws_;
};

// ---------------------------------------------------------------------------------------------
// HTTP session: reads requests, routes them, and writes replies with their delivery faults.

template <class Derived>
class HttpSession {
public:
    HttpSession(Services& services, ConnectionSlot slot, bool loopback, const net::any_io_executor& executor)
        : services_(services)
        , slot_(std::move(slot))
        , loopback_(loopback)
        , timer_(executor)
    {
    }

protected:
    Derived& derived() { return static_cast<Derived&>(*this); }

    void doRead()
    {
        parser_.emplace();
        parser_->body_limit(1 << 20);
        parser_->header_limit(16 * 1024);
        beast::get_lowest_layer(derived().stream()).expires_after(30s);
        http::async_read(derived().stream(), buffer_, *parser_,
                         beast::bind_front_handler(&HttpSession::onRead, derived().shared_from_this()));
    }

    Services& services_;
    ConnectionSlot slot_;
    beast::flat_buffer buffer_;

private:
    void onRead(beast::error_code ec, std::size_t)
    {
        if (ec == http::error::end_of_stream)
            return derived().doEof();
        if (ec == http::error::body_limit) {
            reply_ = HttpReply::error(413, "INVALID_PAYLOAD");
            keepAlive_ = false;
            head_ = false;
            return deliver();
        }
        if (ec)
            return;
        http::request<http::string_body> req = parser_->release();
        if (websocket::is_upgrade(req)) {
            const std::string target(req.target());
            if (target.substr(0, target.find('?')) == kLobbyPath) {
                beast::get_lowest_layer(derived().stream()).expires_never();
                return derived().upgrade(std::move(slot_), std::move(req));
            }
        }
        const HttpRequestData data = toRequestData(req, loopback_);
        reply_ = route(services_, data);
        head_ = data.method == "HEAD";
        keepAlive_ = req.keep_alive() && !reply_.closeAfter;
        deliver();
    }

    void deliver()
    {
        if (reply_.delivery.delayMs > 0) {
            beast::get_lowest_layer(derived().stream()).expires_never();
            timer_.expires_after(std::chrono::milliseconds(reply_.delivery.delayMs));
            timer_.async_wait([self = derived().shared_from_this()](beast::error_code ec) {
                if (!ec)
                    self->afterDelay();
            });
            return;
        }
        afterDelay();
    }

    void afterDelay()
    {
        const ReplyDelivery& d = reply_.delivery;
        if (d.dropConnection)
            return cut();
        std::string& body = reply_.body;
        if (d.flipBitAt >= 0 && d.flipBitAt < static_cast<int64_t>(body.size()))
            body[static_cast<size_t>(d.flipBitAt)] ^= 0x01;
        const bool faulty =
            d.bytesPerSecond > 0 || d.stallAfterBytes >= 0 || d.truncateAfterBytes >= 0 || d.declaredLength >= 0;
        if (faulty)
            keepAlive_ = false;

        std::string out = "HTTP/1.1 " + std::to_string(reply_.status) + " " +
            std::string(http::obsolete_reason(static_cast<http::status>(reply_.status))) + "\r\n";
        out += "Server: qarn-stand-in\r\n";
        if (reply_.status != 304) {
            out += "Content-Type: " + reply_.contentType + "\r\n";
            const int64_t length = d.declaredLength >= 0 ? d.declaredLength : static_cast<int64_t>(body.size());
            out += "Content-Length: " + std::to_string(length) + "\r\n";
        }
        for (const auto& [name, value] : reply_.headers)
            out += name + ": " + value + "\r\n";
        out += keepAlive_ ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";

        pending_.clear();
        pendingOffset_ = 0;
        if (!head_ && reply_.status != 304) {
            size_t now = body.size();
            if (d.stallAfterBytes >= 0)
                now = std::min<size_t>(body.size(), static_cast<size_t>(d.stallAfterBytes));
            if (d.truncateAfterBytes >= 0)
                now = std::min<size_t>(body.size(), static_cast<size_t>(d.truncateAfterBytes));
            if (d.bytesPerSecond > 0) {
                pending_ = body;
                now = 0;
            }
            out.append(body, 0, now);
        }
        write(std::move(out));
    }

    void write(std::string bytes)
    {
        out_ = std::move(bytes);
        beast::get_lowest_layer(derived().stream()).expires_after(30s);
        net::async_write(derived().stream(), net::buffer(out_),
                         beast::bind_front_handler(&HttpSession::onWritten, derived().shared_from_this()));
    }

    void onWritten(beast::error_code ec, std::size_t)
    {
        if (ec)
            return;
        const ReplyDelivery& d = reply_.delivery;
        if (pendingOffset_ < pending_.size()) {
            // Trickle: a tenth of the rate every 100 ms.
            const size_t chunk = static_cast<size_t>(std::max<int64_t>(1, d.bytesPerSecond / 10));
            timer_.expires_after(100ms);
            timer_.async_wait([self = derived().shared_from_this(), chunk](beast::error_code waitError) {
                if (waitError)
                    return;
                const size_t n = std::min(chunk, self->pending_.size() - self->pendingOffset_);
                std::string next = self->pending_.substr(self->pendingOffset_, n);
                self->pendingOffset_ += n;
                self->write(std::move(next));
            });
            return;
        }
        if (d.stallAfterBytes >= 0 && !head_) {
            // Hold the link open, sending nothing more, until the peer gives up or we stop.
            beast::get_lowest_layer(derived().stream()).expires_never();
            auto probe = std::make_shared<std::array<char, 256>>();
            beast::get_lowest_layer(derived().stream())
                .socket()
                .async_read_some(
                    net::buffer(*probe),
                    [self = derived().shared_from_this(), probe](beast::error_code, std::size_t) { self->cut(); });
            return;
        }
        if (d.truncateAfterBytes >= 0 || d.declaredLength >= 0)
            return cut();
        if (!keepAlive_)
            return derived().doEof();
        doRead();
    }

    void cut()
    {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(derived().stream()).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    std::optional<http::request_parser<http::string_body>> parser_;
    bool loopback_;
    net::steady_timer timer_;
    HttpReply reply_;
    bool keepAlive_ = false;
    bool head_ = false;
    std::string out_;
    std::string pending_;
    size_t pendingOffset_ = 0;
};

class PlainHttpSession : public HttpSession<PlainHttpSession>, public std::enable_shared_from_this<PlainHttpSession> {
public:
    PlainHttpSession(Services& services, ConnectionSlot slot, bool loopback, tcp::socket&& socket)
        : HttpSession(services, std::move(slot), loopback, socket.get_executor())
        , stream_(std::move(socket))
    {
    }
    void run()
    {
        net::dispatch(stream_.get_executor(), beast::bind_front_handler(&PlainHttpSession::doRead, shared_from_this()));
    }
    beast::tcp_stream& stream() { return stream_; }
    void doEof()
    {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
    void upgrade(ConnectionSlot slot, http::request<http::string_body> req)
    {
        std::make_shared<PlainWsSession>(services_, std::move(slot), std::move(stream_))->run(std::move(req));
    }

private:
    friend class HttpSession<PlainHttpSession>;
    beast::tcp_stream stream_;
};

class SslHttpSession : public HttpSession<SslHttpSession>, public std::enable_shared_from_this<SslHttpSession> {
public:
    SslHttpSession(Services& services, ConnectionSlot slot, bool loopback, tcp::socket&& socket, ssl::context& ctx)
        : HttpSession(services, std::move(slot), loopback, socket.get_executor())
        , stream_(std::move(socket), ctx)
    {
    }
    void run()
    {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            beast::get_lowest_layer(self->stream_).expires_after(30s);
            self->stream_.async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
                if (!ec)
                    self->doRead();
            });
        });
    }
    beast::ssl_stream<beast::tcp_stream>& stream() { return stream_; }
    void doEof()
    {
        beast::get_lowest_layer(stream_).expires_after(5s);
        stream_.async_shutdown([self = shared_from_this()](beast::error_code) {});
    }
    void upgrade(ConnectionSlot slot, http::request<http::string_body> req)
    {
        std::make_shared<SslWsSession>(services_, std::move(slot), std::move(stream_))->run(std::move(req));
    }

private:
    friend class HttpSession<SslHttpSession>;
    beast::ssl_stream<beast::tcp_stream> stream_;
};

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(net::io_context& ioc, Services& services, ssl::context* ctx)
        : ioc_(ioc)
        , acceptor_(net::make_strand(ioc))
        , retry_(ioc)
        , services_(services)
        , ctx_(ctx)
    {
    }

    bool open(const tcp::endpoint& endpoint, std::string* error)
    {
        beast::error_code ec;
        acceptor_.open(endpoint.protocol(), ec);
        if (!ec)
            acceptor_.set_option(net::socket_base::reuse_address(true), ec);
        if (!ec)
            acceptor_.bind(endpoint, ec);
        if (!ec)
            acceptor_.listen(net::socket_base::max_listen_connections, ec);
        if (ec && error)
            *error = "cannot listen on " + endpoint.address().to_string() + ":" + std::to_string(endpoint.port()) +
                ": " + ec.message();
        return !ec;
    }

    uint16_t port() const { return acceptor_.local_endpoint().port(); }

    void run() { doAccept(); }

    void close()
    {
        net::post(acceptor_.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            self->acceptor_.close(ignored);
        });
    }

private:
    void doAccept()
    {
        acceptor_.async_accept(net::make_strand(ioc_),
                               beast::bind_front_handler(&Listener::onAccept, shared_from_this()));
    }

    void onAccept(beast::error_code ec, tcp::socket socket)
    {
        if (ec == net::error::operation_aborted || !acceptor_.is_open())
            return;
        if (ec) {
            // Out of descriptors and the like: try again shortly instead of spinning.
            retry_.expires_after(50ms);
            retry_.async_wait([self = shared_from_this()](beast::error_code waitError) {
                if (!waitError)
                    self->doAccept();
            });
            return;
        }
        if (services_.connections.load() >= services_.maxConnections) {
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            beast::error_code endpointError;
            const auto remote = socket.remote_endpoint(endpointError);
            const bool loopback = !endpointError && remote.address().is_loopback();
            ConnectionSlot slot(&services_.connections);
            if (ctx_)
                std::make_shared<SslHttpSession>(services_, std::move(slot), loopback, std::move(socket), *ctx_)->run();
            else
                std::make_shared<PlainHttpSession>(services_, std::move(slot), loopback, std::move(socket))->run();
        }
        doAccept();
    }

    net::io_context& ioc_;
    tcp::acceptor acceptor_;
    net::steady_timer retry_;
    Services& services_;
    ssl::context* ctx_;
};

} // namespace

struct GameServer::Impl {
    // Declaration order is destruction order in reverse: the io_context (and with it every
    // session) goes before the services the sessions point at.
    std::unique_ptr<Services> services;
    std::unique_ptr<ssl::context> ssl;
    std::unique_ptr<net::io_context> ioc;
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::shared_ptr<Listener> listener;
    std::vector<std::thread> threads;
    uint16_t port = 0;
};

GameServer::GameServer(ServerConfig config)
    : config_(std::move(config))
{
}

GameServer::~GameServer() { stop(); }

bool GameServer::start(std::string* error)
{
    if (impl_)
        return true;
    auto impl = std::make_unique<Impl>();
    impl->services = std::make_unique<Services>(config_);
    AccountStore::Options storeOptions;
    storeOptions.dataDir = config_.dataDir;
    storeOptions.passwordIterations = config_.passwordIterations;
    storeOptions.tokenLifetimeSeconds = config_.tokenLifetimeSeconds;
    if (!impl->services->store.open(storeOptions, error))
        return false;

    if (config_.tls) {
        impl->ssl = std::make_unique<ssl::context>(ssl::context::tls_server);
        beast::error_code ec;
        impl->ssl->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                                   ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                               ec);
        if (!ec)
            impl->ssl->use_certificate_chain_file(config_.certificateFile, ec);
        if (!ec)
            impl->ssl->use_private_key_file(config_.privateKeyFile, ssl::context::pem, ec);
        if (ec) {
            if (error)
                *error = "TLS set-up failed (" + config_.certificateFile + ", " + config_.privateKeyFile +
                    "): " + ec.message();
            return false;
        }
    }

    beast::error_code ec;
    const auto address = net::ip::make_address(config_.bindAddress, ec);
    if (ec) {
        if (error)
            *error = "bad bind address " + config_.bindAddress;
        return false;
    }
    impl->ioc = std::make_unique<net::io_context>(static_cast<int>(std::max(1u, config_.threads)));
    impl->work.emplace(net::make_work_guard(*impl->ioc));
    impl->listener = std::make_shared<Listener>(*impl->ioc, *impl->services, impl->ssl.get());
    if (!impl->listener->open(tcp::endpoint(address, config_.port), error))
        return false;
    impl->port = impl->listener->port();
    impl->listener->run();
    for (unsigned i = 0; i < std::max(1u, config_.threads); ++i)
        impl->threads.emplace_back([ioc = impl->ioc.get()] { ioc->run(); });
    impl_ = std::move(impl);
    return true;
}

void GameServer::stop()
{
    if (!impl_)
        return;
    impl_->services->hub.shutdown();
    impl_->listener->close();
    impl_->work.reset();
    impl_->ioc->stop();
    for (auto& thread : impl_->threads)
        thread.join();
    impl_->threads.clear();
    impl_->listener.reset();
    impl_->ioc.reset(); // destroys the sessions still waiting on the network
    impl_.reset();
}

bool GameServer::running() const { return impl_ != nullptr; }

uint16_t GameServer::port() const { return impl_ ? impl_->port : 0; }

std::string GameServer::baseUrl() const
{
    return std::string(config_.tls ? "https://" : "http://") + config_.bindAddress + ":" + std::to_string(port());
}

AdminControl& GameServer::admin() { return impl_->services->admin; }

AccountStore& GameServer::accounts() { return impl_->services->store; }

Gateway& GameServer::gateway() { return impl_->services->gateway; }

} // namespace qarn::server
