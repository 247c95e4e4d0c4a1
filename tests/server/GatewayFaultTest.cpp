/*
 * Arms faults on single gateway calls and checks both what the client receives and whether the
 * call took effect on the server. The fixture prepares a logged-in account with a character and
 * rename cards, so character.profile serves as a harmless read and character.rename as a change
 * whose effect can be read back. Faults are armed in process through the admin control or over its
 * HTTP endpoint, which needs a token header. Reading the name back first clears the faults, so a
 * test has to arm again after each check.
 */
#include "AdminControl.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "TestClients.h"
#include "db/Database.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <future>

namespace qarn::test {
namespace {

using server::GatewayFault;

// Each test gets its own server, account and token, so the same username can be registered every
// time.
class GatewayFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The order matters: login needs the registered account, and creating the character needs
        // the account id and token that login returns.
        gatewayCall(server.baseUrl(), "auth.register", "{\"username\":\"ivy1\",\"password\":\"secret1\"}");
        rapidjson::Document doc;
        doc.Parse(gatewayCall(server.baseUrl(), "auth.login", "{\"username\":\"ivy1\",\"password\":\"secret1\"}")
                      .body.c_str());
        account = doc["accountId"].GetInt64();
        token = doc["accessToken"].GetString();
        gatewayCall(server.baseUrl(), "character.create",
                    "{\"accountId\":" + std::to_string(account) + ",\"name\":\"Ivy\",\"gender\":\"female\"}", token);
        // Rename cards for the renames the faults are tried on.
        server.server().database().write([&](server::db::Transaction& tx) {
            // Selecting from characters finds the new character's id without reading it from an
            // answer. It inserts one stack of ten cards for each character of the account, and
            // none if the character was not created, so this must follow character.create.
            return tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) SELECT id, 1053, 10, 0 "
                           "FROM characters WHERE account_id = ?1",
                           account);
        });
    }

    HttpResult profile()
    {
        return gatewayCall(server.baseUrl(), "character.profile", "{\"accountId\":" + std::to_string(account) + "}",
                           token);
    }
    // The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
    HttpResult rename(const std::string& name)
    {
        return gatewayCall(server.baseUrl(), "character.rename",
                           "{\"accountId\":" + std::to_string(account) + ",\"name\":\"" + name + "\"}", token);
    }
    std::string currentName()
    {
        // Without this, a fault still armed could hit the profile read that is meant to show the
        // true state.
        server.admin().clearFaults();
        rapidjson::Document doc;
        doc.Parse(profile().body.c_str());
        return doc["name"].GetString();
    }

    StandInServer server;
    int64_t account = 0;
    std::string token;
};

TEST_F(GatewayFaultTest, StatusCodeAndBodyFaults)
{
    // Three ways a body is chosen: a code alone is wrapped as a JSON object, a raw body is sent as
    // it stands even when it is not JSON, and a status with neither gives an empty object.
    struct Case {
        GatewayFault fault;
        long status;
        std::string body;
    };
    GatewayFault gone;
    gone.status = 410;
    gone.code = "MUTATION_EXPIRED_RESYNCED";
    GatewayFault raw;
    raw.status = 502;
    raw.body = "<html>bad gateway</html>";
    GatewayFault bare;
    bare.status = 504;
    const std::vector<Case> cases = {
        {gone, 410, "{\"code\":\"MUTATION_EXPIRED_RESYNCED\"}"},
        {raw, 502, "<html>bad gateway</html>"},
        {bare, 504, "{}"},
    };
    for (const Case& c : cases) {
        // The cases arm the same address in turn, and the answer must come from the latest one.
        server.admin().setGatewayFault("character.profile", c.fault);
        auto r = profile();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
    }
    server.admin().clearFaults();
    EXPECT_EQ(profile().status, 200);
}

TEST_F(GatewayFaultTest, CountedFaultsRunOut)
{
    GatewayFault fault;
    fault.status = 503;
    // Two requests use the fault up; the third gets the real answer with no clearing in between.
    fault.times = 2;
    server.admin().setGatewayFault("character.profile", fault);
    EXPECT_EQ(profile().status, 503);
    EXPECT_EQ(profile().status, 503);
    EXPECT_EQ(profile().status, 200);
}

