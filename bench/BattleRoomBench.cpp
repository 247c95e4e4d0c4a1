// Reading a completed battle room of 2,000 events next to a bare parse of the same text.
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include "Smoke.h"
#include "PairTiming.h"
#include "PlainJsonParse.h"
#include "assets/JsonText.h"
#include "records/BattleRoom.h"

namespace {

// Builds one JSON battle room in memory and times two ways of taking it in: a rapidjson parse
// followed by the room reader, and a bare parse. The text is assembled from two teams and a
// generated event list, then kept for the rest of the process, so both sides read the same string.
// The reader side checks that nothing was dropped and throws if so, which the benchmark turns into
// a skipped run instead of a ratio.
constexpr int kRoomEvents = 2000;

// Values are joined into the JSON without escaping, so name must hold no quote or backslash. The
// six units get consecutive ids from firstPetId: 100 gives 100 to 105, the range the events draw
// on. A different unit count must also be changed in the event id arithmetic and in the reader's
// size check.
std::string team(const char* name, int64_t accountId, int64_t firstPetId)
{
    std::string text = R"({"formationPower": 1250000, "accountId": )" + std::to_string(accountId) +
        R"(, "characterName": ")" + name + R"(", "guardian": {"maturity": 35, "rig": "tianshidan2"}, "units": [)";
    for (int i = 0; i < 6; ++i) {
        text += (i ? "," : "") + std::string(R"({"petId": )") + std::to_string(firstPetId + i) +
            R"(, "petTemplateId": 51230, "name": "Rồng Lửa", "nameEnglish": "Fire Dragon", "rank": "SSS",
              "maxHp": 120000, "initialMaxHp": 120000, "attack": 9000, "physicalDefense": 3000,
              "magicDefense": 2800, "speed": 310, "remainingHp": 120000, "isAlive": true, "rankId": 7,
              "classId": 2, "armatureId": 51230, "effectAppear": 3, "specialSkillSound": 12, "dieSound": 4,
              "assetUrl": "/assets/pets/51230.pet.bin", "iconUrl": "/assets/icons/51230.bin",
              "armatureAnimationSpeed": 1.25, "level": 80, "ascensionLevel": 5, "starLevel": 12,
              "titleLevel": 2, "power": 250000,
              "elementDamageBonuses": [{"targetClassId": 3, "damageBonusPercent": 15}],
              "skills": [{"skillId": 11, "rank": "S", "rankId": 5, "categoryId": 1, "name": "Hỏa cầu",
                "detail": "Gây sát thương lớn."}]})";
    }
    return text + "]}";
}

std::string largeRoom()
{
    std::string text = R"({"roomId": "room-7f3a", "status": "completed", "errorCode": "", "battle": {
      "battleId": "battle-7f3a", "winner": "attacker", "completedRounds": 30, "acceptsSpecialInput": false,
      "attacker": )" +
        team("Mây Hồng", 9001, 100) + R"(, "defender": )" + team("Gió Xanh", 9002, 200) + R"(, "events": [)";
    const char* types[] = {"attack", "critical", "dodge", "support", "special", "shield", "death"};
    for (int i = 0; i < kRoomEvents; ++i) {
        // Sides alternate, and since 2 divides 6 the parity carries into the pet ids: attackers
        // acting are 100, 102 and 104, and their targets 201, 203 and 205.
        const bool attackerActs = i % 2 == 0;
        // For the last event, i = 1999: round 29, type "special", source 201, target 104, sequence
        // 666 at index 1, and targetHpAfter 120000 - 99950 = 20050. That health would go below
        // zero from i = 2401, which limits how far kRoomEvents can grow with plausible values.
        text += (i ? "," : "") + std::string(R"({"round": )") + std::to_string(1 + i / 70) + R"(, "type": ")" +
            types[i % 7] + R"(", "sourceTeam": ")" + (attackerActs ? "attacker" : "defender") +
            R"(", "targetTeam": ")" + (attackerActs ? "defender" : "attacker") +
            R"(", "feedbackTeam": "", "sourcePetId": )" + std::to_string((attackerActs ? 100 : 200) + i % 6) +
            R"(, "targetPetId": )" + std::to_string((attackerActs ? 200 : 100) + (i + 3) % 6) +
            R"(, "feedbackPetId": 0, "sourceName": "Rồng Lửa", "targetName": "Rồng Lửa", "skillId": 11,
              "skillName": "Hỏa cầu", "value": )" +
            std::to_string(1000 + i) +
            R"(, "actionType": "skill", "petAnimationName": "attack1", "supportSkillId": 0,
              "isPassiveSkillNotice": false, "sourceHpAfter": 90000, "sourceMaxHpAfter": 120000,
              "targetHpAfter": )" +
            std::to_string(120000 - i * 50) +
            R"(, "targetMaxHpAfter": 120000, "impactGroup": 1, "feedbackGroup": "", "simulationTurn": )" +
            std::to_string(i) + R"(, "feedbackExpiresAtTurn": 0, "damageType": "physical",
              "damageSource": "skill", "actualHpLost": )" +
            std::to_string(1000 + i) +
            R"(, "specialDamagePerStarPercent": 0, "starsHit": 0, "starBonusPercent": 0,
              "specialAutoResolved": false, "attackSequenceId": )" +
            std::to_string(i / 3) + R"(, "attackSequenceIndex": )" + std::to_string(i % 3) +
            R"(, "presentation": {"animationId": 3, "effectId": 21, "mainEffectId": 22, "subEffect1Id": 23,
              "subEffect2Id": 24, "mapBackgroundId": 2, "attackSoundId": 5, "specialSkillSoundId": 6,
              "attackPerformanceId": 7}})";
    }
    return text + "]}}";
}

const std::string& roomFixture()
{
    // Built on the first call only, so repeated runs of the benchmark function reuse it.
    static const std::string text = largeRoom();
    return text;
}

using qarn::bench::plainJsonParse;

// The client's way for a room reply: its own parse of outside text, then the room reader.
void roomReaderSide(const std::string& text)
{
    // A new document each call, so its allocation and release count toward this side's time.
    rapidjson::Document document;
    if (!qarn::json::parseText(text, &document))
        throw std::runtime_error("the fixture does not parse");
    qarn::network::BattleRoom room;
    // A reader that skipped entries would look faster, so the sizes are checked on every pass.
    if (!qarn::network::parseBattleRoom(document, &room) || room.battle.events.size() != size_t(kRoomEvents) ||
        room.battle.attacker.units.size() != 6 || room.battle.defender.units.size() != 6)
        throw std::runtime_error("the fixture was not read whole");
    benchmark::DoNotOptimize(room.battle.events.data());
}

// "ratio": the client's parse and read of the room over the bare parse of the same text.
void BM_ReadBattleRoom(benchmark::State& state)
{
    // Fetched before the loop to keep building the text out of the timings.
    const std::string& text = roomFixture();
    qarn::bench::PairTiming pair(true);
    try {
        for (auto _ : state)
            pair.run([&] { roomReaderSide(text); }, [&] { plainJsonParse(text); });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        // Leaves before the report, as a failed pass has no complete pair to compare.
        return;
    }
    pair.report(state);
}
BENCHMARK(BM_ReadBattleRoom)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(2.0));

} // namespace
