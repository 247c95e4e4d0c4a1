#pragma once
// The wallet's calls on the stand-in: "wallet.execute" with its four members, and a bank transfer
// as the outside gateway reports it.
#include "RulesFixture.h"
#include "game/Wallet.h"

#include <string>

namespace qarn::test {

class Wallet : public RulesTest {
protected:
    GatewayAnswer wallet(const std::string& action, int64_t amount, int64_t revision, const std::string& token,
                         const std::string& requestId = "")
    {
        std::string members = ",\"action\":\"" + action + "\",\"amount\":" + std::to_string(amount) +
            ",\"revision\":" + std::to_string(revision) + ",\"configurationToken\":\"" + token + "\"";
        if (!requestId.empty())
            members += ",\"requestId\":\"" + requestId + "\"";
        return call("wallet.execute", members);
    }
    void transfer(const std::string& code, int64_t received, bool expected = true)
    {
        write([&](server::db::Transaction& tx) {
            EXPECT_EQ(server::recordBankTransfer(tx, code, received, server.admin().clockMs()), expected);
        });
    }
};

} // namespace qarn::test
