// The server's durable state: requests applied once (also concurrently and across a restart),
// refusals that change nothing, nesting refused up front, the admin guard, the clock and seed,
// password hashing off the request threads, the starting profile and the import of the old store.
#include "AdminControl.h"
#include "AnswerReading.h"
#include "GameServer.h"
#include "Gateway.h"
#include "ServerCrypto.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "TestClients.h"
#include "TestPaths.h"
#include "db/Database.h"
#include "game/Random.h"
#include "game/ServerClock.h"
#include "records/CharacterProfileReader.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

namespace qarn::test {
namespace {

// Most tests here drive a StandInServer over HTTP, sending JSON calls through the gateway and
// comparing status codes, error codes and whole answer bodies. The StateTest fixture starts one
// server per test, enters with a character and keeps the session in player; purchase() spends
// through that session, while coins() and itemCount() read back what the server kept. Tests on
// money or items take a reading first and compare differences, so a request applied twice shows up
// as a wrong balance. The later tests build their own server or database because they need a
// special seed, hashing cost, bind address, data folder or migration list.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so the tests can use
        // connection and player without checking them again.
        ASSERT_TRUE(server.start());
        connection = std::make_unique<GatewayConnection>(server.baseUrl());
        player = enterWithCharacter(*connection, "mai");
        ASSERT_GT(player.accountId, 0);
    }

    // The session token travels inside the payload here as well as on the connection. The
    // arguments are pasted in without escaping, so requestId must not contain quotes or
    // backslashes.
    std::string purchasePayload(int row, int quantity, const std::string& requestId) const
    {
        return "{\"accountId\":" + std::to_string(player.accountId) + ",\"accessToken\":\"" + player.token +
            "\",\"shopCode\":\"lobby\",\"shopItemId\":" + std::to_string(row) +
            ",\"quantity\":" + std::to_string(quantity) + ",\"requestId\":\"" + requestId + "\"}";
    }
    GatewayAnswer purchase(int row, int quantity, const std::string& requestId)
    {
        return connection->call("shop.purchase", purchasePayload(row, quantity, requestId));
    }
    std::string profile()
    {
        return connection->call("character.profile", "{\"accountId\":" + std::to_string(player.accountId) + "}").body;
    }
    int64_t coins() { return jsonInteger(profile(), "/coins"); }
    // Reads the database directly instead of asking the gateway. The sum has no account filter, so
    // it stands for the player's own stock as long as the fixture's character is the sole owner of
    // items; with no matching row it is 0, not null.
    int64_t itemCount(int templateId)
    {
        return server.server().database().read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE template_id = ?1", templateId)
                .value_or(0);
        });
    }

    // Declared before connection because members are destroyed in reverse order: the connection
    // goes first, while the server it talks to still exists.
    StandInServer server;
    std::unique_ptr<GatewayConnection> connection;
    Player player;
};

// Several tests can share this id because googletest builds a new StateTest, and with it a new
// server, for each TEST_F.
const char* const kId = "7d2c4d1e-0b8f-4a55-9c1d-5e6f7a8b9c0d";

TEST_F(StateTest, ARequestIdAppliesOnceAndEveryRetryGetsTheSameAnswer)
{
    const int64_t before = coins();
    const int64_t potionsBefore = itemCount(1014);
    // Two units of row 103 cost 3000 coins and deliver 10 of template 1014, so one unit is 1500
    // coins and 5 potions. The sums below rest on these numbers.
    const GatewayAnswer first = purchase(103, 2, kId);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(jsonInteger(first.body, "/character/coins"), before - 3000);
    for (int retry = 0; retry < 3; ++retry)
        EXPECT_EQ(purchase(103, 2, kId).body, first.body);
    // Four identical requests have been sent by now, yet the balance shows one charge of 3000 and
    // the stock one delivery of 10.
    EXPECT_EQ(coins(), before - 3000);
    EXPECT_EQ(itemCount(1014), potionsBefore + 10);

    // The same id for another request is a conflict; a new id is a new purchase.
    const GatewayAnswer other = purchase(103, 1, kId);
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(codeOf(other.body), "REQUEST_REPLAY_CONFLICT");
    EXPECT_EQ(purchase(103, 1, "8d2c4d1e-0b8f-4a55-9c1d-5e6f7a8b9c0d").status, 200);
    // 3000 for the first purchase and 1500 for the one under the new id. The conflicting request
    // in between must have cost nothing.
    EXPECT_EQ(coins(), before - 4500);
}

