// Server-simulated battles as the client replays them, with the rewards and robbery records that
// travel with battle results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"
#include "records/PetRecords.h"

namespace qarn::network {

struct BattleElementBonus {
    int32_t targetClassId = 0;
    int32_t damageBonusPercent = 0;
};

struct BattleActionPresentation {
    int32_t animationId = 0;
    int32_t effectId = 0;
    int32_t mainEffectId = 0;
    int32_t subEffect1Id = 0;
    int32_t subEffect2Id = 0;
    int32_t mapBackgroundId = 0;
    int32_t attackSoundId = 0;
    int32_t specialSkillSoundId = 0;
    int32_t attackPerformanceId = 0;
};

struct BattleEvent {
    int32_t round = 0;
    std::string type;
    std::string sourceTeam;
    std::string targetTeam;
    std::string feedbackTeam;
    int64_t sourcePetId = 0;
    int64_t targetPetId = 0;
    int64_t feedbackPetId = 0;
    std::string sourceName;
    std::string targetName;
    int32_t skillId = 0;
    std::string skillName;
    int64_t value = 0;
    std::string actionType;
    std::string petAnimationName;
    int32_t supportSkillId = 0;
    bool isPassiveSkillNotice = false;
    int64_t sourceHpAfter = -1;
    int64_t sourceMaxHpAfter = -1;
    int64_t targetHpAfter = -1;
    int64_t targetMaxHpAfter = -1;
    int32_t impactGroup = 0;
    std::string feedbackGroup;
    int32_t simulationTurn = 0;
    int32_t feedbackExpiresAtTurn = 0;
    std::string damageType;
    std::string damageSource;
    int64_t actualHpLost = 0;
    int32_t specialDamagePerStarPercent = 0;
    int32_t starsHit = 0;
    int32_t starBonusPercent = 0;
    bool specialAutoResolved = false;
    int32_t attackSequenceId = 0;
    int32_t attackSequenceIndex = 0;
    BattleActionPresentation presentation;

    // Set by the replay preparation, never sent by the server: how one damage or dodge is split
    // into animation hits, and how merged attacks show their damage.
    float hitDelaySeconds = 0.0f; // after the previous hit of the same split
    int32_t hitIndex = 0; // index of this hit within its split
    int32_t hitCount = 0; // hits of its split (0 or 1: not split)
    float nextHitIntervalSeconds = 0.32f; // from this hit to the next one of the split
    bool compactedAction = false; // stands for several merged actions, or is a support skill
    bool foldedIntoTotal = false; // shown as part of a combined total, not by itself
    int64_t combinedDamage = -1; // the total shown on the last damage of a merged action
};

struct BattleUnitSnapshot {
    int64_t petId = 0;
    int32_t petTemplateId = 0;
    std::string name;
    std::string nameEnglish;
    std::string rank;
    int64_t maxHp = 1;
    int64_t initialMaxHp = 0;
    int64_t attack = 0;
    int64_t physicalDefense = 0;
    int64_t magicDefense = 0;
    int64_t speed = 0;
    int64_t remainingHp = 0;
    bool isAlive = true;
    int32_t rankId = 1;
    int32_t classId = 0;
    int32_t armatureId = 0;
    int32_t effectAppear = 0;
    int32_t specialSkillSound = 0;
    int32_t dieSound = 0;
    std::string assetUrl;
    std::string iconUrl;
    float armatureAnimationSpeed = 1.25f;
    int32_t level = 1;
    int32_t ascensionLevel = 0;
    int32_t starLevel = 0;
    int32_t titleLevel = 0;
    int64_t power = 0;
    std::vector<BattleElementBonus> elementDamageBonuses;
    std::vector<CharacterPetSkill> skills;
};

struct BattleGuardianSnapshot {
    int32_t maturity = 0;
    std::string rig;

    // Shown only with the rig of its growth stage: "tianshidan1" below maturity 20 ... "tianshidan5".
    bool visible() const;
};

struct BattleTeamSnapshot {
    int64_t formationPower = -1;
    int64_t accountId = 0;
    std::string characterName;
    BattleGuardianSnapshot guardian;
    std::vector<BattleUnitSnapshot> units;
};

struct BattleSimulation {
    bool acceptsSpecialInput = false;
    std::string battleId;
    std::string winner;
    int32_t completedRounds = 0;
    BattleTeamSnapshot attacker;
    BattleTeamSnapshot defender;
    std::vector<BattleEvent> events;
};

struct BattleRoom {
    std::string roomId;
    std::string status;
    std::string errorCode;
    BattleSimulation battle;
};

struct AdventureBattleReward {
    std::string rewardType;
    int64_t quantity = 0;
    int32_t templateId = 0;
    int32_t itemType = 0;
    int32_t petId = 0;
    bool isStackable = false;
    int32_t rankId = 0;
    int32_t iconId = 0;
    std::string name;
    std::string iconPath;
};

// A reward choice after a battle: the card picked and the three that were offered.
struct TreasureChoiceResult {
    int32_t selectedIndex = -1;
    std::vector<AdventureBattleReward> rewards;
};

struct TreasureOpponentPet {
    int32_t templateId = 0;
    int32_t rankId = 1;
    int32_t level = 1;
    int32_t ascensionLevel = 0;
    int32_t starLevel = 0;
    int32_t classId = 0;
    int32_t titleLevel = 0;
    std::string iconPath;
};

struct TreasureOpponent {
    int64_t opponentId = 0;
    std::string name;
    std::string chance;
    int32_t level = 1;
    std::vector<TreasureOpponentPet> pets;
};

struct TreasureOpponentList {
    int32_t fragmentId = 0;
    int32_t artifactId = 0;
    int32_t willCurrent = 0;
    int32_t willMax = 0;
    int32_t willCost = 2;
    std::vector<TreasureOpponent> opponents;
};

struct TreasureRobAttempt {
    bool victory = false;
    bool fragmentObtained = false;
    int64_t experience = 0;
    int64_t coins = 0;
    int64_t willChange = 0;
};

struct TreasureRobResult {
    int64_t runId = 0;
    int32_t fragmentId = 0;
    std::string stopCode;
    std::vector<TreasureRobAttempt> attempts;
    std::vector<AdventureBattleReward> rewards;
    BattleRoom room;
};

// False, leaving the room untouched, for a null room, a non-object value or an empty room id.
bool parseBattleRoom(const JsonValue& value, BattleRoom* room);
BattleGuardianSnapshot parseBattleGuardian(const JsonValue& team);
// The reward arrays of the robbery and arena replies.
std::vector<AdventureBattleReward> treasureRewards(const JsonValue& value);
// Rewards granted the way a battle result lists them: every object element of the array, in order,
// unfiltered ("isStackable", the item type from "itemType" or else "type"); anything but an array
// gives none.
std::vector<AdventureBattleReward> battleRewards(const JsonValue& value);

} // namespace qarn::network
