// The stand-in's growth rules on a character's persisted state: pets grow by experience items and
// by steps that ask and cost what growth.json says, pieces are worn, moved, upgraded, socketed,
// enchanted, trained and sold, bag items are used and sold, resets give back what the levels took,
// refills and storage cost their prices, and a repeated sweep id applies once.
#include "../AnswerReading.h"
#include "../DevelopmentData.h"
#include "GameData.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "db/Database.h"
#include "game/Growth.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <map>
#include <set>

namespace qarn::test {
namespace {

using gamedata::GrowthStep;

// A boolean member of an answer; false when it is missing or of another type.
bool jsonBool(const std::string& text, const char* pointer)
{
    const rapidjson::Document doc = parsed(text);
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(doc);
    // The type test comes before GetBool because RapidJSON asserts when GetBool is called on a
    // value of another type. The value points into doc, so doc has to stay alive until the answer
    // is computed.
    return value && value->IsBool() && value->GetBool();
}

// Each test gets its own fixture object, and with it its own server, connection and character.
// Tests set up a situation by writing rows straight into the database, which skips the server's
// rules, then act through gateway calls, and read the outcome from a fresh profile or from the
// tables. A direct write can therefore build states that no single request would reach, such as a
// pet at star 25.
class GrowthRules : public ::testing::Test {
protected:
    // The order matters: the server must run before its base URL is used, and the character must
    // exist before its profile can be read. A failed ASSERT here is fatal, so GoogleTest skips the
    // test body instead of running it on an empty player.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        connection = std::make_unique<GatewayConnection>(server.baseUrl());
        player = enterWithCharacter(*connection, "ngan");
        ASSERT_GT(player.accountId, 0);
        const std::string text = profileText();
        characterId = jsonInteger(text, "/id");
        // Ids are kept in the order the profile lists the pets, so pets[i], pet(i) and the pointer
        // "/pets/i" mean the same pet. The tests rely on this, and on a pet inserted later showing
        // up behind these three, as "/pets/3".
        for (int i = 0; i < 3; ++i)
            pets.push_back(jsonInteger(text, ("/pets/" + std::to_string(i) + "/id").c_str()));
    }

    // The members are raw JSON text without the outer braces, and nothing in them is escaped. The
    // account id and the token come first, and the comma is added only when members follow:
    // "\"fateId\":1" becomes {"accountId":..,"accessToken":"..","fateId":1}, and an empty string
    // leaves a valid object too.
    GatewayAnswer call(const std::string& address, const std::string& members)
    {
        return connection->call(address,
                                "{\"accountId\":" + std::to_string(player.accountId) + ",\"accessToken\":\"" +
                                    player.token + "\"" + (members.empty() ? "" : ",") + members + "}");
    }
    // Asked anew on each use, so a value read after a call or a direct write shows the state at
    // that moment. The request carries the account id but no access token, which is why it does
    // not go through call().
    std::string profileText()
    {
        return connection->call("character.profile", "{\"accountId\":" + std::to_string(player.accountId) + "}").body;
    }
    int64_t profileValue(const std::string& pointer) { return jsonInteger(profileText(), pointer.c_str()); }
    // The pet's "info" member.
    int64_t petInfo(int index, const char* key)
    {
        // The key becomes the last part of a JSON pointer: petInfo(0, "level") reads
        // "/pets/0/info/level". The index is the place in the profile, not the pet's id.
        return profileValue("/pets/" + std::to_string(index) + "/info/" + key);
    }

    template <typename Work>
    auto write(Work&& work)
    {
        // The result of the work is handed back to the caller. Tests use this to return
        // lastInsertId() from the same transaction that made the row, so no other insert can come
        // between the two.
        return server.server().database().write([&](server::db::Transaction& tx) { return work(tx); });
    }
    // Adds a new row each time and does not top up an existing stack, so one template may lie in
    // several rows. No pet_id is set, which puts the items in the bag, and count() adds the rows
    // up again.
    void give(int32_t templateId, int64_t quantity)
    {
        write([&](server::db::Transaction& tx) {
            return tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, 0)",
                           characterId, templateId, quantity);
        });
    }
    // Like give() with a quantity of 1, but returns the row's id, which the requests on single
    // pieces need as their itemId.
    int64_t giveOne(int32_t templateId)
    {
        return write([&](server::db::Transaction& tx) {
            tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, 1, 0)",
                    characterId, templateId);
            return tx.lastInsertId();
        });
    }
    // Replaces the balance and does not add to it. Tests use this to leave exactly the price, or
    // the price plus a small rest, before a step.
    void setCoins(int64_t coins)
    {
        write([&](server::db::Transaction& tx) {
            return tx.exec("UPDATE characters SET coins = ?2 WHERE id = ?1", characterId, coins);
        });
    }
    // Overwrites all five growth columns at once, so a 0 takes a level away. The experience column
    // is left as it is; a test that depends on it must set it separately.
    void setPet(int64_t petId, int level, int ascension, int star, int breakthrough, int title)
    {
        write([&](server::db::Transaction& tx) {
            return tx.exec("UPDATE pets SET level = ?2, ascension_level = ?3, star_level = ?4, breakthrough_level = ?5,"
                           " title_level = ?6 WHERE id = ?1",
                           petId, level, ascension, star, breakthrough, title);
        });
    }
    int64_t count(int32_t templateId)
    {
        // Counts only what lies in the bag: a piece worn by a pet has a pet_id and is left out.
        // SUM over no rows is NULL in SQL, and COALESCE turns that into 0.
        return server.server().database().read([&](server::db::Transaction& tx) {
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2"
                         " AND pet_id IS NULL",
                         characterId, templateId)
                .value_or(0);
        });
    }
    int64_t wearer(int64_t itemId)
    {
        // Three outcomes are kept apart: a pet's id when it is worn, 0 when it lies in the bag,
        // and -1 when the row no longer exists.
        return server.server().database().read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT COALESCE(pet_id, 0) FROM items WHERE id = ?1", itemId).value_or(-1);
        });
    }
    int64_t coins() { return profileValue("/coins"); }
    int64_t diamonds() { return profileValue("/diamonds"); }
    // Returns the id as text, ready to be joined into a request's members. The at() throws on an
    // index past the known pets instead of reading beyond the vector.
    std::string pet(size_t index) const { return std::to_string(pets.at(index)); }

    // Members are destroyed in reverse order of declaration, so the connection is closed before
    // the server it talks to goes away. Keep the server first.
    StandInServer server;
    std::unique_ptr<GatewayConnection> connection;
    Player player;
    int64_t characterId = 0;
    std::vector<int64_t> pets; // the two starting pets and the one drawn
};

