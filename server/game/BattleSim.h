#pragma once
// The stand-in's battle simulation. Entry: simulate(attacker, defender, rules, options) -> Outcome.
//
// Two teams in (units with their stats and skills, in formation order), a list of events out, in
// the order the client replays them; the same teams, rules, seed and resolved specials always give
// the same list. Each side fights with its first living unit; a fallen unit is replaced by the next.
// A round is one action of each fighting unit, the faster first (the attacker on a tie):
//
//   - a basic attack, a normal skill (category 2; "hits" > 1 makes an attack sequence of that many
//     blows), or, once the unit's energy is full, its special skill (category 1);
//   - each blow may be dodged ("dodge"), may be critical ("crit" before its "damage"), is reduced
//     by a shield, may be reflected ("reflect"), and kills at 0 HP ("defeat" of the fallen unit,
//     the target before the attacker, so a reflected blow can knock out both);
//   - a waiting ally casts the support skill once on the fighting unit when it drops low
//     ("action" with "supportSkillId", then "heal");
//   - a unit with a shield skill raises its shield once, below half HP ("passive_skill_notice"
//     with the "shield" feedback group, lasting to "feedbackExpiresAtTurn");
//   - after the last round, a "sudden-death" duel: the side with the smaller share of HP left
//     loses every living unit ("damage" with "damageSource" "duel"), both sides on a tie.
//
// Specials of the attacker await the element-slice minigame when options say so: the event has
// "specialAutoResolved" true, is simulated with 0 stars, and its turn is listed in
// Outcome::pendingSpecialTurns until the stars of that turn are given in options.resolvedStars.
// A resolved turn changes nothing before it, so the client splices the new list from that special.
// Other specials take rules.autoSpecialStars.
#include "GameData.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qarn::server::battle {

struct Skill {
    int32_t skillId = 0;
    std::string name;
    std::string detail;
    std::string rank;
    int32_t rankId = 0;
    int32_t categoryId = 0; // 1 special, 2 normal skill, 3 passive, 4 support
    int32_t poolId = 0;
    int32_t damagePercent = 0; // of attack
};

struct ElementBonus {
    int32_t targetClassId = 0;
    int32_t damageBonusPercent = 0;
};

struct Unit {
    int64_t petId = 0; // positive and unique within its team
    int32_t petTemplateId = 0;
    std::string name;
    std::string nameEnglish;
    std::string rank;
    int32_t rankId = 1;
    int32_t classId = 0;
    int32_t armatureId = 0;
    std::string assetUrl;
    std::string iconUrl;
    double animationSpeed = 1.25;
    int32_t effectAppear = 0;
    int32_t specialSkillSound = 0;
    int32_t dieSound = 0;
    int32_t level = 1;
    int32_t ascensionLevel = 0;
    int32_t starLevel = 0;
    int32_t titleLevel = 0;
    int64_t maxHp = 1;
    int64_t attack = 0;
    int64_t physicalDefense = 0;
    int64_t magicDefense = 0;
    int64_t speed = 0;
    int64_t power = 0;
    std::vector<ElementBonus> elementBonuses;
    std::vector<Skill> skills;
};

struct Guardian {
    int32_t maturity = 0; // 0: the team shows none
    std::string rig;
};

struct Team {
    int64_t accountId = 0; // 0 for monsters and bots
    std::string characterName;
    int64_t formationPower = -1;
    Guardian guardian;
    std::vector<Unit> units;
};

struct Event {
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
    bool isPassiveSkillNotice = false;
    int64_t sourceHpAfter = -1;
    int64_t sourceMaxHpAfter = -1;
    int64_t targetHpAfter = -1;
    int64_t targetMaxHpAfter = -1;
    int32_t impactGroup = 0;
    int32_t supportSkillId = 0;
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
};

struct Options {
    uint64_t seed = 0;
    bool attackerAwaitsSpecialInput = false;
    std::map<int32_t, int32_t> resolvedStars; // simulation turn -> stars (0 to 5)
};

struct Outcome {
    std::vector<Event> events;
    std::string winner; // "attacker", "defender" or "draw"
    int32_t completedRounds = 0;
    std::vector<int64_t> attackerHp; // HP left per unit, in team order
    std::vector<int64_t> defenderHp;
    std::vector<int32_t> pendingSpecialTurns;
};

Outcome simulate(const Team& attacker, const Team& defender, const gamedata::BattleRules& rules,
                 const Options& options);

// The wire forms the client reads (an event object; a team with its units, HP left when given).
void writeEvent(const Event& event, rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator);
void writeTeam(const Team& team, const std::vector<int64_t>* hpLeft, rapidjson::Value& out,
               rapidjson::Document::AllocatorType& allocator);
// A team as writeTeam stored it (skills keep their "damagePercent").
Team readTeam(const rapidjson::Value& value);

} // namespace qarn::server::battle
