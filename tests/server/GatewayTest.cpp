#include "Gateway.h"
#include "AccountStore.h"
#include "AdminControl.h"
#include "AnswerReading.h"
#include "GameServer.h"
#include "ServerCrypto.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "TestClients.h"
#include "db/Database.h"
#include "handlers/Handler.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

namespace qarn::test {
namespace {

class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    int64_t registerUser(const std::string& name, const std::string& password = "secret1")
    {
        auto r = gatewayCall(server.baseUrl(), "auth.register",
                             "{\"username\":\"" + name + "\",\"password\":\"" + password +
                                 "\",\"email\":\"a@b.c\",\"phone\":\"\"}");
        EXPECT_EQ(r.status, 200) << r.body;
        auto doc = parsed(r.body);
        return doc.IsObject() && doc.HasMember("id") ? doc["id"].GetInt64() : 0;
    }

    // Logs in and returns {accountId, token}.
    std::pair<int64_t, std::string> login(const std::string& name, const std::string& password = "secret1")
    {
        auto r = gatewayCall(server.baseUrl(), "auth.login",
                             "{\"username\":\"" + name + "\",\"password\":\"" + password +
                                 "\",\"clientVersion\":\"0.2.5\",\"clientPlatform\":\"native\"}");
        EXPECT_EQ(r.status, 200) << r.body;
        auto doc = parsed(r.body);
        if (!doc.IsObject() || !doc.HasMember("accessToken"))
            return {0, ""};
        return {doc["accountId"].GetInt64(), doc["accessToken"].GetString()};
    }

    // Items straight into the account's character's bag; the number of that template it then holds.
    int64_t giveItem(int64_t account, int32_t templateId, int64_t quantity)
    {
        return server.server().database().write([&](server::db::Transaction& tx) {
            const int64_t character =
                tx.integer("SELECT id FROM characters WHERE account_id = ?1", account).value_or(0);
            if (quantity > 0)
                tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, 0)",
                        character, templateId, quantity);
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2",
                         character, templateId)
                .value_or(0);
        });
    }

    StandInServer server;
};

TEST_F(GatewayTest, AccountLifecycleHasTheClientsReplyShapes)
{
    const int64_t id = registerUser("alice");
    EXPECT_GT(id, 0);
    auto [account, token] = login("alice");
    EXPECT_EQ(account, id);
    EXPECT_EQ(token.size(), 64u);

    const std::string acct = std::to_string(account);
    auto created = gatewayCall(server.baseUrl(), "character.create",
                               "{\"accountId\":" + acct + ",\"name\":\"  Alice  \",\"gender\":\"female\"}", token);
    ASSERT_EQ(created.status, 200) << created.body;
    auto character = parsed(created.body);
    ASSERT_TRUE(character.IsObject());
    EXPECT_GT(character["id"].GetInt64(), 0);
    EXPECT_EQ(character["accountId"].GetInt64(), account);
    EXPECT_STREQ(character["name"].GetString(), "Alice");
    EXPECT_STREQ(character["gender"].GetString(), "female");
    EXPECT_EQ(character["originalArmatureId"].GetInt(), 2);
    EXPECT_TRUE(character["inventories"].IsArray());
    EXPECT_TRUE(character["activePetId"]["DanhSachPetBattle"].IsArray());
    EXPECT_TRUE(character["activePetId"]["DanhSachPetSupport"].IsArray());

    auto profile = gatewayCall(server.baseUrl(), "character.profile", "{\"accountId\":" + acct + "}", token);
    ASSERT_EQ(profile.status, 200);
    EXPECT_EQ(profile.body, created.body);

    giveItem(account, 1053, 1); // a rename card
    auto renamed =
        gatewayCall(server.baseUrl(), "character.rename",
                    "{\"accountId\":" + acct + ",\"accessToken\":\"" + token + "\",\"name\":\"Alicia\"}", token);
    ASSERT_EQ(renamed.status, 200) << renamed.body;
    auto renamedDoc = parsed(renamed.body);
    EXPECT_STREQ(renamedDoc["character"]["name"].GetString(), "Alicia");

    // A second login carries the character.
    auto again = gatewayCall(
        server.baseUrl(), "auth.login",
        "{\"username\":\"alice\",\"password\":\"secret1\",\"clientVersion\":\"0.2.5\",\"clientPlatform\":\"native\"}");
    auto againDoc = parsed(again.body);
    ASSERT_TRUE(againDoc.HasMember("character"));
    EXPECT_STREQ(againDoc["character"]["name"].GetString(), "Alicia");

    auto out =
        gatewayCall(server.baseUrl(), "auth.logout",
                    "{\"accountId\":" + acct + ",\"accessToken\":\"" + token + "\",\"includeCharacter\":false}", token);
    EXPECT_EQ(out.status, 200);
    auto afterLogout = gatewayCall(server.baseUrl(), "character.profile", "{\"accountId\":" + acct + "}", token);
    EXPECT_EQ(afterLogout.status, 401);
    EXPECT_EQ(codeOf(afterLogout.body), "INVALID_SESSION");
}

