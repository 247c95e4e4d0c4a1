/*
 * Turns level changes reported after a profile commit into entries of one static record, which a
 * repeating scheduler step works through. onProfileCommitted drops levels already known, queues
 * the rest and starts the pump; the pump opens a popup for the front entry, and the popup's close
 * callback removes that entry and stops the pump once the queue is empty. A popup lost with its
 * scene leaves its entry in front, so it is shown again. Commits reach this code through the hooks
 * that install sets.
 */
#include "ui/CharacterLevelUpNotifier.h"

#include <algorithm>
#include <climits>

#include "2d/CCScene.h"
#include "2d/CCTransition.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "core/PlayerDataStore.h"
#include "network/LevelUpNoticeHooks.h"
#include "ui/CharacterLevelUpPreview.h"

namespace qarn::ui {

PendingLevelChanges& CharacterLevelUpNotifier::pending()
{
    static PendingLevelChanges record;
    return record;
}

void CharacterLevelUpNotifier::install()
{
    network::LevelUpNoticeHooks& hooks = network::LevelUpNoticeHooks::instance();
    hooks.onProfileCommitted = &CharacterLevelUpNotifier::onProfileCommitted;
    hooks.clear = &CharacterLevelUpNotifier::clear;
}

// Adds one amount per level gained, leaving out fromLevel itself. The divisions drop fractions:
// from 1 to 3, level 2 gives 3 and 2, level 3 gives 4 and 2, so the sums are 7 and 4. One level
// adds at most 40, reached at level 75 for the first sum and 115 for the second.
void CharacterLevelUpNotifier::rewardSums(int32_t fromLevel, int32_t toLevel, int32_t* first, int32_t* second)
{
    int32_t a = 0, b = 0;
    for (int32_t level = fromLevel + 1; level <= toLevel; ++level) {
        a += std::min(40, (level + 1) / 2 + 2);
        b += std::min(40, (level + 2) / 3 + 1);
    }
    *first = a;
    *second = b;
}

void CharacterLevelUpNotifier::onProfileCommitted(int64_t accountId, int64_t characterId, int32_t previousLevel,
                                                  int32_t newLevel, int32_t battleSlotCount)
{
    if (accountId <= 0 || characterId <= 0 || previousLevel <= 0 || newLevel <= 0)
        return;
    PendingLevelChanges& record = pending();
    if (record.accountId != accountId || record.characterId != characterId) {
        record.accountId = accountId;
        record.characterId = characterId;
        record.knownLevel = previousLevel;
    }
    if (record.knownLevel >= newLevel)
        return;
    // Starts after what is already queued: with 6 known, a commit of 5 to 8 queues only 6 to 8,
    // and a repeated 5 to 6 has returned above.
    const int32_t fromLevel = std::max(previousLevel, record.knownLevel);
    record.knownLevel = newLevel;
    if (fromLevel >= newLevel)
        return;
    record.queue.push_back({record.nextSequence++, accountId, characterId, fromLevel, newLevel, battleSlotCount});
    cocos2d::log("Character level-up queued account=%lld level=%d->%d", static_cast<long long>(accountId), fromLevel,
                 newLevel);
    startPump();
}

void CharacterLevelUpNotifier::releaseActive()
{
    PendingLevelChanges& record = pending();
    if (CharacterLevelUpPreview* active = record.activePreview) {
        record.activePreview = nullptr;
        active->removeFromParent();
        active->release();
    }
}

void CharacterLevelUpNotifier::clear()
{
    PendingLevelChanges& record = pending();
    // nextSequence is not reset, so a number is not reused and a popup's callback cannot match an
    // entry queued later.
    record.queue.clear();
    releaseActive();
    record.accountId = 0;
    record.characterId = 0;
    record.knownLevel = 0;
    stopPump();
}

void CharacterLevelUpNotifier::startPump()
{
    PendingLevelChanges& record = pending();
    if (record.pumping)
        return;
    record.pumping = true;
    cocos2d::Director::getInstance()->getScheduler()->schedule(&CharacterLevelUpNotifier::pump, &record, kPumpInterval,
                                                               false, kPumpKey);
}

void CharacterLevelUpNotifier::stopPump()
{
    PendingLevelChanges& record = pending();
    if (!record.pumping)
        return;
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kPumpKey, &record);
    record.pumping = false;
}

void CharacterLevelUpNotifier::pump(float)
{
    PendingLevelChanges& record = pending();
    if (record.queue.empty()) {
        stopPump();
        return;
    }
    // While a transition runs it is itself the running scene and soon goes away, so the step waits
    // and tries again 0.05 seconds later.
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    if (!scene || !scene->isRunning() || dynamic_cast<cocos2d::TransitionScene*>(scene))
        return;
    if (record.activePreview) {
        if (record.activePreview->getParent() == scene)
            return;
        // Its scene was replaced: the same rise shows again here.
        releaseActive();
    }
    const LevelChange entry = record.queue.front();
    const network::CharacterProfile profile = store::PlayerDataStore::instance().profile();
    if (profile.accountId != entry.accountId || profile.id != entry.characterId) {
        record.queue.clear();
        stopPump();
        return;
    }
    if (scene->getChildByName(kAutoPreviewName) || scene->getChildByName(CharacterLevelUpPreview::kNodeName))
        return;
    int32_t first = 0, second = 0;
    rewardSums(entry.fromLevel, entry.toLevel, &first, &second);
    const int64_t sequence = entry.sequence;
    CharacterLevelUpPreview* preview = CharacterLevelUpPreview::create(
        CharacterLevelUpPreview::makeData(entry.toLevel, entry.battleSlotCount, first, second), [sequence] {
            PendingLevelChanges& closed = pending();
            if (closed.activePreview) {
                // The popup is removing itself; it stays alive to the end of this step.
                closed.activePreview->autorelease();
                closed.activePreview = nullptr;
            }
            // Only the entry this popup showed is removed; after a clear the front may be a
            // different one.
            if (!closed.queue.empty() && closed.queue.front().sequence == sequence)
                closed.queue.pop_front();
            if (closed.queue.empty())
                stopPump();
        });
    if (!preview)
        return;
    preview->setName(kAutoPreviewName);
    scene->addChild(preview, INT_MAX);
    // The extra reference keeps the pointer valid when the scene dies with its children, which the
    // getParent check above relies on. Either releaseActive or the close callback gives it back.
    preview->retain();
    record.activePreview = preview;
    cocos2d::log("Character level-up preview shown account=%lld level=%d->%d", static_cast<long long>(entry.accountId),
                 entry.fromLevel, entry.toLevel);
}

} // namespace qarn::ui
