// Golden fixtures: stand-in battles fought with fixed seeds (golden/<name>-<seed>.events.json, the
// completed room as the stand-in's simulation writes it) and the list the replay preparation makes
// of their events with the development effect configuration (golden/<name>-<seed>.prepared.json).
//
// Regenerate both after a deliberate change to the simulation, the analysis or the development
// configuration, then review the diff:
//
//   QARN_REGENERATE_GOLDEN=1 build/tests/client/battle/replay/test_client_battle_replay
//       --gtest_filter='ReplayGolden.*'
//
// (with QARN_SOURCE_DIR set when run outside the build tree's ctest).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "GameData.h"
#include "StandInServer.h"
#include "TestPaths.h"
#include "assets/JsonText.h"
#include "battle/replay/PetSkillAniEffectConfig.h"
#include "battle/replay/ReplayPreparation.h"
#include "game/BattleScenarios.h"
#include "records/BattleRoom.h"

namespace replay = qarn::battle::replay;
using qarn::network::BattleEvent;

namespace {

// Scenario and seed together name one pair of stored files and also say which battle to fight
// again. The name points to a string literal, so it needs no owner.
struct Fixture {
    const char* scenario;
    uint64_t seed;
};

// Together they hold every event kind the stand-in makes (checked below).
const Fixture kFixtures[] = {{"skirmish", 2}, {"skirmish", 3}, {"titans", 2}, {"stalemate", 1}};

// Only the exact value 1 turns rewriting on. When the variable is unset, empty or 0, the stored
// files are only read and compared.
bool regenerating()
{
    const char* flag = std::getenv("QARN_REGENERATE_GOLDEN");
    return flag && std::string(flag) == "1";
}

// The kind is events or prepared: titans with seed 2 and events gives a path ending in
// golden/titans-2.events.json.
std::string goldenPath(const Fixture& f, const char* kind)
{
    return qarn::test::sourceDir() + "/tests/client/battle/replay/golden/" + f.scenario + "-" + std::to_string(f.seed) +
        "." + kind + ".json";
}

// Binary mode keeps the line ends as stored, which matters because whole texts are compared. A
// file that can't be opened reads as empty text, so it shows up as a difference or a failed parse.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    // The stream is a temporary and closes at the end of this statement, so a read that follows
    // sees the complete text.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Both kinds of stored file are printed here, with one member per line and a final newline, so a
// change shows as a small line difference. Another indent would change every fixture.
std::string pretty(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 1);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Loaded on first use and then shared by all fixtures; the reference stays valid until the program
// ends.
const qarn::gamedata::GameData& gameData()
{
    static const qarn::gamedata::GameData data = qarn::gamedata::loadGameData(qarn::test::StandInServer::gameDataDir());
    return data;
}

// The room the stand-in fights now for the fixture, as stored.
std::string simulatedRoom(const Fixture& f)
{
    const std::string text = qarn::server::battle::scenarioRoomText(gameData(), f.scenario, f.seed, false);
    // Parsing and printing the text again makes the comparison independent of the spacing the
    // simulation writes.
    rapidjson::Document document;
    EXPECT_TRUE(qarn::json::parseText(text, &document));
    return pretty(document);
}

// Float presentation values to four places, so the fixture reads as the timings it holds.
double rounded(float value) { return std::round(static_cast<double>(value) * 10000.0) / 10000.0; }

// Fields at their unset value are left out, so the stored list shows only what an event really
// carries. The members are written in the order of the calls below; changing that order changes
// the stored files even when the events are the same.
std::string preparedJson(const std::vector<BattleEvent>& events)
{
    rapidjson::Document document(rapidjson::kArrayType);
    auto& a = document.GetAllocator();
    for (const BattleEvent& e : events) {
        rapidjson::Value o(rapidjson::kObjectType);
        // StringRef keeps only the pointer to the name, which works because the names are
        // literals. The value is copied into the document's allocator, since the event's string
        // isn't tied to the document.
        const auto text = [&](const char* name, const std::string& value) {
            if (!value.empty())
                o.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), a), a);
        };
        const auto number = [&](const char* name, int64_t value, int64_t unset) {
            if (value != unset)
                o.AddMember(rapidjson::StringRef(name), rapidjson::Value(static_cast<int64_t>(value)), a);
        };
        // Round 0 is a real round, so the unset value lies far outside the usual range.
        number("round", e.round, -999);
        text("type", e.type);
        text("actionType", e.actionType);
        text("sourceTeam", e.sourceTeam);
        number("sourcePetId", e.sourcePetId, 0);
        text("targetTeam", e.targetTeam);
        number("targetPetId", e.targetPetId, 0);
        number("value", e.value, 0);
        number("actualHpLost", e.actualHpLost, 0);
        // HP of 0 means a beaten pet and must be written, so -1 is the value left out here.
        number("sourceHpAfter", e.sourceHpAfter, -1);
        number("targetHpAfter", e.targetHpAfter, -1);
        number("skillId", e.skillId, 0);
        number("supportSkillId", e.supportSkillId, 0);
        number("impactGroup", e.impactGroup, 0);
        text("feedbackGroup", e.feedbackGroup);
        text("damageSource", e.damageSource);
        number("simulationTurn", e.simulationTurn, 0);
        number("attackSequenceId", e.attackSequenceId, 0);
        number("attackSequenceIndex", e.attackSequenceIndex, 0);
        number("hitIndex", e.hitIndex, 0);
        number("hitCount", e.hitCount, 0);
        if (e.hitDelaySeconds != 0.0f)
            o.AddMember("hitDelaySeconds", rounded(e.hitDelaySeconds), a);
        // The f suffix matters: 0.32 as a double differs from the nearest float, and the
        // comparison would then never find the two equal.
        if (e.nextHitIntervalSeconds != 0.32f)
            o.AddMember("nextHitIntervalSeconds", rounded(e.nextHitIntervalSeconds), a);
        if (e.compactedAction)
            o.AddMember("compactedAction", true, a);
        if (e.foldedIntoTotal)
            o.AddMember("foldedIntoTotal", true, a);
        number("combinedDamage", e.combinedDamage, -1);
        // PushBack moves the object into the array and leaves it null, so each event needs a fresh
        // one.
        document.PushBack(o, a);
    }
    return pretty(document);
}

