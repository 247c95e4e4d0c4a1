/*
 * Fights two teams to an end, one active unit a side, and records every step as an event.
 * simulate() settles empty teams itself and otherwise runs a Simulation, whose rounds let each
 * active unit support and act; blow() applies the damage and fall() brings on the next unit. If
 * both sides outlast the rounds, a duel on remaining HP decides. All chance comes from one
 * generator seeded by the options, so the same input gives the same battle, and callers rely on
 * that to replay instead of storing events. The JSON writers and readTeam() at the end carry teams
 * and events in and out.
 */
#include "game/BattleSim.h"

#include "JsonUtil.h"
#include "game/JsonFields.h"
#include "game/Random.h"

#include <algorithm>

namespace qarn::server::battle {
namespace {

constexpr const char* kAttacker = "attacker";
constexpr const char* kDefender = "defender";
// Energy is capped here, and a special needs exactly this much; anything gained beyond it is lost.
constexpr int32_t kFullEnergy = 100;
constexpr int32_t kMaxStars = 5;

// The changing state of one unit in battle. Its stats are copies with passives worked in, while
// unit points into the caller's Team, which must outlive the simulation.
struct Fighter {
    const Unit* unit = nullptr;
    int64_t hp = 0;
    int64_t maxHp = 1;
    int64_t attack = 0;
    int64_t physicalDefense = 0;
    int64_t magicDefense = 0;
    int64_t speed = 0;
    int32_t energy = 0;
    int32_t dodgePermille = 0;
    int32_t reflectPercent = 0;
    int32_t shieldPercent = 0;
    int32_t shieldTurns = 0;
    int32_t shieldSkillId = 0;
    std::string shieldSkillName;
    // The first turn on which the shield no longer works; 0 until it is raised.
    int32_t shieldUntilTurn = 0;
    // Stays true after the shield has run out, so it is raised once a battle.
    bool shieldRaised = false;
    bool supportUsed = false;

    bool alive() const { return hp > 0; }
};

struct Side {
    const char* name = kAttacker;
    std::vector<Fighter> fighters;
    // Only ever moves forward. Units before it have fallen, and units after it wait.
    size_t active = 0;

    bool anyAlive() const
    {
        return std::any_of(fighters.begin(), fighters.end(), [](const Fighter& f) { return f.alive(); });
    }
    // Null once the whole side has fallen, and also for a fallen active unit until moveOn() has
    // run.
    Fighter* current() { return active < fighters.size() && fighters[active].alive() ? &fighters[active] : nullptr; }
    void moveOn()
    {
        while (active < fighters.size() && !fighters[active].alive())
            ++active;
    }
};

// Multiplies before dividing and cuts the fraction off: 10 percent of 99 is 9, and 10 percent of 9
// is 0. Callers that need at least 1 must ensure it themselves.
int64_t percentOf(int64_t value, int64_t percent) { return value * percent / 100; }

// Negative stats are raised to 0 and HP to at least 1, so every unit starts alive and the damage
// formula never sees a negative defense from the input.
Side makeSide(const Team& team, const char* name, const gamedata::BattleRules& rules)
{
    Side side;
    side.name = name;
    for (const Unit& unit : team.units) {
        Fighter f;
        f.unit = &unit;
        f.maxHp = std::max<int64_t>(1, unit.maxHp);
        f.hp = f.maxHp;
        f.attack = std::max<int64_t>(0, unit.attack);
        f.physicalDefense = std::max<int64_t>(0, unit.physicalDefense);
        f.magicDefense = std::max<int64_t>(0, unit.magicDefense);
        f.speed = std::max<int64_t>(0, unit.speed);
        // Passives change the unit for the whole battle.
        for (const Skill& skill : unit.skills) {
            auto found = rules.skillEffects.find(skill.skillId);
            if (found == rules.skillEffects.end())
                continue;
            const gamedata::BattleSkillEffect& e = found->second;
            // Effects combine in different ways. Percentages on defense and speed compound in
            // skill order: 100 with two bonuses of 10 percent becomes 110, then 121. Dodge adds
            // up, and only the largest reflection counts.
            f.physicalDefense += percentOf(f.physicalDefense, e.physicalDefensePercent);
            f.magicDefense += percentOf(f.magicDefense, e.magicDefensePercent);
            f.speed += percentOf(f.speed, e.speedPercent);
            f.dodgePermille += e.dodgePermille;
            f.reflectPercent = std::max(f.reflectPercent, e.reflectPercent);
            // The strongest shield brings its own duration, id and name along, so they always
            // belong to one skill; of two equal ones the first stays.
            if (e.shieldPercent > f.shieldPercent) {
                f.shieldPercent = e.shieldPercent;
                f.shieldTurns = e.shieldTurns;
                f.shieldSkillId = skill.skillId;
                f.shieldSkillName = skill.name;
            }
        }
        side.fighters.push_back(f);
    }
    return side;
}

// act() asks for category 1 as the special and category 2 as the normal skill. A skill without
// damage is passed over, so it never takes the place of an attack.
const Skill* firstSkill(const Unit& unit, int32_t category)
{
    for (const Skill& skill : unit.skills) {
        if (skill.categoryId == category && skill.damagePercent > 0)
            return &skill;
    }
    return nullptr;
}

// Keeps references to the rules and options and pointers to the units, so all of them must live
// until run() returns. run() moves the outcome out and is meant for a single call.
class Simulation {
public:
    Simulation(const Team& attacker, const Team& defender, const gamedata::BattleRules& rules, const Options& options)
        : _rules(rules)
        , _options(options)
        , _random(options.seed, 0, "battle")
    {
        _sides[0] = makeSide(attacker, kAttacker, rules);
        _sides[1] = makeSide(defender, kDefender, rules);
    }

