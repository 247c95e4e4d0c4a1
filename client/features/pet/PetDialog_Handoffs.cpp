// The upgrade paths a worn piece's detail dialog offers: the inventory's upgrade preview, enchant,
// gem sockets, treasure enhancement and training. The screen takes each new profile they report.
#include <memory>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "core/SafeRef.h"
#include "features/inventory/EquipmentInfoDialog.h"
#include "features/inventory/GemSocketDialog.h"
#include "features/inventory/InventoryDialog.h"
#include "features/pet/PetDialog.h"
#include "features/upgrading/EquipmentEnchantDialog.h"
#include "features/upgrading/TreasureEnhanceDialog.h"
#include "features/upgrading/TreasureTrainingDialog.h"
#include "items/ItemRules.h"

namespace qarn::pet {

namespace {

// The result points into the given profile's own bags, so it stays valid only while that profile
// is left as it is. Bag type, item type, template id and item id must all match, otherwise the
// answer is null. With needsQuantity an entry whose quantity is zero is passed over as well.
const network::CharacterInventoryItem* findPiece(const network::CharacterProfile& profile,
                                                 const inventory::WornSlotKind& kind, int32_t templateId,
                                                 int64_t itemId, bool needsQuantity)
{
    for (const network::CharacterInventoryBag& bag : profile.inventories) {
        if (bag.type != kind.bag)
            continue;
        for (const network::CharacterInventoryItem& item : bag.items) {
            if (item.type == kind.itemType && item.templateId == templateId && item.id == itemId &&
                (!needsQuantity || item.quantity > 0))
                return &item;
        }
    }
    return nullptr;
}

// Replaces the screen's dialog of that name with a new one on the piece, added at z 520 and presented.
template <typename Dialog>
void openOnPiece(PetDialog* screen, const network::CharacterInventoryItem* item, const char* name,
                 std::function<void(const network::CharacterProfile&)> onProfile)
{
    // A piece that was not found ends here, before the removal below, so a dialog already open
    // under this name stays.
    if (!item)
        return;
    screen->removeChildByName(name);
    Dialog* dialog = Dialog::create(screen->currentProfile(), *item, nullptr, std::move(onProfile));
    if (!dialog)
        return;
    // The name is what lets the next call find and replace this dialog, so it has to be set on
    // every one added.
    dialog->setName(name);
    screen->addChild(dialog, 520);
    dialog->present();
}

} // namespace

// Enchant and gem sockets search the worn equipment and accept any quantity, while the two
// treasure paths search the worn treasures and need a quantity above zero. The profile is a
// parameter, so a piece can be looked up in one other than the screen's own.
const network::CharacterInventoryItem* PetDialog::handoffPiece(const network::CharacterProfile& source, Handoff handoff,
                                                               int32_t templateId, int64_t itemId)
{
    switch (handoff) {
    case Handoff::Enchant:
    case Handoff::GemSocket: return findPiece(source, inventory::kWornEquipment, templateId, itemId, false);
    case Handoff::TreasureEnhance:
    case Handoff::TreasureTraining: return findPiece(source, inventory::kWornTreasure, templateId, itemId, true);
    }
    return nullptr;
}

// powerBefore is the caller's running baseline and is written back on each report. A dialog opened
// at 1000 that reports 1200 and then 1150 yields changes of +200 and -50, not +200 and +150.
void PetDialog::refreshAfterHandoff(const network::CharacterProfile& next, int64_t& powerBefore, bool detailDialog,
                                    int32_t templateId, int64_t itemId)
{
    if (!isRunning())
        return;
    // Measured from the hand-off's own snapshot: the lobby may have handed the screen this very
    // profile already, before the dialog's callback.
    const int64_t powerChange = next.power - powerBefore;
    powerBefore = next.power;
    // From here on the code reads the screen's own profile instead of next, because the piece
    // handed to the detail dialog is a pointer into that profile's bags.
    applyEquipmentProfile(next, selectedPetId);
    if (detailDialog) {
        // The cast gives null when the detail dialog has been closed, and the refresh is then
        // skipped. If the piece is no longer found, the dialog keeps what it showed.
        if (auto* info = dynamic_cast<inventory::EquipmentInfoDialog*>(getChildByName(kEquipmentInfoName))) {
            if (const network::CharacterInventoryItem* item =
                    findPiece(profile, inventory::kWornEquipment, templateId, itemId, false))
                info->setEquipment(profile, *item);
        }
    }
    // Called last, once the screen has taken the new profile, and also when the change is zero or
    // negative.
    if (powerCallback)
        powerCallback(profile, powerChange);
}

// The upgrade preview is hosted by a whole inventory dialog, which is dismissed again when the
// preview reports back. An item id of zero is accepted, but the template id must be positive.
void PetDialog::showEquipmentUpgrade(int templateId, int64_t itemId)
{
    if (busy || templateId <= 0 || itemId < 0)
        return;
    removeChildByName(kEquipmentUpgradeName);
    inventory::InventoryDialog* inventory = inventory::InventoryDialog::create(profile, nullptr);
    if (!inventory)
        return;
    inventory->setName(kEquipmentUpgradeName);
    // The baseline is shared through a pointer because the callback's captures are constant and
    // may be copied; each copy then updates the same number.
    auto powerBefore = std::make_shared<int64_t>(profile.power);
    inventory->setProfileUpdateCallback([this, powerBefore, templateId, itemId](const network::CharacterProfile& next) {
        refreshAfterHandoff(next, *powerBefore, true, templateId, itemId);
    });
    addChild(inventory, 510);
    // The inventory leaves one frame after it closes, once its own close has unwound.
    inventory->present([this, inventory] {
        // Held until then: a new upgrade may replace it meanwhile.
        memory::SafeRef<inventory::InventoryDialog> kept(inventory);
        // The zero delay puts the removal into a later action update of the screen. The captured
        // reference keeps the inventory alive until the step has run.
        runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0), cocos2d::CallFunc::create([kept] {
                                                // A replaced inventory has already lost its parent
                                                // through removeChildByName, so there is nothing
                                                // left to remove.
                                                if (kept.get()->getParent())
                                                    kept.get()->removeFromParent();
                                            }),
                                            nullptr));
    });
    // When the preview cannot be opened, the inventory is dismissed too, so it does not stay on
    // screen without it.
    if (!inventory->openEquipmentUpgrade(
            templateId, itemId, [inventory] { inventory->dismiss(); }, true))
        inventory->dismiss();
}

