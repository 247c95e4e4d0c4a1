#pragma once
// The popups of other subsystems that the item and reward popups open: the inventory's equipment
// information overlay, the adventure map's item source and reward grid dialogs, the pet handbook
// preview and the pet card the battle opens. client/ui links no feature: each feature fills its
// entry from its Register<Name>.cpp, and an empty entry means the popup cannot be created. Game
// thread only.

#include <functional>
#include <string>
#include <vector>

namespace cocos2d {
class Node;
}

namespace qarn::network {
struct AdventureBattleReward;
struct AdventureItemSource;
struct CharacterInventoryItem;
struct CharacterPet;
struct CharacterProfile;
} // namespace qarn::network

namespace qarn::pet {
struct PetHandbookEntry;
}

namespace qarn::ui {

class BaseDialog;
struct ItemInfoData;

// A popup made by a presenter: its node (autoreleased, not yet on a parent) and how it opens.
struct PresentedPopup {
    cocos2d::Node* node = nullptr;
    std::function<void()> present;
};

// The equipment information overlay; it removes itself from its parent and then runs its close
// callback.
struct EquipmentInfoPopup {
    cocos2d::Node* node = nullptr;
    std::function<void()> present;
    std::function<void()> dismiss;
    std::function<void(const network::CharacterProfile&, const network::CharacterInventoryItem&)> setEquipment;
};

struct PopupPresenters {
    // An equipment piece or treasure of a profile, with only the collect action set.
    std::function<EquipmentInfoPopup(const network::CharacterProfile& profile,
                                     const network::CharacterInventoryItem& item, std::function<void()> onCollect,
                                     std::function<void()> onClose)>
        equipmentInfo;
    // Where an item is found, with the sources known (empty: it loads them) and a notice (empty: none).
    std::function<PresentedPopup(const network::CharacterProfile& profile, const ItemInfoData& item,
                                 const std::vector<network::AdventureItemSource>& sources, const std::string& notice,
                                 std::function<void()> onClose)>
        itemSource;
    // The reward grid; it shows itself once added to a parent.
    std::function<cocos2d::Node*(const std::vector<network::AdventureBattleReward>& rewards,
                                 std::function<void()> onClose, bool withTitleImage, const std::string& imageName)>
        sweepRewards;
    // The handbook preview of one pet; it loads the template pet itself.
    std::function<BaseDialog*(const pet::PetHandbookEntry& entry, const network::CharacterProfile& profile)>
        petHandbookPreview;
    // The read-only card of one pet, with or without its equipment section, named
    // "pet-info-dialog"; null when it cannot be made.
    std::function<BaseDialog*(const network::CharacterPet& pet, bool includeEquipment)> petCard;
};

// The process-wide registry the features fill at launch.
PopupPresenters& popupPresenters();

} // namespace qarn::ui
