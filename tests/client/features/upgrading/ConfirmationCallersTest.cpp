// Every dialog that opens the shared 548 x 326 confirmation, as it opens it: the shade, the
// message, the buttons and how their caption pictures are fitted, and what Cancel, the cross and
// Confirm do.
#include "EnchantTestProfiles.h"

#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "features/inventory/GemSocketDialog.h"
#include "features/pet-details/PetExchangeDialog.h"
#include "ui/UILayout.h"

namespace inventorytest {
namespace {

using qarn::inventory::GemSocketDialog;
using qarn::pet::PetExchangeDialog;

// One caller: how it opens its confirmation on a built profile, and what it should look like.
struct ConfirmationCaller {
    // Goes into the trace scope, so a failed expectation tells which row of the table it came
    // from.
    const char* what;
    // Adds the dialog to the scene and opens its confirmation; the dialog.
    std::function<cocos2d::Node*(cocos2d::Scene*)> open;
    // Finds the open confirmation's shade in the dialog that `open` returned, null once it is
    // closed. The lambdas cast the node without a check, so a row's functions must be given that
    // same row's dialog.
    std::function<cocos2d::Node*(cocos2d::Node*)> confirmation;
    // Whether the dialog's request has started.
    std::function<bool(cocos2d::Node*)> sending;
    // The gateway address Confirm sends to. Two rows share "pet.equipment.equip", so counts have
    // to be cleared between rows.
    const char* address;
    // Z order of the shade among the dialog's own children.
    int z;
    const char* message;
    cocos2d::Vec2 messageAt;
    cocos2d::Size messageBox;
    // Node names looked up under the shade; a renamed button shows up as a null button in the
    // tests.
    const char* cancelName;
    const char* acceptName;
    // Null: no cross.
    const char* closeName;
    // The caption picture's width, else its height, in the button picture's units.
    bool heightFit;
    // With `heightFit` false this is a width (92 or 82), with it true a height (26 for the pet
    // exchange).
    float captionExtent;
    // Scale on the label itself. At 0.5 the enchant's 940 x 320 box covers 470 x 160 in the panel,
    // about the room the others have at scale 1.
    float messageScale;
    // Whether the panel has an action running right after opening, before the clock moves.
    bool grows;
    // Confirm closes the panel at once; else it stays up until a successful reply.
    bool closesOnConfirm;
};

// A stack of 20 fragments whose detail text asks for 20, the number the expected message repeats.
// The message names the result without the "(Mảnh)" ending, so the name here must keep it. The
// fragment bag stands fourth, which goes with `selectTab(3)` in the caller.
CharacterProfile confirmationCallerFragments()
{
    CharacterInventoryItem fragment = item(30, 310101, 8, 20, "Mảnh Kiếm (Mảnh)");
    fragment.detail = "Cần 20 mảnh để hợp thành.";
    CharacterProfile profile;
    profile.id = 70;
    profile.accountId = 7;
    profile.inventories = {bag("equipment", 50, {}), bag("props", 50, {}), bag("gem", 50, {}),
                           bag("fragment", 50, {fragment})};
    return profile;
}

// The socket cost of 20 is the amount of diamonds in the expected message. The gem carries 6101 in
// both leading arguments, the same number the caller passes to `selectGem`.
CharacterProfile confirmationCallerGems()
{
    CharacterInventoryItem gem = item(6101, 6101, 10, 2, "Ngọc Máu");
    gem.socketCost = 20;
    CharacterProfile profile;
    profile.id = 70;
    profile.accountId = 7;
    profile.inventories = {bag("gem", 50, {gem})};
    return profile;
}

// One unlocked socket that takes gem stat 1. The name is the one quoted at the end of the gem
// socket's message.
CharacterInventoryItem confirmationCallerArmour()
{
    qarn::network::EquipmentSocket socket;
    socket.allowedGemStats = {1};
    socket.rankAllowed = true;
    socket.isUnlocked = true;
    CharacterInventoryItem piece = item(9, 1201, 1, 1, "Giáp Đồng");
    piece.rankId = 4;
    piece.gemSockets = {socket};
    return piece;
}

// Keeps at most one caller's dialog in the scene at a time. Both tests walk the same table, and
// each dialog they check comes from `openFor`, which removes the one before it.
class ConfirmationCallers : public EnchantDialogTest {
protected:
    // The dialog is taken off before the base fixture's own teardown runs.
    void TearDown() override
    {
        if (host)
            host->removeFromParent();
        host = nullptr;
        EnchantDialogTest::TearDown();
    }
    // The dialog with its confirmation open and settled; `grew` tells whether the panel was growing.
    cocos2d::Node* openFor(const ConfirmationCaller& caller, bool* grew = nullptr)
    {
        // The previous dialog leaves the scene here, so a pointer returned by an earlier call must
        // not be used after this one unless it was retained.
        if (host)
            host->removeFromParent();
        host = caller.open(scene);
        // Read before any frame runs, because the growth would be over after the advance below. If
        // no confirmation opened, `*grew` is left as the caller set it.
        if (grew && host && caller.confirmation(host)) {
            cocos2d::Node* shade = caller.confirmation(host);
            *grew = !shade->getChildren().empty() && shade->getChildren().at(0)->getNumberOfRunningActions() == 1;
        }
        // Lets the opening animation finish, so that positions and scales are read at rest.
        advance(0.3f);
        return host;
    }
    // Runs the menu item's callback directly, without a touch, so the item's place on screen and
    // whatever lies over it play no part.
    static void press(cocos2d::Node* node)
    {
        // A null node gives a null item, so a name that was not found fails here. The assertion
        // leaves this helper but not the test, which goes on to its next line.
        auto* item = dynamic_cast<cocos2d::MenuItem*>(node);
        ASSERT_NE(item, nullptr);
        // The callback may close the confirmation and with it the menu holding this item. The
        // extra reference keeps the item alive until `activate` has returned.
        item->retain();
        item->activate();
        item->release();
    }

