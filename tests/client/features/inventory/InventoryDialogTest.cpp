// The bag dialog headless: cells and capacity, the pooled grid under scrolling, how characters are
// applied (stamps, hidden, deferred), new-item marks, opening and the back key, and which buttons
// each kind of item gets.
#include "InventoryFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace inventorytest {
namespace {

using DialogTest = InventoryTest;

// Each row of the table opens a fresh dialog. The expected cells are the largest of 12, the item
// count and the slot count, and the rows are the cells divided by four, rounded up: 30 cells give
// 7.5, so 8 rows. At the int limit 2147483647 / 4 rounds up to 536870912, where adding 3 before
// dividing would overflow an int.
TEST_F(DialogTest, CellsAndCapacityFollowTheBag)
{
    const struct {
        const char* what;
        int items;
        int maxSlots;
        bool withBag;
        int cells, rows;
        const char* capacity;
    } cases[] = {
        {"no bag", 0, 0, false, 12, 3, "Số lượng: 0/0"},
        {"more items than slots", 30, 20, true, 30, 8, "Số lượng: 30/20"},
        {"a roomy bag", 3, 100, true, 100, 25, "Số lượng: 3/100"},
        {"an empty bag of no slots", 0, 0, true, 12, 3, "Số lượng: 0/0"},
        {"a capacity at the int limit", 3, INT32_MAX, true, INT32_MAX, 536870912, "Số lượng: 3/2147483647"},
    };
    for (const auto& c : cases) {
        CharacterProfile profile = propsProfile(c.items, c.maxSlots);
        // No bag at all is a different input from an empty bag, yet both must show the 12 empty
        // cells and "0/0".
        if (!c.withBag)
            profile.inventories.clear();
        InventoryDialog* dialog = open(profile);
        ASSERT_NE(dialog, nullptr) << c.what;
        EXPECT_EQ(dialog->cellCount(), c.cells) << c.what;
        EXPECT_EQ(dialog->rowCount(), c.rows) << c.what;
        EXPECT_EQ(dialog->capacityLabel()->getString(), c.capacity) << c.what;
        // The pool stays at 24 plates, six rows of four, however many cells the bag has. Without
        // that the int limit case would need two billion widgets.
        EXPECT_EQ(dialog->slotViews().size(), 24u) << c.what;
        // The detail pane is filled only when there is an item to select, so the two bags without
        // items must leave it with no children.
        EXPECT_EQ(dialog->detailNode()->getChildrenCount() > 0, c.items > 0) << c.what;
        // Cells past the last item are empty plates that take no touch; cells past the count are hidden.
        for (const auto& slot : dialog->slotViews()) {
            // With 12 cells the 24 plates still bind to cells 0 to 23, so 12 to 23 lie past the
            // count. The check for a negative cell keeps an unbound plate from counting as one
            // with an item.
            const bool hasItem = slot.boundCell >= 0 && slot.boundCell < c.items;
            EXPECT_EQ(slot.widget->isTouchEnabled(), hasItem) << c.what << " cell " << slot.boundCell;
            EXPECT_EQ(slot.widget->isVisible(), slot.boundCell < c.cells) << c.what << " cell " << slot.boundCell;
        }
        if (c.maxSlots == INT32_MAX) {
            // Scrolled to the end, the last rows bind the last cells and hide the ones past them.
            cocos2d::ui::ScrollView* list = dialog->list();
            // The inner container's y is 0 at the bottom of the content and negative at the top,
            // so this is the far end of the list.
            list->setInnerContainerPosition(cocos2d::Vec2(0, 0));
            dialog->updateVisibleSlots(true);
            // The bound is loose on purpose. Rows are 102 high, so the content is about 5.5e10
            // units, where neighbouring floats lie 4096 apart, or some 40 rows. An exact last row
            // can't be expected from a float position.
            EXPECT_GT(dialog->firstVisibleRow(), 536870000) << c.what;
            for (const auto& slot : dialog->slotViews()) {
                // A cell number that overflowed would turn negative and fail here, though it would
                // pass the visibility check below.
                EXPECT_GT(slot.boundCell, 2147480000) << c.what;
                // The last row, 536870911, spans cells 2147483644 to 2147483647. The last of these
                // equals the count, so its plate must be hidden.
                EXPECT_EQ(slot.widget->isVisible(), slot.boundCell < c.cells) << c.what << " cell " << slot.boundCell;
            }
        }
        // Removed at the end of each case, so that the next one opens without this dialog still in
        // the scene.
        dialog->removeFromParent();
    }
}

TEST_F(DialogTest, TheRingFollowsTheScrollAndRebindsOnlyOnANewRow)
{
    InventoryDialog* dialog = open(propsProfile(3, 100));
    ASSERT_NE(dialog, nullptr);
    cocos2d::ui::ScrollView* list = dialog->list();
    // The container's y when the list is at its top: view height less content height. Scrolling
    // down adds to it, so top + n * 102 puts row n at the upper edge.
    const float top = list->getContentSize().height - dialog->innerHeight();
    EXPECT_EQ(dialog->firstVisibleRow(), 0);
    // Three and a half rows down, row 3 is still partly in view, so the first visible row is the
    // offset rounded down.
    list->setInnerContainerPosition(cocos2d::Vec2(0, top + 3.5f * 102));
    dialog->updateVisibleSlots(false);
    EXPECT_EQ(dialog->firstVisibleRow(), 3);
    std::vector<int> bound;
    for (const auto& slot : dialog->slotViews())
        bound.push_back(slot.boundCell);
    // Plates are reused as a ring, so their order in the pool need not follow the cells. Sorting
    // leaves only the question of which cells are bound.
    std::sort(bound.begin(), bound.end());
    std::vector<int> expected;
    // Row 3 starts at cell 3 * 4 = 12, and 24 plates reach up to cell 35.
    for (int cell = 12; cell < 36; ++cell)
        expected.push_back(cell);
    EXPECT_EQ(bound, expected);
    // Less than a row more: the same row, nothing rebound (a plate hidden by hand stays hidden).
    std::vector<int> before;
    for (const auto& slot : dialog->slotViews())
        before.push_back(slot.boundCell);
    // This plate is the probe for a rebind: binding shows the plate of an existing cell again, so
    // if it stays hidden no binding took place.
    dialog->slotViews()[0].plate->setVisible(false);
    list->setInnerContainerPosition(cocos2d::Vec2(0, top + 3.9f * 102));
    dialog->updateVisibleSlots(false);
    // An offset of 3.9 rows still rounds down to 3, so the unforced pass has nothing to do.
    EXPECT_EQ(dialog->firstVisibleRow(), 3);
    for (size_t i = 0; i < dialog->slotViews().size(); ++i)
        EXPECT_EQ(dialog->slotViews()[i].boundCell, before[i]) << i;
    EXPECT_FALSE(dialog->slotViews()[0].plate->isVisible());
    // A forced pass rebinds it.
    dialog->updateVisibleSlots(true);
    EXPECT_TRUE(dialog->slotViews()[0].plate->isVisible());
    // A real scroll event goes through the list's listener.
    list->jumpToTop();
    // Nothing calls updateVisibleSlots after the jump, so the row can only have changed through
    // the scroll listener.
    EXPECT_EQ(dialog->firstVisibleRow(), 0);
}

// Walks one dialog through the fates of a new character: ignored for its stamp, applied, deferred
// behind an effect, dropped on dismiss, or kept until the next opening. The steps build on each
// other, so the item counts differ to show which character is on screen.
TEST_F(DialogTest, ProfilesAreAppliedByStampVisibilityAndEffect)
{
    InventoryDialog* dialog = open(propsProfile(2, 20, "stamp-1"));
    ASSERT_NE(dialog, nullptr);
    // An equal non-empty stamp changes nothing, not even new marks.
    CharacterProfile same = propsProfile(5, 20, "stamp-1");
    // Five items under the stamp already applied: the list must keep its two. A caller that
    // changes a character but not its stamp gets no refresh.
    dialog->setProfile(same);
    EXPECT_EQ(dialog->visibleItems().size(), 2u);
    EXPECT_TRUE(dialog->dialogNewKeys().empty());
    // An empty stamp is always applied.
    dialog->setProfile(propsProfile(3, 20));
    EXPECT_EQ(dialog->visibleItems().size(), 3u);
    dialog->setProfile(propsProfile(4, 20));
    EXPECT_EQ(dialog->visibleItems().size(), 4u);

    // While "upgrade-effect" exists the character waits; dismiss drops it.
    auto* effect = cocos2d::Node::create();
    // The dialog finds the running effect by this name among its children, so a bare node is
    // enough to hold back the next character.
    effect->setName("upgrade-effect");
    dialog->addChild(effect);
    dialog->setProfile(propsProfile(6, 20));
    EXPECT_TRUE(dialog->deferred());
    EXPECT_EQ(dialog->visibleItems().size(), 4u);
    // The waiting character is kept whole with its six items, while the list goes on showing the
    // four from before.
    EXPECT_EQ(dialog->deferredCharacter().inventories[0].items.size(), 6u);
    dialog->dismiss();
    EXPECT_FALSE(dialog->deferred());
    // Checked before time passes: the effect and the waiting character go within dismiss itself,
    // not when the shrink ends.
    EXPECT_EQ(dialog->getChildByName("upgrade-effect"), nullptr);
    // The shrink has to run out before the dialog is hidden, the close callback is called and the
    // cached textures are let go.
    advance(0.3f);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(closedCount, 1);
    EXPECT_EQ(dialog->cachedTextureCount(), 0u);

    // Hidden: stored and marked stale; the next present renders it with the selection reset.
    dialog->selectItem(2);
    dialog->setProfile(propsProfile(8, 20));
    EXPECT_TRUE(dialog->staleWhileHidden());
    // Still four: neither the dropped character of six nor the new one of eight has been rendered.
    // A hidden dialog only remembers the latter.
    EXPECT_EQ(dialog->visibleItems().size(), 4u);
    // The argument is the callback for the close; null is accepted when nobody needs to hear of
    // it.
    dialog->present(nullptr);
    EXPECT_FALSE(dialog->staleWhileHidden());
    EXPECT_EQ(dialog->visibleItems().size(), 8u);
    // Item 2 was selected while hidden, and the eight items would have room for it, so 0 shows a
    // reset and not a clamp.
    EXPECT_EQ(dialog->selectedIndex(), 0u);
}

TEST_F(DialogTest, TheSelectionFollowsItsEntryOrItsPlace)
{
    InventoryDialog* dialog = open(propsProfile(5, 20));
    ASSERT_NE(dialog, nullptr);
    dialog->selectItem(3);
    // The id is copied out because setProfile replaces the list that this pointer was taken from.
    const int64_t selected = dialog->visibleItems()[3]->id;
    CharacterProfile next = propsProfile(5, 20);
    next.inventories[0].items.erase(next.inventories[0].items.begin()); // one before it goes
    dialog->setProfile(next);
    // The selected entry has moved from place 3 to place 2. Comparing ids shows that the selection
    // followed the entry and did not keep the number.
    EXPECT_EQ(dialog->visibleItems()[dialog->selectedIndex()]->id, selected);
    next.inventories[0].items.resize(2); // it goes too, and the list is shorter
    dialog->setProfile(next);
    // With the entry itself gone its place is kept as far as the list allows: place 2 in a list of
    // two becomes 1.
    EXPECT_EQ(dialog->selectedIndex(), 1u);
}

// Marks come from comparing a character with the one before it, so the first character opened sets
// the baseline and the grown copy supplies the difference.
TEST_F(DialogTest, NewMarksComeFromGrowthAndClearInTheStore)
{
    CharacterProfile first = propsProfile(2, 20);
    InventoryDialog* dialog = open(first);
    ASSERT_NE(dialog, nullptr);
    CharacterProfile grown = first;
    grown.inventories[0].items[1].quantity += 4;                                  // grew
    grown.inventories[0].items.push_back(item(300, 1013, 2, 1, "Đá Sao"));          // appeared
    dialog->setProfile(grown);
    // Keys are made of the bag, the template and the entry id. The grown stack has template 1012
    // and id 101, the added one 1013 and 300. The stack that did not change gets no key.
    EXPECT_EQ(dialog->dialogNewKeys(), (std::set<std::string>{"props:1012:101", "props:1013:300"}));
    // Looks up the plate by the item it currently shows, since plates move between items. An item
    // with no plate bound counts as unmarked, so the positive check has to come first.
    const auto markShown = [&](size_t index) {
        for (const auto& slot : dialog->slotViews())
            if (slot.itemIndex == index)
                return slot.newMark->isVisible();
        return false;
    };
    const size_t grownIndex = indexOf(dialog, 1013);
    EXPECT_TRUE(markShown(grownIndex));
    // Marked in the store too, selecting clears both, and the next character keeps it cleared.
    qarn::store::PlayerDataStore::instance().markInventoryItemSeen("props", grown.inventories[0].items[2]);
    dialog->selectItem(grownIndex);
    EXPECT_FALSE(markShown(grownIndex));
    EXPECT_EQ(dialog->dialogNewKeys().count("props:1013:300"), 0u);
    EXPECT_FALSE(qarn::store::PlayerDataStore::instance().isInventoryItemNew("props", grown.inventories[0].items[2]));
    CharacterProfile again = grown;
    // Adding nothing leaves the character equal to the last one. With no growth between them, the
    // cleared mark must not come back.
    again.inventories[0].items[0].quantity += 0;
    dialog->setProfile(again);
    EXPECT_FALSE(markShown(indexOf(dialog, 1013)));
    // Another account empties the dialog's marks.
    CharacterProfile other = grown;
    other.accountId = 8;
    // Under the same account ten more of a stack would be marked as growth. Across accounts the
    // two bags are not compared, so no key may appear.
    other.inventories[0].items[0].quantity += 10;
    dialog->setProfile(other);
    EXPECT_TRUE(dialog->dialogNewKeys().empty());
}

TEST_F(DialogTest, PresentOpensPropsAtTheTopAndTabsRestyleByTheirOwnIndex)
{
    CharacterProfile profile = propsProfile(40, 60);
    profile.inventories.push_back(bag("equipment", 20, {item(1, 3101, 1, 1, "Kiếm")}));
    InventoryDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->tabButtons().size(), 5u);
    dialog->selectTab(1);
    EXPECT_EQ(dialog->activeTab(), 1u);
    EXPECT_EQ(dialog->visibleItems().size(), 1u);
    auto* active = dynamic_cast<cocos2d::Sprite*>(dialog->tabButtons()[1]->getNormalImage());
    auto* idle = dynamic_cast<cocos2d::Sprite*>(dialog->tabButtons()[0]->getNormalImage());
    // Either cast gives null if a tab's image is no sprite; the test stops here before the
    // textures are read.
    ASSERT_TRUE(active && idle);
    EXPECT_NE(active->getTexture(), idle->getTexture());
    // Textures are compared by pointer, so this relies on loadTexture handing out the same object
    // for a path already in use.
    EXPECT_EQ(active->getTexture(), dialog->loadTexture("/assets/imgs/img7314.bin"));
    dialog->dismiss();
    advance(0.3f);
    dialog->present(nullptr);
    // The equipment tab was active at the close, so tab 0 shows that opening goes back to the
    // props.
    EXPECT_EQ(dialog->activeTab(), 0u);
    // On the props tab already: back at the top, the selection kept.
    dialog->selectItem(5);
    // Moved to the bottom first, or the check for the top after the reopening would hold without
    // anything having reset it.
    dialog->list()->setInnerContainerPosition(cocos2d::Vec2(0, 0));
    dialog->dismiss();
    advance(0.3f);
    dialog->present(nullptr);
    EXPECT_EQ(dialog->selectedIndex(), 5u);
    EXPECT_FLOAT_EQ(dialog->list()->getInnerContainerPosition().y,
                    dialog->list()->getContentSize().height - dialog->innerHeight());
    // Read before any time passes, the panel is at the start of its opening, 0.92 of its full
    // scale. After 0.3 seconds it must have reached the full one.
    EXPECT_FLOAT_EQ(dialog->panelRoot()->getScale(), 0.92f * dialog->panelScale());
    advance(0.3f);
    EXPECT_FLOAT_EQ(dialog->panelRoot()->getScale(), dialog->panelScale());
}

