// The card's parts drawn by the item presentation layer: stars, the name's rank style, the worn
// items' slots and the item information dialog.
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "features/pet-details/PetInfoDialog.h"
#include "ui/CollectionSlotVisual.h"

namespace qarn::pet {

void PetInfoDialog::addStars(cocos2d::Node*, int32_t) { }

void PetInfoDialog::styleName(cocos2d::Label*, int32_t) { }

bool PetInfoDialog::dismissItemDialog() { return false; }

void PetInfoDialog::addWornItemVisual(cocos2d::Node* card, const network::CharacterInventoryItem& item, int n)
{
    ui::CollectionSlotData data;
    data.templateId = item.templateId;
    data.itemType = item.type;
    data.rankId = item.rankId;
    data.iconPath = "/assets/icons/" + std::to_string(item.iconId > 0 ? item.iconId : item.templateId) + ".bin";
    data.level = std::max(1, item.level);
    ui::CollectionSlotVisual* visual = ui::addCollectionSlotVisual(
        card, data, 95, cocos2d::Vec2::ZERO, [this](const std::string& path) { return sprite(path); }, 6);
    if (visual && visual->icon())
        visual->icon()->setName("pet-info-equipment-icon-" + std::to_string(n));
}

void PetInfoDialog::showEquipment(const network::CharacterInventoryItem&) { }

} // namespace qarn::pet
