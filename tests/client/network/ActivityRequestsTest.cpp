// The activity operations on the scripted transport: payloads, the session checks, the request ids
// of the activity claims and the profile each reply leaves committed.
#include "GatewayFixture.h"

#include "network/RequestIds.h"

using namespace gwtest;

namespace {

// A request id the tests hand in themselves, so an expected payload can be written out whole. It
// has the hyphenated form claimActivity accepts; the claim id test also sends the same digits
// without hyphens and expects a refusal.
const std::string kUuid = "4b1e0f7c-9a3d-4c2e-8f10-2a6b3c4d5e6f";

// Builds the seven-day state so that claimedDays and the milestone flags agree: claimedDays 3
// marks days 1 to 3 as claimed and 4 to 7 as open. The revision is free, which lets a test build a
// state the client turns down: 3 claimed days with revision 3 are accepted below, with revision 9
// they are refused.
std::string sevenDayEventJson(int claimedDays, int revision)
{
    std::string milestones;
    for (int day = 1; day <= 7; ++day)
        milestones += std::string(day > 1 ? "," : "") + "{\"requiredSeconds\":" + std::to_string(day) +
            ",\"claimed\":" + (day <= claimedDays ? "true" : "false") + "}";
    return "{\"claimedDays\":" + std::to_string(claimedDays) + ",\"revision\":" + std::to_string(revision) +
        ",\"businessDate\":\"2026-01-02\",\"milestones\":[" + milestones + "],\"petChoices\":[]}";
}

// Starts each test with account 42 logged in. The profile level shows which character the client
// holds: 9 from the login, 12 from answerRefresh's default, 20 from a character carried in a
// claim's own reply. Replies are delivered by hand through transport->replyNext, and the callbacks
// run inside that call, so results can be checked on the next line.
class ActivityRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", characterJson({}));
    }

    // Answers the profile refresh that follows a claim, with a character of the given level or a failure.
    void answerRefresh(bool succeed, int level = 12)
    {
        ASSERT_EQ(transport->posted.back().address(), "character.profile");
        CharacterSpec spec;
        spec.level = level;
        transport->replyNext(succeed ? 200 : 503, succeed ? characterJson(spec) : "{\"code\":\"SERVER_BUSY\"}");
    }
};