TEST_F(DialogTest, TheBackKeyClosesTheTopOverlayFirst)
{
    InventoryDialog* dialog = open(propsProfile(2, 20));
    ASSERT_NE(dialog, nullptr);
    // False means that nothing lay over the bag, which leaves it to the caller to close the bag
    // itself.
    EXPECT_FALSE(dialog->dismissTopOverlay());
    const auto quantityDialog = [&](const char* name) {
        qarn::ui::QuantityDialogParams params;
        auto* made = qarn::ui::ItemQuantityDialog::create(params, nullptr, [](int32_t) {}, nullptr);
        made->setName(name);
        dialog->addChild(made, 750);
        made->present();
        return made;
    };
    auto* sale = cocos2d::Node::create();
    sale->setName("equipment-sell-dialog");
    // Added first, and at 750 as high as the sell dialog, yet it is expected to close last. The
    // rewards go before it although they are added with no z order, so z alone does not decide
    // here.
    quantityDialog("inventory-item-use-dialog");
    auto* rewards = cocos2d::Node::create();
    rewards->setName("item-use-reward-dialog");
    dialog->addChild(rewards);
    dialog->addChild(sale, 700);
    quantityDialog("inventory-item-sell-dialog");
    const char* order[] = {"inventory-item-sell-dialog", "equipment-sell-dialog", "item-use-reward-dialog",
                           "inventory-item-use-dialog"};
    for (const char* name : order) {
        ASSERT_NE(dialog->getChildByName(name), nullptr) << name;
        EXPECT_TRUE(dialog->dismissTopOverlay()) << name;
        // Half a second passes before the lookup because an overlay may need time to leave after
        // it was told to close.
        advance(0.5f);
        EXPECT_EQ(dialog->getChildByName(name), nullptr) << name;
    }
    EXPECT_FALSE(dialog->dismissTopOverlay());
    dialog->dismiss();
    dialog->dismiss(); // during the shrink: ignored
    advance(0.3f);
    // Two calls to dismiss, one callback: an owner that frees or counts something on close must
    // not be told twice.
    EXPECT_EQ(closedCount, 1);
}

