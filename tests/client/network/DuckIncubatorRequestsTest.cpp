// The duck incubator on the scripted transport: the hatch and fuse payloads, the rules and result
// readers, and what a hatch or fuse answers when its reply carries no character and the refresh
// that follows fails.
#include "GatewayFixture.h"

using namespace gwtest;

namespace {

// Whole strings are compared, so the order of the members and the absence of an optional one are
// checked along with the values.
TEST(DuckIncubatorPayloads, HatchAndFusePayloads)
{
    // The value in expected is the coin cost handed to the builder. For a hatch or a single card,
    // -1 leaves expectedCoinCost out while 0 is written. A batch writes the cost even when it is
    // -1, and an empty card list leaves it out even when it is 900.
    struct Row {
        const char* name;
        bool hatch;
        std::vector<int64_t> petIds;
        std::vector<int32_t> cards;
        int64_t expected;
        std::string payload;
    } rows[] = {
        {"hatch without expectation", true, {5, 9}, {}, -1, R"({"accountId":42,"accessToken":"t","petIds":[5,9]})"},
        {"hatch expecting 0",
         true,
         {5},
         {},
         0,
         R"({"accountId":42,"accessToken":"t","petIds":[5],"expectedCoinCost":0})"},
        {"hatch of nothing",
         true,
         {},
         {},
         300,
         R"({"accountId":42,"accessToken":"t","petIds":[],"expectedCoinCost":300})"},
        {"one card with a stated cost",
         false,
         {},
         {7003},
         900,
         R"({"accountId":42,"accessToken":"t","cardTemplateId":7003,"expectedCoinCost":900})"},
        {"one card without a stated cost",
         false,
         {},
         {7003},
         -1,
         R"({"accountId":42,"accessToken":"t","cardTemplateId":7003})"},
        {"a batch of two",
         false,
         {},
         {7003, 7003},
         900,
         R"({"accountId":42,"accessToken":"t","cardTemplateId":0,"cardTemplateIds":[7003,7003],"expectedCoinCost":900})"},
        {"a batch keeps a negative cost",
         false,
         {},
         {7001, 7002},
         -1,
         R"({"accountId":42,"accessToken":"t","cardTemplateId":0,"cardTemplateIds":[7001,7002],"expectedCoinCost":-1})"},
        {"an empty list", false, {}, {}, 900, R"({"accountId":42,"accessToken":"t","cardTemplateId":0})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.hatch) {
            EXPECT_EQ(serializeDuckIncubatorHatchPayload(42, "t", row.petIds, row.expected), row.payload);
        } else {
            // One card travels as the template id with an empty list; otherwise the id is 0 and
            // the list is passed. An empty list therefore gives cardTemplateId 0 and no
            // cardTemplateIds member.
            const bool single = row.cards.size() == 1;
            EXPECT_EQ(serializeDuckIncubatorFusePayload(42, "t", single ? row.cards[0] : 0,
                                                        single ? std::vector<int32_t>() : row.cards, row.expected),
                      row.payload);
        }
    }
}

// Logs in as account 42 with the token tok-1, which is why both values appear in the payloads the
// tests expect.
class DuckRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", characterJson(CharacterSpec()));
    }
};

TEST_F(DuckRequests, FuseOverloadsSendWhatTheBuilderWrites)
{
    client->fuseDuckCards(42, 7003, nullptr);
    EXPECT_EQ(transport->posted.back().address(), "duck-incubator.fuse");
    // Kept in a variable because back() refers to the next post once another request goes out.
    const std::string one = transport->posted.back().payload();
    transport->replyNext(500, "{}");
    // A list with one card goes out in the single-card form, without cardTemplateIds, so both
    // overloads agree on the wire.
    client->fuseDuckCards(42, std::vector<int32_t>{7003}, 900, nullptr);
    EXPECT_EQ(transport->posted.back().payload(),
              R"({"accountId":42,"accessToken":"tok-1","cardTemplateId":7003,"expectedCoinCost":900})")
        << "a single card sent with the price the player confirmed";
    EXPECT_EQ(one, R"({"accountId":42,"accessToken":"tok-1","cardTemplateId":7003})");
    transport->replyNext(500, "{}");
    // The -1 means no stated cost, so the payload ends after petIds. The null callback shows that
    // a caller may ignore the answer.
    client->hatchDuckCard(42, {11, 12}, nullptr, -1);
    EXPECT_EQ(transport->posted.back().address(), "duck-incubator.hatch");
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1","petIds":[11,12]})");
    transport->replyNext(500, "{}");
}

