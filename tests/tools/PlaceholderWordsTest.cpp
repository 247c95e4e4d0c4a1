// Placeholder pictures that stand for words (tab names, titles, result strips, the start and dialog
// buttons and their captions) carry those words, in the placeholder font's plain capitals, instead of
// an English name, an id or a size.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "TestPaths.h"

namespace {

std::string placeholderWord(const std::string& recipe, const std::string& id)
{
    std::ifstream in(qarn::test::sourceDir() + "/content/" + recipe);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("images") || !doc["images"].IsArray())
        return "<unreadable " + recipe + ">";
    for (const auto& image : doc["images"].GetArray()) {
        const std::string path = image.HasMember("path") && image["path"].IsString() ? image["path"].GetString() : "";
        const bool named = (image.HasMember("id") && image["id"].IsString() && id == image["id"].GetString()) ||
            path == "/assets/imgs/" + id + ".bin";
        if (named && image.HasMember("word") && image["word"].IsString())
            return image["word"].GetString();
    }
    return "<no " + id + ">";
}

struct PictureWords {
    const char* recipe;
    const char* id;
    const char* word;
};

void PrintTo(const PictureWords& words, std::ostream* out) { *out << words.recipe << " " << words.id; }

class PlaceholderWords : public ::testing::TestWithParam<PictureWords> { };

TEST_P(PlaceholderWords, ThePictureSaysWhatItStandsFor)
{
    EXPECT_EQ(placeholderWord(GetParam().recipe, GetParam().id), GetParam().word);
}

// Activity tabs: each tab picture names its tab by the tab's title.
INSTANTIATE_TEST_SUITE_P(ActivityTabs, PlaceholderWords,
                         ::testing::Values(PictureWords{"activity/images.json", "img1275", "QUA"},
                                           PictureWords{"activity/images.json", "img1276", "QUA"},
                                           PictureWords{"activity/images.json", "img1279", "DIEM DANH"},
                                           PictureWords{"activity/images.json", "img1280", "DIEM DANH"},
                                           PictureWords{"activity/images.json", "img1299", "QUA SU KIEN"},
                                           PictureWords{"activity/images.json", "img1277", "THAT THIEN LAC"},
                                           PictureWords{"activity/images.json", "img8424", "PHAN THUONG"}));

// Adventure: a map's stage title picture (img 8369 + map id) is the map's name.
INSTANTIATE_TEST_SUITE_P(AdventureStageTitles, PlaceholderWords,
                         ::testing::Values(PictureWords{"adventure/images.json", "img8470", "RUNG KHOI DAU"},
                                           PictureWords{"adventure/images.json", "img8471", "HEM NUI LUA"},
                                           PictureWords{"adventure/images.json", "img8492", "NGAI VANG"}));

// Robbery result: the fragment strip says whether the fragment was won.
INSTANTIATE_TEST_SUITE_P(RobberyFragmentStrip, PlaceholderWords,
                         ::testing::Values(PictureWords{"battle/result-images.json", "img5729", "DOAT DUOC MANH"},
                                           PictureWords{"battle/result-images.json", "img5728",
                                                        "KHONG DOAT DUOC MANH"}));

// Login, registration and the start-up dialogs: the start button, the registration dialog's title and
// buttons, and the dialog captions say what pressing them does (the captions without their ids).
INSTANTIATE_TEST_SUITE_P(StartScreens, PlaceholderWords,
                         ::testing::Values(PictureWords{"ui/images.json", "img7003", "BAT DAU"},
                                           PictureWords{"ui/images.json", "img7009", "DANG KY"},
                                           PictureWords{"ui/images.json", "img7004", "HUY"},
                                           PictureWords{"ui/images.json", "img7007", "DANG KY"},
                                           PictureWords{"ui/images.json", "img9972", "DONG Y"},
                                           PictureWords{"ui/images.json", "img9971", "HUY"},
                                           PictureWords{"startup/images.json", "img90019", "XAC NHAN"},
                                           PictureWords{"startup/images.json", "img90100", "THOAT"},
                                           PictureWords{"creation/images.json", "img3407", "CHON NHAN VAT"}));

// Battle results: the victory and defeat banners.
INSTANTIATE_TEST_SUITE_P(BattleBanners, PlaceholderWords,
                         ::testing::Values(PictureWords{"battle/images.json", "img2501", "THANG"},
                                           PictureWords{"battle/images.json", "img2515", "THUA"}));

} // namespace