// Parsed once, defaults first, and then shared. The checks run inside the initializer, so a parse
// failure is reported by whichever test asks for the configuration first.
const qarn::pet::PetSkillAniEffectConfig& developmentEffects()
{
    static const qarn::pet::PetSkillAniEffectConfig config = [] {
        qarn::pet::PetSkillAniEffectConfig c;
        const std::string root = qarn::test::sourceDir() + "/content/config/";
        std::string error;
        EXPECT_TRUE(c.parseDefaultsJson(readFile(root + "pet_effects_default.json")));
        EXPECT_TRUE(c.parseJson(readFile(root + "pet_skill_ani_effect.json"), &error)) << error;
        return c;
    }();
    return config;
}

std::vector<replay::ReplayPet> pets(const qarn::network::BattleTeamSnapshot& team)
{
    std::vector<replay::ReplayPet> out;
    // The initial maximum is used when positive, otherwise the current one, and never less than 1:
    // an initial maximum of 0 with a maximum of 500 gives 500, and 0 with 0 gives 1.
    for (const auto& unit : team.units) // the replay starts every pet at its initial maximum
        out.push_back({unit.petId, unit.petTemplateId,
                       std::max<int64_t>(1, unit.initialMaxHp > 0 ? unit.initialMaxHp : unit.maxHp)});
    return out;
}

qarn::network::BattleRoom storedRoom(const Fixture& f)
{
    rapidjson::Document document;
    qarn::network::BattleRoom room;
    // The checks here are EXPECT because the function returns a value, and the ASSERT macros only
    // work in functions returning void.
    EXPECT_TRUE(qarn::json::parseText(readFile(goldenPath(f, "events")), &document)) << goldenPath(f, "events");
    EXPECT_TRUE(qarn::network::parseBattleRoom(document, &room));
    return room;
}

std::string prepare(const qarn::network::BattleRoom& room)
{
    const auto& effects = developmentEffects();
    // Capturing by reference is fine because the configuration is a static that outlives the call.
    const auto lookup = [&effects](int32_t templateId, const std::string& key) {
        return effects.getConfig(templateId, key, 0);
    };
    return preparedJson(
        replay::prepareReplayList(room.battle.events, pets(room.battle.attacker), pets(room.battle.defender), lookup));
}

