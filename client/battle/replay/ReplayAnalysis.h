// Pure functions over the server's battle event list: merging repeated attacks, splitting damage
// into animation hits, event families, impact waves, feedback groups and the shared animations a
// battle needs. None of them touches a node; they read events and return values or new lists.
//
// Sides: an event's team "defender" is side 1, anything else side 0. A "pair" of events shares the
// source team, source pet, target team and target pet.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/BattleRoom.h"

namespace qarn::battle::replay {

using qarn::network::BattleEvent;
using EventList = std::vector<BattleEvent>;

// One wave of an action's events presented at the same moment; end is exclusive.
struct ImpactWave {
    ImpactWave() = default;
    ImpactWave(unsigned beginIndex, unsigned endIndex, float delay)
        : begin(beginIndex)
        , end(endIndex)
        , delaySeconds(delay)
    {
    }
    unsigned begin = 0;
    unsigned end = 0;
    float delaySeconds = 0.0f; // after the previous wave; filled in by the caller from the effect timing

    bool operator==(const ImpactWave& other) const
    {
        return begin == other.begin && end == other.end && delaySeconds == other.delaySeconds;
    }
};

// Newest accepted event index per pet id, one map per side.
using SnapshotSequence = std::unordered_map<int64_t, unsigned>;

// A flurry of identical attacks shown as at most three presented actions (one for a support skill),
// each followed by the consequences of the actions it stands for.
EventList compactAttackPresentation(const EventList& events);

// `group` is an action followed by its events. The one damage of the action's pair becomes
// min(8, hits, value) hit copies with stepped target HP; unchanged unless the action has exactly
// one contact.
EventList splitAnimationDamage(const EventList& group, int hits, float intervalSeconds, int64_t targetHpBefore);
// The dodges of the action's target become max(1, min(8, hits)) hit copies.
EventList splitAnimationDodge(const EventList& group, int hits, float intervalSeconds);

// A "damage" preceded within its action by a "crit" of the same pair before any damage of that pair.
bool isCriticalDamage(const EventList& events, unsigned index);
// A critical amount in min(3, amount) parts, the first (amount mod n) one larger; empty for <= 0.
std::vector<int64_t> splitCriticalDamage(int64_t amount);
// The running sums of splitCriticalDamage: the counting-up critical number.
std::vector<int64_t> criticalDamageCountUp(int64_t amount);

// 2 for a follow-up attack of a sequence, else 1.
float actionPlaybackMultiplier(const BattleEvent& event);
std::vector<int> actionSoundIds(const BattleEvent& event);
bool isRankAttackShakeImpact(int rankId, const BattleEvent& event);
std::string adventureBattleBackground(int mapId);
bool ownsSkillNotice(const BattleEvent& event, bool isDefenderSide, int64_t petId, const std::vector<int>& skillIds);
int remainingPairRounds(int round);

bool isDamageEventType(const std::string& type);
bool isHealingEventType(const std::string& type);
bool isDirectHpMutationEventType(const std::string& type);

// 1 dodge, 2 critical, 3 heal, 4 stun, 5 shield, 6 shield-heavy, 7 shield-light, 8 binding,
// 9 damage-up, 0 none.
int feedbackGroup(const BattleEvent& event);

// The animations a battle needs besides the pets' own effects, once each, in order of first need.
std::vector<int> sharedBattleAnimationIds(const EventList& events);

// False when the pet already holds a newer event index; otherwise records eventIndex.
bool acceptStateSnapshot(SnapshotSequence& sequence, int64_t petId, unsigned eventIndex);

bool needsStandaloneHpFeedbackBarrier(const BattleEvent& event);
// Whether the "dodge" at index repeats a dodge already shown since begin in the same wave.
bool continuesDodgeFeedback(const EventList& events, unsigned begin, unsigned index);

// The first index from start of another round or of an "action", "control", "defeat" or
// "sudden-death" event; the list size when none.
unsigned actionImpactEnd(const EventList& events, unsigned start, int round);
// The waves of an action's impact events in [begin, end); every delay 0.
std::vector<ImpactWave> actionImpactWaves(const EventList& events, unsigned begin, unsigned end);

// The skill effect key of an action type: "attack" or empty read as "basic_attack", "skill" as
// "normal_skill", any other type as itself.
std::string skillEffectKey(const std::string& actionType);

} // namespace qarn::battle::replay
