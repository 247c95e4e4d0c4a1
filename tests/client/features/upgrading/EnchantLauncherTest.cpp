// The bag's enchant launcher, filled at registration: each opening replaces the previous dialog.
#include "EnchantTestProfiles.h"

#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {
void registerInventory();
}

namespace inventorytest {
namespace {

using EnchantLauncher = EnchantDialogTest;

TEST_F(EnchantLauncher, TheBagOpensTheEnchantDialogOverItself)
{
    // Fills the bag's sub-dialog launchers, which the assertion below relies on.
    qarn::features::registerInventory();
    // Takes the inventory's own entry out of the process-wide registry again; the enchant launcher
    // stays set.
    qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kInventory);
    ASSERT_TRUE(qarn::inventory::inventorySubDialogs().equipmentEnchant);
    InventoryDialog* bagDialog = open(builtProfile());
    ASSERT_NE(bagDialog, nullptr);
    bagDialog->focusEquipmentTab();
    const std::size_t index = indexOf(bagDialog, 1201);
    ASSERT_NE(index, InventoryDialog::kNoItem);
    bagDialog->showEquipmentEnchantDialog(index);
    auto* first = dynamic_cast<qarn::inventory::EquipmentEnchantDialog*>(bagDialog->getChildByName("equipment-enchant-dialog"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->equipment().templateId, 1201);
    EXPECT_EQ(first->profile().accountId, 7);
    // Keeps the first dialog alive after its removal. Its parent can then still be read, and the
    // second dialog cannot be given the same address, which would spoil the comparison.
    first->retain();
    bagDialog->showEquipmentEnchantDialog(index);
    auto* second = bagDialog->getChildByName("equipment-enchant-dialog");
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr) << "the previous one is removed";
    first->release();
    // Lookup by name stops at one match, so counting the children is what shows that no second
    // dialog was left behind.
    int named = 0;
    for (cocos2d::Node* child : bagDialog->getChildren())
        named += child->getName() == "equipment-enchant-dialog" ? 1 : 0;
    EXPECT_EQ(named, 1);
    bagDialog->removeFromParent();
}

} // namespace
} // namespace inventorytest