TEST_F(GatewayTest, LoginCatalogueIsLeftOutWhenTheClientHoldsIt)
{
    registerUser("bobby");
    auto first =
        parsed(gatewayCall(server.baseUrl(), "auth.login", "{\"username\":\"bobby\",\"password\":\"secret1\"}").body);
    const auto& catalog = first["serverCatalog"];
    ASSERT_TRUE(catalog.IsObject());
    EXPECT_GT(catalog["schemaVersion"].GetInt(), 0);
    EXPECT_GT(catalog["catalogVersion"].GetInt64(), 0);
    ASSERT_TRUE(catalog["features"].IsArray());
    bool arena = false;
    for (const auto& f : catalog["features"].GetArray())
        arena = arena || std::string(f["key"].GetString()) == "arena";
    EXPECT_TRUE(arena);

    const std::string payload = "{\"username\":\"bobby\",\"password\":\"secret1\",\"serverCatalogVersion\":" +
        std::to_string(catalog["catalogVersion"].GetInt64()) + ",\"serverCatalogHash\":\"" +
        catalog["hash"].GetString() + "\"}";
    auto second = parsed(gatewayCall(server.baseUrl(), "auth.login", payload).body);
    EXPECT_FALSE(second["serverCatalog"].HasMember("features"));
    EXPECT_STREQ(second["serverCatalog"]["hash"].GetString(), catalog["hash"].GetString());
}

TEST_F(GatewayTest, RefusalsCarryTheirCodes)
{
    registerUser("carol");
    registerUser("dave");
    auto [carol, token] = login("carol");
    auto [dave, daveToken] = login("dave");
    registerUser("frank");
    auto [frank, frankToken] = login("frank");
    gatewayCall(server.baseUrl(), "character.create",
                "{\"accountId\":" + std::to_string(frank) + ",\"name\":\"Đức\",\"gender\":\"male\"}", frankToken);
    const std::string acct = std::to_string(carol);
    gatewayCall(server.baseUrl(), "character.create",
                "{\"accountId\":" + std::to_string(dave) + ",\"name\":\"Taken\",\"gender\":\"male\"}", daveToken);
    struct Case {
        const char* what;
        std::string address;
        std::string payload;
        std::string token;
        long status;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"same name twice", "auth.register", "{\"username\":\"CAROL\",\"password\":\"secret1\"}", "", 409,
         "USERNAME_TAKEN"},
        {"short password", "auth.register", "{\"username\":\"erin\",\"password\":\"123\"}", "", 400,
         "REGISTER_INVALID"},
        {"bad user name", "auth.register", "{\"username\":\"a b\",\"password\":\"secret1\"}", "", 400,
         "REGISTER_INVALID"},
        {"wrong password", "auth.login", "{\"username\":\"carol\",\"password\":\"nope\"}", "", 401,
         "INVALID_CREDENTIALS"},
        {"unknown user", "auth.login", "{\"username\":\"zed\",\"password\":\"secret1\"}", "", 401,
         "INVALID_CREDENTIALS"},
        {"no password", "auth.login", "{\"username\":\"carol\"}", "", 400, "INVALID_PAYLOAD"},
        {"profile without token", "character.profile", "{\"accountId\":" + acct + "}", "", 401, "INVALID_SESSION"},
        {"profile with a made-up token", "character.profile", "{\"accountId\":" + acct + "}", std::string(64, 'a'), 401,
         "INVALID_SESSION"},
        {"profile of another account", "character.profile", "{\"accountId\":" + std::to_string(dave) + "}", token, 403,
         "FORBIDDEN"},
        {"profile before a character", "character.profile", "{\"accountId\":" + acct + "}", token, 404,
         "CHARACTER_NOT_FOUND"},
        {"empty name", "character.create", "{\"accountId\":" + acct + ",\"name\":\"   \",\"gender\":\"male\"}", token,
         400, "CHARACTER_NAME_REQUIRED"},
        {"15 characters", "character.create",
         "{\"accountId\":" + acct + ",\"name\":\"ĐĐĐĐĐĐĐĐĐĐĐĐĐĐĐ\",\"gender\":\"male\"}", token, 400,
         "CHARACTER_NAME_TOO_LONG"},
        {"control character", "character.create",
         "{\"accountId\":" + acct + ",\"name\":\"a\\u0001b\",\"gender\":\"male\"}", token, 400,
         "CHARACTER_NAME_INVALID_CHARACTERS"},
        {"only Unicode spaces", "character.create",
         "{\"accountId\":" + acct + ",\"name\":\"\\u3000 \\u00a0\",\"gender\":\"male\"}", token, 400,
         "CHARACTER_NAME_REQUIRED"},
        {"unknown gender", "character.create", "{\"accountId\":" + acct + ",\"name\":\"Carol\",\"gender\":\"x\"}",
         token, 400, "INVALID_PAYLOAD"},
        {"name in use", "character.create", "{\"accountId\":" + acct + ",\"name\":\"taken\",\"gender\":\"male\"}",
         token, 409, "CHARACTER_NAME_RESERVED"},
        // The client's name rule, and case folded over all of Unicode for the duplicate.
        {"name in use in other letters' case", "character.create",
         "{\"accountId\":" + acct + ",\"name\":\"ĐỨC\",\"gender\":\"male\"}", token, 409,
         "CHARACTER_NAME_RESERVED"},
        {"space inside the name", "character.create",
         "{\"accountId\":" + acct + ",\"name\":\"x y\",\"gender\":\"male\"}", token, 400,
         "CHARACTER_NAME_INVALID_CHARACTERS"},
        {"zero-width space", "character.create",
         "{\"accountId\":" + acct + ",\"name\":\"a\\u200bb\",\"gender\":\"male\"}", token, 400,
         "CHARACTER_NAME_INVALID_CHARACTERS"},
        {"rename to a name in use in other case", "character.rename",
         "{\"accountId\":" + std::to_string(dave) + ",\"name\":\"đức\"}", daveToken, 409,
         "CHARACTER_NAME_RESERVED"},
        {"user name of three", "auth.register", "{\"username\":\"abc\",\"password\":\"secret1\"}", "", 400,
         "REGISTER_INVALID"},
        {"user name with a dot", "auth.register", "{\"username\":\"a.bcd\",\"password\":\"secret1\"}", "", 400,
         "REGISTER_INVALID"},
        {"token mismatch", "character.rename",
         "{\"accountId\":" + acct + ",\"accessToken\":\"" + daveToken + "\",\"name\":\"X\"}", token, 401,
         "INVALID_SESSION"},
        {"unknown address", "nothing.here", "{}", token, 404, "UNKNOWN_GATEWAY_ADDRESS"},
    };
    for (const Case& c : cases) {
        auto r = gatewayCall(server.baseUrl(), c.address, c.payload, c.token);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(codeOf(r.body), c.code) << c.what;
    }
    // 14 characters of Vietnamese text are fine.
    auto ok = gatewayCall(server.baseUrl(), "character.create",
                          "{\"accountId\":" + acct + ",\"name\":\"NguyễnVănBảyĐạ\",\"gender\":\"male\"}", token);
    EXPECT_EQ(ok.status, 200) << ok.body;
    auto twice = gatewayCall(server.baseUrl(), "character.create",
                             "{\"accountId\":" + acct + ",\"name\":\"Other\",\"gender\":\"male\"}", token);
    EXPECT_EQ(codeOf(twice.body), "CHARACTER_CREATE_FAILED");
    auto same = gatewayCall(server.baseUrl(), "character.rename",
                            "{\"accountId\":" + acct + ",\"name\":\"NguyễnVănBảyĐạ\"}", token);
    EXPECT_EQ(codeOf(same.body), "CHARACTER_NAME_UNCHANGED");
}

