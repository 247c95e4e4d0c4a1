// The battle records' defaults and look-ups, the ready-team guard, the speed unlock table and the
// stage geometry.
#include "BattleFixture.h"

#include <cmath>
#include <limits>

#include "battle/BattleEntryGuard.h"
#include "battle/BattleRecords.h"
#include "battle/BattleSpeed.h"
#include "localization/LocalizedText.h"

using namespace qarn::battle;
using qarn::network::CharacterPet;
using qarn::network::CharacterProfile;

namespace {

// Builds the least the guard needs: each owned id becomes a pet with nothing but its id set, and
// both formations are taken as given, so zeros, negative ids and ids of pets not owned reach the
// guard unfiltered.
CharacterProfile profileWith(const std::vector<int64_t>& owned, const std::vector<int64_t>& formation,
                             const std::vector<int64_t>& support = {})
{
    CharacterProfile profile;
    for (int64_t id : owned) {
        CharacterPet pet;
        pet.id = id;
        profile.pets.push_back(pet);
    }
    profile.formation.battlePetIds = formation;
    profile.formation.supportPetIds = support;
    return profile;
}

} // namespace

TEST(BattleRecords, DefaultsAreTheOnesEveryBattleStartsFrom)
{
    const BattlePayload payload;
    EXPECT_EQ(payload.backgroundPath, "/assets/maps/99.bin");
    EXPECT_EQ(payload.remainingRounds, 1);
    EXPECT_TRUE(payload.attacker.pets.empty());
    EXPECT_TRUE(payload.defender.pets.empty());
    EXPECT_FALSE(payload.onFinished);
    EXPECT_FALSE(payload.reportsOutcome);
    EXPECT_EQ(payload.stars, 0);
    const BattleTeamData team;
    EXPECT_EQ(team.level, 1);
    EXPECT_EQ(team.vipLevel, 0);
    EXPECT_EQ(team.activeIndex, 0u);
    const BattlePetState pet;
    EXPECT_EQ(pet.level, 1);
    EXPECT_EQ(pet.maxHp, 1);
    EXPECT_EQ(pet.initialMaxHp, 0);
    EXPECT_FALSE(pet.dead);
    const BattlePetTemplate entry;
    EXPECT_FLOAT_EQ(entry.animationSpeed, 1.25f);
    EXPECT_EQ(entry.maxHp, 0);
}

// The source is changed after the assignment, so a copy that shared its pet list would show 1
// instead of 77. The hook captures the counter by reference, so calling it through the copy still
// counts in this test's variable.
TEST(BattleRecords, ACopyCarriesEveryFieldAndTheHook)
{
    int ran = 0;
    BattlePayload payload;
    payload.mode = "arena";
    payload.attacker.pets.resize(2);
    payload.attacker.pets[1].hp = 77;
    payload.templates.push_back(BattlePetTemplate());
    payload.templates.back().skills.emplace_back(5, 1);
    payload.onFinished = [&] { ++ran; };
    BattlePayload copy;
    copy = payload;
    payload.attacker.pets[1].hp = 1;
    EXPECT_EQ(copy.mode, "arena");
    EXPECT_EQ(copy.attacker.pets[1].hp, 77);
    EXPECT_EQ(copy.templates[0].skills[0].skillId, 5);
    EXPECT_EQ(copy.templates[0].skills[0].categoryId, 1);
    ASSERT_TRUE(copy.onFinished);
    copy.onFinished();
    EXPECT_EQ(ran, 1);
}

