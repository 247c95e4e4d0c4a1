// The quest board's requests and their mailbox: one request at a time, its answer taken in a frame
// of its own (after a claim's waiting animation), and the new list applied in place or rebuilt.
#include "lobby/dialogs/QuestDialog.h"

#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::quest {

namespace vi = localization::vi;
using threading::CocosThread;

// Starts a fetch, or a claim when claim is true; key matters only for a claim. The call is ignored
// while a mailbox exists, while the dialog is closing, or before a positive account id is set, so
// a follow-up request has to wait until pumpReply has emptied the mailbox.
void QuestDialog::requestState(bool claim, const std::string& key)
{
    if (_reply || _closing || _accountId <= 0)
        return;
    _reply = std::make_shared<Reply>();
    if (claim)
        showWaiting();
    // Runs after the mailbox is created, so the cards are refreshed with replyPending() already
    // true.
    updateAllCards();
    std::weak_ptr<Reply> weak = _reply;
    // Holds the mailbox weakly and no pointer to the dialog, so an answer that arrives after
    // dropReply finds nothing to write to. If a second answer came for the same mailbox, the ready
    // flag would keep the first.
    auto done = [weak](bool success, const network::QuestState& state, const network::ApiError& error) {
        std::shared_ptr<Reply> reply = weak.lock();
        if (!reply)
            return;
        std::lock_guard<std::mutex> lock(reply->mutex);
        if (reply->ready)
            return;
        reply->success = success;
        reply->state = state;
        reply->error = error;
        reply->ready = true;
    };
    auto& api = network::GameApiClient::instance();
    if (claim)
        api.claimQuest(_accountId, key, _businessDate, done);
    else
        api.getQuests(_accountId, done);
}

// Needs _reply to be set, because the animation's hold is written into it. The layer carries
// kWaitingName so that dropReply can find and remove it.
void QuestDialog::showWaiting()
{
    const ui::ViewportLayout view = ui::currentViewport();
    auto* overlay = cocos2d::ui::Layout::create();
    overlay->setName(kWaitingName);
    overlay->setContentSize(view.visible.size);
    overlay->setPosition(view.visible.origin);
    overlay->setTouchEnabled(false);
    addChild(overlay, 100);

    // The centre is taken in world space because the panel and the overlay are separate branches
    // of the tree; it is converted to the overlay's own space when the player is placed.
    cocos2d::Vec2 centre;
    if (cocos2d::Node* background = _panel->getChildByName("quest-background")) {
        const cocos2d::Size size = background->getContentSize();
        centre = background->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    } else {
        centre = _panel->convertToWorldSpace(cocos2d::Vec2::ZERO);
    }

    std::string error;
    // Three sources are tried in turn: the preloaded animation, the remote assets, then the
    // bootstrap assets.
    animation::BinAnimationPlayer* player =
        animation::BinAnimationPlayer::createPreloadedByLogicalPath(kWaitingAnimationPath, &error);
    if (!player) {
        assets::MaterializedAsset asset;
        bool have =
            assets::RemoteAssetManager::instance().materializeByLogicalPath(kWaitingAnimationPath, &asset, &error);
        if (!have) {
            error.clear();
            have = assets::BootstrapAssetManager::instance().materializeByLogicalPath(kWaitingAnimationPath, &asset,
                                                                                      &error);
        }
        if (have)
            player = animation::BinAnimationPlayer::create(asset, &error);
    }
    if (!player)
        return;
    // The answer is held back only once a player exists that can let it go again. Without one,
    // release keeps its default of true and the answer is taken as soon as it is ready.
    _reply->release = false;
    player->setDisplaySize(cocos2d::Size(190.f, 190.f));
    // Looping is off so that the animation comes to an end and its completion callback can lift
    // the hold.
    player->setLoop(false);
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    std::weak_ptr<Reply> weak = _reply;
    player->setCompletionCallback([weak] {
        if (std::shared_ptr<Reply> reply = weak.lock()) {
            std::lock_guard<std::mutex> lock(reply->mutex);
            reply->release = true;
        }
    });
    player->setPosition(overlay->convertToNodeSpace(centre) - player->getVisibleBoundsCenterOffset());
    overlay->addChild(player);
}

void QuestDialog::dropReply()
{
    _reply.reset();
    removeChildByName(kWaitingName);
}

