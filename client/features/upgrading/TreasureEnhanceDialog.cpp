// The dialog's life, its selection model, the request and the staged sequence that answers it.
#include "features/upgrading/TreasureEnhanceDialog.h"

#include <new>

#include "2d/CCMenuItem.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "features/upgrading/TreasureDrawing.h"
#include "core/SafeRef.h"
#include "items/ItemRules.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameNotification.h"
#include "ui/PowerChangeNotification.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {
namespace {

// A clip that is already preloaded is just touched. A failed lookup is passed over silently, so
// warming never blocks the dialog from opening.
void warmAnimation(const std::string& path)
{
    if (animation::BinAnimationPlayer::touchPreloadedByLogicalPath(path))
        return;
    assets::MaterializedAsset asset;
    if (treasure::materializeAnimation(path, &asset))
        animation::BinAnimationPlayer::preload(asset);
}

// Null for a missing layer, a missing child or a child of another type, so callers test the result
// before use.
animation::BinAnimationPlayer* effectPlayer(cocos2d::Node* layer, const std::string& name)
{
    return layer ? dynamic_cast<animation::BinAnimationPlayer*>(layer->getChildByName(name)) : nullptr;
}

} // namespace

TreasureEnhanceDialog* TreasureEnhanceDialog::create(
    const network::CharacterProfile& profile, const network::CharacterInventoryItem& item,
    std::function<void()> onClosed, std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    auto* dialog = new (std::nothrow) TreasureEnhanceDialog();
    // The && keeps initWithTreasure from being called when the allocation failed.
    return cocos2d::detail::finishCreate(
        dialog, dialog && dialog->initWithTreasure(profile, item, std::move(onClosed), std::move(onProfileUpdated)));
}

TreasureEnhanceDialog::~TreasureEnhanceDialog()
{
    // The hold is keyed by this dialog, so it is given up here as well as on the normal ends of a
    // request.
    ui::PowerChangeNotification::endHold(this);
    _textureCache.clear();
}

bool TreasureEnhanceDialog::initWithTreasure(const network::CharacterProfile& profile,
                                             const network::CharacterInventoryItem& item,
                                             std::function<void()> onClosed,
                                             std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    // Accepts a treasure that is not itself a material and whose equip slot is 5 or 6; anything
    // else fails the creation.
    if (!cocos2d::Node::init() || item.type != kItemTypeTreasure || isTreasureMaterial(item.templateId) ||
        (item.equipSlot != 5 && item.equipSlot != 6))
        return false;
    _profile = profile;
    _treasure = item;
    _onClosed = std::move(onClosed);
    _onProfileUpdated = std::move(onProfileUpdated);
    for (const char* path : {"/assets/ani/71081.bin", "/assets/ani/71082.bin"})
        warmAnimation(path);
    // Reads _profile and _treasure when it is called, not when it is made, so a second enhancement
    // sends the level and experience that applyUpdatedProfile stored after the first.
    _requestSender = [this](const std::vector<network::EquipmentEnchantMaterial>& materials,
                            network::ProfileCallback callback) {
        network::GameApiClient::instance().enhanceTreasure(_profile.accountId, _treasure.templateId, _treasure.id,
                                                           _treasure.petId, _treasure.level, _treasure.levelExp,
                                                           materials, std::move(callback));
    };
    for (MaterialSelection& selection : _selections)
        selection.clear();
    buildDialog();
    if (_panel)
        prepareEnhancementEffects();
    return _panel != nullptr;
}

void TreasureEnhanceDialog::present()
{
    _closing = false;
    setVisible(true);
    if (_touchBlocker)
        _touchBlocker->setTouchEnabled(true);
    treasure::popIn(_panel, _panelScale);
}

// Refused while a request runs, so callers that want the dialog gone must clear _busy first, as
// finishSuccess does.
void TreasureEnhanceDialog::dismiss()
{
    if (_closing || _busy)
        return;
    closeMaterialSelector();
    _closing = true;
    if (_touchBlocker)
        _touchBlocker->setTouchEnabled(false);
    // Moved out of the member so the callback can't run a second time.
    std::function<void()> onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    auto finish = [this, onClosed] {
        // onClosed may drop the last reference to the dialog; this one keeps it alive until
        // removeFromParent has returned.
        memory::SafeRef<TreasureEnhanceDialog> alive(this);
        if (onClosed)
            onClosed();
        removeFromParent();
    };
    // popOut needs a panel, so without one the closing steps run at once.
    if (_panel == nullptr) {
        finish();
        return;
    }
    treasure::popOut(_panel, _panelScale, finish);
}