TEST_F(GrowthRules, ExperienceItemsRaiseAPetsLevel)
{
    // Level 3 needs 100 experience: one small potion levels the pet up.
    ASSERT_EQ(petInfo(0, "level"), 3);
    // Taken before the potion so that the check below can ask for exactly one level's growth on
    // top of it.
    const int64_t hpBefore = petInfo(0, "hp");
    auto fed = call("item.use",
                    "\"itemTemplateId\":1014,\"quantity\":1,\"mode\":\"use\",\"targetType\":\"pet\","
                    "\"targetId\":" +
                        pet(0));
    ASSERT_EQ(fed.status, 200) << fed.body;
    EXPECT_EQ(jsonInteger(fed.body, "/character/pets/0/info/level"), 4);
    EXPECT_EQ(petInfo(0, "exp"), 0);
    EXPECT_EQ(count(1014), 9);
    EXPECT_EQ(petInfo(0, "hp"), hpBefore + developmentData().pet(11102)->growth.hp) << "the level counts in the stats";

    // The server picks the potions: the smallest first, until the pet gains a level (125 at level 4):
    // the five 30-point potions of the start set.
    auto automatic = call("item.use",
                          "\"itemTemplateId\":null,\"quantity\":1,\"mode\":\"pet-exp-auto\","
                          "\"targetType\":\"pet\",\"targetId\":" +
                              pet(0));
    ASSERT_EQ(automatic.status, 200) << automatic.body;
    // Five potions of 30 make 150 points. Four make only 120, short of the 125 that level 4 needs;
    // the fifth lifts the pet to level 5 and leaves 150 - 125 = 25. The larger potion 1014 stays
    // at 9 because the smaller ones were enough.
    EXPECT_EQ(jsonInteger(automatic.body, "/usedItems"), 5);
    EXPECT_EQ(petInfo(0, "level"), 5);
    EXPECT_EQ(petInfo(0, "exp"), 25);
    EXPECT_EQ(count(1801), 0);
    EXPECT_EQ(count(1014), 9);

    struct Case {
        const char* name;
        std::string members;
        const char* code;
    };
    // Each row breaks one thing only: the kind of item, the amount held, or the owner of the pet.
    // The rest of the request stays valid, so the code returned can be traced to that one cause.
    const Case refusals[] = {
        {"not an experience item",
         "\"itemTemplateId\":1012,\"quantity\":1,\"mode\":\"use\",\"targetType\":\"pet\","
         "\"targetId\":" +
             pet(0),
         "INVALID_ITEM_TEMPLATE"},
        {"none held",
         "\"itemTemplateId\":1021,\"quantity\":1,\"mode\":\"use\",\"targetType\":\"pet\",\"targetId\":" + pet(0),
         "ITEM_QUANTITY_NOT_ENOUGH"},
        {"another character's pet",
         "\"itemTemplateId\":1014,\"quantity\":1,\"mode\":\"use\",\"targetType\":\"pet\",\"targetId\":999999",
         "PET_NOT_FOUND"},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(codeOf(call("item.use", c.members)), c.code) << c.name;
    // The cap is read from the data set, so the test follows a change of the maximum level. The
    // potion is still in the bag, which leaves the level as the reason for the refusal.
    setPet(pets[0], developmentData().growth.petMaxLevel, 0, 0, 0, 0);
    EXPECT_EQ(codeOf(call("item.use",
                          "\"itemTemplateId\":1014,\"quantity\":1,\"mode\":\"use\",\"targetType\":"
                          "\"pet\",\"targetId\":" +
                              pet(0))),
              "PET_MAX_LEVEL");
    EXPECT_EQ(count(1014), 9) << "refusals spend nothing";
}

// Each growth path asks what its next step asks, refuses stale levels, names every shortage, and
// costs the step's coins and items.
TEST_F(GrowthRules, GrowthStepsCostWhatTheDataSetSays)
{
    // The expected costs and levels come from the same data set the server is checked against, so
    // a change of prices needs no change here. The Path rows below point into these vectors, and
    // the reference must outlive them.
    const gamedata::Growth& g = developmentData().growth;
    // The starting pets are of rank 1; a rank 7 pet opens every path.
    const int64_t strong = write([&](server::db::Transaction& tx) {
        // Inserted as the fourth pet, which is why its values are read at "/pets/3" further down.
        tx.exec("INSERT INTO pets (character_id, template_id, level, created_at) VALUES (?1, 51230, 1, 0)",
                characterId);
        return tx.lastInsertId();
    });
    // One row describes a whole growth path: the request, the member that carries the level the
    // client believes in, the profile member that shows the level, the steps, and the codes for a
    // stale level and for a pet whose level is too low.
    struct Path {
        const char* address;
        const char* expectedKey;
        const char* infoKey;
        const std::vector<GrowthStep>* steps;
        const char* staleCode;
        const char* levelCode;
    };
    const Path paths[] = {
        {"pet.ascend", "expectedAscensionLevel", "ascensionLevel", &g.ascension, "PET_ASCENSION_STATE_CHANGED",
         "PET_ASCENSION_LEVEL_REQUIRED"},
        {"pet.star", "expectedStarLevel", "starLevel", &g.stars, "PET_STAR_STATE_CHANGED", "PET_STAR_LEVEL_REQUIRED"},
        {"pet.breakthrough", "expectedBreakthroughLevel", "dotPha", &g.breakthrough, "PET_BREAKTHROUGH_STATE_CHANGED",
         "PET_BREAKTHROUGH_LEVEL_REQUIRED"},
        {"pet.title-ascension", "expectedTitleLevel", "thangTuoc", &g.titles, "PET_TITLE_STATE_CHANGED",
         "PET_TITLE_LEVEL_REQUIRED"},
    };
    const std::string id = std::to_string(strong);
    for (const Path& path : paths) {
        SCOPED_TRACE(path.address);
        const GrowthStep& step = path.steps->front();
        // Every other path where the first step asks, this path at 0, the pet a level short.
        setPet(strong, std::max(1, step.requiredPetLevel - 1), step.requiredAscensionLevel, step.requiredStarLevel, 0,
               step.requiredTitleLevel);
        auto attempt = [&](int expected) {
            return call(path.address, "\"petId\":" + id + ",\"" + path.expectedKey + "\":" + std::to_string(expected));
        };
        setCoins(step.coins);
        // The path stands at 0, so an expected level of 1 is stale. When the step asks for more
        // than level 1, the pet is also a level short at this point, so the stale code shows that
        // the expected level is checked before the pet's level.
        EXPECT_EQ(codeOf(attempt(1)), path.staleCode);
        // A pet cannot be below level 1, so a step that asks for no more than that has no "level
        // too low" case to try.
        if (step.requiredPetLevel > 1) {
            EXPECT_EQ(codeOf(attempt(0)), path.levelCode);
        }
        write([&](server::db::Transaction& tx) {
            return tx.exec("UPDATE pets SET level = ?2 WHERE id = ?1", strong, std::max(1, step.requiredPetLevel));
        });
        // Short of every item: one refusal names them all.
        auto short_ = attempt(0);
        EXPECT_EQ(codeOf(short_), step.items.empty() ? "" : "INSUFFICIENT_ITEMS");
        // The missing entries come in the order of the step's item list, and each names the full
        // quantity because none is held. Every path leaves one piece of each of its items behind,
        // so this also depends on no earlier path having used the same item.
        for (size_t i = 0; i < step.items.size(); ++i) {
            const std::string entry = "/missing/" + std::to_string(i);
            EXPECT_EQ(jsonInteger(short_.body, (entry + "/templateId").c_str()), step.items[i].templateId);
            EXPECT_EQ(jsonInteger(short_.body, (entry + "/missingQuantity").c_str()), step.items[i].quantity);
        }
        for (const gamedata::ItemCost& cost : step.items)
            give(cost.templateId, cost.quantity + 1);
        // Seven coins too many here and one item too many above: the rests that remain show that
        // the step took exactly its price and did not simply empty the purse and the stack.
        setCoins(step.coins + 7);
        auto done = attempt(0);
        ASSERT_EQ(done.status, 200) << done.body;
        EXPECT_EQ(coins(), 7);
        EXPECT_EQ(profileValue(std::string("/pets/3/info/") + path.infoKey), 1);
        for (const gamedata::ItemCost& cost : step.items)
            EXPECT_EQ(count(cost.templateId), 1) << cost.templateId;
        // The same request sent twice. The first one raised the level to 1, so the repeated 0 no
        // longer matches and no second step is paid for.
        EXPECT_EQ(codeOf(attempt(0)), path.staleCode) << "the level moved on";
    }
    // A rank 1 pet cannot break through at all.
    setPet(pets[0], 60, 20, 5, 0, 0);
    // Level, ascension and stars are set well up beforehand, so that the pet's rank is what the
    // refusal is about.
    EXPECT_EQ(codeOf(call("pet.breakthrough", "\"petId\":" + pet(0) + ",\"expectedBreakthroughLevel\":0")),
              "PET_BREAKTHROUGH_RANK_REQUIRED");
}

// Breakthrough runs to 15 and titles to 10, where the dialogs stop: the last step is taken, the
// next is refused as the top, and the step shown names its stat as the breakthrough dialog reads it.
TEST_F(GrowthRules, BreakthroughAndTitlesReachTheirTops)
{
    const gamedata::Growth& g = developmentData().growth;
    // The sizes are pinned because the rows below start from fixed levels, 14 and 9, one step
    // under each top. If the data set grows, those starting levels have to move with it.
    ASSERT_EQ(g.breakthrough.size(), 15u);
    ASSERT_EQ(g.titles.size(), 10u);
    const int64_t strong = write([&](server::db::Transaction& tx) {
        tx.exec("INSERT INTO pets (character_id, template_id, level, created_at) VALUES (?1, 51230, 1, 0)",
                characterId);
        return tx.lastInsertId();
    });
    const std::string id = std::to_string(strong);
    // Each row puts the pet one step under the top of its own path and at 0 on the other path.
    struct Top {
        const char* address;
        const char* expectedKey;
        const char* infoKey;
        const std::vector<GrowthStep>* steps;
        int breakthrough, title;
        const char* maxCode;
    };
    const Top tops[] = {
        {"pet.breakthrough", "expectedBreakthroughLevel", "dotPha", &g.breakthrough, 14, 0,
         "PET_BREAKTHROUGH_MAX_LEVEL"},
        {"pet.title-ascension", "expectedTitleLevel", "thangTuoc", &g.titles, 0, 9, "PET_TITLE_MAX_LEVEL"},
    };
    for (const Top& top : tops) {
        SCOPED_TRACE(top.address);
        const GrowthStep& last = top.steps->back();
        setPet(strong, last.requiredPetLevel, last.requiredAscensionLevel, last.requiredStarLevel, top.breakthrough,
               top.title);
        setCoins(last.coins);
        for (const gamedata::ItemCost& cost : last.items)
            give(cost.templateId, cost.quantity);
        // One of the two levels is 0 in each row, so the sum is the level of the path under test:
        // 14 + 0 for breakthrough, 0 + 9 for titles.
        const int below = top.breakthrough + top.title;
        // Read before the step is taken, while the last breakthrough step is still the next one to
        // show. Titles have no such member to compare here, hence the condition.
        if (top.steps == &g.breakthrough) {
            EXPECT_EQ(jsonInteger(profileText(), "/pets/3/info/breakthroughUpgrade/statBonus"), last.statBonus);
        }
        auto attempt = [&](int expected) {
            return call(top.address, "\"petId\":" + id + ",\"" + top.expectedKey + "\":" + std::to_string(expected));
        };
        auto done = attempt(below);
        ASSERT_EQ(done.status, 200) << done.body;
        EXPECT_EQ(profileValue(std::string("/pets/3/info/") + top.infoKey), below + 1);
        // The expected level sent is the correct one, 15 or 10, so the refusal is about the top
        // and not about a stale level.
        EXPECT_EQ(codeOf(attempt(below + 1)), top.maxCode);
    }
    // Every step is checked, not just the last one. The names are compared as exact strings, so a
    // stat spelled differently in the data set fails here with its step's level in the message.
    for (const GrowthStep& step : g.breakthrough) {
        static const std::set<std::string> kDialogKeys = {"HP", "Cong", "VatThu", "MaThu", "TocDo"};
        EXPECT_EQ(kDialogKeys.count(step.stat), 1u) << step.level << ": " << step.stat;
    }
}

// A star step takes only pristine copies (level 1, no experience, no growth, no fate) that are
// unworn and out of the formation, and names why a copy that would do is held back.
TEST_F(GrowthRules, StarsTakeOnlyPristineDuplicatePetsThatAreFree)
{
    const gamedata::Growth& g = developmentData().growth;
    // Index 2 is the step from star 2 to star 3. The test needs a step that asks for exactly one
    // duplicate, which the next line makes sure of.
    const GrowthStep& third = g.stars.at(2);
    ASSERT_EQ(third.duplicatePets, 1);
    setPet(pets[0], third.requiredPetLevel, 0, 2, 0, 0);
    const auto star = [&] { return call("pet.star", "\"petId\":" + pet(0) + ",\"expectedStarLevel\":2"); };
    // Copies only the owner and the template and starts at level 1. Everything else takes the
    // column's default, so the copy is pristine although its source already has two stars.
    const auto copyOf = [&](int64_t source) {
        return write([&](server::db::Transaction& tx) {
            tx.exec("INSERT INTO pets (character_id, template_id, level, created_at) SELECT character_id, template_id,"
                    " 1, 0 FROM pets WHERE id = ?1",
                    source);
            return tx.lastInsertId();
        });
    };
    using Change = void (*)(server::db::Transaction&, int64_t);
    struct Case {
        const char* name;
        Change change; // applied to the copy
        const char* code;
    };
// Builds a captureless lambda around a literal statement in which ?1 is the copy's id. It must
// stay captureless: only then does it convert to the plain function pointer that Change is.
#define QARN_CHANGE(sql) [](server::db::Transaction& tx, int64_t id) { tx.exec(sql, id); }
    // Two kinds of rows. A copy that has grown in some way or is of another template does not
    // count at all, so the answer is the same as with no copy. A copy that would do but is busy
    // gets a code that tells the player what to free.
    const Case cases[] = {
        {"level 2", QARN_CHANGE("UPDATE pets SET level = 2 WHERE id = ?1"), "INSUFFICIENT_DUPLICATE_PETS"},
        {"some experience", QARN_CHANGE("UPDATE pets SET exp = 5 WHERE id = ?1"), "INSUFFICIENT_DUPLICATE_PETS"},
        {"a star", QARN_CHANGE("UPDATE pets SET star_level = 1 WHERE id = ?1"), "INSUFFICIENT_DUPLICATE_PETS"},
        {"an ascension", QARN_CHANGE("UPDATE pets SET ascension_level = 1 WHERE id = ?1"),
         "INSUFFICIENT_DUPLICATE_PETS"},
        {"a breakthrough", QARN_CHANGE("UPDATE pets SET breakthrough_level = 1 WHERE id = ?1"),
         "INSUFFICIENT_DUPLICATE_PETS"},
        {"a title", QARN_CHANGE("UPDATE pets SET title_level = 1 WHERE id = ?1"), "INSUFFICIENT_DUPLICATE_PETS"},
        {"a fate", QARN_CHANGE("INSERT INTO pet_fates (pet_id, fate_id) VALUES (?1, 1)"),
         "INSUFFICIENT_DUPLICATE_PETS"},
        {"another template", QARN_CHANGE("UPDATE pets SET template_id = 51230 WHERE id = ?1"),
         "INSUFFICIENT_DUPLICATE_PETS"},
        {"in the formation",
         QARN_CHANGE("INSERT INTO formation (character_id, role, position, pet_id) SELECT character_id, 'support', 0,"
                     " id FROM pets WHERE id = ?1"),
         "DUPLICATE_PET_IN_FORMATION"},
        {"worn equipment",
         QARN_CHANGE("INSERT INTO items (character_id, template_id, quantity, pet_id, created_at) SELECT"
                     " character_id, 1101, 1, id, 0 FROM pets WHERE id = ?1"),
         "DUPLICATE_PET_HAS_EQUIPMENT"},
    };
#undef QARN_CHANGE
    // The coins and items are supplied once, in full, so that the duplicate pet is the only thing
    // that can be lacking. The refused attempts must not use them up, or the successful step at
    // the end would fail.
    setCoins(third.coins);
    for (const gamedata::ItemCost& cost : third.items)
        give(cost.templateId, cost.quantity);
    EXPECT_EQ(codeOf(star()), "INSUFFICIENT_DUPLICATE_PETS") << "no copy at all";
    for (const Case& c : cases) {
        const int64_t copy = copyOf(pets[0]);
        write([&](server::db::Transaction& tx) {
            c.change(tx, copy);
            return 0;
        });
        EXPECT_EQ(codeOf(star()), c.code) << c.name;
        // Rows that refer to the copy are removed before the copy itself. Clearing everything
        // matters for the next row too: a copy left over would still be there to be counted or
        // reported in its place.
        write([&](server::db::Transaction& tx) {
            tx.exec("DELETE FROM formation WHERE pet_id = ?1", copy);
            tx.exec("DELETE FROM pet_fates WHERE pet_id = ?1", copy);
            tx.exec("DELETE FROM items WHERE pet_id = ?1", copy);
            return tx.exec("DELETE FROM pets WHERE id = ?1", copy);
        });
    }
    EXPECT_EQ(petInfo(0, "starLevel"), 2) << "refusals take nothing";
    const int64_t pristine = copyOf(pets[0]);
    ASSERT_EQ(star().status, 200);
    EXPECT_EQ(petInfo(0, "starLevel"), 3);
    EXPECT_EQ(profileValue("/totalPetCount"), 3) << "the copy was given up";
    // The pet total alone would also fit if some other pet had been taken. Looking for this id
    // proves that the pristine copy was the one used; -1 would mean that the query gave no value.
    EXPECT_EQ(server.server().database().read([&](server::db::Transaction& tx) {
        return tx.integer("SELECT COUNT(*) FROM pets WHERE id = ?1", pristine).value_or(-1);
    }),
              0);
}

// The star path runs past 15 for ranks 6 and 7 with steps that need a title; a step the pet's title
// does not open is shown as the top, and the request is refused.
TEST_F(GrowthRules, TitleGatedStepsShowAsTheTop)
{
    const gamedata::Growth& g = developmentData().growth;
    ASSERT_EQ(g.stars.size(), 25u);
    EXPECT_EQ(g.petMaxLevel, 120);
    const auto addPet = [&](int32_t templateId) {
        return write([&](server::db::Transaction& tx) {
            tx.exec("INSERT INTO pets (character_id, template_id, level, created_at) VALUES (?1, ?2, 1, 0)",
                    characterId, templateId);
            return tx.lastInsertId();
        });
    };
    const int64_t rank7 = addPet(51230); // pet 3
    // The two flags say whether the profile should show the star path and the ascension path as
    // finished for this state.
    struct Case {
        int star, ascension, title;
        bool starTop, ascensionTop;
    };
    // Stars and ascension above 15 need title 1 (the data set's steps).
    const Case cases[] = {
        {14, 14, 0, false, false},
        {15, 15, 0, true, true},
        {15, 15, 1, false, false},
        {20, 20, 1, false, false},
        {25, 25, 1, true, true},
    };
    // At 15 stars without a title the sixteenth step exists but is closed, so it shows as the top;
    // title 1 opens it. At 25 the flag is true for another reason: the list has 25 steps and none
    // is left. The 14 and 20 rows lie inside the open stretches.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.star) + "/" + std::to_string(c.ascension) + "/" + std::to_string(c.title));
        setPet(rank7, 120, c.ascension, c.star, 0, c.title);
        const std::string text = profileText();
        EXPECT_EQ(jsonBool(text, "/pets/3/info/starUpgrade/isMaxLevel"), c.starTop);
        EXPECT_EQ(jsonBool(text, "/pets/3/info/ascensionUpgrade/isMaxLevel"), c.ascensionTop);
    }
    setPet(rank7, 120, 0, 15, 0, 0);
    // Index 15 is the step from star 15 to 16. Its coins and items are handed over in full and the
    // pet is at level 120, so the missing title is the reason left for the refusal.
    setCoins(g.stars.at(15).coins);
    for (const gamedata::ItemCost& cost : g.stars.at(15).items)
        give(cost.templateId, cost.quantity);
    EXPECT_EQ(codeOf(call("pet.star", "\"petId\":" + std::to_string(rank7) + ",\"expectedStarLevel\":15")),
              "PET_STAR_TITLE_REQUIRED");
    // A rank-5 pet tops out at 15 stars whatever its title.
    const int64_t rank5 = addPet(51122);
    // The same 15 stars and title 1 that leave the path open for the rank 7 pet above. Only the
    // rank differs, so the top shown here comes from the rank. This pet is the fifth in the
    // profile, index 4.
    setPet(rank5, 120, 0, 15, 0, 1);
    EXPECT_TRUE(jsonBool(profileText(), "/pets/4/info/starUpgrade/isMaxLevel"));
}