TEST_F(GatewayFaultTest, DelayAndDroppedConnection)
{
    // A held answer waits for the test instead of a timer.
    GatewayFault slow;
    slow.hold = true;
    slow.times = 1;
    server.admin().setGatewayFault("character.profile", slow);
    // The call blocks until the answer is released, so it needs a thread of its own. Without the
    // explicit async policy it could be deferred until get(), and the wait below for a held
    // request would run out.
    auto answer = std::async(std::launch::async, [this] { return profile(); });
    // Waiting until the server reports the request as held gives the next check its meaning: a
    // zero-length wait would also time out if the request had simply not arrived yet.
    ASSERT_TRUE(server.admin().waitForHeld("character.profile", 1, std::chrono::seconds(10)));
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "answered while held";
    EXPECT_EQ(server.admin().releaseHeld("character.profile"), 1);
    EXPECT_EQ(answer.get().status, 200);
    EXPECT_EQ(server.admin().heldCount(), 0u);

    GatewayFault drop;
    drop.dropConnection = true;
    server.admin().setGatewayFault("character.profile", drop);
    auto r = profile();
    // Status 0 means no HTTP answer came at all. Depending on how the connection ends, curl
    // reports either an empty reply or a receive error, so both are accepted.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.curlCode == CURLE_GOT_NOTHING || r.curlCode == CURLE_RECV_ERROR) << r.curlCode;
}

TEST_F(GatewayFaultTest, ReplyWithoutCharacterStillApplies)
{
    GatewayFault fault;
    fault.omitCharacter = true;
    server.admin().setGatewayFault("character.rename", fault);
    auto r = rename("Ivana");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"success\":true}");
    // The shortened reply says nothing of the new name, so the profile is read to show that the
    // rename was stored.
    EXPECT_EQ(currentName(), "Ivana");
}

TEST_F(GatewayFaultTest, AppliedThenFailedOrLost)
{
    GatewayFault timeout;
    timeout.status = 504;
    // With applyFirst the change is made before the failure is reported, so the client sees 504
    // although the name is now Iris. A client cannot take such an error as proof that nothing
    // happened.
    timeout.applyFirst = true;
    server.admin().setGatewayFault("character.rename", timeout);
    EXPECT_EQ(rename("Iris").status, 504);
    EXPECT_EQ(currentName(), "Iris");

    GatewayFault lost;
    lost.dropConnection = true;
    lost.applyFirst = true;
    server.admin().setGatewayFault("character.rename", lost);
    // Each attempt uses a new name, so the name read back tells which renames took effect.
    EXPECT_EQ(rename("Isla").status, 0);
    EXPECT_EQ(currentName(), "Isla");

    // Without applyFirst the change never happens.
    GatewayFault refused;
    refused.status = 500;
    server.admin().setGatewayFault("character.rename", refused);
    EXPECT_EQ(rename("Ines").status, 500);
    // The name is still Isla from the step before, so the refused rename to Ines left no trace.
    EXPECT_EQ(currentName(), "Isla");
}

TEST_F(GatewayFaultTest, AdminEndpointOverHttp)
{
    HttpOptions post;
    post.method = "POST";
    post.headers.push_back(server.adminHeader());
    post.body = "{\"address\":\"character.profile\",\"status\":429,\"code\":\"RATE_LIMITED\",\"times\":1}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/faults/gateway", post).status, 200);
    auto r = profile();
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.body, "{\"code\":\"RATE_LIMITED\"}");
    EXPECT_EQ(profile().status, 200);

    // This fault is given no times, and the clear that follows must remove it before the next
    // profile call.
    post.body = "{\"address\":\"character.profile\",\"status\":503}";
    httpRequest(server.baseUrl() + "/admin/faults/gateway", post);
    post.body = "{}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/faults/clear", post).status, 200);
    EXPECT_EQ(profile().status, 200);

    // A missing address, a status of 42 and text that is not JSON are each refused with 400.
    for (const char* bad : {"{\"status\":500}", "{\"address\":\"x\",\"status\":42}", "nope"}) {
        post.body = bad;
        EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/faults/gateway", post).status, 400) << bad;
    }
    post.body = "{}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/unknown", post).status, 404);

    // Holding and releasing over HTTP.
    post.body = "{\"address\":\"character.profile\",\"hold\":true,\"times\":1}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/faults/gateway", post).status, 200);
    // As in the in-process test, the held call runs on its own thread, and the count is read only
    // once the request is known to be waiting; otherwise it could still be 0.
    auto held = std::async(std::launch::async, [this] { return profile(); });
    ASSERT_TRUE(server.admin().waitForHeld("character.profile", 1, std::chrono::seconds(10)));
    HttpOptions get;
    get.headers.push_back(server.adminHeader());
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/faults/held?key=character.profile", get).body, "{\"held\":1}");
    post.body = "{\"key\":\"character.profile\"}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/faults/release", post).body, "{\"released\":1}");
    EXPECT_EQ(held.get().status, 200);

    // Without the token, or with a wrong one, the endpoint refuses even a loopback peer.
    for (const std::string& header : {std::string(), std::string("X-Qarn-Admin-Token: ") + std::string(64, '0')}) {
        // Method, path and body match the clear request accepted above, so the 403 can only come
        // from the token header.
        HttpOptions bare;
        bare.method = "POST";
        bare.body = "{}";
        if (!header.empty())
            bare.headers.push_back(header);
        EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/faults/clear", bare).status, 403) << header;
    }
}

} // namespace
} // namespace qarn::test
