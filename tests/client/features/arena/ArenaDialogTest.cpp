// The arena dialog's behaviour on replies the tests write: the redraw decision, the countdown,
// queued and dropped state replies, the polls and the podium.
#include "ArenaFixture.h"

#include "features/arena/ArenaReportsDialog.h"
#include "features/arena/ArenaRulesDialog.h"
#include "features/arena/ArenaViewData.h"

namespace qarn::arena {
namespace {

using arenatest::stateBody;

class ArenaDialogTest : public arenatest::ArenaTest {
protected:
    // Queues the state reply before the dialog opens, so that its first load already gets the body
    // the test wrote.
    ArenaDialog* openWith(const std::string& body)
    {
        profile = enter();
        answer("arena.state", 200, body);
        return open(profile);
    }
    // Kept from enter, so a test can open further dialogs for the same account.
    network::CharacterProfile profile;
};

// Each row changes one thing in a fresh copy of the base, so the changes do not add up. The
// countdown, the period and the reports may differ without a redraw; a difference in players,
// honor, ranks or gender must cause one.
TEST(ArenaViewData, SamePresentationComparesWhatIsShownOnly)
{
    const ArenaViewData base = previewData("female");
    struct Row {
        const char* change;
        void (*apply)(ArenaViewData&);
        bool same;
    };
    const Row rows[] = {
        {"nothing", [](ArenaViewData&) {}, true},
        {"the countdown", [](ArenaViewData& v) { v.remainingSeconds = 3; }, true},
        {"the period", [](ArenaViewData& v) { v.periodMinutes = 5; }, true},
        {"the reports", [](ArenaViewData& v) { v.reports.clear(); }, true},
        {"one opponent's power", [](ArenaViewData& v) { v.opponents[2].power += 1; }, false},
        {"an opponent's gender", [](ArenaViewData& v) { v.opponents[0].gender = "female"; }, false},
        {"one opponent fewer", [](ArenaViewData& v) { v.opponents.pop_back(); }, false},
        {"a leader's name", [](ArenaViewData& v) { v.leaders[5].name = "X"; }, false},
        {"a podium avatar", [](ArenaViewData& v) { v.podium[1].avatar = "x"; }, false},
        {"the honor", [](ArenaViewData& v) { v.honor = 1; }, false},
        {"the cap", [](ArenaViewData& v) { v.honorCap = 1; }, false},
        {"the income", [](ArenaViewData& v) { v.honorPerPeriod = 1; }, false},
        {"claimable", [](ArenaViewData& v) { v.honorClaimable = true; }, false},
        {"the own rank", [](ArenaViewData& v) { v.ownRank = 3; }, false},
        {"the own card", [](ArenaViewData& v) { v.ownPlayer.characterId = 3; }, false},
        {"the gender", [](ArenaViewData& v) { v.gender = "male"; }, false},
    };
    for (const Row& row : rows) {
        ArenaViewData changed = base;
        row.apply(changed);
        EXPECT_EQ(samePresentation(base, changed), row.same) << row.change;
    }
}

// The powers are written as differences from a larger number; the first leader's, for example,
// comes to 16274183. The podium entry has power 0 although the leader list has powers.
TEST(ArenaViewData, ThePreviewHasItsBuiltInPlayers)
{
    const ArenaViewData v = previewData("female");
    ASSERT_EQ(v.opponents.size(), 4u);
    EXPECT_EQ(v.opponents[3].rank, 107);
    EXPECT_EQ(v.opponents[0].power, 1368903);
    ASSERT_EQ(v.leaders.size(), 10u);
    EXPECT_EQ(v.podium[0].power, 0) << "the podium keeps power 0";
    EXPECT_EQ(v.leaders[0].power, 16774183 - 500000);
    EXPECT_EQ(v.leaders[9].power, 32026824 - 1000000);
    EXPECT_EQ(v.ownPlayer.avatar, "/assets/imgs/img10916.bin");
    EXPECT_EQ(v.reports.size(), 10u);
    EXPECT_EQ(v.ownRank, 110);
}

TEST_F(ArenaDialogTest, WithoutAnAccountThePreviewStaysAndNothingIsAsked)
{
    ArenaDialog* dialog = ArenaDialog::create("male");
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 118);
    // Lets time run so that a request started by a timer would show up in the count of zero.
    harness.advance(25.f);
    EXPECT_EQ(transport->count("arena.state"), 0u);
    EXPECT_EQ(rows(dialog), 4u);
    // Claiming needs the revision from a loaded state. The preview has none, so the call must send
    // nothing.
    dialog->claimHonor();
    dialog->showReports();
    harness.advance(0.3f);
    auto* reports = dynamic_cast<ArenaReportsDialog*>(dialog->getChildByName("arena-reports-dialog"));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->reports().size(), 10u) << "the built-in reports";
    EXPECT_EQ(transport->count("arena.reports"), 0u);
    EXPECT_EQ(transport->count("arena.honor.claim"), 0u) << "no state, no revision";
}

