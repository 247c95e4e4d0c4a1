#pragma once
// The enchant tests' fixture: the bag's fixture with an enchant dialog on its scene, built profiles,
// and a fresh character of the stand-in with spare pieces, confirmed requests and their replies.
#include "../inventory/InventoryFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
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
    // A fresh character whose bag holds `pieces` more unworn pieces of one template; its profile.
    CharacterProfile withPieces(int pieces)
    {
        enterWithCharacter();
        onServer([&](qarn::server::db::Transaction& tx, int64_t character) {
            for (int i = 0; i < pieces; ++i)
                tx.exec("INSERT INTO items (character_id, template_id, quantity, level, created_at)"
                        " VALUES (?1, 1101, 1, 1, 0)",
                        character);
        });
        return refreshProfile();
    }
    static const CharacterInventoryItem* firstOf(const CharacterProfile& profile, int32_t templateId)
    {
        for (const auto& b : profile.inventories)
            if (b.type == "equipment")
                for (const auto& i : b.items)
                    if (i.templateId == templateId && i.petId == 0)
                        return &i;
        return nullptr;
    }
    // The dialog on one piece of a fresh character given `pieces` pieces of template 1101.
    qarn::inventory::EquipmentEnchantDialog* openOnFreshPiece(int pieces)
    {
        const CharacterProfile profile = withPieces(pieces);
        const CharacterInventoryItem* target = firstOf(profile, 1101);
        return target ? openEnchant(profile, *target) : nullptr;
    }
    void confirm(const std::string& mode)
    {
        dialog->showConfirmation(mode);
        ASSERT_NE(dialog->confirmationOverlay(), nullptr) << toastText();
        auto* button = dynamic_cast<cocos2d::MenuItem*>(find(dialog->confirmationOverlay(), "equipment-enchant-confirm"));
        ASSERT_NE(button, nullptr);
        press(button);
    }
    // As a menu does on a touch: the item is held while its action may remove it.
    static void press(cocos2d::MenuItem* item)
    {
        item->retain();
        item->activate();
        item->release();
    }
    // The reply first, then the waiting animation on the stepped clock.
    bool finish()
    {
        if (!settle())
            return false;
        for (int i = 0; i < 600 && dialog->busy(); ++i)
            harness.step(1.f / 30);
        return !dialog->busy();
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
