// The guardian operations on the scripted transport: an upgrade tied to the committed profile (or
// answered with the sync code when it cannot be), the personality reply's checks, the rebuilt
// stage text, and the life of the personality request ids.
#include "GatewayFixture.h"

using namespace gwtest;

namespace {

std::string personalityRow(const std::string& override = "")
{
    std::string row = R"({"level":1,"levelCap":5,"successRate":60,"addPointsMin":5,"addPointsMax":15,"points":10,)"
                      R"("limit":200,"bonus":8,"addCoin":500,"addStarStones":1,"addHeartGems":0,"breakCoin":2000,)"
                      R"("breakStarStones":2,"breakHeartGems":1})";
    if (!override.empty()) {
        const std::string key = override.substr(0, override.find(':') + 1);
        const size_t at = row.find(key);
        const size_t end = row.find_first_of(",}", at);
        row.replace(at, end - at, override);
    }
    return row;
}

std::string personalityReply(const std::string& rowOverride = "", int rows = 5, size_t versionLength = 64,
                             const std::string& extra = R"(,"starStoneTemplateId":1013)")
{
    std::string list = "[";
    for (int i = 0; i < rows; ++i)
        list += std::string(i ? "," : "") + (i == 2 ? personalityRow(rowOverride) : personalityRow());
    list += "]";
    return R"({"success":true,"state":{"configVersion":")" + std::string(versionLength, 'c') +
        R"(","revision":4,"coins":900,"starStones":3,"heartGems":2,"heartGemTemplateId":1106)" + extra + R"(,"rows":)" +
        list + "}}";
}

class GuardianRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        CharacterSpec spec;
        spec.guardianMaturity = 20;
        loginAs(42, "tok-1", characterJson(spec));
    }
    std::string sentRequestId() const
    {
        rapidjson::Document d;
        d.Parse(transport->posted.back().payload().c_str());
        return d.HasMember("requestId") ? d["requestId"].GetString() : "<none>";
    }
    void personality(const std::string& action, int64_t revision, bool* ok = nullptr,
                     GuardianPersonalityState* state = nullptr, ApiError* error = nullptr)
    {
        client->guardianPersonality(42, action, 2, 1, revision, "cfg",
                                    [=](bool r, const GuardianPersonalityState& s, const ApiError& e) {
                                        if (ok)
                                            *ok = r;
                                        if (state)
                                            *state = s;
                                        if (error)
                                            *error = e;
                                    });
    }
};