// Left without its closing brace on purpose: the rows append further members and then close the
// object themselves.
const std::string kHatch = R"({"operation":"hatch","rank":"B","coinCost":400,"rewardItemTemplateId":7003,)"
                           R"("rewardIconId":7003,"rewardQuantity":1)";

// Covers what a hatch answers depending on the character in its reply. A readable one is committed
// at once, a missing one is fetched by a profile refresh first, and an unreadable one fails the
// call without a refresh.
TEST_F(DuckRequests, RepliesAndTheirProfileUpdate)
{
    CharacterSpec later;
    later.level = 30;
    const std::string rewards = R"(,"rewards":[{"templateId":7003,"quantity":1,"name":"Thẻ Vịt B"}])";
    // In a row, refreshStatus 0 with refreshes set stands for a lost connection, and the message
    // "*" accepts any non-empty text. A committedLevel of 30 means the new character reached the
    // session; 9 is the level from the login, so it means nothing was committed.
    struct Row {
        const char* name;
        std::string body;
        bool refreshes;
        int64_t refreshStatus;
        std::string refreshBody;
        bool ok;
        const char* code;
        const char* message;
        int committedLevel;
    } rows[] = {
        {"character committed", kHatch + rewards + ",\"character\":" + characterJson(later) + "}", false, 0, "", true,
         "", "", 30},
        {"no character, refresh works", kHatch + rewards + "}", true, 200, characterJson(later), true, "", "", 30},
        {"no character, refresh fails, items granted", kHatch + rewards + "}", true, 0, "", true, "CONNECTION_ERROR",
         "", 9},
        {"no character, refresh fails, nothing listed", kHatch + "}", true, 0, "", false, "CONNECTION_ERROR", "", 9},
        {"unreadable character", kHatch + R"(,"character":{"id":"x"}})", false, 0, "", false, "", "*", 9},
        {"no card", R"({"operation":"hatch","rewardItemTemplateId":7003,"rewardQuantity":0})", false, 0, "", false, "",
         "May chu khong tra ve the Vit thanh pham.", 9},
        {"bad reward entry", kHatch + R"(,"rewards":[{"templateId":7003,"quantity":0}]})", false, 0, "", false, "",
         "Phan hoi ap the Vit khong hop le.", 9},
        {"not JSON", "nope", false, 0, "", false, "", "Phan hoi ap the Vit khong hop le.", 9},
        {"refused", R"({"code":"INSUFFICIENT_COINS"})", false, 0, "", false, "INSUFFICIENT_COINS", "", 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Logging in again puts the session back to level 9. Without it, the 30 committed by the
        // first row would still be there for the rows that expect no commit.
        loginAs(42, "tok-1", characterJson(CharacterSpec()));
        int calls = 0;
        bool ok = false;
        DuckIncubatorMutationResult result;
        ApiError error;
        client->hatchDuckCard(
            42, {3},
            [&](bool r, const DuckIncubatorMutationResult& value, const ApiError& e) {
                ++calls;
                ok = r;
                result = value;
                error = e;
            },
            -1);
        // Only the refused row gets an error status. The others answer 200, so their failures come
        // from reading the body.
        transport->replyNext(std::string(row.code) == "INSUFFICIENT_COINS" ? 409 : 200, row.body);
        // When the refresh fails, the reward list decides the outcome: with granted items listed
        // the hatch still counts as done and carries CONNECTION_ERROR beside ok, while with
        // nothing listed it fails with the same code.
        if (row.refreshes) {
            ASSERT_EQ(calls, 0) << "the callback waits for the refresh";
            EXPECT_EQ(transport->posted.back().address(), "character.profile");
            if (row.refreshStatus == 0) {
                GatewayHttpResponse lost; // the connection broke: no HTTP status
                lost.present = true;
                lost.errorText = "connection reset";
                transport->answer(transport->posted.size() - 1, lost);
            } else {
                transport->replyNext(row.refreshStatus, row.refreshBody);
            }
        }
        // For rows with no refresh expected, this also proves that no profile request was posted.
        EXPECT_EQ(transport->unanswered(), 0u);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.code);
        if (std::string(row.message) != "*") {
            EXPECT_EQ(error.message, row.message);
        } else {
            EXPECT_FALSE(error.message.empty());
        }
        EXPECT_EQ(client->session().profile.level, row.committedLevel);
        // The result is examined only on success. hasCharacter follows the commit: it is true for
        // the rows ending at level 30 and false when the items were granted but the refresh was
        // lost.
        if (row.ok) {
            EXPECT_EQ(result.rewardItemTemplateId, 7003);
            EXPECT_EQ(result.hasCharacter, row.committedLevel == 30);
        }
        // The reward entry carries just a template id, a quantity and a name. The reader fills in
        // the rest: template 7003 yields icon id 7003, the matching icon path and the type "Item".
        if (std::string(row.name).find("items granted") != std::string::npos) {
            ASSERT_EQ(result.rewards.size(), 1u);
            EXPECT_EQ(result.rewards[0].iconPath, "/assets/icons/7003.bin");
            EXPECT_EQ(result.rewards[0].iconId, 7003);
            EXPECT_EQ(result.rewards[0].rewardType, "Item");
            EXPECT_EQ(result.rewards[0].name, "Thẻ Vịt B");
        }
    }
}

