// The battle result dialog: what it refuses to show, the stars and reward grid it lays out, and the
// three-card reward choice with its reply handed over from another thread.
#include <map>
#include <thread>

#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "BattleFixture.h"
#include "ReferenceImage.h"
#include "battle/BattleResultDialog.h"
#include "renderer/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "animation/PetHandbook.h"
#include "ui/BaseDialog.h"
#include "ui/ItemInfoDialog.h"
#include "ui/PopupPresenters.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

using namespace battletest;
using qarn::battle::BattleResultData;
using qarn::battle::BattleResultDialog;
using qarn::network::AdventureBattleReward;

namespace {

// Builds one reward entry. The template id defaults to 0, which suits rewards identified by their
// type alone, such as Coin or Diamond; Item and Pet entries pass a real one. Fields not set here,
// such as iconPath, keep their defaults.
AdventureBattleReward reward(const std::string& type, int64_t quantity, int32_t templateId = 0)
{
    AdventureBattleReward r;
    r.rewardType = type;
    r.quantity = quantity;
    r.templateId = templateId;
    return r;
}

// A result that offers the card choice. It leaves victory unset and so relies on the default being
// a win, since a choice for a defeat is refused at creation.
BattleResultData choiceData()
{
    BattleResultData data;
    data.viewSize = cocos2d::Size(1136, 640);
    data.arenaChoice = true;
    data.arenaRewards = true;
    data.rewards = {reward("ArenaCoin", 30)};
    return data;
}

// A reply the dialog accepts: exactly three rewards, one per card, each with a positive quantity
// and an icon to show. The tests for bad replies start from this and spoil one property at a time,
// so selected can also be given out of range, as with 3.
BattleResultDialog::ChoiceResult validChoice(int selected)
{
    BattleResultDialog::ChoiceResult result;
    result.selectedIndex = selected;
    result.rewards = {reward("Diamond", 5), reward("Coin", 100), reward("Item", 2, 1001)};
    return result;
}

// Half of the 535 wide grid viewport. Five slots fill it exactly: 111 from slot to slot and 91 for
// a slot gives 4 * 111 + 91 = 535.
constexpr float kGridCentreX = 267.5f;

// Fixture whose dialogs load real textures but take their actions from the tests. What the dialog
// asks for is recorded in chosen, confirms and spritePaths, so a test can compare the requests
// with what is on screen.
class BattleResultDialogTest : public BattleTest {
protected:
    void TearDown() override
    {
        // Workers are joined before the base fixture is torn down, so no reply can arrive during
        // it. Destroying a std::thread that is still joinable would also terminate the process.
        for (auto& worker : workers)
            worker.join();
        workers.clear();
        BattleTest::TearDown();
    }

    // Sprites from the development store, each remembered with the path it was made from.
    BattleResultDialog::SpriteLoader recordingLoader(const std::string& missing = {})
    {
        return [this, missing](const std::string& path) -> cocos2d::Sprite* {
            // One chosen path can be made to fail, which lets a test see how creation copes with a
            // single absent image while all others load.
            if (path == missing)
                return nullptr;
            std::string error;
            cocos2d::Texture2D* texture = textures.loadOrGet(path, "main", &error);
            cocos2d::Sprite* sprite = texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
            // Keyed by node address, so a new sprite that reuses the address of a destroyed one
            // overwrites the old path.
            if (sprite)
                spritePaths[sprite] = path;
            return sprite;
        };
    }

    // Creates the dialog, centres it in the view and runs one frame. Returns null when creation is
    // refused, so callers assert on the result first. The scene owns the dialog afterwards; tests
    // that loop over cases remove it before the next one.
    BattleResultDialog* show(const BattleResultData& data, const BattleResultDialog::Actions& actions)
    {
        scene = showPlainScene();
        BattleResultDialog* dialog = BattleResultDialog::create(data, actions, recordingLoader(), {});
        if (dialog) {
            dialog->setPosition(data.viewSize.width / 2, data.viewSize.height / 2);
            scene->addChild(dialog, 100);
            harness->step();
        }
        return dialog;
    }

    // Actions whose choose answers from a worker thread with the given reply.
    BattleResultDialog::Actions answering(bool ok, const BattleResultDialog::ChoiceResult& result,
                                          const std::string& message)
    {
        BattleResultDialog::Actions actions;
        // Everything is captured by value because the lambda outlives the call to answering(), and
        // its worker may outlive the call to choose().
        actions.choose = [this, ok, result, message](int index, BattleResultDialog::ReplyCallback reply) {
            // Recorded on the thread that calls choose(), before the worker starts, so chosen
            // needs no lock and can be checked right after the call.
            chosen.push_back(index);
            workers.emplace_back([reply, ok, result, message] { reply(ok, result, message); });
        };
        actions.confirm = [this] { ++confirms; };
        return actions;
    }

