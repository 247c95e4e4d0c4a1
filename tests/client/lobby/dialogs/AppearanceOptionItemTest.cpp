// One cell of the appearance grid: the avatar and tick sizes of the own look and of a pet form, and
// the tap rule that tells a tap from a drag.
#include "SettingAppearanceFixture.h"

#include "2d/CCSprite.h"
#include "lobby/dialogs/AppearanceOptionItem.h"
#include "ui/AvatarView.h"

namespace qarn::ui {
namespace {

using cocos2d::Vec2;

class AppearanceOptionItemTest : public settingtest::DialogTest {
protected:
    // A pet form uses its template id as its armature id too, and the own look uses 2. The item's
    // name is made from the template id, so 51230 gives "appearance-option-51230".
    static network::CharacterAppearanceOption option(int32_t petTemplateId)
    {
        network::CharacterAppearanceOption o;
        o.petTemplateId = petTemplateId;
        o.armatureId = petTemplateId > 0 ? petTemplateId : 2;
        o.iconUrl = "/assets/icons/1002.bin";
        return o;
    }
    // Finds the avatar by type among the direct children; null means that the item drew none.
    static AvatarView* avatarOf(cocos2d::Node* item)
    {
        for (auto* child : item->getChildren())
            if (auto* avatar = dynamic_cast<AvatarView*>(child))
                return avatar;
        return nullptr;
    }
};

TEST_F(AppearanceOptionItemTest, TheOwnLookAndAPetFormAreDrawnToTheirSizes)
{
    struct Case {
        int32_t petTemplateId;
        const char* name;
        float avatarWidth;
    };
    // The tick is sized from the avatar's width in both directions, 0.84 wide and 0.72 high. The
    // own look's 90 gives 75.6 by 64.8, the pet form's 94 gives 78.96 by 67.68. Bounding boxes
    // include the scale, so these are sizes as drawn.
    const Case cases[] = {{0, "appearance-option-0", 90.f}, {51230, "appearance-option-51230", 94.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* item = CharacterAppearanceOptionItem::create(option(c.petTemplateId), nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getName(), c.name);
        EXPECT_EQ(item->getContentSize(), cocos2d::Size(112.f, 108.f));
        AvatarView* avatar = avatarOf(item);
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->getPosition(), Vec2(56.f, 54.f));
        EXPECT_EQ(avatar->getLocalZOrder(), 2);
        EXPECT_NEAR(avatar->getBoundingBox().size.width, c.avatarWidth, 0.5f);
        ASSERT_NE(item->tick(), nullptr);
        const cocos2d::Rect tick = item->tick()->getBoundingBox();
        EXPECT_NEAR(tick.size.width, 0.84f * c.avatarWidth, 0.01f);
        EXPECT_NEAR(tick.size.height, 0.72f * c.avatarWidth, 0.01f);
        EXPECT_EQ(item->tick()->getLocalZOrder(), 8);
        EXPECT_FALSE(item->tick()->isVisible()) << "a new item starts unselected";
        item->setSelected(true);
        EXPECT_TRUE(item->tick()->isVisible());
        item->setSelected(false);
        EXPECT_FALSE(item->tick()->isVisible());
    }
}

TEST_F(AppearanceOptionItemTest, ATapMovesAtMostEightUnits)
{
    struct Case {
        Vec2 moved;
        bool tap;
    };
    // The limit is a straight-line distance in any direction, and 8 itself still counts as a tap.
    // (6, 6) moves no axis beyond 8, but its length is about 8.49, so it is a drag.
    const Case cases[] = {{Vec2(0.f, 0.f), true},  {Vec2(8.f, 0.f), true},  {Vec2(0.f, -8.f), true},
                          {Vec2(9.f, 0.f), false}, {Vec2(6.f, 6.f), false}, {Vec2(0.f, 30.f), false}};
    int taps = 0;
    auto* item = CharacterAppearanceOptionItem::create(option(52129), [&] { ++taps; });
    ASSERT_NE(item, nullptr);
    item->setPosition(Vec2(400.f, 300.f));
    // The item has to be in the running scene, with a frame stepped, before touches can reach it.
    scene->addChild(item);
    harness.step();
    const Vec2 centre = item->convertToWorldSpace(Vec2(56.f, 54.f));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moved.x << "," << c.moved.y);
        // The counters run on through all cases, so each case compares differences. A tap must add
        // one callback and one click, a drag neither.
        const int tapsBefore = taps;
        const size_t clicksBefore = clicks();
        harness.touchBegan(centre);
        harness.touchMoved(centre + c.moved);
        harness.touchEnded(centre + c.moved);
        EXPECT_EQ(taps - tapsBefore, c.tap ? 1 : 0);
        EXPECT_EQ(clicks() - clicksBefore, c.tap ? 1u : 0u);
    }
}

} // namespace
} // namespace qarn::ui
