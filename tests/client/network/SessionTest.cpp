/*
 * Drives the client through login, registration, character creation, rename, logout and teardown,
 * with the test feeding every server reply by hand. Requests go out one at a time, so replyNext
 * answers them in sending order and a later request waits for an earlier one. A login reply is
 * read in full before any of it is installed; then the session, the player store and the realtime
 * hook are set up, and the caller is told last. The store, the catalogue storage and the hooks are
 * singletons shared between tests.
 */
#include "GatewayFixture.h"

#include <filesystem>

#include "core/ServerCatalogStorage.h"

using namespace gwtest;

using Session = ClientTest;

// Pins the order of the login steps. Code in the callback can rely on the store being filled and
// realtime being started.
TEST_F(Session, LoginWithCharacterInstallsCommitsAndStartsRealtimeBeforeTheCallback)
{
    std::vector<std::string> order;
    // Reads the session at the moment the hook runs, so "account=42" in the list shows that the
    // session was installed before realtime started.
    RealtimeSessionHooks::instance().startSession = [&] {
        order.push_back("realtime account=" + std::to_string(client->session().accountId));
    };
    qarn::store::PlayerDataStore::instance().addListener(this, [&](const qarn::store::PlayerDataStore& s) {
        order.push_back("store character=" + std::to_string(s.profile().id));
    });
    LoginResult seen;
    client->login("hoa", "secret", [&](bool ok, const LoginResult& result, const ApiError& e) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(e.empty());
        seen = result;
        order.push_back("callback");
    });
    ASSERT_EQ(transport->posted.size(), 1u);
    EXPECT_EQ(
        transport->posted[0].payload(),
        "{\"username\":\"hoa\",\"password\":\"secret\",\"clientVersion\":\"0.2.5\",\"clientPlatform\":\"native\"}");
    transport->replyNext(200, loginReply(42, "tok-1", ",\"character\":" + characterJson({})));
    // The listener writes to a local of this test while the store outlives it, so it has to be
    // removed before the test ends. The test object itself serves as the listener's key.
    qarn::store::PlayerDataStore::instance().removeListener(this);

    // The exact list also shows that the store announced the login once, not once per change.
    EXPECT_EQ(order, (std::vector<std::string>{"store character=7", "realtime account=42", "callback"}));
    EXPECT_TRUE(seen.hasCharacter);
    EXPECT_EQ(seen.profile.id, 7);
    const GameSession& s = client->session();
    EXPECT_EQ(s.accessToken, "tok-1");
    EXPECT_EQ(s.username, "hoa");
    EXPECT_EQ(s.password, "secret");
    EXPECT_EQ(s.accountId, 42);
    EXPECT_TRUE(s.hasCharacter);
    EXPECT_EQ(s.profile.name, "Hoa");
    // Login starts the recovery timer, and clearSession is what stops it again.
    EXPECT_TRUE(timers->isScheduled(GameApiClient::kRecoveryTimerKey));
    EXPECT_EQ(qarn::chat::ChatHistory::instance().snapshot(42, 7).size(), 0u);
}

TEST_F(Session, LoginWithoutCharacterClearsTheStore)
{
    qarn::store::PlayerDataStore::instance().setProfile(qarn::network::CharacterProfile());
    loginAs(42, "tok-1");
    EXPECT_FALSE(client->session().hasCharacter);
    EXPECT_EQ(client->session().profile.id, 0);
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().accountId(), 0);
}

// All three replies arrive with status 200 but cannot be used: an array instead of an object, no
// account id, and a character with nothing but an id. The third names account 43 and token "t2",
// yet neither reaches the session, because a bad character refuses the whole login.
TEST_F(Session, UnreadableLoginRepliesLeaveTheSession)
{
    loginAs(42, "tok-1");
    struct Case {
        std::string body;
        std::string message;
    } cases[] = {
        {"[]", "Phản hồi đăng nhập không hợp lệ."},
        {"{\"accessToken\":\"t2\"}", "Phản hồi đăng nhập thiếu mã tài khoản."},
        {loginReply(43, "t2", ",\"character\":{\"id\":1}"), ""},
    };
    for (const Case& c : cases) {
        ApiError seen;
        client->login("x", "y", [&](bool ok, const LoginResult&, const ApiError& e) {
            EXPECT_FALSE(ok);
            seen = e;
        });
        transport->replyNext(200, c.body);
        if (!c.message.empty())
            EXPECT_EQ(seen.message, c.message);
        else
            EXPECT_FALSE(seen.message.empty()) << "the character reader's text";
        EXPECT_EQ(client->session().accountId, 42);
        EXPECT_EQ(client->session().accessToken, "tok-1");
    }
}

