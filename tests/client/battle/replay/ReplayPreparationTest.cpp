/*
 * Checks how prepareReplayList turns a battle's events into the list to be shown, where one damage
 * event can become several blows with their own HP and timing. A test passes in events, both teams
 * and the lookup of an Effects object, which supplies hit counts and records the keys requested.
 * Results are compared by position, so one extra or missing event shifts the indices after it.
 */
#include <gtest/gtest.h>

#include <map>

#include "EventBuilders.h"
#include "battle/replay/ReplayPreparation.h"

namespace replay = qarn::battle::replay;
using namespace replaytest;
using qarn::pet::PetSkillEffectItem;
using replay::EventList;
using replay::ReplayPet;

namespace {

// Effect entries by "template:key"; every other lookup is a default item. Records what was asked.
struct Effects {
    std::map<std::string, PetSkillEffectItem> items;
    std::vector<std::string> asked;

    // The returned function captures this, so the Effects object has to outlive the call that uses
    // the lookup.
    replay::EffectEntryLookup lookup()
    {
        return [this](int32_t templateId, const std::string& key) {
            const std::string name = std::to_string(templateId) + ":" + key;
            // Recorded before the search, so keys that end in a default item are listed as well.
            asked.push_back(name);
            const auto found = items.find(name);
            return found == items.end() ? PetSkillEffectItem{} : found->second;
        };
    }
};

PetSkillEffectItem hits(int count, float interval, std::vector<float> times = {})
{
    PetSkillEffectItem item;
    item.damageHitCount = count;
    item.damageHitIntervalSeconds = interval;
    item.damageHitTimesSeconds = std::move(times);
    return item;
}

// The three values are pet id, template id and starting HP. The template id forms the first half
// of a lookup key, as in "101:basic_attack".
const std::vector<ReplayPet> kAttackers{{1, 101, 500}};
const std::vector<ReplayPet> kDefenders{{2, 201, 100}, {3, 202, 80}};

} // namespace

TEST(PrepareReplayList, SplitsByTheActingPetsEffectEntry)
{
    Effects effects;
    effects.items["101:basic_attack"] = hits(3, 0.2f, {0.2f, 0.4f, 0.45f});
    const EventList out =
        replay::prepareReplayList({action(1, 2), damage(1, 2, 60, 40)}, kAttackers, kDefenders, effects.lookup());
    ASSERT_EQ(types(out), (std::vector<std::string>{"action", "damage", "damage", "damage"}));
    EXPECT_EQ(effects.asked, (std::vector<std::string>{"101:basic_attack"}));
    // The 60 damage is shared evenly by three hits of 20, and the last one lands on the event's
    // own value of 40.
    const std::vector<int64_t> hpAfter{80, 60, 40}; // from the tracked 100
    // The first two are gaps between the listed times: 0.4 - 0.2 and 0.45 - 0.4. The last blow has
    // no later time to subtract.
    const std::vector<float> next{0.2f, 0.05f, 0.32f};
    // The wait before a blow repeats the gap after the one before it, and the first blow has none.
    const std::vector<float> delay{0.0f, 0.2f, 0.05f};
    for (size_t p = 0; p < 3; ++p) {
        EXPECT_EQ(out[p + 1].targetHpAfter, hpAfter[p]);
        EXPECT_NEAR(out[p + 1].nextHitIntervalSeconds, next[p], 1e-6);
        EXPECT_NEAR(out[p + 1].hitDelaySeconds, delay[p], 1e-6);
    }
}

TEST(PrepareReplayList, EffectKeysAndHitCaps)
{
    struct Case {
        const char* actionType;
        const char* key;
        int count;
        size_t hitsShown;
    };
    // An empty action type falls back to the basic attack. The special skill asks for 8 hits but
    // shows 3.
    const Case cases[] = {
        {"skill", "101:normal_skill", 2, 2},
        {"special_skill", "101:special_skill", 8, 3},
        {"", "101:basic_attack", 1, 1},
        {"attack", "101:basic_attack", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionType);
        Effects effects;
        effects.items[c.key] = hits(c.count, 0.1f);
        BattleEvent a = action(1, 2);
        a.actionType = c.actionType;
        const EventList out =
            replay::prepareReplayList({a, damage(1, 2, 30, 70)}, kAttackers, kDefenders, effects.lookup());
        EXPECT_EQ(effects.asked.front(), c.key);
        // The action event itself stays in the list, hence the extra one.
        EXPECT_EQ(out.size(), c.hitsShown + 1);
    }
}

TEST(PrepareReplayList, TracksHpAcrossGroupsAndKeepsMergedActionsWhole)
{
    Effects effects;
    effects.items["101:basic_attack"] = hits(2, 0.3f);
    // A first blow takes pet 3 to 50; the second split starts from there. A pet no team holds starts at 0.
    EventList events{event("buff"),        action(1, 3), damage(1, 3, 30, 50), action(1, 3),
                     damage(1, 3, 20, 30), action(1, 9), damage(1, 9, 4, 0)};
    // Seven events become ten, as the three damage events give two blows each.
    EventList out = replay::prepareReplayList(events, kAttackers, kDefenders, effects.lookup());
    ASSERT_EQ(out.size(), 10u);
    // Halfway from pet 3's starting 80 to 50; the next split goes from 50 to 30 and so passes 40.
    EXPECT_EQ(out[2].targetHpAfter, 65);
    EXPECT_EQ(out[5].targetHpAfter, 40);
    EXPECT_EQ(out[6].targetHpAfter, 30);
    EXPECT_EQ(out[8].targetHpAfter, 1); // from 0 the formula never shows 0 before the last hit
    EXPECT_EQ(out[9].targetHpAfter, 0);
    EXPECT_EQ(effects.asked[0], "0:basic_attack"); // the lone "buff": no acting pet

    // Merged attacks are not split again.
    EventList merged;
    // Four action and damage pairs that share the third argument 7 are what makes these attacks
    // merge.
    for (int k = 0; k < 4; ++k) {
        merged.push_back(action(1, 2, 7));
        merged.push_back(damage(1, 2, 10, 90 - 10 * k));
    }
    out = replay::prepareReplayList(merged, kAttackers, kDefenders, effects.lookup());
    EXPECT_EQ(out.size(), 7u);
    for (const auto& e : out)
        EXPECT_EQ(e.hitCount, 0);
}

TEST(PrepareReplayList, UnknownActingPetUsesTemplateZero)
{
    Effects effects;
    effects.items["0:basic_attack"] = hits(2, 0.25f);
    BattleEvent stranger = between("action", 44, 1, true);
    BattleEvent blow = between("damage", 44, 1, true);
    blow.value = 10;
    blow.targetHpAfter = 490;
    const EventList out = replay::prepareReplayList({stranger, blow}, kAttackers, kDefenders, effects.lookup());
    EXPECT_EQ(effects.asked, (std::vector<std::string>{"0:basic_attack"}));
    ASSERT_EQ(out.size(), 3u);
    // The target is pet 1 of the attackers, so the split runs from its 500 to 490.
    EXPECT_EQ(out[1].targetHpAfter, 495);
    EXPECT_NEAR(out[2].hitDelaySeconds, 0.25f, 1e-6);
}
