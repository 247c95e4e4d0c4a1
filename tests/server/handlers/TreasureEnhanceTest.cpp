// The stand-in's treasure enhancement and training level-up on a character's persisted state: what
// a treasure reports for feeding and its options, the units fed by id, the refusals that leave the
// bag as it was, and the untouched copy a level-up gives up.
#include "../AnswerReading.h"
#include "../DevelopmentData.h"
#include "GameData.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "db/Database.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace qarn::test {
namespace {

// Feeds and trains treasures through the gateway's equip call, then reads the outcome from the
// character's profile and from the items table. Tests put treasures into the table directly, which
// gives them exact levels, quantities and wearers without playing for them. The requests repeat
// the level and exp the client last saw, so a test that raises a treasure has to send the new
// values with its next request. Setup starts the server, enters with a character and gives it
// 100000 coins, in that order, since the later helpers need the account, the token and the
// character id.
class TreasureEnhance : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on a
        // running server and a valid account.
        ASSERT_TRUE(server.start());
        connection = std::make_unique<GatewayConnection>(server.baseUrl());
        player = enterWithCharacter(*connection, "bua");
        ASSERT_GT(player.accountId, 0);
        // The id must be known before setCoins, whose UPDATE selects the character by it.
        characterId = parsed(profileText())["id"].GetInt64();
        setCoins(100000);
    }

    GatewayAnswer equip(const std::string& members)
    {
        // The caller's members follow a comma written here, so they must not begin with one and
        // must not be empty.
        return connection->call("pet.equipment.equip", "{\"accountId\":" + std::to_string(player.accountId) +
                                                           ",\"accessToken\":\"" + player.token + "\"," + members +
                                                           "}");
    }
    // One enhancement of the treasure as the client saw it, with "materials" as given.
    GatewayAnswer enhance(int64_t id, int32_t templateId, int level, int64_t levelExp, const std::string& materials)
    {
        // The materials go between the brackets as they are: one object from material(), or
        // several joined by commas.
        return equip("\"petId\":0,\"slot\":0,\"templateId\":" + std::to_string(templateId) +
                     ",\"itemId\":" + std::to_string(id) + ",\"expectedPetId\":0,\"mode\":\"treasureEnhance\"" +
                     ",\"expectedLevel\":" + std::to_string(level) + ",\"expectedLevelExp\":" +
                     std::to_string(levelExp) + ",\"expectedNangSao\":0,\"expectedExp\":0,\"activationItemId\":0" +
                     ",\"materials\":[" + materials + "]");
    }
    static std::string material(int64_t id, int32_t templateId, int quantity)
    {
        return "{\"bagType\":\"treasure\",\"itemId\":" + std::to_string(id) + ",\"templateId\":" +
               std::to_string(templateId) + ",\"quantity\":" + std::to_string(quantity) + "}";
    }
    std::string profileText()
    {
        return connection->call("character.profile", "{\"accountId\":" + std::to_string(player.accountId) + "}").body;
    }
    // The item of the profile's bags with this id, as the gateway sends it ("" members when gone).
    rapidjson::Document itemOf(int64_t id)
    {
        rapidjson::Document out;
        out.SetObject();
        const rapidjson::Document profile = parsed(profileText());
        // Callers get an empty object when the profile or the item is absent. RapidJSON's
        // operator[] asserts on a member that does not exist, so a test that may meet a missing
        // item should ask HasMember first.
        if (!profile.IsObject() || !profile.HasMember("inventories"))
            return out;
        for (const auto& bag : profile["inventories"].GetArray())
            for (const auto& item : bag["items"].GetArray())
                if (item["id"].GetInt64() == id)
                    out.CopyFrom(item, out.GetAllocator());
        // The item was deep-copied with the result's own allocator, because the profile document
        // and its memory end with this function.
        return out;
    }
    int64_t insert(int32_t templateId, int quantity, int level = 1, int64_t petId = 0)
    {
        return server.server().database().write([&](server::db::Transaction& tx) {
            // An unworn item leaves pet_id out of the INSERT, so the column takes its default
            // instead of a 0 that would name a pet.
            if (petId != 0)
                tx.exec("INSERT INTO items (character_id, template_id, quantity, level, pet_id, created_at)"
                        " VALUES (?1, ?2, ?3, ?4, ?5, 0)",
                        characterId, templateId, quantity, level, petId);
            else
                tx.exec("INSERT INTO items (character_id, template_id, quantity, level, created_at)"
                        " VALUES (?1, ?2, ?3, ?4, 0)",
                        characterId, templateId, quantity, level);
            return tx.lastInsertId();
        });
    }
    void setCoins(int64_t coins)
    {
        server.server().database().write([&](server::db::Transaction& tx) {
            return tx.exec("UPDATE characters SET coins = ?2 WHERE id = ?1", characterId, coins);
        });
    }
    int64_t quantity(int64_t id)
    {
        return server.server().database().read([&](server::db::Transaction& tx) {
            // A row that was deleted and a row left with quantity 0 both read as 0, so the tests
            // do not depend on how a spent item is removed.
            return tx.integer("SELECT quantity FROM items WHERE id = ?1", id).value_or(0);
        });
    }
    int64_t coins() { return parsed(profileText())["coins"].GetInt64(); }
    int64_t firstPet() { return parsed(profileText())["pets"][0]["id"].GetInt64(); }

    StandInServer server;
    std::unique_ptr<GatewayConnection> connection;
    Player player;
    int64_t characterId = 0;
};