TEST_F(Session, SecondLoginWinsOverTheFirst)
{
    // Both waiting: the first is dropped unsent.
    client->callGateway("x.busy", "{}", nullptr);
    std::vector<std::string> results;
    // The name is captured by value because it is a parameter of the outer lambda, which has
    // returned by the time the reply comes. The results list is captured by reference and outlives
    // both.
    auto record = [&](const char* name) {
        return [&, name](bool ok, const LoginResult&, const ApiError& e) {
            results.push_back(std::string(name) + (ok ? " ok" : " " + e.code));
        };
    };
    client->login("a", "1", record("first"));
    client->login("b", "2", record("second"));
    transport->replyNext(200, "{}"); // x.busy
    ASSERT_EQ(transport->posted.size(), 2u) << "the first login never went out";
    // Position 1 is right after the opening brace, so the second request sent is the login of "b".
    EXPECT_EQ(transport->posted[1].payload().find("\"username\":\"b\""), 1u);
    transport->replyNext(200, loginReply(42, "tok-b"));
    EXPECT_EQ(results, (std::vector<std::string>{"first INVALID_SESSION", "second ok"}));

    // The first already sent: its reply is dropped.
    results.clear();
    client->login("c", "3", record("third"));
    client->login("d", "4", record("fourth"));
    // Answers the third login, which is no longer wanted. Account 50 is never installed, and its
    // caller gets INVALID_SESSION before the fourth login is answered.
    transport->replyNext(200, loginReply(50, "tok-c"));
    transport->replyNext(200, loginReply(51, "tok-d"));
    EXPECT_EQ(results, (std::vector<std::string>{"third INVALID_SESSION", "fourth ok"}));
    EXPECT_EQ(client->session().accountId, 51);
}

