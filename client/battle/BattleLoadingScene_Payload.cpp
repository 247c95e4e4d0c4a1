// The battle payload built from a simulated room: the sides' owners, pets and templates, the
// outcome read from the final snapshots, and the overrides of arena battles and robberies.
#include "battle/BattleLoadingScene.h"

#include <algorithm>
#include <unordered_set>

#include "assets/AssetPaths.h"
#include "battle/replay/ReplayAnalysis.h"
#include "ui/AvatarView.h"

namespace qarn::battle {

namespace {

using network::BattleTeamSnapshot;
using network::BattleUnitSnapshot;

// Shared by trial-tower battles, arena battles and robberies; only plain stage battles take their
// background from the map id.
constexpr const char* kNeutralBackground = "/assets/maps/99.bin";

// Server asset paths become logical paths: a leading "/" is added unless the text is empty, already
// starts with one, or is an address.
std::string normalizeAssetPath(const std::string& path)
{
    // The empty test must stay first, because front() on an empty string is undefined.
    // "assets/a.bin" becomes "/assets/a.bin", while "/assets/a.bin" comes back unchanged.
    if (path.empty() || path.front() == '/' || path.find("://") != std::string::npos)
        return path;
    return "/" + path;
}

// iconUrl may hold a path or a bare icon name. Any slash or backslash marks a path; a bare name
// goes through iconAssetPath, and an empty one is replaced by the template id, so template 12 asks
// for the icon "12".
std::string iconPathFor(const BattleUnitSnapshot& unit)
{
    const std::string& url = unit.iconUrl;
    if (url.find('/') != std::string::npos || url.find('\\') != std::string::npos ||
        url.find("://") != std::string::npos)
        return normalizeAssetPath(url);
    return assets::iconAssetPath(url.empty() ? std::to_string(unit.petTemplateId) : url);
}

// False for a team without units, so "nobody alive" also holds for an empty side. Callers that
// must tell the two apart test units.empty() themselves.
bool anyAlive(const BattleTeamSnapshot& team)
{
    return std::any_of(team.units.begin(), team.units.end(), [](const BattleUnitSnapshot& u) { return u.isAlive; });
}

// Turns a final snapshot into a pet at the start of the battle: full health, and dead left at its
// default false even when the unit did not survive.
BattlePetState petStateFor(const BattleUnitSnapshot& unit)
{
    BattlePetState pet;
    pet.elementDamageBonuses = unit.elementDamageBonuses;
    for (const network::CharacterPetSkill& skill : unit.skills) {
        pet.skillIds.push_back(skill.skillId);
        if (skill.categoryId == 2)
            pet.categoryTwoSkillIds.push_back(skill.skillId);
        // The snapshot is const, so gaps are filled in a copy. Rank text and rank id are checked
        // separately: a skill with its own text but rankId 0 keeps the text and takes the unit's
        // id.
        network::CharacterPetSkill copy = skill;
        if (copy.rank.empty())
            copy.rank = unit.rank;
        if (copy.rankId < 1)
            copy.rankId = unit.rankId;
        pet.skills.push_back(copy);
    }
    pet.attack = unit.attack;
    pet.physicalDefense = unit.physicalDefense;
    pet.magicDefense = unit.magicDefense;
    pet.speed = unit.speed;
    pet.petId = unit.petId;
    pet.petTemplateId = unit.petTemplateId;
    pet.level = std::max(1, unit.level);
    pet.ascensionLevel = std::max(0, unit.ascensionLevel);
    pet.starLevel = std::max(0, unit.starLevel);
    // The range 0 to 10 is relied on by prepareBattle, which derives the title badge's file number
    // from it.
    pet.titleLevel = std::clamp(unit.titleLevel, 0, 10);
    // The replay starts from the beginning of the battle, not from the final snapshot.
    const int64_t full = std::max<int64_t>(1, unit.initialMaxHp > 0 ? unit.initialMaxHp : unit.maxHp);
    // The starting maximum wins over the final one, and the floor of 1 keeps maxHp from being
    // zero. With initialMaxHp 0 and maxHp 500 all three fields become 500; with both 0 they become
    // 1.
    pet.hp = pet.maxHp = pet.initialMaxHp = full;
    return pet;
}

BattlePetTemplate templateFor(const BattleUnitSnapshot& unit)
{
    BattlePetTemplate entry;
    entry.templateId = unit.petTemplateId;
    entry.name = unit.nameEnglish.empty() ? unit.name : unit.nameEnglish;
    entry.rank = unit.rank;
    entry.rankId = unit.rankId;
    entry.classId = unit.classId;
    entry.iconPath = iconPathFor(unit);
    entry.rigPath = normalizeAssetPath(unit.assetUrl);
    // The floor keeps a missing or negative speed from freezing the animation or running it
    // backwards.
    entry.animationSpeed = std::max(0.01f, unit.armatureAnimationSpeed);
    entry.maxHp = std::max<int64_t>(1, unit.maxHp);
    entry.effectAppear = unit.effectAppear;
    entry.specialSkillSound = unit.specialSkillSound;
    entry.dieSound = unit.dieSound;
    for (const network::CharacterPetSkill& skill : unit.skills)
        entry.skills.emplace_back(skill.skillId, skill.categoryId);
    return entry;
}

// Appends one side's pets in snapshot order and adds their templates to the list both sides share.
// The caller passes the same seen set for both sides, so a template used by attacker and defender
// is stored once.
void fillSide(const BattleTeamSnapshot& snapshot, BattleTeamData& side, std::vector<BattlePetTemplate>& templates,
              std::unordered_set<int32_t>& seen)
{
    side.guardian = snapshot.guardian;
    for (const BattleUnitSnapshot& unit : snapshot.units) {
        side.pets.push_back(petStateFor(unit));
        // Units with negative power count as 0. This sum is provisional: makePayload replaces it
        // for the attacker, and for the defender whenever the room gives a formation power.
        side.power += std::max<int64_t>(0, unit.power);
        // insert().second is true only for a new id, so the first unit met supplies the template's
        // name, icon and rig, and later units with that id add only a pet state.
        if (seen.insert(unit.petTemplateId).second)
            templates.push_back(templateFor(unit));
    }
}

} // namespace

// Works only from its arguments, so it needs no scene instance. battlePayload calls it first and
// then overwrites the fields that differ for arena battles and robberies.
BattlePayload BattleLoadingScene::makePayload(const network::BattleRoom& room, const network::CharacterProfile& profile,
                                              int32_t mapId, int32_t stageId, int32_t difficulty,
                                              const std::vector<network::AdventureStageReward>& stageRewards,
                                              const std::function<void()>& onFinished, bool trialTower)
{
    const network::BattleSimulation& battle = room.battle;
    BattlePayload payload;
    payload.mode = trialTower ? "trial_tower" : "stage";
    payload.battleId = battle.battleId.empty() ? room.roomId : battle.battleId;
    payload.backgroundPath = trialTower ? kNeutralBackground : replay::adventureBattleBackground(mapId);
    payload.remainingRounds = 20;
    payload.accountId = profile.accountId;
    payload.mapId = mapId;
    payload.stageId = stageId;
    payload.difficulty = difficulty;
    payload.reportsOutcome = true;
    payload.events = battle.events;
    payload.acceptsSpecialInput = battle.acceptsSpecialInput;

    const auto& attackers = battle.attacker.units;
    const bool defenderFallen = !anyAlive(battle.defender);
    // Needs a surviving attacker as well as a fallen defender, so a battle in which both sides
    // fell is no victory.
    payload.victory = !attackers.empty() && anyAlive(battle.attacker) && defenderFallen;
    if (payload.victory) {
        const auto fallen =
            std::count_if(attackers.begin(), attackers.end(), [](const BattleUnitSnapshot& u) { return !u.isAlive; });
        // Stars count losses, not survivors: none fallen gives 3, one gives 2, two or more give 1.
        // Without a victory the field keeps its default 0.
        payload.stars = fallen == 0 ? 3 : fallen == 1 ? 2 : 1;
    }
    payload.onFinished = onFinished;

    for (const network::AdventureStageReward& stage : stageRewards) {
        network::AdventureBattleReward reward;
        reward.rewardType = stage.rewardType;
        reward.quantity = stage.quantity;
        reward.templateId = stage.templateId;
        reward.itemType = stage.itemType;
        reward.petId = stage.petId;
        reward.isStackable = stage.isStackable;
        reward.rankId = stage.rankId;
        payload.rewards.push_back(reward);
    }

    BattleTeamData& attacker = payload.attacker;
    attacker.name = profile.name;
    attacker.gender = profile.gender;
    attacker.avatarPath = ui::AvatarView::pathFor(profile, ui::AvatarStyle::Battle);
    attacker.level = std::max(1, profile.level);
    attacker.vipLevel = std::max(0, profile.vipLevel);
    BattleTeamData& defender = payload.defender;
    defender.gender = "mob";
    // front() on an empty vector is undefined, so a defender without units gets level 1 here.
    defender.level = battle.defender.units.empty() ? 1 : std::max(1, battle.defender.units.front().level);

    std::unordered_set<int32_t> seen;
    fillSide(battle.attacker, attacker, payload.templates, seen);
    fillSide(battle.defender, defender, payload.templates, seen);
    // Must follow both fillSide calls, which add to power. A formation power of 0 counts as given;
    // a negative one means absent. Then the attacker takes the profile's power, and the defender
    // keeps its sum: units of 100, -5 and 40 give 140.
    attacker.power =
        battle.attacker.formationPower >= 0 ? battle.attacker.formationPower : std::max<int64_t>(0, profile.power);
    if (battle.defender.formationPower >= 0)
        defender.power = battle.defender.formationPower;
    return payload;
}

BattlePayload BattleLoadingScene::battlePayload() const
{
    BattlePayload payload =
        makePayload(_room, _profile, _mapId, _stageId, _difficulty, _stageRewards, _onFinished, _trialTower);
    const network::BattleSimulation& battle = _room.battle;
    if (_arena) {
        payload.mode = "arena";
        payload.isReplay = _arenaReplay;
        payload.isFriendDuel = _friendDuel;
        // A draw needs units on both sides and none alive. It cannot coincide with victory, which
        // requires a living attacker.
        payload.draw = !battle.attacker.units.empty() && !battle.defender.units.empty() && !anyAlive(battle.attacker) &&
            !anyAlive(battle.defender);
        payload.reportsOutcome = false;
        // Clears the stars makePayload may have set for a won battle.
        payload.stars = 0;
        payload.backgroundPath = kNeutralBackground;
        payload.attacker.name = battle.attacker.characterName;
        payload.defender.name = battle.defender.characterName;
        payload.defender.gender = _opponentGender;
        payload.attacker.avatarPath = ui::AvatarView::pathFor(_profile, ui::AvatarStyle::Standard);
        // Only the exact text "female" selects the female default; any other gender gets the other
        // one. A path set through setArenaOpponentAvatar takes precedence.
        payload.defender.avatarPath = _opponentAvatarPath.empty()
            ? ui::AvatarView::defaultPath(_opponentGender == "female", ui::AvatarStyle::Standard)
            : _opponentAvatarPath;
        // A replay refuses special input even when the simulated battle would accept it.
        payload.acceptsSpecialInput = _arenaReplay ? false : battle.acceptsSpecialInput;
    }
    // A positive run id marks a robbery. This block comes after the arena one, so its mode, stars
    // and background would win if both applied.
    if (_treasureResult.runId > 0) {
        payload.mode = "treasure";
        payload.reportsOutcome = false;
        payload.treasureRunId = _treasureResult.runId;
        payload.fragmentObtained =
            !_treasureResult.attempts.empty() && _treasureResult.attempts.front().fragmentObtained;
        payload.stars = 0;
        payload.backgroundPath = kNeutralBackground;
        if (!_treasureResult.attempts.empty()) {
            const network::TreasureRobAttempt& attempt = _treasureResult.attempts.front();
            // Amounts of zero or less add no entry. Experience goes in before coins, both after
            // any stage rewards already copied.
            if (attempt.experience > 0) {
                network::AdventureBattleReward exp;
                exp.rewardType = "Exp";
                exp.quantity = attempt.experience;
                payload.rewards.push_back(exp);
            }
            if (attempt.coins > 0) {
                network::AdventureBattleReward coin;
                coin.rewardType = "Coin";
                coin.quantity = attempt.coins;
                payload.rewards.push_back(coin);
            }
        }
    }
    return payload;
}

} // namespace qarn::battle
