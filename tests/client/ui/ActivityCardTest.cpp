// The activity card: its reward strip's width and drag, its claim button and stamps by state, and
// the taps it reports.
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "items/RewardIdentifiers.h"
#include "ui/ActivityCard.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace qarn::ui {
namespace {

using activity::ActivityCard;
using activity::ActivityRewardIcon;

// Records what a card does through the hooks it is given: requested picture paths go to asked,
// claim taps to actions, reward taps to rewardTaps. The hooks capture the fixture, so a card must
// be gone before the fixture is.
class ActivityCardTest : public uitest::UiTest {
protected:
    void TearDown() override
    {
        // A test that removes the list itself also sets the pointer to null, so this removal
        // happens once at most.
        if (list)
            list->removeFromParent();
        UiTest::TearDown();
    }

    // Pictures of a fixed size, and the paths asked for.
    ActivitySpriteLoader loader()
    {
        // With pictures 100 points wide, a sprite's scale times 100 is its drawn width, which is
        // how the stamp test measures it.
        return [this](const std::string& path) {
            asked.push_back(path);
            auto* sprite = cocos2d::Sprite::create();
            // An empty sprite has no size of its own; the rect supplies one without a texture.
            sprite->setTextureRect(cocos2d::Rect(0, 0, 100, 50));
            return sprite;
        };
    }

    // The claimable baseline that tests alter field by field. activity.rewards stays empty, so the
    // card's own reward entries are what the slots have to go by.
    static ActivityCard cardWith(int rewards)
    {
        ActivityCard card;
        card.activity.activityId = "a1";
        card.title = "Tiêu đề";
        card.progressText = "1/3";
        card.description = "Mô tả";
        card.claimEnabled = true;
        card.ready = true;
        for (int i = 0; i < rewards; ++i)
            card.rewards.emplace_back("/assets/icons/2.bin", "100", "", "Xu", 0, 0, false);
        return card;
    }

    // A card in a vertical list on the scene; W wide so that its strip is `view` wide.
    cocos2d::Node* place(const ActivityCard& card, float view, const ActivityCardStyle& style = ActivityCardStyle())
    {
        // The list is higher inside (1200) than its view (400), so it could really scroll; only
        // then does the drag test's check that it kept still mean something.
        list = cocos2d::ui::ScrollView::create();
        list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
        list->setContentSize(cocos2d::Size(900, 400));
        list->setInnerContainerSize(cocos2d::Size(900, 1200));
        list->setPosition(cocos2d::Vec2(0, 0));
        scene->addChild(list);
        // At the top the inner container sits at 400 - 1200 = -800, so the card placed below at y
        // 1000 appears at y 200, mid-view, where touches reach it.
        list->jumpToTop();
        // The strip runs from T + 51.05 to W/2 - 60 - B/2 - 20 with T = -W/2 + 132.
        const float W = (view + 51.05f + 132.f + 60.f + style.actionSize / 2 + 20.f) / 1.f;
        // Solving the strip's two ends for the width gives W = view + 263.05 + actionSize / 2. For
        // a view of 200 and an action size of 85.1 that is 200 + 263.05 + 42.55 = 505.6. If the
        // card's layout changes, this sum must follow or the strip widths in the tests no longer
        // hold.
        cocos2d::Node* node = createActivityCard(
            card, W, 190.f, style, loader(), list, [this](const ActivityCard& c) { actions.push_back(c.activity.activityId); },
            [this](const ActivityRewardIcon& icon) { rewardTaps.push_back(icon.name); });
        EXPECT_NE(node, nullptr);
        node->setPosition(cocos2d::Vec2(450, 1000));
        list->addChild(node);
        return node;
    }

    // Null when the child is absent or is not a Layout, so check the result before relying on it.
    static cocos2d::ui::Layout* strip(cocos2d::Node* card)
    {
        return dynamic_cast<cocos2d::ui::Layout*>(card->getChildByName("activity-reward-strip"));
    }

