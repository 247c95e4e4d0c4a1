// The character's look on the scripted transport: which options are kept, the session checks,
// replies of an earlier login, and a change held back while a profile sync is pending.
#include "GatewayFixture.h"

using namespace gwtest;

namespace {

// Each test starts logged in as account 42 with the token "tok-1"; the expected payloads below
// repeat both values.
class AppearanceRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", characterJson(CharacterSpec()));
    }
};

TEST_F(AppearanceRequests, OptionsAreFilteredAndReadWithDefaults)
{
    // In the first row five entries arrive and two remain. The entry without an armature id, the
    // one with an empty asset URL and the bare 7 are left out without failing the reply. A missing
    // or wrongly typed "options" does fail it, while missing ids are accepted and read as 0.
    struct Row {
        const char* name;
        std::string body;
        bool ok;
        const char* code;
        std::vector<int32_t> armatures;
    } rows[] = {
        {"kept in order, bad ones left out",
         R"({"originalArmatureId":2,"currentArmatureId":51230,"options":[)"
         R"({"petTemplateId":51230,"armatureId":51230,"assetUrl":"/assets/pets/fenghuang.pet.bin"},)"
         R"({"petTemplateId":1,"assetUrl":"/assets/pets/a.pet.bin"},)"
         R"({"petTemplateId":2,"armatureId":9,"assetUrl":""},7,)"
         R"({"petTemplateId":11102,"armatureId":11102,"assetUrl":"/b","animationSpeed":0.5}]})",
         true,
         "",
         {51230, 11102}},
        {"no ids and an empty list", R"({"options":[]})", true, "", {}},
        {"options as an object", R"({"options":{"armatureId":3}})", false, "INVALID_PAYLOAD", {}},
        {"no options", R"({"originalArmatureId":2})", false, "INVALID_PAYLOAD", {}},
        {"not JSON", "<html>", false, "INVALID_PAYLOAD", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        CharacterAppearanceOptions options;
        ApiError error;
        bool ok = false;
        client->getCharacterAppearanceOptions(42, [&](bool r, const CharacterAppearanceOptions& o, const ApiError& e) {
            // Everything is copied out so that it can be checked after the callback has returned.
            ++calls;
            ok = r;
            options = o;
            error = e;
        });
        EXPECT_EQ(transport->posted.back().address(), "character.appearance.options");
        // The payload is compared as text, so a changed key order fails here too.
        EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1"})");
        transport->replyNext(200, row.body);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(error.message, row.ok ? "" : "Vui lòng kiểm tra kết nối mạng và thử lại.");
        std::vector<int32_t> armatures;
        for (const auto& option : options.options)
            armatures.push_back(option.armatureId);
        EXPECT_EQ(armatures, row.armatures);
        if (row.ok && !armatures.empty()) {
            EXPECT_EQ(options.originalArmatureId, 2);
            EXPECT_EQ(options.currentArmatureId, 51230);
            // The first option sent no speed and gets the default of 1.25; the second keeps the
            // 0.5 it sent.
            EXPECT_FLOAT_EQ(options.options[0].animationSpeed, 1.25f);
            EXPECT_FLOAT_EQ(options.options[1].animationSpeed, 0.5f);
        } else {
            EXPECT_EQ(options.originalArmatureId, 0);
        }
    }
}

