// The treasure hunt on the stand-in: only the sets the character has opened are listed, the
// profile's fragment bag holds exactly their fragments (those not held with 0), an unopened set
// cannot be composed, and a set composed to nothing stays open.
#include "PlayerFixture.h"

#include <map>
#include <set>
#include <vector>

namespace qarn::test {
namespace {

// Checks which treasure sets are open by comparing two views of the same fragments, the hunt state
// and the profile's fragment bag. Holding a fragment opens its set, so a test opens one by
// inserting an item into the database, and composing then goes through the gateway. The compose
// request names the quantities the client believes it holds, and these must be kept in step with
// what the test has added or spent.
class TreasureHuntRules : public PlayerTest {
protected:
    void addItem(int templateId, int quantity)
    {
        server.server().database().write([&](server::db::Transaction& tx) {
            // This adds a new row and does not raise an existing one, so adding a fragment the
            // character already holds would leave two rows of it.
            tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES ("
                    "(SELECT id FROM characters WHERE account_id = ?1), ?2, ?3, 0)",
                    player.accountId, templateId, quantity);
            return 0;
        });
    }
    // The listed sets of a state object, in order.
    static std::vector<int64_t> sets(const rapidjson::Value& state)
    {
        std::vector<int64_t> out;
        for (const auto& artifact : state["artifacts"].GetArray())
            out.push_back(artifact["templateId"].GetInt64());
        return out;
    }
    // Template id to quantity of the profile's fragment bag; -1 entries mark a second row.
    static std::map<int64_t, int64_t> fragmentBag(const rapidjson::Value& character)
    {
        std::map<int64_t, int64_t> rows;
        int bags = 0;
        for (const auto& bag : character["inventories"].GetArray()) {
            // Other bags are skipped, and the count below requires exactly one fragment bag, so a
            // missing or doubled bag fails the test as well.
            if (std::string(bag["type"].GetString()) != "treasurefragment")
                continue;
            ++bags;
            for (const auto& item : bag["items"].GetArray()) {
                EXPECT_EQ(item["type"].GetInt(), 9);
                const int64_t id = item["templateId"].GetInt64();
                // Since C++17 the right side of an assignment is evaluated first, so count(id) is
                // asked before rows[id] creates the entry. Otherwise every row would look like a
                // second one.
                rows[id] = rows.count(id) ? -1 : item["quantity"].GetInt64();
            }
        }
        EXPECT_EQ(bags, 1);
        return rows;
    }
    static std::string expected(int treasure, const std::vector<std::pair<int, int>>& fragments)
    {
        // The text starts with a comma because it continues a request body. One fragment of 370801
        // for set 3708 gives
        // ,"treasureTemplateId":3708,"expectedFragments":[{"templateId":370801,"quantity":1}].
        std::string out = ",\"treasureTemplateId\":" + std::to_string(treasure) + ",\"expectedFragments\":[";
        for (size_t i = 0; i < fragments.size(); ++i)
            out += std::string(i ? "," : "") + "{\"templateId\":" + std::to_string(fragments[i].first) +
                ",\"quantity\":" + std::to_string(fragments[i].second) + "}";
        return out + "]";
    }
};

TEST_F(TreasureHuntRules, ListsTheOpenedSetsAndEveryOneOfTheirFragments)
{
    // A new character holds one fragment of 3708 only.
    auto profile = json(call("character.profile"));
    ASSERT_TRUE(profile.HasMember("treasureHuntState"));
    EXPECT_EQ(sets(profile["treasureHuntState"]), std::vector<int64_t>({3708}));
    // The extra parentheses keep the preprocessor from splitting the braces at their commas into
    // more macro arguments.
    EXPECT_EQ(fragmentBag(profile), (std::map<int64_t, int64_t>{{370801, 1}, {370802, 0}, {370803, 0}}));

    // Two units of one fragment open set 5808; its other three fragments must then appear with 0.
    addItem(580803, 2);
    const auto state = json(call("treasure-hunt.state"));
    EXPECT_EQ(sets(state["state"]), std::vector<int64_t>({3708, 5808}));
    // Fragments are listed by number, so index 2 is 580803, the one just added, and index 0 is
    // 580801.
    EXPECT_EQ(integer(state, "/state/artifacts/1/fragments/2/quantity"), 2);
    EXPECT_EQ(integer(state, "/state/artifacts/1/fragments/0/quantity"), 0);
    profile = json(call("character.profile"));
    EXPECT_EQ(fragmentBag(profile),
              (std::map<int64_t, int64_t>{{370801, 1}, {370802, 0}, {370803, 0}, {580801, 0}, {580802, 0},
                                          {580803, 2}, {580804, 0}}));
}

TEST_F(TreasureHuntRules, AnUnopenedSetIsLocked)
{
    EXPECT_EQ(codeOf(call("treasure-fragment.compose", expected(5708, {{570801, 0}, {570802, 0}, {570803, 0},
                                                                        {570804, 0}}))),
              "TREASURE_SET_LOCKED");
    // Set 3708 is open and the quantities sent are those held, so the answer is the shortage and
    // not the lock. The fragment held must survive the refusal.
    EXPECT_EQ(codeOf(call("treasure-fragment.compose", expected(3708, {{370801, 1}, {370802, 0}, {370803, 0}}))),
              "INSUFFICIENT_TREASURE_FRAGMENTS");
    EXPECT_EQ(itemCount(370801), 1);
}

TEST_F(TreasureHuntRules, AComposedSetStaysOpenWithItsFragmentsSpent)
{
    addItem(370802, 1);
    addItem(370803, 1);
    // Counted beforehand, so the check does not depend on how many of this treasure a new
    // character owns.
    const int64_t treasures = itemCount(3708);
    const auto composed = call("treasure-fragment.compose", expected(3708, {{370801, 1}, {370802, 1}, {370803, 1}}));
    ASSERT_EQ(composed.status, 200) << composed.body;
    EXPECT_EQ(itemCount(3708), treasures + 1);
    const auto reply = json(composed);
    // The compose reply carries both the new state and the character, so the set can be seen open
    // with its fragments at 0 without another request.
    EXPECT_EQ(sets(reply["state"]), std::vector<int64_t>({3708}));
    EXPECT_EQ(integer(reply, "/state/artifacts/0/fragments/0/quantity"), 0);
    EXPECT_EQ(fragmentBag(reply["character"]), (std::map<int64_t, int64_t>{{370801, 0}, {370802, 0}, {370803, 0}}));
    // With nothing left, a second compose still answers a shortage instead of TREASURE_SET_LOCKED,
    // which confirms that the set stayed open.
    EXPECT_EQ(codeOf(call("treasure-fragment.compose", expected(3708, {{370801, 0}, {370802, 0}, {370803, 0}}))),
              "INSUFFICIENT_TREASURE_FRAGMENTS");
}

} // namespace
} // namespace qarn::test
