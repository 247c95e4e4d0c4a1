// The item information dialog built from data, over a running scene, with doubles in the popup
// registry; its requests are tested against the stand-in in tests/e2e/lobby.
#include "UiFixture.h"

#include <limits>
#include <thread>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "testing/OffscreenGL.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/ItemInfoDialog.h"
#include "ui/PopupPresenters.h"

using namespace cocos2d;
using qarn::network::CharacterInventoryItem;
using qarn::network::CharacterProfile;
using qarn::ui::ItemInfoData;
using qarn::ui::ItemInfoDialog;

namespace {

// The item's id is ten times its template id, so code that mixes the two finds nothing.
CharacterInventoryItem bagItem(int32_t templateId, int32_t type, int32_t quantity)
{
    CharacterInventoryItem item;
    item.id = templateId * 10;
    item.templateId = templateId;
    item.type = type;
    item.quantity = quantity;
    return item;
}

// Each inner list becomes a bag of its own, in the given order. The lists are taken by value and
// moved from, so the caller's items stay as they were.
CharacterProfile profileWith(std::vector<std::vector<CharacterInventoryItem>> bags)
{
    CharacterProfile profile;
    profile.id = 5;
    profile.accountId = 0;
    for (auto& items : bags) {
        qarn::network::CharacterInventoryBag bag;
        bag.type = "item";
        bag.items = std::move(items);
        profile.inventories.push_back(std::move(bag));
    }
    return profile;
}

// Opens dialogs on the fixture's scene and reads them back by node name. Every dialog opened
// through open() adds to the same closed counter when it reports its end.
class ItemInfo : public uitest::UiTest {
protected:
    void TearDown() override
    {
        // The registry outlives a test, while the double put into it holds references to that
        // test's local variables. Clearing it here keeps a later test from calling into them.
        qarn::ui::popupPresenters() = qarn::ui::PopupPresenters();
        UiTest::TearDown();
    }
    // Returns null if create() refuses the data. Otherwise the dialog is added before present() is
    // called, and 0.3 s pass in frames of 0.02 s, so tests begin with the opening behind them.
    ItemInfoDialog* open(const ItemInfoData& data, std::function<void()> onCollect = nullptr)
    {
        ItemInfoDialog* dialog = ItemInfoDialog::create(data, std::move(onCollect), [this] { ++closed; });
        if (!dialog)
            return nullptr;
        scene->addChild(dialog, 40);
        dialog->present();
        harness.advance(0.3f, 0.02f);
        return dialog;
    }
    // Data for a plain item with every owned detail filled in; tests change only the fields they
    // are about.
    static ItemInfoData item(int32_t templateId, const std::string& name)
    {
        ItemInfoData data;
        data.templateId = templateId;
        data.name = name;
        data.iconPath = "/assets/icons/" + std::to_string(templateId) + ".bin";
        data.description = "Hồi 10 điểm tinh lực.";
        data.sellPrice = 100;
        data.ownedCount = 3;
        return data;
    }
    // A label that is missing, hidden, or no label at all gives the same marker text. To prove
    // that a node does not exist, use find().
    std::string text(Node* dialog, const std::string& name) const
    {
        auto* label = dynamic_cast<Label*>(find(dialog, name));
        return label && label->isVisible() ? label->getString() : "<hidden " + name + ">";
    }
    // Searches depth first: a child's whole subtree comes before its next sibling. The root itself
    // is not compared.
    static Node* find(Node* root, const std::string& name)
    {
        for (Node* child : root->getChildren()) {
            if (child->getName() == name)
                return child;
            if (Node* found = find(child, name))
                return found;
        }
        return nullptr;
    }
    // Turns a point in the panel's own coordinates into a world point for touches. Needs a dialog
    // with a panel, which one showing equipment does not have.
    Vec2 panelPoint(ItemInfoDialog* dialog, float x, float y) const
    {
        return dialog->panel()->convertToWorldSpace(Vec2(x, y));
    }

