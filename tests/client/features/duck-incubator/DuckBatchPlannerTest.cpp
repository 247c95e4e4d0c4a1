// The batch planner and the preview lookups: pure functions over rules, pets and card stacks.
#include <gtest/gtest.h>

#include <limits>

#include "features/duck-incubator/DuckAssets.h"
#include "features/duck-incubator/DuckBatchPlanner.h"

namespace qarn::duck_incubator {
namespace {

// Checks the batch planner, the rank, card and icon lookups and the profile queries by calling
// each with hand-built data and comparing the result. The planner cases sit in one table: small
// builders make the rules, pets and expected ids, and a single loop runs planDuckBatch on a row
// and compares ids, cost and completeness. Each test builds its own data, so nothing depends on
// the order in which the tests run.
BatchRule rule(const std::string& rank, int32_t card, int64_t cost, int32_t rankId = 0)
{
    BatchRule r;
    r.rank = rank;
    r.cardTemplateId = card;
    r.coinCost = cost;
    r.rankId = rankId;
    return r;
}

// Ids count up from firstId and all other values are equal, so among these pets only the id
// decides who is weaker. For 22 pets from id 1, a batch takes ids 1 to 20 and leaves 21 and 22.
std::vector<BatchPet> petsOf(const std::string& rank, int count, int64_t firstId)
{
    std::vector<BatchPet> pets;
    for (int i = 0; i < count; ++i)
        pets.push_back({firstId + i, rank, 1, 0, 0});
    return pets;
}

std::vector<BatchRule> hatchRules() { return {rule("C", 20000, 5000), rule("D", 10000, 1000)}; }

struct PlanCase {
    const char* name;
    bool hatch;
    std::vector<BatchRule> rules;
    std::vector<BatchPet> pets;
    std::vector<BatchCards> cards;
    int material;
    std::vector<int64_t> petIds;
    // One template id per planned fuse, not per card: 13 cards at 6 each give two entries and
    // leave one card over.
    std::vector<int32_t> cardIds;
    int64_t cost;
    // Expected true only where ten operations are planned; a shorter plan still lists its ids and
    // cost.
    bool complete;
};

std::vector<int64_t> range(int64_t first, int count)
{
    std::vector<int64_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

template <typename T>
std::vector<T> concat(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DuckBatchPlanner, PlansByTheTable)
{
    // Weakest first: ascension, then star, then level, then id; pet 7 is the strongest and left out.
    const std::vector<BatchPet> three = {{7, "D", 1, 0, 2}, {9, "D", 5, 1, 0}, {8, "D", 9, 0, 0}};
    // Four good pets make two pairs for 2000. If the two entries added below counted, six pets
    // would make a third pair and the cost would be 3000.
    std::vector<BatchPet> tainted = petsOf("D", 4, 1);
    tainted.push_back({0, "D", 1, 0, 0});
    tainted.push_back({1, "D", 1, 0, 0}); // seen twice
    // The last row reaches the limit of int64_t: one D pair at 1 plus two C pairs at half the
    // maximum, rounded down, come to exactly the maximum, and the third C pair would overflow. The
    // expected plan is empty, without even the pairs that still fitted.
    const std::vector<PlanCase> cases = {
        {"three pets, one pair, weakest two", true, hatchRules(), three, {}, 6, {8, 9}, {}, 1000, false},
        {"twenty-two pets, ten weakest pairs", true, hatchRules(), petsOf("D", 22, 1), {}, 6, range(1, 20), {},
         10000, true},
        {"cheaper rank first, then the next", true, hatchRules(),
         concat(petsOf("C", 12, 100), petsOf("D", 8, 1)), {}, 6, concat(range(1, 8), range(100, 12)), {},
         4 * 1000 + 6 * 5000, true},
        {"id 0 and a repeated id dropped", true, hatchRules(), tainted, {}, 6, range(1, 4), {}, 2000, false},
        {"rank text B with rank id 0 is rank 3", true, {rule("B", 30000, 7)}, petsOf("B", 2, 1), {}, 6, {1, 2},
         {}, 7, false},
        {"unknown rank text is skipped", true, {rule("X", 30000, 7)}, petsOf("X", 2, 1), {}, 6, {}, {}, 0, false},
        {"SS is never hatched in a batch", true, {rule("SS", 60000, 7)}, petsOf("SS", 4, 1), {}, 6, {}, {}, 0,
         false},
        {"negative cost skipped", true, {rule("D", 10000, -1)}, petsOf("D", 2, 1), {}, 6, {}, {}, 0, false},
        {"cost 0 planned free", true, {rule("D", 10000, 0)}, petsOf("D", 2, 1), {}, 6, {1, 2}, {}, 0, false},
        {"13 cards by 6, two fuses", false, {rule("D", 10000, 5000)}, {}, {{10000, 13}}, 6, {}, {10000, 10000},
         10000, false},
        {"material 0 empties the plan", false, {rule("D", 10000, 5000), rule("C", 20000, 1)}, {},
         {{10000, 60}, {20000, 60}}, 0, {}, {}, 0, false},
        {"S cards never fused in a batch", false, {rule("S", 50000, 1)}, {}, {{50000, 60}}, 6, {}, {}, 0, false},
        {"ten fuses over two stacks", false, {rule("D", 10000, 5000)}, {}, {{10000, 30}, {10000, 35}, {10000, -5}},
         6, {}, std::vector<int32_t>(10, 10000), 50000, true},
        {"overflowing sum empties the plan", true,
         {rule("D", 10000, 1), rule("C", 20000, std::numeric_limits<int64_t>::max() / 2)},
         concat(petsOf("D", 2, 1), petsOf("C", 6, 10)), {}, 6, {}, {}, 0, false},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DuckBatchPlan plan = planDuckBatch(c.hatch, c.rules, c.pets, c.cards, c.material);
        EXPECT_EQ(plan.petIds, c.petIds);
        EXPECT_EQ(plan.cardTemplateIds, c.cardIds);
        EXPECT_EQ(plan.coinCost, c.cost);
        EXPECT_EQ(plan.complete(), c.complete);
    }
}

TEST(DuckBatchPlanner, PreviewLookupsAndIcons)
{
    ASSERT_EQ(duckPreviewRules().size(), 7u);
    EXPECT_EQ(previewRuleForRank("SS")->fuseResultCardTemplateId, 70000);
    EXPECT_FALSE(previewRuleForRank("ss"));
    // The top card has a row of its own with a fuse price of 0, so finding a row does not mean
    // that the card can be used as material.
    EXPECT_EQ(previewRuleForCard(70000)->fuseCoinCost, 0);
    EXPECT_FALSE(previewRuleForCard(7001));
    EXPECT_TRUE(isDuckCardTemplateId(60000));
    EXPECT_FALSE(isDuckCardTemplateId(70000)) << "the top card is never material";
    // A known card's icon id is its template id times 100 plus 11: 30000 gives 3000011. A value
    // past the last card, between two cards, zero or negative gives 0.
    const std::vector<std::pair<int32_t, int32_t>> icons = {
        {10000, 1000011}, {30000, 3000011}, {70000, 7000011}, {80000, 0}, {15000, 0}, {0, 0}, {-10000, 0}};
    for (const auto& [templateId, icon] : icons)
        EXPECT_EQ(defaultDuckRewardIconIdForItemTemplate(templateId), icon) << templateId;
    const std::vector<std::pair<std::string, int32_t>> ranks = {{"D", 1}, {"B", 3}, {"SSS", 7}, {"", 0}, {"E", 0}};
    for (const auto& [text, id] : ranks)
        EXPECT_EQ(duckBatchRankId(text), id) << text;
    // A pet's icon from its key, its template, or the whole path the stand-in sends.
    const struct {
        // The key wins over the template when it is set: p7 becomes a path of its own although the
        // template is 11102, and a full path is kept as it is. With an empty key the template is
        // used, and a negative one falls back to 0.
        const char* iconPet;
        int32_t templateId;
        const char* path;
    } pets[] = {{"", 11102, "/assets/icons/11102.bin"},
                {"p7", 11102, "/assets/icons/p7.bin"},
                {"/assets/icons/11201.bin", 11102, "/assets/icons/11201.bin"},
                {"", -5, "/assets/icons/0.bin"}};
    for (const auto& p : pets) {
        network::CharacterPet pet;
        pet.iconPet = p.iconPet;
        pet.petTemplateId = p.templateId;
        EXPECT_EQ(petIconPath(pet), p.path) << p.iconPet;
    }
}

TEST(DuckBatchPlanner, ProfileQueries)
{
    network::CharacterProfile profile;
    network::CharacterInventoryBag props;
    props.type = "props";
    props.items.push_back({});
    props.items.back().templateId = 10000;
    props.items.back().type = 3;
    props.items.back().quantity = 12000;
    // Each new stack starts as a copy of the one before, so a field set earlier carries over to
    // the later stacks and the order of these lines matters.
    props.items.push_back(props.items.back());
    props.items.back().templateId = 20000;
    props.items.back().quantity = 4;
    props.items.push_back(props.items.back());
    props.items.back().quantity = -3;
    props.items.push_back(props.items.back());
    props.items.back().type = 1; // not a card
    props.items.back().quantity = 50;
    // Copied only once all stacks are in, so the second bag holds the same items under another
    // type. Were it counted too, template 20000 would come to 8 instead of 4.
    network::CharacterInventoryBag other = props;
    other.type = "equipment";
    profile.inventories = {props, other};
    EXPECT_EQ(inventoryQuantity(profile, 10000), 9999) << "capped";
    EXPECT_EQ(inventoryQuantity(profile, 20000), 4) << "negative stacks count 0; other types and bags not at all";
    EXPECT_EQ(findInventoryItem(profile, 20000)->quantity, 4);
    EXPECT_EQ(findInventoryItem(profile, 30000), nullptr);

    profile.formation.battlePetIds = {1};
    profile.formation.supportPetIds = {2};
    struct Case { const char* name; int64_t id; bool active, support; int32_t equipTemplate; int64_t equipItem;
                  bool formation, equipped; };
    const std::vector<Case> cases = {
        {"free", 5, false, false, 0, 0, false, false},
        {"battle list", 1, false, false, 0, 0, true, false},
        {"support list", 2, false, false, 0, 0, true, false},
        {"active", 6, true, false, 0, 0, true, false},
        {"support flag", 7, false, true, 0, 0, true, false},
        {"template worn", 8, false, false, 3, 0, false, true},
        {"item worn", 9, false, false, 0, 4, false, true},
    };
    for (const Case& c : cases) {
        network::CharacterPet pet;
        pet.id = c.id;
        pet.isActive = c.active;
        pet.isSupport = c.support;
        // Every pet carries one equipment entry, so a mere entry is not enough: with both ids 0,
        // as in the first five rows, it counts as nothing worn.
        pet.itemBody.push_back({});
        pet.itemBody.back().templateId = c.equipTemplate;
        pet.itemBody.back().itemId = c.equipItem;
        EXPECT_EQ(isFormationPet(profile, pet), c.formation) << c.name;
        EXPECT_EQ(hasEquippedItem(pet), c.equipped) << c.name;
    }
}

} // namespace
} // namespace qarn::duck_incubator