TEST_F(GatewayTest, EnvelopeFormsAndMalformedBodies)
{
    registerUser("frank");
    // The payload as a JSON text is read like an embedded one.
    HttpOptions options;
    options.method = "POST";
    options.body = "{\"address\":\"auth.login\",\"payload\":\"{\\\"username\\\":\\\"frank\\\",\\\"password\\\":"
                   "\\\"secret1\\\"}\"}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/api/gateway", options).status, 200);
    for (const char* body :
         {"not json", "[]", "{\"payload\":{}}", "{\"address\":\"auth.login\",\"payload\":\"{bad\"}"}) {
        options.body = body;
        auto r = httpRequest(server.baseUrl() + "/api/gateway", options);
        EXPECT_EQ(r.status, 400) << body;
        EXPECT_EQ(codeOf(r.body), "INVALID_PAYLOAD") << body;
    }
    options.method = "GET";
    options.body.clear();
    EXPECT_EQ(httpRequest(server.baseUrl() + "/api/gateway", options).status, 405);
}

TEST_F(GatewayTest, RestartKeepsAccountsAndStoresNoSecretInTheClear)
{
    registerUser("gina", "hunter22");
    auto [account, token] = login("gina", "hunter22");
    gatewayCall(server.baseUrl(), "character.create",
                "{\"accountId\":" + std::to_string(account) + ",\"name\":\"Gina\",\"gender\":\"female\"}", token);
    ASSERT_TRUE(server.restart());

    // The session survives the restart; so do the account and its character.
    auto profile =
        gatewayCall(server.baseUrl(), "character.profile", "{\"accountId\":" + std::to_string(account) + "}", token);
    EXPECT_EQ(profile.status, 200);
    EXPECT_STREQ(parsed(profile.body)["name"].GetString(), "Gina");
    EXPECT_EQ(login("gina", "hunter22").first, account);
    EXPECT_EQ(
        codeOf(gatewayCall(server.baseUrl(), "auth.login", "{\"username\":\"gina\",\"password\":\"hunter2\"}").body),
        "INVALID_CREDENTIALS");

    // Every byte the server keeps: the database, its log and the admin token file.
    std::string stored;
    for (const auto& entry : std::filesystem::directory_iterator(server.dataDir())) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        stored += text.str();
    }
    EXPECT_EQ(stored.find("hunter22"), std::string::npos);
    EXPECT_EQ(stored.find(token), std::string::npos);
    EXPECT_NE(stored.find("Gina"), std::string::npos);
}