    Outcome run()
    {
        // bothStanding() makes the two current() calls below non-null: units start alive, and
        // fall() moves on at once, so the active unit of a standing side is never a fallen one.
        for (int32_t round = 1; round <= _rules.maxRounds && bothStanding(); ++round) {
            _round = round;
            Fighter* a = _sides[0].current();
            Fighter* d = _sides[1].current();
            // Speed is compared anew each round, as the active units may have changed; on equal
            // speed the attacker goes first.
            const int first = a->speed >= d->speed ? 0 : 1;
            const Fighter* starters[2] = {a, d};
            for (int s : {first, 1 - first}) {
                // A unit that fell earlier in the round has no turn; its replacement waits.
                if (!bothStanding() || _sides[s].current() != starters[s])
                    continue;
                support(s);
                act(s);
            }
            // A round cut short by a knock-out counts too. The sudden death does not, although its
            // events carry the number after the last round.
            _outcome.completedRounds = round;
        }
        if (bothStanding())
            suddenDeath(_rules.maxRounds + 1);
        const bool attackerStands = _sides[0].anyAlive();
        const bool defenderStands = _sides[1].anyAlive();
        // Both sides can be down after a reflected blow or a tied duel, which is a draw.
        _outcome.winner = attackerStands && !defenderStands ? kAttacker
            : defenderStands && !attackerStands             ? kDefender
                                                            : "draw";
        for (int s = 0; s < 2; ++s) {
            auto& hp = s == 0 ? _outcome.attackerHp : _outcome.defenderHp;
            // Same order as the team's units, with the fallen ones included, because readers match
            // HP to units by index.
            for (const Fighter& f : _sides[s].fighters)
                hp.push_back(std::max<int64_t>(0, f.hp));
        }
        return std::move(_outcome);
    }

private:
    bool bothStanding() const { return _sides[0].anyAlive() && _sides[1].anyAlive(); }

    // Takes a snapshot of HP at the moment of the call. An event that should show an effect has to
    // be built after that effect is applied, and one that announces an action before it.
    Event between(const char* type, int sourceSide, const Fighter& source, int targetSide, const Fighter& target)
    {
        Event e;
        e.round = _round;
        e.type = type;
        e.sourceTeam = _sides[sourceSide].name;
        e.sourcePetId = source.unit->petId;
        e.sourceName = source.unit->name;
        e.targetTeam = _sides[targetSide].name;
        e.targetPetId = target.unit->petId;
        e.targetName = target.unit->name;
        e.sourceHpAfter = std::max<int64_t>(0, source.hp);
        e.sourceMaxHpAfter = source.maxHp;
        e.targetHpAfter = std::max<int64_t>(0, target.hp);
        e.targetMaxHpAfter = target.maxHp;
        e.simulationTurn = _turn;
        return e;
    }

    // Names the unit on which the client shows the effect, which need not be the event's target: a
    // dodge is shown on its source.
    void feedback(Event& e, const char* group, int side, const Fighter& on)
    {
        e.feedbackGroup = group;
        e.feedbackTeam = _sides[side].name;
        e.feedbackPetId = on.unit->petId;
    }