// This and the queries after it store nothing: they pass the current profile, treasure and
// selections to the shared rules, so their answers follow each change of those members.
std::vector<network::CharacterInventoryItem> TreasureEnhanceDialog::compatibleMaterials() const
{
    return treasure::compatibleMaterials(_profile, _treasure);
}

std::optional<network::CharacterInventoryItem> TreasureEnhanceDialog::findMaterial(
    const MaterialSelection& selection) const
{
    return treasure::findMaterial(_profile, _treasure, selection);
}

int32_t TreasureEnhanceDialog::availableQuantity(const network::CharacterInventoryItem& item, int slot) const
{
    return treasure::availableQuantity(item, _selections, slot);
}

int64_t TreasureEnhanceDialog::selectedExperience() const
{
    return treasure::selectedExperience(_profile, _treasure, _selections);
}

int64_t TreasureEnhanceDialog::selectedCoinCost() const
{
    return treasure::selectedCoinCost(_profile, _treasure, _selections);
}

void TreasureEnhanceDialog::setSelection(int slot, const MaterialSelection& selection)
{
    // Slots run from 0 to 3. Changes are refused during a request, because the slots would no
    // longer show what was sent.
    if (slot < 0 || slot > 3 || _busy)
        return;
    _selections[slot] = selection;
    refreshMaterialSlots();
    refreshSelectionSummary();
}

void TreasureEnhanceDialog::showToast(const std::string& text, int kind, float seconds, float offset)
{
    ui::GameNotification::showAbove(this, _panel, text, 12, ui::GameNotification::Options(kind, seconds, offset));
}

void TreasureEnhanceDialog::autoSelectMaterials()
{
    if (_busy)
        return;
    // A positive result means the selections changed and the widgets must follow; otherwise they
    // are left alone and a toast tells the player.
    if (treasure::autoSelect(_profile, _treasure, _selections) > 0) {
        refreshMaterialSlots();
        refreshSelectionSummary();
        return;
    }
    showToast(localization::localVi[localization::vi::kTreasureNoMoreMaterials], 0, 2.6f, 0);
}

// Sends the request and starts the material effects together. The reply is merely recorded in
// _state; update, run each frame, decides when to act on it, so a quick answer doesn't cut the
// animation short.
void TreasureEnhanceDialog::submitEnhancement()
{
    if (_busy || _closing)
        return;
    switch (treasure::enhanceRefusal(_profile, _treasure, _selections)) {
    case treasure::EnhanceRefusal::NoMaterial:
        showToast(localization::localVi[localization::vi::kEnchantSelectMaterial], 0, 2.6f, 0);
        return;
    case treasure::EnhanceRefusal::NotEnoughCoins:
        showToast(localization::localVi[localization::vi::kTreasureNotEnoughCoins], 0, 2.6f, 0);
        return;
    case treasure::EnhanceRefusal::None: break;
    }
    const std::vector<network::EquipmentEnchantMaterial> materials = treasure::materialEntries(_selections);
    closeMaterialSelector();
    _busy = true;
    ui::PowerChangeNotification::beginHold(this);
    refreshSelectionSummary();
    // Each request gets a fresh state, owned by the dialog. The callbacks hold weak pointers to
    // it, so dropping _state is enough to cancel them.
    _state = std::make_shared<EnhancementState>();
    showServerWaiting();
    startMaterialEffects();
    scheduleUpdate();
    std::weak_ptr<EnhancementState> weak = _state;
    _requestSender(materials,
                   [weak](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
                       const std::shared_ptr<EnhancementState> state = weak.lock();
                       // A reply that comes after the state was dropped, or a second one for the
                       // same request, is ignored.
                       if (!state || state->replyReceived)
                           return;
                       state->succeeded = ok;
                       state->profile = profile;
                       state->error = error;
                       // Raised last, once the result it announces is in place.
                       state->replyReceived = true;
                   });
}