TEST(GatewayStore, ADamagedFileIsNeverOverwritten)
{
    StandInServer first;
    {
        std::ofstream out(first.dataDir() + "/accounts.json");
        out << "{\"accounts\":[{broken";
    }
    std::string error;
    EXPECT_FALSE(first.start(&error));
    EXPECT_NE(error.find("damaged"), std::string::npos);
    std::ifstream in(first.dataDir() + "/accounts.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\"accounts\":[{broken");
}

TEST_F(GatewayTest, ExpiredTokensAreRefused)
{
    const int64_t id = registerUser("hank");
    auto [account, token] = login("hank");
    server.admin().expireTokens(id);
    auto r =
        gatewayCall(server.baseUrl(), "character.profile", "{\"accountId\":" + std::to_string(account) + "}", token);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(codeOf(r.body), "INVALID_SESSION");
}

TEST_F(GatewayTest, ARequestIdIsAppliedOnce)
{
    // A counter kept in the database: what a request applies is what the table says.
    auto status = std::make_shared<std::atomic<int>>(200);
    server.server().gateway().addAddress(
        {"test.count", server::Access::Public, server::Mode::Write,
         [status](server::Call& call, server::Answer& answer) {
             call.tx().exec("INSERT INTO server_state (key, value) VALUES ('test.count', '1')"
                            " ON CONFLICT (key) DO UPDATE SET value = CAST(value AS INTEGER) + 1");
             const auto n = call.tx().text("SELECT value FROM server_state WHERE key = 'test.count'");
             answer.status = status->load();
             answer.reply.AddMember("applied", rapidjson::Value(std::stoi(*n)), answer.reply.GetAllocator());
         }});
    auto applied = [&] {
        return server.server().database().write([](server::db::Transaction& tx) {
            return tx.integer("SELECT CAST(value AS INTEGER) FROM server_state WHERE key = 'test.count'").value_or(0);
        });
    };
    const std::string payload = "{\"requestId\":\"3b0f3c5e-8d7a-4c1e-9f00-0123456789ab\",\"amount\":5}";
    auto first = gatewayCall(server.baseUrl(), "test.count", payload);
    auto second = gatewayCall(server.baseUrl(), "test.count", payload);
    EXPECT_EQ(first.body, "{\"applied\":1}");
    EXPECT_EQ(second.body, first.body);
    EXPECT_EQ(applied(), 1);

    // The same id with another payload is a conflict, never a second application.
    auto other = gatewayCall(server.baseUrl(), "test.count",
                             "{\"requestId\":\"3b0f3c5e-8d7a-4c1e-9f00-0123456789ab\",\"amount\":6}");
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(codeOf(other.body), "REQUEST_REPLAY_CONFLICT");
    EXPECT_EQ(applied(), 1);

    // A server failure is undone and not remembered, so the retry gets another chance.
    *status = 503;
    const std::string timed = "{\"clientRequestId\":\"sweep-7-1700000000000\"}";
    EXPECT_EQ(gatewayCall(server.baseUrl(), "test.count", timed).status, 503);
    EXPECT_EQ(applied(), 1);
    *status = 200;
    EXPECT_EQ(gatewayCall(server.baseUrl(), "test.count", timed).status, 200);
    EXPECT_EQ(gatewayCall(server.baseUrl(), "test.count", timed).status, 200);
    EXPECT_EQ(applied(), 2);

    // Without an id every call applies.
    gatewayCall(server.baseUrl(), "test.count", "{}");
    gatewayCall(server.baseUrl(), "test.count", "{}");
    EXPECT_EQ(applied(), 4);
}

// A request id is a string of a bounded length; anything else under its names is refused before
// the handler runs, so a number sent three times is never three purchases.
TEST_F(GatewayTest, ARequestIdThatIsNotAShortStringIsRefused)
{
    server.server().gateway().addAddress(
        {"test.count", server::Access::Public, server::Mode::Write, [](server::Call& call, server::Answer&) {
             call.tx().exec("INSERT INTO server_state (key, value) VALUES ('test.count', '1')"
                            " ON CONFLICT (key) DO UPDATE SET value = CAST(value AS INTEGER) + 1");
         }});
    const auto applied = [&] {
        return server.server().database().write([](server::db::Transaction& tx) {
            return tx.integer("SELECT CAST(value AS INTEGER) FROM server_state WHERE key = 'test.count'").value_or(0);
        });
    };
    const std::string longest(server::Gateway::kMaxRequestIdLength, 'a');
    const std::string refused[] = {
        "{\"requestId\":7}",
        "{\"clientRequestId\":1.5}",
        "{\"requestId\":null}",
        "{\"requestId\":true}",
        "{\"requestId\":[\"a\"]}",
        "{\"clientRequestId\":{\"id\":\"a\"}}",
        "{\"requestId\":\"" + longest + "b\"}",
        "{\"requestId\":\"ok-1\",\"clientRequestId\":2}",
    };
    for (const std::string& payload : refused) {
        for (int time = 0; time < 3; ++time) {
            const auto answer = gatewayCall(server.baseUrl(), "test.count", payload);
            EXPECT_EQ(answer.status, 400) << payload.substr(0, 60);
            EXPECT_EQ(codeOf(answer.body), "INVALID_CLIENT_REQUEST_ID") << payload.substr(0, 60);
        }
    }
    EXPECT_EQ(applied(), 0);
    // The longest id there may be is taken, and applies once.
    const std::string longestPayload = "{\"requestId\":\"" + longest + "\"}";
    EXPECT_EQ(gatewayCall(server.baseUrl(), "test.count", longestPayload).status, 200);
    EXPECT_EQ(gatewayCall(server.baseUrl(), "test.count", longestPayload).status, 200);
    EXPECT_EQ(applied(), 1);
}

