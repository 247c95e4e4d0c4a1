// The boss dialog's drawing from a map's boss stages: which bosses it keeps, where their cards stand,
// the mode that drives a card, the attack and sweep buttons, the rig names, and its closing.
#include "AdventureFixture.h"

#include "2d/CCMenuItem.h"
#include "features/adventure/BossStageDialog.h"
#include "ui/UIScrollView.h"

namespace adventuretest {
namespace {

using qarn::adventure::BossStageDialog;
using qarn::network::AdventureMapStage;
using qarn::network::AdventureStageMode;
using qarn::network::AdventureStageReward;

// Builds a mode whose defaults make it playable: enabled and, given a positive id, eligible to
// drive the card. Tests switch off one property at a time from there.
AdventureStageMode bossMode(int32_t id, int32_t sortOrder, bool enabled = true, bool cleared = false,
                            int32_t stars = 0)
{
    AdventureStageMode m;
    m.stageModeId = id;
    m.mode = "easy";
    m.sortOrder = sortOrder;
    m.staminaCost = 8;
    m.isEnabled = enabled;
    m.isCleared = cleared;
    m.bestStars = stars;
    return m;
}

// Builds an enabled, unlocked boss with one playable mode. It is not marked as cleared and its
// attempts are not set, so tests that depend on those fill them in.
AdventureMapStage boss(int32_t id, std::vector<AdventureStageMode> modes = {bossMode(1, 1)})
{
    AdventureMapStage s;
    s.stageId = id;
    s.stageName = "Trùm " + std::to_string(id);
    s.stageType = "boss";
    s.isEnabled = true;
    s.isUnlocked = true;
    s.modes = std::move(modes);
    return s;
}

// The smallest profile the dialog accepts. The account id must be positive, or create returns
// null.
qarn::network::CharacterProfile someone()
{
    qarn::network::CharacterProfile profile;
    profile.id = 7;
    profile.accountId = 7;
    profile.staminaCurrent = 40;
    profile.staminaMax = 120;
    return profile;
}

// Fixture for dialogs built from data written in the test, with no signed-in character and no
// server answer behind them. It counts the closings and keeps the last flag reported.
class BossDialog : public AdventureTest {
protected:
    BossStageDialog* open(const std::vector<AdventureMapStage>& stages)
    {
        BossStageDialog* dialog = BossStageDialog::create(someone(), 101, "Rừng", stages);
        if (dialog) {
            scene->addChild(dialog, 1040);
            dialog->present([this](bool refresh) {
                ++closes;
                lastRefresh = refresh;
            });
            // Runs 0.3 seconds of frames so that the tests look at the dialog after its opening,
            // not in the middle of it.
            advance(0.3f);
        }
        return dialog;
    }
    // Returns null both when no node has the name and when the node isn't a sprite button. Tests
    // take null to mean that the button isn't drawn.
    static cocos2d::MenuItemSprite* button(cocos2d::Node* card, const std::string& name)
    {
        return dynamic_cast<cocos2d::MenuItemSprite*>(find(card, name));
    }
    int closes = 0;
    bool lastRefresh = false;
};

// create must return null for a profile without an account, a map id of 0, an empty list, and a
// list in which no boss can be shown.
TEST_F(BossDialog, RefusesWhatItCannotShow)
{
    AdventureMapStage disabled = boss(3);
    disabled.isEnabled = false;
    qarn::network::CharacterProfile nobody = someone();
    nobody.accountId = 0;
    EXPECT_EQ(BossStageDialog::create(nobody, 101, "Rừng", {boss(1)}), nullptr);
    EXPECT_EQ(BossStageDialog::create(someone(), 0, "Rừng", {boss(1)}), nullptr);
    EXPECT_EQ(BossStageDialog::create(someone(), 101, "Rừng", {}), nullptr);
    EXPECT_EQ(BossStageDialog::create(someone(), 101, "Rừng", {boss(0), disabled}), nullptr);
    // The same two unusable bosses, id 0 and a disabled one, are dropped quietly once a usable one
    // stands beside them: three go in and one is kept.
    BossStageDialog* dialog = BossStageDialog::create(someone(), 101, "Rừng", {boss(0), disabled, boss(9)});
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->stages().size(), 1u);
    EXPECT_EQ(dialog->stages()[0].stageId, 9);
}

// Checks the number, order and places of the cards. Bosses beyond the third get no card.
TEST_F(BossDialog, CardsStandSideBySideForAtMostThreeBosses)
{
    struct Case {
        int bosses;
        std::vector<float> xs;
    };
    // Neighbouring cards are 292 apart and the row is centred on 0, so card i of n stands at (i -
    // (n - 1) / 2) * 292. Two cards give -146 and 146, and four bosses are cut to three cards at
    // -292, 0 and 292.
    for (const Case& c : {Case{1, {0}}, Case{2, {-146, 146}}, Case{4, {-292, 0, 292}}}) {
        SCOPED_TRACE(c.bosses);
        std::vector<AdventureMapStage> stages;
        for (int i = 0; i < c.bosses; ++i)
            stages.push_back(boss(20 + i));
        BossStageDialog* dialog = open(stages);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->cardsNode()->getChildrenCount(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i) {
            cocos2d::Node* card = dialog->cardsNode()->getChildByName("boss-card-" + std::to_string(i));
            ASSERT_NE(card, nullptr);
            EXPECT_FLOAT_EQ(card->getPositionX(), c.xs[i]);
            // The names prove that the cards follow the order of the list and that the fourth boss
            // is the one left out.
            EXPECT_EQ(labelNamed(card, "boss-name"), "Trùm " + std::to_string(20 + i));
        }
        // The next round opens its own dialog on the same scene, so this one is taken away first.
        dialog->removeFromParent();
    }
}

// Picks the driving mode from five candidates, then checks that cost, experience, coins and drops
// all come from that mode.
TEST_F(BossDialog, TheSmallestSortOrderOfThePlayableModesDrivesTheCard)
{
    AdventureStageMode later = bossMode(11, 2);
    later.staminaCost = 9;
    AdventureStageMode first = bossMode(12, 1);
    first.staminaCost = 5;
    // The two CharExp entries add up, 30 + 12 = 42. The Coin entry of -5 is ignored, as the card
    // shows 300 and not 295.
    first.clearRewards = {reward("CharExp", 30), reward("CharExp", 12), reward("Coin", 300), reward("Coin", -5),
                          reward("Item", 1, 1014), reward("Pet", 1, 52129), reward("Item", 0, 1021)};
    AdventureStageMode tie = bossMode(13, 1);
    // The disabled mode and the one with id 0 have the smallest sort order, 0, so they would win
    // if unplayable modes weren't skipped. Of the two playable modes with order 1, the earlier in
    // the list wins, which is 12 and not 13.
    AdventureStageMode off = bossMode(14, 0, false);
    AdventureStageMode noId = bossMode(0, 0);
    const AdventureMapStage stage = boss(5, {later, off, noId, first, tie});
    ASSERT_NE(qarn::adventure::primaryMode(stage), nullptr);
    EXPECT_EQ(qarn::adventure::primaryMode(stage)->stageModeId, 12);

    BossStageDialog* dialog = open({stage});
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* card = dialog->cardsNode()->getChildByName("boss-card-0");
    // The minus sign belongs to the label and marks a cost: a stamina cost of 5 is shown as "-5".
    EXPECT_EQ(labelNamed(card, "boss-stamina-cost"), "-5");
    EXPECT_EQ(labelNamed(card, "boss-experience"), "42");
    EXPECT_EQ(labelNamed(card, "boss-coins"), "300");
    auto* drops = dynamic_cast<cocos2d::ui::ScrollView*>(find(card, "boss-drops"));
    ASSERT_NE(drops, nullptr);
    // The item and the pet; Coin, CharExp and a drop of quantity 0 are not drops.
    EXPECT_FALSE(drops->isTouchEnabled());
    // Two drops fit without scrolling, so touch is off and the content is 226 wide. Five drops,
    // tested further down, widen it to 269.
    EXPECT_FLOAT_EQ(drops->getInnerContainerSize().width, 226);
}

// Both modes are cleared with three stars, but one is disabled and the other has id 0. Stars on an
// unplayable mode must not bring up the sweep button.
TEST_F(BossDialog, ABossWithoutAPlayableModeShowsZerosAndACentredDisabledAttack)
{
    BossStageDialog* dialog = open({boss(5, {bossMode(11, 1, false, true, 3), bossMode(0, 0, true, true, 3)})});
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* card = dialog->cardsNode()->getChildByName("boss-card-0");
    // A cost of zero keeps its sign and reads "-0".
    EXPECT_EQ(labelNamed(card, "boss-stamina-cost"), "-0");
    EXPECT_EQ(labelNamed(card, "boss-experience"), "0");
    EXPECT_EQ(labelNamed(card, "boss-coins"), "0");
    EXPECT_EQ(button(card, "boss-sweep"), nullptr);
    cocos2d::MenuItemSprite* attack = button(card, "boss-attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_FALSE(attack->isEnabled());
    EXPECT_FLOAT_EQ(attack->getPositionX(), 0);
}

// Compares the two rule functions and the drawn buttons with the same table, so the logic and the
// card can't drift apart unnoticed.
TEST_F(BossDialog, AttackAndSweepFollowTheStageAndItsPrimaryMode)
{
    struct Case {
        const char* name;
        bool unlocked, stageCleared, modeCleared;
        int32_t stars;
        int32_t attempts;
        bool sweepShown, sweepEnabled, attackEnabled;
    };
    // The sweep button appears when the stage and its primary mode are both cleared and the mode
    // has at least one star. A lock keeps the button but disables it along with the attack. Having
    // no attempts left disables neither, because an attack then leads to the offer to buy more.
    const Case cases[] = {
        {"not cleared", true, false, false, 0, 3, false, false, true},
        {"cleared without stars", true, true, true, 0, 3, false, false, true},
        {"cleared with a star", true, true, true, 1, 3, true, true, true},
        {"mode cleared, stage not", true, false, true, 3, 3, false, false, true},
        {"cleared but locked", false, true, true, 1, 3, true, false, false},
        {"no attempt left", true, true, true, 3, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdventureMapStage stage = boss(5, {bossMode(11, 1, true, c.modeCleared, c.stars)});
        stage.isUnlocked = c.unlocked;
        stage.isCleared = c.stageCleared;
        // Set for each case because the attempts decide the text and colour of the label, though
        // not whether the buttons are enabled.
        stage.dailyAttemptsRemaining = c.attempts;
        stage.dailyAttemptLimit = 5;
        EXPECT_EQ(qarn::adventure::bossSweepShown(stage), c.sweepShown);
        EXPECT_EQ(qarn::adventure::bossAttackAllowed(stage), c.attackEnabled);
        BossStageDialog* dialog = open({stage});
        ASSERT_NE(dialog, nullptr);
        cocos2d::Node* card = dialog->cardsNode()->getChildByName("boss-card-0");
        cocos2d::MenuItemSprite* sweep = button(card, "boss-sweep");
        cocos2d::MenuItemSprite* attack = button(card, "boss-attack");
        ASSERT_NE(attack, nullptr);
        // The button's absence is compared too, so a sweep button drawn where none belongs fails
        // as well.
        EXPECT_EQ(sweep != nullptr, c.sweepShown);
        if (sweep) {
            EXPECT_EQ(sweep->isEnabled(), c.sweepEnabled);
        }
        EXPECT_EQ(attack->isEnabled(), c.attackEnabled);
        // Next to a sweep button the attack button stands at 59. Alone it is centred at 0.
        EXPECT_FLOAT_EQ(attack->getPositionX(), c.sweepShown ? 59 : 0);
        auto* attempts = dynamic_cast<cocos2d::Label*>(find(card, "boss-attempts"));
        ASSERT_NE(attempts, nullptr);
        EXPECT_EQ(attempts->getString(), "Số lần còn lại: " + std::to_string(c.attempts) + "/5");
        // The colour turns on whether any attempt is left: 3 of 5 gets the bluish tone and 0 of 5
        // the reddish one.
        EXPECT_EQ(attempts->getTextColor(),
                  c.attempts > 0 ? cocos2d::Color4B(90, 222, 245, 255) : cocos2d::Color4B(255, 135, 120, 255));
        dialog->removeFromParent();
    }
}

// Each of the four numbers is negative on its own, so the labels show that both sides of each
// fraction are raised to zero separately.
TEST_F(BossDialog, NegativeValuesFromTheServerShowAsZero)
{
    AdventureMapStage stage = boss(5);
    stage.dailyAttemptsRemaining = -2;
    stage.dailyAttemptLimit = -1;
    qarn::network::CharacterProfile profile = someone();
    profile.staminaCurrent = -4;
    profile.staminaMax = -1;
    BossStageDialog* dialog = BossStageDialog::create(profile, 101, "Rừng", {stage});
    ASSERT_NE(dialog, nullptr);
    // The dialog is added without being presented: its labels are already filled in by create.
    scene->addChild(dialog);
    EXPECT_EQ(labelNamed(dialog, "boss-stamina-value"), "0/0");
    EXPECT_EQ(labelNamed(dialog, "boss-attempts"), "Số lần còn lại: 0/0");
}

// With more drops than fit, the list becomes touchable and bounces, unlike the card with two
// drops.
TEST_F(BossDialog, FiveDropsScrollFromTheLeftEdge)
{
    AdventureStageMode mode = bossMode(11, 1);
    for (int i = 0; i < 5; ++i)
        mode.clearRewards.push_back(reward("Item", 1, adventuretest::itemWithIcon(i)));
    BossStageDialog* dialog = open({boss(5, {mode})});
    ASSERT_NE(dialog, nullptr);
    auto* drops = dynamic_cast<cocos2d::ui::ScrollView*>(find(dialog, "boss-drops"));
    ASSERT_NE(drops, nullptr);
    EXPECT_TRUE(drops->isTouchEnabled());
    EXPECT_TRUE(drops->isBounceEnabled());
    // Wider than the 226 of the card with two drops, which is what makes scrolling necessary.
    EXPECT_FLOAT_EQ(drops->getInnerContainerSize().width, 269);
}

// The name is what remains after the last slash of either kind, less one known suffix.
TEST_F(BossDialog, RigNamesAreTheFileStem)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // The suffix ".pet.bin" is removed whole, or else ".bin", but not when nothing would be left.
    // So "/a/.pet.bin" loses just ".bin" and gives ".pet", and "/a/.bin" stays ".bin". A path that
    // ends in a slash gives an empty name, and "x.pet.bin.png" is kept because it ends in neither
    // suffix.
    for (const Case& c : {Case{"/assets/pets/52129.pet.bin", "52129"}, Case{"rigs\\boss.bin", "boss"},
                          Case{"boss", "boss"}, Case{"/a/.pet.bin", ".pet"}, Case{"/a/.bin", ".bin"},
                          Case{"/a/b/", ""}, Case{"x.pet.bin.png", "x.pet.bin.png"}}) {
        EXPECT_EQ(qarn::adventure::rigNameFromPath(c.path), c.name) << c.path;
    }
}

// A second dismiss must not report a second closing, yet presenting the dialog again makes it
// closable once more.
TEST_F(BossDialog, ClosesOnceAndOpensAgain)
{
    BossStageDialog* dialog = open({boss(5)});
    ASSERT_NE(dialog, nullptr);
    dialog->dismiss(true);
    dialog->dismiss(false);
    advance(0.3f);
    EXPECT_EQ(closes, 1);
    // The first dismiss was given true and the report is still false: the argument is not the flag
    // handed to the owner. That flag tells whether something changed, and nothing did here.
    EXPECT_FALSE(lastRefresh);
    EXPECT_FALSE(dialog->isVisible());
    // Shown again, it closes again.
    dialog->present([this](bool) { ++closes; });
    dialog->dismiss(false);
    advance(0.3f);
    // A total over both rounds: one closing from before and one since the dialog was presented
    // again.
    EXPECT_EQ(closes, 2);
}

// The second argument of refreshFromMap decides what happens when the map has locked its bosses:
// false leaves the dialog as it was, true closes it with a toast.
TEST_F(BossDialog, AMapThatNoLongerUnlocksTheBossesClosesOnlyWhenAskedToReport)
{
    BossStageDialog* dialog = open({boss(5)});
    ASSERT_NE(dialog, nullptr);
    qarn::network::AdventureMapDetail detail;
    detail.mapName = "Rừng mới";
    detail.bossStagesUnlocked = true;
    detail.bossStages = {boss(6), boss(7)};
    // While the bosses are open, the refresh replaces the name and the cards: the single boss 5
    // gives way to 6 and 7.
    dialog->refreshFromMap(detail, true);
    EXPECT_EQ(dialog->mapName(), "Rừng mới");
    EXPECT_EQ(dialog->cardsNode()->getChildrenCount(), 2u);
    detail.bossStagesUnlocked = false;
    // The locked answer is passed over without a report, and the two cards from the refresh before
    // it stay.
    dialog->refreshFromMap(detail, false);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(dialog->cardsNode()->getChildrenCount(), 2u);
    dialog->refreshFromMap(detail, true);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(toastText(), "Bản đồ tạm thời không khả dụng");
}

} // namespace
} // namespace adventuretest
