#pragma once
// The account wallet's fixture: the shop's stand-in fixture with a probe of the dialog that can be
// fed a state reply and history paging fields as their requests would set them, and helpers that
// type an amount, confirm the open confirmation and read what went out to "wallet.execute".
#include "ShopScreenshotFixture.h"

#include "2d/CCMenuItem.h"
#include "base/CCIMEDispatcher.h"
#include "base/CCUserDefault.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "features/shop/AccountWalletDialog.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UIButton.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"

namespace shoptest {

class WalletProbe : public qarn::payment::AccountWalletDialog {
public:
    static WalletProbe* make(const qarn::network::CharacterProfile& profile,
                             qarn::payment::WalletTextureLoader loader = {})
    {
        auto* probe = new WalletProbe();
        if (!probe->initWallet(profile, std::move(loader))) {
            delete probe;
            return nullptr;
        }
        probe->autorelease();
        probe->setupUi();
        return probe;
    }
    // A state reply to the request in flight (or to none), for the signed-in account.
    void feed(const std::string& body, bool ok = true, const std::string& code = std::string())
    {
        qarn::network::ApiError error;
        error.code = code;
        onWalletState(_requestGeneration, qarn::network::GameApiClient::instance().session().accountId, ok, body,
                      error);
    }
    void setHistory(std::vector<int64_t> cursors, bool hasMore, int64_t next,
                    std::vector<qarn::payment::WalletRechargeHistoryRecord> records, bool loaded, bool error)
    {
        _historyCursors = std::move(cursors);
        _historyNextCursor = next;
        _historyHasMore = hasMore && next > 0;
        _historyRecords = std::move(records);
        _historyLoaded = loaded;
        _historyError = error;
    }
    void setSePayBusy(bool busy) { _sePayBusy = busy; }
    void askAgainAfterThisState() { _walletRefreshAgain = true; }
    void selectHistoryTab()
    {
        _selectedTab = 2;
        rebuild();
    }
    const std::vector<int64_t>& historyCursors() const { return _historyCursors; }
    cocos2d::Node* content() const { return _contentNode; }

    // An order reply to a request made now (as refreshSePay would remember it).
    void sePay(const std::string& body, bool ok = true, bool create = false)
    {
        SePayRequest request;
        request.accountId = qarn::network::GameApiClient::instance().session().accountId;
        request.create = create;
        request.generation = _requestGeneration;
        request.history = !create && _selectedTab == 2;
        request.cursor = _historyCursors.back();
        onSePayReply(request, ok, body);
    }
    // A history reply for a page that has since left the top of the stack.
    void staleHistory(const std::string& body)
    {
        SePayRequest request;
        request.accountId = qarn::network::GameApiClient::instance().session().accountId;
        request.generation = _requestGeneration;
        request.history = true;
        request.cursor = _historyCursors.back() + 1;
        onSePayReply(request, true, body);
    }
    // The monotonic clock and the jitter come from the test.
    void useClock(double* now, uint32_t jitter = 0)
    {
        _monotonicClock = [now] { return *now; };
        _jitter = [jitter] { return jitter; };
    }
    void chooseMethod(int method)
    {
        _selectedTab = 0;
        _rechargeMethod = method;
        rebuild();
    }
    void setAvailability(const Availability& availability, bool redraw = true)
    {
        _availability = availability;
        if (redraw)
            rebuild();
    }
    void setSelectedTab(int tab) { _selectedTab = tab; }
};

// An order reply: `order` is the order object's text ("null" for none), `extra` goes after it.
inline std::string orderReply(const std::string& order, bool bankAvailable = true, const std::string& extra = "")
{
    return std::string(R"({"banks":[{"key":"CTG","available":)") + (bankAvailable ? "true" : "false") +
        R"(}],"order":)" + order + extra + "}";
}

// An order object; `more` goes in before the closing brace.
inline std::string orderObject(const std::string& code, const std::string& status, int64_t amount = 20000,
                               const std::string& more = "")
{
    return R"({"code":")" + code + R"(","status":")" + status +
        R"(","qrUrl":"https://127.0.0.1:1/wallet/qr/)" + code +
        R"(.png","receiver":"0123456789","holder":"CONG TY QARN","bank":"Ngân hàng Thử Qarn","expiresAt":"1772421300","amount":)" +
        std::to_string(amount) + more + "}";
}

// A state reply with the stand-in's terms; `extra` goes in before the closing brace.
inline std::string stateReply(int64_t balance, int64_t revision, const std::string& packages,
                              const std::string& extra = std::string(), int64_t minAmount = 1000,
                              int64_t maxAmount = 100000000)
{
    return "{\"balanceVnd\":" + std::to_string(balance) +
        ",\"totalRechargedVnd\":100000,\"totalExchangedVnd\":20000,\"revision\":" + std::to_string(revision) +
        ",\"vndUnit\":1000,\"diamondUnit\":10,\"minAmount\":" + std::to_string(minAmount) +
        ",\"maxAmount\":" + std::to_string(maxAmount) + ",\"configurationToken\":\"t1\",\"enabled\":true," +
        "\"packages\":" + packages + extra + "}";
}

inline const char* const kTwoPackages =
    R"([{"id":"GOI-20","amountVnd":20000,"diamonds":200},{"id":"GOI-50","amountVnd":50000,"diamonds":600}])";

// The selected recharge method's caption: the design keeps the dark caption of an unselected button
// on the picture of a selected one, which other screens caption in white.
inline rendertest::LegibilityExcuse selectedMethodCaption(int method)
{
    const std::string menu = method == 0 ? "Menu" : "Menu#" + std::to_string(method);
    return {"Scene/account-wallet-dialog/Node/Node/Node/" + menu + "/recharge-method-" + std::to_string(method) +
                "/Label",
            rendertest::LegibilityKind::LowContrast,
            "the design's dark caption of an unselected button on the selected button's picture"};
}

