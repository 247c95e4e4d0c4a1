// The card's parts drawn by the item presentation layer: stars, the name's rank style, the worn
// items' slots and the item information dialog.
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "features/pet-details/PetInfoDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/ItemInfoDialog.h"

namespace qarn::pet {

// Connects the card to the shared item widgets, handing them the card's own sprite method as image
// loader where they draw pictures. A worn item's details open as a child of the card under
// kItemDialogName, and that name is the only record that a dialog is open: showEquipment looks it
// up to avoid a second one, and dismissItemDialog to find the one to close.
void PetInfoDialog::addStars(cocos2d::Node* stars, int32_t starLevel)
{
    ui::addRosterStarsInternal(stars, starLevel, cocos2d::Vec2::ZERO, 39, 36, 5,
                               [this](const std::string& path) { return sprite(path); });
}

void PetInfoDialog::styleName(cocos2d::Label* label, int32_t rankId) { ui::applyRankNameStyle(label, rankId); }

bool PetInfoDialog::dismissItemDialog()
{
    auto* dialog = dynamic_cast<ui::ItemInfoDialog*>(getChildByName(kItemDialogName));
    if (!dialog)
        return false;
    dialog->dismiss();
    return true;
}

void PetInfoDialog::addWornItemVisual(cocos2d::Node* card, const network::CharacterInventoryItem& item, int n)
{
    ui::CollectionSlotVisual* visual = ui::addCollectionSlotVisual(
        card, ui::collectionSlotData(item), 95, cocos2d::Vec2::ZERO,
        [this](const std::string& path) { return sprite(path); }, 6);
    if (!visual)
        return;
    // The icon and the level can each be absent, so each is tested before it is named.
    if (visual->icon())
        visual->icon()->setName("pet-info-equipment-icon-" + std::to_string(n));
    if (visual->level())
        visual->level()->setName("pet-info-equipment-level-" + std::to_string(n));
}

void PetInfoDialog::showEquipment(const network::CharacterInventoryItem& item)
{
    if (_closing || getChildByName(kItemDialogName))
        return;
    ui::ItemInfoData data;
    data.templateId = item.templateId;
    data.itemType = item.type;
    data.rankId = item.rankId;
    // An item without a positive icon id uses its template id as the icon number.
    data.iconPath = drawing::iconPath(item.iconId > 0 ? item.iconId : item.templateId);
    data.name = item.name;
    data.description = item.detail;
    data.sellPrice = item.sellPrice;
    data.hasEquipment = true;
    data.inventoryItem = item;
    ui::ItemInfoDialog* dialog = ui::ItemInfoDialog::create(data, nullptr, nullptr);
    if (!dialog)
        return;
    // A profile of this pet alone, so the dialog counts and shows only what it wears.
    network::CharacterProfile profile;
    profile.pets.push_back(_viewData.pet);
    network::CharacterInventoryBag equipment;
    equipment.type = "equipment";
    network::CharacterInventoryBag treasure;
    treasure.type = "treasure";
    for (const network::CharacterInventoryItem& worn : _viewData.items) {
        // The caller's list may hold items of other pets; those are skipped. Of the rest, type 1
        // goes to the equipment bag, type 6 to the treasure bag, and other types are left out.
        if (worn.petId != _viewData.pet.id)
            continue;
        if (worn.type == 1)
            equipment.items.push_back(worn);
        else if (worn.type == 6)
            treasure.items.push_back(worn);
    }
    profile.inventories = {equipment, treasure};
    // The profile and the name are set before the dialog is presented.
    dialog->setAdventureSourceProfile(profile);
    dialog->setName(kItemDialogName);
    addChild(dialog, 150);
    audio::AudioService::instance().playUiClick();
    dialog->present();
}

} // namespace qarn::pet