// Follows one catalogue through several logins: unusable, named only, refused, received in full,
// then announced and compared. Each step builds on what the storage holds from the ones before, so
// their order matters.
TEST_F(Session, CatalogueInTheLoginReply)
{
    auto& storage = qarn::server::ServerCatalogStorage::instance();
    // The test's own directory, named after it, keeps its catalogue apart from that of other
    // tests.
    const std::string root = PackageEnvironment::root() + "writable/catalogue-" +
        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::error_code ec;
    // The overload with an error code does not throw, so a first run without this directory passes
    // as well.
    std::filesystem::remove_all(root, ec); // what a run before this one stored
    cocos2d::FileUtils::getInstance()->createDirectory(root);
    storage.setDataRoot(root);
    // Logs in with the given catalogue in the reply and returns the result. It expects success, so
    // an unusable or outdated catalogue must not fail the login.
    auto login = [&](const std::string& catalog) {
        LoginResult seen;
        client->login("hoa", "secret", [&](bool ok, const LoginResult& r, const ApiError&) {
            EXPECT_TRUE(ok);
            seen = r;
        });
        transport->replyNext(200, loginReply(42, "tok", ",\"serverCatalog\":" + catalog));
        return seen;
    };
    // Neither names a catalogue: a version of 0, a schema version the catalogue file cannot keep.
    for (const char* catalog : {"{\"schemaVersion\":3,\"catalogVersion\":0,\"hash\":\"h\",\"features\":[]}",
                                "{\"schemaVersion\":4294967299,\"catalogVersion\":5,\"hash\":\"h5\",\"features\":[]}"}) {
        const LoginResult r = login(catalog);
        EXPECT_EQ(r.serverCatalogVersion, 0) << catalog;
        EXPECT_FALSE(r.serverCatalogCurrent) << catalog;
        EXPECT_EQ(storage.metadata("https://gateway.test").catalogVersion, 0) << catalog;
    }

    // Without features the reply only names a version. The result passes on 17, but nothing is
    // received or stored.
    LoginResult r = login("{\"schemaVersion\":3,\"catalogVersion\":17,\"hash\":\"h17\"}");
    EXPECT_EQ(r.serverCatalogVersion, 17);
    EXPECT_FALSE(r.serverCatalogCurrent) << "nothing stored yet";
    EXPECT_FALSE(r.serverCatalogReceived);

    // A refused reply stores nothing of the catalogue it carries.
    bool refused = false;
    client->login("hoa", "secret", [&](bool ok, const LoginResult&, const ApiError&) { refused = !ok; });
    transport->replyNext(200, loginReply(42, "tok",
                                         ",\"serverCatalog\":{\"schemaVersion\":3,\"catalogVersion\":16,\"hash\":\"h16\","
                                         "\"features\":[{\"key\":\"arena\",\"legacyFunctionId\":1}]},\"character\":{\"id\":1}"));
    EXPECT_TRUE(refused);
    // The version 16 catalogue came complete with features, so only the unreadable character kept
    // it out. Storing must therefore wait until the rest of the reply has been read.
    EXPECT_EQ(storage.metadata("https://gateway.test").catalogVersion, 0);

    // The same version and hash as before, now with features, so the catalogue is stored and
    // becomes current at once.
    r = login("{\"schemaVersion\":3,\"catalogVersion\":17,\"hash\":\"h17\",\"features\":[{\"key\":\"arena\","
              "\"legacyFunctionId\":1,\"name\":\"Arena\"}]}");
    EXPECT_TRUE(r.serverCatalogCurrent);
    EXPECT_TRUE(r.serverCatalogReceived);
    EXPECT_EQ(storage.metadata("https://gateway.test").catalogVersion, 17);

    // The next login announces the stored catalogue, and an unchanged one is current without features.
    client->login("hoa", "secret", nullptr);
    EXPECT_NE(transport->posted.back().payload().find(",\"serverCatalogVersion\":17,\"serverCatalogHash\":\"h17\"}"),
              std::string::npos);
    // Answers the login above before the next one starts; otherwise the next login would supersede
    // it.
    transport->replyNext(200, loginReply(42, "tok"));
    r = login("{\"schemaVersion\":3,\"catalogVersion\":17,\"hash\":\"h17\"}");
    EXPECT_TRUE(r.serverCatalogCurrent);
    // Version and hash match the stored catalogue, but schema 4 against 3 is enough to make it
    // outdated.
    r = login("{\"schemaVersion\":4,\"catalogVersion\":17,\"hash\":\"h17\"}");
    EXPECT_FALSE(r.serverCatalogCurrent);
    // The storage is a singleton, so it is pointed back at the common directory before this one is
    // deleted.
    storage.setDataRoot(PackageEnvironment::root() + "writable/");
    std::filesystem::remove_all(root, ec);
}