void QuestDialog::update(float)
{
    if (!CocosThread::require("QuestDialog::update"))
        return;
    pumpReply();
    // _closing is tested again here because pumpReply can run the state callback, which may have
    // dismissed the dialog.
    if (!_closing)
        renderVisibleRows();
}

// Takes the answer once it is both ready and released. Until then, or while the node is not
// running, it stays in the mailbox for a later frame.
void QuestDialog::pumpReply()
{
    if (!_reply || _closing || !isRunning())
        return;
    bool success = false;
    network::QuestState state;
    network::ApiError error;
    {
        // The answer is copied out in a scope of its own, so the lock is gone before dropReply
        // lets go of the mailbox that owns the mutex.
        std::lock_guard<std::mutex> lock(_reply->mutex);
        if (!_reply->ready || !_reply->release)
            return;
        success = _reply->success;
        state = _reply->state;
        error = _reply->error;
    }
    // The mailbox goes first: with _reply still set, any request made from here on, by a callback
    // or by the day change below, would be ignored.
    dropReply();
    if (success) {
        applyState(state);
        return;
    }
    updateAllCards();
    ui::GameNotification::show(
        this, error.message.empty() ? std::string(localization::localVi[vi::kActionFailed]) : error.message,
        ui::GameNotification::Options(0, 2.6f, 0.f));
    // A claim carries _businessDate, so a changed day calls for a fresh list, whose applyState
    // stores the new date.
    if (error.code == "QUEST_DAY_CHANGED")
        requestState(false, "");
}

// Unknown words fall back to the first value: a kind other than "once" becomes daily, and a status
// other than "claimed" or "ready" becomes waiting.
std::vector<QuestEntry> QuestDialog::entriesOf(const network::QuestState& state)
{
    std::vector<QuestEntry> entries;
    entries.reserve(state.quests.size());
    for (const network::QuestEntry& quest : state.quests) {
        QuestEntry entry;
        entry.key = quest.key;
        entry.name = quest.name;
        entry.description = quest.description;
        entry.iconPath = quest.iconPath;
        entry.action = quest.action;
        entry.actionParams = quest.actionParamsJson;
        entry.kind = quest.kind == "once" ? 1 : 0;
        entry.status = quest.status == "claimed" ? kClaimed : quest.status == "ready" ? kReady : kWaiting;
        entry.progress = quest.progress;
        entry.target = quest.target;
        for (const network::QuestReward& reward : quest.rewards) {
            activity::ActivityRewardIcon icon(ui::rewardIconPath(reward.rewardType, reward.iconPath),
                                              std::to_string(reward.quantity), reward.rank, reward.name,
                                              reward.templateId, reward.rankId, reward.rewardType == "Item");
            icon.isPet = reward.rewardType == "Pet";
            icon.itemType = reward.itemType;
            entry.rewards.push_back(std::move(icon));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Compares position by position, so the same quests in another order count as different. Progress
// going from 3 to 4 of 5 keeps the shape; a status going from waiting to ready does not.
bool QuestDialog::sameShape(const std::vector<QuestEntry>& a, const std::vector<QuestEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const QuestEntry& x = a[i];
        const QuestEntry& y = b[i];
        if (x.key != y.key || x.description != y.description || x.name != y.name || x.iconPath != y.iconPath ||
            x.kind != y.kind || x.status != y.status || x.rewards.size() != y.rewards.size())
            return false;
        for (size_t r = 0; r < x.rewards.size(); ++r) {
            const activity::ActivityRewardIcon& p = x.rewards[r];
            const activity::ActivityRewardIcon& q = y.rewards[r];
            if (p.iconPath != q.iconPath || p.quantityText != q.quantityText || p.rank != q.rank ||
                p.templateId != q.templateId)
                return false;
        }
    }
    return true;
}

void QuestDialog::applyState(const network::QuestState& state)
{
    if (!CocosThread::require("QuestDialog::applyState") || _closing)
        return;
    std::vector<QuestEntry> entries = entriesOf(state);
    // Must be compared before _entries is overwritten. Two empty lists count as the same, so an
    // empty first answer does not rebuild the list.
    const bool same = sameShape(entries, _entries);
    _businessDate = state.businessDate;
    _entries = std::move(entries);
    // The date and entries are already stored, so a callback that reads the dialog sees the new
    // state; the cards are refreshed only afterwards.
    if (_stateCallback)
        _stateCallback(state);
    if (same)
        updateAllCards();
    else
        buildList();
}

} // namespace qarn::quest