// Sends the same state request for each row and varies only the reply. A body that is no usable
// state gives a local message with an empty code, a refused seven-day event gives
// ACTIVITY_CONFIG_INVALID with an empty message, and a server refusal passes its own code on.
TEST_F(ActivityRequests, StatePayloadAndReplies)
{
    struct Row {
        const char* name;
        int64_t status;
        std::string body;
        bool ok;
        const char* code;
        const char* message;
    } rows[] = {
        {"valid state", 200, R"({"activities":[{"activityId":"online_30"}],"businessDate":"2026-01-02"})", true, "",
         ""},
        {"empty object", 200, "{}", false, "", "Dữ liệu hoạt động không hợp lệ."},
        {"not JSON", 200, "<html>", false, "", "Dữ liệu hoạt động không hợp lệ."},
        {"refused seven-day event", 200, R"({"activities":[],"sevenDayEvent":{"claimedDays":8}})", false,
         "ACTIVITY_CONFIG_INVALID", ""},
        {"server refusal", 403, R"({"code":"FEATURE_DISABLED"})", false, "FEATURE_DISABLED", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool called = false;
        client->getActivities(42, [&](bool ok, const DailyActivityState& state, const ApiError& e) {
            called = true;
            EXPECT_EQ(ok, row.ok);
            EXPECT_EQ(e.code, row.code);
            EXPECT_EQ(e.message, row.message);
            EXPECT_EQ(state.activities.size(), row.ok ? 1u : 0u);
            if (row.ok) {
                EXPECT_EQ(state.businessDate, "2026-01-02");
            }
        });
        EXPECT_EQ(transport->posted.back().address(), "activities.state");
        EXPECT_EQ(transport->posted.back().payload(), "{\"accountId\":42,\"accessToken\":\"tok-1\"}");
        transport->replyNext(row.status, row.body);
        EXPECT_TRUE(called);
    }
}

TEST_F(ActivityRequests, StateOfAnEndedSessionIsExpiredEvenWhenTheGatewayFailed)
{
    // Both replies must end the same way: the ended session outweighs the status and the body, so
    // even a 503 reads as SESSION_EXPIRED and not as a server failure.
    for (int64_t status : {200, 503}) {
        SCOPED_TRACE(status);
        loginAs(42, "tok-1", characterJson({}));
        ApiError error;
        // Starts as true, so the EXPECT_FALSE below also proves that the callback ran.
        bool ok = true;
        client->getActivities(42, [&](bool r, const DailyActivityState&, const ApiError& e) {
            ok = r;
            error = e;
        });
        // Ended after the request went out and before its reply arrives, so it is the check on the
        // reply that is tested.
        client->clearSession();
        transport->replyNext(status, status == 200 ? R"({"activities":[]})" : "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.code, "SESSION_EXPIRED");
    }
}

// A check-in is decided by the claim's status alone. After a 200 the client refreshes the profile
// and then reports success with an empty error, even when that refresh fails; after a 409 it
// reports the code at once and refreshes nothing.
TEST_F(ActivityRequests, CheckInSendsTheDayAndSucceedsWhateverTheRefresh)
{
    for (bool refreshSucceeds : {true, false}) {
        SCOPED_TRACE(refreshSucceeds);
        DailyActivityState::CheckInDay day;
        day.day = 4;
        day.configurationToken = "tok\"en";
        int calls = 0;
        bool ok = false;
        client->claimCheckIn(42, day, "2026-01-04", "given-id", [&](bool r, const ApiError& e) {
            ++calls;
            ok = r;
            EXPECT_TRUE(e.empty());
        });
        EXPECT_EQ(transport->posted.back().address(), "activities.check-in.claim");
        EXPECT_EQ(transport->posted.back().payload(),
                  "{\"accountId\":42,\"accessToken\":\"tok-1\",\"day\":4,\"businessDate\":\"2026-01-04\","
                  "\"configurationToken\":\"tok\\\"en\",\"requestId\":\"given-id\"}");
        transport->replyNext(200, "not read");
        EXPECT_EQ(calls, 0) << "the caller hears after the refresh";
        answerRefresh(refreshSucceeds);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    std::string code;
    client->claimCheckIn(42, {}, "2026-01-04", "", [&](bool r, const ApiError& e) {
        ok = r;
        code = e.code;
    });
    transport->replyNext(409, R"({"code":"CHECK_IN_DAY_NOT_AVAILABLE"})");
    EXPECT_FALSE(ok);
    EXPECT_EQ(code, "CHECK_IN_DAY_NOT_AVAILABLE");
    EXPECT_EQ(transport->unanswered(), 0u) << "no refresh after a refusal";
}

// Two flags choose among four addresses: monthlyCard picks the product and purchase picks the
// action, so true/false gives activities.monthly-card.claim. The payload has the same members for
// all four.
TEST_F(ActivityRequests, MembershipAddressesAndPayload)
{
    struct Row {
        bool monthlyCard, purchase;
        const char* address;
    } rows[] = {
        {true, true, "activities.monthly-card.purchase"},
        {true, false, "activities.monthly-card.claim"},
        {false, true, "activities.growth-plan.purchase"},
        {false, false, "activities.growth-plan.claim"},
    };
    DailyActivityState::Membership plan;
    plan.configurationToken = std::string(64, 'c');
    plan.revision = 3;
    for (const auto& row : rows) {
        // A purchase has no milestone, yet milestoneKey is still sent, as an empty string. The
        // null callback shows that a caller may leave the result unheard.
        client->mutateMembership(42, row.monthlyCard, row.purchase, plan, "2026-01-02", row.purchase ? "" : "level-10",
                                 kUuid, nullptr);
        EXPECT_EQ(transport->posted.back().address(), row.address);
        EXPECT_EQ(transport->posted.back().payload(),
                  "{\"accountId\":42,\"accessToken\":\"tok-1\",\"configurationToken\":\"" + std::string(64, 'c') +
                      "\",\"expectedRevision\":3,\"businessDate\":\"2026-01-02\",\"milestoneKey\":\"" +
                      (row.purchase ? "" : "level-10") + "\",\"requestId\":\"" + kUuid + "\"}");
        transport->replyNext(409, R"({"code":"ACTIVITY_STATE_CHANGED"})");
    }
}

// A 200 makes the purchase a success in all rows; what varies is where the new profile comes from.
// A character of the logged-in account is committed straight from the reply. Otherwise the client
// refreshes, and if that fails too the caller still gets ok, now with MEMBERSHIP_PROFILE_PENDING,
// and the level stays at 9.
TEST_F(ActivityRequests, MembershipCommitsItsCharacterOrRefreshes)
{
    CharacterSpec own;
    own.level = 20;
    CharacterSpec other;
    // Belongs to account 43 while 42 is logged in, so it must not be committed: its row expects
    // level 12 from the refresh and not 30 from this character.
    other.accountId = 43;
    other.level = 30;
    struct Row {
        const char* name;
        std::string body;
        bool refresh;
        bool refreshSucceeds;
        const char* code;
        int levelAfter;
    } rows[] = {
        {"own character", "{\"success\":true,\"character\":" + characterJson(own) + "}", false, false, "", 20},
        {"no character, refresh succeeds", "{\"success\":true}", true, true, "", 12},
        {"no character, refresh fails", "{\"success\":true}", true, false, "MEMBERSHIP_PROFILE_PENDING", 9},
        {"another account's character", "{\"character\":" + characterJson(other) + "}", true, true, "", 12},
        {"not JSON", "ok", true, false, "MEMBERSHIP_PROFILE_PENDING", 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the level back to 9, so that a level committed by the row before cannot pass for
        // this row's result.
        loginAs(42, "tok-1", characterJson({}));
        int calls = 0;
        ApiError error;
        client->mutateMembership(42, true, true, {}, "2026-01-02", "", kUuid, [&](bool ok, const ApiError& e) {
            ++calls;
            EXPECT_TRUE(ok);
            error = e;
        });
        transport->replyNext(200, row.body);
        if (row.refresh)
            answerRefresh(row.refreshSucceeds);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(transport->unanswered(), 0u);
        EXPECT_EQ(client->session().profile.level, row.levelAfter);
    }
}

// The claim itself was accepted, but the session ends while the refresh is under way. That turns
// the result into a failure with INVALID_SESSION, unlike a refresh that merely fails, which leaves
// ok true.
TEST_F(ActivityRequests, MembershipOfAnEndedSession)
{
    ApiError error;
    bool ok = true;
    client->mutateMembership(42, false, false, {}, "2026-01-02", "level-10", kUuid, [&](bool r, const ApiError& e) {
        ok = r;
        error = e;
    });
    transport->replyNext(200, "{\"success\":true}");
    ASSERT_EQ(transport->posted.back().address(), "character.profile");
    client->clearSession();
    transport->replyNext(200, characterJson({}));
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, "INVALID_SESSION");
}

// Follows the pending id of one claim through its replies. The id has to survive a time-out or a
// 5xx, because the outcome is still open and a repeat must be recognisable as the same claim; a
// 409 is a definite answer, so the id is dropped and the next claim gets a new one.
TEST_F(ActivityRequests, ClaimIdKeptAfterATimeOutNewAfterARefusal)
{
    DailyActivity lunch;
    lunch.activityId = "lunch";
    lunch.businessDate = "2026-01-02";
    lunch.configurationToken = "cfg";
    // Reads the id from the newest payload, so it is meaningful only if the claim was really
    // posted; an invalid id posts nothing, which is why the bad ids below do not go through this
    // helper.
    auto claim = [&](const std::string& given) {
        client->claimActivity(42, lunch, given, nullptr);
        return payloadMember(transport->posted.back().payload(), "requestId");
    };
    const std::string first = claim("");
    EXPECT_TRUE(isGuidRequestId(first));
    EXPECT_EQ(transport->posted.back().payload(),
              "{\"accountId\":42,\"accessToken\":\"tok-1\",\"activityId\":\"lunch\",\"businessDate\":\"2026-01-02\","
              "\"configurationToken\":\"cfg\",\"requestId\":\"" +
                  first + "\"}");
    // Ids are kept per account, activity and business date. The key is made of these, so the new
    // date further down counts as a separate claim.
    EXPECT_EQ(client->pendingRequestIds().at("activity-guid:42:lunch:2026-01-02"), first);
    transport->replyNext(504, "");
    const std::string afterTimeOut = claim("");
    EXPECT_EQ(afterTimeOut, first);
    transport->replyNext(503, R"({"code":"SERVER_BUSY"})");
    EXPECT_EQ(claim(""), first) << "a 5xx keeps the id too";
    transport->replyNext(409, R"({"code":"ACTIVITY_ALREADY_CLAIMED"})");
    EXPECT_EQ(client->pendingRequestIds().count("activity-guid:42:lunch:2026-01-02"), 0u);
    const std::string afterConflict = claim("");
    EXPECT_NE(afterConflict, first);
    EXPECT_TRUE(isGuidRequestId(afterConflict));
    transport->replyNext(0, "");

    lunch.businessDate = "2026-01-03";
    EXPECT_NE(claim(""), afterConflict) << "another business date is another claim";
    transport->replyNext(504, "");
    // The id made for 2026-01-03 was pending after the 504, but a given UUID takes its place and
    // is itself kept: the claim after the next 504 passes no id and still sends kUuid.
    EXPECT_EQ(claim(kUuid), kUuid) << "a caller's UUID replaces the kept one";
    transport->replyNext(504, "");
    EXPECT_EQ(claim(""), kUuid);
    transport->replyNext(504, "");

    const size_t sent = transport->posted.size();
    for (const char* bad : {"not-a-uuid", "00000000-0000-0000-0000-000000000000", "4b1e0f7c9a3d4c2e8f102a6b3c4d5e6f"}) {
        ApiError error;
        bool ok = true;
        client->claimActivity(42, lunch, bad, [&](bool r, const ApiError& e) {
            ok = r;
            error = e;
        });
        // Holds without any replyNext: the refusal comes back inside claimActivity itself.
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.code, "INVALID_PAYLOAD");
    }
    EXPECT_EQ(transport->posted.size(), sent) << "nothing is sent without an id";
}

// The two steps are reported separately. The success member of the claim's reply decides ok, and
// the refresh decides profileSyncPending and the level. The refresh runs even when success is
// false or absent. When both go wrong the code is MUTATION_RESULT_UNKNOWN, and only the flag still
// tells that the profile is out of date.
TEST_F(ActivityRequests, ClaimPassesTheReconciliationVerdictOn)
{
    struct Row {
        const char* name;
        const char* body;
        bool refreshSucceeds;
        bool ok;
        const char* code;
        bool syncPending;
    } rows[] = {
        {"claimed and refreshed", R"({"success":true})", true, true, "", false},
        {"claimed, refresh failed", R"({"success":true})", false, true, "PROFILE_SYNC_PENDING", true},
        {"not claimed", R"({"success":false})", true, false, "MUTATION_RESULT_UNKNOWN", false},
        {"no verdict", R"({"character":{}})", true, false, "MUTATION_RESULT_UNKNOWN", false},
        {"not claimed, refresh failed", R"({"success":false})", false, false, "MUTATION_RESULT_UNKNOWN", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        loginAs(42, "tok-1", characterJson({}));
        DailyActivity vip;
        vip.activityId = "vip:1";
        int calls = 0;
        bool ok = !row.ok;
        ApiError error;
        client->claimActivity(42, vip, "", [&](bool r, const ApiError& e) {
            ++calls;
            ok = r;
            error = e;
        });
        transport->replyNext(200, row.body);
        EXPECT_EQ(calls, 0);
        answerRefresh(row.refreshSucceeds);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(client->profileSyncPending(), row.syncPending);
        EXPECT_EQ(client->session().profile.level, row.refreshSucceeds ? 12 : 9);
    }
}

TEST_F(ActivityRequests, SevenDayPayload)
{
    DailyActivityState::SevenDayEvent event;
    event.businessDate = "2026-01-02";
    event.configurationToken = std::string(64, 'e');
    event.revision = 6;
    client->claimSevenDayEvent(42, event, 0, 52332, kUuid, nullptr);
    EXPECT_EQ(transport->posted.back().address(), "activities.seven-day-event.claim");
    EXPECT_EQ(transport->posted.back().payload(),
              "{\"accountId\":42,\"accessToken\":\"tok-1\",\"day\":0,\"petTemplateId\":52332,"
              "\"businessDate\":\"2026-01-02\",\"configurationToken\":\"" +
                  std::string(64, 'e') + "\",\"expectedRevision\":6,\"requestId\":\"" + kUuid + "\"}");
    transport->replyNext(409, R"({"code":"SEVEN_DAY_EVENT_NOT_READY"})");
}

// The reply must hold success true and a state the client accepts; otherwise the claim fails with
// ACTIVITY_STATE_CHANGED and no refresh follows. Once accepted, the claim stays a success with an
// empty code, whatever becomes of the pet, the character or the refresh.
TEST_F(ActivityRequests, SevenDayReplies)
{
    CharacterSpec own;
    own.level = 20;
    CharacterSpec other;
    other.accountId = 43;
    const std::string state = sevenDayEventJson(3, 3);
    const std::string pet = R"("pet":{"instanceId":77,"petTemplateId":52332,"name":"Odin"})";
    struct Row {
        const char* name;
        std::string body;
        int refresh; // 0 none, 1 succeeds, 2 fails
        bool ok;
        const char* code;
        // May be empty, for rows where ok and the code say enough; it is tested before the call,
        // since calling an empty std::function throws.
        std::function<void(const SevenDayEventClaimResult&)> check;
    };
    const Row rows[] = {
        {"success false", "{\"success\":false,\"state\":" + state + "}", 0, false, "ACTIVITY_STATE_CHANGED",
         [](const SevenDayEventClaimResult& r) { EXPECT_EQ(r.state.revision, 0); }},
        {"no success", "{\"state\":" + state + "}", 0, false, "ACTIVITY_STATE_CHANGED", nullptr},
        {"refused state", "{\"success\":true,\"state\":" + sevenDayEventJson(3, 9) + "}", 0, false,
         "ACTIVITY_STATE_CHANGED", nullptr},
        {"not JSON", "{", 0, false, "ACTIVITY_STATE_CHANGED", nullptr},
        {"day with own character",
         "{\"success\":true,\"state\":" + state +
             ",\"rewards\":[{\"rewardType\":\"Item\",\"name\":\"Bình\",\"templateId\":1012,\"quantity\":5,"
             "\"itemType\":0,\"type\":2,\"petId\":4,\"rankId\":3,\"iconPath\":\"/assets/icons/1012.bin\","
             "\"iconId\":9,\"isStackable\":true},7],\"character\":" +
             characterJson(own) + "}",
         0, true, "",
         [](const SevenDayEventClaimResult& r) {
             EXPECT_EQ(r.state.claimedDays, 3);
             EXPECT_FALSE(r.replayed);
             EXPECT_FALSE(r.hasPet);
             EXPECT_TRUE(r.hasCharacter);
             EXPECT_EQ(r.character.level, 20);
             // The reply lists an object and the bare number 7. The number is not skipped but
             // becomes a blank reward, so the size is 2; asserted first because both entries are
             // indexed below.
             ASSERT_EQ(r.rewards.size(), 2u);
             const AdventureBattleReward& a = r.rewards[0];
             EXPECT_EQ(a.rewardType, "Item");
             EXPECT_EQ(a.name, "Bình");
             EXPECT_EQ(a.templateId, 1012);
             EXPECT_EQ(a.quantity, 5);
             EXPECT_EQ(a.itemType, 2);
             EXPECT_EQ(a.petId, 4);
             EXPECT_EQ(a.rankId, 3);
             EXPECT_EQ(a.iconPath, "/assets/icons/1012.bin");
             EXPECT_EQ(a.iconId, 0) << "not read from this reply";
             EXPECT_FALSE(a.isStackable);
             EXPECT_TRUE(r.rewards[1].rewardType.empty());
             EXPECT_EQ(r.rewards[1].quantity, 0);
         }},
        {"replayed pet, refreshed", "{\"success\":true,\"replayed\":true,\"state\":" + state + "," + pet + "}", 1, true,
         "",
         [](const SevenDayEventClaimResult& r) {
             EXPECT_TRUE(r.replayed);
             EXPECT_TRUE(r.hasPet);
             EXPECT_EQ(r.pet.instanceId, 77);
             EXPECT_TRUE(r.pet.isNew) << "absent means new";
             EXPECT_TRUE(r.hasCharacter);
             EXPECT_EQ(r.character.level, 12);
         }},
        {"unusable pet, refresh failed",
         "{\"success\":true,\"state\":" + state + ",\"pet\":{\"instanceId\":0,\"petTemplateId\":52332}}", 2, true, "",
         [](const SevenDayEventClaimResult& r) {
             // An instanceId of 0 makes the pet unusable, which drops the pet but not the claim.
             // With the refresh failing as well, the result has no character and its id stays 0.
             EXPECT_FALSE(r.hasPet);
             EXPECT_FALSE(r.hasCharacter);
             EXPECT_EQ(r.character.id, 0);
         }},
        {"another account's character",
         "{\"success\":true,\"state\":" + state + ",\"character\":" + characterJson(other) + "}", 1, true, "",
         [](const SevenDayEventClaimResult& r) {
             EXPECT_TRUE(r.hasCharacter);
             EXPECT_EQ(r.character.accountId, 42);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        loginAs(42, "tok-1", characterJson({}));
        int calls = 0;
        client->claimSevenDayEvent(42, {}, 3, 0, kUuid,
                                   [&](bool ok, const SevenDayEventClaimResult& result, const ApiError& e) {
                                       ++calls;
                                       EXPECT_EQ(ok, row.ok);
                                       EXPECT_EQ(e.code, row.code);
                                       if (row.check)
                                           row.check(result);
                                   });
        transport->replyNext(200, row.body);
        if (row.refresh != 0)
            answerRefresh(row.refresh == 1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(transport->unanswered(), 0u);
    }
}

// Ends the session at either of two points: before the claim's reply, or after it while the
// profile refresh is waiting. Both give INVALID_SESSION, though the replies themselves are good
// ones for account 42.
TEST_F(ActivityRequests, SevenDayOfAnEndedSession)
{
    for (bool beforeReply : {true, false}) {
        SCOPED_TRACE(beforeReply);
        loginAs(42, "tok-1", characterJson({}));
        ApiError error;
        bool ok = true;
        client->claimSevenDayEvent(42, {}, 1, 0, kUuid,
                                   [&](bool r, const SevenDayEventClaimResult&, const ApiError& e) {
                                       ok = r;
                                       error = e;
                                   });
        if (beforeReply)
            client->clearSession();
        // The reply carries no character, so with a live session a profile refresh follows; that
        // is the request the second replyNext answers.
        transport->replyNext(200, "{\"success\":true,\"state\":" + sevenDayEventJson(1, 1) + "}");
        if (!beforeReply) {
            client->clearSession();
            transport->replyNext(200, characterJson({}));
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.code, "INVALID_SESSION");
    }
}

} // namespace