// The false and the two zeros passed on each report mean that an open detail dialog is not
// refreshed from here.
void PetDialog::showEquipmentEnchantDialog(int templateId, int64_t itemId)
{
    openOnPiece<inventory::EquipmentEnchantDialog>(
        this, handoffPiece(profile, Handoff::Enchant, templateId, itemId), kEquipmentEnchantName,
        [this, powerBefore = std::make_shared<int64_t>(profile.power)](const network::CharacterProfile& next) {
            refreshAfterHandoff(next, *powerBefore, false, 0, 0);
        });
}

// Does by hand what openOnPiece does, because this dialog's create takes a socket index where the
// others take a null argument. Its reports do refresh the detail dialog, which therefore needs the
// piece's ids.
void PetDialog::showGemSocketDialog(int templateId, int64_t itemId, int socketIndex)
{
    const network::CharacterInventoryItem* item = handoffPiece(profile, Handoff::GemSocket, templateId, itemId);
    if (!item)
        return;
    removeChildByName(kGemSocketName);
    auto powerBefore = std::make_shared<int64_t>(profile.power);
    inventory::GemSocketDialog* dialog = inventory::GemSocketDialog::create(
        profile, *item, socketIndex, [this, powerBefore, templateId, itemId](const network::CharacterProfile& next) {
            refreshAfterHandoff(next, *powerBefore, true, templateId, itemId);
        });
    if (!dialog)
        return;
    dialog->setName(kGemSocketName);
    addChild(dialog, 520);
    dialog->present();
}

// A treasure whose quantity is zero counts as not found, and then no dialog opens.
void PetDialog::showTreasureEnhance(int templateId, int64_t itemId)
{
    openOnPiece<inventory::TreasureEnhanceDialog>(
        this, handoffPiece(profile, Handoff::TreasureEnhance, templateId, itemId), kTreasureEnhanceName,
        [this, powerBefore = std::make_shared<int64_t>(profile.power)](const network::CharacterProfile& next) {
            refreshAfterHandoff(next, *powerBefore, false, 0, 0);
        });
}

void PetDialog::showTreasureTraining(int templateId, int64_t itemId)
{
    openOnPiece<inventory::TreasureTrainingDialog>(
        this, handoffPiece(profile, Handoff::TreasureTraining, templateId, itemId), kTreasureTrainingName,
        [this, powerBefore = std::make_shared<int64_t>(profile.power)](const network::CharacterProfile& next) {
            refreshAfterHandoff(next, *powerBefore, false, 0, 0);
        });
}

} // namespace qarn::pet
