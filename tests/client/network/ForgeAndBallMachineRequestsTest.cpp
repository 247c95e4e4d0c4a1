// The forge, fragment composition and ball machine operations on the scripted transport: the
// machine payload, reply validation, the time-stamped ids of crafts and draws, and when each reply
// commits or refreshes the character.
#include "GatewayFixture.h"

using namespace gwtest;

namespace {

// A state the reader accepts. The superPityCount of 30 is the value the tests look for to tell
// that it was really read, since a refused state shows 0 there.
const std::string kForgeState = R"({"basicTotalCrafts":0,"advancedTotalCrafts":0,"advancedSinceS":0,
  "superTotalCrafts":0,"superSinceSss":0,"advancedPityCount":10,"superPityCount":30,"basicItemTemplateId":1070,
  "basicSingleCost":1,"basicTenCost":10,"advancedSingleCost":100,"advancedTenCost":900,"superItemTemplateId":1071,
  "superSingleCost":1,"superTenCost":10})";

// Builds a JSON array holding the same entry count times. The default entry is one the client
// accepts, so a test that needs a bad reward passes its own.
std::string rewards(int count, const std::string& one = R"({"itemTemplateId":3101,"iconId":3101,"rankId":4})")
{
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + one;
    return out + "]";
}

// The stated count and the number of rewards are separate arguments so that they can disagree, for
// example a reply that claims ten and carries nine. The extra text has to begin with its own
// comma.
std::string craftReply(int count, int rewardCount, const std::string& extra = "")
{
    return R"({"success":true,"count":)" + std::to_string(count) + R"(,"usedFreeCraft":true,"state":)" + kForgeState +
        R"(,"rewards":)" + rewards(rewardCount) + extra + "}";
}

const std::string kPet = R"({"instanceId":91,"petTemplateId":51230,"name":"Zizerav"})";

// Carries a single pet and no character, unless the caller adds one through extra, which again
// begins with a comma.
std::string spinReply(const std::string& extra = "")
{
    return R"({"machineId":"premium","count":1,"state":{"premiumTotalSpins":1},"rewards":[)" + kPet + "]" + extra + "}";
}

// Starts with a session at level 9. The replies carry other levels, such as 12 or 15, so the
// session's level tells whether a character was committed.
class MachineRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", characterAtLevel(9));
    }
    // Reads the latest post, so it has to be called before a profile refresh or another request
    // goes out.
    std::string sentRequestId() const { return payloadMember(transport->posted.back().payload(), "requestId"); }
    // Counts posts to one address whether or not they were answered, which is how the tests show
    // that a request was held back.
    size_t sent(const std::string& address) const
    {
        return std::count_if(transport->posted.begin(), transport->posted.end(),
                             [&](const Posted& p) { return p.address() == address; });
    }
};

// Checks which optional members the machine payload writes. The token contains a quote, so the
// expected strings also show that it is escaped.
TEST(MachinePayloads, MachineAndComposePayloads)
{
    // Without a machine id the count is left out too, as in the row with 5. An empty machine id is
    // still an id, so it is written together with its count. An empty request id is omitted.
    struct Row {
        std::optional<std::string> machineId;
        int32_t count;
        std::string requestId;
        std::string expected;
    } rows[] = {
        {std::nullopt, 0, "", R"({"accountId":42,"accessToken":"t\"k"})"},
        {std::nullopt, 5, "r-1", R"({"accountId":42,"accessToken":"t\"k","requestId":"r-1"})"},
        {std::string("premium"), 10, "", R"({"accountId":42,"accessToken":"t\"k","machineId":"premium","count":10})"},
        {std::string(""), 1, "spin-1",
         R"({"accountId":42,"accessToken":"t\"k","machineId":"","count":1,"requestId":"spin-1"})"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(serializeBallMachinePayload(42, "t\"k", row.machineId, row.count, row.requestId), row.expected);
    // This account id is 2^53 + 1, the first whole number a double cannot hold, so the test fails
    // if the id passes through one on its way to the payload.
    EXPECT_EQ(serializeEquipmentFragmentComposePayload(9007199254740993, "tok", 310101),
              R"({"accountId":9007199254740993,"accessToken":"tok","fragmentTemplateId":310101})");
}

