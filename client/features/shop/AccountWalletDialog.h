#pragma once
// The player's account wallet: a VND balance topped up with real money and exchanged for diamonds,
// with the recharge, exchange and history tabs. All numbers come from "wallet.execute"; while the
// dialog is shown it asks for the wallet state every 10 s and redraws only when the terms, the
// balance or the revision changed. A non-empty texture loader selects preview mode (sample data,
// no requests). Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WalletDialogKit.h"
#include "WalletItems.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"

namespace qarn::payment {

// The wallet state as the action "state" answers it; `readWalletState` fills it.
struct WalletState {
    int64_t balanceVnd = 0;
    int64_t totalRechargedVnd = 0;
    int64_t totalExchangedVnd = 0;
    int64_t revision = 0;
    int64_t vndUnit = 1;
    int64_t diamondUnit = 1;
    int64_t minAmount = 0;
    int64_t maxAmount = 0;
    std::string configurationToken;
    bool enabled = false;
    std::vector<WalletPackageRecord> packages;
};

class AccountWalletDialog : public WalletDialogKit {
public:
    static constexpr const char* kNodeName = "account-wallet-dialog";
    static constexpr const char* kRefreshKey = "wallet-refresh";
    static constexpr const char* kCreditStepKey = "payment-balance-after-credit";
    static constexpr const char* kConfirmName = "wallet-confirm";
    static constexpr const char* kLoadingName = "wallet-loading";
    static constexpr float kRefreshSeconds = 10.f;
    static constexpr int kMaxPackages = 50;
    static constexpr int kAmountMaxLength = 12;

    struct Availability {
        bool exchange = true;
        bool cardRecharge = true;
        bool autoRecharge = true;
        bool slowRecharge = true;
        bool vietinBank = true;
    };

    // Null when the base dialog cannot initialise.
    static AccountWalletDialog* create(const network::CharacterProfile& profile, WalletTextureLoader textureLoader);

    void show(cocos2d::Node* parent, int z) override;
    // Refused while a wallet request is in flight: nothing closes and the callback never runs.
    void dismiss(const std::function<void()>& callback) override;
    void setupUi() override;
    void onDismissed() override;

    void showExchange();
    void rebuild();
    void refreshWallet();
    void resetDefaults();
    std::string summaryBalanceText() const;
    std::string summaryRechargedText() const;
    std::string summaryExchangedText() const;
    void showItemDetail(const WalletItemData& item);
    void closeItemDetail();
    void notice(const std::string& text);
    // Checks the amount against the last state and opens the confirmation.
    void requestExchange(int64_t amount);

    bool isAllRechargeInMaintenance() const;
    // 0, 1 or 2: the lowest available recharge method; -1 when none is.
    int preferredRechargeMethod() const;
    void applyMaintenanceSelection();
    // One bank-transfer order request: a create for `selectedAmount`, else the order state, or the
    // history page on the history tab. Not sent in preview mode, while another is in flight, or
    // (unless a create) before the back-off after failures has passed.
    void refreshSePay(bool create);
    // Whether the user defaults keep an order of the account to come back to.
    static bool hasPendingPayment(int64_t accountId);
    static std::string pendingKey(int64_t accountId);
    static std::string resumeKey(int64_t accountId);

    // The order card on the recharge tab: live with the QR image, or static.
    void buildOrderPreview();
    // The enlarged QR over the whole dialog; nothing without a texture or an address, or when open.
    void showQrImagePreview(cocos2d::Texture2D* texture);
    // The overlay of a credited order, once until it has gone.
    void showPaymentSuccess(int64_t credited);

    // Read by callers and tests.
    int32_t selectedTab() const { return _selectedTab; }
    int32_t rechargeMethod() const { return _rechargeMethod; }
    int32_t selectedAmount() const { return _selectedAmount; }
    bool walletBusy() const { return _walletBusy; }
    bool walletLoaded() const { return _walletLoaded; }
    int64_t balanceVnd() const { return _balanceVnd; }
    int64_t revision() const { return _revision; }
    const std::string& configurationToken() const { return _configurationToken; }
    const Availability& availability() const { return _availability; }
    const std::vector<WalletPackageRecord>& packages() const { return _packages; }
    const network::CharacterProfile& profile() const { return _profile; }
    int64_t requestGeneration() const { return _requestGeneration; }
    // Raised by every redraw; tells a redraw from a screen left as it was.
    int64_t rebuildCount() const { return _rebuildCount; }
    const std::string& orderCode() const { return _orderCode; }
    const std::string& orderStatus() const { return _orderStatus; }
    const std::string& orderQrUrl() const { return _orderQrUrl; }
    int64_t orderAmount() const { return _orderAmount; }
    int32_t bonusPercent() const { return _bonusPercent; }
    int32_t orderRemainingSeconds() const { return _orderRemainingSeconds; }
    bool orderShown() const { return _orderShown; }
    bool sePayBusy() const { return _sePayBusy; }
    int32_t sePayFailures() const { return _sePayFailures; }
    double sePayNextPollAt() const { return _sePayNextPollAt; }
    bool historyError() const { return _historyError; }
    bool historyLoaded() const { return _historyLoaded; }
    const std::vector<WalletRechargeHistoryRecord>& historyRecords() const { return _historyRecords; }

protected:
    AccountWalletDialog() = default;
    bool initWallet(const network::CharacterProfile& profile, WalletTextureLoader textureLoader);

