// The treasure hunt's behaviour: opening and closing, the profile listener and the state it keeps,
// the state load, the immunity clock, tabs and selection, composing, immunity tokens and the
// fragment information hand-off. Every completion checks the shared owner and generation first.
#include "features/challenges/TreasureHuntDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "animation/AnimationResponseGate.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/CocosThread.h"
#include "core/PlayerDataStore.h"
#include "features/challenges/TreasureFragmentInfoDialog.h"
#include "features/challenges/TreasureHuntVisuals.h"
#include "features/duck-incubator/DuckRewardReveal.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/GameNotification.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UILayout.h"
#include "ui/UpgradeRevealEffect.h"
#include "ui/ViewportLayout.h"

namespace qarn::challenge {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;
using localization::localVi;

constexpr int32_t kImmunityTokenTemplate = 1009;

network::GameApiClient& api() { return network::GameApiClient::instance(); }

} // namespace

TreasureHuntDialog* TreasureHuntDialog::create(const network::CharacterProfile& profile, std::function<void()> closed)
{
    if (!threading::CocosThread::require("TreasureHuntDialog::create"))
        return nullptr;
    // Ownership passes to the autorelease pool only once init succeeds; the caller must then add
    // the dialog to a parent or retain it. A failed one is deleted here.
    auto* dialog = new (std::nothrow) TreasureHuntDialog();
    if (dialog && dialog->init(profile, std::move(closed))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

TreasureHuntDialog::~TreasureHuntDialog()
{
    store::PlayerDataStore::instance().removeListener(this);
    // Requests under way hold this shared block and not the dialog, so clearing the owner makes
    // their replies return early. The block is missing when init failed before making it.
    if (asyncState) {
        asyncState->owner = nullptr;
        ++asyncState->generation;
    }
}

bool TreasureHuntDialog::init(const network::CharacterProfile& p, std::function<void()> closed)
{
    if (!threading::CocosThread::require("TreasureHuntDialog::init") || !cocos2d::Node::init())
        return false;
    // The lobby finds it by this name to keep its back key from the dialogs beneath.
    setName(kNodeName);
    // Time and sync status come through replaceable functions. They are set first because the
    // immunity clock uses them, and applyState can refresh it while init is still running.
    now = [] { return Clock::now(); };
    syncPending = [] { return api().profileSyncPending(); };
    immunityTakenAt = now();
    profile = p;
    onClosed = std::move(closed);
    asyncState = std::make_shared<AsyncState>();
    asyncState->owner = this;
    warmTextures();
    buildDialog();
    network::TreasureHuntState derived;
    // A profile that already carries the hunt's state fills the dialog without a request.
    // Otherwise onEnter tries again and then asks the server.
    if (network::treasureHuntStateFromProfile(profile, &derived)) {
        stateLoaded = true;
        applyState(derived);
    }
    return true;
}

void TreasureHuntDialog::setClockSources(std::function<Clock::time_point()> clock, std::function<bool()> pending)
{
    if (clock)
        now = std::move(clock);
    if (pending)
        syncPending = std::move(pending);
    // The old stamp was taken from the previous clock; keeping it would make the next refresh
    // subtract the gap between two unrelated clocks.
    immunityTakenAt = now();
}

bool TreasureHuntDialog::current(int32_t generation) const
{
    // The test for a late reply: the dialog still owns the block, is on stage, is not closing, and
    // the counter has not moved since the request. Leaving the stage, dismissing and changing
    // character each raise the counter, so a reply asked for at 3 is dropped once it stands at 4.
    return asyncState && asyncState->owner == this && asyncState->generation == generation && isRunning() &&
           !closing;
}

const std::vector<TreasureHuntItemData>& TreasureHuntDialog::currentList() const
{
    return activeTab == TreasureHuntTab::Amulet ? amuletItems : wingItems;
}

void TreasureHuntDialog::removeChildNamed(const std::string& name)
{
    // Loops because several children may carry the same name; a name that nobody carries is no
    // error.
    while (cocos2d::Node* child = getChildByName(name))
        child->removeFromParent();
}

void TreasureHuntDialog::toast(const std::string& text)
{
    ui::GameNotification::show(this, text, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f));
}

// --- Opening and closing ---

void TreasureHuntDialog::onEnter()
{
    cocos2d::Node::onEnter();
    if (!threading::CocosThread::require("TreasureHuntDialog::onEnter"))
        return;
    // onExit cleared the owner, so a dialog that comes back on stage has to claim the block again.
    asyncState->owner = this;
    // The weak pointer keeps the listener from holding the block alive, and the owner check stops
    // it once the dialog has left.
    std::weak_ptr<AsyncState> weak = asyncState;
    store::PlayerDataStore::instance().addListener(this, [weak](const store::PlayerDataStore&) {
        if (!threading::CocosThread::require("TreasureHuntDialog::profileChanged"))
            return;
        if (const auto shared = weak.lock(); shared && shared->owner)
            shared->owner->profileChanged();
    });
    // No listener was registered while the dialog was off stage, so changes made meanwhile are
    // picked up here.
    if (!closing)
        refreshFromCommittedProfile();
    refreshImmunityClock();
    schedule([this](float) { refreshImmunityClock(); }, 1.0f, kClockKey);
}

void TreasureHuntDialog::onExit()
{
    if (threading::CocosThread::require("TreasureHuntDialog::onExit")) {
        asyncState->owner = nullptr;
        ++asyncState->generation;
        store::PlayerDataStore::instance().removeListener(this);
        // Reset by hand because the reply that would have cleared it is now dropped; left set, it
        // would make loadState refuse from then on.
        stateLoading = false;
        unschedule(kClockKey);
        unschedule(kReturnRefreshKey);
        // The waiting overlays swallow touches and are taken down by replies that no longer count,
        // so left here they would block the dialog on its return.
        for (const char* name : {kFragmentInfo, kImmunitySelect, kSynthesisWaiting, kImmunityWaiting, kUpgradeEffect,
                                 kSynthesisPopup})
            removeChildNamed(name);
    }
    cocos2d::Node::onExit();
}

void TreasureHuntDialog::present(std::function<void()> closed)
{
    if (!threading::CocosThread::require("TreasureHuntDialog::present"))
        return;
    // An empty callback keeps the one already stored.
    if (closed)
        onClosed = std::move(closed);
    // Cleared before the refresh below, since loadState refuses to run while closing is set.
    closing = false;
    setVisible(true);
    asyncState->owner = this;
    refreshFromCommittedProfile();
    if (root) {
        // When the dialog is reopened in the middle of closing, this also drops the pending finish
        // step, which would otherwise hide it again and report it closed.
        root->stopAllActions();
        root->setScale(dialogScale * 0.92f);
        root->setOpacity(0);
        root->runAction(cocos2d::Spawn::create(
            cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, dialogScale)), cocos2d::FadeIn::create(0.12f),
            nullptr));
    }
    if (dimLayer) {
        // The layer's colour carries the 170; the node's opacity scales it.
        dimLayer->stopAllActions();
        dimLayer->setOpacity(0);
        dimLayer->runAction(cocos2d::FadeIn::create(0.12f));
    }
}

