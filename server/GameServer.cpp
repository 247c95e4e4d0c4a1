/*
 * Builds the services, listens on a TCP port and carries HTTP and lobby WebSocket traffic, with or
 * without TLS. GameServer::start prepares storage, admin token and TLS before the Listener
 * accepts. An accepted socket becomes an HTTP session on its own strand, which reads one request,
 * hands it to route and writes the answer before it reads the next; an upgrade on the lobby path
 * moves the stream and the connection slot into a WebSocket session. Sessions live through the
 * shared pointers in their pending handlers and refer to Services without owning it, so stop() has
 * to end the network before the services go.
 */
#include "GameServer.h"
#include "OutgoingFrames.h"

#include "AccountStore.h"
#include "AdminControl.h"
#include "handlers/WalletQr.h"
#include "AssetService.h"
#include "FaultTable.h"
#include "GameData.h"
#include "Gateway.h"
#include "HttpTypes.h"
#include "JsonImport.h"
#include "OutgoingFrames.h"
#include "RealtimeHub.h"
#include "ReleaseService.h"
#include "ServerCrypto.h"
#include "WorkerPool.h"
#include "db/Database.h"
#include "game/CoreSchema.h"
#include "game/ServerClock.h"
#include "handlers/Handler.h"
#include "platform/DurableFile.h"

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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace qarn::server {
// Named, not anonymous: GameServer::Impl (external) holds a Services and a Listener.
namespace serving {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

constexpr const char* kLobbyPath = "/ws/lobby";
constexpr size_t kMaxQueuedFrames = 1024;

// The soft limit of open descriptors; RLIM_INFINITY when there is none.
uint64_t descriptorLimit()
{
    // Only the soft limit counts, as it is the one the kernel enforces. The largest uint64_t
    // stands for no limit, and connectionCapFor then brings it down to its ceiling.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024; // the usual default
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<uint64_t>::max() : uint64_t(limit.rlim_cur);
}

// Members are built in declaration order and several keep references to earlier ones: world uses
// data, clock and registry, store uses database and world, hub uses store. Moving a declaration
// can hand a constructor an object that does not exist yet, and destruction runs the same chain
// backwards.
struct Services {
    Services(const ServerConfig& config, gamedata::GameData gameData)
        : data(std::move(gameData))
        , database(config.dataDir + "/" + GameServer::kDatabaseFile)
        , world{data, clock, {config.seed}, registry, {}, {}}
        , store(database, world, AccountStore::Options{config.passwordIterations, config.tokenLifetimeSeconds})
        , workers("qarn-gateway", config.workerThreads)
        , hashing("qarn-hashing", config.hashThreads)
        , hub(store, &data.chat, &clock, &gatewayFaults)
        , release(config.releaseVersion)
        , assets(config.contentDir, config.manifestFile, config.minClientVersion, assetFaults)
        , maxConnections(config.maxConnections > 0 ? config.maxConnections
                                                   : GameServer::connectionCapFor(descriptorLimit()))
    {
        // The hooks let code that holds only the World reach the hub and the QR service. They are
        // set in the body because both members are built after world, and they capture this, so a
        // Services object must stay where it was made.
        world.pushFrame = [this](int64_t accountId, const std::string& frame) { hub.push(accountId, frame); };
        world.qrAddress = [this](const std::string& code) { return walletQr.addressFor(code); };
    }
    gamedata::GameData data;
    ServerClock clock;
    Registry registry;
    db::Database database;
    World world;
    AccountStore store;
    FaultMap<GatewayFault> gatewayFaults;
    FaultMap<AssetFault> assetFaults;
    HeldReplies held;
    WorkerPool workers;
    WorkerPool hashing;
    RealtimeHub hub;
    std::unique_ptr<Gateway> gateway; // made once the schema is in place
    ReleaseService release;
    AssetService assets;
    WalletQrService walletQr{database};
    std::unique_ptr<AdminControl> admin;
    std::string adminToken;
    // Changed only through ConnectionSlot, and atomic because sessions end on different network
    // threads.
    std::atomic<size_t> connections{0};
    size_t maxConnections;
};

// Counts a live connection; moves from the HTTP session to the WebSocket session on upgrade.
class ConnectionSlot {
public:
    explicit ConnectionSlot(std::atomic<size_t>* counter)
        : _counter(counter)
    {
        ++*_counter;
    }
    // The source gives up its counter, so the pair still counts as one connection and only the
    // final owner subtracts it. Copying the slot instead would subtract twice.
    ConnectionSlot(ConnectionSlot&& other) noexcept
        : _counter(other._counter)
    {
        other._counter = nullptr;
    }
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot()
    {
        if (_counter)
            --*_counter;
    }

private:
    std::atomic<size_t>* _counter;
};

// Gives -1 for a character that is not a hex digit, which percentDecode takes as a sign to leave
// the escape alone.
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

// Decodes in one pass and keeps malformed escapes as they stand: "%41" gives "A", "%zz" and a
// final "%4" stay unchanged, and "%2541" gives "%41", not "A". A plus sign becomes a space only
// where the caller asks, which is in query strings.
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
    // The target is split before it is decoded, so an escaped "%3F" stays part of the path and
    // does not start a query. Likewise "&" and "=" are looked for in the raw query:
    // "/a%20b?x=1+2&y" gives path "/a b", x = "1 2" and an empty y.
    const size_t q = data.target.find('?');
    data.path = percentDecode(std::string_view(data.target).substr(0, q), false);
    if (q != std::string::npos) {
        std::string_view query = std::string_view(data.target).substr(q + 1);
        while (!query.empty()) {
            const size_t amp = query.find('&');
            std::string_view pair = query.substr(0, amp);
            const size_t eq = pair.find('=');
            // A repeated name keeps its last value.
            data.query[percentDecode(pair.substr(0, eq), true)] =
                eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
            if (amp == std::string_view::npos)
                break;
            query = query.substr(amp + 1);
        }
    }
    for (const auto& field : req) {
        // Names are stored in lower case because HTTP header names ignore case; lookups such as
        // "if-none-match" count on it.
        std::string name(field.name_string());
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        data.headers[name] = std::string(field.value());
    }
    data.body = req.body();
    data.fromLoopback = loopback;
    return data;
}

using Respond = std::function<void(HttpReply)>;

// The admin endpoint answers a loopback peer that shows the admin token: a page in a browser on
// the same machine can reach the port, but cannot know the token.
bool adminAllowed(Services& services, const HttpRequestData& request)
{
    return request.fromLoopback &&
        crypto::constantTimeEqual(request.header(GameServer::kAdminTokenHeader), services.adminToken);
}

// The order of the tests matters. The manifest path also starts with the manifest folder, so the
// exact match comes first, and the known /api/ prefixes come before the catch-all 404 for /api/.
// What is left is looked up in the content folder. The answer goes through respond, either at once
// or later from another thread.
void route(Services& services, const HttpRequestData& request, const Respond& respond)
{
    const std::string& path = request.path;
    if (path == "/api/gateway")
        return services.gateway->submit(request, respond);
    if (path == AssetService::kManifestPath)
        return respond(services.assets.manifest(request));
    if (path == "/api/web/release") {
        bool hold = false;
        HttpReply reply = services.release.handle(request, &hold);
        if (hold) {
            // The parked closure owns the reply and, through respond, keeps the session alive
            // until the answer is released or forgotten.
            services.held.park("release", [respond, reply]() mutable { respond(std::move(reply)); });
            return;
        }
        return respond(std::move(reply));
    }
    if (path.rfind("/admin/", 0) == 0) {
        if (!adminAllowed(services, request))
            return respond(HttpReply::error(403, "FORBIDDEN"));
        return respond(services.admin->handle(request));
    }
    // Package addresses relative to the manifest address land under its folder.
    if (path.rfind(AssetService::kManifestFolder, 0) == 0)
        return respond(services.assets.file(request));
    if (path.rfind(WalletQrService::kPathPrefix, 0) == 0)
        return respond(services.walletQr.serve(request));
    if (path.rfind("/api/", 0) == 0)
        return respond(HttpReply::error(404, "NOT_FOUND"));
    respond(services.assets.file(request));
}

bool isLoopback(const net::ip::address& address)
{
    if (address.is_loopback())
        return true;
    // A dual-stack listener sees IPv4 peers as ::ffff:a.b.c.d.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).is_loopback();
    return false;
}

// ---------------------------------------------------------------------------------------------
// WebSocket link of the lobby.

template <class Derived>
class WsSession : public RealtimePeer {
public:
    WsSession(Services& services, ConnectionSlot slot)
        : _services(services)
        , _slot(std::move(slot))
    {
    }
    // The hub is handed this as a raw pointer, so the session takes itself out before its memory
    // goes. The hub must therefore outlive the sessions.
    ~WsSession() override { _services.hub.detach(this); }

    // Sets the limits, then answers the upgrade request that the HTTP session has already read.
    // The options must be in place before async_accept, since the handshake timeout covers that
    // very step.
    template <class Body>
    void run(http::request<Body> req)
    {
        auto& ws = derived().ws();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = 30s;
        timeouts.idle_timeout = 60s;
        // Pings go out on a quiet link, so a live peer that has nothing to say is kept and one
        // that no longer answers runs into the idle timeout.
        timeouts.keep_alive_pings = true;
        ws.set_option(timeouts);
        // A message over 65536 bytes fails the read, and onRead then ends the session.
        ws.read_message_max(64 * 1024);
        ws.async_accept(req, beast::bind_front_handler(&WsSession::onAccept, derived().shared_from_this()));
    }

    // May be called from any thread: the work is posted to the session's strand, where _out and
    // the flags are used without a lock. Frames that arrive before the handshake is done or after
    // the link has ended are dropped silently.
    void sendText(std::string frame) override
    {
        auto self = derived().shared_from_this();
        net::post(derived().ws().get_executor(), [self, frame = std::move(frame)]() mutable {
            if (self->_closing || !self->_open)
                return;
            if (self->_out.size() >= kMaxQueuedFrames) {
                // A peer that does not read its frames is cut off rather than buffered for ever.
                self->dropNow();
                return;
            }
            self->_out.push(std::move(frame));
            // Only an idle queue starts a write here; otherwise onWrite picks the frame up when
            // the current one is done.
            if (!self->_out.writing())
                self->doWrite();
        });
    }

    void close() override
    {
        auto self = derived().shared_from_this();
        net::post(derived().ws().get_executor(), [self] {
            if (self->_closing)
                return;
            // With a write under way the close waits: onWrite sends the frames still queued and
            // only then calls startClose.
            self->_closeRequested = true;
            if (!self->_out.writing())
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
        // Set before the hub hears of the session, so that frames sent from onOpen are not dropped
        // by the check in sendText.
        _open = true;
        _services.hub.onOpen(derived().shared_from_this());
        doRead();
    }

    void doRead()
    {
        derived().ws().async_read(_buffer, beast::bind_front_handler(&WsSession::onRead, derived().shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t)
    {
        if (ec) {
            // Reading ends here for good. This is also where the hub learns of a link that dropNow
            // cut, because closing the socket makes the pending read fail.
            _open = false;
            _services.hub.onClose(this);
            return;
        }
        // Binary messages are read and ignored without ending the link.
        if (derived().ws().got_text())
            _services.hub.onMessage(this, beast::buffers_to_string(_buffer.data()));
        // async_read appends to the buffer, so without this the next message would arrive joined
        // to the last one.
        _buffer.consume(_buffer.size());
        doRead();
    }

    // Call only when no write is under way: a WebSocket stream allows one at a time. The frame
    // stays in _out, as the buffer passed on only points at its bytes.
    void doWrite()
    {
        derived().ws().text(true);
        derived().ws().async_write(net::buffer(_out.beginWrite()),
                                   beast::bind_front_handler(&WsSession::onWrite, derived().shared_from_this()));
    }

    void onWrite(beast::error_code ec, std::size_t)
    {
        if (ec) {
            // No retry and no call to the hub from here; the end of the link is reported by
            // onRead.
            _out.failWrite();
            return;
        }
        _out.finishWrite();
        if (!_out.empty() && !_closing)
            doWrite();
        else if (_closeRequested)
            startClose();
    }

    void startClose()
    {
        if (_closing)
            return;
        // Set first, so that later sends and a second close do nothing. The empty handler exists
        // to hold self until the closing handshake is over.
        _closing = true;
        _out.discard();
        derived().ws().async_close(websocket::close_code::policy_error,
                                   [self = derived().shared_from_this()](beast::error_code) {});
    }

    // Cuts the TCP link without a close frame, for a peer that may not be reading. With _closing
    // set, an onWrite that still arrives neither writes again nor starts a close.
    void dropNow()
    {
        _closing = true;
        _out.discard(); // a drop can land between a write's completion and its handler
        beast::error_code ignored;
        beast::get_lowest_layer(derived().ws()).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(derived().ws()).close();
    }

    Services& _services;
    ConnectionSlot _slot;
    beast::flat_buffer _buffer;
    OutgoingFrames _out;
    bool _closing = false;
    bool _closeRequested = false;
    bool _open = false;
};

// The two session classes differ only in the stream they own; the base reaches it through ws(), so
// calls are bound at compile time.
class PlainWsSession : public WsSession<PlainWsSession>, public std::enable_shared_from_this<PlainWsSession> {
public:
    PlainWsSession(Services& services, ConnectionSlot slot, beast::tcp_stream&& stream)
        : WsSession(services, std::move(slot))
        , _ws(std::move(stream))
    {
    }
    websocket::stream<beast::tcp_stream>& ws() { return _ws; }

private:
    websocket::stream<beast::tcp_stream> _ws;
};

class SslWsSession : public WsSession<SslWsSession>, public std::enable_shared_from_this<SslWsSession> {
public:
    SslWsSession(Services& services, ConnectionSlot slot, beast::ssl_stream<beast::tcp_stream>&& stream)
        : WsSession(services, std::move(slot))
        , _ws(std::move(stream))
    {
    }
    websocket::stream<beast::ssl_stream<beast::tcp_stream>>& ws() { return _ws; }

private:
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> _ws;
};

// ---------------------------------------------------------------------------------------------
// HTTP session: reads requests, routes them, and writes replies with their delivery faults.

template <class Derived>
class HttpSession {
public:
    // The timer takes the socket's executor, so its handlers run on the same strand as the reads
    // and writes and the members need no lock.
    HttpSession(Services& services, ConnectionSlot slot, bool loopback, const net::any_io_executor& executor)
        : _services(services)
        , _slot(std::move(slot))
        , _loopback(loopback)
        , _timer(executor)
    {
    }

protected:
    Derived& derived() { return static_cast<Derived&>(*this); }

    void doRead()
    {
        // A parser serves one message, so it is made anew for each request. _buffer is kept,
        // because it may already hold the start of the next request.
        _parser.emplace();
        _parser->body_limit(1 << 20);
        _parser->header_limit(16 * 1024);
        // Covers the quiet time between two requests as well as the reading itself, so an idle
        // keep-alive link ends after 30 seconds.
        beast::get_lowest_layer(derived().stream()).expires_after(30s);
        http::async_read(derived().stream(), _buffer, *_parser,
                         beast::bind_front_handler(&HttpSession::onRead, derived().shared_from_this()));
    }

    Services& _services;
    ConnectionSlot _slot;
    beast::flat_buffer _buffer;

private:
    void onRead(beast::error_code ec, std::size_t)
    {
        // The peer closed cleanly between two requests, so our side is closed in turn. Other
        // errors below just return, and the session goes away with its last handler.
        if (ec == http::error::end_of_stream)
            return derived().doEof();
        if (ec == http::error::body_limit || ec == http::error::header_limit) {
            // The rest of the request is still unread: it is drained after the answer, or closing
            // the socket would reset the link before the peer reads the answer.
            _reply = HttpReply::error(ec == http::error::body_limit ? 413 : 431, "INVALID_PAYLOAD");
            _keepAlive = false;
            // The request was never completed, so the answer is written with its body whatever
            // method was used.
            _head = false;
            _drainAfterReply = true;
            return deliver();
        }
        if (ec)
            return;
        http::request<http::string_body> req = _parser->release();
        if (websocket::is_upgrade(req)) {
            const std::string target(req.target());
            if (target.substr(0, target.find('?')) == kLobbyPath) {
                // The WebSocket stream brings its own timeouts, and a timer left running on the
                // TCP layer would cut the link in the middle of the lobby session. After the
                // upgrade call the stream and slot are moved out, so nothing here may touch them.
                beast::get_lowest_layer(derived().stream()).expires_never();
                return derived().upgrade(std::move(_slot), std::move(req));
            }
        }
        const HttpRequestData data = toRequestData(req, _loopback);
        _head = data.method == "HEAD";
        const bool keepAlive = req.keep_alive();
        // The answer may come from another thread; it is delivered on this session's executor.
        auto self = derived().shared_from_this();
        // Respond must be called at most once per request, as a second answer would overwrite
        // _reply and _out during a write. If it is never called, dropping the closure releases the
        // session.
        route(_services, data, [self, keepAlive](HttpReply reply) {
            auto executor = self->derived().stream().get_executor();
            net::post(executor, [self, keepAlive, reply = std::move(reply)]() mutable {
                self->_reply = std::move(reply);
                self->_keepAlive = keepAlive && !self->_reply.closeAfter;
                self->deliver();
            });
        });
    }

    void deliver()
    {
        if (_reply.delivery.delayMs > 0) {
            // No socket limit applies during the wait; write() sets a new one before it sends.
            beast::get_lowest_layer(derived().stream()).expires_never();
            _timer.expires_after(std::chrono::milliseconds(_reply.delivery.delayMs));
            _timer.async_wait([self = derived().shared_from_this()](beast::error_code ec) {
                if (!ec)
                    self->afterDelay();
            });
            return;
        }
        afterDelay();
    }

    // Turns _reply into bytes. The head is put together by hand so that Content-Length can differ
    // from what is really sent, which the stall, truncate and oversize faults rely on.
    void afterDelay()
    {
        const ReplyDelivery& d = _reply.delivery;
        if (d.dropConnection)
            return cut();
        std::string& body = _reply.body;
        // Flips the lowest bit of one byte, such as 'A' (0x41) to '@' (0x40), so the length stays
        // right and only the content is wrong.
        if (d.flipBitAt >= 0 && d.flipBitAt < static_cast<int64_t>(body.size()))
            body[static_cast<size_t>(d.flipBitAt)] ^= 0x01;
        const bool faulty =
            d.bytesPerSecond > 0 || d.stallAfterBytes >= 0 || d.truncateAfterBytes >= 0 || d.declaredLength >= 0;
        // After a body that is short or wrongly announced, the peer could not tell where the next
        // reply starts, so these links are not reused.
        if (faulty)
            _keepAlive = false;

        std::string out = "HTTP/1.1 " + std::to_string(_reply.status) + " " +
            std::string(http::obsolete_reason(static_cast<http::status>(_reply.status))) + "\r\n";
        out += "Server: qarn-stand-in\r\n";
        if (_reply.status != 304) {
            out += "Content-Type: " + _reply.contentType + "\r\n";
            const int64_t length = d.declaredLength >= 0 ? d.declaredLength : static_cast<int64_t>(body.size());
            out += "Content-Length: " + std::to_string(length) + "\r\n";
        }
        for (const auto& [name, value] : _reply.headers)
            out += name + ": " + value + "\r\n";
        out += _keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";

        _pending.clear();
        _pendingOffset = 0;
        // A HEAD reply announces the length of the body but sends none, and 304 sends neither. For
        // a body of 1000 bytes with truncation after 400, the head says 1000 and 400 bytes follow.
        if (!_head && _reply.status != 304) {
            size_t now = body.size();
            if (d.stallAfterBytes >= 0)
                now = std::min<size_t>(body.size(), static_cast<size_t>(d.stallAfterBytes));
            if (d.truncateAfterBytes >= 0)
                now = std::min<size_t>(body.size(), static_cast<size_t>(d.truncateAfterBytes));
            if (d.bytesPerSecond > 0) {
                // A slow reply sends only its head now; onWritten feeds out the body piece by
                // piece.
                _pending = body;
                now = 0;
            }
            out.append(body, 0, now);
        }
        write(std::move(out));
    }

    void write(std::string bytes)
    {
        // The bytes must outlive the asynchronous write, hence a member and not the parameter. The
        // 30 seconds start again with each write, so a slow reply may take far longer in total.
        _out = std::move(bytes);
        beast::get_lowest_layer(derived().stream()).expires_after(30s);
        net::async_write(derived().stream(), net::buffer(_out),
                         beast::bind_front_handler(&HttpSession::onWritten, derived().shared_from_this()));
    }

    // Decides what follows a finished write. The order matters: body bytes still pending go first,
    // then the faults that must not end in a normal close, then the drain, and only a reply that
    // keeps the link leads to another read.
    void onWritten(beast::error_code ec, std::size_t)
    {
        if (ec)
            return;
        const ReplyDelivery& d = _reply.delivery;
        if (_pendingOffset < _pending.size()) {
            // Trickle: a tenth of the rate every 100 ms.
            const size_t chunk = static_cast<size_t>(std::max<int64_t>(1, d.bytesPerSecond / 10));
            _timer.expires_after(100ms);
            _timer.async_wait([self = derived().shared_from_this(), chunk](beast::error_code waitError) {
                if (waitError)
                    return;
                const size_t n = std::min(chunk, self->_pending.size() - self->_pendingOffset);
                std::string next = self->_pending.substr(self->_pendingOffset, n);
                self->_pendingOffset += n;
                self->write(std::move(next));
            });
            return;
        }
        if (d.stallAfterBytes >= 0 && !_head) {
            // Hold the link open, sending nothing more, until the peer gives up or we stop.
            beast::get_lowest_layer(derived().stream()).expires_never();
            // The read is there to notice the peer: data or an error from its side ends the stall.
            // The handler shares ownership of the buffer, which must exist as long as the read is
            // pending.
            auto probe = std::make_shared<std::array<char, 256>>();
            beast::get_lowest_layer(derived().stream())
                .socket()
                .async_read_some(
                    net::buffer(*probe),
                    [self = derived().shared_from_this(), probe](beast::error_code, std::size_t) { self->cut(); });
            return;
        }
        // Closed at once because the announced length was not reached, so the peer sees the body
        // break off.
        if (d.truncateAfterBytes >= 0 || d.declaredLength >= 0)
            return cut();
        if (_drainAfterReply)
            return drain();
        if (!_keepAlive)
            return derived().doEof();
        doRead();
    }

    // Ends the sending side and reads what the peer still sends (bounded, for a few seconds), so
    // the socket closes with nothing unread and the answer is not reset away.
    void drain()
    {
        auto& lowest = beast::get_lowest_layer(derived().stream());
        beast::error_code ignored;
        lowest.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // The 5 seconds begin again with each read, so the byte count is what bounds a peer that
        // keeps sending: past 8388608 bytes the link is cut.
        lowest.expires_after(5s);
        auto scratch = std::make_shared<std::array<char, 16 * 1024>>();
        lowest.async_read_some(net::buffer(*scratch),
                               [self = derived().shared_from_this(), scratch](beast::error_code ec, std::size_t n) {
                                   self->_drained += n;
                                   if (ec || self->_drained > kMaxDrainBytes)
                                       return self->cut();
                                   self->drain();
                               });
    }

    // Closes both directions at once, without a TLS goodbye. Errors are ignored, since the peer
    // may be gone already.
    void cut()
    {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(derived().stream()).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    std::optional<http::request_parser<http::string_body>> _parser;
    bool _loopback;
    net::steady_timer _timer;
    // Kept until the write is finished, because onWritten still reads its delivery fields.
    HttpReply _reply;
    bool _keepAlive = false;
    bool _head = false;
    std::string _out;
    std::string _pending;
    size_t _pendingOffset = 0;
    bool _drainAfterReply = false;
    size_t _drained = 0;
    static constexpr size_t kMaxDrainBytes = 8u << 20;
};

class PlainHttpSession : public HttpSession<PlainHttpSession>, public std::enable_shared_from_this<PlainHttpSession> {
public:
    // The base is built first, so the executor is taken from the socket before the socket is moved
    // into the stream.
    PlainHttpSession(Services& services, ConnectionSlot slot, bool loopback, tcp::socket&& socket)
        : HttpSession(services, std::move(slot), loopback, socket.get_executor())
        , _stream(std::move(socket))
    {
    }
    void run()
    {
        // The caller runs on the listener's strand; dispatch brings the first read onto the
        // session's own.
        net::dispatch(_stream.get_executor(), beast::bind_front_handler(&PlainHttpSession::doRead, shared_from_this()));
    }
    beast::tcp_stream& stream() { return _stream; }
    void doEof()
    {
        beast::error_code ignored;
        // Closes only the sending side, so the bytes already written still arrive. The socket
        // itself closes when the session is destroyed.
        _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
    void upgrade(ConnectionSlot slot, http::request<http::string_body> req)
    {
        std::make_shared<PlainWsSession>(_services, std::move(slot), std::move(_stream))->run(std::move(req));
    }

private:
    friend class HttpSession<PlainHttpSession>;
    beast::tcp_stream _stream;
};

class SslHttpSession : public HttpSession<SslHttpSession>, public std::enable_shared_from_this<SslHttpSession> {
public:
    SslHttpSession(Services& services, ConnectionSlot slot, bool loopback, tcp::socket&& socket, ssl::context& ctx)
        : HttpSession(services, std::move(slot), loopback, socket.get_executor())
        , _stream(std::move(socket), ctx)
    {
    }
    void run()
    {
        net::dispatch(_stream.get_executor(), [self = shared_from_this()] {
            // A peer that connects and never finishes the TLS handshake is dropped after 30
            // seconds. After a failed handshake nothing is sent, and the session ends with this
            // handler.
            beast::get_lowest_layer(self->_stream).expires_after(30s);
            self->_stream.async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
                if (!ec)
                    self->doRead();
            });
        });
    }
    beast::ssl_stream<beast::tcp_stream>& stream() { return _stream; }
    void doEof()
    {
        // async_shutdown waits for the peer's closing message, so it needs a limit against a peer
        // that never sends one.
        beast::get_lowest_layer(_stream).expires_after(5s);
        _stream.async_shutdown([self = shared_from_this()](beast::error_code) {});
    }
    void upgrade(ConnectionSlot slot, http::request<http::string_body> req)
    {
        std::make_shared<SslWsSession>(_services, std::move(slot), std::move(_stream))->run(std::move(req));
    }

private:
    friend class HttpSession<SslHttpSession>;
    beast::ssl_stream<beast::tcp_stream> _stream;
};

// Accepts one connection at a time and starts a session for it. A null ctx means plain HTTP,
// otherwise new sessions speak TLS. It must be held by a shared_ptr, since its handlers call
// shared_from_this.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(net::io_context& ioc, Services& services, ssl::context* ctx)
        : _ioc(ioc)
        , _acceptor(net::make_strand(ioc))
        , _retry(ioc)
        , _services(services)
        , _ctx(ctx)
    {
    }

    // Each step runs only if the one before succeeded, so the message tells the first failure.
    // reuse_address lets a restarted server bind while old connections of the port are still
    // fading out.
    bool open(const tcp::endpoint& endpoint, std::string* error)
    {
        beast::error_code ec;
        _acceptor.open(endpoint.protocol(), ec);
        if (!ec)
            _acceptor.set_option(net::socket_base::reuse_address(true), ec);
        if (!ec)
            _acceptor.bind(endpoint, ec);
        if (!ec)
            _acceptor.listen(net::socket_base::max_listen_connections, ec);
        if (ec && error)
            *error = "cannot listen on " + endpoint.address().to_string() + ":" + std::to_string(endpoint.port()) +
                ": " + ec.message();
        return !ec;
    }

    uint16_t port() const { return _acceptor.local_endpoint().port(); }

    void run() { doAccept(); }

    void close()
    {
        // Posted because the acceptor belongs to its strand. Closing it ends the pending accept
        // with operation_aborted, which onAccept takes as the sign to stop.
        net::post(_acceptor.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            self->_acceptor.close(ignored);
        });
    }

private:
    void doAccept()
    {
        // Each new socket gets its own strand: the handlers of one session never overlap, while
        // different sessions run side by side on the network threads.
        _acceptor.async_accept(net::make_strand(_ioc),
                               beast::bind_front_handler(&Listener::onAccept, shared_from_this()));
    }

    void onAccept(beast::error_code ec, tcp::socket socket)
    {
        if (ec == net::error::operation_aborted || !_acceptor.is_open())
            return;
        if (ec) {
            // Out of descriptors and the like: try again shortly instead of spinning.
            _retry.expires_after(50ms);
            _retry.async_wait([self = shared_from_this()](beast::error_code waitError) {
                if (!waitError)
                    self->doAccept();
            });
            return;
        }
        // Slots are created only in this function and accepts do not overlap, so the count cannot
        // go past the maximum. A connection over the limit is closed without an answer.
        if (_services.connections.load() >= _services.maxConnections) {
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            beast::error_code endpointError;
            // Answers go out at once: without it a reply longer than one TLS record waits for the
            // peer's delayed acknowledgement.
            socket.set_option(tcp::no_delay(true), endpointError);
            // A peer that has already left gives an error here and counts as not loopback.
            const auto remote = socket.remote_endpoint(endpointError);
            const bool loopback = !endpointError && isLoopback(remote.address());
            ConnectionSlot slot(&_services.connections);
            if (_ctx)
                std::make_shared<SslHttpSession>(_services, std::move(slot), loopback, std::move(socket), *_ctx)->run();
            else
                std::make_shared<PlainHttpSession>(_services, std::move(slot), loopback, std::move(socket))->run();
        }
        doAccept();
    }

    net::io_context& _ioc;
    tcp::acceptor _acceptor;
    net::steady_timer _retry;
    Services& _services;
    ssl::context* _ctx;
};

} // namespace serving

using serving::Listener;
using serving::Services;
namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

struct GameServer::Impl {
    // Declaration order is destruction order in reverse: the io_context (and with it every
    // session) goes before the services the sessions point at.
    std::unique_ptr<Services> services;
    std::unique_ptr<ssl::context> ssl;
    std::unique_ptr<net::io_context> ioc;
    // Keeps the network threads inside run() even when no handler is waiting; stop() releases it.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::shared_ptr<Listener> listener;
    std::vector<std::thread> threads;
    uint16_t port = 0;
};

GameServer::GameServer(ServerConfig config)
    : _config(std::move(config))
{
}

GameServer::~GameServer() { stop(); }

namespace {

bool writeSecretFile(const std::string& path, const std::string& text)
{
    cocos2d::ext::DurableWriteOptions options;
    // Readable and writable by the owner only.
    options.mode = 0600;
    // No sync: the token is made anew at every start, so a copy lost to a power cut costs nothing.
    options.sync = false;
    return cocos2d::ext::writeFileDurably(path, text.data(), text.size(), options).ok();
}

std::vector<db::Migration> allMigrations(const Registry& registry)
{
    // Core steps come first and the registry's steps follow in their own order. The registry must
    // be filled before this is called, or its areas get no tables.
    std::vector<db::Migration> steps = coreMigrations();
    steps.insert(steps.end(), registry.migrations().begin(), registry.migrations().end());
    return steps;
}

} // namespace

// Everything is built in a local Impl that becomes _impl only at the end. A failure on the way
// destroys what was made and leaves the server stopped, so start can be called again; on a running
// server it does nothing and returns true.
bool GameServer::start(std::string* error)
{
    if (_impl)
        return true;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (_config.dataDir.empty())
        return fail("no data directory given");
    ::mkdir(_config.dataDir.c_str(), 0700);
    // The result of mkdir is not checked, because an existing folder is the normal case; stat
    // decides instead. Only the last folder of the path is created, so its parent must exist.
    struct stat st { };
    if (::stat(_config.dataDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail("data directory " + _config.dataDir + " cannot be created");
    if (_config.gameDataDir.empty())
        return fail("no game data folder given");
    gamedata::GameData data;
    try {
        data = gamedata::loadGameData(_config.gameDataDir);
    } catch (const gamedata::DataError& e) {
        return fail(std::string("bad game data: ") + e.what());
    }

    auto impl = std::make_unique<Impl>();
    try {
        impl->services = std::make_unique<Services>(_config, std::move(data));
        Services& services = *impl->services;
        // The order here is fixed: areas register first, their migrations then build the tables,
        // the old JSON data is imported into those, and only then is the gateway made.
        registerAreas(services.registry);
        services.database.migrate(allMigrations(services.registry));
        // importJsonStore is given error itself, so its message must not be overwritten through
        // fail().
        if (!importJsonStore(services.database, services.data, _config.dataDir, error))
            return false;
        services.gateway =
            std::make_unique<Gateway>(services.database, services.world, services.store, services.gatewayFaults,
                                      services.held, services.workers, services.hashing, services.registry);
        services.gateway->setRequestLog(_config.requestLog);
        services.admin =
            std::make_unique<AdminControl>(services.store, services.gatewayFaults, services.assetFaults, services.hub,
                                           services.release, services.assets, services.held, services.world,
                                           services.database, services.walletQr);
    } catch (const db::DbError& e) {
        return fail(std::string("database: ") + e.what());
    }
    // A token from the config is kept as given, otherwise a random one is made. It is in place and
    // on disk before the port opens, so whoever can connect can already read it. The newline in
    // the file is not part of the token.
    impl->services->adminToken = _config.adminToken.empty() ? crypto::randomHex(32) : _config.adminToken;
    if (!writeSecretFile(adminTokenPath(), impl->services->adminToken + "\n"))
        return fail("cannot write " + adminTokenPath());

    if (_config.tls) {
        impl->ssl = std::make_unique<ssl::context>(ssl::context::tls_server);
        beast::error_code ec;
        // Leaves TLS 1.2 and newer.
        impl->ssl->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                                   ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                               ec);
        if (!ec)
            impl->ssl->use_certificate_chain_file(_config.certificateFile, ec);
        if (!ec)
            impl->ssl->use_private_key_file(_config.privateKeyFile, ssl::context::pem, ec);
        if (ec)
            return fail("TLS set-up failed (" + _config.certificateFile + ", " + _config.privateKeyFile +
                        "): " + ec.message());
    }

    beast::error_code ec;
    const auto address = net::ip::make_address(_config.bindAddress, ec);
    if (ec)
        return fail("bad bind address " + _config.bindAddress);
    // A thread count of 0 is taken as 1, here and where the threads are started, since without a
    // thread no handler would run.
    impl->ioc = std::make_unique<net::io_context>(static_cast<int>(std::max(1u, _config.threads)));
    impl->work.emplace(net::make_work_guard(*impl->ioc));
    impl->listener = std::make_shared<Listener>(*impl->ioc, *impl->services, impl->ssl.get());
    if (!impl->listener->open(tcp::endpoint(address, _config.port), error))
        return false;
    // Read back from the socket, because with a configured port of 0 the system picks one.
    impl->port = impl->listener->port();
    impl->listener->run();
    for (unsigned i = 0; i < std::max(1u, _config.threads); ++i)
        impl->threads.emplace_back([ioc = impl->ioc.get()] { ioc->run(); });
    _impl = std::move(impl);
    // Must follow the move into _impl: baseUrl() asks port(), which gives 0 until then.
    _impl->services->walletQr.setBaseUrl(baseUrl());
    return true;
}

// Shuts down from the inside out, and each step relies on the ones before it. Does nothing when
// not running, so the destructor can call it after an explicit stop. It must not be called from a
// network thread, which would have to join itself.
void GameServer::stop()
{
    if (!_impl)
        return;
    Services& services = *_impl->services;
    services.hub.shutdown();
    _impl->listener->close();
    // Requests in the pools finish (their answers go nowhere once the network stops).
    services.workers.stop();
    services.hashing.stop();
    services.database.drain(); // the writes they queued answer while the gateway is still there
    services.gateway->stopAnswering(); // and their answers leave before the network stops
    // The held closures own sessions whose sockets and timers belong to the io_context. Services
    // outlives that, so they have to be let go here, before ioc is reset.
    services.held.close();
    _impl->work.reset();
    _impl->ioc->stop();
    // Once the joins are done no handler can be running, so what follows needs no locks.
    for (auto& thread : _impl->threads)
        thread.join();
    _impl->threads.clear();
    // The listener's acceptor and timer belong to the io_context, so this reference is dropped
    // first.
    _impl->listener.reset();
    _impl->ioc.reset(); // destroys the sessions still waiting on the network
    // The services go last: sessions destroyed above still detached from the hub and counted down
    // their slots.
    _impl.reset();
}

bool GameServer::running() const { return _impl != nullptr; }

size_t GameServer::maxConnections() const
{
    if (_impl)
        return _impl->services->maxConnections;
    // Before start this applies the same rule as Services, so the answer matches what a start
    // would use unless the limit changes in between.
    return _config.maxConnections > 0 ? _config.maxConnections : connectionCapFor(serving::descriptorLimit());
}

// Each link needs a descriptor, and kReservedDescriptors are held back for other files. Without a
// limit the result is exactly kCeiling, 1048576, because the reserve added here is taken off again
// at the end.
size_t GameServer::connectionCapFor(uint64_t descriptorLimit)
{
    // Without a limit, what a process of this kind can sensibly serve.
    constexpr uint64_t kCeiling = uint64_t(1) << 20;
    const uint64_t limit = std::min(descriptorLimit, kCeiling + kReservedDescriptors);
    // A tiny limit still serves a link: half of it, the rest kept for the files.
    if (limit <= 2 * kReservedDescriptors)
        return static_cast<size_t>(std::max<uint64_t>(1, limit / 2));
    return static_cast<size_t>(limit - kReservedDescriptors);
}

uint16_t GameServer::port() const { return _impl ? _impl->port : 0; }

std::string GameServer::baseUrl() const
{
    std::string host = _config.bindAddress;
    boost::system::error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (!ec) {
        if (address.is_unspecified())
            host = address.is_v6() ? "[::1]" : "127.0.0.1";
        else if (address.is_v6())
            host = "[" + address.to_string() + "]";
    }
    return std::string(_config.tls ? "https://" : "http://") + host + ":" + std::to_string(port());
}

const std::string& GameServer::adminToken() const
{
    // A reference is returned, so the stopped case needs a string that outlives the call. The
    // reference to a real token ends with stop().
    static const std::string none;
    return _impl ? _impl->services->adminToken : none;
}

std::string GameServer::adminTokenPath() const { return _config.dataDir + "/" + kAdminTokenFile; }

// This accessor and the four below may be used only between a successful start and stop, as they
// go through _impl without a test. What they return belongs to the server and must not be kept
// past stop().
AdminControl& GameServer::admin() { return *_impl->services->admin; }

AccountStore& GameServer::accounts() { return _impl->services->store; }

Gateway& GameServer::gateway() { return *_impl->services->gateway; }

db::Database& GameServer::database() { return _impl->services->database; }

ServerClock& GameServer::clock() { return _impl->services->clock; }

} // namespace qarn::server