    int closed = 0;
};

TEST_F(ItemInfo, DataFromTheProfileCountsTheBagAndFallsBackToTheTemplateId)
{
    // Without any matching item, the name falls back to a general word and the icon to the
    // template id.
    const ItemInfoData unknown = ItemInfoDialog::fromProfile(profileWith({}), 1999, "", 0, "", "");
    EXPECT_EQ(unknown.name, "Vật phẩm");
    EXPECT_EQ(unknown.iconPath, "/assets/icons/1999.bin");
    EXPECT_EQ(unknown.ownedCount, 0);
    EXPECT_EQ(ItemInfoDialog::ownedQuantityText(unknown.ownedCount), "Số lượng: 0");
    // A name handed in by the caller goes before the general word, but not before the item's own
    // name, as the potion below shows.
    EXPECT_EQ(ItemInfoDialog::fromProfile(profileWith({}), 1999, "Đá", 0, "", "").name, "Đá");

    CharacterInventoryItem potion = bagItem(1010, 3, 4);
    potion.name = "Bánh";
    potion.detail = "Hồi thể lực";
    potion.rankId = 2;
    potion.sellPrice = -5;
    // Differs from the template id, so the icon path shows which of the two was used: 77 and not
    // 1010.
    potion.iconId = 77;
    // Three stacks in two bags: 4 and 6 count, -2 is skipped. Adding it in would give 8.
    CharacterProfile profile = profileWith({{potion, bagItem(1010, 3, -2)}, {bagItem(1010, 3, 6)}});
    ItemInfoData data = ItemInfoDialog::fromProfile(profile, 1010, "Mở", 0, "", "");
    EXPECT_EQ(data.ownedCount, 10) << "quantities above 0 over every bag";
    EXPECT_EQ(data.name, "Bánh");
    EXPECT_EQ(data.description, "Hồi thể lực");
    EXPECT_EQ(data.rankId, 2);
    EXPECT_EQ(data.sellPrice, 0);
    EXPECT_EQ(data.iconPath, "/assets/icons/77.bin");
    EXPECT_EQ(data.itemType, 3);
    EXPECT_FALSE(data.hasEquipment);

    constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
    // The sum is 6,442,450,941, about three times what 32 bits can hold.
    const std::vector<CharacterInventoryItem> many(3, bagItem(1011, 3, kBig));
    EXPECT_EQ(ItemInfoDialog::ownedQuantity(profileWith({many}), 1011), 3LL * kBig) << "counted in 64 bits";

    CharacterInventoryItem sword = bagItem(3101, 1, 1);
    // Gives the sword the traces of an owner: a pet, level 30, an enchantment and raised stats.
    // The dialog's copy must drop them and show the item at level 1 with its base stats.
    sword.petId = 12;
    sword.level = 30;
    sword.enchantLevel = 7;
    sword.equipmentStats = "atk+900";
    sword.equipmentBaseStats = "atk+100";
    qarn::network::EquipmentSocket socket;
    socket.gemTemplateId = 6101;
    socket.gemName = "Ngọc";
    socket.rankAllowed = true;
    socket.requiredLevel = 1;
    qarn::network::EquipmentSocket locked = socket;
    // Sockets are judged at the copy's level 1, not at the sword's 30: a required level of 1 is
    // unlocked, 20 is locked. The gems are taken out as well.
    locked.requiredLevel = 20;
    sword.gemSockets = {socket, locked};
    data = ItemInfoDialog::fromProfile(profileWith({{sword}}), 3101, "", 0, "", "");
    ASSERT_TRUE(data.hasEquipment);
    EXPECT_EQ(data.inventoryItem.petId, 0);
    EXPECT_EQ(data.inventoryItem.level, 1);
    EXPECT_EQ(data.inventoryItem.enchantLevel, 0);
    EXPECT_EQ(data.inventoryItem.equipmentStats, "atk+100");
    ASSERT_EQ(data.inventoryItem.gemSockets.size(), 2u);
    EXPECT_EQ(data.inventoryItem.gemSockets[0].gemTemplateId, 0);
    EXPECT_TRUE(data.inventoryItem.gemSockets[0].isUnlocked);
    EXPECT_FALSE(data.inventoryItem.gemSockets[1].isUnlocked);

    CharacterInventoryItem charm = bagItem(3708, 6, 1);
    // An equip slot alone does not make an item equipment; its type decides.
    charm.equipSlot = 5;
    EXPECT_FALSE(ItemInfoDialog::fromProfile(profileWith({{charm}}), 3708, "", 0, "", "").hasEquipment)
        << "only equipment is copied";
}

TEST_F(ItemInfo, ThePanelShowsTheItemAndClosesOnAWhollyOutsideTap)
{
    EXPECT_EQ(ItemInfoDialog::create(ItemInfoData(), nullptr, nullptr), nullptr) << "no icon";

    ItemInfoDialog* dialog = open(item(1010, "Bánh Thể Lực Nhỏ"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "item-info-dialog");
    EXPECT_EQ(text(dialog, "item-info-name"), "Bánh Thể Lực Nhỏ");
    EXPECT_EQ(text(dialog, "item-info-owned-quantity"), "Số lượng: 3");
    EXPECT_EQ(text(dialog, "item-info-description"), "Hồi 10 điểm tinh lực.");
    EXPECT_EQ(text(dialog, "item-info-price"), "100");
    ASSERT_NE(dialog->iconSlot(), nullptr);
    EXPECT_EQ(dialog->iconSlot()->getPosition(), Vec2(-149, 214));

    // Starting outside and ending inside, or the other way round, keeps it open.
    harness.touchBegan(panelPoint(dialog, 0, 320));
    // The tap counts by both of its ends. In the panel's coordinates (0, 320) lies outside and (0,
    // 0) inside, so neither of these two mixed touches may close it.
    harness.touchEnded(panelPoint(dialog, 0, 0));
    harness.step();
    harness.touchBegan(panelPoint(dialog, 0, 0));
    harness.touchEnded(panelPoint(dialog, 0, 320));
    harness.step();
    EXPECT_FALSE(dialog->isDismissing());
    // Down and up are both outside, which is what closes the dialog.
    harness.tap(panelPoint(dialog, 0, 320));
    harness.step();
    EXPECT_TRUE(dialog->isDismissing());
    EXPECT_EQ(closed, 0) << "after the animation";
    // Once the closing animation has run, the callback comes once and the dialog takes itself off
    // the scene. From here it is looked up by name, since the pointer may no longer be valid.
    harness.advance(0.2f, 0.02f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scene->getChildByName("item-info-dialog"), nullptr);
}

TEST_F(ItemInfo, WithoutOwnedDetailsThereIsNoCountPriceOrCollect)
{
    ItemInfoData data = item(1, "Kim cương");
    data.showOwnedDetails = false;
    data.description.clear();
    ItemInfoDialog* dialog = open(data);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "item-info-owned-quantity"), "<hidden item-info-owned-quantity>");
    EXPECT_EQ(text(dialog, "item-info-description"), "<hidden item-info-description>");
    // find() shows that the price and the button are not in the tree at all, which text() could
    // not tell from being hidden.
    EXPECT_EQ(find(dialog, "item-info-price"), nullptr);
    EXPECT_EQ(find(dialog, "item-info-collect"), nullptr);
}

