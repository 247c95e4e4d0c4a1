#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A small HTTP and WebSocket server on 127.0.0.1 (ephemeral port), plain or TLS, one thread per
// connection. WebSocket peers follow a script driven by the text they send:
//   "echo:<x>" -> text <x>;  "binary:<x>" -> binary <x>;  "close" -> a close frame;
//   "drop" -> the TCP connection is cut without a close frame.
class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::map<std::string, std::string> headers;
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body; // for a 3xx status: the Location header as well
        bool hang = false; // never answer; the connection is held until the server stops
        bool drop = false; // read the request, then close the connection without a reply byte
    };
    using Handler = std::function<Reply(const Request&)>;
    struct Tls {
        std::string certFile;
        std::string keyFile;
    };

    explicit LoopbackServer(Handler handler, const Tls* tls = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    unsigned short port() const;
    std::vector<Request> requests() const;
    // Text frames the WebSocket peers received, in order.
    std::vector<std::string> socketMessages() const;
    int socketConnections() const;
    // TCP connections accepted so far (plain or TLS, HTTP or WebSocket).
    int connections() const;
    // Cuts every open connection at once.
    void dropConnections();

    // A port nothing listens on.
    static unsigned short closedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
