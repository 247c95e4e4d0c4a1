// Puts the bag under the lobby's kept "inventory" host: one dialog made with the lobby's profile,
// presented and hidden again for each opening; the characters its actions produce go back to the
// lobby and to the opening.
#include "core/SafeRef.h"
#include "features/adventure/SweepRewardDialog.h"
#include "features/inventory/EquipmentInfoDialog.h"
#include "features/inventory/EquipmentSellDialog.h"
#include "features/inventory/GemSocketDialog.h"
#include "features/inventory/InventoryDialog.h"
#include "features/upgrading/EquipmentEnchantDialog.h"
#include "features/upgrading/RefreshDialog.h"
#include "features/upgrading/TreasureEnhanceDialog.h"
#include "features/upgrading/TreasureTrainingDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "ui/PopupPresenters.h"

#include <new>

namespace qarn::inventory {
namespace {

// Joins the bag with the interface the lobby uses for its dialogs. Most overrides only forward to
// the InventoryDialog method of the same name, qualified so that they don't call themselves.
class InventoryFeatureDialog : public InventoryDialog, public lobby::FeatureDialog {
public:
    // Returns null when allocation or initialization fails, deleting the half-made dialog. On
    // success it is autoreleased, so the caller has to retain it or add it to a parent to keep it.
    static InventoryFeatureDialog* make(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) InventoryFeatureDialog();
        if (dialog && dialog->initWithProfile(context.profile, {})) {
            dialog->_hooks = context.hooks;
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { InventoryDialog::setProfile(profile); }
    using InventoryDialog::present;
    // Each opening replaces the update callback, so a profile goes to the opening now on screen
    // and not to an earlier one. The using declaration above keeps the base's callback overload
    // visible, which this override would otherwise hide.
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        // Both the opening and the hooks are captured by value, as the callback runs long after
        // present has returned. The lobby's hook is told before the opening, and either may be
        // empty.
        setProfileUpdateCallback([opening, hooks = _hooks](const network::CharacterProfile& profile) {
            if (hooks.profileUpdated)
                hooks.profileUpdated(profile);
            if (opening.onProfile)
                opening.onProfile(profile);
        });
        InventoryDialog::present([opening] {
            if (opening.onClosed)
                opening.onClosed(nullptr);
        });
    }
    void dismiss() override { InventoryDialog::dismiss(); }
    void focusEquipmentTab() override { InventoryDialog::focusEquipmentTab(); }
    // Opened from the lobby, the upgrade has no callback of its own and leaves the rest of the bag
    // visible behind the preview. Whether the piece was found is not reported back.
    void openEquipmentUpgrade(int32_t templateId, int64_t itemId) override
    {
        InventoryDialog::openEquipmentUpgrade(templateId, itemId, {}, false);
    }
    bool dismissTopOverlay() override { return InventoryDialog::dismissTopOverlay(); }

private:
    // Set once in make and copied into the callback at each opening.
    lobby::FeatureDialogHooks _hooks;
};

// An empty result, with a null node, tells the bag that the dialog could not be made. The handles
// are given in the order node, present, dismiss, profile refresh.
InventorySubDialog makeEquipmentSellDialog(const network::CharacterProfile& profile, ProfileChanged changed)
{
    EquipmentSellDialog* dialog = EquipmentSellDialog::create(profile, std::move(changed));
    if (dialog == nullptr)
        return {};
    // The handles keep the dialog allocated; the bag calls them only while it is its child.
    memory::SafeRef<EquipmentSellDialog> kept(dialog);
    return {dialog, [kept] { kept.get()->present(); }, [kept] { kept.get()->dismiss(); },
            [kept](const network::CharacterProfile& next) { kept.get()->setProfile(next); }};
}

InventorySubDialog makeGemSocketDialog(const network::CharacterProfile& profile,
                                       const network::CharacterInventoryItem& equipment, int32_t socketNumber,
                                       ProfileChanged changed)
{
    GemSocketDialog* dialog = GemSocketDialog::create(profile, equipment, socketNumber, std::move(changed));
    if (dialog == nullptr)
        return {};
    memory::SafeRef<GemSocketDialog> kept(dialog);
    // The last handle is left empty: a changed profile is not passed on to an open socket dialog,
    // so callers must test it before calling.
    return {dialog, [kept] { kept.get()->present(); }, [kept] { kept.get()->dismiss(); }, {}};
}

// The treasure enhancement and training overlays, made and presented alike.
template <typename Dialog>
inventory::InventorySubDialog treasureSubDialog(const network::CharacterProfile& profile,
                                                const network::CharacterInventoryItem& item,
                                                inventory::ProfileChanged changed)
{
    inventory::InventorySubDialog sub;
    // Any Dialog used here needs a create that takes these four arguments, along with present()
    // and dismiss() without arguments.
    Dialog* dialog = Dialog::create(profile, item, nullptr, std::move(changed));
    if (dialog == nullptr)
        return sub;
    sub.node = dialog;
    // These handles hold a plain pointer and, unlike the SafeRef ones above, don't keep the dialog
    // allocated. They may be called only while something else, such as its parent node, does.
    sub.present = [dialog] { dialog->present(); };
    sub.dismiss = [dialog] { dialog->dismiss(); };
    return sub;
}

// The item information popup's card: only the collect action; it removes itself and then runs
// onClose.
ui::EquipmentInfoPopup makeEquipmentInfoPopup(const network::CharacterProfile& profile,
                                              const network::CharacterInventoryItem& item,
                                              std::function<void()> onCollect, std::function<void()> onClose)
{
    EquipmentInfoDialog::Actions actions;
    // The other actions keep their defaults, which leaves the card with collecting alone.
    actions.onCollect = std::move(onCollect);
    EquipmentInfoDialog* dialog = EquipmentInfoDialog::create(profile, item, std::move(actions), std::move(onClose));
    if (dialog == nullptr)
        return {};
    memory::SafeRef<EquipmentInfoDialog> kept(dialog);
    // The refresh handle takes the piece along with the profile, so an open card can be given new
    // values or another piece without being made again.
    return {dialog, [kept] { kept.get()->present(); }, [kept] { kept.get()->dismiss(); },
            [kept](const network::CharacterProfile& next, const network::CharacterInventoryItem& shown) {
                kept.get()->setEquipment(next, shown);
            }};
}

} // namespace
} // namespace qarn::inventory

