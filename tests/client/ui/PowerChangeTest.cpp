/*
 * Follows a change of power from the queue to the banner that counts it, on simulated frames.
 * enqueue merges changes into one shared pending record, which waits while any node holds it; the
 * last release shows the net difference and empties the record, whereas show puts up a banner
 * directly. The record names a scene and its holders, so the tests also take those away by
 * removal, scene change and clearing. As the record is static, the fixture resets it around each
 * test. Timings, positions and draw order of the banner itself are checked at the end of its path.
 */
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "testing/OffscreenGL.h"
#include "testing/RenderRecorder.h"
#include "ui/KernalNumber.h"
#include "ui/PowerChangeNotification.h"

using namespace cocos2d;
using qarn::ui::KernalNumber;
using qarn::ui::PowerChangeNotification;

namespace {

// Keeps the static record from carrying a scene, a change or a hold from one test into the next.
class PowerBanner : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        PowerChangeNotification::pending().reset();
    }
    void TearDown() override
    {
        // Reset before the base class tears down, so the record no longer refers to the scene by
        // then.
        PowerChangeNotification::pending().reset();
        uitest::UiTest::TearDown();
    }

    // Looked up anew on each call, so it turns null once the banner is gone. It searches the
    // fixture's scene, which is why tests that switch scenes assign that member.
    Node* banner() const { return scene->getChildByName(PowerChangeNotification::kNodeName); }
    // A number may be drawn as a digit strip or as a label, and both are read the same way. The
    // text "(none)" marks a missing node or banner; std::stoll throws on it, so a lost number
    // cannot pass as a value.
    std::string numberText(const char* name) const
    {
        Node* node = banner() ? banner()->getChildByName(name) : nullptr;
        if (auto* digits = dynamic_cast<KernalNumber*>(node))
            return digits->text();
        if (auto* label = dynamic_cast<Label*>(node))
            return label->getString();
        return "(none)";
    }
    // The node is put in the scene because a hold by a node outside any scene is ignored.
    Node* holder(const std::string& name)
    {
        Node* node = Node::create();
        node->setName(name);
        scene->addChild(node);
        return node;
    }
};

} // namespace

// The first start and the last end are kept: 1000 to 1100 and 1100 to 1250 become one change of
// +250, and the total counts from 1000 up to 1250.
TEST_F(PowerBanner, ChangesUnderAHoldCoalesceIntoOneBannerOnRelease)
{
    Node* formation = holder("formation");
    PowerChangeNotification::beginHold(formation);
    PowerChangeNotification::enqueue(scene, 1000, 1100);
    PowerChangeNotification::enqueue(scene, 1100, 1250);
    EXPECT_EQ(banner(), nullptr);
    PowerChangeNotification::endHold(formation);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(numberText("power-change-delta"), "+250");
    EXPECT_EQ(numberText("power-change-total"), "1000");
    EXPECT_EQ(banner()->getLocalZOrder(), 10000);
    EXPECT_FLOAT_EQ(banner()->getGlobalZOrder(), 2000000.f);
    harness.advance(0.5f);
    const std::string midway = numberText("power-change-total");
    EXPECT_GT(std::stoll(midway), 1000);
    EXPECT_LT(std::stoll(midway), 1250);
    harness.advance(0.4f);
    EXPECT_EQ(numberText("power-change-total"), "1250");
    // Showing the banner uses up the record, so the same change cannot appear twice.
    EXPECT_FALSE(PowerChangeNotification::pending().hasChange);

    // The banner goes by itself after 0.18 + 1.8 + 0.3 + 0.3 s.
    harness.advance(1.6f);
    // The parts add up to 2.58 s. So far 0.5 + 0.4 + 1.6 = 2.5 s have passed, and the next 0.1 s
    // goes beyond the end.
    EXPECT_NE(banner(), nullptr);
    harness.advance(0.1f);
    harness.step();
    EXPECT_EQ(banner(), nullptr);
}

// A net difference of zero must also clear the flag, or the emptied change would stay queued.
TEST_F(PowerBanner, AChangeBackToItsStartShowsNothingAndIsCleared)
{
    Node* formation = holder("formation");
    PowerChangeNotification::beginHold(formation);
    PowerChangeNotification::enqueue(scene, 1000, 1100);
    PowerChangeNotification::enqueue(scene, 1100, 1000);
    PowerChangeNotification::endHold(formation);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_FALSE(PowerChangeNotification::pending().hasChange);
    PowerChangeNotification::enqueue(scene, 1000, 1000); // equal values are ignored
    EXPECT_FALSE(PowerChangeNotification::pending().hasChange);
}

