// The admin endpoint's grants to a character (level, items, pets and their level, currencies, VIP
// level, a cleared adventure stage) and its
// settlement of a pending top-up order: each works and persists, refuses bad input with a code that
// names it, and answers nobody without the admin token or off the loopback.
#include "AccountStore.h"
#include "AdminControl.h"
#include "AnswerReading.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "TestClients.h"
#include "db/Database.h"

#include <gtest/gtest.h>
#include <rapidjson/pointer.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace qarn::test {
namespace {

// Plain HTTP bound to every interface, so the same server can be reached off the loopback.
StandInServer::Options everyInterface()
{
    StandInServer::Options options;
    options.tls = false;
    options.bindAddress = "0.0.0.0";
    return options;
}

// An IPv4 address of this machine other than the loopback; empty when it has none.
std::string nonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    // A failed lookup gives the same empty text as a machine with no such address, and the caller
    // skips its test for both.
    if (getifaddrs(&list) != 0)
        return {};
    std::string found;
    for (ifaddrs* at = list; at && found.empty(); at = at->ifa_next) {
        // An interface may have no address at all, so the null check comes first. The family check
        // is what makes the cast to sockaddr_in below valid.
        if (!at->ifa_addr || at->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        // If the conversion fails, found stays empty and the loop goes on to the next interface.
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            found = text;
    }
    // The list is freed once, from its head, on the one path that got it. The text in found is a
    // copy and outlives it.
    freeifaddrs(list);
    return found;
}

// A running server with one account, grant_user, and one character. The tests send grants over
// HTTP as an operator would, then read the result straight from the server's database, so a reply
// that claims more than was written is caught. gtest builds a new fixture for each test, so what
// one test grants is not in the members of the next.
class AdminGrant : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can rely
        // on the server being up and characterId being above 0.
        ASSERT_TRUE(server.start());
        auto& accounts = server.server().accounts();
        ASSERT_TRUE(accounts.registerAccount("grant_user", "matkhau!9", "", "", &accountId).ok);
        ASSERT_TRUE(accounts.createCharacter(accountId, "Nhan", "female").ok);
        characterId = server.admin().characterOfAccount(accountId);
        ASSERT_GT(characterId, 0);
    }

    // The caller picks the base address, so the same request can go to the loopback or to the
    // machine's outward address. With withToken false only the admin header is left out; method,
    // body and content type stay the same, so a different answer is down to the token.
    HttpResult post(const std::string& base, const std::string& path, const std::string& body, bool withToken = true)
    {
        HttpOptions options;
        options.method = "POST";
        options.body = body;
        options.headers = {"Content-Type: application/json"};
        if (withToken)
            options.headers.push_back(server.adminHeader());
        return httpRequest(base + path, options);
    }

    // Reads one integer about the fixture's character, whose id is bound to ?1 in every query
    // given here. A query about someone else still has to mention ?1, which is why the table has
    // conditions such as "AND ?1 > 0" that are true for any real character.
    int64_t column(qarn::server::db::Sql sql)
    {
        // No value read gives -1, which no test expects, so a missing row shows up as a mismatch
        // and not as a zero.
        return server.server().database().read(
            [&](qarn::server::db::Transaction& tx) { return tx.integer(sql, characterId).value_or(-1); });
    }

    // A bare JSON member without braces, so a body is built as "{" + who() + ",\"level\":10}".
    // Cases that name the character by account id or user name leave it out and write their own
    // first member.
    std::string who() const { return "\"characterId\":" + std::to_string(characterId); }

    // A bank-transfer order the player made through the game; its code.
    std::string pendingOrder(int64_t amount)
    {
        const auto login = server.server().accounts().login("grant_user", "matkhau!9");
        // EXPECT and not ASSERT, because gtest's ASSERT macros return void and this function
        // returns a string. A failure therefore runs on and usually ends in an empty code, which
        // the callers assert against.
        EXPECT_TRUE(login.ok) << login.code;
        const HttpResult r = gatewayCall(server.baseUrl(), "wallet.execute",
                                         "{\"accountId\":" + std::to_string(accountId) +
                                             ",\"action\":\"sepay-create\",\"amount\":" + std::to_string(amount) +
                                             ",\"revision\":-1,\"configurationToken\":\"CTG\"}",
                                         login.accessToken);
        EXPECT_EQ(r.status, 200) << r.body;
        // The pointer found below points into doc, so the text is copied into the returned string
        // before doc goes away. A body without /order/code, or with one that is not a string,
        // gives an empty code.
        const auto doc = parsed(r.body);
        const auto* code = rapidjson::Pointer("/order/code").Get(doc);
        return code && code->IsString() ? code->GetString() : "";
    }

    // Empty when there is no order with this code, which differs from both states the tests
    // expect, "pending" and "paid".
    std::string orderStatus(const std::string& code)
    {
        return server.server().database().read([&](qarn::server::db::Transaction& tx) {
            return tx.text("SELECT status FROM wallet_orders WHERE code = ?1", code).value_or("");
        });
    }

    // The refusal code in a reply, or an empty string if the body is not an object or has no
    // textual code. Granted cases expect the empty string, but a garbled refusal would give it
    // too, so the tests check the HTTP status beside it.
    static std::string codeOf(const HttpResult& r)
    {
        const auto doc = parsed(r.body);
        return doc.IsObject() && doc.HasMember("code") && doc["code"].IsString() ? doc["code"].GetString() : "";
    }

    StandInServer server{everyInterface()};
    int64_t accountId = 0;
    int64_t characterId = 0;
};

} // namespace