    // Depth-first search that tests the root itself before its children and returns the first
    // match. A null root gives null, so the result of another lookup can be passed in unchecked.
    static cocos2d::Node* find(cocos2d::Node* root, const std::string& name)
    {
        if (!root)
            return nullptr;
        if (root->getName() == name)
            return root;
        for (cocos2d::Node* child : root->getChildren())
            if (cocos2d::Node* hit = find(child, name))
                return hit;
        return nullptr;
    }

    // Needs a dialog made with a card choice, because the card is dereferenced. A card without the
    // touch widget counts as not touchable.
    static bool cardTouchable(BattleResultDialog* dialog, int i)
    {
        auto* touch = dynamic_cast<cocos2d::ui::Widget*>(dialog->choiceCard(i)->getChildByName("choice-touch"));
        return touch && touch->isTouchEnabled();
    }

    qarn::memory::TextureRegistry textures;
    std::map<cocos2d::Node*, std::string> spritePaths;
    std::vector<std::thread> workers;
    std::vector<int> chosen;
    int confirms = 0;
    cocos2d::Scene* scene = nullptr;
};

TEST_F(BattleResultDialogTest, CreationRefusesWhatCannotBeShown)
{
    BattleResultDialog::Actions withChoose;
    // Never replies; creation only looks at whether the action is set.
    withChoose.choose = [](int, BattleResultDialog::ReplyCallback) {};
    struct Case {
        const char* name;
        cocos2d::Size viewSize;
        bool victory;
        bool choice;
        bool chooseAction;
        std::string missing;
        bool created;
    } cases[] = {
        {"plain victory", {1136, 640}, true, false, false, "", true},
        {"view of 30 x 20", {30, 20}, true, false, false, "", false},
        {"view too narrow", {30, 640}, true, false, false, "", false},
        {"choice for a defeat", {1136, 640}, false, true, true, "", false},
        {"choice without a choose action", {1136, 640}, true, true, false, "", false},
        {"confirm button missing", {1136, 640}, true, false, false, "/assets/imgs/img7705.bin", false},
        {"card back missing", {1136, 640}, true, true, true, "/assets/imgs/img5726.bin", false},
        {"choice with everything", {1136, 640}, true, true, true, "", true},
    };
    // The dialogs below are created but never added to this scene, as only the result of create()
    // matters.
    showPlainScene();
    for (const Case& c : cases) {
        BattleResultData data;
        data.viewSize = c.viewSize;
        data.victory = c.victory;
        data.arenaChoice = c.choice;
        // The loader fails for the case's missing path alone. With an empty string no image path
        // matches, so every image is looked up normally.
        BattleResultDialog* dialog = BattleResultDialog::create(
            data, c.chooseAction ? withChoose : BattleResultDialog::Actions(), recordingLoader(c.missing), {});
        EXPECT_EQ(dialog != nullptr, c.created) << c.name;
    }
}

TEST_F(BattleResultDialogTest, StarsAreClampedToThree)
{
    // Counts outside 0 to 3 are pulled to the nearest end: 7 lights all three stars and -2 lights
    // none.
    struct Case {
        int stars;
        int earned;
    } cases[] = {{7, 3}, {-2, 0}, {2, 2}, {0, 0}};
    // Each position has its own earned image, so the comparison is by index and not against one
    // shared picture.
    const char* earnedImages[] = {"img2510", "img2511", "img2512"};
    for (const Case& c : cases) {
        BattleResultData data;
        data.viewSize = cocos2d::Size(1136, 640);
        data.stars = c.stars;
        BattleResultDialog* dialog = show(data, {});
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < 3; ++i) {
            // The star nodes exist whether earned or not; only the image differs. With 2 stars,
            // nodes 0 and 1 carry the earned image and node 2 another one.
            cocos2d::Node* star = find(dialog, "battle-result-star-" + std::to_string(i));
            ASSERT_NE(star, nullptr) << c.stars << " star " << i;
            const bool earned = spritePaths[star] == BattleResultDialog::imagePath(earnedImages[i]);
            EXPECT_EQ(earned, i < c.earned) << c.stars << " star " << i;
        }
        dialog->removeFromParent();
    }
    BattleResultData hidden;
    hidden.viewSize = cocos2d::Size(1136, 640);
    hidden.stars = 3;
    // With the stars hidden the nodes are not created at all, even though three were earned.
    hidden.showStars = false;
    BattleResultDialog* dialog = show(hidden, {});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(find(dialog, "battle-result-star-0"), nullptr);
}

