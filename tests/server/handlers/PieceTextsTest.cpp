// The kept texts of costly pieces: after each kind of change to a piece, through the gateway or
// outside it, the character written with the kept texts is byte for byte the one written afresh,
// and so are the write's answer and the profile read after it; unchanged pieces are taken from the
// kept texts.
#include "../DevelopmentData.h"
#include "JsonUtil.h"
#include "RulesFixture.h"
#include "game/PieceTexts.h"
#include "game/Profile.h"
#include "game/ServerClock.h"
#include "handlers/Handler.h"

#include <functional>
#include <string>
#include <vector>

namespace qarn::test {
namespace {

// Finds two worn pieces of the first pet and adds one loose piece, so the tests have something to
// change by gateway and by direct SQL. Each text is compared with one written from the same rows
// without kept texts.
class KeptPieceTexts : public RulesTest {
protected:
    void SetUp() override
    {
        // This comes first because it starts the server and joins `me`, which everything below
        // uses.
        RulesTest::SetUp();
        // characterText passes this registry straight to writeCharacterObject, so it must be
        // filled before a text is written.
        server::registerAreas(registry);
        const rapidjson::Document profile = json(call("character.profile"));
        // The pieces are taken by position: the first pet's itemBody/0 is used as the sword and
        // itemBody/1 as the armour.
        sword = integer(profile, "/pets/0/itemBody/0/itemId");
        armour = integer(profile, "/pets/0/itemBody/1/itemId");
        pet0 = integer(profile, "/pets/0/id");
        pet1 = integer(profile, "/pets/1/id");
        ASSERT_GT(armour, 0);
        ASSERT_GT(pet1, 0);
        // Plenty of both balances, so that no change in the list is refused for want of them.
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET coins = 100000000, diamonds = 100000 WHERE id = ?1", me.characterId);
        });
        // 6101 is the gem the socket step names, and the enchant step offers 10 of the 20 pieces
        // of 1084.
        giveItem(me, 6101, 1);
        giveItem(me, 1084, 20);
        // Inserted here rather than by giveItem because the sale names the piece by its id, which
        // has to be read in the same transaction as the insert.
        spare = server.server().database().write([&](server::db::Transaction& tx) {
            tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, 3101, 1, 0)",
                    me.characterId);
            return tx.lastInsertId();
        });
    }

    // The character object's text as the server holds it now, with `kept` or made afresh.
    std::string characterText(server::PieceTexts* kept)
    {
        // One transaction covers the whole text, and the server's clock stands still, so two texts
        // of the same rows cannot differ by the time they were written.
        return server.server().database().read([&](server::db::Transaction& tx) {
            server::ProfileContext context{tx, developmentData(), me.characterId, server.server().clock().nowMs()};
            context.pieceTexts = kept;
            rapidjson::Document doc;
            server::writeCharacterObject(context, registry, doc, doc.GetAllocator());
            return server::json::write(doc);
        });
    }

    // A piece change at the equipment address: the piece, its wearer before and what the mode needs.
    GatewayAnswer equip(int64_t petId, int slot, int templateId, int64_t itemId, int64_t expectedPetId,
                        const std::string& mode, const std::string& more = ",\"expectedLevel\":0")
    {
        // `more` replaces the default whole, so a mode that needs further members has to repeat
        // expectedLevel and begin with a comma.
        return call("pet.equipment.equip", ",\"petId\":" + std::to_string(petId) + ",\"slot\":" +
                                               std::to_string(slot) + ",\"templateId\":" + std::to_string(templateId) +
                                               ",\"itemId\":" + std::to_string(itemId) + ",\"expectedPetId\":" +
                                               std::to_string(expectedPetId) + ",\"mode\":\"" + mode + "\"" + more);
    }

    server::Registry registry;
    int64_t sword = 0;
    int64_t armour = 0;
    int64_t spare = 0;
    int64_t pet0 = 0;
    int64_t pet1 = 0;
};