// Runs a table of grants and refusals in order on one character, reading a column after each, then
// checks the sum of it all in the profile, before and after a restart. The cases build on each
// other: stage 10102 opens only because 10101 was cleared earlier, and the 750 coins that later
// refusals must leave alone are 500 set and 250 added. Moving, adding or removing a case can
// change the expected values after it.
TEST_F(AdminGrant, EachGrantWorksPersistsAndRefusesBadInput)
{
    const std::string me = who();
    // The new character's first pet, and a pet of another player's character.
    const std::string firstPet = std::to_string(column("SELECT MIN(id) FROM pets WHERE character_id = ?1"));
    // A second player, whose pet the first character must not be able to raise. The case that
    // tries it reads the highest pet level among all other characters and expects it still at 3.
    int64_t otherAccount = 0;
    auto& accounts = server.server().accounts();
    ASSERT_TRUE(accounts.registerAccount("grant_other", "matkhau!9", "", "", &otherAccount).ok);
    ASSERT_TRUE(accounts.createCharacter(otherAccount, "Khac", "male").ok);
    const int64_t otherCharacter = server.admin().characterOfAccount(otherAccount);
    // column() would bind the fixture's own character, so this read binds the other one itself.
    const std::string otherPet = std::to_string(server.server().database().read([&](qarn::server::db::Transaction& tx) {
        return tx.integer("SELECT MIN(id) FROM pets WHERE character_id = ?1", otherCharacter).value_or(-1);
    }));
    // Starts with a comma because it follows the member that names the character. Stage 10101 has
    // no locked stage before it, so a new character can clear it at once.
    constexpr const char* kFirstStage = ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101011";
    const struct {
        const char* what;
        const char* path;
        std::string body;
        long status;
        // Compared with codeOf(), so an empty string here also demands that a granted reply
        // carries no code.
        const char* code; // of a refusal; empty when granted
        // Refusals have a check as well: it reads what the refused grant would have changed and
        // expects the value from before. The refused 4-star clear reads the diamonds instead: 510
        // is the starting 500 and one first-clear reward of 10, although the stage was cleared
        // twice by then.
        qarn::server::db::Sql check; // a column read afterwards
        // Some checks pack two values into one number. clears * 10 + best_stars is 23 after two
        // clears with 3 stars at best, and MAX(level) * 1000 + MAX(exp) is 120000 only if the top
        // pet is at 120 and no pet has experience left over. The pet level sums go from 10 + 10 +
        // 10 to 15 + 10 + 10 = 35, then 15 + 12 + 12 = 39 as the lower grant passes over the pet
        // at 15, then 120 + 12 + 12 = 144.
        int64_t expected;
    } cases[] = {
        // A clear settles as a won battle does: the mode's rewards each time, the first clear's once.
        {"a stage cleared", "/admin/characters/stages", "{" + me + kFirstStage + ",\"stars\":2}", 200, "",
         "SELECT best_stars FROM adventure_clears WHERE character_id = ?1 AND stage_mode_id = 101011", 2},
        {"cleared again with more stars", "/admin/characters/stages", "{" + me + kFirstStage + ",\"stars\":3}", 200,
         "", "SELECT clears * 10 + best_stars FROM adventure_clears WHERE character_id = ?1 AND stage_mode_id = 101011",
         23},
        {"the first clear's diamonds came once", "/admin/characters/stages",
         "{" + me + kFirstStage + ",\"stars\":4}", 400, "INVALID_STARS", "SELECT diamonds FROM characters WHERE id = ?1",
         510},
        {"no stars", "/admin/characters/stages", "{" + me + kFirstStage + ",\"stars\":0}", 400, "INVALID_STARS",
         "SELECT best_stars FROM adventure_clears WHERE character_id = ?1 AND stage_mode_id = 101011", 3},
        {"stars missing", "/admin/characters/stages", "{" + me + kFirstStage + "}", 400, "INVALID_STARS",
         "SELECT clears FROM adventure_clears WHERE character_id = ?1 AND stage_mode_id = 101011", 2},
        {"a stage whose stage before is not cleared", "/admin/characters/stages",
         "{" + me + ",\"mapId\":101,\"stageId\":10103,\"stageModeId\":101031,\"stars\":3}", 409,
         "ADVENTURE_STAGE_LOCKED", "SELECT COUNT(*) FROM adventure_clears WHERE character_id = ?1", 1},
        {"an unknown map", "/admin/characters/stages",
         "{" + me + ",\"mapId\":999,\"stageId\":10101,\"stageModeId\":101011,\"stars\":3}", 404, "MAP_NOT_FOUND",
         "SELECT COUNT(*) FROM adventure_clears WHERE character_id = ?1", 1},
        {"a mode of another stage", "/admin/characters/stages",
         "{" + me + ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101021,\"stars\":3}", 404,
         "STAGE_MODE_NOT_FOUND", "SELECT COUNT(*) FROM adventure_clears WHERE character_id = ?1", 1},
        {"an unknown stage", "/admin/characters/stages",
         "{" + me + ",\"mapId\":101,\"stageId\":99999,\"stageModeId\":101011,\"stars\":3}", 404,
         "STAGE_MODE_NOT_FOUND", "SELECT COUNT(*) FROM adventure_clears WHERE character_id = ?1", 1},
        {"no stage", "/admin/characters/stages", "{" + me + ",\"mapId\":101,\"stageModeId\":101011,\"stars\":3}",
         400, "INVALID_STAGE", "SELECT COUNT(*) FROM adventure_clears WHERE character_id = ?1", 1},
        {"a stage of an unknown character", "/admin/characters/stages",
         "{\"characterId\":987654" + std::string(kFirstStage) + ",\"stars\":3}", 400, "UNKNOWN_CHARACTER",
         "SELECT COUNT(*) FROM adventure_clears WHERE character_id = 987654 AND ?1 > 0", 0},
        {"the stage after once the first is cleared, by user name", "/admin/characters/stages",
         "{\"username\":\"grant_user\",\"mapId\":101,\"stageId\":10102,\"stageModeId\":101021,\"stars\":3}", 200,
         "", "SELECT COUNT(*) FROM adventure_clears WHERE character_id = ?1", 2},

        {"level", "/admin/characters/level", "{" + me + ",\"level\":10}", 200, "",
         "SELECT level FROM characters WHERE id = ?1", 10},
        {"level reached by experience from its start", "/admin/characters/level", "{" + me + ",\"level\":12}", 200, "",
         "SELECT exp FROM characters WHERE id = ?1", 0},
        {"a lower level keeps the one held", "/admin/characters/level", "{" + me + ",\"level\":3}", 200, "",
         "SELECT level FROM characters WHERE id = ?1", 12},
        {"level by user name", "/admin/characters/level", "{\"username\":\"grant_user\",\"level\":13}", 200, "",
         "SELECT level FROM characters WHERE id = ?1", 13},
        {"level above the top", "/admin/characters/level", "{" + me + ",\"level\":121}", 400, "INVALID_LEVEL",
         "SELECT level FROM characters WHERE id = ?1", 13},
        {"level missing", "/admin/characters/level", "{" + me + "}", 400, "INVALID_LEVEL",
         "SELECT level FROM characters WHERE id = ?1", 13},
        {"level as text", "/admin/characters/level", "{" + me + ",\"level\":\"9\"}", 400, "INVALID_LEVEL",
         "SELECT level FROM characters WHERE id = ?1", 13},
        {"level of an unknown character", "/admin/characters/level", "{\"characterId\":987654,\"level\":5}", 400,
         "UNKNOWN_CHARACTER", "SELECT level FROM characters WHERE id = ?1", 13},
        {"level of an unknown user", "/admin/characters/level", "{\"username\":\"nobody_here\",\"level\":5}", 400,
         "UNKNOWN_CHARACTER", "SELECT level FROM characters WHERE id = ?1", 13},

        // The new character's three pets, at the start set's level 3.
        {"pet level", "/admin/characters/pet-level", "{" + me + ",\"level\":10}", 200, "",
         "SELECT COUNT(*) FROM pets WHERE character_id = ?1 AND level = 10", 3},
        {"pet level reached by experience from its start", "/admin/characters/pet-level", "{" + me + ",\"level\":10}",
         200, "", "SELECT SUM(exp) FROM pets WHERE character_id = ?1", 0},
        {"one pet's level, by account id", "/admin/characters/pet-level",
         "{\"accountId\":" + std::to_string(accountId) + ",\"petId\":" + firstPet + ",\"level\":15}", 200, "",
         "SELECT SUM(level) FROM pets WHERE character_id = ?1", 35},
        {"a lower pet level keeps the one held", "/admin/characters/pet-level",
         "{\"username\":\"grant_user\",\"level\":12}", 200, "", "SELECT SUM(level) FROM pets WHERE character_id = ?1",
         15 + 12 + 12},
        {"a pet to the top level", "/admin/characters/pet-level",
         "{" + me + ",\"petId\":" + firstPet + ",\"level\":120}", 200, "",
         "SELECT MAX(level) * 1000 + MAX(exp) FROM pets WHERE character_id = ?1", 120000},
        {"pet level above the top", "/admin/characters/pet-level", "{" + me + ",\"level\":121}", 400, "INVALID_LEVEL",
         "SELECT SUM(level) FROM pets WHERE character_id = ?1", 120 + 12 + 12},
        {"pet level 0", "/admin/characters/pet-level", "{" + me + ",\"level\":0}", 400, "INVALID_LEVEL",
         "SELECT SUM(level) FROM pets WHERE character_id = ?1", 120 + 12 + 12},
        {"pet level missing", "/admin/characters/pet-level", "{" + me + "}", 400, "INVALID_LEVEL",
         "SELECT SUM(level) FROM pets WHERE character_id = ?1", 120 + 12 + 12},
        {"a pet of another character", "/admin/characters/pet-level",
         "{" + me + ",\"petId\":" + otherPet + ",\"level\":30}", 400, "UNKNOWN_PET",
         "SELECT MAX(level) FROM pets WHERE character_id <> ?1", 3},
        {"an unknown pet", "/admin/characters/pet-level", "{" + me + ",\"petId\":987654,\"level\":30}", 400,
         "UNKNOWN_PET", "SELECT SUM(level) FROM pets WHERE character_id = ?1", 120 + 12 + 12},
        {"a pet id as text", "/admin/characters/pet-level", "{" + me + ",\"petId\":\"" + firstPet + "\",\"level\":30}",
         400, "UNKNOWN_PET", "SELECT SUM(level) FROM pets WHERE character_id = ?1", 120 + 12 + 12},
        {"pet level of an unknown character", "/admin/characters/pet-level", "{\"characterId\":987654,\"level\":30}",
         400, "UNKNOWN_CHARACTER", "SELECT SUM(level) FROM pets WHERE character_id = ?1", 120 + 12 + 12},

        {"items", "/admin/characters/items", "{" + me + ",\"templateId\":1001,\"count\":3}", 200, "",
         "SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = 1001", 3},
        {"more items stack on", "/admin/characters/items",
         "{\"accountId\":" + std::to_string(accountId) + ",\"templateId\":1001,\"count\":2}", 200, "",
         "SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = 1001", 5},
        {"an unknown template", "/admin/characters/items", "{" + me + ",\"templateId\":999999,\"count\":1}", 400,
         "UNKNOWN_TEMPLATE", "SELECT COUNT(*) FROM items WHERE character_id = ?1 AND template_id = 999999", 0},
        {"a negative count", "/admin/characters/items", "{" + me + ",\"templateId\":1001,\"count\":-1}", 400,
         "INVALID_COUNT", "SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = 1001",
         5},
        {"an overflowing count", "/admin/characters/items",
         "{" + me + ",\"templateId\":1001,\"count\":9223372036854775807}", 400, "INVALID_COUNT",
         "SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = 1001", 5},
        {"a count beyond 64 bits", "/admin/characters/items",
         "{" + me + ",\"templateId\":1001,\"count\":99999999999999999999}", 400, "INVALID_COUNT",
         "SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = 1001", 5},
        {"items of an unknown character", "/admin/characters/items",
         "{\"characterId\":987654,\"templateId\":1001,\"count\":1}", 400, "UNKNOWN_CHARACTER",
         "SELECT COUNT(*) FROM items WHERE character_id = 987654 AND ?1 > 0", 0},

        // The new character holds three pets (two given, one chosen) of the 50 its storage takes.
        {"pets", "/admin/characters/pets", "{" + me + ",\"templateId\":11102,\"count\":2}", 200, "",
         "SELECT COUNT(*) FROM pets WHERE character_id = ?1 AND template_id = 11102 AND level = 1 AND exp = 0"
         " AND star_level = 0 AND ascension_level = 0", 2},
        {"a pet of a new template enters the collection", "/admin/characters/pets",
         "{\"accountId\":" + std::to_string(accountId) + ",\"templateId\":51230,\"count\":1}", 200, "",
         "SELECT COUNT(*) FROM pet_collection WHERE character_id = ?1 AND template_id = 51230", 1},
        {"an item's template is no pet", "/admin/characters/pets", "{" + me + ",\"templateId\":1001,\"count\":1}",
         400, "UNKNOWN_TEMPLATE", "SELECT COUNT(*) FROM pets WHERE character_id = ?1", 6},
        {"an unknown pet template", "/admin/characters/pets", "{" + me + ",\"templateId\":999999,\"count\":1}", 400,
         "UNKNOWN_TEMPLATE", "SELECT COUNT(*) FROM pets WHERE character_id = ?1", 6},
        {"no pet template", "/admin/characters/pets", "{" + me + ",\"count\":1}", 400, "UNKNOWN_TEMPLATE",
         "SELECT COUNT(*) FROM pets WHERE character_id = ?1", 6},
        {"no pets", "/admin/characters/pets", "{" + me + ",\"templateId\":11102,\"count\":0}", 400, "INVALID_COUNT",
         "SELECT COUNT(*) FROM pets WHERE character_id = ?1", 6},
        {"a pet count as text", "/admin/characters/pets", "{" + me + ",\"templateId\":11102,\"count\":\"2\"}", 400,
         "INVALID_COUNT", "SELECT COUNT(*) FROM pets WHERE character_id = ?1", 6},
        {"a pet count beyond 64 bits", "/admin/characters/pets",
         "{" + me + ",\"templateId\":11102,\"count\":99999999999999999999}", 400, "INVALID_COUNT",
         "SELECT COUNT(*) FROM pets WHERE character_id = ?1", 6},
        {"one pet more than the storage takes makes none", "/admin/characters/pets",
         "{" + me + ",\"templateId\":11102,\"count\":45}", 409, "PET_INVENTORY_FULL",
         "SELECT COUNT(*) FROM pets WHERE character_id = ?1", 6},
        {"the storage filled", "/admin/characters/pets", "{" + me + ",\"templateId\":11201,\"count\":44}", 200, "",
         "SELECT COUNT(*) FROM pets WHERE character_id = ?1", 50},
        {"pets of an unknown character", "/admin/characters/pets",
         "{\"characterId\":987654,\"templateId\":11102,\"count\":1}", 400, "UNKNOWN_CHARACTER",
         "SELECT COUNT(*) FROM pets WHERE character_id = 987654 AND ?1 > 0", 0},

        {"coins set", "/admin/characters/currency", "{" + me + ",\"currency\":\"coins\",\"balance\":500}", 200, "",
         "SELECT coins FROM characters WHERE id = ?1", 500},
        {"coins added", "/admin/characters/currency", "{" + me + ",\"currency\":\"coins\",\"amount\":250}", 200, "",
         "SELECT coins FROM characters WHERE id = ?1", 750},
        {"diamonds set from the starting 500 to none is no spend", "/admin/characters/currency",
         "{" + me + ",\"currency\":\"diamonds\",\"balance\":0}", 200, "",
         "SELECT COUNT(*) FROM diamond_spends WHERE character_id = ?1", 0},
        {"diamonds added", "/admin/characters/currency", "{" + me + ",\"currency\":\"diamonds\",\"amount\":40}", 200,
         "", "SELECT diamonds FROM characters WHERE id = ?1", 40},
        {"clan coins", "/admin/characters/currency", "{" + me + ",\"currency\":\"clanCoin\",\"amount\":7}", 200, "",
         "SELECT clan_coin FROM characters WHERE id = ?1", 7},
        {"arena coins", "/admin/characters/currency", "{" + me + ",\"currency\":\"arenaCoin\",\"amount\":8}", 200, "",
         "SELECT arena_coin FROM characters WHERE id = ?1", 8},
        {"warlord coins", "/admin/characters/currency", "{" + me + ",\"currency\":\"warlordCoin\",\"balance\":9}", 200,
         "", "SELECT warlord_coin FROM characters WHERE id = ?1", 9},
        {"an unknown currency", "/admin/characters/currency", "{" + me + ",\"currency\":\"gold\",\"amount\":1}", 400,
         "UNKNOWN_CURRENCY", "SELECT coins FROM characters WHERE id = ?1", 750},
        {"a negative amount", "/admin/characters/currency", "{" + me + ",\"currency\":\"coins\",\"amount\":-5}", 400,
         "INVALID_AMOUNT", "SELECT coins FROM characters WHERE id = ?1", 750},
        {"an overflowing amount", "/admin/characters/currency",
         "{" + me + ",\"currency\":\"coins\",\"amount\":9223372036854775807}", 400, "INVALID_AMOUNT",
         "SELECT coins FROM characters WHERE id = ?1", 750},
        {"both an amount and a balance", "/admin/characters/currency",
         "{" + me + ",\"currency\":\"coins\",\"amount\":1,\"balance\":1}", 400, "INVALID_AMOUNT",
         "SELECT coins FROM characters WHERE id = ?1", 750},
        {"currency of an unknown character", "/admin/characters/currency",
         "{\"characterId\":987654,\"currency\":\"coins\",\"amount\":1}", 400, "UNKNOWN_CHARACTER",
         "SELECT coins FROM characters WHERE id = ?1", 750},

        {"VIP level", "/admin/characters/vip", "{" + me + ",\"vipLevel\":3}", 200, "",
         "SELECT vip_level FROM characters WHERE id = ?1", 3},
        {"VIP level set lower", "/admin/characters/vip", "{" + me + ",\"vipLevel\":2}", 200, "",
         "SELECT vip_level FROM characters WHERE id = ?1", 2},
        {"VIP level above the ladder", "/admin/characters/vip", "{" + me + ",\"vipLevel\":99}", 400,
         "INVALID_VIP_LEVEL", "SELECT vip_level FROM characters WHERE id = ?1", 2},
        {"a negative VIP level", "/admin/characters/vip", "{" + me + ",\"vipLevel\":-1}", 400, "INVALID_VIP_LEVEL",
         "SELECT vip_level FROM characters WHERE id = ?1", 2},
        {"VIP of an unknown character", "/admin/characters/vip", "{\"characterId\":987654,\"vipLevel\":1}", 400,
         "UNKNOWN_CHARACTER", "SELECT vip_level FROM characters WHERE id = ?1", 2},
    };
    // The pet counts show how the order matters: 3 to start with, 2 and then 1 granted make 6. A
    // grant of 45 would make 51 and is refused whole, leaving 6 and not 50; the next one of 44
    // fits exactly and makes 50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult r = post(server.baseUrl(), c.path, c.body);
        // EXPECT lets the remaining cases run after a mismatch. As they share one character, the
        // first failing case is the one to look at; those after it may only follow from it.
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_EQ(codeOf(r), c.code) << r.body;
        EXPECT_EQ(column(c.check), c.expected);
    }

    // The profile the game serves shows the grants, and they survive a restart.
    const auto profileOf = [&] { return parsed(*server.server().accounts().characterJson(accountId)); };
    // Round 0 reads the profile from the server that made the grants, round 1 after the restart.
    // profileOf goes through server.server() on each call and keeps nothing from the first round,
    // so both rounds do a new read.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "after a restart" : "before a restart");
        const auto profile = profileOf();
        // The last accepted value of each kind: level 13 from the grant by user name, VIP 2 after
        // being set down from 3, and 40 diamonds added to a balance that had been set to 0.
        EXPECT_EQ(profile["level"].GetInt64(), 13);
        EXPECT_EQ(profile["vipLevel"].GetInt64(), 2);
        EXPECT_EQ(profile["coins"].GetInt64(), 750);
        EXPECT_EQ(profile["diamonds"].GetInt64(), 40);
        // Has to be fatal: rapidjson's Size() and GetArray() require an array.
        ASSERT_TRUE(profile["pets"].IsArray());
        EXPECT_EQ(profile["pets"].Size(), 50u);
        // Each comparison adds 0 or 1. The type is tested before GetInt() is called, so a pet
        // without a readable level counts as 0. One is expected, as only firstPet was raised to
        // 120.
        int topPets = 0;
        for (const auto& pet : profile["pets"].GetArray())
            topPets += pet.HasMember("info") && pet["info"].HasMember("level") && pet["info"]["level"].IsInt() &&
                pet["info"]["level"].GetInt() == 120;
        EXPECT_EQ(topPets, 1);
        // Only the first round restarts. The ASSERT ends the test if the server does not come
        // back, so the second round never asks a server that is down.
        if (round == 0) {
            ASSERT_TRUE(server.restart());
        }
    }
}