TEST_F(ItemInfo, CollectRunsTheOpenersActionOrClosesWithoutAProfile)
{
    int collects = 0;
    ItemInfoDialog* dialog = open(item(1010, "Bánh"), [&] { ++collects; });
    ASSERT_NE(dialog, nullptr);
    Node* collect = find(dialog, "item-info-collect");
    ASSERT_NE(collect, nullptr);
    // The middle of the button in its own coordinates, turned into a world point for the tap.
    harness.tap(collect->convertToWorldSpace(Vec2(collect->getContentSize() / 2)));
    harness.step();
    EXPECT_EQ(collects, 1);
    EXPECT_FALSE(dialog->isDismissing()) << "stays open";
    EXPECT_EQ(clicks(), 1u);

    ItemInfoDialog* plain = open(item(1011, "Bánh lớn"));
    ASSERT_NE(plain, nullptr);
    // Opened with no collect action and given no profile, so the call has neither to turn to.
    plain->handleCollect();
    EXPECT_TRUE(plain->isDismissing()) << "no source profile: nothing to ask, so it closes";

    // The profile recounts what is held.
    ItemInfoDialog* counted = open(item(1010, "Bánh"));
    // The dialog was opened with a count of 3; the profile holds 8, and the label must follow it.
    CharacterProfile profile = profileWith({{bagItem(1010, 3, 8)}});
    counted->setAdventureSourceProfile(profile);
    EXPECT_EQ(text(counted, "item-info-owned-quantity"), "Số lượng: 8");
}

