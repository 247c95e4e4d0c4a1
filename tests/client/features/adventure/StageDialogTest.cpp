// The stage dialog's drawing from a stage: title, stamina and attempts texts, the difficulty rows with
// their badges, buttons, drops and multi-sweep count, and its closing and deferred refresh.
#include "AdventureFixture.h"

#include <functional>

#include "2d/CCMenuItem.h"
#include "features/adventure/AdventureDrawing.h"
#include "features/adventure/StageChallengeDialog.h"
#include "ui/UIScrollView.h"

namespace adventuretest {
namespace {

using qarn::adventure::StageChallengeDialog;
using qarn::network::AdventureMapStage;
using qarn::network::AdventureStageMode;
using qarn::network::AdventureStageReward;

// The defaults describe a mode that can be played but was never won, so a test names only the
// values it is about.
AdventureStageMode mode(int32_t id, const std::string& text, int32_t cost, bool enabled = true, bool cleared = false,
                        int32_t stars = 0)
{
    AdventureStageMode m;
    m.stageModeId = id;
    m.mode = text;
    m.staminaCost = cost;
    m.isEnabled = enabled;
    m.isCleared = cleared;
    m.bestStars = stars;
    return m;
}

// Fields not set here, such as the daily attempts, keep the defaults of the struct; tests that
// depend on them set them on the returned stage.
AdventureMapStage stageWith(std::vector<AdventureStageMode> modes)
{
    AdventureMapStage s;
    s.stageId = 10101;
    s.stageName = "Ải 1-1";
    s.stageOrder = 1;
    s.modes = std::move(modes);
    return s;
}

// These tests build the stage and the profile by hand and hand them straight to the dialog, so the
// values drawn come from the test and not from a server reply. Each test then looks up labels and
// rows by node name.
class StageDialog : public AdventureTest {
protected:
    StageChallengeDialog* open(const AdventureMapStage& stage, const std::string& mapName = "Rừng",
                               int32_t sweepLimit = 1)
    {
        // The profile holds only two ids and the sweep limit. It has no battle team, which one of
        // the refused attacks further down relies on.
        qarn::network::CharacterProfile profile;
        profile.id = 7;
        profile.accountId = 7;
        profile.adventureSweepLimit = sweepLimit;
        StageChallengeDialog* dialog = StageChallengeDialog::create(stage, 101, mapName, profile);
        if (dialog) {
            scene->addChild(dialog, 1050);
            dialog->present([this](bool changed) { closes.push_back(changed); });
            harness.step(0.0f);
        }
        return dialog;
    }
    // Rows are numbered by their position and not by tier: with easy and hard only, the hard row
    // is number 1. A row that does not exist gives null.
    static cocos2d::Node* row(StageChallengeDialog* dialog, int i)
    {
        return dialog->rowsContent()->getChildByName("stage-row-" + std::to_string(i));
    }
    std::vector<bool> closes;
};

TEST_F(StageDialog, RowsFollowTheEnabledKnownModesInOrder)
{
    struct Case {
        const char* what;
        std::vector<AdventureStageMode> modes;
        std::vector<int> tiers;
    };
    // A disabled or unknown mode leaves no gap, because the rows after it move up. Two modes of
    // the same tier are not merged.
    const Case cases[] = {
        {"easy and hard, normal disabled",
         {mode(1, "easy", 6), mode(2, "normal", 8, false), mode(3, "hard", 12)},
         {1, 3}},
        {"an unknown mode gets no row", {mode(1, "nightmare", 6), mode(2, "normal", 8)}, {2}},
        {"two modes of one tier give two rows", {mode(1, "easy", 6), mode(2, "easy", 7)}, {1, 1}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        StageChallengeDialog* dialog = open(stageWith(c.modes));
        ASSERT_NE(dialog, nullptr) << c.what;
        std::vector<int> tiers;
        for (const auto& config : dialog->difficultyConfigs())
            tiers.push_back(config.tier);
        EXPECT_EQ(tiers, c.tiers) << c.what;
        for (size_t i = 0; i < c.tiers.size(); ++i) {
            ASSERT_NE(row(dialog, static_cast<int>(i)), nullptr) << c.what;
            // Rows are 120 apart from a first one at -58, so the second is at -178 and the third
            // at -298.
            EXPECT_FLOAT_EQ(row(dialog, static_cast<int>(i))->getPositionY(), -58.f - 120.f * i) << c.what;
        }
        // The index just past the last expected row must be empty, which catches a surplus row.
        EXPECT_EQ(row(dialog, static_cast<int>(c.tiers.size())), nullptr) << c.what;
        // The helper answers with a marker text when no label has the given name, so the second
        // branch checks that the hint is absent whenever there are rows.
        EXPECT_EQ(labelNamed(dialog, "stage-no-difficulty"),
                  c.tiers.empty() ? "Ải chưa cấu hình độ khó khả dụng." : "<missing stage-no-difficulty>")
            << c.what;
        dialog->removeFromParent();
    }
}

TEST_F(StageDialog, TitleStaminaAndAttemptsTexts)
{
    struct Case {
        const char* what;
        std::string stageName;
        std::string mapName;
        bool elite;
        std::vector<AdventureStageMode> modes;
        std::string title;
        std::string stamina;
    };
    // The title falls back in steps: the stage name, then the map name with the order in two
    // digits, then a general word with the order. The stamina text spans the lowest to the highest
    // cost of the enabled modes, or gives one number when they agree. If all of them cost nothing,
    // it shows 6, or 12 for an elite stage.
    const Case cases[] = {
        {"a range", "Ải 1-1", "Rừng", false, {mode(1, "easy", 6), mode(2, "hard", 12)}, "Ải 1-1",
         "Tiêu hao thể lực:6-12"},
        {"one cost", "", "Rừng Khởi Đầu", false, {mode(1, "easy", 6)}, "Rừng Khởi Đầu 03", "Tiêu hao thể lực:6"},
        {"all free, elite", "", "", true, {mode(1, "easy", 0), mode(2, "hard", 0)}, "Ải 03",
         "Tiêu hao thể lực:12"},
        {"all free", "X", "", false, {mode(1, "easy", 0)}, "X", "Tiêu hao thể lực:6"},
        {"a disabled mode does not count", "X", "", false, {mode(1, "easy", 6), mode(2, "hard", 20, false)}, "X",
         "Tiêu hao thể lực:6"},
    };
    for (const Case& c : cases) {
        AdventureMapStage stage = stageWith(c.modes);
        stage.stageName = c.stageName;
        stage.stageOrder = 3;
        stage.isElite = c.elite;
        // Values out of range are corrected for display: -2 attempts are shown as 0 and a limit of
        // 0 as 1, which gives 0/1.
        stage.dailyAttemptsRemaining = -2;
        stage.dailyAttemptLimit = 0;
        StageChallengeDialog* dialog = open(stage, c.mapName);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(labelNamed(dialog, "stage-title"), c.title) << c.what;
        EXPECT_EQ(labelNamed(dialog, "stage-stamina"), c.stamina) << c.what;
        EXPECT_EQ(labelNamed(dialog, "stage-attempts"), "Số lần khiêu chiến: 0/1") << c.what;
        dialog->removeFromParent();
    }
}

TEST_F(StageDialog, LongServerNamesAreCutAtAWholeCharacter)
{
    // Three-byte letters: a cut at 63 bytes falls inside one of them.
    std::string name;
    // One leading byte and thirty letters of three bytes, with a space and two digits added by the
    // dialog, make 94 bytes. Letters start at 1, 4, 7 and so on up to 61, so a limit of 63 falls
    // inside the letter at 61 and the title ends after 61 bytes.
    for (int i = 0; i < 30; ++i)
        name += "ả";
    AdventureMapStage stage = stageWith({mode(1, "easy", 6)});
    stage.stageName.clear();
    stage.stageOrder = 3;
    StageChallengeDialog* dialog = open(stage, "a" + name);
    ASSERT_NE(dialog, nullptr);
    const std::string title = labelNamed(dialog, "stage-title");
    const std::string full = "a" + name + " 03";
    ASSERT_GT(full.size(), 63u);
    EXPECT_LE(title.size(), 63u);
    // Stepping back to the start of a three-byte letter costs at most two bytes, so a shorter
    // title would have lost a whole letter.
    EXPECT_GE(title.size(), 61u);
    EXPECT_EQ(full.compare(0, title.size(), title), 0) << "a prefix of the whole title";
    // In UTF-8 the bytes inside a character have 10 as their top bits. The first byte that was cut
    // off must not be one of them, or the title would end in half a letter.
    EXPECT_NE(static_cast<unsigned char>(full[title.size()]) & 0xC0, 0x80) << "ends at a whole character";
    // The text has four bytes, one for the first letter and three for the second. Limits of 2 and
    // 3 drop the second letter whole, and 4 keeps everything.
    EXPECT_EQ(qarn::adventure::cutAtCharacter("aả", 2), "a");
    EXPECT_EQ(qarn::adventure::cutAtCharacter("aả", 3), "a");
    EXPECT_EQ(qarn::adventure::cutAtCharacter("aả", 4), "aả");
}

TEST_F(StageDialog, BadgesAndButtonsFollowClearsAndStars)
{
    struct Case {
        bool cleared;
        int32_t stars;
        const char* badge;
        bool sweep;
    };
    // The cleared badge needs both the clear and three stars, while the sweep button needs the
    // clear and at least one star. The last case has three stars without a clear and gets neither,
    // so stars alone do not count.
    const Case cases[] = {{false, 0, "badge-open", false},
                          {true, 0, "badge-open", false},
                          {true, 1, "badge-open", true},
                          {true, 2, "badge-open", true},
                          {true, 3, "badge-cleared", true},
                          {false, 3, "badge-open", false}};
    for (const Case& c : cases) {
        StageChallengeDialog* dialog = open(stageWith({mode(1, "easy", 6, true, c.cleared, c.stars)}), "R", 1);
        ASSERT_NE(dialog, nullptr);
        cocos2d::Node* r = row(dialog, 0);
        ASSERT_NE(r, nullptr);
        // The clear flag and the stars label each message, since the cases have no names.
        const std::string what = std::to_string(c.cleared) + "/" + std::to_string(c.stars);
        EXPECT_NE(r->getChildByName(c.badge), nullptr) << what;
        EXPECT_NE(find(r, "row-attack"), nullptr) << what;
        EXPECT_EQ(find(r, "row-sweep") != nullptr, c.sweep) << what;
        EXPECT_EQ(find(r, "row-multi-sweep"), nullptr) << what << ": limit 1 draws no multi-sweep";
        dialog->removeFromParent();
    }
}

TEST_F(StageDialog, MultiSweepCountAndItsDigits)
{
    struct Case {
        int32_t limit;
        int32_t attempts;
        int count;
        float xPer95;
    };
    // The count is the smaller of the character's limit and the attempts left: 10 and 3 give 3, 10
    // and 12 give 10. With no attempts the button is still drawn and shows 0.
    const Case cases[] = {{10, 3, 3, 43}, {10, 12, 10, 37}, {10, 0, 0, 43}};
    for (const Case& c : cases) {
        AdventureMapStage stage = stageWith({mode(1, "easy", 6, true, true, 3)});
        stage.dailyAttemptsRemaining = c.attempts;
        StageChallengeDialog* dialog = open(stage, "R", c.limit);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->multiSweepCount(), c.count);
        auto* button = dynamic_cast<cocos2d::MenuItemSprite*>(find(row(dialog, 0), "row-multi-sweep"));
        ASSERT_NE(button, nullptr) << c.attempts;
        cocos2d::Node* image = button->getNormalImage();
        cocos2d::Node* digits = image->getChildByName("multi-sweep-count");
        ASSERT_NE(digits, nullptr);
        // A menu item swaps its whole image while pressed, so the digits have to be on both images
        // or they would vanish under the finger.
        EXPECT_NE(button->getSelectedImage()->getChildByName("multi-sweep-count"), nullptr);
        // Positions are fractions of a 95-unit image and scale with its real size. Two digits
        // start further left than one, at 37 instead of 43.
        EXPECT_NEAR(digits->getPositionX(), image->getContentSize().width * c.xPer95 / 95.f, 0.01f);
        EXPECT_NEAR(digits->getPositionY(), image->getContentSize().height * 33.f / 95.f, 0.01f);
        dialog->removeFromParent();
    }
}

TEST_F(StageDialog, RowAmountsAndDropStrips)
{
    struct Case {
        int drops;
        float innerWidth;
        bool bounce;
    };
    // The strip's content never gets narrower than 165, which both one and two drops fill exactly
    // in this table. Bouncing starts with the second drop.
    const Case cases[] = {{1, 165, false}, {2, 165, true}, {6, 352, true}};
    for (const Case& c : cases) {
        AdventureStageMode m = mode(1, "easy", 6);
        // Rewards of one type are added up, so 40 and 2 give 42 experience. The type Exp is not
        // counted in, and the negative coin entry is skipped: the row shows 300 and not 295. The
        // item with id 0 gets no slot.
        m.clearRewards = {reward("CharExp", 40), reward("Exp", 99), reward("CharExp", 2), reward("Coin", -5),
                          reward("Coin", 300), reward("Item", 1, 0)};
        // Items and pets alternate, starting with an item, and use entries that have icons, so
        // both kinds must end up in the same strip.
        for (int i = 0; i < c.drops; ++i)
            m.clearRewards.push_back(i % 2 ? reward("Pet", 1, adventuretest::petWithIcon(i))
                                           : reward("Item", 1, adventuretest::itemWithIcon(i)));
        StageChallengeDialog* dialog = open(stageWith({m}));
        ASSERT_NE(dialog, nullptr);
        cocos2d::Node* r = row(dialog, 0);
        EXPECT_EQ(labelNamed(r, "row-experience"), "42");
        EXPECT_EQ(labelNamed(r, "row-coins"), "300");
        auto* strip = dynamic_cast<cocos2d::ui::ScrollView*>(r->getChildByName("row-drops"));
        ASSERT_NE(strip, nullptr);
        EXPECT_FLOAT_EQ(strip->getInnerContainerSize().width, c.innerWidth) << c.drops;
        EXPECT_EQ(strip->isBounceEnabled(), c.bounce) << c.drops;
        size_t slots = 0;
        for (cocos2d::Node* child : strip->getInnerContainer()->getChildren())
            slots += child->getName() == "collection-slot";
        // The list also holds experience, coins and the item without an id, so an exact match
        // shows that none of them took up a slot.
        EXPECT_EQ(slots, static_cast<size_t>(c.drops));
        dialog->removeFromParent();
    }
}

TEST_F(StageDialog, ClosingCallsBackOnceAndNotDuringAnAction)
{
    StageChallengeDialog* dialog = open(stageWith({mode(1, "easy", 6, true, true, 3)}));
    ASSERT_NE(dialog, nullptr);
    // A sweep is out until its answer and the waiting animation end: closing waits for it.
    dialog->handleSweep(1, 1);
    ASSERT_TRUE(dialog->actionInFlight());
    dialog->dismiss(false);
    dialog->dismiss(true);
    advance(0.3f);
    EXPECT_TRUE(closes.empty()) << "no closing during the sweep";
    EXPECT_TRUE(dialog->isVisible());
    // The sweep gets the failsafe time and half a second more, with replies delivered before each
    // frame. The assertion after the loop tells a finished sweep from a loop that ran out of time.
    for (float t = 0; t < StageChallengeDialog::kFailsafeSeconds + 0.5f && dialog->actionInFlight(); t += 1.f / 60) {
        ASSERT_TRUE(settle());
        harness.step(1.f / 60);
    }
    ASSERT_FALSE(dialog->actionInFlight());
    clearToast();
    // Two closes in a row give one callback, and the second must not replace the value reported by
    // the first.
    dialog->dismiss(false);
    dialog->dismiss(true);
    advance(0.3f);
    EXPECT_EQ(closes, std::vector<bool>({false}));
    EXPECT_FALSE(dialog->isVisible());
    // Closing hides the dialog but leaves it in the scene, so it can be presented again later.
    EXPECT_EQ(dialog->getParent(), scene) << "the owner keeps it";
    // The callback was used up by the first close, so this one has nothing left to call.
    dialog->dismiss(true);
    EXPECT_EQ(closes.size(), 1u) << "no callback without a new present";
}

TEST_F(StageDialog, TheTipIsAGoldToast)
{
    StageChallengeDialog* dialog = open(stageWith({mode(1, "easy", 6)}));
    ASSERT_NE(dialog, nullptr);
    dialog->handleSecretBook();
    EXPECT_EQ(shownToast(),
              (qarn::test::ShownToast{"Bí kíp: Dùng T.linh bậc cao hoặc T.linh khắc hệ để vượt ải dễ dàng hơn!",
                                      qarn::ui::GameNotification::Success, 2.5f, -20.f}));
}

// The checks before a request, each with its toast as shown; nothing is sent.
TEST_F(StageDialog, EachRefusedActionSaysSoInItsToast)
{
    using Toast = qarn::test::ShownToast;
    struct Case {
        const char* what;
        std::function<void(StageChallengeDialog*)> act;
        Toast toast;
    };
    // Each case stops at a different check on the same stage, which has a single easy mode that is
    // not cleared: tier 3 has no mode at all, the attack on tier 1 lacks a team, and the sweep
    // lacks the clear.
    const Case cases[] = {
        {"an attack on a tier without a mode", [](StageChallengeDialog* d) { d->handleAttack(3); },
         {"Độ khó này chưa có dữ liệu chiến đấu.", 0, 2.f, -20.f}},
        {"an attack without a battle team", [](StageChallengeDialog* d) { d->handleAttack(1); },
         {"Chưa trang bị T.linh chiến đấu. Vào Bố Trận để trang bị.", 0, 2.5f, -20.f}},
        {"a sweep of a mode not cleared", [](StageChallengeDialog* d) { d->handleSweep(1, 1); },
         {"Cần vượt độ khó này trước khi quét ải.", 0, 2.f, -20.f}},
    };
    for (const Case& c : cases) {
        StageChallengeDialog* dialog = open(stageWith({mode(1, "easy", 6)}));
        ASSERT_NE(dialog, nullptr) << c.what;
        // A toast can outlive the dialog that raised it, so the one from the previous case is
        // removed first.
        clearToast();
        c.act(dialog);
        EXPECT_EQ(shownToast(), c.toast) << c.what;
        // A refusal at this stage must leave the dialog free, otherwise it would block closing and
        // the next action.
        EXPECT_FALSE(dialog->actionInFlight()) << c.what;
        dialog->removeFromParent();
    }
}

} // namespace
} // namespace adventuretest
