// The battle simulation: the same teams and seed give the same events; the seeds of the golden
// table show every kind of event the replay presents; a resolved special changes nothing before
// it; and the event order keeps what the replay relies on.
#include "game/BattleSim.h"
#include "../DevelopmentData.h"
#include "GameData.h"
#include "JsonUtil.h"
#include "StandInServer.h"
#include "game/BattleScenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace qarn::test {
namespace {

using server::battle::Event;
using server::battle::Outcome;

// Plays one scenario with the development data. With `input` set, the attacker's specials wait for
// stars. `stars` maps a special's simulation turn to the stars hit, so {{turn, 5}} resolves that
// one special with five stars and leaves the others as they were.
Outcome fight(const std::string& name, uint64_t seed, bool input, std::map<int32_t, int32_t> stars = {})
{
    const auto teams = server::battle::scenario(developmentData(), name);
    server::battle::Options options;
    options.seed = seed;
    options.attackerAwaitsSpecialInput = input;
    options.resolvedStars = std::move(stars);
    return server::battle::simulate(teams.first, teams.second, developmentData().battle, options);
}

// Turns events into JSON text, so one comparison covers each field writeEvent writes and a failure
// prints the difference. Each value is built with the document's allocator because PushBack moves
// it into the array without copying.
std::string text(const std::vector<Event>& events)
{
    rapidjson::Document doc;
    doc.SetArray();
    for (const Event& e : events) {
        rapidjson::Value v;
        server::battle::writeEvent(e, v, doc.GetAllocator());
        doc.PushBack(v, doc.GetAllocator());
    }
    return server::json::write(doc);
}

// The kinds of event a list shows, under the names of the golden table.
std::set<std::string> kindsOf(const std::vector<Event>& events)
{
    // Events no branch singles out are listed under their own type, which is where "crit",
    // "dodge", "heal" and "reflect" come from.
    std::set<std::string> kinds;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        // The order of the branches decides the name, from the most specific to the most general.
        // A basic attack with an attack sequence id counts as "multi-hit attack" and not as
        // "attack", and an action with a support skill id is a "support skill" whatever its action
        // type.
        if (e.type == "action" && e.supportSkillId > 0)
            kinds.insert("support skill");
        else if (e.type == "action" && e.actionType == "special_skill")
            kinds.insert(e.specialAutoResolved ? "special awaiting input" : "special");
        else if (e.type == "action" && e.attackSequenceId > 0)
            kinds.insert("multi-hit attack");
        else if (e.type == "action")
            kinds.insert(e.actionType == "basic_attack" ? "attack" : "skill");
        else if (e.type == "passive_skill_notice" && e.feedbackGroup == "shield")
            kinds.insert("shield");
        else if (e.type == "damage" && e.damageSource == "duel")
            kinds.insert("duel damage");
        else
            kinds.insert(e.type);
        // Two fighting units fall one after the other, one of each side.
        if (e.type == "defeat" && i + 1 < events.size() && events[i + 1].type == "defeat" &&
            events[i + 1].targetTeam != e.targetTeam)
            kinds.insert("double knock-out");
    }
    return kinds;
}

TEST(BattleSim, TheSameSeedGivesTheSameEventsAndAnotherSeedOthers)
{
    for (const std::string& name : server::battle::scenarioNames()) {
        SCOPED_TRACE(name);
        for (uint64_t seed : {1u, 7u, 10u}) {
            // Both runs happen in one process, so state left over from the first battle would show
            // up as a difference in the second.
            const Outcome a = fight(name, seed, true);
            const Outcome b = fight(name, seed, true);
            EXPECT_EQ(text(a.events), text(b.events));
            EXPECT_EQ(a.winner, b.winner);
            EXPECT_EQ(a.attackerHp, b.attackerHp);
            // Guards against a seed that is accepted but not used: seeds 1 and 1001, for example,
            // must give different fights.
            EXPECT_NE(text(a.events), text(fight(name, seed + 1000, true).events));
        }
    }
}

// The golden table: each row a scenario and seed, and the kinds of event its battle shows.
struct GoldenRow {
    const char* scenario;
    uint64_t seed;
    bool specialInput;
    // The kinds that must appear. Further kinds in the same battle are allowed and do not fail the
    // row.
    std::set<std::string> kinds;
    const char* winner;
};

