// The duck incubator, the guardian, the character's look and the leaderboards on a fresh
// stand-in: each answer comes from the rows and changes them as the rules say.
#include "../DevelopmentData.h"
#include "PlayerFixture.h"
#include "records/DuckIncubatorRecords.h"

namespace qarn::test {
namespace {

class CompanionRules : public PlayerTest {
protected:
    // Looked up from the account on each call instead of being kept. A missing character gives 0,
    // which would make the writers below touch no real character without reporting it.
    int64_t characterId()
    {
        return server.server().database().read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT id FROM characters WHERE account_id = ?1", player.accountId).value_or(0);
        });
    }
    // A pet outside the formation, granted as the game makes one.
    int64_t addBenchPet(int templateId)
    {
        // Read before the next transaction is opened, so the lookup's own read is not nested
        // inside it. The other helpers keep the same order.
        const int64_t character = characterId();
        const auto granted = server.admin().grantPets(character, templateId, 1);
        EXPECT_TRUE(granted.ok()) << granted.code;
        // The grant's result is only checked for success here, so the new pet is found as the
        // character's highest pet id. This holds because exactly one pet is granted and newer rows
        // get higher ids.
        return server.server().database().read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT MAX(id) FROM pets WHERE character_id = ?1", character).value_or(0);
        });
    }
    // Inserts a new row on each call and does not raise an existing one, so a character may hold
    // several rows of one template. Tests must compare totals, not single rows.
    void addItem(int templateId, int quantity)
    {
        const int64_t character = characterId();
        server.server().database().write([&](server::db::Transaction& tx) {
            tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, 0)",
                    character, templateId, quantity);
            // The value only gives the lambda a result to hand back through write(); nobody reads
            // it.
            return 0;
        });
    }
    // There is no ORDER BY, so which member comes back is not fixed. That is enough for a test
    // that needs just some pet standing in the formation; an empty formation gives 0.
    int64_t formationPet()
    {
        const int64_t character = characterId();
        return server.server().database().read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT pet_id FROM formation WHERE character_id = ?1 LIMIT 1", character).value_or(0);
        });
    }
    // Clears stage 10101 (map 101) with that many stars.
    void clearFirstStage(int stars)
    {
        // A plain insert without conflict handling, meant to be used once per test for this stage.
        const int64_t character = characterId();
        server.server().database().write([&](server::db::Transaction& tx) {
            tx.exec("INSERT INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id, best_stars, clears,"
                    " first_cleared_at) VALUES (?1, 101011, 10101, 101, ?2, 1, 0)",
                    character, stars);
            return 0;
        });
    }
    // Sets an absolute balance and does not add to the old one. A test that compares balances has
    // to take its "before" value after this call.
    void setCoins(int64_t amount)
    {
        const int64_t character = characterId();
        server.server().database().write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET coins = ?2 WHERE id = ?1", character, amount);
            return 0;
        });
    }
    void setMaturity(int maturity)
    {
        const int64_t character = characterId();
        server.server().database().write([&](server::db::Transaction& tx) {
            // The upsert works whether or not the character already has a guardian row. On
            // conflict only maturity is replaced, so the row's other columns stay as they were.
            tx.exec("INSERT INTO guardians (character_id, maturity) VALUES (?1, ?2)"
                    " ON CONFLICT (character_id) DO UPDATE SET maturity = excluded.maturity",
                    character, maturity);
            return 0;
        });
    }
};

