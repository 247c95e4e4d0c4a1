#pragma once
// Gateway calls against the stand-in for load tests, crash tests and benchmarks: one kept-alive
// libcurl connection per client, and the steps that make a player with a character.
#include <cstdint>
#include <memory>
#include <string>

namespace qarn::test {

struct GatewayAnswer {
    int curlCode = 0; // 0 when the exchange completed
    long status = 0;
    std::string body;
};

class GatewayConnection {
public:
    explicit GatewayConnection(std::string baseUrl, std::string caFile = {});
    ~GatewayConnection();
    GatewayConnection(const GatewayConnection&) = delete;
    GatewayConnection& operator=(const GatewayConnection&) = delete;

    // POST {"address","payload"} with the bearer token when one is set.
    GatewayAnswer call(const std::string& address, const std::string& payloadJson);
    void setToken(std::string token) { _token = std::move(token); }
    const std::string& token() const { return _token; }

private:
    std::string _url;
    std::string _caFile;
    std::string _token;
    void* _curl;
};

struct Player {
    int64_t accountId = 0;
    std::string token;
};

// The account name a test registers for a character name: the name, padded with "_" to the four
// characters an account name needs.
inline std::string accountNameFor(const std::string& name)
{
    return name.size() >= 4 ? name : name + std::string(4 - name.size(), '_');
}

// Registers, logs in and makes a character; accountId 0 when a step failed.
Player enterWithCharacter(GatewayConnection& connection, const std::string& name,
                          const std::string& password = "secret1");

// A member of a JSON object text: an integer, or the fallback.
int64_t jsonInteger(const std::string& text, const char* pointer, int64_t fallback = -1);

} // namespace qarn::test
