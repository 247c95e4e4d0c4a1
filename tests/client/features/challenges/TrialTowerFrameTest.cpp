// The trial tower's frame: the committed floor and badge shown at once, then the stand-in's state;
// the buttons, the back key and the close; and the dialog without one of its images (each such
// case runs in a child process whose content lacks the image, as the shipped store is read once).
#include "ChallengeFixture.h"

#include <cstdlib>

#include "2d/CCMenu.h"
#include "ContentWithoutAsset.h"
#include "features/challenges/ChallengeDialog.h"
#include "features/challenges/TrialTowerDialog.h"

namespace challengetest {
namespace {

using qarn::challenge::TrialTowerDialog;

// Drives the trial tower dialog inside the challenge fixture and reads the outcome back through
// node names, label texts and the dialog's accessors. State reaches the dialog either from a
// signed-in session, as the committed profile and then the server's answer, or through a direct
// applyState. The TowerWithoutAsset cases skip themselves unless this environment variable is set;
// TowerMissingAssets hands its name, with an asset and a case, to the helper that runs them, so a
// plain run reports them as skipped.
constexpr const char* kOmittedVariable = "QARN_CHALLENGE_OMITTED_ASSET";

class TowerTest : public ChallengeTest {
protected:
    // A failed create leaves tower null and is returned as such, which is why callers assert on
    // the result before going on. The callback is set before show, so badge counts reported from
    // then on are collected.
    TrialTowerDialog* openTower()
    {
        tower = keep(TrialTowerDialog::create());
        if (tower) {
            tower->setBadgeChangedCallback([this](int32_t n) { badges.push_back(n); });
            tower->show(scene, 100);
        }
        return tower;
    }
    // Looks at the direct children of the actions node only. Null means either that the name is
    // absent or that the child is no menu item. It reads tower, so the dialog has to be open.
    cocos2d::MenuItem* action(const std::string& name) const
    {
        return dynamic_cast<cocos2d::MenuItem*>(tower->actions()->getChildByName(name));
    }