TEST_F(MachineRequests, StatesOfTheForgeAndTheBallMachine)
{
    // The zero pity row edits the valid state: it finds the 10 that stands before superPityCount,
    // which is the value of advancedPityCount, and replaces its two characters with 0. The rest of
    // the state stays acceptable, so that zero alone causes the refusal.
    struct Row {
        const char* name;
        bool forge;
        int64_t status;
        std::string body;
        bool ok;
        const char* code;
        const char* message;
    } rows[] = {
        {"forge state", true, 200, "{\"state\":" + kForgeState + "}", true, "", ""},
        {"forge, empty body", true, 200, "{}", false, "", "Phản hồi trạng thái chế tạo không hợp lệ."},
        {"forge, zero pity", true, 200,
         "{\"state\":" + std::string(kForgeState).replace(kForgeState.find("10,\"superPityCount\""), 2, "0") + "}",
         false, "", "Phản hồi trạng thái chế tạo không hợp lệ."},
        {"forge refused", true, 500, R"({"code":"SERVER_ERROR"})", false, "SERVER_ERROR", ""},
        {"ball, empty state", false, 200, R"({"state":{}})", true, "", ""},
        {"ball, no state", false, 200, R"({"premiumPityCount":3})", false, "",
         "Phản hồi trạng thái máy quay không hợp lệ."},
        {"ball, not JSON", false, 200, "x", false, "", "Phản hồi trạng thái máy quay không hợp lệ."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Set by the shared check and tested after the reply, so a callback that never runs is
        // noticed.
        bool called = false;
        auto check = [&](bool ok, const ApiError& e) {
            called = true;
            EXPECT_EQ(ok, row.ok);
            EXPECT_EQ(e.code, row.code);
            EXPECT_EQ(e.message, row.message);
        };
        if (row.forge)
            client->getEquipmentForgeState(42, [&](bool ok, const EquipmentForgeState& s, const ApiError& e) {
                check(ok, e);
                // A refused state reaches the callback blank, not half read.
                EXPECT_EQ(s.superPityCount, row.ok ? 30 : 0);
            });
        else
            client->getBallMachineState(42, [&](bool ok, const BallMachineState& s, const ApiError& e) {
                check(ok, e);
                // Both limits are 10 in every row, even where the call fails. An empty state
                // object is accepted and gives these defaults, and the premiumPityCount of 3 that
                // lies outside a state object is ignored.
                EXPECT_EQ(s.premiumPityCount, 10);
                EXPECT_EQ(s.legendPityCount, 10);
            });
        EXPECT_EQ(transport->posted.back().address(), row.forge ? "equipment-forge.state" : "ball-machine.state");
        EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1"})");
        transport->replyNext(row.status, row.body);
        EXPECT_TRUE(called);
    }
}