TEST_F(CompanionRules, HatchingTurnsPairsOfBenchPetsIntoCardsAtTheStatedPrice)
{
    const int64_t a = addBenchPet(11102); // rank D: 1000 coins a pair
    const int64_t b = addBenchPet(11201); // rank D
    const int64_t c = addBenchPet(51230); // rank SSS: 250000 coins a pair
    const int64_t d = addBenchPet(52129); // rank SSS
    const int64_t e = addBenchPet(21104); // rank C
    // Covers the full price of both pairs, 1000 + 250000 = 251000, so a shortage of coins cannot
    // be the reason for a refusal below.
    setCoins(300000);
    const int64_t before = coins();
    // Builds a JSON fragment that starts with a comma, because call() is given further members for
    // a request and not a whole body. A comma goes before each id except the one right after the
    // opening bracket: {7, 8} gives ,"petIds":[7,8].
    auto list = [](std::initializer_list<int64_t> ids) {
        std::string out = ",\"petIds\":[";
        for (int64_t id : ids)
            out += (out.back() == '[' ? "" : ",") + std::to_string(id);
        return out + "]";
    };
    // Order matters: pets are paired as neighbours, so a and b form the rank D pair and c and d
    // the rank SSS pair.
    const std::string ids = list({a, b, c, d});

    // Each row breaks one rule. Two ids are sent wherever the pairing is not the point, so that
    // "half a pair" does not hide the refusal meant. The first row states 1000 for pets that cost
    // 251000; rows without expectedCoinCost state no price at all.
    struct Row {
        const char* name;
        std::string members;
        int status;
        const char* code;
    } refusals[] = {
        {"price changed", ids + ",\"expectedCoinCost\":1000", 409, "DUCK_INCUBATOR_PRICE_CHANGED"},
        {"a pet in the formation", list({formationPet(), a}), 409, "DUPLICATE_PET_IN_FORMATION"},
        {"someone else's pet", list({999999, a}), 404, "PET_NOT_FOUND"},
        {"the same pet twice", list({a, a}), 400, "INVALID_PAYLOAD"},
        {"half a pair", list({a}), 400, "DUCK_HATCH_FAILED"},
        {"a pair of two ranks", list({a, e}), 409, "PET_RANK_MISMATCH"},
        {"nothing", ",\"petIds\":[]", 400, "DUCK_HATCH_FAILED"},
    };
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.name);
        const GatewayAnswer answer = call("duck-incubator.hatch", row.members);
        EXPECT_EQ(answer.status, row.status) << answer.body;
        EXPECT_EQ(codeOf(answer), row.code);
        // Checked after each row, so a charge made before a refusal shows up under that row's
        // name. That the pets survived is shown by the hatch below, which uses the same four ids.
        EXPECT_EQ(coins(), before);
    }

    // One request hatches both pairs, and the stated total must be the sum over the pairs, 1000 +
    // 250000.
    const GatewayAnswer hatched = call("duck-incubator.hatch", ids + ",\"expectedCoinCost\":251000");
    ASSERT_EQ(hatched.status, 200) << hatched.body;
    const auto reply = json(hatched);
    EXPECT_EQ(text(reply, "/operation"), "hatch");
    EXPECT_EQ(integer(reply, "/coinCost"), 251000);
    // The top-level reward fields describe the first pair's card, rank D. The second pair's card,
    // 70000, is found only in the rewards list.
    EXPECT_EQ(integer(reply, "/rewardItemTemplateId"), 10000);
    EXPECT_EQ(integer(reply, "/rewardIconId"), 1000011);
    EXPECT_EQ(integer(reply, "/rewards/1/templateId"), 70000);
    EXPECT_EQ(coins(), before - 251000);
    EXPECT_EQ(itemCount(10000), 1);
    EXPECT_EQ(itemCount(70000), 1);
    // a and b were used up by the hatch, so the same ids now count as unknown pets.
    EXPECT_EQ(call("duck-incubator.hatch", list({a, b})).status, 404) << "the pets are gone";
}

