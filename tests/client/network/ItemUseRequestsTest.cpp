// "item.use" in its forms (a bag item with and without a choice, a pet's experience item named or
// chosen by the server) and the bag use's reply: what was used and granted, and a use that stays
// done when its character has to be fetched again.
#include "GrowthRequestsFixture.h"

using namespace gwtest;

namespace {

using ItemUse = ClientTest;

// Payloads are compared as whole strings, so key order and absent keys count as much as values.
// The bag form carries the token and "expectedQuantity"; both pet forms leave these out and name
// the pet through "targetType" and "targetId".
TEST_F(ItemUse, ThePayloadForms)
{
    struct Case {
        const char* name;
        std::function<void(GameApiClient&)> send;
        std::string payload;
    };
    // Only a choice above zero reaches the payload: 0 and -4 give the same keys with no
    // "choiceTemplateId", while 5 appends it after the token. With the server choosing, template
    // 1014 is still passed in but goes out as null, and the mode changes to "pet-exp-auto".
    const Case cases[] = {
        {"bag item", [](GameApiClient& c) { c.useInventoryItem(42, 1012, 2, 0, 3, nullptr); },
         "{\"accountId\":42,\"itemTemplateId\":1012,\"quantity\":2,\"expectedQuantity\":3,\"mode\":\"use\","
         "\"accessToken\":\"tok-1\"}"},
        {"negative choice", [](GameApiClient& c) { c.useInventoryItem(42, 1012, 1, -4, 3, nullptr); },
         "{\"accountId\":42,\"itemTemplateId\":1012,\"quantity\":1,\"expectedQuantity\":3,\"mode\":\"use\","
         "\"accessToken\":\"tok-1\"}"},
        {"choice item", [](GameApiClient& c) { c.useInventoryItem(42, 1040, 1, 5, 1, nullptr); },
         "{\"accountId\":42,\"itemTemplateId\":1040,\"quantity\":1,\"expectedQuantity\":1,\"mode\":\"use\","
         "\"accessToken\":\"tok-1\",\"choiceTemplateId\":5}"},
        {"pet experience", [](GameApiClient& c) { c.usePetExpItem(42, 11, 1014, false, nullptr); },
         "{\"accountId\":42,\"itemTemplateId\":1014,\"quantity\":1,\"mode\":\"use\",\"targetType\":\"pet\","
         "\"targetId\":11}"},
        {"pet experience chosen by the server", [](GameApiClient& c) { c.usePetExpItem(42, 11, 1014, true, nullptr); },
         "{\"accountId\":42,\"itemTemplateId\":null,\"quantity\":1,\"mode\":\"pet-exp-auto\",\"targetType\":\"pet\","
         "\"targetId\":11}"},
    };
    loginAs(42, "tok-1", characterJson({}));
    for (const Case& c : cases) {
        c.send(*client);
        EXPECT_EQ(transport->posted.back().address(), "item.use") << c.name;
        EXPECT_EQ(transport->posted.back().payload(), c.payload) << c.name;
        // The callbacks in the table are null, so each reply also runs the failure path with
        // nobody to tell.
        transport->replyNext(409, "{}");
    }
}

// Keeps the last answer and counts the calls, so a callback that runs twice shows up as calls == 2
// instead of passing unnoticed.
struct UseAnswer {
    int calls = 0;
    bool ok = false;
    ItemUseResult result;
    ApiError error;