TEST_F(GrowthRules, FormationAndFates)
{
    // Level 50: five battle slots and the first support slot.
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE characters SET level = 50 WHERE id = ?1", characterId);
    });
    // The battle and support texts are comma-separated ids that are put between the brackets of a
    // JSON array, so an empty text is an empty list. An empty code stands for an accepted save.
    struct Case {
        std::string battle, support;
        const char* code;
    };
    // The accepted row has to stay last, because the formation read after the loop is the one it
    // saved.
    const Case cases[] = {
        {pet(0) + "," + pet(1) + "," + pet(2) + ",1,2,3", "", "PET_FORMATION_SLOT_LOCKED"}, // five battle slots
        {pet(0), pet(0), "PET_FORMATION_DUPLICATE"},
        {pet(0), "999999", "PET_NOT_FOUND"},
        {"0", "", "INVALID_PAYLOAD"},
        {pet(2) + "," + pet(0), pet(1), ""},
    };
    for (const Case& c : cases) {
        auto saved =
            call("pet.formation.save", "\"battlePetIds\":[" + c.battle + "],\"supportPetIds\":[" + c.support + "]");
        EXPECT_EQ(codeOf(saved), c.code) << c.battle << " / " << c.support;
    }
    const std::string text = profileText();
    // The saved order is kept: the list was sent as the third pet, then the first, so the third
    // pet must stand at position 0.
    EXPECT_EQ(jsonInteger(text, "/activePetId/DanhSachPetBattle/0"), pets[2]);
    EXPECT_EQ(jsonInteger(text, "/activePetId/DanhSachPetSupport/0"), pets[1]);

    // Fate 1 of the first starting pet asks for the second, which every character has collected.
    setCoins(10000);
    ASSERT_EQ(call("pet.fate.activate", "\"petId\":" + pet(0) + ",\"fateId\":1").status, 200);
    EXPECT_EQ(coins(), 10000 - developmentData().growth.fate(1)->coinCost);
    EXPECT_EQ(profileValue("/pets/0/info/activatedFateIds/0"), 1);
    // Repeating the activation is told apart from asking for a fate that the pet does not have,
    // which the next line tries.
    EXPECT_EQ(codeOf(call("pet.fate.activate", "\"petId\":" + pet(0) + ",\"fateId\":1")), "PET_FATE_ALREADY_ACTIVE");
    EXPECT_EQ(codeOf(call("pet.fate.activate", "\"petId\":" + pet(0) + ",\"fateId\":2")), "PET_FATE_NOT_FOUND");
    const int64_t strong = write([&](server::db::Transaction& tx) {
        tx.exec("INSERT INTO pets (character_id, template_id, level, created_at) VALUES (?1, 51230, 1, 0)",
                characterId);
        return tx.lastInsertId();
    });
    EXPECT_EQ(codeOf(call("pet.fate.activate", "\"petId\":" + std::to_string(strong) + ",\"fateId\":5")),
              "PET_FATE_REQUIREMENTS_NOT_MET");
}