void TreasureEnhanceDialog::showServerWaiting()
{
    // Removes an earlier blocker first, so two never stack up under the same name.
    clearServerWaiting();
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* blocker = cocos2d::ui::Layout::create();
    blocker->setContentSize(viewport.visible.size);
    blocker->setPosition(viewport.visible.origin);
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    blocker->setName(kWaitingName);
    addChild(blocker, 60);
}

void TreasureEnhanceDialog::clearServerWaiting() { removeChildByName(kWaitingName); }

// Plays one effect over each filled slot and counts those started. With three filled slots the
// count goes to 3 and falls as they end; update waits for 0. Slots that are skipped are not
// counted, so a missing player can't hold the sequence up.
void TreasureEnhanceDialog::startMaterialEffects()
{
    _activeEffects = _effectsLayer;
    if (_effectsLayer == nullptr)
        return;
    _effectsLayer->setVisible(true);
    std::weak_ptr<EnhancementState> weak = _state;
    for (int slot = 0; slot < 4; ++slot) {
        if (_selections[slot].empty() || !findMaterial(_selections[slot]) || _slotHolders[slot] == nullptr)
            continue;
        animation::BinAnimationPlayer* player =
            effectPlayer(_effectsLayer, "material-effect-71081-" + std::to_string(slot));
        cocos2d::Node* button = _slotButtons[slot];
        if (player == nullptr || button == nullptr || _content == nullptr)
            continue;
        const cocos2d::Size size = button->getContentSize();
        // Goes from the button's centre through world space into _content's space. The player sits
        // in the effects layer, so that layer and _content need the same origin and scale for the
        // effect to land on the slot.
        const cocos2d::Vec2 world = button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
        player->setPosition(_content->convertToNodeSpace(world));
        player->setLoop(false);
        player->setCurrentFrameIndex(0);
        player->setVisible(true);
        // Counted before the player is unpaused, so its completion can't lower the count ahead of
        // this.
        ++_state->pendingMaterialEffects;
        player->setCompletionCallback([weak] {
            if (const std::shared_ptr<EnhancementState> state = weak.lock())
                --state->pendingMaterialEffects;
        });
        player->setPaused(false);
    }
}

// Hides and pauses the players but keeps them for the next request. Their callbacks are cleared so
// a finished run can't report into a later one.
void TreasureEnhanceDialog::resetEnhancementEffects()
{
    if (_effectsLayer) {
        _effectsLayer->setVisible(false);
        for (cocos2d::Node* child : _effectsLayer->getChildren())
            if (auto* player = dynamic_cast<animation::BinAnimationPlayer*>(child)) {
                player->setPaused(true);
                player->setVisible(false);
                player->setCompletionCallback(nullptr);
            }
    }
    _activeEffects = nullptr;
}

// Steps through the stages of one request, with flags in the state to make each start once:
// material effects, waiting for the reply, the treasure effect, then the finish. A failed reply
// goes to finishFailure instead of the treasure effect, though still after the material effects.
void TreasureEnhanceDialog::update(float /*delta*/)
{
    const std::shared_ptr<EnhancementState> state = _state;
    if (!state || !_busy || _closing || state->pendingMaterialEffects > 0)
        return;
    if (!state->materialsHidden) {
        state->materialsHidden = true;
        refreshMaterialSlots();
        for (int slot = 0; slot < 4; ++slot)
            if (auto* player = effectPlayer(_effectsLayer, "material-effect-71081-" + std::to_string(slot)))
                player->setVisible(false);
    }
    if (!state->replyReceived) {
        auto* waiting = effectPlayer(_effectsLayer, "enhancement-response-waiting");
        // Started only while hidden; otherwise each frame would send the loop back to frame 0. If
        // the reply is already in, this stage is skipped.
        if (waiting && !waiting->isVisible()) {
            waiting->setLoop(true);
            waiting->setCurrentFrameIndex(0);
            waiting->setPosition(0, -108);
            waiting->setVisible(true);
            waiting->setPaused(false);
        }
        return;
    }
    if (!state->succeeded) {
        finishFailure();
        return;
    }
    if (!state->treasureEffectStarted) {
        state->treasureEffectStarted = true;
        if (auto* waiting = effectPlayer(_effectsLayer, "enhancement-response-waiting")) {
            waiting->setVisible(false);
            waiting->setPaused(true);
        }
        auto* effect = effectPlayer(_effectsLayer, "treasure-effect-71082");
        if (effect && _treasureSlot) {
            std::weak_ptr<EnhancementState> weak = state;
            effect->setPosition(_treasureSlot->getPosition());
            effect->setLoop(false);
            effect->setCurrentFrameIndex(0);
            effect->setVisible(true);
            effect->setCompletionCallback([weak] {
                if (const std::shared_ptr<EnhancementState> s = weak.lock())
                    s->treasureEffectFinished = true;
            });
            effect->setPaused(false);
        } else {
            // With no player or no slot to play over, the stage counts as done at once; otherwise
            // _busy would never be cleared.
            state->treasureEffectFinished = true;
        }
    }
    // The finish runs from here, not from the player's completion callback, because it resets that
    // same player and clears its callback.
    if (state->treasureEffectFinished)
        finishSuccess();
}

