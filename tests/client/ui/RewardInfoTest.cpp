// The reward popups over a running scene, with doubles for the handbook preview and the reward grid.
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "animation/PetHandbook.h"
#include "records/DailyActivityState.h"
#include "ui/BaseDialog.h"
#include "ui/GameNotification.h"
#include "ui/ItemInfoDialog.h"
#include "ui/PopupPresenters.h"
#include "ui/RewardInfoPopups.h"
#include "ui/RewardNotification.h"

using namespace cocos2d;

namespace {

// Records the entry it was opened with and builds no content, so the tests can check what
// showRewardInfo chose without the real preview.
class PreviewDouble : public qarn::ui::BaseDialog {
public:
    // The dialog is autoreleased, so it lives on only if the caller adds it to a parent. The
    // fields are filled after init(), which means nothing run by init() can read them.
    static PreviewDouble* create(const qarn::pet::PetHandbookEntry& entry)
    {
        auto* dialog = new PreviewDouble();
        dialog->init();
        dialog->autorelease();
        dialog->entry = entry;
        // Held as a string of its own, copied while the entry passed in is still alive.
        dialog->name = entry.name;
        return dialog;
    }
    void setupUi() override { }
    qarn::pet::PetHandbookEntry entry;
    std::string name;
};

class RewardInfo : public uitest::UiTest {
protected:
    // The presenters are shared state outside the fixture, and these lambdas capture `this`.
    // TearDown has to replace them, or a later test would call into a destroyed fixture.
    void SetUp() override
    {
        UiTest::SetUp();
        qarn::ui::popupPresenters().petHandbookPreview = [this](const qarn::pet::PetHandbookEntry& entry,
                                                                const qarn::network::CharacterProfile&) {
            ++previews;
            lastPreview = PreviewDouble::create(entry);
            return lastPreview;
        };
        // Notes how many rewards reached the grid and checks the title and image arguments on each
        // call. The node returned has no name or z order, so the ones checked later were set by
        // the code under test.
        qarn::ui::popupPresenters().sweepRewards = [this](const std::vector<qarn::network::AdventureBattleReward>& r,
                                                          std::function<void()>, bool withTitle,
                                                          const std::string& image) {
            grids.push_back(r.size());
            EXPECT_FALSE(withTitle);
            EXPECT_EQ(image, "");
            return Node::create();
        };
    }
    // The doubles are dropped before the base fixture is torn down, while the members they write
    // to still exist.
    void TearDown() override
    {
        qarn::ui::popupPresenters() = qarn::ui::PopupPresenters();
        UiTest::TearDown();
    }
    // Searches direct children of the scene only, and gives null both when the name is absent and
    // when that node is of another type.
    qarn::ui::ItemInfoDialog* info() const
    {
        return dynamic_cast<qarn::ui::ItemInfoDialog*>(scene->getChildByName("item-info-dialog"));
    }

    int previews = 0;
    // Not owned: the scene keeps the dialog alive. After removeFromParent() the pointer must not
    // be used until another preview has replaced it.
    PreviewDouble* lastPreview = nullptr;
    std::vector<size_t> grids;
};

TEST_F(RewardInfo, PetsOpenTheHandbookPreviewAndEverythingElseTheItemDialog)
{
    // 51230 is a handbook pet: type 0 means a pet even when the caller did not say so.
    qarn::ui::showRewardInfo(scene, 51230, 0, false, 0, "", "Zizerav");
    EXPECT_EQ(previews, 1);
    ASSERT_NE(lastPreview, nullptr);
    // The call passed no rig path, so this value can only come from the row looked up by template
    // id.
    EXPECT_EQ(std::string(lastPreview->entry.rigPath), "/assets/pets/fenghuang.pet.bin") << "the handbook's row";
    EXPECT_EQ(lastPreview->getParent(), scene);
    EXPECT_GE(lastPreview->getLocalZOrder(), 600);
    EXPECT_EQ(lastPreview->getName(), "pet-handbook-preview");

    // The preview from the first call is still on the scene, so this request must not open a
    // second one. The same id and type are accepted once that preview is removed.
    qarn::ui::showRewardInfo(scene, 51230, 7, false, 0, "", "Mảnh");
    EXPECT_EQ(previews, 1) << "one popup at a time";
    lastPreview->removeFromParent();

    // The name differs from the refused call above, so the check on the dialog's data proves that
    // this call opened it.
    qarn::ui::showRewardInfo(scene, 51230, 7, false, 0, "", "Mảnh Zizerav");
    EXPECT_EQ(previews, 1) << "a pet fragment is an item";
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->data().name, "Mảnh Zizerav");
    info()->removeFromParent();

    // Here the pet flag is set by the caller and the id has no handbook row. The preview must
    // still open, with its name, rank 6 and template id taken from the arguments.
    qarn::ui::showRewardInfo(scene, 99999, 0, true, 6, "", "Rồng lạ");
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(lastPreview->name, "Rồng lạ") << "a minimal entry named after the reward";
    EXPECT_EQ(lastPreview->entry.rankId, 6);
    EXPECT_EQ(lastPreview->entry.templateId, 99999);
}