void TreasureHuntDialog::dismiss()
{
    if (!threading::CocosThread::require("TreasureHuntDialog::dismiss") || closing)
        return;
    closing = true;
    // The closing flag alone would not do: finish clears it and the dialog stays on stage, merely
    // hidden, so a late reply could pass current again.
    ++asyncState->generation;
    // Taking the fragment dialog off the tree drops its closed callback, so no return refresh is
    // scheduled from here.
    for (const char* name : {kImmunitySelect, kImmunityWaiting, kFragmentInfo})
        removeChildNamed(name);
    stateLoading = false;
    for (const char* name : {kSynthesisWaiting, kUpgradeEffect, kSynthesisPopup})
        removeChildNamed(name);
    // Hides the dialog without removing it, so that present can show it again. The callback is
    // called through a copy, which stays valid if the callee calls present with a new one, and the
    // stored one remains for the next closing.
    auto finish = [this] {
        setVisible(false);
        closing = false;
        if (std::function<void()> closed = onClosed)
            closed();
    };
    if (dimLayer) {
        dimLayer->stopAllActions();
        dimLayer->runAction(cocos2d::FadeOut::create(0.12f));
    }
    if (!root) {
        finish();
        return;
    }
    root->stopAllActions();
    // The spawn lasts as long as its longest part, 0.14 seconds, so finish runs after both the
    // scaling and the fade are over.
    root->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.14f, dialogScale * 0.88f)),
                               cocos2d::FadeOut::create(0.12f), nullptr),
        cocos2d::CallFunc::create(finish), nullptr));
}

