// Members of a payload: one of the wrong type (null included) or out of its range is refused with
// 400 INVALID_PAYLOAD and changes nothing; one left out keeps its default.
#include "Gateway.h"
#include "RulesFixture.h"
#include "handlers/Handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qarn::test {
namespace {

// What a JSON integer reader must refuse besides its own range.
const std::vector<std::string> kNotAnInt32 = {
    "\"x\"", "\"\"",  "2147483648", "9223372036854775807", "-9223372036854775808", "18446744073709551616",
    "1.5",   "1e308", "null",       "[]",                  "{}",                   "true",
};

class PayloadMembers : public RulesTest {
protected:
    int64_t firstPet()
    {
        return read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT id FROM pets WHERE character_id = ?1 ORDER BY id LIMIT 1", me.characterId)
                .value_or(0);
        });
    }
    int64_t itemCount(int32_t templateId)
    {
        return read([&](server::db::Transaction& tx) {
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2",
                         me.characterId, templateId)
                .value_or(0);
        });
    }
    int64_t itemRow(int32_t templateId)
    {
        return read([&](server::db::Transaction& tx) {
            return tx
                .integer("SELECT id FROM items WHERE character_id = ?1 AND template_id = ?2 AND pet_id IS NULL"
                         " ORDER BY id LIMIT 1",
                         me.characterId, templateId)
                .value_or(0);
        });
    }
};

// The readers themselves, through an address that echoes what they read.
TEST_F(PayloadMembers, ReadersRefuseAMistypedMemberAndDefaultOnlyAnAbsentOne)
{
    server.server().gateway().addAddress(
        {"test.members", server::Access::Character, server::Mode::Read, [](server::Call& call, server::Answer& answer) {
             auto& a = answer.reply.GetAllocator();
             answer.reply.AddMember("i32", call.int32("i32", 1), a);
             answer.reply.AddMember("i64", call.int64("i64", 2), a);
             answer.reply.AddMember("text", rapidjson::Value(call.text("text", "z").c_str(), a), a);
             answer.reply.AddMember("flag", call.flag("flag", true), a);
         }});
    const auto answer = call("test.members");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.body, "{\"i32\":1,\"i64\":2,\"text\":\"z\",\"flag\":true}");
    const auto given = call("test.members", ",\"i32\":-7,\"i64\":9007199254740993,\"text\":\"\",\"flag\":false");
    EXPECT_EQ(given.body, "{\"i32\":-7,\"i64\":9007199254740993,\"text\":\"\",\"flag\":false}");

    struct Case {
        const char* member;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"i32", kNotAnInt32},
        {"i64", {"\"1\"", "1.5", "1e308", "18446744073709551615", "null", "[]", "{}", "false"}},
        {"text", {"0", "null", "true", "[]", "{}"}},
        {"flag", {"0", "1", "\"true\"", "null", "[]", "{}"}},
    };
    for (const Case& c : cases) {
        for (const std::string& value : c.values) {
            const auto refused = call("test.members", std::string(",\"") + c.member + "\":" + value);
            EXPECT_EQ(refused.status, 400) << c.member << " " << value;
            EXPECT_EQ(codeOf(refused.body), "INVALID_PAYLOAD") << c.member << " " << value;
        }
    }
}

// The handlers' optional and bounded members: each bad value is refused and spends nothing; the
// same payload with the member right (or left out) goes through, so each refusal is the member's.
TEST_F(PayloadMembers, HandlersRefuseABadMemberAndSpendNothing)
{
    giveItem(me, 1014, 20);
    giveItem(me, 1055, 4);
    const std::string pet = std::to_string(firstPet());
    const std::string rose = std::to_string(itemRow(1055));
    struct Case {
        const char* address;
        std::string before; // the members ahead of the one under test
        const char* member;
        std::vector<std::string> bad;
        const char* good; // nullptr: leave the member out
    };
    std::vector<std::string> quantity = kNotAnInt32;
    quantity.insert(quantity.end(), {"0", "-1"});
    const std::vector<Case> cases = {
        {"shop.purchase", ",\"shopCode\":\"lobby\",\"shopItemId\":103", "quantity", quantity, nullptr},
        {"item.use", ",\"itemTemplateId\":1014,\"mode\":\"use\",\"targetType\":\"pet\",\"targetId\":" + pet, "quantity",
         quantity, nullptr},
        {"item.sell", ",\"bagType\":\"props\",\"itemTemplateId\":1055,\"itemId\":" + rose + ",\"quantity\":1",
         "expectedQuantity", {"-1", "0", "-9223372036854775808", "\"4\"", "1.5", "null", "18446744073709551616"}, "4"},
    };
    const int64_t coins = column(me, "coins");
    const int64_t potions = itemCount(1014);
    const int64_t roses = itemCount(1055);
    for (const Case& c : cases) {
        for (const std::string& value : c.bad) {
            const auto refused = call(c.address, c.before + ",\"" + c.member + "\":" + value);
            EXPECT_EQ(refused.status, 400) << c.address << " " << c.member << " " << value << ": " << refused.body;
            EXPECT_EQ(codeOf(refused.body), "INVALID_PAYLOAD") << c.address << " " << c.member << " " << value;
        }
    }
    EXPECT_EQ(column(me, "coins"), coins);
    EXPECT_EQ(itemCount(1014), potions);
    EXPECT_EQ(itemCount(1055), roses);

    for (const Case& c : cases) {
        const std::string members = c.good ? c.before + ",\"" + c.member + "\":" + c.good : c.before;
        const auto accepted = call(c.address, members);
        EXPECT_EQ(accepted.status, 200) << c.address << ": " << accepted.body;
    }
    // One purchase of five potions, one potion fed, one rose sold: the defaults of one.
    EXPECT_EQ(itemCount(1014), potions + 5 - 1);
    EXPECT_EQ(itemCount(1055), roses - 1);
}

} // namespace
} // namespace qarn::test