TEST_F(BattleResultDialogTest, RewardGridScrollsOnlyBeyondFiveSlots)
{
    struct Case {
        const char* name;
        std::vector<AdventureBattleReward> rewards;
        int slots;
        // Width of the scrolled content, never below the 535 viewport. Six slots need 5 * 111 + 91
        // = 646, which leaves 111 to scroll.
        float innerWidth;
        bool scrolls;
    } cases[] = {
        {"experience and coin only", {reward("Exp", 120), reward("Coin", 50), reward("Exp", 30)}, 0, 535, false},
        {"five items", std::vector<AdventureBattleReward>(5, reward("Item", 1, 1001)), 5, 535, false},
        {"six items", std::vector<AdventureBattleReward>(6, reward("Item", 1, 1001)), 6, 646, true},
        {"an item without any icon is skipped", {reward("Item", 1, 0), reward("Diamond", 3)}, 1, 535, false},
    };
    for (const Case& c : cases) {
        BattleResultData data;
        data.viewSize = cocos2d::Size(1136, 640);
        data.rewards = c.rewards;
        BattleResultDialog* dialog = show(data, {});
        ASSERT_NE(dialog, nullptr) << c.name;
        auto* grid = dynamic_cast<cocos2d::ui::ScrollView*>(find(dialog, "battle-result-rewards"));
        ASSERT_NE(grid, nullptr) << c.name;
        EXPECT_FLOAT_EQ(grid->getInnerContainerSize().width, c.innerWidth) << c.name;
        EXPECT_EQ(grid->isTouchEnabled(), c.scrolls) << c.name;
        int slots = 0;
        // Slot names are numbered without gaps, so counting stops at the first absent one. A
        // skipped item takes no number: in the last case the Diamond becomes slot 0.
        while (find(grid, "battle-result-reward-icon-" + std::to_string(slots)))
            ++slots;
        EXPECT_EQ(slots, c.slots) << c.name;
        // A drag to the left moves the slots only when there are more than fit.
        harness->advance(0.5f);
        const cocos2d::Vec2 at = grid->convertToWorldSpace(cocos2d::Vec2(kGridCentreX, 50));
        const float before = grid->getInnerContainerPosition().x;
        harness->touchBegan(at);
        // Six moves of 15 add up to 90 to the left, less than the 111 that six slots can scroll.
        // The frame between moves lets the grid see a drag and not one jump.
        for (int step = 1; step <= 6; ++step) {
            harness->step();
            harness->touchMoved(at - cocos2d::Vec2(15.0f * static_cast<float>(step), 0));
        }
        harness->touchEnded(at - cocos2d::Vec2(90, 0));
        // Time for any movement after the release to finish before the position is compared.
        harness->advance(1.0f);
        if (c.scrolls)
            EXPECT_LT(grid->getInnerContainerPosition().x, before - 1.0f) << c.name;
        else
            EXPECT_FLOAT_EQ(grid->getInnerContainerPosition().x, before) << c.name;
        dialog->removeFromParent();
    }
    BattleResultData counted;
    counted.viewSize = cocos2d::Size(1136, 640);
    // Exp and CharExp share one total, 120 + 5 = 125, while Coin is shown on its own as +50. None
    // of these three takes a slot in the grid.
    counted.rewards = {reward("Exp", 120), reward("CharExp", 5), reward("Coin", 50), reward("ArenaCoin", 9)};
    BattleResultDialog* dialog = show(counted, {});
    ASSERT_NE(dialog, nullptr);
    const auto texts = labelTexts(find(dialog, "battle-result-panel-content"));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+125"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+50"), texts.end());
}

