// The bank-transfer order requests of the wallet dialog and the handling of their common reply:
// receiving banks, the history page, and the order with its states and the keys kept across runs.
#include <chrono>
#include <random>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "AccountWalletDialog.h"
#include "WalletTopUp.h"
#include "base/CCUserDefault.h"
#include "core/SafeRef.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/UIScrollView.h"
#include "ui/WaitingOverlays.h"

namespace qarn::payment {
namespace {

// Showing and clearing the waiting overlay have to use the same key.
constexpr const char* kSePayLoading = "sepay-loading";
// Sent with each request and also used to pick this bank's entry out of the reply's "banks" array.
constexpr const char* kBankKey = "CTG";

network::GameApiClient& api() { return network::GameApiClient::instance(); }

// UserDefault gives an empty string for a key that was never set, so here empty stands for
// "nothing stored".
std::string storedString(const std::string& key)
{
    return cocos2d::UserDefault::getInstance()->getStringForKey(key.c_str());
}

} // namespace

// This key outlives an expired order and goes only when a payment is credited, so an order paid
// after it expired is still recognised by its code. The resume key is dropped in both cases.
std::string AccountWalletDialog::pendingKey(int64_t accountId) { return "sepay-pending-" + std::to_string(accountId); }

std::string AccountWalletDialog::resumeKey(int64_t accountId) { return "sepay-resume-" + std::to_string(accountId); }

bool AccountWalletDialog::hasPendingPayment(int64_t accountId) { return !storedString(resumeKey(accountId)).empty(); }

double AccountWalletDialog::monotonicNow() const
{
    // An injected clock comes first. Otherwise the steady clock is used, so changing the device's
    // time neither shortens nor stretches a back-off.
    if (_monotonicClock)
        return _monotonicClock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void AccountWalletDialog::refreshSePay(bool create)
{
    if (previewMode() || !isRunning() || _sePayBusy)
        return;
    // The back-off holds back polls only; an order the player confirmed goes out at once.
    if (!create && monotonicNow() < _sePayNextPollAt)
        return;
    _sePayBusy = true;
    if (create)
        ui::showCharacterInspectionWaiting(this, kSePayLoading);
    // Records what was asked, as tab, page and account can change before the reply comes.
    // onSePayReply() judges the reply against this copy.
    SePayRequest request;
    request.accountId = _profile.accountId;
    request.create = create;
    request.generation = _requestGeneration;
    request.history = !create && _selectedTab == 2;
    request.cursor = _historyCursors.empty() ? 0 : _historyCursors.back();
    const char* action = create ? "sepay-create" : request.history ? "sepay-history" : "sepay-state";
    memory::SafeRef<AccountWalletDialog> self(this);
    // The cursor is -1 for requests without history, because 0 already stands for the first page.
    api().walletExecute(action, create ? _selectedAmount : 0, request.history ? request.cursor : -1, kBankKey,
                        [self, request](bool ok, const std::string& body, const network::ApiError&) {
                            self->onSePayReply(request, ok, body);
                        });
}

void AccountWalletDialog::sePayHistoryFailed(const SePayRequest& request)
{
    if (!request.history)
        return;
    _historyError = true;
    // A page that was loaded earlier stays on screen; the view is redrawn only when there is no
    // list to show.
    if (_selectedTab == 2 && !_historyLoaded)
        rebuild();
}

void AccountWalletDialog::onSePayReply(const SePayRequest& request, bool ok, const std::string& body)
{
    using localization::PaymentTextKey;
    // A reply from an older generation leaves before the busy flag is cleared, since that flag may
    // by now belong to a newer request.
    if (request.generation != _requestGeneration)
        return;
    _sePayBusy = false;
    ui::clearCharacterInspectionWaiting(this, kSePayLoading);
    // The player may have changed account while waiting, and this order must not be stored or
    // shown under another one.
    if (!isRunning() || api().session().accountId != request.accountId)
        return;
    if (!ok) {
        _sePayFailures = std::min(kTopUpMaxFailures, _sePayFailures + 1);
        uint32_t jitter = 0;
        if (_jitter) {
            jitter = _jitter();
        } else {
            static thread_local std::minstd_rand source(std::random_device{}());
            jitter = static_cast<uint32_t>(source());
        }
        // The count was raised just above, so the first failure waits 20 seconds plus a jitter of
        // 0 to 0.999. The jitter keeps clients that failed together from all coming back together.
        _sePayNextPollAt = monotonicNow() + sePayBackoffSeconds(_sePayFailures) + (jitter % 1000) / 1000.0;
        sePayHistoryFailed(request);
        if (request.create)
            notice(localization::paymentText(PaymentTextKey::CreateFailed));
        return;
    }
    _sePayFailures = 0;
    _sePayNextPollAt = 0;
    rapidjson::Document d;
    d.Parse(body.c_str(), body.size());
    // "order" has to be present but may be null, which is handled further down as having no order.
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("order")) {
        sePayHistoryFailed(request);
        return;
    }

    bool bankChanged = false;
    if (const auto banks = d.FindMember("banks"); banks != d.MemberEnd() && banks->value.IsArray()) {
        for (const auto& bank : banks->value.GetArray()) {
            if (!bank.IsObject())
                continue;
            const auto key = bank.FindMember("key");
            const auto available = bank.FindMember("available");
            if (key == bank.MemberEnd() || !key->value.IsString() || available == bank.MemberEnd() ||
                !available->value.IsBool())
                continue;
            if (std::string(key->value.GetString()) == kBankKey) {
                // Compared before the value is overwritten on the next line, or a change would
                // never be noticed.
                bankChanged = bankChanged || _availability.vietinBank != available->value.GetBool();
                _availability.vietinBank = available->value.GetBool();
            }
        }
    }

    if (request.history) {
        std::vector<WalletRechargeHistoryRecord> records;
        const auto history = d.FindMember("history");
        // The player may have turned the page meanwhile, so only a reply for the cursor now on top
        // of the stack is accepted.
        const bool onTop = !_historyCursors.empty() && request.cursor == _historyCursors.back();
        if (!onTop || history == d.MemberEnd() || !readTopUpHistory(history->value, &records)) {
            sePayHistoryFailed(request);
            return;
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // The page is turned back into text so that it can be compared with the last one; an
        // unchanged page then needs no redraw.
        history->value.Accept(writer);
        const std::string json(buffer.GetString(), buffer.GetSize());
        const auto moreMember = d.FindMember("historyHasMore");
        const bool more = moreMember != d.MemberEnd() && moreMember->value.IsBool() && moreMember->value.GetBool();
        const bool changed = !_historyLoaded || json != _historyJson || _historyHasMore != more;
        // rebuild() keeps the list's scroll position itself when a page was loaded.
        _historyRecords = std::move(records);
        _historyJson = json;
        _historyLoaded = true;
        _historyError = false;
        const auto next = d.FindMember("historyNextCursor");
        _historyNextCursor = next != d.MemberEnd() && next->value.IsInt64() ? next->value.GetInt64() : 0;
        // Without a positive cursor the next page could not be asked for, so none is offered.
        _historyHasMore = more && _historyNextCursor > 0;
        if (_selectedTab == 2 && changed)
            rebuild();
    }

    const auto& orderValue = d["order"];
    // Fetches the history when the tab was opened during another request. History replies are left
    // out, or a failed page would ask for itself again without end.
    const auto followUp = [this, &request] {
        if (!request.history && _selectedTab == 2 && !_historyLoaded)
            refreshSePay(false);
    };
    if (!orderValue.IsObject()) {
        if (bankChanged)
            rebuild();
        followUp();
        return;
    }
    TopUpOrder order;
    if (!readTopUpOrder(orderValue, &order))
        return;

    cocos2d::UserDefault* store = cocos2d::UserDefault::getInstance();
    const int64_t account = request.accountId;
    // This and the next two values compare with the previous state, so they have to be taken
    // before _orderStatus and _orderShown are overwritten.
    const bool statusChanged = (order.status == "pending" && order.code != _orderCode) || _orderStatus != order.status;
    const bool wasShown = _orderShown;
    // True for an order this dialog saw pending or whose code is in the store, so an old order
    // that merely turns up in a reply brings no success or expiry message.
    const bool tracked = _orderStatus == "pending" || storedString(pendingKey(account)) == order.code;
    _orderStatus = order.status;

    if (order.status == "pending") {
        // Writes only when something differs, which spares a flush on each poll of the same order.
        if (storedString(pendingKey(account)) != order.code || !hasPendingPayment(account)) {
            store->setStringForKey(pendingKey(account).c_str(), order.code);
            store->setStringForKey(resumeKey(account).c_str(), order.code);
            store->flush();
        }
        _orderCode = order.code;
        _orderQrUrl = order.qrUrl;
        _orderReceiver = order.receiver;
        _orderHolder = order.holder;
        _orderBank = order.bank;
        _orderExpiresAt = order.expiresAt;
        // The cast cannot overflow: readTopUpOrder() caps the amount at 1,000,000,000, below the
        // 32-bit limit of 2,147,483,647.
        _selectedAmount = static_cast<int32_t>(order.amount);
        _orderAmount = order.amount;
        _bonusPercent = order.bonusPercent;
        if (order.hasRemainingSeconds)
            _orderRemainingSeconds = order.remainingSeconds;
        _availability.autoRecharge = true;
        // A new order brings the player to its view from wherever they are, while a poll shows it
        // only if the recharge tab is already open.
        if (request.create) {
            _selectedTab = 0;
            _rechargeMethod = 1;
            _orderShown = true;
        } else if (_selectedTab == 0) {
            _rechargeMethod = 1;
            _orderShown = true;
        }
    } else {
        _orderCode.clear();
        _orderQrUrl.clear();
        _orderShown = false;
        if (tracked && order.status == "paid" && order.hasReceived && order.received > 0) {
            // With both keys gone and the status now "paid", the next reply about this order is no
            // longer tracked, so the success is shown once.
            store->deleteValueForKey(pendingKey(account).c_str());
            store->deleteValueForKey(resumeKey(account).c_str());
            store->flush();
            showPaymentSuccess(order.received);
        } else if (tracked && order.status == "expired") {
            store->deleteValueForKey(resumeKey(account).c_str());
            store->flush();
            // Keeps the notice from coming back with each poll that still reports the expired
            // order.
            if (statusChanged || wasShown)
                notice(localization::paymentText(PaymentTextKey::OrderExpired));
        }
        if (tracked && statusChanged)
            refreshWallet();
    }
    if (statusChanged || request.create || bankChanged || _orderShown != wasShown)
        rebuild();
    followUp();
}

} // namespace qarn::payment