    // A waiting ally heals the fighting unit once it is low.
    void support(int s)
    {
        // Multiplying across avoids rounding. With a trigger of 30 and 1000 max HP, 299 asks for
        // help and 300 does not. A support skill id of 0 or less turns support off.
        Fighter* fighting = _sides[s].current();
        if (_rules.supportSkillId <= 0 || fighting == nullptr ||
            fighting->hp * 100 >= fighting->maxHp * _rules.supportTriggerHpPercent)
            return;
        Fighter* ally = nullptr;
        // The first living ally in formation order helps, and each can do so once a battle.
        for (Fighter& f : _sides[s].fighters) {
            if (&f != fighting && f.alive() && !f.supportUsed) {
                ally = &f;
                break;
            }
        }
        if (ally == nullptr)
            return;
        ally->supportUsed = true;
        // The support takes a turn number of its own, though the fighting unit still acts
        // afterwards. It thus shifts the number of later specials and uses up a turn of any
        // running shield.
        ++_turn;
        Event action = between("action", s, *ally, s, *fighting);
        action.actionType = "normal_skill";
        action.supportSkillId = _rules.supportSkillId;
        action.skillId = _rules.supportSkillId;
        action.skillName = _rules.supportSkillName;
        push(action);
        // At least 1 but never above what is lacking: at 290 of 1000 HP a heal of 20 percent gives
        // 200, while a heal of 80 percent gives only 710.
        const int64_t heal = std::min(fighting->maxHp - fighting->hp,
                                      std::max<int64_t>(1, percentOf(fighting->maxHp, _rules.supportHealPercent)));
        fighting->hp += heal;
        Event healed = between("heal", s, *ally, s, *fighting);
        healed.value = heal;
        healed.skillId = _rules.supportSkillId;
        healed.skillName = action.skillName;
        healed.impactGroup = 1;
        feedback(healed, "heal", s, *fighting);
        push(healed);
    }

    // One action of the active unit: choose the attack, number the turn, fix the stars, then land
    // one or more blows.
    void act(int s)
    {
        const int e = 1 - s;
        Fighter& actor = *_sides[s].current();
        const Skill* special = firstSkill(*actor.unit, 1);
        const Skill* normal = firstSkill(*actor.unit, 2);
        const Skill* used = nullptr;
        const char* actionType = "basic_attack";
        int32_t hits = 1;
        // A full unit always uses its special. The energy is emptied before the blow, and this
        // action earns none.
        if (special != nullptr && actor.energy >= kFullEnergy) {
            used = special;
            actionType = "special_skill";
            actor.energy = 0;
        } else {
            // The draw happens only for a unit that has a normal skill. Every draw shifts the ones
            // after it, so adding, removing or moving one changes the replay of battles that are
            // stored by seed.
            if (normal != nullptr && _random.chance(_rules.normalSkillPermille)) {
                used = normal;
                actionType = "normal_skill";
                auto found = _rules.skillEffects.find(normal->skillId);
                if (found != _rules.skillEffects.end())
                    hits = std::max(1, found->second.hits);
            }
            actor.energy = std::min(kFullEnergy, actor.energy + _rules.energyPerAction);
        }
        // Counted once per action and not per hit. Specials are looked up by this number in
        // resolvedStars, so the counting must stay the same from one replay to the next.
        ++_turn;
        const bool isSpecial = used != nullptr && used == special;
        int32_t stars = 0;
        bool awaitsInput = false;
        if (isSpecial) {
            // Only the attacking side can wait for a player; the defender's specials take the
            // automatic stars.
            if (s == 0 && _options.attackerAwaitsSpecialInput) {
                auto resolved = _options.resolvedStars.find(_turn);
                awaitsInput = resolved == _options.resolvedStars.end();
                // A waiting special is simulated with 0 stars and the battle goes on, so there is
                // a complete outcome even while input is pending.
                stars = awaitsInput ? 0 : std::clamp(resolved->second, 0, kMaxStars);
                if (awaitsInput)
                    _outcome.pendingSpecialTurns.push_back(_turn);
            } else {
                stars = _rules.autoSpecialStars;
            }
        }
        const int32_t percent = used != nullptr ? used->damagePercent : 100;
        // Sequence ids start at 1, which leaves 0 to mean a single blow.
        const int32_t sequence = hits > 1 ? ++_sequences : 0;
        Fighter* const aimed = _sides[e].current();
        for (int32_t hit = 0; hit < hits; ++hit) {
            // A sequence ends with its target (or its attacker): the next unit waits for its own turn.
            Fighter* target = _sides[e].current();
            if (target == nullptr || target != aimed || !actor.alive())
                break;
            Event action = between("action", s, actor, e, *target);
            action.actionType = actionType;
            if (used != nullptr) {
                action.skillId = used->skillId;
                action.skillName = used->name;
            }
            action.attackSequenceId = sequence;
            action.attackSequenceIndex = sequence > 0 ? hit : 0;
            if (isSpecial) {
                action.specialDamagePerStarPercent = _rules.specialDamagePerStarPercent;
                action.specialAutoResolved = awaitsInput;
                action.starsHit = stars;
                action.starBonusPercent = stars * _rules.specialDamagePerStarPercent;
            }
            // Pushed before the blow, so the action shows the HP both units had when it began.
            push(action);
            // The hits share the skill's percentage in whole numbers: 100 percent in 3 hits is 33
            // each, 99 in total. Each hit rolls its own dodge and critical.
            blow(s, actor, *target, percent / hits, isSpecial, action.starBonusPercent, used);
        }
    }

