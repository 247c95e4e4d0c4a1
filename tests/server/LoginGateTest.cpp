// The stand-in's refusals of a login, from its own state: the client version, maintenance, the
// opening time, the account's status and the number of accounts with a live session. The state
// is set through the admin endpoint and survives a restart.
#include "AccountStore.h"
#include "AdminControl.h"
#include "AnswerReading.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "TestClients.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace qarn::test {
namespace {

// GoogleTest builds a new fixture for each test, so each has its own server and no gate or account
// state passes from one test to the next. If the start fails, the assertion in SetUp keeps the
// test body from running.
class LoginGate : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    HttpResult admin(const std::string& path, const std::string& body)
    {
        HttpOptions options;
        options.method = "POST";
        options.body = body;
        options.headers = {server.adminHeader(), "Content-Type: application/json"};
        options.caFile = StandInServer::caPath();
        return httpRequest(server.baseUrl() + path, options);
    }

    // Registers directly in the running server's account store, with the same password that login
    // uses by default. If registration fails the test is marked as failed but goes on.
    int64_t registerUser(const std::string& name)
    {
        int64_t id = 0;
        EXPECT_TRUE(server.server().accounts().registerAccount(name, "matkhau!9", "", "", &id).ok);
        return id;
    }

    // The arguments are joined into the JSON body unescaped, so names, passwords and versions used
    // here must not contain quotes or backslashes.
    HttpResult login(const std::string& name, const std::string& password = "matkhau!9",
                     const std::string& version = "0.2.5")
    {
        return gatewayCall(server.baseUrl(), "auth.login",
                           "{\"username\":\"" + name + "\",\"password\":\"" + password + "\",\"clientVersion\":\"" +
                               version + "\",\"clientPlatform\":\"native\"}");
    }

    // An answer without a string code gives an empty string, which is what the table expects of an
    // accepted login. HasMember has to come before the lookup, since RapidJSON asserts on a
    // missing member.
    static std::string codeOf(const HttpResult& r)
    {
        auto doc = parsed(r.body);
        return doc.IsObject() && doc.HasMember("code") && doc["code"].IsString() ? doc["code"].GetString() : "";
    }

    StandInServer server;
};

} // namespace