void TreasureEnhanceDialog::finishSuccess()
{
    // Applying the profile may remove and free the dialog.
    memory::SafeRef<TreasureEnhanceDialog> alive(this);
    // Keeps the state alive after _state is cleared, since the new profile is still read from it.
    const std::shared_ptr<EnhancementState> state = _state;
    // Must be cleared before the profile is applied: if the treasure is gone, applyUpdatedProfile
    // calls dismiss, which refuses while busy.
    _busy = false;
    unscheduleUpdate();
    clearServerWaiting();
    resetEnhancementEffects();
    _state = nullptr;
    applyUpdatedProfile(state->profile);
    ui::PowerChangeNotification::endHold(this);
    // Applying the profile may have taken the dialog off the scene, and then no toast is shown.
    if (isRunning())
        showToast(localization::localVi[localization::vi::kTreasureEnhanceSucceeded], 1, 2.0f, -40.0f);
}

// Leaves _selections and the profile as they were, so the player can submit the same materials
// again.
void TreasureEnhanceDialog::finishFailure()
{
    const std::shared_ptr<EnhancementState> state = _state;
    _busy = false;
    unscheduleUpdate();
    clearServerWaiting();
    resetEnhancementEffects();
    _state = nullptr;
    refreshMaterialSlots();
    refreshSelectionSummary();
    showToast(state->error.displayMessage(), 0, 2.6f, 0);
    ui::PowerChangeNotification::endHold(this);
}

void TreasureEnhanceDialog::applyUpdatedProfile(const network::CharacterProfile& newProfile)
{
    const network::CharacterInventoryItem* found =
        treasure::findItem(newProfile, "treasure", _treasure.id, _treasure.templateId);
    if (found == nullptr) {
        dismiss();
        return;
    }
    // `found` points into newProfile, so the item is copied before the members are overwritten.
    const network::CharacterInventoryItem item = *found;
    _profile = newProfile;
    _treasure = item;
    // The old selections refer to the previous inventory, so they must not outlive it.
    for (MaterialSelection& selection : _selections)
        selection.clear();
    if (_content) {
        _content->removeAllChildren();
        // removeAllChildren has dropped the widgets, so the stored pointers to them are cleared
        // before renderContent makes new ones.
        forgetContentWidgets();
        renderContent();
    }
    // Kept last because the callback may remove the dialog; no member is touched after it.
    if (_onProfileUpdated)
        _onProfileUpdated(_profile);
}

// Leaving the scene abandons a running request: with _state gone, a late reply finds its weak
// pointer expired and changes nothing here. The blocker, the effects and the hold are released
// too, so none outlasts the request.
void TreasureEnhanceDialog::onExit()
{
    unscheduleUpdate();
    _state = nullptr;
    _busy = false;
    resetEnhancementEffects();
    clearServerWaiting();
    ui::PowerChangeNotification::endHold(this);
    cocos2d::Node::onExit();
}

} // namespace qarn::inventory
