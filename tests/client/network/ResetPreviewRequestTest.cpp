// The reset preview: its payload, and the checks that decide whether a preview is usable. A preview
// that fails them shows the text of a failed operation, not that of a broken character.
#include "GrowthRequestsFixture.h"

using namespace gwtest;

namespace {

using ResetPreview = ClientTest;

// Holds copies of what the callback received, so a test can check them after the callback has
// returned. The call count shows that the callback ran exactly once.
struct PreviewAnswer {
    int calls = 0;
    bool ok = false;
    RefreshPreview preview;
    ApiError error;
};

// The reader's rule on tokens is tested through their length, so the content is plain filler.
std::string token(size_t length) { return std::string(length, 'a'); }

// Wraps ready-made JSON members in the "preview" object that the reader expects. The members are
// pasted in as they stand, so a case can leave one out or give it the wrong type.
std::string previewBody(const std::string& members) { return "{\"preview\":{" + members + "}}"; }

TEST_F(ResetPreview, PayloadAndAWellFormedPreview)
{
    loginAs(42, "tok-1", characterJson({}));
    PreviewAnswer answer;
    client->previewRefresh(42, "treasure", 601, 3708, [&](bool ok, const RefreshPreview& p, const ApiError& e) {
        ++answer.calls;
        answer.ok = ok;
        answer.preview = p;
        answer.error = e;
    });
    EXPECT_EQ(transport->posted.back().address(), "refresh.preview");
    EXPECT_EQ(transport->posted.back().payload(),
              "{\"accountId\":42,\"accessToken\":\"tok-1\",\"kind\":\"treasure\","
              "\"instanceId\":601,\"templateId\":3708}");
    // The reply is delivered inside this call, so the answer can be checked on the next line. The
    // unknown member "other" must not spoil the preview.
    transport->replyNext(
        200,
        previewBody("\"token\":\"" + token(64) +
                    "\",\"diamondCost\":30,\"canReset\":true,\"rewards\":[{\"templateId\":1086,\"itemType\":2,"
                    "\"rankId\":4,\"displayPriority\":7,\"quantity\":3,\"name\":\"Tinh Hoa\",\"iconPath\":"
                    "\"/assets/icons/1086.bin\"},{\"templateId\":11102,\"rewardType\":\"Pet\",\"quantity\":1}],"
                    "\"other\":1"));
    ASSERT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.ok);
    EXPECT_TRUE(answer.error.empty());
    EXPECT_EQ(answer.preview.token, token(64));
    EXPECT_EQ(answer.preview.diamondCost, 30);
    EXPECT_TRUE(answer.preview.canReset);
    ASSERT_EQ(answer.preview.rewards.size(), 2u);
    const RefreshReward& first = answer.preview.rewards[0];
    EXPECT_EQ(first.templateId, 1086);
    EXPECT_EQ(first.itemType, 2);
    EXPECT_EQ(first.rankId, 4);
    EXPECT_EQ(first.displayPriority, 7);
    EXPECT_EQ(first.quantity, 3);
    EXPECT_EQ(first.name, "Tinh Hoa");
    EXPECT_EQ(first.iconPath, "/assets/icons/1086.bin");
    // The first reward names no rewardType and gets "Item". The second names no displayPriority
    // and gets 100.
    EXPECT_EQ(first.rewardType, "Item");
    EXPECT_EQ(answer.preview.rewards[1].rewardType, "Pet");
    EXPECT_EQ(answer.preview.rewards[1].displayPriority, 100);
    EXPECT_EQ(client->session().profile.level, 9) << "a preview commits nothing";
}

