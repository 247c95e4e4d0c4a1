#pragma once
// "/api/web/release": the newest client release, with answers tests can set.
#include "HttpTypes.h"

#include <mutex>
#include <optional>
#include <string>

namespace qarn::server {

struct ReleaseAnswer {
    int status = 200;
    std::string version = "0.2.5";
    std::optional<std::string> body; // raw body, replacing {"version":...}
    int64_t paddedToBytes = 0; // > 0: a valid reply padded to at least this size
    int64_t delayMs = 0;
    bool dropConnection = false;
    bool hold = false; // keep the answer until the test releases it
};

class ReleaseService {
public:
    explicit ReleaseService(std::string version);
    // `hold` tells whether the answer is to be kept back until released.
    HttpReply handle(const HttpRequestData& request, bool* hold = nullptr);
    void set(const ReleaseAnswer& answer);
    void reset();

private:
    std::mutex _mutex;
    std::string _defaultVersion;
    ReleaseAnswer _answer;
};

} // namespace qarn::server