// Each sub-dialog over the bag: its launcher, its name and the tab its item lies on.
struct LayeredSubDialog {
    const char* name;
    size_t tab;
    // Turned into a list index by indexOf at launch, since some launchers take the index and
    // others the item.
    int32_t templateId;
    std::function<void(InventoryDialog*, size_t index, const CharacterInventoryItem&)> launch;
};

// Append new entries at the end: the test with several dialogs open picks entries 0, 1 and 2 by
// number and counts on their z orders of 500, 500 and 600.
std::vector<LayeredSubDialog> layeredSubDialogs()
{
    return {
        {"gem-socket-dialog", 1, 3101,
         [](InventoryDialog* d, size_t, const CharacterInventoryItem& i) { d->showGemSocketDialog(i, 1); }},
        {"equipment-enchant-dialog", 1, 3101,
         [](InventoryDialog* d, size_t index, const CharacterInventoryItem&) { d->showEquipmentEnchantDialog(index); }},
        {"treasure-enhance-dialog", 2, 4705,
         [](InventoryDialog* d, size_t index, const CharacterInventoryItem&) { d->showTreasureEnhanceDialog(index); }},
        {"treasure-training-dialog", 2, 4705,
         [](InventoryDialog* d, size_t index, const CharacterInventoryItem&) { d->showTreasureTrainingDialog(index); }},
        {"refresh-dialog", 1, 3101,
         [](InventoryDialog* d, size_t, const CharacterInventoryItem& i) { d->showRefreshDialog(i, false); }},
    };
}