// A retry is known by its address and payload alone: the session that sends it and where its token
// goes do not matter, and a retry answers the first answer's bytes.
TEST_F(StateTest, ARetryFromAnotherSessionOrWithItsTokenElsewhereGetsTheSameBytes)
{
    const int64_t before = coins();
    const GatewayAnswer first = purchase(103, 1, kId);
    ASSERT_EQ(first.status, 200) << first.body;
    GatewayConnection again(server.baseUrl());
    const GatewayAnswer login = again.call("auth.login", "{\"username\":\"mai_\",\"password\":\"secret1\"}");
    ASSERT_EQ(login.status, 200) << login.body;
    rapidjson::Document session;
    session.Parse(login.body.c_str());
    ASSERT_TRUE(session.IsObject() && session.HasMember("accessToken"));
    const std::string newToken = session["accessToken"].GetString();
    // If both logins gave the same token, the cases below would not exercise a second session at
    // all.
    ASSERT_NE(newToken, player.token);
    // The same purchase as the first one but without an accessToken field, so the session has to
    // come from the header.
    const std::string bare = "{\"accountId\":" + std::to_string(player.accountId) +
        ",\"shopCode\":\"lobby\",\"shopItemId\":103,\"quantity\":1,\"requestId\":\"" + kId + "\"}";
    const std::string withNewToken = "{\"accountId\":" + std::to_string(player.accountId) + ",\"accessToken\":\"" +
        newToken + "\",\"shopCode\":\"lobby\",\"shopItemId\":103,\"quantity\":1,\"requestId\":\"" + kId + "\"}";
    // Covers the old and the new session, and the token in the header, in the payload and in both.
    // An empty headerToken leaves the payload as the one place that carries a token.
    const struct {
        const char* what;
        std::string headerToken;
        std::string payload;
    } retries[] = {
        {"the first session, token in the header only", player.token, bare},
        {"a new session, token in the header only", newToken, bare},
        {"a new session, token in the payload only", "", withNewToken},
        {"a new session, token in both", newToken, withNewToken},
    };
    for (const auto& retry : retries) {
        // A new connection for each case keeps a token set for one case from leaking into the
        // next.
        GatewayConnection own(server.baseUrl());
        own.setToken(retry.headerToken);
        const GatewayAnswer answer = own.call("shop.purchase", retry.payload);
        EXPECT_EQ(answer.status, 200) << retry.what;
        EXPECT_EQ(answer.body, first.body) << retry.what;
    }
    // Five requests were answered with 200, but one unit of 1500 coins was charged.
    EXPECT_EQ(coins(), before - 1500);
}

TEST_F(StateTest, ConcurrentDuplicatesApplyOnceAndAnswerAlike)
{
    const int64_t before = coins();
    constexpr int kCopies = 12;
    std::vector<std::future<GatewayAnswer>> answers;
    const std::string payload = purchasePayload(103, 1, kId);
    for (int i = 0; i < kCopies; ++i) {
        // std::launch::async puts each call on its own thread; a deferred call would run inside
        // get(), one after another, and nothing would overlap. Each thread opens its own
        // GatewayConnection instead of sharing the fixture's.
        answers.push_back(std::async(std::launch::async, [this, payload] {
            GatewayConnection own(server.baseUrl());
            own.setToken(player.token);
            return own.call("shop.purchase", payload);
        }));
    }
    // A set keeps distinct values, so twelve equal bodies collapse to one entry and any differing
    // answer makes the size 2 or more.
    std::set<std::string> bodies;
    for (auto& answer : answers) {
        const GatewayAnswer a = answer.get();
        EXPECT_EQ(a.status, 200) << a.body;
        bodies.insert(a.body);
    }
    EXPECT_EQ(bodies.size(), 1u);
    EXPECT_EQ(coins(), before - 1500);
}

TEST_F(StateTest, AnAnsweredRequestIsAnsweredFromTheRecordAfterARestart)
{
    const GatewayAnswer first = purchase(101, 1, kId);
    ASSERT_EQ(first.status, 200) << first.body;
    // Taken after the purchase, so the last check finds a charge repeated by the retry.
    const int64_t after = coins();
    ASSERT_TRUE(server.restart());
    // The base URL is read again after the restart. The token is the one issued before it, so the
    // session has to survive the restart as well as the recorded answer.
    GatewayConnection again(server.baseUrl());
    again.setToken(player.token);
    EXPECT_EQ(again.call("shop.purchase", purchasePayload(101, 1, kId)).body, first.body);
    // coins() goes through the fixture's connection, which therefore has to be replaced before the
    // final reading.
    connection = std::make_unique<GatewayConnection>(server.baseUrl());
    connection->setToken(player.token);
    EXPECT_EQ(coins(), after);
}