// A pulse lets go for one flush only. The pulse of the first holder is remembered until the second
// pulses too; then the change is shown and both holds are in force again without another
// beginHold.
TEST_F(PowerBanner, APulseReleasesOnlyWhenEveryHolderLetsGo)
{
    Node* pets = holder("pets");
    Node* forge = holder("forge");
    PowerChangeNotification::beginHold(pets);
    PowerChangeNotification::beginHold(forge);
    PowerChangeNotification::enqueue(scene, 500, 650);
    PowerChangeNotification::pulseHold(pets);
    EXPECT_EQ(banner(), nullptr);
    PowerChangeNotification::pulseHold(forge);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(numberText("power-change-delta"), "+150");
    // Both hold again after the flush.
    PowerChangeNotification::dismiss(scene);
    // The dismissed banner is out of the way, so a null result here means that the new change is
    // being held. Dismissing did not end the holds.
    PowerChangeNotification::enqueue(scene, 650, 600);
    EXPECT_EQ(banner(), nullptr);
    PowerChangeNotification::endHold(pets);
    EXPECT_EQ(banner(), nullptr);
    PowerChangeNotification::endHold(forge);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(numberText("power-change-delta"), "-50");
}

TEST_F(PowerBanner, AHolderThatLeavesOrIsDestroyedStopsHolding)
{
    // Each pass starts with dismiss, since the banner of the pass before would otherwise satisfy
    // the checks.
    for (const bool destroy : {false, true}) {
        PowerChangeNotification::dismiss(scene);
        Node* dialog = holder("dialog");
        PowerChangeNotification::beginHold(dialog);
        PowerChangeNotification::enqueue(scene, 100, 180);
        EXPECT_EQ(banner(), nullptr);
        if (destroy) {
            // Taken out of the tree and freed without ending its hold.
            dialog->retain();
            dialog->removeFromParent();
            dialog->release();
        } else {
            // The extra reference keeps the node alive through the frames below, so here the hold
            // can end only because the node left the tree.
            dialog->retain();
            dialog->removeFromParent();
        }
        EXPECT_TRUE(PowerChangeNotification::pending().holders.empty());
        EXPECT_EQ(banner(), nullptr) << "not from inside the removal";
        // The hold ends at once, but the banner comes up in a later frame, so frames have to run
        // before it can be found.
        harness.step();
        harness.step();
        ASSERT_NE(banner(), nullptr) << (destroy ? "destroyed" : "removed");
        EXPECT_EQ(numberText("power-change-delta"), "+80");
        if (!destroy)
            dialog->release();
    }
}

TEST_F(PowerBanner, AFreedSceneIsForgottenAndAnotherSceneDropsTheOldHolds)
{
    Scene* first = scene;
    Node* dialog = holder("dialog");
    PowerChangeNotification::beginHold(dialog);
    PowerChangeNotification::enqueue(first, 1000, 1200);
    EXPECT_EQ(PowerChangeNotification::pending().scene, first);

    // Running another scene lets go of the first one; the two steps give the release time to take
    // effect.
    Scene* lobby = Scene::create();
    harness.runScene(lobby);
    harness.step();
    harness.step();
    // The first scene is gone: the record no longer points at it.
    EXPECT_EQ(PowerChangeNotification::pending().scene, nullptr);
    EXPECT_FALSE(PowerChangeNotification::pending().hasChange);
    EXPECT_TRUE(PowerChangeNotification::pending().holders.empty());
    PowerChangeNotification::pulseHold(dialog); // not a holder any more: nothing
    scene = lobby;

    Node* other = holder("other");
    PowerChangeNotification::beginHold(other);
    EXPECT_EQ(PowerChangeNotification::pending().scene, lobby);
    // A change for a third scene resets the record and its holds.
    Scene* third = Scene::create();
    harness.runScene(third);
    harness.step();
    // Nobody ended the hold of the other node, yet the banner appears at once: holds belong to the
    // scene they were taken in.
    PowerChangeNotification::enqueue(third, 10, 30);
    scene = third;
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(numberText("power-change-delta"), "+20");
}

TEST_F(PowerBanner, GeometryAndAFallWithoutTotal)
{
    // The first option is the total after the change; -1 means that none is shown.
    PowerChangeNotification::show(scene, -250, PowerChangeNotification::Options(-1, 1.8f, 0));
    ASSERT_NE(banner(), nullptr);
    EXPECT_NEAR(banner()->getContentSize().width, 980.f, 0.01f);
    EXPECT_NEAR(banner()->getContentSize().height, 93.83f, 0.01f);
    // The banner's top edge lies 50 below the top of the 660 high screen, which puts its centre at
    // about 563.
    EXPECT_NEAR(banner()->getPositionY(), 660.f - 50.f - 93.83f / 2, 0.01f);
    EXPECT_EQ(numberText("power-change-total"), "(none)");
    EXPECT_EQ(numberText("power-change-delta"), "-250");
    Node* delta = banner()->getChildByName("power-change-delta");
    harness.advance(0.5f);
    // After the entry the number rests 0.3 of the banner's height below its middle: 46.9 - 28.1,
    // about 18.8.
    EXPECT_NEAR(delta->getPositionY(), 93.83f / 2 - 0.3f * 93.83f, 0.1f);

    // A fall to 0 never shows a value below 0 while counting.
    PowerChangeNotification::show(scene, -1250, PowerChangeNotification::Options(0, 1.8f, 0));
    // The count starts at the final total less the difference: 0 - (-1250) = 1250.
    EXPECT_EQ(numberText("power-change-total"), "1250");
    // Checked after each frame, because a dip below zero in the middle of the count would be gone
    // by the end.
    for (int i = 0; i < 60; ++i) {
        harness.step();
        EXPECT_GE(std::stoll(numberText("power-change-total")), 0);
    }
    EXPECT_EQ(numberText("power-change-total"), "0");
    PowerChangeNotification::show(scene, 0, PowerChangeNotification::Options(5, 1.8f, 0));
    EXPECT_NE(banner(), nullptr) << "a zero difference changes nothing";
}