// --- Profile ---

void TreasureHuntDialog::profileChanged()
{
    if (!isRunning() || closing)
        return;
    store::PlayerDataStore& store = store::PlayerDataStore::instance();
    // A change of resources alone is copied into the profile and nothing is redrawn.
    if (store.resourcesOnlyChange()) {
        store.copyResourcesTo(profile);
        return;
    }
    const network::CharacterProfile stored = store.profile();
    // setProfile can switch to another character, but a change in the store must not cause that,
    // so a profile with other ids is ignored.
    if (stored.accountId == profile.accountId && stored.id == profile.id)
        setProfile(stored);
}

void TreasureHuntDialog::setProfile(const network::CharacterProfile& next)
{
    if (!threading::CocosThread::require("TreasureHuntDialog::setProfile"))
        return;
    if (next.accountId != profile.accountId || next.id != profile.id) {
        // What is held belongs to the previous character. Raising the counter drops replies meant
        // for it, and clearing both load flags lets the end of this method fetch the new one's
        // state.
        ++asyncState->generation;
        amuletItems.clear();
        wingItems.clear();
        stateLoaded = false;
        stateLoading = false;
        state = network::TreasureHuntState();
        for (const char* name : {kSynthesisWaiting, kUpgradeEffect, kSynthesisPopup, kFragmentInfo})
            removeChildNamed(name);
    }
    profile = next;
    // Off stage or closing, the profile is only stored; onEnter and present both refresh from it
    // later.
    if (!isRunning() || closing)
        return;
    // The reply on its way may be older than this profile, so its handler is told to bring the
    // quantities up to date again.
    if (stateLoading)
        profileChangedWhileLoading = true;
    if (stateLoaded)
        updateProfileQuantities();
    else if (!stateLoading)
        refreshFromCommittedProfile();
}

void TreasureHuntDialog::refreshFromCommittedProfile()
{
    if (!threading::CocosThread::require("TreasureHuntDialog::refreshFromCommittedProfile"))
        return;
    const network::GameSession& session = api().session();
    // The session's profile is taken only when it is for the same account and character; otherwise
    // the one held here stays.
    if (session.hasCharacter && session.accountId == profile.accountId && session.profile.id == profile.id)
        profile = session.profile;
    // Once a state is loaded, the lighter quantity update is tried first, and it keeps the
    // selection. Without one, the state is derived from the profile, and the server is asked only
    // when that fails.
    if (stateLoaded) {
        updateProfileQuantities();
        return;
    }
    network::TreasureHuntState derived;
    if (network::treasureHuntStateFromProfile(profile, &derived)) {
        stateLoaded = true;
        applyState(derived);
    } else {
        loadState();
    }
}

void TreasureHuntDialog::updateProfileQuantities()
{
    network::TreasureHuntState derived;
    if (network::treasureHuntStateFromProfile(profile, &derived)) {
        // Artifacts are compared place by place: shown ids 11, 12 against derived 11, 13, or
        // against 12, 11, call for a full rebuild. Differing counts end the comparison before the
        // loop, which keeps the index within both lists.
        bool sameSets = derived.artifacts.size() == state.artifacts.size();
        for (size_t i = 0; sameSets && i < derived.artifacts.size(); ++i)
            sameSets = derived.artifacts[i].templateId == state.artifacts[i].templateId;
        if (!sameSets) {
            applyState(derived);
            return;
        }
        // The seconds left are true as of this moment, so value and stamp change together. With
        // the old stamp, the next refresh would subtract time that has already been counted.
        immunitySeconds = static_cast<double>(derived.immuneRemainingSeconds);
        immunityTakenAt = now();
        refreshImmunityClock();
    }
    // Also reached when nothing could be derived above. If the quantities cannot be brought up to
    // date from the profile either, the server is asked for the whole state.
    if (!network::syncTreasureHuntQuantities(profile, &state)) {
        loadState();
        return;
    }
    immunityItemQuantity = state.immunityItemQuantity;
    bool changed = false;
    for (const network::TreasureHuntArtifact& artifact : state.artifacts) {
        // Slot 5 goes to the amulets and any other slot to the wings, the same split as in
        // applyState; the two must agree or items would be looked for in the wrong list.
        auto& list = artifact.equipSlot == 5 ? amuletItems : wingItems;
        for (TreasureHuntItemData& item : list) {
            if (item.templateId != artifact.templateId)
                continue;
            for (TreasureHuntFragmentData& shown : item.fragments) {
                for (const network::TreasureHuntFragment& fragment : artifact.fragments) {
                    if (fragment.templateId == shown.templateId && fragment.quantity != shown.quantity) {
                        shown.quantity = fragment.quantity;
                        changed = true;
                    }
                }
            }
        }
    }
    // Only a count that really differs sets the flag, so a profile change that leaves the
    // fragments alone costs no redraw of the centre.
    if (changed)
        refreshCenterFormation();
}