TEST_F(StateTest, ARefusalChangesNothingAndIsAnsweredAlikeOnRetry)
{
    struct Case {
        const char* what;
        int row;
        int quantity;
        const char* code;
    };
    // The rows give the shop row, the quantity and the expected code. Row 101 allows 5 a day, so 6
    // in one request is already over. The treasure row differs from the others: its first purchase
    // succeeds and its code belongs to the second.
    const Case cases[] = {
        {"over the daily limit", 101, 6, "DAILY_PURCHASE_LIMIT_REACHED"},
        {"level too low", 106, 1, "CHARACTER_LEVEL_REQUIRED"},
        {"one treasure a day", 107, 1, "DAILY_PURCHASE_LIMIT_REACHED"},
        {"unknown row", 999, 1, "ITEM_NOT_FOUND"},
        {"no quantity", 103, 0, "INVALID_PAYLOAD"},
    };
    const std::string before = profile();
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own id, refused-1 to refused-5. With a shared id, the second case
        // would be a replay conflict instead of the refusal under test.
        const std::string id = "refused-" + std::to_string(++n);
        const GatewayAnswer a = purchase(c.row, c.quantity, id);
        if (std::string(c.what) == "one treasure a day") {
            // 500 diamonds buy one treasure (300); the second of the day is over its limit of 1.
            EXPECT_EQ(a.status, 200) << a.body;
            // The suffix makes this a new request. Under the unchanged id the server would repeat
            // the recorded 200 and the daily limit would not be reached.
            EXPECT_EQ(codeOf(purchase(c.row, c.quantity, id + "b").body), c.code);
            continue;
        }
        EXPECT_GE(a.status, 400) << c.what;
        EXPECT_EQ(codeOf(a.body), c.code) << c.what;
        // The refusal is repeated under the same id and must come back as the same text, not just
        // with the same code.
        EXPECT_EQ(purchase(c.row, c.quantity, id).body, a.body) << c.what;
    }
    // Coins can be compared for equality although one treasure was bought in the loop, because
    // that purchase was paid in diamonds.
    EXPECT_EQ(jsonInteger(profile(), "/coins"), jsonInteger(before, "/coins"));
    // Diamonds that would overdraw: the second treasure is refused before anything is spent.
    const GatewayAnswer broke = purchase(102, 999, "broke");
    EXPECT_EQ(codeOf(broke.body), "INSUFFICIENT_DIAMOND");
    // 500 at the start less the 300 of the one treasure. The refused request has taken nothing
    // from the 200 that are left.
    EXPECT_EQ(jsonInteger(profile(), "/diamonds"), 200);
}

TEST_F(StateTest, NestingPastTheLimitIsRefusedBeforeAnyWork)
{
    // nested(3) gives [[[]]], so the text is twice as long as it is deep.
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        std::string body;
        long status;
    };
    // The envelope and the payload object already use two levels. An array nested kMaxJsonDepth
    // deep inside them therefore passes the limit by two and gets 400, while kMaxJsonDepth - 2
    // lands exactly on it and is accepted. Accepted bodies end in 404 because no handler has the
    // address x, which shows that they got past the depth check. Brackets inside a string are text
    // and add no depth.
    const std::vector<Case> cases = {
        {"{\"address\":\"character.profile\",\"payload\":" + nested(80000) + "}", 400}, // 160 KB, no session
        {"{\"address\":\"x\",\"payload\":{\"a\":" + nested(server::Gateway::kMaxJsonDepth) + "}}", 400},
        {"{\"address\":\"x\",\"payload\":\"{\\\"a\\\":" + nested(5000) + "}\"}", 400}, // payload as text
        {"{\"address\":\"x\",\"payload\":{\"a\":" + nested(server::Gateway::kMaxJsonDepth - 2) + "}}", 404},
        {"{\"address\":\"x\",\"payload\":{\"a\":\"" + std::string(200, '[') + "\"}}", 404}, // inside a string
    };
    for (const Case& c : cases) {
        HttpOptions post;
        post.method = "POST";
        post.body = c.body;
        // Posted raw and without a token, so a 400 here comes from the shape of the body and not
        // from a missing session.
        const HttpResult r = httpRequest(server.baseUrl() + "/api/gateway", post);
        // Only the first 60 characters go into the failure message, as one body is 160 KB long.
        EXPECT_EQ(r.status, c.status) << c.body.substr(0, 60);
        if (c.status == 400) {
            EXPECT_EQ(codeOf(r.body), "INVALID_PAYLOAD");
        }
    }
    // An ordinary call after the deep bodies shows that the process and the player's session came
    // through them.
    EXPECT_EQ(jsonInteger(profile(), "/accountId"), player.accountId) << "the server still answers";
}

