// The formation editor without a server: slots and their locks, the profile's lists and flags,
// placing and removing pets, the power shown, and the roster's pages, dots and rank frames.
#include "FormationFixture.h"

#include "animation/BinAnimationPlayer.h"
#include "features/pet-details/PetFormationSummary.h"
#include "ui/KernalNumber.h"

namespace qarn::petformation {
namespace {

using petdetailstest::handbookPet;
using petdetailstest::ownedPet;

class FormationEditor : public petdetailstest::FormationTest {};

// A slot opens at its level, not one above: 25 is exactly the last battle limit and 120 the last
// support limit, and both rows expect every slot of that list open.
TEST_F(FormationEditor, SlotsOpenByCharacterLevel)
{
    struct Case {
        int level;
        std::vector<std::string> battle; // empty: open
        std::vector<std::string> support;
    };
    const std::vector<std::string> closedSupport = {"Cấp 50 mở", "Cấp 70 mở", "Cấp 90 mở", "Cấp 110 mở",
                                                    "Cấp 120 mở"};
    const Case cases[] = {
        {1, {"", "Cấp 3 mở", "Cấp 8 mở", "Cấp 20 mở", "Cấp 25 mở"}, closedSupport},
        {25, {"", "", "", "", ""}, closedSupport},
        {120, {"", "", "", "", ""}, {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(open(profileWithPets(2, c.level)), nullptr);
        for (int i = 0; i < 5; ++i) {
            // The first argument picks the list: false for battle, true for support.
            EXPECT_EQ(unlockText(false, i), c.battle[i]) << "level " << c.level << " battle " << i;
            EXPECT_EQ(unlockText(true, i), c.support[i]) << "level " << c.level << " support " << i;
        }
        // Each case opens its own editor, so the previous one has to be closed first.
        closeEditor();
    }
}

TEST_F(FormationEditor, ProfileListsAndFlagsFillTheSlots)
{
    // Level 120 opens all ten slots, so no lock hides what the lists and flags do.
    network::CharacterProfile profile = profileWithPets(6, 120);
    profile.formation.battlePetIds = {-3, 0, 2, 4, 5, 6}; // a sixth entry is dropped
    profile.formation.supportPetIds = {0, 77};
    profile.pets[0].isActive = true; // pet 1: not in the list, fills the first 0
    profile.pets[2].isSupport = true; // pet 3
    profile.pets[1].isActive = true; // pet 2: already listed
    ASSERT_NE(open(profile), nullptr);
    // The list is cut to five before anything else shows: 6 is gone. Pet 1 takes the 0 at index 1,
    // since -3 does not count as free. Pet 2 is flagged too but already listed, so it is not added
    // again.
    EXPECT_EQ(editor->battleSlots(), (std::vector<int64_t>{-3, 1, 2, 4, 5}));
    // Pet 3 takes the leading 0, the unknown 77 keeps its place, and the short list is padded with
    // 0 to five.
    EXPECT_EQ(editor->supportSlots(), (std::vector<int64_t>{3, 77, 0, 0, 0}));
    // Filling slots from the flags happens while loading and is part of the starting state, so it
    // must not count as an edit.
    EXPECT_FALSE(editor->hasChanges());
    // The compact form drops the -3 and keeps the order of the rest.
    EXPECT_EQ(compactIds(editor->battleSlots()), (std::vector<int64_t>{1, 2, 4, 5}));
    // Id 77 names no pet: an empty open slot is drawn (its number badge) and no card.
    EXPECT_EQ(find(slot(true, 1), "collection-slot"), nullptr);
    EXPECT_NE(find(slot(false, 1), "collection-slot"), nullptr);
    // Removing a slot that holds no pet does nothing; one that does empties it.
    editor->clearSlot(false, 0);
    EXPECT_EQ(editor->battleSlots()[0], -3);
    tapNode(slot(false, 1));
    EXPECT_EQ(editor->battleSlots()[1], 0);
    // Only the tap clicks; the direct clearSlot call above adds none.
    EXPECT_EQ(clicks(), 1u);
    EXPECT_TRUE(editor->hasChanges());
}

TEST_F(FormationEditor, PlacingAPet)
{
    // Two pets of one template (1 and 2), and pets 3..7 of others.
    network::CharacterProfile profile = profileWithPets(7, 1);
    // Pet 2 gets the template of pet 1 under its own id, which separates "same pet" from "same
    // template".
    profile.pets[1] = ownedPet(2, handbookPet("B", 0, 0));
    struct Case {
        const char* what;
        int level;
        std::vector<int64_t> battle;
        int64_t pick;
        std::vector<int64_t> battleAfter;
        std::vector<int64_t> supportAfter;
        const char* toast;
    };
    // Level 3 opens two battle slots, level 1 only one, level 50 all five and the first support
    // slot. The template rule holds within one list: pet 2 is refused beside pet 1 in battle, but
    // with battle full it goes to support. Picking a placed or unowned pet changes nothing and
    // says nothing.
    const Case cases[] = {
        {"first open slot", 3, {0, 0}, 3, {3, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, ""},
        {"no open slot", 1, {3}, 4, {3, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "Không còn vị trí đội hình đã mở."},
        {"same template in battle", 3, {1}, 2, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
         "Không thể chọn T.linh trùng nhau trong cùng một đội hình."},
        {"same template in support", 50, {1, 3, 4, 5, 6}, 2, {1, 3, 4, 5, 6}, {2, 0, 0, 0, 0}, ""},
        {"already placed", 3, {3}, 3, {3, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, ""},
        {"not owned", 3, {}, 99, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        profile.level = c.level;
        profile.formation.battlePetIds = c.battle;
        ASSERT_NE(open(profile), nullptr);
        editor->selectPet(c.pick);
        EXPECT_EQ(editor->battleSlots(), c.battleAfter) << c.what;
        EXPECT_EQ(editor->supportSlots(), c.supportAfter) << c.what;
        // An empty string in the table stands for no toast, which is a default ShownToast.
        const qarn::test::ShownToast expected =
            *c.toast ? qarn::test::ShownToast{c.toast, 0, 2.6f, 0.f} : qarn::test::ShownToast{};
        EXPECT_EQ(shownToast(), expected) << c.what;
        closeEditor();
    }
}

TEST_F(FormationEditor, ATappedCardTakesTheSlotAndShowsItsMarker)
{
    ASSERT_NE(open(profileWithPets(3, 3)), nullptr);
    // Reads the ids afresh on each call, so the order before and after the tap can be compared.
    const auto order = [this] {
        std::vector<int64_t> ids;
        for (const network::CharacterPet* pet : editor->roster())
            ids.push_back(pet->id);
        return ids;
    };
    const std::vector<int64_t> before = order();
    tapNode(card(2));
    EXPECT_EQ(editor->battleSlots()[0], 2);
    EXPECT_NE(find(card(2), "pet-formation-battle-mark"), nullptr);
    // The untouched card is checked too, so a marker drawn on every card would fail.
    EXPECT_EQ(find(card(1), "pet-formation-battle-mark"), nullptr);
    EXPECT_NE(find(slot(false, 0), "collection-slot"), nullptr);
    // The roster order follows the profile's flags, not the working slots.
    EXPECT_EQ(order(), before);
}

TEST_F(FormationEditor, RemovingAndPlacingAgainIsNoChange)
{
    network::CharacterProfile profile = profileWithPets(3, 3);
    profile.formation.battlePetIds = {1, 2};
    ASSERT_NE(open(profile), nullptr);
    editor->clearSlot(false, 0);
    EXPECT_TRUE(editor->hasChanges());
    // The pet goes back into the first free slot, so {0, 2} becomes {1, 2} again. hasChanges()
    // therefore compares with the starting lists and is not a flag that stays set.
    editor->selectPet(1);
    EXPECT_FALSE(editor->hasChanges());
    // The same pets in another order are a change.
    editor->clearSlot(false, 0);
    editor->clearSlot(false, 1);
    // With both slots empty the order of picking decides the places: 2 goes to slot 0 and 1 to
    // slot 1.
    editor->selectPet(2);
    editor->selectPet(1);
    EXPECT_EQ(editor->battleSlots(), (std::vector<int64_t>{2, 1, 0, 0, 0}));
    EXPECT_TRUE(editor->hasChanges());
    // Closing without a server: a change is not dropped silently, the close waits for the save.
    editor->dismiss();
    // No reply comes in this test, so the editor stays in the saving state.
    EXPECT_TRUE(editor->isSaving());
}

TEST_F(FormationEditor, ThePowerShown)
{
    const auto shown = [this] { return dynamic_cast<ui::KernalNumber*>(editor->powerValue())->text(); };
    network::CharacterProfile profile = profileWithPets(2, 3);
    // A negative value from the profile is shown as 0.
    profile.power = -5;
    ASSERT_NE(open(profile), nullptr);
    EXPECT_EQ(shown(), "0") << "unchanged: the profile's power, never negative";
    editor->selectPet(2);
    // Once the slots differ from the profile, the number is calculated from the working slots. The
    // test runs the same calculation on the editor's own state, so it needs no fixed figure.
    const FormationSummary summary = calculateFormationSummary(editor->profile(), editor->battleSlots(),
                                                               editor->supportSlots());
    EXPECT_GT(summary.formationPower, 0);
    EXPECT_EQ(shown(), std::to_string(summary.formationPower));
    for (cocos2d::Label* label : editor->statLabels())
        EXPECT_EQ(label->getString(), "+0");

    struct Case {
        size_t length;
        float width;
        float scale;
    };
    // Up to 7 digits the scale is 1, even at width 400. Beyond that the smaller of 7 / length and
    // 150 / width applies: 8 digits at width 100 give 7/8, at width 300 they give 150 / 300 = 0.5.
    // A width of 0 is left out, so 10 digits give 0.7.
    const Case cases[] = {{7, 400, 1}, {8, 100, 7.f / 8}, {8, 300, 0.5f}, {10, 0, 0.7f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PetFormationDialog::formationPowerScale(c.length, c.width), c.scale) << c.length;
    // A long power on screen is shrunk.
    profile.power = 123456789012;
    // A new profile resets the working slots, so the profile's own power is shown again.
    editor->setProfile(profile);
    EXPECT_EQ(shown(), "123456789012");
    // Both limits hold on the real label: 7/12 for twelve digits and 150 for the drawn width. The
    // small margins absorb float rounding.
    EXPECT_LE(editor->powerValue()->getScale(), 7.f / 12 + 1e-6f);
    EXPECT_LE(editor->powerValue()->getContentSize().width * editor->powerValue()->getScale(), 150.01f);
}

TEST_F(FormationEditor, RosterPagesAndDots)
{
    struct Case {
        int pets;
        size_t pages;
    };
    // A page takes 18 cards: 18 pets still fit on one, the 19th opens a second.
    for (const Case& c : {Case{18, 1}, Case{19, 2}}) {
        ASSERT_NE(open(profileWithPets(c.pets, 3)), nullptr);
        EXPECT_EQ(editor->pageView()->getItems().size(), c.pages) << c.pets;
        EXPECT_EQ(editor->pageDots()->getChildrenCount(), c.pages) << c.pets;
        closeEditor();
    }
    ASSERT_NE(open(profileWithPets(37, 3)), nullptr);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        cocos2d::Node* dot = find(editor->pageDots(), "pet-formation-page-dot-" + std::to_string(i));
        ASSERT_NE(dot, nullptr);
        xs.push_back(dot->getPosition().x + 520);
        EXPECT_FLOAT_EQ(dot->getPosition().y, -305);
    }
    // Three dots 31 apart around 545. The 520 added above is a fixed offset, so their own x values
    // are -6, 25 and 56.
    EXPECT_EQ(xs, (std::vector<float>{514, 545, 576}));
    // The 19th pet is the first card of the second page, in the top-left cell.
    cocos2d::Node* first = card(editor->roster().at(18)->id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), editor->pageView()->getItems().at(1));
    EXPECT_EQ(first->getPosition(), cocos2d::Vec2(75, 306));
}

TEST_F(FormationEditor, OnlyTheCurrentPageAndItsNeighboursHoldCards)
{
    // 90 pets make five full pages, so every page that is filled holds exactly 18 cards.
    ASSERT_NE(open(profileWithPets(18 * 5, 3)), nullptr);
    EXPECT_EQ(filledPages(), (std::vector<int>{0, 1}));
    editor->selectPage(4); // far: a jump
    EXPECT_EQ(editor->pageView()->getCurrentPageIndex(), 4);
    // Page 4 is the last and has one neighbour. Pages 0 and 1 were emptied by the jump, so the
    // number of cards does not grow with the pages visited.
    EXPECT_EQ(filledPages(), (std::vector<int>{3, 4}));
    // Two filled pages of 18. The frames of emptied pages must leave this list, or it would point
    // to cards that are gone.
    EXPECT_EQ(editor->rosterFrames().size(), 36u);
    editor->selectPage(3); // a neighbour: scrolled over 0.18 s
    // The target page is set when the scroll starts; the view's index and the filled pages are
    // checked after it ends.
    EXPECT_EQ(editor->page(), 3);
    harness.advance(0.3f);
    EXPECT_EQ(editor->pageView()->getCurrentPageIndex(), 3);
    EXPECT_EQ(filledPages(), (std::vector<int>{2, 3, 4}));
    for (const auto& frame : editor->rosterFrames())
        EXPECT_LE(std::abs(frame.rosterPage - 3), 1);
    // At rest only the current page is shown.
    auto& pages = editor->pageView()->getItems();
    // Pages 2 and 4 still hold their cards here, but are hidden.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pages.at(i)->isVisible(), i == 3) << i;
    // Tab 3 has a quarter of them and returns to page 0.
    editor->selectFilter(3);
    // The filter was changed on page 3, which the shorter roster may not have, so paging starts
    // over.
    EXPECT_EQ(editor->page(), 0);
    for (const network::CharacterPet* pet : editor->roster())
        EXPECT_EQ(pet->classId, 3);
}

TEST_F(FormationEditor, RankFramesRunOnlyOnTheShownPage)
{
    network::CharacterProfile profile;
    profile.level = 3;
    // Twenty pets of the animated rank: 18 on the first page and 2 on the second.
    for (int i = 1; i <= 20; ++i)
        profile.pets.push_back(ownedPet(i, handbookPet("SSS", 0, i - 1)));
    ASSERT_NE(open(profile), nullptr);
    const auto running = [this](int page) {
        int count = 0;
        for (const auto& frame : editor->rosterFrames()) {
            auto* player = dynamic_cast<animation::BinAnimationPlayer*>(frame.rankEffect);
            // Counts players that exist and are not paused. A frame whose effect is missing or of
            // another type is left out.
            if (frame.rosterPage == page && player && !player->isPaused())
                ++count;
        }
        return count;
    };
    EXPECT_EQ(running(0), 18);
    // Page 1 already holds its two cards as a neighbour, but their effects are paused until it
    // comes into view.
    EXPECT_EQ(running(1), 0);
    editor->selectPage(1);
    EXPECT_EQ(running(1), 2) << "the neighbour animates while the scroll runs";
    harness.advance(0.3f);
    // Page 0 keeps its cards after the scroll, so its 18 effects have to be paused, not just
    // removed with the page.
    EXPECT_EQ(running(0), 0);
    EXPECT_EQ(running(1), 2);
}

TEST_F(FormationEditor, AClassWithoutPets)
{
    network::CharacterProfile profile = profileWithPets(4, 3);
    // All four pets are put into class 1, so the filter for class 2 finds none although the
    // profile has pets.
    for (auto& pet : profile.pets)
        pet.classId = 1;
    ASSERT_NE(open(profile), nullptr);
    editor->selectFilter(2);
    EXPECT_TRUE(editor->roster().empty());
    // An empty roster still gets one page and one dot, which gives the message a page to stand on.
    EXPECT_EQ(editor->pageView()->getItems().size(), 1u);
    EXPECT_EQ(editor->pageDots()->getChildrenCount(), 1u);
    auto* label = dynamic_cast<cocos2d::Label*>(find(editor->pageView(), "pet-formation-empty-class"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Chưa có T.linh thuộc hệ này.");
}

} // namespace
} // namespace qarn::petformation
