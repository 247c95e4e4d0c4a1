// The dialog's main states drawn offscreen from the development content and compared at half size
// with reference images that were checked by eye. QARN_WRITE_REFERENCE=1 rewrites them; on a
// mismatch the frame drawn is left in the build folder as ball-machine-<state>-actual.png.
#include "BallMachineFixture.h"

#include <cstdlib>
#include <vector>

#include "2d/CCSprite.h"
#include "ChildCase.h"
#include "DownloadedStore.h"
#include "ReferenceImage.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/AssetStorage.h"
#include "assets/RemoteAssetManager.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "platform/CCFileUtils.h"
#include "testing/Census.h"

namespace ballmachinetest {
namespace {

class BallMachineScreens : public BallMachineTest {
protected:
    static constexpr int64_t kNow = 1798000000000; // a fixed server time, so the timer text is too

    void TearDown() override
    {
        server().admin().resetClock();
        BallMachineTest::TearDown();
    }
    // Every state shows the header, whose line at its size is wider than the picture under it.
    void expectMatches(const std::string& state, std::vector<rendertest::LegibilityExcuse> excuses = {})
    {
        advance(0.5f);
        excuses.push_back({"Scene/BallMachineDialog/ball-machine-dialog-root/Label",
                           rendertest::LegibilityKind::OutsidePanel,
                           "the header line at size 26 is wider than its 520-wide picture"});
        rendertest::expectFrameMatchesReference(
            scene,
            qarn::test::sourceDir() + "/tests/client/features/ball-machine/ball-machine-" + state + "-reference.png",
            qarn::test::binaryDir() + "/ball-machine-" + state + "-actual.png", false, {}, excuses);
    }
};

// A running timer, centred left of the premium machine's middle, starts left of its frame.
const rendertest::LegibilityExcuse kBallMachineTimerExcuse{
    "Scene/BallMachineDialog/ball-machine-dialog-root/ball-machine-premium/Label",
    rendertest::LegibilityKind::OutsidePanel, "a running timer at its place is wider than the frame's left half"};

TEST_F(BallMachineScreens, Loading)
{
    dialog = BallMachineDialog::create(CharacterProfile(), {}, {});
    ASSERT_NE(dialog, nullptr);
    dialog->retain();
    scene->addChild(dialog);
    dialog->present({}, {});
    expectMatches("loading");
}

TEST_F(BallMachineScreens, LoadedWithAFreePremiumDraw)
{
    enterWithCharacter();
    giveItem(1001, 12);
    giveItem(2099, 40);
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(status(), "Miễn phí");
    expectMatches("free");
}

TEST_F(BallMachineScreens, CountingDown)
{
    server().admin().setClock(kNow, true);
    enterWithCharacter();
    onServer([](auto& tx, int64_t character) {
        tx.exec("INSERT INTO ball_machine_states (character_id, premium_total, premium_since_s, premium_first_used,"
                " legend_since_sss, premium_free_at) VALUES (?1, 5, 3, 1, 4, ?2)",
                character, kNow + 3725 * 1000);
    });
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(status(), "01:02:05 Miễn phí");
    EXPECT_EQ(guarantee(1), "Thêm 7 lần ra T.linh cấp S");
    EXPECT_EQ(guarantee(2), "Thêm 6 lần ra T.linh SSS");
    advance(3.0f, 1.0f);
    EXPECT_EQ(status(), "01:02:02 Miễn phí");
    expectMatches("countdown", {kBallMachineTimerExcuse});
}

// The spin animation comes from the downloaded store only, which a process opens once: the case
// runs in a child that opens the stand-in's store as a finished download before it.
constexpr const char* kDownloadedStoreVariable = "QARN_BALL_MACHINE_DOWNLOADED_STORE";

TEST_F(BallMachineScreens, SpinAnimationPlaying)
{
    if (!std::getenv(kDownloadedStoreVariable))
        GTEST_SKIP() << "run by BallMachineSpin.PlaysFromTheDownloadedStore";
    const std::string root =
        cocos2d::FileUtils::getInstance()->getWritablePath() + qarn::assets::AssetStorage::kDataRootName;
    ASSERT_EQ(qarn::test::seedDownloadedStore(root), "");
    std::string error;
    ASSERT_TRUE(qarn::assets::RemoteAssetManager::instance().initialize(&error)) << error;
    enterWithCharacter();
    giveItem(1001, 12);
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(status(), "Miễn phí");
    dialog->performSpin("premium", 1);
    ASSERT_TRUE(settle());
    const BallMachineDialog::MachineView& premium = dialog->machineViews()[1];
    ASSERT_NE(premium.spinAnimation, nullptr) << "the animation plays";
    EXPECT_EQ(premium.spinAnimation->getName(), "ball-machine-spin-animation");
    EXPECT_FALSE(premium.body->isVisible());
    // While the draw plays the design hides the machine's body and keeps its dark counts, which then
    // lie over the dark backdrop inside the frame.
    const std::string counts = "Scene/BallMachineDialog/ball-machine-dialog-root/ball-machine-premium/Node/";
    const char* hidden = "the design's dark counts over the hidden body's place";
    expectMatches("spin", {kBallMachineTimerExcuse,
                           {counts + "Label", rendertest::LegibilityKind::LowContrast, hidden},
                           {counts + "Label#1", rendertest::LegibilityKind::LowContrast, hidden}});
    // It ends once, and the reveal follows it.
    bool revealed = false;
    for (int i = 0; i < 1200 && !revealed; ++i) {
        harness.step(1.f / 60);
        revealed = dynamic_cast<qarn::ballmachine::BallMachineRewardDialog*>(harness.director()->getRunningScene());
    }
    EXPECT_TRUE(revealed);
    EXPECT_TRUE(premium.body->isVisible());
    EXPECT_EQ(premium.spinAnimation, nullptr);
}

// A logout takes the lobby off the scene while the spin animation plays: the animation never
// ends, and the draw's hold on the dialog ends with the dialog's exit.
TEST_F(BallMachineScreens, LeavingDuringTheSpinAnimationReleasesTheDialog)
{
    if (!std::getenv(kDownloadedStoreVariable))
        GTEST_SKIP() << "run by BallMachineSpin.LeavingMidSpinReleasesTheDialog";
    const std::string root =
        cocos2d::FileUtils::getInstance()->getWritablePath() + qarn::assets::AssetStorage::kDataRootName;
    ASSERT_EQ(qarn::test::seedDownloadedStore(root), "");
    std::string error;
    ASSERT_TRUE(qarn::assets::RemoteAssetManager::instance().initialize(&error)) << error;
    enterWithCharacter();
    giveItem(1001, 12);
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(settle());
    const unsigned int references = dialog->getReferenceCount();
    dialog->performSpin("premium", 1);
    ASSERT_TRUE(settle());
    ASSERT_NE(dialog->machineViews()[1].spinAnimation, nullptr) << "the animation plays";
    EXPECT_EQ(dialog->getReferenceCount(), references + 1) << "the draw holds the dialog";
    dialog->removeFromParent();
    for (int i = 0; i < 600; ++i)
        harness.step(1.f / 60);
    EXPECT_EQ(dialog->getReferenceCount(), references - 1) << "only the scene's hold is gone";
    const cocos2d::testing::EngineCounts left = cocos2d::testing::Census::under(*harness.director(), dialog);
    EXPECT_EQ(left.timers + left.updates + left.actions, 0u) << left;
    EXPECT_EQ(harness.director()->getRunningScene(), scene) << "no reveal for a dialog that left";
}

TEST(BallMachineSpin, PlaysFromTheDownloadedStore)
{
    const qarn::test::ChildRun child = qarn::test::runCasesInChild("BallMachineScreens.SpinAnimationPlaying",
                                                                   {std::string(kDownloadedStoreVariable) + "=1"});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_FALSE(child.skipped) << child.output;
}

TEST(BallMachineSpin, LeavingMidSpinReleasesTheDialog)
{
    const qarn::test::ChildRun child =
        qarn::test::runCasesInChild("BallMachineScreens.LeavingDuringTheSpinAnimationReleasesTheDialog",
                                    {std::string(kDownloadedStoreVariable) + "=1"});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_FALSE(child.skipped) << child.output;
}

} // namespace
} // namespace ballmachinetest