    TrialTowerDialog* tower = nullptr;
    // Counts in the order they were reported; an empty list means the callback has not run yet.
    std::vector<int32_t> badges;
};

TEST_F(TowerTest, ShowsTheCommittedFloorAtOnceThenTheServersState)
{
    enterWithCharacter();
    // The changed copy is committed before the dialog opens, because the first figures come from
    // the session's profile. Floor 7 and count 2 differ from a new character's zeros, so the two
    // stages cannot be confused.
    CharacterProfile committed = api().session().profile;
    committed.trialTower.currentFloor = 7;
    committed.trialTower.mysteryCount = 2;
    committed.trialTower.freeRefreshesRemaining = 0;
    api().commitCharacterProfile(committed);
    ASSERT_NE(openTower(), nullptr);
    EXPECT_EQ(tower->getName(), "trial-tower-dialog");
    EXPECT_EQ(labelText(tower->floorText()), "Tầng thứ 7");
    EXPECT_TRUE(tower->mysteryBadgeNode()->isVisible());
    EXPECT_EQ(labelText(tower->mysteryBadgeNode()->getChildByName("badge-count")), "2");
    EXPECT_TRUE(badges.empty()) << "set after the first state";
    EXPECT_TRUE(tower->requestInFlight());
    ASSERT_TRUE(settle());
    // A new character has reached no floor yet and has no mystery battle waiting.
    EXPECT_FALSE(tower->requestInFlight());
    EXPECT_EQ(labelText(tower->floorText()), "Tầng thứ 0");
    EXPECT_FALSE(tower->mysteryBadgeNode()->isVisible());
    EXPECT_EQ(badges.back(), 0);
    EXPECT_EQ(tower->currentState().maxFloor, 170);
}

TEST_F(TowerTest, ItsFrameAndButtons)
{
    // Nobody has signed in, so no answer can arrive later and overwrite the states applied by hand
    // below.
    ASSERT_NE(openTower(), nullptr);
    EXPECT_FALSE(tower->requestInFlight()) << "no session, no request";
    EXPECT_NE(findNamed(tower->panelNode(), "trial-tower-portal-60008"), nullptr);
    for (const char* name : {"trial-tower-rewards", "trial-tower-ranking", "trial-tower-mystery", "trial-tower-refresh",
                             "trial-tower-challenge", "trial-tower-sweep", "trial-tower-close"})
        EXPECT_NE(action(name), nullptr) << name;
    for (const char* caption : {"img9907", "img9924", "img9938"})
        EXPECT_NE(findNamed(tower->actions(), std::string("trial-tower-caption-") + caption), nullptr) << caption;
    EXPECT_FALSE(tower->mysteryBadgeNode()->isVisible());
    EXPECT_FALSE(tower->freeRefreshText()->isVisible());

    qarn::network::TrialTowerState state;
    state.currentFloor = 12;
    state.freeRefreshesRemaining = 1;
    // The price is already 30 while a free refresh is left, so its label stays hidden because of
    // the free count and not for want of a price. Dropping the count to 0 is the only change
    // before it appears.
    state.nextRefreshPrice = 30;
    tower->applyState(state);
    EXPECT_EQ(labelText(tower->freeRefreshText()), "Lượt làm mới miễn phí còn: 1");
    EXPECT_TRUE(tower->freeRefreshText()->isVisible());
    EXPECT_FALSE(findNamed(tower, "trial-tower-refresh-price")->isVisible()) << "a free refresh costs nothing";
    state.freeRefreshesRemaining = 0;
    tower->applyState(state);
    EXPECT_TRUE(findNamed(tower, "trial-tower-refresh-price")->isVisible());
    EXPECT_EQ(labelText(findNamed(tower, "trial-tower-refresh-price-label")), "30");

    action("trial-tower-sweep")->activate();
    harness.step();
    EXPECT_FALSE(tower->requestInFlight()) << "no session, no sweep";
    EXPECT_EQ(tower->getChildByName(TrialTowerDialog::kWaitingName), nullptr);
}

TEST_F(TowerTest, TheBackKeyClosesTheTopmostLayerFirst)
{
    ASSERT_NE(openTower(), nullptr);
    int closed = 0;
    tower->setClosedCallback([&] { ++closed; });
    advance(0.3f);
    // A bare node with the right name is enough, since the dialog recognises the layer by its
    // name. One key press removes the confirmation and must not reach the dialog itself.
    auto* confirm = cocos2d::Node::create();
    confirm->setName("trial-tower-refresh-confirm");
    tower->addChild(confirm);
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(tower->getChildByName("trial-tower-refresh-confirm"), nullptr);
    EXPECT_FALSE(tower->isClosing());
    auto* panel = cocos2d::Node::create();
    panel->setName("trial-tower-subdialog");
    // Unlike the confirmation, this layer is left in place by the dialog, so the key press changes
    // nothing and the test has to remove the node before the next one.
    tower->addChild(panel);
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_FALSE(tower->isClosing()) << "the side panel handles it";
    panel->removeFromParent();
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_TRUE(tower->isClosing());
    // The dialog is closing but its buttons still exist, so a tap can arrive in this gap. Without
    // a guard the sweep would answer it.
    action("trial-tower-sweep")->activate();
    harness.step();
    EXPECT_EQ(toastText(), "") << "a tap while closing does nothing";
    // Once the close has run its course the callback must have fired exactly once, and the node
    // has left the scene.
    advance(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(tower->getParent(), nullptr);
}

// The case is given as "Suite.Test" text, so renaming a test below means changing its string as
// well; the compiler does not link the two.
void expectPassesWithout(const std::string& asset, const std::string& testCase)
{
    qarn::test::expectCasePassesWithout(asset, testCase, kOmittedVariable);
}

using TowerWithoutAsset = TowerTest;

// TEST_F takes the suite name from the alias as written, so these cases share TowerTest's fixture
// but can be selected under a name of their own.
TEST_F(TowerWithoutAsset, ARequiredImageMissingMakesNoDialogAndTheHubSaysSo)
{
    if (!std::getenv(kOmittedVariable))
        GTEST_SKIP() << "run by TowerMissingAssets";
    EXPECT_EQ(TrialTowerDialog::create(), nullptr);
    CharacterProfile profile;
    profile.level = 30;
    auto* hub = keep(qarn::challenge::ChallengeDialog::create(profile, {}));
    scene->addChild(hub);
    hub->present({});
    // The card is picked by its key, so the order of the hub's entries does not matter.
    for (const auto& entry : hub->entries())
        if (entry.key == "trial_tower")
            hub->onCardClicked(entry);
    harness.step();
    EXPECT_EQ(toastText(), "Chưa tải đủ hình ảnh Tháp thử luyện. Vui lòng tải lại dữ liệu.");
    EXPECT_EQ(hub->getChildByName(TrialTowerDialog::kNodeName), nullptr);
}

TEST_F(TowerWithoutAsset, WithoutTheSecondButtonImageOnlyTheRefreshRemains)
{
    // In an ordinary run the image is present and the null checks below would fail, hence the
    // skip.
    if (!std::getenv(kOmittedVariable))
        GTEST_SKIP() << "run by TowerMissingAssets";
    ASSERT_NE(openTower(), nullptr);
    EXPECT_NE(action("trial-tower-refresh"), nullptr);
    EXPECT_EQ(action("trial-tower-challenge"), nullptr);
    EXPECT_EQ(action("trial-tower-sweep"), nullptr);
}

TEST_F(TowerWithoutAsset, WithoutThePortalTheDialogOpens)
{
    if (!std::getenv(kOmittedVariable))
        GTEST_SKIP() << "run by TowerMissingAssets";
    ASSERT_NE(openTower(), nullptr);
    EXPECT_EQ(findNamed(tower->panelNode(), "trial-tower-portal-60008"), nullptr);
    // The sweep button shows that the rest of the frame was still built.
    EXPECT_NE(action("trial-tower-sweep"), nullptr);
}

// The three assets cover three outcomes: without the first there is no dialog at all, without the
// second two buttons are gone, and without the third only the portal is.
TEST(TowerMissingAssets, EachImageAsTheFrameExpects)
{
    expectPassesWithout("imgs/img9938", "TowerWithoutAsset.ARequiredImageMissingMakesNoDialogAndTheHubSaysSo");
    expectPassesWithout("imgs/img7705", "TowerWithoutAsset.WithoutTheSecondButtonImageOnlyTheRefreshRemains");
    expectPassesWithout("ani/60008", "TowerWithoutAsset.WithoutThePortalTheDialogOpens");
}

} // namespace
} // namespace challengetest
