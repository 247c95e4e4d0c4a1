// Friends and the wallet on the stand-in: requests, gifts and claims against the friends revision,
// blocks, duels with their reports and replays; bank-transfer orders from pending to paid or
// expired, and the exchange of the balance into diamonds; and the battle data files' checks.
#include "GameData.h"
#include "RulesFixture.h"
#include "WalletRulesFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qarn::test {
namespace {

// Adds a second player and hides the revision that each friends action has to carry, so a test
// names it only where the revision itself is tested.
class Friends : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        lan = join("lan");
        ASSERT_GT(lan.player.accountId, 0);
    }
    GatewayAnswer friends(Client& who, const std::string& action, int64_t target = 0, const std::string& query = "",
                          int32_t templateId = 0, int32_t quantity = 1, int64_t revision = -1)
    {
        // A negative revision means the current one, which is first read with a state call. That
        // call goes to execute directly, because friends with its default revision would call
        // itself without end.
        if (revision < 0)
            revision = integer(json(execute(who, "state", 0, "", 0, 1, 0)), "/revision");
        return execute(who, action, target, query, templateId, quantity, revision);
    }
    // Sends the revision exactly as given, which lets a test send a stale one.
    GatewayAnswer execute(Client& who, const std::string& action, int64_t target, const std::string& query,
                          int32_t templateId, int32_t quantity, int64_t revision)
    {
        return call(who, "friends.execute",
                    ",\"action\":\"" + action + "\",\"targetId\":" + std::to_string(target) +
                        ",\"revision\":" + std::to_string(revision) + ",\"query\":\"" + query + "\",\"templateId\":" +
                        std::to_string(templateId) + ",\"quantity\":" + std::to_string(quantity));
    }
    // Players are named by character id here, not account id. The request comes from `me` and the
    // acceptance from `lan`, each under its own current revision.
    void befriend()
    {
        ASSERT_EQ(friends(me, "request", lan.characterId).status, 200);
        ASSERT_EQ(friends(lan, "accept", me.characterId).status, 200);
    }

    Client lan;
};

// Follows one request from search to friendship, with the refusals on the way.
TEST_F(Friends, ARequestIsAcceptedAgainstTheCurrentRevision)
{
    const auto found = json(friends(me, "search", 0, "la"));
    ASSERT_EQ(found["results"].Size(), 1u);
    EXPECT_EQ(integer(found, "/results/0/id"), lan.characterId);
    EXPECT_FALSE(flag(found, "/results/0/isFriend"));
    // In an SQL LIKE pattern % matches any text, so a search that used it as a pattern would have
    // listed `lan`.
    EXPECT_EQ(json(friends(me, "search", 0, "%"))["results"].Size(), 0u) << "wildcards are taken as text";
    // A character can also be found by its id written as digits.
    EXPECT_EQ(json(friends(me, "search", 0, std::to_string(lan.characterId)))["results"].Size(), 1u);

    // The current revision is 0, so 7 is refused and no request is made; the next call can still
    // make the first one.
    EXPECT_EQ(codeOf(execute(me, "request", lan.characterId, "", 0, 1, 7)), "FRIENDS_STATE_CHANGED");
    const auto asked = json(friends(me, "request", lan.characterId));
    EXPECT_TRUE(flag(asked, "/success"));
    // The first change takes the revision from 0 to 1; the searches and the refusal before it did
    // not raise it.
    EXPECT_EQ(integer(asked, "/revision"), 1);
    EXPECT_EQ(codeOf(friends(me, "request", lan.characterId)), "FRIENDS_ALREADY_REQUESTED");
    // Every state answer lists the matches of the query the action carries, as they are after it.
    const auto listed = json(execute(me, "state", 0, "la", 0, 1, 0));
    ASSERT_EQ(listed["results"].Size(), 1u);
    EXPECT_TRUE(flag(listed, "/results/0/requested"));
    // An empty query lists nobody, not everybody.
    EXPECT_EQ(json(execute(me, "state", 0, "", 0, 1, 0))["results"].Size(), 0u);
    const auto theirs = json(friends(lan, "state"));
    ASSERT_EQ(theirs["requests"].Size(), 1u);
    EXPECT_EQ(integer(theirs, "/requests/0/id"), me.characterId);
    EXPECT_EQ(integer(theirs, "/maxFriends"), 50);
    // The character has these five from the start, as the test gave it none; the gift test counts
    // on them too.
    EXPECT_EQ(integer(theirs, "/owned/1055"), 5);

    EXPECT_EQ(codeOf(friends(lan, "accept", 999)), "CHARACTER_NOT_FOUND");
    EXPECT_EQ(json(friends(lan, "accept", me.characterId))["friends"].Size(), 1u);
    const auto mine = json(friends(me, "state"));
    ASSERT_EQ(mine["friends"].Size(), 1u);
    EXPECT_TRUE(flag(mine, "/friends/0/isFriend"));
    // Accepting used up the request, so there is nothing left to reject.
    EXPECT_EQ(codeOf(friends(lan, "reject", me.characterId)), "FRIENDS_REQUEST_NOT_FOUND");
}