    // Turns a point in the node's own space, measured from its lower left corner, into the screen
    // point the harness touches.
    cocos2d::Vec2 world(cocos2d::Node* node, float x, float y) const
    {
        return node->convertToWorldSpace(cocos2d::Vec2(x, y));
    }

    // Not owned: the scene keeps the list alive. After removing it, set this to null, or TearDown
    // would use a pointer to a freed node.
    cocos2d::ui::ScrollView* list = nullptr;
    std::vector<std::string> asked, actions, rewardTaps;
};

TEST_F(ActivityCardTest, TheRewardStripScrollsOnlyWhenItsRewardsAreWiderThanTheView)
{
    // Slots are 94 points apart and the content is never narrower than the view. Three rewards
    // need 3 x 94 = 282, more than 200, so the strip takes touches; two need 188 and none need 0,
    // so the content stays at 200 and there is nothing to drag.
    struct Row {
        int rewards;
        float content;
        bool scrollable;
    } rows[] = {{3, 282.f, true}, {2, 200.f, false}, {0, 200.f, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rewards);
        cocos2d::Node* card = place(cardWith(row.rewards), 200.f);
        cocos2d::ui::Layout* clip = strip(card);
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->getContentSize().width, 200.f, 0.01f);
        EXPECT_NEAR(clip->getChildByName("activity-reward-content")->getContentSize().width, row.content, 0.01f);
        EXPECT_EQ(clip->isTouchEnabled(), row.scrollable);
        list->removeFromParent();
        // The next row's place() makes a new list; the null also covers a test that stops early at
        // an ASSERT before that.
        list = nullptr;
    }
}

// Follows one drag from the first touch to the right end, then a second one back to the left end.
// The range is 200 - 282 = -82 to 0.
TEST_F(ActivityCardTest, ASidewaysDragMovesTheStripWithinItsEndsAndHoldsTheList)
{
    cocos2d::Node* card = place(cardWith(3), 200.f);
    cocos2d::ui::Layout* clip = strip(card);
    cocos2d::Node* content = clip->getChildByName("activity-reward-content");
    const cocos2d::Vec2 listAt = list->getInnerContainerPosition();
    // x 150 lies in the second slot, which is centred on 141, so the touch starts on a reward and
    // the drag has to cancel that reward's tap.
    const cocos2d::Vec2 start = world(clip, 150.f, 47.f);

    harness.touchBegan(start);
    harness.touchMoved(start + cocos2d::Vec2(-7.f, 0.f));
    EXPECT_FLOAT_EQ(content->getPositionX(), 0.f) << "7 points is not a drag yet";
    // The 7 points covered before the lock are dropped rather than caught up: -9 - (-7) = -2, so
    // the strip doesn't jump when the drag starts.
    harness.touchMoved(start + cocos2d::Vec2(-9.f, -2.f));
    EXPECT_NEAR(content->getPositionX(), -2.f, 0.01f) << "locked sideways, the strip follows from the last point";
    // Unbounded, this step would take the content to -2 - 291 = -293; it has to stop at -82.
    harness.touchMoved(start + cocos2d::Vec2(-300.f, -6.f));
    EXPECT_NEAR(content->getPositionX(), -82.f, 0.01f) << "stopped at its right end";
    harness.touchEnded(start + cocos2d::Vec2(-300.f, -6.f));
    EXPECT_EQ(list->getInnerContainerPosition(), listAt) << "the list behind kept still";
    EXPECT_TRUE(rewardTaps.empty()) << "a drag is no tap";

    // The strip still stands at -82, so moving by 400 would reach 318 without the bound at 0.
    harness.touchBegan(start);
    harness.touchMoved(start + cocos2d::Vec2(400.f, 0.f));
    harness.touchEnded(start + cocos2d::Vec2(400.f, 0.f));
    EXPECT_NEAR(content->getPositionX(), 0.f, 0.01f) << "and at its left end";
}