TEST_F(GrowthRules, FormationSlotsOpenByLevelAndTemplatesRepeatOnlyAcrossLists)
{
    // Two more pets of the first starting pet's template, and one of another.
    const auto addPet = [&](int32_t templateId) {
        return std::to_string(write([&](server::db::Transaction& tx) {
            tx.exec("INSERT INTO pets (character_id, template_id, level, created_at) VALUES (?1, ?2, 1, 0)",
                    characterId, templateId);
            return tx.lastInsertId();
        }));
    };
    // The template is read from the profile instead of being written out, so the twins match the
    // first pet whatever the start set gives.
    const int32_t firstTemplate = static_cast<int32_t>(profileValue("/pets/0/petTemplateId"));
    const std::string twin = addPet(firstTemplate);
    const std::string twin2 = addPet(firstTemplate);
    const std::string other = addPet(51230);
    const auto setLevel = [&](int level) {
        write([&](server::db::Transaction& tx) {
            return tx.exec("UPDATE characters SET level = ?2 WHERE id = ?1", characterId, level);
        });
    };
    struct Case {
        int level;
        std::string battle, support;
        const char* code;
    };
    // The rows come in pairs around a border. Three battle pets are refused at level 7 and
    // accepted at 8; a support pet is refused at 49 and accepted at 50. Two pets of one template
    // may not share a list but may stand in different lists, while one and the same pet may not be
    // in both, which has its own code.
    const Case cases[] = {
        {3, pet(0) + "," + pet(1), "", ""}, // levels 1 and 3 open two battle slots
        {7, pet(0) + "," + pet(1) + "," + pet(2), "", "PET_FORMATION_SLOT_LOCKED"},
        {8, pet(0) + "," + pet(1) + "," + pet(2), "", ""},
        {25, pet(0) + "," + pet(1) + "," + pet(2) + "," + other + "," + twin2, "", "PET_FORMATION_DUPLICATE_TEMPLATE"},
        {25, pet(1) + "," + pet(2) + "," + other + "," + twin, "", ""},
        {49, pet(1), pet(0), "PET_FORMATION_SLOT_LOCKED"}, // support opens at 50
        {50, pet(0), twin, ""}, // one template may lead and support
        {70, pet(1), twin + "," + twin2, "PET_FORMATION_DUPLICATE_TEMPLATE"},
        {70, pet(1), twin + "," + other, ""},
        {120, pet(1), pet(1), "PET_FORMATION_DUPLICATE"},
    };
    for (const Case& c : cases) {
        setLevel(c.level);
        auto saved =
            call("pet.formation.save", "\"battlePetIds\":[" + c.battle + "],\"supportPetIds\":[" + c.support + "]");
        EXPECT_EQ(codeOf(saved), c.code) << c.level << ": " << c.battle << " / " << c.support;
    }
    const std::string text = profileText();
    // The last row was refused, so the formation is still that of the row before it: the second
    // pet in battle, and the twin and the rank 7 pet in support. Support position 1 is therefore
    // the rank 7 pet, and a refused save has changed nothing.
    EXPECT_EQ(jsonInteger(text, "/activePetId/DanhSachPetBattle/0"), pets[1]);
    EXPECT_EQ(jsonInteger(text, "/activePetId/DanhSachPetSupport/1"), std::stoll(other));
}

TEST_F(GrowthRules, FragmentsSummonTheirPetByRank)
{
    struct Case {
        int32_t pet;
        int64_t needed;
    };
    const Case cases[] = {{51230, 50}, {42119, 30}, {51122, 20}, {31110, 10}};
    EXPECT_EQ(count(3111000), 10) << "the start set holds enough to summon one pet";
    for (const Case& c : cases) {
        // A fragment's template id is the pet's id times 100, so pet 51230 has fragment 5123000.
        // The loop over the data set at the end checks this for every pet that has fragments.
        const int32_t fragment = c.pet * 100;
        write([&](server::db::Transaction& tx) {
            // The start set already holds fragments of pet 31110. Without clearing them first,
            // that pet would have enough before the shortage is tried.
            return tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = ?2", characterId, fragment);
        });
        give(fragment, c.needed - 1);
        EXPECT_EQ(codeOf(call("pet.fragment.summon", "\"petTemplateId\":" + std::to_string(c.pet))),
                  "INSUFFICIENT_PET_FRAGMENTS")
            << c.pet;
        // The last fragment arrives as a row of its own beside the first stack, for pet 51230 as
        // 49 + 1. The summon must therefore add up the rows, and the count of 0 afterwards shows
        // that both were used.
        give(fragment, 1);
        auto summoned = call("pet.fragment.summon", "\"petTemplateId\":" + std::to_string(c.pet));
        ASSERT_EQ(summoned.status, 200) << c.pet << summoned.body;
        EXPECT_EQ(jsonInteger(summoned.body, "/fragmentsConsumed"), c.needed);
        EXPECT_EQ(jsonInteger(summoned.body, "/pet/petTemplateId"), c.pet);
        EXPECT_EQ(count(fragment), 0);
    }
    // Every pet of the four ranks has its fragment and need; the others have none.
    const std::map<int32_t, int32_t> needByRank = {{7, 50}, {6, 30}, {5, 20}, {4, 10}};
    int withFragments = 0;
    // Goes through the whole data set. A pet of a rank outside the table must have a need of 0, so
    // a new rank with fragments has to be entered in needByRank as well.
    for (const auto& [id, pet] : developmentData().pets) {
        const auto need = needByRank.find(pet.rankId);
        EXPECT_EQ(pet.fragmentsToSummon, need == needByRank.end() ? 0 : need->second) << id;
        if (need != needByRank.end()) {
            EXPECT_EQ(pet.fragmentTemplateId, id * 100) << id;
            ++withFragments;
        }
    }
    // Guards against the loop passing because hardly any pet matched. Adding or removing a pet of
    // ranks 4 to 7 changes this number.
    EXPECT_EQ(withFragments, 93);
    EXPECT_EQ(codeOf(call("pet.fragment.summon", "\"petTemplateId\":11102")), "PET_FRAGMENT_EXCHANGE_UNSUPPORTED");
}

TEST_F(GrowthRules, EquipmentIsWornMovedAndTakenOff)
{
    const int64_t sword = jsonInteger(profileText(), "/pets/0/itemBody/0/itemId");
    const int64_t armour = jsonInteger(profileText(), "/pets/0/itemBody/1/itemId");
    // The expected pet id is the wearer the client believes in, with 0 for the bag. The server
    // compares it with the real wearer, so that a request based on an outdated screen is refused
    // and does not take a piece from another pet.
    auto equip = [&](const std::string& petId, int slot, int templateId, int64_t itemId, int64_t expectedPetId,
                     const char* mode) {
        return call("pet.equipment.equip",
                    "\"petId\":" + petId + ",\"slot\":" + std::to_string(slot) +
                        ",\"templateId\":" + std::to_string(templateId) + ",\"itemId\":" + std::to_string(itemId) +
                        ",\"expectedPetId\":" + std::to_string(expectedPetId) + ",\"mode\":\"" + mode +
                        "\",\"expectedLevel\":0");
    };
    const int64_t attackBefore = petInfo(0, "attack");
    ASSERT_EQ(equip(pet(0), 2, 1201, armour, pets[0], "remove").status, 200);
    EXPECT_EQ(wearer(armour), 0);
    // Stale: the client thinks another pet wears it.
    EXPECT_EQ(codeOf(equip(pet(1), 2, 1201, armour, pets[0], "single")), "EQUIPMENT_CHANGED");
    // The expected wearer is right this time, 0 for the bag, and only the slot is wrong: the
    // armour belongs in slot 2.
    EXPECT_EQ(codeOf(equip(pet(1), 3, 1201, armour, 0, "single")), "INVALID_SLOT");
    ASSERT_EQ(equip(pet(1), 2, 1201, armour, 0, "single").status, 200);
    EXPECT_EQ(wearer(armour), pets[1]);
    // From one pet to another.
    ASSERT_EQ(equip(pet(0), 2, 1201, armour, pets[1], "single").status, 200);
    EXPECT_EQ(wearer(armour), pets[0]);
    EXPECT_EQ(profileValue("/pets/1/itemBody/0/itemId"), -1) << "the second pet wears nothing now";
    // A better sword in the bag takes the place of the worn one only when asked.
    const int64_t better = giveOne(3101);
    // The modes that handle all pieces at once need only the pet; slot, template, item and
    // expected wearer are sent as 0.
    ASSERT_EQ(equip(pet(0), 0, 0, 0, 0, "removeAll").status, 200);
    EXPECT_EQ(wearer(sword), 0);
    EXPECT_LT(petInfo(0, "attack"), attackBefore);
    setPet(pets[0], 10, 0, 0, 0, 0);
    ASSERT_EQ(equip(pet(0), 0, 0, 0, 0, "equipAll").status, 200);
    // Three pieces lie in the bag and two of them fit the sword's slot. The new one is chosen, the
    // old sword stays in the bag, and the armour returns because nothing competes for its slot.
    EXPECT_EQ(wearer(better), pets[0]) << "the strongest piece of the slot";
    EXPECT_EQ(wearer(armour), pets[0]);
    EXPECT_EQ(wearer(sword), 0);
    EXPECT_EQ(profileValue("/inventories/0/items/2/petId"), pets[0]) << "the bag lists who wears what";
}