// A craft reply has to match its request: the stated count equals the requested one, there are as
// many rewards as that, and the state and the rewards can be read. One bad reward refuses the
// whole reply.
TEST_F(MachineRequests, CraftCountAndRewardValidation)
{
    const std::string bad = R"({"itemTemplateId":3101,"iconId":3101,"rankId":4})";
    // A reward without a rankId is refused just like one with rank 8, and so is an icon id of 0.
    // The two accepted rows bring a character at level 12, which separates them from the session's
    // 9.
    struct Row {
        const char* name;
        int32_t count;
        std::string body;
        bool ok;
    } rows[] = {
        {"one of one", 1, craftReply(1, 1, ",\"character\":" + characterAtLevel(12)), true},
        {"ten of ten", 10, craftReply(10, 10, ",\"character\":" + characterAtLevel(12)), true},
        {"count 10 for a request of 1", 1, craftReply(10, 1), false},
        {"nine rewards for ten", 10, craftReply(10, 9), false},
        {"no count", 1, R"({"success":true,"state":)" + kForgeState + R"(,"rewards":)" + rewards(1) + "}", false},
        {"not a success", 1,
         R"({"success":false,"count":1,"state":)" + kForgeState + R"(,"rewards":)" + rewards(1) + "}", false},
        {"state refused", 1, R"({"success":true,"count":1,"state":{},"rewards":)" + rewards(1) + "}", false},
        {"rewards not an array", 1,
         R"({"success":true,"count":1,"state":)" + kForgeState + R"(,"rewards":{"itemTemplateId":1}})", false},
        {"rank 8", 1,
         R"({"success":true,"count":1,"state":)" + kForgeState + R"(,"rewards":)" +
             rewards(1, R"({"itemTemplateId":3101,"iconId":3101,"rankId":8})") + "}",
         false},
        {"rank 0", 1,
         R"({"success":true,"count":1,"state":)" + kForgeState + R"(,"rewards":)" +
             rewards(1, R"({"itemTemplateId":3101,"iconId":3101})") + "}",
         false},
        {"icon 0", 1,
         R"({"success":true,"count":1,"state":)" + kForgeState + R"(,"rewards":)" +
             rewards(1, R"({"itemTemplateId":3101,"iconId":0,"rankId":4})") + "}",
         false},
        {"reward not an object", 1, R"({"success":true,"count":1,"state":)" + kForgeState + R"(,"rewards":[3]})",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Restores level 9, since the accepted rows leave the session at 12.
        loginAs(42, "tok-1", characterAtLevel(9));
        int calls = 0;
        bool ok = false;
        EquipmentForgeCraftResult result;
        ApiError error;
        client->craftEquipment(42, "advanced", row.count,
                               [&](bool r, const EquipmentForgeCraftResult& c, const ApiError& e) {
                                   ++calls;
                                   ok = r;
                                   result = c;
                                   error = e;
                               });
        EXPECT_EQ(transport->posted.back().address(), "equipment-forge.craft");
        // The request id is made of the account, the tier, the count and the wall clock, for
        // example craft-42-advanced-10- followed by the milliseconds.
        EXPECT_EQ(transport->posted.back().payload(),
                  R"({"accountId":42,"accessToken":"tok-1","machineId":"advanced","count":)" +
                      std::to_string(row.count) + R"(,"requestId":"craft-42-advanced-)" + std::to_string(row.count) +
                      "-" + std::to_string(wallMs) + "\"}");
        // The status is 200 for each row, so a refusal comes from the body. That is also why the
        // error has a message but no code.
        transport->replyNext(200, row.body);
        EXPECT_EQ(transport->unanswered(), 0u) << "no refresh after a reply with its character or an invalid one";
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.message, row.ok ? "" : "Phản hồi chế tạo không hợp lệ. Hãy tải lại kho trước khi thử tiếp.");
        EXPECT_TRUE(error.code.empty());
        EXPECT_EQ(client->session().profile.level, row.ok ? 12 : 9);
        if (row.ok) {
            EXPECT_EQ(result.count, row.count);
            EXPECT_EQ(result.rewards.size(), static_cast<size_t>(row.count));
            EXPECT_TRUE(result.usedFreeCraft);
            EXPECT_TRUE(result.hasCharacter);
            EXPECT_EQ(result.state.superPityCount, 30);
        }
        // Moves the clock so that the next row's id differs from this one even when tier and count
        // are the same.
        wallMs += 1;
    }
}

