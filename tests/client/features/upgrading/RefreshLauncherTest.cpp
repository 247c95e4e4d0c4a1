// The bag's reset launcher, filled at registration: the dialog opens on the item's tab with the
// item selected, once, and hands every adopted character back to the bag.
#include "RefreshTestFixture.h"

#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {
// Declared by hand because the test calls it directly; the signature and namespace must match the
// definition or the test will not link.
void registerInventory();
}

namespace inventorytest {
namespace {

using RefreshLauncher = RefreshDialogTest;

TEST_F(RefreshLauncher, TheBagOpensTheResetDialogOnTheItemsTab)
{
    qarn::features::registerInventory();
    // Takes the inventory entry out of the shared registry again. The launcher tested here sits in
    // inventorySubDialogs(), so it is still filled afterwards, as the next line checks.
    qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kInventory);
    ASSERT_TRUE(qarn::inventory::inventorySubDialogs().refresh);
    const CharacterProfile profile = profileWith(2);
    InventoryDialog* bag = InventoryTest::open(profile);
    ASSERT_NE(bag, nullptr);
    struct Case {
        const CharacterInventoryItem* item;
        bool treasure;
        int tab;
    };
    // The pointers lead into `profile`, which must outlive the loop. The first case is treasure
    // 302 of template 3002, the second is equipment piece 1 of template 1101.
    const Case cases[] = {{&profile.inventories[1].items[1], true, RefreshDialog::Treasure},
                          {&profile.inventories[0].items[0], false, RefreshDialog::Equipment}};
    for (const Case& c : cases) {
        bag->showRefreshDialog(*c.item, c.treasure);
        // The same call twice in a row: a launcher that did not notice the open dialog would leave
        // two children of this name.
        bag->showRefreshDialog(*c.item, c.treasure);
        int named = 0;
        for (cocos2d::Node* child : bag->getChildren())
            named += child->getName() == "refresh-dialog" ? 1 : 0;
        EXPECT_EQ(named, 1) << "one reset dialog";
        auto* shown = dynamic_cast<RefreshDialog*>(bag->getChildByName("refresh-dialog"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getLocalZOrder(), RefreshDialog::kZOrder);
        EXPECT_EQ(shown->currentTab(), c.tab);
        EXPECT_EQ(shown->selection(c.tab).id, c.item->id);
        EXPECT_EQ(shown->selection(c.tab).templateId, c.item->templateId);
        EXPECT_FALSE(find(shown->panel(), "refresh-empty-plus")) << "the item is shown";
        shown->removeFromParent();
    }
    bag->removeFromParent();
}

} // namespace
} // namespace inventorytest