// An account keeps the whole answers of its latest request ids, so a retry of one is answered
// with its bytes; an older id is refused (never applied again); past the account's last, the
// oldest records go, and expired ones go while the server runs.
TEST_F(GatewayTest, RequestRecordsAreBoundedPerAccount)
{
    server.server().gateway().addAddress(
        {"test.count", server::Access::Public, server::Mode::Write, [](server::Call& call, server::Answer& answer) {
             call.tx().exec("INSERT INTO server_state (key, value) VALUES ('test.count', '1')"
                            " ON CONFLICT (key) DO UPDATE SET value = CAST(value AS INTEGER) + 1");
             const auto n = call.tx().integer("SELECT CAST(value AS INTEGER) FROM server_state WHERE key = 'test.count'");
             answer.reply.AddMember("applied", rapidjson::Value(*n), answer.reply.GetAllocator());
         }});
    auto& database = server.server().database();
    const auto applied = [&] {
        return database.write([](server::db::Transaction& tx) {
            return tx.integer("SELECT CAST(value AS INTEGER) FROM server_state WHERE key = 'test.count'").value_or(0);
        });
    };
    const auto countOf = [&](server::db::Sql sql) {
        return database.write([&](server::db::Transaction& tx) { return tx.integer(sql).value_or(-1); });
    };
    // Ids an account kept from earlier requests, and a record of another account that has expired.
    const int64_t kept = server::Gateway::kRecordsPerAccount;
    const int64_t answered = server::Gateway::kAnsweredRecordsPerAccount;
    database.write([&](server::db::Transaction& tx) {
        for (int64_t i = 0; i < kept; ++i)
            tx.exec("INSERT INTO request_records (account_id, request_id, address, fingerprint, status, body,"
                    " recorded_at) VALUES (0, ?1, 'test.count', 'f', 200, '', ?2)",
                    "old-" + std::to_string(i), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count());
        // One recorded before the answers had a table of their own: its answer is in the record.
        tx.exec("INSERT INTO request_records (account_id, request_id, address, fingerprint, status, body, recorded_at)"
                " VALUES (0, 'legacy', 'test.count', ?1, 200, '{\"applied\":-1}', ?2)",
                server::crypto::sha256Hex("test.count\n{\"requestId\":\"legacy\"}"),
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count());
        tx.exec("INSERT INTO request_records (account_id, request_id, address, fingerprint, status, body, recorded_at)"
                " VALUES (99, 'expired', 'test.count', 'f', 200, '', 1)");
        tx.exec("INSERT INTO request_answers (record_id, account_id, body) VALUES (?1, 99, '{}')", tx.lastInsertId());
    });

    const int64_t made = answered + 4;
    std::vector<std::string> bodies;
    for (int64_t i = 0; i < made; ++i) {
        const auto answer =
            gatewayCall(server.baseUrl(), "test.count", "{\"requestId\":\"new-" + std::to_string(i) + "\"}");
        ASSERT_EQ(answer.status, 200);
        bodies.push_back(answer.body);
    }
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM request_records WHERE account_id = 0"), kept);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM request_records WHERE account_id = 0 AND request_id LIKE 'old-%'"),
              kept - made - 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM request_answers WHERE account_id = 0"), answered);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM request_records WHERE request_id = 'expired'"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM request_answers WHERE account_id = 99"), 0);
    const auto legacy = gatewayCall(server.baseUrl(), "test.count", "{\"requestId\":\"legacy\"}");
    EXPECT_EQ(legacy.status, 200);
    EXPECT_EQ(legacy.body, "{\"applied\":-1}");

    for (int64_t i = 0; i < made; ++i) {
        const auto again =
            gatewayCall(server.baseUrl(), "test.count", "{\"requestId\":\"new-" + std::to_string(i) + "\"}");
        if (i >= made - answered) {
            EXPECT_EQ(again.status, 200) << i;
            EXPECT_EQ(again.body, bodies[static_cast<size_t>(i)]) << i;
        } else {
            EXPECT_EQ(again.status, 410) << i;
            EXPECT_EQ(codeOf(again.body), "REQUEST_OUTSIDE_RETENTION_WINDOW") << i;
        }
    }
    // An older id with another payload is still a conflict.
    EXPECT_EQ(gatewayCall(server.baseUrl(), "test.count", "{\"requestId\":\"new-0\",\"x\":1}").status, 409);
    EXPECT_EQ(applied(), made);
}

