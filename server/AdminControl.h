#pragma once
// What tests steer: faults, realtime pushes and drops, release answers, the minimum client
// version and token expiry. Reached in-process or over the loopback-only "/admin/" endpoint.
#include "FaultTable.h"
#include "HttpTypes.h"
#include "ReleaseService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::server {

class AccountStore;
class AssetService;
class RealtimeHub;

class AdminControl {
public:
    AdminControl(AccountStore& store, FaultMap<GatewayFault>& gatewayFaults, FaultMap<AssetFault>& assetFaults,
                 RealtimeHub& hub, ReleaseService& release, AssetService& assets);

    void setGatewayFault(const std::string& address, const GatewayFault& fault);
    void setAssetFault(const std::string& path, const AssetFault& fault);
    void clearFaults();
    int pushFrame(int64_t accountId, const std::string& frameJson);
    int dropLink(int64_t accountId);
    std::vector<int64_t> connectedAccounts() const;
    std::vector<int64_t> zoneMembers() const;
    void setReleaseAnswer(const ReleaseAnswer& answer);
    void resetReleaseAnswer();
    void setMinClientVersion(const std::string& version);
    void expireTokens(int64_t accountId);

    // The "/admin/..." routes; the caller has already refused peers off the loopback.
    HttpReply handle(const HttpRequestData& request);

private:
    AccountStore& store_;
    FaultMap<GatewayFault>& gatewayFaults_;
    FaultMap<AssetFault>& assetFaults_;
    RealtimeHub& hub_;
    ReleaseService& release_;
    AssetService& assets_;
};

} // namespace qarn::server