// The client's reader of a hatch's and a fuse's answer takes the stand-in's own replies: the rank,
// the price paid and the icon shown after the operation are what the stand-in says, not defaults.
TEST_F(CompanionRules, TheClientReadsTheRankThePriceAndTheIconOfAHatchAndAFuse)
{
    // Two pets of the same template make a valid pair; the pairing rule asks for equal rank, not
    // for different pets.
    const int64_t a = addBenchPet(21104); // rank C: 5000 coins a pair
    const int64_t b = addBenchPet(21104);
    addItem(10000, 6); // six rank D cards: one fuse, 5000 coins
    setCoins(100000);
    // In both rows the rank is that of the card produced. The hatch turns rank C pets into a rank
    // C card, while the fuse turns rank D cards into a rank C one and is charged at rank D's fuse
    // price.
    struct Row {
        const char* name;
        const char* address;
        std::string members;
        const char* rank;
        int64_t coinCost;
    } rows[] = {
        {"hatch", "duck-incubator.hatch", ",\"petIds\":[" + std::to_string(a) + "," + std::to_string(b) + "]", "C",
         5000},
        {"fuse", "duck-incubator.fuse", ",\"cardTemplateId\":10000", "C", 5000}, // the card it makes
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GatewayAnswer answer = call(row.address, row.members);
        ASSERT_EQ(answer.status, 200) << answer.body;
        const auto reply = json(answer);
        // The same body is read twice, once as plain JSON and once by the client's parser.
        // Comparing the parsed fields with the table and with the raw reply reveals a field that
        // the parser left at its default.
        network::DuckIncubatorMutationResult read;
        network::ApiError error;
        ASSERT_TRUE(network::parseDuckIncubatorMutationResult(answer.body, &read, &error)) << error.message;
        EXPECT_EQ(read.operation, row.name);
        EXPECT_EQ(read.rank, row.rank);
        EXPECT_EQ(read.rank, text(reply, "/rank"));
        EXPECT_EQ(read.coinCost, row.coinCost);
        EXPECT_EQ(read.coinCost, integer(reply, "/coinCost"));
        // The icon is the card's own, as the state's rules give it for the card's rank.
        const int32_t card = read.rewardItemTemplateId;
        ASSERT_GT(card, 0);
        const gamedata::Item* item = developmentData().item(card);
        // Must stop the test here, since the item is dereferenced for its icon below.
        ASSERT_NE(item, nullptr);
        EXPECT_GT(read.rewardIconId, 0);
        // An item without an icon of its own is shown under its template id, so the expected value
        // falls back to the card id.
        EXPECT_EQ(read.rewardIconId, item->iconId > 0 ? item->iconId : card);
        EXPECT_EQ(read.rewardIconId, integer(reply, "/rewardIconId"));
    }
}

TEST_F(CompanionRules, AnUnstatedTotalIsNotAPriceAndAnOperatorChangeIsOne)
{
    // Both pets are rank D although their templates differ, so they pair up.
    const int64_t a = addBenchPet(11102);
    const int64_t b = addBenchPet(11201);
    const std::string pair = ",\"petIds\":[" + std::to_string(a) + "," + std::to_string(b) + "]";
    // Enough for the batch of two fuses, 2 x 6 = 12 cards, so the batch row can only fail on its
    // price and not on a shortage.
    addItem(10000, 12);
    EXPECT_FALSE(server.admin().setDuckIncubatorPrice(9, 1, 1)) << "no such rank";
    EXPECT_FALSE(server.admin().setDuckIncubatorPrice(1, -1, 1));
    // Rank ids count from 1 while the state's ranks array counts from 0, so rank 1 is
    // /state/ranks/0. The two numbers are the hatch price and the fuse price.
    ASSERT_TRUE(server.admin().setDuckIncubatorPrice(1, 1200, 5500));
    const auto rules = json(call("duck-incubator.state"));
    EXPECT_EQ(integer(rules, "/state/ranks/0/hatchCoinCost"), 1200);
    EXPECT_EQ(integer(rules, "/state/ranks/0/fuseCoinCost"), 5500);
    EXPECT_EQ(integer(rules, "/state/ranks/1/hatchCoinCost"), 5000) << "other ranks keep the data set's";

    // The refused rows come first and must leave the pair and the cards untouched, because the
    // accepted rows then use them. An expectedCoinCost of -1 means no total was stated, so that
    // hatch goes through at whatever price is current.
    struct Row {
        const char* name;
        const char* address;
        std::string members;
        int status;
    } rows[] = {
        {"single hatch at the old price", "duck-incubator.hatch", pair + ",\"expectedCoinCost\":1000", 409},
        {"single fuse at the old price", "duck-incubator.fuse", ",\"cardTemplateId\":10000,\"expectedCoinCost\":5000",
         409},
        {"batch fuse at the old price", "duck-incubator.fuse",
         ",\"cardTemplateId\":0,\"cardTemplateIds\":[10000,10000],\"expectedCoinCost\":10000", 409},
        {"single hatch, total not stated", "duck-incubator.hatch", pair + ",\"expectedCoinCost\":-1", 200},
        {"single fuse at the new price", "duck-incubator.fuse",
         ",\"cardTemplateId\":10000,\"expectedCoinCost\":5500", 200},
    };
    const int64_t before = coins();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const GatewayAnswer answer = call(row.address, row.members);
        EXPECT_EQ(answer.status, row.status) << answer.body;
        if (row.status == 409) {
            EXPECT_EQ(codeOf(answer), "DUCK_INCUBATOR_PRICE_CHANGED");
        }
    }
    // Only the two accepted rows cost anything: 1200 for the hatch and 5500 for the fuse.
    EXPECT_EQ(coins(), before - 1200 - 5500);
    // The fuse takes six rank D cards, and the hatch of the rank D pair adds one of the same kind:
    // 12 - 6 + 1 = 7.
    EXPECT_EQ(itemCount(10000), 12 - 6 + 1);
    server.admin().resetDuckIncubatorPrices();
    EXPECT_EQ(integer(json(call("duck-incubator.state")), "/state/ranks/0/hatchCoinCost"), 1000);
}

