#pragma once
// A gateway transport for dialog tests: every request passes on to the real one, its address and
// body noted, so a test counts what went out and reads the payloads it carried.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "network/GatewayTransport.h"

namespace qarn::test {

// Passes every request on and notes which addresses went out, with their payloads.
class CountingTransport : public qarn::network::GatewayTransport {
public:
    explicit CountingTransport(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        rapidjson::Document d;
        d.Parse(request.body.c_str());
        sent.push_back(d.IsObject() && d.HasMember("address") ? d["address"].GetString() : "?");
        bodies.push_back(request.body);
        inner->post(request, std::move(handler));
    }
    size_t count(const std::string& address) const { return std::count(sent.begin(), sent.end(), address); }
    // Forgets what went out; the two lists stay in step.
    void clear()
    {
        sent.clear();
        bodies.clear();
    }
    // The payload of the last request to the address, parsed.
    rapidjson::Document lastPayload(const std::string& address) const
    {
        rapidjson::Document out;
        for (size_t i = sent.size(); i-- > 0;) {
            if (sent[i] != address)
                continue;
            rapidjson::Document d;
            d.Parse(bodies[i].c_str());
            if (d.IsObject() && d.HasMember("payload"))
                out.CopyFrom(d["payload"], out.GetAllocator());
            break;
        }
        return out;
    }

    std::shared_ptr<GatewayTransport> inner;
    std::vector<std::string> sent;
    std::vector<std::string> bodies;
};

} // namespace qarn::test