TEST_F(GrowthRules, UpgradesGemsEnchantingAndSales)
{
    const int64_t armour = jsonInteger(profileText(), "/pets/0/itemBody/1/itemId");
    const std::string piece = "\"templateId\":1201,\"itemId\":" + std::to_string(armour);
    auto mode = [&](const std::string& members) { return call("pet.equipment.equip", members); };

    // Upgrades cost the level times the data set's price, up to the character's level (3).
    setCoins(100000);
    const auto upgrade = [&](int expected, const char* name) {
        return mode("\"petId\":0,\"slot\":0," + piece + ",\"expectedPetId\":0,\"mode\":\"" + name +
                    "\",\"expectedLevel\":" + std::to_string(expected));
    };
    EXPECT_EQ(codeOf(upgrade(2, "upgrade")), "EQUIPMENT_CHANGED");
    // The automatic mode goes on until the character's level stops it: from 1 to 2 for one price
    // unit, from 2 to 3 for two, three units together. The single upgrade after it is refused at
    // level 3.
    ASSERT_EQ(upgrade(1, "upgradeAuto").status, 200);
    EXPECT_EQ(coins(), 100000 - developmentData().growth.upgradeCoinsPerLevel * (1 + 2));
    EXPECT_EQ(codeOf(upgrade(3, "upgrade")), "LEVEL_LIMIT");
    // A character above 120 still stops its pieces at 120.
    setCoins(100000000);
    // Character level 130 would allow more, so the fixed cap of 120 is what stops the piece.
    // Starting at 119 lets the automatic mode take exactly one step, and the coins set above are
    // far more than that needs.
    write([&](server::db::Transaction& tx) {
        tx.exec("UPDATE characters SET level = 130 WHERE id = ?1", characterId);
        return tx.exec("UPDATE items SET level = 119 WHERE id = ?1", armour);
    });
    ASSERT_EQ(upgrade(119, "upgradeAuto").status, 200);
    EXPECT_EQ(codeOf(upgrade(120, "upgrade")), "LEVEL_LIMIT");
    // Both levels go back to 3, because the socket refusals below count on the second socket still
    // being closed.
    write([&](server::db::Transaction& tx) {
        tx.exec("UPDATE characters SET level = 3 WHERE id = ?1", characterId);
        return tx.exec("UPDATE items SET level = 3 WHERE id = ?1", armour);
    });

    // A gem of a stat the slot allows, into an open socket (counted from 1), for the gem's diamonds;
    // out again for the socket's diamonds.
    const std::string pet0 = pet(0);
    const auto gem = [&](const char* name, int socket, int gemId) {
        return mode("\"petId\":0,\"slot\":0," + piece + ",\"expectedPetId\":" + pet0 + ",\"mode\":\"" + name +
                    "\",\"expectedLevel\":0,\"socketIndex\":" + std::to_string(socket) +
                    ",\"gemTemplateId\":" + std::to_string(gemId));
    };
    give(6201, 1);
    const int64_t gemPrice = developmentData().item(6101)->socketDiamonds;
    ASSERT_GT(gemPrice, 0);
    {
        rapidjson::Document profile;
        profile.Parse(profileText().c_str());
        // Starts at -1, which no price equals, so a gem that is not found in the bag fails the
        // comparison below.
        int64_t shown = -1;
        for (const auto& bag : profile["inventories"].GetArray())
            if (std::string(bag["type"].GetString()) == "gem")
                for (const auto& item : bag["items"].GetArray())
                    if (item["templateId"].GetInt() == 6101)
                        shown = item["socketCost"].GetInt64();
        EXPECT_EQ(shown, gemPrice) << "the bag shows each gem's price";
    }
    EXPECT_EQ(codeOf(gem("socket", 1, 6201)), "GEM_NOT_ALLOWED") << "attack gems go on weapons";
    EXPECT_EQ(codeOf(gem("socket", 2, 6101)), "INVALID_SOCKET") << "the second socket opens at level 10";
    EXPECT_EQ(codeOf(gem("socket", 0, 6101)), "INVALID_SOCKET") << "sockets count from 1";
    // One diamond short of the price, the tightest case that must still be refused.
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE characters SET diamonds = ?2 WHERE id = ?1", characterId, gemPrice - 1);
    });
    EXPECT_EQ(codeOf(gem("socket", 1, 6101)), "INSUFFICIENT_DIAMONDS");
    EXPECT_EQ(count(6101), 2) << "a refused socketing keeps the gem";
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE characters SET diamonds = 1000 WHERE id = ?1", characterId);
    });
    const int64_t hpBefore = petInfo(0, "hp");
    const int64_t coinsBeforeGems = coins();
    ASSERT_EQ(gem("socket", 1, 6101).status, 200);
    // The gem adds its value to the stats of the pet that wears the piece, so the effect is read
    // from the pet and not from the item.
    EXPECT_EQ(petInfo(0, "hp"), hpBefore + developmentData().item(6101)->gemValue);
    EXPECT_EQ(count(6101), 1);
    EXPECT_EQ(diamonds(), 1000 - gemPrice);
    EXPECT_EQ(profileValue("/pets/0/itemBody/1/itemId"), armour);
    EXPECT_EQ(codeOf(gem("socket", 1, 6101)), "GEM_SLOT_OCCUPIED");
    // The client names the gem it believes to be in the socket. Another gem's id is refused, so an
    // outdated screen cannot take out a gem the player did not mean.
    EXPECT_EQ(codeOf(gem("unsocket", 1, 6102)), "GEM_CHANGED");
    ASSERT_EQ(gem("unsocket", 1, 6101).status, 200);
    EXPECT_EQ(count(6101), 2);
    // Both fees add up: the gem's own price for putting it in, and the fixed fee for taking it
    // out. The refused attempts in between have cost nothing.
    EXPECT_EQ(diamonds(), 1000 - gemPrice - developmentData().growth.gemSockets.unsocketDiamonds);
    EXPECT_EQ(coins(), coinsBeforeGems) << "gems cost diamonds, not coins";

    // Ten stones of 10 experience fill enchant level 0 (100) and cost the experience's coins.
    give(1084, 12);
    // Sends the enchant level and experience the client last saw. The materials are JSON objects
    // joined by commas and go between the brackets as they are; an empty text sends an empty list.
    const auto enchant = [&](int level, int exp, const std::string& materials) {
        return mode("\"petId\":0,\"slot\":0," + piece + ",\"expectedPetId\":" + pet0 +
                    ",\"mode\":\"enchant\",\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":0,"
                    "\"expectedNangSao\":" +
                    std::to_string(level) + ",\"expectedExp\":" + std::to_string(exp) +
                    ",\"activationItemId\":0,\"materials\":[" + materials + "]");
    };
    EXPECT_EQ(codeOf(enchant(0, 0, "")), "ENCHANT_MATERIAL_REQUIRED");
    EXPECT_EQ(codeOf(enchant(0, 0, "{\"bagType\":\"props\",\"itemId\":0,\"templateId\":1084,\"quantity\":13}")),
              "NOT_ENOUGH_ENCHANT_MATERIAL");
    const int64_t beforeEnchant = coins();
    // The material is named by template with item id 0, not by a certain stack. Ten stones of 10
    // give the 100 experience that level 0 needs; the price is those 100 times the coin rate, and
    // 12 - 10 = 2 stones remain.
    ASSERT_EQ(enchant(0, 0, "{\"bagType\":\"props\",\"itemId\":0,\"templateId\":1084,\"quantity\":10}").status, 200);
    EXPECT_EQ(profileValue("/inventories/0/items/1/nangSao"), 1);
    EXPECT_EQ(coins(), beforeEnchant - 100 * developmentData().growth.enchant.coinPerExp);
    EXPECT_EQ(count(1084), 2);
    // The piece is at enchant level 1 by now, so the expected 0 is stale. Two stones are still
    // held, which rules out a shortage as the reason.
    EXPECT_EQ(codeOf(enchant(0, 0, "{\"bagType\":\"props\",\"itemId\":0,\"templateId\":1084,\"quantity\":1}")),
              "EQUIPMENT_CHANGED");

    // A worn piece is not for sale; one in the bag is, with its gems back in the bag.
    const std::string sale = "\"petId\":0,\"slot\":0,\"templateId\":0,\"itemId\":0,\"expectedPetId\":0,"
                             "\"mode\":\"sellEquipment\",\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":0,"
                             "\"expectedNangSao\":0,\"expectedExp\":0,\"activationItemId\":0,\"materials\":";
    // The armour is still worn, so it does not count as a piece to sell. The sale text ends right
    // after the "materials" key, and each call appends its own array and the closing bracket.
    EXPECT_EQ(codeOf(mode(sale + "[{\"bagType\":\"equipment\",\"itemId\":" + std::to_string(armour) +
                          ",\"templateId\":1201,\"quantity\":1}]")),
              "EQUIPMENT_SALE_CHANGED");
    // Each piece fetches a thousand coins a rank, as the sale confirmation promises.
    const int64_t spare = giveOne(3101);
    const int64_t helmet = giveOne(3301);
    const int64_t beforeSale = coins();
    ASSERT_EQ(mode(sale + "[{\"bagType\":\"equipment\",\"itemId\":" + std::to_string(spare) +
                   ",\"templateId\":3101,\"quantity\":1},{\"bagType\":\"equipment\",\"itemId\":" +
                   std::to_string(helmet) + ",\"templateId\":3301,\"quantity\":1}]")
                  .status,
              200);
    // Two pieces in one sale are priced one by one and added: a thousand times the sum of both
    // ranks.
    EXPECT_EQ(coins(), beforeSale + 1000 * (developmentData().item(3101)->rankId + developmentData().item(3301)->rankId));
    EXPECT_EQ(count(3101), 0);
    EXPECT_EQ(count(3301), 0);
    EXPECT_EQ(codeOf(mode(sale + "[{\"bagType\":\"equipment\",\"itemId\":" + std::to_string(spare) +
                          ",\"templateId\":3101,\"quantity\":1}]")),
              "EQUIPMENT_SALE_CHANGED")
        << "sold already";
}

