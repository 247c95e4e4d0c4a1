// The upgrade preview and both views of the information card drawn offscreen from the development
// content, compared at half size with references that were checked by eye.
#include "InventoryFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"
#include "features/inventory/EquipmentInfoDialog.h"
#include "items/BagSortOrder.h"

namespace inventorytest {
namespace {

using qarn::inventory::EquipmentInfoDialog;

// Each test puts a dialog on the fixture's scene and hands the comparison to expectMatches. Both
// tests build on the same sword and profile, so a change to either builder alters the upgrade
// picture as well as the equipment card and needs new reference images.
class EquipmentScreenshot : public InventoryTest {
protected:
    // The toast goes first because it would be drawn into the picture, and the half second lets
    // opening movement end before the frame is taken. The name selects both files:
    // "equipment-info-treasure" is compared with equipment-info-treasure-reference.png in the
    // source tree and leaves equipment-info-treasure-actual.png in the build tree.
    void expectMatches(const std::string& name, const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        clearToast();
        advance(0.5f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/inventory/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true, {}, excuses);
    }

    static CharacterInventoryItem sword()
    {
        CharacterInventoryItem out = item(10, 3101, 1, 1, "Kiếm Tinh Anh 1");
        out.rankId = 5;
        out.level = 12;
        out.equipSlot = 1;
        out.petId = 55;
        out.equipmentStats = "Công: 120\nHP: 300\nTốc độ: 5";
        out.upgradeStats = "Công: 130\nHP: 320\nTốc độ: 6";
        out.upgradeCost = 6000;
        // One socket object is reused for three states: filled with 6201, open but empty, and
        // locked until level 30. push_back stores a copy, so later changes leave the earlier
        // entries alone, while fields that are not reassigned, such as allowedGemStats, carry
        // over.
        qarn::network::EquipmentSocket socket;
        socket.assetId = "img12004";
        socket.allowedGemStats = {1, 2};
        socket.rankAllowed = true;
        socket.isUnlocked = true;
        socket.gemTemplateId = 6201;
        socket.gemIconId = 6201;
        socket.gemStats = "Công: 20";
        out.gemSockets.push_back(socket);
        socket.gemTemplateId = 0;
        socket.gemIconId = 0;
        out.gemSockets.push_back(socket);
        socket.isUnlocked = false;
        socket.requiredLevel = 30;
        out.gemSockets.push_back(socket);
        out.equipmentSet.setKey = qarn::inventory::equipmentSetKey(3101);
        out.equipmentSet.rankId = 5;
        // Slots 1 to 4 give the templates 3101, 3201, 3301 and 3401, so the sword itself is the
        // first member of its set.
        for (int32_t slot = 1; slot <= 4; ++slot) {
            qarn::network::EquipmentSetMember member;
            member.templateId = 3001 + slot * 100;
            member.iconId = member.templateId;
            member.equipSlot = slot;
            out.equipmentSet.members.push_back(member);
        }
        qarn::network::EquipmentSetBonus two;
        two.requiredPieces = 2;
        two.hp = 120;
        two.attack = 35;
        qarn::network::EquipmentSetBonus four;
        four.requiredPieces = 4;
        four.speed = 9;
        out.equipmentSet.bonuses = {two, four};
        return out;
    }

    // The sword and the helmet are both worn by pet 55, which makes two of the four set members
    // worn: enough for the two-piece bonus, short of the four-piece one.
    static CharacterProfile profile()
    {
        CharacterProfile out = propsProfile(1, 100);
        out.level = 40;
        qarn::network::CharacterPet pet;
        pet.id = 55;
        pet.name = "Thần Nữ";
        pet.rankId = 5;
        out.pets.push_back(pet);
        std::vector<CharacterInventoryItem> pieces = {sword()};
        CharacterInventoryItem helmet = item(11, 3301, 1, 1, "Mũ Tinh Anh 1");
        helmet.rankId = 5;
        helmet.equipSlot = 3;
        helmet.petId = 55;
        helmet.level = 3;
        pieces.push_back(helmet);
        // The spares have no petId and vary in template, rank and level. For i = 4 the template is
        // 3201 + 100 * 1 = 3301, the rank 5 and the level 4.
        for (int i = 0; i < 6; ++i) {
            CharacterInventoryItem spare = item(20 + i, 3201 + 100 * (i % 3), 1, 1, "Giáp " + std::to_string(i));
            spare.rankId = 1 + i;
            spare.level = i;
            pieces.push_back(spare);
        }
        out.inventories.push_back(bag("equipment", 100, pieces));
        return out;
    }
};

TEST_F(EquipmentScreenshot, UpgradePreview)
{
    InventoryDialog* dialog = open(profile());
    ASSERT_NE(dialog, nullptr);
    // The template and item id must be those of sword(), since the piece is looked up by them in
    // the opened profile.
    ASSERT_TRUE(dialog->openEquipmentUpgrade(3101, 10, nullptr, false));
    expectMatches("equipment-upgrade-preview");
}

TEST_F(EquipmentScreenshot, InformationCard)
{
    // The charm is handed to the card directly and is not in any bag of profile().
    CharacterInventoryItem charm = item(30, 4705, 6, 1, "Bùa Bạc");
    charm.rankId = 5;
    charm.level = 3;
    charm.enchantLevel = 2;
    charm.option2s = "101,1250,0;106,500,0;102,500,3";
    // The design draws gem stats, set bonuses and a not-yet-open option in light green on the same
    // light card its brown lines need: no ground serves both.
    const char* green = "the design's light green beside brown lines on one light card";
    const struct {
        CharacterInventoryItem shown;
        const char* name;
        std::vector<rendertest::LegibilityExcuse> excuses;
    } views[] = {
        {sword(),
         "equipment-info-equipment",
         {{"equipment-info-gem-line-0", rendertest::LegibilityKind::LowContrast, green},
          {"equipment-info-set-bonus-0", rendertest::LegibilityKind::LowContrast, green}}},
        {charm, "equipment-info-treasure", {{"equipment-info-option-1", rendertest::LegibilityKind::LowContrast, green}}},
    };
    for (const auto& view : views) {
        EquipmentInfoDialog::Actions actions;
        actions.onSocketTapped = [](int) {};
        EquipmentInfoDialog* dialog = EquipmentInfoDialog::create(profile(), view.shown, std::move(actions), nullptr);
        ASSERT_NE(dialog, nullptr);
        scene->addChild(dialog, 200);
        dialog->present();
        expectMatches(view.name, view.excuses);
        // The card is taken off before the next turn, otherwise the second picture would show both
        // cards.
        dialog->removeFromParent();
    }
}

} // namespace
} // namespace inventorytest
