// Every registered feature dialog and scene walked as the hostile-profile table walks them, with the
// character's numbers at the int32 maximum, at 2^32+7 and as strings, and then with a sound
// character while every number of every reply it gets is the int32 maximum, the int64 maximum, -1,
// 2^32+7 or a string. Under UBSan (the sanitizer build) no arithmetic on them may overflow.
#include <cstdint>
#include <string>
#include <vector>

#include "HostileWalk.h"

namespace {

using qarn::test::FeatureKey;
using qarn::test::HostileNumber;
using qarn::test::HostileProfile;
using HostileNumberTable = qarn::test::HostileWalkTest;

// A 32-bit field keeps the low 32 bits of a wider number, a 64-bit one the number; a string is no
// number at all, so every field keeps its fallback.
TEST(HostileNumbers, TheReaderKeepsTheLow32BitsAndRefusesStringsAsNumbers)
{
    const std::vector<HostileProfile> profiles = qarn::test::hostileNumberProfiles(7);
    ASSERT_EQ(profiles.size(), 3u);
    for (const HostileProfile& p : profiles)
        EXPECT_TRUE(p.accepted) << p.name;
    const auto& int32Max = profiles[0].profile;
    EXPECT_EQ(int32Max.level, INT32_MAX);
    EXPECT_EQ(int32Max.inventories.at(0).maxSlots, INT32_MAX);
    EXPECT_EQ(int32Max.maxPet, 50);
    const auto& past32 = profiles[1].profile;
    EXPECT_EQ(past32.level, 7);
    EXPECT_EQ(past32.inventories.at(0).maxSlots, 7);
    EXPECT_EQ(past32.coins, (int64_t{1} << 32) + 7);
    EXPECT_EQ(past32.trialTower.sweepRemainingSeconds, (int64_t{1} << 32) + 7);
    const auto& strings = profiles[2].profile;
    EXPECT_EQ(strings.level, 1);
    EXPECT_EQ(strings.coins, 0);
    EXPECT_EQ(strings.inventories.at(0).maxSlots, 0);
}

// The reply rewriting itself: every integer at any depth becomes the value, the account id stays.
TEST(HostileNumbers, RepliesHaveEveryIntegerReplacedButTheAccount)
{
    const std::string reply = R"({"accountId":7,"a":1,"b":[2,{"c":3,"d":1.5,"e":"4"}],"f":true})";
    struct Case {
        HostileNumber kind;
        const char* want;
    };
    const Case cases[] = {
        {HostileNumber::Int32Max,
         R"({"accountId":7,"a":2147483647,"b":[2147483647,{"c":2147483647,"d":1.5,"e":"4"}],"f":true})"},
        {HostileNumber::Int64Max,
         R"({"accountId":7,"a":9223372036854775807,"b":[9223372036854775807,{"c":9223372036854775807,"d":1.5,"e":"4"}],"f":true})"},
        {HostileNumber::Negative, R"({"accountId":7,"a":-1,"b":[-1,{"c":-1,"d":1.5,"e":"4"}],"f":true})"},
        {HostileNumber::Past32Bits,
         R"({"accountId":7,"a":4294967303,"b":[4294967303,{"c":4294967303,"d":1.5,"e":"4"}],"f":true})"},
        {HostileNumber::WrongType, R"({"accountId":7,"a":"7","b":["7",{"c":"7","d":1.5,"e":"4"}],"f":true})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qarn::test::hostileReplyBody(reply, c.kind), c.want) << qarn::test::hostileNumberName(c.kind);
    EXPECT_EQ(qarn::test::hostileReplyBody("not json", HostileNumber::Negative), "not json");
}

TEST_P(HostileNumberTable, OpensWithTheCharactersNumbersAtEachEdge)
{
    const FeatureKey key = GetParam();
    int opened = 0;
    int taps = 0;
    for (const HostileProfile& hostile : qarn::test::hostileNumberProfiles(signedIn.accountId)) {
        SCOPED_TRACE(hostile.name);
        ASSERT_TRUE(hostile.accepted);
        opened += walk(key, asSignedIn(hostile), &taps) ? 1 : 0;
        if (HasFatalFailure())
            return;
    }
    RecordProperty("opened", opened);
    RecordProperty("taps", taps);
}

TEST_P(HostileNumberTable, TakesEveryReplyWithHostileNumbers)
{
    const FeatureKey key = GetParam();
    int opened = 0;
    int taps = 0;
    for (const HostileNumber kind : {HostileNumber::Int32Max, HostileNumber::Int64Max, HostileNumber::Negative,
                                     HostileNumber::Past32Bits, HostileNumber::WrongType}) {
        SCOPED_TRACE(qarn::test::hostileNumberName(kind));
        const qarn::test::HostileReplies replies(*transport, kind);
        opened += walk(key, signedIn, &taps) ? 1 : 0;
        if (HasFatalFailure())
            return;
    }
    RecordProperty("opened", opened);
    RecordProperty("taps", taps);
}

INSTANTIATE_TEST_SUITE_P(Registered, HostileNumberTable, ::testing::ValuesIn(qarn::test::registeredFeatureKeys()),
                         qarn::test::featureKeyName);

} // namespace
