// The service over the engine: its timers on the director's scheduler, and the overlay, the
// maintenance dialog, the login switch and the custom events on a headless running scene.
#include "RealtimeFakes.h"

#include <gtest/gtest.h>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerCustom.h"
#include "base/CCEventListenerTouch.h"
#include "network/realtime/EngineRealtimeScheduler.h"
#include "network/realtime/SceneRealtimePresenter.h"
#include "testing/EngineHarness.h"

namespace qarn::test {
namespace {

using cocos2d::Director;
using network::GameRealtimeService;
using network::SceneRealtimePresenter;

// Stands in for the general dialog: keeps its texts and its action.
class RecordingDialog : public cocos2d::Node {
public:
    // The node follows the usual cocos2d lifetime: new gives it one reference and autorelease
    // hands that to the pool, so whoever receives the dialog must add it to a parent before the
    // pool drains.
    static RecordingDialog* make(const std::string& title, const std::string& message, std::function<void()> action)
    {
        auto* d = new RecordingDialog();
        d->init();
        d->autorelease();
        d->title = title;
        d->message = message;
        d->action = std::move(action);
        return d;
    }
    std::string title;
    std::string message;
    std::function<void()> action;
};

// The hooks are static state shared by all presenters, so SetUp installs lambdas that write into
// this fixture and TearDown removes them; left in place they would hold a dangling this after the
// test. The presenter is never handed a scene, which is why a lobby has to be running before a
// test body starts.
class EnginePorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneRealtimePresenter::hooks() = {};
        auto& hooks = SceneRealtimePresenter::hooks();
        hooks.dialog = [](const std::string& title, const std::string& message, const std::string& actionText,
                          std::function<void()> action) -> cocos2d::Node* {
            // Checked inside the hook, so each dialog the presenter opens is held to this button
            // text without the tests repeating it.
            EXPECT_EQ(actionText, "Xác nhận");
            return RecordingDialog::make(title, message, std::move(action));
        };
        hooks.setDialogMessage = [](cocos2d::Node* dialog, const std::string& message) {
            // The cast holds because the dialog hook above creates RecordingDialog nodes;
            // returning another class there means changing this hook too.
            static_cast<RecordingDialog*>(dialog)->message = message;
        };
        hooks.loginScene = [this](const std::string& title, const std::string& message) {
            loginTitle = title;
            loginMessage = message;
            // login stays null until the presenter asks for the login scene, which lets a test
            // tell a timeout that has not fired from one that has.
            login = cocos2d::Scene::create();
            return login;
        };
        hooks.toast = [this](cocos2d::Scene* scene, const std::string& text) {
            EXPECT_EQ(scene, lobby);
            toasts.push_back(text);
        };
        hooks.overlayAnimation = []() {
            cocos2d::Node* n = cocos2d::Node::create();
            n->setName("reconnect-animation");
            return n;
        };
        lobby = cocos2d::Scene::create();
        harness.runScene(lobby);
        // The director takes up a new scene on its next pass, so the step comes before the check.
        // A fatal failure here also keeps the test body from running without a lobby.
        harness.step();
        ASSERT_EQ(Director::getInstance()->getRunningScene(), lobby);
    }
    void TearDown() override { SceneRealtimePresenter::hooks() = {}; }

    RecordingDialog* notice() const
    {
        // Looked up afresh on each call, so the result is null once the notice is removed and the
        // new node after a replacement.
        return static_cast<RecordingDialog*>(lobby->getChildByName(SceneRealtimePresenter::kMaintenanceName));
    }

    // Declared before presenter, whose clock lambda reads it: members are destroyed in reverse
    // order, so the harness outlives the presenter.
    cocos2d::testing::EngineHarness harness;
    cocos2d::Scene* lobby = nullptr;
    cocos2d::Scene* login = nullptr;
    std::string loginTitle;
    std::string loginMessage;
    std::vector<std::string> toasts;
    SceneRealtimePresenter presenter{[this]() { return harness.now(); }};
};

