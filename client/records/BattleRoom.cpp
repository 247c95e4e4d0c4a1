/*
 * Reads a battle room reply into one record: the two teams with their units and guardian, and the
 * list of events. parseBattleRoom drives it, calling readTeam for each side, which calls readUnit
 * and parseBattleGuardian, and readEvent for each event object. Fields fall back one by one, so a
 * thin unit or event is kept, while a room without an id is refused whole. The two reward readers
 * stand apart from the room and differ in member names and in how they treat odd elements.
 */
#include "records/BattleRoom.h"

#include <algorithm>

namespace qarn::network {
namespace {

BattleUnitSnapshot readUnit(const JsonValue& v)
{
    BattleUnitSnapshot unit;
    unit.petId = getInt64(v, "petId", 0);
    unit.petTemplateId = getInt32(v, "petTemplateId", 0);
    unit.name = getString(v, "name");
    unit.nameEnglish = getString(v, "nameEnglish");
    unit.rank = getString(v, "rank");
    // A sent 0 or a negative maximum becomes 1, so dividing by maxHp cannot divide by zero. The
    // other HP fields get no such floor and are stored as read.
    unit.maxHp = std::max<int64_t>(getInt64(v, "maxHp", 1), 1);
    unit.initialMaxHp = getInt64(v, "initialMaxHp", 0);
    unit.attack = getInt64(v, "attack", 0);
    unit.physicalDefense = getInt64(v, "physicalDefense", 0);
    unit.magicDefense = getInt64(v, "magicDefense", 0);
    unit.speed = getInt64(v, "speed", 0);
    unit.remainingHp = getInt64(v, "remainingHp", 0);
    // A unit without this flag counts as alive, even if remainingHp has read as 0; the two members
    // are not checked against each other.
    unit.isAlive = getBool(v, "isAlive", true);
    unit.rankId = getInt32(v, "rankId", 1);
    unit.classId = getInt32(v, "classId", 0);
    unit.armatureId = getInt32(v, "armatureId", 0);
    unit.effectAppear = getInt32(v, "effectAppear", 0);
    unit.specialSkillSound = getInt32(v, "specialSkillSound", 0);
    unit.dieSound = getInt32(v, "dieSound", 0);
    unit.assetUrl = getString(v, "assetUrl");
    unit.iconUrl = getString(v, "iconUrl");
    unit.armatureAnimationSpeed = static_cast<float>(getDouble(v, "armatureAnimationSpeed", 1.25));
    unit.level = getInt32(v, "level", 1);
    unit.ascensionLevel = getInt32(v, "ascensionLevel", 0);
    unit.starLevel = getInt32(v, "starLevel", 0);
    unit.titleLevel = getInt32(v, "titleLevel", 0);
    unit.power = getInt64(v, "power", 0);
    if (const JsonValue* bonuses = findArray(v, "elementDamageBonuses")) {
        for (const auto& element : bonuses->GetArray()) {
            // Elements that are not objects are skipped here and in the skill list, and the rest
            // keep the reply's order.
            if (!element.IsObject())
                continue;
            BattleElementBonus bonus;
            bonus.targetClassId = getInt32(element, "targetClassId", 0);
            bonus.damageBonusPercent = getInt32(element, "damageBonusPercent", 0);
            unit.elementDamageBonuses.push_back(bonus);
        }
    }
    if (const JsonValue* skills = findArray(v, "skills")) {
        for (const auto& element : skills->GetArray()) {
            if (element.IsObject())
                unit.skills.push_back(parsePetSkill(element));
        }
    }
    return unit;
}

BattleEvent readEvent(const JsonValue& v)
{
    BattleEvent e;
    e.round = getInt32(v, "round", 0);
    e.type = getString(v, "type");
    e.sourceTeam = getString(v, "sourceTeam");
    e.targetTeam = getString(v, "targetTeam");
    e.feedbackTeam = getString(v, "feedbackTeam");
    e.sourcePetId = getInt64(v, "sourcePetId", 0);
    e.targetPetId = getInt64(v, "targetPetId", 0);
    e.feedbackPetId = getInt64(v, "feedbackPetId", 0);
    e.sourceName = getString(v, "sourceName");
    e.targetName = getString(v, "targetName");
    e.skillId = getInt32(v, "skillId", 0);
    e.skillName = getString(v, "skillName");
    e.value = getInt64(v, "value", 0);
    e.actionType = getString(v, "actionType");
    e.petAnimationName = getString(v, "petAnimationName");
    e.supportSkillId = getInt32(v, "supportSkillId", 0);
    e.isPassiveSkillNotice = getBool(v, "isPassiveSkillNotice", false);
    // The four HP-after fields fall back to -1 so that a missing figure stays distinct from a real
    // 0, which is a pet with no HP left. Code using them has to test for the negative value first.
    e.sourceHpAfter = getInt64(v, "sourceHpAfter", -1);
    e.sourceMaxHpAfter = getInt64(v, "sourceMaxHpAfter", -1);
    e.targetHpAfter = getInt64(v, "targetHpAfter", -1);
    e.targetMaxHpAfter = getInt64(v, "targetMaxHpAfter", -1);
    e.impactGroup = getInt32(v, "impactGroup", 0);
    e.feedbackGroup = getString(v, "feedbackGroup");
    e.simulationTurn = getInt32(v, "simulationTurn", 0);
    e.feedbackExpiresAtTurn = getInt32(v, "feedbackExpiresAtTurn", 0);
    e.damageType = getString(v, "damageType");
    e.damageSource = getString(v, "damageSource");
    // Unlike the HP-after fields, this one falls back to 0, so a missing loss and a loss of
    // nothing read the same.
    e.actualHpLost = getInt64(v, "actualHpLost", 0);
    e.specialDamagePerStarPercent = getInt32(v, "specialDamagePerStarPercent", 0);
    e.starsHit = getInt32(v, "starsHit", 0);
    e.starBonusPercent = getInt32(v, "starBonusPercent", 0);
    e.specialAutoResolved = getBool(v, "specialAutoResolved", false);
    e.attackSequenceId = getInt32(v, "attackSequenceId", 0);
    e.attackSequenceIndex = getInt32(v, "attackSequenceIndex", 0);
    // Without a "presentation" object the nested record keeps its initial values; with one, each
    // missing id reads 0.
    if (const JsonValue* p = findObject(v, "presentation")) {
        auto& out = e.presentation;
        out.animationId = getInt32(*p, "animationId", 0);
        out.effectId = getInt32(*p, "effectId", 0);
        out.mainEffectId = getInt32(*p, "mainEffectId", 0);
        out.subEffect1Id = getInt32(*p, "subEffect1Id", 0);
        out.subEffect2Id = getInt32(*p, "subEffect2Id", 0);
        out.mapBackgroundId = getInt32(*p, "mapBackgroundId", 0);
        out.attackSoundId = getInt32(*p, "attackSoundId", 0);
        out.specialSkillSoundId = getInt32(*p, "specialSkillSoundId", 0);
        out.attackPerformanceId = getInt32(*p, "attackPerformanceId", 0);
    }
    return e;
}

void readTeam(const JsonValue& value, BattleTeamSnapshot& team)
{
    // A side that is null or of another type leaves the team at its initial values, and the room
    // is still accepted.
    if (!value.IsObject())
        return;
    team.accountId = getInt64(value, "accountId", 0);
    team.characterName = getString(value, "characterName");
    // -1 marks a power the reply did not give, since 0 could be a real one.
    team.formationPower = getInt64(value, "formationPower", -1);
    // The whole team object is passed, because parseBattleGuardian looks up the "guardian" member
    // itself.
    team.guardian = parseBattleGuardian(value);
    if (const JsonValue* units = findArray(value, "units")) {
        for (const auto& element : units->GetArray()) {
            if (element.IsObject())
                team.units.push_back(readUnit(element));
        }
    }
}

} // namespace

bool BattleGuardianSnapshot::visible() const
{
    // Only maturities from 2 to 170 inclusive can be shown; 1 and 171 are both refused whatever
    // the rig.
    if (maturity < 2 || maturity > 170)
        return false;
    // Each upper bound is exclusive: 2 to 19 is stage 1, 20 to 39 is 2, 40 to 59 is 3, 60 to 79 is
    // 4, and 80 to 170 is 5.
    const int stage = maturity < 20 ? 1 : maturity < 40 ? 2 : maturity < 60 ? 3 : maturity < 80 ? 4 : 5;
    // The rig name has to agree with the maturity: 45 needs "tianshidan3", and "tianshidan2" with
    // 45 hides the guardian. A change to the bands or the prefix must match the names the server
    // sends.
    return rig == "tianshidan" + std::to_string(stage);
}

// Returns a default snapshot unless both members are found and they agree under visible(), so a
// half-read or mismatched guardian is not passed on.
BattleGuardianSnapshot parseBattleGuardian(const JsonValue& team)
{
    const JsonValue* guardian = findObject(team, "guardian");
    if (guardian == nullptr)
        return {};
    const JsonValue* maturity = findInt32(*guardian, "maturity");
    const JsonValue* rig = findString(*guardian, "rig");
    if (maturity == nullptr || rig == nullptr)
        return {};
    BattleGuardianSnapshot snapshot;
    snapshot.maturity = maturity->GetInt();
    snapshot.rig = textOf(*rig);
    return snapshot.visible() ? snapshot : BattleGuardianSnapshot{};
}

bool parseBattleRoom(const JsonValue& value, BattleRoom* room)
{
    if (room == nullptr || !value.IsObject())
        return false;
    // Filled apart from *room, so a reply refused for its missing id leaves the caller's previous
    // room intact.
    BattleRoom out;
    out.roomId = getString(value, "roomId");
    out.status = getString(value, "status");
    out.errorCode = getString(value, "errorCode");
    // The battle is optional: a room with an id but no "battle" object is accepted with the battle
    // at its initial values.
    if (const JsonValue* battle = findObject(value, "battle")) {
        auto& sim = out.battle;
        sim.battleId = getString(*battle, "battleId");
        sim.winner = getString(*battle, "winner");
        sim.completedRounds = getInt32(*battle, "completedRounds", 0);
        sim.acceptsSpecialInput = getBool(*battle, "acceptsSpecialInput", false);
        // findMember is enough here, as readTeam tests the type itself.
        if (const JsonValue* attacker = findMember(*battle, "attacker"))
            readTeam(*attacker, sim.attacker);
        if (const JsonValue* defender = findMember(*battle, "defender"))
            readTeam(*defender, sim.defender);
        if (const JsonValue* events = findArray(*battle, "events")) {
            // Size() is an upper bound, since elements that are not objects are skipped below;
            // reserving once avoids moving large events as the list grows.
            sim.events.reserve(events->Size());
            for (const auto& element : events->GetArray()) {
                if (element.IsObject())
                    sim.events.push_back(readEvent(element));
            }
        }
    }
    // An id that is missing, empty or not a string ends here, as getString gives an empty text for
    // all three.
    if (out.roomId.empty())
        return false;
    *room = std::move(out);
    return true;
}

// Adds one reward per array element, with no filter on type or quantity, so the result has the
// array's length and its indexes match the reply.
std::vector<AdventureBattleReward> treasureRewards(const JsonValue& value)
{
    std::vector<AdventureBattleReward> rewards;
    if (!value.IsArray())
        return rewards;
    for (const auto& element : value.GetArray()) {
        AdventureBattleReward reward;
        reward.rewardType = getString(element, "rewardType");
        reward.quantity = getInt64(element, "quantity", 0);
        reward.templateId = getInt32(element, "templateId", 0);
        reward.itemType = parseRewardItemType(element);
        reward.rankId = getInt32(element, "rankId", 0);
        reward.iconId = getInt32(element, "iconId", 0);
        // The flag is named "stackable" in this reply, while battleRewards reads "isStackable";
        // merging the two readers would lose one of them.
        reward.isStackable = getBool(element, "stackable", false);
        reward.name = getString(element, "name");
        reward.iconPath = getString(element, "iconPath");
        if (reward.rewardType == "Diamond") {
            // Diamonds always show the one diamond icon, whatever the reply names.
            reward.iconId = 1;
            reward.iconPath = "/assets/icons/1.bin";
        }
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

// Unlike treasureRewards, this skips elements that are not objects, so indexes can differ from the
// reply's. It also reads a petId and leaves the icon of a "Diamond" reward as sent. A quantity of
// 0 is kept.
std::vector<AdventureBattleReward> battleRewards(const JsonValue& value)
{
    std::vector<AdventureBattleReward> rewards;
    if (!value.IsArray())
        return rewards;
    for (const auto& element : value.GetArray()) {
        if (!element.IsObject())
            continue;
        AdventureBattleReward reward;
        reward.rewardType = getString(element, "rewardType");
        reward.quantity = getInt64(element, "quantity", 0);
        reward.templateId = getInt32(element, "templateId", 0);
        reward.itemType = parseRewardItemType(element);
        reward.petId = getInt32(element, "petId", 0);
        reward.isStackable = getBool(element, "isStackable", false);
        reward.rankId = getInt32(element, "rankId", 0);
        reward.iconId = getInt32(element, "iconId", 0);
        reward.name = getString(element, "name");
        reward.iconPath = getString(element, "iconPath");
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

} // namespace qarn::network
