// Claiming one activity from the hub: the VIP confirmation, the request id kept per claim key, the
// request and both branches of its reply.
#include <cstdio>
#include <random>

#include "2d/CCSprite.h"
#include "ActivityDialog.h"
#include "core/PlayerDataStore.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/ActivityCard.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameNotification.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;

namespace qarn::activity {

void showActivityToast(cocos2d::Node* host, const std::string& message)
{
    ui::GameNotification::show(host, message, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, 0.f));
}

// Only fills in the content and creates the dialog; no host is passed in, so the caller has to
// attach the result.
AssetUpdateDialog* createActivityConfirmation(const std::string& title, const std::string& message,
                                              const std::string& actionText, const std::string& cancelText,
                                              std::function<void()> onAction, std::function<void()> onCancel)
{
    AssetUpdateDialog::Content content;
    content.title = title;
    content.message = message;
    content.actionText = actionText;
    content.cancelText = cancelText;
    content.gameConfirmationStyle = true;
    content.defaultCaptionAssets = true;
    return AssetUpdateDialog::create(content, std::move(onAction), std::move(onCancel));
}

// Tells finishClaim whether a failed claim is final. A 4xx status is, except 408 and 429, where
// the same request may still succeed later: 409 gives true, while 429, 503 and a status of 0 give
// false.
bool settledFailure(const network::ApiError& error)
{
    const int64_t status = error.httpStatus;
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

// Builds a random version 4 UUID in lower-case hex from sixteen draws, using the low 8 bits of
// each. The source is passed in, so a draw function that repeats its sequence repeats the id.
std::string makeRequestId(const std::function<uint32_t()>& draw)
{
    unsigned char bytes[16];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(draw() & 0xFFu);
    // The high half of byte 6 holds the UUID version and must be 4: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 hold the UUID variant and must be binary 10: 0xFF becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the terminating zero make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string makeRequestId()
{
    // The lambda borrows the device by reference, which works because all the draws finish before
    // this function returns.
    std::random_device device;
    return makeRequestId([&device] { return static_cast<uint32_t>(device()); });
}

// Sends most activities straight to submitActivity; a VIP milestone first needs a yes in a
// confirmation dialog, whose handler then makes the same call.
void ActivityDialog::claimActivity(const network::DailyActivity& activity)
{
    if (activity.kind != "vip_milestone") {
        submitActivity(activity);
        return;
    }
    // The lookup by name stops a second tap from stacking another confirmation on the open one.
    if (_submitting || !activity.canClaim || getChildByName("vip-confirm"))
        return;
    ui::QuantityDialogParams params;
    params.mode = static_cast<int32_t>(ui::QuantityDialogMode::Confirm);
    params.message = activity.description;
    params.currencyIcon = "/assets/imgs/img9972.bin";
    // The hub holds the token, so the weak copy expires once the hub is destroyed. The handler has
    // to test it before isRunning(), which already reads through this. The activity is captured by
    // value because the caller's reference may be gone by the time the player answers.
    std::weak_ptr<int> token = _lifetimeToken;
    params.onConfirm = [this, token, activity](int32_t) {
        if (!token.expired() && isRunning())
            submitActivity(activity);
    };
    auto* confirm = ui::ItemQuantityDialog::create(
        params, [this](const std::string& path) { return loadTexture(path); }, nullptr, nullptr);
    if (!confirm)
        return;
    // This is the name the guard above searches for among the hub's children.
    confirm->setName("vip-confirm");
    addChild(confirm, 1000);
    confirm->present();
}

// Finds the button by node names, so it does nothing when the current tab has no activity list or
// no card for this id. A disabled button ignores touches and its picture is dimmed to 150 of 255,
// about 59 percent.
void ActivityDialog::setClaimButtonEnabled(const std::string& activityId, bool enabled)
{
    if (!_activityList)
        return;
    Node* card = _activityList->getInnerContainer()->getChildByName("activity-card-" + activityId);
    if (!card)
        return;
    if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(card->getChildByName("activity-claim-button"))) {
        button->setTouchEnabled(enabled);
        if (Node* visual = button->getChildByName("activity-claim-visual"))
            visual->setOpacity(enabled ? 255 : 150);
    }
}

// Starts one claim at a time: the button is disabled at once, and finishClaim ends the change when
// the reply comes.
void ActivityDialog::submitActivity(const network::DailyActivity& activity)
{
    if (_submitting || !activity.canClaim)
        return;
    beginChange();
    setClaimButtonEnabled(activity.activityId, false);
    // The business date is part of the key, so the same activity claimed on another date gets a
    // request id of its own.
    const std::string key = activity.activityId + ":" + activity.businessDate;
    // operator[] adds an empty string for a new key. A non-empty one is left from an attempt
    // without a final answer and is sent again unchanged, so the repeat carries the same id as the
    // first try.
    std::string& requestId = _claimRequestIds[key];
    if (requestId.empty())
        requestId = _requestIdDraw ? makeRequestId(_requestIdDraw) : makeRequestId();
    // The callback keeps these copies because the activity reference need not last until the
    // reply.
    const int64_t account = _profile.accountId;
    const std::string activityId = activity.activityId;
    const std::string businessDate = activity.businessDate;
    // The callback holds a bare this, so the extra reference keeps the hub alive until the reply.
    // The matching release() must stay the callback's last statement, since it may destroy the
    // hub.
    retain();
    _api->claimActivity(account, activity, requestId,
                        [this, account, key, activityId, businessDate](bool ok, const network::ApiError& error) {
                            // Another character's claim only lets the hub go.
                            if (account == _profile.accountId)
                                finishClaim(ok, error, key, activityId, businessDate);
                            release();
                        });
}

void ActivityDialog::finishClaim(bool ok, const network::ApiError& error, const std::string& key,
                                 const std::string& activityId, const std::string& businessDate)
{
    endChange();
    // After success or a final refusal the next claim starts with a new id; after a timeout, 429
    // or 5xx the id stays for the retry.
    if (ok || settledFailure(error))
        _claimRequestIds.erase(key);
    // A reply can arrive while the hub is hidden. The stored state is still updated then, but no
    // tab is rebuilt and no notification appears.
    const bool shown = isRunning() && isVisible();
    if (!ok) {
        setClaimButtonEnabled(activityId, true);
        if (shown)
            ui::GameNotification::show(this, error.displayMessage(), ui::GameNotification::Options());
        return;
    }
    if (_hasActivityState) {
        // A listed activity must match on id and date, whereas the milestones below match on id
        // alone.
        for (network::DailyActivity& a : _activityState.activities) {
            if (a.activityId == activityId && a.businessDate == businessDate) {
                a.claimed = true;
                a.canClaim = false;
                break;
            }
        }
        // There is no break here, so each seven-day milestone with this id is marked.
        for (network::DailyActivity& m : _activityState.sevenDayLogin.milestones) {
            if (m.activityId == activityId) {
                m.claimed = true;
                m.canClaim = false;
            }
        }
        for (network::DailyActivity& m : _activityState.checkIn.milestones) {
            if (m.activityId == activityId) {
                m.claimed = true;
                m.canClaim = false;
                break;
            }
        }
        updateBadgesFromState();
    }
    if (shown) {
        // Runs after the flags above are set. Switching to the tab that is already active is
        // deliberate: switchTab throws the content away and builds it again.
        switch (_activeTab) {
        case ActivityTab::SevenDay:
        case ActivityTab::Gifts:
        case ActivityTab::EventGifts:
            switchTab(_activeTab);
            refreshActivities();
            break;
        case ActivityTab::CheckIn:
            closeCheckInMilestoneDialog();
            switchTab(ActivityTab::CheckIn);
            refreshActivities();
            break;
        default: break;
        }
    }
    // The request has committed the new character; another account's copy is not this hub's.
    network::CharacterProfile committed = store::PlayerDataStore::instance().profile();
    if (committed.accountId == _profile.accountId)
        _profile = std::move(committed);
    if (shown)
        ui::GameNotification::show(this, localization::localVi[localization::vi::kActivityClaimSucceeded],
                                   ui::GameNotification::Options());
}

void ActivityDialog::showItemInfo(const ActivityRewardIcon& reward)
{
    ui::showRewardInfo(this, reward.templateId, reward.itemType, reward.isPet, reward.rankId, reward.iconPath,
                       reward.name);
}

} // namespace qarn::activity