// Collects the outcome of each call in one list that is compared at the end, which checks the
// results, their order and that each callback ran once.
TEST_F(Session, RegisterCreateRenameAndLogout)
{
    std::vector<std::string> events;
    client->registerAccount("hoa", "pw", "h@x.vn", "090", [&](bool ok, const ApiError& e) {
        events.push_back(std::string("register ") + (ok ? "ok" : e.message));
    });
    EXPECT_EQ(transport->posted[0].payload(),
              "{\"username\":\"hoa\",\"password\":\"pw\",\"email\":\"h@x.vn\",\"phone\":\"090\"}");
    // Status 200 is not enough: an account id of 0 counts as a failed registration and gives the
    // client's own message.
    transport->replyNext(200, "{\"id\":0}");
    client->registerAccount("hoa", "pw", "", "", [&](bool ok, const ApiError&) { events.push_back(ok ? "ok" : "no"); });
    transport->replyNext(200, "{\"id\":12}");
    EXPECT_EQ(client->session().accountId, 0) << "registration does not log in";

    loginAs(42, "tok-1");
    client->createCharacter(42, "Hoa", "female", [&](bool ok, const CharacterProfile& p, const ApiError& e) {
        events.push_back("create " + (ok ? std::to_string(p.id) : e.message));
    });
    EXPECT_EQ(transport->posted.back().payload(), "{\"accountId\":42,\"name\":\"Hoa\",\"gender\":\"female\"}");
    transport->replyNext(200, "oops");
    client->createCharacter(42, "Hoa", "female", [&](bool ok, const CharacterProfile& p, const ApiError&) {
        events.push_back("create " + (ok ? std::to_string(p.id) : "no"));
    });
    // Creation is answered with the bare character, while the rename reply below wraps it in
    // "character". The login before it had none, so hasCharacter turning true comes from this
    // reply.
    transport->replyNext(200, characterJson({}));
    EXPECT_TRUE(client->session().hasCharacter);

    client->renameCharacter(42, "Lan", [&](bool ok, const CharacterProfile& p, const ApiError&) {
        events.push_back("rename " + (ok ? p.name : "no"));
    });
    EXPECT_EQ(transport->posted.back().payload(), "{\"accountId\":42,\"accessToken\":\"tok-1\",\"name\":\"Lan\"}");
    CharacterSpec renamed;
    renamed.name = "Lan";
    transport->replyNext(200, "{\"character\":" + characterJson(renamed) + "}");
    // An unreadable rename reply is answered by a profile refresh.
    client->renameCharacter(42, "Mai", [&](bool ok, const CharacterProfile& p, const ApiError&) {
        events.push_back("rename " + (ok ? p.name : "no"));
    });
    // The rename is reported done but the new character is missing, so the callback is held back
    // until the profile reply delivers "Mai".
    transport->replyNext(200, "{\"success\":true}");
    EXPECT_EQ(transport->posted.back().address(), "character.profile");
    renamed.name = "Mai";
    transport->replyNext(200, characterJson(renamed));

    client->pendingRequestIds()["craft-1"] = "craft-1-5";
    client->logout(42, [&](bool ok, const ApiError& e) { events.push_back(ok ? "logout ok" : "logout " + e.code); });
    // The pending ids are dropped as soon as logout is called, before the server has answered, and
    // the later 503 does not bring them back.
    EXPECT_TRUE(client->pendingRequestIds().empty());
    EXPECT_EQ(transport->posted.back().payload(),
              "{\"accountId\":42,\"accessToken\":\"tok-1\",\"includeCharacter\":false}");
    transport->replyNext(503, "{\"code\":\"DOWN\"}");
    EXPECT_EQ(client->session().accessToken, "tok-1") << "logout leaves the session to its caller";

    EXPECT_EQ(events,
              (std::vector<std::string>{"register Chưa đăng ký được tài khoản. Vui lòng thử lại.", "ok",
                                        "create Phản hồi tạo nhân vật không hợp lệ.", "create 7", "rename Lan",
                                        "rename Mai", "logout DOWN"}));
}

TEST_F(Session, ClearSessionTearsEverythingDown)
{
    int stops = 0, levelClears = 0;
    RealtimeSessionHooks::instance().stopSession = [&] { ++stops; };
    LevelUpNoticeHooks::instance().clear = [&] { ++levelClears; };
    loginAs(42, "tok-1", characterJson({}));
    // Login may call this hook too, so the count restarts here to cover clearSession alone. The
    // stop count is not reset: expecting 1 also shows that the login stopped nothing.
    levelClears = 0;
    // Gives clearSession an id to drop; with an empty map the check below would prove nothing.
    client->pendingRequestIds()["k"] = "v";
    client->clearSession();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(levelClears, 1);
    EXPECT_FALSE(timers->isScheduled(GameApiClient::kRecoveryTimerKey));
    EXPECT_TRUE(client->pendingRequestIds().empty());
    EXPECT_EQ(client->session().accountId, 0);
    EXPECT_FALSE(client->session().hasCharacter);
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().accountId(), 0);
}

// The member is written only when false, so leaving it out stands for true. Quotes in the token
// are escaped, and an account id of -1 is written as it is.
TEST(SessionPayloads, LogoutPayloadLeavesOutIncludeCharacterWhenTrue)
{
    EXPECT_EQ(serializeLogoutPayload(7, "t\"k", true), "{\"accountId\":7,\"accessToken\":\"t\\\"k\"}");
    EXPECT_EQ(serializeLogoutPayload(-1, "", false),
              "{\"accountId\":-1,\"accessToken\":\"\",\"includeCharacter\":false}");
    EXPECT_EQ(serializeAccountPayload(42), "{\"accountId\":42}");
}