TEST_F(BattleResultDialogTest, ATapOnARewardSlotExplainsThatReward)
{
    // Put back however the test ends.
    struct KeptPresenters {
        qarn::ui::PopupPresenters saved = qarn::ui::popupPresenters();
        ~KeptPresenters() { qarn::ui::popupPresenters() = saved; }
    } kept;
    std::vector<int32_t> previewed;
    qarn::ui::popupPresenters().petHandbookPreview =
        [&previewed](const qarn::pet::PetHandbookEntry& entry,
                     const qarn::network::CharacterProfile&) -> qarn::ui::BaseDialog* {
        previewed.push_back(entry.templateId);
        // Returning null opens no preview, so nothing covers the grid for the taps that follow.
        return nullptr;
    };
    BattleResultData data;
    data.viewSize = cocos2d::Size(1136, 640);
    AdventureBattleReward pet = reward("Pet", 1, 52435);
    pet.iconPath = "/assets/icons/52435.bin";
    // Coin goes to the totals, so the item is slot 0 and the pet slot 1, one less than their
    // places in this list.
    data.rewards = {reward("Coin", 50), reward("Item", 2, 1001), pet};
    BattleResultDialog* dialog = show(data, {});
    ASSERT_NE(dialog, nullptr);
    harness->advance(0.5f);
    auto* grid = dynamic_cast<cocos2d::ui::ScrollView*>(find(dialog, "battle-result-rewards"));
    ASSERT_NE(grid, nullptr);
    // Slot centres start at 45.5, half of the 91 slot width, and lie 111 apart. Slot 3 is at
    // 378.5, inside the viewport but past the two filled slots.
    auto slotCentre = [grid](int i) { return grid->convertToWorldSpace(cocos2d::Vec2(45.5f + 111.0f * i, 50)); };

    harness->tap(slotCentre(1));
    EXPECT_EQ(previewed, std::vector<int32_t>{52435}) << "the pet's preview";
    harness->tap(slotCentre(0));
    auto* info = dynamic_cast<qarn::ui::ItemInfoDialog*>(dialog->getChildByName(qarn::ui::ItemInfoDialog::kNodeName));
    ASSERT_NE(info, nullptr) << "the item's information over the result";
    EXPECT_EQ(info->data().templateId, 1001);
    // Removed first, or the lookup after the next tap would find this old dialog and not show
    // whether a new one was opened.
    info->removeFromParent();
    harness->tap(slotCentre(3));
    EXPECT_EQ(dialog->getChildByName(qarn::ui::ItemInfoDialog::kNodeName), nullptr) << "an empty cell explains nothing";
    EXPECT_EQ(previewed.size(), 1u);
}