// Covers both gifts: 1055 can be sent in number and raises intimacy, while 1010 goes once a day
// and waits for the friend to claim it.
TEST_F(Friends, GiftsMoveItemsIntimacyAndWillOnce)
{
    befriend();
    // Two of 1010, one for each of the two days the test plays.
    giveItem(me, 1010, 2);
    // A hundred is refused as a payload, whatever the sender owns. The 4 further down, with 3
    // left, is instead refused for the stock.
    EXPECT_EQ(codeOf(friends(me, "gift", lan.characterId, "", 1055, 100)), "INVALID_PAYLOAD");
    // 1012 is an item, but not one that can be sent as a gift.
    EXPECT_EQ(codeOf(friends(me, "gift", lan.characterId, "", 1012, 1)), "INVALID_PAYLOAD");
    const auto flowers = json(friends(me, "gift", lan.characterId, "", 1055, 2));
    EXPECT_TRUE(flag(flowers, "/success"));
    // 5 owned less 2 sent leaves 3, and the intimacy rises by one for each flower.
    EXPECT_EQ(integer(flowers, "/owned/1055"), 3);
    EXPECT_EQ(integer(flowers, "/friends/0/intimacy"), 2);
    EXPECT_TRUE(flag(flowers, "/friends/0/sentFlower"));
    EXPECT_EQ(codeOf(friends(me, "gift", lan.characterId, "", 1055, 4)), "ITEM_QUANTITY_NOT_ENOUGH");

    EXPECT_EQ(friends(me, "gift", lan.characterId, "", 1010, 1).status, 200);
    // One piece of 1010 is still in the bag, so it is the day's limit that refuses this and not
    // the stock.
    EXPECT_EQ(codeOf(friends(me, "gift", lan.characterId, "", 1010, 1)), "FRIENDS_ALREADY_SENT");
    EXPECT_EQ(integer(json(friends(lan, "state")), "/friends/0/pendingWill"), 1);
    const auto claimed = json(friends(lan, "claim", me.characterId));
    EXPECT_TRUE(flag(claimed, "/success"));
    EXPECT_EQ(integer(claimed, "/friends/0/pendingWill"), 0);
    // The single claim already took the only gift waiting.
    EXPECT_EQ(codeOf(friends(lan, "claim-all")), "FRIENDS_NO_GIFTS");
    // A new players' day lets the cake go again.
    server.admin().advanceClock(24LL * 3600 * 1000);
    EXPECT_EQ(friends(me, "gift", lan.characterId, "", 1010, 1).status, 200);
    EXPECT_EQ(friends(lan, "claim-all").status, 200);
}

// A block removes the friendship on both sides, and lifting it does not bring the friendship back:
// it has to be requested again.
TEST_F(Friends, ABlockEndsTheFriendshipAndRefusesRequests)
{
    befriend();
    const auto blocked = json(friends(lan, "block", me.characterId));
    EXPECT_EQ(blocked["friends"].Size(), 0u);
    ASSERT_EQ(blocked["blocked"].Size(), 1u);
    EXPECT_EQ(json(friends(me, "state"))["friends"].Size(), 0u);
    // The blocked player is the one asking; `lan` set the block.
    EXPECT_EQ(codeOf(friends(me, "request", lan.characterId)), "FRIENDS_BLOCKED");
    EXPECT_EQ(json(friends(lan, "unblock", me.characterId))["blocked"].Size(), 0u);
    EXPECT_EQ(friends(me, "request", lan.characterId).status, 200);
}