namespace qarn::features {

// Fills the tables through which the bag, the popups and the lobby create these dialogs, so it has
// to run before any of them is opened. Only factories are stored here; a dialog is made when its
// factory is called.
void registerInventory()
{
    inventory::inventorySubDialogs().equipmentSell = inventory::makeEquipmentSellDialog;
    // The item use's reward grid is the adventure's; the back key closes it as its own close does.
    inventory::inventorySubDialogs().dismissRewardGrid = [](cocos2d::Node* grid) {
        // The cast tells the reward dialog from any other node, which is simply removed. The grid
        // must not be null, because the second branch calls it directly.
        if (auto* rewards = dynamic_cast<adventure::SweepRewardDialog*>(grid))
            rewards->dismiss(false);
        else
            grid->removeFromParent();
    };
    inventory::inventorySubDialogs().gemSocket = inventory::makeGemSocketDialog;
    ui::popupPresenters().equipmentInfo = inventory::makeEquipmentInfoPopup;
    // Gives the same three handles as treasureSubDialog, again over a plain pointer that is valid
    // only as long as the dialog is.
    inventory::inventorySubDialogs().equipmentEnchant =
        [](const network::CharacterProfile& profile, const network::CharacterInventoryItem& item,
           inventory::ProfileChanged changed) {
            inventory::InventorySubDialog sub;
            auto* dialog = inventory::EquipmentEnchantDialog::create(profile, item, nullptr, std::move(changed));
            if (dialog == nullptr)
                return sub;
            sub.node = dialog;
            sub.present = [dialog] { dialog->present(); };
            sub.dismiss = [dialog] { dialog->dismiss(); };
            return sub;
        };
    // The reset dialog shows itself with the modal base's opening, over the bag at z 4000.
    inventory::inventorySubDialogs().refresh = [](const network::CharacterProfile& profile, int32_t tab, int64_t id,
                                                  int32_t templateId, inventory::ProfileChanged changed) {
        inventory::InventorySubDialog sub;
        refresh::RefreshDialog* dialog = refresh::RefreshDialog::create(profile, tab, id, templateId);
        if (dialog == nullptr)
            return sub;
        // This dialog's create takes no change callback, so it is set afterwards, before the bag
        // can present the dialog.
        dialog->setProfileUpdateCallback(std::move(changed));
        sub.node = dialog;
        // The parent is read when present is called, not when the handle is made, so the bag must
        // have added the node by then.
        sub.present = [dialog] { dialog->show(dialog->getParent(), refresh::RefreshDialog::kZOrder); };
        sub.dismiss = [dialog] { dialog->dismiss(nullptr); };
        return sub;
    };
    inventory::inventorySubDialogs().treasureEnhance = inventory::treasureSubDialog<inventory::TreasureEnhanceDialog>;
    inventory::inventorySubDialogs().treasureTraining = inventory::treasureSubDialog<inventory::TreasureTrainingDialog>;
    // The registry keeps a factory, and a null from make is passed straight on to the lobby as a
    // failed creation.
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kInventory, [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return inventory::InventoryFeatureDialog::make(context);
        });
}

} // namespace qarn::features
