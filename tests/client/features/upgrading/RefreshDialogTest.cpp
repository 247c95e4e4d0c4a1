// The reset dialog on built profiles: its candidates, the preview and its serial, the returned
// items, the confirmation and the execution with its failure table, the keyboard and closing.
#include "RefreshTestFixture.h"

#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/UIScrollView.h"

namespace inventorytest {
namespace {

namespace vi = qarn::localization::vi;
using qarn::localization::localVi;

// Keeps the dialog's own order, so a comparison checks the sorting as well as the filtering.
std::vector<int64_t> choiceIds(const RefreshDialog* dialog)
{
    std::vector<int64_t> ids;
    for (const RefreshDialog::Choice& choice : dialog->choices())
        ids.push_back(choice.id());
    return ids;
}

// A display priority other than 100 is the key itself, as 50 and 10 show. At 100 the key comes
// from the kind and the template: a pet gives 0, equipment 1, template 1806 still 4 and 1807
// already 5.
TEST(RefreshRewardOrder, KeysFollowKindThenTemplate)
{
    struct Case {
        RefreshReward reward;
        int32_t key;
    };
    auto make = [](int32_t templateId, int32_t itemType, int32_t priority, const char* type) {
        RefreshReward r;
        r.templateId = templateId;
        r.itemType = itemType;
        r.displayPriority = priority;
        r.rewardType = type;
        return r;
    };
    const Case cases[] = {
        {make(11102, 7, 100, "Pet"), 0},     {make(1101, 1, 100, "Item"), 1},   {make(3001, 6, 100, "Item"), 2},
        {make(3708, 6, 100, "Item"), 3},     {make(5808, 6, 100, "Item"), 3},   {make(1801, 2, 100, "Item"), 4},
        {make(1806, 2, 100, "Item"), 4},     {make(1022, 2, 100, "Item"), 4},   {make(1807, 2, 100, "Item"), 5},
        {make(2, 0, 100, "Coin"), 5},        {make(1101, 1, 50, "Item"), 50},   {make(11102, 7, 10, "Pet"), 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qarn::refresh::rewardOrderKey(c.reward), c.key) << c.reward.templateId << " " << c.reward.rewardType;

    // The input is shuffled, and equal keys fall back to the smaller template: 3808 stands before
    // 3708 here but after it in the result. Template 900 ends up behind 1801 despite its smaller
    // number, so the key decides first.
    std::vector<RefreshReward> rewards = {make(1022, 2, 100, "Item"), make(3808, 6, 100, "Item"),
                                          make(1101, 1, 100, "Item"), make(3708, 6, 100, "Item"),
                                          make(11102, 7, 100, "Pet"), make(900, 2, 100, "Item"),
                                          make(3001, 6, 100, "Item"), make(1801, 2, 100, "Item")};
    qarn::refresh::sortRefreshRewards(rewards);
    std::vector<int32_t> order;
    for (const RefreshReward& r : rewards)
        order.push_back(r.templateId);
    EXPECT_EQ(order, (std::vector<int32_t>{11102, 1101, 3001, 3708, 3808, 1022, 1801, 900}));
}

TEST_F(RefreshDialogTest, CandidatesOfEachTabInTheirOrder)
{
    CharacterProfile profile = profileWith(0);
    // The larger third value goes first, then the larger fourth: pet 2 leads with 3, pets 3 and 4
    // tie on 2 and 9 and keep ascending ids, and pet 1 follows with 5. The pet with id 0 has the
    // highest values and must still be left out.
    profile.pets = {pet(1, 11102, 2, 5), pet(2, 11103, 3, 1), pet(3, 11104, 2, 9), pet(4, 11105, 2, 9),
                    pet(0, 11106, 9, 9)};
    CharacterInventoryItem gone = piece(40, 1101, 5, 1);
    // An item with quantity 0 is no candidate, nor is one with a negative id. Both would sort to
    // the front by their values if they were let through.
    gone.quantity = 0;
    CharacterInventoryItem stray = piece(41, 1101, 5, 1, 6, 5); // a treasure in the equipment bag
    CharacterInventoryItem negative = piece(-1, 1101, 5, 1);
    profile.inventories[0].items = {piece(10, 1101, 1, 5), piece(11, 1101, 3, 1), gone, stray, negative,
                                    piece(12, 1101, 1, 9)};
    // Its 9 would put it first on the treasure tab, so a filter that looked at the type alone
    // would show up at once.
    CharacterInventoryItem plain = piece(303, 3003, 9, 1, 6, 3); // type 6 but no treasure slot
    profile.inventories[1].items.push_back(plain);
    // Id 0 opens the dialog without a selection, which is why no preview is expected in this test.
    ASSERT_NE(open(profile, RefreshDialog::Pet, 0, 0), nullptr);

    struct Case {
        int tab;
        std::vector<int64_t> ids;
    };
    const Case cases[] = {{RefreshDialog::Pet, {2, 3, 4, 1}},
                          {RefreshDialog::Equipment, {11, 12, 10}},
                          {RefreshDialog::Treasure, {302, 301}}};
    for (const Case& c : cases) {
        dialog->selectTab(c.tab);
        EXPECT_EQ(dialog->currentTab(), c.tab);
        // The equipment order follows the same two values: piece 11 has 3, then 12 and 10 share 1
        // and are ordered by 9 before 5.
        EXPECT_EQ(choiceIds(dialog), c.ids) << "tab " << c.tab;
    }
    EXPECT_TRUE(previews.empty()) << "nothing was selected";
}

TEST_F(RefreshDialogTest, OpensOnItsSelectionAndPreviewsIt)
{
    ASSERT_NE(open(profileWith(3), RefreshDialog::Treasure, 302, 3002), nullptr);
    EXPECT_EQ(dialog->getName(), "refresh-dialog");
    EXPECT_EQ(dialog->getLocalZOrder(), 4000);
    // Opening on an existing item asks for its preview at once, without a tap.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].kind, "treasure");
    EXPECT_EQ(previews[0].id, 302);
    EXPECT_EQ(previews[0].templateId, 3002);
    EXPECT_TRUE(dialog->previewLoading());
    EXPECT_EQ(stripNote(), localVi[vi::kRefreshReturnsLoading]);
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
    // 20 is the price shown while no preview has supplied one; the reply below replaces it with
    // 45.
    EXPECT_EQ(text(dialog->priceLabel()), "20");
    EXPECT_FALSE(showsEmptyPlus());

    // The rewards are sent with the potions first, so the order checked further down is the
    // dialog's sorting and not the server's.
    answerPreview(true, previewOf(true, {reward(1020, 2, 3), reward(3001, 6, 1, 2)}, 45));
    EXPECT_FALSE(dialog->previewLoading());
    EXPECT_TRUE(dialog->actionButton()->isEnabled());
    EXPECT_EQ(text(dialog->priceLabel()), "45");
    cocos2d::Node* container = dialog->returnContainer();
    ASSERT_NE(container->getChildByName("refresh-return-0"), nullptr);
    ASSERT_NE(container->getChildByName("refresh-return-1"), nullptr);
    EXPECT_EQ(dialog->preview().rewards[0].templateId, 3001) << "the piece comes before the potions";
    // An equipment-like piece of one shows no count; the potions show theirs.
    auto quantityOf = [&](const char* name) {
        // The slot is the cell's first child. A hidden label and a missing one both read as an
        // empty string.
        auto* slot = dynamic_cast<qarn::ui::CollectionSlotVisual*>(
            container->getChildByName(name)->getChildren().at(0));
        return slot && slot->quantity() && slot->quantity()->isVisible() ? slot->quantity()->getString()
                                                                          : std::string();
    };
    EXPECT_EQ(quantityOf("refresh-return-0"), "");
    EXPECT_EQ(quantityOf("refresh-return-1"), "3");
    // Two rewards fit into the strip, so there is nothing to scroll to; six do not, as a later
    // test shows.
    EXPECT_FALSE(dialog->scrollNextButton()->isVisible());
}

TEST_F(RefreshDialogTest, TabChangesForgetSelectionsAndTheSameTabPreviewsAgain)
{
    ASSERT_NE(open(profileWith(3), RefreshDialog::Equipment, 2, 1101), nullptr);
    ASSERT_EQ(previews.size(), 1u);
    dialog->selectTab(RefreshDialog::Equipment);
    EXPECT_EQ(dialog->selection(RefreshDialog::Equipment).id, 2);
    ASSERT_EQ(previews.size(), 2u) << "the same tab asks for a fresh preview";
    // Index 0 answers the first of the two requests. Taking it would show a result for a request
    // that has been replaced, so the dialog must go on loading.
    answerPreview(true, previewOf(true, {reward(1020, 2, 3)}), 0);
    EXPECT_TRUE(dialog->previewLoading()) << "the first reply is stale";

    // Leaving a tab clears its selection, and coming back does not restore it. With nothing
    // selected no preview is asked for, so the count stays at 2 and the price returns to 20.
    dialog->selectTab(RefreshDialog::Treasure);
    EXPECT_EQ(dialog->selection(RefreshDialog::Equipment).id, 0);
    EXPECT_TRUE(showsEmptyPlus());
    dialog->selectTab(RefreshDialog::Equipment);
    EXPECT_EQ(dialog->selection(RefreshDialog::Equipment).id, 0);
    EXPECT_TRUE(showsEmptyPlus());
    EXPECT_EQ(previews.size(), 2u);
    EXPECT_EQ(text(dialog->priceLabel()), "20");
}

TEST_F(RefreshDialogTest, AGoneItemShowsTheEmptySlotAndSendsNothing)
{
    // The template exists in the profile but the id does not, so the selection is matched by id
    // and a piece of the same template does not stand in for it.
    ASSERT_NE(open(profileWith(3), RefreshDialog::Equipment, 99, 1101), nullptr);
    EXPECT_TRUE(showsEmptyPlus());
    EXPECT_TRUE(previews.empty());
    // Called directly and not through the button, so the method itself must refuse when nothing is
    // selected.
    dialog->askConfirmation();
    EXPECT_EQ(dialog->confirmation(), nullptr);
}

TEST_F(RefreshDialogTest, OnlyTheLatestOfTwoQuickSelectionsIsUsed)
{
    ASSERT_NE(open(profileWith(3), RefreshDialog::Equipment, 0, 0), nullptr);
    // selectPending only marks a choice in the selector; confirmSelection takes it over and sends
    // the preview. Indexes 0 and 1 are the items with ids 1 and 2.
    for (int index : {0, 1}) {
        dialog->openSelector();
        dialog->selectPending(index);
        dialog->confirmSelection();
    }
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[0].id, 1);
    EXPECT_EQ(previews[1].id, 2);
    // The replies arrive in reverse order. The older one, with a cost of 11 and no reset allowed,
    // comes last and must not overwrite the 99 of the newer.
    answerPreview(true, previewOf(true, {reward(1020, 2, 7)}, 99), 1);
    answerPreview(true, previewOf(false, {}, 11), 0);
    EXPECT_TRUE(dialog->preview().canReset);
    EXPECT_EQ(dialog->preview().diamondCost, 99);
    EXPECT_TRUE(dialog->actionButton()->isEnabled());
}

TEST_F(RefreshDialogTest, StripTextsAndAFailedPreview)
{
    struct Case {
        bool ok;
        bool canReset;
        const char* note;
        bool enabled;
        const char* toast;
    };
    // The failed preview carries canReset true, which must not enable the button: a reply that is
    // not ok is ignored as a whole, and the price falls back to 20 instead of 70.
    const Case cases[] = {{true, true, localVi[vi::kRefreshNoReturns], true, ""},
                          {true, false, localVi[vi::kRefreshAlreadyBase], false, ""},
                          {false, true, "", false, localVi[vi::kRefreshFailed]}};
    ASSERT_NE(open(profileWith(3), RefreshDialog::Equipment, 1, 1101), nullptr);
    for (const Case& c : cases) {
        // Without this the toast of the case before could be read as this one's.
        clearToast();
        // Selecting the current tab again keeps the piece and sends a new preview, which gives
        // each case its own request to answer.
        dialog->selectTab(RefreshDialog::Equipment);
        answerPreview(c.ok, previewOf(c.canReset, {}, 70));
        EXPECT_EQ(stripNote(), c.note) << c.ok << c.canReset;
        EXPECT_EQ(dialog->actionButton()->isEnabled(), c.enabled);
        EXPECT_EQ(toastText(), c.toast);
        // The cost is shown even for a piece that cannot be reset; it takes a failed preview to
        // bring the default back.
        EXPECT_EQ(text(dialog->priceLabel()), c.ok ? "70" : "20");
    }
}

TEST_F(RefreshDialogTest, SixRewardsScrollAndTheNextButtonWrapsAround)
{
    ASSERT_NE(open(profileWith(1), RefreshDialog::Equipment, 1, 1101), nullptr);
    std::vector<RefreshReward> rewards;
    for (int i = 0; i < 6; ++i)
        rewards.push_back(reward(900 + i, 2, 1));
    answerPreview(true, previewOf(true, rewards));
    cocos2d::ui::ScrollView* strip = dialog->returnStrip();
    // Six cells in 600 units make 100 for each.
    EXPECT_EQ(strip->getInnerContainerSize().width, 600.f);
    EXPECT_TRUE(dialog->scrollNextButton()->isVisible());
    press(dialog->scrollNextButton());
    // The scroll is animated, so the position is read after half a second and with a tolerance of
    // 1. As the second press returns to 0, -80 counts as the strip's far end.
    advance(0.5f);
    EXPECT_NEAR(strip->getInnerContainerPosition().x, -80.f, 1.f);
    press(dialog->scrollNextButton());
    advance(0.5f);
    EXPECT_NEAR(strip->getInnerContainerPosition().x, 0.f, 1.f);
}

TEST_F(RefreshDialogTest, ConfirmationAndExecutionRefuseSecondActions)
{
    ASSERT_NE(open(profileWith(3), RefreshDialog::Equipment, 2, 1101), nullptr);
    answerPreview(true, previewOf(true, {reward(1020, 2, 3)}));
    press(dialog->actionButton());
    AssetUpdateDialog* confirmation = dialog->confirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->getName(), "refresh-confirmation");
    EXPECT_EQ(confirmation->getLocalZOrder(), 600);
    // From here on the open confirmation blocks the action button, the tabs and the selector, so
    // the selection cannot change under a question about it.
    press(dialog->actionButton());
    EXPECT_EQ(dialog->confirmation(), confirmation) << "a second press opens nothing";
    dialog->selectTab(RefreshDialog::Treasure);
    EXPECT_EQ(dialog->currentTab(), RefreshDialog::Equipment) << "no tab change under the confirmation";
    dialog->openSelector();
    EXPECT_EQ(dialog->selector(), nullptr);