    // The rows are filled by position, so their values must stay in the order of the struct's
    // fields. The texts are compared in full with the label and change together with the profiles
    // above.
    static std::vector<ConfirmationCaller> callers()
    {
        return {
            {"the bag's fragment composition",
             [](cocos2d::Scene* scene) -> cocos2d::Node* {
                 InventoryDialog* bag = InventoryDialog::create(confirmationCallerFragments(), nullptr);
                 if (!bag)
                     return nullptr;
                 scene->addChild(bag, 110);
                 bag->present(nullptr);
                 bag->selectTab(3);
                 // The profile has one fragment, so this opens one confirmation. If the tab listed
                 // nothing, none would open and the tests would stop at the null confirmation.
                 for (const auto* fragment : bag->visibleItems())
                     bag->showEquipmentFragmentConfirmation(*fragment);
                 return bag;
             },
             [](cocos2d::Node* node) -> cocos2d::Node* {
                 return static_cast<InventoryDialog*>(node)->compositionConfirmation();
             },
             [](cocos2d::Node* node) { return static_cast<InventoryDialog*>(node)->compositionInFlight(); },
             "equipment-fragment.compose", 600,
             "Bạn có muốn dùng 20 mảnh Mảnh Kiếm (Mảnh) để hợp thành trang bị Mảnh Kiếm không?", {0, 43}, {470, 170},
             "inventory-compose-cancel-button", "inventory-compose-confirm-button", "inventory-compose-close-button",
             false, 92, 1, true, true},
            {"the gem socket",
             [](cocos2d::Scene* scene) -> cocos2d::Node* {
                 GemSocketDialog* socket =
                     GemSocketDialog::create(confirmationCallerGems(), confirmationCallerArmour(), 1, nullptr);
                 if (!socket)
                     return nullptr;
                 scene->addChild(socket, 500);
                 socket->present();
                 // The gem has to be chosen first, since the question names it and its cost.
                 socket->selectGem(6101);
                 // This opens the question and sends nothing yet; the request starts with the
                 // accept button.
                 socket->confirm();
                 return socket;
             },
             [](cocos2d::Node* node) -> cocos2d::Node* {
                 return static_cast<GemSocketDialog*>(node)->confirmationOverlay();
             },
             [](cocos2d::Node* node) { return static_cast<GemSocketDialog*>(node)->busy(); }, "pet.equipment.equip", 20,
             "Bạn có muốn tiêu 20 kim cương để khảm ngọc Ngọc Máu cho trang bị Giáp Đồng không?", {0, 43},
             {470, 170},
             "gem-socket-confirm-cancel", "gem-socket-confirm-accept", "gem-socket-confirm-close", false, 92, 1, true, true},
            {"the equipment enchant",
             [](cocos2d::Scene* scene) -> cocos2d::Node* {
                 CharacterProfile profile = builtProfile();
                 // VIP 8 is the lowest level at which the rules let "enchantInstant" through; at 7
                 // they refuse it.
                 profile.vipLevel = 8;
                 auto* enchant = qarn::inventory::EquipmentEnchantDialog::create(profile, profile.inventories[0].items[0],
                                                                                 nullptr, nullptr);
                 if (!enchant)
                     return nullptr;
                 scene->addChild(enchant, 500);
                 enchant->present();
                 // Opens the question for the instant mode directly instead of going through the
                 // dialog's button.
                 enchant->showConfirmation("enchantInstant");
                 return enchant;
             },
             [](cocos2d::Node* node) -> cocos2d::Node* {
                 return static_cast<qarn::inventory::EquipmentEnchantDialog*>(node)->confirmationOverlay();
             },
             [](cocos2d::Node* node) { return static_cast<qarn::inventory::EquipmentEnchantDialog*>(node)->busy(); },
             "pet.equipment.equip", 40, "Dùng 40 kim cương để phụ ma lập tức?", {0, 38}, {940, 320},
             "equipment-enchant-cancel",
             "equipment-enchant-confirm", nullptr, false, 82, 0.5f, false, true},
            {"the pet fragment exchange",
             [](cocos2d::Scene* scene) -> cocos2d::Node* {
                 CharacterProfile profile;
                 profile.accountId = 7;
                 PetExchangeDialog* exchange = PetExchangeDialog::create(profile);
                 if (!exchange)
                     return nullptr;
                 scene->addChild(exchange, 116);
                 exchange->present(nullptr, nullptr);
                 // Picks the one pet the expected message names and asks with 50, the count in
                 // that message. Without an entry of this template no confirmation opens and the
                 // row fails.
                 for (const auto& entry : exchange->entries())
                     if (entry.templateId == 51230)
                         exchange->showSummonConfirmation(entry, 50);
                 return exchange;
             },
             [](cocos2d::Node* node) -> cocos2d::Node* { return static_cast<PetExchangeDialog*>(node)->confirmation(); },
             [](cocos2d::Node* node) { return static_cast<PetExchangeDialog*>(node)->isSummonPending(); },
             "pet.fragment.summon", 20, "Dùng 50[Mảnh]Zizerav,\nđể nhận Zizerav chứ?", {0, 43}, {470, 170},
             "pet-exchange-cancel",
             "pet-exchange-confirm-button", "pet-exchange-confirm-close", true, 26, 1, true, false},
        };
    }

