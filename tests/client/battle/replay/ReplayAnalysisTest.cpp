/*
 * Checks the replay analysis functions one group at a time on small hand-built event lists. Most
 * tests walk a table of cases in which an input list stands beside the expected result, and a
 * trace or message names the failing case. The lists follow one convention: an action opens a
 * group, and the events after it, up to the next action, belong to it. The tests share no state,
 * so they can run alone or in any order; only the snapshot test carries a value from one call to
 * the next.
 */
#include <gtest/gtest.h>

#include <limits>

#include "EventBuilders.h"
#include "battle/replay/ReplayAnalysis.h"

namespace replay = qarn::battle::replay;
using namespace replaytest;
using replay::EventList;
using replay::ImpactWave;

namespace {

// `count` identical attacks of pet 1 on pet 2, each followed by one damage of `base + k`.
EventList identicalAttacks(int count, int sequenceId, int supportSkillId = 0, int64_t base = 10)
{
    // Actions land at even positions and their damages at odd ones, and the tests below edit
    // events[1], events[2] or events[3] on that basis. A count of 2 gives action, damage 10,
    // action, damage 11. The rising values let a test see which damage ended up in which bucket.
    EventList events;
    for (int k = 0; k < count; ++k) {
        BattleEvent a = action(1, 2, sequenceId);
        a.supportSkillId = supportSkillId;
        // All attacks share one turn because repeats of a support skill are matched by turn; a
        // later case moves one attack to turn 5 to keep the two apart.
        a.simulationTurn = 4;
        events.push_back(a);
        events.push_back(damage(1, 2, base + k));
    }
    return events;
}

// Returns positions rather than events, so a caller can treat everything between two neighbouring
// positions as one bucket and the size as the number of presented actions.
std::vector<size_t> actionIndices(const EventList& events)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].type == "action")
            out.push_back(i);
    }
    return out;
}

// Collects values in list order and skips other types, so marks placed between the damages don't
// disturb a comparison.
std::vector<int64_t> values(const EventList& events, const std::string& type)
{
    std::vector<int64_t> out;
    for (const auto& e : events) {
        if (e.type == type)
            out.push_back(e.value);
    }
    return out;
}

} // namespace

