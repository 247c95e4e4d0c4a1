/*
 * Checks how JSON from the server becomes activity and battle records, and above all what each
 * parser does with values of the wrong type or range. The event parsers refuse a bad document and
 * leave the output as it was, while the battle parsers mostly repair or skip the bad part and go
 * on. The helpers at the top build a valid seven-day event as text, from which each table row
 * changes one or two things, so a refusal can be traced to that change.
 */
#include <string>

#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "records/BattleRoom.h"
#include "records/DailyActivityState.h"

namespace qarn::network {
namespace {

using testing::parseJson;

// The order matters: the parser expects each template id at its own position, and a list that
// starts with the second id is refused.
const int kChoices[] = {51230, 52129, 52330, 51429, 52225, 52131, 52332, 52432};

// The day numbers go into requiredSeconds as they stand, and rewards is inserted verbatim into
// each milestone, so it must be valid JSON by itself.
std::string milestones(std::initializer_list<int> days, const std::string& rewards = "[]")
{
    std::string out = "[";
    for (int d : days) {
        // out starts as the single opening bracket, so a length above 1 means that an entry
        // precedes this one and a comma is due.
        if (out.size() > 1)
            out += ",";
        out += "{\"requiredSeconds\": " + std::to_string(d) + ", \"rewards\": " + rewards + "}";
    }
    return out + "]";
}

// The defaults make an acceptable entry. The same assetUrl goes with each template id, which the
// accepted events show to be allowed.
std::string choice(int templateId, int rankId = 7, int classId = 2, const char* url = "/assets/pets/51230.pet.bin")
{
    return "{\"petTemplateId\": " + std::to_string(templateId) + ", \"rankId\": " + std::to_string(rankId) +
        ", \"classId\": " + std::to_string(classId) + ", \"assetUrl\": \"" + url + "\"}";
}

// count must not exceed the eight entries of kChoices; a ninth choice has to be appended by hand,
// as one row below does.
std::string choices(size_t count)
{
    std::string out = "[";
    for (size_t i = 0; i < count; ++i)
        out += (i ? "," : "") + choice(kChoices[i]);
    return out + "]";
}

// The defaults describe an event that passes validation, so a test sets just the field it is
// about.
struct EventSpec {
    int claimedDays = 2;
    int revision = 3;
    bool configured = true;
    std::string endsAt = "2026-02-01";
    size_t tokenBytes = 64;
    // Qualified because the member of the same name hides the function inside this struct.
    std::string milestones = qarn::network::milestones({1, 2, 3, 4, 5, 6, 7});
    std::string pets = choices(8);
    // Inserted right after the last member, so text put here has to begin with a comma.
    std::string extra;
};

// Joins the fields without escaping, so strings given in the spec must not contain quotes or
// backslashes.
std::string event(const EventSpec& s)
{
    return "{\"claimedDays\": " + std::to_string(s.claimedDays) + ", \"revision\": " + std::to_string(s.revision) +
        ", \"milestones\": " + s.milestones + ", \"petChoices\": " + s.pets +
        ", \"configured\": " + (s.configured ? "true" : "false") + ", \"endsAt\": \"" + s.endsAt +
        "\", \"configurationToken\": \"" + std::string(s.tokenBytes, 'a') + "\"" + s.extra + "}";
}

EventSpec spec() { return EventSpec{}; }
EventSpec withCounts(int claimed, int revision)
{
    EventSpec s;
    s.claimedDays = claimed;
    s.revision = revision;
    return s;
}
EventSpec withMilestones(std::string ms)
{
    EventSpec s;
    s.milestones = std::move(ms);
    return s;
}
EventSpec withPets(std::string pets, bool configured)
{
    EventSpec s;
    s.pets = std::move(pets);
    s.configured = configured;
    return s;
}

// Claimed days may go up to 7 and the revision up to 8, neither below zero. Milestones must be
// exactly the days 1 to 7 in order, each with at most 100 rewards. A configured event also needs
// all eight pet choices and a 64-character token; an unconfigured one may have fewer choices, but
// those present are still checked.
TEST(SevenDayEvent, ValidationTable)
{
    std::string hundred = "[" + std::string("{}");
    for (int i = 1; i < 100; ++i)
        hundred += ",{}";
    hundred += "]";
    // Cuts off the closing bracket and adds one more element, which gives 101 rewards, the first
    // count over the limit.
    const std::string hundredOne = hundred.substr(0, hundred.size() - 1) + ",{}]";
    struct Row {
        std::string json;
        bool accepted;
    } rows[] = {
        {event(spec()), true},
        {event(withCounts(7, 8)), true},
        {event(withCounts(2, 9)), false},
        {event(withCounts(8, 3)), false},
        {event(withCounts(-1, 3)), false},
        {event(withCounts(2, -1)), false},
        {event(withMilestones(milestones({1, 2, 3, 4, 5, 6}))), false},
        {event(withMilestones(milestones({1, 2, 3, 4, 5, 6, 7, 8}))), false},
        {event(withMilestones(milestones({1, 2, 3, 4, 5, 7, 6}))), false},
        {event(withMilestones(milestones({1, 2, 3, 4, 5, 6, 7}, hundred))), true},
        {event(withMilestones(milestones({1, 2, 3, 4, 5, 6, 7}, hundredOne))), false},
        {event(withMilestones(milestones({1, 2, 3, 4, 5, 6, 7}, "[5, \"x\"]"))), true},
        {event(withMilestones("[1,2,3,4,5,6,7]")), false},
        {event(withPets("[" + choice(kChoices[0], 6) + "]", false)), false},
        {event(withPets("[" + choice(kChoices[0], 7, 0) + "]", false)), false},
        {event(withPets("[" + choice(kChoices[0], 7, 5) + "]", false)), false},
        {event(withPets("[" + choice(kChoices[0], 7, 4, "/assets/pets/a.pet") + "]", false)), false},
        {event(withPets("[" + choice(kChoices[0], 7, 4, "/assets/pet/51230000.pet.bin") + "]", false)), false},
        {event(withPets("[" + choice(kChoices[1]) + "]", false)), false},
        {event(withPets("[" + choice(kChoices[0]) + "]", false)), true},
        {event(withPets(choices(7), true)), false},
        {event(withPets(choices(7), false)), true},
        {event(withPets(choices(8).substr(0, choices(8).size() - 1) + "," + choice(kChoices[0]) + "]", false)), false},
        {[] {
             EventSpec s;
             // One character short of the length that the default spec passes with.
             s.tokenBytes = 63;
             return event(s);
         }(),
         false},
        {[] {
             EventSpec s;
             s.endsAt = "";
             return event(s);
         }(),
         false},
        {[] {
             EventSpec s;
             s.endsAt = "";
             s.configured = false;
             // Far too short for a configured event, yet accepted here because configured is
             // false.
             s.tokenBytes = 3;
             return event(s);
         }(),
         true},
        {"[1]", false},
    };
    for (const auto& row : rows) {
        // Shortened because the rows with a hundred rewards per milestone would flood the output.
        SCOPED_TRACE(row.json.substr(0, 200));
        DailyActivityState::SevenDayEvent e;
        // A marker for the refused rows: it must still be there afterwards, which shows that the
        // parser does not write to the output before it has checked everything.
        e.status = "previous";
        EXPECT_EQ(parseSevenDayEvent(parseJson(row.json), &e), row.accepted);
        if (row.accepted) {
            EXPECT_TRUE(e.present);
        } else {
            EXPECT_FALSE(e.present);
            EXPECT_EQ(e.status, "previous");
        }
    }
}

TEST(SevenDayEvent, ReadsValues)
{
    DailyActivityState::SevenDayEvent e;
    EventSpec s = withMilestones(milestones({1, 2, 3, 4, 5, 6, 7}, R"([{"itemType": 0, "type": 4, "quantity": 9}])"));
    s.extra = ", \"remainingSeconds\": -5, \"status\": \"open\"";
    ASSERT_TRUE(parseSevenDayEvent(parseJson(event(s)), &e));
    // The input is -5; a negative remaining time is raised to zero and does not make the event
    // invalid.
    EXPECT_EQ(e.remainingSeconds, 0);
    EXPECT_EQ(e.status, "open");
    ASSERT_EQ(e.milestones.size(), 7u);
    EXPECT_EQ(e.milestones[6].requiredSeconds, 7);
    // The fixture has no startMinute, and -1 keeps a missing value apart from minute 0.
    EXPECT_EQ(e.milestones[6].startMinute, -1);
    ASSERT_EQ(e.milestones[0].rewards.size(), 1u);
    // With itemType 0 the parser falls back to type, here 4. Requirements of a collection event do
    // not do this, as the next test shows.
    EXPECT_EQ(e.milestones[0].rewards[0].itemType, 4);
    ASSERT_EQ(e.petChoices.size(), 8u);
    EXPECT_EQ(e.petChoices[7].petTemplateId, 52432);
    EXPECT_EQ(e.petChoices[0].instanceId, 0);
    EXPECT_FALSE(e.petChoices[0].isNew);
}

// A milestones value that is not an array counts as none and the event is still accepted, but a
// non-object inside the array, or inside its requirements or rewards, refuses the whole event.
TEST(CollectionEvent, StrictElementTypes)
{
    struct Row {
        const char* json;
        bool accepted;
        size_t milestones;
    } rows[] = {
        {R"({"milestones": "x"})", true, 0},
        {R"({"milestones": [{"id": "a"}]})", true, 1},
        {R"({"milestones": [3]})", false, 0},
        {R"({"milestones": [{"requirements": [4]}]})", false, 0},
        {R"({"milestones": [{"rewards": [4]}]})", false, 0},
        {R"({"milestones": [{"requirements": [{"itemType": 0, "type": 4, "currentCount": -3}]}]})", true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        DailyActivityState::CollectionEvent e;
        e.description = "previous";
        EXPECT_EQ(parseCollectionEvent(parseJson(row.json), &e), row.accepted);
        // Refused rows expect zero here, so milestones read before the bad element must not be
        // left in the output.
        EXPECT_EQ(e.milestones.size(), row.milestones);
        EXPECT_EQ(e.present, row.accepted);
        // The second row is accepted with a milestone that has no requirements, so the index below
        // needs this guard.
        if (row.accepted && row.milestones == 1 && !e.milestones[0].requirements.empty()) {
            // itemType stays 0 although type is 4, and the count of -3 is raised to zero.
            EXPECT_EQ(e.milestones[0].requirements[0].itemType, 0);
            EXPECT_EQ(e.milestones[0].requirements[0].currentCount, 0);
        }
    }
    // Not parsed from anything: this pins the limit a record has by default.
    DailyActivityState::MonthlyCheckIn never;
    EXPECT_EQ(never.makeupDailyLimit, 5);
}

TEST(BattleRoom, RoomTeamsUnitsAndEvents)
{
    const char* text =
        R"({"roomId": "r1", "status": "completed", "battle": {"battleId": "b", "completedRounds": 4294967299,
      "attacker": {"accountId": 5, "characterName": "A", "guardian": {"maturity": 25, "rig": "tianshidan2"},
        "units": [{"petId": 1, "maxHp": 0, "skills": [{"skillId": 0, "name": "s"}], "elementDamageBonuses": [{"targetClassId": 2}, 1]},
          {"maxHp": -5, "isAlive": false, "armatureAnimationSpeed": 2}, 3]},
      "defender": 7,
      "events": [{"round": 1, "presentation": "x"}, 5, {"targetHpAfter": 10, "presentation": {"effectId": 4}}]}})";
    BattleRoom room;
    ASSERT_TRUE(parseBattleRoom(parseJson(text), &room));
    EXPECT_EQ(room.roomId, "r1");
    // The input 4294967299 is 2^32 + 3, and the low 32 bits that remain are 3.
    EXPECT_EQ(room.battle.completedRounds, 3);
    const auto& attacker = room.battle.attacker;
    EXPECT_EQ(attacker.formationPower, -1);
    EXPECT_EQ(attacker.guardian.maturity, 25);
    // The array holds three elements; the bare number is skipped and does not refuse the room.
    ASSERT_EQ(attacker.units.size(), 2u);
    // maxHp is raised to at least 1, for the 0 here as for the -5 of the second unit, so it can
    // serve as a divisor.
    EXPECT_EQ(attacker.units[0].maxHp, 1);
    EXPECT_TRUE(attacker.units[0].isAlive);
    // The input is absent for this unit, or 2 for the next; either way the first unit reports
    // 1.25.
    EXPECT_FLOAT_EQ(attacker.units[0].armatureAnimationSpeed, 1.25f);
    EXPECT_EQ(attacker.units[0].skills.size(), 1u);
    EXPECT_EQ(attacker.units[0].elementDamageBonuses.size(), 1u);
    EXPECT_EQ(attacker.units[1].maxHp, 1);
    EXPECT_FALSE(attacker.units[1].isAlive);
    EXPECT_EQ(attacker.units[1].rankId, 1);
    EXPECT_EQ(attacker.units[1].level, 1);
    // The defender is a number, not an object, and comes out as a team with default values.
    EXPECT_EQ(room.battle.defender.formationPower, -1);
    ASSERT_EQ(room.battle.events.size(), 2u);
    // -1 marks an event without this value, since 0 would be a real amount of health.
    EXPECT_EQ(room.battle.events[0].targetHpAfter, -1);
    // The presentation here is a string, so it is treated as absent and the event is kept.
    EXPECT_EQ(room.battle.events[0].presentation.effectId, 0);
    EXPECT_EQ(room.battle.events[1].targetHpAfter, 10);
    EXPECT_EQ(room.battle.events[1].presentation.effectId, 4);

