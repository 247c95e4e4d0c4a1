// What the bag's detail pane and the information card both draw of a piece of equipment.
#include "features/inventory/InventoryDrawing.h"

#include <algorithm>

#include "localization/LocalizedText.h"
#include "records/CharacterProfile.h"

namespace qarn::inventory {

std::string socketPicturePath(const network::EquipmentSocket& socket)
{
    if (socket.gemTemplateId > 0)
        return "/assets/icons/" + std::to_string(socket.gemIconId > 0 ? socket.gemIconId : socket.gemTemplateId) +
               ".bin";
    return imagePath(socket.assetId);
}

std::vector<std::string> gemStatLines(const network::CharacterInventoryItem& item)
{
    std::vector<std::string> lines;
    for (const network::EquipmentSocket& socket : item.gemSockets) {
        if (socket.gemTemplateId <= 0 || socket.gemStats.empty())
            continue;
        std::string line = socket.gemStats;
        const std::size_t sep = line.find(": ");
        if (sep != std::string::npos)
            line.insert(sep + 2, "+");
        lines.push_back(line);
    }
    return lines;
}

std::vector<int32_t> wornSetSlots(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item)
{
    const network::EquipmentSetInfo& set = item.equipmentSet;
    std::vector<int32_t> slots;
    for (const network::CharacterInventoryBag& bag : profile.inventories) {
        if (bag.type != "equipment")
            continue;
        for (const network::CharacterInventoryItem& other : bag.items) {
            if (other.type == kItemTypeEquipment && other.petId == item.petId && other.rankId == set.rankId &&
                equipmentSetKey(other.templateId) == set.setKey && other.equipSlot >= 1 && other.equipSlot <= 4 &&
                std::find(slots.begin(), slots.end(), other.equipSlot) == slots.end())
                slots.push_back(other.equipSlot);
        }
    }
    return slots;
}

std::string setBonusStats(const network::EquipmentSetBonus& bonus)
{
    namespace vi = localization::vi;
    const std::pair<int64_t, std::size_t> parts[] = {
        {bonus.hp, vi::kStatHp},
        {bonus.attack, vi::kStatAttack},
        {bonus.physicalDefense, vi::kStatPhysicalDefense},
        {bonus.magicDefense, vi::kInventoryStatMagicDefense},
        {bonus.speed, vi::kStatSpeed},
    };
    std::string stats;
    for (const auto& [value, nameIndex] : parts)
        if (value > 0)
            stats += (stats.empty() ? "" : "  ") + std::string(localization::localVi[nameIndex]) + "+" +
                     std::to_string(value);
    return stats;
}

} // namespace qarn::inventory
