// Every key of the character profile and feature state readers, each with a value of its own in
// one fixture (fixed values where a reader validates them), checked field by field.
#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "KeyTable.h"
#include "records/CharacterProfileReader.h"
#include "records/DailyActivityState.h"
#include "records/GuardianState.h"
#include "records/TreasureHuntState.h"
#include "records/TrialTowerState.h"

namespace qarn::network {
namespace {

using testing::first;
using testing::FixtureValues;
using testing::KeyTable;
using testing::parseJson;

// Guardian (a validator: every key is required, and most values must agree) -------------------

KeyTable<GuardianStats> guardianStatKeys(FixtureValues& v)
{
    using S = GuardianStats;
    // Each call takes fresh values from the caller's `v`. guardianKeys() calls this three times
    // with the same `v`, so the three stat blocks share key names but not numbers, and a block
    // read into the wrong field shows up in the check.
    KeyTable<S> t(v);
    t.key("hp", &S::hp)
        .key("attack", &S::attack)
        .key("magicDefense", &S::magicDefense)
        .key("physicalDefense", &S::physicalDefense)
        .key("speed", &S::speed);
    return t;
}

// Serves both the Guardian test and the "guardian" object inside the character profile. The
// returned table is used in two directions: json() writes the reply text, check() compares a
// parsed GuardianState with the same values.
KeyTable<GuardianState> guardianKeys(FixtureValues& v)
{
    using G = GuardianState;
    // The nested tables hold keys of one element only. The table for the whole guardian decides
    // where that element sits in the JSON and, through a small lambda, which part of the parsed
    // state it is compared with.
    KeyTable<GuardianItemCost> item(v);
    item.key("templateId", &GuardianItemCost::templateId)
        .key("iconId", &GuardianItemCost::iconId)
        .key("quantity", &GuardianItemCost::quantity);
    KeyTable<G> t(v);
    // A fixed() entry takes raw JSON text and, apart from it, the value expected after parsing, so
    // both must be changed together. Strings need their own quotes in the raw text, as "rig"
    // shows. The JSON name may differ from the member: "maturity" is read into `level`.
    t.fixed("maturity", "25", &G::level, 25)
        .key("templateId", &G::templateId)
        .fixed("stage", "1", &G::stage, 1)
        .fixed("stageProgress", "6", &G::stageProgress, 6)
        .fixed("stageTarget", "20", &G::stageTarget, 20)
        .fixed("rig", "\"tianshidan2\"", &G::rig, std::string("tianshidan2"))
        .key("availableStars", &G::availableStars)
        .key("requiredStars", &G::requiredStars)
        .key("coins", &G::coins)
        .fixed("isMaxLevel", "false", &G::isMaxLevel, false)
        .object<GuardianStats>("stats", guardianStatKeys(v), [](const G& g) { return &g.stats; })
        .object<GuardianStats>("nextStatGain", guardianStatKeys(v), [](const G& g) { return &g.nextStatGain; })
        .object<GuardianStats>("personalityBonus", guardianStatKeys(v), [](const G& g) { return &g.personalityBonus; })
        .array<GuardianItemCost>("items", item, [](const G& g) { return first(g.items); });
    return t;
}

// The other reader tests follow the same pattern: build a table, parse the text it writes, then
// let the table check the result.
TEST(ReaderKeys, Guardian)
{
    FixtureValues v;
    // Keep this one table for both writing and checking. A second guardianKeys(v) would take
    // further values from `v` and no longer match the JSON that was parsed.
    const auto guardian = guardianKeys(v);
    GuardianState read;
    // A refused reply ends the test here, because comparing an unfilled GuardianState would only
    // add a failure for each field. The JSON is printed to show what was refused.
    ASSERT_TRUE(parseGuardian(parseJson(guardian.json()), &read)) << guardian.json();
    guardian.check(read);
}

// Treasure hunt (a validator: one treasure of three fragments) ---------------------------------

KeyTable<TreasureHuntState> treasureHuntKeys(FixtureValues& v)
{
    using A = TreasureHuntArtifact;
    // The fragments are written by hand because array() entries in this file compare a single
    // element through first(), while here all three have to be compared. `expected` keeps what was
    // written so that the check further down can use it.
    std::string fragments = "[";
    std::vector<TreasureHuntFragment> expected;
    for (int i = 1; i <= 3; ++i) {
        // Ids and names follow from the index, 5701 with "fragment-1" up to 5703 with
        // "fragment-3", and only the quantity comes from `v`. The ids continue the artifact's own
        // id 57 with 01 to 03, so change them together.
        TreasureHuntFragment f{5700 + i, v.take(), "fragment-" + std::to_string(i)};
        // The parentheses around the "templateId" part matter. The conditional yields a plain
        // character pointer, which can't be added to a string literal, so its right-hand side must
        // already be a std::string. The comma goes before each element but the first.
        fragments += (i > 1 ? "," : "") + ("{\"templateId\":" + std::to_string(f.templateId)) +
            ",\"quantity\":" + std::to_string(f.quantity) + ",\"name\":\"" + f.name + "\"}";
        expected.push_back(f);
    }
    fragments += "]";
    KeyTable<A> artifact(v);
    // The three fixed numbers are the ones this reader is given as valid input; name and rank are
    // free and take their values from `v`.
    artifact.fixed("templateId", "57", &A::templateId, 57)
        .fixed("equipSlot", "6", &A::equipSlot, 6)
        .fixed("rankId", "5", &A::rankId, 5)
        .key("name", &A::name)
        .key("rank", &A::rank)
        .custom("fragments", fragments, [expected](const A& a) {
            // The size is asserted first because the loop indexes a.fragments by the size of
            // `expected`. ASSERT_EQ returns from this lambda only, not from the test. `expected`
            // is captured by copy, since the local vector is gone by the time check() runs.
            ASSERT_EQ(a.fragments.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(a.fragments[i].templateId, expected[i].templateId);
                EXPECT_EQ(a.fragments[i].quantity, expected[i].quantity);
                EXPECT_EQ(a.fragments[i].name, expected[i].name);
            }
        });
    using T = TreasureHuntState;
    KeyTable<T> t(v);
    // "artifacts" is written as an array holding the single artifact built above. This table is
    // used by the TreasureHunt test and again by profileKeys().
    t.fixed("maxSlots", "9", &T::maxSlots, 9)
        .key("immuneRemainingSeconds", &T::immuneRemainingSeconds)
        .key("immunityItemQuantity", &T::immunityItemQuantity)
        .array<A>("artifacts", artifact, [](const T& s) { return first(s.artifacts); });
    return t;
}

TEST(ReaderKeys, TreasureHunt)
{
    FixtureValues v;
    const auto hunt = treasureHuntKeys(v);
    TreasureHuntState read;
    // As with the guardian, the reader can refuse the whole reply, so success is asserted before
    // the fields are compared.
    ASSERT_TRUE(parseTreasureHuntState(parseJson(hunt.json()), &read)) << hunt.json();
    hunt.check(read);
}

// Trial tower ---------------------------------------------------------------------------------

KeyTable<TrialTowerReward> towerRewardKeys(FixtureValues& v)
{
    using R = TrialTowerReward;
    // One trial tower reply holds four reward lists: clear rewards and milestone rewards of the
    // floor, rewards of a milestone, and the rewards beside the state. Each list calls this
    // function anew and so gets other values, which tells them apart in the check.
    KeyTable<R> t(v);
    t.key("rewardType", &R::rewardType)
        .key("quantity", &R::quantity)
        .key("templateId", &R::templateId)
        .key("itemType", &R::itemType)
        .key("rankId", &R::rankId)
        .key("iconId", &R::iconId)
        .key("name", &R::name)
        .key("iconPath", &R::iconPath);
    return t;
}

// The keys of the state object; `sweepObject` gives the sweep as its own object, otherwise its
// keys are flat, beside the free refresh counts they replace "freeRefreshesRemaining" with.
KeyTable<TrialTowerState> towerStateKeys(FixtureValues& v, bool sweepObject)
{
    using S = TrialTowerState;
    using M = TrialTowerMob;
    KeyTable<M> mob(v);
    mob.key("mobTemplateId", &M::mobTemplateId)
        .key("petTemplateId", &M::petTemplateId)
        .key("name", &M::name)
        .key("rigName", &M::rigName)
        .key("assetPath", &M::assetPath)
        .key("iconPath", &M::iconPath)
        .key("rankId", &M::rankId)
        .key("classId", &M::classId)
        .key("level", &M::level)
        .key("ascensionLevel", &M::ascensionLevel)
        .key("starLevel", &M::starLevel)
        .key("animationSpeed", &M::animationSpeed);
    KeyTable<S> floor(v);
    // The "floor" object has no type of its own: its keys are read into members of
    // TrialTowerState. The table is therefore typed on the state, although its JSON is nested one
    // level deeper.
    floor.key("floor", &S::floor)
        .array<TrialTowerReward>("clearRewards", towerRewardKeys(v), [](const S& s) { return first(s.clearRewards); })
        .array<TrialTowerReward>("milestoneRewards", towerRewardKeys(v),
                                 [](const S& s) { return first(s.milestoneRewards); })
        .array<M>("mobs", mob, [](const S& s) { return first(s.mobs); });
    // This "floor" is a number inside a milestone, a third use of the name beside the "floor"
    // object and the "floor" number inside that object.
    KeyTable<TrialTowerMilestone> milestone(v);
    milestone.key("floor", &TrialTowerMilestone::floor)
        .array<TrialTowerReward>("rewards", towerRewardKeys(v),
                                 [](const TrialTowerMilestone& m) { return first(m.rewards); });
    using E = TrialTowerRankingEntry;
    KeyTable<E> entry(v);
    entry.key("rank", &E::rank)
        .key("characterId", &E::characterId)
        .key("name", &E::name)
        .key("level", &E::level)
        .key("iconUrl", &E::iconUrl)
        .key("highestFloor", &E::highestFloor);
    using Y = TrialTowerMystery;
    KeyTable<Y> mystery(v);
    mystery.key("instanceId", &Y::instanceId)
        .key("templateId", &Y::templateId)
        .key("name", &Y::name)
        .key("sourceFloor", &Y::sourceFloor)
        .key("remainingSeconds", &Y::remainingSeconds);

    KeyTable<S> t(v);
    // "floor" goes in through custom() because there is no sub-object to point at. Its check
    // receives the whole state `s` again, and the prefix "floor." marks failures as coming from
    // the nested keys. The table is captured by copy, as the local one ends with this function.
    t.key("currentFloor", &S::currentFloor)
        .key("highestFloor", &S::highestFloor)
        .key("sweepCeilingFloor", &S::sweepCeilingFloor)
        .key("maxFloor", &S::maxFloor)
        .key("runId", &S::runId)
        .key("purchasedRefreshes", &S::purchasedRefreshes)
        .key("nextRefreshPrice", &S::nextRefreshPrice)
        .key("mysteryCount", &S::mysteryCount)
        .custom("floor", floor.json(), [floor](const S& s) { floor.check(s, "floor."); })
        .array<TrialTowerMilestone>("milestones", milestone, [](const S& s) { return first(s.milestones); })
        .array<E>("ranking", entry, [](const S& s) { return first(s.ranking); })
        .array<Y>("mysteries", mystery, [](const S& s) { return first(s.mysteries); });
    // Both forms must fill the same sweep members of the state. Within the object the names are
    // short, such as "status" and "nextFloor"; in the flat form they carry the prefix,
    // "sweepStatus" and "sweepNextFloor". "sweepId" is spelled alike in both.
    if (sweepObject) {
        KeyTable<S> sweep(v);
        sweep.key("status", &S::sweepStatus)
            .key("sweepId", &S::sweepId)
            .key("nextFloor", &S::sweepNextFloor)
            .key("targetFloor", &S::sweepTargetFloor)
            .key("remainingSeconds", &S::sweepRemainingSeconds);
        // In this form the remaining refreshes are given directly and are compared with the value
        // written. The sweep keys are again checked against the state itself, under the prefix
        // "sweep.".
        t.key("freeRefreshesRemaining", &S::freeRefreshesRemaining).custom("sweep", sweep.json(), [sweep](const S& s) {
            sweep.check(s, "sweep.");
        });
    } else {
        // In the flat form the remaining refreshes have to be worked out: 20 in total less 7 used
        // leaves 13. The total has an empty check because no state member is compared with it
        // alone; the check on "freeRefreshesUsed" covers both numbers.
        t.key("sweepStatus", &S::sweepStatus)
            .key("sweepId", &S::sweepId)
            .key("sweepNextFloor", &S::sweepNextFloor)
            .key("sweepTargetFloor", &S::sweepTargetFloor)
            .key("sweepRemainingSeconds", &S::sweepRemainingSeconds)
            .custom("freeRefreshesTotal", "20", [](const S&) {})
            .custom("freeRefreshesUsed", "7", [](const S& s) { EXPECT_EQ(s.freeRefreshesRemaining, 13); });
    }
    return t;
}

// Runs the whole reply twice, once for each form of the sweep.
TEST(ReaderKeys, TrialTower)
{
    for (const bool sweepObject : {true, false}) {
        // The values, the tables and `read` are all created inside the loop, so a field the second
        // form fails to fill can't pass on what the first pass left there.
        FixtureValues v;
        const auto state = towerStateKeys(v, sweepObject);
        KeyTable<TrialTowerState> reply(v);
        // The reply wraps the state in "state" and puts "rewards" beside it, yet both are read
        // into one TrialTowerState. That is why the check of "state" passes `s` on unchanged
        // instead of picking out a member.
        reply.custom("state", state.json(), [state](const TrialTowerState& s) { state.check(s, "state."); })
            .array<TrialTowerReward>("rewards", towerRewardKeys(v),
                                     [](const TrialTowerState& s) { return first(s.rewards); });
        TrialTowerState read;
        ASSERT_TRUE(parseTrialTowerState(parseJson(reply.json()), &read));
        // The prefix names the sweep form in a failure, since both passes check the same outer
        // keys.
        reply.check(read, sweepObject ? "sweep object: " : "flat sweep: ");
        // hasRewards has no JSON key in the tables, so it needs a check of its own.
        EXPECT_TRUE(read.hasRewards);
    }
}

// Activities ----------------------------------------------------------------------------------

KeyTable<DailyActivity::Reward> activityRewardKeys(FixtureValues& v)
{
    using R = DailyActivity::Reward;
    // Shared by the reward test below and by the milestones of both events, so a key added here is
    // at once expected in all three places.
    KeyTable<R> t(v);
    t.key("rewardType", &R::rewardType)
        .key("name", &R::name)
        .key("iconPath", &R::iconPath)
        .key("rank", &R::rank)
        .key("templateId", &R::templateId)
        .key("itemType", &R::itemType)
        .key("petId", &R::petId)
        .key("rankId", &R::rankId)
        .key("quantity", &R::quantity);
    return t;
}

TEST(ReaderKeys, ActivityReward)
{
    FixtureValues v;
    const auto reward = activityRewardKeys(v);
    // This reader returns the reward by value and has no success flag to assert, unlike the others
    // here; a reply it can't read shows only in the field checks.
    reward.check(parseActivityReward(parseJson(reward.json())));
}

// A configured event: seven milestones (one second more each) and the eight fixed pet choices.
TEST(ReaderKeys, SevenDayEvent)
{
    FixtureValues v;
    using D = DailyActivity;
    KeyTable<D> milestone(v);
    // Describes the first milestone, which is the only one to carry every key. Its requiredSeconds
    // is fixed at 1 because the ones added below continue the count from 2.
    milestone.key("activityId", &D::activityId)
        .key("name", &D::name)
        .key("description", &D::description)
        .key("kind", &D::kind)
        .key("businessDate", &D::businessDate)
        .key("configurationToken", &D::configurationToken)
        .key("status", &D::status)
        .fixed("requiredSeconds", "1", &D::requiredSeconds, int64_t{1})
        .key("claimed", &D::claimed)
        .key("canClaim", &D::canClaim)
        .array<D::Reward>("rewards", activityRewardKeys(v), [](const D& d) { return first(d.rewards); });
    // The full milestone comes first, then six short ones with requiredSeconds 2 to 7, which makes
    // seven. Each added text starts with its own comma, so no separator is left over at the end.
    std::string milestones = "[" + milestone.json();
    for (int i = 2; i <= 7; ++i)
        milestones += ",{\"requiredSeconds\":" + std::to_string(i) + "}";
    milestones += "]";

    using P = BallMachinePetReward;
    KeyTable<P> choice(v);
    // The first pet choice carries every key. Its id appears twice, as petTemplateId and within
    // assetUrl (51230 in "/assets/pets/51230.pet.bin"), so both have to change together.
    choice.fixed("petTemplateId", "51230", &P::petTemplateId, 51230)
        .key("name", &P::name)
        .key("rank", &P::rank)
        .fixed("rankId", "7", &P::rankId, 7)
        .fixed("classId", "3", &P::classId, 3)
        .fixed("assetUrl", "\"/assets/pets/51230.pet.bin\"", &P::assetUrl, std::string("/assets/pets/51230.pet.bin"))
        .key("iconAsset", &P::iconAsset)
        .key("quote", &P::quote);
    // Seven further choices follow the full one, eight in all. They carry just the id, rankId 7,
    // classId 1 and the asset URL made from the id; the first differs from them in having classId
    // 3.
    std::string choices = "[" + choice.json();
    for (int templateId : {52129, 52330, 51429, 52225, 52131, 52332, 52432})
        choices += ",{\"petTemplateId\":" + std::to_string(templateId) +
            ",\"rankId\":7,\"classId\":1,\"assetUrl\":\"/assets/pets/" + std::to_string(templateId) + ".pet.bin\"}";
    choices += "]";

    using E = DailyActivityState::SevenDayEvent;
    // One string of 64 characters serves as both the quoted JSON text and the expected value. The
    // milestone's "configurationToken" is a separate value taken from `v`.
    const std::string token(64, 't');
    KeyTable<E> event(v);
    // Three values are fixed here: claimedDays, revision and the token. The others are taken from
    // `v`. "milestones" and "petChoices" use custom() because their length is checked along with
    // their first element.
    event.key("visible", &E::visible)
        .key("configured", &E::configured)
        .key("expired", &E::expired)
        .key("canClaimPet", &E::canClaimPet)
        .fixed("claimedDays", "3", &E::claimedDays, 3)
        .fixed("revision", "6", &E::revision, int64_t{6})
        .key("claimedPetTemplateId", &E::claimedPetTemplateId)
        .key("remainingSeconds", &E::remainingSeconds)
        .key("endsAt", &E::endsAt)
        .fixed("configurationToken", "\"" + token + "\"", &E::configurationToken, token)
        .key("businessDate", &E::businessDate)
        .key("serverTime", &E::serverTime)
        .key("status", &E::status)
        .custom("milestones", milestones,
                [milestone](const E& e) {
                    // The count is asserted before element 0 is used. Only the first milestone is
                    // compared field by field; the six short ones are covered by the count alone.
                    // The pet choices below are handled the same way.
                    ASSERT_EQ(e.milestones.size(), 7u);
                    milestone.check(e.milestones[0], "milestones.");
                })
        .custom("petChoices", choices, [choice](const E& e) {
            ASSERT_EQ(e.petChoices.size(), 8u);
            choice.check(e.petChoices[0], "petChoices.");
        });
    E read;
    ASSERT_TRUE(parseSevenDayEvent(parseJson(event.json()), &read)) << event.json();
    event.check(read);
}

TEST(ReaderKeys, CollectionEvent)
{
    FixtureValues v;
    using Q = DailyActivityState::CollectionRequirement;
    // The tables are built from the inside out: requirement, then milestone, then event. Each must
    // be complete before the next one takes it in as an array element.
    KeyTable<Q> requirement(v);
    requirement.key("conditionType", &Q::conditionType)
        .key("templateId", &Q::templateId)
        .key("itemType", &Q::itemType)
        .key("petId", &Q::petId)
        .key("rankId", &Q::rankId)
        .key("rank", &Q::rank)
        .key("pet", &Q::pet)
        .key("iconPath", &Q::iconPath)
        .key("name", &Q::name)
        .key("currentCount", &Q::currentCount)
        .key("requiredCount", &Q::requiredCount);
    using M = DailyActivityState::CollectionMilestone;
    KeyTable<M> milestone(v);
    // A milestone holds two different lists side by side. Both requirements and rewards have keys
    // such as "templateId", "rankId" and "iconPath", so the separate values reveal a mix-up
    // between them.
    milestone.key("id", &M::id)
        .key("title", &M::title)
        .key("description", &M::description)
        .key("sortOrder", &M::sortOrder)
        .array<Q>("requirements", requirement, [](const M& m) { return first(m.requirements); })
        .array<DailyActivity::Reward>("rewards", activityRewardKeys(v), [](const M& m) { return first(m.rewards); });
    using E = DailyActivityState::CollectionEvent;
    KeyTable<E> event(v);
    // Unlike the seven-day event, this one is read with no fixed values and a single milestone.
    event.key("visible", &E::visible)
        .key("expired", &E::expired)
        .key("description", &E::description)
        .key("remainingDays", &E::remainingDays)
        .array<M>("milestones", milestone, [](const E& e) { return first(e.milestones); });
    E read;
    ASSERT_TRUE(parseCollectionEvent(parseJson(event.json()), &read));
    event.check(read);
}

// Character profile ---------------------------------------------------------------------------

KeyTable<CharacterProfile> profileKeys(FixtureValues& v, bool inspection)
{
    using P = CharacterProfile;
    // Builds the nested tables first and the profile last. `inspection` changes only the final
    // entry, so an own and an inspected profile are checked for the same keys up to there.
    KeyTable<CharacterPetPowerWeights> weights(v);
    weights.key("hp", &CharacterPetPowerWeights::hp)
        .key("attack", &CharacterPetPowerWeights::attack)
        .key("physicalDefense", &CharacterPetPowerWeights::physicalDefense)
        .key("magicDefense", &CharacterPetPowerWeights::magicDefense)
        .key("speed", &CharacterPetPowerWeights::speed);
    using Map = CharacterMapTemplate;
    KeyTable<Map> map(v);
    map.key("id", &Map::id)
        .key("mapId", &Map::mapId)
        .key("mapName", &Map::mapName)
        .key("mapBoss", &Map::mapBoss)
        .key("mapLevelUnlock", &Map::mapLevelUnlock)
        .key("mapStarMax", &Map::mapStarMax)
        .key("currentStars", &Map::currentStars)
        .key("chapter", &Map::chapter)
        .key("isEnabled", &Map::isEnabled);
    KeyTable<CharacterTitle> title(v);
    title.key("id", &CharacterTitle::id).key("name", &CharacterTitle::name).key("assetUrl", &CharacterTitle::assetUrl);
    KeyTable<CharacterPetFormation> formation(v);
    // These two JSON names bear no likeness to the members they fill. They are part of the reply's
    // format, so renaming the members must leave the strings alone.
    formation.key("DanhSachPetBattle", &CharacterPetFormation::battlePetIds)
        .key("DanhSachPetSupport", &CharacterPetFormation::supportPetIds);
    // One key is enough to show that the tower object reaches p.trialTower; its full set of keys
    // is covered by the TrialTower test. Pets and items are likewise reduced to id and name.
    KeyTable<TrialTowerState> tower(v);
    tower.key("currentFloor", &TrialTowerState::currentFloor);
    KeyTable<CharacterPet> pet(v);
    pet.key("id", &CharacterPet::id).key("name", &CharacterPet::name);
    KeyTable<CharacterInventoryItem> item(v);
    item.key("id", &CharacterInventoryItem::id).key("name", &CharacterInventoryItem::name);
    KeyTable<CharacterInventoryBag> bag(v);
    bag.key("type", &CharacterInventoryBag::type)
        .array<CharacterInventoryItem>("items", item, [](const CharacterInventoryBag& b) { return first(b.items); });
    // These two are written in full, unlike the tower above, because their readers validate what
    // they get and a shortened object would not count as valid.
    const auto guardian = guardianKeys(v);
    const auto hunt = treasureHuntKeys(v);

    KeyTable<P> t(v);
    // Mostly one entry for each plain member. Among the nested ones, the JSON name can mislead:
    // "activePetId" is an object, and it is read into `formation`.
    t.key("id", &P::id)
        .key("accountId", &P::accountId)
        .key("armatureId", &P::armatureId)
        .key("originalArmatureId", &P::originalArmatureId)
        .key("armatureName", &P::armatureName)
        .key("armatureAssetUrl", &P::armatureAssetUrl)
        .key("armatureAnimationSpeed", &P::armatureAnimationSpeed)
        .key("iconUrl", &P::iconUrl)
        .key("name", &P::name)
        .key("gender", &P::gender)
        .key("level", &P::level)
        .key("battleSlotCount", &P::battleSlotCount)
        .key("exp", &P::exp)
        .key("expMax", &P::expMax)
        .key("vipLevel", &P::vipLevel)
        .key("tongKimCuongDaNap", &P::tongKimCuongDaNap)
        .key("adventureSweepLimit", &P::adventureSweepLimit)
        .key("power", &P::power)
        .object<CharacterPetPowerWeights>("petPowerWeights", weights, [](const P& p) { return &p.petPowerWeights; })
        .key("arenaRank", &P::arenaRank)
        .key("starAdventure", &P::starAdventure)
        .key("sumStarAdventure", &P::sumStarAdventure)
        .object<TrialTowerState>("trialTower", tower, [](const P& p) { return &p.trialTower; })
        .custom("guardian", guardian.json(),
                [guardian](const P& p) {
                    // custom() is used here rather than object() so that the flag can be checked
                    // along with the contents. "treasureHuntState" further down does the same with
                    // its own flag.
                    EXPECT_TRUE(p.hasGuardian);
                    guardian.check(p.guardian, "guardian.");
                })
        .key("staminaCurrent", &P::staminaCurrent)
        .key("staminaMax", &P::staminaMax)
        .key("staminaRecoverSeconds", &P::staminaRecoverSeconds)
        .key("staminaFullRecoverSeconds", &P::staminaFullRecoverSeconds)
        .key("staminaRecoverySecondsPerTick", &P::staminaRecoverySecondsPerTick)
        .key("staminaRecoveryPointsPerTick", &P::staminaRecoveryPointsPerTick)
        .key("willCurrent", &P::willCurrent)
        .key("willMax", &P::willMax)
        .key("willRecoverSeconds", &P::willRecoverSeconds)
        .key("willFullRecoverSeconds", &P::willFullRecoverSeconds)
        .key("willRecoverySecondsPerTick", &P::willRecoverySecondsPerTick)
        .key("willRecoveryPointsPerTick", &P::willRecoveryPointsPerTick)
        .key("staminaPurchasesUsed", &P::staminaPurchasesUsed)
        .key("staminaPurchaseLimit", &P::staminaPurchaseLimit)
        .key("staminaPurchaseDiamondCost", &P::staminaPurchaseDiamondCost)
        .key("staminaPurchaseAmount", &P::staminaPurchaseAmount)
        .key("willPurchasesUsed", &P::willPurchasesUsed)
        .key("willPurchaseLimit", &P::willPurchaseLimit)
        .key("willPurchaseDiamondCost", &P::willPurchaseDiamondCost)
        .key("willPurchaseAmount", &P::willPurchaseAmount)
        .key("diamonds", &P::diamonds)
        .key("coins", &P::coins)
        .key("clanCoin", &P::clanCoin)
        .key("arenaCoin", &P::arenaCoin)
        .key("warlordCoin", &P::warlordCoin)
        .key("clanId", &P::clanId)
        .key("clanRole", &P::clanRole)
        .key("lastSeenAt", &P::lastSeenAt)
        .key("totalPetCount", &P::totalPetCount)
        .key("maxPet", &P::maxPet)
        .key("maxMail", &P::maxMail)
        .key("petCollections", &P::petCollections)
        .object<CharacterPetFormation>("activePetId", formation, [](const P& p) { return &p.formation; })
        .array<Map>("mapTemplates", map, [](const P& p) { return first(p.mapTemplates); })
        .array<CharacterPet>("pets", pet, [](const P& p) { return first(p.pets); })
        .key("selectedTitleIds", &P::selectedTitleIds)
        .array<CharacterTitle>("selectedTitles", title, [](const P& p) { return first(p.selectedTitles); })
        .custom("treasureHuntState", hunt.json(), [hunt](const P& p) {
            EXPECT_TRUE(p.hasTreasureHuntState);
            hunt.check(p.treasureHuntState, "treasureHuntState.");
        });
    // An inspected profile has a flat "equipment" list where an own profile has "inventories" with
    // bags. The same item table serves both, either directly or inside a bag.
    if (inspection) {
        // The equipment is expected in the items of the first bag, as the profile has no separate
        // member for it here. The test for an empty list comes first, because inventories[0]
        // doesn't exist if the reader made no bag.
        t.array<CharacterInventoryItem>("equipment", item, [](const P& p) {
            return p.inventories.empty() ? nullptr : first(p.inventories[0].items);
        });
    } else {
        t.array<CharacterInventoryBag>("inventories", bag, [](const P& p) { return first(p.inventories); });
    }
    return t;
}

// Runs the same profile through the reader in both modes. The flag given to profileKeys() must be
// the one given to the reader, since it decides which inventory key the text contains.
TEST(ReaderKeys, CharacterProfileOwnAndInspected)
{
    for (const bool inspection : {false, true}) {
        FixtureValues v;
        const auto profile = profileKeys(v, inspection);
        // The reader takes the parsed JSON and the raw text together, so both must come from this
        // one string.
        const std::string text = profile.json();
        CharacterProfile read;
        std::string error;
        ASSERT_TRUE(parseCharacterProfile(parseJson(text), text, &read, &error, inspection, false)) << error;
        profile.check(read, inspection ? "inspected: " : "own: ");
    }
}

} // namespace
} // namespace qarn::network