// Answers are written to text while the group goes on and are recorded at its end: a repeat of a
// request id later in the same group is still answered from the first, and applies nothing.
TEST_F(GatewayTest, ARepeatInTheSameGroupIsAnsweredFromTheFirst)
{
    server.server().gateway().addAddress({"test.count", server::Access::Public, server::Mode::Write,
                                          [](server::Call& call, server::Answer& answer) {
                                              call.tx().exec("INSERT INTO server_state (key, value) VALUES"
                                                             " ('test.count', '1') ON CONFLICT (key) DO UPDATE"
                                                             " SET value = CAST(value AS INTEGER) + 1");
                                              answer.reply.AddMember("applied", true, answer.reply.GetAllocator());
                                          }});
    auto& database = server.server().database();
    // The writer held in a write of its own, so that the calls queue into one group behind it.
    std::promise<void> held, release;
    database.submitWrite(
        [&](server::db::Transaction&) {
            held.set_value();
            release.get_future().wait();
        },
        [](std::exception_ptr) {});
    held.get_future().wait();
    auto queued = [&](size_t n) {
        for (int i = 0; i < 2000 && database.queuedWrites() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return database.queuedWrites() >= n;
    };
    const std::string payload = "{\"requestId\":\"7d3e1f20-5b6a-4c8d-9e0f-a1b2c3d4e5f6\",\"amount\":5}";
    const std::string other = "{\"requestId\":\"7d3e1f20-5b6a-4c8d-9e0f-a1b2c3d4e5f6\",\"amount\":6}";
    auto call = [&](const std::string& body) {
        return std::async(std::launch::async, [&, body] { return gatewayCall(server.baseUrl(), "test.count", body); });
    };
    // In the group's order: the first, then its repeat and a conflicting use of its id.
    auto first = call(payload);
    std::future<HttpResult> repeat, conflict;
    if (queued(1)) {
        repeat = call(payload);
        conflict = call(other);
    }
    const bool grouped = repeat.valid() && queued(3);
    release.set_value();
    ASSERT_TRUE(grouped);

    const auto a = first.get(), b = repeat.get(), c = conflict.get();
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "{\"applied\":true}");
    EXPECT_EQ(b.status, 200);
    EXPECT_EQ(b.body, a.body);
    EXPECT_EQ(c.status, 409);
    EXPECT_EQ(codeOf(c.body), "REQUEST_REPLAY_CONFLICT");
    EXPECT_EQ(database.write([](server::db::Transaction& tx) {
        return tx.integer("SELECT CAST(value AS INTEGER) FROM server_state WHERE key = 'test.count'").value_or(0);
    }),
              1);
    // Once the group has committed, the record answers.
    EXPECT_EQ(gatewayCall(server.baseUrl(), "test.count", payload).body, a.body);
}

// A long answer is recorded deflated; its retry is answered with the very bytes of the first, and
// a record whose bytes no longer unpack answers a server error, never another application.
TEST_F(GatewayTest, ALongAnswerIsRecordedDeflatedAndRepliedAsItWas)
{
    server.server().gateway().addAddress(
        {"test.long", server::Access::Public, server::Mode::Write, [](server::Call& call, server::Answer& answer) {
             call.tx().exec("INSERT INTO server_state (key, value) VALUES ('test.long', '1')"
                            " ON CONFLICT (key) DO UPDATE SET value = CAST(value AS INTEGER) + 1");
             auto& a = answer.reply.GetAllocator();
             rapidjson::Value rows(rapidjson::kArrayType);
             for (int i = 0; i < 600; ++i) {
                 rapidjson::Value row(rapidjson::kObjectType);
                 row.AddMember("id", i, a);
                 row.AddMember("name", rapidjson::Value(("Vật phẩm " + std::to_string(i % 37)).c_str(), a), a);
                 rows.PushBack(row, a);
             }
             answer.reply.AddMember("rows", rows, a);
         }});
    auto& database = server.server().database();
    const auto applied = [&] {
        return database.write([](server::db::Transaction& tx) {
            return tx.integer("SELECT CAST(value AS INTEGER) FROM server_state WHERE key = 'test.long'").value_or(0);
        });
    };
    const std::string id = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
    const std::string payload = "{\"requestId\":\"" + id + "\"}";
    const auto first = gatewayCall(server.baseUrl(), "test.long", payload);
    ASSERT_EQ(first.status, 200);
    ASSERT_GT(first.body.size(), 10000u);
    const auto again = gatewayCall(server.baseUrl(), "test.long", payload);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(applied(), 1);
    const auto [kind, stored] = database.write([&](server::db::Transaction& tx) {
        return std::make_pair(
            tx.text("SELECT typeof(a.body) FROM request_answers a JOIN request_records r ON r.id = a.record_id"
                    " WHERE r.request_id = ?1",
                    id)
                .value_or(""),
            tx.integer("SELECT length(a.body) FROM request_answers a JOIN request_records r ON r.id = a.record_id"
                       " WHERE r.request_id = ?1",
                       id)
                .value_or(0));
    });
    EXPECT_EQ(kind, "blob");
    EXPECT_LT(stored, static_cast<int64_t>(first.body.size() / 3));

    database.write([&](server::db::Transaction& tx) {
        tx.exec("UPDATE request_answers SET body = substr(body, 1, length(body) - 4)"
                " WHERE record_id = (SELECT id FROM request_records WHERE request_id = ?1)",
                id);
    });
    const auto damaged = gatewayCall(server.baseUrl(), "test.long", payload);
    EXPECT_EQ(damaged.status, 500);
    EXPECT_EQ(codeOf(damaged.body), "SERVER_ERROR");
    EXPECT_EQ(applied(), 1);
}

