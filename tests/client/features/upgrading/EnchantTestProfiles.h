#pragma once
// The enchant tests' fixture: the bag's fixture with an enchant dialog on its scene.
#include "../inventory/InventoryFixture.h"

#include "2d/CCLabel.h"
#include "features/upgrading/EquipmentEnchantDialog.h"

namespace inventorytest {

class EnchantDialogTest : public InventoryTest {
protected:
    void TearDown() override
    {
        if (dialog)
            dialog->removeFromParent();
        dialog = nullptr;
        InventoryTest::TearDown();
    }

    qarn::inventory::EquipmentEnchantDialog* openEnchant(const CharacterProfile& profile,
                                                          const CharacterInventoryItem& piece)
    {
        dialog = qarn::inventory::EquipmentEnchantDialog::create(
            profile, piece, [this] { ++closedCount; }, [this](const CharacterProfile& p) { updated.push_back(p); });
        if (dialog) {
            scene->addChild(dialog, 500);
            dialog->present();
            advance(0.3f);
        }
        return dialog;
    }

    static CharacterInventoryItem piece(int64_t id, int32_t templateId, int32_t nangSao = 0)
    {
        CharacterInventoryItem out = item(id, templateId, 1, 1, "Kiếm " + std::to_string(id));
        out.enchantLevel = nangSao;
        out.level = 10;
        out.rankId = 2;
        out.expMax = 100;
        out.enchantMaterialExp = 50;
        out.enchantCoinPerExp = 10;
        out.enchantInstantCost = 40;
        out.equipmentStats = "Công:30";
        return out;
    }
    // Account 7: two pieces, three fragments and two stack materials.
    static CharacterProfile builtProfile()
    {
        CharacterProfile profile;
        profile.id = 70;
        profile.accountId = 7;
        CharacterInventoryItem fragment = item(20, 310101, 8, 3);
        fragment.enchantMaterialExp = 5;
        CharacterInventoryItem stack = item(21, 1022, 2, 2);
        stack.enchantMaterialExp = 30;
        profile.inventories = {bag("equipment", 50, {piece(1, 1101), piece(10, 1201)}),
                               bag("fragment", 50, {fragment}), bag("props", 50, {stack})};
        return profile;
    }
    static std::string text(cocos2d::Node* node)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(node);
        return label ? label->getString() : std::string();
    }

    qarn::inventory::EquipmentEnchantDialog* dialog = nullptr;
    std::vector<CharacterProfile> updated;
};

} // namespace inventorytest