// A craft whose reply lacks a readable character holds its answer back until a profile refresh has
// ended. The craft itself has already succeeded, so the outcome of the refresh decides only
// whether the result has a character.
TEST_F(MachineRequests, ACraftWithoutItsCharacterRefreshesThenAnswers)
{
    for (int refresh : {200, 503}) {
        SCOPED_TRACE(refresh);
        loginAs(42, "tok-1", characterAtLevel(9));
        int calls = 0;
        EquipmentForgeCraftResult result;
        ApiError error;
        client->craftEquipment(42, "basic", 1, [&](bool ok, const EquipmentForgeCraftResult& c, const ApiError& e) {
            ++calls;
            EXPECT_TRUE(ok) << "a failed refresh is not the craft's failure";
            result = c;
            error = e;
        });
        // An object with nothing but an id is not a readable character, and the client treats it
        // as if none had been sent.
        transport->replyNext(200, craftReply(1, 1, R"(,"character":{"id":7})"));
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(transport->posted.back().address(), "character.profile");
        transport->replyNext(refresh, refresh == 200 ? characterAtLevel(13) : R"({"code":"SERVER_BUSY"})");
        ASSERT_EQ(calls, 1);
        // The error stays empty after the 503 as well, so SERVER_BUSY from the refresh is not
        // passed on to the caller.
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(result.hasCharacter, refresh == 200);
        EXPECT_EQ(result.character.level, refresh == 200 ? 13 : CharacterProfile().level);
        // In the failing run the id is 0 and not the 7 from the reply, which shows that no part of
        // the unreadable character was copied into the result.
        EXPECT_EQ(result.character.id, refresh == 200 ? 7 : 0) << "the unreadable character is not kept";
        EXPECT_EQ(result.rewards.size(), 1u);
        wallMs += 1;
    }
}

// Follows one id through its life: a reply that leaves the outcome open keeps it, a success
// settles it, and one kept too long is replaced only after the character has been fetched again.
TEST_F(MachineRequests, CraftIdsAreKeptPerTierAndCountAndExpireWithAResync)
{
    client->craftEquipment(42, "advanced", 10, nullptr);
    const std::string id = "craft-42-advanced-10-" + std::to_string(wallMs);
    EXPECT_EQ(sentRequestId(), id);
    // A 504 does not tell whether the craft took place, so the id stays pending. The repeat five
    // seconds later sends it unchanged instead of taking a new one from the moved clock.
    transport->replyNext(504, "");
    wallMs += 5000;
    client->craftEquipment(42, "advanced", 10, nullptr);
    EXPECT_EQ(sentRequestId(), id);
    transport->replyNext(200, craftReply(10, 10, ",\"character\":" + characterAtLevel(9)));
    client->craftEquipment(42, "advanced", 10, nullptr);
    EXPECT_EQ(sentRequestId(), "craft-42-advanced-10-" + std::to_string(wallMs)) << "a success settles the id";
    // The connection is lost this time, so the third craft's id is left pending for the expiry
    // below.
    transport->replyNext(0, "");

    // Eleven minutes put the pending id past its lifetime.
    wallMs += 11 * 60 * 1000;
    ApiError error;
    client->craftEquipment(42, "advanced", 10, [&](bool ok, const EquipmentForgeCraftResult&, const ApiError& e) {
        EXPECT_FALSE(ok);
        error = e;
    });
    // The three are the earlier crafts. This call posted a profile refresh in place of a fourth.
    EXPECT_EQ(sent("equipment-forge.craft"), 3u) << "an expired id is not sent";
    // Answers that refresh. Although it succeeds, the caller gets a failure with status 410,
    // because the outcome of the old craft is still unknown.
    transport->replyNext(200, characterAtLevel(9));
    EXPECT_EQ(error.httpStatus, 410);
    EXPECT_EQ(error.code, "MUTATION_EXPIRED_RESYNCED");
    EXPECT_EQ(error.message,
              "Giao dịch chế tạo trước đã hết thời gian chờ xác nhận. Dữ liệu nhân vật đã được đồng bộ lại từ máy "
              "chủ. Vui lòng kiểm tra lại túi đồ/số dư trước khi chế tạo tiếp.");
    // The resynchronisation has cleared the old id, so this craft is sent with one from the
    // current clock.
    client->craftEquipment(42, "advanced", 10, nullptr);
    EXPECT_EQ(sentRequestId(), "craft-42-advanced-10-" + std::to_string(wallMs));
    transport->replyNext(503, "");
}

