/*
 * Gathers the register functions of all areas behind one call, registerAreas, which hands the same
 * Registry to each in turn. The areas add their addresses, profile sections and schema steps to it
 * themselves, as the adventure and appearance areas do. The functions are declared here and not in
 * a header, so each signature must match its definition in namespace qarn::server, or linking
 * fails.
 */
#include "handlers/Handler.h"

namespace qarn::server {

// One line per area, in the order their schema steps apply. An area's file defines its function.
void registerShopArea(Registry& registry);
void registerActivitiesArea(Registry& registry);
void registerQuestsArea(Registry& registry);
void registerMailArea(Registry& registry);
void registerFragmentArea(Registry& registry);
void registerForgeArea(Registry& registry);
void registerBallMachineArea(Registry& registry);
void registerBattleArea(Registry& registry);
void registerArenaArea(Registry& registry);
void registerFriendsArea(Registry& registry);
void registerWalletArea(Registry& registry);
void registerCharacterCardArea(Registry& registry);
void registerPetGrowthArea(Registry& registry);
void registerEquipmentArea(Registry& registry);
void registerBagItemArea(Registry& registry);
void registerResetArea(Registry& registry);
void registerTemplateArea(Registry& registry);
void registerResourceArea(Registry& registry);
void registerAdventureArea(Registry& registry);
void registerTrialTowerArea(Registry& registry);
void registerLeaderboardArea(Registry& registry);
void registerDuckIncubatorArea(Registry& registry);
void registerGuardianArea(Registry& registry);
void registerAppearanceArea(Registry& registry);
void registerTreasureHuntArea(Registry& registry);
void registerTreasureRobberyArea(Registry& registry);

// A new area needs both a declaration above and a call here; with the declaration alone the
// program still builds, but nothing of that area is registered. Moving a call changes when its
// schema steps apply, so an area whose tables refer to those of another has to stay behind it.
void registerAreas(Registry& registry)
{
    registerShopArea(registry);
    registerActivitiesArea(registry);
    registerQuestsArea(registry);
    registerMailArea(registry);
    registerFragmentArea(registry);
    registerForgeArea(registry);
    registerBallMachineArea(registry);
    registerBattleArea(registry);
    registerArenaArea(registry);
    registerFriendsArea(registry);
    registerWalletArea(registry);
    registerCharacterCardArea(registry);
    registerPetGrowthArea(registry);
    registerEquipmentArea(registry);
    registerBagItemArea(registry);
    registerResetArea(registry);
    registerTemplateArea(registry);
    registerResourceArea(registry);
    registerAdventureArea(registry);
    registerTrialTowerArea(registry);
    registerLeaderboardArea(registry);
    registerDuckIncubatorArea(registry);
    registerGuardianArea(registry);
    registerAppearanceArea(registry);
    registerTreasureHuntArea(registry);
    registerTreasureRobberyArea(registry);
}

} // namespace qarn::server
