/*
 * Plays the upgrade reveal and the result notice in a running scene and checks their timing, size
 * and removal. A reveal is a named child of its parent that holds the banner, the message and the
 * burst player; it blocks a second reveal on that parent until it is gone. The finish callback
 * depends on the parent still running when the burst ends. The notice works differently: a new one
 * replaces the old, and it leaves by time alone.
 */
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "ui/UpgradeRevealEffect.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
using qarn::animation::BinAnimationPlayer;

namespace {

class UpgradeReveal : public uitest::UiTest {
protected:
    // Each call builds a new player, since a player becomes a child of the reveal it is given to
    // and a node can have only one parent.
    static BinAnimationPlayer* burst()
    {
        qarn::assets::MaterializedAsset asset;
        std::string error;
        EXPECT_TRUE(qarn::assets::BootstrapAssetManager::instance().materializeByLogicalPath(
            qarn::ui::kUpgradeRevealAnimationPath, &asset, &error))
            << error;
        return BinAnimationPlayer::create(asset, &error);
    }
    Node* effect() const { return scene->getChildByName(qarn::ui::kUpgradeEffectName); }
    // The banner is recognised by being a sprite at local z-order 2, so it is found even while
    // hidden.
    static Sprite* banner(Node* parent)
    {
        for (Node* child : parent->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && child->getLocalZOrder() == 2)
                return sprite;
        return nullptr;
    }
    static float shownWidth(Node* node) { return node->getContentSize().width * node->getScaleX(); }
};

} // namespace

TEST_F(UpgradeReveal, RunsOnceAParentThenFinishesOnTheFrameAfterTheBurst)
{
    int finished = 0;
    BinAnimationPlayer* player = burst();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(qarn::ui::playUpgradeRevealEffect(scene, "Cường hóa thành công", [&] { ++finished; }, player));
    Node* layout = effect();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getLocalZOrder(), 500);
    EXPECT_EQ(player->getParent(), layout);
    EXPECT_FALSE(player->isVisible());

    // Both refused calls carry the counting callback, so the final count of 1 also proves that a
    // refusal does not call it.
    EXPECT_FALSE(qarn::ui::playUpgradeRevealEffect(scene, "Lần nữa", [&] { ++finished; }, burst()));
    EXPECT_FALSE(qarn::ui::playUpgradeRevealEffect(nullptr, "x", [&] { ++finished; }));

    harness.advance(0.3f);
    EXPECT_TRUE(player->isVisible());
    // At most 600 / 60 = 10 seconds, so a reveal that stays fails the next check instead of
    // looping forever.
    for (int frame = 0; frame < 600 && effect(); ++frame)
        harness.step(1.f / 60);
    EXPECT_EQ(effect(), nullptr);
    EXPECT_EQ(finished, 1);

    // Gone: a new reveal may start.
    EXPECT_TRUE(qarn::ui::playUpgradeRevealEffect(scene, "Lại", nullptr, burst()));
}

TEST_F(UpgradeReveal, TheBannerFitsTheMessageWithAFloorAndTheFlashHidesIt)
{
    auto* host = Node::create();
    scene->addChild(host);
    ASSERT_TRUE(qarn::ui::playUpgradeRevealEffect(host, "+1", nullptr, burst()));
    Node* layout = host->getChildByName(qarn::ui::kUpgradeEffectName);
    ASSERT_NE(banner(layout), nullptr);
    EXPECT_FLOAT_EQ(shownWidth(banner(layout)), 360.f);
    EXPECT_NEAR(banner(layout)->getContentSize().height * banner(layout)->getScaleY(), 76.f, 0.01f);

    // A fresh host is needed because the first reveal still occupies the old one.
    scene->removeChild(host);
    host = Node::create();
    scene->addChild(host);
    const std::string longText(40, 'W');
    BinAnimationPlayer* player = burst();
    const float flashDelay = std::min(0.65f, player->getDuration() / 2);
    ASSERT_TRUE(qarn::ui::playUpgradeRevealEffect(host, longText, nullptr, player));
    layout = host->getChildByName(qarn::ui::kUpgradeEffectName);
    auto* label = dynamic_cast<Label*>(layout->getChildByName("upgrade-message"));
    ASSERT_NE(label, nullptr);
    // The banner is 64 wider than the message and at least 360, so only a message wider than 360 -
    // 64 = 296 gets past the floor.
    ASSERT_GT(label->getContentSize().width, 296.f);
    EXPECT_NEAR(shownWidth(banner(layout)), label->getContentSize().width + 64.f, 0.01f);
    EXPECT_NEAR(label->getScale(), 0.8f, 1e-4);

    // The burst starts after 0.25 s and the flash follows flashDelay later. With a delay of 0.65
    // the checks fall at 0.85 s, before the flash, and at 1.00 s, after its peak.
    harness.advance(0.25f + flashDelay - 0.05f);
    EXPECT_TRUE(label->isVisible());
    harness.advance(0.05f + 0.1f);
    EXPECT_FALSE(label->isVisible()) << "the flash peaked";
    EXPECT_FALSE(banner(layout)->isVisible());
}