// A valid composition reply is followed by a profile refresh before the caller hears of it; an
// invalid one is answered straight away. The payload has no request id.
TEST_F(MachineRequests, CompositionChecksTheFragmentAndAlwaysRefreshes)
{
    const std::string equipment = R"("equipment":{"itemTemplateId":305,"iconId":305,"rankId":4})";
    // The fragment id has to stand at the top level of the reply and equal the requested 30500.
    // The same number inside the equipment object does not count, and at least one fragment must
    // have been consumed.
    struct Row {
        const char* name;
        std::string body;
        bool ok;
    } rows[] = {
        {"valid", R"({"success":true,"fragmentTemplateId":30500,"fragmentsConsumed":20,)" + equipment + "}", true},
        {"another fragment", R"({"success":true,"fragmentTemplateId":30501,"fragmentsConsumed":20,)" + equipment + "}",
         false},
        {"fragment inside the equipment only",
         R"({"success":true,"fragmentsConsumed":20,"equipment":{"fragmentTemplateId":30500,"itemTemplateId":305,)"
         R"("iconId":305,"rankId":4}})",
         false},
        {"nothing consumed", R"({"success":true,"fragmentTemplateId":30500,"fragmentsConsumed":0,)" + equipment + "}",
         false},
        {"not a success", R"({"fragmentTemplateId":30500,"fragmentsConsumed":20,)" + equipment + "}", false},
        {"rank 8",
         R"({"success":true,"fragmentTemplateId":30500,"fragmentsConsumed":20,"equipment":{"itemTemplateId":305,)"
         R"("iconId":305,"rankId":8}})",
         false},
        {"no equipment", R"({"success":true,"fragmentTemplateId":30500,"fragmentsConsumed":20})", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        bool ok = false;
        ApiError error;
        client->composeEquipmentFragment(42, 30500,
                                         [&](bool r, const EquipmentFragmentComposeResult&, const ApiError& e) {
                                             ++calls;
                                             ok = r;
                                             error = e;
                                         });
        EXPECT_EQ(transport->posted.back().address(), "equipment-fragment.compose");
        EXPECT_EQ(transport->posted.back().payload(),
                  R"({"accountId":42,"accessToken":"tok-1","fragmentTemplateId":30500})");
        transport->replyNext(200, row.body);
        // Only the valid row has a refresh to answer. The check for unanswered requests below
        // shows that the others posted none.
        if (row.ok) {
            EXPECT_EQ(calls, 0);
            transport->replyNext(200, characterAtLevel(9));
        }
        EXPECT_EQ(transport->unanswered(), 0u);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.message, row.ok ? "" : "Phản hồi chế tạo không hợp lệ. Hãy tải lại kho trước khi thử tiếp.");
    }
}

// The reply's character, at level 12, is only a fallback for the result. After a good refresh both
// the result and the session show 13; after a failed one the result keeps 12 and the session stays
// at 9.
TEST_F(MachineRequests, ACompositionsOwnCharacterIsNotCommittedTheRefreshedOneIsTheAnswer)
{
    const std::string body = R"({"success":true,"fragmentTemplateId":30500,"fragmentsConsumed":20,)"
                             R"("equipment":{"itemTemplateId":305,"iconId":305,"rankId":4},"character":)" +
        characterAtLevel(12) + "}";
    for (int refresh : {200, 503}) {
        SCOPED_TRACE(refresh);
        loginAs(42, "tok-1", characterAtLevel(9));
        EquipmentFragmentComposeResult result;
        bool ok = false;
        client->composeEquipmentFragment(42, 30500,
                                         [&](bool r, const EquipmentFragmentComposeResult& c, const ApiError&) {
                                             ok = r;
                                             result = c;
                                         });
        transport->replyNext(200, body);
        EXPECT_EQ(client->session().profile.level, 9) << "not committed from the reply";
        ASSERT_EQ(transport->posted.back().address(), "character.profile");
        // The failed refresh does not turn the composition into a failure, as its reply was
        // already accepted.
        transport->replyNext(refresh, refresh == 200 ? characterAtLevel(13) : R"({"code":"SERVER_BUSY"})");
        EXPECT_TRUE(ok);
        EXPECT_TRUE(result.hasCharacter);
        EXPECT_EQ(result.character.level, refresh == 200 ? 13 : 12);
        EXPECT_EQ(client->session().profile.level, refresh == 200 ? 13 : 9);
        EXPECT_EQ(result.fragmentsConsumed, 20);
        EXPECT_EQ(result.equipment.itemTemplateId, 305);
    }
}

