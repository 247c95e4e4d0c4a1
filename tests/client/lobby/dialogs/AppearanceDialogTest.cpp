// The character transformation dialog: the order of the looks, the current look preselected, a
// grid that keeps few cells while it scrolls, one preview after quick taps, load failures, and the
// confirm paths against the stand-in (same look, no card, the prompt, a change, a refusal).
#include "SettingAppearanceFixture.h"

#include <algorithm>
#include <numeric>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "GameServer.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCDatas.h"
#include "db/Database.h"
#include "lobby/dialogs/AppearanceDialog.h"
#include "lobby/dialogs/AppearanceOptionItem.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/ItemInfoDialog.h"
#include "ui/AvatarView.h"
#include "ui/UIScrollView.h"

namespace qarn::character {
namespace {

using cocos2d::Vec2;
using network::CharacterAppearanceOption;
using network::CharacterAppearanceOptions;

// Builds one option from the four values the tests vary. A positive petTemplateId selects the pet
// folder and suffix: look(51230, 7, 12, "fenghuang") gets "/assets/pets/fenghuang.pet.bin", while
// template id 0, the own look, turns "nvzhujue" into "/assets/characters/nvzhujue.character.bin".
// The icon is the same for each look, so cells have to be told apart by index, not by picture.
CharacterAppearanceOption look(int32_t petTemplateId, int32_t rankId, int32_t armatureId, const std::string& rig)
{
    CharacterAppearanceOption o;
    o.petTemplateId = petTemplateId;
    o.rankId = rankId;
    o.armatureId = armatureId;
    o.armatureName = rig;
    o.assetUrl =
        petTemplateId > 0 ? "/assets/pets/" + rig + ".pet.bin" : "/assets/characters/" + rig + ".character.bin";
    o.iconUrl = "/assets/icons/1002.bin";
    return o;
}

class AppearanceDialogTest : public settingtest::DialogTest {
protected:
    // The steps depend on their order. An applying dialog does not close, so a change still held
    // is first answered with a failure. Then dismiss can work and the half second lets the dialog
    // leave the scene. The test's reference is dropped last, before the base fixture tears down. A
    // dialog without a parent has already closed and is just released.
    void TearDown() override
    {
        if (dialog != nullptr && dialog->getParent() != nullptr) {
            if (dialog->isApplying() && pendingChange) {
                network::ApiError failed = network::ApiError::withCode("NETWORK_ERROR");
                pendingChange(false, network::CharacterProfile(), failed);
            }
            dialog->dismiss(nullptr);
            harness.advance(0.5f);
        }
        hold(nullptr);
        DialogTest::TearDown();
    }

    // The test keeps its dialog alive after it has closed, to look at it.
    void hold(CharacterTransformationDialog* next)
    {
        // The new dialog is retained before the old one is released, so passing the dialog already
        // held cannot drop its count to zero in between. hold(nullptr) gives up the reference
        // without taking another.
        if (next != nullptr)
            next->retain();
        if (dialog != nullptr)
            dialog->release();
        dialog = next;
    }

    // A dialog whose options come from `pendingOptions` (answered by the test) and whose changes
    // are held in `pendingChange`, shown on the scene.
    void openWithHeldRequests(const network::CharacterProfile& profile = network::CharacterProfile())
    {
        hold(CharacterTransformationDialog::create(profile));
        ASSERT_NE(dialog, nullptr);
        // Both replacements have to be in place before show, because the options are requested
        // while the dialog opens: optionLoads is already 1 when this helper returns. A loader set
        // later would miss that request and leave pendingOptions empty.
        dialog->setOptionsLoader([this](CharacterTransformationDialog::OptionsCallback callback) {
            ++optionLoads;
            pendingOptions = std::move(callback);
        });
        dialog->setAppearanceApplier([this](int32_t petTemplateId, CharacterTransformationDialog::ProfileCallback cb) {
            changes.push_back(petTemplateId);
            pendingChange = std::move(cb);
        });
        dialog->show(scene, 300);
        harness.advance(0.3f);
    }
    // Answers the held load with success. `current` is an armature id, neither a template id nor
    // an index; the dialog works out the index after sorting.
    void answerOptions(const std::vector<CharacterAppearanceOption>& list, int32_t current)
    {
        ASSERT_TRUE(pendingOptions);
        CharacterAppearanceOptions options;
        options.originalArmatureId = 2;
        options.currentArmatureId = current;
        options.options = list;
        // The callback is moved out and the member cleared before the call. If the call led to
        // another load, the new callback stored in pendingOptions would be lost by clearing
        // afterwards. The explicit nullptr matters because a moved-from std::function is not
        // guaranteed to be empty.
        auto callback = std::move(pendingOptions);
        pendingOptions = nullptr;
        callback(true, options, network::ApiError());
    }

