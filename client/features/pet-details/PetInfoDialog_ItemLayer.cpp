// The card's parts drawn by the item presentation layer: stars, the name's rank style, the worn
// items' slots and the item information dialog.
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "features/pet-details/PetInfoDialog.h"
#include "ui/CollectionSlotVisual.h"

namespace qarn::pet {

void PetInfoDialog::addStars(cocos2d::Node* stars, int32_t starLevel)
{
    ui::addRosterStarsInternal(stars, starLevel, cocos2d::Vec2::ZERO, 39, 36, 5,
                               [this](const std::string& path) { return sprite(path); });
}

void PetInfoDialog::styleName(cocos2d::Label* label, int32_t rankId) { ui::applyRankNameStyle(label, rankId); }

bool PetInfoDialog::dismissItemDialog() { return false; }

void PetInfoDialog::addWornItemVisual(cocos2d::Node* card, const network::CharacterInventoryItem& item, int n)
{
    ui::CollectionSlotVisual* visual = ui::addCollectionSlotVisual(
        card, ui::collectionSlotData(item), 95, cocos2d::Vec2::ZERO,
        [this](const std::string& path) { return sprite(path); }, 6);
    if (!visual)
        return;
    if (visual->icon())
        visual->icon()->setName("pet-info-equipment-icon-" + std::to_string(n));
    if (visual->level())
        visual->level()->setName("pet-info-equipment-level-" + std::to_string(n));
}

void PetInfoDialog::showEquipment(const network::CharacterInventoryItem&) { }

} // namespace qarn::pet