TEST_F(LoginGate, EachRefusalComesFromTheServersStateInItsOrder)
{
    const int64_t id = registerUser("gate_user");
    registerUser("someone_else");
    // Two hours ahead by the server's own clock, not the test's, so the opening time is in the
    // future as the gate sees it.
    const int64_t opensAtMs = server.admin().clockMs() + 7200 * 1000;
    // Rows that break two rules at once pin the order: maintenance with a wrong password gives
    // 503, so the gate comes before the password, while an inactive account with a wrong password
    // gives 401, so the password comes before the status. The rows also depend on their sequence:
    // gate_user's earlier accepted logins leave the live session that fills a capacity of 1, which
    // shuts out someone_else yet lets gate_user in again.
    const struct {
        const char* what;
        std::string gate; // body for /admin/login-gate ("reset" first)
        const char* status; // for /admin/accounts/status
        std::string user, password, version;
        long httpStatus;
        const char* code;
    } cases[] = {
        {"open", "{}", "active", "gate_user", "matkhau!9", "0.2.5", 200, ""},
        {"unknown user", "{}", "active", "nobody_here", "matkhau!9", "0.2.5", 401, "INVALID_CREDENTIALS"},
        {"wrong password", "{}", "active", "gate_user", "sai-mat-khau", "0.2.5", 401, "INVALID_CREDENTIALS"},
        {"old client", "{\"minClientVersion\":\"0.2.6\"}", "active", "gate_user", "matkhau!9", "0.2.5", 426,
         "CLIENT_UPDATE_REQUIRED"},
        {"same version", "{\"minClientVersion\":\"0.2.5\"}", "active", "gate_user", "matkhau!9", "0.2.5", 200, ""},
        {"unreadable version", "{\"minClientVersion\":\"0.1.0\"}", "active", "gate_user", "matkhau!9", "x", 426,
         "CLIENT_UPDATE_REQUIRED"},
        {"maintenance before the password", "{\"maintenance\":true}", "active", "gate_user", "sai-mat-khau", "0.2.5",
         503, "MAINTENANCE"},
        {"not open yet", "{\"opensAtMs\":" + std::to_string(opensAtMs) + "}", "active", "gate_user", "matkhau!9",
         "0.2.5", 403, "SERVER_NOT_OPEN"},
        {"inactive", "{}", "inactive", "gate_user", "matkhau!9", "0.2.5", 403, "ACCOUNT_INACTIVE"},
        {"inactive hidden behind a wrong password", "{}", "inactive", "gate_user", "sai-mat-khau", "0.2.5", 401,
         "INVALID_CREDENTIALS"},
        {"locked", "{}", "locked", "gate_user", "matkhau!9", "0.2.5", 423, "ACCOUNT_LOCKED"},
        {"full for a newcomer", "{\"capacity\":1}", "active", "someone_else", "matkhau!9", "0.2.5", 503, "SERVER_FULL"},
        {"room for one who already holds a session", "{\"capacity\":1}", "active", "gate_user", "matkhau!9", "0.2.5",
         200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A gate call changes only the values it names, so without this reset the maintenance flag
        // or minimum version of one row would still hold in the next.
        ASSERT_EQ(admin("/admin/login-gate", "{\"reset\":true}").status, 200);
        ASSERT_EQ(admin("/admin/login-gate", c.gate).status, 200);
        // Always set on gate_user, even in rows where another name logs in, so that a lock from an
        // earlier row is lifted again.
        ASSERT_EQ(
            admin("/admin/accounts/status", "{\"username\":\"gate_user\",\"status\":\"" + std::string(c.status) + "\"}")
                .status,
            200);
        const HttpResult r = login(c.user, c.password, c.version);
        EXPECT_EQ(r.status, c.httpStatus) << r.body;
        EXPECT_EQ(codeOf(r), c.code) << r.body;
        if (std::string(c.code) == "SERVER_NOT_OPEN") {
            const auto doc = parsed(r.body);
            ASSERT_TRUE(doc.HasMember("openingAtUnixSeconds"));
            // The answer carries whole seconds, so the milliseconds are cut off by the division,
            // not rounded.
            EXPECT_EQ(doc["openingAtUnixSeconds"].GetInt64(), opensAtMs / 1000);
        }
    }
    // The in-process login applies the same gate.
    server.admin().setLoginGate({});
    // The last row left a capacity of 1 in place; with the gate cleared first, the account's
    // status is what decides the login below.
    ASSERT_TRUE(server.admin().setAccountStatus(id, "locked"));
    EXPECT_EQ(server.server().accounts().login("gate_user", "matkhau!9").code, "ACCOUNT_LOCKED");
}

TEST_F(LoginGate, TheAdminEndpointRefusesBadValuesAndTheStateSurvivesARestart)
{
    registerUser("kept_user");
    // An unknown status or an unusable gate value is answered with 400, whereas a well-formed
    // request for a name that does not exist gets 404.
    EXPECT_EQ(admin("/admin/accounts/status", "{\"username\":\"kept_user\",\"status\":\"banned\"}").status, 400);
    EXPECT_EQ(admin("/admin/accounts/status", "{\"username\":\"no_such\",\"status\":\"locked\"}").status, 404);
    EXPECT_EQ(admin("/admin/login-gate", "{\"minClientVersion\":\"soon\"}").status, 400);
    EXPECT_EQ(admin("/admin/login-gate", "{\"capacity\":-1}").status, 400);

    ASSERT_EQ(admin("/admin/accounts/status", "{\"username\":\"kept_user\",\"status\":\"inactive\"}").status, 200);
    ASSERT_EQ(admin("/admin/login-gate", "{\"capacity\":7,\"minClientVersion\":\"0.1.0\"}").status, 200);
    ASSERT_EQ(admin("/admin/login-gate", "{\"maintenance\":true}").status, 200); // the others keep their values
    ASSERT_TRUE(server.restart());
    // Read after the restart, so these values come from what the server kept. Capacity and version
    // were set in an earlier call than maintenance, so this also shows that the later call did not
    // clear them.
    const auto gate = server.admin().loginGate();
    EXPECT_TRUE(gate.maintenance);
    EXPECT_EQ(gate.capacity, 7);
    EXPECT_EQ(gate.minClientVersion, "0.1.0");
    EXPECT_EQ(codeOf(login("kept_user")), "MAINTENANCE");
    server.admin().setLoginGate({});
    // Maintenance hid the account's status in the login before. With the gate cleared the same
    // login reaches the status check, which shows that the inactive mark outlived the restart too.
    EXPECT_EQ(codeOf(login("kept_user")), "ACCOUNT_INACTIVE");
}

} // namespace qarn::test