TEST_F(RewardInfo, ACurrencyWithoutANameIsNamedByItsIconAndShowsNoCount)
{
    // A bare node at z 720 becomes the highest child, so the dialog has to land at 720 + 1 = 721
    // instead of a fixed z order.
    scene->addChild(Node::create(), 720);
    qarn::ui::showRewardInfo(scene, 0, 0, false, 0, "/assets/icons/1.bin", "");
    qarn::ui::ItemInfoDialog* dialog = info();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 721) << "above every child";
    EXPECT_EQ(dialog->data().name, "Kim cương");
    EXPECT_FALSE(dialog->data().showOwnedDetails);
    EXPECT_EQ(dialog->getChildByName("item-info-collect"), nullptr);

    // The last row has an icon with no currency name of its own. It still opens a dialog, under
    // the general word for an item.
    const struct {
        const char* icon;
        const char* name;
    } names[] = {{"/assets/icons/2.bin", "Vàng"},         {"/assets/imgs/img9405.bin", "Thể lực"},
                 {"/assets/imgs/img9406.bin", "Ý chí"},   {"/assets/imgs/img9407.bin", "Kim cương"},
                 {"/assets/icons/16.bin", "Vật phẩm"}};
    for (const auto& n : names) {
        // Only one popup may be open, so the previous dialog has to go before the next call. The
        // removal also ends the use of the old pointer, which is why `dialog` is looked up again.
        dialog->removeFromParent();
        qarn::ui::showRewardInfo(scene, 0, 0, false, 0, n.icon, "");
        dialog = info();
        ASSERT_NE(dialog, nullptr) << n.icon;
        EXPECT_EQ(dialog->data().name, n.name) << n.icon;
    }
    dialog->removeFromParent();
    qarn::ui::showRewardInfo(scene, 0, 0, false, 0, "", "");
    EXPECT_EQ(info(), nullptr) << "no icon, no dialog";
    // With no scene the call has to return quietly. There is nothing to assert beyond the test
    // surviving it.
    qarn::ui::showRewardInfo(nullptr, 1010, 0, false, 0, "", "");
}

TEST_F(RewardInfo, ATapOnABoundSlotOpensItAndADragDoesNot)
{
    Node* list = Node::create();
    list->setPosition(300, 200);
    scene->addChild(list);
    qarn::ui::CollectionSlotData data;
    data.templateId = 1010;
    data.iconPath = "/assets/icons/1010.bin";
    // The loader hands back an empty sprite, so the slot is built without reading an icon from
    // disk.
    ASSERT_NE(qarn::ui::addRewardSlotVisual(list, 1010, 0, 0, 2, false, "/assets/icons/1010.bin", 80,
                                            [](const std::string&) { return Sprite::create(); }),
              nullptr);
    qarn::ui::bindRewardInfo(list, scene, 80, Vec2::ZERO, data, "Bánh");
    // A null list must be ignored, leaving the binding made just above as the one under test.
    qarn::ui::bindRewardInfo(nullptr, scene, 80, Vec2::ZERO, data, "Bánh");
    Node* hit = list->getChildByName("reward-info-hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getLocalZOrder(), 100);

    // The list sits at (300, 200) and the slot is bound at its origin, so the touch starts at the
    // centre of the slot. It then moves 12 points up, which counts as a drag: no dialog and no
    // click sound.
    harness.touchBegan(Vec2(300, 200));
    harness.touchMoved(Vec2(300, 212));
    harness.touchEnded(Vec2(300, 212));
    harness.step();
    EXPECT_EQ(info(), nullptr) << "a drag of 12 points";
    EXPECT_EQ(clicks(), 0u);

    // This touch ends 5 right and 5 up, about 7.1 points away, and still counts as a tap. The
    // allowance therefore lies between this movement and the 12 points above.
    harness.touchBegan(Vec2(300, 200));
    harness.touchEnded(Vec2(305, 205));
    harness.step();
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->data().name, "Bánh");
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(RewardInfo, GrantedRewardsShowToastsAndTheGridOnce)
{
    qarn::network::DailyActivity activity;
    activity.rewards.resize(2);
    activity.rewards[0].rewardType = "Coin";
    activity.rewards[1].rewardType = "Item";
    qarn::ui::showActivityClaimRewards(scene, activity);
    EXPECT_TRUE(grids.empty()) << "every quantity is 0";
    EXPECT_EQ(scene->getChildByName("vip-reward-dialog"), nullptr);

    activity.rewards[0].quantity = 500;
    activity.rewards[1].quantity = 2;
    activity.rewards[1].name = "Bánh";
    // The copy differs from the second reward in quantity alone, so only the -1 can keep it out.
    // Quantities of 500, 2 and -1 must give a grid of 2.
    activity.rewards.push_back(activity.rewards[1]);
    activity.rewards.back().quantity = -1;
    qarn::ui::showActivityClaimRewards(scene, activity);
    EXPECT_EQ(grids, std::vector<size_t>{2});
    Node* grid = scene->getChildByName("vip-reward-dialog");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getLocalZOrder(), 800);
    // The grid from the previous call is still on the scene, so the presenter must not be asked
    // again.
    qarn::ui::showActivityClaimRewards(scene, activity);
    EXPECT_EQ(grids.size(), 1u) << "one grid while it is open";

    // The toasts go out even without a grid presenter.
    scene->removeChildByName(qarn::ui::RewardStream::kNodeName);
    // The old stream was removed first, so the one found at the end can only come from the call
    // below. Without a presenter no node named battle-rewards appears, yet the coin line is still
    // shown.
    qarn::ui::popupPresenters().sweepRewards = nullptr;
    qarn::ui::showItemRewardPresentation(scene, {uitest::reward("Coin", 5)}, "battle-rewards");
    EXPECT_EQ(scene->getChildByName("battle-rewards"), nullptr);
    EXPECT_NE(scene->getChildByName(qarn::ui::RewardStream::kNodeName), nullptr);
}

} // namespace