// The threads that wrote a server's request-log lines, each line the moment its answer is sent.
struct AnswerSenders {
    std::mutex mutex;
    std::vector<std::thread::id> threads;

    static ssize_t written(void* cookie, const char*, size_t size)
    {
        auto* self = static_cast<AnswerSenders*>(cookie);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->threads.push_back(std::this_thread::get_id());
        return static_cast<ssize_t>(size);
    }
};

// The writer goes on with its next group while a write's answer is copied, or unpacked from its
// record, and sent: a long answer, its repeat in the same group and its retry from the deflated
// record are all sent from beside the writer, each with the very bytes of the first.
TEST(GatewayAnswerSending, AWritesAnswerLeavesFromBesideTheWriter)
{
    AnswerSenders senders;
    cookie_io_functions_t io{};
    io.write = &AnswerSenders::written;
    std::FILE* log = fopencookie(&senders, "w", io);
    ASSERT_NE(log, nullptr);
    StandInServer::Options options;
    options.requestLog = log;
    StandInServer logged(options);
    ASSERT_TRUE(logged.start());
    auto writer = std::make_shared<std::pair<std::mutex, std::thread::id>>();
    logged.server().gateway().addAddress(
        {"test.sent", server::Access::Public, server::Mode::Write, [writer](server::Call& call, server::Answer& answer) {
             {
                 std::lock_guard<std::mutex> lock(writer->first);
                 writer->second = std::this_thread::get_id();
             }
             call.tx().exec("INSERT INTO server_state (key, value) VALUES ('test.sent', '1')"
                            " ON CONFLICT (key) DO UPDATE SET value = CAST(value AS INTEGER) + 1");
             auto& a = answer.reply.GetAllocator();
             rapidjson::Value rows(rapidjson::kArrayType);
             for (int i = 0; i < 400; ++i)
                 rows.PushBack(rapidjson::Value(("Hàng " + std::to_string(i % 23)).c_str(), a), a);
             answer.reply.AddMember("rows", rows, a);
         }});
    auto& database = logged.server().database();
    std::promise<void> held, release;
    database.submitWrite(
        [&](server::db::Transaction&) {
            held.set_value();
            release.get_future().wait();
        },
        [](std::exception_ptr) {});
    held.get_future().wait();
    const auto queued = [&](size_t n) {
        for (int i = 0; i < 2000 && database.queuedWrites() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return database.queuedWrites() >= n;
    };
    const std::string payload = "{\"requestId\":\"5a4b3c2d-1e0f-4a9b-8c7d-6e5f4a3b2c1d\"}";
    const auto call = [&] {
        return std::async(std::launch::async, [&] { return gatewayCall(logged.baseUrl(), "test.sent", payload); });
    };
    auto first = call();
    std::future<HttpResult> repeat;
    if (queued(1))
        repeat = call();
    const bool grouped = repeat.valid() && queued(2);
    release.set_value();
    ASSERT_TRUE(grouped);
    const HttpResult a = first.get();
    const HttpResult b = repeat.get();
    const HttpResult c = gatewayCall(logged.baseUrl(), "test.sent", payload);
    const int64_t applied = database.write([](server::db::Transaction& tx) {
        return tx.integer("SELECT CAST(value AS INTEGER) FROM server_state WHERE key = 'test.sent'").value_or(0);
    });
    logged.stop();
    std::fclose(log);

    ASSERT_EQ(a.status, 200);
    EXPECT_GT(a.body.size(), 2000u); // long enough to be recorded deflated
    EXPECT_EQ(b.status, 200);
    EXPECT_EQ(b.body, a.body);
    EXPECT_EQ(c.status, 200);
    EXPECT_EQ(c.body, a.body);
    EXPECT_EQ(applied, 1);
    const std::thread::id writerThread = writer->second;
    ASSERT_EQ(senders.threads.size(), 3u);
    const char* const sent[] = {"the first", "its repeat in the group", "its retry from the record"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(senders.threads[i], writerThread) << sent[i] << " was sent from the writer";
}

// Each answered request leaves one line: address, status, the code of a refusal, the account and
// the milliseconds; a server given no log writes none.
TEST(GatewayRequestLog, OneLinePerRequestSaysWhatWasRefusedAndForWhom)
{
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    StandInServer::Options options;
    options.requestLog = log;
    StandInServer logged(options);
    ASSERT_TRUE(logged.start());
    GatewayConnection connection(logged.baseUrl());
    const Player player = enterWithCharacter(connection, "ghi");
    ASSERT_GT(player.accountId, 0);
    std::fflush(log);
    const long before = std::ftell(log);
    const std::string account = std::to_string(player.accountId);
    connection.call("character.profile", "{\"accountId\":" + account + "}");
    connection.call("shop.purchase", "{\"accountId\":" + account + ",\"shopCode\":\"lobby\",\"shopItemId\":7,"
                                     "\"quantity\":1,\"requestId\":5}");
    connection.call("no.such\\u0007address", "{}");
    logged.stop();

    std::fseek(log, before, SEEK_SET);
    std::vector<std::string> lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, log))
        lines.emplace_back(buffer);
    std::fclose(log);
    ASSERT_EQ(lines.size(), 3u);
    const auto matches = [](const std::string& line, const std::string& pattern) {
        return std::regex_match(line, std::regex(pattern));
    };
    EXPECT_TRUE(matches(lines[0], "qarn-server: character\\.profile 200 account " + account + " [0-9]+\\.[0-9] ms\n"))
        << lines[0];
    EXPECT_TRUE(matches(lines[1], "qarn-server: shop\\.purchase 400 INVALID_CLIENT_REQUEST_ID account " + account +
                                      " [0-9]+\\.[0-9] ms\n"))
        << lines[1];
    // The client's text is shown printable and on its one line.
    EXPECT_TRUE(matches(lines[2], "qarn-server: no\\.such\\?address 404 UNKNOWN_GATEWAY_ADDRESS account 0 [0-9]+\\.[0-9] ms\n"))
        << lines[2];
}