TEST_F(TreasureEnhance, TreasuresReportTheirFeedAndOptions)
{
    const gamedata::TreasureEnhanceRules& rules = developmentData().growth.treasureEnhance;
    const int64_t charm = insert(2705, 1);
    // Level 3 shows that the feed value grows with the level: three times the exp of a level 1
    // treasure.
    const int64_t raised = insert(4705, 1, 3);
    const int64_t top = insert(2806, 1, rules.maxLevel);
    rapidjson::Document item = itemOf(charm);
    ASSERT_TRUE(item.HasMember("treasureEnhancementMaterialExp"));
    EXPECT_EQ(item["treasureEnhancementMaterialExp"].GetInt64(), rules.treasureExp);
    EXPECT_EQ(item["treasureEnhancementMaterialEquipSlot"].GetInt(), 5);
    EXPECT_EQ(item["treasureEnhancementCoinPerExp"].GetInt64(), rules.coinPerExp);
    // The raw options are in hundredths of a percent: 1250 is 12.5% and 500 is 5%.
    EXPECT_STREQ(item["option2s"].GetString(), "101,1250,0;102,500,3");
    // 12.5% and 5%, a tenth more at level 1.
    EXPECT_STREQ(item["treasureEnhancementOptions"].GetString(), "101,13.75;102,5.5");
    // Level 2 adds two tenths: 12.5 * 1.2 = 15 and 5 * 1.2 = 6.
    EXPECT_STREQ(item["treasureEnhancementNextOptions"].GetString(), "101,15;102,6");
    item = itemOf(raised);
    EXPECT_EQ(item["treasureEnhancementMaterialExp"].GetInt64(), 3 * rules.treasureExp);
    // At level 3 the factor is 1.3, so 19.5, 13 and 9.75 come from 15, 10 and 7.5.
    EXPECT_STREQ(item["treasureEnhancementOptions"].GetString(), "102,19.5;101,13;104,9.75");
    item = itemOf(top);
    EXPECT_STREQ(item["treasureEnhancementNextOptions"].GetString(), "") << "nothing follows the top level";
}

TEST_F(TreasureEnhance, MaterialsByIdGiveTheQuantitySent)
{
    const gamedata::TreasureEnhanceRules& rules = developmentData().growth.treasureEnhance;
    const int64_t charm = insert(2705, 1);
    const int64_t pair = insert(3708, 2);
    // One unit of the pair: its row keeps the other.
    const GatewayAnswer one = enhance(charm, 2705, 1, 0, material(pair, 3708, 1));
    ASSERT_EQ(one.status, 200) << one.body;
    EXPECT_EQ(quantity(pair), 1);
    // The fee follows the exp gained, not the number of rows: 100 exp at 5 coins each is 500,
    // which leaves 99500.
    EXPECT_EQ(coins(), 100000 - rules.treasureExp * rules.coinPerExp);
    rapidjson::Document item = itemOf(charm);
    // 100 exp fills level 1 (100): level 2 with nothing over.
    EXPECT_EQ(item["level"].GetInt(), 2);
    EXPECT_EQ(item["levelExp"].GetInt64(), 0);
    // These are the values the treasure announced as its next options while it was at level 1.
    EXPECT_STREQ(item["treasureEnhancementOptions"].GetString(), "101,15;102,6");
    // Two units counted twice.
    const int64_t stack = insert(3708, 3);
    // The request now says level 2 with 0 exp, the state the first enhancement left behind.
    ASSERT_EQ(enhance(charm, 2705, 2, 0, material(stack, 3708, 2)).status, 200);
    EXPECT_EQ(quantity(stack), 1);
    item = itemOf(charm);
    // 200 exp fill level 2 (200) exactly: counted once, it would stay at level 2.
    EXPECT_EQ(item["level"].GetInt(), 3);
    EXPECT_EQ(item["levelExp"].GetInt64(), 0);
}

