// The formation's power and support totals, the natural order of pet names and the roster order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "features/pet-details/PetFormationSummary.h"

namespace qarn::petformation {
namespace {

network::CharacterPet statPet(int64_t id, int64_t hp, int64_t attack, int64_t pdef, int64_t mdef, int64_t speed)
{
    network::CharacterPet pet;
    pet.id = id;
    pet.info.hp = hp;
    pet.info.attack = attack;
    pet.info.physicalDefense = pdef;
    pet.info.magicDefense = mdef;
    pet.info.speed = speed;
    return pet;
}

// Battle pet A (1) and support pet B (2) of the worked example.
network::CharacterProfile example()
{
    network::CharacterProfile profile;
    profile.pets = {statPet(1, 1000, 200, 100, 100, 50), statPet(2, 505, 99, 10, 0, 9)};
    return profile;
}

TEST(FormationSummary, WorkedExampleWithDefaultWeights)
{
    const FormationSummary summary = calculateFormationSummary(example(), {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0});
    EXPECT_EQ(summary.formationPower, 1510);
    EXPECT_EQ(summary.supportStatTotals, (std::array<int64_t, 5>{505, 99, 10, 0, 9}));
}

TEST(FormationSummary, ListsAndIds)
{
    network::CharacterProfile profile = example();
    profile.pets.push_back(statPet(1, 1, 1, 1, 1, 1)); // a second pet of id 1: the first one counts
    profile.pets.push_back(statPet(3, -50, 10, 0, 0, 0)); // negative stats count as 0
    struct Case {
        const char* what;
        std::vector<int64_t> battle, support;
        int64_t power;
        std::array<int64_t, 5> totals;
    };
    const Case cases[] = {
        {"empty lists", {}, {}, 0, {}},
        {"zeros only", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, {}},
        {"an unknown id is skipped", {77}, {78}, 0, {}},
        // A alone: 500 + 300 + 100 + 100 + 50.
        {"battle only", {1}, {}, 1050, {}},
        // B in both lists: one battle contribution, no support totals: A 1050 + B 420.
        {"support pet also in battle", {1, 2}, {2}, 1470, {}},
        {"a repeated id counts once", {1, 1}, {2, 2}, 1510, {505, 99, 10, 0, 9}},
        // Pet 3: hp 0, attack 10 x 1.5 = 15.
        {"negative stats count 0", {}, {3}, 15, {0, 10, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const FormationSummary summary = calculateFormationSummary(profile, c.battle, c.support);
        EXPECT_EQ(summary.formationPower, c.power) << c.what;
        EXPECT_EQ(summary.supportStatTotals, c.totals) << c.what;
    }
}

TEST(FormationSummary, BonusIsATenthRoundedDownAndHalvesRoundAway)
{
    struct Case {
        int64_t supportHp;
        int64_t power; // battle pet hp 1 with weight hp 1 only, plus the support pet's own hp
    };
    // Battle: hp (1 + floor(T / 10)) x 1; support: T x 1.
    const Case cases[] = {{9, 1 + 0 + 9}, {10, 1 + 1 + 10}, {19, 1 + 1 + 19}};
    for (const Case& c : cases) {
        network::CharacterProfile profile;
        profile.petPowerWeights = {1, 0, 0, 0, 0};
        profile.pets = {statPet(1, 1, 0, 0, 0, 0), statPet(2, c.supportHp, 0, 0, 0, 0)};
        EXPECT_EQ(calculateFormationSummary(profile, {1}, {2}).formationPower, c.power) << c.supportHp;
    }
    // 3 x 0.5 = 1.5 rounds to 2 for each pet before the sum (a sum first would give 3).
    network::CharacterProfile halves;
    halves.pets = {statPet(1, 3, 0, 0, 0, 0), statPet(2, 3, 0, 0, 0, 0)};
    halves.petPowerWeights = {0.5, 0, 0, 0, 0};
    EXPECT_EQ(calculateFormationSummary(halves, {1, 2}, {}).formationPower, 4);
}

TEST(FormationSummary, WeightsThatDoNotCount)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double attackWeight;
        int64_t power;
    };
    // Pet: hp 100 (weight 1) and attack 40.
    const Case cases[] = {{2, 180}, {0, 100}, {-1, 100}, {nan, 100}, {inf, 100}};
    for (const Case& c : cases) {
        network::CharacterProfile profile;
        profile.petPowerWeights = {1, c.attackWeight, 0, 0, 0};
        profile.pets = {statPet(1, 100, 40, 0, 0, 0)};
        EXPECT_EQ(calculateFormationSummary(profile, {1}, {}).formationPower, c.power) << c.attackWeight;
    }
    // Missing weights are the reader's defaults.
    const network::CharacterPetPowerWeights defaults;
    EXPECT_EQ(defaults.hp, 0.5);
    EXPECT_EQ(defaults.attack, 1.5);
}

TEST(FormationSummary, TotalsSaturate)
{
    const int64_t max = std::numeric_limits<int64_t>::max();
    network::CharacterProfile profile;
    profile.pets = {statPet(1, max, 0, 0, 0, 0), statPet(2, max, 0, 0, 0, 0), statPet(3, max, max, 0, 0, 0)};
    const FormationSummary summary = calculateFormationSummary(profile, {3}, {1, 2});
    EXPECT_EQ(summary.supportStatTotals[0], max);
    EXPECT_EQ(summary.formationPower, max);
    EXPECT_EQ(toInt64(9223372036854775808.0), max);
    EXPECT_EQ(toInt64(-2.9), -2);
    EXPECT_EQ(toInt64(1e18), 1000000000000000000);
}

TEST(NaturalName, Order)
{
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"Pet9", "Pet10", -1},
        {"Pet10", "Pet9", 1},
        {"pet", "PET", 0},
        {"Abc", "abd", -1},
        {"Pet007", "Pet7", 0},
        {"Pet0", "Pet", 1},
        {"a00", "a0", 0},
        {"Pet", "Pet2", -1},
        {"Pet2", "Pet", 1},
        {"", "", 0},
        {"", "a", -1},
        {"\xc3\x81", "a", 1}, // bytes above 127 compare as they are, after every ASCII letter
        {"\xc3\x81", "\xc3\xa1", -1}, // and are not folded
        {"Z", "\xc3\x80", -1},
        {"x12y3", "x12y20", -1},
        {"9", "a", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareNaturalName(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST(NaturalName, RosterOrderOnAMixedProfile)
{
    const auto pet = [](int64_t id, bool active, bool support, int title, int level, int rank, const char* name,
                        const char* english) {
        network::CharacterPet p;
        p.id = id;
        p.isActive = active;
        p.isSupport = support;
        p.info.thangTuoc = title;
        p.info.level = level;
        p.rankId = rank;
        p.name = name;
        p.nameEnglish = english;
        return p;
    };
    std::vector<network::CharacterPet> pets = {
        pet(1, false, false, 0, 10, 3, "Pet10", ""),
        pet(2, false, false, 0, 10, 3, "Ten", "Pet9"), // the English name is the display name
        pet(3, false, true, 0, 1, 1, "Support", ""),
        pet(4, true, false, 0, 1, 1, "Battle", ""),
        pet(5, false, false, 2, 1, 1, "Titled", ""),
        pet(6, false, false, 0, 30, 1, "HighLevel", ""),
        pet(7, false, false, 0, 10, 6, "HighRank", ""),
        pet(8, false, false, 0, 10, 3, "PET10", ""), // equal to pet 1 but for case: the id decides
        pet(9, true, true, 0, 1, 1, "Both", ""), // the battle flag wins
    };
    std::stable_sort(pets.begin(), pets.end(), rosterOrderBefore);
    std::vector<int64_t> ids;
    for (const auto& p : pets)
        ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{4, 9, 3, 5, 6, 7, 2, 1, 8}));
}

} // namespace
} // namespace qarn::petformation