// The operator's part of a top-up: the bank's report of a player's pending order, paid in full.
TEST_F(AdminGrant, APendingTopUpOrderIsSettledByTheBanksTransfer)
{
    // The order is for 20000, the same amount the accepted transfer reports below. The empty check
    // matters because the code goes into the request bodies and into every status read.
    const std::string code = pendingOrder(20000);
    ASSERT_FALSE(code.empty());
    const struct {
        const char* what;
        std::string body;
        long status;
        const char* code;
        // Always the status of the player's real order, also in the cases that name no order or an
        // unknown one, so those show that a bad report does not settle some other order.
        const char* orderStatus; // afterwards
    } cases[] = {
        {"no code", "{\"received\":20000}", 400, "INVALID_PAYLOAD", "pending"},
        {"nothing received", "{\"code\":\"" + code + "\",\"received\":0}", 400, "INVALID_PAYLOAD", "pending"},
        {"an unknown order", "{\"code\":\"QARN00000000\",\"received\":20000}", 404, "NOT_FOUND", "pending"},
        {"paid in full", "{\"code\":\"" + code + "\",\"received\":20000}", 200, "", "paid"},
        {"paid twice", "{\"code\":\"" + code + "\",\"received\":20000}", 404, "NOT_FOUND", "paid"},
    };
    // Order matters here too: the refusals come while the order is pending, the fourth case pays
    // it, and the fifth sends the same report again. By then the order is no longer pending and
    // the answer is NOT_FOUND.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult r = post(server.baseUrl(), "/admin/wallet/transfer", c.body);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_EQ(codeOf(r), c.code) << r.body;
        EXPECT_EQ(orderStatus(code), c.orderStatus);
    }
    // Read after the repeated report, so it shows that the money was credited once: a second
    // credit would make it 40000.
    const int64_t balance = server.server().database().read([&](qarn::server::db::Transaction& tx) {
        return tx.integer("SELECT balance_vnd FROM wallets WHERE account_id = ?1", accountId).value_or(-1);
    });
    EXPECT_EQ(balance, 20000);
}