// A duel starts queued, is simulated, and can then be read by its two players and nobody else.
TEST_F(Friends, ADuelIsARoomBothSidesCanWatch)
{
    EXPECT_EQ(codeOf(friends(me, "duel", lan.characterId)), "FRIENDS_STATE_CHANGED") << "friends only";
    befriend();
    const auto duel = json(friends(me, "duel", lan.characterId));
    const std::string id = text(duel, "/roomId");
    EXPECT_EQ(text(duel, "/status"), "queued");
    EXPECT_FALSE(flag(duel, "/battle/acceptsSpecialInput"));
    EXPECT_EQ(codeOf(friends(lan, "replay", 0, id)), "FRIENDS_REPLAY_EXPIRED") << "not simulated yet";
    rapidjson::Document room;
    // Reads at most three times, starting from an empty document, and stops once the duel is
    // completed.
    for (int i = 0; i < 3 && text(room, "/status") != "completed"; ++i)
        room = json(friends(me, "duel-get", 0, id));
    ASSERT_EQ(text(room, "/status"), "completed");
    // The challenged player is the defender. The battle names players by account id, although the
    // duel was asked for by character id.
    EXPECT_EQ(integer(room, "/battle/defender/accountId"), lan.player.accountId);
    EXPECT_EQ(text(json(friends(lan, "duel-get", 0, id)), "/status"), "completed");
    // The replay read by one side holds as many events as the room read by the other.
    EXPECT_EQ(json(friends(lan, "replay", 0, id))["battle"]["events"].Size(), room["battle"]["events"].Size());
    const auto reports = json(friends(lan, "reports"));
    ASSERT_EQ(reports["reports"].Size(), 1u);
    EXPECT_EQ(text(reports, "/reports/0/battleId"), id);
    // The report names the opponent from the reader's side, so `lan` sees the challenger.
    EXPECT_EQ(text(reports, "/reports/0/opponentName"), "hoa");
    Client stranger = join("mai");
    // A third player is told the room does not exist, which does not reveal that the id is real.
    EXPECT_EQ(codeOf(friends(stranger, "duel-get", 0, id)), "BATTLE_ROOM_NOT_FOUND");
}