    // The back key closes the confirmation first.
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(dialog->confirmation(), nullptr);
    ASSERT_EQ(dialog->getParent(), scene);

    // The back key left the preview intact, so the reset can be asked for and confirmed again
    // without a new request.
    confirmReset();
    EXPECT_EQ(dialog->confirmation(), nullptr);
    ASSERT_TRUE(dialog->executing());
    ASSERT_EQ(executions.size(), 1u);
    // The token comes from the preview, which ties the execution to the result the player was
    // shown.
    EXPECT_EQ(executions[0].token, std::string(64, 'a'));
    cocos2d::Node* overlay = dialog->getChildByName("refresh-executing");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 1000);
    EXPECT_NE(find(overlay, "refresh-animation-5801"), nullptr);

    // While the reset runs, a second execution, a new confirmation, the back key and a direct
    // dismiss are all refused, so the dialog is still there to take the answer.
    dialog->execute();
    dialog->askConfirmation();
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    dialog->dismiss(nullptr);
    EXPECT_EQ(executions.size(), 1u);
    EXPECT_EQ(dialog->confirmation(), nullptr);
    EXPECT_FALSE(dialog->closing());
    EXPECT_EQ(dialog->getParent(), scene);

    // The answer is handled a quarter of a second later.
    CharacterProfile after = profileWith(3);
    // An unusual amount, so that the adopted profile can be told from the one the dialog was
    // opened with.
    after.diamonds = 5;
    executions[0].reply(true, after, ApiError());
    // At 0.2 s the delay of 0.25 s is still running, at 0.3 s it is over.
    advance(0.2f);
    EXPECT_TRUE(dialog->executing());
    advance(0.1f);
    EXPECT_FALSE(dialog->executing());
    EXPECT_EQ(dialog->getChildByName("refresh-executing"), nullptr);
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_EQ(adopted[0].diamonds, 5);
    // The selection is dropped after a success, so the piece just reset is not offered for another
    // go.
    EXPECT_EQ(dialog->selection(RefreshDialog::Equipment).id, 0);
    EXPECT_TRUE(showsEmptyPlus());
    cocos2d::Node* result = dialog->getChildByName("refresh-result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getLocalZOrder(), 1200);
}

TEST_F(RefreshDialogTest, ExecutionFailuresByCodeAndStatus)
{
    struct Case {
        const char* code;
        int64_t status;
        bool withProfile;
        const char* toast;
        bool newPreview;
        bool enabledAgain;
    };
    // Three outcomes are covered. A failure with a profile adopts it, drops the selection and asks
    // nothing. A 409 without one keeps the selection and asks for a new preview, which leaves the
    // button off while loading. Status 0, 408, 429 and 500 keep the old preview, so the button
    // works again at once; 408 and 429 are thus exceptions among the 4xx codes.
    const Case cases[] = {
        {"REFRESH_ALREADY_BASE", 409, true, localVi[vi::kRefreshAlreadyBase], false, false},
        {"REFRESH_PREVIEW_CHANGED", 409, true, localVi[vi::kRefreshFailed], false, false},
        {"INVENTORY_FULL", 409, false, localVi[vi::kRefreshInventoryFull], true, false},
        {"NOT_ENOUGH_DIAMONDS", 409, false, localVi[vi::kRefreshNotEnoughDiamonds], true, false},
        {"", 0, false, localVi[vi::kRefreshFailed], false, true},
        {"TIMEOUT", 408, false, localVi[vi::kRefreshFailed], false, true},
        {"RATE_LIMITED", 429, false, localVi[vi::kRefreshFailed], false, true},
        {"SERVER_ERROR", 500, false, localVi[vi::kRefreshFailed], false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.status));
        ASSERT_NE(open(profileWith(3), RefreshDialog::Equipment, 2, 1101), nullptr);
        answerPreview(true, previewOf(true, {reward(1020, 2, 3)}));
        confirmReset();
        // Holds on each pass because the dialog is opened afresh and the recorded requests are
        // counted from zero again.
        ASSERT_EQ(executions.size(), 1u);
        CharacterProfile refreshed;
        // Otherwise the profile stays empty, which the dialog must not take for a refreshed one.
        if (c.withProfile) {
            refreshed = profileWith(3);
            refreshed.diamonds = 77;
        }
        ApiError error = ApiError::withCode(c.code);
        error.httpStatus = c.status;
        executions[0].reply(false, refreshed, error);
        advance(0.3f);
        EXPECT_FALSE(dialog->executing());
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(adopted.size(), c.withProfile ? 1u : 0u);
        EXPECT_EQ(dialog->selection(RefreshDialog::Equipment).id, c.withProfile ? 0 : 2);
        EXPECT_EQ(previews.size(), c.newPreview ? 2u : 1u);
        EXPECT_EQ(dialog->actionButton()->isEnabled(), c.enabledAgain);
        if (c.enabledAgain) {
            // The same token can be confirmed again.
            confirmReset();
            ASSERT_EQ(executions.size(), 2u);
            EXPECT_EQ(executions[1].token, executions[0].token);
            // Answered as well, so that the dialog is no longer executing when it is closed below.
            executions[1].reply(false, CharacterProfile(), error);
            advance(0.3f);
        }
        closeDialog();
    }
}

