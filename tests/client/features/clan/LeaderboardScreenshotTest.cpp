// The leaderboard on its built-in record, drawn offscreen from the development content: each
// available main tab and the personal ranking, compared at half size with references checked by eye.
#include "LeaderboardFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "features/clan/LeaderboardDialog.h"
#include "features/clan/PersonalRankingPopup.h"

namespace qarn::leaderboard {
namespace {

// Each test starts from the same opened dialog: SetUp builds it from a fixed profile and the tests
// then move it to the view they compare. A fatal failure in SetUp makes googletest skip the test
// body, so the bodies use dialog without a null check.
class LeaderboardScreenshot : public leaderboardtest::LeaderboardTest {
protected:
    void SetUp() override
    {
        // The base goes first because the scene and harness used below are inherited.
        LeaderboardTest::SetUp();
        // The lobby would be behind.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
        network::CharacterProfile profile;
        profile.id = 31;
        profile.name = "Minh";
        profile.level = 40;
        profile.power = 123456;
        dialog = LeaderboardDialog::create(profile);
        ASSERT_NE(dialog, nullptr);
        dialog->show(scene, 118);
        harness.advance(0.3f);
    }
    void expectMatches(const std::string& reference)
    {
        // Both paths end in the reference's name, so the cases of one test get separate files for
        // the actual frame.
        rendertest::expectFrameMatchesReference(scene,
                                                qarn::test::sourceDir() + "/tests/client/features/clan/" + reference,
                                                qarn::test::binaryDir() + "/actual-" + reference, true);
    }
    LeaderboardDialog* dialog = nullptr;
};

TEST_F(LeaderboardScreenshot, EachMainTab)
{
    struct Case {
        LeaderboardMainTab tab;
        const char* reference;
    } cases[] = {
        {LeaderboardMainTab::Players, "leaderboard-players-reference.png"},
        {LeaderboardMainTab::Pets, "leaderboard-pets-reference.png"},
        {LeaderboardMainTab::Equipment, "leaderboard-equipment-reference.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // A tab that refuses ends the test here; going on would compare the former tab's frame
        // with this tab's reference.
        ASSERT_TRUE(dialog->selectMainTab(c.tab, false));
        harness.advance(0.3f);
        expectMatches(c.reference);
    }
}

TEST_F(LeaderboardScreenshot, ThePersonalRanking)
{
    // The frame is taken from the whole scene, so the tab chosen here belongs to the picture
    // wherever the popup leaves it uncovered.
    dialog->selectMainTab(LeaderboardMainTab::Pets, false);
    ASSERT_NE(dialog->openPersonalRanking(), nullptr);
    harness.advance(0.3f);
    expectMatches("leaderboard-personal-ranking-reference.png");
}

} // namespace
} // namespace qarn::leaderboard
