// Every key a record reader reads, each with a value of its own in one fixture, checked field by
// field: the battle room, pets, items and bags.
#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "KeyTable.h"
#include "records/BattleRoom.h"
#include "records/InventoryRecords.h"
#include "records/PetRecords.h"

namespace qarn::network {
namespace {

using testing::first;
using testing::FixtureValues;
using testing::KeyTable;
using testing::parseJson;

// Battle room ---------------------------------------------------------------------------------

KeyTable<CharacterPetSkill> skillKeys(FixtureValues& v)
{
    // Used for the skills of a battle unit and for a pet's skillDetails, so a key added here has
    // to be read in both places. Passing v by reference lets the tables of one fixture share a
    // single source of values.
    KeyTable<CharacterPetSkill> t(v);
    // An entry pairs a JSON name with the field it must land in. The same table writes the fixture
    // and later compares the reading, so the names in the text and the names in the check cannot
    // drift apart.
    t.key("skillId", &CharacterPetSkill::skillId)
        .key("rank", &CharacterPetSkill::rank)
        .key("rankId", &CharacterPetSkill::rankId)
        .key("categoryId", &CharacterPetSkill::categoryId)
        .key("poolId", &CharacterPetSkill::poolId)
        .key("name", &CharacterPetSkill::name)
        .key("detail", &CharacterPetSkill::detail);
    return t;
}

// Describes one unit of a team. Keys such as maxHp, initialMaxHp and remainingHp look alike, and
// it is their different values that expose a reader which swaps them.
KeyTable<BattleUnitSnapshot> unitKeys(FixtureValues& v)
{
    using U = BattleUnitSnapshot;
    // Built before the unit's own table, because array() takes the table of the element as an
    // argument.
    KeyTable<BattleElementBonus> bonus(v);
    bonus.key("targetClassId", &BattleElementBonus::targetClassId)
        .key("damageBonusPercent", &BattleElementBonus::damageBonusPercent);
    KeyTable<U> t(v);
    // The last two entries reach into lists through first(), so the first element of a list is
    // what gets compared with the child table.
    t.key("petId", &U::petId)
        .key("petTemplateId", &U::petTemplateId)
        .key("name", &U::name)
        .key("nameEnglish", &U::nameEnglish)
        .key("rank", &U::rank)
        .key("maxHp", &U::maxHp)
        .key("initialMaxHp", &U::initialMaxHp)
        .key("attack", &U::attack)
        .key("physicalDefense", &U::physicalDefense)
        .key("magicDefense", &U::magicDefense)
        .key("speed", &U::speed)
        .key("remainingHp", &U::remainingHp)
        .key("isAlive", &U::isAlive)
        .key("rankId", &U::rankId)
        .key("classId", &U::classId)
        .key("armatureId", &U::armatureId)
        .key("effectAppear", &U::effectAppear)
        .key("specialSkillSound", &U::specialSkillSound)
        .key("dieSound", &U::dieSound)
        .key("assetUrl", &U::assetUrl)
        .key("iconUrl", &U::iconUrl)
        .key("armatureAnimationSpeed", &U::armatureAnimationSpeed)
        .key("level", &U::level)
        .key("ascensionLevel", &U::ascensionLevel)
        .key("starLevel", &U::starLevel)
        .key("titleLevel", &U::titleLevel)
        .key("power", &U::power)
        .array<BattleElementBonus>("elementDamageBonuses", bonus,
                                   [](const U& u) { return first(u.elementDamageBonuses); })
        .array<CharacterPetSkill>("skills", skillKeys(v), [](const U& u) { return first(u.skills); });
    return t;
}

// Many keys here differ just by their prefix, source, target or feedback. With a value per key, a
// mix-up between sourceHpAfter and targetHpAfter, for example, shows as a mismatch.
KeyTable<BattleEvent> eventKeys(FixtureValues& v)
{
    using E = BattleEvent;
    using P = BattleActionPresentation;
    // The presentation is a member of the event and not a list, so it is attached with object()
    // and a lambda that returns its address, where lists go through array() and first().
    KeyTable<P> presentation(v);
    presentation.key("animationId", &P::animationId)
        .key("effectId", &P::effectId)
        .key("mainEffectId", &P::mainEffectId)
        .key("subEffect1Id", &P::subEffect1Id)
        .key("subEffect2Id", &P::subEffect2Id)
        .key("mapBackgroundId", &P::mapBackgroundId)
        .key("attackSoundId", &P::attackSoundId)
        .key("specialSkillSoundId", &P::specialSkillSoundId)
        .key("attackPerformanceId", &P::attackPerformanceId);
    KeyTable<E> t(v);
    t.key("round", &E::round)
        .key("type", &E::type)
        .key("sourceTeam", &E::sourceTeam)
        .key("targetTeam", &E::targetTeam)
        .key("feedbackTeam", &E::feedbackTeam)
        .key("sourcePetId", &E::sourcePetId)
        .key("targetPetId", &E::targetPetId)
        .key("feedbackPetId", &E::feedbackPetId)
        .key("sourceName", &E::sourceName)
        .key("targetName", &E::targetName)
        .key("skillId", &E::skillId)
        .key("skillName", &E::skillName)
        .key("value", &E::value)
        .key("actionType", &E::actionType)
        .key("petAnimationName", &E::petAnimationName)
        .key("supportSkillId", &E::supportSkillId)
        .key("isPassiveSkillNotice", &E::isPassiveSkillNotice)
        .key("sourceHpAfter", &E::sourceHpAfter)
        .key("sourceMaxHpAfter", &E::sourceMaxHpAfter)
        .key("targetHpAfter", &E::targetHpAfter)
        .key("targetMaxHpAfter", &E::targetMaxHpAfter)
        .key("impactGroup", &E::impactGroup)
        .key("feedbackGroup", &E::feedbackGroup)
        .key("simulationTurn", &E::simulationTurn)
        .key("feedbackExpiresAtTurn", &E::feedbackExpiresAtTurn)
        .key("damageType", &E::damageType)
        .key("damageSource", &E::damageSource)
        .key("actualHpLost", &E::actualHpLost)
        .key("specialDamagePerStarPercent", &E::specialDamagePerStarPercent)
        .key("starsHit", &E::starsHit)
        .key("starBonusPercent", &E::starBonusPercent)
        .key("specialAutoResolved", &E::specialAutoResolved)
        .key("attackSequenceId", &E::attackSequenceId)
        .key("attackSequenceIndex", &E::attackSequenceIndex)
        .object<P>("presentation", presentation, [](const E& e) { return &e.presentation; });
    return t;
}

// A visible guardian needs the rig of its stage, so its two keys hold fixed values.
KeyTable<BattleTeamSnapshot> teamKeys(FixtureValues& v, int maturity, const char* rig)
{
    using T = BattleTeamSnapshot;
    KeyTable<BattleGuardianSnapshot> guardian(v);
    // fixed() takes the JSON text and the expected value separately, and the two have to agree. A
    // maturity of 25 is the text 25 and the number 25, while the rig gets quotes in the JSON and
    // has none in the expected std::string.
    guardian.fixed("maturity", std::to_string(maturity), &BattleGuardianSnapshot::maturity, maturity)
        .fixed("rig", std::string("\"") + rig + "\"", &BattleGuardianSnapshot::rig, std::string(rig));
    KeyTable<T> t(v);
    t.key("accountId", &T::accountId)
        .key("characterName", &T::characterName)
        .key("formationPower", &T::formationPower)
        .object<BattleGuardianSnapshot>("guardian", guardian, [](const T& team) { return &team.guardian; })
        .array<BattleUnitSnapshot>("units", unitKeys(v), [](const T& team) { return first(team.units); });
    return t;
}

// Builds the tables from the inside out, turns the outermost one into a single JSON text, reads
// that and lets the same table compare the result, down to the skills of a unit. Text and check
// must come from one table, because another one built from v would carry other values.
TEST(ReaderKeys, BattleRoom)
{
    // One source serves the whole room, so attacker and defender get different values although
    // teamKeys builds both, and a reader that swapped the sides would fail.
    FixtureValues v;
    using S = BattleSimulation;
    KeyTable<S> battle(v);
    // 25 goes with tianshidan2 and 61 with tianshidan4. A maturity moved to another stage needs
    // its rig changed along with it.
    battle.key("battleId", &S::battleId)
        .key("winner", &S::winner)
        .key("completedRounds", &S::completedRounds)
        .key("acceptsSpecialInput", &S::acceptsSpecialInput)
        .object<BattleTeamSnapshot>("attacker", teamKeys(v, 25, "tianshidan2"), [](const S& s) { return &s.attacker; })
        .object<BattleTeamSnapshot>("defender", teamKeys(v, 61, "tianshidan4"), [](const S& s) { return &s.defender; })
        .array<BattleEvent>("events", eventKeys(v), [](const S& s) { return first(s.events); });
    KeyTable<BattleRoom> room(v);
    room.key("roomId", &BattleRoom::roomId)
        .key("status", &BattleRoom::status)
        .key("errorCode", &BattleRoom::errorCode)
        .object<S>("battle", battle, [](const BattleRoom& r) { return &r.battle; });

    auto doc = parseJson(room.json());
    BattleRoom read;
    // A refusal ends the test here, since comparing a room that was not read would bury the cause
    // under a long list of mismatches.
    ASSERT_TRUE(parseBattleRoom(doc, &read));
    room.check(read);
    // The room table names 4 keys and the battle table 7. The floor catches tables that have lost
    // their entries, for which the check would have little left to compare.
    EXPECT_GT(room.keyCount() + battle.keyCount(), 8u);
}

// This reader takes the flag from the key "stackable", while the battle reward reader takes it
// from "isStackable"; both fill the field isStackable. That difference in names is why the two
// tests keep separate tables.
TEST(ReaderKeys, TreasureRewards)
{
    FixtureValues v;
    using A = AdventureBattleReward;
    KeyTable<A> reward(v);
    reward.key("rewardType", &A::rewardType)
        .key("quantity", &A::quantity)
        .key("templateId", &A::templateId)
        .key("itemType", &A::itemType)
        .key("rankId", &A::rankId)
        .key("iconId", &A::iconId)
        .key("stackable", &A::isStackable)
        .key("name", &A::name)
        .key("iconPath", &A::iconPath);
    // The reader expects an array of rewards, so the one object is wrapped in brackets.
    auto doc = parseJson("[" + reward.json() + "]");
    const auto rewards = treasureRewards(doc);
    // Guards the index below, and shows that one entry in the JSON gives one reward.
    ASSERT_EQ(rewards.size(), 1u);
    reward.check(rewards[0]);
}

// The rewards of a stage battle and of a sweep: a wrong key for any field fails.
TEST(ReaderKeys, BattleRewards)
{
    FixtureValues v;
    using A = AdventureBattleReward;
    KeyTable<A> reward(v);
    // Compared with the treasure rewards, this list adds petId and spells the flag key
    // isStackable.
    reward.key("rewardType", &A::rewardType)
        .key("quantity", &A::quantity)
        .key("templateId", &A::templateId)
        .key("itemType", &A::itemType)
        .key("petId", &A::petId)
        .key("isStackable", &A::isStackable)
        .key("rankId", &A::rankId)
        .key("iconId", &A::iconId)
        .key("name", &A::name)
        .key("iconPath", &A::iconPath);
    auto doc = parseJson("[" + reward.json() + "]");
    // The function returns the list and no success flag, so the size is the first sign of whether
    // the entry was taken.
    const auto rewards = battleRewards(doc);
    ASSERT_EQ(rewards.size(), 1u);
    reward.check(rewards[0]);
}

// Pets ----------------------------------------------------------------------------------------

KeyTable<CharacterPetStats> statKeys(FixtureValues& v)
{
    using S = CharacterPetStats;
    // Serves three previews of a pet, nextStarStats, nextBreakthroughStats and
    // nextTitleAscensionStats, and is also used alone to check parsePetStats.
    KeyTable<S> t(v);
    t.key("hp", &S::hp)
        .key("attack", &S::attack)
        .key("physicalDefense", &S::physicalDefense)
        .key("magicDefense", &S::magicDefense)
        .key("speed", &S::speed)
        .key("power", &S::power);
    return t;
}

// Close to statKeys but not interchangeable with it: the last key is powerBonus instead of power,
// and the fields belong to another type.
KeyTable<CharacterPetAscensionStats> ascensionStatKeys(FixtureValues& v)
{
    using S = CharacterPetAscensionStats;
    KeyTable<S> t(v);
    t.key("hp", &S::hp)
        .key("attack", &S::attack)
        .key("physicalDefense", &S::physicalDefense)
        .key("magicDefense", &S::magicDefense)
        .key("speed", &S::speed)
        .key("powerBonus", &S::powerBonus);
    return t;
}

// Five stats without a power entry. It is called once for the current and once for the next
// percentages of a title.
KeyTable<CharacterPetTitleAscensionPercent> percentKeys(FixtureValues& v)
{
    using S = CharacterPetTitleAscensionPercent;
    KeyTable<S> t(v);
    t.key("hp", &S::hp)
        .key("attack", &S::attack)
        .key("physicalDefense", &S::physicalDefense)
        .key("magicDefense", &S::magicDefense)
        .key("speed", &S::speed);
    return t;
}

// Four upgrade previews list their items in this form. A separate call for each gives the items
// values of their own, so items taken from the wrong preview would not match.
KeyTable<CharacterPetUpgradeItem> upgradeItemKeys(FixtureValues& v)
{
    using I = CharacterPetUpgradeItem;
    KeyTable<I> t(v);
    t.key("itemTemplateId", &I::itemTemplateId)
        .key("itemType", &I::itemType)
        .key("name", &I::name)
        .key("quantity", &I::quantity)
        .key("rankId", &I::rankId);
    return t;
}

// These fields land in the pet's nested info, and both pet readings take them. The growth previews
// share the same JSON object but land elsewhere, so they have a table of their own.
KeyTable<CharacterPetInfo> infoKeys(FixtureValues& v)
{
    using I = CharacterPetInfo;
    KeyTable<I> t(v);
    t.key("hp", &I::hp)
        .key("attack", &I::attack)
        .key("physicalDefense", &I::physicalDefense)
        .key("magicDefense", &I::magicDefense)
        .key("speed", &I::speed)
        .key("power", &I::power)
        .key("level", &I::level)
        .key("exp", &I::exp)
        .key("expMax", &I::expMax)
        .key("ascensionLevel", &I::ascensionLevel)
        .key("starLevel", &I::starLevel)
        .key("dotPha", &I::dotPha)
        .key("thangTuoc", &I::thangTuoc)
        .key("passiveSkillIds", &I::passiveSkillIds)
        .key("activeSkillIds", &I::activeSkillIds)
        .key("activatedFateIds", &I::activatedFateIds);
    return t;
}

// The growth previews that only the full pet reading takes: keys of "info", fields of the pet.
KeyTable<CharacterPet> growthPreviewKeys(FixtureValues& v)
{
    using P = CharacterPet;
    // The four upgrade tables repeat names such as isMaxLevel, requiredPetLevel and coins, yet
    // they cannot share entries, because a member pointer is bound to the struct it was taken
    // from.
    KeyTable<CharacterPetAscensionUpgrade> ascension(v);
    ascension.key("isMaxLevel", &CharacterPetAscensionUpgrade::isMaxLevel)
        .key("requiredPetLevel", &CharacterPetAscensionUpgrade::requiredPetLevel)
        .key("coins", &CharacterPetAscensionUpgrade::coins)
        .array<CharacterPetUpgradeItem>("items", upgradeItemKeys(v),
                                        [](const CharacterPetAscensionUpgrade& u) { return first(u.items); });
    using Star = CharacterPetStarUpgrade;
    KeyTable<Star> star(v);
    // requiredPetLevel and duplicatePetRequiredLevel are two different levels, and their different
    // values keep a reader from filling both from one key.
    star.key("isMaxLevel", &Star::isMaxLevel)
        .key("requiredPetLevel", &Star::requiredPetLevel)
        .key("coins", &Star::coins)
        .key("duplicatePetQuantity", &Star::duplicatePetQuantity)
        .key("duplicatePetRequiredLevel", &Star::duplicatePetRequiredLevel)
        .array<CharacterPetUpgradeItem>("items", upgradeItemKeys(v), [](const Star& u) { return first(u.items); });
    using Break = CharacterPetBreakthroughUpgrade;
    KeyTable<Break> breakthrough(v);
    // The required pet, ascension and star levels are checked one by one, so a reader that used
    // one of them for another is caught.
    breakthrough.key("isMaxLevel", &Break::isMaxLevel)
        .key("rankEligible", &Break::rankEligible)
        .key("requiredPetLevel", &Break::requiredPetLevel)
        .key("requiredAscensionLevel", &Break::requiredAscensionLevel)
        .key("requiredStarLevel", &Break::requiredStarLevel)
        .key("coins", &Break::coins)
        .key("stat", &Break::stat)
        .key("statBonus", &Break::statBonus)
        .array<CharacterPetUpgradeItem>("items", upgradeItemKeys(v), [](const Break& u) { return first(u.items); });
    using Title = CharacterPetTitleAscensionUpgrade;
    KeyTable<Title> title(v);
    // currentPercent and nextPercent have the same type, so they get a table from separate
    // percentKeys calls. With one table for both, their values would be equal and a swap would go
    // unnoticed.
    title.key("isMaxLevel", &Title::isMaxLevel)
        .key("rankEligible", &Title::rankEligible)
        .key("titleName", &Title::titleName)
        .key("requiredPetLevel", &Title::requiredPetLevel)
        .key("requiredAscensionLevel", &Title::requiredAscensionLevel)
        .key("requiredStarLevel", &Title::requiredStarLevel)
        .key("coins", &Title::coins)
        .array<CharacterPetUpgradeItem>("items", upgradeItemKeys(v), [](const Title& u) { return first(u.items); })
        .object<CharacterPetTitleAscensionPercent>("currentPercent", percentKeys(v),
                                                   [](const Title& u) { return &u.currentPercent; })
        .object<CharacterPetTitleAscensionPercent>("nextPercent", percentKeys(v),
                                                   [](const Title& u) { return &u.nextPercent; });

    // Typed on the pet so that the lambdas can reach fields such as p.starUpgrade. The caller
    // splices the text of this table into "info" but has to check it against the whole pet.
    KeyTable<P> previews(v);
    previews
        .object<CharacterPetAscensionStats>("ascensionStats", ascensionStatKeys(v),
                                            [](const P& p) { return &p.ascensionStats; })
        .object<CharacterPetAscensionStats>("nextAscensionStats", ascensionStatKeys(v),
                                            [](const P& p) { return &p.nextAscensionStats; })
        .object<CharacterPetAscensionUpgrade>("ascensionUpgrade", ascension,
                                              [](const P& p) { return &p.ascensionUpgrade; })
        .object<Star>("starUpgrade", star, [](const P& p) { return &p.starUpgrade; })
        .object<CharacterPetStats>("nextStarStats", statKeys(v), [](const P& p) { return &p.nextStarStats; })
        .object<Break>("breakthroughUpgrade", breakthrough, [](const P& p) { return &p.breakthroughUpgrade; })
        .object<CharacterPetStats>("nextBreakthroughStats", statKeys(v),
                                   [](const P& p) { return &p.nextBreakthroughStats; })
        .object<Title>("titleAscensionUpgrade", title, [](const P& p) { return &p.titleAscensionUpgrade; })
        .object<CharacterPetStats>("nextTitleAscensionStats", statKeys(v),
                                   [](const P& p) { return &p.nextTitleAscensionStats; });
    return previews;
}

// Three levels deep: a fate holds requirements, and a requirement holds targets. The tables are
// built from the innermost outwards, because the outer one takes the inner one as an argument.
KeyTable<CharacterPetFate> fateKeys(FixtureValues& v)
{
    using T = CharacterPetFateTarget;
    KeyTable<T> target(v);
    target.key("id", &T::id)
        .key("name", &T::name)
        .key("source", &T::source)
        .key("icon", &T::icon)
        .key("rank", &T::rank)
        .key("rankId", &T::rankId);
    using R = CharacterPetFateRequirement;
    KeyTable<R> requirement(v);
    // targetIds and the id inside targets get unrelated values here, so the reader has to take
    // both from their own keys and cannot derive one from the other.
    requirement.key("type", &R::type).key("targetIds", &R::targetIds).array<T>("targets", target, [](const R& r) {
        return first(r.targets);
    });
    using F = CharacterPetFate;
    KeyTable<F> fate(v);
    fate.key("id", &F::id)
        .key("name", &F::name)
        .key("bonus", &F::bonus)
        .key("description", &F::description)
        .key("stat", &F::stat)
        .key("valuePercent", &F::valuePercent)
        .key("slot", &F::slot)
        .key("active", &F::active)
        .key("activationCoinCost", &F::activationCoinCost)
        .array<R>("requirements", requirement, [](const F& f) { return first(f.requirements); });
    return fate;
}

// The pet keys both readings share; `full` adds the growth previews to "info".
KeyTable<CharacterPet> petKeys(FixtureValues& v, bool full)
{
    using P = CharacterPet;
    KeyTable<CharacterPetEquipmentSlot> slot(v);
    slot.key("position", &CharacterPetEquipmentSlot::position)
        .key("itemId", &CharacterPetEquipmentSlot::itemId)
        .key("templateId", &CharacterPetEquipmentSlot::templateId);
    KeyTable<P> t(v);
    t.key("id", &P::id)
        .key("petTemplateId", &P::petTemplateId)
        .key("name", &P::name)
        .key("nameEnglish", &P::nameEnglish)
        .key("rank", &P::rank)
        .key("rankId", &P::rankId)
        .key("classId", &P::classId)
        .key("armatureId", &P::armatureId)
        .key("effectAppear", &P::effectAppear)
        .key("specialSkillSound", &P::specialSkillSound)
        .key("dieSound", &P::dieSound)
        .key("assetUrl", &P::assetUrl)
        .key("armatureAnimationSpeed", &P::armatureAnimationSpeed)
        .key("iconPet", &P::iconPet)
        .key("isActive", &P::isActive)
        .key("isSupport", &P::isSupport)
        .key("skillIds", &P::skillIds)
        .array<CharacterPetSkill>("skillDetails", skillKeys(v), [](const P& p) { return first(p.skillDetails); })
        .array<CharacterPetEquipmentSlot>("itemBody", slot, [](const P& p) { return first(p.itemBody); })
        .array<CharacterPetFate>("fates", fateKeys(v), [](const P& p) { return first(p.fates); });
    // Kept in a variable because the JSON text and the later comparison must come from the same
    // table. A second call of infoKeys would draw new values and match nothing.
    const KeyTable<CharacterPetInfo> info = infoKeys(v);
    // Stays without keys for the single reading, so its check then has nothing to compare and the
    // lambda below needs no branch.
    KeyTable<P> previews(v);
    std::string infoJson = info.json();
    if (full) {
        previews = growthPreviewKeys(v);
        const std::string members = previews.json();
        // Drops the outer braces so that the preview members can join those of info in one object.
        // For example {"a":1} is 7 characters long, and substr(1, 5) leaves "a":1.
        infoJson = info.json(members.substr(1, members.size() - 2));
    }
    // custom() takes a finished JSON text and a comparison, which suits one JSON object that feeds
    // two C++ objects. Both tables are captured by copy, because the comparison runs after this
    // function has returned and its locals are gone.
    t.custom("info", infoJson, [info, previews](const P& p) {
        info.check(p.info, "info.");
        // Compared with the pet itself, yet under the same "info." label, because that is where
        // these keys sit in the JSON.
        previews.check(p, "info.");
    });
    return t;
}

// Sends a pet through both readers. The flag picks the keys of the fixture, the reader and the
// label of the failure messages, and these three have to stay in step.
TEST(ReaderKeys, FullAndSinglePets)
{
    for (const bool full : {true, false}) {
        // The value source and the pet are both new in each pass, so nothing read in the full pass
        // can make the single pass succeed.
        FixtureValues v;
        const KeyTable<CharacterPet> pet = petKeys(v, full);
        auto doc = parseJson(pet.json());
        CharacterPet read;
        // The conditional evaluates one side, so a pass calls just the reader its fixture was
        // built for.
        ASSERT_TRUE(full ? parseFullPetObject(doc, &read) : parseSinglePetObject(doc, &read));
        pet.check(read, full ? "full: " : "single: ");
    }
}

// The two stats readers return the struct itself instead of a success flag, so their result goes
// straight into check(). A key that was not read would show as a default in place of the fixture's
// value.
TEST(ReaderKeys, PetStatsAndUpgradeItemType)
{
    FixtureValues v;
    const auto stats = statKeys(v);
    stats.check(parsePetStats(parseJson(stats.json())));
    const auto ascension = ascensionStatKeys(v);
    ascension.check(parsePetAscensionStats(parseJson(ascension.json())));
    // Without "itemType" above 0 the item type is "type".
    EXPECT_EQ(parseRewardItemType(parseJson(R"({"type": 7})")), 7);
    // An itemType of 0 counts like a missing one, so type decides and gives 9.
    EXPECT_EQ(parseRewardItemType(parseJson(R"({"itemType": 0, "type": 9})")), 9);
    // 4 is above 0, so itemType wins and the 9 in type is ignored.
    EXPECT_EQ(parseRewardItemType(parseJson(R"({"itemType": 4, "type": 9})")), 4);
}

// Items ---------------------------------------------------------------------------------------

// The keys the short and the full item readings share.
KeyTable<CharacterInventoryItem>& basicItemKeys(KeyTable<CharacterInventoryItem>& t)
{
    using I = CharacterInventoryItem;
    // Fills the table it is given instead of building one, so the full item table can start from
    // the same list. A key added here has to be read by the short and by the full reader. The JSON
    // name nangSao belongs to the field enchantLevel, one of the places where the two names
    // differ.
    t.key("id", &I::id)
        .key("templateId", &I::templateId)
        .key("type", &I::type)
        .key("petId", &I::petId)
        .key("quantity", &I::quantity)
        .key("maxStackQuantity", &I::maxStackQuantity)
        .key("isCongDon", &I::isCongDon)
        .key("rankId", &I::rankId)
        .key("rank", &I::rank)
        .key("iconId", &I::iconId)
        .key("name", &I::name)
        .key("detail", &I::detail)
        .key("sellPrice", &I::sellPrice)
        .key("level", &I::level)
        .key("nangSao", &I::enchantLevel)
        .key("equipSlot", &I::equipSlot)
        .key("levelNeed", &I::levelNeed)
        .key("options", &I::options)
        .key("option2s", &I::option2s)
        .key("equipmentStats", &I::equipmentStats)
        .key("equipmentBaseStats", &I::equipmentBaseStats);
    // Hands back the caller's own table, so a chain goes on adding to it. A returned copy would
    // collect the later keys and leave the caller's table without them.
    return t;
}

// Extends the shared item keys with those of the full reading. The child tables for previews, set
// and sockets come first, as the last three entries of the item table need them.
KeyTable<CharacterInventoryItem> fullItemKeys(FixtureValues& v)
{
    using I = CharacterInventoryItem;
    using Preview = EquipmentEnchantPreview;
    KeyTable<Preview> preview(v);
    preview.key("level", &Preview::level)
        .key("expMax", &Preview::expMax)
        .key("requiredEquipmentLevel", &Preview::requiredEquipmentLevel)
        .key("activationRequired", &Preview::activationRequired)
        .key("activated", &Preview::activated)
        .key("stats", &Preview::stats);
    KeyTable<EquipmentSetMember> member(v);
    // equipSlot is pinned to 3 instead of taking a value from v. Its JSON text and the expected
    // number stand side by side and must be changed together.
    member.key("templateId", &EquipmentSetMember::templateId)
        .key("iconId", &EquipmentSetMember::iconId)
        .fixed("equipSlot", "3", &EquipmentSetMember::equipSlot, 3)
        .key("name", &EquipmentSetMember::name);
    KeyTable<EquipmentSetBonus> bonus(v);
    // requiredPieces is pinned to 4 in the same way, while the stat bonuses take their values from
    // v.
    bonus.fixed("requiredPieces", "4", &EquipmentSetBonus::requiredPieces, 4)
        .key("hp", &EquipmentSetBonus::hp)
        .key("attack", &EquipmentSetBonus::attack)
        .key("physicalDefense", &EquipmentSetBonus::physicalDefense)
        .key("magicDefense", &EquipmentSetBonus::magicDefense)
        .key("speed", &EquipmentSetBonus::speed);
    // The set holds two lists with different element types, members and bonuses, so both of their
    // tables have to be complete before this one is.
    KeyTable<EquipmentSetInfo> set(v);
    set.key("setKey", &EquipmentSetInfo::setKey)
        .key("rankId", &EquipmentSetInfo::rankId)
        .array<EquipmentSetMember>("members", member, [](const EquipmentSetInfo& s) { return first(s.members); })
        .array<EquipmentSetBonus>("bonuses", bonus, [](const EquipmentSetInfo& s) { return first(s.bonuses); });
    KeyTable<EquipmentSocket> socket(v);
    // Template id, icon id, name and stats of the gem are flat keys of the socket, not a nested
    // gem object, so they are listed with the socket's own keys.
    socket.key("assetId", &EquipmentSocket::assetId)
        .key("gemTemplateId", &EquipmentSocket::gemTemplateId)
        .key("gemIconId", &EquipmentSocket::gemIconId)
        .key("gemName", &EquipmentSocket::gemName)
        .key("gemStats", &EquipmentSocket::gemStats)
        .key("unsocketCost", &EquipmentSocket::unsocketCost)
        .key("allowedGemStats", &EquipmentSocket::allowedGemStats)
        .key("requiredLevel", &EquipmentSocket::requiredLevel)
        .key("rankAllowed", &EquipmentSocket::rankAllowed)
        .key("isUnlocked", &EquipmentSocket::isUnlocked);

    KeyTable<I> t(v);
    // The call returns t itself, so the chain below continues on the same table. levelExp,
    // levelExpMax, exp and expMax are four separate fields whose names are easily confused.
    basicItemKeys(t)
        .key("levelExp", &I::levelExp)
        .key("levelExpMax", &I::levelExpMax)
        .key("exp", &I::exp)
        .key("expMax", &I::expMax)
        .key("upgradeStats", &I::upgradeStats)
        .key("upgradeCost", &I::upgradeCost)
        .key("socketCost", &I::socketCost)
        .key("enchantMaterialExp", &I::enchantMaterialExp)
        .key("enchantInstantCost", &I::enchantInstantCost)
        .key("enchantActivationRequired", &I::enchantActivationRequired)
        .key("enchantActivated", &I::enchantActivated)
        .key("enchantCoinPerExp", &I::enchantCoinPerExp)
        .key("enchantRequiredEquipmentLevel", &I::enchantRequiredEquipmentLevel)
        .key("enchantNextStats", &I::enchantNextStats)
        .key("treasureEnhancementMaterialExp", &I::treasureEnhancementMaterialExp)
        .key("treasureEnhancementMaterialEquipSlot", &I::treasureEnhancementMaterialEquipSlot)
        .key("treasureEnhancementCoinPerExp", &I::treasureEnhancementCoinPerExp)
        .key("treasureEnhancementOptions", &I::treasureEnhancementOptions)
        .key("treasureEnhancementNextOptions", &I::treasureEnhancementNextOptions)
        .key("treasureTrainingMaxLevel", &I::treasureTrainingMaxLevel)
        .key("treasureTrainingMaterialTemplateId", &I::treasureTrainingMaterialTemplateId)
        .key("treasureTrainingMaterialPerAttempt", &I::treasureTrainingMaterialPerAttempt)
        .key("treasureTrainingCoinPerAttempt", &I::treasureTrainingCoinPerAttempt)
        .key("treasureTrainingExpPerAttempt", &I::treasureTrainingExpPerAttempt)
        .key("treasureTrainingActivationRequired", &I::treasureTrainingActivationRequired)
        .key("allowedGemText", &I::allowedGemText)
        .array<Preview>("enchantPreviews", preview, [](const I& i) { return first(i.enchantPreviews); })
        .object<EquipmentSetInfo>("equipmentSet", set, [](const I& i) { return &i.equipmentSet; })
        .array<EquipmentSocket>("gemSockets", socket, [](const I& i) { return first(i.gemSockets); });
    return t;
}

// Reads a full item and then a short one into the same variable, with both tables fed from one
// source of values.
TEST(ReaderKeys, FullAndShortItems)
{
    FixtureValues v;
    const auto full = fullItemKeys(v);
    CharacterInventoryItem item;
    ASSERT_TRUE(parseFullItemObject(parseJson(full.json()), &item));
    full.check(item, "full: ");

    // Built after the full table from the same v, so its values differ from those already in item.
    // A key the short reader skipped would leave the value of the full reading behind and fail the
    // check.
    KeyTable<CharacterInventoryItem> basic(v);
    // The returned reference is not needed here, since basic has been filled in place.
    basicItemKeys(basic);
    ASSERT_TRUE(parseSingleItemObject(parseJson(basic.json()), &item));
    basic.check(item, "short: ");
}

// The element table is the one of the full item, so the bag reader has to take as many keys per
// item as parseFullItemObject does.
TEST(ReaderKeys, InventoryBag)
{
    FixtureValues v;
    KeyTable<CharacterInventoryBag> bag(v);
    // "type" occurs twice in this fixture, once for the bag and once inside its item. The two
    // values differ, so a reader that looked at the wrong depth would fail.
    bag.key("type", &CharacterInventoryBag::type)
        .key("maxSlots", &CharacterInventoryBag::maxSlots)
        .array<CharacterInventoryItem>("items", fullItemKeys(v),
                                       [](const CharacterInventoryBag& b) { return first(b.items); });
    CharacterInventoryBag read;
    ASSERT_TRUE(parseInventoryBag(parseJson(bag.json()), &read));
    bag.check(read);
}

// Keys read in order of preference: each alternative alone fills the field, and an earlier one
// wins over a later one.
TEST(ReaderKeys, ItemAlternativeKeys)
{
    // A case names its target field through one of two member pointers, because the fields have
    // different widths and one pointer type cannot cover both. Each row sets exactly one of them
    // and leaves the other null.
    struct Case {
        const char* json;
        int64_t CharacterInventoryItem::*field64;
        int32_t CharacterInventoryItem::*field32;
        // 64 bits wide, so that one column serves both kinds of field.
        int64_t expected;
    };
    using I = CharacterInventoryItem;
    // For enchantLevel the order is nangSao, NangSao, enchantLevel: with all three present the 3
    // wins, and without the first the 4 does. A key of the wrong type is passed over, so the text
    // "3" gives way to enchantLevel and the result is 5. For levelExp the spelling with the small
    // first letter wins, 5 over 6.
    const Case cases[] = {
        {R"({"NangSao": 4})", nullptr, &I::enchantLevel, 4},
        {R"({"enchantLevel": 5})", nullptr, &I::enchantLevel, 5},
        {R"({"nangSao": 3, "NangSao": 4, "enchantLevel": 5})", nullptr, &I::enchantLevel, 3},
        {R"({"NangSao": 4, "enchantLevel": 5})", nullptr, &I::enchantLevel, 4},
        {R"({"nangSao": "3", "enchantLevel": 5})", nullptr, &I::enchantLevel, 5},
        {R"({"LevelExp": 6})", &I::levelExp, nullptr, 6},
        {R"({"levelExp": 5, "LevelExp": 6})", &I::levelExp, nullptr, 5},
        {R"({"LevelExpMax": 7})", &I::levelExpMax, nullptr, 7},
        {R"({"Exp": 8})", &I::exp, nullptr, 8},
        {R"({"ExpMax": 9})", &I::expMax, nullptr, 9},
    };
    for (const Case& c : cases) {
        // A new item per case, so a value left by an earlier row cannot pass for the result of
        // this one.
        CharacterInventoryItem item;
        ASSERT_TRUE(parseFullItemObject(parseJson(c.json), &item));
        // The conditional evaluates just the chosen side, so the null member pointer is not
        // applied. A 32-bit field is widened to 64 bits for the comparison, and the JSON in the
        // message tells which case failed.
        EXPECT_EQ(c.field64 ? item.*c.field64 : item.*c.field32, c.expected) << c.json;
    }
    CharacterInventoryItem item;
    // The short reader takes the alternative spelling of the enchant level as well.
    ASSERT_TRUE(parseSingleItemObject(parseJson(R"({"NangSao": 4})"), &item));
    EXPECT_EQ(item.enchantLevel, 4);
    // Reads into the same item again, now with templateId alone. There is no iconId key, so the
    // icon has to come from the template and become 77.
    ASSERT_TRUE(parseSingleItemObject(parseJson(R"({"templateId": 77})"), &item));
    EXPECT_EQ(item.iconId, 77) << "the icon defaults to the template";
}

} // namespace
} // namespace qarn::network
