/*
 * Keeps the dialog's state and its life cycle: creation, the opening and closing animations, the
 * swap to another piece and the choice of material quantities. Drawing works from that state: a
 * change is stored in the members first, then rebuild() empties the affected container and runs
 * its render method again. The selected quantities in _slots feed the preview, which in turn feeds
 * the header, the progress bar and the coin price. Because of that, _slots has to be up to date
 * before those parts are redrawn.
 */
#include "features/upgrading/EquipmentEnchantDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "assets/CocosThread.h"
#include "core/SafeRef.h"
#include "ui/PowerChangeNotification.h"
#include "ui/UILayout.h"

namespace qarn::inventory {

EquipmentEnchantDialog* EquipmentEnchantDialog::create(
    const network::CharacterProfile& profile, const network::CharacterInventoryItem& item,
    std::function<void()> onClosed, std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    // The nothrow form returns null when memory runs out, and the && below then passes false to
    // finishCreate without touching the null pointer.
    auto* dialog = new (std::nothrow) EquipmentEnchantDialog();
    return cocos2d::detail::finishCreate(
        dialog, dialog && dialog->initWithEquipment(profile, item, std::move(onClosed), std::move(onProfileUpdated)));
}

EquipmentEnchantDialog::~EquipmentEnchantDialog()
{
    ui::PowerChangeNotification::endHold(this);
    // Whoever still holds a copy of the shared state after this point reads null instead of a
    // dangling dialog pointer.
    if (_async)
        _async->dialog = nullptr;
    _textures.clear();
}

bool EquipmentEnchantDialog::initWithEquipment(const network::CharacterProfile& profile,
                                               const network::CharacterInventoryItem& item,
                                               std::function<void()> onClosed,
                                               std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    if (!cocos2d::Node::init())
        return false;
    _onClosed = std::move(onClosed);
    _onProfileUpdated = std::move(onProfileUpdated);
    _async = std::make_shared<AsyncState>();
    _async->dialog = this;
    // Has to come before buildDialog(), whose render methods already read _profile, _equipment and
    // _current.
    adoptEquipment(profile, item);
    buildDialog();
    // buildDialog() returns early when the root node can't be created, so a null _root is what
    // reports the failure to create().
    return _root != nullptr;
}

void EquipmentEnchantDialog::adoptEquipment(const network::CharacterProfile& profile,
                                            const network::CharacterInventoryItem& item)
{
    // The item may live inside the profile being replaced.
    network::CharacterInventoryItem copy = item;
    _profile = profile;
    _equipment = std::move(copy);
    _current = enchantProgress(_equipment);
    // Until an enchant result replaces the piece, the stats before and the present stats are the
    // same text. With both flags below cleared, the header goes back to previewing the selection
    // without a reveal.
    _statsBefore = _equipment.equipmentStats;
    _showComparison = false;
    _animateHeader = false;
}

void EquipmentEnchantDialog::present()
{
    _closing = false;
    setVisible(true);
    if (_blocker)
        _blocker->setTouchEnabled(true);
    if (_root) {
        // Also drops a close sequence that is still running, so its final callback can't remove a
        // dialog that has just been shown again.
        _root->stopAllActions();
        _root->setScale(_panelScale * 0.92f);
        _root->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, _panelScale)));
    }
}

void EquipmentEnchantDialog::dismiss()
{
    // A second press during the closing animation is ignored, and so is a close while _busy is
    // set, so the dialog stays up until that flag is cleared.
    if (!threading::CocosThread::require("EquipmentEnchantDialog::dismiss") || _closing || _busy)
        return;
    closeConfirmation();
    closeEquipmentChooser();
    _closing = true;
    // Moving the callback out makes it run at most once. A moved-from std::function has an
    // unspecified value, hence the explicit null on the next line.
    std::function<void()> onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    if (_blocker)
        _blocker->setTouchEnabled(false);
    auto finish = [this, onClosed] {
        // removeFromParent() can drop the last reference to the dialog and destroy the action that
        // owns this lambda. The extra reference and the local copy of the callback keep both
        // usable until closed() has returned.
        memory::SafeRef<EquipmentEnchantDialog> alive(this);
        const std::function<void()> closed = onClosed;
        removeFromParent();
        if (closed)
            closed();
    };
    if (_root == nullptr) {
        finish();
        return;
    }
    _root->stopAllActions();
    // The callback comes last in the sequence, so the node leaves the scene and the owner is told
    // only after the 0.14 second shrink.
    _root->runAction(cocos2d::Sequence::create(
        cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.14f, _panelScale * 0.85f)),
        cocos2d::CallFunc::create(finish), nullptr));
}

void EquipmentEnchantDialog::setEquipment(const network::CharacterProfile& profile,
                                          const network::CharacterInventoryItem& item)
{
    adoptEquipment(profile, item);
    // The old selections would otherwise feed the header's and the bar's preview until the grid is
    // gathered again below.
    _slots.clear();
    rebuild(_header, &EquipmentEnchantDialog::renderEquipmentHeader);
    if (_progress)
        refreshProgressVisual();
    // The grid goes before the action bar because it refills _slots, from which the bar computes
    // its coin price.
    rebuild(_materials, &EquipmentEnchantDialog::renderMaterialGrid);
    rebuild(_actions, &EquipmentEnchantDialog::renderActionButtons);
}

// Keeps the container itself, with its place and z order, and replaces only its children. The
// render method draws into its own member and not into the argument, so the two passed here must
// belong together.
void EquipmentEnchantDialog::rebuild(cocos2d::Node* container, void (EquipmentEnchantDialog::*render)())
{
    if (container == nullptr)
        return;
    container->removeAllChildren();
    (this->*render)();
}

PreviewState EquipmentEnchantDialog::calculatePreviewState() const
{
    return inventory::calculatePreviewState(_equipment, selectedMaterialExp());
}

int64_t EquipmentEnchantDialog::selectedMaterialExp() const { return inventory::selectedMaterialExp(_slots); }

const network::CharacterInventoryItem* EquipmentEnchantDialog::activationCopy() const
{
    return inventory::activationCopy(_profile, _equipment);
}

// Each tap adds one unit and never deselects; going down is left to the minus button, which passes
// -1.
void EquipmentEnchantDialog::toggleMaterialSlot(std::size_t index) { adjustMaterialQuantity(index, 1); }

void EquipmentEnchantDialog::adjustMaterialQuantity(std::size_t index, int delta)
{
    if (index >= _slots.size())
        return;
    MaterialSlot& slot = _slots[index];
    if (slot.item.templateId < 1 && slot.item.iconId < 1)
        return;
    // Clamps to 0..available. With 3 available and 3 selected, a tap gives min(3, max(0, 4)) = 3,
    // which equals the old value, so the method returns without redrawing anything.
    const int32_t selected = std::min(slot.available, std::max(0, slot.selected + delta));
    if (selected == slot.selected)
        return;
    slot.selected = selected;
    // The cell is updated in place instead of rebuilding the grid, because renderMaterialGrid()
    // gathers _slots anew, which would replace the selection just made and reset the scroll
    // position.
    if (slot.quantityLabel)
        slot.quantityLabel->setString(std::to_string(selected) + "/" + std::to_string(slot.available));
    if (slot.minusButton)
        slot.minusButton->setVisible(selected > 0);
    rebuild(_actions, &EquipmentEnchantDialog::renderActionButtons);
    refreshProgressVisual();
    rebuild(_header, &EquipmentEnchantDialog::renderEquipmentHeader);
}

} // namespace qarn::inventory