// Every sub-dialog is a stand-in node whose own dismissal is counted and removes it.
class LayeredSubDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        const auto sub = [this] {
            qarn::inventory::InventorySubDialog out;
            cocos2d::Node* node = cocos2d::Node::create();
            out.node = node;
            out.dismiss = [this, node] {
                ++subDismissals;
                node->removeFromParent();
            };
            return out;
        };
        // The registry is shared, so it has to be taken by reference; changes to a copy would
        // never reach the dialog.
        auto& subs = qarn::inventory::inventorySubDialogs();
        // The helper is captured by value because it is a local of SetUp, while the factories run
        // later, in the test bodies.
        subs.equipmentEnchant = [sub](const auto&, const auto&, auto) { return sub(); };
        subs.treasureEnhance = [sub](const auto&, const auto&, auto) { return sub(); };
        subs.treasureTraining = [sub](const auto&, const auto&, auto) { return sub(); };
        subs.gemSocket = [sub](const auto&, const auto&, int32_t, auto) { return sub(); };
        subs.refresh = [sub](const auto&, int32_t, int64_t, int32_t, auto) { return sub(); };
        CharacterProfile profile = propsProfile(1, 20);
        profile.inventories.push_back(bag("equipment", 20, {sword}));
        profile.inventories.push_back(bag("treasure", 20, {treasure}));
        dialog = open(profile);
    }
    // The tab comes first: indexOf searches the items now shown, and the launchers that take an
    // index read it against the active tab.
    void launch(const LayeredSubDialog& c)
    {
        dialog->selectTab(c.tab);
        c.launch(dialog, indexOf(dialog, c.templateId), c.tab == 1 ? sword : treasure);
    }

    CharacterInventoryItem sword = item(1, 3101, 1, 1, "Kiếm");
    CharacterInventoryItem treasure = item(2, 4705, 6, 1, "Bùa Bạc");
    InventoryDialog* dialog = nullptr;
    int subDismissals = 0;
};