    // Resolves one hit in a fixed order: dodge, damage, shield, loss of HP, reflection, raising a
    // shield, falls. The order of both draws and events belongs to the result that a seed stands
    // for.
    void blow(int s, Fighter& actor, Fighter& target, int32_t percent, bool special, int32_t starBonusPercent,
              const Skill* skill)
    {
        const int e = 1 - s;
        // A special cannot be dodged and makes no draw for it.
        if (!special) {
            // In thousandths. With a base of 50, no bonus of its own, 20 more speed and 2 per
            // point, the chance is 90; a slower target can drop to 0, and the rules cap the top.
            const int64_t chance = _rules.dodgeBasePermille + target.dodgePermille +
                (target.speed - actor.speed) * _rules.dodgePerSpeedPermille;
            if (_random.chance(static_cast<int32_t>(std::clamp<int64_t>(chance, 0, _rules.dodgeMaxPermille)))) {
                Event dodge = between("dodge", e, target, s, actor);
                dodge.impactGroup = 1;
                feedback(dodge, "dodge", e, target);
                push(dodge);
                // A dodged hit ends here, so it gives the target no energy and causes no
                // reflection.
                return;
            }
        }
        const int64_t power = percentOf(actor.attack, percent);
        const int64_t defense = special ? target.magicDefense : target.physicalDefense;
        // Attack counts double against defense, with a tenth of the power as the floor. At power
        // 100 a defense of 150 leaves 50, while 195 would leave 5 and the floor gives 10.
        int64_t damage = std::max(power / 10, power * 2 - defense);
        damage = damage * _random.between(90, 110) / 100;
        // From here on each bonus works on the damage already raised by the one before, and each
        // step cuts off fractions, so reordering them can change the result.
        for (const ElementBonus& bonus : actor.unit->elementBonuses) {
            if (bonus.targetClassId == target.unit->classId)
                damage += percentOf(damage, bonus.damageBonusPercent);
        }
        // Zero for anything but a special. Five stars at 10 percent each raise 200 to 300.
        damage += percentOf(damage, starBonusPercent);
        if (_random.chance(_rules.critPermille)) {
            damage = percentOf(damage, _rules.critDamagePercent);
            // Comes before the damage event and therefore still shows the target's HP from before
            // the hit.
            Event crit = between("crit", s, actor, e, target);
            crit.impactGroup = 1;
            feedback(crit, "critical", e, target);
            push(crit);
        }
        // Raised on turn 10 for 3 turns, a shield ends at 13: it weakens the remaining hits of
        // turn 10 and those of turns 11 and 12.
        if (target.shieldUntilTurn > _turn)
            damage -= percentOf(damage, target.shieldPercent);
        // The steps above can round down to 0; with at least 1, every hit that lands takes some
        // HP.
        damage = std::max<int64_t>(1, damage);
        // A blow of 80 on 30 HP is reported with value 80 and actualHpLost 30; the HP itself never
        // goes below 0.
        const int64_t lost = std::min(damage, target.hp);
        target.hp -= lost;
        // Being hit charges the target as well, once per hit, so a sequence charges it several
        // times.
        target.energy = std::min(kFullEnergy, target.energy + _rules.energyWhenHit);
        Event hit = between("damage", s, actor, e, target);
        hit.value = damage;
        hit.actualHpLost = lost;
        hit.impactGroup = 1;
        hit.damageType = special ? "magic" : "physical";
        if (skill != nullptr) {
            hit.skillId = skill->skillId;
            hit.skillName = skill->name;
        }
        push(hit);

        // Based on the HP really lost and not on the full damage. A target that has just dropped
        // to 0 still reflects, which is how one blow can knock out both units. The reflected part
        // is not reduced by defense or shield and cannot be dodged.
        if (target.reflectPercent > 0 && lost > 0) {
            const int64_t back = std::max<int64_t>(1, percentOf(lost, target.reflectPercent));
            const int64_t taken = std::min(back, actor.hp);
            actor.hp -= taken;
            Event reflect = between("reflect", e, target, s, actor);
            reflect.value = back;
            reflect.actualHpLost = taken;
            reflect.impactGroup = 1;
            push(reflect);
        }
        // Checked after the HP is taken, so the blow that triggers the shield is not weakened by
        // it. It needs less than half: of 100 HP, 49 raises it and 50 does not.
        if (target.alive() && !target.shieldRaised && target.shieldPercent > 0 && target.hp * 2 < target.maxHp) {
            target.shieldRaised = true;
            target.shieldUntilTurn = _turn + target.shieldTurns;
            Event shield = between("passive_skill_notice", e, target, e, target);
            shield.isPassiveSkillNotice = true;
            shield.skillId = target.shieldSkillId;
            shield.skillName = target.shieldSkillName;
            shield.impactGroup = 1;
            shield.feedbackExpiresAtTurn = target.shieldUntilTurn;
            feedback(shield, "shield", e, target);
            push(shield);
        }
        // The target falls first, so a blow that also knocks out its attacker shows both in order.
        if (!target.alive())
            fall(s, actor, e, target);
        if (!actor.alive())
            fall(e, target, s, actor);
    }

