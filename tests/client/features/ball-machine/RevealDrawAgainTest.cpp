// Draw again and the pet storage expansion: the wait overlay, one result per request, the rebuild
// with the new price, the failure toasts, and the expansion's confirmation and new counts.
#include "RevealFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "ToastText.h"
#include "ui/AssetUpdateDialog.h"

namespace revealtest {
namespace {

using SpinDeliver = BallMachineRewardDialog::SpinDeliver;
using StorageDeliver = BallMachineRewardDialog::StorageDeliver;

// Searches depth first, the node itself before its children, and gives null for a null node or a
// name that is not found. If a name occurs twice, the first in child order wins.
cocos2d::Node* findNamed(cocos2d::Node* node, const std::string& name)
{
    if (!node)
        return nullptr;
    if (node->getName() == name)
        return node;
    for (cocos2d::Node* child : node->getChildren())
        if (cocos2d::Node* found = findNamed(child, name))
            return found;
    return nullptr;
}

std::string priceText(BallMachineRewardDialog* scene)
{
    // A missing node and a node that is no label both end as an empty string, so a lost price
    // shows as a failed comparison and not as a crash.
    auto* label = dynamic_cast<cocos2d::Label*>(findNamed(scene->getFooter(), "reward-spin-amount"));
    return label ? label->getString() : std::string();
}

cocos2d::Vec2 worldCentre(cocos2d::Node* node)
{
    // The node's own space starts at its lower left corner, so half the size is its centre
    // whatever its anchor point is.
    const cocos2d::Size size = node->getContentSize();
    return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
}

// The callbacks given to the scene count each request and store its delivery function, so a case
// decides when, how often and with what a request is answered. With deliverAtOnce set, a draw is
// answered inside the request itself. The sentinel then shows whether every scene opened was
// freed.
class RevealDrawAgain : public RevealTest {
protected:
    // The gateway answers every request: a reply a case leaves waiting arrives before the engine
    // ends, so the scene's hold on itself for it is let go (a repeated answer changes nothing).
    void TearDown() override
    {
        if (spinDeliver)
            spinDeliver(false, RewardDialogOptions(), "");
        if (storageDeliver)
            storageDeliver(false, 0, 0, "");
        // The stored functions can themselves hold the scene, so they are dropped before the base
        // teardown. The count of living scenes is read last, when nothing here keeps one alive.
        spinDeliver = nullptr;
        storageDeliver = nullptr;
        RevealTest::TearDown();
        EXPECT_EQ(*scenesAlive, 0) << "a reveal scene outlived the engine";
    }

    // Counts itself out when the scene holding it is freed.
    struct Sentinel : cocos2d::Node {
        // Shared with the fixture, so the counter is still valid for a sentinel that is destroyed
        // late.
        std::shared_ptr<int> alive;
        ~Sentinel() override { --*alive; }
    };
    std::shared_ptr<int> scenesAlive = std::make_shared<int>(0);

    BallMachineRewardDialog* open(const RewardDialogOptions& options, bool withExpansion = true)
    {
        BallMachineRewardDialog::ExpandPetStorage expand;
        if (withExpansion)
            expand = [this](StorageDeliver d) {
                ++expansions;
                storageDeliver = std::move(d);
            };
        BallMachineRewardDialog* scene = push(
            options, [this] { ++closed; },
            [this](SpinDeliver d) {
                ++spins;
                if (deliverAtOnce)
                    d(true, nextOptions, "");
                else
                    spinDeliver = std::move(d);
            },
            std::move(expand));
        if (scene) {
            auto* sentinel = new Sentinel();
            sentinel->alive = scenesAlive;
            ++*scenesAlive;
            // After addChild the scene's hold is the lasting one: the autorelease gives up the
            // creating reference, so the sentinel is freed with its scene.
            sentinel->autorelease();
            scene->addChild(sentinel);
            // Cases start from a reveal that has already begun. When the push fails this block is
            // skipped and null is returned, which is why the cases assert the pointer first.
            EXPECT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
        }
        return scene;
    }