TEST_F(ActivityCardTest, ARewardTapReportsTheRewardUnlessTheTouchMoved)
{
    cocos2d::Node* card = place(cardWith(1), 200.f);
    cocos2d::Node* area =
        strip(card)->getChildByName("activity-reward-content")->getChildByName("activity-reward-info-0");
    ASSERT_NE(area, nullptr);
    const cocos2d::Vec2 at = world(area, 42.f, 42.f);
    // Taken before both touches, so the final count also proves that the refused touch played no
    // click.
    const size_t before = clicks();
    harness.touchBegan(at);
    // No move is sent in between: the distance between press and release alone, 9 points here, has
    // to rule out the tap.
    harness.touchEnded(at + cocos2d::Vec2(0.f, 9.f));
    EXPECT_TRUE(rewardTaps.empty());
    harness.tap(at);
    EXPECT_EQ(rewardTaps, std::vector<std::string>{"Xu"});
    EXPECT_EQ(clicks(), before + 1);
}

TEST_F(ActivityCardTest, TheClaimButtonAndStampFollowTheCardState)
{
    // Each row sets the card's state and then lists what must show. A claimable card without
    // rewards keeps its button visible but dimmed to 135 and untouchable. A card that is not ready
    // counts as locked only if the style has a locked picture; without one it looks and acts
    // claimable.
    struct Row {
        const char* name;
        bool claimed, claimEnabled, ready, expired;
        int rewards;
        std::string lockedStatus;
        bool buttonShown, touchable;
        int opacity;
        bool stampShown;
        std::string stamp;
        float stampWidth;
    } rows[] = {
        {"claimable", false, true, true, false, 1, "", true, true, 255, false, kActivityExpiredStatusPath, 85.1f},
        {"claimable without rewards", false, true, true, false, 0, "", true, false, 135, false,
         kActivityExpiredStatusPath, 85.1f},
        {"claimed", true, false, true, false, 1, "", false, false, 135, true, "/assets/imgs/img1204.bin", 85.1f},
        {"expired", false, false, true, true, 1, "", false, false, 135, true, kActivityExpiredStatusPath, 85.1f},
        {"locked", false, false, false, false, 1, "/assets/imgs/lock.bin", false, false, 135, true,
         "/assets/imgs/lock.bin", 87.1f},
        {"not ready without a locked image", false, true, false, false, 1, "", true, true, 255, false,
         kActivityExpiredStatusPath, 85.1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ActivityCard card = cardWith(row.rewards);
        card.claimed = row.claimed;
        card.claimEnabled = row.claimEnabled;
        card.ready = row.ready;
        card.expired = row.expired;
        ActivityCardStyle style;
        style.lockedStatus = row.lockedStatus;
        // The paths pile up across rows, and the check on the last one must see this card's
        // requests only.
        asked.clear();
        cocos2d::Node* node = place(card, 200.f, style);
        auto* button = dynamic_cast<cocos2d::ui::Layout*>(node->getChildByName("activity-claim-button"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), row.buttonShown);
        EXPECT_EQ(button->isTouchEnabled(), row.touchable);
        // The dimming is on the visual child, so the button's own opacity would tell nothing.
        EXPECT_EQ(button->getChildByName("activity-claim-visual")->getOpacity(), row.opacity);
        cocos2d::Node* stamp = node->getChildByName("activity-claim-status");
        // The stamp exists in each state and is merely hidden while the card can be claimed, with
        // the expired picture as its default.
        ASSERT_NE(stamp, nullptr);
        EXPECT_EQ(stamp->isVisible(), row.stampShown);
        // The picture is 100 wide, so a scale of 0.851 reads as 85.1.
        EXPECT_NEAR(stamp->getScaleX() * 100.f, row.stampWidth, 0.01f);
        // Relies on the stamp's picture being the last one the card asks for; a card that loads
        // something after it fails here.
        EXPECT_EQ(asked.back(), row.stamp);
        list->removeFromParent();
        list = nullptr;
    }
}

TEST_F(ActivityCardTest, ClaimLabelsAndMissingRewardTexts)
{
    // An empty actionLabel gives the default text. The text for missing rewards depends on the
    // status code and appears only when the card has no rewards.
    struct Row {
        const char* name;
        std::string actionLabel, actionCaption, statusCode;
        int rewards;
        float size;
        std::string label;
        bool labelShown;
        std::string missing;
    } rows[] = {
        {"default label", "", "", "", 1, 85.1f, "Nhận", true, ""},
        {"own label and size", "Tiếp tục", "", "", 1, 90.1f, "Tiếp tục", true, ""},
        {"a caption image hides the label", "", "/assets/imgs/go.bin", "", 1, 85.1f, "Nhận", false, ""},
        {"rewards being updated", "", "", "config_invalid", 0, 85.1f, "Nhận", true, "Quà đang cập nhật"},
        {"no rewards configured", "", "", "", 0, 85.1f, "Nhận", true, "Chưa cấu hình quà"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ActivityCard card = cardWith(row.rewards);
        card.status = row.statusCode;
        ActivityCardStyle style;
        style.actionLabel = row.actionLabel;
        style.actionCaption = row.actionCaption;
        style.actionSize = row.size;
        cocos2d::Node* node = place(card, 200.f, style);
        cocos2d::Node* button = node->getChildByName("activity-claim-button");
        auto* label = dynamic_cast<cocos2d::Label*>(button->getChildByName("activity-claim-label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), row.label);
        EXPECT_EQ(label->isVisible(), row.labelShown);
        // The font grows with the button: 20 at size 85.1, and 20 x 90.1 / 85.1 = 21.18 at 90.1.
        EXPECT_NEAR(label->getTTFConfig().fontSize, 20.f * row.size / 85.1f, 0.01f);
        EXPECT_EQ(button->getChildByName("activity-action-caption") != nullptr, !row.actionCaption.empty());
        auto* missing = dynamic_cast<cocos2d::Label*>(node->getChildByName("activity-rewards-missing"));
        // Stops on a mismatch, so the text below is compared only when a label is both expected
        // and there.
        ASSERT_EQ(missing != nullptr, !row.missing.empty());
        if (missing) {
            EXPECT_EQ(missing->getString(), row.missing);
        }
        list->removeFromParent();
        list = nullptr;
    }
}

TEST_F(ActivityCardTest, TheClaimButtonReportsTheCardAsBuilt)
{
    cocos2d::Node* node = place(cardWith(1), 200.f);
    cocos2d::Node* button = node->getChildByName("activity-claim-button");
    // (42, 42) is about the middle of a button 85.1 points wide.
    harness.tap(button->convertToWorldSpace(cocos2d::Vec2(42.f, 42.f)));
    EXPECT_EQ(actions, std::vector<std::string>{"a1"});
    EXPECT_EQ(createActivityCard(cardWith(1), 800.f, 190.f, ActivityCardStyle(), nullptr, nullptr, nullptr, nullptr),
              nullptr)
        << "no loader, no card";
}

// The card's reward entries and the activity's rewards describe the same things by index. Where
// they differ the activity decides, both in what the slot shows and in what a tap reports.
TEST_F(ActivityCardTest, RewardSlotsTakeTheActivitysItemTypePetAndPetRule)
{
    ActivityCard card = cardWith(0);
    card.rewards.emplace_back("/assets/icons/1012.bin", "x3", "B", "Thuốc", 1012, 3, true);
    card.rewards.emplace_back("/assets/icons/15.bin", "x1", "S", "Rồng", 15, 5, false); // a pet by the activity
    card.rewards.emplace_back("/assets/icons/1500.bin", "x10", "", "Mảnh", 1500, 0, true);
    // The card calls this a plain item of type 3, while the activity below says type 7 with pet
    // 15, so the slot's data shows which of the two was used.
    card.rewards.back().isPet = false;
    card.rewards.back().itemType = 3;
    // Entry 0 keeps its defaults, so the potion must come through with the card's own values.
    card.activity.rewards.resize(3);
    card.activity.rewards[1].rewardType = "Pet";
    card.activity.rewards[1].petId = 15;
    card.activity.rewards[2].rewardType = "Item";
    card.activity.rewards[2].itemType = 7; // the activity knows it is a pet fragment
    card.activity.rewards[2].petId = 15;
    std::vector<ActivityRewardIcon> tapped;
    // At 1200 wide the strip has room for the three slots (282), so each can be tapped without
    // scrolling.
    cocos2d::Node* node = createActivityCard(card, 1200.f, 190.f, ActivityCardStyle(), loader(), nullptr, nullptr,
                                             [&](const ActivityRewardIcon& icon) { tapped.push_back(icon); });
    ASSERT_NE(node, nullptr);
    node->setPosition(cocos2d::Vec2(600, 300));
    scene->addChild(node);
    cocos2d::Node* content = strip(node)->getChildByName("activity-reward-content");
    std::vector<CollectionSlotVisual*> slots;
    // The content also holds the tap areas, so the slots are picked out by type.
    for (cocos2d::Node* child : content->getChildren())
        if (auto* slot = dynamic_cast<CollectionSlotVisual*>(child))
            slots.push_back(slot);
    ASSERT_EQ(slots.size(), 3u);
    // Slot i is centred at 47 + 94 x i, which is 141 for the second.
    EXPECT_FLOAT_EQ(slots[1]->getPositionX(), 47.f + 94.f);

    const CollectionSlotData& potion = slots[0]->data();
    EXPECT_EQ(potion.templateId, 1012);
    EXPECT_FALSE(potion.isPet);
    EXPECT_EQ(potion.quantityText, "x3");
    const CollectionSlotData& pet = slots[1]->data();
    EXPECT_TRUE(pet.isPet);
    EXPECT_EQ(pet.petId, 15);
    EXPECT_EQ(pet.level, 1);
    EXPECT_EQ(pet.quantityText, "") << "a pet shows its level, not a count";
    const CollectionSlotData& fragment = slots[2]->data();
    EXPECT_EQ(fragment.itemType, 7);
    EXPECT_EQ(fragment.petId, 15);
    EXPECT_EQ(fragment.quantityText, "x10");

    for (int i = 0; i < 3; ++i) {
        cocos2d::Node* area = content->getChildByName("activity-reward-info-" + std::to_string(i));
        ASSERT_NE(area, nullptr);
        harness.tap(world(area, 42.f, 42.f));
    }
    ASSERT_EQ(tapped.size(), 3u);
    EXPECT_TRUE(tapped[1].isPet) << "the tap reports what the slot showed";
    // 7 and not the card's 3: the callback gets the merged reward, not the entry that was passed
    // in.
    EXPECT_EQ(tapped[2].itemType, 7);
    EXPECT_EQ(tapped[2].name, "Mảnh");
    // This card is not in list, so TearDown would not remove it, and its callback refers to the
    // local vector.
    node->removeFromParent();
}

// The three resource types ignore the path passed in; an item keeps its own.
TEST(RewardIconPath, ResourcesHaveSharedIcons)
{
    EXPECT_EQ(rewardIconPath("Coin", "/x.bin"), "/assets/icons/2.bin");
    EXPECT_EQ(rewardIconPath("Diamond", "/x.bin"), "/assets/icons/1.bin");
    EXPECT_EQ(rewardIconPath("Stamina", "/x.bin"), "/assets/icons/6.bin");
    EXPECT_EQ(rewardIconPath("Item", "/x.bin"), "/x.bin");
}

} // namespace
} // namespace qarn::ui