TEST_F(KeptPieceTexts, EachChangeOfAPieceShowsAsTheCharacterWrittenAfresh)
{
    // Socketing and unsocketing use the same members, so the second undoes the first at socket 1.
    const std::string gem = ",\"expectedLevel\":0,\"socketIndex\":1,\"gemTemplateId\":6101";
    const std::string enchant = ",\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":0,\"expectedNangSao\":0,"
                                "\"expectedExp\":0,\"activationItemId\":0,\"materials\":[{\"bagType\":\"props\","
                                "\"itemId\":0,\"templateId\":1084,\"quantity\":10}]";
    struct Change {
        const char* what;
        std::function<GatewayAnswer()> send; // a gateway write; empty: `outside` changes the rows
        std::function<void(server::db::Transaction&)> outside;
    };
    // The order matters: the gem goes in before it is taken out, and the armour is taken off
    // before the other pet wears it with 0 as its expected wearer. The first row changes nothing
    // and fills the empty kept texts.
    const std::vector<Change> changes = {
        {"nothing changed yet", {}, [](server::db::Transaction&) {}},
        {"levels up", [&] { return equip(0, 0, 1201, armour, 0, "upgradeAuto", ",\"expectedLevel\":1"); }, {}},
        {"a gem socketed", [&] { return equip(0, 0, 1201, armour, pet0, "socket", gem); }, {}},
        {"the gem taken out", [&] { return equip(0, 0, 1201, armour, pet0, "unsocket", gem); }, {}},
        {"enchanted", [&] { return equip(0, 0, 1201, armour, pet0, "enchant", enchant); }, {}},
        {"taken off", [&] { return equip(pet0, 2, 1201, armour, pet0, "remove"); }, {}},
        {"worn by another pet", [&] { return equip(pet1, 2, 1201, armour, 0, "single"); }, {}},
        {"sold",
         [&] {
             // The sold piece travels as a material, so the piece's own ids are all 0.
             return equip(0, 0, 0, 0, 0, "sellEquipment",
                          ",\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":0,\"expectedNangSao\":0,"
                          "\"expectedExp\":0,\"activationItemId\":0,\"materials\":[{\"bagType\":\"equipment\","
                          "\"itemId\":" +
                              std::to_string(spare) + ",\"templateId\":3101,\"quantity\":1}]");
         },
         {}},
        {"levelled outside the gateway", {},
         [&](server::db::Transaction& tx) {
             // Written straight to the row, so no handler runs that could announce the change.
             tx.exec("UPDATE items SET level = level + 2, level_exp = 5 WHERE id = ?1", sword);
         }},
        {"enchant experience changed outside", {},
         [&](server::db::Transaction& tx) { tx.exec("UPDATE items SET enchant_exp = 7 WHERE id = ?1", armour); }},
        {"a new piece", {},
         [&](server::db::Transaction& tx) {
             tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, 3301, 1, 0)",
                     me.characterId);
         }},
    };
    // One object lasts through all rows, so each step meets texts kept from the step before. The
    // server is not handed it, so a stale text has to be noticed from the data read for the new
    // one.
    server::PieceTexts kept;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::string answered;
        if (change.send) {
            const GatewayAnswer answer = change.send();
            ASSERT_EQ(answer.status, 200) << answer.body;
            const rapidjson::Document doc = json(answer);
            ASSERT_TRUE(doc.HasMember("character"));
            // Written again from the parsed answer by the same writer as the fresh text. The byte
            // comparison therefore also covers the order of the members.
            answered = server::json::write(doc["character"]);
        } else {
            write(change.outside);
        }
        // The reference is made after the change and without kept texts, so it shows the rows as
        // they now are.
        const std::string fresh = characterText(nullptr);
        if (change.send) {
            EXPECT_EQ(answered, fresh) << "the write's answer";
        }
        EXPECT_EQ(call("character.profile").body, fresh) << "the profile read after it";
        // This pass may have to remake a changed piece; the next one, over the same rows, can take
        // its texts from those kept here.
        EXPECT_EQ(characterText(&kept), fresh);
        // Only the growth during the second pass counts: with 5 found before, at least 7 must be
        // found after it. It is a lower bound because other pieces may be found too.
        const uint64_t foundBefore = kept.found();
        EXPECT_EQ(characterText(&kept), fresh) << "every piece from the kept texts";
        EXPECT_GE(kept.found(), foundBefore + 2) << "the worn sword and armour at least";
    }
}

TEST_F(KeptPieceTexts, TextsPastTheBoundAreLetGo)
{
    // A bound of 4096 is too small for this character's pieces, so writing one text pushes out
    // others while the result must stay the same.
    server::PieceTexts kept(4096);
    const std::string fresh = characterText(nullptr);
    EXPECT_EQ(characterText(&kept), fresh);
    EXPECT_EQ(characterText(&kept), fresh) << "made again once let go";
    // Counted over both passes. Had the texts stayed, the second pass alone would have found the
    // sword and the armour and reached 2.
    EXPECT_LT(kept.found(), 2u) << "the pieces' texts do not fit in 4 KB together";
}

} // namespace
} // namespace qarn::test