TEST(BattleSim, TheGoldenSeedsShowEveryKindOfEvent)
{
    // These seeds fit the development data and the order in which the simulation draws its random
    // numbers. A change to either can remove a kind from a battle or turn its winner, and the row
    // then needs a new seed. One battle can show both "special" and "special awaiting input",
    // because the defender's specials never wait.
    const GoldenRow rows[] = {
        {"skirmish",
         2,
         true,
         {"attack", "multi-hit attack", "crit", "damage", "dodge", "support skill", "heal", "shield", "special",
          "special awaiting input", "defeat"},
         "attacker"},
        {"skirmish",
         1,
         false,
         {"attack", "multi-hit attack", "crit", "damage", "support skill", "heal", "shield", "special", "defeat"},
         "defender"},
        {"titans",
         10,
         true,
         {"attack", "skill", "crit", "damage", "dodge", "reflect", "support skill", "heal", "special awaiting input",
          "defeat", "double knock-out"},
         "attacker"},
        {"stalemate",
         1,
         false,
         {"attack", "multi-hit attack", "crit", "dodge", "special", "sudden-death", "duel damage", "defeat"},
         "attacker"},
    };
    // Collects the kinds of the four battles together. The list at the end is checked against this
    // union, so a kind dropped from its row is still missed there. "skill", "reflect" and "double
    // knock-out" are listed in the titans row alone, "sudden-death" and "duel damage" in the
    // stalemate row alone.
    std::set<std::string> seen;
    for (const GoldenRow& row : rows) {
        SCOPED_TRACE(std::string(row.scenario) + " " + std::to_string(row.seed));
        const Outcome outcome = fight(row.scenario, row.seed, row.specialInput);
        const std::set<std::string> kinds = kindsOf(outcome.events);
        for (const std::string& kind : row.kinds)
            EXPECT_TRUE(kinds.count(kind)) << kind;
        EXPECT_EQ(outcome.winner, row.winner);
        seen.insert(kinds.begin(), kinds.end());
    }
    for (const char* kind :
         {"attack", "multi-hit attack", "skill", "crit", "dodge", "support skill", "heal", "shield", "special",
          "special awaiting input", "reflect", "defeat", "double knock-out", "sudden-death", "duel damage"})
        EXPECT_TRUE(seen.count(kind)) << kind;
}

TEST(BattleSim, AResolvedSpecialChangesNothingBeforeItAndKeepsLaterOnesWaiting)
{
    const Outcome first = fight("skirmish", 2, true);
    // Two waiting specials are needed: the first is resolved, and another must remain to show that
    // it goes on waiting.
    ASSERT_GE(first.pendingSpecialTurns.size(), 2u);
    const int32_t turn = first.pendingSpecialTurns.front();
    // The scenario and seed are the same, so the five stars are the one difference between the two
    // battles.
    const Outcome resolved = fight("skirmish", 2, true, {{turn, 5}});
    // Gives the position of the special played at that turn, or the number of events if there is
    // none.
    auto at = [turn](const Outcome& o) {
        return std::find_if(o.events.begin(), o.events.end(),
                            [turn](const Event& e) {
                                return e.type == "action" && e.actionType == "special_skill" &&
                                    e.simulationTurn == turn;
                            }) -
            o.events.begin();
    };
    const auto index = at(first);
    // Equal positions mean that no event was added or removed ahead of the special; the text
    // comparison then covers the content of those events.
    ASSERT_EQ(index, at(resolved));
    EXPECT_EQ(text({first.events.begin(), first.events.begin() + index}),
              text({resolved.events.begin(), resolved.events.begin() + index}));
    const Event& special = resolved.events[static_cast<size_t>(index)];
    EXPECT_EQ(special.sourceTeam, "attacker");
    EXPECT_FALSE(special.specialAutoResolved);
    EXPECT_EQ(special.starsHit, 5);
    // The bonus grows in a straight line with the stars, so five stars give five times the
    // configured percentage.
    EXPECT_EQ(special.starBonusPercent, 5 * developmentData().battle.specialDamagePerStarPercent);
    EXPECT_TRUE(first.events[static_cast<size_t>(index)].specialAutoResolved);
    // A resolved turn leaves the waiting list, so it cannot be offered for stars again.
    EXPECT_EQ(std::count(resolved.pendingSpecialTurns.begin(), resolved.pendingSpecialTurns.end(), turn), 0);
    EXPECT_FALSE(resolved.pendingSpecialTurns.empty()) << "a later special still waits for its own minigame";
    // The stars make the special's blow harder.
    EXPECT_GT(resolved.events[static_cast<size_t>(index) + 1].value,
              first.events[static_cast<size_t>(index) + 1].value);
    // Without input nobody waits, and the defender's specials never do.
    for (const Event& e : fight("skirmish", 2, false).events)
        EXPECT_FALSE(e.specialAutoResolved);
    for (const Event& e : first.events)
        EXPECT_FALSE(e.specialAutoResolved && e.sourceTeam == "defender");
}