    // Not retained: the scene holds the dialog. Null while nothing is open.
    cocos2d::Node* host = nullptr;
};

// Compares what each caller shows with its row: first the shade, which is the same for all but its
// z order, then message, backdrop, buttons, captions and cross.
TEST_F(ConfirmationCallers, EachOpensTheSharedPanelItsWay)
{
    for (const ConfirmationCaller& c : callers()) {
        SCOPED_TRACE(c.what);
        bool grew = false;
        cocos2d::Node* dialog = openFor(c, &grew);
        ASSERT_NE(dialog, nullptr);
        // Checked both ways: the enchant row must open without a running action, the other three
        // with exactly one.
        EXPECT_EQ(grew, c.grows);
        auto* shade = dynamic_cast<cocos2d::ui::Layout*>(c.confirmation(dialog));
        ASSERT_NE(shade, nullptr);
        EXPECT_EQ(shade->getParent(), dialog);
        EXPECT_EQ(shade->getLocalZOrder(), c.z);
        EXPECT_EQ(shade->getBackGroundColor(), cocos2d::Color3B(7, 13, 24));
        EXPECT_EQ(shade->getBackGroundColorOpacity(), 148);
        EXPECT_TRUE(shade->isSwallowTouches());

        // The dialogs name their message label differently. The names are tried in turn and the
        // first label found is kept.
        auto* message = dynamic_cast<cocos2d::Label*>(find(shade, "equipment-enchant-question"));
        for (const char* name : {"inventory-compose-message", "gem-socket-confirm-message", "pet-exchange-question"})
            if (!message)
                message = dynamic_cast<cocos2d::Label*>(find(shade, name));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getString(), c.message);
        EXPECT_FLOAT_EQ(message->getScale(), c.messageScale);
        EXPECT_EQ(message->getPosition(), c.messageAt);
        EXPECT_EQ(message->getDimensions(), c.messageBox);
        cocos2d::Sprite* backdrop = nullptr;
        // The first sprite beside the message is taken as the panel's picture, so a sprite added
        // in front of it would be measured instead.
        for (cocos2d::Node* child : message->getParent()->getChildren())
            if (!backdrop)
                backdrop = dynamic_cast<cocos2d::Sprite*>(child);
        ASSERT_NE(backdrop, nullptr);
        // Content size times scale, so the check holds whatever the picture's own size is.
        EXPECT_NEAR(backdrop->getContentSize().width * backdrop->getScaleX(), 548, 0.01f);
        EXPECT_NEAR(backdrop->getContentSize().height * backdrop->getScaleY(), 326, 0.01f);

        struct Button {
            const char* name;
            cocos2d::Vec2 at;
        };
        // The two buttons mirror each other around x = 0, Cancel on the left.
        for (const Button& b : {Button{c.cancelName, {-92, -108}}, Button{c.acceptName, {92, -108}}}) {
            auto* button = dynamic_cast<cocos2d::MenuItemSprite*>(find(shade, b.name));
            ASSERT_NE(button, nullptr) << b.name;
            EXPECT_EQ(button->getPosition(), b.at) << b.name;
            EXPECT_NEAR(button->getContentSize().width * button->getScaleX(), 138, 0.01f) << b.name;
            // At a width of 138 a scale under 0.9 means a picture more than 153 wide (138 / 0.9),
            // so the button was really shrunk to fit.
            EXPECT_LT(button->getScale(), 0.9f) << b.name << ": the picture is wider than 138";
            // Both faces carry their own caption; fitting just the normal one would make the
            // caption jump while pressed.
            for (cocos2d::Node* face : {button->getNormalImage(), button->getSelectedImage()}) {
                ASSERT_EQ(face->getChildrenCount(), 1u) << b.name;
                cocos2d::Node* caption = face->getChildren().at(0);
                EXPECT_NE(dynamic_cast<cocos2d::Sprite*>(caption), nullptr) << b.name << ": the picture, not the text";
                // Measured with the caption's scale alone. The button's scale comes on top on
                // screen, so 92 here is less than 92 in the panel.
                const float extent = c.heightFit ? caption->getContentSize().height * caption->getScaleY()
                                                 : caption->getContentSize().width * caption->getScaleX();
                EXPECT_NEAR(extent, c.captionExtent, 0.01f) << b.name;
                EXPECT_EQ(caption->getPosition(),
                          cocos2d::Vec2(face->getContentSize().width / 2, face->getContentSize().height / 2))
                    << b.name;
            }
        }
        // A row without a cross searches for "-", which keeps the null pointer away from the
        // lookup and is meant to match no node.
        auto* cross = dynamic_cast<cocos2d::MenuItem*>(find(shade, c.closeName ? c.closeName : "-"));
        EXPECT_EQ(cross != nullptr, c.closeName != nullptr);
        if (cross) {
            // On each axis 8 short of half the panel's 548 x 326: 274 - 266 and 163 - 155.
            EXPECT_EQ(cross->getPosition(), cocos2d::Vec2(266, 155));
            EXPECT_NEAR(cross->getContentSize().width * cross->getScaleX(), 64, 0.01f);
        }
    }
}

// Tries each way of closing on a newly opened dialog, then confirms on another one and waits for
// the reply.
TEST_F(ConfirmationCallers, CancelAndTheCrossCloseAndConfirmSends)
{
    for (const ConfirmationCaller& c : callers()) {
        SCOPED_TRACE(c.what);
        std::vector<const char*> closers = {c.cancelName};
        if (c.closeName)
            closers.push_back(c.closeName);
        // Each closer needs its own dialog, because the one before has already closed its
        // confirmation.
        for (const char* closer : closers) {
            cocos2d::Node* dialog = openFor(c);
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(c.confirmation(dialog), nullptr) << closer;
            press(find(c.confirmation(dialog), closer));
            EXPECT_EQ(c.confirmation(dialog), nullptr) << closer;
            EXPECT_FALSE(c.sending(dialog)) << closer;
        }
        // Checked after all closers of the row, so a request started by any of them is counted.
        EXPECT_EQ(transport->count(c.address), 0u);

        cocos2d::Node* dialog = openFor(c);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(c.confirmation(dialog), nullptr);
        press(find(c.confirmation(dialog), c.acceptName));
        // The pet exchange still shows its panel at this point, because it waits for the reply;
        // the others have closed theirs.
        EXPECT_EQ(c.confirmation(dialog) == nullptr, c.closesOnConfirm);
        EXPECT_TRUE(c.sending(dialog));
        EXPECT_TRUE(settle());
        EXPECT_EQ(transport->count(c.address), 1u);
        // The gem socket and the enchant use the same address. Without clearing, the enchant row
        // would find the socket's request when it expects a count of 0.
        transport->sent.clear();
        transport->bodies.clear();
    }
}

} // namespace
} // namespace inventorytest