    void mainTab(int index, const std::string& iconImage, const cocos2d::Vec2& position);
    void selectTab(int index);
    void selectMethod(int method);
    bool methodAvailable(int method) const;
    void buildRechargeTab();
    void buildExchangeMaintenance();
    void buildExchange();
    void buildHistory();
    void submitAmountField();
    void submitExchange(int64_t amount, const std::string& configurationToken, int64_t revision);
    // The reply of a state request made under `generation` for `accountId`.
    void onWalletState(int64_t generation, int64_t accountId, bool ok, const std::string& body,
                       const network::ApiError& error);
    void onExchangeReply(int64_t accountId, bool ok, const network::ApiError& error);
    bool previewMode() const { return static_cast<bool>(_textureLoader); }
    void registerBackKey();
    // A scroll list of rows at the tab's list place, named `name`.
    void addRowList(const std::string& name, const std::vector<WalletItemData>& items, bool withAction);

    // Top-up: what an order request remembers for its reply.
    struct SePayRequest {
        int64_t accountId = 0;
        bool create = false;
        int64_t generation = 0;
        bool history = false;
        int64_t cursor = 0;
    };
    void onSePayReply(const SePayRequest& request, bool ok, const std::string& body);
    void sePayHistoryFailed(const SePayRequest& request);
    // The monotonic clock in seconds; tests step their own.
    double monotonicNow() const;
    std::function<double()> _monotonicClock;
    // The jitter after a failure, below 1000 ms.
    std::function<uint32_t()> _jitter;
    void buildCard();
    void buildBank();
    void telcoCard(int index, const std::string& logoImage, const cocos2d::Rect& logoRegion,
                   const cocos2d::Vec2& position, const cocos2d::Size& size);
    void bankCard(int index, const std::string& name, const std::string& statusLine, const cocos2d::Color3B& accent,
                  const cocos2d::Vec2& position, const cocos2d::Size& size, bool available);
    void amountChoices(float y);
    void submitCard();
    void submitBank();
    void buildStaticOrderCard();
    void buildLiveOrderCard();
    void fetchQrImage(cocos2d::Node* holder);
    void openQrDownload();
    // Whether the order's QR address may be fetched or opened; the extra hosts are read once.
    bool qrAllowed(const std::string& url);
    std::vector<std::string> _qrImageHosts;
    bool _qrImageHostsRead = false;
    // The live bank-transfer order.
    std::string _orderQrUrl, _orderCode, _orderReceiver, _orderHolder, _orderBank, _orderStatus, _orderExpiresAt;
    bool _sePayBusy = false;
    int32_t _orderRemainingSeconds = 0;
    int64_t _orderAmount = 0;
    int32_t _sePayFailures = 0;
    double _sePayNextPollAt = 0;
    std::vector<int64_t> _historyCursors{0};
    int64_t _historyNextCursor = 0;
    bool _historyHasMore = false;
    bool _historyError = false;
    std::string _historyJson;
    int64_t _requestGeneration = 0;
    network::CharacterProfile _profile;
    cocos2d::Node* _panelNode = nullptr;
    cocos2d::Node* _tabNode = nullptr;
    cocos2d::Node* _detailNode = nullptr;
    int32_t _selectedTab = 0;
    int32_t _rechargeMethod = 0;
    int32_t _selectedBank = 0;
    int32_t _selectedTelco = 0;
    int32_t _selectedAmount = 20000;
    bool _orderShown = false;
    bool _needsReset = false;
    bool _walletLoaded = false;
    bool _walletBusy = false;
    bool _walletRefreshAgain = false;
    int32_t _bonusPercent = 0;
    std::shared_ptr<int> _lifetimeToken = std::make_shared<int>(0);
    int64_t _revision = -1;
    int64_t _vndUnit = 1000;
    int64_t _diamondUnit = 10;
    int64_t _minAmount = 1000;
    int64_t _maxAmount = 100000000;
    std::string _configurationToken;
    int64_t _balanceVnd = 0;
    int64_t _totalRechargedVnd = 0;
    int64_t _totalExchangedVnd = 0;
    bool _historyLoaded = false;
    Availability _availability;
    std::vector<WalletPackageRecord> _packages;
    std::vector<WalletRechargeHistoryRecord> _historyRecords;
    int64_t _rebuildCount = 0;
};

// Reads a state reply by every rule, in order; false (and `out` untouched) when one is broken.
bool readWalletState(const std::string& text, WalletState* out);
// The method flags a state reply names ("maintenance" object, else "methods" array); members
// the reply does not name keep their values.
void readRechargeAvailability(const std::string& text, AccountWalletDialog::Availability* availability);
// How many reply texts the wallet's readers have parsed in this process; repeated work shows here.
int64_t walletReplyParseCount();

} // namespace qarn::payment
