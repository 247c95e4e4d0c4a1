// The development content draws what the stand-in's game data set names: every template that
// `qarn-tools gamedata --list` prints has its picture among the built content's images.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ContentStore.h"
#include "TestPaths.h"
#include "ToolCommands.h"

namespace {

TEST(GameDataContent, EveryListedTemplateHasItsPicture)
{
    std::vector<qarn::tools::ContentAsset> assets;
    std::string error;
    ASSERT_TRUE(qarn::tools::scanContentFolder(qarn::test::binaryDir() + "/content", &assets, &error)) << error;
    std::set<std::string> pictures;
    for (const auto& asset : assets) {
        if (asset.type == "image")
            pictures.insert(asset.logicalPath);
    }
    ASSERT_FALSE(pictures.empty());
    for (const char* list : {"items", "pets", "skills"}) {
        SCOPED_TRACE(list);
        ::testing::internal::CaptureStdout();
        const int exitCode =
            qarn::test::runTools({"gamedata", "--data", qarn::test::sourceDir() + "/content/gamedata", "--list", list});
        const std::string listed = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(exitCode, 0);
        std::istringstream lines(listed);
        std::string line;
        int templates = 0;
        while (std::getline(lines, line)) {
            ++templates;
            // The picture's logical path is the line's last field.
            const std::string picture = line.substr(line.rfind('\t') + 1);
            EXPECT_EQ(pictures.count(picture), 1u) << line;
        }
        EXPECT_GT(templates, 0);
    }
}

} // namespace
