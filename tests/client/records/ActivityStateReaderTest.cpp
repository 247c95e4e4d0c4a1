// The activities reply reader: lenient display data, validated memberships, a refused seven-day
// event refusing the whole state; and the granted pet reader.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "network/SevenDayEventClaim.h"
#include "records/DailyActivityState.h"
#include "records/RewardRecords.h"

namespace qarn::network {
namespace {

using testing::parseJson;

// The parentheses matter: they ask for 64 copies of 't'. With braces the same arguments would be
// read as a list of two characters, "@t", because 64 is the code of '@'.
const std::string kToken64(64, 't');

// Gives a reply with one valid monthly card, which the rows below spoil in one place at a time, so
// that a refusal can be traced to that one change. Text passed in members lands after the token,
// inside the card, and must therefore start with a comma; an empty string adds nothing.
std::string card(const std::string& members)
{
    // The rows search for exact pieces of this text, such as "price":300, and replace a counted
    // number of characters. Changing a value or the spacing here breaks those searches, and a
    // failed find makes replace throw. The reward holds one empty object, which the reader still
    // counts as a reward.
    return "{\"activities\":[],\"monthlyCard\":{\"purchased\":true,\"active\":true,\"canPurchase\":true,"
           "\"price\":300,\"revision\":2,\"remainingSeconds\":86400,\"remainingDays\":1,\"displayDurationDays\":31,"
           "\"requiredVip\":0,\"purchaseLevelLimit\":0,\"rewards\":[{\"activityId\":\"card-day\",\"rewards\":[{}]}],"
           "\"configurationToken\":\"" +
        kToken64 + "\"" + members + "}}";
}

TEST(ActivityStateReader, EdgeTable)
{
    // code is the text expected in the error argument after the call, and check runs on accepted
    // replies only, so refused rows leave it null.
    struct Row {
        const char* name;
        std::string json;
        bool accepted;
        const char* code;
        std::function<void(const DailyActivityState&)> check;
    };
    const Row rows[] = {
        {"empty root", "{}", false, "", nullptr},
        {"activities as an object", R"({"activities":{}})", false, "", nullptr},
        {"only activities", R"({"activities":[]})", true, "",
         [](const DailyActivityState& s) {
             // A reply without checkIn leaves the limit at its default of 5. A checkIn object that
             // lacks the key gives 0 instead, as the later check-in row shows.
             EXPECT_EQ(s.checkIn.makeupDailyLimit, 5);
             for (const auto* m : {&s.monthlyCard, &s.growthPlan}) {
                 EXPECT_FALSE(m->available);
                 // These are the values of a card that was not sent. The valid card uses 31 days
                 // and VIP 0 so that values which were read differ from these defaults.
                 EXPECT_EQ(m->displayDurationDays, 30);
                 EXPECT_EQ(m->requiredVip, 2);
                 EXPECT_EQ(m->purchaseLevelLimit, 50);
             }
             EXPECT_FALSE(s.sevenDayEvent.present);
         }},
        {"valid membership", card(""), true, "",
         [](const DailyActivityState& s) {
             EXPECT_TRUE(s.monthlyCard.available);
             EXPECT_TRUE(s.monthlyCard.canPurchase);
             EXPECT_EQ(s.monthlyCard.remainingDays, 1);
             EXPECT_EQ(s.monthlyCard.displayDurationDays, 31);
             EXPECT_EQ(s.monthlyCard.requiredVip, 0);
             // The size is asserted before the element is used, because indexing an empty vector
             // is undefined behaviour.
             ASSERT_EQ(s.monthlyCard.rewards.size(), 1u);
             EXPECT_EQ(s.monthlyCard.rewards[0].rewards.size(), 1u);
         }},
        {"63-byte token",
         [] {
             std::string j = card("");
             // One byte short of the required length. Only the token changes, so the card's other
             // fields still meet their limits.
             j.replace(j.find(kToken64), 64, std::string(63, 't'));
             return j;
         }(),
         true, "",
         [](const DailyActivityState& s) {
             // canPurchase was sent as true and is turned off with the card, so no purchase can be
             // offered on a card that failed validation.
             EXPECT_FALSE(s.monthlyCard.available);
             EXPECT_FALSE(s.monthlyCard.canPurchase);
             EXPECT_EQ(s.monthlyCard.remainingDays, 1) << "read before the token check";
             EXPECT_EQ(s.monthlyCard.rewards.size(), 1u);
         }},
        {"price 0",
         [] {
             std::string j = card("");
             // The count 11 is the length of "price":300 with its quotes. The same rule holds for
             // the other replacements: 17 for "remainingDays":1, 24 for "remainingSeconds":86400
             // and 12 for "revision":2.
             j.replace(j.find("\"price\":300"), 11, "\"price\":0");
             return j;
         }(),
         true, "",
         [](const DailyActivityState& s) {
             EXPECT_FALSE(s.monthlyCard.available);
             EXPECT_FALSE(s.monthlyCard.canPurchase);
             // purchased and active survive a bad price, so the player's ownership still shows,
             // while the days, the display duration and the rewards stay at their defaults. A bad
             // token differs: it is found later, when the days and rewards have already been
             // stored.
             EXPECT_TRUE(s.monthlyCard.purchased);
             EXPECT_TRUE(s.monthlyCard.active);
             EXPECT_EQ(s.monthlyCard.remainingDays, 0);
             EXPECT_EQ(s.monthlyCard.displayDurationDays, 30);
             EXPECT_TRUE(s.monthlyCard.rewards.empty());
         }},
        {"price above 32 bits",
         [] {
             std::string j = card("");
             // 2147483648 is 2^31, one more than the largest signed 32-bit value. The card must be
             // refused rather than have its price wrap to a negative number.
             j.replace(j.find("\"price\":300"), 11, "\"price\":2147483648");
             return j;
         }(),
         true, "", [](const DailyActivityState& s) { EXPECT_FALSE(s.monthlyCard.available); }},
        {"150 remaining days",
         [] {
             std::string j = card("");
             // 150 is the last accepted number of days, and the next row takes 151. Together they
             // pin the limit as inclusive.
             j.replace(j.find("\"remainingDays\":1"), 17, "\"remainingDays\":150");
             return j;
         }(),
         true, "", [](const DailyActivityState& s) { EXPECT_TRUE(s.monthlyCard.available); }},
        {"151 remaining days",
         [] {
             std::string j = card("");
             j.replace(j.find("\"remainingDays\":1"), 17, "\"remainingDays\":151");
             return j;
         }(),
         true, "",
         [](const DailyActivityState& s) {
             // Days out of range behave like a bad price: the card is unavailable, purchased is
             // kept and the refused number is not stored.
             EXPECT_FALSE(s.monthlyCard.available);
             EXPECT_TRUE(s.monthlyCard.purchased);
             EXPECT_EQ(s.monthlyCard.remainingDays, 0);
         }},
        {"remaining seconds at 150 days",
         [] {
             std::string j = card("");
             // 150 days of 86400 seconds make 12960000, so the limit in seconds matches the limit
             // in days, and one second more is refused below.
             j.replace(j.find("\"remainingSeconds\":86400"), 24, "\"remainingSeconds\":12960000");
             return j;
         }(),
         true, "", [](const DailyActivityState& s) { EXPECT_TRUE(s.monthlyCard.available); }},
        {"remaining seconds one past 150 days",
         [] {
             std::string j = card("");
             j.replace(j.find("\"remainingSeconds\":86400"), 24, "\"remainingSeconds\":12960001");
             return j;
         }(),
         true, "", [](const DailyActivityState& s) { EXPECT_FALSE(s.monthlyCard.available); }},
        {"negative revision",
         [] {
             std::string j = card("");
             j.replace(j.find("\"revision\":2"), 12, "\"revision\":-1");
             return j;
         }(),
         true, "", [](const DailyActivityState& s) { EXPECT_FALSE(s.monthlyCard.available); }},
        {"check-in without its limit", R"({"activities":[],"checkIn":{"today":3,"days":[{"day":1},7,{"day":2}]}})",
         true, "",
         [](const DailyActivityState& s) {
             // The object is present without makeupDailyLimit, which gives 0 and not the 5 of a
             // missing checkIn.
             EXPECT_EQ(s.checkIn.makeupDailyLimit, 0);
             EXPECT_EQ(s.checkIn.today, 3);
             // The bare 7 between the two days is skipped, not stored as an empty day, so the
             // second day read is at index 1.
             ASSERT_EQ(s.checkIn.days.size(), 2u);
             EXPECT_EQ(s.checkIn.days[1].day, 2);
         }},
        {"start-minute text",
         R"({"activities":[{"activityId":"lunch","startMinute":480,"endMinute":"600"},3,
             {"activityId":"big","startMinute":4294967296,"endMinute":-2}]})",
         true, "",
         [](const DailyActivityState& s) {
             // -1 stands for a minute that could not be read: the text "600" and 4294967296, which
             // is 2^32 and would become 0 if cut to 32 bits, both give it. The number -2 fits and
             // is stored as it is, with no check of its range. The bare 3 in the list is skipped.
             ASSERT_EQ(s.activities.size(), 2u);
             EXPECT_EQ(s.activities[0].startMinute, 480);
             EXPECT_EQ(s.activities[0].endMinute, -1);
             EXPECT_EQ(s.activities[1].startMinute, -1);
             EXPECT_EQ(s.activities[1].endMinute, -2);
         }},
        {"event lists skip other types", R"({"activities":[],"enabledEvents":["points_wheel",4,"collection_event"]})",
         true, "",
         [](const DailyActivityState& s) {
             // The number between the two names is dropped and the order of the names is kept.
             ASSERT_EQ(s.enabledEvents.size(), 2u);
             EXPECT_EQ(s.enabledEvents[1], "collection_event");
         }},
        {"refused seven-day event", R"({"activities":[],"sevenDayEvent":{"claimedDays":9}})", false,
         "ACTIVITY_CONFIG_INVALID", nullptr},
        {"null seven-day event", R"({"activities":[],"sevenDayEvent":null})", true, "",
         [](const DailyActivityState& s) { EXPECT_FALSE(s.sevenDayEvent.present); }},
        {"malformed collection event", R"({"activities":[],"collectionEvent":{"milestones":[3]}})", true, "",
         [](const DailyActivityState& s) { EXPECT_FALSE(s.collectionEvent.present); }},
        {"seven-day login", R"({"activities":[],"sevenDayLogin":{"visible":true,"claimedDays":2,
             "milestones":[{"activityId":"login-3","requiredSeconds":3,"startMinute":5}]}})",
         true, "",
         [](const DailyActivityState& s) {
             // The milestone below is sent with startMinute 5 to show that the key is ignored in
             // this list.
             EXPECT_TRUE(s.sevenDayLogin.visible);
             EXPECT_EQ(s.sevenDayLogin.claimedDays, 2);
             ASSERT_EQ(s.sevenDayLogin.milestones.size(), 1u);
             EXPECT_EQ(s.sevenDayLogin.milestones[0].startMinute, -1) << "milestones have no window";
         }},
    };
    // Both outputs start with marked values. "stale" must be replaced on every call, by an empty
    // string on success and on a plain refusal, and by ACTIVITY_CONFIG_INVALID when the seven-day
    // event is refused.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DailyActivityState state;
        state.serverTime = "before";
        std::string code = "stale";
        EXPECT_EQ(readDailyActivityState(parseJson(row.json), &state, &code), row.accepted);
        EXPECT_EQ(code, row.code);
        if (!row.accepted) {
            // A refusal must leave the caller's state as it was, so a reply that fails late, as
            // with the seven-day event, must not have written its earlier fields into the target.
            EXPECT_EQ(state.serverTime, "before");
        } else if (row.check) {
            row.check(state);
        }
    }
}

