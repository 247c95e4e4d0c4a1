// The account wallet drawn offscreen from the development content, each main state compared at
// half size with a reference image that was checked by eye. The state is fed as a reply would
// bring it, so every frame is the same from run to run.
#include "WalletFixture.h"

namespace shoptest {
namespace {

class WalletScreenshot : public WalletTest {
protected:
    WalletProbe* loaded(const std::string& extra = std::string())
    {
        WalletProbe* probe = probeOnScene(stateReply(1250000, 4, kTwoPackages, extra));
        EXPECT_NE(probe, nullptr);
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        return probe;
    }
    static std::vector<qarn::payment::WalletRechargeHistoryRecord> records(size_t n)
    {
        const auto sample = qarn::payment::defaultSampleRechargeHistory();
        std::vector<qarn::payment::WalletRechargeHistoryRecord> out;
        for (size_t i = 0; i < n; ++i)
            out.push_back(sample[i % sample.size()]);
        return out;
    }
};

TEST_F(WalletScreenshot, RechargeTabFrame)
{
    ASSERT_NE(loaded(), nullptr);
    expectMatches("wallet-recharge-tab", {}, {selectedMethodCaption(0)});
}

TEST_F(WalletScreenshot, ExchangeTabWithPackages)
{
    WalletProbe* probe = loaded();
    ASSERT_NE(probe, nullptr);
    probe->showExchange();
    expectMatches("wallet-exchange-packages");
}

TEST_F(WalletScreenshot, ExchangeMaintenance)
{
    WalletProbe* probe = probeOnScene();
    ASSERT_NE(probe, nullptr);
    std::string body = stateReply(1250000, 4, kTwoPackages);
    body.replace(body.find("\"enabled\":true"), 14, "\"enabled\":false");
    probe->feed(body);
    probe->showExchange();
    ASSERT_EQ(find(probe, "exchange-amount"), nullptr);
    expectMatches("wallet-exchange-maintenance");
}

TEST_F(WalletScreenshot, HistoryList)
{
    WalletProbe* probe = loaded();
    ASSERT_NE(probe, nullptr);
    probe->setHistory({0, 7}, true, 12, records(5), true, false);
    probe->selectHistoryTab();
    expectMatches("wallet-history-list");
}

TEST_F(WalletScreenshot, EmptyHistory)
{
    WalletProbe* probe = loaded();
    ASSERT_NE(probe, nullptr);
    probe->setHistory({0}, false, 0, {}, true, false);
    probe->selectHistoryTab();
    expectMatches("wallet-history-empty");
}

TEST_F(WalletScreenshot, DetailCard)
{
    WalletProbe* probe = loaded();
    ASSERT_NE(probe, nullptr);
    probe->showExchange();
    probe->showItemDetail(qarn::payment::makeWalletPackageItem(probe->packages()[1], probe->profile()));
    expectMatches("wallet-package-detail");
}

TEST_F(WalletScreenshot, Confirmation)
{
    WalletProbe* probe = loaded();
    ASSERT_NE(probe, nullptr);
    probe->showExchange();
    probe->requestExchange(50000);
    ASSERT_NE(confirmation(probe), nullptr);
    advance(0.6f);
    expectMatches("wallet-confirmation");
}

} // namespace
} // namespace shoptest