TEST_F(UpgradeReveal, AParentThatStoppedLosesTheRevealButIsNotCalledBack)
{
    int finished = 0;
    auto* host = Node::create();
    scene->addChild(host);
    BinAnimationPlayer* player = burst();
    ASSERT_TRUE(qarn::ui::playUpgradeRevealEffect(host, "Tiến hóa", [&] { ++finished; }, player));
    harness.advance(0.3f);
    Node* layout = host->getChildByName(qarn::ui::kUpgradeEffectName);
    ASSERT_NE(layout, nullptr);
    // The extra references keep both nodes readable after they leave their parents; the releases
    // at the end balance them.
    layout->retain();
    host->retain();
    // Without cleanup the host's actions and timers are paused, not deleted, so it is a stopped
    // parent rather than a destroyed one.
    scene->removeChild(host, false);
    // A node off the scene gets no ticks, so the player is driven by hand for 600 / 30 = 20
    // seconds.
    for (int frame = 0; frame < 600; ++frame)
        player->update(1.f / 30); // the burst ends while its parent is off the scene
    harness.step(); // a zero delay arms on the first tick and runs on the next
    harness.step();
    EXPECT_EQ(layout->getParent(), nullptr) << "taken off all the same";
    EXPECT_EQ(host->getChildByName(qarn::ui::kUpgradeEffectName), nullptr);
    EXPECT_EQ(finished, 0);
    layout->release();
    host->release();
}

TEST_F(UpgradeReveal, TheResultNoticeReplacesItselfWrapsWideTextAndLeavesAfterTwoSeconds)
{
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    // With the full 1200 wide viewport this is 1200 - 96 = 1104; the 200 only matters on very
    // narrow ones.
    const float limit = std::max(200.f, viewport.safe.size.width - 96.f);
    qarn::ui::showUpgradeResultNotification(scene, "Ngắn");
    Node* first = scene->getChildByName(qarn::ui::kUpgradeResultNotificationName);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getLocalZOrder(), 500);
    EXPECT_EQ(first->getPosition(), viewport.safeCenter);

    std::string wide;
    for (int i = 0; i < 30; ++i)
        wide += "Nâng cấp ";
    qarn::ui::showUpgradeResultNotification(scene, wide, 0.9f);
    int notices = 0;
    // Counted by name, because getChildByName would return the first match and hide a leftover
    // notice.
    for (Node* child : scene->getChildren())
        notices += child->getName() == qarn::ui::kUpgradeResultNotificationName;
    EXPECT_EQ(notices, 1);
    Node* notice = scene->getChildByName(qarn::ui::kUpgradeResultNotificationName);
    EXPECT_FLOAT_EQ(notice->getScale(), 0.9f);
    auto* label = dynamic_cast<Label*>(notice->getChildByName("upgrade-message"));
    ASSERT_NE(label, nullptr);
    // The limit applies to the label's own width, before the notice's scale of 0.9.
    EXPECT_FLOAT_EQ(label->getContentSize().width, limit);
    EXPECT_GT(label->getContentSize().height, 60.f) << "several lines";
    Node* background = notice->getChildByName("upgrade-message-background");
    ASSERT_NE(background, nullptr);
    EXPECT_NEAR(background->getContentSize().height * background->getScaleY(), label->getContentSize().height + 20.f,
                0.01f);

    qarn::ui::showUpgradeResultNotification(scene, "");
    EXPECT_EQ(scene->getChildByName(qarn::ui::kUpgradeResultNotificationName), notice) << "an empty message shows nothing";
    // 1.9 s is just short of the two seconds, and 0.2 s more goes past them.
    harness.advance(1.9f);
    EXPECT_NE(scene->getChildByName(qarn::ui::kUpgradeResultNotificationName), nullptr);
    harness.advance(0.2f);
    EXPECT_EQ(scene->getChildByName(qarn::ui::kUpgradeResultNotificationName), nullptr);
}
