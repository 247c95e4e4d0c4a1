#pragma once
// The treasure dialogs' fixture: the bag's fixture with an enhancement or training dialog on its
// scene, built treasure bags, a request sender the test answers itself, and fresh stand-in
// characters holding the treasures a case needs.
#include "../inventory/InventoryFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "animation/BinAnimationPlayer.h"
#include "features/upgrading/TreasureEnhanceDialog.h"
#include "features/upgrading/TreasureTrainingDialog.h"

namespace inventorytest {

class TreasureDialogTest : public InventoryTest {
protected:
    void TearDown() override
    {
        for (cocos2d::Node* node : {static_cast<cocos2d::Node*>(enhance), static_cast<cocos2d::Node*>(training)})
            if (node)
                node->removeFromParent();
        enhance = nullptr;
        training = nullptr;
        reply = nullptr;
        InventoryTest::TearDown();
    }

    static CharacterInventoryItem treasure(int64_t id, int32_t templateId, int64_t exp, int32_t quantity = 1,
                                           int32_t slot = 5)
    {
        CharacterInventoryItem out = item(id, templateId, 6, quantity, "Bùa " + std::to_string(id));
        out.level = 1;
        out.rankId = 2;
        out.equipSlot = slot;
        out.treasureEnhancementMaterialEquipSlot = slot;
        out.treasureEnhancementMaterialExp = exp;
        return out;
    }
    // The treasure to enhance: level 1 at 30 of 120, 5 coins an exp, two percent options.
    static CharacterInventoryItem target()
    {
        CharacterInventoryItem out = treasure(1, 2705, 100);
        out.name = "Bùa Đồng";
        out.levelExp = 30;
        out.levelExpMax = 120;
        out.treasureEnhancementCoinPerExp = 5;
        out.option2s = "101,1250,0;102,500,3";
        out.treasureEnhancementOptions = "101,13.75;102,5.5";
        out.treasureEnhancementNextOptions = "101,15";
        return out;
    }
    // The target and `materials` in the treasure bag, 100000 coins.
    static CharacterProfile treasureProfile(std::vector<CharacterInventoryItem> materials)
    {
        CharacterProfile profile;
        profile.id = 70;
        profile.accountId = 7;
        profile.coins = 100000;
        materials.insert(materials.begin(), target());
        profile.inventories = {bag("treasure", 60, materials), bag("props", 50, {})};
        return profile;
    }
    static CharacterProfile standardProfile()
    {
        return treasureProfile({treasure(10, 3708, 50, 2), treasure(11, 5708, 80), treasure(12, 2705, 100)});
    }

    // The dialog on the scene with the test as its request sender.
    qarn::inventory::TreasureEnhanceDialog* openEnhance(const CharacterProfile& profile,
                                                         const CharacterInventoryItem& item, bool fakeSender = true)
    {
        enhance = qarn::inventory::TreasureEnhanceDialog::create(
            profile, item, [this] { ++closedCount; }, [this](const CharacterProfile& p) { updated.push_back(p); });
        if (enhance == nullptr)
            return nullptr;
        if (fakeSender)
            enhance->setRequestSender([this](const std::vector<qarn::network::EquipmentEnchantMaterial>& materials,
                                             qarn::network::ProfileCallback callback) {
                sent.push_back(materials);
                reply = std::move(callback);
            });
        scene->addChild(enhance, 600);
        enhance->present();
        advance(0.3f);
        return enhance;
    }
    qarn::inventory::TreasureTrainingDialog* openTraining(const CharacterProfile& profile,
                                                           const CharacterInventoryItem& item)
    {
        training = qarn::inventory::TreasureTrainingDialog::create(
            profile, item, [this] { ++closedCount; }, [this](const CharacterProfile& p) { updated.push_back(p); });
        if (training == nullptr)
            return nullptr;
        scene->addChild(training, 600);
        training->present();
        advance(0.3f);
        return training;
    }

    qarn::animation::BinAnimationPlayer* effect(const std::string& name) const
    {
        return enhance && enhance->effectsLayer()
                   ? dynamic_cast<qarn::animation::BinAnimationPlayer*>(enhance->effectsLayer()->getChildByName(name))
                   : nullptr;
    }
    // Steps the clock until the dialog is idle again, at most ten seconds.
    bool runSequence()
    {
        for (int i = 0; i < 600 && enhance->busy(); ++i)
            harness.step(1.f / 60);
        return !enhance->busy();
    }
    // The profile the server would return: the target raised one level, the materials gone.
    static CharacterProfile raised()
    {
        CharacterProfile profile = treasureProfile({});
        CharacterInventoryItem& t = profile.inventories[0].items[0];
        t.level = 2;
        t.levelExp = 10;
        t.levelExpMax = 240;
        t.treasureEnhancementOptions = "101,15;102,6";
        t.treasureEnhancementNextOptions = "101,16.25;102,6.5";
        profile.coins = 99000;
        return profile;
    }
    void answer(bool ok, const CharacterProfile& profile, const std::string& message = "")
    {
        ASSERT_TRUE(reply);
        auto callback = std::move(reply);
        reply = nullptr;
        callback(ok, profile, qarn::network::ApiError::withMessage(message));
    }
    // Whether the slot shows its empty placeholder.
    bool slotEmpty(int slot) const { return find(enhance->slotHolder(slot), "treasure-material-empty") != nullptr; }
    // As a menu does on a touch: the item is held while its action may remove it.
    static void press(cocos2d::Node* node)
    {
        auto* item = dynamic_cast<cocos2d::MenuItem*>(node);
        ASSERT_NE(item, nullptr);
        item->retain();
        item->activate();
        item->release();
    }
    static std::string text(cocos2d::Node* node)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(node);
        return label ? label->getString() : std::string();
    }

    // A fresh stand-in character; `rows` inserted as (template, quantity, level); its profile.
    CharacterProfile withTreasures(const std::vector<std::array<int32_t, 3>>& rows)
    {
        enterWithCharacter();
        onServer([&](qarn::server::db::Transaction& tx, int64_t character) {
            tx.exec("UPDATE characters SET coins = 100000 WHERE id = ?1", character);
            for (const auto& row : rows)
                tx.exec("INSERT INTO items (character_id, template_id, quantity, level, created_at)"
                        " VALUES (?1, ?2, ?3, ?4, 0)",
                        character, row[0], row[1], row[2]);
        });
        return refreshProfile();
    }
    static const CharacterInventoryItem* firstTreasure(const CharacterProfile& profile, int32_t templateId)
    {
        for (const auto& b : profile.inventories)
            if (b.type == "treasure")
                for (const auto& i : b.items)
                    if (i.templateId == templateId && i.petId == 0)
                        return &i;
        return nullptr;
    }

    qarn::inventory::TreasureEnhanceDialog* enhance = nullptr;
    qarn::inventory::TreasureTrainingDialog* training = nullptr;
    std::vector<std::vector<qarn::network::EquipmentEnchantMaterial>> sent;
    qarn::network::ProfileCallback reply;
    std::vector<CharacterProfile> updated;
};

} // namespace inventorytest
