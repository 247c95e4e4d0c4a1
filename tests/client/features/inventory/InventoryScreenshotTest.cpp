// The bag drawn offscreen from the development content, each main state compared at half size with
// a reference image that was checked by eye.
#include "InventoryFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "features/inventory/GemSocketDialog.h"

namespace inventorytest {
namespace {

class InventoryScreenshot : public InventoryTest {
protected:
    void expectMatches(const std::string& name)
    {
        clearToast();
        advance(0.5f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/inventory/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }

    // A character with something in every bag, named as the data set names it.
    static CharacterProfile fullProfile()
    {
        CharacterProfile profile;
        profile.id = 70;
        profile.accountId = 7;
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
        charm.option2s = "102,1500,0;101,1000,2;104,750,4";
        CharacterInventoryItem material = item(21, 3708, 6, 1, "Bùa Hộ Mệnh");
        material.rankId = 4;
        profile.inventories.push_back(bag("treasure", 50, {charm, material}));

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
    const struct {
        std::size_t tab;
        int32_t templateId;
        const char* name;
    } states[] = {
        {0, 1030, "inventory-props-selected"},
        {1, 3101, "inventory-equipment-piece"},
        {2, 4705, "inventory-treasure-piece"},
        {3, 310101, "inventory-fragments"},
        {4, 6202, "inventory-gems"},
    };
    for (const auto& state : states) {
        dialog->selectTab(state.tab);
        dialog->selectItem(indexOf(dialog, state.templateId));
        expectMatches(state.name);
    }
}

TEST_F(InventoryScreenshot, CompositionConfirmation)
{
    InventoryDialog* dialog = open(fullProfile());
    ASSERT_NE(dialog, nullptr);
    dialog->selectTab(3);
    dialog->showEquipmentFragmentConfirmation(*dialog->visibleItems()[indexOf(dialog, 310101)]);
    ASSERT_NE(dialog->compositionConfirmation(), nullptr);
    expectMatches("inventory-compose-confirm");
}

// What a confirmation panel is drawn of, in its content node's coordinates.
struct ConfirmationPanelParts {
    cocos2d::Size backdrop;
    cocos2d::Vec2 messageAt;
    cocos2d::Size messageBox;
    std::vector<std::pair<cocos2d::Vec2, float>> buttons; // centre and width, in drawing order
    float acceptCaptionWidth = 0;
};

ConfirmationPanelParts confirmationPanelParts(cocos2d::Node* shade, const std::string& messageName,
                                              const std::string& acceptName)
{
    ConfirmationPanelParts parts;
    if (shade == nullptr || shade->getChildrenCount() != 1)
        return parts;
    cocos2d::Node* content = shade->getChildren().at(0);
    for (cocos2d::Node* child : content->getChildren()) {
        if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
            parts.backdrop = cocos2d::Size(sprite->getContentSize().width * sprite->getScaleX(),
                                           sprite->getContentSize().height * sprite->getScaleY());
        if (auto* label = dynamic_cast<cocos2d::Label*>(child); label && label->getName() == messageName) {
            parts.messageAt = label->getPosition();
            parts.messageBox = label->getDimensions();
        }
        if (dynamic_cast<cocos2d::Menu*>(child) == nullptr)
            continue;
        for (cocos2d::Node* node : child->getChildren()) {
            auto* item = dynamic_cast<cocos2d::MenuItemSprite*>(node);
            if (item == nullptr)
                continue;
            parts.buttons.emplace_back(item->getPosition(), item->getContentSize().width * item->getScale());
            if (item->getName() != acceptName)
                continue;
            for (cocos2d::Node* caption : item->getNormalImage()->getChildren())
                if (dynamic_cast<cocos2d::Sprite*>(caption) && caption->getLocalZOrder() == 2)
                    parts.acceptCaptionWidth =
                        caption->getContentSize().width * caption->getScaleX() * item->getScale();
        }
    }
    return parts;
}

// The fragment composition's and the gem socket's confirmations are one panel: the same backdrop,
// message box and buttons, and caption pictures 92 wide in the button picture's own units (the
// composition's once were 92 wide on the panel).
TEST_F(InventoryScreenshot, BothConfirmationsAreOnePanel)
{
    InventoryDialog* bagDialog = open(fullProfile());
    ASSERT_NE(bagDialog, nullptr);
    bagDialog->selectTab(3);
    bagDialog->showEquipmentFragmentConfirmation(*bagDialog->visibleItems()[indexOf(bagDialog, 310101)]);

    CharacterProfile owner = fullProfile();
    for (auto& held : owner.inventories)
        for (auto& gem : held.items)
            gem.socketCost = gem.templateId == 6202 ? 20 : 0;
    qarn::network::EquipmentSocket socket;
    socket.allowedGemStats = {2};
    socket.rankAllowed = true;
    socket.isUnlocked = true;
    CharacterInventoryItem piece = item(9, 3101, 1, 1, "Kiếm Tinh Anh 1");
    piece.gemSockets.push_back(socket);
    auto* gems = qarn::inventory::GemSocketDialog::create(owner, piece, 1, nullptr);
    ASSERT_NE(gems, nullptr);
    scene->addChild(gems, 500);
    gems->present();
    advance(0.3f);
    gems->selectGem(6202);
    gems->confirm();
    advance(0.5f);

    const struct {
        const char* name;
        cocos2d::Node* shade;
        const char* message;
        const char* accept;
    } panels[] = {
        {"composition", bagDialog->compositionConfirmation(), "inventory-compose-message",
         "inventory-compose-confirm-button"},
        {"gem socket", gems->confirmationOverlay(), "gem-socket-confirm-message", "gem-socket-confirm-accept"},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.name);
        ASSERT_NE(panel.shade, nullptr);
        const ConfirmationPanelParts parts = confirmationPanelParts(panel.shade, panel.message, panel.accept);
        EXPECT_NEAR(parts.backdrop.width, 548, 0.01);
        EXPECT_NEAR(parts.backdrop.height, 326, 0.01);
        EXPECT_EQ(parts.messageAt, cocos2d::Vec2(0, 43));
        EXPECT_EQ(parts.messageBox, cocos2d::Size(470, 170));
        const std::vector<std::pair<cocos2d::Vec2, float>> buttons = {
            {cocos2d::Vec2(-92, -108), 138.f}, {cocos2d::Vec2(92, -108), 138.f}, {cocos2d::Vec2(266, 155), 64.f}};
        ASSERT_EQ(parts.buttons.size(), buttons.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(parts.buttons[i].first, buttons[i].first) << i;
            EXPECT_NEAR(parts.buttons[i].second, buttons[i].second, 0.01) << i;
        }
        auto* accept = dynamic_cast<cocos2d::MenuItemSprite*>(find(panel.shade, panel.accept));
        ASSERT_NE(accept, nullptr);
        EXPECT_LT(accept->getScale(), 0.9f); // the buttons' pictures are wider than 138
        EXPECT_NEAR(parts.acceptCaptionWidth, 92 * accept->getScale(), 0.01);
    }
    scene->removeChild(gems);
}

} // namespace
} // namespace inventorytest