    // getChildByName looks at direct children, and the panel sits one level deeper than that, so
    // each child of the dialog is asked in turn.
    cocos2d::Node* panel() const
    {
        for (auto* child : dialog->getChildren())
            if (auto* found = child->getChildByName("transformation-panel"))
                return found;
        return nullptr;
    }
    // Menu items are children of a menu inside the panel, hence the same search one level down. It
    // needs a dialog whose panel exists; an unknown name gives null.
    cocos2d::Node* button(const char* name) const
    {
        for (auto* child : panel()->getChildren())
            if (auto* found = child->getChildByName(name))
                return found;
        return nullptr;
    }
    // Runs the item's callback without a touch. MenuItem::activate respects the enabled flag but
    // not visibility, so a press on a hidden button still reaches its handler. The retry test
    // relies on this.
    void press(const char* name)
    {
        auto* item = dynamic_cast<cocos2d::MenuItem*>(button(name));
        ASSERT_NE(item, nullptr) << name;
        item->activate();
    }
    // Finds the status label by its position in the panel, so moving the label in the dialog means
    // changing the position here too. A hidden label reads as an empty string, the same as no
    // message, while "?" says that no label was found there.
    std::string statusText() const
    {
        for (auto* child : panel()->getChildren())
            if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                if (label->getPosition() == Vec2(244.f, 25.f))
                    return label->isVisible() ? label->getString() : std::string();
        return "?";
    }
    // Also found by position, but visibility is not looked at. The text is the cards held over the
    // cards needed, such as "0/1" or "2/1".
    std::string cardText() const
    {
        for (auto* child : panel()->getChildren())
            if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                if (label->getPosition() == Vec2(276.f, -199.f))
                    return label->getString();
        return "?";
    }
    // A cell's tag is the index of its look in the sorted options. Cells are created and recycled
    // in scroll order, so the tags are sorted to make them comparable with a plain range.
    std::vector<int> cellTags() const
    {
        std::vector<int> tags;
        for (auto* cell : dialog->optionsView()->getInnerContainer()->getChildren())
            tags.push_back(cell->getTag());
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    // Null when the look has no cell at the moment, which is normal for an index scrolled far out
    // of view.
    ui::CharacterAppearanceOptionItem* cell(int index) const
    {
        return dynamic_cast<ui::CharacterAppearanceOptionItem*>(
            dialog->optionsView()->getInnerContainer()->getChildByName("transformation-option-" +
                                                                       std::to_string(index)));
    }
    // Returns the name from the loaded armature data, which the tests compare with the option's
    // armatureName. A missing node, a node of another type and a rig without data all give an
    // empty string.
    std::string previewRig() const
    {
        auto* rig =
            dynamic_cast<cocostudio::Armature*>(dialog->previewNode()->getChildByName("transformation-preview-rig"));
        return rig != nullptr && rig->getArmatureData() != nullptr ? rig->getArmatureData()->name : std::string();
    }
    cocos2d::Node* prompt() const { return dialog->getChildByName("transformation-use-confirm"); }
    // Searched from the scene and not from the dialog, so it can still be read after the dialog
    // has gone.
    std::string toast() const { return settingtest::toastText(scene); }

    // Owned through a retain taken in hold; assign it there and nowhere else, or the count goes
    // wrong.
    CharacterTransformationDialog* dialog = nullptr;
    int optionLoads = 0;
    CharacterTransformationDialog::OptionsCallback pendingOptions;
    // The template ids handed to the applier, in order of the calls. Empty means that no change
    // was requested.
    std::vector<int32_t> changes;
    CharacterTransformationDialog::ProfileCallback pendingChange;
};

TEST_F(AppearanceDialogTest, LooksAreOrderedOwnFirstThenRankThenTemplate)
{
    struct Case {
        const char* what;
        std::vector<CharacterAppearanceOption> given;
        int32_t current;
        std::vector<int32_t> armaturesInOrder;
        int selected;
    };
    // The first case uses all three keys. Template 0 (armature 2) leads; in rank 7 template 52129
    // (13) precedes 51230 (12); in rank 1 template 11201 (14) precedes 11102 (11). Current
    // armature 13 therefore ends up at index 1, although it was given fourth. In the last case 99
    // matches nothing, and index 0 is the sorted first look, 32, not the first one given.
    const Case cases[] = {
        {"the own look first, higher rank, higher template",
         {look(11102, 1, 11, "beiling"), look(51230, 7, 12, "fenghuang"), look(0, 0, 2, "nvzhujue"),
          look(52129, 7, 13, "sikula"), look(11201, 1, 14, "shaman")},
         13,
         {2, 13, 12, 14, 11},
         1},
        {"equal keys keep the server's order",
         {look(11303, 1, 21, "balong"), look(11303, 1, 22, "balong"), look(11303, 1, 23, "balong")},
         23,
         {21, 22, 23},
         2},
        {"no current look among them selects the first",
         {look(11401, 1, 31, "nuomu"), look(52225, 7, 32, "moshite")},
         99,
         {32, 31},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openWithHeldRequests();
        // The request is still held here, so the loading text has to show before any answer
        // arrives.
        EXPECT_EQ(statusText(), "Đang tải danh sách...");
        EXPECT_EQ(optionLoads, 1);
        answerOptions(c.given, c.current);
        std::vector<int32_t> order;
        for (const auto& o : dialog->options().options)
            order.push_back(o.armatureId);
        EXPECT_EQ(order, c.armaturesInOrder);
        EXPECT_EQ(dialog->selectedIndex(), c.selected);
        ASSERT_NE(cell(c.selected), nullptr);
        EXPECT_TRUE(cell(c.selected)->tick()->isVisible());
        EXPECT_EQ(statusText(), "");
        // A preview is built a short delay after the selection, not in the same call, so time has
        // to pass before the rig can be read.
        harness.advance(0.1f);
        EXPECT_EQ(previewRig(), dialog->options().options[static_cast<size_t>(c.selected)].armatureName)
            << "the current look is previewed";
        // Each case opens its own dialog on the same scene, so the previous one must have left
        // first. The load counter goes back to zero because each pass expects exactly one request.
        dialog->dismiss(nullptr);
        harness.advance(0.5f);
        optionLoads = 0;
    }
}

TEST_F(AppearanceDialogTest, AnEmptyListShowsItsTextAndNoPreview)
{
    openWithHeldRequests();
    // An empty list is still a successful answer, so the text is the one for no looks and not the
    // one for a failed load.
    answerOptions({}, 2);
    harness.advance(0.2f);
    EXPECT_EQ(statusText(), "Chưa có ngoại hình để xem trước.");
    // With no rows the scroll area keeps a height of 410, the view height the scrolling test
    // calculates with, and does not shrink to zero.
    EXPECT_EQ(dialog->optionsView()->getInnerContainerSize().height, 410.f);
    EXPECT_TRUE(cellTags().empty());
    EXPECT_EQ(dialog->selectedIndex(), -1);
    EXPECT_TRUE(dialog->previewNode()->getChildren().empty());
}

TEST_F(AppearanceDialogTest, AFailedLoadOffersARetry)
{
    struct Case {
        std::string message;
        std::string toast;
    };
    // In the first case the toast repeats the error's message; in the second it is a text that the
    // message does not hold. The status line is the same in both.
    const Case cases[] = {{"Máy chủ bận.", "Máy chủ bận."}, {"", "Không tải được danh sách biến thân."}};
    openWithHeldRequests();
    // The passes are chained: the retry at the end of one leaves a new held request, which the
    // next pass answers. The request left by the last pass is answered after the loop, with
    // success.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        ASSERT_TRUE(pendingOptions);
        network::ApiError error = network::ApiError::withCode("NETWORK_ERROR");
        error.message = c.message;
        auto callback = std::move(pendingOptions);
        pendingOptions = nullptr;
        callback(false, CharacterAppearanceOptions(), error);
        EXPECT_EQ(statusText(), "Chưa tải được danh sách. Hãy thử lại.");
        EXPECT_EQ(toast(), c.toast);
        ASSERT_NE(button("transformation-retry"), nullptr);
        EXPECT_TRUE(button("transformation-retry")->isVisible());
        EXPECT_FALSE(dialog->isLoaded());
        const int loads = optionLoads;
        press("transformation-retry");
        EXPECT_EQ(optionLoads, loads + 1);
        EXPECT_FALSE(button("transformation-retry")->isVisible());
        // The button is hidden by now but press still runs its handler, so it is the load already
        // under way that keeps the count unchanged.
        press("transformation-retry");
        EXPECT_EQ(optionLoads, loads + 1) << "one request at a time";
    }
    answerOptions({look(0, 0, 2, "nvzhujue")}, 2);
    EXPECT_TRUE(dialog->isLoaded());
    EXPECT_EQ(statusText(), "");
}

TEST_F(AppearanceDialogTest, ScrollingAHundredLooksKeepsAtMostTwentyFourCells)
{
    // Template ids rise with i, so sorting turns the list round: 1099 gets index 0, 1098 index 1
    // and 1097, with armature 197, index 2. A hundred looks in rows of four make 25 rows of 120
    // units, 3000 in all, and 24 cells are six rows.
    std::vector<CharacterAppearanceOption> list;
    for (int i = 0; i < 100; ++i)
        list.push_back(look(1000 + i, 1, 100 + i, "beiling"));
    openWithHeldRequests();
    answerOptions(list, 100 + 97); // sorted by template id downwards: index 2
    ASSERT_EQ(dialog->selectedIndex(), 2);
    EXPECT_EQ(dialog->optionsView()->getInnerContainerSize().height, 25 * 120.f);
    std::vector<int> firstCells(24);
    std::iota(firstCells.begin(), firstCells.end(), 0);
    EXPECT_EQ(cellTags(), firstCells);

    cocos2d::ui::ScrollView* view = dialog->optionsView();
    for (float percent = 0.f; percent <= 100.f; percent += 5.f) {
        SCOPED_TRACE(percent);
        view->jumpToPercentVertical(percent);
        const std::vector<int> tags = cellTags();
        EXPECT_LE(tags.size(), 24u);
        // The rows in view are always built.
        const float hidden =
            std::max(0.f, (view->getInnerContainerSize().height - 410.f) + view->getInnerContainer()->getPositionY());
        // `hidden` is the height of content above the top edge of the view. At the top the
        // container's y is 410 - 3000 = -2590, which gives 0 and row 0. At 50 percent y is -1295,
        // so 1295 units are hidden; 1295 / 120 cuts down to row 10, and the three rows checked are
        // indices 40 to 51.
        const int firstRowInView = static_cast<int>(hidden / 120.f);
        for (int i = firstRowInView * 4; i < std::min(100, (firstRowInView + 3) * 4); ++i)
            EXPECT_NE(std::find(tags.begin(), tags.end(), i), tags.end()) << i;
    }
    // The loop's steps of 5 are exact in floating point, so its last pass is at 100 percent and
    // the final look must have a cell.
    EXPECT_EQ(cellTags().back(), 99);
    // A drag that starts on a cell scrolls the grid and selects nothing.
    view->jumpToTop();
    // The container's y grows as the content moves up, so scrolling down shows as a larger value
    // than the one at the top.
    const float topY = view->getInnerContainer()->getPositionY();
    const Vec2 start = cell(5)->convertToWorldSpace(Vec2(56.f, 54.f));
    harness.touchBegan(start);
    // The finger moves 200 units in ten steps with a frame after each, as a real drag would. The
    // check below asks for more than 100, so it does not depend on the exact distance the grid
    // travels after release.
    for (int i = 1; i <= 10; ++i) {
        harness.touchMoved(start + Vec2(0.f, 20.f * i));
        harness.step();
    }
    harness.touchEnded(start + Vec2(0.f, 200.f));
    harness.advance(1.f);
    EXPECT_GT(view->getInnerContainer()->getPositionY(), topY + 100.f);
    EXPECT_EQ(dialog->selectedIndex(), 2);
    EXPECT_LE(cellTags().size(), 24u);
    EXPECT_EQ(cell(2), nullptr) << "recycled";
    view->jumpToTop();
    ASSERT_NE(cell(2), nullptr);
    // This cell was built anew after the jump, so its tick has to come from the selected index and
    // not from the old cell. The unticked neighbour shows that a cell does not carry over a tick
    // either.
    EXPECT_TRUE(cell(2)->tick()->isVisible()) << "the selection survives recycling";
    EXPECT_FALSE(cell(3)->tick()->isVisible());
}

TEST_F(AppearanceDialogTest, QuickTapsBuildOnlyTheLastPreview)
{
    openWithHeldRequests();
    answerOptions({look(0, 0, 2, "nvzhujue"), look(51230, 7, 12, "fenghuang"), look(52129, 7, 13, "sikula"),
                   look(52330, 7, 14, "gelifen")},
                  2);
    harness.advance(0.1f);
    ASSERT_EQ(previewRig(), "nvzhujue");
    // The node itself is remembered, not just its name, because a rebuilt rig would have the same
    // node name and pass unnoticed.
    cocos2d::Node* shown = dialog->previewNode()->getChildByName("transformation-preview-rig");
    // Each tap comes 0.02 after the one before and starts the delay afresh. After the third, the
    // first rig must still be there; a further 0.06 without a tap is enough for the new one.
    for (int i : {1, 2, 3}) {
        harness.tap(cell(i)->convertToWorldSpace(Vec2(56.f, 54.f)));
        harness.advance(0.02f);
    }
    EXPECT_EQ(dialog->selectedIndex(), 3);
    EXPECT_EQ(dialog->previewNode()->getChildByName("transformation-preview-rig"), shown)
        << "nothing is built while taps come quicker than the delay";
    harness.advance(0.06f);
    // Sorting puts gelifen and sikula before fenghuang, so index 3 is fenghuang and not the look
    // given last. Reading the name from the dialog's own options keeps the check independent of
    // the order given.
    EXPECT_EQ(previewRig(), dialog->options().options[3].armatureName);
    // Counted by type and not by name, so an old rig left behind under any name would be noticed.
    int rigs = 0;
    for (auto* child : dialog->previewNode()->getChildren())
        rigs += dynamic_cast<cocostudio::Armature*>(child) != nullptr;
    EXPECT_EQ(rigs, 1);
    EXPECT_FALSE(cell(1)->tick()->isVisible());
    EXPECT_FALSE(cell(2)->tick()->isVisible());
    EXPECT_TRUE(cell(3)->tick()->isVisible());
}

TEST_F(AppearanceDialogTest, BackClosesItAndClosingIsFinal)
{
    openWithHeldRequests();
    answerOptions({look(0, 0, 2, "nvzhujue"), look(51230, 7, 12, "fenghuang")}, 2);
    dialog->selectOption(1); // its preview is still to come
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_TRUE(dialog->isClosing());
    EXPECT_TRUE(dialog->previewNode()->getChildren().empty());
    // Three calls on a closing dialog, each of which must do nothing: the index stays 1, no second
    // load is counted and no change is recorded. The half second afterwards is longer than the
    // preview delay, so a preview that had not been cancelled would have appeared by then.
    dialog->selectOption(0);
    dialog->loadOptions();
    dialog->confirmAppearance();
    harness.advance(0.5f);
    EXPECT_EQ(dialog->selectedIndex(), 1);
    EXPECT_EQ(optionLoads, 1);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(previewRig(), "") << "the pending preview was cancelled";
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(AppearanceDialogTest, ARigThatCannotLoadShowsTheIconInstead)
{
    CharacterAppearanceOption broken = look(51230, 7, 12, "fenghuang");
    // No rig can be loaded from this path, while the icon path stays as it was. The fallback must
    // show both the message and an avatar in the preview node.
    broken.assetUrl = "/assets/pets/missing.pet.bin";
    openWithHeldRequests();
    answerOptions({broken}, 12);
    harness.advance(0.1f);
    EXPECT_EQ(previewRig(), "");
    bool text = false, avatar = false;
    for (auto* child : dialog->previewNode()->getChildren()) {
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            text = label->getString() == "Chưa tải được rig xem trước";
        avatar = avatar || dynamic_cast<ui::AvatarView*>(child) != nullptr;
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(avatar);
}

TEST_F(AppearanceDialogTest, WhileAChangeIsOutClosingWaitsForTheAnswer)
{
    // One card in the first inventory is enough for the prompt to open; without a card the confirm
    // button stops earlier. That is also why the card text reads "1/1" before the options arrive.
    network::CharacterProfile profile;
    profile.accountId = 5;
    profile.armatureId = 2;
    profile.inventories.resize(1);
    profile.inventories[0].items.resize(1);
    profile.inventories[0].items[0].templateId = CharacterTransformationDialog::kCardTemplateId;
    profile.inventories[0].items[0].quantity = 1;
    openWithHeldRequests(profile);
    EXPECT_EQ(cardText(), "1/1");
    answerOptions({look(0, 0, 2, "nvzhujue"), look(51230, 7, 12, "fenghuang")}, 2);
    dialog->selectOption(1);
    press("transformation-confirm");
    ASSERT_NE(prompt(), nullptr);
    // Taps on the grid and the confirm button do nothing while the prompt is open.
    dialog->selectOption(0);
    EXPECT_EQ(dialog->selectedIndex(), 1);
    press("transformation-confirm");
    EXPECT_TRUE(changes.empty());

    // Called directly, past the prompt. Template 52129 is not among the looks shown, and the
    // selected one is 51230, so the recorded value proves that the argument is sent and not the
    // selection. The prompt is then removed by hand because no answer was given through it.
    dialog->applyAppearance(52129, 12);
    dialog->removeChildByName("transformation-use-confirm");
    ASSERT_EQ(changes, std::vector<int32_t>{52129});
    EXPECT_TRUE(dialog->isApplying());
    // The close button, the cancel button and the back key are each tried. The half second would
    // be enough for a close to finish if one of them had started it.
    press("transformation-close");
    press("transformation-cancel");
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    harness.advance(0.5f);
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(dialog->getParent(), scene);

    network::ApiError refused = network::ApiError::withCode("INVALID_OPTIONS");
    refused.message = "Chưa sở hữu.";
    // Clearing the member matters here too: TearDown answers a change that is still held, and this
    // one must not be answered twice.
    auto answer = std::move(pendingChange);
    pendingChange = nullptr;
    answer(false, network::CharacterProfile(), refused);
    EXPECT_FALSE(dialog->isApplying());
    EXPECT_EQ(toast(), refused.displayMessage());
    EXPECT_EQ(dialog->selectedIndex(), 1) << "the selection stays";
    // The same button that was ignored during the change works again once the answer is in.
    press("transformation-close");
    EXPECT_TRUE(dialog->isClosing());
}

// The confirm button against the stand-in, from a fresh character with a collected pet.
class AppearanceConfirmTest : public AppearanceDialogTest {
protected:
    void SetUp() override
    {
        AppearanceDialogTest::SetUp();
        profile = enterWithCharacter();
        ASSERT_GT(profile.accountId, 0);
    }
    // The grant changes the server's data only, so the client's profile is read again until the
    // session holds the cards. Call it before openAndSelect if the dialog should know of them,
    // since the dialog is created from the session's profile at that moment. The grant takes the
    // character's id, the refresh the account's.
    void giveCards(int quantity)
    {
        const auto granted = server().admin().grantItems(profile.id, 1054, quantity);
        EXPECT_TRUE(granted.ok()) << granted.code;
        bool done = false;
        network::GameApiClient::instance().refreshCharacterProfile(
            profile.accountId, [&](bool ok, const network::CharacterProfile&, const network::ApiError& e) {
                EXPECT_TRUE(ok) << e.code;
                done = true;
            });
        ASSERT_TRUE(pump([&] { return done; }));
    }
    // Opens the dialog on the stand-in's options and selects the look with `armatureId`.
    void openAndSelect(bool ownLook)
    {
        // As the lobby does, with its copy of the committed profile.
        hold(CharacterTransformationDialog::create(network::GameApiClient::instance().session().profile));
        ASSERT_NE(dialog, nullptr);
        dialog->show(scene, 300);
        // This load goes through the real client, so the test pumps until the answer has come
        // instead of advancing by a fixed time.
        ASSERT_TRUE(pump([&] { return dialog->isLoaded(); }));
        ASSERT_GE(dialog->options().options.size(), 2u);
        EXPECT_EQ(dialog->options().options[0].petTemplateId, 0) << "the own look first";
        EXPECT_EQ(dialog->selectedIndex(), 0) << "the character has its own look";
        // Index 0 is the own look, which this character has; index 1 is the first other look,
        // which is why at least two options are required above.
        dialog->selectOption(ownLook ? 0 : 1);
        harness.advance(0.1f);
    }
    int32_t committedArmature() const { return network::GameApiClient::instance().session().profile.armatureId; }

    // The character as it was on entry. Neither giveCards nor a change updates it, so it serves as
    // the "before" value that committedArmature is compared with.
    network::CharacterProfile profile;
};

TEST_F(AppearanceConfirmTest, TheLookItHasClosesWithoutARequest)
{
    openAndSelect(true);
    press("transformation-confirm");
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(dialog->isClosing());
    // Checked straight after the press, when a request that had been sent would still be queued.
    EXPECT_FALSE(network::GameApiClient::instance().requestQueue().inFlight());
    EXPECT_EQ(committedArmature(), profile.armatureId);
}

TEST_F(AppearanceConfirmTest, WithoutACardItSaysSoAndOpensNoPrompt)
{
    // No cards were given, so the card check stops the confirm before the prompt. The dialog stays
    // open and another look can be chosen.
    openAndSelect(false);
    EXPECT_EQ(cardText(), "0/1");
    press("transformation-confirm");
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(toast(), "Không đủ Thẻ biến thân.");
    EXPECT_FALSE(dialog->isApplying());
    EXPECT_FALSE(dialog->isClosing());
}

TEST_F(AppearanceConfirmTest, ThePromptCancelsOrChangesTheLookForOneCard)
{
    giveCards(1);
    openAndSelect(false);
    EXPECT_EQ(cardText(), "1/1");
    const CharacterAppearanceOption chosen = dialog->options().options[1];

    press("transformation-confirm");
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getLocalZOrder(), 2600);
    // The prompt's handlers are called directly in place of touches. Cancelling must remove the
    // prompt at once and leave the dialog ready, since the same button opens a second prompt
    // below.
    static_cast<::AssetUpdateDialog*>(prompt())->onCancel(nullptr);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_FALSE(dialog->isApplying());
    EXPECT_EQ(committedArmature(), profile.armatureId);

    press("transformation-confirm");
    ASSERT_NE(prompt(), nullptr);
    static_cast<::AssetUpdateDialog*>(prompt())->onAction(nullptr);
    EXPECT_EQ(prompt(), nullptr);
    // The change is out as soon as the handler returns, before a frame has passed; the answer then
    // arrives while pumping.
    EXPECT_TRUE(dialog->isApplying());
    ASSERT_TRUE(pump([&] { return !dialog->isApplying(); }));
    EXPECT_EQ(toast(), "Biến thân thành công.");
    EXPECT_TRUE(dialog->isClosing());
    EXPECT_EQ(committedArmature(), chosen.armatureId) << "committed as the profile";
    // The one card given has been spent, and the count comes from the session's profile, so the
    // reply was committed there as a whole and not just its armature.
    EXPECT_EQ(CharacterTransformationDialog::cardCount(network::GameApiClient::instance().session().profile), 0);
    harness.advance(0.5f);
    EXPECT_EQ(scene->getChildByName(CharacterTransformationDialog::kName), nullptr);
    EXPECT_EQ(settingtest::toastText(scene), "Biến thân thành công.")
        << "shown over the parent, it outlives the dialog";
}

TEST_F(AppearanceConfirmTest, ARefusedChangeKeepsTheDialogOpen)
{
    giveCards(1);
    openAndSelect(false);
    // The fault carries a status and a code but no message, and the toast still shows a readable
    // text for the refusal. It must be set before the change is sent.
    server::GatewayFault fault;
    fault.status = 409;
    fault.code = "INVALID_OPTIONS";
    server().admin().setGatewayFault("character.appearance.change", fault);
    const CharacterAppearanceOption chosen = dialog->options().options[1];
    dialog->applyAppearance(chosen.petTemplateId, chosen.armatureId);
    ASSERT_TRUE(pump([&] { return !dialog->isApplying(); }));
    server().admin().clearFaults();
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(toast(), "Lựa chọn không hợp lệ. Vui lòng chọn lại.") << "the refusal's own text";
    EXPECT_EQ(dialog->selectedIndex(), 1);
    // The session still has the look from entry, so a refusal changes neither the profile nor the
    // selection.
    EXPECT_EQ(committedArmature(), profile.armatureId);
}

TEST_F(AppearanceConfirmTest, APendingProfileSyncSendsAtOnceAndTellsTheLobby)
{
    giveCards(1);
    openAndSelect(false);
    // The change is applied but its reply lacks the character, and the profile cannot be read back.
    server::GatewayFault noCharacter;
    noCharacter.omitCharacter = true;
    server().admin().setGatewayFault("character.appearance.change", noCharacter);
    // Both faults are needed. Without the character in the reply the client has to read the
    // profile, and the 503 makes that read fail too. It then knows that the change was made but
    // not its result, which is the pending sync checked below.
    server::GatewayFault unreadable;
    unreadable.status = 503;
    unreadable.code = "SERVICE_UNAVAILABLE";
    server().admin().setGatewayFault("character.profile", unreadable);
    press("transformation-confirm");
    ASSERT_NE(prompt(), nullptr);
    static_cast<::AssetUpdateDialog*>(prompt())->onAction(nullptr);
    ASSERT_TRUE(pump([&] { return !dialog->isApplying(); }));
    const std::string pendingText = network::ApiError::withCode("PROFILE_SYNC_PENDING").displayMessage();
    EXPECT_TRUE(network::GameApiClient::instance().profileSyncPending());
    EXPECT_TRUE(dialog->isClosing()) << "the change went through";
    EXPECT_EQ(toast(), pendingText);
    harness.advance(0.5f);
    EXPECT_EQ(toast(), pendingText) << "shown over the parent";

    // While the sync is pending, confirming sends at once: no prompt and no look or card check.
    hold(CharacterTransformationDialog::create(network::GameApiClient::instance().session().profile));
    dialog->show(scene, 300);
    ASSERT_TRUE(pump([&] { return dialog->isLoaded(); }));
    // Index 0 is the look the session still reports. With no sync pending, confirming it would
    // close the dialog without a request, so isApplying after the press proves that this check was
    // skipped.
    dialog->selectOption(0);
    EXPECT_EQ(dialog->options().options[0].armatureId, profile.armatureId) << "the look the stale copy has";
    press("transformation-confirm");
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(dialog->isApplying());
    // The faults are still set, so the sync cannot complete during this second change. They are
    // cleared at the very end for that reason.
    ASSERT_TRUE(pump([&] { return !dialog->isApplying(); }));
    EXPECT_FALSE(dialog->isClosing()) << "a deferred change stays open";
    EXPECT_EQ(toast(), pendingText);
    server().admin().clearFaults();
}

TEST_F(AppearanceConfirmTest, TheAddCardButtonOpensTheCardsInformationWithTheCountTheSessionHolds)
{
    // The dialog is created while the session holds no cards. The two granted afterwards are
    // missing from its copy, so "2/1" can appear only if the press reads the session again.
    openAndSelect(false);
    // Cards bought after the dialog opened: the button reads the session, not the stale copy.
    giveCards(2);
    press("transformation-material-add");
    EXPECT_EQ(cardText(), "2/1");
    auto* info = dynamic_cast<ui::ItemInfoDialog*>(dialog->getChildByName(ui::ItemInfoDialog::kNodeName));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getLocalZOrder(), 40);
    EXPECT_EQ(info->data().templateId, CharacterTransformationDialog::kCardTemplateId);
    EXPECT_EQ(info->data().ownedCount, 2);
    EXPECT_EQ(toast(), "");
}

} // namespace
} // namespace qarn::character