// Attacks of one sequence are shared over at most three buckets, and the earlier buckets take the
// remainder: 7 attacks become 3, 2 and 2, and 5 become 2, 2 and 1. Three attacks stay one to a
// bucket but still count as compacted. The support skill case puts both of its attacks into a
// single bucket.
TEST(CompactAttackPresentation, MergesIdenticalAttacksIntoAtMostThreeBuckets)
{
    struct Case {
        int attacks;
        int supportSkillId;
        // The damage values following each presented action, in order.
        std::vector<std::vector<int64_t>> buckets;
    };
    const Case cases[] = {
        {4, 0, {{10, 11}, {12}, {13}}},
        {5, 0, {{10, 11}, {12, 13}, {14}}},
        {3, 0, {{10}, {11}, {12}}},
        {2, 9, {{10, 11}}},
        {7, 0, {{10, 11, 12}, {13, 14}, {15, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attacks);
        // A case uses either a sequence or a support skill, not both: with support skill 9 the
        // sequence is 0, so the merge has to rest on the skill and the turn.
        const EventList out =
            replay::compactAttackPresentation(identicalAttacks(c.attacks, c.supportSkillId ? 0 : 7, c.supportSkillId));
        const auto actions = actionIndices(out);
        // This must stop the test on a mismatch, because the loop below indexes the expected
        // buckets by presented action.
        ASSERT_EQ(actions.size(), c.buckets.size());
        for (size_t b = 0; b < actions.size(); ++b) {
            EXPECT_TRUE(out[actions[b]].compactedAction);
            // A bucket runs to the next action or to the end of the list. Four attacks give
            // action, 10, 11, action, 12, action, 13, so the actions sit at 0, 3 and 5 and the
            // first bucket covers positions 1 and 2.
            const size_t end = b + 1 < actions.size() ? actions[b + 1] : out.size();
            std::vector<int64_t> got;
            int64_t sum = 0;
            for (size_t j = actions[b] + 1; j < end; ++j) {
                got.push_back(out[j].value);
                sum += out[j].value;
                // Only the last damage of a bucket carries the total; those before it are marked
                // as folded and keep -1, the value for no total. In the bucket 10, 11 the first is
                // folded and the second carries 21. A bucket of one carries its own value.
                const bool last = j + 1 == end;
                EXPECT_EQ(out[j].foldedIntoTotal, !last);
                EXPECT_EQ(out[j].combinedDamage, last ? sum : -1);
            }
            // Each original damage is still there with its own value: merging drops repeated
            // actions, not damages.
            EXPECT_EQ(got, c.buckets[b]);
        }
    }
}

// Each list departs from two identical attacks in one respect, and both actions must stay. The
// support skill case starts from the pair that the table above merges into one, so there the turn
// alone makes the difference.
TEST(CompactAttackPresentation, KeepsAttacksThatAreNotTheSameAttack)
{
    struct Case {
        const char* name;
        EventList events;
        size_t presented;
    };
    EventList defeat = identicalAttacks(2, 7);
    // Position 2 lies between the first damage and the second action, so the defeat separates the
    // two attacks.
    defeat.insert(defeat.begin() + 2, event("defeat"));
    EventList noSequence = identicalAttacks(2, 0);
    EventList otherTarget = identicalAttacks(2, 7);
    // Position 2 is the second action. Its damage still names pet 2, so the action's own target is
    // what differs here.
    otherTarget[2].targetPetId = 3;
    EventList otherRound = identicalAttacks(2, 7);
    // The action and its damage both move to round 2, so the second attack remains consistent in
    // itself.
    otherRound[2].round = otherRound[3].round = 2;
    EventList otherSequence = identicalAttacks(2, 7);
    otherSequence[2].attackSequenceId = 8;
    EventList supportOtherTurn = identicalAttacks(2, 0, 9);
    supportOtherTurn[2].simulationTurn = 5;
    const Case cases[] = {
        {"a defeat stops the merge", defeat, 2}, {"no sequence and no support skill", noSequence, 2},
        {"another target", otherTarget, 2},      {"another round", otherRound, 2},
        {"another sequence", otherSequence, 2},  {"a support skill of another turn", supportOtherTurn, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventList out = replay::compactAttackPresentation(c.events);
        // Equal type lists show that nothing was dropped, added or put in another order.
        EXPECT_EQ(types(out), types(c.events));
        EXPECT_EQ(actionIndices(out).size(), c.presented);
    }
    // Unmerged single attacks are plain; a lone support skill still counts as compacted.
    const EventList plain = replay::compactAttackPresentation(noSequence);
    EXPECT_FALSE(plain[0].compactedAction);
    EXPECT_EQ(plain[1].combinedDamage, -1);
    // One attack has nothing to merge with, yet its damage of 10 gets a total of 10 instead of the
    // unset -1.
    const EventList support = replay::compactAttackPresentation(identicalAttacks(1, 0, 9));
    EXPECT_TRUE(support[0].compactedAction);
    EXPECT_EQ(support[1].combinedDamage, 10);
}

// The total belongs to the pair, not to the end of the list. Pet 1 on pet 2 adds 4 and 0, and the
// result sits on out[2], the pair's last damage. The damage to pet 3 comes after it but neither
// joins the sum nor is folded.
TEST(CompactAttackPresentation, SumsActualLossOfSourcedDamageAndSaturates)
{
    EventList events = identicalAttacks(2, 0, 9);
    events[1].damageSource = "reflect";
    events[1].actualHpLost = 4; // counted instead of the value 10
    events[3].value = -5; // a negative amount counts as nothing
    BattleEvent other = damage(1, 3, 100); // another pair: not in the total
    events.push_back(other);
    EventList out = replay::compactAttackPresentation(events);
    ASSERT_EQ(types(out), (std::vector<std::string>{"action", "damage", "damage", "damage"}));
    EXPECT_EQ(out[2].combinedDamage, 4);
    EXPECT_EQ(out[3].combinedDamage, -1);
    EXPECT_FALSE(out[3].foldedIntoTotal);

    events = identicalAttacks(2, 0, 9);
    // The second damage is 11, so the plain sum would pass the largest int64_t, and signed
    // overflow is undefined in C++. The total has to stop at the maximum instead.
    events[1].value = std::numeric_limits<int64_t>::max() - 1;
    out = replay::compactAttackPresentation(events);
    EXPECT_EQ(out[2].combinedDamage, std::numeric_limits<int64_t>::max());
}

// A damage is cut into one part per hit, but into no more parts than it has points and no more
// than eight. Earlier parts take the remainder: 5 over three hits is 2, 2, 1, and 100 over twenty
// hits becomes four parts of 13 and four of 12.
TEST(SplitAnimationDamage, SplitsValuesAndStepsTargetHp)
{
    struct Case {
        int64_t value;
        int64_t hpBefore;
        int64_t hpAfter;
        int hits;
        std::vector<int64_t> values;
        std::vector<int64_t> hpAfters;
    };
    // The HP steps follow the HP really lost, not the damage: 30 damage on a target with 10 HP
    // shows 6, 3, 0. An HP before of -1 means unknown, and the start is then the HP after plus the
    // damage: 40 + 100 = 140, so the first part of 13 shows 127.
    const Case cases[] = {
        {5, 50, 45, 3, {2, 2, 1}, {48, 46, 45}},
        {2, 50, 48, 3, {1, 1}, {49, 48}},
        {60, 100, 40, 3, {20, 20, 20}, {80, 60, 40}},
        {30, 10, 0, 3, {10, 10, 10}, {6, 3, 0}},
        {3, 2, 0, 3, {1, 1, 1}, {1, 1, 0}}, // never shows 0 before the last hit
        {100, -1, 40, 20, {13, 13, 13, 13, 12, 12, 12, 12}, {127, 114, 101, 88, 76, 64, 52, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const EventList group{action(1, 2), damage(1, 2, c.value, c.hpAfter)};
        const EventList out = replay::splitAnimationDamage(group, c.hits, 0.25f, c.hpBefore);
        // The extra event is the action, which stays in front, so part p is found at p + 1. The
        // check must stop the test on a wrong size because the loop reads those positions.
        ASSERT_EQ(out.size(), c.values.size() + 1);
        for (size_t p = 0; p < c.values.size(); ++p) {
            const BattleEvent& hit = out[p + 1];
            EXPECT_EQ(hit.value, c.values[p]);
            EXPECT_EQ(hit.targetHpAfter, c.hpAfters[p]);
            EXPECT_EQ(hit.hitIndex, static_cast<int>(p));
            // The count is the number of parts made, not the number of hits asked for: 2 damage
            // over three hits reports 2.
            EXPECT_EQ(hit.hitCount, static_cast<int>(c.values.size()));
            // The delay is the wait before a hit, so the first one has none.
            EXPECT_FLOAT_EQ(hit.hitDelaySeconds, p == 0 ? 0.0f : 0.25f);
        }
    }
}

// An HP value reported inside the group replaces the one passed in. The caller says 100, but the
// heal leaves the target at 90, so the 30 damage steps down through 80 and 70 to 60.
TEST(SplitAnimationDamage, FollowsEarlierHpAndSplitsActualLoss)
{
    BattleEvent shield = between("heal", 9, 2);
    shield.targetHpAfter = 90; // the target's HP changes before the blow
    BattleEvent blow = damage(1, 2, 30, 60);
    blow.actualHpLost = 7;
    const EventList out = replay::splitAnimationDamage({action(1, 2), shield, blow}, 3, 0.2f, 100);
    // The action and the heal keep positions 0 and 1, and the three parts follow at 2 to 4.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[2].targetHpAfter, 80);
    EXPECT_EQ(out[3].targetHpAfter, 70);
    EXPECT_EQ(out[4].targetHpAfter, 60);
    // The actual loss is divided like the value, with the larger part first. The parts must add up
    // to 7 again, or a later sum over the hits would no longer agree with the blow.
    EXPECT_EQ(out[2].actualHpLost + out[3].actualHpLost + out[4].actualHpLost, 7);
    EXPECT_EQ(out[2].actualHpLost, 3);
}

// A split needs more than one hit and exactly one contact between the action's source and target.
// A second damage, an added dodge, damage to another pet or duel damage leaves the group as it
// came, and an empty group stays empty.
TEST(SplitAnimationDamage, LeavesGroupsWithoutOneContactUnchanged)
{
    BattleEvent duel = damage(1, 2, 30, 10);
    duel.damageSource = "duel";
    struct Case {
        const char* name;
        EventList group;
        int hits;
    };
    const Case cases[] = {
        {"one hit", {action(1, 2), damage(1, 2, 30, 10)}, 1},
        {"two damages of the pair", {action(1, 2), damage(1, 2, 30, 10), damage(1, 2, 5, 5)}, 3},
        {"a damage and a dodge", {action(1, 2), damage(1, 2, 30, 10), dodge(2, 1)}, 3},
        {"no contact", {action(1, 2), damage(1, 3, 30, 10)}, 3},
        {"duel damage", {action(1, 2), duel}, 3},
        {"empty", {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventList out = replay::splitAnimationDamage(c.group, c.hits, 0.2f, 50);
        EXPECT_EQ(types(out), types(c.group));
        // A hit count of 0 marks an event that was not split. A request for one hit also leaves it
        // at 0, not 1.
        for (const auto& e : out)
            EXPECT_EQ(e.hitCount, 0);
    }
}

// The first hit uses the mark already in the list, and each later hit gets a copy directly in
// front of it. The copies therefore sit at positions 3 and 5, each sharing the hit index of the
// damage that follows.
TEST(SplitAnimationDamage, RepeatsTheCriticalMarkBeforeEveryLaterHit)
{
    BattleEvent crit = between("crit", 1, 2);
    crit.targetHpAfter = 55;
    const EventList out = replay::splitAnimationDamage({action(1, 2), crit, damage(1, 2, 9, 41)}, 3, 0.3f, 50);
    ASSERT_EQ(types(out), (std::vector<std::string>{"action", "crit", "damage", "crit", "damage", "crit", "damage"}));
    EXPECT_EQ(out[1].targetHpAfter, 55); // the server's own mark is kept as it was
    for (size_t j : {3u, 5u}) {
        EXPECT_EQ(out[j].hitIndex, out[j + 1].hitIndex);
        EXPECT_EQ(out[j].hitCount, 3);
        // The wait moves to the copied mark and the damage behind it gets none, so mark and damage
        // appear together and the interval passes once per hit.
        EXPECT_FLOAT_EQ(out[j].hitDelaySeconds, 0.3f);
        EXPECT_EQ(out[j].sourceHpAfter, -1);
        // A copy carries no HP. Repeating the original's 55 would push the shown HP back up after
        // the first hit had already lowered it.
        EXPECT_EQ(out[j].targetHpAfter, -1);
        EXPECT_FLOAT_EQ(out[j + 1].hitDelaySeconds, 0.0f);
    }
    EXPECT_EQ(values(out, "damage"), (std::vector<int64_t>{3, 3, 3}));
}

// A dodge is repeated once per hit, up to eight times, so twelve hits give eight copies. Events
// after the dodge stay behind all of the copies, as the closing heal shows.
TEST(SplitAnimationDodge, CopiesTheTargetsDodge)
{
    struct Case {
        int hits;
        int copies;
    };
    for (const Case c : {Case{3, 3}, Case{12, 8}, Case{1, 1}}) {
        SCOPED_TRACE(c.hits);
        const EventList out = replay::splitAnimationDodge({action(1, 2), dodge(2, 1), event("heal")}, c.hits, 0.4f);
        // The 2 stands for the action in front and the heal at the end.
        ASSERT_EQ(out.size(), static_cast<size_t>(c.copies) + 2);
        EXPECT_EQ(out.back().type, "heal");
        // The second condition skips the one-hit case, so hit numbers are checked only where a
        // split took place.
        for (int p = 0; p < c.copies && c.hits > 1; ++p) {
            EXPECT_EQ(out[p + 1].hitIndex, p);
            EXPECT_EQ(out[p + 1].hitCount, c.copies);
            EXPECT_FLOAT_EQ(out[p + 1].hitDelaySeconds, p == 0 ? 0.0f : 0.4f);
        }
    }
    // A dodge and a damage between the same two pets are two contacts, so the group keeps its
    // three events.
    const EventList twoContacts{action(1, 2), dodge(2, 1), damage(1, 2, 5, 5)};
    EXPECT_EQ(replay::splitAnimationDodge(twoContacts, 3, 0.2f).size(), twoContacts.size());
}

// The search runs backwards from the damage to a critical mark of the same pair, round and impact
// group. Marks of other pairs are passed over. An action, a defeat or an earlier damage of the
// same pair ends the search, so one mark can't make two damages critical.
TEST(IsCriticalDamage, LooksBackWithinTheAction)
{
    BattleEvent grouped = damage(1, 2, 5);
    grouped.impactGroup = 2;
    BattleEvent otherGroupCrit = between("crit", 1, 2);
    // The mark and the damage belong to the same pair, so the group number is what separates them.
    otherGroupCrit.impactGroup = 1;
    struct Case {
        const char* name;
        EventList events;
        bool critical;
    };
    const Case cases[] = {
        {"crit of the pair", {action(1, 2), between("crit", 1, 2), damage(1, 2, 5)}, true},
        {"crit of another pair between", {between("crit", 1, 2), between("crit", 1, 3), damage(1, 2, 5)}, true},
        {"crit of another pair only", {action(1, 2), between("crit", 1, 3), damage(1, 2, 5)}, false},
        {"damage of the pair first", {between("crit", 1, 2), damage(1, 2, 4), damage(1, 2, 5)}, false},
        {"across an action", {between("crit", 1, 2), action(1, 2), damage(1, 2, 5)}, false},
        {"across a defeat", {between("crit", 1, 2), event("defeat"), damage(1, 2, 5)}, false},
        {"from another round", {between("crit", 1, 2, false, 0), damage(1, 2, 5)}, false},
        {"another impact group", {otherGroupCrit, grouped}, false},
        {"no crit", {damage(1, 2, 5)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage in question is the last event of each list.
        EXPECT_EQ(replay::isCriticalDamage(c.events, static_cast<unsigned>(c.events.size() - 1)), c.critical);
    }
    const EventList skill{between("crit", 1, 2), between("skill-damage", 1, 2)};
    EXPECT_FALSE(replay::isCriticalDamage(skill, 1)); // only plain damage
    // Position 7 lies past the end of this list of two, and the answer must be false without
    // reading there.
    EXPECT_FALSE(replay::isCriticalDamage(skill, 7));
}

// An amount is cut into at most three parts, with no part of 0 and the larger ones first: 11 gives
// 4, 4, 3 and 2 gives 1, 1. The count-up adds the parts as it goes, so its last number is the full
// amount: 4, 8, 11. Zero and negative amounts give empty lists.
TEST(CriticalDamageSplit, PartsAndRunningSums)
{
    struct Case {
        int64_t amount;
        std::vector<int64_t> parts;
        std::vector<int64_t> sums;
    };
    const Case cases[] = {
        {10, {4, 3, 3}, {4, 7, 10}}, {2, {1, 1}, {1, 2}}, {1, {1}, {1}}, {0, {}, {}}, {-4, {}, {}},
        {11, {4, 4, 3}, {4, 8, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(replay::splitCriticalDamage(c.amount), c.parts);
        EXPECT_EQ(replay::criticalDamageCountUp(c.amount), c.sums);
    }
}

TEST(ReplayValues, RoundsBackgroundsAndPlayback)
{
    // The count is 21 minus the round, kept between 1 and 20: round 2 leaves 19, round 25 still
    // shows 1, and rounds 0 and -3 show 20.
    for (auto [round, left] : {std::pair{0, 20}, {1, 20}, {2, 19}, {20, 1}, {25, 1}, {-3, 20}})
        EXPECT_EQ(replay::remainingPairRounds(round), left) << round;
    // Maps 101 to 119 use their number less 100. The neighbours 100 and 120 fall outside that
    // range and both get the 99 background.
    for (auto [map, path] : {std::pair{100, "/assets/maps/99.bin"},
                             {101, "/assets/maps/1.bin"},
                             {105, "/assets/maps/5.bin"},
                             {119, "/assets/maps/19.bin"},
                             {120, "/assets/maps/99.bin"}})
        EXPECT_EQ(replay::adventureBattleBackground(map), path) << map;
    BattleEvent follow = action(1, 2);
    EXPECT_FLOAT_EQ(replay::actionPlaybackMultiplier(follow), 1.0f);
    // An index above 0 marks a follow-up attack within a sequence, which plays at double speed.
    follow.attackSequenceIndex = 1;
    EXPECT_FLOAT_EQ(replay::actionPlaybackMultiplier(follow), 2.0f);
}

// The attack sound comes first, and the special sound is added only for a special skill. Ids of 0
// or below are left out, two equal ids give one entry, and an event that isn't an action gives
// none.
TEST(ReplayValues, ActionSounds)
{
    struct Case {
        const char* type;
        const char* actionType;
        int attack;
        int special;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"action", "special_skill", 5, 6, {5, 6}}, {"action", "special_skill", 5, 5, {5}},
        {"action", "normal_skill", 5, 6, {5}},     {"action", "special_skill", 0, 6, {6}},
        {"damage", "special_skill", 5, 6, {}},     {"action", "attack", -1, 0, {}},
    };
    for (const Case& c : cases) {
        BattleEvent e = event(c.type);
        e.actionType = c.actionType;
        e.presentation.attackSoundId = c.attack;
        e.presentation.specialSkillSoundId = c.special;
        EXPECT_EQ(replay::actionSoundIds(e), c.ids) << c.type << " " << c.actionType;
    }
}

// The shake starts at rank 6 and needs a positive damage to the other team, in either direction,
// that doesn't come from a duel. Each rank 7 case that fails breaks one of those conditions, so a
// high rank alone isn't enough.
TEST(ReplayValues, RankAttackShake)
{
    BattleEvent blow = damage(1, 2, 5);
    BattleEvent back = between("skill-damage", 2, 1, true);
    back.value = 3;
    BattleEvent duel = blow;
    duel.damageSource = "duel";
    BattleEvent own = blow;
    own.targetTeam = "attacker";
    BattleEvent nothing = blow;
    nothing.value = 0;
    struct Case {
        int rank;
        BattleEvent e;
        bool shakes;
    };
    const Case cases[] = {{6, blow, true},
                          {7, back, true},
                          {5, blow, false},
                          {7, duel, false},
                          {7, own, false},
                          {7, nothing, false},
                          {7, between("heal", 1, 2), false}};
    for (const Case& c : cases)
        EXPECT_EQ(replay::isRankAttackShakeImpact(c.rank, c.e), c.shakes) << c.rank << " " << c.e.type;
}

// Team, pet and skill must all match, and the three refusals after the first check each change one
// of them.
TEST(ReplayValues, SkillNoticeOwner)
{
    BattleEvent notice = between("passive_skill_notice", 4, 0, true);
    notice.skillId = 31;
    EXPECT_TRUE(replay::ownsSkillNotice(notice, true, 4, {30, 31}));
    EXPECT_FALSE(replay::ownsSkillNotice(notice, false, 4, {31}));
    EXPECT_FALSE(replay::ownsSkillNotice(notice, true, 5, {31}));
    EXPECT_FALSE(replay::ownsSkillNotice(notice, true, 4, {30}));
    // An id of 0 means none and must not match, even when the caller also passes pet 0 or, further
    // down, a skill list that contains 0.
    notice.sourcePetId = 0;
    EXPECT_FALSE(replay::ownsSkillNotice(notice, true, 0, {31}));
    notice.sourcePetId = 4;
    notice.skillId = 0;
    EXPECT_FALSE(replay::ownsSkillNotice(notice, true, 4, {0}));
}

TEST(EventFamilies, MembershipAndFeedbackGroups)
{
    // Both families are asked about each type because they must not overlap: a type in both would
    // count as a loss and as a gain.
    for (const char* type :
         {"damage", "skill-damage", "damage-over-time", "class-bonus-damage", "level-condition-damage", "death-damage",
          "reflect", "hp-branch-damage", "opening-secret-skill", "death-counter", "counter"})
        EXPECT_TRUE(replay::isDamageEventType(type) && !replay::isHealingEventType(type)) << type;
    for (const char* type : {"heal", "lifesteal", "reflect-heal", "revive"})
        EXPECT_TRUE(replay::isHealingEventType(type) && !replay::isDamageEventType(type)) << type;
    for (const char* type : {"max-hp", "copy-hp", "copy-hp-to-target", "swap-hp", "seal-hp", "hp-seal", "last-stand"})
        EXPECT_TRUE(replay::isDirectHpMutationEventType(type)) << type;
    // Names are compared exactly, so a capital letter or a trailing space puts a type outside the
    // families.
    for (const char* type : {"", "crit", "dodge", "Damage", "heal ", "action"})
        EXPECT_FALSE(replay::isDamageEventType(type) || replay::isHealingEventType(type) ||
                     replay::isDirectHpMutationEventType(type))
            << type;

    // The feedback text decides first, and the type counts only when the text is empty. A damage
    // with the text dodge is group 1, while a dodge with the unknown text poison is 0 and doesn't
    // fall back to its type. By type alone, a heal or revive needs a value above 0.
    struct Case {
        const char* type;
        const char* text;
        int64_t value;
        int group;
    };
    const Case cases[] = {
        {"damage", "dodge", 0, 1}, {"damage", "critical", 0, 2}, {"x", "heal", 0, 3},         {"x", "stun", 0, 4},
        {"x", "shield", 0, 5},     {"x", "shield-heavy", 0, 6},  {"x", "shield-light", 0, 7}, {"x", "binding", 0, 8},
        {"x", "damage-up", 0, 9},  {"dodge", "poison", 0, 0},    {"dodge", "", 0, 1},         {"crit", "", 0, 2},
        {"heal", "", 5, 3},        {"revive", "", 1, 3},         {"heal", "", 0, 0},          {"damage", "", 5, 0},
    };
    for (const Case& c : cases) {
        BattleEvent e = event(c.type);
        e.feedbackGroup = c.text;
        e.value = c.value;
        EXPECT_EQ(replay::feedbackGroup(e), c.group) << c.type << "/" << c.text;
    }
}

// The result always starts with 71164, even for no events, and then adds ids in the order the
// events first need them. An id appears once however often it is needed, so the second defeat adds
// nothing.
TEST(SharedBattleAnimationIds, InOrderOfFirstNeedOnce)
{
    BattleEvent support = action(1, 2);
    support.supportSkillId = 3;
    BattleEvent special = action(1, 2);
    special.actionType = "special_skill";
    BattleEvent enemySpecial = between("action", 5, 6, true);
    enemySpecial.actionType = "special_skill";
    // The type buff carries no meaning of its own here; the feedback text selects the animation.
    BattleEvent shield = event("buff");
    shield.feedbackGroup = "shield-heavy";
    BattleEvent binding = event("buff");
    binding.feedbackGroup = "binding";
    struct Case {
        const char* name;
        EventList events;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"none", {}, {71164}},
        {"defeat and duel", {event("defeat"), event("sudden-death"), event("defeat")}, {71164, 71000, 71010, 71012}},
        {"support skill", {support, special}, {71164, 71004, 71006, 71005, 71009, 71022, 40002, 41000, 41015}},
        {"enemy special", {enemySpecial}, {71164, 71022}},
        {"feedback",
         {dodge(2, 1), between("heal", 1, 1), shield, binding, event("crit")},
         {71164, 72010, 72003, 72005}}, // a heal of 0 shows nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replay::sharedBattleAnimationIds(c.events), c.ids);
    }
    BattleEvent heal = between("heal", 1, 1);
    // A heal of 7 needs 72001, whereas the heal of 0 in the table added no id. The plain shield at
    // the end yields 72003, the same id the heavy shield gave there.
    heal.value = 7;
    BattleEvent stun = event("control");
    stun.feedbackGroup = "stun";
    BattleEvent light = event("buff");
    light.feedbackGroup = "shield-light";
    BattleEvent up = event("buff");
    up.feedbackGroup = "damage-up";
    BattleEvent plain = event("buff");
    plain.feedbackGroup = "shield";
    EXPECT_EQ(replay::sharedBattleAnimationIds({heal, stun, light, up, plain}),
              (std::vector<int>{71164, 72001, 72002, 72004, 72006, 72003}));
}

// A snapshot is taken when its index is at least the newest one seen for that pet, so index 9 may
// arrive twice but 8 after 9 is refused. The order of the calls matters, since each accepted index
// raises the limit for the next.
TEST(AcceptStateSnapshot, KeepsTheNewestIndexPerPet)
{
    replay::SnapshotSequence sequence;
    EXPECT_TRUE(replay::acceptStateSnapshot(sequence, 4, 9));
    EXPECT_FALSE(replay::acceptStateSnapshot(sequence, 4, 8));
    EXPECT_TRUE(replay::acceptStateSnapshot(sequence, 4, 9));
    EXPECT_TRUE(replay::acceptStateSnapshot(sequence, 4, 10));
    EXPECT_FALSE(replay::acceptStateSnapshot(sequence, 4, 9));
    EXPECT_TRUE(replay::acceptStateSnapshot(sequence, 5, 0)); // another pet has its own index
    // The refused 9 must not have lowered the stored index.
    EXPECT_EQ(sequence.at(4), 10u);
}

// The barrier depends on the type or on the notice flag. The flag is set on a buff, a type in
// neither list below, to show that it is enough together with such a type.
TEST(StandaloneHpFeedbackBarrier, ByTypeAndNotice)
{
    BattleEvent notice = event("buff");
    notice.isPassiveSkillNotice = true;
    EXPECT_TRUE(replay::needsStandaloneHpFeedbackBarrier(notice));
    for (const char* type : {"heal", "revive", "swap-hp", "last-stand", "passive_skill_notice", "skill"})
        EXPECT_TRUE(replay::needsStandaloneHpFeedbackBarrier(event(type))) << type;
    for (const char* type : {"damage", "dodge", "crit", "action", "reflect"})
        EXPECT_FALSE(replay::needsStandaloneHpFeedbackBarrier(event(type))) << type;
}

// Looks back from a dodge, no further than begin, for an earlier dodge that it merely repeats.
// Pets, round and a nonzero impact group must match. A damage or a heal in between ends the
// search, while a critical mark doesn't.
TEST(ContinuesDodgeFeedback, OnlyRepeatsOfTheSameDodge)
{
    // The event is taken by value, so each table entry gets its own changed copy.
    const auto grouped = [](BattleEvent e, int group, int index = 0, int count = 0) {
        e.impactGroup = group;
        e.hitIndex = index;
        e.hitCount = count;
        return e;
    };
    const BattleEvent d = grouped(dodge(2, 1), 1);
    struct Case {
        const char* name;
        EventList events;
        unsigned begin;
        bool continues;
    };
    // Within one split, another hit index is a new hit and needs its own feedback: hit 1 of 3
    // after hit 0 of 3 doesn't continue. Hit 1 of 3 after hit 0 of 2 does, because different
    // counts mean the two aren't steps of the same split.
    const Case cases[] = {
        {"same dodge again", {d, event("crit"), d}, 0, true},
        {"first dodge", {action(1, 2), d}, 0, false},
        {"no impact group", {grouped(dodge(2, 1), 0), grouped(dodge(2, 1), 0)}, 0, false},
        {"another group", {grouped(dodge(2, 1), 2), d}, 0, false},
        {"another dodger", {grouped(dodge(3, 1), 1), d}, 0, false},
        {"a damage between", {d, damage(1, 2, 4), d}, 0, false},
        {"a heal between", {d, event("heal"), d}, 0, false},
        {"before begin", {d, d}, 1, false},
        {"another round", {grouped(dodge(2, 1, 0), 1), d}, 0, false},
        {"same hit of a split", {grouped(dodge(2, 1), 1, 1, 3), grouped(dodge(2, 1), 1, 1, 3)}, 0, true},
        {"next hit of a split", {grouped(dodge(2, 1), 1, 0, 3), grouped(dodge(2, 1), 1, 1, 3)}, 0, false},
        {"another split", {grouped(dodge(2, 1), 1, 0, 2), grouped(dodge(2, 1), 1, 1, 3)}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replay::continuesDodgeFeedback(c.events, c.begin, static_cast<unsigned>(c.events.size() - 1)),
                  c.continues);
    }
    BattleEvent anonymous = d;
    // A dodge without a source pet can't be matched to anyone, so even two equal ones don't
    // continue each other.
    anonymous.sourcePetId = 0;
    EXPECT_FALSE(replay::continuesDodgeFeedback({anonymous, anonymous}, 0, 1));
    // The event asked about must itself be a dodge, and in the next check a position past the end
    // gives false.
    EXPECT_FALSE(replay::continuesDodgeFeedback({d, damage(1, 2, 3)}, 0, 1));
    EXPECT_FALSE(replay::continuesDodgeFeedback({d}, 0, 4));
}

// The result is the position just past the last event of the impact. The search stops at an
// action, a defeat, a control event, a sudden death or a change of round: from 1 it ends at the
// defeat at 3, and from 4 at the control event at 5.
TEST(ActionImpactEnd, StopsAtTheNextActionOrRound)
{
    const EventList events{action(1, 2),     damage(1, 2, 3),   event("crit"), event("defeat"),
                           damage(1, 2, 3),  event("control"),  event("heal"), event("sudden-death"),
                           event("heal", 2), action(1, 2, 0, 2)};
    struct Case {
        unsigned start;
        int round;
        unsigned end;
    };
    // Start 8 with round 1 gives an empty range, because that heal belongs to round 2. Starts at
    // or past the end give the list size, 10.
    for (const Case c :
         {Case{1, 1, 3}, Case{4, 1, 5}, Case{6, 1, 7}, Case{8, 1, 8}, Case{8, 2, 9}, Case{10, 2, 10}, Case{40, 2, 10}})
        EXPECT_EQ(replay::actionImpactEnd(events, c.start, c.round), c.end) << c.start;
}

// Events gather until one that changes HP, or a dodge, closes the wave and is its last member. The
// mark at 1 thus joins the damage at 2 as {1, 3}, and the buff left over at the end forms a wave
// of its own.
TEST(ActionImpactWaves, WithoutImpactGroupsAWaveEndsAfterEveryHpEvent)
{
    const EventList events{action(1, 2),  event("crit"), damage(1, 2, 3),  dodge(2, 1),
                           event("buff"), event("heal"), event("swap-hp"), event("buff")};
    EXPECT_EQ(replay::actionImpactWaves(events, 1, 8),
              (std::vector<ImpactWave>{{1, 3, 0}, {3, 4, 0}, {4, 6, 0}, {6, 7, 0}, {7, 8, 0}}));
    // An end past the list is cut to its size, a start past it gives no waves, and a range without
    // any HP event still gives one wave.
    EXPECT_EQ(replay::actionImpactWaves(events, 1, 99).back(), (ImpactWave{7, 8, 0}));
    EXPECT_TRUE(replay::actionImpactWaves(events, 50, 99).empty());
    EXPECT_EQ(replay::actionImpactWaves(events, 4, 5), (std::vector<ImpactWave>{{4, 5, 0}}));
}

// Once impact groups are present, HP events no longer close a wave. A new one opens at a changed
// group, at a hit delay or at a later hit of a split. An event without a group joins the wave that
// is running, so in the first case the second buff stays with group 1.
TEST(ActionImpactWaves, WithImpactGroupsByGroupDelayAndLaterHit)
{
    const auto grouped = [](BattleEvent e, int group, int index = 0, int count = 0, float delay = 0.0f) {
        e.impactGroup = group;
        e.hitIndex = index;
        e.hitCount = count;
        e.hitDelaySeconds = delay;
        return e;
    };
    struct Case {
        const char* name;
        EventList events;
        std::vector<ImpactWave> waves;
    };
    // For the critical case the later mark opens the wave and its damage joins it. If the damage
    // opened one too, mark and blow would be shown apart.
    BattleEvent crit = grouped(between("crit", 1, 2), 1);
    const Case cases[] = {
        {"group changes",
         {event("buff"), grouped(damage(1, 2, 3), 1), event("buff"), grouped(damage(1, 3, 3), 2)},
         {{0, 3, 0}, {3, 4, 0}}},
        {"same group stays", {grouped(damage(1, 2, 3), 1), grouped(damage(1, 3, 3), 1)}, {{0, 2, 0}}},
        {"later hits of a split",
         {grouped(damage(1, 2, 3), 1, 0, 2), grouped(damage(1, 2, 3), 1, 1, 2)},
         {{0, 1, 0}, {1, 2, 0}}},
        {"a hit delay", {grouped(damage(1, 2, 3), 1), grouped(event("buff"), 1, 0, 0, 0.2f)}, {{0, 1, 0}, {1, 2, 0}}},
        {"a critical later hit waits for its mark",
         {crit, grouped(damage(1, 2, 3), 1, 0, 2), grouped(between("crit", 1, 2), 1, 1, 2),
          grouped(damage(1, 2, 3), 1, 1, 2)},
         {{0, 2, 0}, {2, 4, 0}}},
        {"a later dodge hit", {grouped(dodge(2, 1), 1, 0, 2), grouped(dodge(2, 1), 1, 1, 2)}, {{0, 1, 0}, {1, 2, 0}}},
        {"the first grouped event never splits", {event("buff"), grouped(damage(1, 2, 3), 1, 1, 2, 0.3f)}, {{0, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replay::actionImpactWaves(c.events, 0, static_cast<unsigned>(c.events.size())), c.waves);
    }
}

// An empty type and attack both read as basic_attack, and skill reads as normal_skill. Other
// types, including unknown ones, pass through unchanged.
TEST(SkillEffectKey, ActionTypesReadAsSkillKeys)
{
    for (auto [type, key] : {std::pair{"", "basic_attack"},
                             {"attack", "basic_attack"},
                             {"skill", "normal_skill"},
                             {"special_skill", "special_skill"},
                             {"normal_skill", "normal_skill"},
                             {"x", "x"}})
        EXPECT_EQ(replay::skillEffectKey(type), key) << type;
}