// Runs each body through a real request and checks the outcome together with whatever was read
// before a failure. Some wrong members sink the whole preview (token, price, rewards), while
// others only fall back to a value (canReset, rewardType, displayPriority).
TEST_F(ResetPreview, ValidationTable)
{
    // Leaves out "rewards" on purpose: each case appends its own members, and the bare string
    // serves as the case without a rewards array.
    const std::string good = "\"token\":\"" + token(64) + "\",\"diamondCost\":1";
    struct Case {
        const char* name;
        std::string body;
        bool ok;
        // Checked on failure too. Reading stops at the first bad reward and keeps those before it:
        // with quantities 2, 0 and 1 the preview fails and holds one reward, the third never being
        // reached.
        size_t rewards;
        bool canReset = false;
        // Empty means that the case does not look at the first reward, which may not exist.
        std::string firstType = "";
        // A missing priority gives 100, but one of the wrong type gives 0: the text "1" is not
        // converted.
        int32_t firstPriority = 100;
    };
    const Case cases[] = {
        {"64-character token, price 1, no rewards", previewBody(good + ",\"rewards\":[]"), true, 0},
        {"63-character token", previewBody("\"token\":\"" + token(63) + "\",\"diamondCost\":1,\"rewards\":[]"), false,
         0},
        {"65-character token", previewBody("\"token\":\"" + token(65) + "\",\"diamondCost\":1,\"rewards\":[]"), false,
         0},
        {"token of another type", previewBody("\"token\":64,\"diamondCost\":1,\"rewards\":[]"), false, 0},
        {"free", previewBody("\"token\":\"" + token(64) + "\",\"diamondCost\":0,\"rewards\":[]"), false, 0},
        {"price as text", previewBody("\"token\":\"" + token(64) + "\",\"diamondCost\":\"5\",\"rewards\":[]"), false,
         0},
        {"no rewards array", previewBody(good), false, 0},
        {"rewards of another type", previewBody(good + ",\"rewards\":{}"), false, 0},
        {"can reset", previewBody(good + ",\"canReset\":true,\"rewards\":[]"), true, 0, true},
        {"can reset of another type", previewBody(good + ",\"canReset\":1,\"rewards\":[]"), true, 0, false},
        {"reward without a type or priority", previewBody(good + ",\"rewards\":[{\"templateId\":5,\"quantity\":2}]"),
         true, 1, false, "Item", 100},
        {"reward with an empty type and a text priority",
         previewBody(good +
                     ",\"rewards\":[{\"templateId\":5,\"quantity\":2,\"rewardType\":\"\","
                     "\"displayPriority\":\"1\"}]"),
         true, 1, false, "Item", 0},
        {"second reward of quantity 0",
         previewBody(good +
                     ",\"rewards\":[{\"templateId\":5,\"quantity\":2},{\"templateId\":6,\"quantity\":0},"
                     "{\"templateId\":7,\"quantity\":1}]"),
         false, 1, false, "Item", 100},
        {"reward of template 0", previewBody(good + ",\"rewards\":[{\"templateId\":0,\"quantity\":2}]"), false, 0},
        {"reward that is not an object", previewBody(good + ",\"rewards\":[3]"), false, 0},
        {"no preview object", "{\"token\":\"" + token(64) + "\"}", false, 0},
        {"not JSON", "{\"preview\":", false, 0},
        {"an array", "[]", false, 0},
    };
    // One login serves the whole table, because a preview leaves the session as it was.
    loginAs(42, "tok-1", characterJson({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count starts at 0 and nothing read by an earlier case
        // can pass for this one's result.
        PreviewAnswer answer;
        client->previewRefresh(42, "pet", 11, 11102, [&](bool ok, const RefreshPreview& p, const ApiError& e) {
            ++answer.calls;
            answer.ok = ok;
            answer.preview = p;
            answer.error = e;
        });
        transport->replyNext(200, c.body);
        ASSERT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.ok, c.ok);
        EXPECT_EQ(answer.preview.rewards.size(), c.rewards);
        // A canReset that is not a boolean, such as 1, reads as false and the preview stays
        // usable. A price of the wrong type, such as "5", fails it.
        EXPECT_EQ(answer.preview.canReset, c.canReset);
        if (!c.firstType.empty()) {
            EXPECT_EQ(answer.preview.rewards.at(0).rewardType, c.firstType);
            EXPECT_EQ(answer.preview.rewards.at(0).displayPriority, c.firstPriority);
        }
        // The code is empty even for a failed case: the server answered 200, so it is the client
        // that rejects the preview and there is no server code to pass on.
        EXPECT_EQ(answer.error.code, "");
        if (c.ok) {
            EXPECT_TRUE(answer.error.empty());
        } else {
            // The failure shows the text of an operation that did not go through.
            EXPECT_STREQ(answer.error.message.c_str(), text(qarn::localization::vi::kActionFailed));
            EXPECT_STRNE(answer.error.displayMessage().c_str(), text(qarn::localization::vi::kUnreadableProfile));
        }
    }
}

// Here the request itself fails, so the preview checks do not run and their failure text must not
// replace what the server sent.
TEST_F(ResetPreview, AFailedRequestKeepsTheServersError)
{
    loginAs(42, "tok-1", characterJson({}));
    PreviewAnswer answer;
    client->previewRefresh(42, "pet", 11, 11102, [&](bool ok, const RefreshPreview& p, const ApiError& e) {
        ++answer.calls;
        answer.ok = ok;
        answer.preview = p;
        answer.error = e;
    });
    transport->replyNext(404, "{\"code\":\"PET_NOT_FOUND\"}");
    ASSERT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error.code, "PET_NOT_FOUND");
    EXPECT_EQ(answer.error.httpStatus, 404);
    // The server gave a code but no message, and the client adds none of its own here.
    EXPECT_EQ(answer.error.message, "");
    // The default price is 20, not 0, so a zero price cannot be used to tell that nothing was
    // read.
    EXPECT_EQ(answer.preview.diamondCost, 20) << "an unread preview keeps its defaults";
}

} // namespace