// Money comes in through a paid order and leaves through an exchange. The revision, the
// configuration token and the request id each guard one way the exchange could act on old terms or
// twice.
TEST_F(Wallet, AnOrderIsPaidByTheBankAndTheBalanceIsExchangedOnce)
{
    const auto state = json(wallet("state", 0, -1, ""));
    EXPECT_EQ(integer(state, "/balanceVnd"), 0);
    EXPECT_EQ(integer(state, "/revision"), 0);
    EXPECT_EQ(integer(state, "/vndUnit"), 1000);
    EXPECT_EQ(state["packages"].Size(), 5u);
    EXPECT_EQ(text(state, "/packages/0/id"), "1") << "the package code is text";
    const std::string token = text(state, "/configurationToken");

    // 30000 is a whole number of units of 1000 and still refused, while 50000 and 20000 are taken.
    // Each new attempt has its own request id, because a repeated one is answered as the earlier
    // request.
    EXPECT_EQ(codeOf(wallet("sepay-create", 30000, -1, "CTG", "6f1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f")),
              "WALLET_AMOUNT_INVALID");
    EXPECT_EQ(codeOf(wallet("sepay-create", 50000, -1, "XYZ", "6f1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e60")),
              "PAYMENT_METHOD_MAINTENANCE");
    // The order's code is what the bank transfer has to quote, so it is kept for the payment
    // below.
    const GatewayAnswer created = wallet("sepay-create", 50000, -1, "CTG", "6f1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e61");
    const auto order = json(created);
    const std::string code = text(order, "/order/code");
    EXPECT_EQ(text(order, "/order/status"), "pending");
    // A full 900 seconds are left because the clock stands still.
    EXPECT_EQ(integer(order, "/order/remainingSeconds"), 900);
    EXPECT_NE(text(order, "/order/qrUrl").find(code), std::string::npos);
    EXPECT_EQ(text(order, "/banks/0/key"), "CTG");
    EXPECT_EQ(wallet("sepay-create", 50000, -1, "CTG", "6f1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e61").body, created.body)
        << "a repeated order is the same order";

    transfer(code, 50000);
    // The same transfer reported again must not count twice: the balance below is 50000, not
    // 100000.
    transfer(code, 50000, false);
    EXPECT_EQ(text(json(wallet("sepay-state", 0, -1, "CTG")), "/order/status"), "paid");
    const auto paid = json(wallet("state", 0, -1, ""));
    EXPECT_EQ(integer(paid, "/balanceVnd"), 50000);
    EXPECT_EQ(integer(paid, "/totalRechargedVnd"), 50000);
    EXPECT_EQ(integer(paid, "/revision"), 1);

    const std::string id = "0c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d";
    // The payment raised the revision to 1, so an exchange based on 0 is stale.
    EXPECT_EQ(codeOf(wallet("exchange", 20000, 0, token, id)), "WALLET_STATE_CHANGED");
    EXPECT_EQ(codeOf(wallet("exchange", 20000, 1, "other", "1c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d")),
              "WALLET_CONFIG_CHANGED");
    // 20500 is within the balance but not a whole number of units of 1000.
    EXPECT_EQ(codeOf(wallet("exchange", 20500, 1, token, "2c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d")),
              "WALLET_AMOUNT_INVALID");
    // 90000 is a valid amount, but more than the 50000 held.
    EXPECT_EQ(codeOf(wallet("exchange", 90000, 1, token, "3c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d")),
              "WALLET_INSUFFICIENT_BALANCE");
    const int64_t diamonds = column(me, "diamonds");
    // 20000 becomes 200 diamonds, 100 VND each, and leaves 50000 - 20000 = 30000.
    const GatewayAnswer exchanged = wallet("exchange", 20000, 1, token, "4c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d");
    EXPECT_TRUE(flag(json(exchanged), "/success"));
    EXPECT_EQ(integer(json(exchanged), "/balanceVnd"), 30000);
    EXPECT_EQ(column(me, "diamonds"), diamonds + 200);
    // The request is repeated with revision 1, which the exchange has since made stale. The same
    // answer comes back all the same, so a client that lost the first answer can ask again without
    // paying twice.
    EXPECT_EQ(wallet("exchange", 20000, 1, token, "4c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d").body, exchanged.body);
    EXPECT_EQ(column(me, "diamonds"), diamonds + 200) << "the same request id exchanges once";
    // Reads the row itself, because the fixture's column helper does not know vip_level.
    const auto vipLevel = [&] {
        return read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT vip_level FROM characters WHERE id = ?1", me.characterId).value_or(-1);
        });
    };
    EXPECT_EQ(vipLevel(), 1) << "200 recharged diamonds reach the first VIP level";
    // The remaining 30000 goes at revision 2 and adds 300 diamonds, for 500 in all.
    EXPECT_TRUE(flag(json(wallet("exchange", 30000, 2, token, "5c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d")), "/success"));
    EXPECT_EQ(vipLevel(), 2) << "500 reach the second";

    // Only the bank order is listed; the two exchanges are not part of this history.
    const auto history = json(wallet("sepay-history", 0, 0, "CTG"));
    ASSERT_EQ(history["history"].Size(), 1u);
    EXPECT_EQ(text(history, "/history/0/status"), "paid");
    EXPECT_FALSE(flag(history, "/historyHasMore"));
}

// Neither a late transfer nor one of the wrong amount may reach the balance.
TEST_F(Wallet, AnOrderNobodyPaysExpiresAndAWrongAmountWaitsForReview)
{
    const std::string first =
        text(json(wallet("sepay-create", 20000, -1, "CTG", "7a1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f")), "/order/code");
    // One second past the order's 900.
    server.admin().advanceClock(901 * 1000);
    const auto expired = json(wallet("sepay-state", 0, -1, "CTG"));
    EXPECT_EQ(text(expired, "/order/status"), "expired");
    EXPECT_EQ(integer(expired, "/order/remainingSeconds"), 0);
    // The money arrives after the order has expired, and the final balance of 0 shows it was not
    // credited.
    transfer(first, 20000, false);
    const std::string second =
        text(json(wallet("sepay-create", 20000, -1, "CTG", "8a1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f")), "/order/code");
    // 1000 short of the 20000 ordered, so the order goes to review instead of being paid in part.
    transfer(second, 19000);
    EXPECT_EQ(text(json(wallet("sepay-state", 0, -1, "CTG")), "/order/status"), "review");
    EXPECT_EQ(integer(json(wallet("state", 0, -1, "")), "/balanceVnd"), 0);
}

