/*
 * Checks three readers that each fill a state record from a parsed JSON document and return
 * whether they accepted it. The guardian and treasure hunt readers are strict: their tables start
 * from a good document, vary it and expect a refusal that leaves the record as it was. The trial
 * tower reader is lenient: it accepts an empty object, fills in defaults, drops unusable list
 * entries and cuts long lists. Small builders put the JSON text together, so that a row shows
 * little more than what differs.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "records/GuardianState.h"
#include "records/TreasureHuntState.h"
#include "records/TrialTowerState.h"

namespace qarn::network {
namespace {

using testing::parseJson;

// A complete, consistent guardian; each row replaces one "key": value text of it.
const std::string kCompleteGuardian = R"({"maturity": 25, "templateId": 1001, "stage": 1, "stageProgress": 6,
  "stageTarget": 20, "rig": "tianshidan2", "availableStars": 3, "requiredStars": 5, "coins": 1200,
  "isMaxLevel": false, "items": [],
  "stats": {"hp": 10, "attack": 11, "magicDefense": 12, "physicalDefense": 13, "speed": 14},
  "nextStatGain": {"hp": 1, "attack": 2, "magicDefense": 3, "physicalDefense": 4, "speed": 5}})";

// Replaces the first match only, so the search text must be exact enough: "hp": 1 with its comma
// skips the "hp": 10 of the stats and reaches nextStatGain. If nothing matches, the test is marked
// as failed, since an unchanged text would otherwise pass for an accepted row. EXPECT is used
// because a fatal ASSERT needs a function that returns void.
std::string guardianWith(const std::string& from, const std::string& to)
{
    std::string text = kCompleteGuardian;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(GuardianState, ValidationTable)
{
    // The first row replaces text with itself and is the baseline. The rig must agree with the
    // stage, its number being one higher: stage 1 goes with tianshidan2, and "tianshidan02" does
    // not match. isMaxLevel must agree with the level: 170 with false and 25 with true are both
    // refused. Progress may equal the target of 20 but not pass it or be 0. Numbers must be true
    // integers, so 1200.0 and "5" fail. Items may not repeat. Only the optional personality bonus
    // is shown to accept a negative stat.
    struct Row {
        const char* from;
        const char* to;
        bool accepted;
    } rows[] = {
        {"\"items\": []", "\"items\": []", true},
        {"\"maturity\": 25, \"templateId\": 1001, \"stage\": 1, \"stageProgress\": 6,\n  \"stageTarget\": 20, \"rig\": "
         "\"tianshidan2\"",
         "\"maturity\": 170, \"templateId\": 1001, \"stage\": 4, \"stageProgress\": 6,\n  \"stageTarget\": 20, "
         "\"rig\": \"tianshidan5\"",
         false},
        {"\"maturity\": 25", "\"maturity\": 0", false},
        {"\"maturity\": 25", "\"maturity\": 171", false},
        {"\"maturity\": 25", "\"maturity\": \"5\"", false},
        {"\"isMaxLevel\": false", "\"isMaxLevel\": true", false},
        {"\"isMaxLevel\": false", "\"isMaxLevel\": 0", false},
        {"\"rig\": \"tianshidan2\"", "\"rig\": \"tianshidan1\"", false},
        {"\"rig\": \"tianshidan2\"", "\"rig\": \"tianshidan02\"", false},
        {"\"rig\": \"tianshidan2\"", "\"rig\": 2", false},
        {"\"stage\": 1", "\"stage\": 5", false},
        {"\"stageProgress\": 6", "\"stageProgress\": 0", false},
        {"\"stageProgress\": 6", "\"stageProgress\": 20", true},
        {"\"stageProgress\": 6", "\"stageProgress\": 21", false},
        {"\"templateId\": 1001", "\"templateId\": 0", false},
        {"\"coins\": 1200", "\"coins\": -1", false},
        {"\"coins\": 1200", "\"coins\": 18446744073709551615", false},
        {"\"coins\": 1200", "\"coins\": 1200.0", false},
        {"\"items\": []", "\"items\": [{\"templateId\": 7, \"iconId\": 8, \"quantity\": 1}]", true},
        {"\"items\": []",
         "\"items\": [{\"templateId\": 7, \"iconId\": 8, \"quantity\": 1}, {\"templateId\": 7, \"iconId\": 8, "
         "\"quantity\": 1}]",
         false},
        {"\"items\": []", "\"items\": [{\"templateId\": 7, \"iconId\": 8, \"quantity\": 0}]", false},
        {"\"items\": []", "\"items\": [{\"templateId\": \"7\", \"iconId\": 8, \"quantity\": 1}]", false},
        {"\"items\": []", "\"items\": {}", false},
        {"\"hp\": 10", "\"hp\": 3.0", false},
        {"\"hp\": 10", "\"hp\": \"3\"", false},
        {"\"hp\": 1,", "\"hp\": -1,", false},
        {"\"items\": []", "\"items\": [], \"personalityBonus\": []", false},
        {"\"items\": []", "\"items\": [], \"personalityBonus\": {\"hp\": -5, \"speed\": 2}", true},
        {"\"stats\": {", "\"statz\": {", false},
    };
    for (const auto& row : rows) {
        const std::string text = guardianWith(row.from, row.to);
        SCOPED_TRACE(row.to);
        GuardianState state;
        // A marker that the document does not contain. Together with the default rig checked below
        // it shows that a refusal leaves no half-filled record behind.
        state.coins = 42;
        EXPECT_EQ(parseGuardian(parseJson(text), &state), row.accepted);
        if (!row.accepted) {
            EXPECT_EQ(state.coins, 42);
            EXPECT_EQ(state.rig, "tianshidan1");
        }
    }
}

TEST(GuardianState, MaxLevelAndBonusAreRead)
{
    // Not valid yet: the level and stage are now 170 and 4, but the rig and the flag still belong
    // to the old ones. The next statement brings them into line.
    const std::string text = guardianWith("\"maturity\": 25, \"templateId\": 1001, \"stage\": 1",
                                          "\"maturity\": 170, \"templateId\": 1001, \"stage\": 4");
    // Both positions are looked up in the unedited text and used on the copy. That works only
    // because the first replacement keeps the length, 11 characters for 11. The space after true
    // pads the second to 19 in the same way.
    const std::string maxed = std::string(text)
                                  .replace(text.find("tianshidan2"), 11, "tianshidan5")
                                  .replace(text.find("\"isMaxLevel\": false"), 19, "\"isMaxLevel\": true ");
    GuardianState state;
    ASSERT_TRUE(parseGuardian(parseJson(maxed), &state));
    EXPECT_TRUE(state.isMaxLevel);
    EXPECT_EQ(state.level, 170);
    // The two defenses differ by one, so swapping them while reading would show up here.
    EXPECT_EQ(state.stats.magicDefense, 12);
    EXPECT_EQ(state.stats.physicalDefense, 13);
    EXPECT_EQ(state.nextStatGain.speed, 5);
    // The document has no personality bonus, which reads as zeros.
    EXPECT_EQ(state.personalityBonus.hp, 0);
    EXPECT_FALSE(parseGuardian(parseJson(maxed), nullptr));
}

// Writes one artifact as JSON. The fragments arrive as finished text, so a row can pair an
// artifact with the fragments of another.
std::string artifact(int templateId, int slot, int rankId, const std::string& fragments)
{
    return "{\"templateId\": " + std::to_string(templateId) + ", \"equipSlot\": " + std::to_string(slot) +
        ", \"rankId\": " + std::to_string(rankId) + ", \"name\": \"n\", \"rank\": \"r\", \"fragments\": [" + fragments +
        "]}";
}

// Writes fragment entries whose id is the template id times 100 plus the number: 57 and 3 give
// 5703. One quantity applies to the whole list.
std::string fragments(int templateId, std::initializer_list<int> numbers, int quantity = 1)
{
    std::string out;
    for (int n : numbers) {
        if (!out.empty())
            out += ", ";
        out += "{\"templateId\": " + std::to_string(templateId * 100 + n) +
            ", \"quantity\": " + std::to_string(quantity) + ", \"name\": \"f\"}";
    }
    return out;
}

TEST(TreasureHuntState, ValidationTable)
{
    // Sent in the order 3, 1, 2 and accepted, so the order of the fragments does not matter.
    const std::string ok57 = artifact(57, 5, 4, fragments(57, {3, 1, 2}));
    // Fragment numbers must run from 1 without gaps or repeats: three and six pass, two and seven
    // fail. The slots must hold the fragments of all artifacts together, so two artifacts of three
    // need 6 and fail with 5. A quantity of 999 passes and 1000 does not. Template 21474837 times
    // 100 is 2147483700, more than a 32-bit integer holds; its row borrows the fragments of 57
    // because the builder's own product would overflow. One entry that is not an object refuses
    // the whole state.
    struct Row {
        std::string json;
        bool accepted;
    } rows[] = {
        {R"({"maxSlots": 0, "artifacts": []})", true},
        {R"({"maxSlots": 0})", false},
        {R"({"maxSlots": -1, "artifacts": []})", false},
        {R"({"maxSlots": "3", "artifacts": []})", false},
        {R"({"maxSlots": 3, "artifacts": [)" + ok57 + "]}", true},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(57, 5, 4, fragments(57, {1, 3, 4})) + "]}", false},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(57, 5, 4, fragments(57, {1, 1, 2})) + "]}", false},
        {R"({"maxSlots": 9, "artifacts": [)" + artifact(57, 5, 4, fragments(57, {1, 2})) + "]}", false},
        {R"({"maxSlots": 9, "artifacts": [)" + artifact(57, 5, 4, fragments(57, {1, 2, 3, 4, 5, 6, 7})) + "]}", false},
        {R"({"maxSlots": 9, "artifacts": [)" + artifact(57, 5, 4, fragments(57, {1, 2, 3, 4, 5, 6})) + "]}", true},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(57, 4, 4, fragments(57, {1, 2, 3})) + "]}", false},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(57, 5, 1, fragments(57, {1, 2, 3})) + "]}", false},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(57, 5, 8, fragments(57, {1, 2, 3})) + "]}", false},
        {R"({"maxSlots": 6, "artifacts": [)" + ok57 + ", " + ok57 + "]}", false},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(57, 5, 4, fragments(57, {1, 2, 3}, 1000)) + "]}", false},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(57, 5, 4, fragments(57, {1, 2, 3}, -1)) + "]}", false},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(57, 5, 4, fragments(57, {1, 2, 3}, 999)) + "]}", true},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(57, 5, 4, fragments(58, {1, 2, 3})) + "]}", false},
        {R"({"maxSlots": 6, "artifacts": [)" + ok57 + ", " + artifact(58, 6, 4, fragments(58, {1, 2, 3})) + "]}", true},
        {R"({"maxSlots": 5, "artifacts": [)" + ok57 + ", " + artifact(58, 6, 4, fragments(58, {1, 2, 3})) + "]}",
         false},
        {R"({"maxSlots": 3, "artifacts": [)" + artifact(21474837, 5, 4, fragments(57, {1, 2, 3})) + "]}", false},
        {R"({"maxSlots": 3, "artifacts": [5]})", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        TreasureHuntState state;
        // Not a value used in the rows, so it shows whether a refused read wrote to the record.
        state.maxSlots = 77;
        EXPECT_EQ(parseTreasureHuntState(parseJson(row.json), &state), row.accepted);
        if (!row.accepted) {
            EXPECT_EQ(state.maxSlots, 77);
        }
    }
}

// The expected order follows from four keys in turn: display priority, then the lower slot, then
// the higher rank, then the lower template id. 5708 and 3708 lead despite their rank of 2, 44
// follows with rank 5, 22 and 33 tie on rank 3 and go by id, and 12 comes last because of slot 6,
// although its rank is the highest.
TEST(TreasureHuntState, ImmunityAndDisplayOrder)
{
    const std::string text =
        R"({"maxSlots": 30, "immuneRemainingSeconds": -30, "immunityItemQuantity": 4, "artifacts": [)" +
        artifact(12, 6, 7, fragments(12, {1, 2, 3})) + ", " + artifact(33, 5, 3, fragments(33, {1, 2, 3})) + ", " +
        artifact(3708, 5, 2, fragments(3708, {1, 2, 3})) + ", " + artifact(44, 5, 5, fragments(44, {1, 2, 3})) + ", " +
        artifact(5708, 5, 2, fragments(5708, {1, 2, 3})) + ", " + artifact(22, 5, 3, fragments(22, {1, 2, 3})) + "]}";
    TreasureHuntState state;
    ASSERT_TRUE(parseTreasureHuntState(parseJson(text), &state));
    // A negative remaining time is raised to 0 and does not refuse the document.
    EXPECT_EQ(state.immuneRemainingSeconds, 0);
    EXPECT_EQ(state.immunityItemQuantity, 4);
    std::vector<int32_t> order;
    for (const auto& a : state.artifacts)
        order.push_back(a.templateId);
    EXPECT_EQ(order, (std::vector<int32_t>{5708, 3708, 44, 22, 33, 12}));

    // A time sent as a string reads as 0, whereas a string for maxSlots refuses the state.
    TreasureHuntState lenient;
    ASSERT_TRUE(parseTreasureHuntState(parseJson(R"({"maxSlots": 0, "artifacts": [], "immuneRemainingSeconds": "30"})"),
                                       &lenient));
    EXPECT_EQ(lenient.immuneRemainingSeconds, 0);
    // A lower number is shown earlier; ordinary templates get 2.
    EXPECT_EQ(treasureHuntDisplayPriority(5808), 0);
    EXPECT_EQ(treasureHuntDisplayPriority(3808), 1);
    EXPECT_EQ(treasureHuntDisplayPriority(1), 2);
}

// An empty object is a valid reply and gives a state at floor 1. The same record is then reused
// for the later reads, so each of them also shows that values from the previous one do not linger.
TEST(TrialTowerState, DefaultsAndStateUnwrapping)
{
    TrialTowerState state;
    ASSERT_TRUE(parseTrialTowerState(parseJson("{}"), &state));
    EXPECT_EQ(state.currentFloor, 1);
    EXPECT_EQ(state.highestFloor, 0);
    EXPECT_EQ(state.sweepCeilingFloor, 1);
    EXPECT_EQ(state.maxFloor, 170);
    EXPECT_EQ(state.runId, 1);
    EXPECT_EQ(state.sweepStatus, "Idle");
    EXPECT_FALSE(state.hasRewards);

    // The progress may be wrapped in "state", but the rewards are taken from beside the wrapper.
    // The bare 4 is dropped.
    ASSERT_TRUE(
        parseTrialTowerState(parseJson(R"({"state": {"currentFloor": 12}, "rewards": [{"quantity": 3}, 4]})"), &state));
    EXPECT_EQ(state.currentFloor, 12);
    ASSERT_EQ(state.rewards.size(), 1u);
    EXPECT_EQ(state.rewards[0].quantity, 3);
    EXPECT_TRUE(state.hasRewards);

    // Rewards inside the wrapper are not read, and the one from the previous reply must be
    // cleared.
    ASSERT_TRUE(
        parseTrialTowerState(parseJson(R"({"state": {"currentFloor": 12, "rewards": [{"quantity": 3}]}})"), &state));
    EXPECT_TRUE(state.rewards.empty());
    EXPECT_FALSE(state.hasRewards);

    // A "state" that is not an object is passed over and the outer object is read in its place.
    ASSERT_TRUE(parseTrialTowerState(parseJson(R"({"state": 5, "currentFloor": 4})"), &state));
    EXPECT_EQ(state.currentFloor, 4);

    EXPECT_FALSE(parseTrialTowerState(parseJson("[]"), &state));
    EXPECT_FALSE(parseTrialTowerState(parseJson("{}"), nullptr));
}

TEST(TrialTowerState, SweepForms)
{
    // A sweep object wins over the flat keys even when it is empty, which gives an empty status
    // and not "Completed". A "sweep" that is not an object is ignored. When the flat sweepStatus
    // key is present, even as null, free refreshes are total minus used: 5 - 2 gives 3, and 3 - 5
    // is raised to 0. With neither form the status is "Idle" and the sent remainder of 9 is taken.
    // In the last row the difference does not fit in 64 bits, and the expected result is 0.
    struct Row {
        const char* json;
        const char* status;
        int32_t nextFloor;
        int32_t target;
        int64_t remaining;
        int32_t freeRefreshes;
    } rows[] = {
        {R"({"sweep": {"status": "Running", "sweepId": "s1", "nextFloor": 5, "targetFloor": 9, "remainingSeconds": 60}, "freeRefreshesRemaining": 2})",
         "Running", 5, 9, 60, 2},
        {R"({"sweep": {}, "sweepStatus": "Completed"})", "", 1, 0, 0, 0},
        {R"({"sweepStatus": "Running", "sweepNextFloor": 7, "sweepTargetFloor": 8, "sweepRemainingSeconds": 9,
            "freeRefreshesTotal": 3, "freeRefreshesUsed": 5, "freeRefreshesRemaining": 9})",
         "Running", 7, 8, 9, 0},
        {R"({"sweepStatus": null, "freeRefreshesTotal": 5, "freeRefreshesUsed": 2, "freeRefreshesRemaining": 9})", "",
         1, 0, 0, 3},
        {R"({"freeRefreshesTotal": 3, "freeRefreshesUsed": 5, "freeRefreshesRemaining": 9})", "Idle", 1, 0, 0, 9},
        {R"({"sweep": 3, "sweepStatus": "Running"})", "Running", 1, 0, 0, 0},
        {R"({"sweepStatus": "Running", "freeRefreshesTotal": 9223372036854775807, "freeRefreshesUsed": -9223372036854775807})",
         "Running", 1, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        TrialTowerState state;
        ASSERT_TRUE(parseTrialTowerState(parseJson(row.json), &state));
        EXPECT_EQ(state.sweepStatus, row.status);
        EXPECT_EQ(state.sweepNextFloor, row.nextFloor);
        EXPECT_EQ(state.sweepTargetFloor, row.target);
        EXPECT_EQ(state.sweepRemainingSeconds, row.remaining);
        EXPECT_EQ(state.freeRefreshesRemaining, row.freeRefreshes);
    }
}

// Here "floor" is an object that carries the number along with its mobs and rewards, and the
// reader spreads them over the state.
TEST(TrialTowerState, FloorMysteriesAndRewards)
{
    const char* text = R"({"floor": {"floor": 7, "mobs": ["x", {"mobTemplateId": 3}],
        "clearRewards": [{"itemType": 0, "type": 4, "quantity": 2}], "milestoneRewards": [{"rewardType": "Coin"}]},
      "milestones": [{"floor": 10, "rewards": [{}, 1]}], "ranking": [{"rank": 1, "characterId": 8, "name": "A"}],
      "mysteryCount": 0, "mysteries": [{"instanceId": "m1", "remainingSeconds": 5}, {"instanceId": "", "remainingSeconds": 5},
        {"instanceId": "m3", "remainingSeconds": 0}, {"instanceId": "m4", "remainingSeconds": 1}]})";
    TrialTowerState state;
    ASSERT_TRUE(parseTrialTowerState(parseJson(text), &state));
    EXPECT_EQ(state.floor, 7);
    // The string entry is dropped. The mob that sends only a template id gets rank 1, level 1 and
    // speed 1.25.
    ASSERT_EQ(state.mobs.size(), 1u);
    EXPECT_EQ(state.mobs[0].rankId, 1);
    EXPECT_EQ(state.mobs[0].level, 1);
    EXPECT_FLOAT_EQ(state.mobs[0].animationSpeed, 1.25f);
    ASSERT_EQ(state.clearRewards.size(), 1u);
    // An itemType of 0 gives way to "type", as it does for pet upgrade items in the character
    // profile.
    EXPECT_EQ(state.clearRewards[0].itemType, 4);
    ASSERT_EQ(state.milestones.size(), 1u);
    // An empty reward object is kept; the number is not.
    EXPECT_EQ(state.milestones[0].rewards.size(), 1u);
    ASSERT_EQ(state.ranking.size(), 1u);
    EXPECT_EQ(state.ranking[0].level, 1);
    // m1 and m4 remain. An entry without an instance id or without time left is dropped.
    ASSERT_EQ(state.mysteries.size(), 2u);
    // The reply said 0, but the count is not allowed to be lower than the number of mysteries
    // kept.
    EXPECT_EQ(state.mysteryCount, 2);

    ASSERT_TRUE(parseTrialTowerState(
        parseJson(R"({"mysteryCount": 5, "mysteries": [{"instanceId": "m1", "remainingSeconds": 5}]})"), &state));
    // A sent count above the length of the list stands: 5 with one entry stays 5.
    EXPECT_EQ(state.mysteryCount, 5);
}

// Long replies keep the first 170 milestones and the first 50 ranking rows, in order.
TEST(TrialTowerState, LongListsKeepTheirFirstRows)
{
    // Each list is tried at its limit, one above it and far above it.
    const struct {
        const char* key;
        const char* field;
        int sent;
        size_t kept;
    } cases[] = {
        {"milestones", "floor", 170, 170}, {"milestones", "floor", 171, 170}, {"milestones", "floor", 5000, 170},
        {"ranking", "rank", 50, 50},       {"ranking", "rank", 51, 50},       {"ranking", "rank", 5000, 50},
    };
    for (const auto& c : cases) {
        // Writes entries that carry their own position, starting at 1, so that the kept rows can
        // be told apart.
        std::string json = std::string("{\"") + c.key + "\": [";
        for (int i = 1; i <= c.sent; ++i)
            json += (i > 1 ? ", {\"" : "{\"") + std::string(c.field) + "\": " + std::to_string(i) + "}";
        json += "]}";
        TrialTowerState state;
        ASSERT_TRUE(parseTrialTowerState(parseJson(json), &state)) << c.key << " " << c.sent;
        // A case fills only one of the two lists, so both can be gathered here without mixing.
        std::vector<int32_t> read;
        for (const TrialTowerMilestone& m : state.milestones)
            read.push_back(m.floor);
        for (const TrialTowerRankingEntry& e : state.ranking)
            read.push_back(e.rank);
        // Fatal on a mismatch, because the loop below indexes up to the expected size.
        ASSERT_EQ(read.size(), c.kept) << c.key << " " << c.sent;
        // Position i must hold i + 1, which proves that the first rows were kept and in the order
        // sent.
        for (size_t i = 0; i < c.kept; ++i)
            ASSERT_EQ(read[i], static_cast<int32_t>(i + 1)) << c.key << " " << c.sent;
    }
}

} // namespace
} // namespace qarn::network