TEST_F(StateTest, TheClockCrossesADayAndDailyLimitsStartAgain)
{
    // 23:59 in the players' time zone, frozen.
    const int64_t lateEvening = (1767225600LL + 16 * 3600 + 59 * 60) * 1000; // 2026-01-01 23:59 at UTC+7
    // The second argument freezes the clock, so the test cannot slip past midnight by itself
    // between two purchases.
    server.admin().setClock(lateEvening, true);
    EXPECT_EQ(server::ServerClock::businessDate(server.admin().clockMs()), "2026-01-01");
    // Five units use up the whole daily limit of row 101, so one more on the same date has to
    // fail.
    EXPECT_EQ(purchase(101, 5, "day1").status, 200);
    EXPECT_EQ(codeOf(purchase(101, 1, "day1-more").body), "DAILY_PURCHASE_LIMIT_REACHED");
    HttpOptions post;
    post.method = "POST";
    post.headers.push_back(server.adminHeader());
    // 120000 ms are two minutes: 23:59 becomes 00:01 on the next business date, and the limit
    // counts from zero again.
    post.body = "{\"advanceMs\":120000}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/clock", post).status, 200);
    EXPECT_EQ(server::ServerClock::businessDate(server.admin().clockMs()), "2026-01-02");
    EXPECT_EQ(purchase(101, 1, "day2").status, 200);
    post.body = "{\"reset\":true}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/clock", post).status, 200);
    // A reset also lifts the freeze set at the start, so the clock runs again.
    EXPECT_FALSE(server.server().clock().frozen());
}

TEST(StateSeed, TheSeedChoosesTheStartingPetAndTheSameAccountStartsAlike)
{
    // The third pet is drawn from the data set's pool with the generator of the seed and account.
    const std::vector<int32_t> pool = {11303, 11401};
    // Computes the expected pet apart from the server, with the same three inputs: seed, account
    // id and the label starting-profile. between(0, 1) picks one of the two pool entries; a longer
    // pool would need a wider range here.
    auto expectedPet = [&](uint64_t seed, int64_t account) {
        server::Random random(seed, account, "starting-profile");
        return pool[static_cast<size_t>(random.between(0, 1))];
    };
    std::string firstProfile;
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        // A new server for each seed, so each run creates its account from the same empty state.
        StandInServer server;
        ASSERT_TRUE(server.start());
        HttpOptions post;
        post.method = "POST";
        post.headers.push_back(server.adminHeader());
        post.body = "{\"seed\":" + std::to_string(seed) + "}";
        // The seed has to be in place before enterWithCharacter, since the pet is drawn when the
        // character is made.
        ASSERT_EQ(httpRequest(server.baseUrl() + "/admin/seed", post).status, 200);
        server.admin().setClock(1767225600000, true);
        GatewayConnection connection(server.baseUrl());
        const Player player = enterWithCharacter(connection, "lan");
        const std::string profile =
            connection.call("character.profile", "{\"accountId\":" + std::to_string(player.accountId) + "}").body;
        // Index 2 is the third pet, the one that is drawn. The seed is printed on failure to show
        // which run differed.
        EXPECT_EQ(jsonInteger(profile, "/pets/2/petTemplateId"), expectedPet(seed, player.accountId)) << seed;
        if (seed == 1)
            firstProfile = profile;
    }
    // A fresh server with the first seed makes the very same character text.
    StandInServer again;
    ASSERT_TRUE(again.start());
    // Frozen at the same instant as in the loop, so values that depend on the time come out equal.
    // No seed is posted here, so the match also relies on a server starting with a seed that gives
    // the same character as 1.
    again.admin().setClock(1767225600000, true);
    GatewayConnection connection(again.baseUrl());
    const Player player = enterWithCharacter(connection, "lan");
    EXPECT_EQ(connection.call("character.profile", "{\"accountId\":" + std::to_string(player.accountId) + "}").body,
              firstProfile);
}

