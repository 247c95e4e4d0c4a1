// Fragment composition (a confirmation, then the forge's reward overlay while the request is out)
// and storage expansion of the active bag.
#include "features/inventory/InventoryDialog.h"

#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/SafeRef.h"
#include "features/inventory/InventoryDrawing.h"
#include "features/upgrading/EquipmentForgeRewardDialog.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using cocos2d::Vec2;

namespace {

namespace vi = localization::vi;
const char* inventoryCompositionText(std::size_t index) { return localization::localVi[index]; }

void notice(cocos2d::Node* host, const std::string& message)
{
    ui::GameNotification::show(host, message, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, 0.f));
}

// The size test comes first because the subtraction is unsigned: for a value shorter than the
// suffix it would wrap to a huge offset and compare would throw.
bool endsWith(const std::string& value, const std::string& suffix)
{
    return value.size() >= suffix.size() && value.compare(value.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// Takes the name of a matching piece the character already owns, otherwise the fragment's own name
// without the localized suffix, otherwise that name unchanged. The first named match wins.
std::string InventoryDialog::equipmentNameFromFragment(const network::CharacterProfile& profile,
                                                       const network::CharacterInventoryItem& fragment)
{
    const int32_t piece = ui::equipmentFragmentEquipmentId(fragment.templateId);
    for (const network::CharacterInventoryBag& bag : profile.inventories) {
        if (bag.type != "equipment")
            continue;
        for (const network::CharacterInventoryItem& item : bag.items)
            if (item.type == kItemTypeEquipment && item.templateId == piece && !item.name.empty())
                return item.name;
    }
    const std::string suffix = inventoryCompositionText(vi::kInventoryFragmentSuffix);
    // Lengths are in bytes, and the suffix is matched whole before it is cut: a 20-byte name
    // ending in an 8-byte suffix keeps its first 12 bytes.
    return endsWith(fragment.name, suffix) ? fragment.name.substr(0, fragment.name.size() - suffix.size())
                                           : fragment.name;
}

void InventoryDialog::showEquipmentFragmentConfirmation(const network::CharacterInventoryItem& item)
{
    if (_compositionConfirmation != nullptr || _compositionInFlight)
        return;
    const int32_t required = equipmentFragmentRequiredQuantity(item.detail);
    if (required == 0) {
        notice(this, inventoryCompositionText(vi::kInventoryFragmentNoCount));
        return;
    }
    // Holding exactly the required number is enough: with 20 required, 20 goes on to the panel and
    // 19 stops here.
    if (item.quantity < required) {
        notice(this, inventoryCompositionText(vi::kInventoryFragmentNotEnough));
        return;
    }
    ui::ConfirmationPanel panel;
    panel.shadeName = "inventory-compose-confirm";
    panel.messageName = "inventory-compose-message";
    panel.cancelName = "inventory-compose-cancel-button";
    panel.acceptName = "inventory-compose-confirm-button";
    panel.closeName = "inventory-compose-close-button";
    // The localized format has to take its arguments in this order: count, fragment name,
    // equipment name.
    panel.message = formatUtf8(512, inventoryCompositionText(vi::kInventoryComposeConfirm), required, item.name.c_str(),
                               equipmentNameFromFragment(_character, item).c_str());
    panel.cancelText = inventoryCompositionText(vi::kCancel);
    panel.confirmText = inventoryCompositionText(vi::kConfirm);
    const ui::ViewportLayout viewport = ui::currentViewport();
    // Shrinks the panel to fit the safe area but never enlarges it: 800 by 280 gives min(1, 1.40,
    // 0.80) = 0.80.
    panel.scale = std::min({1.0f, viewport.safe.size.width / 572.0f, viewport.safe.size.height / 350.0f});
    panel.z = 600;
    // The accept callback runs after this call has returned, so it holds its own copy rather than
    // a reference into a bag that a new character may replace.
    const network::CharacterInventoryItem copy = item;
    const auto load = [this](const std::string& path) { return loadTexture(path); };
    _compositionConfirmation = ui::addConfirmationPanel(
        this, panel, load, bagButtonMaker(load), [this, copy] { composeEquipmentFragment(copy); },
        [this] { closeEquipmentFragmentConfirmation(); });
}

void InventoryDialog::closeEquipmentFragmentConfirmation()
{
    if (_compositionConfirmation == nullptr)
        return;
    _compositionConfirmation->removeFromParent();
    _compositionConfirmation = nullptr;
}

// Puts the overlay up in its waiting state before the request goes out; the answer then either
// reveals the piece on that overlay or queues a failure step behind its animation.
void InventoryDialog::composeEquipmentFragment(const network::CharacterInventoryItem& item)
{
    if (_compositionInFlight)
        return;
    closeEquipmentFragmentConfirmation();
    forge::EquipmentForgeRewardDialog* reward = nullptr;
    // The close callback nulls the member, so comparing it with `reward` tells the answer whether
    // this overlay is still open. The captured pointer must not be dereferenced before that
    // comparison.
    reward = forge::EquipmentForgeRewardDialog::create({}, [this] { _compositionRewardDialog = nullptr; });
    if (reward == nullptr)
        return;
    _compositionRewardDialog = reward;
    _compositionInFlight = true;
    addChild(reward, 700);
    reward->presentWaiting();
    // Keeps the dialog alive until the answer is handled. Each path through the callback must
    // release exactly once; on a failure with the overlay still open, the queued step does it.
    retain();
    network::GameApiClient::instance().composeEquipmentFragment(
        _character.accountId, item.templateId,
        [this, reward](bool ok, const network::EquipmentFragmentComposeResult& result, const network::ApiError& error) {
            // Cleared on every path, so a dialog that was not running when the answer came can
            // still close once it runs again.
            _compositionInFlight = false;
            if (!isRunning()) {
                if (_compositionRewardDialog == reward) {
                    // With the close callback cleared nothing else resets the member, so it is
                    // nulled by hand below.
                    reward->clearCloseCallback();
                    reward->removeFromParent();
                    _compositionRewardDialog = nullptr;
                }
                release();
                return;
            }
            if (!ok) {
                // Copied as a string because the failure step can run after this callback, and the
                // `error` reference with it, is gone.
                const std::string message = error.displayMessage();
                // The overlay was closed before the answer came, so there is no animation to wait
                // for and the notice shows at once.
                if (_compositionRewardDialog != reward) {
                    notice(this, message);
                    renderDetail();
                    release();
                    return;
                }
                // Time may pass before this runs, so it checks again whether the overlay is open
                // and the dialog is running. The release stays outside both checks.
                _compositionFailureStep = [this, reward, message] {
                    if (_compositionRewardDialog == reward) {
                        reward->clearCloseCallback();
                        reward->removeFromParent();
                        _compositionRewardDialog = nullptr;
                    }
                    if (isRunning()) {
                        notice(this, message);
                        renderDetail();
                    }
                    release();
                };
                reward->finishWaiting([this] { finishCompositionFailure(); });
                return;
            }
            if (result.hasCharacter) {
                setProfile(result.character);
                notifyProfileUpdated();
            } else {
                // A pane drawn while the request was out has its compose button disabled; drawing
                // it again picks up the cleared flag.
                renderDetail();
            }
            // Closing the overlay early skips just the reveal; the new character has been applied
            // above either way.
            if (_compositionRewardDialog == reward)
                reward->setRewardsAndReveal(
                    {forge::EquipmentForgeRewardItem(result.equipment.iconId, result.equipment.rankId, 0)});
            release();
        });
}

void InventoryDialog::finishCompositionFailure()
{
    if (!_compositionFailureStep)
        return;
    // Moved out and cleared before the call, so a second call finds nothing and cannot release
    // twice. The local copy also outlives the dialog if the step's release is the last one.
    std::function<void()> step = std::move(_compositionFailureStep);
    _compositionFailureStep = nullptr;
    step();
}

int64_t InventoryDialog::storageExpansionPrice(int32_t maxSlots)
{
    const int64_t m = maxSlots;
    // Rounds the slots above 100 up to whole tens, then charges 100 for each ten plus 100: 100
    // slots cost 100, 101 and 110 cost 200, 111 costs 300. Below 100 the max keeps the price at
    // 100.
    return (std::max<int64_t>(0, (m - 100 + 9) / 10) + 1) * 100;
}

void InventoryDialog::showStorageExpansionConfirmation()
{
    const network::CharacterInventoryBag* bag = activeBag();
    if (bag == nullptr || _expansionInFlight || getChildByName("storage-expand-confirm"))
        return;
    // The price is for display; the request below sends the account and bag type without it.
    const int64_t price = storageExpansionPrice(bag->maxSlots);
    ::AssetUpdateDialog::Content content;
    content.title = inventoryCompositionText(vi::kInventoryExpandTitle);
    content.message = formatUtf8(256, inventoryCompositionText(vi::kInventoryExpandMessage), static_cast<long long>(price));
    content.actionText = inventoryCompositionText(vi::kAgree);
    content.cancelText = inventoryCompositionText(vi::kCancel);
    content.gameConfirmationStyle = true;
    content.defaultCaptionAssets = true;
    // The bag pointer may not outlast a change of character, so the callback keeps the type by
    // value.
    const std::string bagType = bag->type;
    auto* confirm = ::AssetUpdateDialog::create(
        content,
        [this, bagType] {
            removeChildByName("storage-expand-confirm");
            if (_expansionInFlight)
                return;
            _expansionInFlight = true;
            memory::SafeRef<InventoryDialog> self(this);
            network::GameApiClient::instance().expandStorage(
                _character.accountId, bagType,
                [self](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
                    InventoryDialog* dialog = self.get();
                    if (dialog == nullptr)
                        return;
                    // Reset before the running check, so an answer that arrives off the scene does
                    // not block later expansions.
                    dialog->_expansionInFlight = false;
                    if (!dialog->isRunning())
                        return;
                    if (ok) {
                        dialog->setProfile(profile);
                        if (dialog->_profileUpdated)
                            dialog->_profileUpdated(profile);
                    } else {
                        notice(dialog, error.displayMessage());
                    }
                });
        },
        [this] { removeChildByName("storage-expand-confirm"); });
    if (confirm == nullptr)
        return;
    confirm->setName("storage-expand-confirm");
    addChild(confirm, 2600);
}

} // namespace qarn::inventory
