// The activity, quest and mail data: what the rules rely on is checked when the set loads, and a
// broken value is refused naming its file and key.
#include "GameData.h"
#include "StandInServer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qarn::test {
namespace {

namespace fs = std::filesystem;

// Pins the counts and limits that the shipped data set must have, so an edit to the data that
// drops an offer fails here and not in a test of the rules.
TEST(ActivityData, TheDevelopmentSetHoldsEveryOffer)
{
    const gamedata::GameData data = gamedata::loadGameData(StandInServer::gameDataDir());
    EXPECT_EQ(data.events.sevenDayLoginRewards.size(), 7u);
    EXPECT_EQ(data.events.checkInMilestones.size(), 5u);
    EXPECT_EQ(data.events.monthlyCard.days, 30);
    EXPECT_EQ(data.events.monthlyCard.maxDays, 150);
    EXPECT_EQ(data.events.growthPlan.requiredVip, 2);
    EXPECT_EQ(data.events.growthPlan.purchaseLevelLimit, 50);
    EXPECT_FALSE(data.events.eventGifts.empty());
    EXPECT_FALSE(data.quests.empty());
    EXPECT_FALSE(data.alchemy.multipliers.empty());
    // Fatal, so a missing code stops the test at the cause. The lookup gives a null pointer for a
    // code it does not hold.
    ASSERT_NE(data.mail.giftCode("TANTHU2026"), nullptr);
    EXPECT_EQ(data.mail.giftCode("tanthu2026"), nullptr) << "codes are stored as matched: upper case";
}

TEST(ActivityData, BrokenValuesAreNamed)
{
    // Each row breaks one value. `pointer` is a JSON Pointer used to edit the file, and `key` is
    // the same place as the loader writes it: "/eventGifts/0/activityId" becomes
    // "eventGifts[0].activityId". Where an element is removed, the count is what is wrong, so the
    // key names the array and no index. A maxDays of 10 is refused as less than the 30 days of one
    // card.
    struct Row {
        const char* file;
        const char* pointer;
        const char* value; // JSON text; empty: remove the member
        const char* key;
    } rows[] = {
        {"events.json", "/eventGifts/0/activityId", "\"first\"", "eventGifts[0].activityId"},
        {"events.json", "/eventGifts/1/kind", "\"spend_monthly\"", "eventGifts[1].kind"},
        {"events.json", "/eventGifts/4/eventKey", "\"no_such_event\"", "eventGifts[4].eventKey"},
        {"events.json", "/eventGifts/5/requiredDays", "1", "eventGifts[5].requiredDays"},
        {"events.json", "/collectionEvent/milestones/1/id", "\"collection_first_steps\"",
         "collectionEvent.milestones[1].id"},
        {"events.json", "/collectionEvent/milestones/0/requirements/0/conditionType", "\"PetLevel\"",
         "collectionEvent.milestones[0].requirements[0].conditionType"},
        {"events.json", "/collectionEvent/milestones/0/requirements/1/templateId", "424242",
         "collectionEvent.milestones[0].requirements[1].templateId"},
        {"events.json", "/checkInMilestones/1/count", "3", "checkInMilestones[1].count"},
        {"events.json", "/monthlyCard/maxDays", "10", "monthlyCard.maxDays"},
        {"events.json", "/growthPlan/rows/1/level", "5", "growthPlan.rows[1].level"},
        {"events.json", "/sevenDayLogin/6", "", "sevenDayLogin"},
        {"events.json", "/checkInDays/30", "", "checkInDays"},
        {"events.json", "/sevenDayEvent/petChoices/7", "", "sevenDayEvent.petChoices"},
        {"quests.json", "/quests/1/key", "\"daily-alchemy\"", "quests[1].key"},
        {"quests.json", "/quests/5/action", "\"Arena\"", "quests[5].action"},
        {"quests.json", "/quests/0/action", "\"Shop\"", "quests[0].action"},
        {"quests.json", "/quests/5/counter", "\"alchemy.craft\"", "quests[5].counter"},
        {"quests.json", "/quests/2/actionParams", "[1]", "quests[2].actionParams"},
        {"quests.json", "/alchemy/multipliers/0/multiplier", "0.5", "alchemy.multipliers[0].multiplier"},
        {"mail.json", "/giftCodes/0/code", "\"tanthu\"", "giftCodes[0].code"},
        {"mail.json", "/giftCodes/1/code", "\"TANTHU2026\"", "giftCodes[1].code"},
        {"mail.json", "/giftCodes/0/endDate", "\"2024-12-31\"", "giftCodes[0].endDate"},
        {"mail.json", "/giftCodes/0/rewards/1/templateId", "424242", "giftCodes[0].rewards[1].templateId"},
    };
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("qarn-activity-data-" + std::to_string(::getpid()));
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + row.pointer);
        // Starts each row from an unbroken copy. Without it the damage of earlier rows would
        // remain, and the loader could report one of those values in place of this row's.
        fs::remove_all(folder);
        fs::copy(StandInServer::gameDataDir(), folder);
        std::stringstream text;
        text << std::ifstream(folder / row.file).rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        ASSERT_FALSE(doc.HasParseError());
        if (std::string(row.value).empty()) {
            // Erasing an array element closes the gap, so removing /sevenDayLogin/6 leaves six
            // entries where seven are required.
            ASSERT_TRUE(rapidjson::Pointer(row.pointer).Erase(doc));
        } else {
            // The replacement is parsed as JSON so that it keeps its type: 1 is a number,
            // "\"first\"" a string and [1] an array.
            rapidjson::Document value(&doc.GetAllocator());
            value.Parse(row.value);
            rapidjson::Pointer(row.pointer).Set(doc, rapidjson::Value(value, doc.GetAllocator()));
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before the loader opens it.
        std::ofstream(folder / row.file, std::ios::trunc) << buffer.GetString();
        try {
            // Loading has to throw. If it returns, the next line records the failure and the
            // remaining rows still run.
            gamedata::loadGameData(folder.string());
            ADD_FAILURE() << "accepted";
        } catch (const gamedata::DataError& e) {
            // Only the file name is compared, because the folder changes with the process id.
            EXPECT_EQ(fs::path(e.file()).filename(), row.file) << e.what();
            EXPECT_EQ(e.key(), row.key) << e.what();
        }
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace qarn::test