    // Moving on right here keeps current() pointing at a living unit while the side has one; act()
    // notices the change of target and ends its sequence.
    void fall(int killerSide, const Fighter& killer, int side, const Fighter& fallen)
    {
        Event defeat = between("defeat", killerSide, killer, side, fallen);
        defeat.value = 0;
        push(defeat);
        _sides[side].moveOn();
    }

    // Both sides still stand after the last round: the one with more of its HP left wins at once.
    void suddenDeath(int32_t round)
    {
        _round = round;
        ++_turn;
        // Taken before any HP changes, since both active units are needed as source or target to
        // the end, even after they have fallen.
        Fighter* fighters[2] = {_sides[0].current(), _sides[1].current()};
        push(between("sudden-death", 0, *fighters[0], 1, *fighters[1]));
        int64_t left[2] = {0, 0};
        int64_t full[2] = {0, 0};
        for (int s = 0; s < 2; ++s) {
            for (const Fighter& f : _sides[s].fighters) {
                // Fallen units count neither in what is left nor in the full amount, so a side is
                // measured by the condition of its living units and not by how many it has lost.
                if (f.alive()) {
                    left[s] += f.hp;
                    full[s] += f.maxHp;
                }
            }
        }
        // left0/full0 against left1/full1, without dividing.
        const __int128 share0 = static_cast<__int128>(left[0]) * full[1];
        // Sums of 50 of 50 HP against 270 of 300 give 15000 and 13500, so the first side wins
        // despite having less HP. The wider type keeps the products from overflowing.
        const __int128 share1 = static_cast<__int128>(left[1]) * full[0];
        // Equal shares make both entries true: both sides lose and the battle is a draw.
        const bool loses[2] = {share0 <= share1, share1 <= share0};
        std::vector<Fighter*> fallen[2];
        for (int s = 0; s < 2; ++s) {
            const int other = 1 - s;
            Fighter& opponent = *fighters[other];
            if (!loses[s]) {
                // The winner's fighter comes out of the clash scratched, never killed.
                Fighter& winner = *fighters[s];
                // A tenth of max HP, but always leaving 1. At 5 of 100 HP the scratch is 4; at 1
                // HP it is 0 and no event is pushed.
                const int64_t scratch = std::min(winner.hp - 1, std::max<int64_t>(1, winner.maxHp / 10));
                if (scratch > 0) {
                    winner.hp -= scratch;
                    push(duelDamage(other, opponent, s, winner, scratch));
                }
                continue;
            }
            // The fighting unit first, then the waiting ones.
            fallen[s].push_back(fighters[s]);
            for (Fighter& f : _sides[s].fighters) {
                if (&f != fighters[s] && f.alive())
                    fallen[s].push_back(&f);
            }
            for (Fighter* f : fallen[s]) {
                const int64_t lost = f->hp;
                f->hp = 0;
                // HP is set to 0 first so that the event shows the unit at 0. All damage events
                // come before the first defeat.
                push(duelDamage(other, opponent, s, *f, lost));
            }
        }
        // Both fighting units fall before any waiting one, so a tie shows as a double knock-out.
        for (int s = 0; s < 2; ++s) {
            if (!fallen[s].empty())
                push(between("defeat", 1 - s, *fighters[1 - s], s, *fallen[s].front()));
        }
        for (int s = 0; s < 2; ++s) {
            // Starts at 1 because the fighting unit at index 0 was announced in the loop above.
            for (size_t i = 1; i < fallen[s].size(); ++i)
                push(between("defeat", 1 - s, *fighters[1 - s], s, *fallen[s][i]));
            // fall() is not used in the duel, so the index is advanced here: past the end for a
            // beaten side, unchanged for the winner.
            _sides[s].moveOn();
        }
    }