    GameApiClient::ItemUseCallback callback()
    {
        // The lambda holds a pointer to this object, so the UseAnswer must stay in place until its
        // reply has been delivered.
        return [this](bool o, const ItemUseResult& r, const ApiError& e) {
            ++calls;
            ok = o;
            result = r;
            error = e;
        };
    }
};

// A body that is no JSON object fails the use even with status 200. Inside an object, wrongly
// typed fields fall back instead: "usedItems":"2" reads as 0 and "rewards":{} as an empty list,
// and the use still succeeds.
TEST_F(ItemUse, RepliesThatReadAndRepliesThatDoNot)
{
    // The third value is the level checked below: 12 can only come from this reply, because the
    // login leaves the profile at 9.
    const std::string character = characterJson({7, 42, 12});
    struct Case {
        const char* name;
        std::string body;
        bool ok;
        const char* code;
        int32_t usedItems;
        std::vector<std::string> rewards;
    };
    // In the mixed rewards, 5 and "x" are skipped and the two objects keep their order. The second
    // reward ends with item type 1, the value of "type", although "itemType" beside it is 0; its
    // missing icon reads as an empty string, hence the trailing space in the expected text.
    const Case cases[] = {
        {"an array", "[]", false, "INVALID_PAYLOAD", 0, {}},
        {"not JSON", "{\"usedItems\":", false, "INVALID_PAYLOAD", 0, {}},
        {"only a character", "{\"character\":" + character + "}", true, "", 0, {}},
        {"rewards among other values",
         "{\"usedItems\":3,\"rewards\":[5,{\"rewardType\":\"Stamina\",\"quantity\":60,\"iconPath\":\"/assets/icons/"
         "6.bin\"},"
         "\"x\",{\"rewardType\":\"Item\",\"templateId\":3101,\"quantity\":1,\"itemType\":0,\"type\":1,"
         "\"isStackable\":true,\"rankId\":4,\"petId\":2}],\"character\":" +
             character + "}",
         true,
         "",
         3,
         {"Stamina 60 0 0 0 /assets/icons/6.bin", "Item 1 3101 1 1 "}},
        {"used items of another type",
         "{\"usedItems\":\"2\",\"rewards\":{},\"character\":" + character + "}",
         true,
         "",
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Logging in again puts the level back to 9, so a 12 cannot be left over from an earlier
        // row.
        loginAs(42, "tok-1", characterJson({}));
        UseAnswer answer;
        client->useInventoryItem(42, 1012, 3, 0, 3, answer.callback());
        transport->replyNext(200, c.body);
        ASSERT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.ok, c.ok);
        EXPECT_EQ(answer.error.code, c.code);
        // An unreadable body is told by its code alone; the error's status stays 0 although the
        // reply came with 200.
        EXPECT_EQ(answer.error.httpStatus, 0);
        EXPECT_EQ(answer.result.usedItems, c.usedItems);
        EXPECT_EQ(answer.result.hasProfile, c.ok);
        EXPECT_EQ(client->session().profile.level, c.ok ? 12 : 9);
        std::vector<std::string> rewards;
        // Each reward becomes one line of text, so a single comparison covers count, order and
        // fields. The order is type, quantity, template, item type, stackable as 0 or 1, icon.
        for (const AdventureBattleReward& r : answer.result.rewards)
            rewards.push_back(r.rewardType + " " + std::to_string(r.quantity) + " " + std::to_string(r.templateId) +
                              " " + std::to_string(r.itemType) + " " + std::to_string(r.isStackable) + " " +
                              r.iconPath);
        EXPECT_EQ(rewards, c.rewards);
        // No row may trigger a profile fetch: the good ones brought their character, and the
        // unreadable ones end at the error.
        EXPECT_EQ(transport->unanswered(), 0u);
    }
}

// Without a readable character the use still counts as done: the profile is fetched, and a failed
// fetch only shows in the error beside the success.
TEST_F(ItemUse, AnUnreadableCharacterIsFetchedAgainAndTheUseStaysDone)
{
    for (bool refreshReads : {true, false}) {
        SCOPED_TRACE(refreshReads ? "refresh reads" : "refresh fails");
        loginAs(42, "tok-1", characterJson({}));
        UseAnswer answer;
        client->useInventoryItem(42, 1012, 1, 0, 3, answer.callback());
        transport->replyNext(200, "{\"usedItems\":1,\"rewards\":[{\"rewardType\":\"Stamina\",\"quantity\":60}]}");
        // The caller is held back until the profile request is answered, so it hears once, with
        // both results together.
        EXPECT_EQ(answer.calls, 0);
        // This must stop the test on failure, since the next reply is meant for the profile
        // request.
        ASSERT_EQ(transport->posted.back().address(), "character.profile");
        transport->replyNext(refreshReads ? 200 : 502, refreshReads ? characterJson({7, 42, 13}) : "{}");
        ASSERT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.ok);
        EXPECT_EQ(answer.result.usedItems, 1);
        EXPECT_EQ(answer.result.rewards.size(), 1u);
        EXPECT_EQ(answer.result.hasProfile, refreshReads);
        // After a failed fetch the result holds a profile at its default level 1, not the
        // session's 9, so hasProfile has to be checked before the profile is used.
        EXPECT_EQ(answer.result.profile.level, refreshReads ? 13 : 1);
        EXPECT_EQ(answer.error.httpStatus, refreshReads ? 0 : 502);
        // The display text is filled in both rounds, even beside a success with status 0; a caller
        // cannot take a non-empty text as a sign of failure.
        EXPECT_FALSE(answer.error.displayMessage().empty());
    }
}

// A refused use goes back with the server's own code and fetches no profile, unlike a 200 reply
// without a character.
TEST_F(ItemUse, AFailedUseIsPassedOnAsTheServerSaidIt)
{
    loginAs(42, "tok-1", characterJson({}));
    UseAnswer answer;
    client->useInventoryItem(42, 1040, 1, 0, 1, answer.callback());
    transport->replyNext(400, "{\"code\":\"ITEM_CHOICE_REQUIRED\"}");
    ASSERT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error.code, "ITEM_CHOICE_REQUIRED");
    EXPECT_FALSE(answer.result.hasProfile);
    EXPECT_EQ(transport->unanswered(), 0u);
}

} // namespace
