// Refill purchases answered into another session are that session's no longer; a storage expansion
// without a character answers with the profile refresh.
#include "GrowthRequestsFixture.h"

using namespace gwtest;

namespace {

using Resources = ClientTest;

// Each row sends a purchase whose answer no longer belongs to the session. The caller must get
// INVALID_SESSION and an empty profile, whether the server accepted or refused the purchase.
TEST_F(Resources, APurchaseAnsweredIntoAnotherSessionIsRefusedAndCommitsNothing)
{
    struct Case {
        const char* name;
        // Wraps the call so that a row can choose the account and the resource.
        std::function<void(GameApiClient&, ProfileCallback)> send;
        int status;
        std::string body;
        bool newLogin;
    };
    const Case cases[] = {
        {"another account asks",
         [](GameApiClient& c, ProfileCallback cb) { c.purchaseCharacterResource(43, "Will", cb); }, 200,
         replyWithCharacter(25), false},
        {"another account asks and fails",
         [](GameApiClient& c, ProfileCallback cb) { c.purchaseCharacterResource(43, "Will", cb); }, 409,
         "{\"code\":\"INSUFFICIENT_DIAMONDS\"}", false},
        {"the same account logs in again",
         [](GameApiClient& c, ProfileCallback cb) { c.purchaseCharacterResource(42, "Stamina", cb); }, 200,
         replyWithCharacter(25), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->clearSession();
        loginAs(42, "tok-1", characterJson({}));
        ProfileAnswers answers;
        c.send(*client, answers.callback());
        if (c.newLogin)
            client->login("hoa", "secret", nullptr);
        // Answers the purchase, which was sent first. In the third row the new login is still
        // waiting for its reply, yet asking for it was enough to cut the purchase off, even though
        // the account is 42 both times.
        transport->replyNext(c.status, c.body);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_FALSE(answers.last().ok);
        // The server's own result is hidden: the 409 row reports neither its status nor
        // INSUFFICIENT_DIAMONDS.
        EXPECT_EQ(answers.last().error.code, "INVALID_SESSION");
        EXPECT_EQ(answers.last().error.httpStatus, 0);
        EXPECT_EQ(answers.last().error.message, "");
        EXPECT_EQ(answers.last().profile.id, 0);
        if (c.newLogin)
            transport->replyNext(200, loginReply(42, "tok-2", ",\"character\":" + characterJson({})));
        EXPECT_EQ(client->session().profile.level, 9) << "nothing committed";
        // Nothing is left to answer, so the refusal did not trigger a profile refresh either.
        EXPECT_EQ(transport->unanswered(), 0u);
    }
}

// The counterpart of the refused rows: account and session match, so the character in the reply
// replaces the stored one and the level goes from 9 to 26.
TEST_F(Resources, APurchaseOfTheSessionCommitsTheCharacter)
{
    loginAs(42, "tok-1", characterJson({}));
    ProfileAnswers answers;
    client->purchaseCharacterResource(42, "Stamina", answers.callback());
    transport->replyNext(200, replyWithCharacter(26));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_TRUE(answers.last().ok);
    EXPECT_EQ(client->session().profile.level, 26);
}

TEST_F(Resources, AnExpansionWithoutACharacterAnswersWithTheRefresh)
{
    for (bool refreshReads : {true, false}) {
        SCOPED_TRACE(refreshReads ? "refresh reads" : "refresh fails");
        loginAs(42, "tok-1", characterJson({}));
        ProfileAnswers answers;
        client->expandStorage(42, "pet", answers.callback());
        EXPECT_EQ(transport->posted.back().payload(),
                  "{\"accountId\":42,\"storageType\":\"pet\",\"accessToken\":\"tok-1\"}");
        // This reply reports success but carries no character, so the client asks for the profile.
        // The callback waits for that second reply and runs once, with the refresh's result.
        transport->replyNext(200, "{\"success\":true}");
        transport->replyNext(refreshReads ? 200 : 429, refreshReads ? characterJson({7, 42, 27}) : "{}");
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.last().ok, refreshReads);
        // A failed refresh hands over a default profile, whose level is 1.
        EXPECT_EQ(answers.last().profile.level, refreshReads ? 27 : 1);
        EXPECT_EQ(answers.last().error.httpStatus, refreshReads ? 0 : 429);
    }
    // An empty callback is simply skipped.
    client->expandStorage(42, "props", nullptr);
    client->purchaseCharacterResource(42, "Will", nullptr);
    // Answers the expansion with a character, so no refresh follows, and level 28 is committed
    // without a callback. The next reply fails the purchase.
    transport->replyNext(200, replyWithCharacter(28));
    transport->replyNext(409, "{}");
    EXPECT_EQ(client->session().profile.level, 28);
}

} // namespace
