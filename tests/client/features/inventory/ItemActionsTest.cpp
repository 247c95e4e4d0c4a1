// Item use, sale, fragment composition and storage expansion against the stand-in: what is sent,
// what opens, what the answer shows and applies, and answers that come too late.
#include "InventoryFixture.h"

#include "2d/CCMenuItem.h"
#include "base/CCDirector.h"
#include "features/adventure/SweepRewardDialog.h"
#include "features/upgrading/EquipmentForgeRewardDialog.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/PopupPresenters.h"

namespace qarn::features {
// Called by the reward grid test to fill the process-wide tables that SetUp leaves without
// sub-dialogs.
void registerAdventure();
void registerInventory();
}

namespace inventorytest {
namespace {

using qarn::ui::ItemQuantityDialog;

class ItemActions : public InventoryTest {
protected:
    // A fresh character whose bag also holds what `fill` gives it, in the opened dialog.
    InventoryDialog* openWith(const std::function<void()>& fill)
    {
        // The order matters: the character must exist before fill can write to its rows, and the
        // refresh must follow the writes so that the dialog opens on them.
        enterWithCharacter();
        fill();
        InventoryDialog* dialog = open(refreshProfile());
        // Set after opening, so handedOver collects the profiles the dialog passes to its owner as
        // a result of later actions.
        if (dialog)
            dialog->setProfileUpdateCallback([this](const CharacterProfile& p) { handedOver.push_back(p); });
        return dialog;
    }
    // Returns a reference to the dialog's own entry. A test that still needs the item after an
    // answer has replaced the character takes a copy instead.
    const CharacterInventoryItem& visible(InventoryDialog* dialog, int32_t templateId)
    {
        const size_t index = indexOf(dialog, templateId);
        EXPECT_NE(index, InventoryDialog::kNoItem) << templateId;
        // A missing template is reported as a failure, and the first entry then stands in so that
        // kNoItem is not used as an index.
        return *dialog->visibleItems()[index == InventoryDialog::kNoItem ? 0 : index];
    }
    ItemQuantityDialog* quantityDialog(InventoryDialog* dialog, const char* name)
    {
        // Null both when there is no such child and when it is of another type, so one check
        // covers both.
        return dynamic_cast<ItemQuantityDialog*>(dialog->getChildByName(name));
    }
    void confirm(ItemQuantityDialog* chooser)
    {
        auto* button = dynamic_cast<cocos2d::MenuItem*>(find(chooser, "item-quantity-confirm"));
        // A fatal assertion in a helper ends the helper, not the test, so the calling test goes on
        // and fails at its next expectation.
        ASSERT_NE(button, nullptr);
        button->activate();
    }
    // The int member of the last payload sent to the address.
    int64_t sentNumber(const std::string& address, const char* key)
    {
        rapidjson::Document d;
        d.Parse(transport->lastPayload(address).c_str());
        // The members are looked for under "payload" when the body has one, otherwise in the body
        // itself. A member that is missing or not an integer gives -1, which tests also use to
        // show that it was not sent.
        const rapidjson::Value* payload = d.HasMember("payload") ? &d["payload"] : &d;
        return payload->HasMember(key) && (*payload)[key].IsInt64() ? (*payload)[key].GetInt64() : -1;
    }
    std::string sentText(const std::string& address, const char* key)
    {
        rapidjson::Document d;
        d.Parse(transport->lastPayload(address).c_str());
        const rapidjson::Value* payload = d.HasMember("payload") ? &d["payload"] : &d;
        // Missing members and members that are not text both give an empty string.
        return payload->HasMember(key) && (*payload)[key].IsString() ? (*payload)[key].GetString() : "";
    }