// The operator's price endpoint: one rank's two prices, its refusals (which change nothing), and
// the reset to the data set's prices.
TEST_F(CompanionRules, TheOperatorsPriceEndpointChangesOneRankOrResets)
{
    // hatchD and fuseD are the rank D prices expected after the request, and they carry over from
    // row to row. The refused rows therefore repeat the 1300 and 5600 set by the first one, so
    // reordering the rows means recomputing them. A price of 0 is accepted, a negative or absent
    // one is not.
    const struct {
        const char* body;
        int status;
        int64_t hatchD, fuseD;
    } rows[] = {
        {R"({"rankId":1,"hatchCoinCost":1300,"fuseCoinCost":5600})", 200, 1300, 5600},
        {R"({"rankId":8,"hatchCoinCost":1,"fuseCoinCost":1})", 400, 1300, 5600},
        {R"({"rankId":0,"hatchCoinCost":1,"fuseCoinCost":1})", 400, 1300, 5600},
        {R"({"rankId":1,"hatchCoinCost":-3,"fuseCoinCost":1})", 400, 1300, 5600},
        {R"({"rankId":1,"hatchCoinCost":1})", 400, 1300, 5600},
        {R"({"rankId":1,"hatchCoinCost":0,"fuseCoinCost":0})", 200, 0, 0},
        {R"({"reset":true})", 200, 1000, 5000},
    };
    for (const auto& row : rows) {
        // The request goes straight into the admin handler, while the state is read back through
        // the player's gateway, so the change is seen as a player would see it.
        server::HttpRequestData request;
        request.method = "POST";
        request.path = "/admin/duck-incubator/price";
        request.body = row.body;
        EXPECT_EQ(server.admin().handle(request).status, row.status) << row.body;
        const auto rules = json(call("duck-incubator.state"));
        EXPECT_EQ(integer(rules, "/state/ranks/0/hatchCoinCost"), row.hatchD) << row.body;
        EXPECT_EQ(integer(rules, "/state/ranks/0/fuseCoinCost"), row.fuseD) << row.body;
        // Rank C keeps its price in each row, which shows that a change to one rank does not spill
        // over.
        EXPECT_EQ(integer(rules, "/state/ranks/1/hatchCoinCost"), 5000) << row.body;
    }
}

