// The handbook browser: tabs and their order, pages, cards and what marks a collected pet, taps
// against swipes, the page dots, profiles, and opening and closing with the collect hand-over.
#include "PetDetailsFixture.h"

#include "CascadeCheck.h"

#include "2d/CCSprite.h"
#include "features/pet-details/PetHandbookDialog.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/UIPageView.h"

namespace qarn::pet {
namespace {

// The browser is created hidden and stays a child of the scene, as a host would keep it. Tests
// about order, tabs and cards read it without showing it; those about taps, previews and closing
// call present() first. What the callbacks report is collected in events, so a test can check the
// order as well as the number of calls.
class HandbookBrowser : public petdetailstest::PetDetailsTest {
protected:
    // Three pets count as collected by two routes: 11102 and 52434 stand in petCollections, while
    // 52433 is only among the character's pets.
    void SetUp() override
    {
        PetDetailsTest::SetUp();
        profile.id = 9;
        profile.accountId = 0; // no request reaches a server from these tests
        profile.petCollections = {11102, 52434};
        network::CharacterPet owned;
        owned.petTemplateId = 52433;
        profile.pets.push_back(owned);
        browser = PetHandbookDialog::create(profile);
        ASSERT_NE(browser, nullptr);
        browser->setVisible(false);
        scene->addChild(browser, 115);
    }

    // Shows the browser and lets 0.3 s pass before the test goes on. It can be called again after
    // a close, and each close it hears of adds one "closed" to events.
    void present()
    {
        browser->present([this] { events.push_back("closed"); });
        harness.advance(0.3f);
    }

    // The template ids of the selected tab across all its pages, in the order the cards are laid
    // out.
    std::vector<int32_t> order() const
    {
        std::vector<int32_t> ids;
        for (const PetHandbookEntry* entry : browser->visibleEntries())
            ids.push_back(entry->templateId);
        return ids;
    }

    cocos2d::Node* card(int32_t templateId) { return find(browser, "handbook-card-" + std::to_string(templateId)); }

    network::CharacterProfile profile;
    PetHandbookDialog* browser = nullptr;
    std::vector<std::string> events;
};

// A page holds 18 cards, so 142 pets fill seven pages with 126 and leave 16 for the eighth.
TEST_F(HandbookBrowser, AllPetsByRankThenTemplateIdDescending)
{
    const std::vector<int32_t> ids = order();
    ASSERT_EQ(ids.size(), 142u);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 3), (std::vector<int32_t>{52435, 52434, 52433}));
    EXPECT_EQ(std::vector<int32_t>(ids.end() - 3, ids.end()), (std::vector<int32_t>{11201, 11103, 11102}));
    EXPECT_EQ(browser->pageCount(), 8);
    EXPECT_EQ(browser->pageView()->getItems().size(), 8u);
    EXPECT_EQ(browser->pageView()->getItems().at(7)->getChildrenCount(), 16u) << "the last page holds 16";
}

TEST_F(HandbookBrowser, ElementTabs)
{
    // The four tabs share out the 142 pets: 35 + 36 + 37 + 34. Their sizes lie around the page
    // limit: 36 cards fill two pages exactly, and 37 need a third.
    const struct {
        int tab;
        size_t cards;
        int pages;
    } rows[] = {{1, 35, 2}, {2, 36, 2}, {3, 37, 3}, {4, 34, 2}};
    for (const auto& row : rows) {
        // Leaving the first page beforehand makes the return to page 0 visible when the tab
        // changes.
        browser->selectPage(1);
        browser->selectTab(row.tab);
        EXPECT_EQ(browser->selectedTab(), row.tab);
        EXPECT_EQ(browser->currentPage(), 0) << "a tab opens on its first page";
        EXPECT_EQ(browser->visibleEntries().size(), row.cards) << row.tab;
        EXPECT_EQ(browser->pageCount(), row.pages) << row.tab;
        for (const PetHandbookEntry* entry : browser->visibleEntries())
            EXPECT_EQ(entry->element, row.tab);
    }
    // Tabs outside the range are ignored, so tab 4 with its 34 pets stays as the loop left it.
    browser->selectTab(5);
    browser->selectTab(-1);
    EXPECT_EQ(browser->selectedTab(), 4);
    EXPECT_EQ(browser->visibleEntries().size(), 34u);
}