// Runs the operator's switches, the credit and the refusals they cause against one player's
// wallet, so the balances and revisions carry over from part to part.
TEST_F(Wallet, TheOperatorSwitchesMethodsTheExchangeAndItsTermsAndCreditsThroughATransfer)
{
    const std::string before = text(json(wallet("state", 0, -1, "")), "/configurationToken");
    // The flags are the state expected after the row. newToken compares with the token read at the
    // start, not with that of the row before.
    struct Case {
        const char* body;
        bool card, autoRecharge, slow, enabled, newToken;
    };
    // Each switch through the admin endpoint; members left out keep their value.
    const Case cases[] = {
        {R"({"autoMaintenance":true})", false, true, false, true, false},
        {R"({"cardMaintenance":true,"slowMaintenance":true})", true, true, true, true, false},
        {R"({"autoMaintenance":false,"exchangeEnabled":false})", true, false, true, false, true},
        {R"({"cardMaintenance":false,"slowMaintenance":false,"exchangeEnabled":true})", false, false, false, true,
         false},
        {R"({"newTerms":true})", false, false, false, true, true},
    };
    // Rows build on each other: maintenance switched on in the first still holds in the second.
    // Maintenance leaves the token alone, while switching the exchange off changes it and
    // switching it on again brings the first token back. New terms change it for good.
    for (const Case& c : cases) {
        server::HttpRequestData request;
        request.method = "POST";
        request.path = "/admin/wallet/switches";
        request.body = c.body;
        // The request is handed to the admin object directly, without going through HTTP.
        EXPECT_EQ(server.admin().handle(request).status, 200) << c.body;
        const auto state = json(wallet("state", 0, -1, ""));
        EXPECT_EQ(flag(state, "/maintenance/cardRecharge"), c.card) << c.body;
        EXPECT_EQ(flag(state, "/maintenance/autoRecharge"), c.autoRecharge) << c.body;
        EXPECT_EQ(flag(state, "/maintenance/slowRecharge"), c.slow) << c.body;
        EXPECT_EQ(flag(state, "/enabled"), c.enabled) << c.body;
        EXPECT_EQ(text(state, "/configurationToken") != before, c.newToken) << c.body;
    }
    // Only the last row asked for new terms, so the count went up once.
    EXPECT_EQ(server.admin().walletSwitches().termsRevision, 1);

    // A credit is a paid transfer: the balance, the recharged total and the revision rise.
    const std::string code = server.admin().creditWallet(me.player.accountId, 40000);
    ASSERT_FALSE(code.empty());
    EXPECT_FALSE(server.admin().recordWalletTransfer(code, 40000)) << "a paid order is paid once";
    const auto credited = json(wallet("state", 0, -1, ""));
    EXPECT_EQ(integer(credited, "/balanceVnd"), 40000);
    EXPECT_EQ(integer(credited, "/totalRechargedVnd"), 40000);
    EXPECT_EQ(integer(credited, "/revision"), 1);
    EXPECT_EQ(text(json(wallet("sepay-history", 0, 0, "CTG")), "/history/0/status"), "paid");
    // An empty code means nothing was credited: here for an amount of 0, and next for an account
    // that does not exist.
    EXPECT_EQ(server.admin().creditWallet(me.player.accountId, 0), "");
    EXPECT_EQ(server.admin().creditWallet(me.player.accountId + 1000, 1000), "");

    // Auto recharge under maintenance refuses new orders; an exchange off, or on old terms, is refused.
    const std::string token = text(credited, "/configurationToken");
    // The second value puts auto recharge under maintenance, the fourth switches the exchange off
    // and the last is the terms revision, kept at 1 so that the token read above still matches the
    // terms.
    server.admin().setWalletSwitches({false, true, false, false, 1});
    EXPECT_EQ(codeOf(wallet("sepay-create", 50000, -1, "CTG", "9a1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f")),
              "PAYMENT_METHOD_MAINTENANCE");
    EXPECT_EQ(codeOf(wallet("exchange", 20000, 1, token, "9b1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f")),
              "WALLET_CONFIG_INVALID");
    // The exchange is on again, but the terms moved from 1 to 2, so the token read before no
    // longer holds.
    server.admin().setWalletSwitches({false, false, false, true, 2});
    EXPECT_EQ(codeOf(wallet("exchange", 20000, 1, token, "9c1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f")),
              "WALLET_CONFIG_CHANGED");
    const std::string renewed = text(json(wallet("state", 0, -1, "")), "/configurationToken");
    // The wallet's revision is still 1, because the refused attempts changed nothing. This takes
    // 20000 of the 40000.
    EXPECT_TRUE(flag(json(wallet("exchange", 20000, 1, renewed, "9d1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f")), "/success"));

    // The endpoint's credit by user name, and its refusals.
    struct Credit {
        const char* path;
        std::string body;
        int status;
    };
    // One credit that works, then a negative amount, an unknown user, an unknown transfer code and
    // an empty one. Bad input answers 400 and something not found 404.
    const Credit credits[] = {
        {"/admin/wallet/credit", R"({"username":")" + accountNameFor("hoa") + R"(","amountVnd":5000})", 200},
        {"/admin/wallet/credit", R"({"username":")" + accountNameFor("hoa") + R"(","amountVnd":-5})", 400},
        {"/admin/wallet/credit", R"({"username":"nobody","amountVnd":5000})", 404},
        {"/admin/wallet/transfer", R"({"code":"NONE","received":5000})", 404},
        {"/admin/wallet/transfer", R"({"code":"","received":5000})", 400},
    };
    for (const Credit& c : credits) {
        server::HttpRequestData request;
        request.method = "POST";
        request.path = c.path;
        request.body = c.body;
        EXPECT_EQ(server.admin().handle(request).status, c.status) << c.body;
    }
    // 40000 less 20000 exchanged, plus the one accepted credit of 5000; the refused requests added
    // nothing.
    EXPECT_EQ(integer(json(wallet("state", 0, -1, "")), "/balanceVnd"), 25000);
}