TEST_F(GrowthRules, TreasuresAreTrainedAndLevelledUp)
{
    const int64_t charm = jsonInteger(profileText(), "/inventories/5/items/0/id");
    ASSERT_EQ(jsonInteger(profileText(), "/inventories/5/items/0/templateId"), 3708);
    const gamedata::TreasureTrainingRules& rules = developmentData().growth.treasureTraining;
    // The level and experience are what the client believes in, and attempts is the most it wants
    // to make. The id of a copy is sent as 0 throughout this test, since neither training nor
    // levelling up is given one.
    const auto train = [&](const char* name, int level, int64_t exp, int attempts, int64_t copy) {
        return call("pet.equipment.equip",
                    "\"petId\":0,\"slot\":0,\"templateId\":3708,\"itemId\":" + std::to_string(charm) +
                        ",\"expectedPetId\":0,\"mode\":\"" + name + "\",\"expectedLevel\":0,\"expectedNangSao\":" +
                        std::to_string(level) + ",\"expectedExp\":" + std::to_string(exp) +
                        ",\"activationItemId\":" + std::to_string(copy) + ",\"attempts\":" + std::to_string(attempts));
    };
    setCoins(100000);
    EXPECT_EQ(codeOf(train("treasureTrain", 0, 0, 5, 0)), "NOT_ENOUGH_TRAINING_MATERIAL");
    give(rules.materialTemplateId, 10);
    EXPECT_EQ(codeOf(train("treasureTrainLevelUp", 0, 0, 0, 0)), "TREASURE_TRAINING_EXP_REQUIRED");
    // Ten attempts asked, five needed to fill the level: five made and paid.
    ASSERT_EQ(train("treasureTrain", 0, 0, 10, 0).status, 200);
    EXPECT_EQ(count(rules.materialTemplateId), 5);
    EXPECT_EQ(coins(), 100000 - 5 * rules.coinPerAttempt);
    // With 100 experience the level is full, so more training is refused until the separate
    // level-up request has been made.
    EXPECT_EQ(codeOf(train("treasureTrain", 0, 100, 1, 0)), "TREASURE_TRAINING_READY");
    ASSERT_EQ(train("treasureTrainLevelUp", 0, 100, 0, 0).status, 200);
    EXPECT_EQ(jsonInteger(profileText(), "/inventories/5/items/0/nangSao"), 1);
}

TEST_F(GrowthRules, BagItemsAreUsedAndSold)
{
    // The expected quantity is what the client believes the bag holds; it is separate from the
    // quantity to use. Extra carries more members and must begin with its own comma.
    const auto use = [&](int templateId, int quantity, int expected, const std::string& extra = "") {
        return call("item.use",
                    "\"itemTemplateId\":" + std::to_string(templateId) + ",\"quantity\":" + std::to_string(quantity) +
                        ",\"expectedQuantity\":" + std::to_string(expected) + ",\"mode\":\"use\"" + extra);
    };
    server.admin().setClock(1767225600000, true); // before the character was made: nothing regenerates
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE characters SET stamina = 10 WHERE id = ?1", characterId);
    });
    EXPECT_EQ(codeOf(use(1012, 1, 2)), "ITEM_QUANTITY_CHANGED") << "the bag holds 3";
    // Here the belief is right, 3, and the wish is too large, 4, so the answer is about the amount
    // and not about a changed bag.
    EXPECT_EQ(codeOf(use(1012, 4, 3)), "ITEM_QUANTITY_NOT_ENOUGH");
    auto used = use(1012, 2, 3);
    ASSERT_EQ(used.status, 200) << used.body;
    EXPECT_EQ(jsonInteger(used.body, "/usedItems"), 2);
    EXPECT_EQ(jsonInteger(used.body, "/rewards/0/quantity"), 2 * developmentData().item(1012)->use->amount);
    // The stamina was set to 10 and the clock keeps it from regenerating, so the sum must be
    // exact: 10 plus two items' worth.
    EXPECT_EQ(profileValue("/staminaCurrent"), 10 + 2 * developmentData().item(1012)->use->amount);
    EXPECT_EQ(count(1012), 1);

    give(1040, 2);
    // The refusals use up nothing, which is why the expected quantity is still 2 in the accepted
    // request after them.
    EXPECT_EQ(codeOf(use(1040, 1, 2)), "ITEM_CHOICE_REQUIRED");
    EXPECT_EQ(codeOf(use(1040, 1, 2, ",\"choiceTemplateId\":1101")), "INVALID_ITEM_CHOICE");
    ASSERT_EQ(use(1040, 1, 2, ",\"choiceTemplateId\":3201").status, 200);
    EXPECT_EQ(count(3201), 1);
    EXPECT_EQ(codeOf(use(1055, 1, 5)), "ITEM_USE_NO_EFFECT");

    const int64_t roses = jsonInteger(profileText(), "/inventories/4/items/2/id");
    // Makes sure that the place read above really holds item 1055. If the start set changes its
    // order, the test stops here instead of selling something else.
    ASSERT_EQ(jsonInteger(profileText(), "/inventories/4/items/2/templateId"), 1055);
    const auto sell = [&](int quantity, int expected) {
        return call("item.sell",
                    "\"bagType\":\"props\",\"itemTemplateId\":1055,\"itemId\":" + std::to_string(roses) +
                        ",\"quantity\":" + std::to_string(quantity) +
                        ",\"expectedQuantity\":" + std::to_string(expected));
    };
    const int64_t before = coins();
    EXPECT_EQ(codeOf(sell(2, 6)), "ITEM_QUANTITY_NOT_ENOUGH") << "the client believes in more than the bag holds";
    ASSERT_EQ(sell(2, 5).status, 200);
    EXPECT_EQ(coins(), before + 2 * developmentData().item(1055)->sellPrice);
    EXPECT_EQ(count(1055), 3);
    // The item, its row and the quantities are all correct, three being left after the sale. Only
    // the bag's name is wrong, and that alone must refuse the sale.
    EXPECT_EQ(codeOf(call("item.sell",
                          "\"bagType\":\"gem\",\"itemTemplateId\":1055,\"itemId\":" + std::to_string(roses) +
                              ",\"quantity\":1,\"expectedQuantity\":3")),
              "INVALID_INVENTORY");
}

TEST_F(GrowthRules, ResetsGiveBackWhatTheLevelsTook)
{
    const gamedata::Growth& g = developmentData().growth;
    // Level 5 with 30 experience has taken 50 + 75 + 100 + 125 + 30 = 380: back as the largest potions
    // that fit, 200 + 100 + 60.
    setPet(pets[0], 5, 1, 0, 0, 0);
    // Set apart from the pet's levels because setPet() leaves the experience alone. The potions
    // return 360 of the 380; the rest of 20 is less than the smallest potion of 30 and is not
    // given back.
    write([&](server::db::Transaction& tx) { return tx.exec("UPDATE pets SET exp = 30 WHERE id = ?1", pets[0]); });
    const std::string target = "\"kind\":\"pet\",\"instanceId\":" + pet(0) + ",\"templateId\":11102";
    auto preview = call("refresh.preview", target);
    ASSERT_EQ(preview.status, 200) << preview.body;
    rapidjson::Document doc;
    doc.Parse(preview.body.c_str());
    const std::string token = doc["preview"]["token"].GetString();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(doc["preview"]["diamondCost"].GetInt64(), g.resetDiamonds.at("pet"));
    EXPECT_TRUE(doc["preview"]["canReset"].GetBool());
    // Keyed by type and template, as in "Item:1014", so the comparison does not depend on the
    // order of the rewards. Comparing whole maps also catches a reward that should not be there.
    std::map<std::string, int64_t> returns;
    for (const auto& r : doc["preview"]["rewards"].GetArray()) {
        EXPECT_GT(r["templateId"].GetInt(), 0);
        returns[std::string(r["rewardType"].GetString()) + ":" + std::to_string(r["templateId"].GetInt())] =
            r["quantity"].GetInt64();
    }
    const std::map<std::string, int64_t> expected = {
        {"Item:1803", 1}, {"Item:1014", 1}, {"Item:1802", 1}, {"Item:1081", g.ascension[0].items[0].quantity}, {"Coin:2", g.ascension[0].coins}};
    EXPECT_EQ(returns, expected);

    // A pet that changed since the preview is not reset with it.
    write([&](server::db::Transaction& tx) { return tx.exec("UPDATE pets SET exp = 31 WHERE id = ?1", pets[0]); });
    EXPECT_EQ(codeOf(call("refresh.execute", target + ",\"previewToken\":\"" + token + "\"")),
              "REFRESH_PREVIEW_CHANGED");
    // With the experience back at 30 the old token is accepted again, so it stands for the pet's
    // state and was not used up by the refused attempt.
    write([&](server::db::Transaction& tx) { return tx.exec("UPDATE pets SET exp = 30 WHERE id = ?1", pets[0]); });
    const int64_t diamondsBefore = diamonds();
    const int64_t coinsBefore = coins();
    auto reset = call("refresh.execute", target + ",\"previewToken\":\"" + token + "\"");
    ASSERT_EQ(reset.status, 200) << reset.body;
    EXPECT_EQ(petInfo(0, "level"), 1);
    EXPECT_EQ(petInfo(0, "ascensionLevel"), 0);
    EXPECT_EQ(diamonds(), diamondsBefore - g.resetDiamonds.at("pet"));
    EXPECT_EQ(coins(), coinsBefore + g.ascension[0].coins);
    EXPECT_EQ(count(1014), 11);
    EXPECT_EQ(count(1803), 1);
    EXPECT_EQ(count(1081), g.ascension[0].items[0].quantity);
    // The pet is back at level 1 with nothing to return, so the same request cannot pay out a
    // second time.
    EXPECT_EQ(codeOf(call("refresh.execute", target + ",\"previewToken\":\"" + token + "\"")), "REFRESH_ALREADY_BASE");

    // A piece gives back its upgrade coins.
    const int64_t armour = jsonInteger(profileText(), "/pets/0/itemBody/1/itemId");
    write([&](server::db::Transaction& tx) { return tx.exec("UPDATE items SET level = 3 WHERE id = ?1", armour); });
    const std::string piece =
        "\"kind\":\"equipment\",\"instanceId\":" + std::to_string(armour) + ",\"templateId\":1201";
    // Reuses the document, which throws away the values read before. The token survives because it
    // was copied into a string of its own.
    doc.Parse(call("refresh.preview", piece).body.c_str());
    // Checked first because RapidJSON asserts when a missing member is read with the bracket
    // operator.
    ASSERT_TRUE(doc.HasMember("preview"));
    ASSERT_EQ(doc["preview"]["rewards"].Size(), 1u);
    EXPECT_EQ(doc["preview"]["rewards"][0]["quantity"].GetInt64(), g.upgradeCoinsPerLevel * (1 + 2));
    EXPECT_EQ(codeOf(call("refresh.preview",
                          "\"kind\":\"treasure\",\"instanceId\":" + std::to_string(armour) + ",\"templateId\":1201")),
              "ITEM_NOT_FOUND")
        << "a piece of equipment is not a treasure";
}