TEST_F(StateTest, TheStartingProfileIsReadWholeByTheClient)
{
    const std::string text = profile();
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    network::CharacterProfile p;
    std::string error;
    // Uses the game client's own reader, so the test fails when the server leaves out something
    // the client insists on, even if the JSON itself is valid.
    ASSERT_TRUE(network::parseCharacterProfile(doc, text, &p, &error, false, false)) << error;
    EXPECT_EQ(p.accountId, player.accountId);
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(p.coins, 20000);
    EXPECT_EQ(p.diamonds, 500);
    EXPECT_EQ(p.staminaCurrent, 100);
    EXPECT_EQ(p.armatureAssetUrl, "/assets/characters/nanzhujue.character.bin");
    // Fatal on purpose: the lines below index pets 0 to 2 and would read past the end of a shorter
    // list.
    ASSERT_EQ(p.pets.size(), 3u);
    EXPECT_EQ(p.formation.battlePetIds, (std::vector<int64_t>{p.pets[0].id, p.pets[1].id}));
    EXPECT_EQ(p.petCollections.size(), 3u);
    EXPECT_TRUE(p.pets[0].isActive);
    EXPECT_FALSE(p.pets[2].isActive);
    for (const auto& pet : p.pets) {
        EXPECT_FALSE(pet.name.empty());
        // rfind with position 0 can match at the very start alone, which makes this a prefix test.
        EXPECT_EQ(pet.assetUrl.rfind("/assets/pets/", 0), 0u);
        EXPECT_GT(pet.info.hp, 0);
        EXPECT_GT(pet.info.power, 0);
        EXPECT_EQ(pet.skillDetails.size(), pet.skillIds.size());
        EXPECT_EQ(pet.info.level, 3);
    }
    // The first pet wears the starting pieces, and they count in its stats.
    EXPECT_EQ(p.pets[0].itemBody.size(), 2u);
    EXPECT_GT(p.pets[0].info.attack, p.pets[1].info.attack - 100);
    EXPECT_GT(p.power, 0);
    // Collects the number of entries per bag type. Looking up a type that did not arrive yields 0,
    // so a missing bag fails the counts below instead of throwing.
    std::map<std::string, size_t> bags;
    for (const auto& bag : p.inventories) {
        bags[bag.type] = bag.items.size();
        EXPECT_GT(bag.maxSlots, 0);
        for (const auto& item : bag.items) {
            EXPECT_GT(item.templateId, 0);
            EXPECT_FALSE(item.name.empty());
            // A fragment of an opened treasure set that is not held is listed with none, and no row.
            if (bag.type == "treasurefragment" && item.quantity == 0)
                EXPECT_EQ(item.id, 0);
            else
                EXPECT_GT(item.quantity, 0);
        }
    }
    EXPECT_EQ(bags["props"], 5u); // with the two experience potions of the pet screen
    EXPECT_EQ(bags["equipment"], 2u); // the worn pieces, with their wearer
    EXPECT_EQ(bags["treasure"], 1u);
    EXPECT_EQ(bags["gem"], 1u);
    EXPECT_EQ(bags["petfragment"], 2u); // a pet that cannot be summoned yet and one that can
    EXPECT_EQ(p.mapTemplates.size(), 23u);
    EXPECT_EQ(p.trialTower.maxFloor, 170);
    // The same rows give the same text.
    EXPECT_EQ(profile(), text);
}

