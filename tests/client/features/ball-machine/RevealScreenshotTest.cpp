// The reveal's main states drawn offscreen from the development content and compared at half size
// with reference images that were checked by eye. QARN_WRITE_REFERENCE=1 rewrites them; on a
// mismatch the frame drawn is left in the build folder as reveal-<state>-actual.png.
#include "RevealFixture.h"

#include <string>
#include <vector>

#include "ReferenceImage.h"

namespace revealtest {
namespace {

class RevealScreens : public RevealTest {
protected:
    // The reference is read from the source tree and the drawn frame goes to the build tree. An
    // excuse names a node whose legibility finding is expected; without one the list is empty.
    void expectMatches(cocos2d::Node* scene, const std::string& state,
                       const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/ball-machine/reveal-" + state + "-reference.png",
            qarn::test::binaryDir() + "/reveal-" + state + "-actual.png", false, {}, excuses);
    }

    // Brings a scene to the state most pictures start from: pushed, entrance begun and one second
    // further, so that the opening fades have ended. Returns null when push does, and the test
    // asserts on it.
    BallMachineRewardDialog* revealed(const RewardDialogOptions& options, BallMachineRewardDialog::SpinAgain again = {},
                                      BallMachineRewardDialog::ExpandPetStorage expand = {})
    {
        BallMachineRewardDialog* scene = push(options, {}, std::move(again), std::move(expand));
        if (scene) {
            EXPECT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
            harness.advance(1.0f);
        }
        return scene;
    }
};

TEST_F(RevealScreens, SingleDraw)
{
    BallMachineRewardDialog* scene = revealed(singleDraw(dataPet(0, "7001")));
    ASSERT_NE(scene, nullptr);
    expectMatches(scene, "single");
}

TEST_F(RevealScreens, SpotlightStep)
{
    BallMachineRewardDialog* scene = revealed(tenDraw({2, 5, 7}));
    ASSERT_NE(scene, nullptr);
    // The first of three fresh pets gives way to the second, so the picture shows pet 5 at cursor
    // 1.
    scene->onSpotlightContinue();
    harness.advance(0.5f);
    ASSERT_EQ(scene->getSpotlightCursor(), 1u);
    expectMatches(scene, "spotlight");
}

TEST_F(RevealScreens, TenDrawGrid)
{
    BallMachineRewardDialog* scene = revealed(tenDraw({3, 8}));
    ASSERT_NE(scene, nullptr);
    // Two fresh pets need two taps, the second of which leaves the last spotlight for the grid.
    // The two seconds after it let the cells finish appearing.
    scene->onSpotlightContinue();
    harness.advance(0.3f);
    scene->onSpotlightContinue();
    harness.advance(2.0f);
    ASSERT_TRUE(scene->getRoster()->isVisible());
    // The second row's long names at their size are wider than the grid's columns.
    std::vector<rendertest::LegibilityExcuse> longNames;
    // The excuses address cells by their place in the node tree, so a node added before them in
    // the dialog changes these paths.
    for (const char* cell : {"Node#5", "Node#6", "Node#7"})
        longNames.push_back({std::string("BallMachineRewardDialog/Node/Node#2/Node/") + cell + "/Label",
                             rendertest::LegibilityKind::Overlap, "names of size 19 in columns 138 apart"});
    expectMatches(scene, "grid", longNames);
}

TEST_F(RevealScreens, GrantedPet)
{
    BallMachineRewardDialog* scene = revealed(granted(dataPet(6, "88")));
    ASSERT_NE(scene, nullptr);
    expectMatches(scene, "granted");
}

TEST_F(RevealScreens, DrawAgainWait)
{
    // Keeps the callback instead of answering it, which holds the dialog in its waiting state
    // while the picture is taken.
    BallMachineRewardDialog::SpinDeliver held;
    BallMachineRewardDialog* scene =
        revealed(singleDraw(dataPet(1)), [&](BallMachineRewardDialog::SpinDeliver d) { held = std::move(d); });
    ASSERT_NE(scene, nullptr);
    scene->onDrawAgainClicked();
    harness.advance(0.3f);
    ASSERT_NE(scene->getWaitOverlay(), nullptr);
    expectMatches(scene, "wait");
    // Answers the held request with a failure, so the wait is over before the test ends.
    held(false, RewardDialogOptions(), "");
}

TEST_F(RevealScreens, StorageConfirmation)
{
    RewardDialogOptions options = singleDraw(dataPet(2));
    // The storage is full at 60 of 60, so a tap on draw again opens the confirmation and not a
    // spin.
    options.petCount = 60;
    options.petCapacity = 60;
    // The expansion callback does nothing, since the test stops at the question and never confirms
    // it.
    BallMachineRewardDialog* scene = revealed(options, {}, [](BallMachineRewardDialog::StorageDeliver) {});
    ASSERT_NE(scene, nullptr);
    scene->onDrawAgainClicked();
    harness.advance(0.5f);
    ASSERT_NE(scene->getChildByName(BallMachineRewardDialog::kStorageConfirmName), nullptr);
    expectMatches(scene, "storage");
}

} // namespace
} // namespace revealtest