    // Marks the loss as coming from the duel and not from a blow; it has no skill and no damage
    // type.
    Event duelDamage(int sourceSide, const Fighter& source, int targetSide, const Fighter& target, int64_t lost)
    {
        Event e = between("damage", sourceSide, source, targetSide, target);
        e.value = lost;
        e.actualHpLost = lost;
        e.damageSource = "duel";
        e.impactGroup = 1;
        return e;
    }

    void push(Event e) { _outcome.events.push_back(std::move(e)); }

    const gamedata::BattleRules& _rules;
    const Options& _options;
    Random _random;
    Side _sides[2];
    Outcome _outcome;
    int32_t _round = 0;
    // Runs through the whole battle without starting over each round, which makes it usable as a
    // key for specials and as the clock for shields.
    int32_t _turn = 0;
    int32_t _sequences = 0;
};

void writeSkill(const Skill& skill, rapidjson::Value& out, rapidjson::Document::AllocatorType& a)
{
    Fields(out, a)
        .i("skillId", skill.skillId)
        .t("rank", skill.rank)
        .i("rankId", skill.rankId)
        .i("categoryId", skill.categoryId)
        .i("poolId", skill.poolId)
        .t("name", skill.name)
        .t("detail", skill.detail)
        .i("damagePercent", skill.damagePercent);
}

} // namespace

// Handles empty sides before a Simulation is built, because the duel needs an active unit on each
// side.
Outcome simulate(const Team& attacker, const Team& defender, const gamedata::BattleRules& rules, const Options& options)
{
    Outcome empty;
    if (attacker.units.empty() || defender.units.empty()) {
        // A side without units has lost before the first round.
        empty.winner = attacker.units.empty() && defender.units.empty() ? "draw"
            : attacker.units.empty()                                    ? kDefender
                                                                        : kAttacker;
        // No blow was struck, so the units are reported at full HP, with the same minimum of 1
        // that makeSide() uses. A side that wins this way has nobody fallen.
        for (const Unit& u : attacker.units)
            empty.attackerHp.push_back(std::max<int64_t>(1, u.maxHp));
        for (const Unit& u : defender.units)
            empty.defenderHp.push_back(std::max<int64_t>(1, u.maxHp));
        return empty;
    }
    return Simulation(attacker, defender, rules, options).run();
}

// The round, type, both units, value and turn are written in every event; a reader has to take an
// absent member as its default.
void writeEvent(const Event& e, rapidjson::Value& out, rapidjson::Document::AllocatorType& a)
{
    Fields f(out, a);
    f.i("round", e.round).t("type", e.type).t("sourceTeam", e.sourceTeam).i("sourcePetId", e.sourcePetId);
    f.t("sourceName", e.sourceName).t("targetTeam", e.targetTeam).i("targetPetId", e.targetPetId);
    f.t("targetName", e.targetName).i("value", e.value).i("simulationTurn", e.simulationTurn);
    // Members at their default are left out: a long battle stays a short reply.
    if (e.skillId != 0)
        f.i("skillId", e.skillId).t("skillName", e.skillName);
    if (!e.actionType.empty())
        f.t("actionType", e.actionType);
    if (e.isPassiveSkillNotice)
        f.b("isPassiveSkillNotice", true);
    // Zero is real information here (a fallen unit), so the test is for not negative instead of
    // not zero.
    if (e.sourceHpAfter >= 0)
        f.i("sourceHpAfter", e.sourceHpAfter).i("sourceMaxHpAfter", e.sourceMaxHpAfter);
    if (e.targetHpAfter >= 0)
        f.i("targetHpAfter", e.targetHpAfter).i("targetMaxHpAfter", e.targetMaxHpAfter);
    if (e.impactGroup != 0)
        f.i("impactGroup", e.impactGroup);
    if (e.supportSkillId != 0)
        f.i("supportSkillId", e.supportSkillId);
    if (!e.feedbackGroup.empty())
        f.t("feedbackGroup", e.feedbackGroup).t("feedbackTeam", e.feedbackTeam).i("feedbackPetId", e.feedbackPetId);
    if (e.feedbackExpiresAtTurn != 0)
        f.i("feedbackExpiresAtTurn", e.feedbackExpiresAtTurn);
    if (!e.damageType.empty())
        f.t("damageType", e.damageType);
    if (!e.damageSource.empty())
        f.t("damageSource", e.damageSource);
    if (e.actualHpLost != 0)
        f.i("actualHpLost", e.actualHpLost);
    // Written together for every special, even when they are 0: zero stars with
    // specialAutoResolved true means the minigame is still open, and with false that 0 was the
    // final answer.
    if (e.actionType == "special_skill") {
        f.i("specialDamagePerStarPercent", e.specialDamagePerStarPercent).i("starsHit", e.starsHit);
        f.i("starBonusPercent", e.starBonusPercent).b("specialAutoResolved", e.specialAutoResolved);
    }
    // The id decides for both members, so the first hit keeps its index 0.
    if (e.attackSequenceId != 0)
        f.i("attackSequenceId", e.attackSequenceId).i("attackSequenceIndex", e.attackSequenceIndex);
}

// Serves both the client's reply and the text stored with a room, so a member renamed here must be
// renamed in readTeam() too, or stored teams lose it.
void writeTeam(const Team& team, const std::vector<int64_t>* hpLeft, rapidjson::Value& out,
               rapidjson::Document::AllocatorType& a)
{
    Fields f(out, a);
    f.i("accountId", team.accountId).t("characterName", team.characterName).i("formationPower", team.formationPower);
    if (team.guardian.maturity > 0) {
        rapidjson::Value guardian;
        Fields(guardian, a).i("maturity", team.guardian.maturity).t("rig", team.guardian.rig);
        f.m("guardian", guardian);
    }
    rapidjson::Value units(rapidjson::kArrayType);
    for (size_t i = 0; i < team.units.size(); ++i) {
        const Unit& u = team.units[i];
        // Without a list, or for a unit beyond its end, the unit is shown at full HP.
        const int64_t hp = hpLeft && i < hpLeft->size() ? (*hpLeft)[i] : u.maxHp;
        rapidjson::Value unit;
        Fields w(unit, a);
        w.i("petId", u.petId).i("petTemplateId", u.petTemplateId).t("name", u.name).t("nameEnglish", u.nameEnglish);
        w.t("rank", u.rank).i("rankId", u.rankId).i("classId", u.classId).i("armatureId", u.armatureId);
        w.t("assetUrl", u.assetUrl).t("iconUrl", u.iconUrl).d("armatureAnimationSpeed", u.animationSpeed);
        w.i("effectAppear", u.effectAppear).i("specialSkillSound", u.specialSkillSound).i("dieSound", u.dieSound);
        w.i("level", u.level).i("ascensionLevel", u.ascensionLevel).i("starLevel", u.starLevel);
        // remainingHp and isAlive are for the reader of the reply only; readTeam() ignores them,
        // so a team read back is at full strength.
        w.i("titleLevel", u.titleLevel).i("maxHp", u.maxHp).i("initialMaxHp", u.maxHp).i("remainingHp", hp);
        w.b("isAlive", hp > 0).i("attack", u.attack).i("physicalDefense", u.physicalDefense);
        w.i("magicDefense", u.magicDefense).i("speed", u.speed).i("power", u.power);
        rapidjson::Value bonuses(rapidjson::kArrayType);
        for (const ElementBonus& bonus : u.elementBonuses) {
            rapidjson::Value b;
            Fields(b, a).i("targetClassId", bonus.targetClassId).i("damageBonusPercent", bonus.damageBonusPercent);
            bonuses.PushBack(b, a);
        }
        w.m("elementDamageBonuses", bonuses);
        rapidjson::Value skills(rapidjson::kArrayType);
        for (const Skill& skill : u.skills) {
            rapidjson::Value s;
            writeSkill(skill, s, a);
            skills.PushBack(s, a);
        }
        w.m("skills", skills);
        units.PushBack(unit, a);
    }
    f.m("units", units);
}

// The inverse of writeTeam(). A member that cannot be read takes a default instead of failing, so
// a damaged text gives a weaker or empty team and no error.
Team readTeam(const rapidjson::Value& value)
{
    Team team;
    team.accountId = json::getInt64(value, "accountId").value_or(0);
    team.characterName = json::getString(value, "characterName").value_or("");
    // A value of -1 marks a power that was not given, as distinct from a real 0.
    team.formationPower = json::getInt64(value, "formationPower").value_or(-1);
    if (value.IsObject() && value.HasMember("guardian")) {
        team.guardian.maturity = static_cast<int32_t>(json::getInt64(value["guardian"], "maturity").value_or(0));
        team.guardian.rig = json::getString(value["guardian"], "rig").value_or("");
    }
    // Checked in this order because RapidJSON allows HasMember() only on an object. A team
    // returned here has no units.
    if (!value.IsObject() || !value.HasMember("units") || !value["units"].IsArray())
        return team;
    for (const auto& u : value["units"].GetArray()) {
        Unit unit;
        unit.petId = json::getInt64(u, "petId").value_or(0);
        unit.petTemplateId = static_cast<int32_t>(json::getInt64(u, "petTemplateId").value_or(0));
        unit.name = json::getString(u, "name").value_or("");
        unit.nameEnglish = json::getString(u, "nameEnglish").value_or("");
        unit.rank = json::getString(u, "rank").value_or("");
        unit.rankId = static_cast<int32_t>(json::getInt64(u, "rankId").value_or(1));
        unit.classId = static_cast<int32_t>(json::getInt64(u, "classId").value_or(0));
        unit.armatureId = static_cast<int32_t>(json::getInt64(u, "armatureId").value_or(0));
        unit.assetUrl = json::getString(u, "assetUrl").value_or("");
        unit.iconUrl = json::getString(u, "iconUrl").value_or("");
        unit.animationSpeed = json::getDouble(u, "armatureAnimationSpeed").value_or(1.25);
        unit.effectAppear = static_cast<int32_t>(json::getInt64(u, "effectAppear").value_or(0));
        unit.specialSkillSound = static_cast<int32_t>(json::getInt64(u, "specialSkillSound").value_or(0));
        unit.dieSound = static_cast<int32_t>(json::getInt64(u, "dieSound").value_or(0));
        unit.level = static_cast<int32_t>(json::getInt64(u, "level").value_or(1));
        unit.ascensionLevel = static_cast<int32_t>(json::getInt64(u, "ascensionLevel").value_or(0));
        unit.starLevel = static_cast<int32_t>(json::getInt64(u, "starLevel").value_or(0));
        unit.titleLevel = static_cast<int32_t>(json::getInt64(u, "titleLevel").value_or(0));
        // Defaults to 1 and not 0, so the unit still enters alive.
        unit.maxHp = json::getInt64(u, "maxHp").value_or(1);
        unit.attack = json::getInt64(u, "attack").value_or(0);
        unit.physicalDefense = json::getInt64(u, "physicalDefense").value_or(0);
        unit.magicDefense = json::getInt64(u, "magicDefense").value_or(0);
        unit.speed = json::getInt64(u, "speed").value_or(0);
        unit.power = json::getInt64(u, "power").value_or(0);
        if (u.HasMember("elementDamageBonuses") && u["elementDamageBonuses"].IsArray()) {
            for (const auto& b : u["elementDamageBonuses"].GetArray())
                unit.elementBonuses.push_back(
                    {static_cast<int32_t>(json::getInt64(b, "targetClassId").value_or(0)),
                     static_cast<int32_t>(json::getInt64(b, "damageBonusPercent").value_or(0))});
        }
        if (u.HasMember("skills") && u["skills"].IsArray()) {
            // Array order is kept, for units as for skills: it decides who fights first and which
            // skill is picked.
            for (const auto& s : u["skills"].GetArray()) {
                Skill skill;
                skill.skillId = static_cast<int32_t>(json::getInt64(s, "skillId").value_or(0));
                skill.rank = json::getString(s, "rank").value_or("");
                skill.rankId = static_cast<int32_t>(json::getInt64(s, "rankId").value_or(0));
                skill.categoryId = static_cast<int32_t>(json::getInt64(s, "categoryId").value_or(0));
                skill.poolId = static_cast<int32_t>(json::getInt64(s, "poolId").value_or(0));
                skill.name = json::getString(s, "name").value_or("");
                skill.detail = json::getString(s, "detail").value_or("");
                // With 0 the skill is never chosen for an attack, though its id can still bring a
                // passive effect from the rules.
                skill.damagePercent = static_cast<int32_t>(json::getInt64(s, "damagePercent").value_or(0));
                unit.skills.push_back(skill);
            }
        }
        team.units.push_back(std::move(unit));
    }
    return team;
}

} // namespace qarn::server::battle
