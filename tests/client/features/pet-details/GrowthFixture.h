#pragma once
// The growth dialogs' fixture: a pet and a profile that pass every check of the breakthrough and
// title ascension dialogs (each test breaks what it needs), and, against the stand-in, a signed-in
// character with a rank 7 pet whose state, coins and materials a test writes straight into the
// stand-in's store.
#include <functional>

#include "GameServer.h"
#include "PetDetailsFixture.h"
#include "StandInServer.h"
#include "ToastText.h"
#include "db/Database.h"
#include "ui/GameNotification.h"

namespace petdetailstest {

inline qarn::network::CharacterPetUpgradeItem material(int32_t templateId, int32_t quantity, const std::string& name)
{
    qarn::network::CharacterPetUpgradeItem item;
    item.itemTemplateId = templateId;
    item.itemType = 3;
    item.name = name;
    item.quantity = quantity;
    item.rankId = 4;
    return item;
}

// A rank 6 pet at breakthrough 2 and title 1, strong enough for both next steps.
inline qarn::network::CharacterPet readyPet()
{
    qarn::network::CharacterPet pet;
    pet.id = 501;
    pet.petTemplateId = 52330;
    pet.name = "T.linh Gale";
    pet.nameEnglish = "Griffin";
    pet.rank = "SS";
    pet.rankId = 6;
    pet.info.level = 60;
    pet.info.ascensionLevel = 12;
    pet.info.starLevel = 4;
    pet.info.dotPha = 2;
    pet.info.thangTuoc = 1;
    auto& b = pet.breakthroughUpgrade;
    b.rankEligible = true;
    b.requiredPetLevel = 40;
    b.requiredAscensionLevel = 10;
    b.requiredStarLevel = 3;
    b.coins = 40000;
    b.stat = "TocDo";
    b.statBonus = 30;
    b.items = {material(1082, 8, "Đá Đột Phá"), material(1083, 2, "Lông Vũ")};
    auto& t = pet.titleAscensionUpgrade;
    t.rankEligible = true;
    t.titleName = "Kim Tước";
    t.requiredPetLevel = 50;
    t.requiredAscensionLevel = 10;
    t.requiredStarLevel = 3;
    t.coins = 100000;
    t.currentPercent = {4.5, 5.0, -2.5, 5.49, 0.0};
    t.nextPercent = {10.0, 10.5, 10.0, 10.0, 9.5};
    t.items = {material(1083, 3, "Lông Vũ"), material(1082, 1, "Đá Đột Phá")};
    return pet;
}

// A profile holding the coins and, in its "props" bag, these items.
inline qarn::network::CharacterProfile profileWith(int64_t coins, const std::vector<std::pair<int32_t, int32_t>>& props)
{
    qarn::network::CharacterProfile profile;
    profile.accountId = 9;
    profile.coins = coins;
    qarn::network::CharacterInventoryBag bag;
    bag.type = "props";
    for (const auto& [templateId, quantity] : props) {
        qarn::network::CharacterInventoryItem item;
        item.templateId = templateId;
        item.quantity = quantity;
        bag.items.push_back(item);
    }
    profile.inventories.push_back(bag);
    return profile;
}


class GrowthDialogTest : public PetDetailsTest {
protected:
    void TearDown() override
    {
        qarn::test::standInPackage().server->admin().clearFaults();
        qarn::test::standInPackage().server->admin().releaseHeld();
        auto& client = qarn::network::GameApiClient::instance();
        EXPECT_TRUE(pump([&] { return !client.requestQueue().inFlight(); }));
        client.clearSession(); // its link and timers go before the engine does
        PetDetailsTest::TearDown();
    }

    // A dialog over the scene, presented and popped in.
    template <typename Dialog>
    Dialog* openDialog(const qarn::network::CharacterProfile& profile, const qarn::network::CharacterPet& pet,
                       std::function<void(const qarn::network::CharacterProfile&)> onUpdated = nullptr,
                       std::function<void()> onClose = nullptr)
    {
        Dialog* dialog = Dialog::create(profile, pet, std::move(onUpdated), std::move(onClose));
        if (!dialog)
            return nullptr;
        scene->addChild(dialog, 100);
        dialog->present();
        harness.advance(0.3f);
        return dialog;
    }

    std::string toast() const { return qarn::test::toastText(scene); }
    qarn::test::ShownToast shownToast() const { return qarn::test::shownToast(scene); }
    void clearToast() { qarn::ui::GameNotification::dismiss(scene); }

    // Stand-in side.
    qarn::server::GameServer& standIn() { return qarn::test::standInPackage().server->server(); }

    template <typename Work>
    auto write(Work&& work)
    {
        return standIn().database().write([&](qarn::server::db::Transaction& tx) { return work(tx); });
    }

    // A new rank 7 pet of the signed-in character at these levels, with the coins and materials.
    int64_t givePet(const qarn::network::CharacterProfile& profile, int level, int ascension, int star,
                    int breakthrough, int title)
    {
        return write([&](qarn::server::db::Transaction& tx) {
            tx.exec("INSERT INTO pets (character_id, template_id, level, ascension_level, star_level,"
                    " breakthrough_level, title_level, created_at) VALUES (?1, 51230, ?2, ?3, ?4, ?5, ?6, 0)",
                    profile.id, level, ascension, star, breakthrough, title);
            return tx.lastInsertId();
        });
    }
    void giveCoinsAndItems(const qarn::network::CharacterProfile& profile, int64_t coins,
                           const std::vector<std::pair<int32_t, int32_t>>& items)
    {
        write([&](qarn::server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET coins = ?2 WHERE id = ?1", profile.id, coins);
            for (const auto& [templateId, quantity] : items)
                tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, 0)",
                        profile.id, templateId, quantity);
            return 0;
        });
    }
    void setPetLevels(int64_t petId, int breakthrough, int title)
    {
        write([&](qarn::server::db::Transaction& tx) {
            return tx.exec("UPDATE pets SET breakthrough_level = ?2, title_level = ?3 WHERE id = ?1", petId,
                           breakthrough, title);
        });
    }

    // The profile as the stand-in has it now, through the process-wide client.
    qarn::network::CharacterProfile refreshed()
    {
        auto& client = qarn::network::GameApiClient::instance();
        bool done = false;
        client.refreshCharacterProfile(client.session().accountId, [&](bool ok, const auto&, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return client.session().profile;
    }

    static const qarn::network::CharacterPet* petOf(const qarn::network::CharacterProfile& profile, int64_t id)
    {
        for (const auto& pet : profile.pets)
            if (pet.id == id)
                return &pet;
        return nullptr;
    }
};

} // namespace petdetailstest
