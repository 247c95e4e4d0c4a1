// The strict quest and alchemy readers: one broken rule refuses the whole reply.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "records/QuestRecords.h"

namespace qarn::network {
namespace {

using testing::parseJson;

// The fields hold raw JSON text rather than values, so a text value carries its own quotes and a
// test can put in a wrong type, such as a number where a text belongs. The defaults together form
// a quest the reader accepts, so a row needs to change just the field it is about.
struct QuestSpec {
    std::string key = "\"k1\"";
    std::string kind = "\"daily\"";
    std::string iconPath = "\"/assets/icons/7.bin\"";
    std::string status = "\"waiting\"";
    std::string action; // a member text such as ,"action":"Arena"
    // The value is a JSON text that itself contains JSON. It is set by default because a quest
    // without this member is refused.
    std::string params = ",\"actionParamsJson\":\"{}\"";
    std::string progress = "1";
    std::string target = "5";
    std::string rewards; // a member text such as ,"rewards":[...]
    std::string name = "\"Quest\"";
};

// Joins the pieces without escaping or checking them. Action, params and rewards are spliced in
// with no separator, so a non-empty one has to start with its own comma, and an empty one leaves
// the member out.
std::string quest(const QuestSpec& q)
{
    return "{\"key\":" + q.key + ",\"kind\":" + q.kind + ",\"name\":" + q.name +
        ",\"description\":\"d\",\"iconPath\":" + q.iconPath + ",\"status\":" + q.status + q.action + q.params +
        ",\"progress\":" + q.progress + ",\"target\":" + q.target + q.rewards + "}";
}

// The date gets its quotes here, while the character id goes in bare: 7 becomes a number, and a
// caller who wants a text has to pass the quotes along.
std::string state(const std::vector<std::string>& quests, const std::string& date = "2026-01-02",
                  const std::string& characterId = "7")
{
    std::string list;
    for (const std::string& q : quests)
        list += (list.empty() ? "" : ",") + q;
    return "{\"characterId\":" + characterId + ",\"businessDate\":\"" + date + "\",\"quests\":[" + list + "]}";
}

// A call starts from a fresh default quest, so an edit made for one row cannot leak into another.
QuestSpec with(std::function<void(QuestSpec&)> edit)
{
    QuestSpec q;
    edit(q);
    return q;
}

// The base has no quantity, so callers add it through members, which must start with a comma. The
// empty icon path and the empty rank are accepted for a reward.
std::string reward(const std::string& members)
{
    return "{\"rewardType\":\"Coin\",\"name\":\"Vàng\",\"iconPath\":\"\",\"rank\":\"\"" + members + "}";
}

TEST(QuestStateReader, StrictTable)
{
    // Listed twice in one state, this same text also gives the row with the duplicate key.
    const std::string one = quest({});
    struct Row {
        const char* name;
        std::string json;
        bool accepted;
    };
    // A refused row departs from the accepted quest in one rule, so its verdict can be pinned on
    // that rule. The 129-byte icon path is the 14-byte folder prefix followed by 115 letters.
    const std::vector<Row> rows = {
        {"one valid quest", state({one}), true},
        {"no quests", state({}), true},
        {"8-byte date", state({one}, "20260102"), false},
        {"11-byte date", state({one}, "2026-01-02 "), false},
        {"character 0", state({one}, "2026-01-02", "0"), false},
        {"character as text", state({one}, "2026-01-02", "\"7\""), false},
        {"duplicate key", state({one, one}), false},
        {"two keys", state({one, quest(with([](QuestSpec& q) { q.key = "\"k2\""; }))}), true},
        {"empty key", state({quest(with([](QuestSpec& q) { q.key = "\"\""; }))}), false},
        {"65-byte key", state({quest(with([](QuestSpec& q) { q.key = "\"" + std::string(65, 'k') + "\""; }))}), false},
        {"unknown kind", state({quest(with([](QuestSpec& q) { q.kind = "\"weekly\""; }))}), false},
        {"801-byte name", state({quest(with([](QuestSpec& q) { q.name = "\"" + std::string(801, 'n') + "\""; }))}),
         false},
        {"800-byte name of 2-byte letters", state({quest(with([](QuestSpec& q) {
             // 400 letters of two UTF-8 bytes make 800 bytes, which is accepted, while the row
             // above is one byte longer and refused.
             q.name = "\"";
             for (int i = 0; i < 400; ++i)
                 q.name += "ă";
             q.name += "\"";
         }))}),
         true},
        {"progress above target", state({quest(with([](QuestSpec& q) { q.progress = "6"; }))}), false},
        {"progress at target and ready", state({quest(with([](QuestSpec& q) {
             // 5 equals the default target of 5. Equality is allowed, while the 6 in the row above
             // is refused.
             q.progress = "5";
             q.status = "\"ready\"";
         }))}),
         true},
        {"target 0", state({quest(with([](QuestSpec& q) {
             // Progress goes down to 0 as well, since the default of 1 would exceed a target of 0
             // and refuse the row for another reason.
             q.progress = "0";
             q.target = "0";
         }))}),
         false},
        {"negative progress", state({quest(with([](QuestSpec& q) { q.progress = "-1"; }))}), false},
        {"unknown status", state({quest(with([](QuestSpec& q) { q.status = "\"done\""; }))}), false},
        {"no parameters", state({quest(with([](QuestSpec& q) { q.params = ""; }))}), false},
        {"empty parameter text", state({quest(with([](QuestSpec& q) { q.params = ",\"actionParamsJson\":\"\""; }))}),
         false},
        {"parameters of an array",
         state({quest(with([](QuestSpec& q) { q.params = ",\"actionParamsJson\":\"[1]\""; }))}), false},
        {"parameters with trailing bytes",
         state({quest(with([](QuestSpec& q) { q.params = ",\"actionParamsJson\":\"{} x\""; }))}), false},
        {"parameters of an object",
         state({quest(with([](QuestSpec& q) { q.params = ",\"actionParamsJson\":\"{\\\"mapId\\\":3}\""; }))}), true},
        {"daily quest with an action", state({quest(with([](QuestSpec& q) { q.action = ",\"action\":\"Arena\""; }))}),
         true},
        {"once quest with an action", state({quest(with([](QuestSpec& q) {
             // The same action passes on a daily quest in the row before, so it is the kind that
             // gets this one refused.
             q.kind = "\"once\"";
             q.action = ",\"action\":\"Arena\"";
         }))}),
         false},
        {"once quest with a null action", state({quest(with([](QuestSpec& q) {
             // A null action counts as no action, so the rule against actions on this kind does
             // not apply.
             q.kind = "\"once\"";
             q.action = ",\"action\":null";
         }))}),
         true},
        {"unknown action", state({quest(with([](QuestSpec& q) { q.action = ",\"action\":\"Shop\""; }))}), false},
        {"action of another type", state({quest(with([](QuestSpec& q) { q.action = ",\"action\":3"; }))}), false},
        {"icon path with ..",
         state({quest(with([](QuestSpec& q) { q.iconPath = "\"/assets/icons/../secret.bin\""; }))}), false},
        {"icon path elsewhere", state({quest(with([](QuestSpec& q) { q.iconPath = "\"/assets/imgs/7.bin\""; }))}),
         false},
        {"icon path of 129 bytes",
         state(
             {quest(with([](QuestSpec& q) { q.iconPath = "\"/assets/icons/" + std::string(129 - 14, 'a') + "\""; }))}),
         false},
        {"reward template beyond 32 bits", state({quest(with([](QuestSpec& q) {
             // 4294967296 is 2 to the power of 32, one more than 32 unsigned bits can hold. The
             // row checks that the reward is accepted, not which number comes out.
             q.rewards = ",\"rewards\":[" + reward(",\"templateId\":4294967296,\"quantity\":1") + "]";
         }))}),
         true},
        {"reward quantity 0",
         state({quest(with([](QuestSpec& q) { q.rewards = ",\"rewards\":[" + reward(",\"quantity\":0") + "]"; }))}),
         false},
        {"reward without a rank", state({quest(with([](QuestSpec& q) {
             // Written out by hand, because reward() puts a rank into whatever it builds.
             q.rewards = ",\"rewards\":[{\"rewardType\":\"Coin\",\"name\":\"\",\"iconPath\":\"\",\"quantity\":1}]";
         }))}),
         false},
        {"rewards not an array", state({quest(with([](QuestSpec& q) { q.rewards = ",\"rewards\":{}"; }))}), false},
    };
    for (const Row& row : rows) {
        // All rows share the expectations below, so the trace is what tells in a failure message
        // which row was at work.
        SCOPED_TRACE(row.name);
        QuestState out;
        // A marker that none of the fixtures contains. If a refused reply had already written its
        // date, the marker would be gone.
        out.businessDate = "kept";
        EXPECT_EQ(parseQuestState(parseJson(row.json), &out), row.accepted);
        if (!row.accepted) {
            EXPECT_EQ(out.businessDate, "kept");
        }
    }
}

TEST(QuestStateReader, CountLimitsAndValues)
{
    std::vector<std::string> many;
    // The keys q0 to q512 differ, because a repeated key would get the list refused whatever its
    // length.
    for (int i = 0; i < 513; ++i)
        many.push_back(quest(with([i](QuestSpec& q) { q.key = "\"q" + std::to_string(i) + "\""; })));
    QuestState out;
    EXPECT_FALSE(parseQuestState(parseJson(state(many)), &out)) << "513 quests";
    // Dropping one quest leaves 512, which is accepted, so the two checks fix the limit from both
    // sides.
    many.pop_back();
    EXPECT_TRUE(parseQuestState(parseJson(state(many)), &out)) << "512 quests";
    EXPECT_EQ(out.quests.size(), 512u);

    // Puts 101 rewards into a single quest. The first one gets no comma in front, since the list
    // would not be valid JSON with it.
    std::string rewards = ",\"rewards\":[";
    for (int i = 0; i < 101; ++i)
        rewards += (i ? "," : "") + reward(",\"quantity\":1");
    rewards += "]";
    EXPECT_FALSE(parseQuestState(parseJson(state({quest(with([&](QuestSpec& q) { q.rewards = rewards; }))})), &out))
        << "101 rewards";

    // The numbers and texts of this reward differ from one another, so a reader that mixed up two
    // keys would be caught. A refusal has to end the test here, as the lines below index into the
    // result.
    ASSERT_TRUE(parseQuestState(
        parseJson(state({quest(with([](QuestSpec& q) {
            q.action = ",\"action\":\"Alchemy\"";
            // Two layers of escaping: the JSON carries the parameters as a text with escaped
            // quotes, and the reader hands over {"tab":1}, still as text and not as an object.
            q.params = ",\"actionParamsJson\":\"{\\\"tab\\\":1}\"";
            q.rewards = ",\"rewards\":[{\"rewardType\":\"Item\",\"name\":\"Bình\",\"iconPath\":\"/assets/icons/9.bin\","
                        "\"rank\":\"A\",\"templateId\":1012,\"itemType\":2,\"petId\":3,\"rankId\":4,\"quantity\":6}]";
        }))})),
        &out));
    // The accepted reading further up left 512 quests in out, so a size of 1 means that the old
    // entries are gone.
    ASSERT_EQ(out.quests.size(), 1u);
    // Refers into out, so out must not be read into again while q and r are in use.
    const QuestEntry& q = out.quests[0];
    EXPECT_EQ(out.characterId, 7);
    EXPECT_EQ(out.businessDate, "2026-01-02");
    EXPECT_EQ(q.key, "k1");
    EXPECT_EQ(q.kind, "daily");
    EXPECT_EQ(q.name, "Quest");
    EXPECT_EQ(q.description, "d");
    EXPECT_EQ(q.iconPath, "/assets/icons/7.bin");
    EXPECT_EQ(q.status, "waiting");
    EXPECT_EQ(q.action, "Alchemy");
    EXPECT_EQ(q.actionParamsJson, "{\"tab\":1}");
    EXPECT_EQ(q.progress, 1);
    EXPECT_EQ(q.target, 5);
    ASSERT_EQ(q.rewards.size(), 1u);
    const QuestReward& r = q.rewards[0];
    EXPECT_EQ(r.rewardType, "Item");
    EXPECT_EQ(r.name, "Bình");
    EXPECT_EQ(r.iconPath, "/assets/icons/9.bin");
    EXPECT_EQ(r.rank, "A");
    EXPECT_EQ(r.templateId, 1012);
    EXPECT_EQ(r.itemType, 2);
    EXPECT_EQ(r.petId, 3);
    EXPECT_EQ(r.rankId, 4);
    EXPECT_EQ(r.quantity, 6);
}

// The arguments are raw JSON, so 2.0 or -2 go in as written. The tail replaces the multiplier as a
// whole: the rows with coins have to repeat it, and an empty tail leaves it out.
std::string alchemy(const std::string& used, const std::string& limit, const std::string& remaining,
                    const std::string& tail = ",\"multiplier\":2")
{
    return "{\"businessDate\":\"2026-01-02\",\"used\":" + used + ",\"dailyLimit\":" + limit +
        ",\"remaining\":" + remaining + ",\"diamondCost\":20,\"baseCoin\":1000,\"diamonds\":50,\"awardedCoin\":0" +
        tail + "}";
}

// Remaining has to be the limit minus the used count, held at 0: 5 - 3 gives 2, and 7 used of 5
// gives 0, so -2 is refused. The multiplier may be a fraction, 1 and 100 are both accepted, and
// 0.5, 101 and the text "2" are refused. A remaining of 2.0 is refused although its value would
// fit.
TEST(AlchemyStateReader, RemainingAndMultiplierTable)
{
    struct Row {
        std::string json;
        bool accepted;
        // -1 is what the field holds when the reply has no coins member. The 0 on refused rows is
        // a filler that is not compared.
        int64_t coins;
    } rows[] = {
        {alchemy("3", "5", "2"), true, -1},
        {alchemy("3", "5", "3"), false, 0},
        {alchemy("5", "5", "0"), true, -1},
        {alchemy("7", "5", "0"), true, -1},
        {alchemy("7", "5", "-2"), false, 0},
        {alchemy("0", "0", "0"), true, -1},
        {alchemy("3", "5", "2", ",\"multiplier\":2,\"coins\":1500"), true, 1500},
        {alchemy("3", "5", "2", ",\"multiplier\":2,\"coins\":-1"), false, 0},
        {alchemy("3", "5", "2", ",\"multiplier\":2,\"coins\":null"), false, 0},
        {alchemy("3", "5", "2", ",\"multiplier\":0.5"), false, 0},
        {alchemy("3", "5", "2", ",\"multiplier\":101"), false, 0},
        {alchemy("3", "5", "2", ",\"multiplier\":100"), true, -1},
        {alchemy("3", "5", "2", ",\"multiplier\":1"), true, -1},
        {alchemy("3", "5", "2", ",\"multiplier\":1.5"), true, -1},
        {alchemy("3", "5", "2", ",\"multiplier\":\"2\""), false, 0},
        {alchemy("3", "5", "2", ""), false, 0},
        {alchemy("3", "5", "2.0"), false, 0},
        {alchemy("3", "4294967296", "2"), false, 0},
        {"{\"businessDate\":\"2026-1-2\",\"used\":0,\"dailyLimit\":1,\"remaining\":1,\"diamondCost\":20,"
         "\"baseCoin\":1,\"diamonds\":0,\"awardedCoin\":0,\"multiplier\":1}",
         false, 0},
        {"{\"businessDate\":\"2026-01-02\",\"used\":0,\"dailyLimit\":1,\"remaining\":1,\"diamondCost\":0,"
         "\"baseCoin\":1,\"diamonds\":0,\"awardedCoin\":0,\"multiplier\":1}",
         false, 0},
        {"{\"businessDate\":\"2026-01-02\",\"used\":0,\"dailyLimit\":1,\"remaining\":1,\"diamondCost\":20,"
         "\"baseCoin\":0,\"diamonds\":0,\"awardedCoin\":0,\"multiplier\":1}",
         false, 0},
        {"{\"businessDate\":\"2026-01-02\",\"used\":0,\"dailyLimit\":1,\"remaining\":1,\"diamondCost\":20,"
         "\"baseCoin\":1,\"diamonds\":-1,\"awardedCoin\":0,\"multiplier\":1}",
         false, 0},
    };
    for (const auto& row : rows) {
        // The rows have no names, so the JSON itself identifies the failing one.
        SCOPED_TRACE(row.json);
        AlchemyState out;
        out.businessDate = "kept";
        EXPECT_EQ(parseAlchemyState(parseJson(row.json), &out), row.accepted);
        if (row.accepted) {
            EXPECT_EQ(out.coins, row.coins);
        } else {
            EXPECT_EQ(out.businessDate, "kept");
        }
    }
    AlchemyState read;
    // The fraction 2.5 would expose a multiplier cut down to an integer, and coins of 9 show that
    // a given amount replaces the -1.
    ASSERT_TRUE(parseAlchemyState(parseJson(alchemy("3", "5", "2", ",\"multiplier\":2.5,\"coins\":9")), &read));
    EXPECT_EQ(read.used, 3);
    EXPECT_EQ(read.dailyLimit, 5);
    EXPECT_EQ(read.remaining, 2);
    EXPECT_EQ(read.diamondCost, 20);
    EXPECT_DOUBLE_EQ(read.multiplier, 2.5);
    EXPECT_EQ(read.baseCoin, 1000);
    EXPECT_EQ(read.diamonds, 50);
    EXPECT_EQ(read.awardedCoin, 0);
    // An object no reader has touched, which pins the defaults. Its -1 is the value the table
    // above expects for replies without coins, so the two have to change together.
    const AlchemyState fresh;
    EXPECT_EQ(fresh.diamondCost, 20);
    EXPECT_EQ(fresh.coins, -1);
    EXPECT_DOUBLE_EQ(fresh.multiplier, 1.0);
}

} // namespace
} // namespace qarn::network
