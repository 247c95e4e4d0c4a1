/*
 * Builds fixed pairs of monster teams by name and can fight one out into the JSON of a completed
 * room. scenario() gives the teams, and scenarioRoomText() simulates them and assembles the reply
 * without a database row or polls. The teams depend on the game data passed in, so a change to a
 * template or rule changes the result for the same seed.
 */
#include "game/BattleScenarios.h"

#include "JsonUtil.h"
#include "game/BattleRooms.h"
#include "game/JsonFields.h"

namespace qarn::server::battle {
namespace {

// Only the name is set; monsterTeam() leaves the account id at its default.
Team team(const gamedata::GameData& data, const char* owner, std::vector<gamedata::StageMob> mobs)
{
    Team t = rooms::monsterTeam(data, mobs);
    t.characterName = owner;
    return t;
}

} // namespace

std::vector<std::string> scenarioNames() { return {"skirmish", "titans", "stalemate"}; }

std::pair<Team, Team> scenario(const gamedata::GameData& data, const std::string& name)
{
    if (name == "skirmish")
        return {team(data, "Hoa", {{11102, 12}, {11201, 12}, {11303, 12}}),
                team(data, "Lan", {{11401, 12}, {11303, 12}, {11102, 12}})};
    if (name == "titans")
        return {team(data, "Hoa", {{51230, 20}, {52129, 20}}), team(data, "Lan", {{52330, 20}, {51429, 20}})};
    if (name == "stalemate") {
        auto sides = std::make_pair(team(data, "Hoa", {{11201, 10}, {11401, 10}}),
                                    team(data, "Lan", {{11201, 10}, {11401, 10}}));
        // Defense far above attack: every blow deals its floor of a tenth.
        for (Team* t : {&sides.first, &sides.second}) {
            for (Unit& u : t->units) {
                // With attack 100 the defense is 600, and a plain blow deals max(10, 200 - 600) =
                // 10. The floor holds for skills of up to about 315 percent.
                u.physicalDefense = u.attack * 6;
                u.magicDefense = u.attack * 6;
                // Power was computed before these edits and is not updated, so the shown power
                // does not reflect the walls.
                u.maxHp *= 2;
            }
        }
        return sides;
    }
    // Two empty teams simulate to a draw without events.
    return {};
}

std::string scenarioRoomText(const gamedata::GameData& data, const std::string& name, uint64_t seed, bool specialInput)
{
    // The teams are needed again after the simulation, because writeTeam() pairs their units with
    // the outcome's HP by index.
    const auto [attacker, defender] = scenario(data, name);
    Options options;
    options.seed = seed;
    options.attackerAwaitsSpecialInput = specialInput;
    const Outcome outcome = simulate(attacker, defender, data.battle, options);
    rapidjson::Document room;
    room.SetObject();
    auto& a = room.GetAllocator();
    rapidjson::Value teamA;
    writeTeam(attacker, &outcome.attackerHp, teamA, a);
    rapidjson::Value teamD;
    writeTeam(defender, &outcome.defenderHp, teamD, a);
    rapidjson::Value events(rapidjson::kArrayType);
    for (const Event& event : outcome.events) {
        rapidjson::Value e;
        writeEvent(event, e, a);
        events.PushBack(e, a);
    }
    const std::string id = "scenario-" + name + "-" + std::to_string(seed);
    rapidjson::Value battle;
    Fields(battle, a)
        .t("battleId", id)
        .b("acceptsSpecialInput", specialInput)
        .t("winner", outcome.winner)
        .i("completedRounds", outcome.completedRounds)
        .m("attacker", teamA)
        .m("defender", teamD)
        .m("events", events);
    // Keeps the shape that rooms::write() gives a completed room; a member added there has to be
    // added here as well.
    Fields(room, a).t("roomId", id).t("status", "completed").t("errorCode", "").m("battle", battle);
    return json::write(room);
}

} // namespace qarn::server::battle