TEST(StateHashing, LoginsHashOnTheirOwnThreadsSoOtherRequestsGoOn)
{
    StandInServer::Options options;
    options.passwordIterations = 400000; // each login hash takes a noticeable while
    StandInServer server(options);
    ASSERT_TRUE(server.start());
    GatewayConnection connection(server.baseUrl());
    // The account's hash is made once; the burst below verifies it twenty times.
    const Player player = enterWithCharacter(connection, "hoa1");
    ASSERT_GT(player.accountId, 0);
    constexpr int kLogins = 20;
    // Counts logins that have come back, whatever their result. It is atomic because twenty
    // threads raise it while the main thread reads it.
    std::atomic<int> finished{0};
    std::vector<std::thread> logins;
    for (int i = 0; i < kLogins; ++i) {
        // The lambda captures by reference, which holds because the threads are joined before
        // server and finished go out of scope.
        logins.emplace_back([&] {
            GatewayConnection own(server.baseUrl());
            own.call("auth.login", "{\"username\":\"hoa1\",\"password\":\"secret1\"}");
            ++finished;
        });
    }
    const GatewayAnswer profile =
        connection.call("character.profile", "{\"accountId\":" + std::to_string(player.accountId) + "}");
    // Must be read right after the profile answer and before the joins; after them it would be 20
    // in any case.
    const int doneWhenAnswered = finished.load();
    for (auto& t : logins)
        t.join();
    EXPECT_EQ(profile.status, 200);
    // Up to 9 finished logins pass. Had the profile queued behind the burst, the count would be
    // close to 20.
    EXPECT_LT(doneWhenAnswered, kLogins / 2) << "the profile waited behind the logins";
}

TEST(StateGuard, DualStackBindTakesMappedLoopbackAndPrintsABracketedUrl)
{
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        StandInServer folder; // only its temporary data folder
        server::ServerConfig config;
        config.tls = tls;
        config.certificateFile = qarn::test::devServerCert();
        config.privateKeyFile = qarn::test::devServerKey();
        config.bindAddress = "::";
        config.dataDir = folder.dataDir();
        config.gameDataDir = StandInServer::gameDataDir();
        config.passwordIterations = 1000;
        // The log is switched off for this server; the other settings that matter are the bind
        // address and TLS.
        config.requestLog = nullptr;
        server::GameServer dual(config);
        std::string error;
        ASSERT_TRUE(dual.start(&error)) << error;
        // The port is known once start() has succeeded, so it is read from the server and not from
        // the config.
        const std::string port = std::to_string(dual.port());
        const std::string scheme = tls ? "https://" : "http://";
        // The wildcard address cannot be dialled as such, so the URL names the loopback. The
        // brackets keep the colons of the IPv6 address apart from the one before the port.
        EXPECT_EQ(dual.baseUrl(), scheme + "[::1]:" + port);
        std::ifstream tokenFile(dual.adminTokenPath());
        std::string token;
        // Extraction stops at white space, so a line break at the end of the file does not spoil
        // the comparison.
        tokenFile >> token;
        EXPECT_EQ(token, dual.adminToken());
        EXPECT_EQ(std::filesystem::status(dual.adminTokenPath()).permissions() & std::filesystem::perms::others_read,
                  std::filesystem::perms::none);
        // The printed address and the IPv4 loopback (seen as ::ffff:127.0.0.1) both reach the
        // gateway and, with the token, the admin endpoint.
        for (const std::string& base : {dual.baseUrl(), scheme + "127.0.0.1:" + port}) {
            HttpOptions get;
            get.headers.push_back(std::string("X-Qarn-Admin-Token: ") + token);
            EXPECT_EQ(httpRequest(base + "/admin/clock", get).status, 200) << base;
            // There is no such account, and a 401 is the proof wanted: the request reached the
            // gateway and the login was judged there.
            EXPECT_EQ(gatewayCall(base, "auth.login", "{\"username\":\"x\",\"password\":\"yyyyyy\"}").status, 401)
                << base;
        }
        dual.stop();
    }
}