// Walks choiceState() through its whole course: 0 while a card can be picked, 1 while the reply is
// awaited, 2 during the reveal, 3 once confirming is allowed and 4 after it.
TEST_F(BattleResultDialogTest, ChoiceFromAWorkerThreadRevealsBeforeConfirmIsAllowed)
{
    BattleResultDialog* dialog = show(choiceData(), answering(true, validChoice(2), ""));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    dialog->confirm();
    EXPECT_EQ(confirms, 0);

    dialog->choose(0);
    dialog->choose(1); // a second card while waiting
    EXPECT_EQ(chosen, std::vector<int>{0});
    // Holds even if the worker has already replied, because the reply takes effect only when a
    // frame runs on this thread.
    EXPECT_EQ(dialog->choiceState(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(cardTouchable(dialog, i));
    workers.back().join();
    // Taken out of the list because TearDown joins what remains, and joining a thread twice
    // throws.
    workers.pop_back();
    // A frame of zero length delivers the reply without moving the reveal forward, so the timings
    // below count from here.
    harness->step(0.0f);
    EXPECT_EQ(dialog->choiceState(), 2);
    // Card 0 was tapped but the reply granted index 2, and the reply decides.
    EXPECT_EQ(dialog->selectedIndex(), 2) << "the server's card wins";

    harness->advance(0.3f);
    EXPECT_EQ(dialog->choiceState(), 2);
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    dialog->confirm();
    EXPECT_EQ(confirms, 0);

    // The reveal is still running 0.3 seconds after the reply and must be over at 0.5.
    harness->advance(0.2f);
    EXPECT_EQ(dialog->flippedCount(), 3);
    EXPECT_TRUE(dialog->openingShown());
    EXPECT_EQ(dialog->choiceState(), 3);
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    for (int i = 0; i < 3; ++i) {
        cocos2d::Node* card = dialog->choiceCard(i);
        EXPECT_FALSE(card->getChildByName("choice-back")->isVisible());
        EXPECT_NE(find(card->getChildByName("choice-front"), "choice-reward-icon"), nullptr) << i;
    }
    dialog->confirm();
    // The second call finds state 4 and is ignored, so the action runs once.
    dialog->confirm();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(dialog->choiceState(), 4);
}

TEST_F(BattleResultDialogTest, InvalidRepliesLetThePlayerChooseAgain)
{
    const std::string fallback = "Chưa xác nhận được thưởng. Hãy thử lại.";
    auto withQuantity = validChoice(1);
    withQuantity.rewards[1].quantity = 0;
    auto withoutIcon = validChoice(1);
    // Type Gem with template id 0 gives no icon, unlike Diamond and Coin in the valid reply, which
    // also have id 0.
    withoutIcon.rewards[2] = reward("Gem", 1, 0);
    auto twoRewards = validChoice(1);
    twoRewards.rewards.pop_back();
    // One reply per case and the toast expected for it. The server's text is shown when a failure
    // carries one; otherwise the fallback is. Every rejected reply returns the dialog to state 0
    // with no card selected.
    struct Case {
        const char* name;
        bool ok;
        BattleResultDialog::ChoiceResult result;
        std::string message;
        std::string toast;
    } cases[] = {
        {"granted index 3", true, validChoice(3), "", fallback},
        {"a reward of quantity 0", true, withQuantity, "", fallback},
        {"a reward without an icon", true, withoutIcon, "", fallback},
        {"two rewards", true, twoRewards, "", fallback},
        {"a failure with the server's text", false, validChoice(1), "Hết lượt chọn", "Hết lượt chọn"},
        {"a failure without text", false, validChoice(1), "", fallback},
    };
    for (const Case& c : cases) {
        BattleResultDialog* dialog = show(choiceData(), answering(c.ok, c.result, c.message));
        ASSERT_NE(dialog, nullptr) << c.name;
        dialog->choose(1);
        // The worker may answer at any moment, so frames are run until the dialog leaves the
        // waiting state.
        ASSERT_TRUE(pump([&] { return dialog->choiceState() != 1; })) << c.name;
        EXPECT_EQ(dialog->choiceState(), 0) << c.name;
        EXPECT_EQ(dialog->selectedIndex(), -1) << c.name;
        EXPECT_EQ(toastText(scene), c.toast) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(cardTouchable(dialog, i)) << c.name;
        // chosen grows across all cases, so only the increase is compared.
        const size_t before = chosen.size();
        dialog->choose(0);
        EXPECT_EQ(chosen.size(), before + 1) << c.name << ": the player can pick again";
        // The second pick gets the same bad reply; waiting for it keeps that reply from arriving
        // after the dialog has been removed.
        ASSERT_TRUE(pump([&] { return dialog->choiceState() != 1; })) << c.name;
        dialog->removeFromParent();
    }
}

TEST_F(BattleResultDialogTest, LateRepliesAfterExitAreDropped)
{
    BattleResultDialog::ReplyCallback pending;
    BattleResultDialog::Actions actions;
    actions.choose = [&](int, BattleResultDialog::ReplyCallback reply) { pending = std::move(reply); };
    actions.confirm = [this] { ++confirms; };
    BattleResultDialog* dialog = show(choiceData(), actions);
    ASSERT_NE(dialog, nullptr);
    // Keeps the dialog alive after the scene lets go of it, so its state can still be read;
    // release() at the end balances this.
    dialog->retain();
    dialog->choose(2);
    ASSERT_TRUE(pending);
    dialog->removeFromParent();
    // Leaving the scene while a reply is awaited moves the dialog straight to the final state.
    EXPECT_EQ(dialog->choiceState(), 4);
    // The reply itself is valid and would start a reveal of card 0 if the dialog were still shown.
    // Joining first makes sure it has been handed over before time advances.
    std::thread late([&] { pending(true, validChoice(0), ""); });
    late.join();
    harness->advance(1.0f);
    EXPECT_EQ(dialog->choiceState(), 4);
    EXPECT_EQ(dialog->flippedCount(), 0);
    EXPECT_EQ(dialog->choiceCard(0)->getChildByName("choice-front"), nullptr);
    // The final state also blocks confirming, so the action is not called after exit.
    dialog->confirm();
    EXPECT_EQ(confirms, 0);
    dialog->release();
}

TEST_F(BattleResultDialogTest, Screenshot)
{
    std::string error;
    // The context must exist before show(), which loads textures. Its 64 x 64 size is separate
    // from the frame size used for the view.
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    BattleResultData data;
    data.viewSize = cocos2d::Size(rendertest::kFrameWidth, rendertest::kFrameHeight);
    // Two stars put both earned and unearned images in the picture, and the rewards fill the
    // totals as well as two grid slots.
    data.stars = 2;
    data.rewards = {reward("Exp", 120), reward("Coin", 50), reward("Item", 3, 1001), reward("Diamond", 10)};
    BattleResultDialog* dialog = show(data, {});
    ASSERT_NE(dialog, nullptr);
    // Lets the dialog run for a second so the frame is compared at a settled, repeatable point.
    harness->advance(1.0f);
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/battle/result-reference.png",
                                            qarn::test::binaryDir() + "/battle-result-actual.png");
}

} // namespace