TEST_F(CompanionRules, FusingTakesSixCardsOfARankForOneOfTheNext)
{
    const auto rules = json(call("duck-incubator.state"));
    // The quantity for a single fuse; the card counts below are chosen around multiples of it.
    EXPECT_EQ(integer(rules, "/state/fuseMaterialQuantity"), 6);
    EXPECT_EQ(text(rules, "/state/ranks/0/rank"), "D");
    EXPECT_EQ(integer(rules, "/state/ranks/0/cardTemplateId"), 10000);
    EXPECT_EQ(integer(rules, "/state/ranks/0/rewardIconId"), 1000011);
    EXPECT_EQ(integer(rules, "/state/ranks/0/fuseResultCardTemplateId"), 20000);
    EXPECT_EQ(integer(rules, "/state/ranks/5/fuseCoinCost"), 250000);
    // The last rank has no next card, which the state marks with 0. Fusing its card 70000 is
    // refused below as DUCK_FUSE_MAX_RANK.
    EXPECT_EQ(integer(rules, "/state/ranks/6/fuseResultCardTemplateId"), 0);

    // Thirteen cards allow two fuses and leave one over. A batch of three would need 18.
    addItem(10000, 13);
    // A full set of six, so the refusal for the highest rank cannot be mistaken for a lack of
    // cards.
    addItem(70000, 6);
    const int64_t before = coins();
    // The batch of three states its correct price, 3 x 5000 = 15000, so only the missing cards can
    // refuse it. The batch of two has the cards but states the wrong price. A batch sends
    // cardTemplateId 0 and lists one card id per fuse.
    struct Row {
        const char* name;
        std::string members;
        int status;
        const char* code;
    } refusals[] = {
        {"highest rank", ",\"cardTemplateId\":70000", 409, "DUCK_FUSE_MAX_RANK"},
        {"not a card", ",\"cardTemplateId\":1012", 404, "DUCK_INCUBATOR_RULE_NOT_FOUND"},
        {"too few", ",\"cardTemplateId\":20000", 409, "INSUFFICIENT_DUCK_CARDS"},
        {"batch beyond the cards",
         ",\"cardTemplateId\":0,\"cardTemplateIds\":[10000,10000,10000],\"expectedCoinCost\":15000", 409,
         "INSUFFICIENT_DUCK_CARDS"},
        {"batch price changed", ",\"cardTemplateId\":0,\"cardTemplateIds\":[10000,10000],\"expectedCoinCost\":1",
         409, "DUCK_INCUBATOR_PRICE_CHANGED"},
    };
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.name);
        const GatewayAnswer answer = call("duck-incubator.fuse", row.members);
        EXPECT_EQ(answer.status, row.status) << answer.body;
        EXPECT_EQ(codeOf(answer), row.code);
    }
    EXPECT_EQ(coins(), before);

    const GatewayAnswer fused = call(
        "duck-incubator.fuse", ",\"cardTemplateId\":0,\"cardTemplateIds\":[10000,10000],\"expectedCoinCost\":10000");
    ASSERT_EQ(fused.status, 200) << fused.body;
    // Two entries in the list mean two fuses: 12 cards and 10000 coins in, two cards of the next
    // rank out.
    EXPECT_EQ(integer(json(fused), "/rewardQuantity"), 2);
    EXPECT_EQ(itemCount(10000), 1);
    EXPECT_EQ(itemCount(20000), 2);
    EXPECT_EQ(coins(), before - 10000);
}

