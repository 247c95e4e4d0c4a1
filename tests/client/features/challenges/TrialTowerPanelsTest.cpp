// The tower's side panels: how the dialog opens them, the milestone rows from the stand-in, the
// ranking rows with their inspection, and the mystery rows' countdown and attack.
#include "TrialTowerFixture.h"

#include "features/arena/ArenaCharacterDialog.h"
#include "features/challenges/TrialTowerPanels.h"
#include "ui/UIListView.h"

namespace challengetest {
namespace {

using qarn::challenge::TrialTowerDialog;
using qarn::challenge::TrialTowerPanel;
using qarn::network::TrialTowerMystery;
using qarn::network::TrialTowerRankingEntry;

// Checks the side panels the tower dialog opens by number: 0 for rewards, 1 for the ranking, 2 for
// the mystery battles. The panel cases open the dialog, find the panel among its children and then
// reach rows and buttons by name. Where the moment between request and answer matters, the answer
// is held back. This first case needs no dialog: an empty path falls back to the id, a bare number
// gains folder and ".bin", a given extension is kept, and backslashes become slashes, so "1014"
// with id 3 gives "/assets/icons/1014.bin".
TEST(TowerIconPath, Normalised)
{
    const struct {
        const char* path;
        int32_t id;
        const char* logical;
    } cases[] = {
        {"", 10915, "/assets/icons/10915.bin"},
        {"/assets/icons/7.bin", 3, "/assets/icons/7.bin"},
        {"1014", 3, "/assets/icons/1014.bin"},
        {"1014.png", 3, "/assets/icons/1014.png"},
        {"assets\\icons\\9.bin", 3, "/assets/icons/9.bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qarn::challenge::logicalIconPath(c.path, c.id), c.logical) << c.path;
}

// panel(), and list() and much else through it, reads the tower pointer of the base fixture, so a
// test opens the dialog before using them.
class TowerPanels : public TowerFixture {
protected:
    // Looked up afresh on each call, so a closed panel reads as null and not as a stale pointer.
    TrialTowerPanel* panel() const { return dynamic_cast<TrialTowerPanel*>(tower->getChildByName(TrialTowerPanel::kNodeName)); }
    cocos2d::ui::ListView* list(const std::string& name) const
    {
        return dynamic_cast<cocos2d::ui::ListView*>(findNamed(panel(), name));
    }
    // Presses at the node's centre and releases `drag` units above it: 0 makes a tap, 30 a swipe.
    // The position is taken once, before the touch begins.
    void touch(cocos2d::Node* node, float drag = 0)
    {
        const cocos2d::Vec2 at = centreOf(node);
        harness.touchBegan(at);
        harness.touchEnded(at + cocos2d::Vec2(0, drag));
        harness.step();
    }
    // Level and floor follow from the rank, so rows differ and stay in falling order: rank 3 gives
    // level 23 and floor 97.
    static TrialTowerRankingEntry entry(int32_t rank, int64_t characterId, const std::string& icon = "")
    {
        TrialTowerRankingEntry e;
        e.rank = rank;
        e.characterId = characterId;
        e.name = "Người " + std::to_string(rank);
        e.level = 20 + rank;
        e.iconUrl = icon;
        e.highestFloor = 100 - rank;
        return e;
    }
};

TEST_F(TowerPanels, TheDialogsGuards)
{
    ASSERT_NE(openTower(), nullptr);
    // No state has been loaded, so there is no mystery to list and the dialog answers with a
    // toast.
    tower->openSideDialog(2);
    harness.step();
    EXPECT_EQ(toastText(), "Tầng Thần Bí chưa xuất hiện.");
    EXPECT_EQ(panel(), nullptr);
    // No panel has the number 3; the dialog then shows the same notice as for missing images.
    tower->openSideDialog(3);
    harness.step();
    EXPECT_EQ(toastText(), "Chưa tải đủ hình ảnh Tháp thử luyện. Vui lòng tải lại dữ liệu.");

    auto* confirm = cocos2d::Node::create();
    confirm->setName(TrialTowerDialog::kRefreshConfirmName);
    tower->addChild(confirm);
    tower->openSideDialog(0);
    EXPECT_EQ(panel(), nullptr) << "not over the refresh confirmation";
    confirm->removeFromParent();

    press("trial-tower-rewards");
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->getLocalZOrder(), 200);
    // The pointer is kept because a count of 1 would also hold if the second call had replaced the
    // panel; comparing it proves the first one stayed.
    TrialTowerPanel* first = panel();
    tower->openSideDialog(1);
    EXPECT_EQ(countNamed(tower, TrialTowerPanel::kNodeName), 1);
    EXPECT_EQ(panel(), first);
    // The back key closes the panel only.
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(tower->isClosing());
    press("trial-tower-ranking");
    ASSERT_NE(panel(), nullptr);
    press(dynamic_cast<cocos2d::MenuItem*>(findNamed(panel(), "trial-tower-subdialog-close")));
    EXPECT_EQ(panel(), nullptr);
    // Closing has begun but the dialog still exists, so only its own guard stops a panel from
    // opening.
    tower->dismiss({});
    tower->openSideDialog(0);
    EXPECT_EQ(panel(), nullptr) << "not while closing";
}

TEST_F(TowerPanels, MilestonesFromTheStandIn)
{
    enterWithCharacter();
    // Set before the dialog opens, since opening is what requests the state.
    setProgress(21, 20);
    ASSERT_NE(openTower(), nullptr);
    ASSERT_TRUE(settle());
    const auto& milestones = tower->currentState().milestones;
    ASSERT_GE(milestones.size(), 2u);
    tower->openSideDialog(0);
    ASSERT_NE(panel(), nullptr);
    cocos2d::ui::ListView* rows = list("trial-tower-rewards-list");
    ASSERT_NE(rows, nullptr);
    // The row count is compared with what the server sent, so more milestones do not break the
    // test; only the first two, floors 10 and 20, are fixed.
    ASSERT_EQ(rows->getItems().size(), milestones.size());
    EXPECT_EQ(rows->getItems().at(0)->getName(), "trial-tower-reward-floor-10");
    EXPECT_EQ(rows->getItems().at(1)->getName(), "trial-tower-reward-floor-20");
    cocos2d::Node* first = rows->getItems().at(0);
    // A reward with neither a template nor an icon path has no information to open.
    for (size_t i = 0; i < milestones[1].rewards.size(); ++i) {
        const auto& reward = milestones[1].rewards[i];
        EXPECT_EQ(findNamed(rows->getItems().at(1), "trial-tower-reward-info-" + std::to_string(i)) != nullptr,
                  reward.templateId > 0 || !reward.iconPath.empty())
            << i;
    }
    // An ASSERT, because the next line reads index 2.
    ASSERT_EQ(milestones[1].rewards.size(), 3u) << "coin, diamond and an item";
    EXPECT_GT(milestones[1].rewards[2].templateId, 0);
    // Icons are counted for all rewards, including those without an information button.
    EXPECT_EQ(countNamed(first, "trial-tower-reward-icon"), static_cast<int>(milestones[0].rewards.size()));
}

TEST_F(TowerPanels, RankingRowsAndTheirInspection)
{
    ASSERT_NE(openSignedIn(), nullptr);
    const auto& ranking = tower->currentState().ranking;
    ASSERT_FALSE(ranking.empty());
    // Ties are allowed, hence "greater or equal". Starting at 1 keeps i - 1 in range.
    for (size_t i = 1; i < ranking.size(); ++i)
        EXPECT_GE(ranking[i - 1].highestFloor, ranking[i].highestFloor) << i;
    const int64_t own = api().session().profile.id;
    const auto mine = std::find_if(ranking.begin(), ranking.end(), [&](const auto& e) { return e.characterId == own; });
    ASSERT_NE(mine, ranking.end()) << "every character is ranked";

    // The panel is built by hand to get one row of each kind: 1 and 3 can be inspected, 2 has no
    // character id, and 4 has an icon path. It is attached to the dialog so that panel() and
    // list() find it.
    auto* rankingPanel =
        qarn::challenge::TrialTowerRankingDialog::create(12, {entry(1, own), entry(2, 0), entry(3, own), entry(4, own, "x.png")});
    ASSERT_NE(rankingPanel, nullptr);
    rankingPanel->show(tower, 200);
    EXPECT_NE(findNamed(panel(), "trial-tower-ranking-background"), nullptr);
    cocos2d::ui::ListView* rows = list("trial-tower-ranking-list");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->getItems().size(), 4u);
    EXPECT_EQ(rows->getItems().at(0)->getName(), "trial-tower-rank-1");
    // Rank 1 has a medal in place of digits, while rank 4 is written out.
    EXPECT_EQ(findNamed(rows->getItems().at(0), "trial-tower-rank-digits"), nullptr) << "a medal";
    EXPECT_NE(findNamed(rows->getItems().at(3), "trial-tower-rank-digits"), nullptr);
    EXPECT_NE(findNamed(rows->getItems().at(0), "trial-tower-ranking-avatar"), nullptr);

    // A row without a character cannot be tapped; a tap inspects.
    touch(rows->getItems().at(1));
    EXPECT_FALSE(rankingPanel->isInspecting());
    EXPECT_EQ(transport->count("character.inspect"), 0u);
    // Holding the answer keeps the inspection open long enough to check the waiting node and to
    // try a second tap.
    hold("character.inspect");
    touch(rows->getItems().at(0));
    ASSERT_TRUE(held("character.inspect"));
    EXPECT_TRUE(rankingPanel->isInspecting());
    EXPECT_NE(panel()->getChildByName("character-inspection-waiting"), nullptr);
    uiNow += 1;
    // This row has a valid character and the first answer is still held, so a second request would
    // show in the count below.
    touch(rows->getItems().at(2));
    // Released before settling, since the inspection cannot end while its answer is held.
    server().admin().releaseHeld("character.inspect");
    ASSERT_TRUE(settle());
    harness.step();
    EXPECT_EQ(transport->count("character.inspect"), 1u) << "one inspection at a time";
    EXPECT_FALSE(rankingPanel->isInspecting());
    EXPECT_EQ(panel()->getChildByName("character-inspection-waiting"), nullptr);
    auto* card = dynamic_cast<qarn::arena::ArenaCharacterDialog*>(
        panel()->getChildByName(qarn::arena::ArenaCharacterDialog::kNodeName));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getLocalZOrder(), 120);

