// The robbery's main states drawn offscreen from the development content and compared at half size
// with reference images that were checked by eye. QARN_WRITE_REFERENCE=1 rewrites them; on a
// mismatch the frame drawn is left in the build folder as robbery-<state>-actual.png.
#include "ReferenceImage.h"
#include "RobberyFixture.h"
#include "TestPaths.h"
#include "testing/LogCapture.h"

namespace challengetest {
namespace {

using qarn::ui::TreasureFragmentInfoData;
using qarn::ui::TreasureFragmentInfoDialog;

class RobberyScreens : public RobberyTest {
protected:
    // Every picture and animation the state loads comes with the development content.
    void expectMatches(const std::string& state, float settle = 0.5f)
    {
        advance(settle);
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find("asset unavailable"), std::string::npos) << state << ": " << line;
            EXPECT_EQ(line.find("Cannot "), std::string::npos) << state << ": " << line;
        }
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/challenges/robbery-" + state + "-reference.png",
            qarn::test::binaryDir() + "/robbery-" + state + "-actual.png");
    }
    static TreasureRobberyData sample()
    {
        TreasureRobberyData data = TreasureRobberyDialog::previewData(kRobbedFragment, kRobbedTreasure);
        data.willCurrent = 24;
        data.willMax = 60;
        return data;
    }

    cocos2d::testing::LogCapture log;
};

TEST_F(RobberyScreens, Opponents)
{
    ASSERT_NE(open(sample(), {}), nullptr);
    expectMatches("opponents");
}

TEST_F(RobberyScreens, TenRobResult)
{
    const TreasureRobberyData data = sample();
    TreasureRobberyDialog* dialog = open(data, {});
    ASSERT_NE(dialog, nullptr);
    advance(0.3f);
    dialog->handleRob(data.opponents[0].opponentId, 10);
    ASSERT_NE(dialog->resultNode(), nullptr);
    expectMatches("ten-result");
}

TEST_F(RobberyScreens, FragmentInformation)
{
    TreasureFragmentInfoData info;
    info.kind = 1;
    info.fragmentId = 380802;
    info.artifactId = 3808;
    info.artifactName = "Cánh Thiên Thần";
    auto* dialog = keep(TreasureFragmentInfoDialog::create(info, nullptr, {}, nullptr));
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 100);
    dialog->present();
    expectMatches("fragment");
}

} // namespace
} // namespace challengetest