    BattleRoom keep;
    keep.status = "previous";
    // Without a roomId the room is refused, as are a non-object document and a null output, and
    // keep retains its marker.
    EXPECT_FALSE(parseBattleRoom(parseJson(R"({"status": "completed"})"), &keep));
    EXPECT_FALSE(parseBattleRoom(parseJson("[]"), &keep));
    EXPECT_FALSE(parseBattleRoom(parseJson(text), nullptr));
    EXPECT_EQ(keep.status, "previous");
    ASSERT_TRUE(parseBattleRoom(parseJson(R"({"roomId": "r1"})"), &keep));
    // A successful parse replaces the whole record: the input has no status, so the old one must
    // not shine through.
    EXPECT_TRUE(keep.status.empty());
}

// A guardian shows for maturities 2 to 170, and only with the rig that belongs to its stage:
// tianshidan1 still fits at 19 but no longer at 20.
TEST(BattleRoom, GuardianVisibility)
{
    struct Row {
        int maturity;
        const char* rig;
        bool visible;
    } rows[] = {
        {25, "tianshidan2", true},   {25, "tianshidan1", false},
        {19, "tianshidan1", true},   {20, "tianshidan1", false},
        {2, "tianshidan1", true},    {80, "tianshidan5", true},
        {170, "tianshidan5", true},  {1, "tianshidan1", false},
        {171, "tianshidan5", false}, {25, "", false},
    };
    for (const auto& row : rows) {
        BattleGuardianSnapshot snapshot{row.maturity, row.rig};
        EXPECT_EQ(snapshot.visible(), row.visible) << row.maturity << " " << row.rig;
        const std::string team =
            "{\"guardian\": {\"maturity\": " + std::to_string(row.maturity) + ", \"rig\": \"" + row.rig + "\"}}";
        // The parser applies the same rule as visible() and returns maturity 0 for a guardian that
        // would not show.
        EXPECT_EQ(parseBattleGuardian(parseJson(team)).maturity, row.visible ? row.maturity : 0);
    }
    // A number written as a string is not converted, so the guardian counts as missing even though
    // 25 with this rig would be visible.
    EXPECT_EQ(parseBattleGuardian(parseJson(R"({"guardian": {"maturity": "25", "rig": "tianshidan2"}})")).maturity, 0);
}