    // With the card gone, a swipe across a row opens nothing.
    card->removeFromParent();
    uiNow += 1;
    // Row 4 has a character too, so it is the 30 units of drag that keep it from being inspected.
    touch(rows->getItems().at(3), 30);
    EXPECT_FALSE(rankingPanel->isInspecting());
    EXPECT_EQ(transport->count("character.inspect"), 1u);
}

TEST_F(TowerPanels, MysteryCountdownAndOneAttack)
{
    enterWithCharacter();
    giveTeam();
    ASSERT_NE(openTower(), nullptr);
    ASSERT_TRUE(settle());
    // A copy of the loaded state, so only the mysteries change when the whole state is applied
    // again.
    qarn::network::TrialTowerState state = tower->currentState();
    TrialTowerMystery mystery;
    // The id names the row looked up below and must come back unchanged in the attack's payload.
    mystery.instanceId = "m-1";
    mystery.sourceFloor = 5;
    mystery.remainingSeconds = 90;
    state.mysteries = {mystery};
    state.mysteryCount = 1;
    tower->applyState(state);
    tower->openSideDialog(2);
    ASSERT_NE(panel(), nullptr);
    cocos2d::Node* row = findNamed(panel(), "trial-tower-mystery-m-1");
    ASSERT_NE(row, nullptr);
    cocos2d::Node* remaining = findNamed(row, "trial-tower-mystery-remaining");
    EXPECT_EQ(labelText(remaining), "00:01:30");
    // Slightly more than one second, so the countdown has surely passed its first whole second: 90
    // becomes 89, shown as 00:01:29.
    advance(1.02f);
    EXPECT_EQ(labelText(remaining), "00:01:29");
    // About 89 seconds are left, so 95 run past the end and show that the clock stops at zero.
    advance(95.f, 0.25f);
    EXPECT_EQ(labelText(remaining), "00:00:00");
    ASSERT_NE(findNamed(row, "trial-tower-mystery-attack"), nullptr) << "still there at 0";

    hold("trial-tower.mystery.battle.start");
    auto* attack = dynamic_cast<cocos2d::MenuItem*>(findNamed(row, "trial-tower-mystery-attack"));
    // The first activation closes the panel and takes the button with it. The extra reference
    // keeps the button alive for the second activation, and the release afterwards balances it.
    attack->retain();
    attack->activate();
    attack->activate();
    attack->release();
    EXPECT_EQ(panel(), nullptr) << "the attack closes the panel";
    ASSERT_TRUE(held("trial-tower.mystery.battle.start"));
    EXPECT_EQ(transport->count("trial-tower.mystery.battle.start"), 1u);
    EXPECT_EQ(transport->lastPayload("trial-tower.mystery.battle.start")["mysteryInstanceId"].GetString(),
              std::string("m-1"));
    // The answer is still held, so the waiting layer must be up.
    EXPECT_NE(waiting(), nullptr);
}

} // namespace
} // namespace challengetest