// A page is two blocks of three by three, filled row by row, the left one first. Columns lie 129
// apart and rows 145. Card 13 is the fifth of the right block, so second column and second row: x
// = 88 + 129 = 217, y = 160 - 145 = 15.
TEST_F(HandbookBrowser, CardsFillALeftThenARightBlock)
{
    const struct {
        int d;
        float x, y;
    } rows[] = {{0, -346, 160}, {2, -88, 160}, {3, -346, 15},  {8, -88, -130},
                {9, 88, 160},   {13, 217, 15}, {17, 346, -130}};
    for (const auto& row : rows) {
        EXPECT_EQ(PetHandbookDialog::cardOffset(row.d), cocos2d::Vec2(row.x, row.y)) << row.d;
    }
    // The tenth pet of the tab stands first in the right block of the first page.
    const int32_t tenth = browser->visibleEntries().at(9)->templateId;
    cocos2d::Node* node = card(tenth);
    ASSERT_NE(node, nullptr);
    // Offsets count from the page's middle at (410, 220), so index 9 with offset (88, 160) stands
    // at (498, 380).
    EXPECT_EQ(node->getPosition(), cocos2d::Vec2(410 + 88, 220 + 160));
    EXPECT_EQ(node->getParent(), browser->pageView()->getItems().at(0));
}

TEST_F(HandbookBrowser, CollectedPetsAreInFullColour)
{
    const auto slotOf = [this](int32_t id) {
        return dynamic_cast<ui::CollectionSlotVisual*>(card(id)->getChildByName("collection-slot"));
    };
    // The ids of both routes are merged and sorted, and 52433 shows that owning the pet is enough.
    EXPECT_EQ(browser->ownedTemplateIds(), (std::vector<int32_t>{11102, 52433, 52434}));
    for (int32_t id : {52434, 52433}) {
        ASSERT_NE(slotOf(id), nullptr);
        ASSERT_NE(slotOf(id)->icon(), nullptr);
        EXPECT_EQ(slotOf(id)->icon()->getColor(), cocos2d::Color3B::WHITE) << id;
    }
    // 52435 is neither collected nor owned: its icon is tinted grey and its frame drawn at opacity
    // 155.
    ui::CollectionSlotVisual* dimmed = slotOf(52435);
    ASSERT_NE(dimmed, nullptr);
    ASSERT_NE(dimmed->icon(), nullptr);
    EXPECT_EQ(dimmed->icon()->getColor(), cocos2d::Color3B(115, 115, 115));
    auto* frame = dimmed->getChildByName("slot-rank-frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getOpacity(), 155);
}

// A tab's pages and cards, built under a tinted, half-clear page view, show the tint and fade that
// cascading gives them, and the pages still cascade what comes later.
TEST_F(HandbookBrowser, PagesAndCardsTakeTheTintAndFadeOfThePageView)
{
    cocos2d::ui::PageView* pages = browser->pageView();
    ASSERT_NE(pages, nullptr);
    // The tint is set before the tabs change, so the pages built afterwards have to take it from
    // their parents.
    pages->setColor(cocos2d::Color3B(200, 150, 100));
    pages->setOpacity(128);
    // Tab 0 is selected from the start, so tab 1 goes first and makes the return to 0 a real
    // change.
    for (int tab : {1, 0}) {
        SCOPED_TRACE(tab);
        browser->selectTab(tab);
        ASSERT_FALSE(pages->getItems().empty());
        EXPECT_TRUE(pages->getInnerContainer()->isCascadeColorEnabled());
        EXPECT_TRUE(pages->getInnerContainer()->isCascadeOpacityEnabled());
        for (const cocos2d::Node* page : pages->getItems()) {
            EXPECT_TRUE(page->isCascadeColorEnabled());
            EXPECT_TRUE(page->isCascadeOpacityEnabled());
        }
        test::expectCascaded(pages);
        // A card took the tint and fade through the container and its page.
        const cocos2d::Node* first = pages->getItems().front()->getChildren().front();
        EXPECT_EQ(first->getDisplayedColor(), pages->getDisplayedColor());
        EXPECT_EQ(first->getDisplayedOpacity(), pages->getDisplayedOpacity());
        // Without this the two equalities above would also hold if nothing had been faded at all.
        EXPECT_LT(pages->getDisplayedOpacity(), 255);
    }
}

// setProfile() compares content stamps, not contents: an equal stamp that is not empty means there
// is nothing to redraw. An applied profile changes the collected marks but keeps the tab and the
// page.
TEST_F(HandbookBrowser, NewProfileRecolours_EqualStampChangesNothing)
{
    present();
    browser->selectPage(2);
    harness.advance(0.3f);
    profile.contentStamp = "111";
    browser->setProfile(profile);
    EXPECT_EQ(browser->currentPage(), 2) << "the page stays";

    // The copy keeps stamp "111" while its collection grows, so the browser must go on showing
    // 52435 as missing until the stamp becomes "222".
    network::CharacterProfile gained = profile;
    gained.petCollections.push_back(52435);
    browser->setProfile(gained); // equal non-empty stamp
    // binary_search relies on ownedTemplateIds() being sorted.
    EXPECT_FALSE(std::binary_search(browser->ownedTemplateIds().begin(), browser->ownedTemplateIds().end(), 52435));
    gained.contentStamp = "222";
    browser->setProfile(gained);
    EXPECT_TRUE(std::binary_search(browser->ownedTemplateIds().begin(), browser->ownedTemplateIds().end(), 52435));
    EXPECT_EQ(browser->currentPage(), 2);
    auto* slot = dynamic_cast<ui::CollectionSlotVisual*>(card(52435)->getChildByName("collection-slot"));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->icon()->getColor(), cocos2d::Color3B::WHITE);

    // Another tab and a page other than the first, so a reset to 0 would show.
    browser->selectTab(1);
    browser->selectPage(1);
    network::CharacterProfile empty;
    browser->setProfile(empty); // an empty stamp always applies
    EXPECT_TRUE(browser->ownedTemplateIds().empty());
    EXPECT_EQ(browser->selectedTab(), 1);
    EXPECT_EQ(browser->currentPage(), 1);
}