// --- State ---

void TreasureHuntDialog::applyState(const network::TreasureHuntState& next)
{
    if (!threading::CocosThread::require("TreasureHuntDialog::applyState"))
        return;
    state = next;
    immunitySeconds = static_cast<double>(state.immuneRemainingSeconds);
    immunityTakenAt = now();
    immunityItemQuantity = state.immunityItemQuantity;
    refreshImmunityClock();
    const std::vector<TreasureHuntItemData>& before = currentList();
    // The selection is an index into a list that is about to be rebuilt, so the id is saved first;
    // the reference points at the very list that is cleared below. Zero stands for no selection.
    // With ids 7, 9 and index 1 the saved id is 9, and a new list 9, 12 then moves the index to 0.
    const int32_t selectedId =
        selectedIndex >= 0 && selectedIndex < static_cast<int32_t>(before.size()) ? before[selectedIndex].id : 0;
    amuletItems.clear();
    wingItems.clear();
    for (const network::TreasureHuntArtifact& artifact : state.artifacts)
        (artifact.equipSlot == 5 ? amuletItems : wingItems).push_back(makeTreasureHuntItem(artifact));
    // The first item is the fallback when the selected one is no longer in the list.
    selectedIndex = 0;
    const std::vector<TreasureHuntItemData>& list = currentList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (selectedId != 0 && list[i].id == selectedId)
            selectedIndex = static_cast<int32_t>(i);
    }
    refreshCenterFormation();
    buildBottomTray();
}

void TreasureHuntDialog::loadState()
{
    if (!threading::CocosThread::require("TreasureHuntDialog::loadState"))
        return;
    // One load runs at a time, and none without a valid account.
    if (stateLoading || closing || profile.accountId <= 0)
        return;
    stateLoading = true;
    // Reset before sending, so that only profile changes arriving during this request count.
    profileChangedWhileLoading = false;
    if (!stateLoaded)
        refreshCenterFormation();
    auto gate = std::make_shared<animation::AnimationResponseGate>();
    // No animation is played for a plain load, so that half of the gate is marked as done and the
    // reply alone completes it.
    gate->markAnimationFinished();
    const int32_t generation = asyncState->generation;
    std::shared_ptr<AsyncState> shared = asyncState;
    api().getTreasureHuntState(profile.accountId, [shared, generation, gate](bool ok,
                                                                             const network::TreasureHuntState& next,
                                                                             const network::ApiError& error) {
        gate->finishAfterResponse([shared, generation, ok, next, error] {
            // The owner is null once the dialog is off stage or destroyed, so it is tested before
            // current may be called on it.
            TreasureHuntDialog* self = shared->owner;
            if (!self || !self->current(generation))
                return;
            self->stateLoading = false;
            if (ok) {
                self->stateLoaded = true;
                self->applyState(next);
                // The profile changed while the request was out, so its quantities are laid over
                // those of the reply.
                if (self->profileChangedWhileLoading)
                    self->updateProfileQuantities();
                return;
            }
            // A failed reload leaves the loaded state on screen; only a dialog that has none
            // redraws its centre. stateLoading is already cleared by now, because emptyText gives
            // no failure text while it is set.
            if (!self->stateLoaded)
                self->refreshCenterFormation();
            self->toast(error.displayMessage());
        });
    });
}