TEST(StateImport, AFolderOfTheOldJsonStoreIsImportedOnce)
{
    StandInServer server;
    const std::string salt = "00112233445566778899aabbccddeeff";
    // Made with the same salt and the same 1000 iterations that are written into the JSON below.
    // If they differed, the old password would no longer verify.
    const std::string hash = server::crypto::pbkdf2Sha256Hex("oldpass1", salt, 1000);
    const std::string token(64, 'c');
    {
        // The inner block closes the stream, and so flushes the file, before the server starts and
        // looks for it.
        std::ofstream out(server.dataDir() + "/accounts.json");
        // The session is stored as the SHA-256 of its token, while the test keeps the token itself
        // to present later. The expiry lies in the year 2100, so the session is still good when it
        // is used.
        out << "{\"version\":1,\"nextAccountId\":8,\"nextCharacterId\":4,\"accounts\":[{\"id\":7,\"username\":\"Old\","
               "\"email\":\"o@x.vn\",\"phone\":\"\",\"passwordSalt\":\""
            << salt << "\",\"passwordHash\":\"" << hash
            << "\",\"passwordIterations\":1000,\"character\":{\"id\":3,\"accountId\":7,\"name\":\"Cũ\",\"gender\":"
               "\"female\",\"level\":4,\"coins\":1234,\"diamonds\":5}}],\"sessions\":[{\"tokenSha256\":\""
            << server::crypto::sha256Hex(token) << "\",\"accountId\":7,\"expiresAt\":4102444800}]}";
    }
    ASSERT_TRUE(server.start());
    EXPECT_FALSE(std::filesystem::exists(server.dataDir() + "/accounts.json"));
    // Covers both ways in: the token issued by the old store, and the old password. The stored
    // name is Old and the login says old, so the lookup must ignore case. It runs once after the
    // import and once after the restart.
    auto check = [&] {
        const auto profile =
            gatewayCall(server.baseUrl(), "character.profile", "{\"accountId\":7}", token); // the old session
        EXPECT_EQ(profile.status, 200) << profile.body;
        EXPECT_EQ(jsonInteger(profile.body, "/id"), 3);
        EXPECT_EQ(jsonInteger(profile.body, "/coins"), 1234);
        EXPECT_EQ(jsonInteger(profile.body, "/level"), 4);
        EXPECT_EQ(
            gatewayCall(server.baseUrl(), "auth.login", "{\"username\":\"old\",\"password\":\"oldpass1\"}").status,
            200);
    };
    check();
    // A restart does not import again, even with the file put back.
    std::filesystem::copy_file(server.dataDir() + "/accounts.json.imported", server.dataDir() + "/accounts.json");
    ASSERT_TRUE(server.restart());
    check();
    const int64_t accounts = server.server().database().read(
        [](server::db::Transaction& tx) { return tx.integer("SELECT COUNT(*) FROM accounts").value_or(0); });
    // A second import would show up as a second account, or as a failure to start.
    EXPECT_EQ(accounts, 1);
}

TEST(StateMigrations, StepsApplyOnceInOrderAndAFailingStepLeavesNoTrace)
{
    // The process id keeps test runs that happen at the same time out of each other's database.
    const std::string dir = std::filesystem::temp_directory_path() / ("qarn-migrations-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/m.db";
    // Lives outside the database, so a rollback does not undo it: it records which steps were run,
    // while the log table shows which were kept.
    std::vector<std::string> ran;
    auto step = [&](const std::string& name, bool fails = false) {
        // name and fails are captured by value because the step runs after this helper has
        // returned; ran is shared by reference.
        return server::db::Migration{name, [&ran, name, fails](server::db::Transaction& tx) {
                                         ran.push_back(name);
                                         tx.exec("CREATE TABLE IF NOT EXISTS log (name TEXT)");
                                         tx.exec("INSERT INTO log (name) VALUES (?1)", name);
                                         // The failure comes after the step's own insert, so there
                                         // is something to roll back when it throws.
                                         if (fails)
                                             tx.exec("INSERT INTO no_such_table VALUES (1)");
                                     }};
    };
    {
        server::db::Database db(path);
        db.migrate({step("core.1"), step("shop.1")});
        // The first two steps are already recorded, so just arena.1 runs. A repeat would appear as
        // a second core.1 in ran.
        db.migrate({step("core.1"), step("shop.1"), step("arena.1")});
        EXPECT_EQ(ran, (std::vector<std::string>{"core.1", "shop.1", "arena.1"}));
        try {
            // This list leaves out shop.1 and arena.1, which are already applied, and that must
            // not upset migrate(). The error comes from mail.1, and mail.2 behind it must not be
            // recorded either.
            db.migrate({step("core.1"), step("mail.1", true), step("mail.2")});
            ADD_FAILURE() << "a failing step must throw";
        } catch (const server::db::DbError& e) {
            EXPECT_NE(std::string(e.what()).find("mail.1"), std::string::npos) << e.what();
        }
        EXPECT_EQ(db.appliedMigrations(), (std::vector<std::string>{"core.1", "shop.1", "arena.1"}));
        // One row for each of the three kept steps. The row that mail.1 wrote before failing would
        // make it 4.
        EXPECT_EQ(db.write([](server::db::Transaction& tx) { return *tx.integer("SELECT COUNT(*) FROM log"); }), 3);
    }
    // The first Database has been closed at the end of the block, so this one sees what is really
    // in the file.
    server::db::Database reopened(path);
    EXPECT_EQ(reopened.appliedMigrations().size(), 3u);
    EXPECT_EQ(reopened.integrityCheck(), "ok");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace qarn::test