TEST_F(PowerBanner, ATouchEscapeOrSceneChangeRemovesTheBanner)
{
    // A control beneath the banner still gets the touch.
    Node* control = Node::create();
    // The control covers the whole screen at a lower order than the banner, so the tap hits both.
    control->setContentSize(Size(1200, 660));
    scene->addChild(control, 1);
    int controlTouches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++controlTouches;
        return true;
    };
    control->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, control);

    PowerChangeNotification::show(scene, 30, PowerChangeNotification::Options(130, 1.8f, 0));
    harness.step();
    // The height 560 is inside the banner, which reaches from about 516 to 610. The control's
    // count of 1 shows that the banner closes without swallowing the touch.
    harness.tap(Vec2(600, 560));
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(controlTouches, 1);

    PowerChangeNotification::show(scene, 30, PowerChangeNotification::Options(130, 1.8f, 0));
    harness.step();
    harness.keyTap(EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(banner(), nullptr);

    PowerChangeNotification::show(scene, 30, PowerChangeNotification::Options(130, 1.8f, 0));
    harness.step();
    Node* shown = banner();
    ASSERT_NE(shown, nullptr);
    // Retained so that its parent can still be read after the scene that owned it is replaced.
    shown->retain();
    harness.runScene(Scene::create());
    harness.step();
    EXPECT_EQ(shown->getParent(), nullptr);
    shown->release();
}

TEST_F(PowerBanner, ClearPendingDropsOnlyItsOwnScenesRecordAndStoppedScenesAreIgnored)
{
    Node* dialog = holder("dialog");
    PowerChangeNotification::beginHold(dialog);
    PowerChangeNotification::enqueue(scene, 10, 20);
    Scene* elsewhere = Scene::create(); // not running
    // The record is cleared only through its own scene. Any node inside that scene will do, as the
    // call with the dialog below shows.
    PowerChangeNotification::clearPending(elsewhere);
    EXPECT_TRUE(PowerChangeNotification::pending().hasChange) << "another scene's clear keeps the record";
    PowerChangeNotification::enqueue(elsewhere, 1, 2);
    EXPECT_EQ(PowerChangeNotification::pending().scene, scene) << "a scene that is not running is ignored";
    PowerChangeNotification::beginHold(Node::create()); // in no scene: nothing
    EXPECT_EQ(PowerChangeNotification::pending().holders.size(), 1u);
    PowerChangeNotification::clearPending(dialog);
    EXPECT_FALSE(PowerChangeNotification::pending().hasChange);
    EXPECT_TRUE(PowerChangeNotification::pending().holders.empty());
    EXPECT_EQ(PowerChangeNotification::pending().scene, nullptr);
    // Ending a hold that the clearing already dropped must not bring up a banner.
    PowerChangeNotification::endHold(dialog);
    EXPECT_EQ(banner(), nullptr);
}

// The renderer sorts by global order before local order. The raised layer has 1000 and a higher
// local order than the banner, so only the banner's own global order can put it on top.
TEST_F(PowerBanner, TheBannerDrawsAsOneGroupAboveHigherGlobalOrders)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    LayerColor* raised = LayerColor::create(Color4B(10, 20, 30, 255), 200, 200);
    raised->setGlobalZOrder(1000);
    scene->addChild(raised, 20000); // above the banner by local order as well
    PowerChangeNotification::show(scene, 30, PowerChangeNotification::Options(130, 1.8f, 0));
    harness.advance(0.3f);
    // Created just before the one frame whose commands are examined.
    cocos2d::testing::RenderRecorder recorder;
    harness.step();
    const auto& commands = recorder.commands();
    // The size serves as the "not found" mark.
    size_t raisedAt = commands.size();
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i]->getGlobalOrder() == 1000.f)
            raisedAt = i;
    // This has to stop the test: with the mark still in place, the subtraction below would wrap
    // round to a huge unsigned number and pass. With the layer at index 1 of 6 commands, 6 - 1 - 1
    // = 4 come after it.
    ASSERT_LT(raisedAt, commands.size());
    // The backdrop, title and both numbers come after it, drawn inside the banner's group.
    EXPECT_GE(commands.size() - raisedAt - 1, 4u);
}
