#include "AdminControl.h"
#include "AnswerReading.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "TestClients.h"
#include "db/Database.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace qarn::test {
namespace {

// The bool parameter is the transport: true for TLS, false for plain. gtest builds a new fixture
// for each test and parameter, so each run has its own server and the same player names can be
// used again.
class RealtimeTest : public ::testing::TestWithParam<bool> {
protected:
    RealtimeTest()
        : server(options())
    {
    }
    // Static because it runs in the constructor's initialiser list, before the server member
    // exists; GetParam is itself static, so the parameter can already be read there.
    static StandInServer::Options options()
    {
        StandInServer::Options o;
        o.tls = GetParam();
        return o;
    }
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // Takes the account id and token from the login answer, not from the registration, and needs
    // that token to create the character. The name goes into the JSON unescaped, so pass plain
    // text without quotes or backslashes. It is also the name that zone, chat and friends frames
    // show.
    Player makePlayer(const std::string& name)
    {
        const std::string user = accountNameFor(name);
        gatewayCall(server.baseUrl(), "auth.register", "{\"username\":\"" + user + "\",\"password\":\"secret1\"}");
        auto doc = parsed(
            gatewayCall(server.baseUrl(), "auth.login", "{\"username\":\"" + user + "\",\"password\":\"secret1\"}")
                .body);
        Player p{doc["accountId"].GetInt64(), doc["accessToken"].GetString()};
        gatewayCall(server.baseUrl(), "character.create",
                    "{\"accountId\":" + std::to_string(p.accountId) + ",\"name\":\"" + name + "\",\"gender\":\"male\"}",
                    p.token);
        return p;
    }

    // Returns once the server has confirmed the authentication, so a caller may send joinZone or
    // expect pushes at once. The checks are EXPECT because gtest's ASSERT macros only compile in
    // functions returning void.
    std::unique_ptr<LobbyClient> connect(const Player& p)
    {
        auto client = std::make_unique<LobbyClient>(server.realtimeUrl(), StandInServer::caPath());
        EXPECT_TRUE(client->connected());
        client->send("{\"type\":\"authenticate\",\"accountId\":" + std::to_string(p.accountId) + ",\"accessToken\":\"" +
                     p.token + "\"}");
        EXPECT_TRUE(client->nextOfType("authenticated"));
        return client;
    }

