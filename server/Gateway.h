#pragma once
// The gateway endpoint: POST {"address","payload"} dispatched to a table of address handlers,
// with the faults of the admin endpoint and one application per request id.
#include "FaultTable.h"
#include "HttpTypes.h"

#include <rapidjson/document.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qarn::server {

class AccountStore;

struct GatewayCall {
    std::string address;
    const rapidjson::Value& payload;
    std::string token; // bearer token, else the payload's "accessToken"
    std::optional<int64_t> account; // account of a live token
    AccountStore& store;

    // The session's account when the token is live and the payload's "accountId" (when given)
    // is that account; otherwise fills `refusal` with the answer to send.
    std::optional<int64_t> requireSession(HttpReply& refusal) const;
};

class Gateway {
public:
    using Handler = std::function<HttpReply(const GatewayCall&)>;

    Gateway(AccountStore& store, FaultMap<GatewayFault>& faults);

    HttpReply handle(const HttpRequestData& request);
    void addHandler(const std::string& address, Handler handler);

    // Entries older than this are forgotten; the client reuses an id for under ten minutes.
    static constexpr std::chrono::minutes kRequestIdRetention{15};
    static constexpr size_t kMaxRememberedRequests = 20000;

private:
    struct Remembered {
        std::string fingerprint;
        int status = 0;
        std::string body;
        std::chrono::steady_clock::time_point at;
    };

    HttpReply run(const std::string& address, const rapidjson::Value& payload, const HttpRequestData& request);
    void registerSessionHandlers();

    AccountStore& store_;
    FaultMap<GatewayFault>& faults_;
    std::mutex handlersMutex_; // handlers may be added while requests are served
    std::map<std::string, Handler> handlers_;
    std::mutex idMutex_; // held while a request that carries an id runs, so it applies once
    std::map<std::string, Remembered> remembered_;
    std::deque<std::string> rememberedOrder_;
};

// The server catalogue handed out at login.
std::string serverCatalogJson(bool withFeatures);
int64_t serverCatalogVersion();
std::string serverCatalogHash();

} // namespace qarn::server
