// The rename panel inside the profile hub: the checks a typed name goes through before anything is
// sent, and the request against the stand-in.
#include "ProfileFixture.h"

#include "2d/CCMenuItem.h"
#include "records/ApiError.h"
#include "ui/UILayout.h"
#include "ui/UITextField.h"

namespace qarn::lobby {
namespace {

using profiletest::ProfileTest;

// Works the rename panel through the hub that contains it. A test sets up the profile first, then
// makes the dialog, opens the panel with openPanel() and sends a name with submit(); the outcome
// is read from the field, the toast and the request count.
class RenameDialogTest : public ProfileTest {
protected:
    // The panel lives inside the hub, so the hub is opened first and both get time to appear. A
    // failed assertion returns from this helper alone.
    void openPanel()
    {
        dialog->openProfileDialog();
        harness.advance(0.3f);
        dialog->openRenameDialog();
        harness.advance(0.2f);
        ASSERT_NE(dialog->renameField(), nullptr);
    }
    // Puts each quantity into a bag of its own, so a list such as {2, 3} also tests that the cards
    // are added up across bags. An empty list leaves no bags.
    static void giveCards(network::CharacterProfile& p, std::vector<int32_t> quantities)
    {
        p.inventories.clear();
        for (int32_t q : quantities) {
            network::CharacterInventoryBag bag;
            network::CharacterInventoryItem card;
            card.templateId = ProfileDialog::kRenameCardTemplateId;
            card.quantity = q;
            bag.items.push_back(card);
            p.inventories.push_back(bag);
        }
    }
    // Sets the text and runs the confirm button's action directly, without keyboard or touch.
    void submit(const std::string& typed)
    {
        dialog->renameField()->setString(typed);
        dynamic_cast<cocos2d::MenuItem*>(find(scene, "profile-rename-confirm"))->activate();
    }
};

TEST_F(RenameDialogTest, ChecksRefuseInOrderWithoutSending)
{
    // Connected although nothing should be sent, so that a request slipping past the checks would
    // be counted at the end.
    connect();
    // Each case fails at one check. The third would also fail the card check, and its toast about
    // the name shows which comes first; the last has a good name and a card, so only the account
    // can stop it. The field ends up trimmed even when the name is refused.
    const struct {
        const char* what;
        std::string typed;
        std::string name; // the profile's
        std::vector<int32_t> cards;
        int64_t accountId;
        std::string toast;
        std::string fieldAfter;
    } cases[] = {
        {"only spaces", "   ", "Mây", {1}, 7, "Vui lòng nhập tên nhân vật.", ""},
        {"a space inside",
         "Hoa Mai",
         "Mây",
         {1},
         7,
         "Tên nhân vật không được có khoảng trắng ở giữa, ký tự vô hình hoặc ký tự chưa được hỗ trợ.",
         "Hoa Mai"},
        {"the current name, trimmed, before the card count",
         "  Mây ",
         "Mây",
         {},
         7,
         "Tên mới phải khác tên hiện tại.",
         "Mây"},
        {"no card", "Hoa", "Mây", {}, 7, "Không đủ Thẻ đổi tên.", "Hoa"},
        {"only negative cards", "Hoa", "Mây", {-2, 0}, 7, "Không đủ Thẻ đổi tên.", "Hoa"},
        {"no account", "Hoa", "Mây", {1}, 0, "Phiên đăng nhập không hợp lệ.\nVui lòng đăng nhập lại.", "Hoa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        profile = network::CharacterProfile();
        profile.name = c.name;
        profile.accountId = c.accountId;
        giveCards(profile, c.cards);
        makeDialog();
        openPanel();
        submit(c.typed);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(dialog->renameField()->getString(), c.fieldAfter);
        EXPECT_FALSE(dialog->renameInProgress());
        EXPECT_TRUE(dialog->renameField()->isTouchEnabled());
        EXPECT_NE(dialog->renameDialog(), nullptr);
        // Otherwise the next case could read this toast and pass without showing its own.
        ui::GameNotification::dismiss(scene);
        dialog->closeProfileDialog(nullptr);
        harness.advance(0.2f);
    }
    EXPECT_EQ(transport->count("character.rename"), 0u);
}

TEST_F(RenameDialogTest, CostShowsTheCardsOwned)
{
    // The bags are summed with two guards: a negative quantity counts as 0, so {-4, 1} gives 1 and
    // not -3, and the sum stops at the largest 32-bit value instead of overflowing.
    const struct {
        std::vector<int32_t> cards;
        const char* shown;
    } cases[] = {{{}, "0/1"}, {{2, 3}, "5/1"}, {{-4, 1}, "1/1"}, {{2147483647, 5}, "2147483647/1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        giveCards(profile, c.cards);
        makeDialog();
        openPanel();
        EXPECT_EQ(labelNamed("profile-rename-cards"), c.shown);
        dialog->closeProfileDialog(nullptr);
        harness.advance(0.2f);
    }
}

TEST_F(RenameDialogTest, FieldShowsItsFocusAndHoldsFourteenCharacters)
{
    makeDialog();
    openPanel();
    cocos2d::ui::TextField* field = dialog->renameField();
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_EQ(field->getMaxLength(), 14);
    // The limit counts characters: fourteen letters with precomposed diacritics all stay.
    field->setString("ẮẰẲẴẶấầẩẫậếềểễ");
    EXPECT_EQ(field->getString(), "ẮẰẲẴẶấầẩẫậếềểễ");
    // One letter more than the limit: the fifteenth is dropped. Each of these letters takes three
    // bytes in UTF-8, so a limit in bytes would have cut far earlier.
    field->setString("ẮẰẲẴẶấầẩẫậếềểễệ");
    EXPECT_EQ(field->getStringLength(), 14);
    cocos2d::Node* box = find(scene, "profile-rename-box");
    cocos2d::Node* focus = find(scene, "profile-rename-focus");
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(focus->isVisible());
    // Focus swaps one box picture for the other, and losing it swaps them back. A frame is run
    // after each change before the pictures are checked.
    field->attachWithIME();
    harness.step();
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(focus->isVisible());
    field->didNotSelectSelf();
    harness.step();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(focus->isVisible());

    // Cancel removes the panel at once; the hub stays.
    dynamic_cast<cocos2d::MenuItem*>(find(scene, "profile-rename-cancel"))->activate();
    EXPECT_EQ(dialog->renameDialog(), nullptr);
    EXPECT_EQ(find(scene, ProfileDialog::kRenameDialogName), nullptr);
    EXPECT_NE(dialog->profileDialog(), nullptr);
}

TEST_F(RenameDialogTest, RenamesOnTheServerAndClosesTheHub)
{
    connect();
    profile = enterWithCharacter();
    // The card is given on the server before the dialog is made, as the rename has to pay with it.
    giveItems(ProfileDialog::kRenameCardTemplateId, 1);
    makeDialog();
    openPanel();
    const std::string name = uniqueName("Nguyễn");
    // The spaces around the name must be gone from everything checked below, on the server as well
    // as here.
    submit(" " + name + " ");
    EXPECT_TRUE(dialog->renameInProgress());
    EXPECT_FALSE(dialog->renameField()->isTouchEnabled());
    // While the answer is out, neither the panel nor the hub closes.
    dialog->closeRenameDialog();
    dialog->closeProfileDialog(nullptr);
    EXPECT_NE(dialog->profileDialog(), nullptr);
    ASSERT_TRUE(pump([&] { return !dialog->renameInProgress(); }));

    // The callback ran once, with the trimmed name.
    EXPECT_EQ(renamedNames, std::vector<std::string>{name});
    EXPECT_EQ(profile.name, name);
    EXPECT_EQ(dialog->renameDialog(), nullptr);
    EXPECT_EQ(dialog->profileDialog(), nullptr);
    EXPECT_EQ(toastText(), "Đổi tên thành công.");
    EXPECT_EQ(serverName(), name);
    EXPECT_EQ(inventoryQuantity(profile, ProfileDialog::kRenameCardTemplateId), 0) << "the card is spent";
    EXPECT_EQ(transport->count("character.rename"), 1u);
    // The shared store has to follow too, not just the profile that the fixture holds.
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().profile().name, name);
}

TEST_F(RenameDialogTest, RefusedRenameKeepsThePanelForAnotherTry)
{
    connect();
    // Another character holds the name.
    const std::string taken = uniqueName("Dung");
    // The first character only occupies the name; the second login is the one that tries to take
    // it.
    enterWithCharacter(taken);
    profile = enterWithCharacter();
    giveItems(ProfileDialog::kRenameCardTemplateId, 1);
    const std::string before = profile.name;
    makeDialog();
    openPanel();
    submit(taken);
    ASSERT_TRUE(pump([&] { return !dialog->renameInProgress(); }));
    EXPECT_FALSE(toastText().empty());
    EXPECT_NE(toastText(), "Đổi tên thành công.");
    EXPECT_NE(dialog->renameDialog(), nullptr);
    // The refused text stays in an open, usable field, so the player can correct it. The second
    // attempt below uses this same panel.
    EXPECT_EQ(dialog->renameField()->getString(), taken);
    EXPECT_TRUE(dialog->renameField()->isTouchEnabled());
    EXPECT_TRUE(renamedNames.empty());
    EXPECT_EQ(serverName(), before);

    // A server fault is shown the same way.
    ui::GameNotification::dismiss(scene);
    server::GatewayFault fault;
    fault.status = 500;
    fault.code = "SERVER_ERROR";
    // Applies to the next rename alone.
    fault.times = 1;
    server().admin().setGatewayFault("character.rename", fault);
    // A different name, so this failure comes from the fault and not from the name being taken.
    submit(taken + "b");
    ASSERT_TRUE(pump([&] { return !dialog->renameInProgress(); }));
    EXPECT_FALSE(toastText().empty());
    EXPECT_TRUE(renamedNames.empty());
    EXPECT_EQ(serverName(), before);
    EXPECT_NE(dialog->renameDialog(), nullptr);
    server().admin().clearFaults();
}

TEST_F(RenameDialogTest, AnAnswerAfterTheLobbyLeftChangesNothing)
{
    connect();
    profile = enterWithCharacter();
    giveItems(ProfileDialog::kRenameCardTemplateId, 1);
    makeDialog();
    openPanel();
    // The answer waits at the stand-in until the lobby has been replaced by another scene.
    qarn::server::GatewayFault held;
    held.hold = true;
    held.times = 1;
    server().admin().setGatewayFault("character.rename", held);
    submit(uniqueName("Sau"));
    ASSERT_TRUE(dialog->renameInProgress());
    // The result is kept and asserted only after the answer has been released and the fault
    // cleared, so a failure here does not leave a held request behind.
    const bool waiting = server().admin().waitForHeld("character.rename", 1, std::chrono::seconds(15));
    cocos2d::Director::getInstance()->replaceScene(cocos2d::Scene::create());
    // The director changes scenes at the next frame, so the lobby is not left before this step.
    harness.step();
    EXPECT_FALSE(scene->isRunning()); // the request in flight keeps the lobby scene
    server().admin().releaseHeld("character.rename");
    server().admin().clearFaults();
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
    // One more frame after the request has ended, so that an answer still to be delivered would
    // show its effect.
    harness.step();
    EXPECT_TRUE(renamedNames.empty());
    // The panel is as it was when the lobby left: the success that would have closed it was not
    // applied.
    EXPECT_NE(dialog->renameDialog(), nullptr);
}

} // namespace
} // namespace qarn::lobby
