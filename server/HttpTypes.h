#pragma once
// Plain request and reply records shared by the transport and the handlers, so that handler code
// never needs the networking headers.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qarn::server {

struct HttpRequestData {
    std::string method; // "GET", "POST", ...
    std::string target; // path and query as sent
    std::string path; // percent-decoded path without the query
    std::map<std::string, std::string> query; // decoded query parameters
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    bool fromLoopback = false;

    std::string header(const std::string& lowerName) const;
};

// How the bytes of a reply reach the peer; the faults tests inject live here.
struct ReplyDelivery {
    int64_t delayMs = 0; // wait before anything is written
    bool dropConnection = false; // close without writing a byte
    int64_t bytesPerSecond = 0; // > 0: trickle the body at this rate
    int64_t stallAfterBytes = -1; // >= 0: write that much of the body, then hold the link open
    int64_t truncateAfterBytes = -1; // >= 0: write that much of the body, then close
    int64_t declaredLength = -1; // >= 0: Content-Length to announce instead of the body's size
    int64_t flipBitAt = -1; // >= 0: byte offset of the body whose lowest bit is flipped
};

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    ReplyDelivery delivery;
    bool closeAfter = false;

    static HttpReply json(int status, std::string body);
    static HttpReply error(int status, const std::string& code);
};

} // namespace qarn::server
