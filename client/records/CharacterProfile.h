// The client's copy of the player's character as the server last sent it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "records/GuardianState.h"
#include "records/InventoryRecords.h"
#include "records/PetRecords.h"
#include "records/TreasureHuntState.h"
#include "records/TrialTowerState.h"

namespace qarn::network {

// Defaults stand for a weight the reply leaves out or sends as something other than a finite
// number; parsePetPowerWeights never stores a negative one.
struct CharacterPetPowerWeights {
    double hp = 0.5;
    double attack = 1.5;
    double physicalDefense = 1.0;
    double magicDefense = 1.0;
    double speed = 1.0;
};

// Ids of single pets, not of templates. The reader does not match them against the owned pets, so
// look each one up before use.
struct CharacterPetFormation {
    std::vector<int64_t> battlePetIds;
    std::vector<int64_t> supportPetIds;
};

struct CharacterTitle {
    int64_t id = 0;
    std::string name;
    std::string assetUrl;
};

// In a parsed profile mapId is above 0, currentStars at least 0 and chapter at least 1.
struct CharacterMapTemplate {
    int64_t id = 0;
    int32_t mapId = 0;
    std::string mapName;
    std::string mapBoss;
    int32_t mapLevelUnlock = 0;
    int32_t mapStarMax = 0;
    int32_t currentStars = 0;
    int32_t chapter = 1;
    bool isEnabled = true;
};

struct CharacterProfile {
    int64_t id = 0;
    int64_t accountId = 0;
    int32_t armatureId = 0;
    // The values 1 and 2 settle female() before gender is looked at.
    int32_t originalArmatureId = 0;
    std::string armatureName;
    std::string armatureAssetUrl;
    float armatureAnimationSpeed = 1.25f;
    std::string iconUrl;
    std::string name;
    std::string gender;
    int32_t level = 1;
    int32_t battleSlotCount = 1;
    int64_t exp = 0;
    int64_t expMax = 0;
    int32_t vipLevel = 0;
    int64_t tongKimCuongDaNap = 0;
    int32_t adventureSweepLimit = 1;
    int64_t power = 0;
    CharacterPetPowerWeights petPowerWeights;
    int32_t arenaRank = 0;
    int32_t starAdventure = 0;
    // Takes the value of starAdventure when the reply gives no sum.
    int32_t sumStarAdventure = 0;
    TrialTowerState trialTower;
    bool hasGuardian = false;
    GuardianState guardian;
    int32_t staminaCurrent = 0;
    // Steady clock time of the parse, so time elapsed since then is not disturbed by changes to
    // the wall clock.
    std::chrono::steady_clock::time_point resourcesAdvancedAt{};
    int32_t staminaMax = 0;
    int32_t staminaRecoverSeconds = 0;
    int32_t staminaFullRecoverSeconds = 0;
    int32_t staminaRecoverySecondsPerTick = 60;
    int32_t staminaRecoveryPointsPerTick = 1;
    int32_t willCurrent = 0;
    int32_t willMax = 0;
    int32_t willRecoverSeconds = 0;
    int32_t willFullRecoverSeconds = 0;
    int32_t willRecoverySecondsPerTick = 180;
    int32_t willRecoveryPointsPerTick = 1;
    int32_t staminaPurchasesUsed = 0;
    int32_t staminaPurchaseLimit = 5;
    int32_t staminaPurchaseDiamondCost = 100;
    int32_t staminaPurchaseAmount = 240;
    int32_t willPurchasesUsed = 0;
    int32_t willPurchaseLimit = 5;
    int32_t willPurchaseDiamondCost = 50;
    int32_t willPurchaseAmount = 60;
    int64_t diamonds = 0;
    int64_t coins = 0;
    int64_t clanCoin = 0;
    int64_t arenaCoin = 0;
    int64_t warlordCoin = 0;
    int64_t clanId = 0;
    int32_t clanRole = 0;
    // The server's number, read on its own; it can differ from pets.size(), since pets that fail
    // to parse are dropped.
    int32_t totalPetCount = 0;
    int32_t maxPet = 50;
    int32_t maxMail = 0;
    CharacterPetFormation formation;
    std::vector<CharacterPet> pets;
    // Sorted, without duplicates and above 0 after parsing.
    std::vector<int32_t> petCollections;
    std::vector<CharacterMapTemplate> mapTemplates;
    // An inspected profile has at most one bag here, holding the worn equipment.
    std::vector<CharacterInventoryBag> inventories;
    std::vector<int32_t> selectedTitleIds;
    std::vector<CharacterTitle> selectedTitles;
    std::string lastSeenAt;
    // Hash of the whole JSON text as a decimal number, so a change in spacing or key order alters
    // it even when no value changed.
    std::string contentStamp;
    bool hasTreasureHuntState = false;
    TreasureHuntState treasureHuntState;
    // Says when the hunt object was read, not that it was accepted; hasTreasureHuntState tells
    // that.
    std::chrono::steady_clock::time_point treasureHuntStateReadAt{};

    bool female() const;
    bool hasCollectedPet(int32_t templateId) const;
};

} // namespace qarn::network
