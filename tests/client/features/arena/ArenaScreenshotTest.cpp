// The arena and its sub-dialogs drawn offscreen from the development content, on a state and reports
// the stand-in is told to answer, each compared at half size with a reference checked by eye.
#include "ArenaFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "features/arena/ArenaChallengeDialog.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/arena/ArenaMonumentChestDialog.h"
#include "features/arena/ArenaMonumentPreviewDialog.h"
#include "testing/RandomSeed.h"

#include <random>

namespace qarn::arena {
namespace {

using arenatest::stateBody;

// The lobby's stand-in colour behind, the random seed given back, frames compared with references.
class ArenaFrames : public arenatest::ArenaTest {
protected:
    void SetUp() override
    {
        // Has to come first, because the scene used below is set up by the base fixture.
        ArenaTest::SetUp();
        // The lobby would be behind.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }
    void TearDown() override
    {
        // The generator is shared by the whole process, so a fixed seed left behind would make
        // later tests draw the same numbers on each run.
        cocos2d::testing::seedRandomHelper(std::random_device()());
        ArenaTest::TearDown();
    }
    void expectMatches(const std::string& reference)
    {
        // The reference is read from the source tree, while the second path lies in the build
        // directory and has the same name with "actual-" in front, as in
        // actual-arena-rules-reference.png.
        rendertest::expectFrameMatchesReference(scene,
                                                qarn::test::sourceDir() + "/tests/client/features/arena/" + reference,
                                                qarn::test::binaryDir() + "/actual-" + reference, true);
    }
};

class ArenaScreenshot : public ArenaFrames {
protected:
    void SetUp() override
    {
        ArenaFrames::SetUp();
        answer("arena.state", 200, stateBody(5, 120), 5);
        dialog = open(enter());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
        // dialog without checking it again.
        ASSERT_NE(dialog, nullptr);
        harness.advance(0.3f);
    }
    ArenaDialog* dialog = nullptr;
};

TEST_F(ArenaScreenshot, TheArenaLoaded)
{
    // The values are checked before the picture, as a wrong row count or label says more than
    // differing pixels.
    ASSERT_EQ(rows(dialog), 5u);
    EXPECT_EQ(labelOf(dialog, "arena-honor-countdown"), "10:00");
    expectMatches("arena-loaded-reference.png");
}

TEST_F(ArenaScreenshot, TheChallenge)
{
    // The challenge picks its taunt at random when it is created, so the seed must be set before
    // it opens.
    cocos2d::testing::seedRandomHelper(1);
    dialog->showChallenge(dialog->view().opponents.at(0));
    harness.advance(0.3f);
    ASSERT_NE(dialog->getChildByName(ArenaChallengeDialog::kNodeName), nullptr);
    expectMatches("arena-challenge-reference.png");
}

TEST_F(ArenaScreenshot, TheRules)
{
    dialog->showRules();
    harness.advance(0.3f);
    ASSERT_NE(dialog->getChildByName("arena-rules-dialog"), nullptr);
    expectMatches("arena-rules-reference.png");
}

TEST_F(ArenaScreenshot, TheLeaderboard)
{
    // Drawn from the state already loaded, so there is no reply to wait for.
    dialog->showLeaderboard();
    harness.advance(0.3f);
    ASSERT_NE(dialog->getChildByName("arena-leaderboard-dialog"), nullptr);
    expectMatches("arena-leaderboard-reference.png");
}

TEST_F(ArenaScreenshot, TheReports)
{
    // One win, one loss and one draw, the last without a replay, so that one picture holds each
    // outcome and both kinds of replay button.
    answer("arena.reports", 200,
           "[{\"battleId\":\"b1\",\"role\":\"Attacker\",\"outcome\":\"Win\",\"opponentName\":\"Hắc Long\","
           "\"opponentGender\":\"male\",\"opponentIconUrl\":\"\",\"opponentId\":-1,\"replayAvailable\":true},"
           "{\"battleId\":\"b2\",\"role\":\"Defender\",\"outcome\":\"Loss\",\"opponentName\":\"Bạch Hổ\","
           "\"opponentGender\":\"female\",\"opponentIconUrl\":\"\",\"opponentId\":-2,\"replayAvailable\":true},"
           "{\"battleId\":\"b3\",\"role\":\"Attacker\",\"outcome\":\"Draw\",\"opponentName\":\"Thanh Xà\","
           "\"opponentGender\":\"male\",\"opponentIconUrl\":\"\",\"opponentId\":-3,\"replayAvailable\":false}]");
    dialog->showReports();
    // Waits for the data first and only then steps the animation, or the picture could catch the
    // loading state.
    ASSERT_TRUE(pump([&] { return dialog->view().reports.size() == 3; }));
    harness.advance(0.3f);
    expectMatches("arena-reports-reference.png");
}

TEST_F(ArenaScreenshot, TheCharacterCardWithATeam)
{
    dialog->showCharacter(dialog->view().opponents.at(0));
    // The card is built from the inspection's reply, so it can be looked up only when that has
    // ended.
    ASSERT_TRUE(pump([&] { return !dialog->inspecting(); }));
    auto* card = dynamic_cast<ArenaCharacterDialog*>(dialog->getChildByName(ArenaCharacterDialog::kNodeName));
    ASSERT_NE(card, nullptr);
    // An empty team would still draw a card, but not the one in the reference.
    ASSERT_FALSE(card->data().pets.empty());
    harness.advance(0.3f);
    expectMatches("arena-character-reference.png");
}

// The monument preview, its leader the first bot of the ranking.
class MonumentScreenshot : public ArenaFrames {
protected:
    void SetUp() override
    {
        ArenaFrames::SetUp();
        enter();
        // Seeded before the preview is created, so that anything random in its making repeats from
        // run to run.
        cocos2d::testing::seedRandomHelper(1);
        preview = ArenaMonumentPreviewDialog::createLive(1);
        ASSERT_NE(preview, nullptr);
        preview->show(scene, 300);
        harness.advance(0.3f);
        // The inspection and the chests load separately, and both must be in before the rebuild.
        ASSERT_TRUE(pump([&] { return preview->inspectionLoaded() && !preview->loadingChests() && idle(); }));
        // The frames the replies took vary; the animations start again on a fixed number of steps.
        preview->rebuild();
        harness.advance(0.3f);
    }
    ArenaMonumentPreviewDialog* preview = nullptr;
};

TEST_F(MonumentScreenshot, TheLeaderWithPetsAndRig)
{
    // Both nodes are asserted first, so a missing pet or character is reported by name and not as
    // a changed picture.
    ASSERT_NE(preview->root()->getChildByName("monument-pet-slot-0"), nullptr);
    ASSERT_NE(preview->root()->getChildByName("monument-character"), nullptr);
    expectMatches("monument-preview-reference.png");
}

TEST_F(MonumentScreenshot, TheChestDialog)
{
    // SetUp has already waited for the chests, so no pump is needed here.
    preview->showChest();
    ASSERT_NE(preview->getChildByName(ArenaMonumentChestDialog::kNodeName), nullptr);
    harness.advance(0.3f);
    expectMatches("monument-chest-reference.png");
}

} // namespace
} // namespace qarn::arena