TEST_F(GrowthRules, RefillsAndStorageCostTheirPrices)
{
    const gamedata::ResourcePurchase& stamina = developmentData().growth.resourcePurchases.at("Stamina");
    server.admin().setClock(1767225600000, true); // a players' day begins at 07:00 UTC
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE characters SET diamonds = 100000 WHERE id = ?1", characterId);
    });
    const int64_t staminaBefore = profileValue("/staminaCurrent");
    // Buys exactly as often as a day allows, so the next purchase is the first one too many. There
    // are plenty of diamonds, which leaves the limit as the reason for its refusal.
    for (int i = 0; i < stamina.dailyLimit; ++i)
        ASSERT_EQ(call("character.resource.purchase", "\"resource\":\"Stamina\"").status, 200);
    EXPECT_EQ(codeOf(call("character.resource.purchase", "\"resource\":\"Stamina\"")),
              "RESOURCE_PURCHASE_LIMIT_REACHED");
    EXPECT_EQ(profileValue("/staminaCurrent"), staminaBefore + stamina.dailyLimit * stamina.amount);
    EXPECT_EQ(profileValue("/staminaPurchasesUsed"), stamina.dailyLimit);
    // Each resource counts its own purchases: buying stamina does not use up those of the other
    // one.
    EXPECT_EQ(profileValue("/willPurchasesUsed"), 0);
    EXPECT_EQ(diamonds(), 100000 - stamina.dailyLimit * stamina.diamondCost);
    // A full 24 hours passes the start of the players' day once, whatever the hour was, so the
    // counter must be back at 0.
    server.admin().advanceClock(24LL * 3600 * 1000);
    EXPECT_EQ(profileValue("/staminaPurchasesUsed"), 0) << "a new day";
    EXPECT_EQ(codeOf(call("character.resource.purchase", "\"resource\":\"Gold\"")), "INVALID_PAYLOAD");

    // The pet storage: +10 for ((slots - 41) / 10 + 1) * 100 diamonds.
    const int64_t before = diamonds();
    // The formula divides whole numbers: at 50 slots (50 - 41) / 10 is 0, so the price is 1 * 100;
    // at 60 it is 19 / 10 = 1, so 2 * 100. Both together are the 300 checked below.
    ASSERT_EQ(call("storage.expand", "\"storageType\":\"pet\"").status, 200);
    EXPECT_EQ(profileValue("/maxPet"), 60);
    ASSERT_EQ(call("storage.expand", "\"storageType\":\"pet\"").status, 200);
    EXPECT_EQ(diamonds(), before - 100 - 200);
    ASSERT_EQ(call("storage.expand", "\"storageType\":\"treasure\"").status, 200);
    EXPECT_EQ(profileValue("/inventories/5/maxSlots"), 60);
    EXPECT_EQ(codeOf(call("storage.expand", "\"storageType\":\"attic\"")), "INVALID_STORAGE_TYPE");
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE characters SET diamonds = 0 WHERE id = ?1", characterId);
    });
    EXPECT_EQ(codeOf(call("storage.expand", "\"storageType\":\"pet\"")), "INSUFFICIENT_DIAMONDS");
}

TEST_F(GrowthRules, ABagExpansionCostsWhatTheBagShows)
{
    // 100 diamonds up to 100 slots, then a step more for every ten begun.
    const std::pair<int64_t, int64_t> prices[] = {{0, 100}, {50, 100}, {100, 100}, {101, 200},
                                                  {110, 200}, {111, 300}, {121, 400}};
    for (const auto& row : prices) {
        const int64_t slots = row.first, price = row.second; // a lambda may not capture a binding
        // Diamonds and slots are set anew for each row, so neither the price paid nor the slots
        // gained in one row reach the next. For 101 slots one ten has begun above 100, which gives
        // 200; for 121 three have begun, which gives 400.
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET diamonds = 100000 WHERE id = ?1", characterId);
            return tx.exec("UPDATE bags SET max_slots = ?2 WHERE character_id = ?1 AND bag = 'props'", characterId,
                           slots);
        });
        ASSERT_EQ(call("storage.expand", "\"storageType\":\"props\"").status, 200) << slots;
        EXPECT_EQ(diamonds(), 100000 - price) << slots;
    }
}

TEST_F(GrowthRules, APetStorageExpansionCostsWhatThePetScreenShows)
{
    // 100 diamonds up to 50 pets, then a step more for every ten begun.
    const std::pair<int64_t, int64_t> prices[] = {{40, 100}, {50, 100}, {51, 200}, {55, 200}, {60, 200},
                                                  {61, 300}, {70, 300}, {71, 400}};
    for (const auto& row : prices) {
        const int64_t slots = row.first, price = row.second;
        // Each row starts from its own storage size, so the ten slots gained before do not count.
        // The rows sit on both sides of each border: 50 still costs 100 and 51 costs 200, 60 costs
        // 200 and 61 costs 300, 70 costs 300 and 71 costs 400.
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET diamonds = 100000 WHERE id = ?1", characterId);
            return tx.exec("UPDATE characters SET max_pet = ?2 WHERE id = ?1", characterId, slots);
        });
        ASSERT_EQ(call("storage.expand", "\"storageType\":\"pet\"").status, 200) << slots;
        EXPECT_EQ(diamonds(), 100000 - price) << slots;
        EXPECT_EQ(profileValue("/maxPet"), slots + 10) << slots;
    }
}

TEST_F(GrowthRules, TheSweepAscendsWhileItCanPayAndItsIdAppliesOnce)
{
    const gamedata::Growth& g = developmentData().growth;
    // The expected level stays 0 in every request of this test; only the request id changes. This
    // is what tells a repeated request from a new one that is out of date.
    const auto sweep = [&](const std::string& id) {
        return call("pet.ascension.sweep",
                    "\"petId\":" + pet(0) + ",\"expectedAscensionLevel\":0,\"clientRequestId\":\"" + id + "\"");
    };
    EXPECT_EQ(codeOf(sweep("s-0")), "VIP_REQUIRED_" + std::to_string(g.sweepVipLevel));
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE characters SET vip_level = 5 WHERE id = ?1", characterId);
    });
    // Enough for the first two steps only.
    setPet(pets[0], 20, 0, 0, 0, 0);
    // Exactly the price of two steps in coins and, on the next line, in items. The sweep has to
    // stop at level 2 and leave 0 coins, and running out counts as success, not as a refusal.
    setCoins(g.ascension[0].coins + g.ascension[1].coins);
    give(1081, g.ascension[0].items[0].quantity + g.ascension[1].items[0].quantity);
    auto first = sweep("s-1");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(jsonInteger(first.body, "/toLevel"), 2);
    EXPECT_EQ(petInfo(0, "ascensionLevel"), 2);
    EXPECT_EQ(coins(), 0);
    // The same id again is the same answer and spends nothing more.
    give(1081, 10);
    setCoins(100000);
    auto again = sweep("s-1");
    // The pet is at 2 and the request still says 0, yet the first answer comes back unchanged. The
    // known id must therefore be recognised before the expected level is compared. Fresh coins and
    // items were added so that a second run could have paid.
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(petInfo(0, "ascensionLevel"), 2);
    EXPECT_EQ(coins(), 100000);
    EXPECT_EQ(codeOf(sweep("s-2")), "PET_ASCENSION_STATE_CHANGED") << "the pet is at 2 now";
}