TEST_F(ArenaDialogTest, ASamePollLeavesTheScreenAndAChangeRebuildsItKeepingTheScroll)
{
    ArenaDialog* dialog = openWith(stateBody(8));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(rows(dialog), 8u);
    cocos2d::ui::ScrollView* list = dialog->opponentList();
    // With eight rows of 98 the content is 784 high in a view of 392, so positions from -392 to 0
    // are possible and -200 lies inside.
    list->setInnerContainerPosition(cocos2d::Vec2(0, -200));
    list->setTag(77); // a rebuilt list is a new node (perhaps at the same address)

    answer("arena.state", 200, stateBody(8));
    harness.advance(ArenaDialog::kRefreshSeconds);
    // The first load counts as one, so the poll makes two. Waiting for stateLoading as well makes
    // sure the reply has been applied before the list is looked at.
    ASSERT_TRUE(pump([&] { return transport->count("arena.state") == 2 && !dialog->stateLoading(); }));
    EXPECT_EQ(dialog->opponentList()->getTag(), 77) << "the same players: nothing rebuilt";

    answer("arena.state", 200, stateBody(8, 0, 600, 5000, "", 5001));
    changed();
    ASSERT_TRUE(pump([&] { return transport->count("arena.state") == 3 && !dialog->stateLoading(); }));
    ASSERT_NE(dialog->opponentList()->getTag(), 77) << "one power changed: rebuilt";
    EXPECT_FLOAT_EQ(dialog->opponentList()->getInnerContainerPosition().y, -200.f);

    answer("arena.state", 200, stateBody(5));
    changed();
    ASSERT_TRUE(pump([&] { return transport->count("arena.state") == 4 && !dialog->stateLoading(); }));
    EXPECT_EQ(rows(dialog), 5u);
    // Five rows are 490 high, so the lowest position is 392 - 490 = -98. The kept -200 would
    // scroll past the end and is pulled back to that.
    EXPECT_FLOAT_EQ(dialog->opponentList()->getInnerContainerPosition().y, 392.f - 490.f) << "clamped";
}

TEST_F(ArenaDialogTest, TheCountdownAsksOnceWhenAPeriodEndsBelowTheCap)
{
    // What the server reports as seconds left and honor, and how many further requests the end of
    // the countdown may cause.
    struct Row {
        int64_t remaining;
        int honor;
        size_t requests;
    };
    // Only a countdown that really reaches zero below the cap asks again. Honor of 5000 is already
    // at the cap, and with 0 or -4 seconds left there is no running period to end, so these send
    // nothing.
    const Row table[] = {{1, 10, 1}, {1, 5000, 0}, {0, 10, 0}, {-4, 10, 0}};
    profile = enter();
    for (const Row& row : table) {
        SCOPED_TRACE(row.remaining);
        answer("arena.state", 200, stateBody(3, row.honor, row.remaining));
        ArenaDialog* dialog = open(profile);
        ASSERT_NE(dialog, nullptr);
        const size_t before = transport->count("arena.state");
        hold("arena.state"); // the follow-up stays out while the label is read
        harness.advance(ArenaDialog::kCountdownSeconds);
        EXPECT_EQ(labelOf(dialog, "arena-honor-countdown"), "0:00");
        EXPECT_EQ(transport->count("arena.state") - before, row.requests);
        // A release is awaited only if a request was expected. For the other rows nothing is held,
        // and the pump would wait in vain.
        if (row.requests > 0) {
            EXPECT_TRUE(pump([&] { return server().admin().releaseHeld("arena.state") > 0; }));
        }
        EXPECT_TRUE(idle());
        // Removes the hold; otherwise the first load of the next row would be caught by it.
        server().admin().clearFaults();
        // Without this, the old dialog would stay in the scene and its requests would count
        // towards the next row.
        dialog->removeFromParent();
    }
}

TEST_F(ArenaDialogTest, RefreshesAskedForWhileOneIsOutSendExactlyOneMore)
{
    ArenaDialog* dialog = openWith(stateBody(3));
    ASSERT_NE(dialog, nullptr);
    hold("arena.state");
    // This request is the second one and stays out. The three that follow only set the queued
    // mark, so after the release one more is sent and the total is three, not five.
    changed();
    ASSERT_TRUE(dialog->stateLoading());
    for (int i = 0; i < 3; ++i)
        changed();
    EXPECT_TRUE(dialog->refreshQueued());
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.state") > 0; }));
    ASSERT_TRUE(pump([&] { return transport->count("arena.state") == 3 && !dialog->stateLoading(); }));
    // Waits for the traffic to settle and counts again, so a fourth request sent late would be
    // noticed too.
    EXPECT_TRUE(idle());
    EXPECT_EQ(transport->count("arena.state"), 3u);
    EXPECT_FALSE(dialog->refreshQueued());
}

