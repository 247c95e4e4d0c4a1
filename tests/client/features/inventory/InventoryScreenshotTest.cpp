// The bag drawn offscreen from the development content, each main state compared at half size with
// a reference image that was checked by eye.
#include "InventoryFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"

namespace inventorytest {
namespace {

// Adds the picture comparison and one profile that fills all five tabs. The profile is built
// locally, so the pictures do not depend on what an account happens to own.
class InventoryScreenshot : public InventoryTest {
protected:
    void expectMatches(const std::string& name, const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        // A toast would cover part of the picture, and half a second of frames lets running
        // transitions move on before the frame is compared.
        clearToast();
        advance(0.5f);
        // One name gives both paths: "inventory-gems" is compared with
        // inventory-gems-reference.png in the source tree, and the drawn frame goes to
        // inventory-gems-actual.png in the build tree.
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/inventory/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true, {}, excuses);
    }

    // A character with something in every bag, named as the data set names it.
    static CharacterProfile fullProfile()
    {
        CharacterProfile profile;
        profile.id = 70;
        profile.accountId = 7;
        // The bags are added in the order props, equipment, treasure, fragment, gem, which are
        // tabs 0 to 4 in the tests below.
        CharacterInventoryItem potion = item(1, 1012, 2, 3, "Thuốc thể lực (nhỏ)");
        potion.detail = "Hồi 30 điểm thể lực.";
        potion.sellPrice = 300;
        potion.rankId = 3;
        CharacterInventoryItem gold = item(2, 1030, 2, 12, "Túi Vàng");
        gold.rankId = 3;
        CharacterInventoryItem rose = item(3, 1055, 2, 5, "Hoa Hồng");
        rose.rankId = 2;
        profile.inventories.push_back(bag("props", 100, {potion, gold, rose}));

        CharacterInventoryItem sword = item(10, 3101, 1, 1, "Kiếm Tinh Anh 1");
        sword.rankId = 5;
        sword.level = 12;
        sword.equipSlot = 1;
        sword.sellPrice = 5000;
        sword.equipmentStats = "Công:   120\nHP: 300\nTốc độ: 5";
        // One socket value is changed and added three times. push_back copies it, so the sword
        // ends up with a socket holding gem 6201, an open one without a gem, and a locked one that
        // needs level 30. Fields not changed in between, such as the allowed stats, carry over.
        qarn::network::EquipmentSocket socket;
        socket.assetId = "img12004";
        socket.allowedGemStats = {1, 2};
        socket.rankAllowed = true;
        socket.isUnlocked = true;
        socket.gemTemplateId = 6201;
        socket.gemStats = "Công: 20";
        sword.gemSockets.push_back(socket);
        socket.gemTemplateId = 0;
        sword.gemSockets.push_back(socket);
        socket.isUnlocked = false;
        socket.requiredLevel = 30;
        sword.gemSockets.push_back(socket);
        CharacterInventoryItem helmet = item(11, 3301, 1, 1, "Mũ Tinh Anh 1");
        helmet.rankId = 4;
        helmet.equipSlot = 3;
        profile.inventories.push_back(bag("equipment", 100, {sword, helmet}));

        CharacterInventoryItem charm = item(20, 4705, 6, 1, "Bùa Bạc");
        charm.rankId = 5;
        charm.level = 3;
        charm.enchantLevel = 2;
        // Three options separated by semicolons. The last one is drawn as not yet open, which is
        // why EachTab excuses the line inventory-treasure-option-2.
        charm.option2s = "102,1500,0;101,1000,2;104,750,4";
        CharacterInventoryItem material = item(21, 3708, 6, 1, "Bùa Hộ Mệnh");
        material.rankId = 4;
        profile.inventories.push_back(bag("treasure", 50, {charm, material}));

        // The detail text asks for 20 pieces. This stack of 24 is enough and the next one of 4 is
        // not, so the tab shows both cases, and the confirmation can open for this one.
        CharacterInventoryItem fragment = item(30, 310101, 8, 24, "Mảnh trang bị 3101");
        fragment.detail = "Thu thập 20 mảnh để ghép trang bị.";
        fragment.rankId = 3;
        CharacterInventoryItem fewer = item(31, 330101, 8, 4, "Mảnh trang bị 3301");
        fewer.detail = "Thu thập 20 mảnh để ghép trang bị.";
        fewer.rankId = 3;
        profile.inventories.push_back(bag("fragment", 100, {fragment, fewer}));

        CharacterInventoryItem gemA = item(40, 6202, 10, 2, "Ngọc Công 2");
        gemA.equipmentStats = "Công: 40";
        CharacterInventoryItem gemB = item(41, 6101, 10, 3, "Ngọc Máu 1");
        gemB.equipmentStats = "HP: 100";
        profile.inventories.push_back(bag("gem", 100, {gemA, gemB}));
        return profile;
    }
};

TEST_F(InventoryScreenshot, EachTab)
{
    InventoryDialog* dialog = open(fullProfile());
    ASSERT_NE(dialog, nullptr);
    // The design draws gem stats and a not-yet-open option in light green where the other tabs draw
    // brown lines, on the one light pane: no ground serves both.
    const char* green = "the design's light green where other tabs draw brown, on one light pane";
    // Each row names a tab, the template to select there, the picture, and the text lines whose
    // low contrast is accepted. An excuse covers one named node and one kind of finding, so other
    // unreadable text still fails.
    const struct {
        std::size_t tab;
        int32_t templateId;
        const char* name;
        std::vector<rendertest::LegibilityExcuse> excuses;
    } states[] = {
        {0, 1030, "inventory-props-selected", {}},
        {1, 3101, "inventory-equipment-piece", {{"inventory-gem-line-0", rendertest::LegibilityKind::LowContrast, green}}},
        {2, 4705, "inventory-treasure-piece", {{"inventory-treasure-option-2", rendertest::LegibilityKind::LowContrast, green}}},
        {3, 310101, "inventory-fragments", {}},
        {4, 6202, "inventory-gems", {{"inventory-gem-stats", rendertest::LegibilityKind::LowContrast, green}}},
    };
    for (const auto& state : states) {
        // The tab goes first, because indexOf() searches the visible items of the selected tab.
        // The same dialog is used for all five states, so each picture also depends on the
        // previous selection being cleared.
        dialog->selectTab(state.tab);
        dialog->selectItem(indexOf(dialog, state.templateId));
        expectMatches(state.name, state.excuses);
    }
}

TEST_F(InventoryScreenshot, CompositionConfirmation)
{
    InventoryDialog* dialog = open(fullProfile());
    ASSERT_NE(dialog, nullptr);
    // Fragment 310101 is on tab 3 and has to be visible there, as its index is used without a
    // check.
    dialog->selectTab(3);
    dialog->showEquipmentFragmentConfirmation(*dialog->visibleItems()[indexOf(dialog, 310101)]);
    // The confirmation stays null when the dialog refuses the fragments; here 24 are owned and 20
    // needed.
    ASSERT_NE(dialog->compositionConfirmation(), nullptr);
    expectMatches("inventory-compose-confirm");
}

} // namespace
} // namespace inventorytest