TEST_F(RefreshDialogTest, AFailureProfileOfAnotherAccountIsNotAdopted)
{
    ASSERT_NE(open(profileWith(3), RefreshDialog::Equipment, 2, 1101), nullptr);
    answerPreview(true, previewOf(true, {reward(1020, 2, 3)}));
    confirmReset();
    CharacterProfile other = profileWith(1);
    // Differs from the account the dialog was opened for; the single piece in this profile would
    // also shrink the list of three choices if it were taken.
    other.accountId = 8;
    ApiError error = ApiError::withCode("REFRESH_PREVIEW_CHANGED");
    error.httpStatus = 409;
    executions[0].reply(false, other, error);
    advance(0.3f);
    EXPECT_TRUE(adopted.empty());
    EXPECT_EQ(dialog->choices().size(), 3u);
    // With its profile rejected, the failure is handled like a 409 that brought none, unlike the
    // same code in the table above, where no second preview is sent.
    EXPECT_EQ(previews.size(), 2u) << "a 4xx asks for a new preview of the kept selection";
}

TEST_F(RefreshDialogTest, BackKeyClosesTheTopLayerThenTheDialogAtOnce)
{
    ASSERT_NE(open(profileWith(3), RefreshDialog::Equipment, 2, 1101), nullptr);
    dialog->openSelector();
    ASSERT_NE(dialog->selector(), nullptr);
    // One key press closes one layer: the selector goes and the dialog stays on the scene.
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(dialog->selector(), nullptr);
    ASSERT_EQ(dialog->getParent(), scene);

    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    // Hiding and leaving the scene are separate steps: the dialog is marked as closing and
    // invisible at once, and its parent is gone a few hundredths of a second later.
    EXPECT_TRUE(dialog->closing());
    EXPECT_FALSE(dialog->isVisible()) << "hidden at once";
    // A preview answered after the close is dropped.
    answerPreview(true, previewOf(true, {reward(1020, 2, 3)}));
    EXPECT_FALSE(dialog->preview().canReset);
    advance(0.05f);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

} // namespace
} // namespace inventorytest