    std::vector<CharacterProfile> handedOver;
};

TEST_F(ItemActions, UsingOpensTheDialogTheTemplateAsksFor)
{
    // The same template 1030 appears twice to show that the owned count decides: one is used
    // straight away, twelve open a chooser with a maximum of 12. The choice chest opens in mode 2
    // with a maximum of 3.
    const struct {
        const char* what;
        int32_t templateId;
        int32_t quantity;
        bool dialog;
        int32_t mode, maximum;
    } cases[] = {
        {"stackable, one owned, no choices: used at once", 1030, 1, false, 0, 0},
        {"stackable, twelve owned", 1030, 12, true, 1, 12},
        {"a choice chest", 1040, 3, true, 2, 3},
    };
    for (const auto& c : cases) {
        InventoryDialog* dialog = openWith([&] { give(c.templateId, c.quantity); });
        ASSERT_NE(dialog, nullptr) << c.what;
        // The recorder lives as long as the test, so earlier rounds have already added to the
        // count and each round compares with its own start.
        const size_t usesBefore = transport->count("item.use");
        dialog->showItemUseDialog(visible(dialog, c.templateId));
        // The flag is also up during the template lookup that comes before any chooser, so waiting
        // on it tells when the dialog has decided.
        ASSERT_TRUE(pump([&] { return !dialog->useInFlight(); })) << c.what;
        ItemQuantityDialog* chooser = quantityDialog(dialog, "inventory-item-use-dialog");
        EXPECT_EQ(chooser != nullptr, c.dialog) << c.what;
        if (chooser) {
            EXPECT_EQ(chooser->params().mode, c.mode) << c.what;
            EXPECT_EQ(chooser->params().maxQuantity, c.maximum) << c.what;
            EXPECT_EQ(chooser->params().ownedQuantity, c.quantity) << c.what;
            EXPECT_EQ(chooser->params().confirmText, "mở") << c.what;
            // Opening the chooser must not spend anything: no use is sent until it is confirmed.
            EXPECT_EQ(transport->count("item.use"), usesBefore) << c.what;
        } else {
            ASSERT_TRUE(settle());
            EXPECT_EQ(transport->count("item.use"), usesBefore + 1) << c.what;
            EXPECT_EQ(sentNumber("item.use", "quantity"), 1) << c.what;
            // The request carries the stack size the client saw, next to the quantity to use.
            EXPECT_EQ(sentNumber("item.use", "expectedQuantity"), c.quantity) << c.what;
            EXPECT_EQ(sentNumber("item.use", "choiceTemplateId"), -1) << "no choice, not sent";
        }
        // The next round signs in a new account, so the old dialog and session must be gone first.
        dialog->removeFromParent();
        api().clearSession();
    }
}

TEST_F(ItemActions, AStaminaPotionToastsItsGainAndOpensNoGrid)
{
    InventoryDialog* dialog = openWith([&] { give(1012, 3); });
    ASSERT_NE(dialog, nullptr);
    // A double tap makes one lookup.
    const CharacterInventoryItem potion = visible(dialog, 1012);
    const size_t lookups = transport->count("item-template.info");
    dialog->showItemUseDialog(potion);
    dialog->showItemUseDialog(potion);
    dialog->showItemSellDialog(potion); // refused while the use lookup is out
    ASSERT_TRUE(pump([&] { return !dialog->useInFlight(); }));
    // At most one, not exactly one: the check also holds when the template is already known and no
    // lookup goes out.
    EXPECT_LE(transport->count("item-template.info"), lookups + 1);
    ItemQuantityDialog* chooser = quantityDialog(dialog, "inventory-item-use-dialog");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(dialog->getChildByName("inventory-item-sell-dialog"), nullptr);
    clearToast();
    // The chooser starts at one unit, so confirming it unchanged takes the stack from 3 to 2.
    confirm(chooser);
    ASSERT_TRUE(pump([&] { return !dialog->useInFlight(); }));
    // The wait ends as soon as the flag drops; one more frame runs before the toast is read,
    // without any time passing.
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Nhận thể lực x30");
    EXPECT_EQ(dialog->getChildByName("item-use-reward-dialog"), nullptr);
    EXPECT_EQ(quantityOf(dialog->character(), 1012), 2);
    ASSERT_FALSE(handedOver.empty());
    // The owner receives the same new count that the dialog itself shows.
    EXPECT_EQ(quantityOf(handedOver.back(), 1012), 2);
}

TEST_F(ItemActions, ACoinBagOpensTheAdventuresRewardGridWhichTheBackKeyClosesItself)
{
    // The registrations fill process-wide tables: kept here and put back.
    const qarn::ui::PopupPresenters presenters = qarn::ui::popupPresenters();
    const qarn::inventory::InventorySubDialogs subDialogs = qarn::inventory::inventorySubDialogs();
    // Registered before the dialog is used, as the grid comes from the adventure feature and SetUp
    // has emptied the sub-dialog table.
    qarn::features::registerAdventure();
    qarn::features::registerInventory();
    InventoryDialog* dialog = openWith([&] { give(1030, 1); });
    ASSERT_NE(dialog, nullptr);
    // With one coin bag owned there is no chooser, so this call already sends the use and its
    // answer opens the grid.
    dialog->showItemUseDialog(visible(dialog, 1030));
    ASSERT_TRUE(pump([&] { return !dialog->useInFlight(); }));
    harness.step(0.0f);
    auto* grid = dynamic_cast<qarn::adventure::SweepRewardDialog*>(dialog->getChildByName("item-use-reward-dialog"));
    // An expectation with the check below it, not a fatal assertion, so a missing grid still
    // reaches the lines that put the tables back.
    EXPECT_NE(grid, nullptr) << "the coins in the adventure's grid";
    if (grid) {
        // The back key's path starts the grid's closing animation and leaves the node in place. It
        // is gone after the half second that follows.
        EXPECT_TRUE(dialog->dismissTopOverlay());
        EXPECT_TRUE(grid->isDismissing()) << "closed by its own dismissal, not taken away";
        advance(0.5f);
        EXPECT_EQ(dialog->getChildByName("item-use-reward-dialog"), nullptr);
    }
    qarn::ui::popupPresenters() = presenters;
    qarn::inventory::inventorySubDialogs() = subDialogs;
}

TEST_F(ItemActions, AnItemTheTemplateCannotUseSendsNothing)
{
    InventoryDialog* dialog = openWith([&] { give(1013, 2); });
    ASSERT_NE(dialog, nullptr);
    clearToast();
    dialog->showItemUseDialog(visible(dialog, 1013));
    ASSERT_TRUE(pump([&] { return !dialog->useInFlight(); }));
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Chưa hỗ trợ sử dụng loại vật phẩm này.");
    // The recorder is new for each test, so zero means nothing was sent since SetUp.
    EXPECT_EQ(transport->count("item.use"), 0u);
    EXPECT_EQ(dialog->getChildByName("inventory-item-use-dialog"), nullptr);
}

TEST_F(ItemActions, AUseAnswerAfterClosingIsDropped)
{
    InventoryDialog* dialog = openWith([&] { give(1012, 1); });
    ASSERT_NE(dialog, nullptr);
    // The server keeps back one answer to item.use until releaseHeld() is called, which lets the
    // test decide what happens in between.
    qarn::server::GatewayFault hold;
    hold.hold = true;
    hold.times = 1;
    server().admin().setGatewayFault("item.use", hold);
    // Goes straight to the request, past the lookup and chooser, with quantity 1 and no choice.
    dialog->useItem(visible(dialog, 1012), 1, 0);
    // Waiting until the server holds the request makes certain that the answer comes after the
    // dismissal and not before it.
    ASSERT_TRUE(server().admin().waitForHeld("item.use", 1, std::chrono::seconds(10)));
    dialog->dismiss();
    advance(0.3f);
    clearToast();
    server().admin().releaseHeld("item.use");
    // The flag must drop even though the dialog has closed; otherwise this wait would run out.
    ASSERT_TRUE(pump([&] { return !dialog->useInFlight(); }));
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "");
    // The dialog keeps the character it had when it closed, with one potion, and hands nothing to
    // its owner.
    EXPECT_EQ(quantityOf(dialog->character(), 1012), 1);
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(ItemActions, SellingOffersTheSellableCountAndSendsIt)
{
    InventoryDialog* dialog = openWith([&] { give(1014, 7); });
    ASSERT_NE(dialog, nullptr);
    // Worn or empty items open nothing.
    CharacterInventoryItem worn = visible(dialog, 1014);
    worn.petId = 5;
    dialog->showItemSellDialog(worn);
    CharacterInventoryItem none = visible(dialog, 1014);
    none.quantity = 0;
    dialog->showItemSellDialog(none);
    // Not even the lookup before the chooser has started, as that would raise this flag.
    EXPECT_FALSE(dialog->saleInFlight());

    dialog->showItemSellDialog(visible(dialog, 1014));
    // This first wait is for the lookup that opens the chooser; the one after confirming is for
    // the sale itself.
    ASSERT_TRUE(pump([&] { return !dialog->saleInFlight(); }));
    ItemQuantityDialog* chooser = quantityDialog(dialog, "inventory-item-sell-dialog");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->params().ownedQuantity, 7);
    EXPECT_EQ(chooser->params().maxQuantity, 7);
    EXPECT_EQ(chooser->params().currency, "coin");
    EXPECT_EQ(chooser->params().hint, "Cần bán");
    EXPECT_GT(chooser->params().unitPrice, 0);
    clearToast();
    confirm(chooser); // one unit, the initial quantity
    // The waiting overlay is there in the same call as the confirmation, before any frame runs,
    // and is gone once the answer has been handled.
    EXPECT_NE(dialog->getChildByName("inventory-item-sell-waiting"), nullptr);
    ASSERT_TRUE(pump([&] { return !dialog->saleInFlight(); }));
    harness.step(0.0f);
    EXPECT_EQ(dialog->getChildByName("inventory-item-sell-waiting"), nullptr);
    EXPECT_EQ(sentNumber("item.sell", "quantity"), 1);
    // One is sold out of the 7 the client saw, which leaves 6.
    EXPECT_EQ(sentNumber("item.sell", "expectedQuantity"), 7);
    EXPECT_EQ(sentText("item.sell", "bagType"), "props");
    EXPECT_EQ(toastText(), "Đã bán vật phẩm đã chọn");
    EXPECT_EQ(quantityOf(dialog->character(), 1014), 6);
}

TEST_F(ItemActions, ARefusedSaleStillAppliesTheCharacterItBrings)
{
    InventoryDialog* dialog = openWith([&] { give(1014, 5); });
    ASSERT_NE(dialog, nullptr);
    // A copy, because its row id is needed for the change on the server and its old count of 5
    // must survive that change.
    const CharacterInventoryItem potion = visible(dialog, 1014);
    // Fewer on the server than the dialog saw: refused, and the refreshed character applies.
    onServer([&](qarn::server::db::Transaction& tx, int64_t) {
        tx.exec("UPDATE items SET quantity = 2 WHERE id = ?1", potion.id);
    });
    clearToast();
    // Asks to sell 5 and says it expects 5, while the server now has 2. The dialog's count drops
    // from 5 to 2 through the refusal, without a sale.
    dialog->sellItem(potion, "props", 5, 5);
    ASSERT_TRUE(pump([&] { return !dialog->saleInFlight(); }));
    harness.step(0.0f);
    EXPECT_EQ(quantityOf(dialog->character(), 1014), 2);
    EXPECT_FALSE(toastText().empty());
    // The wording of a refusal is left open; it just must not be the success text.
    EXPECT_NE(toastText(), "Đã bán vật phẩm đã chọn");

    // A sale held back by a pending synchronisation: the synchronised character applies too.
    qarn::server::GatewayFault omit;
    // The sale goes through but its reply has no character, and the profile request that could
    // supply one fails with 503. The client is left knowing that its count of 2 may be out of
    // date.
    omit.omitCharacter = true;
    qarn::server::GatewayFault down;
    down.status = 503;
    down.code = "SERVICE_UNAVAILABLE";
    server().admin().setGatewayFault("item.sell", omit);
    server().admin().setGatewayFault("character.profile", down);
    dialog->sellItem(visible(dialog, 1014), "props", 1, 2);
    ASSERT_TRUE(pump([&] { return !dialog->saleInFlight(); }));
    // The faults must be cleared and the queue empty before the next attempt, so that the
    // synchronisation it depends on can succeed.
    server().admin().clearFaults();
    ASSERT_TRUE(settle());
    clearToast();
    dialog->sellItem(visible(dialog, 1014), "props", 1, 1);
    ASSERT_TRUE(pump([&] { return !dialog->saleInFlight(); }));
    harness.step(0.0f);
    // The first sale took the count from 2 to 1. Had the second one sold as well, it would be 0,
    // so a count of 1 shows that it was held back and the fresh character applied.
    EXPECT_EQ(quantityOf(dialog->character(), 1014), 1) << "the first sale, synchronised";
    EXPECT_FALSE(toastText().empty());
}

TEST_F(ItemActions, ASaleAnswerAfterClosingOnlyClearsTheWaiting)
{
    InventoryDialog* dialog = openWith([&] { give(1014, 4); });
    ASSERT_NE(dialog, nullptr);
    qarn::server::GatewayFault hold;
    hold.hold = true;
    hold.times = 1;
    server().admin().setGatewayFault("item.sell", hold);
    dialog->sellItem(visible(dialog, 1014), "props", 1, 4);
    // As with a use, the request must have reached the server before the dialog closes, or the
    // test would not cover a late answer.
    ASSERT_TRUE(server().admin().waitForHeld("item.sell", 1, std::chrono::seconds(10)));
    dialog->dismiss();
    advance(0.3f);
    clearToast();
    server().admin().releaseHeld("item.sell");
    ASSERT_TRUE(pump([&] { return !dialog->saleInFlight(); }));
    harness.step(0.0f);
    // The waiting overlay has to go even on a closed dialog, while the toast and the new count are
    // dropped: the dialog still shows 4.
    EXPECT_EQ(dialog->getChildByName("inventory-item-sell-waiting"), nullptr);
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(quantityOf(dialog->character(), 1014), 4);
}

class Composition : public ItemActions {
protected:
    InventoryDialog* openFragments(int32_t count)
    {
        InventoryDialog* dialog = openWith([&] { give(310101, count); });
        // Fragments are on tab 3, and visible() finds them there alone, so the tab is selected as
        // part of opening.
        if (dialog)
            dialog->selectTab(3);
        return dialog;
    }
    // Confirms and waits for the answer; the reward overlay that was shown.
    qarn::forge::EquipmentForgeRewardDialog* compose(InventoryDialog* dialog)
    {
        // Returns right after the button is pressed, with the request usually still out, so
        // callers wait on compositionInFlight() themselves. Null means that the dialog refused to
        // ask for confirmation.
        dialog->showEquipmentFragmentConfirmation(visible(dialog, 310101));
        if (dialog->compositionConfirmation() == nullptr)
            return nullptr;
        auto* button = dynamic_cast<cocos2d::MenuItem*>(find(dialog, "inventory-compose-confirm-button"));
        EXPECT_NE(button, nullptr);
        if (button)
            button->activate();
        return dialog->compositionRewardDialog();
    }
};

TEST_F(Composition, TooFewFragmentsAreRefusedWithoutARequest)
{
    // One short of the 20 that the fragment's description asks for.
    InventoryDialog* dialog = openFragments(19);
    ASSERT_NE(dialog, nullptr);
    clearToast();
    EXPECT_EQ(compose(dialog), nullptr);
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Không đủ mảnh trang bị để hợp thành.");
    CharacterInventoryItem noCount = visible(dialog, 310101);
    // The number needed is read from the description text. Without a number there the composition
    // is refused with a message of its own, before the owned count matters.
    noCount.detail = "Không ghi số.";
    dialog->showEquipmentFragmentConfirmation(noCount);
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Mô tả mảnh chưa có số lượng cần để hợp thành.");
    EXPECT_EQ(transport->count("equipment-fragment.compose"), 0u);
}

TEST_F(Composition, TheConfirmationNamesThePieceAndASuccessRevealsIt)
{
    // With the character in the reply, 20 fragments become 0 and one piece 3101 appears. Without
    // it, the dialog still shows 20 and no piece, but the reward is revealed all the same.
    for (bool withCharacter : {true, false}) {
        InventoryDialog* dialog = openFragments(20);
        ASSERT_NE(dialog, nullptr);
        if (!withCharacter) {
            // No character in the reply and none from the refresh after it.
            qarn::server::GatewayFault omit;
            omit.omitCharacter = true;
            server().admin().setGatewayFault("equipment-fragment.compose", omit);
            qarn::server::GatewayFault down;
            down.status = 503;
            down.code = "SERVICE_UNAVAILABLE";
            server().admin().setGatewayFault("character.profile", down);
        }
        dialog->showEquipmentFragmentConfirmation(visible(dialog, 310101));
        ASSERT_NE(dialog->compositionConfirmation(), nullptr);
        auto* message = dynamic_cast<cocos2d::Label*>(find(dialog, "inventory-compose-message"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getString(),
                  "Bạn có muốn dùng 20 mảnh Mảnh trang bị 3101 để hợp thành trang bị Mảnh trang bị 3101 không?");
        dialog->showEquipmentFragmentConfirmation(visible(dialog, 310101)); // a second one: nothing
        // Closing by hand leaves no confirmation open, so compose() can open its own.
        dialog->closeEquipmentFragmentConfirmation();
        auto* reward = compose(dialog);
        ASSERT_NE(reward, nullptr);
        EXPECT_TRUE(dialog->compositionInFlight());
        dialog->dismiss(); // refused while the composition is out
        EXPECT_FALSE(dialog->closed());
        ASSERT_TRUE(pump([&] { return !dialog->compositionInFlight(); }));
        // Long enough for the waiting animation to end and the reward to be shown, since an early
        // answer is not revealed until the animation is over.
        advance(3.0f);
        // The overlay that showed the waiting is the one that shows the reward; it is not replaced
        // by a second node.
        ASSERT_EQ(dialog->compositionRewardDialog(), reward);
        EXPECT_TRUE(reward->rewardsShown());
        ASSERT_EQ(reward->rewards().size(), 1u);
        EXPECT_EQ(reward->rewards()[0].itemTemplateId, 0);
        EXPECT_EQ(quantityOf(dialog->character(), 310101), withCharacter ? 0 : 20);
        EXPECT_EQ(quantityOf(dialog->character(), 3101), withCharacter ? 1 : 0);
        reward->dismiss();
        EXPECT_EQ(dialog->compositionRewardDialog(), nullptr);
        // Faults are cleared before the next round, whose sign-in needs a working profile request.
        server().admin().clearFaults();
        dialog->removeFromParent();
        api().clearSession();
    }
}

TEST_F(Composition, AFailureRemovesTheOverlayAfterItsWait)
{
    InventoryDialog* dialog = openFragments(25);
    ASSERT_NE(dialog, nullptr);
    qarn::server::GatewayFault down;
    down.status = 503;
    down.code = "SERVICE_UNAVAILABLE";
    server().admin().setGatewayFault("equipment-fragment.compose", down);
    auto* reward = compose(dialog);
    ASSERT_NE(reward, nullptr);
    // The overlay is removed by the dialog during the test, and its parent is still asked for
    // afterwards. The extra reference keeps it alive until the matching release below.
    reward->retain();
    clearToast();
    ASSERT_TRUE(pump([&] { return !dialog->compositionInFlight(); }));
    // The answer may come before or after the waiting animation ends. The overlay has to be still
    // in place just in the first case, so the check depends on it.
    if (!reward->waitingAnimationEnded()) {
        EXPECT_NE(reward->getParent(), nullptr) << "still waiting";
    }
    advance(3.0f);
    EXPECT_EQ(reward->getParent(), nullptr);
    reward->release();
    EXPECT_EQ(dialog->compositionRewardDialog(), nullptr);
    EXPECT_FALSE(toastText().empty());
    // A failed composition must not leave the bag locked, as dismissing is refused while one is
    // out.
    dialog->dismiss();
    EXPECT_TRUE(dialog->closed());
}

TEST_F(Composition, AnAnswerWhileAnotherSceneRunsLeavesTheBagClosable)
{
    InventoryDialog* dialog = openFragments(20);
    ASSERT_NE(dialog, nullptr);
    qarn::server::GatewayFault hold;
    hold.hold = true;
    hold.times = 1;
    server().admin().setGatewayFault("equipment-fragment.compose", hold);
    ASSERT_NE(compose(dialog), nullptr);
    ASSERT_TRUE(server().admin().waitForHeld("equipment-fragment.compose", 1, std::chrono::seconds(10)));
    // Pushing a scene keeps the bag's scene on the director's stack, so the dialog stays alive but
    // stops running. The change takes effect in the frames stepped next, not in this call.
    cocos2d::Director::getInstance()->pushScene(cocos2d::Scene::create());
    harness.step(0.0f);
    harness.step(0.0f);
    ASSERT_FALSE(dialog->isRunning());
    server().admin().releaseHeld("equipment-fragment.compose");
    // The answer arrives while the dialog gets no frames, so nothing may wait for an animation
    // there: the flag drops and the overlay is already gone.
    ASSERT_TRUE(pump([&] { return !dialog->compositionInFlight(); }));
    EXPECT_EQ(dialog->compositionRewardDialog(), nullptr);
    cocos2d::Director::getInstance()->popScene();
    harness.step(0.0f);
    harness.step(0.0f);
    // Back on its own scene, the dialog has to close at the first attempt, with no composition
    // state left to refuse it.
    ASSERT_TRUE(dialog->isRunning());
    dialog->dismiss();
    EXPECT_TRUE(dialog->closed());
}

TEST_F(ItemActions, ExpansionSendsTheBagTypeAndToastsAFailure)
{
    InventoryDialog* dialog = openWith([] {});
    ASSERT_NE(dialog, nullptr);
    dialog->selectTab(2);
    // Kept as a starting point because both rounds compare with it: the first adds 10 slots and
    // the second must add none.
    const int32_t before = dialog->activeBag()->maxSlots;
    dialog->showStorageExpansionConfirmation();
    auto* confirm = dynamic_cast<AssetUpdateDialog*>(dialog->getChildByName("storage-expand-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getLocalZOrder(), 2600);
    dialog->showStorageExpansionConfirmation(); // one at a time
    // Called directly in place of a press on the button. The confirmation goes at once, while the
    // request is still out.
    confirm->onAction(nullptr);
    EXPECT_EQ(dialog->getChildByName("storage-expand-confirm"), nullptr);
    EXPECT_TRUE(dialog->expansionInFlight());
    ASSERT_TRUE(pump([&] { return !dialog->expansionInFlight(); }));
    EXPECT_EQ(sentText("storage.expand", "storageType"), "treasure");
    // Exactly one request, although the confirmation was asked for twice.
    EXPECT_EQ(transport->count("storage.expand"), 1u);
    EXPECT_EQ(dialog->activeBag()->maxSlots, before + 10);
    ASSERT_FALSE(handedOver.empty());

    // The second round expects a refusal, so the character's diamonds are changed on the server
    // first. The dialog must then toast something and keep the slots gained in the first round.
    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", 0, true); });
    clearToast();
    dialog->showStorageExpansionConfirmation();
    dynamic_cast<AssetUpdateDialog*>(dialog->getChildByName("storage-expand-confirm"))->onAction(nullptr);
    ASSERT_TRUE(pump([&] { return !dialog->expansionInFlight(); }));
    harness.step(0.0f);
    EXPECT_FALSE(toastText().empty());
    EXPECT_EQ(dialog->activeBag()->maxSlots, before + 10);
}

TEST(StoragePrice, StepsUpPastAHundredSlots)
{
    // Up to 100 slots the price stays at 100, even for 0. Past that it rises by 100 with each ten
    // slots begun: 101 and 110 both cost 200, and 111 costs 300. The pairs sit on both sides of
    // each step to catch a rounding slip.
    const std::pair<int32_t, int64_t> prices[] = {{0, 100}, {50, 100}, {100, 100}, {101, 200}, {110, 200}, {111, 300}};
    for (const auto& [slots, price] : prices)
        EXPECT_EQ(InventoryDialog::storageExpansionPrice(slots), price) << slots;
}

} // namespace
} // namespace inventorytest
