// The reset dialog's candidate selector: pages of eighteen with their dots, the pending mark and
// its name, the confirm that writes the tab's selection, and the empty tabs.
#include "RefreshTestFixture.h"

#include "localization/LocalizedText.h"

namespace inventorytest {
namespace {

namespace vi = qarn::localization::vi;
using qarn::localization::localVi;

// Counts the node itself and its whole subtree by exact name, so a mark drawn twice shows up as 2
// where a plain search would stop at the first.
int countNamed(cocos2d::Node* node, const std::string& name)
{
    int n = node->getName() == name ? 1 : 0;
    for (cocos2d::Node* child : node->getChildren())
        n += countNamed(child, name);
    return n;
}

// isVisible() reads the node's own flag and not its parents', so a mark that is switched on under
// a hidden parent is still counted.
int visibleMarks(cocos2d::Node* node)
{
    int n = node->getName() == "refresh-candidate-selected" && node->isVisible() ? 1 : 0;
    for (cocos2d::Node* child : node->getChildren())
        n += visibleMarks(child);
    return n;
}

TEST_F(RefreshDialogTest, PagesAndDotsFollowTheCandidateCount)
{
    struct Case {
        int pieces;
        size_t pages;
        int dots;
        int candidatesOnLastPage;
    };
    // Both sides of the page limit: 18 pieces fill one page, which needs no dots, while 19 make 18
    // + 1, so two pages with two dots and a single candidate on the last.
    for (const Case& c : {Case{18, 1, 0, 18}, Case{19, 2, 2, 1}}) {
        SCOPED_TRACE(c.pieces);
        ASSERT_NE(open(profileWith(c.pieces), RefreshDialog::Equipment, 0, 0), nullptr);
        tapOn(find(dialog->panel(), "refresh-choose"));
        ASSERT_NE(dialog->selector(), nullptr) << "a tap on the slot opens the selector";
        EXPECT_EQ(dialog->selector()->getLocalZOrder(), 300);
        ASSERT_EQ(dialog->selectorPages()->getItems().size(), c.pages);
        EXPECT_EQ(static_cast<int>(dialog->pageDots()->getChildrenCount()), c.dots);
        EXPECT_EQ(countNamed(dialog->pageDots(), "refresh-page-dot-current"), c.dots > 0 ? 1 : 0);
        cocos2d::Node* last = dialog->selectorPages()->getItems().back();
        int candidates = 0;
        // rfind with position 0 is a prefix test. Only direct children of the page are looked at,
        // so the mark inside a cell, whose name has the same prefix, does not add to the count.
        for (cocos2d::Node* child : last->getChildren())
            candidates += child->getName().rfind("refresh-candidate-", 0) == 0 ? 1 : 0;
        EXPECT_EQ(candidates, c.candidatesOnLastPage);
        EXPECT_EQ(static_cast<int>(last->getChildrenCount()), 18) << "empty slots fill the page";
        EXPECT_FALSE(dialog->selectorConfirm()->isEnabled());
        closeDialog();
    }
}

TEST_F(RefreshDialogTest, MarkNameAndConfirmWriteTheSelection)
{
    // Opening with a selected piece asks for its preview at once, hence one recorded call. Ids
    // start at 1 and candidate indexes at 0, so piece 20 is index 19, and 19 / 18 puts it on page
    // index 1.
    ASSERT_NE(open(profileWith(20), RefreshDialog::Equipment, 20, 1101), nullptr);
    ASSERT_EQ(previews.size(), 1u);
    dialog->openSelector();
    EXPECT_EQ(dialog->pendingIndex(), 19);
    EXPECT_EQ(dialog->selectorPages()->getCurrentPageIndex(), 1) << "the selected 20th is on page 2";
    EXPECT_EQ(text(dialog->selectorName()), "Mon 20");
    EXPECT_EQ(visibleMarks(dialog->selector()), 1);
    EXPECT_NE(find(find(dialog->selector(), "refresh-candidate-19"), "refresh-candidate-selected"), nullptr);

    // Tapping the marked one clears the mark; confirming then clears the selection.
    dialog->selectPending(19);
    EXPECT_EQ(dialog->pendingIndex(), -1);
    EXPECT_EQ(text(dialog->selectorName()), "");
    EXPECT_EQ(visibleMarks(dialog->selector()), 0);
    EXPECT_TRUE(dialog->selectorConfirm()->isEnabled());
    press(dialog->selectorConfirm());
    EXPECT_EQ(dialog->selector(), nullptr);
    EXPECT_EQ(dialog->selection(RefreshDialog::Equipment).id, 0);
    EXPECT_TRUE(showsEmptyPlus());
    // Confirming without a mark empties the slot and sends no request, so the count is still the
    // one from opening.
    EXPECT_EQ(previews.size(), 1u);

    // A real tap on a cell of the first page marks it; confirm previews it.
    dialog->openSelector();
    // Cell 2 is the third piece, with id 3 and the name "Mon 3".
    tapOn(find(dialog->selector(), "refresh-candidate-2"));
    EXPECT_EQ(dialog->pendingIndex(), 2);
    EXPECT_EQ(text(dialog->selectorName()), "Mon 3");
    dialog->selectPending(99);
    EXPECT_EQ(dialog->pendingIndex(), 2) << "an index past the end changes nothing";
    press(dialog->selectorConfirm());
    EXPECT_EQ(dialog->selection(RefreshDialog::Equipment).id, 3);
    // Has to stop the test on failure, because the next line reads previews[1].
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].id, 3);
    EXPECT_FALSE(showsEmptyPlus());
}

TEST_F(RefreshDialogTest, EmptyTabsSayWhatIsMissing)
{
    // No pieces of equipment are built, and the pets and the second bag, which holds the
    // treasures, are emptied, so each of the three tabs has nothing to offer.
    CharacterProfile profile = profileWith(0);
    profile.pets.clear();
    profile.inventories[1].items.clear();
    ASSERT_NE(open(profile, RefreshDialog::Pet, 0, 0), nullptr);
    const std::pair<int, const char*> cases[] = {{RefreshDialog::Pet, localVi[vi::kRefreshNoPets]},
                                                 {RefreshDialog::Equipment, localVi[vi::kRefreshNoEquipment]},
                                                 {RefreshDialog::Treasure, localVi[vi::kRefreshNoTreasures]}};
    for (const auto& [tab, message] : cases) {
        dialog->selectTab(tab);
        dialog->openSelector();
        ASSERT_NE(dialog->selector(), nullptr);
        EXPECT_EQ(text(find(dialog->selector(), "refresh-selector-empty")), message);
        EXPECT_EQ(dialog->selectorPages()->getItems().size(), 1u);
        EXPECT_EQ(dialog->selectorPages()->getItems().at(0)->getChildrenCount(), 19u) << "18 empty slots and the text";
        EXPECT_FALSE(dialog->selectorConfirm()->isEnabled());
        // activate() on a disabled menu item does not run its callback, so the selector has to be
        // still open afterwards.
        press(dialog->selectorConfirm());
        EXPECT_NE(dialog->selector(), nullptr) << "a disabled confirm does nothing";
        // A tab change closes the selector.
        dialog->selectTab((tab + 1) % 3);
        // The step to the next tab wraps round, so the tab always differs from the one just
        // tested. The following round then starts with no selector open.
        EXPECT_EQ(dialog->selector(), nullptr);
    }
}

} // namespace
} // namespace inventorytest