TEST(BattleRoom, TreasureRewards)
{
    auto rewards = treasureRewards(parseJson(R"([{"rewardType": "Diamond", "iconId": 9, "iconPath": "x", "quantity": 5},
        {"rewardType": "Item", "itemType": 0, "type": 3, "stackable": true, "petId": 4}, 7])"));
    // Unlike the units of a battle, a non-object element keeps its place as a blank reward, so
    // positions match the input.
    ASSERT_EQ(rewards.size(), 3u);
    // For the Diamond reward the icon sent by the server, 9 with path x, is overruled by icon 1
    // and its fixed path.
    EXPECT_EQ(rewards[0].iconId, 1);
    EXPECT_EQ(rewards[0].iconPath, "/assets/icons/1.bin");
    EXPECT_EQ(rewards[0].quantity, 5);
    // Here too itemType 0 gives way to type, which is 3.
    EXPECT_EQ(rewards[1].itemType, 3);
    EXPECT_TRUE(rewards[1].isStackable);
    // The petId of 4 in the input is not carried over for this item.
    EXPECT_EQ(rewards[1].petId, 0);
    EXPECT_TRUE(rewards[2].rewardType.empty());
    EXPECT_TRUE(treasureRewards(parseJson("{}")).empty());
}

} // namespace
} // namespace qarn::network
