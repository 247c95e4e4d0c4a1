/*
 * Checks how the client makes, reuses and refuses the ids that go with mutating requests. The
 * RequestIds tests move the fixture's clock by hand and read or seed the client's map of pending
 * ids, one id per operation key. An id there is the key plus the wall time in milliseconds, and
 * that time decides between reuse, refusal and replacement. The GuidRequestIds tests need no
 * client: they pass their own map to free functions that use UUIDs instead.
 */
#include "GatewayFixture.h"

using namespace gwtest;

using RequestIds = ClientTest;

TEST_F(RequestIds, TimedIdIsReusedForUnderTenMinutesThenRefused)
{
    std::string first;
    ASSERT_TRUE(client->prepareMutationRequestId("craft-42-9", "", &first));
    EXPECT_EQ(first, "craft-42-9-1700000000000");
    wallMs += 1000;
    std::string again;
    ASSERT_TRUE(client->prepareMutationRequestId("craft-42-9", "", &again));
    EXPECT_EQ(again, first);

    // Age counts from the stamp inside the id, not from its last use. The reuse at +1000 ms buys
    // no extra time: 599999 ms is still accepted and 600000 ms is refused.
    wallMs = 1700000000000 + 599999;
    EXPECT_EQ(client->getOrCreatePendingRequestId("craft-42-9", ""), first);
    wallMs = 1700000000000 + 600000;
    std::string refused = "untouched";
    EXPECT_FALSE(client->prepareMutationRequestId("craft-42-9", "", &refused));
    EXPECT_EQ(refused, "untouched");
    EXPECT_EQ(client->getOrCreatePendingRequestId("craft-42-9", ""), "");
    EXPECT_EQ(client->pendingRequestIds().at("craft-42-9"), first) << "the stale id stays until cleared";

    client->clearPendingRequestId("craft-42-9");
    EXPECT_EQ(client->getOrCreatePendingRequestId("craft-42-9", ""), "craft-42-9-1700000600000");
}

TEST_F(RequestIds, StampInTheFutureIsRefused)
{
    client->pendingRequestIds()["spin-1"] = "spin-1-1700000005000";
    std::string out;
    EXPECT_FALSE(client->prepareMutationRequestId("spin-1", "", &out));
    // An explicit id does not get past the refusal while the stale entry is stored.
    EXPECT_FALSE(client->prepareMutationRequestId("spin-1", "x", nullptr));
}

TEST_F(RequestIds, StoredIdsWithoutReadableTimeAreReplaced)
{
    // The time is read from the text after the key. Leading blanks and a plus sign are skipped and
    // reading stops at "tail", so the fifth case is 1 ms old and kept. Twenty nines do not fit in
    // 64 bits and count as unreadable, not as a future time.
    struct Case {
        const char* stored;
        bool replaced;
    } cases[] = {
        {"sweep-1-abc", true},
        {"sweep-1-", true},
        {"nodash", true},
        {"sweep-1-99999999999999999999", true},
        {"sweep-1- +1699999999999tail", false},
        {"", true},
    };
    for (const Case& c : cases) {
        client->pendingRequestIds()["sweep-1"] = c.stored;
        std::string out;
        ASSERT_TRUE(client->prepareMutationRequestId("sweep-1", "", &out)) << c.stored;
        EXPECT_EQ(out == "sweep-1-1700000000000", c.replaced) << c.stored << " -> " << out;
    }
}

TEST_F(RequestIds, ExplicitIdIsStoredAndLaterReplaced)
{
    std::string out;
    ASSERT_TRUE(client->prepareMutationRequestId("summon-3", "caller-given", &out));
    EXPECT_EQ(out, "caller-given");
    EXPECT_EQ(client->pendingRequestIds().at("summon-3"), "caller-given");
    // "caller-given" holds no readable time, so a call without an explicit id makes a fresh one.
    ASSERT_TRUE(client->prepareMutationRequestId("summon-3", "", &out));
    EXPECT_EQ(out, "summon-3-1700000000000");
}

// Any version digit and either letter case pass. The fourth text has the right length of 36 but a
// misplaced dash.
TEST(GuidRequestIds, AcceptsAnyUuidShapeButNotZero)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"123e4567-e89b-42d3-a456-426614174000", true},  {"123E4567-E89B-12D3-A456-426614174000", true},
        {"00000000-0000-0000-0000-000000000000", false}, {"123e4567e-89b-42d3-a456-426614174000", false},
        {"123e4567-e89b-42d3-a456-42661417400", false},  {"123e4567-e89b-42d3-a456-42661417400g", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qarn::network::isGuidRequestId(c.text), c.valid) << c.text;
}

TEST(GuidRequestIds, MadeOnceKeptAndReplacedByAGivenId)
{
    qarn::network::PendingRequestIds ids;
    const std::string made = qarn::network::guidMutationRequestId(ids, "activity-guid:1", "");
    ASSERT_EQ(made.size(), 36u);
    // Index 14 holds the UUID version digit and index 19 the variant digit.
    EXPECT_EQ(made[14], '4');
    EXPECT_NE(std::string("89ab").find(made[19]), std::string::npos);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef-"), std::string::npos);
    EXPECT_EQ(qarn::network::guidMutationRequestId(ids, "activity-guid:1", ""), made);
    EXPECT_NE(qarn::network::guidMutationRequestId(ids, "activity-guid:2", ""), made);

    const std::string given = "123e4567-e89b-42d3-a456-426614174000";
    EXPECT_EQ(qarn::network::guidMutationRequestId(ids, "activity-guid:1", given), given);
    EXPECT_EQ(ids.at("activity-guid:1"), given);
    // A malformed given id yields an empty string and leaves the stored id alone.
    EXPECT_EQ(qarn::network::guidMutationRequestId(ids, "activity-guid:1", "bad"), "");
    EXPECT_EQ(ids.at("activity-guid:1"), given);

    ids["wallet:1"] = "not-a-uuid";
    EXPECT_TRUE(qarn::network::isGuidRequestId(qarn::network::guidMutationRequestId(ids, "wallet:1", "")));
}
