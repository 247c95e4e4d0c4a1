#pragma once
// The read-only card of one pet that other features open over their screens: the pet standing on
// a pedestal (its rig, else its icon), rank and element badges, name, "+N", stars, six stats and,
// unless turned off, its six equipment slots and its skills. A skill opens the skill popup, a worn
// item the item information dialog. It sends no request and changes nothing. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/InventoryRecords.h"
#include "records/PetRecords.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class Sprite;
} // namespace cocos2d

namespace cocostudio {
class Armature;
}

namespace qarn::pet {

struct PetInfoViewData {
    network::CharacterPet pet;
    // The items the caller hands in; the equipment section shows those `pet` wears.
    std::vector<network::CharacterInventoryItem> items;
};

struct PetInfoDialogOptions {
    uint8_t backdropOpacity = 208;
    bool includeEquipment = true;
    bool includeSkills = true;
};

class PetInfoDialog : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "pet-info-dialog";
    static constexpr const char* kSkillDialogName = "pet-info-skill-dialog";
    static constexpr const char* kItemDialogName = "item-info-dialog";

    static PetInfoDialog* create(const PetInfoViewData& data, const PetInfoDialogOptions& options);
    bool initialize(const PetInfoViewData& data, const PetInfoDialogOptions& options);

    void show(cocos2d::Node* parent, int zOrder) override;
    void dismiss(const std::function<void()>& onDismissed) override;
    void setupUi() override;
    // The item dialog, else the skill popup, else the card itself.
    void dismissTopOverlay();

    cocos2d::Sprite* sprite(const std::string& logicalPath);
    cocos2d::Label* text(const std::string& text, float size, const cocos2d::Vec2& position,
                         const cocos2d::Color4B& colour, cocos2d::Node* parent, int z);

    void addEquipment();
    void addSkills();
    void showSkill(int skillId);
    void showEquipment(const network::CharacterInventoryItem& item);

    const PetInfoViewData& viewData() const { return _viewData; }
    const PetInfoDialogOptions& options() const { return _options; }
    // "pet-info-content"; the base's content root is its grandparent once fitted.
    cocos2d::Node* content() const { return _petContent; }
    bool isReady() const { return _ready; }
    bool isClosing() const { return _closing; }

    // The card's rules, open to the callers that need the same answers.
    static std::string rankBadge(const std::string& letter);
    static std::string elementBadge(int32_t classId);
    // The pet's icon: `iconPet` (or the template id) as a path when it has a "/", else under
    // "/assets/icons/".
    static std::string iconPath(const network::CharacterPet& pet);
    // The card's scale into the safe area: max(0.1, min(1, (w - 24) / bounds w, (h - 20) / bounds h)).
    static float fittingScale(const cocos2d::Size& safe, const cocos2d::Size& bounds);
    // Grows `rect` (in `root`'s space) over the sprites, labels and armatures drawn under `node`.
    static void includeVisualBounds(cocos2d::Node* node, cocos2d::Node* root, cocos2d::Rect& rect, bool& found);
    // The skill ids of the two rows.
    static std::vector<int32_t> activeSkillIds(const network::CharacterPet& pet);
    static std::vector<int32_t> passiveSkillIds(const network::CharacterPet& pet, const std::vector<int32_t>& active);
    // The item worn in slot 1..6 (first in list order), or null.
    static const network::CharacterInventoryItem* wornItem(const PetInfoViewData& data, int slot);

protected:
    PetInfoDialog() = default;

private:
    void addRig(float baseline);
    void addIdentity();
    void addStats();
    void addCloseButton();
    // Up to five stars of the star value's tier, 39 wide and 36 apart, centred on the node.
    void addStars(cocos2d::Node* stars, int32_t starLevel);
    // The name's colour and outline by rank.
    void styleName(cocos2d::Label* label, int32_t rankId);
    // Closes an open item dialog; false when there is none.
    bool dismissItemDialog();
    // The worn item's slot visual in equipment slot n, its icon and level named after n.
    void addWornItemVisual(cocos2d::Node* card, const network::CharacterInventoryItem& item, int n);
    void fitIntoSafeArea();

    PetInfoViewData _viewData;
    PetInfoDialogOptions _options;
    cocos2d::Node* _petContent = nullptr;
    bool _ready = false;
    bool _closing = false;
};

} // namespace qarn::pet