// One tap each before, during and after the overlay must take the count to 1, 1 and 2. The first
// proves that the listener on the lobby works at all; without it an unchanged count would say
// nothing about swallowing.
TEST_F(EnginePorts, OverlayCoversTheSceneAndSwallowsTouches)
{
    int touchesBelow = 0;
    auto* below = cocos2d::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](cocos2d::Touch*, cocos2d::Event*) {
        ++touchesBelow;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, lobby);
    harness.tap(cocos2d::Vec2(100, 100));
    EXPECT_EQ(touchesBelow, 1);

    presenter.showReconnectOverlay();
    presenter.showReconnectOverlay(); // never twice
    cocos2d::Node* overlay = lobby->getChildByName(GameRealtimeService::kOverlayName);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), SceneRealtimePresenter::kOverlayZOrder);
    EXPECT_EQ(lobby->getChildrenCount(), 1);
    ASSERT_EQ(overlay->getChildrenCount(), 3);
    const cocos2d::Size visible = Director::getInstance()->getVisibleSize();
    const cocos2d::Vec2 centre(visible.width / 2, visible.height / 2);
    auto* dim = dynamic_cast<cocos2d::LayerColor*>(overlay->getChildren().at(0));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getColor(), cocos2d::Color3B(3, 7, 18));
    EXPECT_EQ(dim->getOpacity(), 150);
    EXPECT_EQ(dim->getContentSize().width, visible.width);
    EXPECT_EQ(dim->getContentSize().height, visible.height);
    cocos2d::Node* animation = nullptr;
    cocos2d::Label* caption = nullptr;
    for (cocos2d::Node* child : overlay->getChildren()) {
        // Behind the dim layer the children are told apart by local z-order, not by index. A
        // caption that is not a Label leaves its pointer null and fails the assertion below.
        if (child->getLocalZOrder() == 1)
            animation = child;
        if (child->getLocalZOrder() == 2)
            caption = dynamic_cast<cocos2d::Label*>(child);
    }
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getName(), "reconnect-animation");
    EXPECT_EQ(animation->getPosition(), centre + cocos2d::Vec2(0, 28));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Đang kết nối lại....");
    EXPECT_EQ(caption->getPosition(), centre + cocos2d::Vec2(0, -82));
    harness.step();
    harness.tap(cocos2d::Vec2(100, 100));
    EXPECT_EQ(touchesBelow, 1);

    presenter.hideReconnectOverlay();
    EXPECT_EQ(lobby->getChildByName(GameRealtimeService::kOverlayName), nullptr);
    harness.step();
    harness.tap(cocos2d::Vec2(100, 100));
    EXPECT_EQ(touchesBelow, 2);
}

TEST_F(EnginePorts, MaintenanceDialogCountsDownAndIsReplaced)
{
    // 3725 s is 3600 + 2 * 60 + 5, hence 01:02:05.
    presenter.showMaintenanceNotice(3725, "Bảo trì");
    RecordingDialog* first = notice();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getLocalZOrder(), SceneRealtimePresenter::kMaintenanceZOrder);
    EXPECT_EQ(first->title, "Thông báo");
    EXPECT_EQ(first->message, "Máy chủ sẽ bảo trì sau 01:02:05.\nBảo trì");
    // Steps of 0.05 s end just past the second whole second, which leaves 3723 s on the display;
    // stopping at exactly 2 s could fall on either side of the change through float rounding.
    harness.advance(2.05f, 0.05f);
    EXPECT_EQ(first->message, "Máy chủ sẽ bảo trì sau 01:02:03.\nBảo trì");

    presenter.showMaintenanceNotice(2, "");
    // From here on first is not read, since the replacement takes it off the lobby and it may be
    // freed.
    RecordingDialog* second = notice();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->message, "Máy chủ sẽ bảo trì sau 00:00:02.\n");
    EXPECT_EQ(lobby->getChildrenCount(), 1); // replaced, not stacked
    harness.advance(5.0f, 0.05f);
    EXPECT_EQ(second->message, "Máy chủ sẽ bảo trì sau 00:00:00.\n"); // stops at zero and stays
    ASSERT_EQ(notice(), second);
    // Runs what the dialog's button would run. Afterwards notice() is asked instead of second,
    // which may be gone.
    second->action();
    EXPECT_EQ(notice(), nullptr);

    presenter.showMaintenanceNotice(60, "");
    presenter.removeMaintenanceNotice();
    EXPECT_EQ(notice(), nullptr);
}

