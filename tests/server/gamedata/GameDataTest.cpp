// The development data set loads and agrees with itself; a broken copy is refused, by the reader
// and by the server at start, with a message naming the file and the key.
#include "GameData.h"
#include "GameServer.h"
#include "StandInServer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace qarn::test {
namespace {

namespace fs = std::filesystem;

// Checks minimum sizes where the set may grow (pets, items) and exact numbers where it may not: 23
// maps, 2 chapters, 4 elements. Adding a map to the development data means changing this test too.
TEST(GameData, TheDevelopmentSetIsSmallButWhole)
{
    const gamedata::GameData data = gamedata::loadGameData(StandInServer::gameDataDir());
    EXPECT_GE(data.pets.size(), 12u);
    std::set<int32_t> elements;
    // The set drops repeats, so its size is the number of distinct classId values, not the number
    // of pets.
    for (const auto& [id, pet] : data.pets)
        elements.insert(pet.classId);
    EXPECT_EQ(elements.size(), 4u);
    EXPECT_GE(data.items.size(), 36u);
    std::set<int32_t> chapters;
    for (const auto& [id, map] : data.maps)
        chapters.insert(map.chapter);
    EXPECT_EQ(chapters.size(), 2u);
    EXPECT_EQ(data.maps.size(), 23u);
    ASSERT_NE(data.shop("lobby"), nullptr);
    // Vectors compare element by element, so the order of the choices counts as well as their ids.
    EXPECT_EQ(data.events.sevenDayPetChoices,
              (std::vector<int32_t>{51230, 52129, 52330, 51429, 52225, 52131, 52332, 52432}));
    // Pet ids, rigs and elements follow the client's handbook.
    EXPECT_EQ(data.pet(52332)->rig, "Valkyrie");
    EXPECT_EQ(data.pet(52332)->classId, 3);
    EXPECT_EQ(data.pet(51230)->assetUrl(), "/assets/pets/fenghuang.pet.bin");
    EXPECT_EQ(data.rankLetter(7), "SSS");
    EXPECT_EQ(gamedata::bagForItemType(data.item(5123000)->itemType), "petfragment");
}

TEST(GameData, ATreasureFragmentIsNamedAfterItsTreasure)
{
    const gamedata::GameData data = gamedata::loadGameData(StandInServer::gameDataDir());
    int fragments = 0;
    for (const auto& [id, item] : data.items) {
        // Item type 9 marks the treasure fragments here; composesInto holds the template id of the
        // treasure they build.
        if (item.itemType != 9)
            continue;
        ++fragments;
        // Adds the item id to each failure below, which otherwise would not tell which fragment
        // broke.
        SCOPED_TRACE(id);
        const gamedata::Item* treasure = data.item(item.composesInto);
        // A fatal check, because the lines after it dereference the pointer.
        ASSERT_NE(treasure, nullptr);
        ASSERT_FALSE(treasure->name.empty());
        // The player reads the fragment's name; a bare template number tells them nothing.
        EXPECT_NE(item.name.find(treasure->name), std::string::npos) << item.name;
        EXPECT_EQ(item.name.find(std::to_string(item.composesInto)), std::string::npos) << item.name;
    }
    // Without this the test would pass on a data set with no fragments, since the loop would have
    // checked nothing.
    EXPECT_GT(fragments, 0);
}

// A copy of the data set with one value changed, and what the refusal must name.
struct DataBreakage {
    // File name inside the data folder; it is also what the error must name.
    const char* file;
    // Slashes and bare indexes here, dots and brackets in the key: /pets/3/classId against
    // pets[3].classId.
    const char* pointer; // JSON pointer of the value to replace
    // Since this is parsed as JSON, a string needs its own quotes: 5 is a number, "\"lots\"" a
    // string.
    const char* value; // JSON text of the new value; empty: remove the member
    // Written out by hand because it can differ from the pointer: a bad element of activeSkillIds
    // is reported at the array, and a changed equipSlot at templateId.
    const char* key; // key path the message must hold
};

// Gives each case its own folder with exactly one value broken, so a refusal can come from that
// value alone. SetUp builds the folder before the test body runs, and TearDown deletes it.
class BrokenGameData : public ::testing::TestWithParam<DataBreakage> {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart. Cases within one
        // process share the name, so leftovers are removed first; fs::copy would fail on files
        // that already exist.
        folder = fs::temp_directory_path() / ("qarn-gamedata-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::copy(StandInServer::gameDataDir(), folder);
        const DataBreakage& b = GetParam();
        const fs::path file = folder / b.file;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        // Also catches a wrong file name in the table: the text is then empty, which is a parse
        // error. A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_FALSE(doc.HasParseError());
        if (std::string(b.value).empty()) {
            // Erase returns false when the pointer finds nothing, so a row that no longer fits the
            // data fails here instead of testing an unbroken copy.
            ASSERT_TRUE(rapidjson::Pointer(b.pointer).Erase(doc)) << b.pointer;
        } else {
            rapidjson::Document value(&doc.GetAllocator());
            value.Parse(b.value);
            // Set creates a member that is missing, so a row can add a value as well as replace
            // one.
            rapidjson::Pointer(b.pointer).Set(doc, rapidjson::Value(value, doc.GetAllocator()));
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the loader opens it.
        std::ofstream(file, std::ios::trunc) << buffer.GetString();
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_P(BrokenGameData, IsRefusedNamingTheFileAndTheKey)
{
    const DataBreakage& b = GetParam();
    try {
        gamedata::loadGameData(folder.string());
        // Records a failure without leaving the test, so the server check below still runs.
        ADD_FAILURE() << "accepted";
    } catch (const gamedata::DataError& e) {
        // The error may carry a whole path, so the last part alone is compared; the key must match
        // exactly.
        EXPECT_EQ(fs::path(e.file()).filename(), b.file) << e.what();
        EXPECT_EQ(e.key(), b.key) << e.what();
    }
    // The server does not start on it, and says why.
    StandInServer::Options options;
    options.gameDataDir = folder.string();
    StandInServer server(options);
    std::string error;
    EXPECT_FALSE(server.start(&error));
    // The server's message is free text around the file and the key, so finding both in it is
    // enough.
    EXPECT_NE(error.find(b.file), std::string::npos) << error;
    EXPECT_NE(error.find(b.key), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenGameData,
    ::testing::Values(DataBreakage{"pets.json", "/pets/3/classId", "5", "pets[3].classId"},
                      DataBreakage{"pets.json", "/pets/0/name", "", "pets[0].name"},
                      DataBreakage{"pets.json", "/pets/1/activeSkillIds/0", "424242", "pets[1].activeSkillIds"},
                      DataBreakage{"pets.json", "/pets/2/stats/hp", "\"lots\"", "pets[2].stats.hp"},
                      DataBreakage{"items.json", "/gems/0/templateId", "6199", "gems[0].templateId"},
                      DataBreakage{"items.json", "/fragments/0/composesInto", "99999", "fragments[0].composesInto"},
                      DataBreakage{"equipment.json", "/equipment/0/templateId", "1102", "equipment[0].templateId"},
                      // Kind 6 is body armour only; kind 5 is no equipment kind.
                      DataBreakage{"equipment.json", "/equipment/24/equipSlot", "1", "equipment[24].templateId"},
                      DataBreakage{"equipment.json", "/equipment/24/templateId", "5501", "equipment[24].templateId"},
                      DataBreakage{"adventure.json", "/chapters/0/maps/0/stages/1/stageId", "10101",
                                   "chapters[0].maps[0].stages[1].stageId"},
                      DataBreakage{"adventure.json", "/chapters/1/maps/0/stages/0/modes/0/mobs/0/petTemplateId", "1",
                                   "chapters[1].maps[0].stages[0].modes[0].mobs[0].petTemplateId"},
                      DataBreakage{"shops.json", "/shops/0/items/0/diamondPrice", "10", "shops[0].items[0].coinPrice"},
                      DataBreakage{"events.json", "/calendar/0/endDate", "\"2024-13-01\"", "calendar[0].endDate"},
                      DataBreakage{"events.json", "/sevenDayEvent/petChoices/0", "11102", "sevenDayEvent.petChoices"},
                      DataBreakage{"start.json", "/items/0/templateId", "777", "items[0].templateId"},
                      DataBreakage{"ranks.json", "/ranks", "{}", "ranks"},
                      DataBreakage{"skills.json", "/skills/0/categoryId", "9", "skills[0].categoryId"},
                      DataBreakage{"growth.json", "/ascension/1/level", "5", "ascension[1].level"},
                      DataBreakage{"growth.json", "/stars/0/items/0/templateId", "777", "stars[0].items[0].templateId"},
                      DataBreakage{"growth.json", "/fates/0/stat", "\"Luck\"", "fates[0].stat"},
                      DataBreakage{"growth.json", "/fates/0/requiredItemTemplateIds", "[1012]",
                                   "fates[0].requiredItemTemplateIds"},
                      DataBreakage{"growth.json", "/fates/0/requiredPetTemplateIds", "[]",
                                   "fates[0].requiredPetTemplateIds"}));

TEST(GameDataFiles, AFileThatIsNotJsonIsNamed)
{
    // A different prefix from the fixture's folder, so the two do not delete each other's files.
    const fs::path folder = fs::temp_directory_path() / ("qarn-gamedata-text-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::copy(StandInServer::gameDataDir(), folder);
    // Cuts the JSON off inside the array, so it fails as text before any key could be checked.
    std::ofstream(folder / "shops.json", std::ios::trunc) << "{\"shops\": [";
    try {
        gamedata::loadGameData(folder.string());
        ADD_FAILURE() << "accepted";
    } catch (const gamedata::DataError& e) {
        EXPECT_EQ(fs::path(e.file()).filename(), "shops.json");
        EXPECT_NE(std::string(e.what()).find("is not JSON"), std::string::npos) << e.what();
    }
    // Now two files are bad, one unparsable and one missing, and the message must still name
    // shops.json.
    fs::remove(folder / "events.json");
    try {
        gamedata::loadGameData(folder.string());
        ADD_FAILURE() << "accepted";
    } catch (const gamedata::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("shops.json"), std::string::npos) << e.what();
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace qarn::test
