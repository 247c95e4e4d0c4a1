// The main states drawn offscreen from the development content and compared at half size with
// reference images that were checked by eye. QARN_WRITE_REFERENCE=1 rewrites them; on a mismatch
// the frame drawn is left in the build folder as challenge-<state>-actual.png.
#include "ChallengeFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"
#include "features/challenges/ChallengeDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TrialTowerDialog.h"
#include "testing/LogCapture.h"

namespace challengetest {
namespace {

using qarn::challenge::TreasureHuntDialog;

// Each test here builds one state, lets it settle and hands it to expectMatches, which checks the
// log first and the picture second. The scene, the stepped clock and the ownership of created
// nodes come from ChallengeTest.
class ChallengeScreens : public ChallengeTest {
protected:
    // Every picture and animation the state loads comes with the development content.
    void expectMatches(const std::string& state, float settle = 0.5f)
    {
        // The clock moves before anything is checked, so opening animations have run for the same
        // stepped time as when the reference was drawn. A different settle value needs a new
        // reference.
        advance(settle);
        // A texture that fails to load is reported by the log line that names it, together with
        // the state, instead of showing up merely as differing pixels.
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find("asset unavailable"), std::string::npos) << state << ": " << line;
            EXPECT_EQ(line.find("Cannot "), std::string::npos) << state << ": " << line;
        }
        rendertest::expectFrameMatchesReference(
            scene,
            qarn::test::sourceDir() + "/tests/client/features/challenges/challenge-" + state + "-reference.png",
            qarn::test::binaryDir() + "/challenge-" + state + "-actual.png");
    }
    // One amulet (5708, four fragments) and one wing (3808, three), some held, 2 h of immunity.
    static CharacterProfile huntProfile()
    {
        CharacterProfile p;
        p.hasTreasureHuntState = true;
        p.treasureHuntStateReadAt = std::chrono::steady_clock::now();
        p.treasureHuntState.immuneRemainingSeconds = 7200;
        qarn::network::CharacterInventoryBag bag;
        bag.type = "treasurefragment";
        bag.maxSlots = 100;
        const struct {
            int32_t id;
            int32_t slot;
            const char* name;
            int fragments;
        } sets[] = {{5708, 5, "Bùa Cổ Đại", 4}, {3808, 6, "Cánh Thiên Thần", 3}};
        for (const auto& set : sets) {
            qarn::network::TreasureHuntArtifact a;
            a.templateId = set.id;
            a.equipSlot = set.slot;
            a.name = set.name;
            a.rank = "S";
            a.rankId = 5;
            // Fragment ids are the set id times 100 plus k, so 5708 gives 570801 to 570804. The
            // artifact lists each id with a count of 0, and the held count goes into the bag row
            // with the same id.
            for (int k = 1; k <= set.fragments; ++k) {
                a.fragments.push_back({set.id * 100 + k, 0, "Mảnh"});
                qarn::network::CharacterInventoryItem item;
                item.templateId = set.id * 100 + k;
                item.type = 9;
                // The remainder gives 1, 2, 0, 1 for the four amulet fragments and 1, 2, 0 for the
                // three wing fragments, so held and missing pieces both appear in the picture.
                item.quantity = k % 3;
                bag.items.push_back(item);
            }
            p.treasureHuntState.artifacts.push_back(a);
        }
        p.inventories = {bag};
        return p;
    }

    // As a member it exists before the test body runs, so messages logged while the dialog is
    // being created are checked too.
    cocos2d::testing::LogCapture log;
};

TEST_F(ChallengeScreens, Hub)
{
    CharacterProfile profile;
    profile.level = 15;
    profile.trialTower.mysteryCount = 2;
    auto* hub = keep(qarn::challenge::ChallengeDialog::create(profile, {}));
    ASSERT_NE(hub, nullptr);
    scene->addChild(hub);
    hub->present({});
    expectMatches("hub");
}

TEST_F(ChallengeScreens, TowerFrame)
{
    auto* tower = keep(qarn::challenge::TrialTowerDialog::create());
    ASSERT_NE(tower, nullptr);
    qarn::network::TrialTowerState state;
    state.currentFloor = 23;
    state.mysteryCount = 1;
    state.nextRefreshPrice = 50;
    tower->applyState(state);
    tower->show(scene, 100);
    expectMatches("tower");
}

TEST_F(ChallengeScreens, TreasureHunt)
{
    auto* hunt = keep(TreasureHuntDialog::create(huntProfile(), {}));
    ASSERT_NE(hunt, nullptr);
    // The clock source returns one fixed time point, so the immunity countdown cannot move with
    // the time the run takes. It is set before present, so the first text drawn already uses it.
    hunt->setClockSources([] { return TreasureHuntDialog::Clock::time_point(); }, [] { return false; });
    scene->addChild(hunt, 150);
    hunt->present({});
    expectMatches("hunt");
}

TEST_F(ChallengeScreens, ComposeReveal)
{
    enterWithCharacter();
    // Fragments 2 and 3 complete the set of treasure 3708, because the character that signs in
    // already holds fragment 1. The profile is read back from the server after both gifts.
    giveItem(370802, 1);
    giveItem(370803, 1);
    auto* hunt = keep(TreasureHuntDialog::create(refreshProfile(), {}));
    ASSERT_NE(hunt, nullptr);
    scene->addChild(hunt, 150);
    hunt->present({});
    advance(0.3f);
    hunt->onSynthesizeClicked();
    ASSERT_TRUE(stepUntil([&] { return hunt->getChildByName(TreasureHuntDialog::kSynthesisPopup) != nullptr; }, 20));
    // The wait above ends as soon as the popup exists, so it gets a full second, twice the usual
    // settling time, to play its entry before the frame is compared.
    expectMatches("reveal", 1.0f);
}

} // namespace
} // namespace challengetest