void TreasureHuntDialog::refreshImmunityClock()
{
    const Clock::time_point moment = now();
    // Takes off the time measured since the last stamp and then moves the stamp, so a late or
    // uneven tick does not make the clock drift: 90 seconds left and 1.5 passed gives 88.5. The
    // count stops at zero.
    immunitySeconds =
        std::max(0.0, immunitySeconds - std::chrono::duration<double>(moment - immunityTakenAt).count());
    immunityTakenAt = moment;
    if (immunityClockLabel)
        immunityClockLabel->setString(visual::immunityClockText(immunitySeconds, syncPending()));
}

std::string TreasureHuntDialog::emptyText() const
{
    // Loaded is tested first, so a reload in the background does not blank the text. Neither
    // loaded nor loading means that the last attempt failed.
    if (stateLoaded)
        return localVi[vi::kTreasureHuntEmptyTab];
    if (stateLoading)
        return "";
    return localVi[vi::kTreasureHuntLoadFailed];
}

// --- Tabs and selection ---

void TreasureHuntDialog::switchTab(TreasureHuntTab tab)
{
    activeTab = tab;
    // Index and page refer to the list of the tab being left, so both go back to the start before
    // the redraw.
    selectedIndex = 0;
    trayPage = 0;
    updateTabButtons();
    refreshCenterFormation();
    buildBottomTray();
    // This makes a change of tab a way to try again after a failed load.
    if (!stateLoaded && !stateLoading && isRunning())
        loadState();
}

void TreasureHuntDialog::selectItem(int32_t index)
{
    selectedIndex = index;
    refreshCenterFormation();
    buildBottomTray();
}

// --- Composing ---

void TreasureHuntDialog::onSynthesizeClicked()
{
    // The three nodes mark the stages of a composing under way, from waiting through the effect to
    // the popup, and each of them blocks a second one.
    if (closing || !stateLoaded || getChildByName(kSynthesisWaiting) || getChildByName(kUpgradeEffect) ||
        getChildByName(kSynthesisPopup))
        return;
    const std::vector<TreasureHuntItemData>& list = currentList();
    if (selectedIndex < 0 || selectedIndex >= static_cast<int32_t>(list.size()))
        return;
    // A copy, because applyState rebuilds the lists when the reply arrives and a reference into
    // them would dangle. The tab is read now for the same reason: the popup must match what was
    // composed.
    const TreasureHuntItemData copy = list[selectedIndex];
    const bool wing = activeTab == TreasureHuntTab::Wing;
    const int32_t generation = asyncState->generation;
    std::shared_ptr<animation::AnimationResponseGate> gate = showServerWaiting(kSynthesisWaiting);
    // The fragment counts as shown at the time of the press go along with the request.
    std::vector<network::TreasureHuntFragment> expected;
    for (const TreasureHuntFragmentData& fragment : copy.fragments)
        expected.push_back({fragment.templateId, fragment.quantity, fragment.name});
    std::shared_ptr<AsyncState> shared = asyncState;
    api().composeTreasure(
        profile.accountId, copy.templateId, expected,
        [shared, generation, gate, copy, wing](bool ok, const network::TreasureHuntState& next,
                                               const network::ApiError& error) {
            gate->finishAfterResponse([shared, generation, copy, wing, ok, next, error] {
                TreasureHuntDialog* self = shared->owner;
                if (!self || !self->current(generation))
                    return;
                self->removeChildNamed(kSynthesisWaiting);
                if (!ok) {
                    self->toast(error.displayMessage());
                    // The refusal may mean that the counts on screen are out of date, so the state
                    // is fetched again.
                    self->loadState();
                    return;
                }
                self->applyState(next);
                // The effect takes time in which the dialog may close, so owner and generation are
                // checked once more. When the effect cannot start, the popup is shown directly.
                auto done = [shared, generation, templateId = copy.templateId, wing] {
                    if (TreasureHuntDialog* owner = shared->owner; owner && owner->current(generation))
                        owner->showSynthesisPopup(templateId, wing);
                };
                if (!ui::playUpgradeRevealEffect(self, localVi[vi::kTreasureHuntReceive] + copy.name, done))
                    done();
            });
        });
}

