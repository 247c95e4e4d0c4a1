// The bag as the lobby hosts it: made through the registry, its back key step, and the characters
// its actions produce reaching both the lobby's hook and the opening.
#include "InventoryFixture.h"

#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {
void registerInventory();
}

namespace inventorytest {
namespace {

using RegisterInventory = InventoryTest;

TEST_F(RegisterInventory, TheLobbyHostGetsTheBagAndItsCharacters)
{
    auto& registry = qarn::lobby::FeatureDialogRegistry::instance();
    qarn::features::registerInventory();
    ASSERT_TRUE(registry.hasDialog(qarn::lobby::feature::kInventory));
    std::vector<int64_t> hooked, opened;
    CharacterProfile profile = propsProfile(2, 20);
    CharacterInventoryItem sword = item(1, 3101, 1, 1, "Kiếm");
    profile.inventories.push_back(bag("equipment", 20, {sword}));
    qarn::lobby::FeatureDialogContext context{profile};
    context.hooks.profileUpdated = [&](const CharacterProfile& p) { hooked.push_back(p.inventories[0].maxSlots); };
    qarn::lobby::FeatureDialog* hosted = registry.createDialog(qarn::lobby::feature::kInventory, context);
    registry.unregister(qarn::lobby::feature::kInventory);
    ASSERT_NE(hosted, nullptr);
    auto* dialog = dynamic_cast<InventoryDialog*>(hosted->dialogNode());
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 110);
    bool closed = false;
    qarn::lobby::FeatureDialogOpening opening;
    opening.onClosed = [&](const CharacterProfile* handedBack) { closed = handedBack == nullptr; };
    opening.onProfile = [&](const CharacterProfile& p) { opened.push_back(p.inventories[0].maxSlots); };
    hosted->present(opening);
    advance(0.3f);
    EXPECT_FALSE(hosted->dismissTopOverlay());

    // A sub-dialog's character of the same account goes to the bag, then to the lobby and the opening.
    qarn::inventory::ProfileChanged changed;
    qarn::inventory::inventorySubDialogs().equipmentEnchant = [&](const auto&, const auto&, auto onChanged) {
        changed = onChanged;
        qarn::inventory::InventorySubDialog sub;
        sub.node = cocos2d::Node::create();
        return sub;
    };
    hosted->focusEquipmentTab();
    EXPECT_EQ(dialog->activeTab(), 1u);
    dialog->showEquipmentEnchantDialog(0);
    ASSERT_TRUE(changed);
    CharacterProfile next = context.profile;
    next.inventories[0].maxSlots = 30;
    changed(next);
    EXPECT_EQ(hooked, (std::vector<int64_t>{30}));
    EXPECT_EQ(opened, (std::vector<int64_t>{30}));
    EXPECT_EQ(dialog->character().inventories[0].maxSlots, 30);

    hosted->dismiss();
    advance(0.3f);
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace inventorytest