TEST(PetAcquisitionReward, Table)
{
    // isNew is true when the key is missing or holds true. The text "yes" gives false, so a value
    // of the wrong type is not treated like a missing key. Both ids must be positive numbers, and
    // the reply must be an object, not an array around one.
    struct Row {
        const char* json;
        bool accepted;
        bool isNew;
    } rows[] = {
        {R"({"instanceId":5,"petTemplateId":51230})", true, true},
        {R"({"instanceId":5,"petTemplateId":51230,"isNew":false})", true, false},
        {R"({"instanceId":5,"petTemplateId":51230,"isNew":"yes"})", true, false},
        {R"({"instanceId":5,"petTemplateId":51230,"isNew":true})", true, true},
        {R"({"instanceId":0,"petTemplateId":51230})", false, false},
        {R"({"petTemplateId":51230})", false, false},
        {R"({"instanceId":"5","petTemplateId":51230})", false, false},
        {R"({"instanceId":5,"petTemplateId":-3})", false, false},
        {R"([{"instanceId":5,"petTemplateId":51230}])", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        BallMachinePetReward pet;
        // The marked name tests both outcomes: an accepted reply without a name clears it, since
        // the whole record is replaced, and a refused reply leaves it alone.
        pet.name = "kept";
        EXPECT_EQ(parsePetAcquisitionReward(parseJson(row.json), &pet), row.accepted);
        if (row.accepted) {
            EXPECT_EQ(pet.isNew, row.isNew);
            EXPECT_EQ(pet.instanceId, 5);
            EXPECT_TRUE(pet.name.empty());
            EXPECT_EQ(pet.rankId, 0);
            EXPECT_EQ(pet.classId, 0);
        } else {
            EXPECT_EQ(pet.name, "kept");
        }
    }
    EXPECT_FALSE(parsePetAcquisitionReward(parseJson("{}"), nullptr));

    BallMachinePetReward full;
    ASSERT_TRUE(parsePetAcquisitionReward(
        parseJson(R"({"instanceId":9007199254740993,"petTemplateId":4294967298,"name":"Odin","rank":"SSS",
                     "rankId":7,"classId":3,"assetUrl":"/assets/pets/Valkyrie.pet.bin","iconAsset":"52332",
                     "quote":"Hi"})"),
        &full));
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Reading the id
    // through a double would give 9007199254740992, so this checks that it stays an integer
    // throughout.
    EXPECT_EQ(full.instanceId, 9007199254740993);
    // 4294967298 is 2^32 + 2, which leaves 2.
    EXPECT_EQ(full.petTemplateId, 2) << "the low 32 bits";
    EXPECT_EQ(full.name, "Odin");
    EXPECT_EQ(full.rank, "SSS");
    EXPECT_EQ(full.rankId, 7);
    EXPECT_EQ(full.classId, 3);
    EXPECT_EQ(full.assetUrl, "/assets/pets/Valkyrie.pet.bin");
    EXPECT_EQ(full.iconAsset, "52332");
    EXPECT_EQ(full.quote, "Hi");

    // A claim result that nothing has filled must report no pet, no character and no replay, so
    // callers can test the flags before they look at the records.
    const SevenDayEventClaimResult none;
    EXPECT_FALSE(none.hasPet || none.hasCharacter || none.replayed);
    EXPECT_TRUE(none.rewards.empty());
    EXPECT_EQ(none.character.id, 0);
}

} // namespace
} // namespace qarn::network