// The pending id belongs to the account, machine and count together. Failures that leave the
// outcome open keep it, while the pool-empty refusal is a definite answer and frees it.
TEST_F(MachineRequests, DrawIdsArePerMachineAndCountAndAPoolEmptyRefusalSettlesThem)
{
    client->spinBallMachine(42, "premium", 10, nullptr);
    const std::string id = "spin-42-premium-10-" + std::to_string(wallMs);
    EXPECT_EQ(transport->posted.back().payload(),
              R"({"accountId":42,"accessToken":"tok-1","machineId":"premium","count":10,"requestId":")" + id + "\"}");
    transport->replyNext(0, "");
    wallMs += 1000;
    client->spinBallMachine(42, "premium", 10, nullptr);
    EXPECT_EQ(sentRequestId(), id) << "repeated after a connection error";
    transport->replyNext(503, "");
    // A single draw gets an id of its own and leaves the one pending for ten draws alone, which
    // the next call for ten sends again.
    client->spinBallMachine(42, "premium", 1, nullptr);
    EXPECT_EQ(sentRequestId(), "spin-42-premium-1-" + std::to_string(wallMs)) << "one draw is another key";
    transport->replyNext(503, "");
    client->spinBallMachine(42, "premium", 10, nullptr);
    EXPECT_EQ(sentRequestId(), id) << "a failure without a code keeps the id";

    bool ok = true;
    ApiError error;
    BallMachineSpinResult result;
    // A marker that the callback must overwrite: finding it empty afterwards proves that a refused
    // draw hands over a blank result.
    result.machineId = "untouched";
    // This refusal answers the draw posted before it, the one with the null callback. The call
    // below therefore starts with no pending id.
    transport->replyNext(409, R"({"code":"BALL_MACHINE_POOL_EMPTY"})");
    client->spinBallMachine(42, "premium", 10, [&](bool r, const BallMachineSpinResult& s, const ApiError& e) {
        ok = r;
        result = s;
        error = e;
    });
    // The new id can differ only because the clock moved by 1000 ms after the first one was made.
    EXPECT_NE(sentRequestId(), id) << "the refusal settled the id";
    EXPECT_EQ(sentRequestId(), "spin-42-premium-10-" + std::to_string(wallMs));
    transport->replyNext(409, R"({"code":"BALL_MACHINE_POOL_EMPTY"})");
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.httpStatus, 409);
    EXPECT_EQ(error.code, "BALL_MACHINE_POOL_EMPTY");
    EXPECT_TRUE(error.message.empty()) << "passed on unchanged";
    EXPECT_TRUE(result.machineId.empty());
    // Pending ids are stored under a key without the time at its end, so the lookup leaves the
    // milliseconds out.
    EXPECT_EQ(client->pendingRequestIds().count("spin-42-premium-10"), 0u);
}