// Sends each grant twice in a way that must be refused, once without the token from the loopback
// and once with it from outside, and checks after each pair that nothing moved. The same bodies
// are then sent properly and must succeed, which proves that they were valid and that the 403 came
// from the missing token or the address.
TEST_F(AdminGrant, NoGrantWithoutTheTokenOrOffTheLoopback)
{
    const std::string me = who();
    const std::string code = pendingOrder(20000);
    ASSERT_FALSE(code.empty());
    // The order counts for the accepted round at the end: the pets grant comes before pet-level,
    // so the new pet is raised along with the others.
    const struct {
        const char* path;
        std::string body;
    } grants[] = {
        {"/admin/characters/level", "{" + me + ",\"level\":20}"},
        {"/admin/characters/items", "{" + me + ",\"templateId\":1001,\"count\":4}"},
        {"/admin/characters/pets", "{" + me + ",\"templateId\":11102,\"count\":1}"},
        {"/admin/characters/pet-level", "{" + me + ",\"level\":20}"},
        {"/admin/characters/currency", "{" + me + ",\"currency\":\"coins\",\"balance\":4321}"},
        {"/admin/characters/vip", "{" + me + ",\"vipLevel\":4}"},
        {"/admin/characters/stages", "{" + me + ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101011,\"stars\":3}"},
        {"/admin/wallet/transfer", "{\"code\":\"" + code + "\",\"received\":20000}"},
    };
    const std::string outside = nonLoopbackAddress();
    // Without an outward address the second refusal cannot be tried, so the whole test is skipped
    // rather than passed on half its checks.
    if (outside.empty()) {
        GTEST_SKIP() << "this machine has no address off the loopback";
    }
    const std::string offLoopback = "http://" + outside + ":" + std::to_string(server.port());
    const int64_t startingLevel = column("SELECT level FROM characters WHERE id = ?1");
    // A level grant keeps a higher level already held, so one to 20 would leave no trace on a
    // character at 20 or above. The same holds for the pets' level below.
    ASSERT_LT(startingLevel, 20);
    const int64_t startingPets = column("SELECT COUNT(*) FROM pets WHERE character_id = ?1");
    const int64_t startingPetLevel = column("SELECT MAX(level) FROM pets WHERE character_id = ?1");
    ASSERT_LT(startingPetLevel, 20);
    // One read for each grant in the list, at the place where it would show if it had gone
    // through. The coins are compared with 4321, the balance the grant would set, so the test need
    // not know what a new character starts with.
    const auto untouched = [&] {
        EXPECT_EQ(column("SELECT level FROM characters WHERE id = ?1"), startingLevel);
        EXPECT_EQ(column("SELECT COUNT(*) FROM items WHERE character_id = ?1 AND template_id = 1001"), 0);
        EXPECT_EQ(column("SELECT COUNT(*) FROM pets WHERE character_id = ?1"), startingPets);
        EXPECT_EQ(column("SELECT MAX(level) FROM pets WHERE character_id = ?1"), startingPetLevel);
        EXPECT_NE(column("SELECT coins FROM characters WHERE id = ?1"), 4321);
        EXPECT_EQ(column("SELECT vip_level FROM characters WHERE id = ?1"), 0);
        EXPECT_EQ(column("SELECT COUNT(*) FROM adventure_clears WHERE character_id = ?1"), 0);
        EXPECT_EQ(orderStatus(code), "pending");
    };
    for (const auto& g : grants) {
        SCOPED_TRACE(g.path);
        // Right address, no token.
        EXPECT_EQ(post(server.baseUrl(), g.path, g.body, false).status, 403);
        const HttpResult off = post(offLoopback, g.path, g.body);
        // Right token, wrong address. curlCode 0 says that the request reached the server and was
        // answered, so the 403 is the server's refusal and not a connection that a firewall or a
        // missing listener cut off.
        EXPECT_EQ(off.curlCode, 0);
        EXPECT_EQ(off.status, 403) << off.body;
        // Called inside the loop, so a grant that slipped through is reported under its own path.
        untouched();
    }
    // The same calls from the loopback with the token go through: the refusals above were the rule's.
    for (const auto& g : grants)
        EXPECT_EQ(post(server.baseUrl(), g.path, g.body).status, 200) << g.path;
    EXPECT_EQ(column("SELECT level FROM characters WHERE id = ?1"), 20);
    EXPECT_EQ(column("SELECT vip_level FROM characters WHERE id = ?1"), 4);
    // Exactly one more than at the start: the two refused requests for a pet added none, and the
    // accepted one added its single pet.
    EXPECT_EQ(column("SELECT COUNT(*) FROM pets WHERE character_id = ?1"), startingPets + 1);
    // The lowest level is read, not the highest, so 20 means that every pet was raised, the one
    // just granted included.
    EXPECT_EQ(column("SELECT MIN(level) FROM pets WHERE character_id = ?1"), 20);
    EXPECT_EQ(column("SELECT best_stars FROM adventure_clears WHERE character_id = ?1 AND stage_mode_id = 101011"), 3);
    EXPECT_EQ(orderStatus(code), "paid");
}

} // namespace qarn::test
