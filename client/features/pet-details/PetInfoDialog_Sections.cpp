// The card's equipment slots and skill rows, and the overlays a tap on them opens.
#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "features/pet-details/PetInfoDialog.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "localization/LocalizedText.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

// One worn-item slot of the card: its frame image, its centre in pet-content coordinates and the
// item type it accepts.
struct EquipmentSlot {
    const char* frame;
    cocos2d::Vec2 position;
    int32_t itemType;
};

// Slot numbers start at 1, so slot n is entry n - 1. Odd slots stand on the left at x 166 and even
// ones on the right at x 535; slots 1 to 4 take type 1, slots 5 and 6 type 6. Reordering the
// entries would move worn items to other places.
const EquipmentSlot kSlots[6] = {{"img7306", {166, 450}, 1}, {"img7308", {535, 450}, 1}, {"img7305", {166, 320}, 1},
                                 {"img7307", {535, 320}, 1}, {"img7309", {166, 190}, 6}, {"img7310", {535, 190}, 6}};

// Picks the card behind a skill of the active row from its category. Category 1 and any unknown
// value share the default image.
std::string passiveSkillFrame(int32_t category)
{
    switch (category) {
    case 2: return "img2048";
    case 3: return "img2049";
    default: return "img2047";
    }
}

// Returns a pointer into pet.skillDetails, valid only while that list is unchanged. Null means the
// id came without details, which callers must handle.
const network::CharacterPetSkill* detailOf(const network::CharacterPet& pet, int32_t id)
{
    for (const network::CharacterPetSkill& skill : pet.skillDetails) {
        if (skill.skillId == id)
            return &skill;
    }
    return nullptr;
}

bool contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// Chooses the active row from the first source that has anything: the pet's own active list, then
// details of category 1 to 3, then the leading skill ids. Sources are not mixed, so a list with
// one id gives a row of one.
std::vector<int32_t> PetInfoDialog::activeSkillIds(const network::CharacterPet& pet)
{
    std::vector<int32_t> active = pet.info.activeSkillIds;
    if (active.empty()) {
        for (const network::CharacterPetSkill& skill : pet.skillDetails) {
            if (skill.categoryId >= 1 && skill.categoryId <= 3)
                active.push_back(skill.skillId);
        }
    }
    // The min keeps the end of the range inside a list shorter than three, and an empty list gives
    // an empty row.
    if (active.empty())
        active.assign(pet.skillIds.begin(), pet.skillIds.begin() + std::min<size_t>(3, pet.skillIds.size()));
    if (active.size() > 3)
        active.resize(3);
    return active;
}

// Needs the finished active row, because its ids are left out here. With skill ids 1 to 5 and 1,
// 2, 3 active, the candidates are 4 and 5; if only 5 has a detail of category 4, the result is
// just 5.
std::vector<int32_t> PetInfoDialog::passiveSkillIds(const network::CharacterPet& pet,
                                                    const std::vector<int32_t>& active)
{
    std::vector<int32_t> candidates;
    for (int32_t id : pet.skillIds) {
        if (!contains(active, id) && !contains(candidates, id))
            candidates.push_back(id);
    }
    std::vector<int32_t> passive;
    for (int32_t id : candidates) {
        const network::CharacterPetSkill* detail = detailOf(pet, id);
        if (detail && detail->categoryId == 4)
            passive.push_back(id);
    }
    // When no candidate is known to be category 4, all of them are shown rather than an empty row.
    if (passive.empty())
        passive = candidates;
    // Last resort when the skill ids leave nothing over. Ids taken from this list count as
    // unlocked in addSkills, so they get no lock.
    if (passive.empty()) {
        for (int32_t id : pet.info.passiveSkillIds) {
            if (!contains(active, id))
                passive.push_back(id);
        }
    }
    if (passive.size() > 5)
        passive.resize(5);
    return passive;
}

// Finds the item worn in a slot numbered 1 to 6, or null. The range check must come before the
// table lookup, and the result points into data.items.
const network::CharacterInventoryItem* PetInfoDialog::wornItem(const PetInfoViewData& data, int slot)
{
    if (slot < 1 || slot > 6)
        return nullptr;
    const int32_t type = kSlots[slot - 1].itemType;
    for (const network::CharacterInventoryItem& item : data.items) {
        // The slot number alone is not enough: the item must also belong to this pet, have the
        // slot's type and not be used up.
        if (item.equipSlot == slot && item.quantity > 0 && item.petId == data.pet.id && item.type == type)
            return &item;
    }
    return nullptr;
}

// Draws every slot's frame, but adds the item picture and the tap area only where something is
// worn, so empty slots do not react. The card's scale enlarges its children too: the 95-unit tap
// area covers 114 units.
void PetInfoDialog::addEquipment()
{
    for (int n = 1; n <= 6; ++n) {
        const EquipmentSlot& slot = kSlots[n - 1];
        const std::string suffix = std::to_string(n);
        auto* card = cocos2d::Node::create();
        card->setPosition(slot.position);
        card->setScale(1.2f);
        card->setName("pet-info-equipment-card-" + suffix);
        _petContent->addChild(card, 5);
        if (cocos2d::Sprite* frame = sprite(drawing::imagePath(slot.frame))) {
            ui::stretch(frame, 91, 91);
            frame->setPosition(cocos2d::Vec2::ZERO);
            frame->setName("pet-info-equipment-slot-" + suffix);
            card->addChild(frame, 5);
        }
        const network::CharacterInventoryItem* item = wornItem(_viewData, n);
        if (!item)
            continue;
        addWornItemVisual(card, *item, n);
        auto* area = drawing::tapArea(cocos2d::Size(95, 95), cocos2d::Vec2::ZERO, "pet-info-equipment-click-" + suffix);
        // The listener keeps its own copy, since the pointer into _viewData would dangle if the
        // item list changed before the tap.
        const network::CharacterInventoryItem copy = *item;
        area->addClickEventListener([this, copy](cocos2d::Ref*) { showEquipment(copy); });
        card->addChild(area, 20);
    }
}