TEST(BattleRecords, LookUpsTakeTheFirstMatchAndClampTheActivePet)
{
    BattlePayload payload;
    // Id 7 appears twice on purpose. The names come from the list position (t0, t1, t2), so the
    // name tells which of the two entries a look-up returned.
    for (int32_t id : {7, 9, 7}) {
        BattlePetTemplate entry;
        entry.templateId = id;
        entry.name = "t" + std::to_string(payload.templates.size());
        payload.templates.push_back(entry);
    }
    ASSERT_NE(findPetTemplate(payload, 7), nullptr);
    EXPECT_EQ(findPetTemplate(payload, 7)->name, "t0");
    EXPECT_EQ(findPetTemplate(payload, 8), nullptr);

    BattleTeamData team;
    EXPECT_EQ(activePetState(team), nullptr) << "a side without pets has no active pet";
    team.pets.resize(3);
    team.pets[2].petId = 30;
    // Index 12 is far past the three pets. The look-up has to fall back to the last one, index 2,
    // which is the only pet given the id 30.
    team.activeIndex = 12;
    ASSERT_NE(activePetState(team), nullptr);
    EXPECT_EQ(activePetState(team)->petId, 30);
    // Compares addresses, not values: the look-up must return the element inside the team's own
    // list, so that a change through the pointer reaches the team.
    EXPECT_EQ(findPet(team, 30), &team.pets[2]);
    EXPECT_EQ(findPet(team, 31), nullptr);
}

TEST(BattleRecords, ElementAdvantageSumsTheBonusesAgainstTheOpposingClass)
{
    BattlePetState pet;
    // Class 2 is listed twice and both entries count, 15 + 5 = 20. The 30 for class 3 matches
    // neither opponent, and class 4 has no entry, which gives 0.
    pet.elementDamageBonuses = {{2, 15}, {2, 5}, {3, 30}};
    BattlePetTemplate classTwo, classFour;
    classTwo.classId = 2;
    classFour.classId = 4;
    EXPECT_EQ(elementAdvantage(&pet, &classTwo), 20);
    EXPECT_EQ(elementAdvantage(&pet, &classFour), 0);
    EXPECT_EQ(elementAdvantage(nullptr, &classTwo), 0);
    EXPECT_EQ(elementAdvantage(&pet, nullptr), 0);
}

TEST(BattleEntryGuard, AReadyTeamIsAFormationIdOfAnOwnedPet)
{
    struct Case {
        const char* name;
        std::vector<int64_t> owned;
        std::vector<int64_t> formation;
        std::vector<int64_t> support;
        bool ready;
    };
    // In {0, 9, 2, 8} the 0 is passed over, 9 and 8 are not owned, and 2 alone makes the team
    // ready. A 0 stays an empty place even if a pet with id 0 is owned.
    const Case cases[] = {
        {"empty formation", {1, 2}, {}, {}, false},
        {"only zeros", {1, 2}, {0, 0, 0}, {}, false},
        {"only stale ids", {1, 2}, {5, 6}, {}, false},
        {"negative ids", {1}, {-1}, {}, false},
        {"one owned among stale ones", {1, 2}, {0, 9, 2, 8}, {}, true},
        {"first id owned", {4}, {4}, {}, true},
        {"support pets do not count", {3}, {0}, {3}, false},
        {"an owned pet id of 0 never matches", {0}, {0}, {}, false},
        {"no pets at all", {}, {1}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasReadyBattleTeam(profileWith(c.owned, c.formation, c.support)), c.ready);
    }
}

// Needs a suite name of its own: GoogleTest refuses to mix TEST and TEST_F under one name, and the
// toast tests need the fixture's running scene, which the plain guard test does without.
class BattleGuardToast : public battletest::BattleTest { };