// Unlike a craft, a draw without its character answers the caller immediately, with hasCharacter
// false. The refresh still goes out, but its result reaches only the session.
TEST_F(MachineRequests, ADrawWithoutItsCharacterAnswersAtOnceAndRefreshesBehindIt)
{
    int calls = 0;
    BallMachineSpinResult result;
    client->spinBallMachine(42, "premium", 1, [&](bool ok, const BallMachineSpinResult& s, const ApiError& e) {
        ++calls;
        EXPECT_TRUE(ok);
        EXPECT_TRUE(e.empty());
        result = s;
    });
    transport->replyNext(200, spinReply());
    EXPECT_EQ(calls, 1) << "the caller does not wait for the refresh";
    EXPECT_FALSE(result.hasCharacter);
    ASSERT_EQ(result.rewards.size(), 1u);
    EXPECT_EQ(result.state.premiumTotalSpins, 1);
    // The one open request is the background refresh.
    ASSERT_EQ(transport->unanswered(), 1u);
    EXPECT_EQ(transport->posted.back().address(), "character.profile");
    transport->replyNext(200, characterAtLevel(15));
    // Still one call: the end of the refresh must not answer the caller a second time.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client->session().profile.level, 15) << "the refresh commits on its own";

    // An unreadable character is the same; a readable one is committed and nothing is refreshed.
    client->spinBallMachine(42, "premium", 1, nullptr);
    transport->replyNext(200, spinReply(R"(,"character":{"id":7})"));
    EXPECT_EQ(transport->posted.back().address(), "character.profile");
    // The background refresh fails here, and the next draw goes out as usual.
    transport->replyNext(503, "");
    client->spinBallMachine(42, "premium", 1, nullptr);
    transport->replyNext(200, spinReply(",\"character\":" + characterAtLevel(16)));
    EXPECT_EQ(transport->unanswered(), 0u);
    EXPECT_EQ(client->session().profile.level, 16);
}

// Both replies contain a readable character at level 12, yet the session must stay at 9. A draw
// that cannot be read commits none of its parts and does not start a refresh either.
TEST_F(MachineRequests, UnreadableDrawsCommitNothing)
{
    struct Row {
        const char* name;
        std::string body;
        const char* message;
    } rows[] = {
        {"empty rewards", R"({"state":{},"rewards":[],"character":)" + characterAtLevel(12) + "}",
         "Máy chủ không trả về T.linh."},
        {"no state", R"({"rewards":[)" + kPet + R"(],"character":)" + characterAtLevel(12) + "}",
         "Phản hồi quay bóng không hợp lệ."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool ok = true;
        ApiError error;
        client->spinBallMachine(42, "basic", 1, [&](bool r, const BallMachineSpinResult&, const ApiError& e) {
            ok = r;
            error = e;
        });
        transport->replyNext(200, row.body);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.message, row.message);
        EXPECT_TRUE(error.code.empty());
        // Status 0 and an empty code mark an error the client raised while reading, as opposed to
        // one the server sent.
        EXPECT_EQ(error.httpStatus, 0);
        EXPECT_EQ(transport->unanswered(), 0u);
        EXPECT_EQ(client->session().profile.level, 9);
        EXPECT_EQ(client->pendingRequestIds().count("spin-42-basic-1"), 0u) << "a reply is a definite answer";
    }
}

TEST_F(MachineRequests, AnExpiredDrawIdResynchronises)
{
    client->spinBallMachine(42, "legend", 1, nullptr);
    transport->replyNext(504, "");
    // Exactly ten minutes is already too old, so the limit itself counts as expired.
    wallMs += 10 * 60 * 1000;
    ApiError error;
    client->spinBallMachine(42, "legend", 1, [&](bool, const BallMachineSpinResult&, const ApiError& e) { error = e; });
    // Still the first draw alone: the second call refreshed the character instead of sending the
    // expired id.
    EXPECT_EQ(sent("ball-machine.spin"), 1u);
    transport->replyNext(200, characterAtLevel(9));
    EXPECT_EQ(error.httpStatus, 410);
    EXPECT_EQ(error.code, "MUTATION_EXPIRED_RESYNCED");
    EXPECT_EQ(error.message,
              "Giao dịch quay bóng trước đã hết thời gian chờ xác nhận. Dữ liệu nhân vật đã được đồng bộ lại từ máy "
              "chủ. Vui lòng kiểm tra lại túi đồ/số dư trước khi quay tiếp.");
}

} // namespace
