// Placeholder pictures that stand for words (tab names, titles, result strips) carry those words,
// in the placeholder font's plain capitals, instead of an English name, an id or a size.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "TestPaths.h"

namespace {

std::string placeholderLabel(const std::string& recipe, const std::string& id)
{
    std::ifstream in(qarn::test::sourceDir() + "/content/" + recipe);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("images") || !doc["images"].IsArray())
        return "<unreadable " + recipe + ">";
    for (const auto& image : doc["images"].GetArray()) {
        if (image.HasMember("id") && image["id"].IsString() && id == image["id"].GetString() &&
            image.HasMember("label") && image["label"].IsString())
            return image["label"].GetString();
    }
    return "<no " + id + ">";
}

struct PictureWords {
    const char* recipe;
    const char* id;
    const char* label;
};

void PrintTo(const PictureWords& words, std::ostream* out) { *out << words.recipe << " " << words.id; }

class PlaceholderWords : public ::testing::TestWithParam<PictureWords> { };

TEST_P(PlaceholderWords, ThePictureSaysWhatItStandsFor)
{
    EXPECT_EQ(placeholderLabel(GetParam().recipe, GetParam().id), GetParam().label);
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

} // namespace