TEST_F(EnginePorts, EventsAndToasts)
{
    std::vector<std::string> heard;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* friends = dispatcher->addCustomEventListener("friends-changed",
                                                       [&](cocos2d::EventCustom*) { heard.push_back("friends"); });
    auto* arena =
        dispatcher->addCustomEventListener("arena-changed", [&](cocos2d::EventCustom*) { heard.push_back("arena"); });
    // Custom events reach their listeners during the dispatch itself, so heard can be checked in
    // order without a step.
    presenter.dispatchCustomEvent("friends-changed");
    presenter.dispatchCustomEvent("arena-changed");
    presenter.showToast("Lan đã đồng ý kết bạn.");
    EXPECT_EQ(heard, (std::vector<std::string>{"friends", "arena"}));
    EXPECT_EQ(toasts, std::vector<std::string>{"Lan đã đồng ý kết bạn."});
    // The dispatcher belongs to the director and outlives this test, while the callbacks hold
    // heard by reference, so both listeners must go before it leaves scope.
    dispatcher->removeEventListener(friends);
    dispatcher->removeEventListener(arena);
}

// The whole link on the engine: scheduler ticks, the overlay on the lobby, and after 15 s the
// login scene through a fade.
TEST_F(EnginePorts, LostLinkTimesOutToTheLoginScene)
{
    auto scheduler = std::make_shared<network::EngineRealtimeScheduler>([this]() { return harness.now(); });
    // The service shares ownership of its presenter, so the fixture's plain member cannot serve.
    // Both use the same hooks, and the login scene and its texts still land in the fixture.
    auto scenePresenter = std::make_shared<SceneRealtimePresenter>([this]() { return harness.now(); });
    auto session = std::make_shared<FakeSession>();
    SocketScript script;
    // A constant 0 from the random source takes the jitter out of the back-off, so the timing is
    // the same on each run.
    GameRealtimeService::Environment env{scheduler, scenePresenter, session, script.factory(), []() { return 0u; }};
    GameRealtimeService service(std::move(env));
    service.startSession();
    SocketScript::open(script.last());
    SocketScript::receive(script.last(), R"({"type":"authenticated"})");
    harness.step(); // the posted frame runs on the next pass
    ASSERT_TRUE(service.snapshot().authenticated);

    SocketScript::drop(script.last());
    harness.advance(1.1f, 0.05f);
    EXPECT_NE(lobby->getChildByName(GameRealtimeService::kOverlayName), nullptr);
    // 1.1 + 13.5 = 14.6 s since the drop, still under the 15 s limit, so the lobby must keep
    // running.
    harness.advance(13.5f, 0.05f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), lobby);
    EXPECT_EQ(login, nullptr);
    // Brings the total to 16.1 s. The limit is noticed by a tick that comes once a second, so it
    // can be acted on up to a second late and the margin has to cover that.
    harness.advance(1.5f, 0.05f);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(loginTitle, "Không thể kết nối");
    EXPECT_EQ(loginMessage, GameRealtimeService::kTimeoutMessage);
    EXPECT_EQ(session->clearSessions, 1);
    harness.advance(0.5f, 0.05f); // past the 0.22 s fade
    EXPECT_EQ(Director::getInstance()->getRunningScene(), login);
    // The tick must be gone after a timeout. Engine timers are identified by key and target
    // together, so the scheduler object is passed as the target.
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled(GameRealtimeService::kTickKey, scheduler.get()));
}

} // namespace
} // namespace qarn::test