TEST(BattleSim, TheOrderKeepsWhatTheReplayReadsAhead)
{
    for (const std::string& name : server::battle::scenarioNames()) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(name + " " + std::to_string(seed));
            const Outcome outcome = fight(name, seed, true);
            const auto& events = outcome.events;
            // The last HP reported for each unit. The key includes the team because a pet id by
            // itself need not tell the two sides apart.
            std::map<std::pair<std::string, int64_t>, int64_t> hp;
            std::set<std::pair<std::string, int64_t>> fallen;
            int32_t round = 0;
            for (size_t i = 0; i < events.size(); ++i) {
                const Event& e = events[i];
                // Rounds may repeat from one event to the next but never go back.
                EXPECT_GE(e.round, round) << i;
                round = e.round;
                // Each event must name a source and a target, even those that are not a blow.
                EXPECT_GT(e.sourcePetId, 0) << i;
                EXPECT_GT(e.targetPetId, 0) << i;
                // A negative value means that the event reports no HP for that unit, so the last
                // known value is kept. This runs before the defeat check, which therefore sees the
                // HP up to and including the current event.
                if (e.targetHpAfter >= 0)
                    hp[{e.targetTeam, e.targetPetId}] = e.targetHpAfter;
                if (e.sourceHpAfter >= 0)
                    hp[{e.sourceTeam, e.sourcePetId}] = e.sourceHpAfter;
                if (e.type == "crit") {
                    // A critical mark comes right before its blow, of the same pair.
                    ASSERT_LT(i + 1, events.size());
                    EXPECT_EQ(events[i + 1].type, "damage");
                    EXPECT_EQ(events[i + 1].targetPetId, e.targetPetId);
                    EXPECT_EQ(events[i + 1].sourcePetId, e.sourcePetId);
                }
                if (e.type == "defeat") {
                    // Only a unit at 0 HP falls, once.
                    const auto unit = std::make_pair(e.targetTeam, e.targetPetId);
                    EXPECT_EQ(hp[unit], 0) << i;
                    // insert reports whether the unit is new to the set, so a second defeat of the
                    // same unit fails here.
                    EXPECT_TRUE(fallen.insert(unit).second) << i;
                }
                if (e.type == "action") {
                    // The ban covers actions. In a double knock-out two defeats follow each other,
                    // so other events may still name a unit that has fallen.
                    EXPECT_FALSE(fallen.count(std::make_pair(e.sourceTeam, e.sourcePetId)))
                        << "a fallen unit acts at " << i;
                }
            }
            // The final teams agree with the events, and the winner with the final teams.
            const bool attackerStands =
                std::any_of(outcome.attackerHp.begin(), outcome.attackerHp.end(), [](int64_t h) { return h > 0; });
            const bool defenderStands =
                std::any_of(outcome.defenderHp.begin(), outcome.defenderHp.end(), [](int64_t h) { return h > 0; });
            EXPECT_FALSE(attackerStands && defenderStands) << "one side at most is left standing";
            // With attacker HP {0, 40} and defender HP {0, 0} the winner is "attacker"; with zeros
            // on both sides it is "draw".
            EXPECT_EQ(outcome.winner, attackerStands ? "attacker" : defenderStands ? "defender" : "draw");
            EXPECT_LE(outcome.completedRounds, developmentData().battle.maxRounds);
        }
    }
}

TEST(BattleSim, ASideWithoutUnitsHasLostBeforeTheFirstRound)
{
    auto teams = server::battle::scenario(developmentData(), "titans");
    // Emptying the defender's side is the special case here. The fight must end before any event,
    // so the seed in the default options plays no part.
    teams.second.units.clear();
    const Outcome outcome = server::battle::simulate(teams.first, teams.second, developmentData().battle, {});
    EXPECT_TRUE(outcome.events.empty());
    EXPECT_EQ(outcome.winner, "attacker");
}

TEST(BattleSim, TeamsReadBackAsTheyWereWritten)
{
    const auto teams = server::battle::scenario(developmentData(), "skirmish");
    rapidjson::Document doc;
    // The team is written, read back and written again, and the two texts are compared.
    server::battle::writeTeam(teams.first, nullptr, doc, doc.GetAllocator());
    const server::battle::Team back = server::battle::readTeam(doc);
    rapidjson::Document again;
    server::battle::writeTeam(back, nullptr, again, again.GetAllocator());
    EXPECT_EQ(server::json::write(doc), server::json::write(again));
    // Fatal, since the next line indexes the units. Equal texts would not reveal a field that
    // writeTeam leaves out, so one skill value is also compared with the original team.
    ASSERT_EQ(back.units.size(), 3u);
    EXPECT_EQ(back.units[0].skills.front().damagePercent, teams.first.units[0].skills.front().damagePercent);
}

} // namespace
} // namespace qarn::test
