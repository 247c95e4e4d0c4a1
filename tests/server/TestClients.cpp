/*
 * Gives the server tests two kinds of client: blocking HTTP requests through libcurl, and a
 * WebSocket client with blocking calls on top of Boost.Beast. gatewayCall() wraps an address and
 * payload in the gateway's envelope and hands it to httpRequest(), which reports failures in its
 * result instead of throwing. LobbyClient has no thread of its own: its io_context advances while
 * one of its methods is waiting, so incoming frames are queued during those calls and the state in
 * Impl needs no lock. An instance must therefore stay with one thread at a time.
 */
#include "TestClients.h"

#include "StandInServer.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <curl/curl.h>
#include <rapidjson/document.h>

#include <deque>
#include <variant>

namespace qarn::test {
namespace {

// libcurl may deliver a body in several pieces, so they are appended. Returning any number other
// than the bytes received would make it abort the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Called once per header line. The status line and the closing blank line have no colon and are
// skipped. Names are stored in lower case for lookup, and a repeated header replaces the earlier
// value.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    std::string line(data, size * count);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' '))
            value.erase(value.begin());
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
    }
    return size * count;
}

} // namespace

// status stays without a response code when the transfer itself fails, so curlCode is what tells a
// refused connection or a bad certificate from an HTTP error.
HttpResult httpRequest(const std::string& url, const HttpOptions& options)
{
    HttpResult result;
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    for (const auto& h : options.headers)
        headers = curl_slist_append(headers, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, options.method.c_str());
    // CUSTOMREQUEST changes just the method word. Without NOBODY, libcurl would wait for a body
    // that a HEAD answer does not have.
    if (options.method == "HEAD")
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // A POST with an empty body still comes through here, so that it is sent with a length of 0.
    // libcurl does not copy POSTFIELDS; options.body has to live until the transfer ends, which
    // the reference ensures.
    if (!options.body.empty() || options.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, options.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(options.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CAINFO,
                     options.caFile.empty() ? StandInServer::caPath().c_str() : options.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for timeouts, which matters because tests send requests
    // from several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L); // send dot segments as written
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
    result.curlCode = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    // The list is used during the transfer and not copied, so it can be freed no earlier than
    // here.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

HttpResult gatewayCall(const std::string& baseUrl, const std::string& address, const std::string& payloadJson,
                       const std::string& token)
{
    HttpOptions options;
    options.method = "POST";
    // payloadJson is inserted as it stands and must already be valid JSON: address x with payload
    // {} gives {"address":"x","payload":{}}. This also lets tests send odd payloads.
    options.body = "{\"address\":\"" + address + "\",\"payload\":" + payloadJson + "}";
    options.headers = {"Content-Type: application/json", "Accept: application/json"};
    if (!token.empty())
        options.headers.push_back("Authorization: Bearer " + token);
    return httpRequest(baseUrl + "/api/gateway", options);
}

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

struct LobbyClient::Impl {
    net::io_context ioc;
    ssl::context ctx{ssl::context::tls_client};
    // Empty until a handshake has succeeded, then a plain stream at index 1 or a TLS stream at
    // index 2. It is declared after ioc and ctx, so it is destroyed before the two objects it
    // depends on.
    std::variant<std::monostate, std::unique_ptr<websocket::stream<beast::tcp_stream>>,
                 std::unique_ptr<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>>
        ws;
    beast::flat_buffer buffer;
    bool open = false;
    // Beast allows one outstanding read per stream; this flag keeps a second async_read from being
    // started.
    bool reading = false;
    std::deque<std::string> frames;

    template <class F>
    void visit(F&& f)
    {
        if (auto* p = std::get_if<1>(&ws))
            f(**p);
        else if (auto* s = std::get_if<2>(&ws))
            f(**s);
    }

    // Starts a chain: each finished read queues its frame and starts the next one. An error,
    // including an orderly close by the server, ends the chain and clears open.
    void startRead()
    {
        if (reading || !open)
            return;
        reading = true;
        visit([this](auto& stream) {
            stream.async_read(buffer, [this](beast::error_code ec, std::size_t) {
                // Cleared before the nested startRead() below, which would otherwise return at
                // once and stop the chain.
                reading = false;
                if (ec) {
                    open = false;
                    return;
                }
                // The text is copied out before consume() empties the buffer for the next frame.
                frames.push_back(beast::buffers_to_string(buffer.data()));
                buffer.consume(buffer.size());
                startRead();
            });
        });
    }

    // Runs the loop until the predicate holds or the time is up.
    template <class P>
    bool runUntil(P done, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            // An io_context that has run out of work stays stopped, and run_for() would return
            // without doing anything until it is restarted.
            ioc.restart();
            // Short slices let the predicate and the deadline be looked at again about every 20
            // ms. As the predicate is tested first, one that already holds succeeds even with a
            // timeout of 0.
            ioc.run_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

// Failures do not throw: the constructor returns early with open still false, and the caller finds
// out through connected().
LobbyClient::LobbyClient(const std::string& url, const std::string& caFile)
    : impl_(std::make_unique<Impl>())
{
    const bool secure = url.rfind("wss://", 0) == 0;
    const std::string rest = url.substr(secure ? 6 : 5);
    const std::string hostPort = rest.substr(0, rest.find('/'));
    const std::string path = rest.substr(hostPort.size());
    const std::string host = hostPort.substr(0, hostPort.find(':'));
    const std::string port = hostPort.substr(hostPort.find(':') + 1);
    beast::error_code ec;
    tcp::resolver resolver(impl_->ioc);
    const auto endpoints = resolver.resolve(host, port, ec);
    if (ec)
        return;
    if (secure) {
        // The server's certificate must chain to caFile, otherwise the TLS handshake below fails.
        impl_->ctx.set_verify_mode(ssl::verify_peer);
        impl_->ctx.load_verify_file(caFile, ec);
        if (ec)
            return;
        auto ws = std::make_unique<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>(impl_->ioc, impl_->ctx);
        beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(5));
        beast::get_lowest_layer(*ws).connect(endpoints, ec);
        // Each stage runs if the one before it succeeded, so ec keeps the first error. The stream
        // moves into Impl after the last stage, so a half-open one is not stored.
        if (!ec)
            ws->next_layer().handshake(ssl::stream_base::client, ec);
        if (!ec)
            ws->handshake(hostPort, path, ec);
        if (ec)
            return;
        // The deadline would otherwise remain on the stream and cut off later reads while a test
        // waits for a frame.
        beast::get_lowest_layer(*ws).expires_never();
        impl_->ws = std::move(ws);
    } else {
        auto ws = std::make_unique<websocket::stream<beast::tcp_stream>>(impl_->ioc);
        beast::get_lowest_layer(*ws).connect(endpoints, ec);
        if (!ec)
            ws->handshake(hostPort, path, ec);
        if (ec)
            return;
        impl_->ws = std::move(ws);
    }
    impl_->open = true;
}

LobbyClient::~LobbyClient()
{
    // Closing the socket cancels a pending read. Its handler refers to Impl, so poll() lets it run
    // now, while Impl still exists.
    impl_->visit([](auto& stream) {
        beast::error_code ignored;
        beast::get_lowest_layer(stream).socket().close(ignored);
    });
    impl_->ioc.restart();
    impl_->ioc.poll();
}

bool LobbyClient::connected() const { return impl_->open; }

void LobbyClient::send(const std::string& text)
{
    // Held by shared pointers because the write may still be pending when the wait below times
    // out; the handler keeps text and flag alive after this function has returned.
    auto payload = std::make_shared<std::string>(text);
    auto done = std::make_shared<bool>(false);
    impl_->visit([&](auto& stream) {
        stream.text(true);
        stream.async_write(net::buffer(*payload), [done, payload](beast::error_code, std::size_t) { *done = true; });
    });
    // Without a connection no write was started, so done would stay false and the call would wait
    // the full five seconds.
    if (std::holds_alternative<std::monostate>(impl_->ws))
        return;
    impl_->runUntil([&] { return *done; }, std::chrono::seconds(5));
}

// Frames already queued are handed out first, even after the connection has closed. An empty
// result means a timeout or a close; connected() tells which.
std::optional<std::string> LobbyClient::next(std::chrono::milliseconds timeout)
{
    impl_->startRead();
    impl_->runUntil([&] { return !impl_->frames.empty() || !impl_->open; }, timeout);
    if (impl_->frames.empty())
        return std::nullopt;
    std::string frame = std::move(impl_->frames.front());
    impl_->frames.pop_front();
    return frame;
}

// Frames of other types, and those that are not JSON objects, are dropped on the way and cannot be
// fetched later. The timeout covers the whole search: with 1000 ms, a different frame after 300 ms
// leaves 700 for the rest.
std::optional<std::string> LobbyClient::nextOfType(const std::string& type, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        auto frame = next(left);
        if (!frame)
            return std::nullopt;
        rapidjson::Document doc;
        doc.Parse(frame->c_str());
        if (doc.IsObject() && doc.HasMember("type") && doc["type"].IsString() && type == doc["type"].GetString())
            return frame;
    }
}

// A close is noticed through a failing read, so one has to be under way. Frames that arrive
// meanwhile stay queued for next().
bool LobbyClient::waitClosed(std::chrono::milliseconds timeout)
{
    impl_->startRead();
    return impl_->runUntil([&] { return !impl_->open; }, timeout);
}

} // namespace qarn::test