TEST_F(HandbookBrowser, DotsAndPages)
{
    present();
    cocos2d::Node* dots = browser->pageDots();
    EXPECT_EQ(dots->getChildrenCount(), 8u) << "one menu a dot";
    cocos2d::Node* last = find(dots, "handbook-page-dot-7");
    ASSERT_NE(last, nullptr);
    // Dots stand 34 apart and centred on x = 0: eight of them span 34 * 7 = 238, so the last is at
    // 238 - 119 = 119.
    EXPECT_FLOAT_EQ(last->getPositionX(), 34 * 7 - 34 * 3.5f);

    // currentPage() names the target at once, while the page view only arrives there after the
    // scroll.
    tapNode(find(dots, "handbook-page-dot-1"));
    EXPECT_EQ(browser->currentPage(), 1);
    EXPECT_TRUE(browser->pageView()->isAutoScrolling()) << "a neighbour scrolls";
    harness.advance(0.3f);
    EXPECT_EQ(browser->pageView()->getCurrentPageIndex(), 1);

    browser->selectPage(5);
    EXPECT_FALSE(browser->pageView()->isAutoScrolling()) << "further pages are jumped to";
    EXPECT_EQ(browser->pageView()->getCurrentPageIndex(), 5);
    // Pages run from 0 to 7, so 8 is refused and page 5 stays.
    browser->selectPage(8);
    EXPECT_EQ(browser->currentPage(), 5);

    browser->selectTab(0);
    // Tab 4 has 34 cards on two pages, and the dots are rebuilt to match.
    browser->selectTab(4);
    EXPECT_EQ(browser->pageDots()->getChildrenCount(), 2u);
}