    StandInServer server;
};

TEST_P(RealtimeTest, WrongOrExpiredTokensAreRefused)
{
    Player p = makePlayer("kim");
    struct Case {
        const char* what;
        std::string frame;
    };
    // The second case pairs a live token with an id it was not issued to, so a token that is
    // merely valid is not enough. The third leaves the field out altogether.
    const std::vector<Case> cases = {
        {"wrong token",
         "{\"type\":\"authenticate\",\"accountId\":" + std::to_string(p.accountId) + ",\"accessToken\":\"" +
             std::string(64, 'b') + "\"}"},
        {"another account",
         "{\"type\":\"authenticate\",\"accountId\":" + std::to_string(p.accountId + 100) + ",\"accessToken\":\"" +
             p.token + "\"}"},
        {"no token", "{\"type\":\"authenticate\",\"accountId\":" + std::to_string(p.accountId) + "}"},
    };
    // Each case needs its own link, because the server closes a link after refusing it. The kick
    // frame must arrive before the close, which is why it is read first.
    for (const Case& c : cases) {
        LobbyClient client(server.realtimeUrl(), StandInServer::caPath());
        client.send(c.frame);
        auto kicked = client.next();
        ASSERT_TRUE(kicked) << c.what;
        EXPECT_EQ(*kicked, "{\"type\":\"sessionKicked\",\"code\":\"INVALID_SESSION\"}") << c.what;
        EXPECT_TRUE(client.waitClosed()) << c.what;
    }
    // Before authentication nothing but ping is answered.
    LobbyClient early(server.realtimeUrl(), StandInServer::caPath());
    // The order carries the check: joinZone goes first, so if it were answered, that answer would
    // be read in place of the pong.
    early.send("{\"type\":\"joinZone\"}");
    early.send("{\"type\":\"ping\"}");
    EXPECT_EQ(early.next().value_or(""), "{\"type\":\"pong\"}");

    // Expiry comes last because the cases above need the token still live; now the right id with
    // the right token is refused with the same code as a wrong one.
    server.admin().expireTokens(p.accountId);
    LobbyClient expired(server.realtimeUrl(), StandInServer::caPath());
    expired.send("{\"type\":\"authenticate\",\"accountId\":" + std::to_string(p.accountId) + ",\"accessToken\":\"" +
                 p.token + "\"}");
    EXPECT_EQ(expired.next().value_or(""), "{\"type\":\"sessionKicked\",\"code\":\"INVALID_SESSION\"}");
}

TEST_P(RealtimeTest, TwoPlayersSeeEachOtherJoinMoveChatAndLeave)
{
    Player a = makePlayer("lan");
    Player b = makePlayer("minh");
    auto ca = connect(a);
    ca->send("{\"type\":\"ping\"}");
    EXPECT_TRUE(ca->nextOfType("pong"));
    ca->send("{\"type\":\"joinZone\"}");
    auto snapshot = parsed(ca->nextOfType("zoneJoined").value_or("{}"));
    ASSERT_TRUE(snapshot.IsObject());
    EXPECT_EQ(snapshot["zoneId"].GetInt64(), 1);
    // The snapshot includes the player who asked for it: one entry for the first to join, two for
    // the second.
    ASSERT_EQ(snapshot["players"].Size(), 1u);
    EXPECT_EQ(snapshot["players"][0]["accountId"].GetInt64(), a.accountId);
    EXPECT_STREQ(snapshot["players"][0]["name"].GetString(), "lan");

    auto cb = connect(b);
    cb->send("{\"type\":\"joinZone\"}");
    auto second = parsed(cb->nextOfType("zoneJoined").value_or("{}"));
    EXPECT_EQ(second["players"].Size(), 2u);
    // A member already in the zone hears of a newcomer through playerJoined, not through a new
    // snapshot.
    auto joined = parsed(ca->nextOfType("playerJoined").value_or("{}"));
    EXPECT_EQ(joined["player"]["accountId"].GetInt64(), b.accountId);

    // The move is not relayed as sent: position 1.7 reaches the other player as 1.0 and direction
    // 0 as 1. The moving flag passes unchanged.
    cb->send("{\"type\":\"move\",\"position\":1.7,\"direction\":0,\"moving\":true,\"sequence\":1}");
    auto moved = parsed(ca->nextOfType("playersMoved").value_or("{}"));
    ASSERT_TRUE(moved.IsObject());
    EXPECT_EQ(moved["players"][0]["accountId"].GetInt64(), b.accountId);
    EXPECT_EQ(moved["players"][0]["position"].GetDouble(), 1.0);
    EXPECT_EQ(moved["players"][0]["direction"].GetInt(), 1);
    EXPECT_TRUE(moved["players"][0]["moving"].GetBool());

    ca->send("{\"type\":\"chat\",\"text\":\"xin chào\"}");
    // The sender gets its own line back as well, so both links are checked for the same frame.
    for (LobbyClient* c : {ca.get(), cb.get()}) {
        auto chat = parsed(c->nextOfType("chatMessage").value_or("{}"));
        ASSERT_TRUE(chat.IsObject());
        EXPECT_STREQ(chat["text"].GetString(), "xin chào");
        EXPECT_STREQ(chat["sender"].GetString(), "lan");
        EXPECT_GT(chat["characterId"].GetInt64(), 0);
    }
    // Three spaces are not a line: the refusal goes to the sender.
    cb->send("{\"type\":\"chat\",\"text\":\"   \"}");
    auto rejected = parsed(cb->nextOfType("chatRejected").value_or("{}"));
    EXPECT_STREQ(rejected["code"].GetString(), "CHAT_INVALID");

    cb->send("{\"type\":\"leaveZone\"}");
    // Waiting for playerLeft first makes sure the server has handled the leave before zoneMembers
    // is read.
    auto left = parsed(ca->nextOfType("playerLeft").value_or("{}"));
    EXPECT_EQ(left["accountId"].GetInt64(), b.accountId);
    EXPECT_EQ(server.admin().zoneMembers(), std::vector<int64_t>{a.accountId});
}

// The moderation of chat lines, on the frozen server clock: warnings, the mute and its end, the
// interval between lines and the moderation being down; the counts outlive the link.
TEST_P(RealtimeTest, ChatLinesAreModerated)
{
    // With the clock frozen, time passes only through advanceClock, so the exact retry seconds
    // below do not depend on how fast the test runs. Its unit is the millisecond.
    server.admin().setClock(1'800'000'000'000, true);
    Player p = makePlayer("hoa");
    auto link = connect(p);
    link->send("{\"type\":\"joinZone\"}");
    ASSERT_TRUE(link->nextOfType("zoneJoined"));
    // For lines meant to be refused; an accepted line is sent directly and awaited as chatMessage.
    // The link is captured by reference, so after the reconnect below this speaks through the new
    // one.
    auto say = [&](const std::string& text) {
        link->send("{\"type\":\"chat\",\"text\":\"" + text + "\"}");
        return parsed(link->nextOfType("chatRejected").value_or("{}"));
    };
    // An ASSERT in here leaves only the lambda, not the test. A count of 0 is expected for
    // refusals that are not about a listed word.
    auto expectRefusal = [](const rapidjson::Document& frame, const char* code, int64_t seconds, int64_t count) {
        ASSERT_TRUE(frame.IsObject());
        EXPECT_STREQ(frame["code"].GetString(), code);
        EXPECT_EQ(frame["retryAfterSeconds"].GetInt64(), seconds) << code;
        EXPECT_EQ(frame["violationCount"].GetInt64(), count) << code;
    };
    link->send("{\"type\":\"chat\",\"text\":\"chào cả nhà\"}");
    ASSERT_TRUE(link->nextOfType("chatMessage"));
    // Lines must be 5 seconds apart. After 3,200 ms, 1,800 ms remain, and the answer rounds that
    // up to 2 seconds.
    server.admin().advanceClock(3'200);
    expectRefusal(say("lại là tôi"), "CHAT_COOLDOWN", 2, 0);
    // 3,200 + 2,000 = 5,200 ms since the accepted line, so the next one passes. Had the refused
    // line restarted the interval, only 2,000 ms would count and this would fail.
    server.admin().advanceClock(2'000);
    // A listed word inside another word is no violation; one standing alone is, in any case.
    link->send("{\"type\":\"chat\",\"text\":\"admin vcl2\"}");
    ASSERT_TRUE(link->nextOfType("chatMessage"));
    // No time has passed since the accepted line, so the full 5 seconds remain. The interval is
    // checked before the words: the listed word here adds no violation.
    expectRefusal(say("VCL thật"), "CHAT_COOLDOWN", 5, 0);
    for (int64_t warning = 1; warning <= 3; ++warning) {
        // The first pass needs this step to get past the interval that the accepted line began;
        // without it the answer would be CHAT_COOLDOWN.
        server.admin().advanceClock(5'000);
        expectRefusal(say("đm " + std::to_string(warning)), "CHAT_PROFANITY_WARNING", 0, warning);
        // Reconnecting between the second and third warning shows that the count belongs to the
        // player, not the link: the next warning must still be number 3.
        if (warning == 2) {
            link = connect(p);
            link->send("{\"type\":\"joinZone\"}");
            ASSERT_TRUE(link->nextOfType("zoneJoined"));
        }
    }
    // The fourth violation mutes for 300 seconds. The clock has not moved since the third warning,
    // so a warned line starts no interval either.
    expectRefusal(say("đm nữa"), "CHAT_MUTED", 300, 4);
    // 300,000 - 240,500 leaves 59,500 ms, again rounded up, to 60 seconds.
    server.admin().advanceClock(240'500);
    expectRefusal(say("xin lỗi"), "CHAT_MUTED", 60, 0);
    // 240,500 + 59,500 is exactly 300,000 ms: the mute is already over at its last millisecond,
    // not one later.
    server.admin().advanceClock(59'500);
    qarn::server::GatewayFault down;
    down.code = "CHAT_MODERATION_UNAVAILABLE";
    // One failing call only, so the same line sent again right after it goes through. It passes
    // without a clock step, which shows that the failed attempt started no interval.
    down.times = 1;
    server.admin().setGatewayFault("realtime.chat", down);
    expectRefusal(say("xin lỗi"), "CHAT_MODERATION_UNAVAILABLE", 0, 0);
    link->send("{\"type\":\"chat\",\"text\":\"xin lỗi\"}");
    auto line = parsed(link->nextOfType("chatMessage").value_or("{}"));
    ASSERT_TRUE(line.IsObject());
    EXPECT_STREQ(line["text"].GetString(), "xin lỗi");
    // The mute served wiped the warnings: the next word warns as the first again.
    server.admin().advanceClock(5'000);
    // The 5 seconds were needed because the accepted line above began a new interval.
    expectRefusal(say("đm"), "CHAT_PROFANITY_WARNING", 0, 1);
}

TEST_P(RealtimeTest, AdminPushesFramesAndDropsLinks)
{
    Player a = makePlayer("nam");
    auto client = connect(a);
    const std::vector<std::string> frames = {
        "{\"type\":\"sessionKicked\",\"code\":\"SERVER_FULL\"}",
        "{\"type\":\"maintenanceNotice\",\"seconds\":3725,\"message\":\"Bảo trì\"}",
        "{\"type\":\"maintenanceCanceled\"}",
        "{\"type\":\"friendsChanged\",\"code\":\"invited\",\"actorName\":\"Lan\"}",
        "{\"type\":\"arenaChanged\"}",
    };
    // pushFrame returns how many links it reached. Reading with next and comparing the whole text
    // shows that nothing is added or reordered. The first frame is a sessionKicked, yet the link
    // stays open: a pushed kick is only text, and later frames arrive on the same link.
    for (const auto& frame : frames) {
        EXPECT_EQ(server.admin().pushFrame(a.accountId, frame), 1);
        EXPECT_EQ(client->next().value_or(""), frame);
    }
    // No link is open for this id, so the push reaches none.
    EXPECT_EQ(server.admin().pushFrame(a.accountId + 1, "{\"type\":\"arenaChanged\"}"), 0);
    EXPECT_EQ(server.admin().connectedAccounts(), std::vector<int64_t>{a.accountId});

    // The same push and drop through the admin HTTP routes, which carry the admin header. Here the
    // frame is a nested JSON object and still arrives as the same compact text.
    HttpOptions post;
    post.method = "POST";
    post.headers.push_back(server.adminHeader());
    post.body = "{\"accountId\":" + std::to_string(a.accountId) + ",\"frame\":{\"type\":\"arenaChanged\"}}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/realtime/push", post).status, 200);
    EXPECT_EQ(client->next().value_or(""), "{\"type\":\"arenaChanged\"}");

    post.body = "{\"accountId\":" + std::to_string(a.accountId) + "}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/realtime/drop", post).status, 200);
    EXPECT_TRUE(client->waitClosed());
}

TEST_P(RealtimeTest, ASecondLinkOfTheSameAccountReplacesTheFirst)
{
    Player a = makePlayer("oanh");
    auto first = connect(a);
    auto second = connect(a);
    EXPECT_EQ(first->nextOfType("sessionKicked").value_or(""),
              "{\"type\":\"sessionKicked\",\"code\":\"SESSION_REPLACED\"}");
    EXPECT_TRUE(first->waitClosed());
    // A pong after the first link has closed shows that the replacement ended only the old one.
    second->send("{\"type\":\"ping\"}");
    EXPECT_TRUE(second->nextOfType("pong"));
}

TEST_P(RealtimeTest, ZoneSnapshotHoldsEveryMember)
{
    // Holds the links for the whole test, so earlier members are still in the zone when later ones
    // join: the snapshot has 1 player at i = 0 and 7 at i = 6.
    std::vector<std::unique_ptr<LobbyClient>> clients;
    for (int i = 0; i < 7; ++i) {
        clients.push_back(connect(makePlayer("zone" + std::to_string(i))));
        clients.back()->send("{\"type\":\"joinZone\"}");
        auto snapshot = parsed(clients.back()->nextOfType("zoneJoined").value_or("{}"));
        ASSERT_TRUE(snapshot.IsObject());
        EXPECT_EQ(snapshot["players"].Size(), static_cast<rapidjson::SizeType>(i + 1));
    }
    EXPECT_EQ(server.admin().zoneMembers().size(), 7u);
}

TEST_P(RealtimeTest, StoppingTheServerEndsOpenLinks)
{
    Player a = makePlayer("phuc");
    auto client = connect(a);
    server.stop();
    EXPECT_TRUE(client->waitClosed());
}

// gtest expands this when the tests are registered, so it also covers the TEST_P bodies further
// down. The suffixes must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Transport, RealtimeTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wss" : "Ws"; });

} // namespace
} // namespace qarn::test

namespace qarn::test {
namespace {

// A fight that moves ranks tells both players, once it is committed; one that moves nothing or is
// refused tells no one.
TEST_P(RealtimeTest, AnArenaFightThatMovesRanksPushesArenaChangedToBothPlayers)
{
    Player rival = makePlayer("lan");
    Player me = makePlayer("hoa");
    // Pet levels 60 against 3 are there to make the fight a win, which the outcome check below
    // relies on. The level update has no WHERE and so raises both characters.
    server.server().database().write([&](qarn::server::db::Transaction& tx) {
        tx.exec("UPDATE characters SET level = 12");
        tx.exec("UPDATE pets SET level = 3 WHERE character_id = (SELECT id FROM characters WHERE account_id = ?1)",
                rival.accountId);
        tx.exec("UPDATE pets SET level = 60 WHERE character_id = (SELECT id FROM characters WHERE account_id = ?1)",
                me.accountId);
        return 0;
    });
    // One body shape serves all arena calls; fields that a call has no use for are passed as 0 or
    // empty.
    auto arena = [&](const Player& p, const std::string& address, int64_t opponent, const std::string& offer,
                     const std::string& battle) {
        return parsed(gatewayCall(server.baseUrl(), address,
                                  "{\"accountId\":" + std::to_string(p.accountId) + ",\"opponentId\":" +
                                      std::to_string(opponent) + ",\"offerId\":\"" + offer + "\",\"battleId\":\"" +
                                      battle + "\",\"expectedRevision\":0}",
                                  p.token)
                          .body);
    };
    arena(rival, "arena.state", 0, "", ""); // the rival enters first, so it ranks above
    // The start must quote the offerId from this answer, and the opponent is named by character
    // id, not account id.
    auto state = arena(me, "arena.state", 0, "", "");
    ASSERT_TRUE(state.IsObject() && state.HasMember("offerId"));
    const std::string offer = state["offerId"].GetString();
    const int64_t rivalId = state["opponents"][0]["characterId"].GetInt64();
    // Both links open before the first start, so a push sent too early would be heard.
    auto mine = connect(me);
    auto theirs = connect(rival);

    EXPECT_TRUE(arena(me, "arena.battle.start", rivalId, "offer-stale", "").HasMember("code"));
    auto room = arena(me, "arena.battle.start", rivalId, offer, "");
    ASSERT_TRUE(room.HasMember("roomId"));
    const std::string id = room["roomId"].GetString();
    for (int i = 0; i < 3; ++i)
        arena(me, "arena.battle.get", 0, "", id);
    // Covers the refused start, the real start and the three reads together: none of them may
    // push. Absence can only be shown by waiting, so this takes the full 200 ms.
    EXPECT_FALSE(mine->nextOfType("arenaChanged", std::chrono::milliseconds(200))) << "nothing moved yet";
    auto finished = arena(me, "arena.battle.finish", 0, "", id);
    ASSERT_TRUE(finished.HasMember("outcome"));
    ASSERT_STREQ(finished["outcome"].GetString(), "Win");
    EXPECT_EQ(mine->nextOfType("arenaChanged").value_or(""), "{\"type\":\"arenaChanged\"}");
    EXPECT_EQ(theirs->nextOfType("arenaChanged").value_or(""), "{\"type\":\"arenaChanged\"}");
    // The repeated finish is answered from the room; the ranks do not move again.
    arena(me, "arena.battle.finish", 0, "", id);
    EXPECT_FALSE(mine->nextOfType("arenaChanged", std::chrono::milliseconds(300)));
}

// Requests, answers and removals reach the other player's links as "friendsChanged" with the
// actor's name; a refused change pushes nothing.
TEST_P(RealtimeTest, FriendChangesArePushedToTheOtherPlayer)
{
    Player asker = makePlayer("mai");
    Player asked = makePlayer("tung");
    // Reads the state first because a change must quote a revision, and earlier steps may have
    // moved it. Without a revision in the answer it sends 0.
    auto execute = [&](const Player& p, const std::string& action, int64_t target, const std::string& query) {
        const auto state = parsed(gatewayCall(server.baseUrl(), "friends.execute",
                                              "{\"accountId\":" + std::to_string(p.accountId) +
                                                  ",\"action\":\"state\",\"targetId\":0,\"revision\":0,"
                                                  "\"query\":\"\",\"templateId\":0,\"quantity\":1}",
                                              p.token)
                                      .body);
        const int64_t revision = state.IsObject() && state.HasMember("revision") ? state["revision"].GetInt64() : 0;
        return parsed(gatewayCall(server.baseUrl(), "friends.execute",
                                  "{\"accountId\":" + std::to_string(p.accountId) + ",\"action\":\"" + action +
                                      "\",\"targetId\":" + std::to_string(target) +
                                      ",\"revision\":" + std::to_string(revision) + ",\"query\":\"" + query +
                                      "\",\"templateId\":0,\"quantity\":1}",
                                  p.token)
                          .body);
    };
    // Targets are the ids that a search by character name returns, so each player looks up the
    // other before the steps begin.
    const auto found = execute(asker, "search", 0, "tung");
    ASSERT_TRUE(found.IsObject() && found.HasMember("results") && found["results"].Size() == 1u);
    const int64_t askedId = found["results"][0]["id"].GetInt64();
    const auto self = execute(asked, "search", 0, "mai");
    ASSERT_TRUE(self.IsObject() && self.HasMember("results") && self["results"].Size() == 1u);
    const int64_t askerId = self["results"][0]["id"].GetInt64();
    auto askerLink = connect(asker);
    auto askedLink = connect(asked);

    // Holds a reference and a plain pointer; the players and links are declared earlier and
    // outlive the steps.
    struct Step {
        const Player& actor;
        std::string action;
        int64_t target;
        LobbyClient* hears;
        const char* code;
        const char* name;
    };
    // The order matters: a reject or accept needs an open request, and a remove needs a
    // friendship. The second request shows that a rejection does not bar asking again. Each frame
    // goes to the other side with the actor's name, so when tung rejects, mai's link hears "tung".
    const Step steps[] = {
        {asker, "request", askedId, askedLink.get(), "invited", "mai"},
        {asked, "reject", askerId, askerLink.get(), "rejected", "tung"},
        {asker, "request", askedId, askedLink.get(), "invited", "mai"},
        {asked, "accept", askerId, askerLink.get(), "accepted", "tung"},
        {asker, "remove", askedId, askedLink.get(), "removed", "mai"},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(execute(step.actor, step.action, step.target, "").HasMember("success")) << step.action;
        auto frame = parsed(step.hears->nextOfType("friendsChanged").value_or("{}"));
        ASSERT_TRUE(frame.IsObject() && frame.HasMember("code")) << step.action;
        EXPECT_STREQ(frame["code"].GetString(), step.code);
        EXPECT_STREQ(frame["actorName"].GetString(), step.name);
    }
    // Refused: not friends any more.
    EXPECT_TRUE(execute(asker, "remove", askedId, "").HasMember("code"));
    EXPECT_FALSE(askedLink->nextOfType("friendsChanged", std::chrono::milliseconds(300)));
}

} // namespace
} // namespace qarn::test
