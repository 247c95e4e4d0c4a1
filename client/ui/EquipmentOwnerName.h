#pragma once
// Which pet wears a piece of equipment: the one naming rule, its style in the wearer's rank
// colours, a one-line "owner" node, and the message naming two wearers when a piece moves between
// pets. They only read what they are given. Game thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "math/CCGeometry.h"
#include "records/PetRecords.h"

namespace cocos2d {
class Label;
class Node;
namespace ui {
class RichText;
}
} // namespace cocos2d

namespace qarn::ui {

struct EquipmentOwnerName {
    std::string name;
    // The wearer's rank 1..7; 0 when there is no pet to colour by.
    int32_t rankId = 0;

    EquipmentOwnerName() = default;
    EquipmentOwnerName(std::string name, int32_t rankId)
        : name(std::move(name))
        , rankId(rankId)
    {
    }
};

// noneText for no wearer; else the first pet of the id (its English name, else its name, else
// petPrefix and the id) in its rank.
EquipmentOwnerName equipmentOwnerName(const std::vector<network::CharacterPet>& pets, int64_t ownerPetId,
                                      const std::string& noneText, const std::string& petPrefix);
// Shrinks to the label's dimensions; the rank's colours with an outline of outlineWidth, or the
// plain owner colour without outline.
void applyEquipmentOwnerNameStyle(cocos2d::Label* label, const EquipmentOwnerName& owner, int outlineWidth);
// A node of the size holding "owner-prefix" (at most 60 % of the width) and "owner-name".
cocos2d::Node* createEquipmentOwnerLine(const std::string& prefix, const EquipmentOwnerName& owner, float fontSize,
                                        const cocos2d::Size& size);
// The template with its first and second "%s" replaced by the two owners in their colours, wrapped
// at the width and scaled down to fit 170 high.
cocos2d::ui::RichText* createEquipmentTransferMessage(const std::string& templateText, const EquipmentOwnerName& first,
                                                      const EquipmentOwnerName& second, float fontSize, float width);

} // namespace qarn::ui