// Checks which rank rules survive reading and when the whole reply is refused. Entries that cannot
// be used are skipped one by one, and the reply fails only if no rank is left.
TEST_F(DuckRequests, RulesReply)
{
    // fuseMaterials shows the difference between absent and too small: an absent quantity gives 6,
    // while 0 and -3 are raised to 1. In the third row the rank with id 0 and the bare 5 are both
    // dropped, which leaves "C".
    struct Row {
        const char* name;
        std::string body;
        bool ok;
        int32_t fuseMaterials;
        std::vector<std::string> ranks;
    } rows[] = {
        {"fuse quantity absent gives 6",
         R"({"state":{"ranks":[{"rank":"D","rankId":1,"cardTemplateId":7001,"rewardIconId":7001}]}})",
         true,
         6,
         {"D"}},
        {"zero gives 1",
         R"({"state":{"fuseMaterialQuantity":0,"ranks":[{"rank":"D","rankId":1,"cardTemplateId":7001,"rewardIconId":1}]}})",
         true,
         1,
         {"D"}},
        {"negative gives 1; a rank id 0 is dropped",
         R"({"state":{"fuseMaterialQuantity":-3,"ranks":[{"rank":"D","rankId":0,"cardTemplateId":7001,"rewardIconId":1},)"
         R"(5,{"rank":"C","rankId":2,"cardTemplateId":7002,"rewardIconId":2}]}})",
         true,
         1,
         {"C"}},
        {"only an empty rank name",
         R"({"state":{"ranks":[{"rank":"","rankId":1,"cardTemplateId":7001,"rewardIconId":1}]}})",
         false,
         6,
         {}},
        {"empty list", R"({"state":{"ranks":[]}})", false, 6, {}},
        {"no state", R"({"ranks":[]})", false, 6, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Counted outside the callback, since the checks inside it would pass silently if it never
        // ran.
        int calls = 0;
        client->getDuckIncubatorState(42, [&](bool ok, const DuckIncubatorState& state, const ApiError& e) {
            ++calls;
            EXPECT_EQ(ok, row.ok);
            // Checked on failure as well: a refused reply hands over a state that still holds the
            // default of 6.
            EXPECT_EQ(state.fuseMaterialQuantity, row.fuseMaterials);
            std::vector<std::string> ranks;
            for (const auto& rule : state.ranks)
                ranks.push_back(rule.rank);
            EXPECT_EQ(ranks, row.ranks);
            EXPECT_EQ(e.message, row.ok ? "" : "Phan hoi cau hinh ap the Vit khong hop le.");
        });
        EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1"})");
        transport->replyNext(200, row.body);
        EXPECT_EQ(calls, 1);
    }
}

} // namespace
