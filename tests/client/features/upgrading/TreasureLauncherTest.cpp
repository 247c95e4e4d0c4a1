// The bag's treasure launchers, filled at registration: each opens its dialog over the bag at z 600,
// named, presented, and replaces the one before; an enhanced treasure reaches the bag.
#include "TreasureTestFixture.h"

#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {
void registerInventory();
}

namespace inventorytest {
namespace {

using TreasureLauncher = TreasureDialogTest;

TEST_F(TreasureLauncher, TheBagOpensBothTreasureDialogsOverItself)
{
    qarn::features::registerInventory();
    qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kInventory);
    InventoryDialog* bagDialog = open(treasureProfile({treasure(10, 3708, 50)}));
    ASSERT_NE(bagDialog, nullptr);
    bagDialog->selectTab(2);
    const std::size_t index = indexOf(bagDialog, 2705);
    ASSERT_NE(index, InventoryDialog::kNoItem);
    struct Case {
        const char* name;
        void (InventoryDialog::*show)(std::size_t);
    };
    for (const Case& c : {Case{"treasure-enhance-dialog", &InventoryDialog::showTreasureEnhanceDialog},
                          Case{"treasure-training-dialog", &InventoryDialog::showTreasureTrainingDialog}}) {
        (bagDialog->*c.show)(index);
        cocos2d::Node* first = bagDialog->getChildByName(c.name);
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_EQ(first->getLocalZOrder(), 600) << c.name;
        EXPECT_TRUE(first->isVisible()) << c.name;
        first->retain();
        (bagDialog->*c.show)(index);
        EXPECT_EQ(first->getParent(), nullptr) << c.name << ": the previous one is removed";
        EXPECT_NE(bagDialog->getChildByName(c.name), first) << c.name;
        first->release();
    }
    auto* enhanceDialog =
        dynamic_cast<qarn::inventory::TreasureEnhanceDialog*>(bagDialog->getChildByName("treasure-enhance-dialog"));
    ASSERT_NE(enhanceDialog, nullptr);
    EXPECT_EQ(enhanceDialog->treasure().templateId, 2705);
    EXPECT_NE(dynamic_cast<qarn::inventory::TreasureTrainingDialog*>(bagDialog->getChildByName("treasure-training-dialog")),
              nullptr);
    // The applied profile reaches the bag through the launcher's hand-over.
    CharacterProfile after = raised();
    enhanceDialog->applyUpdatedProfile(after);
    EXPECT_EQ(bagDialog->character().coins, after.coins);
    bagDialog->removeFromParent();
}

} // namespace
} // namespace inventorytest