TEST_F(AppearanceRequests, SessionChecksAndStaleReplies)
{
    // Template 0 is a valid choice and must reach the server; only negative ids are stopped in the
    // client. A refused template gets the same INVALID_SESSION code as a wrong account.
    struct Row {
        const char* name;
        int64_t accountId;
        int32_t petTemplateId;
        bool sent;
    } rows[] = {
        {"another account", 43, 5, false},
        {"no account", 0, 5, false},
        {"negative template", 42, -1, false},
        {"template 0 is sent", 42, 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = transport->posted.size();
        int calls = 0;
        ApiError error;
        // A refused call answers its callback before returning, which is why the three unsent rows
        // expect one call without any scripted reply.
        client->changeCharacterAppearance(row.accountId, row.petTemplateId,
                                          [&](bool, const CharacterProfile&, const ApiError& e) {
                                              ++calls;
                                              error = e;
                                          });
        EXPECT_EQ(transport->posted.size(), before + (row.sent ? 1 : 0));
        if (row.sent) {
            EXPECT_EQ(transport->posted.back().payload(),
                      R"({"accountId":42,"petTemplateId":0,"accessToken":"tok-1"})");
            transport->replyNext(500, R"({"code":"SERVER_ERROR"})");
            EXPECT_EQ(error.code, "SERVER_ERROR");
        } else {
            EXPECT_EQ(error.code, "INVALID_SESSION");
            EXPECT_EQ(error.message, "Vui lòng kiểm tra kết nối mạng và thử lại.");
        }
        EXPECT_EQ(calls, 1);
    }

    // Replies that come back after the session changed reach nobody, success or failure.
    int calls = 0;
    // Two requests are made but only the first goes out; the change waits for its answer. Clearing
    // the session in between must silence the first callback and also drop the waiting change.
    client->getCharacterAppearanceOptions(42,
                                          [&](bool, const CharacterAppearanceOptions&, const ApiError&) { ++calls; });
    client->changeCharacterAppearance(42, 7, [&](bool, const CharacterProfile&, const ApiError&) { ++calls; });
    client->clearSession();
    transport->replyNext(200, R"({"options":[]})");
    EXPECT_EQ(transport->unanswered(), 0u) << "the change never left: its session had ended";
    EXPECT_EQ(calls, 0);
    // Logging in again with the same account must not revive callbacks from the earlier session.
    loginAs(42, "tok-2", characterJson(CharacterSpec()));
    EXPECT_EQ(calls, 0);
}

TEST_F(AppearanceRequests, ChangeCommitsOrWaitsBehindAPendingSync)
{
    // The level differs from the one logged in with, so finding 14 in the session proves that the
    // reply was committed.
    CharacterSpec changed;
    changed.level = 14;
    int level = 0;
    client->changeCharacterAppearance(42, 51230, [&](bool ok, const CharacterProfile& p, const ApiError&) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(p.level, 14);
        level = client->session().profile.level; // committed before the callback
    });
    transport->replyNext(200, R"({"success":true,"character":)" + characterJson(changed) + "}");
    EXPECT_EQ(level, 14);

    // A reply without the character goes to the reconciliation; its failed refresh leaves the
    // sync pending, and the next change is not sent.
    bool answered = false;
    // Here ok is true together with an error code: the server accepted the change, but the profile
    // could not be refreshed. Callers must not read the code alone as a failure.
    client->changeCharacterAppearance(42, 11102, [&](bool ok, const CharacterProfile&, const ApiError& e) {
        answered = true;
        EXPECT_TRUE(ok);
        EXPECT_EQ(e.code, "PROFILE_SYNC_PENDING");
    });
    transport->replyNext(200, R"({"success":true})");
    ASSERT_EQ(transport->posted.back().address(), "character.profile");
    transport->replyNext(503, "{}");
    ASSERT_TRUE(answered);
    ASSERT_TRUE(client->profileSyncPending());

    // The same code now comes with ok false, because this time nothing was changed. The client
    // first retries the pending profile sync, and when that fails too the caller is told and the
    // change is dropped.
    ApiError error;
    client->changeCharacterAppearance(42, 11102, [&](bool ok, const CharacterProfile&, const ApiError& e) {
        EXPECT_FALSE(ok);
        error = e;
    });
    EXPECT_EQ(transport->posted.back().address(), "character.profile") << "the change itself is not sent";
    transport->replyNext(503, "{}");
    EXPECT_EQ(error.code, "PROFILE_SYNC_PENDING");
    // Only the first two changes were posted; the third was held back.
    EXPECT_EQ(std::count_if(transport->posted.begin(), transport->posted.end(),
                            [](const Posted& p) { return p.address() == "character.appearance.change"; }),
              2);
}

} // namespace