void TreasureHuntDialog::showSynthesisPopup(int32_t templateId, bool wing)
{
    auto* reveal = duck_incubator::DuckRewardReveal::create(visual::artifactIconPath(templateId), {}, 1.3f,
                                                            wing ? 100.f : 0.f, 1.3f);
    // The artifact has been composed by now, so a missing reveal costs only the show and is told
    // in a toast.
    if (!reveal) {
        toast(localVi[vi::kTreasureHuntRevealMissing]);
        return;
    }
    reveal->setName(kSynthesisPopup);
    if (wing)
        reveal->setRewardIconVerticalOffset(50);
    addChild(reveal, 510);
    // Done after addChild, because the conversion into the node's space goes through its parents.
    reveal->setRewardCenter(panelCentreIn(reveal));
}

cocos2d::Vec2 TreasureHuntDialog::panelCentreIn(cocos2d::Node* space) const
{
    // Goes through world coordinates because the given node does not hang under the scaled root.
    // The background's centre is the first choice, then the root's origin, then the centre of the
    // visible area.
    Vec2 world;
    if (cocos2d::Node* background = root ? root->getChildByName("treasure-hunt-background") : nullptr) {
        const cocos2d::Size size = background->getContentSize();
        world = background->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    } else if (root) {
        world = root->convertToWorldSpace(Vec2::ZERO);
    } else {
        world = ui::currentViewport().visibleCenter;
    }
    return space->convertToNodeSpace(world);
}

std::shared_ptr<animation::AnimationResponseGate> TreasureHuntDialog::showServerWaiting(const std::string& name)
{
    // The caller passes its reply through the returned gate and removes the overlay by name;
    // nothing here takes it down.
    auto gate = std::make_shared<animation::AnimationResponseGate>();
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* overlay = cocos2d::ui::Layout::create();
    overlay->setName(name);
    overlay->setContentSize(viewport.visible.size);
    overlay->setPosition(viewport.visible.origin);
    overlay->setTouchEnabled(true);
    overlay->setSwallowTouches(true);
    auto* shade = cocos2d::LayerColor::create(cocos2d::Color4B(3, 7, 18, 118), viewport.visible.size.width,
                                              viewport.visible.size.height);
    overlay->addChild(shade, 0);
    // Above the fragment dialog at 100 and the quantity dialog at 300, below the reveal at 510.
    addChild(overlay, 400);
    animation::BinAnimationPlayer* player = createBinAnimation("/assets/ani/5801.bin", cocos2d::Size(190, 190));
    // Without a player no completion would ever come, so the animation half is marked as done and
    // the reply is not held back. The overlay still blocks touches.
    if (!player) {
        gate->markAnimationFinished();
        return gate;
    }
    // Must not loop, as the gate waits for the animation to end.
    player->setLoop(false);
    const Vec2 target = panelCentreIn(overlay);
    // Puts the centre of the drawn area on the target, not the node's origin: target (400, 240)
    // with offset (5, -10) gives position (395, 250).
    player->setPosition(target - player->getVisibleBoundsCenterOffset());
    // The gate is shared with the reply: whichever comes second completes it.
    player->setCompletionCallback([overlay, gate] {
        // Finishing the gate can run the reply's handler, which removes the overlay and the player
        // with it. Going through an action on the overlay keeps that out of the player's own
        // callback.
        overlay->runAction(cocos2d::CallFunc::create([gate] { gate->markAnimationFinished(); }));
    });
    overlay->addChild(player, 1);
    return gate;
}

// --- Immunity tokens ---

