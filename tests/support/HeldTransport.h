#pragma once
// A gateway transport that passes requests on, or, while holding, keeps them until the test lets
// them go: so a reply can be made to arrive after the dialog that asked for it has closed.
#include <memory>
#include <utility>
#include <vector>

#include "network/GatewayTransport.h"

namespace qarn::test {

class HeldTransport : public network::GatewayTransport {
public:
    explicit HeldTransport(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        ++posted;
        if (holding)
            _held.emplace_back(request, std::move(handler));
        else
            inner->post(request, std::move(handler));
    }
    size_t held() const { return _held.size(); }
    // Sends what was held, in order; holding stays as it is.
    void release()
    {
        auto held = std::move(_held);
        _held.clear();
        for (auto& [request, handler] : held)
            inner->post(request, std::move(handler));
    }

    std::shared_ptr<GatewayTransport> inner;
    bool holding = false;
    size_t posted = 0;

private:
    std::vector<std::pair<network::GatewayHttpRequest, ResponseHandler>> _held;
};

} // namespace qarn::test
