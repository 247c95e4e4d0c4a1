// The tower's sweep: its start behind the waiting animation, the popup with the time left (from
// the deadline, never counted down by hand) and the floors swept, its finish or cancel, and the
// status poll that reloads the whole state once the server's sweep has moved on.
#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/AnimationResponseGate.h"
#include "core/audio/AudioService.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "features/challenges/ChallengeWidgets.h"
#include "features/challenges/TrialTowerDialog.h"
#include "features/challenges/TrialTowerVisuals.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/RewardNotification.h"

namespace qarn::challenge {
namespace {

using cocos2d::Vec2;
using Clock = std::chrono::steady_clock;
namespace vi = localization::vi;
using localization::localVi;

// Reads the session at the time of each call instead of caching the id. The callers below take 0
// or less to mean there is no account and send nothing.
int64_t trialTowerSweepAccountId() { return network::GameApiClient::instance().session().accountId; }

} // namespace

// Either reopens the popup for a sweep already running or asks the server to start one up to
// state.sweepCeilingFloor. The reply is not shown directly: it goes through finishActionWaiting,
// so state, popup and error toast appear when the waiting is over.
void TrialTowerDialog::sweep()
{
    if (closing || busy || getChildByName(kRefreshConfirmName) || !checkClickDebounce(0.25f))
        return;
    // A running sweep needs no request, so this path works without an account and does not take
    // the waiting gate.
    if (state.sweepStatus == "Running") {
        showSweepPopup();
        return;
    }
    if (trialTowerSweepAccountId() <= 0)
        return;
    std::shared_ptr<animation::AnimationResponseGate> gate = beginWaitedRequest();
    network::GameApiClient::instance().startTrialTowerSweep(
        trialTowerSweepAccountId(), state.sweepCeilingFloor,
        [this, gate](bool ok, const network::TrialTowerState& next, const network::ApiError& error) {
            // Taken when the reply arrives, not when it is shown, because the server's remaining
            // seconds start to age here.
            const Clock::time_point arrived = tower_visual::steadyNow();
            finishActionWaiting(gate, [this, ok, next, error, arrived] {
                if (!ok) {
                    tower_visual::toast(this, error.displayMessage());
                    return;
                }
                network::TrialTowerState started = next;
                // The time between arrival and display is taken off the server's count before
                // applyState sees it. With 60 seconds left and 2.7 seconds of waiting, the cast
                // drops the fraction, so 58 is stored; a wait longer than the sweep gives 0.
                const auto waited = std::chrono::duration_cast<std::chrono::seconds>(tower_visual::steadyNow() - arrived).count();
                started.sweepRemainingSeconds = std::max<int64_t>(0, started.sweepRemainingSeconds - waited);
                applyState(started);
                showSweepPopup();
            });
            release();
        });
}

// Builds the popup as a named child of the dialog, and that name is how updateSweepPopup finds it
// and how a second one is prevented. The labels start empty and are filled by the first
// updateSweepPopup call at the end.
void TrialTowerDialog::showSweepPopup()
{
    if (closing || getChildByName(kSweepPopupName))
        return;
    auto* popup = cocos2d::Node::create();
    popup->setName(kSweepPopupName);
    popup->setPosition(panelRoot ? panelRoot->getPosition() : Vec2::ZERO);
    addChild(popup, 150);
    // The background is the one picture the popup cannot do without: if it is missing, the empty
    // node is taken off again, so its name does not block a later attempt. A missing heading or
    // button picture just leaves that part out.
    if (!image("/assets/imgs/img7014.bin", 514, Vec2::ZERO, 0, popup)) {
        popup->removeFromParent();
        return;
    }
    if (cocos2d::Sprite* heading = image("/assets/imgs/img8218.bin", 145, Vec2(0, 92), 2, popup))
        heading->setName("sweep-heading");
    if (cocos2d::Label* remaining = tower_visual::text(popup, "", 26, Vec2(0, 36), cocos2d::Color4B::WHITE))
        remaining->setName("sweep-remaining");
    if (cocos2d::Label* progress = tower_visual::text(popup, "", 20, Vec2(0, -8), tower_visual::kGold))
        progress->setName("sweep-progress");
    auto* menu = cocos2d::Menu::create();
    menu->setPosition(Vec2::ZERO);
    popup->addChild(menu, 4);
    struct Choice {
        const char* name;
        const char* image;
        const char* caption;
        float x;
        bool instant;
    };
    const Choice choices[] = {{"sweep-cancel", "/assets/imgs/img7330.bin", "/assets/imgs/img9939.bin", -82, false},
                              {"sweep-finish", "/assets/imgs/img7328.bin", "/assets/imgs/img9940.bin", 82, true}};
    for (const Choice& choice : choices) {
        std::string error;
        cocos2d::Texture2D* texture = loadTextureSafe(choice.image, "main", &error);
        if (!texture)
            continue;
        auto* item = cocos2d::MenuItemSprite::create(cocos2d::Sprite::createWithTexture(texture),
                                                     cocos2d::Sprite::createWithTexture(texture));
        item->setName(choice.name);
        ui::fitWidth(item, 130);
        item->setPosition(Vec2(choice.x, -92));
        const bool instant = choice.instant;
        item->setCallback([this, instant](cocos2d::Ref*) { endSweep(instant); });
        menu->addChild(item);
        // The caption is a child of the scaled item, so sizes meant for the screen are divided by
        // the item's scale. At scale 0.5 the width asked for is 220, which shows as 110.
        const float scale = item->getScale();
        const cocos2d::Size size = item->getContentSize();
        if (cocos2d::Sprite* caption = image(choice.caption, 110 / scale, Vec2(size.width / 2, size.height / 2), 2, item)) {
            caption->setName(std::string(choice.name) + "-caption");
            const float height = caption->getContentSize().height;
            // Caps the caption's visible height at 35 without enlarging it. For a caption 100 high
            // in an item at scale 0.5 the limit is 35 / 50 = 0.7, and 100 * 0.7 * 0.5 gives 35.
            if (height > 0)
                caption->setScale(std::min(caption->getScale(), 35 / (scale * height)));
        }
    }
    updateSweepPopup();
    // The timer belongs to the popup, so it stops when the popup is removed. Five updates a second
    // keep the shown second close to the deadline; the direct call above fills the labels before
    // the first tick.
    popup->schedule([this](float) { updateSweepPopup(); }, 0.2f, kSweepCountdownKey);
}

// Can be called with no popup open. It recomputes both texts from state and sweepDeadline, so late
// or skipped ticks cause no drift.
void TrialTowerDialog::updateSweepPopup()
{
    cocos2d::Node* popup = getChildByName(kSweepPopupName);
    if (!popup)
        return;
    int64_t remaining = 0;
    if (state.sweepStatus == "Running") {
        const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(sweepDeadline - tower_visual::steadyNow()).count();
        // Rounds up, so the clock reaches zero when the deadline does and not a second early: 4200
        // ms shows 5, 1 ms shows 1, and a deadline already past shows 0.
        remaining = std::max<int64_t>(0, (ms + 999) / 1000);
    }
    if (auto* label = dynamic_cast<cocos2d::Label*>(popup->getChildByName("sweep-remaining")))
        label->setString(towerClock(remaining));
    if (auto* label = dynamic_cast<cocos2d::Label*>(popup->getChildByName("sweep-progress"))) {
        label->setString(localization::formatText(localVi[vi::kTrialTowerSweepProgress], state.currentFloor,
                                                  state.sweepTargetFloor));
    }
}

// Serves both popup buttons; `instant` is true for the finish button and false for cancel. The
// dialog is retained until the reply, since it may be closed while the request is under way.
void TrialTowerDialog::endSweep(bool instant)
{
    if (closing || busy)
        return;
    audio::AudioService::instance().playUiClick();
    if (trialTowerSweepAccountId() <= 0)
        return;
    // Copied before the request so that it names the sweep the player saw, even if state is
    // replaced before the reply.
    const std::string sweepId = state.sweepId;
    busy = true;
    updateRefreshButton();
    retain();
    network::GameApiClient::instance().finishTrialTowerSweep(
        trialTowerSweepAccountId(), instant,
        [this](bool ok, const network::TrialTowerState& next, const network::ApiError& error) {
            // Must be cleared before pollSweep below, which returns at once while busy is set.
            busy = false;
            if (isRunning() && !closing) {
                if (ok) {
                    applyState(next);
                    // An empty reward list has two meanings: with hasRewards set the sweep really
                    // gave nothing, otherwise the player is told to check the bag.
                    if (next.rewards.empty())
                        tower_visual::toast(this,
                                            localVi[next.hasRewards ? vi::kTrialTowerSweepNoRewards
                                                                    : vi::kTrialTowerSweepCheckBag],
                                            ui::GameNotification::Success);
                    else
                        ui::RewardNotification::show(this, next.rewards);
                    diagnostics::DebugLifecycleLog::write("tower sweep stopped receipt=" +
                                                          std::string(next.hasRewards ? "1" : "0") +
                                                          " rewards=" + std::to_string(next.rewards.size()));
                } else {
                    updateRefreshButton();
                    tower_visual::toast(this, error.displayMessage());
                    // After a failure the server's sweep may differ from what is shown, so its
                    // status is asked for again.
                    pollSweep();
                }
            } else {
                updateRefreshButton();
            }
            release();
        },
        sweepId);
}

// Asks for the sweep's status with one request in flight at a time. A failed poll is silent and
// leaves state as it was; the retain keeps the dialog alive for the callback.
void TrialTowerDialog::pollSweep()
{
    if (closing || busy || sweepPollInFlight || !isRunning() || !isVisible() || trialTowerSweepAccountId() <= 0)
        return;
    sweepPollInFlight = true;
    retain();
    network::GameApiClient::instance().getTrialTowerSweepStatus(
        trialTowerSweepAccountId(), [this](bool ok, const network::TrialTowerState& polled, const network::ApiError&) {
            sweepPollInFlight = false;
            if (!closing && isRunning() && ok) {
                // Floor, status and id are compared but not copied into state. Until a reload
                // brings them in, the next poll finds the same difference and asks for the reload
                // again.
                const bool changed = polled.currentFloor != state.currentFloor ||
                    polled.sweepStatus != state.sweepStatus || polled.sweepId != state.sweepId;
                state.sweepRemainingSeconds = polled.sweepRemainingSeconds;
                // The deadline is set anew from each successful poll, which corrects any gap
                // between the local countdown and the server.
                sweepDeadline = tower_visual::steadyDeadline(polled.sweepRemainingSeconds);
                updateSweepPopup();
                if (changed)
                    loadState();
            }
            release();
        });
}

} // namespace qarn::challenge