// Each refused request expects the treasure at level 1 with 0 exp. That stays true through the
// loop because a refusal changes nothing, so one treasure and one stack serve all the cases.
TEST_F(TreasureEnhance, RefusalsLeaveTheBagAsItWas)
{
    const int64_t charm = insert(2705, 1);
    const int64_t stack = insert(3708, 2);
    const int64_t worn = insert(3708, 1, 1, firstPet());
    const int64_t wings = insert(3808, 1);
    struct Case {
        const char* what;
        std::string materials;
        int64_t coins;
        const char* code;
    };
    // The row named twice asks for 1 + 1 = 2 units, which the stack does hold, so it is refused
    // for the repetition and not for the amount. The changed template sends the stack's id with
    // 3808 although its row holds 3708.
    const std::vector<Case> cases = {
        {"more than held", material(stack, 3708, 3), 100000, "NOT_ENOUGH_ENCHANT_MATERIAL"},
        {"no units", material(stack, 3708, 0), 100000, "INVALID_ENCHANT_MATERIAL"},
        {"worn", material(worn, 3708, 1), 100000, "INVALID_ENCHANT_MATERIAL"},
        {"the treasure itself", material(charm, 2705, 1), 100000, "INVALID_ENCHANT_MATERIAL"},
        {"another equip slot", material(wings, 3808, 1), 100000, "INVALID_ENCHANT_MATERIAL"},
        {"a changed template", material(stack, 3808, 1), 100000, "INVALID_ENCHANT_MATERIAL"},
        {"the same row twice", material(stack, 3708, 1) + "," + material(stack, 3708, 1), 100000,
         "INVALID_ENCHANT_MATERIAL"},
        {"nothing", "", 100000, "ENCHANT_MATERIAL_REQUIRED"},
        {"coins short by one", material(stack, 3708, 2), 999, "INSUFFICIENT_COINS"},
    };
    for (const Case& c : cases) {
        // Coins are written anew for each case, since the last one runs with 999 and the others
        // must not fail for money.
        setCoins(c.coins);
        EXPECT_EQ(codeOf(enhance(charm, 2705, 1, 0, c.materials)), c.code) << c.what;
        EXPECT_EQ(quantity(stack), 2) << c.what;
        EXPECT_EQ(quantity(worn), 1) << c.what;
        EXPECT_EQ(quantity(wings), 1) << c.what;
        EXPECT_EQ(itemOf(charm)["levelExp"].GetInt64(), 0) << c.what;
    }
    // The fee exactly held passes.
    setCoins(1000);
    // Same materials as the case short by one coin: 2 units give 200 exp, at 5 coins each 1000.
    // With 1000 held the request passes and both units are spent.
    const GatewayAnswer paid = enhance(charm, 2705, 1, 0, material(stack, 3708, 2));
    ASSERT_EQ(paid.status, 200) << paid.body;
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(quantity(stack), 0);
}

TEST_F(TreasureEnhance, LevelUpTakesOnlyAnUntouchedCopy)
{
    // Training level 2 full: the step to 3 asks for a copy.
    const int64_t charm = insert(2705, 1);
    server.server().database().write([&](server::db::Transaction& tx) {
        // Training has its own columns, apart from the enhancement's level and level_exp. The
        // request repeats them as expectedNangSao 2 and expectedExp 300.
        return tx.exec("UPDATE items SET enchant_level = 2, enchant_exp = 300 WHERE id = ?1", charm);
    });
    const auto levelUp = [&](int64_t copy) {
        return equip("\"petId\":0,\"slot\":0,\"templateId\":2705,\"itemId\":" + std::to_string(charm) +
                     ",\"expectedPetId\":0,\"mode\":\"treasureTrainLevelUp\",\"expectedLevel\":0" +
                     ",\"expectedNangSao\":2,\"expectedExp\":300,\"attempts\":0,\"activationItemId\":" +
                     std::to_string(copy));
    };
    // Each copy breaks one condition: this one was raised to level 2, the next is level 1 but has
    // 40 exp, then come a row of two units and one worn by a pet. The 0 in the loop stands for no
    // copy at all.
    const int64_t enhanced = insert(2705, 1, 2);
    const int64_t fed = insert(2705, 1);
    server.server().database().write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE items SET level_exp = 40 WHERE id = ?1", fed);
    });
    const int64_t stacked = insert(2705, 2);
    const int64_t worn = insert(2705, 1, 1, firstPet());
    for (const int64_t copy : {enhanced, fed, stacked, worn, int64_t{0}}) {
        EXPECT_EQ(codeOf(levelUp(copy)), "TRAINING_COPY_REQUIRED") << copy;
        // No item has id 0, so for that case the treasure being trained is checked instead.
        EXPECT_GT(quantity(copy == 0 ? charm : copy), 0) << copy;
    }
    // Added after the refusals, so that no acceptable copy was in the bag while they ran.
    const int64_t bare = insert(2705, 1);
    const GatewayAnswer done = levelUp(bare);
    ASSERT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(quantity(bare), 0);
    // The profile reports enchant_level as nangSao; it rose from 2 to 3 and the copy's row is used
    // up.
    EXPECT_EQ(itemOf(charm)["nangSao"].GetInt(), 3);
}

} // namespace
} // namespace qarn::test
