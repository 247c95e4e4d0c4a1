// A currency shortage outside the shop answers the code of the client's error-text table for that
// currency, whose text tells the player what is short; the shop's purchase answers the shop's own
// codes, which its screen reads. Each refusal leaves the balances as they were and carries the
// coins that are missing.
#include "PlayerFixture.h"
#include "localization/LocalizedText.h"

#include <functional>

namespace qarn::test {
namespace {

// Sends five spending requests that the character cannot afford and compares the status, code,
// missing list and balances with a row of expectations. The helpers write coins and diamonds
// straight into the server's database, while the requests themselves go through the gateway. A
// row's balances must be set before its request is sent, because the closing checks take those
// same numbers as the state a refusal has to keep.
class SpendRefusals : public PlayerTest {
protected:
    int64_t characterId()
    {
        return server.server().database().read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT id FROM characters WHERE account_id = ?1", player.accountId).value_or(0);
        });
    }
    void setBalances(int64_t coins, int64_t diamonds)
    {
        const int64_t character = characterId();
        server.server().database().write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET coins = ?2, diamonds = ?3 WHERE id = ?1", character, coins, diamonds);
            return 0;
        });
    }
    // A pet outside the formation, granted as the game makes one.
    int64_t addBenchPet(int templateId)
    {
        const int64_t character = characterId();
        const auto granted = server.admin().grantPets(character, templateId, 1);
        EXPECT_TRUE(granted.ok()) << granted.code;
        return server.server().database().read([&](server::db::Transaction& tx) {
            // The new pet is found as the character's highest pet id, so this must run right after
            // the grant, before another pet is added. A character without pets gives 0.
            return tx.integer("SELECT MAX(id) FROM pets WHERE character_id = ?1", character).value_or(0);
        });
    }
    GatewayAnswer purchase(int row, int quantity, const std::string& requestId)
    {
        return call("shop.purchase",
                    ",\"shopCode\":\"lobby\",\"shopItemId\":" + std::to_string(row) +
                        ",\"quantity\":" + std::to_string(quantity) + ",\"requestId\":\"" + requestId + "\"");
    }
};

TEST_F(SpendRefusals, OutsideTheShopAShortageHasTheTablesTextAndTheShopKeepsItsOwnCodes)
{
    struct Row {
        const char* what;
        int64_t coins;
        int64_t diamonds;
        // Held as a callable so that building the table sends nothing: the request runs in the
        // loop, once the row's balances are in place.
        std::function<GatewayAnswer()> send;
        const char* code;
        bool shop;
        // For the shop row the price is 100 * 1500 = 150000 coins against 20000 held, so 130000
        // are missing; the hatch has 999 of 1000, so 1 is missing.
        int64_t missingCoins; // 0: no "missing" list
    };
    const std::vector<Row> rows = {
        {"the premium ten-draw of the ball machine, 2680 diamonds", 20000, 2679,
         [&] { return call("ball-machine.spin", ",\"machineId\":\"premium\",\"count\":10"); }, "INSUFFICIENT_DIAMONDS",
         false, 0},
        {"an adventure attempt, 100 diamonds", 20000, 99,
         [&] { return call("adventure.attempts.purchase", ",\"mapId\":101,\"stageId\":10101"); },
         "INSUFFICIENT_DIAMONDS", false, 0},
        {"a duck hatch of two rank D pets, 1000 coins", 999, 500,
         [&] {
             // The two pets are granted while the row runs, since the hatch names them by id. The
             // refusal should then come from the coins and not from absent pets.
             const int64_t a = addBenchPet(11102);
             const int64_t b = addBenchPet(11201);
             return call("duck-incubator.hatch", ",\"petIds\":[" + std::to_string(a) + "," + std::to_string(b) + "]");
         },
         "INSUFFICIENT_COINS", false, 1},
        {"the shop, 100 times 1500 coins", 20000, 500, [&] { return purchase(103, 100, "short-of-coins"); },
         "INSUFFICIENT_COIN", true, 130000},
        {"the shop, 999 times 20 diamonds", 20000, 500, [&] { return purchase(102, 999, "short-of-diamonds"); },
         "INSUFFICIENT_DIAMOND", true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        setBalances(row.coins, row.diamonds);
        const GatewayAnswer answer = row.send();
        EXPECT_EQ(answer.status, 409) << answer.body;
        const auto reply = json(answer);
        EXPECT_EQ(text(reply, "/code"), row.code);
        // The two families of codes differ by one letter: INSUFFICIENT_COINS has a text in the
        // table, the shop's INSUFFICIENT_COIN has none.
        const char* tableText = localization::errorTextForCode(row.code);
        if (row.shop) {
            EXPECT_EQ(tableText, nullptr) << "the shop's code is read by the shop alone";
        } else {
            // A missing text ends the whole test here, so the rows after it are not run.
            ASSERT_NE(tableText, nullptr) << row.code << " has no text of its own";
            EXPECT_STRNE(tableText, "");
        }
        if (row.missingCoins > 0) {
            EXPECT_EQ(text(reply, "/missing/0/kind"), "Coin");
            EXPECT_EQ(integer(reply, "/missing/0/missingQuantity"), row.missingCoins);
        } else {
            // A diamond shortage is told by its code alone; the list names coins.
            EXPECT_FALSE(reply.HasMember("missing")) << answer.body;
        }
        EXPECT_EQ(coins(), row.coins);
        EXPECT_EQ(diamonds(), row.diamonds);
    }
}

} // namespace
} // namespace qarn::test