void TreasureHuntDialog::onImmunityClicked()
{
    if (closing || !stateLoaded || getChildByName(kImmunitySelect) || getChildByName(kImmunityWaiting))
        return;
    if (immunityItemQuantity <= 0) {
        toast(localVi[vi::kTreasureHuntNoImmunityToken]);
        return;
    }
    ui::QuantityDialogParams params;
    params.itemTemplateId = kImmunityTokenTemplate;
    params.itemName = localVi[vi::kTreasureHuntImmunityTitle];
    params.ownedQuantity = immunityItemQuantity;
    // One use takes at most 9999 tokens, or as many as are owned when that is less.
    params.maxQuantity = std::min(9999, immunityItemQuantity);
    params.confirmText = localVi[vi::kTreasureHuntImmunityUse];
    params.currencyIcon = "/assets/imgs/img9956.bin";
    params.message = localVi[vi::kTreasureHuntImmunityNote];
    // Taken when the quantity dialog opens, not when it is confirmed, so a confirmation that comes
    // after a change of character does nothing.
    const int32_t generation = asyncState->generation;
    std::shared_ptr<AsyncState> shared = asyncState;
    params.onConfirm = [shared, generation](int32_t quantity) {
        TreasureHuntDialog* self = shared->owner;
        if (!self || !self->current(generation))
            return;
        std::shared_ptr<animation::AnimationResponseGate> gate = self->showServerWaiting(kImmunityWaiting);
        api().useTreasureImmunity(
            self->profile.accountId, quantity,
            [shared, generation, gate](bool ok, const network::CharacterProfile&, const network::ApiError& error) {
                gate->finishAfterResponse([shared, generation, ok, error] {
                    TreasureHuntDialog* owner = shared->owner;
                    if (!owner || !owner->current(generation))
                        return;
                    owner->removeChildNamed(kImmunityWaiting);
                    // A pending profile sync is told to the player even when the call itself
                    // succeeded.
                    if (!ok || error.code == "PROFILE_SYNC_PENDING")
                        owner->toast(error.displayMessage());
                    // Runs after a failure too. The profile in the reply is not used; the refresh
                    // reads the one held by the session.
                    owner->refreshFromCommittedProfile();
                });
            });
    };
    ui::ItemQuantityDialog* dialog = ui::ItemQuantityDialog::create(params, nullptr, {}, {});
    if (!dialog)
        return;
    dialog->setName(kImmunitySelect);
    addChild(dialog, 300);
    dialog->present();
}

// --- Fragment information ---

void TreasureHuntDialog::onFragmentClicked(const TreasureHuntFragmentData& fragment)
{
    if (closing || getChildByName(kFragmentInfo))
        return;
    const std::vector<TreasureHuntItemData>& list = currentList();
    if (selectedIndex < 0 || selectedIndex >= static_cast<int32_t>(list.size()))
        return;
    const TreasureHuntItemData& item = list[static_cast<size_t>(selectedIndex)];
    ui::TreasureFragmentInfoData info;
    info.kind = activeTab == TreasureHuntTab::Wing ? 1 : 0;
    // Icon and description stay empty on purpose of this hand-off, since completedFragmentInfo
    // fills them in from the ids and names.
    info.fragmentId = fragment.templateId;
    info.name = fragment.name;
    info.artifactId = item.id;
    info.artifactName = item.name;
    info.artifactRank = item.rankId;
    std::shared_ptr<AsyncState> shared = asyncState;
    // Goes through the shared block because this dialog may be off stage or gone when the fragment
    // dialog closes.
    ui::TreasureFragmentInfoDialog* dialog = ui::TreasureFragmentInfoDialog::create(info, nullptr, [shared] {
        if (TreasureHuntDialog* self = shared->owner; self && self->isRunning())
            self->scheduleFragmentReturnRefresh();
    }, nullptr);
    if (!dialog) {
        toast(localVi[vi::kTreasureHuntFragmentInfoMissing]);
        return;
    }
    // The ids need no setting, as setRobberyContext puts in its own. Empty hooks together with the
    // null sprite loader make handleRob use the live ones.
    ui::TreasureRobberyData context;
    context.willCurrent = profile.willCurrent;
    context.willMax = profile.willMax;
    dialog->setRobberyContext(context, {});
    addChild(dialog, 100);
    dialog->present();
}

void TreasureHuntDialog::scheduleFragmentReturnRefresh()
{
    const int32_t generation = asyncState->generation;
    if (!current(generation))
        return;
    std::shared_ptr<AsyncState> shared = asyncState;
    // Puts the refresh off to a later scheduler pass, so that it does not run inside the closing
    // dialog's callback. The generation is checked again there, since the dialog may have been
    // dismissed in between.
    scheduleOnce(
        [shared, generation](float) {
            if (TreasureHuntDialog* self = shared->owner; self && self->current(generation))
                self->refreshFromCommittedProfile();
        },
        0.f, kReturnRefreshKey);
}

} // namespace qarn::challenge