TEST_F(LayeredSubDialogs, TheBackKeyClosesTheSubDialogBeforeTheBag)
{
    ASSERT_NE(dialog, nullptr);
    for (const LayeredSubDialog& c : layeredSubDialogs()) {
        // Counted anew for each dialog, so a count of 1 means that this one was closed through its
        // own dismissal, once, and not merely removed.
        subDismissals = 0;
        launch(c);
        ASSERT_NE(dialog->getChildByName(c.name), nullptr) << c.name;
        EXPECT_TRUE(dialog->dismissTopOverlay()) << c.name;
        EXPECT_EQ(subDismissals, 1) << c.name << ": closed as its own close does";
        EXPECT_EQ(dialog->getChildByName(c.name), nullptr) << c.name;
        EXPECT_FALSE(dialog->dismissTopOverlay()) << c.name << ": then the bag itself";
    }
    // Two at once: the one drawn on top goes first.
    launch(layeredSubDialogs()[0]); // the socket editor at 500
    // Going to the treasure tab and back must leave the dialogs already open in place, or fewer
    // than three would be left to close.
    launch(layeredSubDialogs()[2]); // the treasure enhancement at 600
    launch(layeredSubDialogs()[1]); // the enchant, at 500 too but opened later
    // Higher z goes first, 600 before 500. Between the two at 500 the one opened later wins, so
    // the enchant goes before the socket editor.
    for (const char* name : {"treasure-enhance-dialog", "equipment-enchant-dialog", "gem-socket-dialog"}) {
        EXPECT_TRUE(dialog->dismissTopOverlay()) << name;
        EXPECT_EQ(dialog->getChildByName(name), nullptr) << name;
    }
    EXPECT_FALSE(dialog->dismissTopOverlay());
}

// Unlike the back key, which peels off one layer at a time, dismissing the bag takes a sub-dialog
// down with it in a single call.
TEST_F(LayeredSubDialogs, ClosingTheBagTakesItsSubDialogsAlong)
{
    ASSERT_NE(dialog, nullptr);
    for (const LayeredSubDialog& c : layeredSubDialogs()) {
        launch(c);
        ASSERT_NE(dialog->getChildByName(c.name), nullptr) << c.name;
        // The counter runs on through the loop, so each case compares against its own starting
        // value.
        const int closedBefore = closedCount;
        dialog->dismiss();
        advance(0.3f);
        EXPECT_EQ(closedCount, closedBefore + 1) << c.name << ": the bag closes at once";
        EXPECT_EQ(dialog->getChildByName(c.name), nullptr) << c.name;
        // The callback is handed over again with each opening, so that the next pass of the loop
        // can count its own close.
        dialog->present([this] { ++closedCount; });
        advance(0.3f);
        EXPECT_EQ(dialog->getChildByName(c.name), nullptr) << c.name << ": not back at the next opening";
        EXPECT_FALSE(dialog->dismissTopOverlay()) << c.name;
    }
}

