/*
 * Accepts connections on one thread and serves each on a thread of its own with blocking calls, so
 * the io_context is never run. A connection goes from acceptLoop() through serve(), which adds TLS
 * if configured, to serveStream() for HTTP and, after an upgrade, to serveSocket(). The threads
 * record what they see in Impl under one mutex, and the public getters return copies taken under
 * it. Blocked threads are woken by shutting their sockets down, on which the destructor relies
 * before it joins them.
 */
#include "LoopbackServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "ClosedPort.h"

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct LoopbackServer::Impl {
    Handler handler;
    asio::io_context io;
    std::unique_ptr<asio::ssl::context> tls;
    // Built from io, so it has to be declared after it; the reverse order of destruction then
    // closes the acceptor while its context still exists.
    tcp::acceptor acceptor{io};
    unsigned short port = 0;
    std::thread acceptThread;
    // Atomic because acceptLoop() reads it without taking the mutex.
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;
    std::condition_variable stopped;
    std::vector<std::thread> connections;
    // Raw descriptors let another thread shut down a socket whose owner is blocked in a read. The
    // owning thread still does the closing.
    std::set<int> openFds;
    std::vector<Request> requests;
    std::vector<std::string> messages;
    int socketCount = 0;
    int connectionCount = 0;

    void acceptLoop();
    void serve(tcp::socket socket);
    template <class Stream>
    void serveStream(Stream& stream);
    template <class Stream>
    void serveSocket(Stream& stream, http::request<http::string_body>& request);
    // Parks the connection thread until the server stops, even if the client leaves earlier. The
    // wait releases the mutex, so other connections keep recording.
    void hang()
    {
        std::unique_lock<std::mutex> lock(mutex);
        stopped.wait(lock, [this] { return stopping.load(); });
    }
};

void LoopbackServer::Impl::acceptLoop()
{
    for (;;) {
        boost::system::error_code ec;
        tcp::socket socket(io);
        acceptor.accept(socket, ec);
        // Tested before the error and before counting, because the destructor's wake-up connection
        // arrives here too and must not be served or counted.
        if (stopping)
            return;
        if (ec)
            continue;
        std::lock_guard<std::mutex> lock(mutex);
        openFds.insert(socket.native_handle());
        ++connectionCount;
        connections.emplace_back([this, s = std::move(socket)]() mutable { serve(std::move(s)); });
    }
}

void LoopbackServer::Impl::serve(tcp::socket socket)
{
    // Read up front so that the entry can be removed at the end. The socket parameter closes after
    // the erase; otherwise the number could be reused by a new connection while still listed, and
    // a shutdown would hit the wrong one.
    const int fd = socket.native_handle();
    try {
        if (tls) {
            asio::ssl::stream<tcp::socket&> stream(socket, *tls);
            stream.handshake(asio::ssl::stream_base::server);
            serveStream(stream);
        } else {
            serveStream(socket);
        }
    } catch (const std::exception&) {
        // The peer went away or failed the handshake; nothing to do.
    }
    std::lock_guard<std::mutex> lock(mutex);
    openFds.erase(fd);
}

template <class Stream>
void LoopbackServer::Impl::serveStream(Stream& stream)
{
    // Lives across requests, as a read may take in bytes that belong to the next one.
    beast::flat_buffer buffer;
    for (;;) {
        http::request<http::string_body> request;
        http::read(stream, buffer, request);
        if (websocket::is_upgrade(request)) {
            serveSocket(stream, request);
            return;
        }
        Request seen;
        seen.method = std::string(request.method_string());
        seen.target = std::string(request.target());
        for (const auto& field : request)
            seen.headers[std::string(field.name_string())] = std::string(field.value());
        seen.body = request.body();
        {
            // Recorded before the handler runs, so a test can see a request that then hangs or is
            // dropped. The lock ends before the handler, which may block without stalling the
            // getters.
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(seen);
        }
        const Reply reply = handler(seen);
        if (reply.hang) {
            hang();
            return;
        }
        if (reply.drop) {
            ::shutdown(beast::get_lowest_layer(stream).native_handle(), SHUT_RDWR);
            return;
        }
        http::response<http::string_body> response{static_cast<http::status>(reply.status), request.version()};
        response.set(http::field::content_type, "application/json");
        response.body() = reply.body;
        if (reply.status >= 300 && reply.status <= 399)
            response.set(http::field::location, reply.body);
        response.keep_alive(request.keep_alive());
        // Has to follow the body, since it works out the length header from it.
        response.prepare_payload();
        http::write(stream, response);
        if (!request.keep_alive())
            return;
    }
}

