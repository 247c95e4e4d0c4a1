// The rob results (the ten-attempt summary and its reward strip) and the fragment information
// dialog that opens the robbery and closes with it.
#include <thread>

#include "2d/CCMenuItem.h"
#include "RobberyFixture.h"
#include "ui/UIScrollView.h"

namespace challengetest {
namespace {

using qarn::network::AdventureBattleReward;
using qarn::ui::TreasureFragmentInfoData;
using qarn::ui::TreasureFragmentInfoDialog;
using qarn::ui::TreasureRobberyResultData;

// Checks the summary shown after several robs and the life of the fragment information dialog
// around the robbery. The summary tests pass hand-built results to showTenRobResult(), with
// rewards made by this helper, and look at the nodes it creates. The fragment tests open the
// dialog through openInfo(), where a given sprite loader leads to sample opponents and a missing
// one to the live actions. Counters in the fixtures record robs, loads and closes, so a test can
// tell that something happened once or not at all.
AdventureBattleReward reward(const char* type, int64_t quantity, int32_t templateId = 0, int32_t itemType = 0)
{
    AdventureBattleReward r;
    r.rewardType = type;
    r.quantity = quantity;
    r.templateId = templateId;
    r.itemType = itemType;
    return r;
}

TEST_F(RobberyTest, TheSummaryTakesOneToTenAttemptsOfTheDialogsFragment)
{
    // The summary accepts 1 to 10 attempts, and only for the fragment the dialog was opened with.
    // The cases sit just outside those limits, at 0 and 11, and on the upper one.
    struct Case {
        const char* name;
        size_t attempts;
        int32_t fragment;
        bool shown;
    };
    const Case cases[] = {
        {"none", 0, kRobbedFragment, false},
        {"ten", 10, kRobbedFragment, true},
        {"eleven", 11, kRobbedFragment, false},
        {"another fragment", 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreasureRobberyDialog* dialog = open(liveData(), hooked());
        ASSERT_NE(dialog, nullptr);
        TreasureRobberyResultData summary;
        summary.fragmentId = c.fragment;
        summary.attempts.resize(c.attempts);
        // The vector is empty in the first case, so its first element may be touched only when
        // there is one. The other attempts keep their defaults, which makes the +4 label traceable
        // to this one.
        if (c.attempts > 0)
            summary.attempts[0].willChange = 4;
        dialog->showTenRobResult(summary);
        EXPECT_EQ(dialog->resultNode() != nullptr, c.shown);
        // Summary and panel exclude each other: a refused summary must leave the opponent panel in
        // view, or the player would face an empty dialog.
        EXPECT_EQ(dialog->panelNode()->isVisible(), !c.shown);
        if (c.shown) {
            EXPECT_EQ(countNamed(dialog->resultNode(), "robbery-result-attempt"), 10);
            EXPECT_EQ(labelText(findNamed(dialog->resultNode(), "attempt-will")), "+4");
            EXPECT_NE(findNamed(dialog->resultNode(), "robbery-result-fragment-missed"), nullptr);
            auto* rob = dynamic_cast<cocos2d::MenuItem*>(findNamed(dialog->panelNode(), "opponent-rob-one"));
            ASSERT_NE(rob, nullptr);
            EXPECT_FALSE(rob->isEnabled()) << "the panel's controls wait behind the summary";
            // Calls the entry point directly, past the disabled button. The dialog itself has to
            // refuse while the summary is open, and the unchanged hook counter shows that it does.
            dialog->handleRob(101, 1);
            EXPECT_EQ(hooks.robs, 0);
            dialog->closeTenRobResult(true);
            EXPECT_EQ(dialog->resultNode(), nullptr);
            EXPECT_TRUE(dialog->panelNode()->isVisible());
            EXPECT_TRUE(rob->isEnabled());
        }
        dialog->removeFromParent();
    }
}

TEST_F(RobberyTest, TheRewardStripHoldsFiveSlotsAtLeastAndScrollsPastThem)
{
    // The expected slots: shown counts the rewards drawn, empty the placeholders that fill the
    // strip up to five. Scrolling is expected only beyond five.
    struct Case {
        std::vector<AdventureBattleReward> rewards;
        int shown;
        int empty;
        bool scrolls;
    };
    // Five entries go in and three come out: the Exp reward has quantity 0 and Mystery is no known
    // type, so neither takes a slot. Coin, Item and Diamond remain, and two empty slots fill the
    // row.
    std::vector<AdventureBattleReward> three = {reward("Coin", 300), reward("Item", 2, kRobbedFragment, 9),
                                                reward("Exp", 0), reward("Mystery", 4), reward("Diamond", 5)};
    std::vector<AdventureBattleReward> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(reward(i % 2 ? "Will" : "Diamond", i + 1));
    const Case cases[] = {{three, 3, 2, false}, {eight, 8, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TreasureRobberyDialog* dialog = open(liveData(), hooked());
        ASSERT_NE(dialog, nullptr);
        TreasureRobberyResultData summary;
        summary.fragmentId = kRobbedFragment;
        summary.attempts.resize(2);
        // Only the second of the two attempts brings the fragment. That is enough for the summary
        // to announce it as obtained.
        summary.attempts[1].fragmentObtained = true;
        summary.rewards = c.rewards;
        dialog->showTenRobResult(summary);
        ASSERT_NE(dialog->resultNode(), nullptr);
        auto* strip = dynamic_cast<cocos2d::ui::ScrollView*>(findNamed(dialog->resultNode(), "robbery-result-rewards"));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(countNamed(strip, "robbery-result-reward"), c.shown);
        EXPECT_EQ(countNamed(strip, "robbery-result-empty-reward"), c.empty);
        EXPECT_EQ(strip->isTouchEnabled(), c.scrolls);
        // A slot takes 105 and the 14 is taken off once for the whole row. Three rewards with two
        // empty slots give 5 * 105 - 14 = 511, eight rewards give 8 * 105 - 14 = 826.
        EXPECT_FLOAT_EQ(strip->getInnerContainerSize().width, (c.shown + c.empty) * 105.f - 14);
        EXPECT_NE(findNamed(dialog->resultNode(), "robbery-result-fragment-obtained"), nullptr);
        if (c.shown == 3) {
            EXPECT_EQ(labelText(findNamed(strip, "reward-quantity")), "2") << "the fragment shows its count";
            EXPECT_NE(findNamed(strip, "reward-icon"), nullptr);
        }
        dialog->removeFromParent();
    }
}

TEST_F(RobberyTest, ASummaryWithoutItsBackgroundIsNotShown)
{
    // The loader fails for a single path and serves the others, so the dialog itself is still
    // created. The picture is missed only when the summary is built, which then has to be dropped
    // as a whole, with a toast and the panel left visible.
    TreasureRobberyDialog* dialog = keep(TreasureRobberyDialog::create(
        liveData(), hooked(), {},
        [this](const std::string& path) { return path == "/assets/imgs/img5720.bin" ? nullptr : sprite(path); }));
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog);
    TreasureRobberyResultData summary;
    summary.fragmentId = kRobbedFragment;
    summary.attempts.resize(1);
    dialog->showTenRobResult(summary);
    EXPECT_EQ(dialog->resultNode(), nullptr);
    EXPECT_TRUE(dialog->panelNode()->isVisible());
    EXPECT_EQ(toastText(), "Không tải được giao diện tổng kết Đoạt bảo.");
}

// Needs no scene or fixture, since completedFragmentInfo() takes plain data and returns a filled
// copy.
TEST(TreasureFragmentInfo, EmptyFieldsAreFilledFromTheFragmentAndItsTreasure)
{
    struct Case {
        int32_t kind;
        const char* treasure;
        const char* description;
    };
    // The treasure's name goes on a second line, without its first word when the sentence already
    // ends in that word. With kind 1, "Cánh Phượng" leaves "Phượng"; with kind 2 the sentence ends
    // in "bùa", so the full name stays. An empty name, or one with nothing after the prefix, adds
    // no line break.
    const Case cases[] = {
        {1, "Cánh Phượng", "Dùng để hợp thành Bảo vật cánh\nPhượng"},
        {2, "Cánh Phượng", "Dùng để hợp thành Bảo vật bùa\nCánh Phượng"},
        {0, "Bùa Cổ Đại", "Dùng để hợp thành Bảo vật bùa\nCổ Đại"},
        {1, "", "Dùng để hợp thành Bảo vật cánh"},
        {1, "Cánh ", "Dùng để hợp thành Bảo vật cánh"},
    };
    for (const Case& c : cases) {
        TreasureFragmentInfoData data;
        data.kind = c.kind;
        data.fragmentId = 401;
        data.artifactName = c.treasure;
        const TreasureFragmentInfoData done = qarn::ui::completedFragmentInfo(data);
        EXPECT_EQ(done.iconPath, "/assets/icons/401.bin");
        EXPECT_EQ(done.name, "Toái phiến");
        EXPECT_EQ(done.description, c.description) << c.kind << " " << c.treasure;
    }
    // Filled fields are left as they are. The icon path names 9 while the fragment is 5, so a path
    // rebuilt from the id would be noticed.
    TreasureFragmentInfoData given;
    given.fragmentId = 5;
    given.iconPath = "/assets/icons/9.bin";
    given.name = "Mảnh";
    given.description = "Riêng";
    const TreasureFragmentInfoData kept = qarn::ui::completedFragmentInfo(given);
    EXPECT_EQ(kept.iconPath, "/assets/icons/9.bin");
    EXPECT_EQ(kept.name, "Mảnh");
    EXPECT_EQ(kept.description, "Riêng");
}

// Adds the fragment dialog to the robbery fixture. Its two callbacks raise the counters below,
// which are never reset within a test, so later checks expect the running total.
class FragmentInfoTest : public RobberyTest {
protected:
    TreasureFragmentInfoDialog* openInfo(TreasureFragmentInfoDialog::SpriteLoader loader = nullptr)
    {
        TreasureFragmentInfoData data;
        data.kind = 0;
        data.fragmentId = kRobbedFragment;
        data.artifactId = kRobbedTreasure;
        data.artifactName = "Bùa Cổ Đại";
        TreasureFragmentInfoDialog* info = keep(TreasureFragmentInfoDialog::create(
            data, [this](const TreasureFragmentInfoData&) { ++robbed; }, [this] { ++closed; }, std::move(loader)));
        if (info) {
            scene->addChild(info, 100);
            info->present();
        }
        return info;
    }
    // The robbery is a named child of the fragment dialog. Null therefore means that it was not
    // opened or has already been removed.
    TreasureRobberyDialog* robbery(TreasureFragmentInfoDialog* info)
    {
        return dynamic_cast<TreasureRobberyDialog*>(info->getChildByName(TreasureRobberyDialog::kName));
    }

    // Counts robberies that really opened, not presses: a second press leaves it at 1, and a
    // robbery that can't be built leaves it at 0.
    int robbed = 0;
    int closed = 0;
};

TEST_F(FragmentInfoTest, WithSampleDataTheRobberyOpensOnceOnSampleOpponentsAndSendsNothing)
{
    EXPECT_EQ(TreasureFragmentInfoDialog::create({}, nullptr, nullptr, nullptr), nullptr) << "fragment 0";
    TreasureFragmentInfoDialog* info = openInfo([this](const std::string& path) { return sprite(path); });
    ASSERT_NE(info, nullptr);
    TreasureRobberyData context;
    context.willCurrent = 9;
    context.willMax = 60;
    context.willCost = 3;
    // A context for another fragment on purpose. The dialog takes over the will values but keeps
    // its own fragment id, so the robbery can't be opened for the wrong one.
    context.fragmentId = 1;
    info->setRobberyContext(context, {});
    EXPECT_EQ(info->robberyContext().fragmentId, kRobbedFragment);
    info->handleRob();
    info->handleRob();
    EXPECT_EQ(countNamed(info, TreasureRobberyDialog::kName), 1);
    EXPECT_EQ(robbed, 1);
    TreasureRobberyDialog* dialog = robbery(info);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->currentData().preview);
    EXPECT_EQ(dialog->currentData().opponents.size(), 5u);
    EXPECT_EQ(dialog->currentData().willCurrent, 9);
    EXPECT_EQ(dialog->currentData().willCost, 3);
    EXPECT_EQ(dialog->currentData().artifactId, kRobbedTreasure);
    EXPECT_FALSE(dialog->requestOutstanding());
    EXPECT_FALSE(api().requestQueue().inFlight());
    EXPECT_FALSE(info->panelNode()->isVisible());
    info->present();
    EXPECT_FALSE(info->panelNode()->isVisible()) << "no present while the robbery is open";
}

TEST_F(FragmentInfoTest, FromTheHuntTheRobberyAsksForItsOpponentsAtOnce)
{
    // Without a loader the robbery uses the live actions. The will values are known from the
    // context, while the opponents stay empty until the reply.
    TreasureFragmentInfoDialog* info = openInfo();
    ASSERT_NE(info, nullptr);
    TreasureRobberyData context;
    context.willCurrent = 12;
    context.willMax = 60;
    info->setRobberyContext(context, {});
    info->handleRob();
    TreasureRobberyDialog* dialog = robbery(info);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->currentData().preview) << "the live hooks";
    EXPECT_TRUE(dialog->currentData().opponents.empty());
    EXPECT_TRUE(dialog->requestOutstanding()) << "the opponent request behind the waiting layer";
    EXPECT_NE(dialog->getChildByName(TreasureRobberyDialog::kWaitingName), nullptr);
    ASSERT_TRUE(delivered(dialog));
    EXPECT_FALSE(toastText().empty()) << "nobody is logged in: the request fails and says so";
}

TEST_F(FragmentInfoTest, ClosingTheRobberyClosesTheFragmentDialogOnce)
{
    TreasureFragmentInfoDialog* info = openInfo([this](const std::string& path) { return sprite(path); });
    ASSERT_NE(info, nullptr);
    info->handleRob();
    // Kept because its parent is checked after the close has removed it from the fragment dialog.
    TreasureRobberyDialog* dialog = keep(robbery(info));
    ASSERT_NE(dialog, nullptr);
    auto* close = dynamic_cast<cocos2d::MenuItem*>(findNamed(dialog, "robbery-close"));
    ASSERT_NE(close, nullptr);
    close->activate();
    advance(0.5f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(info->getParent(), nullptr);
    EXPECT_TRUE(info->isClosing());
    EXPECT_EQ(closed, 1);
    // The flow has already ended, so both ways of ending it again must do nothing. A second report
    // would raise the counter to 2.
    info->dismiss();
    info->finishRobberyFlow();
    EXPECT_EQ(closed, 1);

    // Its own close button animates and reports once; a removal by the parent reports nothing.
    info = openInfo();
    auto* own = dynamic_cast<cocos2d::MenuItem*>(findNamed(info, "fragment-info-close-button"));
    ASSERT_NE(own, nullptr);
    own->activate();
    // The second press falls into the closing animation and must not report again: the total goes
    // from 1 to 2, not 3.
    own->activate();
    advance(0.5f);
    EXPECT_EQ(info->getParent(), nullptr);
    EXPECT_EQ(closed, 2);
    info = openInfo();
    info->removeFromParent();
    EXPECT_EQ(closed, 2);
}

TEST_F(FragmentInfoTest, WithoutTheRobberysImagesTheFragmentDialogStaysUsable)
{
    // Only a picture of the robbery is withheld, so the fragment dialog opens normally. The failed
    // attempt must undo itself: the panel stays visible, the robbery does not count as opened, and
    // the dialog can still be closed.
    TreasureFragmentInfoDialog* info = openInfo(
        [this](const std::string& path) { return path == "/assets/imgs/img5710.bin" ? nullptr : sprite(path); });
    ASSERT_NE(info, nullptr);
    info->handleRob();
    EXPECT_EQ(robbery(info), nullptr);
    EXPECT_EQ(toastText(), "Chưa tải đủ hình ảnh giao diện Đoạt bảo.");
    EXPECT_FALSE(info->robberyOpened());
    EXPECT_TRUE(info->panelNode()->isVisible());
    EXPECT_EQ(robbed, 0);
    info->dismiss();
    advance(0.5f);
    EXPECT_EQ(closed, 1);
}

// Off the game thread every entry point refuses with its name and changes nothing.
TEST_F(FragmentInfoTest, CallsOffTheGameThreadAreRefusedByName)
{
    // Both dialogs are created here on the game thread, so the calls on them below fail for their
    // thread alone.
    TreasureRobberyDialog* dialog = open(liveData(), hooked());
    TreasureFragmentInfoDialog* info = openInfo([this](const std::string& path) { return sprite(path); });
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(info, nullptr);
    // The text is the exact name the refusal prints, so it has to change together with the
    // method's own message.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"TreasureRobberyDialog::create", [] { TreasureRobberyDialog::create(liveData(), {}, {}, nullptr); }},
        {"TreasureRobberyDialog::handleRob", [dialog] { dialog->handleRob(101, 1); }},
        {"TreasureRobberyDialog::handleRefresh", [dialog] { dialog->handleRefresh(); }},
        {"TreasureRobberyDialog::dismiss", [dialog] { dialog->dismiss(); }},
        {"TreasureRobberyDialog::showTenRobResult",
         [dialog] { dialog->showTenRobResult(qarn::ui::previewTenRobResult(kRobbedFragment, 2)); }},
        {"TreasureFragmentInfoDialog::handleRob", [info] { info->handleRob(); }},
        {"TreasureFragmentInfoDialog::dismiss", [info] { info->dismiss(); }},
        {"TreasureFragmentInfoDialog::create",
         [] {
             TreasureFragmentInfoData data;
             // A non-zero id is needed: create() also returns null for fragment 0, and the refusal
             // should come from the thread.
             data.fragmentId = 7;
             TreasureFragmentInfoDialog::create(data, nullptr, nullptr, nullptr);
         }},
    };
    for (const auto& [name, call] : calls) {
        testing::internal::CaptureStderr();
        std::thread worker(call);
        // The worker must have ended before the captured output is read, or the line could still
        // be missing. The comparison is exact, so any further output from the call fails the test
        // too.
        worker.join();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string(name) + " rejected: requires the Cocos game thread.\n");
    }
    // The refusals must come before any effect: no hook was called, no summary built, nothing
    // started closing and no robbery opened.
    EXPECT_EQ(hooks.robs + hooks.loads, 0);
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(dialog->resultNode(), nullptr);
    EXPECT_FALSE(info->isClosing());
    EXPECT_FALSE(info->robberyOpened());
}

} // namespace
} // namespace challengetest