TEST_F(DialogTest, EachKindOfItemGetsItsButtons)
{
    CharacterInventoryItem sword = item(1, 3101, 1, 1, "Kiếm");
    sword.petId = 0;
    CharacterInventoryItem treasure = item(2, 4705, 6, 1, "Bùa Bạc");
    // Options are split at the semicolon, their fields at the comma. The value is in hundredths of
    // a percent, so 1500 reads "15%" and 1000 reads "10%". The last field is the level that opens
    // the option: 0 is open already, 2 adds "(Cấp 2 mở)".
    treasure.option2s = "102,1500,0;101,1000,2";
    CharacterInventoryItem material = item(3, 3708, 6, 1, "Bùa Hộ Mệnh");
    CharacterInventoryItem fragment = item(4, 310101, 8, 5, "Mảnh trang bị 3101");
    // The number of pieces needed is taken from this text: 20 here, with a quantity of 5, gives
    // "5/20". A reworded detail could lose the count.
    fragment.detail = "Thu thập 20 mảnh để ghép trang bị.";
    CharacterInventoryItem petFragment = item(5, 5123000, 7, 5, "Mảnh Zizerav");
    CharacterInventoryItem gem = item(6, 6510, 10, 1, "Ngọc Tốc Độ 10");
    // An ordinary item placed in the equipment bag. It must get the sell and use buttons, which
    // shows that the buttons follow the item and not the tab.
    CharacterInventoryItem oddEquipment = item(7, 1013, 2, 1, "Đá Sao");
    CharacterProfile profile = propsProfile(1, 20);
    profile.inventories.push_back(bag("equipment", 20, {sword, oddEquipment}));
    profile.inventories.push_back(bag("treasure", 20, {treasure, material}));
    profile.inventories.push_back(bag("fragment", 20, {fragment, petFragment}));
    profile.inventories.push_back(bag("gem", 20, {gem}));
    InventoryDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    // Every name is looked up for every item, so a button that should not be there fails just as a
    // missing one does. A new button has to be added here to be covered.
    const std::vector<std::string> all = {"inventory-item-sell",         "inventory-item-use",
                                          "inventory-equipment-sell",    "inventory-equipment-upgrade",
                                          "inventory-equipment-enchant", "inventory-treasure-enhance",
                                          "inventory-treasure-training", "inventory-treasure-pending",
                                          "inventory-compose",           "inventory-gem-combine",
                                          "inventory-refresh-open"};
    const struct {
        std::size_t tab;
        int32_t templateId;
        std::vector<std::string> buttons;
        // In these cases the price is shown for exactly the items that can be sold, whether by the
        // item or the equipment button.
        bool price;
    } cases[] = {
        {0, 1012, {"inventory-item-sell", "inventory-item-use"}, true},
        {1, 3101,
         {"inventory-equipment-sell", "inventory-equipment-upgrade", "inventory-equipment-enchant",
          "inventory-refresh-open"},
         true},
        {1, 1013, {"inventory-item-sell", "inventory-item-use"}, true},
        {2, 4705,
         {"inventory-treasure-enhance", "inventory-treasure-training", "inventory-treasure-pending",
          "inventory-refresh-open"},
         false},
        {2, 3708, {"inventory-item-sell", "inventory-item-use"}, true},
        {3, 310101, {"inventory-compose"}, false},
        {3, 5123000, {}, false},
        {4, 6510, {"inventory-gem-combine"}, false},
    };
    for (const auto& c : cases) {
        dialog->selectTab(c.tab);
        // The index has to be looked up after the tab is switched, because it counts within that
        // tab's items.
        dialog->selectItem(indexOf(dialog, c.templateId));
        for (const std::string& name : all) {
            const bool expected = std::find(c.buttons.begin(), c.buttons.end(), name) != c.buttons.end();
            EXPECT_EQ(find(dialog->detailNode(), name) != nullptr, expected) << c.templateId << " " << name;
        }
        EXPECT_EQ(find(dialog->detailNode(), "inventory-detail-price") != nullptr, c.price) << c.templateId;
    }
    // The fragment's count: "Số mảnh: 5/20"; on the slot "5/20".
    dialog->selectTab(3);
    dialog->selectItem(indexOf(dialog, 310101));
    // Only labels directly under the pane are read, so moving this line into a container node
    // would fail the test though it still shows on screen.
    bool fragmentLine = false;
    for (cocos2d::Node* child : dialog->detailNode()->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            fragmentLine = fragmentLine || label->getString() == "Số mảnh: 5/20";
    EXPECT_TRUE(fragmentLine);
    // The treasure's options: open and not yet open.
    dialog->selectTab(2);
    dialog->selectItem(indexOf(dialog, 4705));
    std::vector<std::string> texts;
    for (cocos2d::Node* child : dialog->detailNode()->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            texts.push_back(label->getString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Công: 15%"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "HP: 10% (Cấp 2 mở)"), texts.end());
}

// Eleven launches are tried and five are accepted. Each factory notes its call, so the list shows
// both what was refused and in which order the others were made.
TEST_F(DialogTest, LaunchersCheckTheirItemAndNameTheirDialog)
{
    CharacterInventoryItem sword = item(1, 3101, 1, 1, "Kiếm");
    CharacterInventoryItem treasure = item(2, 4705, 6, 1, "Bùa Bạc");
    CharacterProfile profile = propsProfile(1, 20);
    profile.inventories.push_back(bag("equipment", 20, {sword}));
    profile.inventories.push_back(bag("treasure", 20, {treasure, item(3, 3708, 6, 1, "Bùa")}));
    std::vector<std::string> made;
    const auto sub = [&made](const std::string& what) {
        made.push_back(what);
        qarn::inventory::InventorySubDialog out;
        out.node = cocos2d::Node::create();
        return out;
    };
    auto& subs = qarn::inventory::inventorySubDialogs();
    subs.equipmentEnchant = [&](const auto&, const auto&, auto) { return sub("enchant"); };
    subs.treasureEnhance = [&](const auto&, const auto&, auto) { return sub("enhance"); };
    subs.treasureTraining = [&](const auto&, const auto&, auto) { return sub("training"); };
    // The socket number goes into the note, so "socket4" also proves that the number reaches the
    // factory unchanged.
    subs.gemSocket = [&](const auto&, const auto&, int32_t n, auto) { return sub("socket" + std::to_string(n)); };
    subs.refresh = [&](const auto&, int32_t tab, int64_t, int32_t, auto) { return sub("refresh" + std::to_string(tab)); };
    InventoryDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    // The right kind of index on the wrong tab: the launcher must look at the item itself, not
    // just check that the index is in range.
    dialog->showEquipmentEnchantDialog(0); // props tab: a potion is no piece
    dialog->showTreasureEnhanceDialog(9);  // outside the list
    dialog->selectTab(1);
    dialog->showEquipmentEnchantDialog(0);
    // Socket numbers start at 1 and end at 4, so 0 and 5 are the nearest values outside and 4 is
    // the last one accepted.
    dialog->showGemSocketDialog(sword, 0);
    dialog->showGemSocketDialog(sword, 5);
    dialog->showGemSocketDialog(sword, 4);
    dialog->showRefreshDialog(sword, false);
    // While a dialog of this name is open a second launch does nothing, hence a single "refresh1"
    // in the list.
    dialog->showRefreshDialog(sword, false); // one reset dialog
    dialog->selectTab(2);
    dialog->showTreasureEnhanceDialog(indexOf(dialog, 3708)); // a material is no treasure piece
    dialog->showTreasureEnhanceDialog(indexOf(dialog, 4705));
    dialog->showTreasureTrainingDialog(indexOf(dialog, 4705));
    EXPECT_EQ(made, (std::vector<std::string>{"enchant", "socket4", "refresh1", "enhance", "training"}));
    // The name and z order are set by the dialog, not by the factory, whose nodes come without
    // either. The back key relies on both to find the top one.
    const std::pair<const char*, int> zs[] = {{"equipment-enchant-dialog", 500}, {"gem-socket-dialog", 500},
                                              {"refresh-dialog", 4000}, {"treasure-enhance-dialog", 600},
                                              {"treasure-training-dialog", 600}};
    for (const auto& [name, z] : zs) {
        cocos2d::Node* child = dialog->getChildByName(name);
        ASSERT_NE(child, nullptr) << name;
        EXPECT_EQ(child->getLocalZOrder(), z) << name;
    }
    // Without the feature that owns a dialog, its button says so.
    subs = qarn::inventory::InventorySubDialogs();
    // Emptied first, so the text read below can only come from the launch that follows.
    clearToast();
    dialog->showEquipmentSellDialog();
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
    EXPECT_EQ(dialog->getChildByName("equipment-sell-dialog"), nullptr);
}

} // namespace
} // namespace inventorytest

namespace inventorytest {
namespace {

// Collects direct children only and does not go down into them, so it finds the lines that the
// pane adds itself.
std::vector<cocos2d::Label*> labels(cocos2d::Node* node)
{
    std::vector<cocos2d::Label*> out;
    for (cocos2d::Node* child : node->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            out.push_back(label);
    return out;
}

// Gives the first label whose text matches exactly, spaces included, or null, which the tests also
// use to show that a line is absent.
cocos2d::Label* labelWith(cocos2d::Node* node, const std::string& text)
{
    for (cocos2d::Label* label : labels(node))
        if (label->getString() == text)
            return label;
    return nullptr;
}

TEST_F(DialogTest, TheEquipmentPaneShowsStatsSocketsAndTheSet)
{
    CharacterInventoryItem sword = item(1, 3101, 1, 1, "Kiếm Tinh Anh 1");
    sword.petId = 9;
    sword.rankId = 5;
    sword.level = -2;
    sword.equipSlot = 1;
    // The three lines test the tidying: "Công:  \t120" and "HP:300" must both come out with one
    // space after the colon. The third is well formed and is left out only because of the limit of
    // two.
    sword.equipmentStats = "Công:  \t120\nHP:300\nTốc độ: 5";
    // Each index is a case of its own: 0 holds a gem, 1 is open and empty, 2 is locked, 3 has a
    // rank that allows no gem, 4 is plain but past the four frames, and 5 holds a gem without
    // having a frame.
    for (int i = 0; i < 6; ++i) {
        qarn::network::EquipmentSocket socket;
        socket.assetId = "img12004";
        socket.allowedGemStats = {1};
        socket.rankAllowed = i != 3;
        socket.isUnlocked = i != 2;
        socket.requiredLevel = 30;
        socket.gemTemplateId = (i == 0 || i == 5) ? 6201 : 0;
        // The value tells the sockets apart: index 0 gives 10 and index 5 gives 60, so "Công: +60"
        // can only come from the last one, which has no frame of its own.
        socket.gemStats = "Công: " + std::to_string(10 * (i + 1));
        sword.gemSockets.push_back(socket);
    }
    sword.equipmentSet.setKey = 301;
    sword.equipmentSet.rankId = 5;
    // The expression takes the hundreds digit: 3101 / 100 = 31, and 31 % 10 = 1. The members get 1
    // to 4, in line with the sword's equipSlot of 1 and the helmet's of 3.
    for (int32_t member : {3101, 3201, 3301, 3401})
        sword.equipmentSet.members.push_back({member, member, member / 100 % 10, ""});
    qarn::network::EquipmentSetBonus two;
    two.requiredPieces = 2;
    two.hp = 200;
    // Values left unset are not printed: this bonus reads "HP+200  Tốc độ+5", the other just
    // "Công+40".
    two.speed = 5;
    qarn::network::EquipmentSetBonus four;
    four.requiredPieces = 4;
    four.attack = 40;
    sword.equipmentSet.bonuses = {two, four};
    CharacterInventoryItem helmet = item(2, 3301, 1, 1, "Mũ Tinh Anh 1");
    // Worn by the same pet as the sword, which brings the pieces worn to two: enough for the first
    // bonus, too few for the one that needs four.
    helmet.petId = 9;
    helmet.rankId = 5;
    helmet.equipSlot = 3;
    CharacterProfile profile = propsProfile(0, 20);
    profile.inventories.push_back(bag("equipment", 20, {sword, helmet}));
    InventoryDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    dialog->selectTab(1);
    dialog->selectItem(indexOf(dialog, 3101));
    cocos2d::Node* pane = dialog->detailNode();

    EXPECT_NE(labelWith(pane, "Kiếm Tinh Anh 1(+0)"), nullptr);
    EXPECT_NE(labelWith(pane, "Lv. -2"), nullptr) << "the level as stored";
    EXPECT_NE(labelWith(pane, "Công: 120"), nullptr);
    EXPECT_NE(labelWith(pane, "HP: 300"), nullptr);
    EXPECT_EQ(labelWith(pane, "Tốc độ: 5"), nullptr) << "two stat lines at most";
    // Four socket frames of six; the locked empty one says its level; touch areas only where open.
    EXPECT_NE(labelWith(pane, "Lv.30"), nullptr);
    EXPECT_NE(labelWith(pane, "Trống"), nullptr);
    // The touch areas are numbered from 1, the sockets above from 0, so "inventory-socket-3" is
    // the locked one at index 2.
    EXPECT_NE(find(pane, "inventory-socket-1"), nullptr);
    EXPECT_NE(find(pane, "inventory-socket-2"), nullptr);
    EXPECT_EQ(find(pane, "inventory-socket-3"), nullptr) << "locked";
    EXPECT_EQ(find(pane, "inventory-socket-4"), nullptr) << "its rank allows no gem";
    // Gem lines from every socket holding a gem, the fifth's included.
    EXPECT_NE(labelWith(pane, "Công: +10"), nullptr);
    EXPECT_NE(labelWith(pane, "Công: +60"), nullptr);
    // Two pieces of the set worn: the first bonus is met (green), the second not (brown).
    cocos2d::Label* met = labelWith(pane, "HP+200  Tốc độ+5");
    cocos2d::Label* unmet = labelWith(pane, "Công+40");
    ASSERT_NE(met, nullptr);
    ASSERT_NE(unmet, nullptr);
    EXPECT_EQ(met->getTextColor(), cocos2d::Color4B(20, 203, 101, 255));
    EXPECT_EQ(unmet->getTextColor(), cocos2d::Color4B(109, 81, 71, 255));
    EXPECT_NE(labelWith(pane, "Mặc 2 cái"), nullptr);
    // Nobody wears it: every bonus brown.
    CharacterProfile unworn = profile;
    // Only the sword comes off; the helmet stays on its pet. The first bonus must turn brown all
    // the same, so pieces are counted for the wearer of the item shown.
    unworn.inventories[1].items[0].petId = 0;
    dialog->setProfile(unworn);
    dialog->selectItem(indexOf(dialog, 3101));
    // The pane is asked for its labels again, since the new character and selection fill it anew
    // and the pointers found before may no longer be valid.
    ASSERT_NE(labelWith(dialog->detailNode(), "HP+200  Tốc độ+5"), nullptr);
    EXPECT_EQ(labelWith(dialog->detailNode(), "HP+200  Tốc độ+5")->getTextColor(), cocos2d::Color4B(109, 81, 71, 255));
}

} // namespace
} // namespace inventorytest
