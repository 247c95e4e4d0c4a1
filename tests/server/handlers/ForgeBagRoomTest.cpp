// The forge crafts into the equipment bag only while the bag has room: a craft that would pass the
// bag's capacity is refused whole, with the bag's refusal code, and spends nothing.
#include "../DevelopmentData.h"
#include "RulesFixture.h"

#include <string>

namespace qarn::test {
namespace {

class ForgeBagRoom : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        giveItem(me, 1070, 30); // the basic forge's material
    }

    GatewayAnswer craft(int count)
    {
        return call("equipment-forge.craft", ",\"machineId\":\"basic\",\"count\":" + std::to_string(count));
    }
    // Rows in the equipment bag (worn pieces are not in it).
    int64_t bagPieces()
    {
        return read([&](server::db::Transaction& tx) {
            int64_t rows = 0;
            auto items =
                tx.query("SELECT template_id FROM items WHERE character_id = ?1 AND pet_id IS NULL", me.characterId);
            while (items.next()) {
                const gamedata::Item* item = developmentData().item(static_cast<int32_t>(items.integer(0)));
                rows += item && item->bag == "equipment" ? 1 : 0;
            }
            return rows;
        });
    }
    int64_t material()
    {
        return read([&](server::db::Transaction& tx) {
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = 1070",
                         me.characterId)
                .value_or(-1);
        });
    }
    void setRoom(int64_t slots)
    {
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE bags SET max_slots = ?2 WHERE character_id = ?1 AND bag = 'equipment'", me.characterId,
                    slots);
        });
    }
};

TEST_F(ForgeBagRoom, ACraftPastTheBagsCapacityIsRefusedWholeAndSpendsNothing)
{
    const int64_t before = bagPieces();
    ASSERT_GE(before, 0);
    setRoom(before + 5);
    const int64_t materialBefore = material();
    EXPECT_EQ(codeOf(craft(10)), "INVENTORY_FULL") << "ten pieces into five free slots";
    EXPECT_EQ(bagPieces(), before);
    EXPECT_EQ(material(), materialBefore);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(craft(1).status, 200) << "craft " << i;
    EXPECT_EQ(bagPieces(), before + 5);
    const GatewayAnswer full = craft(1);
    EXPECT_EQ(full.status, 409);
    EXPECT_EQ(codeOf(full), "INVENTORY_FULL");
    EXPECT_EQ(bagPieces(), before + 5) << "the bag holds no more than its capacity";
    EXPECT_EQ(material(), materialBefore - 5);
}

} // namespace
} // namespace qarn::test
