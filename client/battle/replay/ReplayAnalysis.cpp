/*
 * Derives what a replay shows from the order of its events, mostly by scanning the neighbours of
 * an entry in the list. compactAttackPresentation merges repeated actions and marks them
 * compactedAction. The two split functions work on a single action group and stamp its copies with
 * hitIndex, hitCount and a delay, which actionImpactWaves and continuesDodgeFeedback read later to
 * tell the hits apart. The event type families at the middle of the file help decide waves, dodge
 * repeats and feedback groups. Nothing is kept between calls except what acceptStateSnapshot
 * writes into the caller's map.
 */
#include "battle/replay/ReplayAnalysis.h"

#include <algorithm>
#include <limits>

namespace qarn::battle::replay {
namespace {

bool isOneOf(const std::string& text, std::initializer_list<const char*> options)
{
    for (const char* option : options) {
        if (text == option)
            return true;
    }
    return false;
}

// Direction counts: an event from the target back to the source is not the same pair. That is why
// dodges, whose source is the dodging pet, are matched with sourceIsTargetOf instead.
bool samePair(const BattleEvent& a, const BattleEvent& b)
{
    return a.sourceTeam == b.sourceTeam && a.sourcePetId == b.sourcePetId && a.targetTeam == b.targetTeam &&
        a.targetPetId == b.targetPetId;
}

// The event's source is the action's target.
bool sourceIsTargetOf(const BattleEvent& event, const BattleEvent& action)
{
    return event.sourcePetId == action.targetPetId && event.sourceTeam == action.targetTeam;
}

bool targetIsTargetOf(const BattleEvent& event, const BattleEvent& action)
{
    return event.targetPetId == action.targetPetId && event.targetTeam == action.targetTeam;
}

// A group holding one of these events is the last one its flurry takes in, so an action after a
// defeat keeps its own presentation.
bool stopsMerge(const std::string& type) { return isOneOf(type, {"defeat", "control", "sudden-death"}); }

// One past the last event of the action at k: up to the next "action" or another round.
size_t actionGroupEnd(const EventList& events, size_t k)
{
    size_t end = k + 1;
    while (end < events.size() && events[end].type != "action" && events[end].round == events[k].round)
        ++end;
    return end;
}

// Sequence ids decide when either event has one: 5 and 5 match, 5 and 0 do not. When neither has
// one, only support skills can match, and then by equal simulationTurn; ordinary attacks without
// ids stay separate.
bool sameAttack(const BattleEvent& first, const BattleEvent& other)
{
    if (other.type != "action" || other.round != first.round || !samePair(first, other) ||
        other.supportSkillId != first.supportSkillId)
        return false;
    if (first.attackSequenceId <= 0 && other.attackSequenceId <= 0)
        return first.supportSkillId > 0 && first.simulationTurn == other.simulationTurn;
    return first.attackSequenceId > 0 && first.attackSequenceId == other.attackSequenceId;
}

// The amount must not be negative, or the subtraction from the maximum would itself overflow.
// foldBucket clamps to 0 before calling.
int64_t saturatingAdd(int64_t sum, int64_t amount)
{
    if (sum > std::numeric_limits<int64_t>::max() - amount)
        return std::numeric_limits<int64_t>::max();
    return sum + amount;
}

// Sums the damage of the presented action's pair that follows it into its last damage.
void foldBucket(EventList& result, size_t actionIndex)
{
    // The reference stays valid because the loop below changes elements in place and never grows
    // the list.
    const BattleEvent& action = result[actionIndex];
    if (!action.compactedAction)
        return;
    int64_t sum = 0;
    size_t last = 0;
    bool any = false;
    for (size_t j = actionIndex + 1; j < result.size(); ++j) {
        BattleEvent& e = result[j];
        if ((e.type != "damage" && e.type != "skill-damage") || !samePair(e, action))
            continue;
        // Damage without a damageSource counts its nominal value, any other the HP really lost.
        // Negative amounts count as 0.
        const int64_t amount = std::max<int64_t>(0, e.damageSource.empty() ? e.value : e.actualHpLost);
        sum = saturatingAdd(sum, amount);
        e.foldedIntoTotal = true;
        last = j;
        any = true;
    }
    // The total sits on the last damage, which is the one left unfolded. Damages of 30, 50 and 20
    // give two folded events and a third with combinedDamage 100.
    if (any) {
        result[last].foldedIntoTotal = false;
        result[last].combinedDamage = sum;
    }
}

// Exactly one contact of the action: a damage of its pair or a dodge by its target.
bool hasSingleAnimationContact(const EventList& group)
{
    // The front of the group is taken to be the action itself. Only the type "damage" counts here;
    // a "skill-damage" is no contact.
    if (group.empty())
        return false;
    const BattleEvent& action = group.front();
    int contacts = 0;
    for (const BattleEvent& e : group) {
        if ((e.type == "damage" && samePair(e, action)) || (e.type == "dodge" && sourceIsTargetOf(e, action)))
            ++contacts;
    }
    return contacts == 1;
}

void addOnce(std::vector<int>& ids, int id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

} // namespace

EventList compactAttackPresentation(const EventList& events)
{
    EventList result;
    result.reserve(events.size());
    size_t i = 0;
    while (i < events.size()) {
        const BattleEvent& first = events[i];
        if (first.type != "action") {
            result.push_back(first);
            ++i;
            continue;
        }
        std::vector<std::pair<size_t, size_t>> groups;
        size_t k = i;
        for (;;) {
            const size_t end = actionGroupEnd(events, k);
            groups.emplace_back(k, end);
            // Must be settled before the sameAttack test below, which reads events[end] and so
            // needs end to be inside the list.
            bool stopped = end >= events.size();
            for (size_t j = k + 1; j < end && !stopped; ++j)
                stopped = stopsMerge(events[j].type);
            if (stopped || !sameAttack(first, events[end]))
                break;
            k = end;
        }
        const size_t n = groups.size();
        const size_t presented = std::min<size_t>(n, first.supportSkillId > 0 ? 1 : 3);
        size_t actionIndex = 0;
        size_t previousBucket = 0;
        for (size_t g = 0; g < n; ++g) {
            // Spreads the n groups over the presented actions in order, as evenly as possible.
            // With n = 7 and three presented, g = 0..6 gives buckets 0, 0, 0, 1, 1, 2, 2.
            const size_t bucket = g * presented / n;
            if (g == 0 || bucket != previousBucket) {
                // The finished bucket is folded before the next action is appended, because
                // foldBucket sums up to the end of the list and would otherwise take in the next
                // bucket's damage.
                if (g != 0)
                    foldBucket(result, actionIndex);
                BattleEvent action = events[groups[g].first];
                // A lone ordinary attack stays unmarked, so foldBucket leaves it alone and
                // prepareReplayList may still split it into hits.
                action.compactedAction = n > 1 || first.supportSkillId > 0;
                actionIndex = result.size();
                result.push_back(action);
                previousBucket = bucket;
            }
            // Groups that do not open a bucket lose only their action event; their consequences
            // are all kept, in order.
            for (size_t j = groups[g].first + 1; j < groups[g].second; ++j)
                result.push_back(events[j]);
        }
        foldBucket(result, actionIndex);
        i = groups.back().second;
    }
    return result;
}

EventList splitAnimationDamage(const EventList& group, int hits, float intervalSeconds, int64_t targetHpBefore)
{
    // With two or more contacts the animation's hits could not be assigned to one of them, so the
    // group goes back unchanged.
    if (group.empty() || hits <= 1 || !hasSingleAnimationContact(group))
        return group;
    const BattleEvent& action = group.front();
    EventList result;
    result.reserve(group.size() + 16);
    // Running HP of the action's target. Events ahead of the damage may change it, so it is
    // followed through the group; a negative value means unknown.
    int64_t h = targetHpBefore;
    for (size_t j = 0; j < group.size(); ++j) {
        const BattleEvent& e = group[j];
        const bool split = e.type == "damage" && e.value > 0 && e.damageSource != "duel" && samePair(e, action);
        if (!split) {
            result.push_back(e);
            if (e.type != "action") {
                if (sourceIsTargetOf(e, action) && e.sourceHpAfter >= 0)
                    h = e.sourceHpAfter;
                if (targetIsTargetOf(e, action) && e.targetHpAfter >= 0)
                    h = e.targetHpAfter;
            }
            continue;
        }
        // Never more copies than points of damage, so each copy has a value of at least 1.
        const int64_t n = std::min<int64_t>({8, hits, e.value});
        // Without a known HP the state before the hit is rebuilt from the HP after it plus the
        // damage.
        const int64_t before = h >= 0 ? h : e.targetHpAfter + e.value;
        const int64_t loss = std::max<int64_t>(0, before - e.targetHpAfter);
        const BattleEvent* crit = nullptr;
        if (isCriticalDamage(group, static_cast<unsigned>(j))) {
            // Finds the nearest earlier crit of the pair, to be copied as a mark for the later
            // hits.
            for (size_t c = j; c-- > 0;) {
                if (group[c].type == "crit" && samePair(group[c], e)) {
                    crit = &group[c];
                    break;
                }
            }
        }
        for (int64_t p = 0; p < n; ++p) {
            BattleEvent hit = e;
            hit.hitIndex = static_cast<int32_t>(p);
            hit.hitCount = static_cast<int32_t>(n);
            // The remainder goes to the first copies one point each, so the parts add up to the
            // original: 10 in three hits is 4, 3, 3.
            hit.value = e.value / n + (p < e.value % n ? 1 : 0);
            hit.actualHpLost = e.actualHpLost / n + (p < e.actualHpLost % n ? 1 : 0);
            hit.hitDelaySeconds = p == 0 ? 0.0f : intervalSeconds;
            // The last copy keeps the event's own targetHpAfter. From 100 to 90 HP in three hits
            // the steps are 96, 93, 90. The floor of 1 keeps the target alive until the last hit:
            // with 2 HP lost over three hits the second step would already be 0.
            if (p < n - 1 && e.targetHpAfter >= 0)
                hit.targetHpAfter = std::max<int64_t>(1, before - (loss / n) * (p + 1) - std::min(p + 1, loss % n));
            // The first copy is already preceded by the original crit. Each later one needs its
            // own, since isCriticalDamage stops at the previous damage copy of the pair.
            if (crit && p > 0) {
                BattleEvent mark = *crit;
                mark.hitIndex = hit.hitIndex;
                mark.hitCount = hit.hitCount;
                mark.hitDelaySeconds = hit.hitDelaySeconds;
                // Negative HP means no reading, so the mark does not bring back the HP recorded at
                // the original crit.
                mark.sourceHpAfter = -1;
                mark.targetHpAfter = -1;
                result.push_back(mark);
                // The mark in front now carries the delay; leaving it on the hit as well would
                // count it twice.
                hit.hitDelaySeconds = 0.0f;
            }
            result.push_back(hit);
        }
    }
    return result;
}

// Safe to run after splitAnimationDamage on the same group: a damage already split into several
// copies is no longer a single contact, and a group whose one contact is a damage has no dodge to
// copy.
EventList splitAnimationDodge(const EventList& group, int hits, float intervalSeconds)
{
    if (group.empty() || hits <= 1 || !hasSingleAnimationContact(group))
        return group;
    const BattleEvent& action = group.front();
    const int n = std::max(1, std::min(8, hits));
    EventList result;
    result.reserve(group.size() + 8);
    for (const BattleEvent& e : group) {
        if (e.type != "dodge" || !sourceIsTargetOf(e, action)) {
            result.push_back(e);
            continue;
        }
        for (int p = 0; p < n; ++p) {
            BattleEvent hit = e;
            hit.hitIndex = p;
            hit.hitCount = n;
            hit.hitDelaySeconds = p == 0 ? 0.0f : intervalSeconds;
            result.push_back(hit);
        }
    }
    return result;
}

bool isCriticalDamage(const EventList& events, unsigned index)
{
    if (index >= events.size() || events[index].type != "damage")
        return false;
    const BattleEvent& damage = events[index];
    // Walks backwards from the entry before index; the nearest event that settles the question
    // wins.
    for (size_t j = index; j-- > 0;) {
        const BattleEvent& e = events[j];
        if (e.type == "action" || e.type == "defeat" || e.round != damage.round)
            return false;
        // Two different positive impact groups mark separate impacts, so a crit beyond that border
        // does not count. A group of 0 or less on either side does not stop the search.
        if (e.impactGroup > 0 && damage.impactGroup > 0 && e.impactGroup != damage.impactGroup)
            return false;
        if (!samePair(e, damage))
            continue;
        // An earlier damage of the pair has used up whatever crit came before it.
        if (e.type == "damage")
            return false;
        if (e.type == "crit")
            return true;
    }
    return false;
}

std::vector<int64_t> splitCriticalDamage(int64_t amount)
{
    std::vector<int64_t> parts;
    if (amount <= 0)
        return parts;
    const int64_t n = std::min<int64_t>(3, amount);
    for (int64_t p = 0; p < n; ++p)
        parts.push_back(amount / n + (p < amount % n ? 1 : 0));
    return parts;
}

// For 11 the parts 4, 4, 3 become 4, 8, 11, so the last entry equals the amount. An amount of 0 or
// less gives an empty list.
std::vector<int64_t> criticalDamageCountUp(int64_t amount)
{
    std::vector<int64_t> sums = splitCriticalDamage(amount);
    for (size_t p = 1; p < sums.size(); ++p)
        sums[p] += sums[p - 1];
    return sums;
}

float actionPlaybackMultiplier(const BattleEvent& event) { return event.attackSequenceIndex >= 1 ? 2.0f : 1.0f; }

std::vector<int> actionSoundIds(const BattleEvent& event)
{
    std::vector<int> ids;
    if (event.type != "action")
        return ids;
    const int attack = event.presentation.attackSoundId;
    const int special = event.presentation.specialSkillSoundId;
    if (attack > 0)
        ids.push_back(attack);
    // A special sound equal to the attack sound is left out, so one id is not returned twice.
    if (event.actionType == "special_skill" && special > 0 && special != attack)
        ids.push_back(special);
    return ids;
}

bool isRankAttackShakeImpact(int rankId, const BattleEvent& event)
{
    // The "duel" source is excluded here as it is in splitAnimationDamage.
    if ((rankId != 6 && rankId != 7) || event.damageSource == "duel")
        return false;
    if ((event.type != "damage" && event.type != "skill-damage") || event.value <= 0)
        return false;
    return (event.sourceTeam == "attacker" && event.targetTeam == "defender") ||
        (event.sourceTeam == "defender" && event.targetTeam == "attacker");
}

std::string adventureBattleBackground(int mapId)
{
    // Map 105 gives "/assets/maps/5.bin"; ids outside 101 to 119 share one background.
    if (mapId >= 101 && mapId <= 119)
        return "/assets/maps/" + std::to_string(mapId - 100) + ".bin";
    return "/assets/maps/99.bin";
}

bool ownsSkillNotice(const BattleEvent& event, bool isDefenderSide, int64_t petId, const std::vector<int>& skillIds)
{
    if (event.sourceTeam != (isDefenderSide ? "defender" : "attacker"))
        return false;
    // Ids of 0 or less are unset and must not match, even if skillIds happens to contain a 0.
    if (petId <= 0 || petId != event.sourcePetId || event.skillId <= 0)
        return false;
    return std::find(skillIds.begin(), skillIds.end(), event.skillId) != skillIds.end();
}

// Rounds below 1 count as 1 and the result never drops below 1: round 1 gives 20, round 20 gives
// 1, round 30 still 1.
int remainingPairRounds(int round) { return std::max(1, 21 - std::max(1, round)); }

bool isDamageEventType(const std::string& type)
{
    return isOneOf(type,
                   {"damage", "skill-damage", "damage-over-time", "class-bonus-damage", "level-condition-damage",
                    "death-damage", "reflect", "hp-branch-damage", "opening-secret-skill", "death-counter", "counter"});
}

bool isHealingEventType(const std::string& type)
{
    return isOneOf(type, {"heal", "lifesteal", "reflect-heal", "revive"});
}

bool isDirectHpMutationEventType(const std::string& type)
{
    return isOneOf(type, {"max-hp", "copy-hp", "copy-hp-to-target", "swap-hp", "seal-hp", "hp-seal", "last-stand"});
}

int feedbackGroup(const BattleEvent& event)
{
    static const char* const kGroups[] = {"dodge",        "critical",     "heal",    "stun",     "shield",
                                          "shield-heavy", "shield-light", "binding", "damage-up"};
    // A group named by the event overrides its type. An unknown name gives 0, even on a dodge. The
    // return value is the position in kGroups plus one, so the order of that table is part of the
    // contract.
    if (!event.feedbackGroup.empty()) {
        for (int g = 0; g < 9; ++g) {
            if (event.feedbackGroup == kGroups[g])
                return g + 1;
        }
        return 0;
    }
    if (event.type == "dodge")
        return 1;
    if (event.type == "crit")
        return 2;
    // A heal that restored nothing gets no feedback.
    if (isHealingEventType(event.type) && event.value > 0)
        return 3;
    return 0;
}

std::vector<int> sharedBattleAnimationIds(const EventList& events)
{
    std::vector<int> ids{71164};
    for (const BattleEvent& e : events) {
        if (e.type == "defeat")
            addOnce(ids, 71000);
        if (e.type == "sudden-death") {
            addOnce(ids, 71010);
            addOnce(ids, 71012);
        }
        if (e.type == "action") {
            if (e.supportSkillId > 0) {
                for (int id : {71004, 71006, 71005, 71009})
                    addOnce(ids, id);
            } else if (e.actionType == "special_skill") {
                addOnce(ids, 71022);
                if (e.sourceTeam != "defender") {
                    for (int id : {40002, 41000, 41015})
                        addOnce(ids, id);
                }
            }
        }
        switch (feedbackGroup(e)) {
        case 1: addOnce(ids, 72010); break;
        case 3: addOnce(ids, 72001); break;
        case 4: addOnce(ids, 72002); break;
        case 5:
        case 6: addOnce(ids, 72003); break;
        case 7: addOnce(ids, 72004); break;
        case 8: addOnce(ids, 72005); break;
        case 9: addOnce(ids, 72006); break;
        default: break;
        }
        // Needed besides case 1 because a dodge that names another feedbackGroup does not reach
        // that case.
        if (e.type == "dodge")
            addOnce(ids, 72010);
    }
    return ids;
}

bool acceptStateSnapshot(SnapshotSequence& sequence, int64_t petId, unsigned eventIndex)
{
    const auto found = sequence.find(petId);
    // Only a strictly newer index blocks: after 7 is recorded, 7 is accepted again and 5 is
    // refused.
    if (found != sequence.end() && found->second > eventIndex)
        return false;
    sequence[petId] = eventIndex;
    return true;
}

bool needsStandaloneHpFeedbackBarrier(const BattleEvent& event)
{
    return isHealingEventType(event.type) || isDirectHpMutationEventType(event.type) || event.isPassiveSkillNotice ||
        event.type == "passive_skill_notice" || event.type == "skill";
}

bool continuesDodgeFeedback(const EventList& events, unsigned begin, unsigned index)
{
    if (index >= events.size() || events[index].type != "dodge" || events[index].sourcePetId <= 0)
        return false;
    const BattleEvent& dodge = events[index];
    // Scans back to begin inclusive. Another round, an interrupting event or any HP change ends
    // the wave, so a dodge beyond it is not repeated.
    for (unsigned j = index; j > begin;) {
        const BattleEvent& e = events[--j];
        if (e.round != dodge.round || isOneOf(e.type, {"action", "defeat", "control", "sudden-death"}) ||
            isDamageEventType(e.type) || isHealingEventType(e.type) || isDirectHpMutationEventType(e.type))
            return false;
        if (e.type != "dodge")
            continue;
        // The nearest earlier dodge alone decides. Copies made by splitAnimationDodge share
        // hitCount but differ in hitIndex, so they count as separate dodges and each gets its
        // feedback.
        return dodge.impactGroup > 0 && e.impactGroup == dodge.impactGroup && e.sourceTeam == dodge.sourceTeam &&
            e.sourcePetId == dodge.sourcePetId &&
            (dodge.hitCount < 2 || dodge.hitCount != e.hitCount || dodge.hitIndex == e.hitIndex);
    }
    return false;
}

// The event at start is tested too, so a caller that passes the index of the action itself gets
// start back.
unsigned actionImpactEnd(const EventList& events, unsigned start, int round)
{
    for (size_t i = start; i < events.size(); ++i) {
        const BattleEvent& e = events[i];
        if (e.round != round || isOneOf(e.type, {"action", "control", "defeat", "sudden-death"}))
            return static_cast<unsigned>(i);
    }
    return static_cast<unsigned>(events.size());
}

std::vector<ImpactWave> actionImpactWaves(const EventList& events, unsigned begin, unsigned end)
{
    // Clamping both bounds makes an oversized or reversed range yield no waves instead of reading
    // past the list.
    end = std::min<unsigned>(end, static_cast<unsigned>(events.size()));
    begin = std::min(begin, end);
    std::vector<ImpactWave> waves;
    bool grouped = false;
    for (unsigned i = begin; i < end && !grouped; ++i)
        grouped = events[i].impactGroup > 0;
    unsigned waveStart = begin;
    if (!grouped) {
        // Without impact groups, each HP change or dodge closes a wave that also holds the events
        // leading up to it. Crit, damage, skill, heal gives [0, 2) and [2, 4).
        for (unsigned i = begin; i < end; ++i) {
            const std::string& type = events[i].type;
            if (isDamageEventType(type) || isHealingEventType(type) || isDirectHpMutationEventType(type) ||
                type == "dodge") {
                waves.emplace_back(waveStart, i + 1, 0.0f);
                waveStart = i + 1;
            }
        }
    } else {
        int current = 0;
        for (unsigned i = begin; i < end; ++i) {
            const BattleEvent& e = events[i];
            const int g = e.impactGroup;
            // An event without a group stays in the wave that is open and does not change the
            // current group.
            if (g <= 0)
                continue;
            if (current > 0) {
                // A later critical hit is opened by its crit mark, so the damage after it must not
                // open another wave. Crit, damage, mark, damage gives [0, 2) and [2, 4), with
                // number and mark together.
                const bool laterHit = e.hitCount >= 2 && e.hitIndex >= 1 &&
                    (e.type == "dodge" || e.type == "crit" || (e.type == "damage" && !isCriticalDamage(events, i)));
                // The test against waveStart prevents an empty wave.
                if ((g != current || e.hitDelaySeconds > 0.0f || laterHit) && i > waveStart) {
                    waves.emplace_back(waveStart, i, 0.0f);
                    waveStart = i;
                }
            }
            current = g;
        }
    }
    // Events after the last boundary form a final wave, so the waves cover the whole range without
    // gaps.
    if (waveStart < end)
        waves.emplace_back(waveStart, end, 0.0f);
    return waves;
}

std::string skillEffectKey(const std::string& actionType)
{
    if (actionType.empty() || actionType == "attack")
        return "basic_attack";
    if (actionType == "skill")
        return "normal_skill";
    return actionType;
}

} // namespace qarn::battle::replay