// The battle data files refuse a bad value naming the file and the key.
struct BattleDataBreakage {
    const char* file;
    // Used only in the name of the temporary folder, so it has to differ between rows to keep
    // their folders apart.
    const char* key;
    // Exact text of the data file, spaces and line breaks included. Its first occurrence is the
    // one replaced, so that must be the place `path` names.
    const char* from;
    const char* to;
    // The key the error has to report, with the index of the entry in a list, as in gifts[1].kind.
    const char* path;
};

// Each row loads a full copy of the game data with a single value changed, so the error can only
// come from that value.
TEST(BattleData, ABrokenValueIsRefusedNamingTheFileAndTheKey)
{
    namespace fs = std::filesystem;
    const BattleDataBreakage rows[] = {
        {"battle.json", "supportSkillId", "\"supportSkillId\": 4001", "\"supportSkillId\": 2001", "supportSkillId"},
        {"battle.json", "hits", "\"hits\": 2", "\"hits\": 9", "skillEffects[0].hits"},
        {"battle.json", "mobPets", "\"mobPets\": [\n      11102", "\"mobPets\": [\n      77", "trialTower.mobPets"},
        {"arena.json", "gender", "\"gender\": \"male\"", "\"gender\": \"robot\"", "bots[0].gender"},
        {"arena.json", "rank", "\"rank\": 2", "\"rank\": 3", "chests[1].rank"},
        {"wallet.json", "maxAmount", "\"maxAmount\": 10000000", "\"maxAmount\": 5", "maxAmount"},
        {"social.json", "kind", "\"kind\": \"will\"", "\"kind\": \"cake\"", "gifts[1].kind"},
        {"social.json", "templateId", "\"templateId\": 1010", "\"templateId\": 1055", "gifts[1].templateId"},
    };
    for (const BattleDataBreakage& row : rows) {
        SCOPED_TRACE(row.path);
        // The process id keeps test runs at the same time out of each other's folders.
        const fs::path folder =
            fs::temp_directory_path() / ("qarn-battle-data-" + std::to_string(::getpid()) + "-" + row.key);
        // Clears what an interrupted run may have left, since the copy below fails on files that
        // already exist.
        fs::remove_all(folder);
        fs::copy(StandInServer::gameDataDir(), folder);
        std::stringstream text;
        text << std::ifstream(folder / row.file).rdbuf();
        std::string content = text.str();
        const size_t at = content.find(row.from);
        // If the data file is reworded, the row stops here instead of loading unchanged data and
        // blaming the loader.
        ASSERT_NE(at, std::string::npos);
        content.replace(at, std::strlen(row.from), row.to);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is loaded.
        std::ofstream(folder / row.file, std::ios::trunc) << content;
        try {
            gamedata::loadGameData(folder.string());
            // Reached only when the loader took the broken value without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const gamedata::DataError& e) {
            // Only the file name is compared, because the folder differs from run to run.
            EXPECT_EQ(fs::path(e.file()).filename(), row.file) << e.what();
            EXPECT_EQ(e.key(), row.path) << e.what();
        }
        fs::remove_all(folder);
    }
}

} // namespace
} // namespace qarn::test