class WalletTest : public ScreenshotTest {
protected:
    // The operator switches are the stand-in's, shared by the whole program; the top-up keys are
    // the process's user defaults.
    void SetUp() override
    {
        ScreenshotTest::SetUp();
        _switches = server().admin().walletSwitches();
    }
    void TearDown() override
    {
        // The QR images come over the gateway's HTTP client (and its trust): none is left in flight.
        drainHttp();
        server().admin().setWalletSwitches(_switches);
        server().admin().setWalletGatewayMaintenance(false);
        server().admin().setWalletBankAvailable("CTG", true);
        forgetTopUpKeys();
        ScreenshotTest::TearDown();
    }
    void forgetTopUpKeys()
    {
        const int64_t account = api().session().accountId;
        auto* store = cocos2d::UserDefault::getInstance();
        store->deleteValueForKey(qarn::payment::AccountWalletDialog::pendingKey(account).c_str());
        store->deleteValueForKey(qarn::payment::AccountWalletDialog::resumeKey(account).c_str());
        store->flush();
    }
    // Every HTTP response sent so far has been delivered once one sent after them has.
    void drainHttp()
    {
        bool done = false;
        auto* request = new cocos2d::network::HttpRequest();
        request->setRequestType(cocos2d::network::HttpRequest::Type::GET);
        request->setUrl(server().baseUrl() + "/wallet/qr/drain.png");
        request->setResponseCallback([&done](cocos2d::network::HttpClient*, cocos2d::network::HttpResponse*) {
            done = true;
        });
        cocos2d::network::HttpClient::getInstance()->send(request);
        request->release();
        EXPECT_TRUE(pump([&] { return done; }));
        harness.step();
    }
    static std::string stored(const std::string& key)
    {
        return cocos2d::UserDefault::getInstance()->getStringForKey(key.c_str());
    }
    WalletProbe* probeOnScene(const std::string& reply = std::string())
    {
        WalletProbe* probe = WalletProbe::make(api().session().profile);
        if (probe == nullptr)
            return nullptr;
        scene->addChild(probe, 100);
        harness.step();
        if (!reply.empty())
            probe->feed(reply);
        return probe;
    }
    // A shown wallet whose first state and order requests have answered.
    qarn::payment::AccountWalletDialog* showWallet()
    {
        auto* wallet = qarn::payment::AccountWalletDialog::create(api().session().profile, {});
        if (wallet == nullptr)
            return nullptr;
        wallet->show(scene, 100);
        advance(0.4f);
        EXPECT_TRUE(pump([&] { return !wallet->walletBusy(); }));
        EXPECT_TRUE(settle());
        return wallet;
    }
    void creditWallet(int64_t amount)
    {
        EXPECT_FALSE(server().admin().creditWallet(api().session().accountId, amount).empty());
    }

    static cocos2d::ui::TextField* amountField(cocos2d::Node* wallet)
    {
        return dynamic_cast<cocos2d::ui::TextField*>(find(wallet, "exchange-amount"));
    }
    void typeAmount(cocos2d::Node* wallet, const std::string& text)
    {
        cocos2d::ui::TextField* field = amountField(wallet);
        ASSERT_NE(field, nullptr);
        field->attachWithIME();
        harness.step();
        cocos2d::IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
        harness.step();
    }
    void submit(cocos2d::Node* wallet)
    {
        auto* button = dynamic_cast<cocos2d::ui::Button*>(find(wallet, "exchange-submit"));
        ASSERT_NE(button, nullptr);
        const cocos2d::Vec2 centre = button->getParent()->convertToWorldSpace(button->getPosition());
        harness.touchBegan(centre);
        harness.touchEnded(centre);
        harness.step();
    }
    static qarn::ui::ItemQuantityDialog* confirmation(cocos2d::Node* wallet)
    {
        return dynamic_cast<qarn::ui::ItemQuantityDialog*>(wallet->getChildByName("wallet-confirm"));
    }
    void confirm(cocos2d::Node* wallet)
    {
        qarn::ui::ItemQuantityDialog* dialog = confirmation(wallet);
        ASSERT_NE(dialog, nullptr);
        auto* button = dynamic_cast<cocos2d::MenuItem*>(find(dialog, "item-quantity-confirm"));
        ASSERT_NE(button, nullptr);
        button->activate();
        advance(0.5f);
    }
    void tap(cocos2d::Node* root, const std::string& name)
    {
        auto* item = dynamic_cast<cocos2d::MenuItem*>(find(root, name));
        ASSERT_NE(item, nullptr) << name;
        item->activate();
        harness.step();
    }

    // The payloads of the "wallet.execute" requests that went out with this action.
    std::vector<rapidjson::Document> walletRequests(const std::string& action) const
    {
        std::vector<rapidjson::Document> out;
        for (std::size_t i = 0; i < transport->sent.size(); ++i) {
            if (transport->sent[i] != "wallet.execute")
                continue;
            rapidjson::Document d;
            d.Parse(transport->bodies[i].c_str());
            rapidjson::Document payload;
            payload.CopyFrom(d.HasMember("payload") ? d["payload"] : d, payload.GetAllocator());
            if (payload.HasMember("action") && action == payload["action"].GetString())
                out.push_back(std::move(payload));
        }
        return out;
    }

private:
    qarn::server::WalletSwitches _switches;
};

} // namespace shoptest