TEST_F(CompanionRules, GuardianStepsAndPersonality)
{
    const auto profile = json(call("character.profile"));
    EXPECT_EQ(integer(profile, "/guardian/maturity"), 1);
    // The first step needs no stars and no item; the next ones a star each and a star stone.
    EXPECT_EQ(integer(profile, "/guardian/requiredStars"), 0);
    EXPECT_EQ(integer(profile, "/guardian/items/0/templateId"), -999) << "no item cost";
    const int64_t before = coins();
    const int64_t stonesBefore = itemCount(1013);
    // The client states the maturity it believes the guardian has. A wrong value is refused and
    // nothing advances, which is why the next call with 1 still succeeds.
    EXPECT_EQ(codeOf(call("guardian.upgrade", ",\"expectedMaturity\":2")), "GUARDIAN_STATE_CHANGED");
    const GatewayAnswer step = call("guardian.upgrade", ",\"expectedMaturity\":1");
    ASSERT_EQ(step.status, 200) << step.body;
    EXPECT_EQ(integer(json(step), "/guardian/maturity"), 2);
    EXPECT_EQ(integer(json(step), "/character/guardian/maturity"), 2);
    // After the step the guardian block already describes the next one, from maturity 2 to 3,
    // which asks for one star and one star stone (1013).
    EXPECT_EQ(integer(json(step), "/guardian/requiredStars"), 1);
    EXPECT_EQ(integer(json(step), "/guardian/items/0/templateId"), 1013);
    EXPECT_EQ(integer(json(step), "/guardian/items/0/quantity"), 1);
    EXPECT_EQ(coins(), before - 200);
    // The step from 1 to 2 has no item cost, so the stones held stay as they were while 200 coins
    // go.
    EXPECT_EQ(itemCount(1013), stonesBefore);

    // Asking for the state works with an empty configVersion. The answer supplies the version and
    // the revision that an add must send back.
    const auto state = json(call("guardian.personality",
                                 ",\"action\":\"state\",\"stat\":0,\"count\":0,"
                                 "\"expectedRevision\":0,\"configVersion\":\"\""));
    const std::string version = text(state, "/state/configVersion");
    ASSERT_EQ(version.size(), 64u);
    EXPECT_EQ(integer(state, "/state/rows/4/limit"), 100);
    // Adds one count to stat 1 with a chosen revision and config version, so each of the two can
    // be made stale separately.
    const auto add = [&](int64_t revision, const std::string& config) {
        return call("guardian.personality",
                    ",\"action\":\"add\",\"stat\":1,\"count\":1,\"expectedRevision\":" + std::to_string(revision) +
                        ",\"configVersion\":\"" + config + "\"");
    };
    // A newborn guardian opens no personality level yet: the stage that does is named.
    const GatewayAnswer early = add(0, version);
    EXPECT_EQ(early.status, 409);
    const auto requirement = json(early);
    EXPECT_EQ(text(requirement, "/code"), "GUARDIAN_PERSONALITY_STAGE");
    EXPECT_EQ(integer(requirement, "/requirement/requiredStage"), 3);
    // The requirement pairs the stage with the maturity at which it is reached: stage 3 at 40. The
    // guardian stands at 2 because of the upgrade above.
    EXPECT_EQ(integer(requirement, "/requirement/requiredMaturity"), 40);
    EXPECT_EQ(integer(requirement, "/requirement/currentStage"), 1);
    EXPECT_EQ(integer(requirement, "/requirement/currentMaturity"), 2);

    // Written directly, since climbing from 2 to 40 by upgrades would need the stars and stones of
    // each step.
    setMaturity(40);
    addItem(1013, 5);
    // The revision is right and the version has the right length, so only its content is wrong.
    // The refusal leaves the revision at 0, and the next call relies on that.
    EXPECT_EQ(codeOf(add(0, std::string(64, 'a'))), "GUARDIAN_PERSONALITY_CONFIG_CHANGED");
    const GatewayAnswer added = add(0, version);
    ASSERT_EQ(added.status, 200) << added.body;
    const auto after = json(added);
    EXPECT_EQ(integer(after, "/state/revision"), 1);
    // One add gives a varying number of points, so the test accepts the range 5 to 15 and not one
    // value.
    EXPECT_GE(integer(after, "/state/rows/1/points"), 5);
    EXPECT_LE(integer(after, "/state/rows/1/points"), 15);
    // One of the five stones was spent on the single count; the refused adds took none.
    EXPECT_EQ(integer(after, "/state/starStones"), 4);
    EXPECT_EQ(codeOf(add(0, version)), "GUARDIAN_STATE_CHANGED") << "a second add on the old revision";
}

TEST_F(CompanionRules, GuardianShortagesComeInOneListAndStarsFromTheAdventure)
{
    setMaturity(4); // the step needs 3 stars
    setCoins(100); // of 260
    clearFirstStage(2);
    // The stars available come from the best result of the cleared stages, here a single stage
    // with 2.
    EXPECT_EQ(integer(json(call("character.profile")), "/guardian/availableStars"), 2);
    const GatewayAnswer refused = call("guardian.upgrade", ",\"expectedMaturity\":4");
    EXPECT_EQ(refused.status, 409);
    const auto body = json(refused);
    // The code names the first shortage, while the missing list holds all three in the order
    // coins, stars, item. The amounts are differences: 260 - 100 = 160 coins and 3 - 2 = 1 star.
    EXPECT_EQ(text(body, "/code"), "INSUFFICIENT_COINS");
    EXPECT_EQ(text(body, "/missing/0/kind"), "Coin");
    EXPECT_EQ(integer(body, "/missing/0/missingQuantity"), 160);
    EXPECT_EQ(text(body, "/missing/1/kind"), "AdventureStars");
    EXPECT_EQ(integer(body, "/missing/1/missingQuantity"), 1);
    EXPECT_EQ(text(body, "/missing/2/kind"), "Item");
    EXPECT_EQ(integer(body, "/missing/2/templateId"), 1013);
    EXPECT_EQ(integer(body, "/missing/2/missingQuantity"), 1 - itemCount(1013));
    EXPECT_EQ(coins(), 100) << "nothing is taken from a refused step";
}

