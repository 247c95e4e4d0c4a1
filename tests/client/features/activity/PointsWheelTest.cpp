// The points wheel stepped frame by frame: the landing pattern and the local balance across tab
// switches and showings, the rotation plan, spins refused during a spin or after the event
// expired, slot taps, the lights, and the slot node's own rules.
#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ActivityFixture.h"
#include "ToastText.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"

namespace activitytest {
namespace {

using qarn::activity::ActivityTab;
using qarn::activity::PointsWheelSlotData;
using qarn::activity::PointsWheelSlotTemplate;

float norm360(float degrees)
{
    float r = std::fmod(degrees, 360.f);
    return r < 0 ? r + 360.f : r;
}

class PointsWheelTest : public ActivityTest {
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        transport->shape = [this](rapidjson::Value& state, auto& a) {
            hideSevenDayLogin(state);
            if (expired && state.HasMember("expiredEvents"))
                state["expiredEvents"].PushBack("points_wheel", a);
        };
        makeHub(enterWithCharacter());
        presentHub();
        hub->switchTab(ActivityTab::PointsWheel);
        harness.step();
    }
    // Steps frames until the spin has landed; false when it never does.
    bool land()
    {
        for (int frame = 0; frame < 400 && hub->wheelSpinning(); ++frame)
            harness.step(1.f / 60);
        return !hub->wheelSpinning();
    }
    std::string pointsText() const
    {
        return hub->wheelPointsLabel() ? hub->wheelPointsLabel()->getString() : std::string("<none>");
    }
    bool expired = false;
};

// Nine spins follow the pattern and come round again; leaving the tab and coming back keeps the
// count and the balance, and each landing turns six full turns plus the way to the target.
TEST_F(PointsWheelTest, LandsOnThePatternAcrossTabSwitches)
{
    ASSERT_EQ(hub->wheelSlotNodes().size(), 8u);
    struct Landing {
        int32_t slot;
        const char* name;
        int32_t points;
    };
    const Landing expected[] = {
        {1, "T.linh Gió Ngàn", 1800}, {4, "Hộp Quà Điểm", 1600}, {2, "Rương Tinh Tú", 1400},
        {7, "T.linh Hắc Ám", 1200},   {5, "Kim cương", 1000},    {0, "T.linh Sương Mai", 800},
        {3, "Rương Báu Lam", 600},    {6, "Đá Nâng Sao", 400},   {1, "T.linh Gió Ngàn", 200},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("spin " + std::to_string(i + 1));
        if (i == 4) {
            hub->switchTab(ActivityTab::Gifts);
            harness.step();
            EXPECT_EQ(hub->wheelRotor(), nullptr);
            hub->switchTab(ActivityTab::PointsWheel);
            harness.step();
            ASSERT_NE(hub->wheelRotor(), nullptr);
            EXPECT_FLOAT_EQ(hub->wheelRotor()->getRotation(), 0.f);
            EXPECT_EQ(pointsText(), "1200");
        }
        const float start = hub->wheelRotor()->getRotation();
        hub->spinPointsWheel(-1);
        EXPECT_EQ(hub->wheelTargetSlot(), expected[i].slot);
        EXPECT_EQ(hub->wheelSlots()[static_cast<size_t>(expected[i].slot)].name, expected[i].name);
        EXPECT_EQ(pointsText(), std::to_string(expected[i].points));
        ASSERT_TRUE(land());
        const float turned = hub->wheelRotor()->getRotation() - start;
        EXPECT_GE(turned, 2160.f);
        EXPECT_LT(turned, 2520.f);
        // The target's angle plus the rotor's turn is a whole number of turns: it is at the top.
        EXPECT_NEAR(norm360(hub->wheelRotor()->getRotation() + 45.f * expected[i].slot + 0.001f), 0.f, 0.01f);
        for (size_t s = 0; s < hub->wheelSlotNodes().size(); ++s) {
            PointsWheelSlotTemplate* node = hub->wheelSlotNodes()[s];
            EXPECT_EQ(node->glow()->isVisible(), static_cast<int32_t>(s) == expected[i].slot) << "slot " << s;
            EXPECT_FLOAT_EQ(node->getRotation(), -hub->wheelRotor()->getRotation());
        }
    }
    EXPECT_EQ(hub->wheelSpinCount(), 9);
}

// Ten spins empty the balance; the eleventh refills it first; a new showing starts at 2000.
TEST_F(PointsWheelTest, BalanceRefillsAndResetsOnPresent)
{
    std::vector<std::string> seen;
    for (int i = 0; i < 11; ++i) {
        hub->spinPointsWheel(-1);
        seen.push_back(pointsText());
        ASSERT_TRUE(land());
    }
    EXPECT_EQ(seen.front(), "1800");
    EXPECT_EQ(seen[9], "0");
    EXPECT_EQ(seen[10], "1800");

    hub->present({});
    ASSERT_TRUE(settle());
    hub->switchTab(ActivityTab::PointsWheel);
    EXPECT_EQ(hub->wheelPoints(), 2000);
    EXPECT_EQ(pointsText(), "2000");
}

// A press during a spin takes no points, counts nothing and keeps the plan; so does a forced slot.
TEST_F(PointsWheelTest, SpinDuringSpinChangesNothing)
{
    hub->spinPointsWheel(3);
    EXPECT_EQ(hub->wheelTargetSlot(), 3);
    harness.advance(1.f);
    const float total = hub->wheelTotalRotation();
    const float rotation = hub->wheelRotor()->getRotation();
    auto* button = hub->wheelSpinButton();
    ASSERT_NE(button, nullptr);
    button->activate();
    hub->spinPointsWheel(5);
    EXPECT_EQ(hub->wheelSpinCount(), 1);
    EXPECT_EQ(hub->wheelPoints(), 1800);
    EXPECT_EQ(hub->wheelTargetSlot(), 3);
    EXPECT_FLOAT_EQ(hub->wheelTotalRotation(), total);
    EXPECT_FLOAT_EQ(hub->wheelRotor()->getRotation(), rotation);
    ASSERT_TRUE(land());
    // A forced spin counts as a spin too: the next press takes the pattern's second entry.
    button->activate();
    EXPECT_EQ(hub->wheelTargetSlot(), 4);
}

// With the wheel's event expired a press only shows the toast.
TEST_F(PointsWheelTest, ExpiredShowsTheToastOnly)
{
    expired = true;
    hub->refreshActivities();
    ASSERT_TRUE(settle());
    const auto& events = hub->activityState().expiredEvents;
    ASSERT_NE(std::find(events.begin(), events.end(), "points_wheel"), events.end());
    hub->switchTab(ActivityTab::PointsWheel);
    hub->wheelSpinButton()->activate();
    EXPECT_EQ(qarn::test::toastText(scene), "Hoạt động 7 ngày sôi động đã hết hạn.");
    EXPECT_FALSE(hub->wheelSpinning());
    EXPECT_EQ(hub->wheelSpinCount(), 0);
    EXPECT_EQ(pointsText(), "2000");
}

// A tap opens the prize's information; a drag of 10 points or a tap during a spin shows nothing.
TEST_F(PointsWheelTest, SlotTaps)
{
    auto centreOf = [](cocos2d::Node* node) {
        return node->convertToWorldSpace(cocos2d::Vec2(node->getContentSize() / 2));
    };
    cocos2d::Node* area = hub->wheelSlotNodes()[2]->touchArea();
    const cocos2d::Vec2 at = centreOf(area);
    harness.touchBegan(at);
    harness.touchMoved(at + cocos2d::Vec2(10.f, 0.f));
    harness.touchEnded(at + cocos2d::Vec2(10.f, 0.f));
    harness.step();
    EXPECT_EQ(hub->getChildByName("item-info-dialog"), nullptr);

    hub->spinPointsWheel(-1);
    harness.step();
    harness.tap(centreOf(hub->wheelSlotNodes()[2]->touchArea()));
    harness.step();
    EXPECT_EQ(hub->getChildByName("item-info-dialog"), nullptr);
    ASSERT_TRUE(land());

    harness.tap(centreOf(hub->wheelSlotNodes()[2]->touchArea()));
    harness.step();
    EXPECT_NE(hub->getChildByName("item-info-dialog"), nullptr);
}

// The lights pulse in opposition, dimmer and faster while spinning, boosted for 1.4 s after.
TEST_F(PointsWheelTest, LightsFollowTheSpin)
{
    auto* left = hub->wheelLightsLeft();
    auto* right = hub->wheelLightsRight();
    ASSERT_TRUE(left && right);
    struct Phase {
        const char* name;
        int lowest;
    };
    auto check = [&](int lowest) {
        for (int f = 0; f < 30; ++f) {
            harness.step(1.f / 60);
            EXPECT_GE(left->getOpacity(), lowest);
            EXPECT_GE(right->getOpacity(), lowest);
            // Opposite phases: the two sides add up to twice the middle of their range.
            EXPECT_NEAR(left->getOpacity() + right->getOpacity(), lowest + 255, 2);
        }
    };
    const float idlePhase = hub->wheelLightPhase();
    check(195);
    EXPECT_NEAR(hub->wheelLightPhase() - idlePhase, 30 * 3.2f / 60, 0.01f);
    hub->spinPointsWheel(-1);
    check(145);
    ASSERT_TRUE(land());
    EXPECT_FLOAT_EQ(hub->wheelLightBoost(), 1.4f);
    check(165);
    harness.advance(1.5f);
    EXPECT_FLOAT_EQ(hub->wheelLightBoost(), 0.f);
    check(195);
}

// The slot node alone: what it refuses, how it names itself and what its slot and quantity show.
TEST_F(PointsWheelTest, SlotTemplateRules)
{
    auto loader = [](const std::string&) { return cocos2d::Sprite::create(); };
    EXPECT_EQ(PointsWheelSlotTemplate::create({}, 0.f, loader, nullptr, nullptr), nullptr);
    EXPECT_EQ(PointsWheelSlotTemplate::create({}, 1.f, nullptr, nullptr, nullptr), nullptr);
    PointsWheelSlotData data;
    data.index = -3;
    auto* node = PointsWheelSlotTemplate::create(data, 2.f, loader, nullptr, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "points-wheel-slot-0");
    EXPECT_FLOAT_EQ(node->displaySize(), 128.f);
    data.index = 6;
    data.quantityText = "5";
    node->updateData(data);
    EXPECT_EQ(node->getName(), "points-wheel-slot-6");
    EXPECT_EQ(node->quantityLabel()->getString(), "x5");

    struct Case {
        std::string quantityText;
        int64_t quantity;
        std::string shown;
    };
    for (const Case& c : {Case{"", 0, "x1"}, Case{"", 7, "x7"}, Case{"x3", 9, "x3"}, Case{"12", 1, "x12"}}) {
        PointsWheelSlotData d;
        d.quantityText = c.quantityText;
        d.quantity = c.quantity;
        EXPECT_EQ(PointsWheelSlotTemplate::formatQuantityText(d), c.shown) << c.quantityText << "/" << c.quantity;
    }
    struct IconCase {
        std::string iconPath;
        int32_t iconId;
        int32_t itemId;
        std::string path;
    };
    for (const IconCase& c : {IconCase{"/assets/icons/9.bin", 4, 5, "/assets/icons/9.bin"},
                              IconCase{"", 4, 5, "/assets/icons/4.bin"}, IconCase{"", 0, 5, "/assets/icons/5.bin"},
                              IconCase{"", 0, 0, ""}}) {
        PointsWheelSlotData d;
        d.iconPath = c.iconPath;
        d.iconId = c.iconId;
        d.itemId = c.itemId;
        EXPECT_EQ(PointsWheelSlotTemplate::toCollectionSlotData(d).iconPath, c.path);
    }
    const auto builtIn = qarn::activity::ActivityDialog::builtInPointsWheelSlots();
    ASSERT_EQ(builtIn.size(), 8u);
    EXPECT_EQ(PointsWheelSlotTemplate::formatQuantityText(builtIn[5]), "x200");
    EXPECT_EQ(PointsWheelSlotTemplate::formatQuantityText(builtIn[0]), "x1");
}

} // namespace
} // namespace activitytest
