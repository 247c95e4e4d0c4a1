// The records that carry one server-simulated battle from the loading scene, which builds them from
// the battle room, to the battle scene, which keeps its own copy and changes it while it replays.
// Plain values: copied member by member, no behaviour of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/BattleRoom.h"
#include "records/PetRecords.h"

namespace qarn::battle {

struct BattlePetSkillRef {
    BattlePetSkillRef() = default;
    BattlePetSkillRef(int32_t skill, int32_t category)
        : skillId(skill)
        , categoryId(category)
    {
    }

    int32_t skillId = 0;
    int32_t categoryId = 0;
};

// What every pet of one template shares in the battle: display data and assets.
struct BattlePetTemplate {
    int32_t templateId = 0;
    std::string name;
    std::string rank;
    int32_t rankId = 0;
    int32_t classId = 0;
    std::string iconPath;
    std::string rigPath;
    float animationSpeed = 1.25f;
    int64_t maxHp = 0;
    int32_t effectAppear = 0;
    int32_t specialSkillSound = 0;
    int32_t dieSound = 0;
    std::vector<BattlePetSkillRef> skills;
};

// One pet of a side and its live state.
struct BattlePetState {
    std::vector<network::BattleElementBonus> elementDamageBonuses;
    std::vector<int32_t> skillIds;
    std::vector<int32_t> categoryTwoSkillIds;
    std::vector<network::CharacterPetSkill> skills;
    int64_t attack = 0;
    int64_t physicalDefense = 0;
    int64_t magicDefense = 0;
    int64_t speed = 0;
    int64_t petId = 0;
    int32_t petTemplateId = 0;
    int32_t level = 1;
    int32_t ascensionLevel = 0;
    int32_t starLevel = 0;
    int32_t titleLevel = 0;
    int64_t hp = 0;
    int64_t maxHp = 1;
    int64_t initialMaxHp = 0;
    bool dead = false;
};

// One side of the battle; "attacker" is always the viewer's side.
struct BattleTeamData {
    std::string name;
    std::string gender;
    std::string avatarPath;
    int32_t level = 1;
    int32_t vipLevel = 0;
    int64_t power = 0;
    std::size_t activeIndex = 0;
    std::vector<BattlePetState> pets;
    network::BattleGuardianSnapshot guardian;
};

struct BattlePayload {
    std::string mode;
    std::string battleId;
    std::string backgroundPath = "/assets/maps/99.bin";
    int32_t remainingRounds = 1;
    std::vector<BattlePetTemplate> templates;
    BattleTeamData attacker;
    BattleTeamData defender;
    std::vector<network::BattleEvent> events;
    std::vector<network::AdventureBattleReward> rewards;
    int64_t accountId = 0;
    int32_t mapId = 0;
    int32_t stageId = 0;
    int32_t difficulty = 0;
    bool reportsOutcome = false;
    int64_t treasureRunId = 0;
    bool fragmentObtained = false;
    bool victory = false;
    bool acceptsSpecialInput = false;
    bool isReplay = false;
    bool isFriendDuel = false;
    bool draw = false;
    int32_t stars = 0;
    std::function<void()> onFinished;
};

// The team of a side: 1 (the opponent) is the defender, any other the attacker.
inline BattleTeamData& teamOf(BattlePayload& payload, int side)
{
    return side == 1 ? payload.defender : payload.attacker;
}

// The pet now fighting (activeIndex clamped to the last pet), or null for a side without pets.
const BattlePetState* activePetState(const BattleTeamData& team);
BattlePetState* activePetState(BattleTeamData& team);
// First match by id, or null.
const BattlePetTemplate* findPetTemplate(const BattlePayload& payload, int32_t templateId);
const BattlePetState* findPet(const BattleTeamData& team, int64_t petId);
BattlePetState* findPet(BattleTeamData& team, int64_t petId);

// Sum of the pet's damage bonus percents against the template's element class; 0 when either is missing.
int32_t elementAdvantage(const BattlePetState* pet, const BattlePetTemplate* opposing);

} // namespace qarn::battle