    // A reveal whose storage is full, and the confirmation its draw-again button offers.
    BallMachineRewardDialog* openFull(int32_t pets, AssetUpdateDialog** confirm)
    {
        RewardDialogOptions options = singleDraw(dataPet(0));
        // Storage is full when the count reaches the capacity, so equal numbers are enough, and
        // the price can be tested at different sizes.
        options.petCount = pets;
        options.petCapacity = pets;
        BallMachineRewardDialog* scene = open(options);
        *confirm = nullptr;
        if (scene) {
            scene->onDrawAgainClicked();
            *confirm = offeredExpansion(scene);
        }
        return scene;
    }

    // Looks the confirmation up by name each time. Null means that none is open, or that the child
    // of that name is another kind of node.
    static AssetUpdateDialog* offeredExpansion(BallMachineRewardDialog* scene)
    {
        return dynamic_cast<AssetUpdateDialog*>(scene->getChildByName(BallMachineRewardDialog::kStorageConfirmName));
    }

    int spins = 0;
    int expansions = 0;
    int closed = 0;
    bool deliverAtOnce = false;
    RewardDialogOptions nextOptions;
    // Stays set after it has been called, so a case can answer the same request twice. The next
    // request replaces it.
    SpinDeliver spinDeliver;
    StorageDeliver storageDeliver;
};

TEST_F(RevealDrawAgain, ASuccessRebuildsWithTheNewPriceAndReplaysTheReveal)
{
    BallMachineRewardDialog* scene = open(singleDraw(dataPet(0, "1")));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(priceText(scene), "100");
    auto* close = dynamic_cast<cocos2d::MenuItemSprite*>(findNamed(scene->getFooter(), "reward-close-button"));
    ASSERT_NE(close, nullptr);

    scene->onDrawAgainClicked();
    // Sent while the first request is still unanswered, so the scene must refuse it itself;
    // nothing in the callback would stop it.
    scene->onDrawAgainClicked();
    EXPECT_EQ(spins, 1) << "the second tap is refused while waiting";
    ASSERT_NE(scene->getWaitOverlay(), nullptr);
    EXPECT_EQ(scene->getWaitOverlay()->getParent(), scene);
    EXPECT_EQ(scene->getWaitOverlay()->getLocalZOrder(), 2000);
    harness.tap(worldCentre(close));
    harness.step();
    EXPECT_FALSE(scene->isClosing()) << "the overlay swallows the tap on close";
    // The tap above went through the touch handling, where the overlay stops it. This direct call
    // goes round the overlay and shows that closing is refused by the wait as well.
    scene->onCloseClicked();
    EXPECT_FALSE(scene->isClosing());

    RewardDialogOptions again = singleDraw(dataPet(4, "2"));
    // The helper's price is 100, so another amount is needed to show that the footer was built
    // again.
    again.spinCost.amountText = "200";
    spinDeliver(true, again, "");
    EXPECT_EQ(scene->getWaitOverlay(), nullptr);
    EXPECT_FALSE(scene->isSpinWaiting());
    EXPECT_EQ(priceText(scene), "200");
    EXPECT_EQ(scene->currentOptions().primaryReward.petTemplateId, dataPet(4).petTemplateId);
    // The rebuild happens inside the delivery call: overlay, price and options have changed at
    // once, but the new reveal still needs frames to start.
    EXPECT_FALSE(scene->isRevealStarted());
    EXPECT_TRUE(scene->getFooter()->isVisible());
    EXPECT_EQ(voicesOf("reveal"), 2u) << "the spawn plays again";
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    EXPECT_EQ(scene->getNameLabel()->getString(), dataPet(4).name);

    // The same delivery function is called again with another pet. Its request is already settled,
    // so pet and price must stay.
    spinDeliver(true, singleDraw(dataPet(7)), "");
    EXPECT_EQ(scene->currentOptions().primaryReward.petTemplateId, dataPet(4).petTemplateId) << "one result per draw";
    EXPECT_EQ(priceText(scene), "200");
}

// Here the answer arrives before the request call returns. The scene must be waiting before it
// calls out and must not raise the wait again afterwards, or the overlay would stay up with no
// answer left to remove it.
TEST_F(RevealDrawAgain, AResultDeliveredDuringTheCallIsAppliedAtOnce)
{
    deliverAtOnce = true;
    nextOptions = tenDraw({3});
    BallMachineRewardDialog* scene = open(singleDraw(dataPet(0)));
    ASSERT_NE(scene, nullptr);
    scene->onDrawAgainClicked();
    EXPECT_EQ(spins, 1);
    EXPECT_FALSE(scene->isSpinWaiting());
    EXPECT_EQ(scene->getWaitOverlay(), nullptr);
    EXPECT_EQ(scene->currentOptions().revealMode, 1);
    EXPECT_FALSE(scene->getFooter()->isVisible()) << "hidden until the new spotlight sequence ends";
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    // The new pet has a spotlight that waits for this call; the roster and the footer come back
    // after it.
    scene->onSpotlightContinue();
    ASSERT_TRUE(stepUntil([&] { return scene->getRoster()->isVisible(); }));
    EXPECT_TRUE(scene->getFooter()->isVisible());

    // An empty list means a batch without new pets. There is no spotlight to sit through, so the
    // footer has no reason to hide.
    nextOptions = tenDraw({});
    scene->onDrawAgainClicked();
    EXPECT_EQ(spins, 2);
    EXPECT_TRUE(scene->getFooter()->isVisible()) << "no new pets: the footer stays";
}

TEST_F(RevealDrawAgain, AFailureShowsAToastAndKeepsThePets)
{
    const struct {
        const char* message;
        const char* toast;
    } cases[] = {{"", "Không thể quay tiếp. Vui lòng thử lại."}, {"Không đủ Kim Cương.", "Không đủ Kim Cương."}};
    BallMachineRewardDialog* scene = open(tenDraw({}));
    ASSERT_NE(scene, nullptr);
    // Both messages run on one scene, so the second round also shows that a failed draw leaves the
    // button ready for another try.
    for (const auto& c : cases) {
        scene->onDrawAgainClicked();
        ASSERT_TRUE(scene->isSpinWaiting());
        // The failure carries options on purpose, a single draw priced 100. They must be ignored:
        // mode 1 and the price 900 of the ten draw remain.
        spinDeliver(false, singleDraw(dataPet(5)), c.message);
        EXPECT_EQ(qarn::test::toastText(scene), c.toast);
        EXPECT_EQ(scene->getWaitOverlay(), nullptr);
        EXPECT_EQ(scene->currentOptions().revealMode, 1);
        EXPECT_EQ(priceText(scene), "900");
        EXPECT_TRUE(scene->getFooter()->isVisible());
        EXPECT_TRUE(scene->getRoster()->isVisible());
    }
}

TEST_F(RevealDrawAgain, WithoutCallbacksTheButtonsExplainThemselves)
{
    RewardDialogOptions full = singleDraw(dataPet(0));
    // The storage check comes before the check for a draw callback: at 50 of 50 the toast speaks
    // of the full storage, though no callback is there either.
    full.petCount = 50;
    full.petCapacity = 50;
    BallMachineRewardDialog* scene = push(full);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    scene->onDrawAgainClicked();
    EXPECT_EQ(qarn::test::toastText(scene), "Kho T.linh đã đầy.");
    EXPECT_EQ(scene->getChildByName(BallMachineRewardDialog::kStorageConfirmName), nullptr);
    scene->dismiss();
    // Gives the first scene time to leave before the second is pushed, so the next toast is read
    // from a stage with one reveal.
    harness.advance(0.4f);

    RewardDialogOptions open = singleDraw(dataPet(0));
    open.petCount = 500;
    open.petCapacity = 0;
    scene = push(open);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    scene->onDrawAgainClicked();
    EXPECT_EQ(qarn::test::toastText(scene), "Không thể quay tiếp vì chưa kết nối máy chủ.")
        << "capacity 0 turns the storage check off";
}

TEST_F(RevealDrawAgain, AFullStorageIsExpandedBeforeTheNextDraw)
{
    AssetUpdateDialog* confirm = nullptr;
    BallMachineRewardDialog* scene = openFull(60, &confirm);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(spins, 0);
    ASSERT_NE(confirm, nullptr);
    // Above the wait overlay, which sits at 2000.
    EXPECT_EQ(confirm->getLocalZOrder(), 3000);
    EXPECT_EQ(confirm->messageLabel()->getString().find(
                  "Kho T.linh đã đầy. Bạn có muốn tiêu 200 Kim Cương, mở thêm 10 slot không?"),
              0u);
    // Counting all children also catches a second dialog that was added under a different name,
    // which a lookup by name would miss.
    const size_t children = scene->getChildrenCount();
    scene->onDrawAgainClicked();
    EXPECT_EQ(scene->getChildrenCount(), children) << "one confirmation at a time";
    // Accepting removes the dialog from the scene, so confirm is not used again after this line.
    confirm->onAction(nullptr);
    EXPECT_EQ(scene->getChildByName(BallMachineRewardDialog::kStorageConfirmName), nullptr);
    EXPECT_EQ(expansions, 1);
    EXPECT_TRUE(scene->isExpansionInFlight());

    // With the request out, neither a draw nor a second confirmation may start, and the back key
    // must not close the scene that the answer is meant for.
    scene->onDrawAgainClicked();
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(spins, 0);
    EXPECT_FALSE(scene->isClosing()) << "no closing while the expansion is out";
    EXPECT_EQ(scene->getChildByName(BallMachineRewardDialog::kStorageConfirmName), nullptr);

    storageDeliver(true, 60, 70, "");
    // A second answer to a settled request. If it were applied, the counts would drop to 0 and the
    // toast would read "twice".
    storageDeliver(false, 0, 0, "twice");
    EXPECT_FALSE(scene->isExpansionInFlight());
    EXPECT_EQ(scene->currentOptions().petCount, 60);
    EXPECT_EQ(scene->currentOptions().petCapacity, 70);
    EXPECT_EQ(qarn::test::toastText(scene), "") << "a success shows nothing and starts no draw";
    EXPECT_EQ(spins, 0);
    // 60 pets now face a capacity of 70, so the same button draws without asking.
    scene->onDrawAgainClicked();
    EXPECT_EQ(spins, 1);
}

TEST_F(RevealDrawAgain, AFailedOrCancelledExpansionKeepsTheNumbers)
{
    AssetUpdateDialog* confirm = nullptr;
    BallMachineRewardDialog* scene = openFull(61, &confirm);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(confirm, nullptr);
    // The price follows the size of the storage: 200 at 60 slots, 300 at 61.
    EXPECT_NE(confirm->messageLabel()->getString().find("300 Kim Cương"), std::string::npos);
    confirm->onCancel(nullptr);
    EXPECT_EQ(scene->getChildByName(BallMachineRewardDialog::kStorageConfirmName), nullptr);
    EXPECT_EQ(expansions, 0);

    scene->onDrawAgainClicked();
    // Cancelling took the first dialog away, so the new one has to be looked up before it can be
    // accepted.
    confirm = offeredExpansion(scene);
    ASSERT_NE(confirm, nullptr);
    confirm->onAction(nullptr);
    // The numbers sent with a failure must not be taken over, so 99 differs from the 61 expected
    // below. An empty message falls back to the plain text about the full storage.
    storageDeliver(false, 99, 99, "");
    EXPECT_EQ(qarn::test::toastText(scene), "Kho T.linh đã đầy.");
    EXPECT_EQ(scene->currentOptions().petCount, 61);
    EXPECT_EQ(scene->currentOptions().petCapacity, 61);
}

TEST_F(RevealDrawAgain, AResultAfterTheSceneHasGoneTouchesNothingOutside)
{
    BallMachineRewardDialog* scene = open(singleDraw(dataPet(0)));
    ASSERT_NE(scene, nullptr);
    scene->onDrawAgainClicked();
    ASSERT_TRUE(scene->isSpinWaiting());
    // The opener's scene stack goes away under the wait (the player left the lobby).
    harness.director()->popScene();
    harness.advance(0.2f);
    EXPECT_EQ(harness.director()->getRunningScene(), host);
    // The waiting request still holds the scene, so the delivery reaches a living object although
    // the stage has dropped it. It must end there: no closing callback and no new sound, the
    // single voice being that of the first reveal.
    spinDeliver(true, singleDraw(dataPet(3)), "");
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(voicesOf("reveal"), 1u) << "no reveal replayed off the stage";
    // Cleared here so that TearDown does not answer the request a second time.
    spinDeliver = nullptr; // the last hold on the scene was released by the first call
}

} // namespace
} // namespace revealtest
