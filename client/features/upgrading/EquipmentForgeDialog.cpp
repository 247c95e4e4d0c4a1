/*
 * Keeps the last forge state received from the server, turns it into label texts and runs crafts
 * against it. State and craft replies pass through storeState, which stamps their arrival, and
 * refreshValues then rewrites the labels; a repeating one-second schedule counts down from that
 * stamp without new requests. startCraft checks room and payment locally, puts up the reward
 * overlay and sends the request, and handleCraft brings the reply back to that overlay. The
 * overlay's close callback writes to _rewardDialog, so it is cut with clearCloseCallback wherever
 * this code drops the overlay itself.
 */
#include "features/upgrading/EquipmentForgeDialog.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/PlayerDataStore.h"
#include "core/SafeRef.h"
#include "features/upgrading/EquipmentForgeRewardDialog.h"
#include "lobby/hud/HudFormat.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameNotification.h"
#include "ui/UiClock.h"

namespace qarn::forge {

namespace vi = localization::vi;
using localization::localVi;

namespace {

// The default stands for Super; startCraft has already turned away kinds outside the enum.
const char* machineOf(int kind)
{
    switch (kind) {
    case EquipmentForgeDialog::Basic:
        return "basic";
    case EquipmentForgeDialog::Advanced:
        return "advanced";
    default:
        return "super";
    }
}

// Accepts a null label, so refreshValues can run even where a label was not built.
void setText(cocos2d::Label* label, const std::string& text)
{
    if (label)
        label->setString(text);
}

} // namespace

// For example, 3725 gives 01:02:05 and 360000 gives 100:00:00.
std::string formatForgeCountdown(int64_t seconds)
{
    const long long s = std::max<long long>(0, seconds);
    return localization::formatText("%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

EquipmentForgeDialog* EquipmentForgeDialog::create(const network::CharacterProfile& profile,
                                                   std::function<void()> onClosed)
{
    // A dialog that fails to initialise is deleted directly, since it has not yet been handed to
    // the autorelease pool. On success the caller must add or retain it to keep it.
    auto* dialog = new (std::nothrow) EquipmentForgeDialog();
    if (dialog == nullptr || !dialog->initWithProfile(profile, std::move(onClosed))) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

EquipmentForgeDialog::~EquipmentForgeDialog()
{
    // The close callback holds a plain pointer to this dialog. It is cut here because child nodes
    // are released later, in the Node destructor, when _rewardDialog no longer exists.
    if (_rewardDialog)
        _rewardDialog->clearCloseCallback();
}

bool EquipmentForgeDialog::initWithProfile(const network::CharacterProfile& profile, std::function<void()> onClosed)
{
    if (!cocos2d::Node::init())
        return false;
    _profile = profile;
    _onClosed = std::move(onClosed);
    _closing = false;
    warmTextures();
    buildDialog();
    // Hiding a node does not pause its schedule, so a dismissed dialog that is still in the
    // running scene keeps counting and can still report that the free craft is ready.
    schedule([this](float) { refreshValues(); }, 1.0f, "forge-countdown");
    return true;
}

int64_t EquipmentForgeDialog::ownedCount(const network::CharacterProfile& profile, int32_t templateId)
{
    int64_t total = 0;
    for (const network::CharacterInventoryBag& bag : profile.inventories)
        if (bag.type == "props")
            for (const network::CharacterInventoryItem& item : bag.items)
                if (item.templateId == templateId)
                    total += std::max(0, item.quantity);
    return total;
}

int64_t EquipmentForgeDialog::freeEquipmentSlots(const network::CharacterProfile& profile)
{
    for (const network::CharacterInventoryBag& bag : profile.inventories)
        if (bag.type == "equipment")
            return std::max<int64_t>(0, static_cast<int64_t>(bag.maxSlots) - static_cast<int64_t>(bag.items.size()));
    return 0;
}

// Whole seconds since the state arrived, rounded down, so 2.9 counts as 2 and the countdown does
// not end early. A clock reading before the stamp gives 0.
int64_t EquipmentForgeDialog::elapsedSeconds() const
{
    const double since = ui::uiClockSeconds() - _stateReceivedAt;
    return since > 0 ? static_cast<int64_t>(std::floor(since)) : 0;
}

// The server's remaining time less the local time since: 90 seconds left on arrival and 30 passed
// give 60.
int64_t EquipmentForgeDialog::freeSecondsLeft() const
{
    return std::max<int64_t>(0, _state.advancedFreeSecondsRemaining - elapsedSeconds());
}

void EquipmentForgeDialog::setProfile(const network::CharacterProfile& profile)
{
    // The stored state belongs to the previous account, so the labels fall back to placeholders
    // and startCraft refuses until a new state is loaded.
    if (profile.accountId != _profile.accountId)
        _stateLoaded = false;
    _profile = profile;
    refreshValues();
}

void EquipmentForgeDialog::refreshValues()
{
    // Runs first, so the labels below and the later diamond check in startCraft read the profile
    // with the store's values copied in.
    store::PlayerDataStore::instance().copyResourcesTo(_profile);
    const int64_t elapsed = elapsedSeconds();
    const bool freeAvailable = _stateLoaded && elapsed >= _state.advancedFreeSecondsRemaining;
    // Reports the end of the countdown once per stored state; storeState sets the flag anew.
    if (freeAvailable && !_freeNotified) {
        _freeNotified = true;
        if (_onFreeRemaining)
            _onFreeRemaining(0);
    }
    // The texture is swapped only when the wanted label differs from the shown one. The flag
    // changes only after a successful load, so a missing texture is tried again on the next
    // refresh.
    if (_freeCraftLabelSprite && freeAvailable != _freeCraftLabelShown) {
        if (cocos2d::Texture2D* texture = loadTexture(freeAvailable ? "/assets/imgs/img11021.bin"
                                                                    : "/assets/imgs/img11018.bin")) {
            _freeCraftLabelSprite->setTexture(texture);
            // setTexture keeps the old rectangle, so the new image's full size has to be set as
            // well.
            _freeCraftLabelSprite->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
            _freeCraftLabelShown = freeAvailable;
        }
    }

    const std::string none = localVi[vi::kForgeNoValue];
    if (_stateLoaded) {
        const network::EquipmentForgeState& s = _state;
        setText(_labels.basicOwned, std::to_string(ownedCount(_profile, s.basicItemTemplateId)));
        setText(_labels.superOwned, std::to_string(ownedCount(_profile, s.superItemTemplateId)));
        setText(_labels.basicSingleCost, "x" + std::to_string(s.basicSingleCost));
        setText(_labels.basicTenCost, "x" + std::to_string(s.basicTenCost));
        setText(_labels.advancedSingleCost, std::to_string(s.advancedSingleCost));
        setText(_labels.advancedTenCost, std::to_string(s.advancedTenCost));
        setText(_labels.superSingleCost, std::to_string(s.superSingleCost));
        // With the first free bonus open the label counts 1. Otherwise it shows the limit less the
        // crafts counted so far, at least 1: 10 and 7 show 3, while 10 and 12 show 1.
        if (s.advancedFirstFreeBonusAvailable)
            setText(_labels.advancedPity, std::string(localVi[vi::kForgePityPrefix]) + "1" + localVi[vi::kForgePitySs]);
        else
            setText(_labels.advancedPity, std::string(localVi[vi::kForgePityPrefix]) +
                                              std::to_string(std::max(1, s.advancedPityCount - s.advancedSinceS)) +
                                              localVi[vi::kForgePitySPlus]);
        setText(_labels.superPity, std::string(localVi[vi::kForgePityPrefix]) +
                                       std::to_string(std::max(1, s.superPityCount - s.superSinceSss)) +
                                       localVi[vi::kForgePitySss]);
        const int64_t left = std::max<int64_t>(0, s.advancedFreeSecondsRemaining - elapsed);
        setText(_labels.freeCountdown, left > 0 ? std::string(localVi[vi::kForgeFreeIn]) + formatForgeCountdown(left)
                                                : std::string(localVi[vi::kForgeFreeReady]));
    } else {
        for (cocos2d::Label* label :
             {_labels.basicOwned, _labels.superOwned, _labels.basicSingleCost, _labels.basicTenCost,
              _labels.advancedSingleCost, _labels.advancedTenCost, _labels.superSingleCost, _labels.advancedPity,
              _labels.superPity})
            setText(label, none);
        setText(_labels.freeCountdown, localVi[vi::kForgeStateLoading]);
    }
    // These come from the profile rather than the forge state, so they are shown before the state
    // has loaded too.
    setText(_labels.stamina, std::to_string(_profile.staminaCurrent) + "/" + std::to_string(_profile.staminaMax));
    setText(_labels.will, std::to_string(_profile.willCurrent) + "/" + std::to_string(_profile.willMax));
    setText(_labels.diamonds, lobby::formatCompactNumber(_profile.diamonds));
    setText(_labels.coins, lobby::formatCompactNumber(_profile.coins));
}

void EquipmentForgeDialog::storeState(const network::EquipmentForgeState& state)
{
    _state = state;
    _stateReceivedAt = ui::uiClockSeconds();
    _stateLoaded = true;
    // A state that arrives at 0 is reported by the call just below, so it counts as notified
    // already and refreshValues does not report it a second time.
    _freeNotified = state.advancedFreeSecondsRemaining == 0;
    if (_onFreeRemaining)
        _onFreeRemaining(state.advancedFreeSecondsRemaining);
}

void EquipmentForgeDialog::toast(const std::string& text)
{
    ui::GameNotification::show(this, text, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, 0.f));
}

void EquipmentForgeDialog::loadForgeState()
{
    // A craft in flight also blocks the load, since a successful craft brings its own state.
    if (_stateRequestInFlight || _craftInFlight || _profile.accountId <= 0)
        return;
    _stateRequestInFlight = true;
    if (!_stateLoaded)
        refreshValues();
    const int64_t accountId = _profile.accountId;
    // Keeps the dialog alive until the reply, which is why the callback uses the pointer without a
    // null check.
    memory::SafeRef<EquipmentForgeDialog> self(this);
    network::GameApiClient::instance().getEquipmentForgeState(
        accountId, [self, accountId](bool ok, const network::EquipmentForgeState& state, const network::ApiError& error) {
            EquipmentForgeDialog* dialog = self.get();
            // Cleared before the account check, so a reply dropped for an old account does not
            // block the next load.
            dialog->_stateRequestInFlight = false;
            if (dialog->_profile.accountId != accountId)
                return;
            if (ok)
                dialog->storeState(state);
            else if (dialog->isVisible())
                dialog->toast(error.displayMessage());
            dialog->refreshValues();
        });
}

void EquipmentForgeDialog::startCraft(int kind, int32_t count)
{
    if (_rewardDialog || _craftInFlight || _closing || kind < Basic || kind > Super)
        return;
    // Without a state there are no prices to check. This only starts the load, and the player has
    // to press again.
    if (!_stateLoaded) {
        toast(localVi[vi::kForgeStateMissing]);
        loadForgeState();
        return;
    }
    // Each crafted piece needs its own slot, so a craft of ten with nine free slots stops here.
    if (freeEquipmentSlots(_profile) < count) {
        toast(localVi[vi::kRefreshInventoryFull]);
        return;
    }
    const network::EquipmentForgeState& s = _state;
    // A count of 10 takes the ten price, and any other count takes the single price.
    if (kind == Basic && ownedCount(_profile, s.basicItemTemplateId) < (count == 10 ? s.basicTenCost : s.basicSingleCost)) {
        toast(localVi[vi::kForgeNoMaterial]);
        return;
    }
    // The free craft covers a single one only. A craft of ten needs its full diamond price even
    // when the timer stands at 0.
    if (kind == Advanced && !(count == 1 && freeSecondsLeft() == 0) &&
        _profile.diamonds < (count == 10 ? s.advancedTenCost : s.advancedSingleCost)) {
        toast(localVi[vi::kRefreshNotEnoughDiamonds]);
        return;
    }
    if (kind == Super && ownedCount(_profile, s.superItemTemplateId) < (count == 10 ? s.superTenCost : s.superSingleCost)) {
        toast(localVi[vi::kForgeNoMaterial]);
        return;
    }
    EquipmentForgeRewardDialog* overlay =
        EquipmentForgeRewardDialog::create({}, [this] { _rewardDialog = nullptr; });
    if (overlay == nullptr)
        return;
    // The overlay and the flag are set before the request goes out, so a second press and dismiss
    // are both refused from here on.
    _rewardDialog = overlay;
    _craftInFlight = true;
    addChild(overlay, kRewardZ);
    overlay->presentWaiting();
    // Both nodes are held until the reply, so handleCraft gets live pointers even if they have
    // left the scene.
    memory::SafeRef<EquipmentForgeDialog> self(this);
    memory::SafeRef<EquipmentForgeRewardDialog> held(overlay);
    network::GameApiClient::instance().craftEquipment(
        _profile.accountId, machineOf(kind), count,
        [self, held](bool ok, const network::EquipmentForgeCraftResult& result, const network::ApiError& error) {
            self.get()->handleCraft(held.get(), ok, result, error);
        });
}

void EquipmentForgeDialog::handleCraft(EquipmentForgeRewardDialog* overlay, bool ok,
                                       const network::EquipmentForgeCraftResult& result,
                                       const network::ApiError& error)
{
    if (!isRunning())
        return;
    _craftInFlight = false;
    if (!ok) {
        // The overlay keeps the continuation and is this dialog's child, so a plain pointer to the
        // dialog is safe there (a held reference would keep the two alive through each other).
        overlay->finishWaiting([dialog = this, overlay, error] {
            memory::SafeRef<EquipmentForgeDialog> self(dialog);
            // Only the overlay of this craft is taken down. If it was closed before, _rewardDialog
            // is already null or belongs to another craft.
            if (dialog->_rewardDialog == overlay) {
                overlay->clearCloseCallback();
                overlay->removeFromParent();
                dialog->_rewardDialog = nullptr;
            }
            dialog->toast(error.displayMessage());
            // This gets past the guard in loadForgeState because _craftInFlight was cleared above.
            dialog->loadForgeState();
            if (error.code == "MUTATION_EXPIRED_RESYNCED") {
                // With this code the profile is taken from the client's session instead of being
                // requested again.
                dialog->setProfile(network::GameApiClient::instance().session().profile);
                if (dialog->_onProfileUpdated)
                    dialog->_onProfileUpdated(dialog->_profile);
                return;
            }
            network::GameApiClient::instance().refreshCharacterProfile(
                dialog->_profile.accountId,
                [self](bool refreshed, const network::CharacterProfile& profile, const network::ApiError&) {
                    EquipmentForgeDialog* d = self.get();
                    // A failed refresh keeps the current profile, and a dialog that has left the
                    // scene is not updated.
                    if (!refreshed || !d->isRunning())
                        return;
                    d->setProfile(profile);
                    if (d->_onProfileUpdated)
                        d->_onProfileUpdated(d->_profile);
                });
        });
        return;
    }
    // State and profile are stored before the reveal, so the values behind the overlay are already
    // the new ones.
    storeState(result.state);
    if (result.hasCharacter) {
        _profile = result.character;
        if (_onProfileUpdated)
            _onProfileUpdated(_profile);
    } else {
        // The reply carried no character, so the old profile stays and only the forge state moves
        // on.
        toast(localVi[vi::kForgeCraftedNoBag]);
    }
    refreshValues();
    // The overlay may be gone by now, for instance if the profile callback led to dismiss. The
    // craft's results above are kept either way.
    if (_rewardDialog == overlay) {
        std::vector<EquipmentForgeRewardItem> items;
        for (const network::EquipmentForgeEquipmentReward& reward : result.rewards)
            items.emplace_back(reward.iconId, reward.rankId, reward.itemTemplateId);
        overlay->setRewardsAndReveal(items);
    }
}

void EquipmentForgeDialog::adoptFromPurchase(const network::CharacterProfile& profile)
{
    setProfile(profile);
    // Passes on _profile rather than the argument, since setProfile has refreshed it from the
    // store.
    if (_onProfileUpdated)
        _onProfileUpdated(_profile);
}

void EquipmentForgeDialog::present(std::function<void()> onClosed)
{
    // An empty callback keeps the one given earlier.
    if (onClosed)
        _onClosed = std::move(onClosed);
    _closing = false;
    setVisible(true);
    refreshValues();
    loadForgeState();
    // dismiss can stop an animation halfway, so scale and opacity are put back to their resting
    // values. The centre art rests at _contentScale, not at 1.
    if (_contentRoot) {
        _contentRoot->stopAllActions();
        _contentRoot->setScale(1.f);
        _contentRoot->setOpacity(255);
    }
    for (cocos2d::Node* art : _centreArtNodes)
        if (art) {
            art->stopAllActions();
            art->setScale(_contentScale);
            art->setOpacity(255);
        }
}

void EquipmentForgeDialog::dismiss()
{
    // Refused while a craft is out, so its overlay stays up for the reply.
    if (_closing || _craftInFlight)
        return;
    _closing = true;
    if (_rewardDialog) {
        // Without this the removal could call back into _rewardDialog while it is being cleared
        // here.
        _rewardDialog->clearCloseCallback();
        _rewardDialog->removeFromParent();
        _rewardDialog = nullptr;
    }
    if (_contentRoot)
        _contentRoot->stopAllActions();
    for (cocos2d::Node* art : _centreArtNodes)
        if (art)
            art->stopAllActions();
    setVisible(false);
    // Reset before the callback, so the opener may present the dialog again from inside it.
    _closing = false;
    // Calls a copy, because the callback may replace _onClosed through present while it is still
    // running.
    if (std::function<void()> onClosed = _onClosed)
        onClosed();
}

} // namespace qarn::forge
