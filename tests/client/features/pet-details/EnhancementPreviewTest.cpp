// The upgrade overlay on the stepped clock: the cast and the ways out of it, the result once per
// overlay, when it counts as complete, the close button, the name row and stat rows per mode,
// and the passive skill an ascension unlocked. Its pictures and animations come from the
// downloaded store, which a process opens once: the cases run in child processes that open the
// stand-in's store as a finished download (whole, or without the cast, title and close pictures).
#include "EnhancementFixture.h"

#include "2d/CCMenuItem.h"
#include "ui/KernalNumber.h"

namespace qarn::pet {
namespace {

using Mode = PetEnhancementPreview::Mode;
using network::CharacterPet;
using petgrowthtest::petAt;

using EnhancementPreview = petgrowthtest::EnhancementTest;

// Walks the overlay from cast to result to closing on a clock the tests advance by hand. Stage 0
// is the cast and stage 1 the result; a tap, skipCastAnimation or the cast's own end moves it on,
// and some modes start at stage 1. Counters in the fixture record source, completion and closing
// callbacks, and loops reset those they check again. The overlay can still be examined after it
// removes itself because the fixture holds a reference. The two tests at the end start the others
// in child processes and judge them by exit status and output.
TEST_F(EnhancementPreview, ATapDuringTheCastShowsTheResultOnce)
{
    for (Mode mode : {Mode::Star, Mode::Ascension}) {
        SCOPED_TRACE(int(mode));
        sourceCalls = 0;
        PetEnhancementPreview* overlay = show(petAt(1000, 2), petAt(1500, 3), mode);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(sourceCalls, 1);
        EXPECT_EQ(overlay->stage(), 0);
        ASSERT_NE(find(overlay, "pet-source"), nullptr);
        EXPECT_EQ(find(overlay, "pet-source")->getPosition(), cocos2d::Vec2(0, -185));
        EXPECT_NE(find(overlay, "pet-cast"), nullptr);
        EXPECT_NE(find(overlay, "pet-cast-sparkles-71129"), nullptr);
        tapScreen();
        EXPECT_EQ(overlay->stage(), 1);
        EXPECT_TRUE(overlay->resultBuilt());
        cocos2d::Node* title = find(overlay, "pet-result-title");
        ASSERT_NE(title, nullptr);
        tapScreen();
        overlay->skipCastAnimation();
        EXPECT_EQ(find(overlay, "pet-result-title"), title) << "the result is built once";
        overlay->removeFromParent();
    }
}

TEST_F(EnhancementPreview, TheCastsEndLeadsToTheResult)
{
    // No tap here: the overlay has to leave the cast by itself.
    PetEnhancementPreview* overlay = show(petAt(1000, 2), petAt(1500, 3), Mode::Star);
    ASSERT_NE(overlay, nullptr);
    auto* cast = dynamic_cast<animation::BinAnimationPlayer*>(find(overlay, "pet-cast"));
    ASSERT_NE(cast, nullptr);
    // The cast plays at 0.52 of its normal speed, so a clip of 1.3 s would take 2.5 s.
    const float castTime = cast->getDuration() / 0.52f;
    harness.advance(castTime - 0.1f);
    EXPECT_EQ(overlay->stage(), 0);
    // The rest of the cast, 0.18 s for the change to the result, and 0.1 s of slack.
    harness.advance(0.1f + 0.18f + 0.1f);
    EXPECT_EQ(overlay->stage(), 1);
    EXPECT_NE(find(overlay, "pet-result-title"), nullptr);
}

TEST_F(EnhancementPreview, BreakthroughAndTitleShowTheResultAtOnce)
{
    for (Mode mode : {Mode::Breakthrough, Mode::TitleAscension}) {
        SCOPED_TRACE(int(mode));
        PetEnhancementPreview* overlay = show(petAt(1000, 2), petAt(1500, 3), mode);
        ASSERT_NE(overlay, nullptr);
        // The counter starts at zero with each test and must not move for either mode, so it needs
        // no reset in the loop.
        EXPECT_EQ(sourceCalls, 0) << "no rig for these";
        // Neither a tap nor a skip came before; the single step made by show is enough.
        EXPECT_EQ(overlay->stage(), 1);
        EXPECT_TRUE(overlay->resultBuilt());
        EXPECT_EQ(find(overlay, "pet-cast"), nullptr);
        overlay->removeFromParent();
    }
}

TEST_F(EnhancementPreview, CompletesAfterTheMinimumAndTheTitleThenCloses)
{
    // The breakthrough title is shorter than the 0.96 s minimum, the title ascension's longer.
    const struct {
        Mode mode;
        bool titleLonger;
    } cases[] = {{Mode::Breakthrough, false}, {Mode::TitleAscension, true}};
    for (const auto& c : cases) {
        const Mode mode = c.mode;
        SCOPED_TRACE(int(mode));
        completions = 0;
        closings = 0;
        PetEnhancementPreview* overlay = show(petAt(1000, 2), petAt(1500, 3), mode);
        ASSERT_NE(overlay, nullptr);
        // The larger of 0.96 s and the title's length, so the checks below follow the asset
        // instead of a fixed time.
        const float done = completionTime(overlay);
        // Guards the table itself: if a title's length changed, the two rows might no longer cover
        // both the minimum and the longer title.
        EXPECT_EQ(done > 1.f, c.titleLonger) << done;
        auto* close = dynamic_cast<cocos2d::MenuItem*>(find(overlay, "pet-result-close"));
        ASSERT_NE(close, nullptr);
        harness.advance(done - 0.05f);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(close->isEnabled());
        // Tapped while still disabled, 0.05 s early; the tap must be lost, not remembered until
        // the button is enabled.
        tapNode(close);
        harness.advance(0.02f);
        EXPECT_EQ(closings, 0) << "the close button waits for the result";
        EXPECT_FALSE(overlay->closing());
        // The clock is now about 0.07 s past completion: 0.05 s short, then 0.02 and 0.1 added.
        harness.advance(0.1f);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(close->isEnabled());
        // Completion is reported once, however long the result stays open.
        harness.advance(1.5f);
        EXPECT_EQ(completions, 1);
        tapNode(close);
        EXPECT_EQ(overlay->getParent(), scene) << "it fades first";
        // Covers the fade; the closing callback and the removal are both expected by then.
        harness.advance(0.2f);
        EXPECT_EQ(overlay->getParent(), nullptr);
        EXPECT_EQ(closings, 1);
    }
}

TEST_F(EnhancementPreview, NeverCompletesOnceClosingStarted)
{
    PetEnhancementPreview* overlay = show(petAt(1000, 2), petAt(1500, 3), Mode::Breakthrough);
    ASSERT_NE(overlay, nullptr);
    // Well before the 0.96 s minimum, so completion is still pending when the overlay is closed.
    harness.advance(0.5f);
    overlay->close();
    // The repeated call must not bring a second closing callback.
    overlay->close();
    // Runs far past the moment at which the result would have completed; closing has to cancel
    // that.
    harness.advance(3.f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(overlay->getParent(), nullptr);
}

TEST_F(EnhancementPreview, TheNameRowCarriesEachModesLevel)
{
    // Stars start again in each group of five, so 6 shows one and 25 shows five. Beyond 25 the row
    // stays full: 31 shows five, not one. Negative levels read as 0, and zero stars leave no
    // suffix at all. Rows with neither stars nor a number belong to the title mode, which shows
    // the old and the new level.
    const struct {
        Mode mode;
        int32_t before, after;
        size_t stars; // Star: star sprites in the suffix
        const char* number; // the other modes: the number's text
    } cases[] = {
        {Mode::Star, 0, 0, 0, nullptr},           {Mode::Star, 4, 5, 5, nullptr},
        {Mode::Star, 5, 6, 1, nullptr},           {Mode::Star, 24, 25, 5, nullptr},
        {Mode::Star, 25, 31, 5, nullptr},         {Mode::Breakthrough, 2, 3, 0, "+3"},
        {Mode::Ascension, 9, 10, 0, "+10"},       {Mode::Breakthrough, -5, -2, 0, "+0"},
        {Mode::TitleAscension, 2, 3, 0, nullptr}, {Mode::TitleAscension, -2, -1, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " " + std::to_string(c.after));
        PetEnhancementPreview* overlay = show(petAt(1000, c.before), petAt(1500, c.after), c.mode);
        ASSERT_NE(overlay, nullptr);
        // Needed for the star and ascension rows, which would otherwise still be in the cast; the
        // other modes already show the result.
        overlay->skipCastAnimation();
        cocos2d::Node* suffix = find(overlay, "pet-result-suffix");
        EXPECT_EQ(labelText(overlay, "pet-result-name"), c.mode == Mode::TitleAscension ? "Cấp Tước" : "Griffin");
        if (c.mode == Mode::Star) {
            EXPECT_EQ(suffix != nullptr, c.stars > 0);
            if (suffix) {
                // Each star is a direct child of the suffix, so the child count is the star count.
                EXPECT_EQ(suffix->getChildrenCount(), c.stars);
            }
        } else if (c.number) {
            auto* number = dynamic_cast<ui::KernalNumber*>(suffix);
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->text(), c.number);
        } else {
            auto* from = dynamic_cast<ui::KernalNumber*>(find(overlay, "pet-result-title-before"));
            auto* to = dynamic_cast<ui::KernalNumber*>(find(overlay, "pet-result-title-after"));
            ASSERT_TRUE(from && to);
            // Both ends are clamped separately, so -2 to -1 shows 0 and 0.
            EXPECT_EQ(from->text(), std::to_string(std::max(0, c.before)));
            EXPECT_EQ(to->text(), std::to_string(std::max(0, c.after)));
            EXPECT_LT(from->getPositionX(), to->getPositionX());
        }
        // The name and its suffix sit centred together.
        cocos2d::Node* name = find(overlay, "pet-result-name");
        // Positions are the nodes' centres, so half a width leads to each outer edge. A centred
        // row has opposite edges, such as -60 and 60, whose sum is 0. Without a suffix the name
        // alone has to be centred.
        const float left = name->getPositionX() - name->getContentSize().width / 2;
        const float right = suffix ? suffix->getPositionX() + suffix->getContentSize().width / 2
                                   : name->getPositionX() + name->getContentSize().width / 2;
        EXPECT_NEAR(left + right, 0.f, 0.5f);
        overlay->removeFromParent();
    }
    CharacterPet unnamed = petAt(1500, 3);
    // With no English name the row falls back to the pet's ordinary name, taken from the upgraded
    // pet.
    unnamed.nameEnglish.clear();
    PetEnhancementPreview* overlay = show(petAt(1000, 2), unnamed, Mode::Breakthrough);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(labelText(overlay, "pet-result-name"), "T.linh Gale");
}

TEST_F(EnhancementPreview, StatRowsCountUpAndBreakthroughLeavesUnchangedOnes)
{
    // Between level 2 and 3 hp, physical defense and speed move; attack and magic defense stay.
    for (Mode mode : {Mode::Breakthrough, Mode::Star}) {
        SCOPED_TRACE(int(mode));
        PetEnhancementPreview* overlay = show(petAt(1000, 2), petAt(1500, 3), mode);
        ASSERT_NE(overlay, nullptr);
        overlay->skipCastAnimation();
        // Same order as the rows: hp, attack, physical defense, magic defense, speed.
        const bool moves[] = {true, false, true, false, true};
        for (int i = 0; i < 5; ++i) {
            auto* value = find(overlay, "pet-result-stat-" + std::to_string(i));
            ASSERT_NE(value, nullptr);
            // A running action marks a row that counts up. Breakthrough leaves equal values still,
            // while the star mode animates all five rows, even those that end where they began.
            EXPECT_EQ(value->getNumberOfRunningActions() > 0, moves[i] || mode != Mode::Breakthrough) << i;
        }
        // The label opens on the old value, 15820 + 2, because the count has not begun yet.
        EXPECT_EQ(labelText(overlay, "pet-result-stat-0"), "15.822");
        // Long enough for the delay and the whole count.
        harness.advance(1.f);
        EXPECT_EQ(labelText(overlay, "pet-result-stat-0"), "15.823");
        // 904 + 10 * 3 for level 3.
        EXPECT_EQ(labelText(overlay, "pet-result-stat-2"), "934");
        EXPECT_EQ(labelText(overlay, "pet-result-stat-1"), "2.310");
        auto* power = dynamic_cast<ui::KernalNumber*>(find(overlay, "pet-result-power"));
        ASSERT_NE(power, nullptr);
        // The power is drawn without grouping dots, unlike the stats.
        EXPECT_EQ(power->text(), "1500");
        overlay->removeFromParent();
    }
    // Ascension compares the talent column and the ascension power bonus.
    PetEnhancementPreview* overlay = show(petAt(1000, 2), petAt(1500, 3), Mode::Ascension);
    ASSERT_NE(overlay, nullptr);
    overlay->skipCastAnimation();
    // The old talent is 12.5 + 2; one second later it has become 12.5 + 3.
    EXPECT_EQ(labelText(overlay, "pet-result-talent-0"), "14,5");
    harness.advance(1.f);
    EXPECT_EQ(labelText(overlay, "pet-result-talent-0"), "15,5");
    // This talent does not change and is 8.25, shown rounded to one decimal.
    EXPECT_EQ(labelText(overlay, "pet-result-talent-1"), "8,3");
    // The last ascension stat, 1000 * 3, and not the pet's total power of 1500.
    EXPECT_EQ(dynamic_cast<ui::KernalNumber*>(find(overlay, "pet-result-power"))->text(), "3000");
}

TEST_F(EnhancementPreview, ShowsTheFirstNewlyUnlockedPassiveSkill)
{
    const auto skill = [](int32_t id, int32_t category, const char* name) {
        network::CharacterPetSkill s;
        s.skillId = id;
        s.categoryId = category;
        s.rank = "S";
        s.name = name;
        return s;
    };
    CharacterPet before = petAt(1000, 2);
    // Skill 3001 was there before the upgrade, so it must never be announced as new.
    before.info.passiveSkillIds = {3001};
    // A skill is shown if it is newly in the passive list and has details of category 4. With two
    // new ones the order of the details decides: 3004 is described first and wins over 3003,
    // although the id list has them the other way round. Skill 2005 is new but of category 1, and
    // in the last row 3003 has details without being unlocked.
    const struct {
        std::vector<int32_t> passives;
        std::vector<network::CharacterPetSkill> details;
        const char* shown;
    } cases[] = {
        {{3001, 3003}, {skill(3001, 4, "Cũ"), skill(3003, 4, "Gió Lốc")}, "Gió Lốc"},
        {{3001, 3003, 3004}, {skill(3004, 4, "Sấm"), skill(3003, 4, "Gió Lốc")}, "Sấm"},
        {{3001}, {skill(3001, 4, "Cũ")}, nullptr},
        {{3001, 2005}, {skill(2005, 1, "Đòn Thường")}, nullptr},
        {{3001}, {skill(3003, 4, "Không Mở")}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown ? c.shown : "none");
        completions = 0;
        CharacterPet after = petAt(1500, 3);
        after.info.passiveSkillIds = c.passives;
        after.skillDetails = c.details;
        PetEnhancementPreview* overlay = show(before, after, Mode::Ascension);
        ASSERT_NE(overlay, nullptr);
        overlay->skipCastAnimation();
        // Nothing to announce means no skill nodes at all, so the flash timing below does not
        // apply.
        if (!c.shown) {
            EXPECT_EQ(find(overlay, "pet-result-skill-name"), nullptr);
            overlay->removeFromParent();
            continue;
        }
        EXPECT_EQ(labelText(overlay, "pet-result-skill-name"), c.shown);
        auto* flash = dynamic_cast<animation::BinAnimationPlayer*>(find(overlay, "pet-result-skill-flash"));
        ASSERT_NE(flash, nullptr);
        // The name is in the tree from the start but fully transparent while the flash begins.
        EXPECT_EQ(find(overlay, "pet-result-skill-name")->getOpacity(), 0);
        // Complete only after the flash (at speed 0.46) and its 0.52 s tail.
        const float done = std::max(completionTime(overlay), flash->getDuration() / 0.46f + 0.52f);
        harness.advance(done - 0.05f);
        EXPECT_EQ(completions, 0);
        // Goes from 0.05 s before the expected end to 0.1 s after it.
        harness.advance(0.15f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(flash->isVisible());
        overlay->removeFromParent();
    }
}

// Without the cast the result follows after a fixed time; without the title animation its text
// stands in; without the close picture a text button closes the result.
using EnhancementPreviewWithout = petgrowthtest::EnhancementTest;

TEST_F(EnhancementPreviewWithout, CastTitleAndClosePicture)
{
    // The variable is set only when assets were left out. With a whole store the cast would exist
    // and the checks below would not hold, so the case skips.
    if (!std::getenv(petgrowthtest::kMissingVariable))
        GTEST_SKIP() << "run by EnhancementFromTheDownload.FallsBackWithoutItsAssets";
    // With no clip to give a length, each mode has a fixed wait before the result.
    const struct {
        Mode mode;
        float wait;
        const char* title;
    } cases[] = {{Mode::Star, 1.75f, "Nâng sao thành công"}, {Mode::Ascension, 2.35f, "Thăng tầng thành công"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        closings = 0;
        PetEnhancementPreview* overlay = show(petAt(1000, 2), petAt(1500, 3), c.mode);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(find(overlay, "pet-cast"), nullptr);
        harness.advance(c.wait - 0.05f);
        EXPECT_EQ(overlay->stage(), 0);
        // Passes the wait by 0.05 s, so the change is pinned to within a tenth of a second.
        harness.advance(0.1f);
        EXPECT_EQ(overlay->stage(), 1);
        EXPECT_EQ(labelText(overlay, "pet-result-title-text"), c.title);
        // The type tells the fallback apart: it keeps the picture button's node name but is a
        // label item.
        auto* close = dynamic_cast<cocos2d::MenuItemLabel*>(find(overlay, "pet-result-close"));
        ASSERT_NE(close, nullptr) << "a text button in place of the picture";
        auto* caption = dynamic_cast<cocos2d::Label*>(close->getLabel());
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), "Đóng");
        // Without a title animation only the 0.96 s minimum counts, so the button is enabled by
        // now and the tap is accepted.
        harness.advance(1.f);
        tapNode(close);
        harness.advance(0.2f);
        EXPECT_EQ(closings, 1);
        EXPECT_EQ(overlay->getParent(), nullptr);
    }
}

TEST(EnhancementFromTheDownload, RunsTheOverlayCases)
{
    // An empty list keeps the store whole and leaves the missing-assets variable unset. The dot in
    // the filter is literal, so "EnhancementPreview.*" does not take in the
    // EnhancementPreviewWithout case.
    const qarn::test::ChildRun child = petgrowthtest::runWithDownload("EnhancementPreview.*:EnhancementScreens.*", {});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ]"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("FAILED"), std::string::npos) << child.output;
    // Skipped cases also end with status 0, so success alone would not show that the overlay was
    // exercised.
    EXPECT_FALSE(child.skipped) << child.output;
}

TEST(EnhancementFromTheDownload, FallsBackWithoutItsAssets)
{
    // Each path has to be found and removed from the store; otherwise runWithDownload reports a
    // failure, and the fallbacks are not tested against assets that are still there.
    const qarn::test::ChildRun child =
        petgrowthtest::runWithDownload("EnhancementPreviewWithout.*",
                                       {"/assets/ani/71105.bin", "/assets/ani/71113.bin", "/assets/ani/71141.bin",
                                        "/assets/ani/71143.bin", "/assets/imgs/img1356.bin"});
    EXPECT_EQ(child.status, 0) << child.output;
    // Asks for the count as well, because a filter that matches nothing also ends with status 0
    // and a passed line, but with 0 tests.
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_FALSE(child.skipped) << child.output;
}

} // namespace
} // namespace qarn::pet