TEST_F(ArenaDialogTest, AStateReplyAfterLeavingTheSceneIsDropped)
{
    ArenaDialog* dialog = openWith(stateBody(3));
    ASSERT_NE(dialog, nullptr);
    dialog->retain();
    // The reply has six opponents where the view has three, so the size shows whether it was
    // applied. It is held until the dialog has left the scene.
    answer("arena.state", 200, stateBody(6), 1, true);
    changed();
    dialog->removeFromParent();
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.state") > 0; }));
    EXPECT_TRUE(idle());
    harness.step();
    EXPECT_EQ(dialog->view().opponents.size(), 3u);
    // The dropped reply must still end the loading state, even though its content is ignored.
    EXPECT_FALSE(dialog->stateLoading());
    dialog->release();
}

TEST_F(ArenaDialogTest, ThePollIsSkippedUnderASubDialogButArenaChangedStillReloads)
{
    ArenaDialog* dialog = openWith(stateBody(3));
    ASSERT_NE(dialog, nullptr);
    dialog->showRules();
    ASSERT_NE(dialog->getChildByName(ArenaRulesDialog::kNodeName), nullptr);
    // Goes past the time of one poll while the rules are open. The count stays at the one request
    // of the opening.
    harness.advance(ArenaDialog::kRefreshSeconds + 1.f);
    EXPECT_TRUE(idle());
    EXPECT_EQ(transport->count("arena.state"), 1u);
    // A change reported from outside is not held back by the open sub-dialog, unlike the poll.
    changed();
    EXPECT_TRUE(idle());
    EXPECT_EQ(transport->count("arena.state"), 2u);
}

TEST_F(ArenaDialogTest, ThePodiumTakesTheLeadersByRank)
{
    // Ranks 1, 3 and 1 again, with none at 2. A leader goes to the podium place one below his
    // rank, so the second rank 1 replaces the first and place 1 of the array stays empty.
    const std::string leaders =
        "{\"characterId\":-1,\"name\":\"Đầu\",\"rank\":1},{\"characterId\":-3,\"name\":\"Ba\",\"rank\":3},"
        "{\"characterId\":-9,\"name\":\"Sau\",\"rank\":1}";
    ArenaDialog* dialog = openWith(stateBody(3, 0, 600, 5000, leaders));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->view().podium[0].name, "Sau") << "the later rank 1 wins";
    EXPECT_TRUE(dialog->view().podium[1].name.empty());
    // The list keeps all three leaders, including the one who lost the podium place.
    EXPECT_EQ(dialog->view().leaders.size(), 3u);
    EXPECT_NE(find(dialog->contentNode(), "arena-podium-1"), nullptr);
    // An empty place gets no node, and the third keeps its own name and does not move up.
    EXPECT_EQ(find(dialog->contentNode(), "arena-podium-2"), nullptr);
    ASSERT_NE(find(dialog->contentNode(), "arena-podium-3"), nullptr);
    EXPECT_FLOAT_EQ(find(dialog->contentNode(), "arena-podium-3")->getPositionY(), 17.f);
}

TEST_F(ArenaDialogTest, TheListBuildsAtMostAHundredRowsFromTheTop)
{
    ArenaDialog* dialog = ArenaDialog::create("male");
    ASSERT_NE(dialog, nullptr);
    // Without an account no state is loaded, so nothing replaces the data the test sets.
    dialog->show(scene, 118);
    ArenaViewData v = previewData("male");
    v.opponents.resize(3);
    dialog->setViewData(v);
    ASSERT_EQ(rows(dialog), 3u);
    // Three rows need only 3 * 98 = 294, but the content is not made lower than the view of 392.
    // Rows hang from the top, so the first is at 392 - 98 = 294 and the third at 98.
    EXPECT_FLOAT_EQ(dialog->opponentList()->getInnerContainerSize().height, 392.f);
    std::vector<float> ys;
    for (cocos2d::Node* row : dialog->opponentList()->getInnerContainer()->getChildren())
        ys.push_back(row->getPositionY());
    EXPECT_EQ(ys, (std::vector<float>{294.f, 196.f, 98.f}));
    v.opponents.assign(120, v.opponents[0]);
    for (size_t i = 0; i < v.opponents.size(); ++i)
        v.opponents[i].rank = static_cast<int32_t>(i + 1);
    dialog->setViewData(v);
    EXPECT_EQ(rows(dialog), 100u);
    // The height follows the rows built, not the 120 opponents given: 100 * 98 = 9800.
    EXPECT_FLOAT_EQ(dialog->opponentList()->getInnerContainerSize().height, 9800.f);
}

TEST_F(ArenaDialogTest, TheHonorLineShowsNoNegativeNumbers)
{
    ArenaDialog* dialog = ArenaDialog::create("male");
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 118);
    ArenaViewData v = previewData("male");
    // Each value is below its limit. Honor and cap are raised to 0 and the period of 0 to one
    // minute, while the income of 40 is shown as it is.
    v.honor = -5;
    v.honorCap = -1;
    v.periodMinutes = 0;
    v.honorPerPeriod = 40;
    dialog->setViewData(v);
    EXPECT_EQ(labelOf(dialog, "arena-honor-value"), "0");
    EXPECT_EQ(labelOf(dialog, "arena-honor-cap"), "(max:0)");
    EXPECT_EQ(labelOf(dialog, "arena-honor-income"), "Nhận Vinh danh: 40/1min");
}

} // namespace
} // namespace qarn::arena