TEST_F(ItemInfo, DismissIsRefusedOffTheGameThread)
{
    ItemInfoDialog* dialog = open(item(1010, "Bánh"));
    ASSERT_NE(dialog, nullptr);
    std::thread other([dialog] { dialog->dismiss(); });
    // Joined before the flag is read, so the refused call is surely over and the two threads do
    // not race.
    other.join();
    EXPECT_FALSE(dialog->isDismissing());
    // The same call from this thread works, so the thread alone made the difference above.
    dialog->dismiss();
    EXPECT_TRUE(dialog->isDismissing());
}

TEST_F(ItemInfo, EquipmentOpensTheRegisteredOverlayOrNothing)
{
    CharacterInventoryItem sword = bagItem(3101, 1, 1);
    const ItemInfoData data = ItemInfoDialog::fromProfile(profileWith({{sword}}), 3101, "", 0, "", "");
    ASSERT_TRUE(data.hasEquipment);
    // Equipment does not fall back to the plain panel: without a registered overlay, nothing is
    // created.
    EXPECT_EQ(ItemInfoDialog::create(data, nullptr, nullptr), nullptr) << "no overlay registered";

    int presents = 0, dismissals = 0, updates = 0;
    // The double keeps the dialog's two callbacks here, so that the test can fire them itself, as
    // a user's tap or the overlay's end would.
    std::function<void()> overlayClosed;
    std::function<void()> overlayCollect;
    Node* overlay = nullptr;
    // Stands in for the equipment overlay and counts what the dialog asks of it. Its functions
    // refer to the locals above, so these must be declared before it and live as long as the
    // dialog.
    qarn::ui::popupPresenters().equipmentInfo = [&](const CharacterProfile&, const CharacterInventoryItem& item,
                                                    std::function<void()> onCollect, std::function<void()> onClose) {
        EXPECT_EQ(item.templateId, 3101);
        overlayCollect = std::move(onCollect);
        overlayClosed = std::move(onClose);
        qarn::ui::EquipmentInfoPopup popup;
        popup.node = overlay = Node::create();
        popup.present = [&] { ++presents; };
        // Takes its node away and then reports the end, all within the call. The dialog must
        // therefore cope with being told of the close while its own dismiss() is still running.
        popup.dismiss = [&] {
            ++dismissals;
            overlay->removeFromParent();
            overlayClosed();
        };
        popup.setEquipment = [&](const CharacterProfile&, const CharacterInventoryItem&) { ++updates; };
        return popup;
    };
    int collects = 0;
    ItemInfoDialog* dialog = open(data, [&] { ++collects; });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(presents, 1);
    // The overlay takes the place of the panel, so panelPoint() must not be used on this dialog.
    EXPECT_EQ(dialog->panel(), nullptr);
    // A new profile is passed on to the overlay through setEquipment, once.
    dialog->setAdventureSourceProfile(profileWith({{sword}}));
    EXPECT_EQ(updates, 1);
    // The overlay's collect button leads to the opener's action.
    overlayCollect();
    EXPECT_EQ(collects, 1);
    // Control goes from the dialog to the overlay's dismiss and back through its close callback,
    // which marks the dialog as dismissing but leaves it on the scene for now.
    dialog->dismiss();
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(dialog->isDismissing());
    EXPECT_EQ(closed, 0) << "the wrapper goes on a later frame";
    EXPECT_EQ(dialog->getParent(), scene);
    // Frames have to pass before the wrapper is removed and the opener is told.
    harness.step();
    harness.step();
    EXPECT_EQ(closed, 1);
    // Neither the wrapper nor the overlay's node is left behind.
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(ItemInfo, ThePanelScreenshot)
{
    std::string error;
    // The fixture's SetUp in this file makes no drawing context, so the one test that renders asks
    // for it itself.
    if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
        GTEST_FAIL() << "no GL context: " << error;
    ItemInfoData data = item(310101, "Mảnh trang bị 3101");
    // The data carries no equipment, so the dialog draws its own panel and needs no overlay in the
    // registry.
    data.itemType = 8;
    data.rankId = 3;
    data.description = "Thu thập 20 mảnh để ghép trang bị.";
    data.sellPrice = 20;
    // open() has already let the opening play, so the picture is not taken in the middle of it.
    ASSERT_NE(open(data), nullptr);
    // The reference belongs to the source tree, while the path for the actual image lies in the
    // build tree, so the two stay apart.
    rendertest::expectFrameMatchesReference(scene, qarn::test::sourceDir() + "/tests/client/ui/item-info-reference.png",
                                            qarn::test::binaryDir() + "/item-info-actual.png");
}

} // namespace