TEST_F(CompanionRules, GuardianPersonalityStatsCountFromZeroAndRequirementRefuses)
{
    // Each request carries revision 0 and an empty configVersion, so the cases differ only in
    // action and stat.
    const auto base = [](const char* action, int stat) {
        return std::string(",\"action\":\"") + action + "\",\"stat\":" + std::to_string(stat) +
            ",\"count\":1,\"expectedRevision\":0,\"configVersion\":\"\"";
    };
    // Valid stats run from 0 to 4. The guardian is also too young here, so INVALID_PAYLOAD shows
    // that the range is checked before the stage.
    EXPECT_EQ(codeOf(call("guardian.personality", base("add", 5))), "INVALID_PAYLOAD");
    EXPECT_EQ(codeOf(call("guardian.personality", base("requirement", -1))), "INVALID_PAYLOAD");
    // Asking for the requirement also answers 409 with the stage details. Stat 0 is a real stat
    // here and not a missing value.
    const GatewayAnswer requirement = call("guardian.personality", base("requirement", 0));
    EXPECT_EQ(requirement.status, 409);
    const auto body = json(requirement);
    EXPECT_EQ(text(body, "/code"), "GUARDIAN_PERSONALITY_STAGE");
    EXPECT_EQ(integer(body, "/requirement/targetLevel"), 1);
    EXPECT_EQ(integer(body, "/requirement/requiredMaturity"), 40);
}

TEST_F(CompanionRules, TheLookOfAnOwnedPet)
{
    const auto options = json(call("character.appearance.options"));
    const int64_t original = integer(options, "/originalArmatureId");
    EXPECT_TRUE(original == 1 || original == 2) << original;
    // Before any change the look worn is the character's own, which the free change further down
    // depends on.
    EXPECT_EQ(integer(options, "/currentArmatureId"), original);
    ASSERT_GE(integer(options, "/options/0/armatureId"), 1);
    const int64_t pet = integer(options, "/options/0/petTemplateId");
    // The own look is on offer too, last, with the character's rig.
    const rapidjson::SizeType last = options["options"].Size() - 1;
    // A petTemplateId of 0 stands for the character's own look, both in the options and in a
    // change request.
    EXPECT_EQ(integer(options, ("/options/" + std::to_string(last) + "/petTemplateId").c_str()), 0);
    EXPECT_EQ(integer(options, ("/options/" + std::to_string(last) + "/armatureId").c_str()), original);
    EXPECT_NE(text(options, ("/options/" + std::to_string(last) + "/assetUrl").c_str()).find("/assets/characters/"),
              std::string::npos);
    const std::string toPet = ",\"petTemplateId\":" + std::to_string(pet);
    EXPECT_EQ(codeOf(call("character.appearance.change", toPet)), "ITEM_QUANTITY_NOT_ENOUGH") << "no card";
    EXPECT_EQ(call("character.appearance.change", ",\"petTemplateId\":0").status, 200) << "the look it has is free";
    // One card for the change to the pet and one for the way back. The refused change in between
    // must not spend any, or the return would fail.
    addItem(1054, 2);
    EXPECT_EQ(codeOf(call("character.appearance.change", ",\"petTemplateId\":51230")), "INVALID_OPTIONS");
    const GatewayAnswer changed = call("character.appearance.change", toPet);
    ASSERT_EQ(changed.status, 200) << changed.body;
    // While a pet's look is worn, armatureId holds the pet's template id; with the own look it is
    // the original rig again.
    EXPECT_EQ(integer(json(changed), "/character/armatureId"), pet);
    EXPECT_NE(text(json(changed), "/character/armatureAssetUrl").find("/assets/pets/"), std::string::npos);
    // The same request was free earlier because nothing changed. Now it really changes the look
    // and takes the second card.
    const GatewayAnswer back = call("character.appearance.change", ",\"petTemplateId\":0");
    EXPECT_EQ(integer(json(back), "/character/armatureId"), original);
    EXPECT_EQ(codeOf(call("character.appearance.change", toPet)), "ITEM_QUANTITY_NOT_ENOUGH") << "both cards spent";
}