template <class Stream>
void LoopbackServer::Impl::serveSocket(Stream& stream, http::request<http::string_body>& request)
{
    websocket::stream<Stream&> ws(stream);
    ws.accept(request);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++socketCount;
    }
    beast::flat_buffer buffer;
    for (;;) {
        buffer.clear();
        boost::system::error_code ec;
        ws.read(buffer, ec);
        if (ec)
            return;
        const std::string text = beast::buffers_to_string(buffer.data());
        {
            std::lock_guard<std::mutex> lock(mutex);
            messages.push_back(text);
        }
        // A match at position 0 means the text starts with the prefix: "echo:hi" sends back "hi".
        // Text that fits no command is recorded and gets no answer.
        if (text.rfind("echo:", 0) == 0) {
            ws.text(true);
            ws.write(asio::buffer(text.substr(5)));
        } else if (text.rfind("binary:", 0) == 0) {
            ws.binary(true);
            ws.write(asio::buffer(text.substr(7)));
        } else if (text == "close") {
            ws.close(websocket::close_code::normal, ec);
            // Drain until the client answers the close.
            while (!ec) {
                buffer.clear();
                ws.read(buffer, ec);
            }
            return;
        } else if (text == "drop") {
            ::shutdown(beast::get_lowest_layer(stream).native_handle(), SHUT_RDWR);
            return;
        }
    }
}


// The TLS files are loaded here, so the Tls struct need not outlive the call. Port 0 lets the
// system choose, and the real number is read after bind. Listening starts before the thread does,
// so a client may connect as soon as the constructor returns.
LoopbackServer::LoopbackServer(Handler handler, const Tls* tls)
    : _impl(std::make_unique<Impl>())
{
    _impl->handler = std::move(handler);
    if (tls) {
        _impl->tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        _impl->tls->use_certificate_chain_file(tls->certFile);
        _impl->tls->use_private_key_file(tls->keyFile, asio::ssl::context::pem);
    }
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    _impl->acceptor.open(endpoint.protocol());
    _impl->acceptor.set_option(tcp::acceptor::reuse_address(true));
    _impl->acceptor.bind(endpoint);
    _impl->acceptor.listen();
    _impl->port = _impl->acceptor.local_endpoint().port();
    _impl->acceptThread = std::thread([impl = _impl.get()] { impl->acceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    // Must come before the wakeups, or the woken threads would find it false and block again.
    // Taking the mutex before notify_all() also keeps a thread in hang() from missing the signal
    // between its test and its wait.
    _impl->stopping = true;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        for (int fd : _impl->openFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    _impl->stopped.notify_all();
    // Wake the blocking accept.
    {
        boost::system::error_code ec;
        tcp::socket wake(_impl->io);
        wake.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), _impl->port), ec);
    }
    // Joined first, so that no further connection threads can be added to the list taken below.
    _impl->acceptThread.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        // Moved out so that the joins run without the mutex, which serve() needs for its last
        // step; holding it here would deadlock.
        threads.swap(_impl->connections);
    }
    for (auto& t : threads)
        t.join();
}

unsigned short LoopbackServer::port() const { return _impl->port; }

std::vector<LoopbackServer::Request> LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->requests;
}

std::vector<std::string> LoopbackServer::socketMessages() const
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->messages;
}

int LoopbackServer::socketConnections() const
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->socketCount;
}

int LoopbackServer::connections() const
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->connectionCount;
}

// Shuts the sockets down but leaves them in the set; each serving thread notices the end and
// removes its own entry.
void LoopbackServer::dropConnections()
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    for (int fd : _impl->openFds)
        ::shutdown(fd, SHUT_RDWR);
}

unsigned short LoopbackServer::closedPort() { return qarn::test::closedLoopbackPort(); }
