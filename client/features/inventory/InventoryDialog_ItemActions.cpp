// Item use and sale: the template lookup, the quantity dialog, the request, and what the answer
// shows. Each flow retains the dialog until its answer is handled and drops answers that belong to
// an earlier opening.
#include "features/inventory/InventoryDialog.h"

#include <algorithm>
#include <limits>

#include "features/inventory/InventoryDrawing.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/GameNotification.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/RewardInfoPopups.h"
#include "ui/WaitingOverlays.h"

namespace qarn::inventory {
namespace {

namespace vi = localization::vi;
const char* text(std::size_t index) { return localization::localVi[index]; }

void itemActionToast(cocos2d::Node* host, const std::string& message, bool success = false)
{
    ui::GameNotification::show(host, message,
                               ui::GameNotification::Options(success ? ui::GameNotification::Success
                                                                     : ui::GameNotification::Notice,
                                                             2.6f, 0.0f));
}

// These names also serve as state: the guards look for a child with the name to tell whether a
// dialog is already open.
constexpr const char* kUseDialog = "inventory-item-use-dialog";
constexpr const char* kSellDialog = "inventory-item-sell-dialog";
constexpr const char* kSellWaiting = "inventory-item-sell-waiting";
constexpr const char* kRewardDialog = "item-use-reward-dialog";

} // namespace

// Fetches the item's template first, because the answer decides between a refusal, immediate use
// and the quantity dialog.
void InventoryDialog::showItemUseDialog(const network::CharacterInventoryItem& item)
{
    // The flags cover requests under way and the names cover open dialogs, so a use and a sale
    // cannot overlap.
    if (_useInFlight || _saleInFlight || getChildByName(kUseDialog) || getChildByName(kSellDialog))
        return;
    _useInFlight = true;
    const uint32_t generation = _presentationGeneration;
    // The callback holds a plain this, so the dialog must outlive the request. Each path through
    // the callback has to release exactly once, including any return added later.
    retain();
    // The item is captured by value: the caller's reference may point into a profile that has been
    // replaced by the time the answer comes.
    network::GameApiClient::instance().getItemTemplateInfo(
        _character.accountId, item.templateId,
        [this, item, generation](bool ok, const network::ItemTemplateInfo& info, const network::ApiError& error) {
            // Cleared before anything else, so no return leaves the dialog locked. The direct
            // useItem call below needs it too, since useItem returns at once while the flag is
            // set.
            _useInFlight = false;
            if (answerIsStale(generation)) {
                release();
                return;
            }
            if (!ok || !info.canUse) {
                itemActionToast(this, ok ? std::string(text(vi::kInventoryItemNotUsable)) : error.displayMessage());
                release();
                return;
            }
            // With 12 owned and at most 5 per use the limit is 5. An item that does not stack is
            // used one at a time, and a limit of zero or less ends the flow without a message.
            const int32_t limit = info.isStackable ? std::min(item.quantity, info.maxUseQuantity) : 1;
            if (limit <= 0) {
                release();
                return;
            }
            // With no choice to make and just one to use, the dialog would have nothing to ask.
            if (info.useChoices.empty() && limit == 1) {
                useItem(item, 1, 0);
                release();
                return;
            }
            ui::QuantityDialogParams params;
            params.mode = info.useChoices.empty() ? 1 : 2;
            params.itemTemplateId = item.templateId;
            params.itemName = item.name;
            params.ownedQuantity = item.quantity;
            params.maxQuantity = limit;
            params.confirmText = text(vi::kInventoryUseConfirm);
            params.message = text(vi::kInventoryUseNote);
            params.confirmIcon = "/assets/imgs/img90019.bin";
            params.choices = info.useChoices;
            // Only one of the two callbacks is set. Without choices onConfirm passes 0 as the
            // choice; with choices it stays empty and onConfirmChoice passes the template picked.
            std::function<void(int32_t)> onConfirm;
            if (params.choices.empty()) {
                onConfirm = [this, item](int32_t quantity) { useItem(item, quantity, 0); };
            } else {
                params.onConfirmChoice = [this, item](int32_t quantity, int32_t choice) {
                    useItem(item, quantity, choice);
                };
            }
            if (auto* dialog = ui::ItemQuantityDialog::create(params, nullptr, onConfirm, nullptr)) {
                // Without the name the guards could not see the dialog, and a second one could
                // open over it.
                dialog->setName(kUseDialog);
                addChild(dialog, 750);
                dialog->present();
            }
            release();
        });
}

// Called straight from the template answer or later from the quantity dialog, so it checks the
// flags again for itself.
void InventoryDialog::useItem(const network::CharacterInventoryItem& item, int32_t quantity, int32_t choiceTemplateId)
{
    if (_useInFlight || _saleInFlight)
        return;
    _useInFlight = true;
    const uint32_t generation = _presentationGeneration;
    // Adds up all stacks of this template in the props bag, to send the amount the client believes
    // it owns. The sum is 64-bit and then capped: two stacks of 2000000000 make 4000000000, which
    // goes out as 2147483647.
    int64_t expected = 0;
    for (const network::CharacterInventoryBag& bag : _character.inventories)
        if (bag.type == "props")
            for (const network::CharacterInventoryItem& owned : bag.items)
                if (owned.templateId == item.templateId)
                    expected += std::max(0, owned.quantity);
    const int32_t expectedQuantity =
        static_cast<int32_t>(std::min<int64_t>(expected, std::numeric_limits<int32_t>::max()));
    retain();
    const int32_t templateId = item.templateId;
    network::GameApiClient::instance().useInventoryItem(
        _character.accountId, item.templateId, quantity, choiceTemplateId, expectedQuantity,
        [this, templateId, generation](bool ok, const network::ItemUseResult& result, const network::ApiError& error) {
            _useInFlight = false;
            if (answerIsStale(generation)) {
                release();
                return;
            }
            if (!ok) {
                itemActionToast(this, error.displayMessage());
                release();
                return;
            }
            // The new profile is put in place before the rewards appear, so the grid behind them
            // already shows the result.
            if (result.hasProfile) {
                setProfile(result.profile);
                notifyProfileUpdated();
            }
            showItemUseRewards(templateId, result.rewards);
            // A successful use may come back without a profile but with a message, which is then
            // shown as a notice.
            if (!result.hasProfile && !error.displayMessage().empty())
                itemActionToast(this, error.displayMessage());
            release();
        });
}

// Three templates report their gain as one summed toast, 1012 counting "Stamina" rewards and the
// other two "Will". All other items go to the reward presentation.
void InventoryDialog::showItemUseRewards(int32_t templateId, const std::vector<network::AdventureBattleReward>& rewards)
{
    if (templateId == 1010 || templateId == 1011 || templateId == 1012) {
        const std::string kind = templateId == 1012 ? "Stamina" : "Will";
        int64_t sum = 0;
        for (const network::AdventureBattleReward& reward : rewards) {
            if (reward.rewardType != kind || reward.quantity <= 0)
                continue;
            // Checks the room left before adding, because signed overflow is undefined. With a sum
            // 5 below the maximum and a reward of 10, the room is 5 and the sum stops at the
            // maximum.
            const int64_t room = std::numeric_limits<int64_t>::max() - sum;
            sum = static_cast<int64_t>(reward.quantity) > room ? std::numeric_limits<int64_t>::max()
                                                               : sum + static_cast<int64_t>(reward.quantity);
        }
        // The use succeeded but brought none of the expected kind, so no toast claims a gain.
        if (sum < 1)
            return;
        itemActionToast(this,
              formatUtf8(256, text(templateId == 1012 ? vi::kInventoryStaminaGained : vi::kInventoryWillGained),
                         static_cast<long long>(sum)),
              true);
        return;
    }
    ui::showItemRewardPresentation(this, rewards, kRewardDialog);
}

// Follows the same course as the use dialog, but asks for the quantity even when only one can be
// sold. Items with a pet id set are turned away before any request.
void InventoryDialog::showItemSellDialog(const network::CharacterInventoryItem& item)
{
    if (_saleInFlight || _useInFlight || getChildByName(kSellDialog) || getChildByName(kUseDialog))
        return;
    const network::CharacterInventoryBag* bag = activeBag();
    if (bag == nullptr || item.quantity <= 0 || item.petId != 0)
        return;
    // Copied, because the bag pointer may no longer be valid when the answer arrives.
    const std::string bagType = bag->type;
    _saleInFlight = true;
    const uint32_t generation = _presentationGeneration;
    retain();
    network::GameApiClient::instance().getItemTemplateInfo(
        _character.accountId, item.templateId,
        [this, item, bagType, generation](bool ok, const network::ItemTemplateInfo& info,
                                          const network::ApiError& error) {
            _saleInFlight = false;
            if (answerIsStale(generation)) {
                release();
                return;
            }
            if (!ok) {
                itemActionToast(this, error.displayMessage());
                release();
                return;
            }
            // Counted again from the current profile, as it may have changed during the request.
            // It matches the item id as well as the template, because a sale is for one particular
            // entry, while a use counts every stack of the template.
            int64_t sellable = 0;
            for (const network::CharacterInventoryBag& owned : _character.inventories)
                if (owned.type == bagType)
                    for (const network::CharacterInventoryItem& other : owned.items)
                        if (other.templateId == item.templateId && other.id == item.id)
                            sellable += std::max(0, other.quantity);
            if (sellable < 1) {
                release();
                return;
            }
            // The dialog takes 32-bit quantities; the uncapped count is kept for the sale request.
            const int32_t owned =
                static_cast<int32_t>(std::min<int64_t>(sellable, std::numeric_limits<int32_t>::max()));
            ui::QuantityDialogParams params;
            params.mode = 1;
            params.itemTemplateId = item.templateId;
            params.itemName = info.name.empty() ? item.name : info.name;
            params.ownedQuantity = owned;
            params.maxQuantity = info.isStackable ? owned : 1;
            params.unitPrice = std::max(0, info.sellPrice);
            params.currency = "coin";
            params.currencyIcon = "/assets/imgs/img9408.bin";
            params.confirmText = text(vi::kInventorySellConfirm);
            params.hint = text(vi::kInventorySellNeed);
            params.pricePrefix = text(vi::kClaimReward);
            params.confirmIcon = "/assets/imgs/img9962.bin";
            // The count taken when the dialog opened travels with the sale as its expected
            // quantity, even if the profile changes while the player decides.
            auto onConfirm = [this, item, bagType, sellable](int32_t quantity) {
                sellItem(item, bagType, quantity, sellable);
            };
            if (auto* dialog = ui::ItemQuantityDialog::create(params, nullptr, onConfirm, nullptr)) {
                dialog->setName(kSellDialog);
                addChild(dialog, 750);
                dialog->present();
            }
            release();
        });
}

void InventoryDialog::sellItem(const network::CharacterInventoryItem& item, const std::string& bagType,
                               int32_t quantity, int64_t expectedQuantity)
{
    if (_saleInFlight || _useInFlight)
        return;
    _saleInFlight = true;
    const uint32_t generation = _presentationGeneration;
    // The overlay is found again by its name, so the callback has to clear it with the same one.
    ui::showCharacterInspectionWaiting(this, kSellWaiting);
    retain();
    network::GameApiClient::instance().sellInventoryItem(
        _character.accountId, bagType, item.templateId, item.id, quantity, expectedQuantity,
        [this, generation](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
            _saleInFlight = false;
            // Done ahead of the stale check, so the overlay goes away even when the answer itself
            // is dropped.
            ui::clearCharacterInspectionWaiting(this, kSellWaiting);
            if (!answerIsStale(generation)) {
                // Does not depend on ok: a failed sale that carries a profile of this account
                // still refreshes the dialog. An account id of 0 or of another account leaves the
                // current profile alone.
                if (profile.accountId > 0 && profile.accountId == _character.accountId) {
                    setProfile(profile);
                    if (_profileUpdated)
                        _profileUpdated(profile);
                }
                // A pending profile sync shows the answer's own message, in the success style if
                // the sale went through. Any failure shows it as a notice, and a plain success
                // gets the fixed text.
                if (error.code == "PROFILE_SYNC_PENDING" || !ok)
                    itemActionToast(this, error.displayMessage(), ok);
                else
                    itemActionToast(this, text(vi::kInventoryItemSold), true);
            }
            // Stays the last statement, since it may drop the final reference to this dialog.
            release();
        });
}

} // namespace qarn::inventory