TEST(GatewayPlain, ServesPlainHttpAndRefusesAnUnknownCa)
{
    StandInServer::Options options;
    options.tls = false;
    StandInServer plain(options);
    ASSERT_TRUE(plain.start());
    EXPECT_EQ(plain.baseUrl().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(gatewayCall(plain.baseUrl(), "auth.login", "{\"username\":\"x\",\"password\":\"yyyyyy\"}").status, 401);

    StandInServer secure;
    ASSERT_TRUE(secure.start());
    HttpOptions wrongCa;
    wrongCa.caFile = StandInServer::otherCaPath();
    auto refused = httpRequest(secure.baseUrl() + "/api/web/release", wrongCa);
    EXPECT_NE(refused.curlCode, 0);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(httpRequest(secure.baseUrl() + "/api/web/release", HttpOptions{}).status, 200);
    // localhost is in the certificate as well as 127.0.0.1.
    EXPECT_EQ(
        httpRequest("https://localhost:" + std::to_string(secure.port()) + "/api/web/release", HttpOptions{}).status,
        200);
}

TEST_F(GatewayTest, RenameSpendsOneRenameCard)
{
    registerUser("rosa");
    auto [account, token] = login("rosa");
    const std::string acct = std::to_string(account);
    ASSERT_EQ(gatewayCall(server.baseUrl(), "character.create",
                          "{\"accountId\":" + acct + ",\"name\":\"Rosa\",\"gender\":\"female\"}", token)
                  .status,
              200);
    const auto rename = [&, token = token](const std::string& name) {
        return gatewayCall(server.baseUrl(), "character.rename",
                           "{\"accountId\":" + acct + ",\"name\":\"" + name + "\"}", token);
    };
    const auto nameNow = [&, token = token] {
        auto doc =
            parsed(gatewayCall(server.baseUrl(), "character.profile", "{\"accountId\":" + acct + "}", token).body);
        return std::string(doc["name"].GetString());
    };

    auto refused = rename("Rosita");
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(codeOf(refused.body), "CHARACTER_RENAME_ITEM_REQUIRED");
    EXPECT_EQ(nameNow(), "Rosa");

    ASSERT_EQ(giveItem(account, 1053, 2), 2);
    auto renamed = rename("Rosita");
    ASSERT_EQ(renamed.status, 200) << renamed.body;
    auto doc = parsed(renamed.body);
    EXPECT_STREQ(doc["character"]["name"].GetString(), "Rosita");
    EXPECT_EQ(giveItem(account, 1053, 0), 1);
    // A refused name spends nothing.
    EXPECT_EQ(codeOf(rename("Rosita").body), "CHARACTER_NAME_UNCHANGED");
    EXPECT_EQ(giveItem(account, 1053, 0), 1);
    EXPECT_EQ(rename("Rosa").status, 200);
    EXPECT_EQ(giveItem(account, 1053, 0), 0);
    EXPECT_EQ(codeOf(rename("Rosalie").body), "CHARACTER_RENAME_ITEM_REQUIRED");
    EXPECT_EQ(nameNow(), "Rosa");
}

} // namespace
} // namespace qarn::test
