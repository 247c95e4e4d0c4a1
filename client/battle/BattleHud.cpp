/*
 * Maps battle data to the names, image keys and numbers that the intro and the HUD show. The
 * functions keep no state and touch no scene node, so they can be called in any order. Missing
 * data leads to a fallback or an empty string.
 */
#include "battle/BattleHud.h"

#include <algorithm>
#include <cmath>

#include "assets/AssetPaths.h"
#include "battle/BattleDrawing.h"
#include "ui/AvatarView.h"

namespace qarn::battle {

// Negative powers count as 0. 1000 against 900 is a draw, as the gap of 100 lies within the
// tolerance; 1000 against 899 gives 0.
int compareBattleIntroPower(int64_t player, int64_t opponent)
{
    const int64_t a = std::max<int64_t>(0, player);
    const int64_t b = std::max<int64_t>(0, opponent);
    const int64_t m = std::max(a, b);
    if (m <= 0)
        return 2;
    // The tolerance is the single-precision tenth, compared in double precision.
    const double tolerance = static_cast<double>(m) * static_cast<double>(0.1f);
    if (std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= tolerance)
        return 2;
    return a > b ? 0 : 1;
}

// The template's own icon path goes before the one derived from its id.
std::string firstPetIconUrl(const BattlePayload& payload, const BattleTeamData& team)
{
    if (team.pets.empty())
        return {};
    const BattlePetTemplate* entry = findPetTemplate(payload, team.pets.front().petTemplateId);
    if (!entry)
        return {};
    if (!entry->iconPath.empty())
        return entry->iconPath;
    return assets::iconAssetPath(entry->templateId);
}

std::string introAvatarPath(const BattlePayload& payload, bool opponent)
{
    if (!opponent) {
        if (!payload.attacker.avatarPath.empty())
            return payload.attacker.avatarPath;
        return ui::AvatarView::defaultPath(payload.attacker.gender == "female", ui::AvatarStyle::Battle);
    }
    const bool versusPlayer = payload.mode == "pvp" || payload.mode == "arena";
    if (versusPlayer && !payload.defender.avatarPath.empty())
        return payload.defender.avatarPath;
    return firstPetIconUrl(payload, payload.defender);
}

// The fallback is used only when both the pet's and the owner's names are empty; with one of them
// missing, the other stands alone.
std::string activePetDisplayName(const BattleTeamData& team, const BattlePetTemplate* petTemplate,
                                 const std::string& fallback, bool ownerFirst)
{
    const std::string pet = petTemplate ? petTemplate->name : std::string();
    const std::string& owner = team.name;
    if (pet.empty())
        return owner.empty() ? fallback : owner;
    if (owner.empty() || owner == pet)
        return pet;
    return ownerFirst ? "(" + owner + ") " + pet : pet + " (" + owner + ")";
}

// Class 2 and any unknown class share the default picture.
std::string elementAssetForClass(int32_t classId)
{
    switch (classId) {
    case 1: return "img5428";
    case 3: return "img5430";
    case 4: return "img5431";
    default: return "img5429";
    }
}

std::string hpAssetForLayer(int layer)
{
    if (layer <= 0)
        return "img8910";
    if (layer >= 4)
        return "img8914";
    return "img891" + std::to_string(layer);
}

// Classes 1 to 4 give img7347 to img7350.
std::string battleEffectElementAssetForClass(int32_t classId)
{
    if (classId < 1 || classId > 4)
        return {};
    return "img" + std::to_string(7346 + classId);
}

// With hp 250 and base 100, layers 0 and 1 are full, layer 2 is half filled and layer 3 is empty.
// A base below 1 is taken as 1, which avoids a division by zero.
double hpLayerFill(int64_t hp, int64_t base, int layer)
{
    const double ratio = static_cast<double>(hp) / static_cast<double>(std::max<int64_t>(1, base));
    return std::clamp(ratio - layer, 0.0, 1.0);
}

// The key changes when the pet goes down, for example from "12:alive" to "12:dead". Hp below 1
// counts as down even without the dead flag.
std::string hudPanelKey(const BattlePetState& pet)
{
    return std::to_string(pet.petId) + (pet.dead || pet.hp < 1 ? ":dead" : ":alive");
}

const std::array<cocos2d::Vec2, kSkillNoticeSlots>& skillNoticeOffsets()
{
    static const std::array<cocos2d::Vec2, kSkillNoticeSlots> s_offsets = {
        cocos2d::Vec2(-25, 311), cocos2d::Vec2(70, 243), cocos2d::Vec2(95, 175), cocos2d::Vec2(70, 107),
        cocos2d::Vec2(-25, 39)};
    return s_offsets;
}

} // namespace qarn::battle