TEST_F(HandbookBrowser, TapOpensThePreview_SwipeDoesNot)
{
    present();
    cocos2d::Node* area = find(browser, "handbook-pet-open-52435");
    ASSERT_NE(area, nullptr);
    const cocos2d::Vec2 at = centreOf(area);
    harness.touchBegan(at);
    // The finger goes 9 points away and comes back to where it began. Comparing only the start
    // with the end would take this for a tap, so the largest distance on the way has to count.
    harness.touchMoved(at + cocos2d::Vec2(9, 0));
    harness.touchMoved(at);
    harness.touchEnded(at);
    harness.step();
    EXPECT_EQ(browser->getChildByName(PetHandbookDialog::kPreviewName), nullptr) << "it moved 9 points";

    const size_t before = clicks();
    harness.tap(at);
    harness.step();
    auto* preview = dynamic_cast<PetHandbookPreviewDialog*>(browser->getChildByName(PetHandbookDialog::kPreviewName));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getLocalZOrder(), 100);
    EXPECT_EQ(preview->entry().templateId, 52435);
    EXPECT_EQ(clicks(), before + 1);
    // With a preview open, a request for another pet is dropped; it neither replaces the first nor
    // stacks a second on it.
    browser->openPreview(52434);
    EXPECT_EQ(preview->entry().templateId, 52435) << "one preview at a time";
}

// openPreview() checks three things before it builds anything: the browser is shown, it is not
// closing, and the id has a row in the handbook. Each is broken here in turn, with the other two
// kept in the first two cases.
TEST_F(HandbookBrowser, OpensNothingHiddenClosingOrUnknown)
{
    browser->openPreview(52435);
    EXPECT_EQ(browser->getChildByName(PetHandbookDialog::kPreviewName), nullptr) << "hidden";
    present();
    browser->openPreview(99999);
    EXPECT_EQ(browser->getChildByName(PetHandbookDialog::kPreviewName), nullptr) << "no row";
    browser->dismiss();
    browser->openPreview(52435);
    EXPECT_EQ(browser->getChildByName(PetHandbookDialog::kPreviewName), nullptr) << "closing";
}

// The preview goes at once, but the browser stays visible for its closing animation and reports
// the close when that ends. A second dismiss() while closing adds no second report.
TEST_F(HandbookBrowser, DismissClosesOnceWithThePreview)
{
    present();
    browser->openPreview(52435);
    ASSERT_NE(browser->getChildByName(PetHandbookDialog::kPreviewName), nullptr);
    browser->dismiss();
    browser->dismiss();
    EXPECT_EQ(browser->getChildByName(PetHandbookDialog::kPreviewName), nullptr);
    EXPECT_TRUE(browser->isVisible()) << "until the closing animation ends";
    harness.advance(0.3f);
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(browser->getParent(), scene) << "the host keeps it";

    // Closing only hides the browser, so the same object can be presented again and must drop its
    // closing state.
    present();
    EXPECT_FALSE(browser->isClosing());
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->selectedTab(), 0);
}

// collect() on the preview removes it and starts closing the browser. Both callbacks wait for the
// animation, and "closed" comes before "collect", so the host has finished with the browser when
// the collecting starts.
TEST_F(HandbookBrowser, CollectRunsAfterTheHostHeardOfTheClose)
{
    browser->setCollectCallback([this] { events.push_back("collect"); });
    present();
    browser->openPreview(52435);
    auto* preview = dynamic_cast<PetHandbookPreviewDialog*>(browser->getChildByName(PetHandbookDialog::kPreviewName));
    ASSERT_NE(preview, nullptr);
    preview->collect();
    EXPECT_EQ(browser->getChildByName(PetHandbookDialog::kPreviewName), nullptr);
    EXPECT_TRUE(events.empty());
    harness.advance(0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "collect"}));
}

// With nobody to hand over to, the browser has no reason to close: the user returns to it and no
// event is recorded.
TEST_F(HandbookBrowser, WithoutCollectCallbackOnlyThePreviewCloses)
{
    present();
    browser->openPreview(52435);
    auto* preview = dynamic_cast<PetHandbookPreviewDialog*>(browser->getChildByName(PetHandbookDialog::kPreviewName));
    ASSERT_NE(preview, nullptr);
    preview->collect();
    harness.advance(0.3f);
    EXPECT_EQ(browser->getChildByName(PetHandbookDialog::kPreviewName), nullptr);
    EXPECT_FALSE(browser->isClosing());
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace qarn::pet
