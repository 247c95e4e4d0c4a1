#pragma once
// A transport between the client and the real one that keeps every request's address and payload
// (as the compact JSON the client wrote), so a test against the stand-in can check what was sent.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "network/GatewayTransport.h"
#include "records/JsonReaders.h"

namespace gwe2e {

class PayloadRecorder : public qarn::network::GatewayTransport {
public:
    struct Sent {
        std::string address;
        std::string payload;
    };

    explicit PayloadRecorder(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        rapidjson::Document d;
        d.Parse(request.body.c_str());
        Sent sent{"?", "?"};
        if (!d.HasParseError() && d.IsObject() && d.HasMember("address") && d["address"].IsString()) {
            sent.address = d["address"].GetString();
            if (d.HasMember("payload"))
                sent.payload = d["payload"].IsString() ? std::string(d["payload"].GetString())
                                                       : qarn::network::serializeJsonValue(d["payload"]);
        }
        requests.push_back(std::move(sent));
        inner->post(request, std::move(handler));
    }

    // The payload of the last request to the address ("<none>" when there was none).
    std::string last(const std::string& address) const
    {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->address == address)
                return it->payload;
        }
        return "<none>";
    }

    std::shared_ptr<GatewayTransport> inner;
    std::vector<Sent> requests;
};

} // namespace gwe2e