// Lays out both skill rows in steps of 110 units from x 665, so a third active skill sits at x
// 885. A picture that can't be loaded is left out, yet the tap area is still added and the skill
// can be opened.
void PetInfoDialog::addSkills()
{
    const network::CharacterPet& pet = _viewData.pet;
    const auto rankFrame = [&pet](const network::CharacterPetSkill* detail) {
        return drawing::skillFrame(detail && !detail->rank.empty() ? detail->rank : pet.rank);
    };
    const std::vector<int32_t> active = activeSkillIds(pet);
    for (size_t i = 0; i < active.size(); ++i) {
        const int32_t id = active[i];
        const network::CharacterPetSkill* detail = detailOf(pet, id);
        const cocos2d::Vec2 p(665 + 110.f * i, 205);
        // Without a detail the position stands in for the category: the first three skills use 1,
        // 2 and 3, and so still get three different cards.
        if (cocos2d::Sprite* frame =
                sprite(drawing::imagePath(passiveSkillFrame(detail ? detail->categoryId : static_cast<int>(i) + 1)))) {
            ui::stretch(frame, 102, 136.4f);
            frame->setPosition(p);
            _petContent->addChild(frame, 5);
        }
        if (cocos2d::Sprite* icon = sprite(drawing::iconPath(id))) {
            ui::stretch(icon, 98, 98);
            icon->setPosition(p + cocos2d::Vec2(0, 17));
            _petContent->addChild(icon, 6);
        }
        if (cocos2d::Sprite* frame = sprite(drawing::imagePath(rankFrame(detail)))) {
            ui::stretch(frame, 98, 98);
            frame->setPosition(p + cocos2d::Vec2(0, 17));
            _petContent->addChild(frame, 7);
        }
        auto* area = drawing::tapArea(cocos2d::Size(102, 136.4f), p, "pet-info-active-skill-" + std::to_string(i));
        area->addClickEventListener([this, id](cocos2d::Ref*) { showSkill(id); });
        _petContent->addChild(area, 9);
    }

    const std::vector<int32_t> passive = passiveSkillIds(pet, active);
    for (size_t j = 0; j < passive.size(); ++j) {
        const int32_t id = passive[j];
        const network::CharacterPetSkill* detail = detailOf(pet, id);
        const cocos2d::Vec2 h(665 + 110.f * j, 70);
        if (cocos2d::Sprite* icon = sprite(drawing::iconPath(id))) {
            ui::stretch(icon, 92, 92);
            icon->setPosition(h);
            _petContent->addChild(icon, 5);
        }
        if (cocos2d::Sprite* frame = sprite(drawing::imagePath(rankFrame(detail)))) {
            ui::stretch(frame, 92, 92);
            frame->setPosition(h);
            _petContent->addChild(frame, 6);
        }
        // A passive skill is locked when the pet's own passive list lacks it. The lock is only
        // drawn on top; a tap still opens the skill.
        if (!contains(pet.info.passiveSkillIds, id)) {
            if (cocos2d::Sprite* lock = sprite(drawing::imagePath("img7327"))) {
                ui::stretch(lock, 72, 72);
                lock->setPosition(h + cocos2d::Vec2(0, 3));
                _petContent->addChild(lock, 7);
            }
            // The number in the caption comes from the place in the row, not from the skill: the
            // third passive shows 3.
            const std::string caption = std::string(localization::localVi[vi::kUnlockLevelPrefix]) + std::to_string(j + 1) +
                localization::localVi[vi::kUnlockSuffix];
            if (cocos2d::Label* label =
                    text(caption, 20, h + cocos2d::Vec2(0, -27), cocos2d::Color4B(255, 255, 255, 255), _petContent, 8))
                label->setName("pet-info-skill-lock-" + std::to_string(j));
        }
        auto* area = drawing::tapArea(cocos2d::Size(96, 96), h, "pet-info-passive-skill-" + std::to_string(j));
        area->addClickEventListener([this, id](cocos2d::Ref*) { showSkill(id); });
        _petContent->addChild(area, 9);
    }
}

void PetInfoDialog::showSkill(int skillId)
{
    if (_closing)
        return;
    network::CharacterPetSkill skill;
    if (const network::CharacterPetSkill* detail = detailOf(_viewData.pet, skillId)) {
        skill = *detail;
    } else {
        // A skill without details still opens, with the pet's rank for its frame and a placeholder
        // name.
        skill.skillId = skillId;
        skill.rank = _viewData.pet.rank;
        skill.name = localization::localVi[vi::kPetSkillPlaceholder];
    }
    // A second tap while a popup is up, or still shrinking away, opens nothing.
    if (getChildByName(kSkillDialogName))
        return;
    // Uses create rather than show, so the popup is a child of this dialog, leaves with it and
    // does not replace the scene-wide one.
    if (PetSkillInfoDialog* popup = PetSkillInfoDialog::create(skill)) {
        popup->setName(kSkillDialogName);
        addChild(popup, 200);
    }
}

} // namespace qarn::pet