TEST_F(BattleGuardToast, AMissingTeamIsToldOnTheNodeAndANullNodeStaysSilent)
{
    cocos2d::Scene* scene = showPlainScene();
    // A null node only suppresses the message. The answer is still false, so a caller without a
    // node to show it on is stopped as well.
    EXPECT_FALSE(requireReadyBattleTeam(profileWith({1}, {2}), nullptr));
    EXPECT_EQ(scene->getChildByName(qarn::ui::GameNotification::kNodeName), nullptr);

    EXPECT_TRUE(requireReadyBattleTeam(profileWith({1}, {1}), scene));
    EXPECT_EQ(scene->getChildByName(qarn::ui::GameNotification::kNodeName), nullptr);

    EXPECT_FALSE(requireReadyBattleTeam(profileWith({1}, {0, 2}), scene));
    EXPECT_EQ(toastText(scene), "Chưa trang bị T.linh chiến đấu. Vào Bố Trận để trang bị.");
    // Held for 2.5 s after its entrance, then gone.
    harness->step();
    // 2.56 s lies inside the 0.16 s entrance plus the 2.5 s hold, so the toast must still be
    // there; the next 0.5 s bring it to 3.06 s, past the end of the hold.
    harness->advance(0.16f + 2.4f);
    EXPECT_NE(scene->getChildByName(qarn::ui::GameNotification::kNodeName), nullptr);
    harness->advance(0.5f);
    harness->step();
    EXPECT_EQ(scene->getChildByName(qarn::ui::GameNotification::kNodeName), nullptr);
}

TEST(BattleSpeed, UnlocksByLevelOrVip)
{
    struct Case {
        int32_t level, vip;
        int maximum;
    };
    // Either condition is enough: level 15 or VIP 3 opens index 1, level 30 or VIP 5 opens index
    // 2. The rows sit on both sides of each threshold, such as level 14 with VIP 2 against VIP 3,
    // and negative values count as nothing unlocked.
    const Case cases[] = {
        {0, 0, 0},  {1, 0, 0}, {14, 2, 0},  {15, 0, 1},  {14, 3, 1}, {29, 4, 1},
        {30, 0, 2}, {1, 5, 2}, {-8, -3, 0}, {200, 0, 2}, {14, 4, 1}, {29, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " vip " << c.vip);
        EXPECT_EQ(maximumUnlockedSpeedIndex(c.level, c.vip), c.maximum);
    }
}

TEST(BattleSpeed, IndexesClampAndTheTimeScaleIsTheInverse)
{
    struct Case {
        int index;
        int normalized;
        float multiplier;
    };
    const Case cases[] = {{-3, 0, 1.0f}, {0, 0, 1.0f}, {1, 1, 1.25f}, {2, 2, 1.5f}, {9, 2, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(normalizedBattleSpeedIndex(c.index), c.normalized);
        EXPECT_FLOAT_EQ(battleSpeedMultiplier(c.index), c.multiplier);
        // The multiplier speeds the battle up, while the time scale shortens durations. At index 1
        // that is 1 / 1.25 = 0.8, so a wait of 0.25 s takes 0.2 s.
        EXPECT_FLOAT_EQ(battleTimeScale(c.index), 1.0f / c.multiplier);
    }
}

TEST(BattleGeometry, SidesAndTravelScaleWithTheViewWidth)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The expected distances fit 100 + 0.2675 * width with the width held at 1 or more: 1200 gives
    // 100 + 321 = 421, while 0 and -50 both give 100.2675.
    EXPECT_NEAR(battleSlotDistance(0), 100.2675f, 1e-4f);
    EXPECT_NEAR(battleSlotDistance(-50), 100.2675f, 1e-4f);
    EXPECT_NEAR(battleSlotDistance(1200), 421.0f, 1e-4f);
    EXPECT_NEAR(battleSlotDistance(2400), 742.0f, 1e-4f);
    EXPECT_FLOAT_EQ(battleSideHorizontalDistance(2400), battleSlotDistance(2400));
    EXPECT_NEAR(battleTravelOffsetX(60, 1200), 60.0f, 1e-4f);
    // Travel is measured against a view 1200 wide and grows with the slot distance: 60 * 742 / 421
    // is about 105.75.
    EXPECT_NEAR(battleTravelOffsetX(60, 2400), 105.75f, 0.01f);
    // An offset or width that is not finite gives no travel at all, so infinity or NaN cannot get
    // into a node's position.
    EXPECT_EQ(battleTravelOffsetX(inf, 1200), 0.0f);
    EXPECT_EQ(battleTravelOffsetX(nan, 1200), 0.0f);
    EXPECT_EQ(battleTravelOffsetX(60, nan), 0.0f);
}