TEST_F(GrowthRules, EnchantTakesStacksByIdAndQuantityAndChecksItsPrices)
{
    // Two pieces of one template: the first is enchanted, the second is the copy that an
    // activation takes.
    const int64_t sword = giveOne(3101);
    const int64_t copy = giveOne(3101);
    const auto stackOf = [&](int32_t templateId, int64_t quantity) {
        return write([&](server::db::Transaction& tx) {
            tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, 0)",
                    characterId, templateId, quantity);
            return tx.lastInsertId();
        });
    };
    const int64_t fragments = stackOf(310101, 4);
    const int64_t stones = stackOf(1022, 3);
    const auto material = [](const char* bag, int64_t id, int32_t templateId, int quantity) {
        return std::string("{\"bagType\":\"") + bag + "\",\"itemId\":" + std::to_string(id) +
               ",\"templateId\":" + std::to_string(templateId) + ",\"quantity\":" + std::to_string(quantity) + "}";
    };
    // The copy's id is sent in every mode, not just for the activation. This lets the test show
    // that the other modes leave the copy alone.
    const auto enchant = [&](const std::string& mode, int level, int64_t exp, const std::string& materials) {
        return call("pet.equipment.equip",
                    "\"petId\":0,\"slot\":0,\"templateId\":3101,\"itemId\":" + std::to_string(sword) +
                        ",\"expectedPetId\":0,\"mode\":\"" + mode +
                        "\",\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":0,\"expectedNangSao\":" +
                        std::to_string(level) + ",\"expectedExp\":" + std::to_string(exp) +
                        ",\"activationItemId\":" + std::to_string(copy) + ",\"materials\":[" + materials + "]");
    };
    // The piece's columns, -1 once the row is gone.
    const auto column = [&](const std::string& name, int64_t id) -> int64_t {
        return server.server().database().read([&](server::db::Transaction& tx) -> int64_t {
            // Reads the row with the server's own function, so the test sees the piece as the
            // growth rules do. A name that is none of the three below returns the enchant
            // experience.
            const auto row = qarn::server::growth::readItem(tx, id);
            if (!row)
                return -1;
            if (name == "quantity")
                return row->quantity;
            if (name == "enchant_level")
                return row->enchantLevel;
            if (name == "enchant_activated")
                return row->activated ? 1 : 0;
            return row->enchantExp;
        });
    };
    const std::string both = material("fragment", fragments, 310101, 2) + "," + material("props", stones, 1022, 1);

    // Stacks named by id give the quantity sent, never more than they hold.
    setCoins(100000);
    // Five are asked for from a stack of four. The stack must still hold 4 afterwards and not be
    // drained as far as it goes.
    EXPECT_EQ(codeOf(enchant("enchant", 0, 0, material("fragment", fragments, 310101, 5))),
              "NOT_ENOUGH_ENCHANT_MATERIAL");
    EXPECT_EQ(column("quantity", fragments), 4);
    setCoins(0);
    EXPECT_NE(enchant("enchant", 0, 0, both).status, 200) << "the coins are checked";
    EXPECT_EQ(column("quantity", fragments), 4);
    EXPECT_EQ(count(1022), 3) << "nothing is taken from a refused request";
    setCoins(100000);
    ASSERT_EQ(enchant("enchant", 0, 0, both).status, 200);
    const auto& rules = developmentData().growth.enchant;
    // Gives 0 for an item that is not an enchant material. The check that the fragment's value is
    // above 0 keeps the expected sum from being met by a material that counts for nothing.
    const auto expOf = [&](int32_t templateId) {
        for (const auto& m : rules.materials)
            if (m.templateId == templateId)
                return m.exp;
        return int64_t{0};
    };
    // Below the first level's need, so that the piece stays at level 0 with all of it.
    const int64_t exp = 2 * expOf(310101) + expOf(1022);
    ASSERT_GT(expOf(310101), 0);
    ASSERT_LT(exp, rules.expPerLevel);
    EXPECT_EQ(column("enchant_exp", sword), exp);
    EXPECT_EQ(coins(), 100000 - exp * developmentData().growth.enchant.coinPerExp);
    EXPECT_EQ(column("quantity", fragments), 2) << "the rest of the stack stays";
    EXPECT_EQ(count(1022), 2);
    EXPECT_EQ(column("quantity", copy), 1) << "only an activation takes the copy";

    // The instant mode needs VIP 8 and the diamonds, and spends no material.
    EXPECT_EQ(codeOf(enchant("enchantInstant", 0, exp, material("props", stones, 1022, 1))), "VIP_REQUIRED_8");
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE characters SET vip_level = 8, diamonds = 0 WHERE id = ?1", characterId);
    });
    EXPECT_EQ(codeOf(enchant("enchantInstant", 0, exp, material("props", stones, 1022, 1))), "INSUFFICIENT_DIAMONDS");
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE characters SET diamonds = 1000 WHERE id = ?1", characterId);
    });
    ASSERT_EQ(enchant("enchantInstant", 0, exp, material("props", stones, 1022, 1)).status, 200);
    EXPECT_EQ(column("enchant_level", sword), 1);
    EXPECT_EQ(count(1022), 2);
    EXPECT_EQ(column("quantity", copy), 1);

    // The profile carries the table from the current level up.
    rapidjson::Document profile;
    profile.Parse(profileText().c_str());
    // Points into the profile document, which must not be parsed again or go out of scope while
    // the previews are read. It stays null when the sword is not in any bag, and the ASSERT after
    // the loop stops the test then.
    const rapidjson::Value* previews = nullptr;
    for (const auto& bag : profile["inventories"].GetArray())
        for (const auto& item : bag["items"].GetArray())
            if (item["id"].GetInt64() == sword)
                previews = &item["enchantPreviews"];
    ASSERT_NE(previews, nullptr);
    // The piece is at enchant level 1, so the previews run from 2 to the highest level, one entry
    // fewer than there are levels.
    ASSERT_EQ(previews->Size(), static_cast<rapidjson::SizeType>(rules.maxLevel - 1));
    EXPECT_EQ((*previews)[0]["level"].GetInt(), 2);
    EXPECT_GT((*previews)[0]["expMax"].GetInt64(), 0);
    EXPECT_EQ((*previews)[0]["requiredEquipmentLevel"].GetInt(), rules.equipmentLevelPerLevel);
    EXPECT_FALSE((*previews)[0]["stats"].GetString() == std::string());

    // An activation takes only an untouched copy, and no material.
    write([&](server::db::Transaction& tx) {
        // Puts the sword straight on the first level that asks for an activation, with no
        // experience, instead of enchanting it all the way up.
        return tx.exec("UPDATE items SET enchant_level = ?2, enchant_exp = 0 WHERE id = ?1", sword,
                       rules.activationLevels.at(0));
    });
    // Five points of experience are enough to make the copy unfit. They are removed again before
    // the request that must succeed, so nothing else differs between the two.
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE items SET enchant_exp = 5 WHERE id = ?1", copy);
    });
    const int level = rules.activationLevels.at(0);
    EXPECT_EQ(codeOf(enchant("enchantActivate", level, 0, material("props", stones, 1022, 1))),
              "ACTIVATION_COPY_REQUIRED");
    write([&](server::db::Transaction& tx) {
        return tx.exec("UPDATE items SET enchant_exp = 0 WHERE id = ?1", copy);
    });
    ASSERT_EQ(enchant("enchantActivate", level, 0, material("props", stones, 1022, 1)).status, 200);
    EXPECT_EQ(column("enchant_activated", sword), 1);
    EXPECT_EQ(column("quantity", copy), -1) << "the copy is gone";
    // A stone was sent with the activation and is still there: the price of this mode is the copy
    // alone.
    EXPECT_EQ(count(1022), 2);
}

TEST_F(GrowthRules, TemplatesComeFromTheDataSet)
{
    // This local variable hides the fixture's pet() for the rest of the test.
    auto pet = call("pet-template.info", "\"petTemplateId\":11102");
    ASSERT_EQ(pet.status, 200) << pet.body;
    const gamedata::PetTemplate& t = *developmentData().pet(11102);
    EXPECT_EQ(jsonInteger(pet.body, "/pet/info/hp"), t.stats.hp);
    EXPECT_EQ(jsonInteger(pet.body, "/pet/info/level"), 1);
    EXPECT_EQ(jsonInteger(pet.body, "/pet/fates/0/id"), 1);
    EXPECT_EQ(codeOf(call("pet-template.info", "\"petTemplateId\":424242")), "PET_TEMPLATE_NOT_FOUND");
    auto chest = call("item-template.info", "\"itemTemplateId\":1040");
    ASSERT_EQ(chest.status, 200) << chest.body;
    rapidjson::Document doc;
    doc.Parse(chest.body.c_str());
    EXPECT_TRUE(doc["item"]["canUse"].GetBool());
    EXPECT_EQ(doc["item"]["useChoices"].Size(), developmentData().item(1040)->use->choices.size());
    EXPECT_EQ(doc["item"]["maxStackQuantity"].GetInt(), 99);
    // Item 1055 has no use. It still reports a largest use quantity of 1, so a client must go by
    // canUse and not by that number.
    doc.Parse(call("item-template.info", "\"itemTemplateId\":1055").body.c_str());
    EXPECT_FALSE(doc["item"]["canUse"].GetBool());
    EXPECT_EQ(doc["item"]["maxUseQuantity"].GetInt(), 1);
    EXPECT_EQ(codeOf(call("item-template.info", "\"itemTemplateId\":7")), "ITEM_TEMPLATE_NOT_FOUND");
}

TEST_F(GrowthRules, AFateOfWornPiecesNeedsThePieceOnThatPet)
{
    // Fate 300 of the first starting pet asks that it wear the charm 3708 the character starts with.
    const std::string fates = "/pets/0/fates/1";
    EXPECT_EQ(profileValue(fates + "/id"), 300);
    EXPECT_EQ(profileValue(fates + "/requirements/0/type"), 4);
    EXPECT_EQ(profileValue(fates + "/requirements/0/targetIds/0"), 3708);
    EXPECT_EQ(profileValue(fates + "/requirements/0/targets/0/rankId"), developmentData().item(3708)->rankId);
    // Looked up in the table by template, which finds the charm's row wherever it is. The ASSERT
    // below stops the test if the character does not have one.
    const int64_t charm = write([&](server::db::Transaction& tx) {
        return tx.integer("SELECT id FROM items WHERE character_id = ?1 AND template_id = 3708", characterId)
            .value_or(0);
    });
    ASSERT_GT(charm, 0);
    setCoins(10000);
    const auto activate = [&] { return call("pet.fate.activate", "\"petId\":" + pet(0) + ",\"fateId\":300"); };
    // The charm goes into slot 5, and the caller says who is believed to wear it now: 0 from the
    // bag, or the other pet's id when it changes hands.
    const auto wear = [&](const std::string& petId, int64_t expectedPetId) {
        return call("pet.equipment.equip",
                    "\"petId\":" + petId + ",\"slot\":5,\"templateId\":3708,\"itemId\":" + std::to_string(charm) +
                        ",\"expectedPetId\":" + std::to_string(expectedPetId) +
                        ",\"mode\":\"single\",\"expectedLevel\":0");
    };
    EXPECT_EQ(codeOf(activate()), "PET_FATE_REQUIREMENTS_NOT_MET") << "in the bag";
    ASSERT_EQ(wear(pet(1), 0).status, 200);
    EXPECT_EQ(codeOf(activate()), "PET_FATE_REQUIREMENTS_NOT_MET") << "worn by another pet";
    EXPECT_EQ(coins(), 10000);
    // Moves the charm directly from the second pet to the first. With the same coins and the same
    // request, only the wearer has changed since the last refusal.
    ASSERT_EQ(wear(pet(0), pets[1]).status, 200);
    auto done = activate();
    ASSERT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(coins(), 10000 - developmentData().growth.fate(300)->coinCost);
    rapidjson::Document doc;
    doc.Parse(profileText().c_str());
    EXPECT_TRUE(doc["pets"][0]["fates"][1]["active"].GetBool());
}

} // namespace
} // namespace qarn::test