// The first differing line, for a readable failure.
std::string firstDifference(const std::string& want, const std::string& got)
{
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ma = static_cast<bool>(std::getline(a, la));
        const bool mb = static_cast<bool>(std::getline(b, lb));
        if (!ma && !mb)
            return "identical";
        // A text that ends early also counts as different, so a missing tail is reported at the
        // first line only one side has.
        if (!ma || !mb || la != lb)
            return "line " + std::to_string(line) + ": stored '" + la + "', made '" + lb + "'";
    }
}

} // namespace

// Fights each battle again and compares it with the stored text, so a change in the simulation
// shows here. When regenerating, the file is written first and read back, so the comparison also
// covers the writing.
TEST(ReplayGolden, StoredBattlesAreWhatTheStandInFightsWithTheirSeeds)
{
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(goldenPath(f, "events"));
        const std::string room = simulatedRoom(f);
        if (regenerating())
            writeFile(goldenPath(f, "events"), room);
        const std::string stored = readFile(goldenPath(f, "events"));
        // Comparing inside EXPECT_TRUE keeps two whole files out of the failure message; only the
        // first differing line is printed.
        EXPECT_TRUE(stored == room) << firstDifference(stored, room);
    }
}

// Works from the stored battle, not a new one, so a difference here points to the preparation or
// its configuration. When regenerating, the test above has to run first to renew the events;
// GoogleTest's default definition order does that.
TEST(ReplayGolden, PreparedListsMatchTheStoredOnes)
{
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(goldenPath(f, "prepared"));
        const qarn::network::BattleRoom room = storedRoom(f);
        // A room without events would leave nothing to compare, so the test stops before it could
        // write or accept an empty list.
        ASSERT_FALSE(room.battle.events.empty());
        const std::string made = prepare(room);
        if (regenerating())
            writeFile(goldenPath(f, "prepared"), made);
        const std::string stored = readFile(goldenPath(f, "prepared"));
        EXPECT_TRUE(stored == made) << firstDifference(stored, made);
    }
}

// The fixtures are judged together: a kind may be missing from one battle as long as another has
// it. Dropping a fixture or changing a seed can therefore fail this test while the other two pass.
TEST(ReplayGolden, FixturesCoverEveryEventKindAndPreparation)
{
    std::set<std::string> kinds;
    bool support = false, special = false, sequence = false, split = false, merged = false;
    for (const Fixture& f : kFixtures) {
        const qarn::network::BattleRoom room = storedRoom(f);
        for (const BattleEvent& e : room.battle.events) {
            kinds.insert(e.type);
            if (!e.feedbackGroup.empty())
                kinds.insert("feedback:" + e.feedbackGroup);
            support |= e.type == "action" && e.supportSkillId > 0;
            special |= e.type == "action" && e.actionType == "special_skill";
            sequence |= e.attackSequenceIndex > 0;
        }
        const auto& effects = developmentEffects();
        const auto prepared = replay::prepareReplayList(
            room.battle.events, pets(room.battle.attacker), pets(room.battle.defender),
            [&effects](int32_t id, const std::string& key) { return effects.getConfig(id, key, 0); });
        for (const BattleEvent& e : prepared) {
            // Splits and merges are looked for in the prepared list because the preparation makes
            // them.
            split |= e.hitCount > 1;
            // Support skills are excluded because even a lone one is marked as compacted, which
            // would prove no merge.
            merged |= e.compactedAction && e.supportSkillId == 0;
        }
    }
    for (const char* kind :
         {"action", "damage", "crit", "dodge", "heal", "reflect", "defeat", "sudden-death", "passive_skill_notice",
          "feedback:shield", "feedback:critical", "feedback:dodge", "feedback:heal"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    EXPECT_TRUE(support);
    EXPECT_TRUE(special);
    EXPECT_TRUE(sequence);
    EXPECT_TRUE(split);
    EXPECT_TRUE(merged); // the stand-in's sequences are pairs: folding into totals is in the tables only
}