TEST_F(CompanionRules, BoardsRankEveryCharacter)
{
    // A second connection to the same server, so that the boards have two characters to rank while
    // call() still acts for the first player.
    GatewayConnection other(server.baseUrl());
    const Player second = enterWithCharacter(other, "lan");
    ASSERT_GT(second.accountId, 0);
    const auto board = json(call("leaderboard.get", ",\"limit\":50"));
    ASSERT_TRUE(board.HasMember("playerPowerRows"));
    EXPECT_EQ(board["playerPowerRows"].Size(), 2u);
    EXPECT_EQ(board["playerStarRows"].Size(), 2u);
    EXPECT_EQ(board["petRowsBySubTab"].Size(), 5u);
    EXPECT_EQ(board["equipmentRowsBySubTab"].Size(), 4u);
    EXPECT_GE(integer(board, "/ownPlayerPowerRank"), 1);
    // Rows are sorted with the highest value first; equal values are allowed.
    EXPECT_GE(integer(board, "/playerPowerRows/0/value"), integer(board, "/playerPowerRows/1/value"));
    EXPECT_EQ(text(board, "/personalRanking/sections/0/playerRows/0/name"), "hoa");
    // With two characters present, a limit of 1 must cut the list. A limit of 0 is refused and not
    // read as "no limit".
    const auto one = json(call("leaderboard.get", ",\"limit\":1"));
    EXPECT_EQ(one["playerPowerRows"].Size(), 1u);
    EXPECT_EQ(call("leaderboard.get", ",\"limit\":0").status, 400);
}

TEST_F(CompanionRules, ComposingATreasureFromItsFragments)
{
    const int ids[] = {370801, 370802, 370803};
    // Builds the fragment counts that the client claims to see, in the order of ids. The vector
    // must hold three quantities, one per fragment.
    auto seen = [&](const std::vector<int64_t>& quantities) {
        std::string out = R"(,"treasureTemplateId":3708,"expectedFragments":[)";
        for (size_t i = 0; i < 3; ++i)
            out += std::string(i ? "," : "") + R"({"templateId":)" + std::to_string(ids[i]) + R"(,"quantity":)" +
                std::to_string(quantities[i]) + "}";
        return out + "]";
    };
    const auto state = json(call("treasure-hunt.state"));
    EXPECT_EQ(integer(state, "/state/artifacts/0/templateId"), 3708);
    // The player may already own some fragments, so every count below is relative to these values
    // and not to zero.
    std::vector<int64_t> before;
    for (int id : ids)
        before.push_back(itemCount(id));
    EXPECT_EQ(integer(state, "/state/artifacts/0/fragments/0/quantity"), before[0]);
    // An honest claim is refused as insufficient only when some fragment is missing. With all
    // three in hand this call would compose the treasure and upset the counts below, so it is
    // skipped.
    if (before[0] == 0 || before[1] == 0 || before[2] == 0) {
        EXPECT_EQ(codeOf(call("treasure-fragment.compose", seen(before))), "INSUFFICIENT_TREASURE_FRAGMENTS");
    }
    for (int id : ids)
        addItem(id, 1);
    // The counts sent are now one too low for each fragment. The server refuses a stale claim even
    // though there are enough fragments to compose.
    EXPECT_EQ(codeOf(call("treasure-fragment.compose", seen(before))), "TREASURE_FRAGMENT_STATE_CHANGED");
    EXPECT_EQ(codeOf(call("treasure-fragment.compose", R"(,"treasureTemplateId":1012,"expectedFragments":[])")),
              "TREASURE_FRAGMENT_COMPOSE_UNSUPPORTED");
    std::vector<int64_t> now;
    for (int64_t q : before)
        now.push_back(q + 1);
    const int64_t treasures = itemCount(3708);
    const GatewayAnswer composed = call("treasure-fragment.compose", seen(now));
    ASSERT_EQ(composed.status, 200) << composed.body;
    // Composing takes one of each fragment, so every count falls from before + 1 back to before.
    // The third is checked in the reply and the first in the stored items.
    EXPECT_EQ(integer(json(composed), "/state/artifacts/0/fragments/2/quantity"), before[2]);
    EXPECT_EQ(integer(json(composed), "/character/treasureHuntState/maxSlots"), 60);
    EXPECT_EQ(itemCount(3708), treasures + 1);
    EXPECT_EQ(itemCount(370801), before[0]);
}

} // namespace
} // namespace qarn::test