TEST_F(GuardianRequests, UpgradeIsTiedToTheCommittedProfile)
{
    auto character = [](int64_t accountId, int maturity) {
        CharacterSpec spec;
        spec.accountId = accountId;
        spec.guardianMaturity = maturity;
        spec.level = 11;
        return characterJson(spec);
    };
    struct Row {
        const char* name;
        std::string body;
        bool refreshes;
        std::string refreshed;
        bool ok;
        const char* code;
        int guardianLevel; // of the answer
        int committedMaturity;
    } rows[] = {
        {"reply character matches",
         R"({"success":true,"guardian":)" + guardianJson(21) + R"(,"character":)" + character(42, 21) + "}", false, "",
         true, "", 21, 21},
        {"character of another account, refresh matches",
         R"({"success":true,"guardian":)" + guardianJson(21) + R"(,"character":)" + character(43, 21) + "}", true,
         character(42, 22), true, "", 22, 22},
        {"guardian behind the reply's, refresh still behind",
         R"({"success":true,"guardian":)" + guardianJson(21) + R"(,"character":)" + character(42, 20) + "}", true,
         character(42, 20), true, "GUARDIAN_SYNC_REQUIRED", 21, 20},
        {"no character, refresh fails", R"({"success":true,"guardian":)" + guardianJson(21) + "}", true, "", true,
         "GUARDIAN_SYNC_REQUIRED", 21, 20},
        {"not a success",
         R"({"success":false,"guardian":)" + guardianJson(21) + R"(,"character":)" + character(42, 21) + "}", false, "",
         false, "INVALID_PAYLOAD", 1, 20},
        {"unreadable guardian", R"({"success":true,"guardian":{"maturity":3}})", false, "", false, "INVALID_PAYLOAD", 1,
         20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CharacterSpec spec;
        spec.guardianMaturity = 20;
        client->clearSession();
        loginAs(42, "tok-1", characterJson(spec));
        int calls = 0;
        bool ok = false;
        GuardianState guardian;
        ApiError error;
        client->upgradeGuardian(42, 20, [&](bool r, const GuardianState& g, const ApiError& e) {
            ++calls;
            ok = r;
            guardian = g;
            error = e;
        });
        EXPECT_EQ(transport->posted.back().address(), "guardian.upgrade");
        EXPECT_EQ(transport->posted.back().payload(),
                  R"({"accountId":42,"accessToken":"tok-1","expectedMaturity":20})");
        transport->replyNext(200, row.body);
        if (row.refreshes) {
            ASSERT_EQ(calls, 0);
            ASSERT_EQ(transport->posted.back().address(), "character.profile");
            if (row.refreshed.empty())
                transport->replyNext(503, R"({"code":"MAINTENANCE"})");
            else
                transport->replyNext(200, row.refreshed);
        }
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(guardian.level, row.guardianLevel);
        EXPECT_EQ(client->session().profile.guardian.level, row.committedMaturity);
    }
}

TEST_F(GuardianRequests, PersonalityReplyChecks)
{
    struct Row {
        const char* name;
        std::string body;
        bool ok;
    } rows[] = {
        {"valid", personalityReply(), true},
        {"a bonus of -5 is accepted", personalityReply(R"("bonus":-5)"), true},
        {"63-character version", personalityReply("", 5, 63), false},
        {"four rows", personalityReply("", 4), false},
        {"success rate 101", personalityReply(R"("successRate":101)"), false},
        {"max below min", personalityReply(R"("addPointsMax":4)"), false},
        {"max above a million", personalityReply(R"("addPointsMax":1000001)"), false},
        {"limit 0", personalityReply(R"("limit":0)"), false},
        {"break coin -1", personalityReply(R"("breakCoin":-1)"), false},
        {"level 26", personalityReply(R"("level":26)"), false},
        {"level cap as text", personalityReply(R"("levelCap":"5")"), false},
        {"points -1", personalityReply(R"("points":-1)"), false},
        {"not a success", R"({"success":false,"state":{}})", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool ok = !row.ok;
        GuardianPersonalityState state;
        ApiError error;
        personality("state", 4, &ok, &state, &error);
        transport->replyNext(200, row.body);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.ok ? "" : "INVALID_PAYLOAD");
        EXPECT_TRUE(error.message.empty());
        if (row.ok) {
            EXPECT_EQ(state.rows.size(), 5u);
            EXPECT_EQ(state.revision, 4);
            EXPECT_EQ(state.starStoneTemplateId, 1013);
        }
    }
    // A missing template id reads as 0, not the record's default.
    GuardianPersonalityState state;
    personality("state", 4, nullptr, &state);
    transport->replyNext(200, personalityReply("", 5, 64, ""));
    EXPECT_EQ(state.starStoneTemplateId, 0);
    EXPECT_EQ(state.heartGemTemplateId, 1106);
}

TEST_F(GuardianRequests, StageRefusalTextIsRebuilt)
{
    auto body = [](const std::string& requirement) {
        return R"({"code":"GUARDIAN_PERSONALITY_STAGE")" +
            (requirement.empty() ? std::string() : ",\"requirement\":" + requirement) + "}";
    };
    struct Row {
        const char* name;
        std::string body;
        std::string message; // empty: the gateway's own
    } rows[] = {
        {"detail",
         body(R"({"requiredStage":3,"requiredMaturity":60,"currentStage":2,"currentMaturity":45,)"
              R"("targetLevel":6,"levelCap":5})"),
         "Cần Thú bảo hộ Nhi đồng (độ thành thục 60) để nâng tính cách Lv.6. Hiện tại: Mới sinh (45)."},
        {"cap",
         body(R"({"requiredStage":0,"requiredMaturity":60,"currentStage":2,"currentMaturity":45,)"
              R"("targetLevel":6,"levelCap":5})"),
         "Máy chủ hiện mở tính cách tối đa Lv.5. Thú bảo hộ hiện tại: Mới sinh (độ thành thục 45)."},
        {"current stage 0",
         body(R"({"requiredStage":3,"requiredMaturity":60,"currentStage":0,"currentMaturity":45,)"
              R"("targetLevel":6,"levelCap":5})"),
         ""},
        {"a member missing",
         body(R"({"requiredStage":3,"requiredMaturity":60,"currentStage":2,"currentMaturity":45,)"
              R"("targetLevel":6})"),
         ""},
        {"required maturity out of range",
         body(R"({"requiredStage":3,"requiredMaturity":171,"currentStage":2,"currentMaturity":45,"targetLevel":6,)"
              R"("levelCap":5})"),
         ""},
        {"no requirement", body(""), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool ok = true;
        ApiError error;
        personality("add", 4, &ok, nullptr, &error);
        transport->replyNext(409, row.body);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.code, "GUARDIAN_PERSONALITY_STAGE");
        EXPECT_EQ(error.message, row.message);
    }
}

TEST_F(GuardianRequests, PersonalityRequestIds)
{
    personality("state", 4);
    EXPECT_EQ(sentRequestId(), "<none>");
    transport->replyNext(200, personalityReply());
    personality("requirement", 4);
    EXPECT_EQ(sentRequestId(), "<none>");
    transport->replyNext(500, "{}");

    struct Row {
        const char* name;
        int64_t status;
        bool kept;
    } rows[] = {
        {"no answer", 0, true}, {"503", 503, true},           {"409", 409, false},
        {"400", 400, false},    {"refused reply", 200, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        client->pendingRequestIds().clear();
        personality("add", 4);
        const std::string first = sentRequestId();
        ASSERT_NE(first, "<none>");
        EXPECT_FALSE(first.empty());
        if (row.status == 0) {
            GatewayHttpResponse lost;
            lost.present = true;
            transport->answer(transport->posted.size() - 1, lost);
        } else {
            transport->replyNext(row.status, row.status == 200 ? "{}" : R"({"code":"X"})");
        }
        wallMs += 1000; // a new id would differ from the first
        personality("add", 4);
        EXPECT_EQ(sentRequestId() == first, row.kept);
        transport->replyNext(500, "{}");
    }

    // Another revision is another key; a valid "state" forgets every action of the account.
    client->pendingRequestIds().clear();
    personality("add", 4);
    transport->replyNext(503, "{}");
    personality("break", 5);
    transport->replyNext(503, "{}");
    client->pendingRequestIds()["guardian-personality:43:add:2:1:4"] = "other-account";
    EXPECT_EQ(client->pendingRequestIds().size(), 3u);
    personality("state", 5);
    transport->replyNext(200, personalityReply());
    ASSERT_EQ(client->pendingRequestIds().size(), 1u);
    EXPECT_EQ(client->pendingRequestIds().begin()->first, "guardian-personality:43:add:2:1:4");
}

} // namespace
