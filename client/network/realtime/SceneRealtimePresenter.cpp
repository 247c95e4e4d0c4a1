/*
 * Draws the realtime link's state onto whatever scene the director is running: a touch-blocking
 * overlay, a maintenance dialog with a countdown, toasts, and the fade to a login scene. The
 * presenter stores no scene or node pointers; it looks the running scene up when needed and finds
 * the overlay and the dialog again by name. Widgets come from one shared set of hooks, and an
 * empty hook drops or replaces that piece. The countdown timer lives on the dialog itself, so
 * removing the dialog also ends the timer.
 */
#include "network/realtime/SceneRealtimePresenter.h"

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "2d/CCTransition.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "localization/LocalizedText.h"
#include "network/realtime/GameRealtimeService.h"
#include "network/realtime/MaintenanceCountdown.h"
#include "network/realtime/RealtimeBackoff.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace qarn::network {
namespace {

cocos2d::Scene* runningScene()
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

// The visible rectangle and the part of it inside the safe area (the whole of it when the two
// do not overlap).
void viewport(cocos2d::Rect* visible, cocos2d::Rect* safe)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    *visible = cocos2d::Rect(director->getVisibleOrigin().x, director->getVisibleOrigin().y,
                             director->getVisibleSize().width, director->getVisibleSize().height);
    const cocos2d::Rect area = director->getSafeAreaRect();
    const float left = std::max(visible->getMinX(), area.getMinX());
    const float right = std::min(visible->getMaxX(), area.getMaxX());
    const float bottom = std::max(visible->getMinY(), area.getMinY());
    const float top = std::min(visible->getMaxY(), area.getMaxY());
    // For example, a visible x range of 0 to 960 and a safe one of 40 to 920 give left 40 and
    // width 880. Rectangles that merely touch share no area and take the fallback too.
    if (right > left && top > bottom)
        *safe = cocos2d::Rect(left, bottom, right - left, top - bottom);
    else
        *safe = *visible;
}

} // namespace

SceneRealtimePresenter::Hooks& SceneRealtimePresenter::hooks()
{
    // Built on the first call and shared by all presenters, so hooks set through this function
    // serve each of them.
    static Hooks s_hooks;
    return s_hooks;
}

SceneRealtimePresenter::SceneRealtimePresenter(std::function<double()> clock)
    : _clock(std::move(clock))
{
}

double SceneRealtimePresenter::now() const { return _clock ? _clock() : monotonicSeconds(); }

void SceneRealtimePresenter::showReconnectOverlay()
{
    cocos2d::Scene* scene = runningScene();
    // A repeated call finds the named node and leaves it in place, so overlays do not stack up on
    // one scene.
    if (scene == nullptr || scene->getChildByName(GameRealtimeService::kOverlayName) != nullptr)
        return;
    cocos2d::Rect visible;
    cocos2d::Rect safe;
    viewport(&visible, &safe);
    cocos2d::Node* overlay = cocos2d::Node::create();
    if (overlay == nullptr)
        return;
    auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(3, 7, 18, 150), visible.size.width, visible.size.height);
    if (dim != nullptr) {
        dim->setPosition(visible.origin);
        // Nothing under the overlay may be touched while the link is down.
        auto* swallow = cocos2d::EventListenerTouchOneByOne::create();
        swallow->setSwallowTouches(true);
        // Returning true claims the touch, which swallowing depends on: a listener that declines a
        // touch lets it pass on to the nodes below.
        swallow->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
        // Tied to the dim layer, the listener takes its priority from the draw order and goes away
        // with that layer, so hiding the overlay gives touches back without further work.
        dim->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, dim);
        overlay->addChild(dim);
    }
    // The dim layer covers the whole visible area, but the animation and the caption are centred
    // on the safe part of it.
    const cocos2d::Vec2 centre(safe.getMidX(), safe.getMidY());
    if (hooks().overlayAnimation) {
        if (cocos2d::Node* animation = hooks().overlayAnimation()) {
            animation->setPosition(centre + cocos2d::Vec2(0.0f, 28.0f));
            overlay->addChild(animation, 1);
        }
    }
    cocos2d::Label* caption = hooks().gameLabel ? hooks().gameLabel(kReconnectText, 25.0f)
                                                : cocos2d::Label::createWithSystemFont(kReconnectText, "Arial", 25.0f);
    if (caption != nullptr) {
        caption->setTextColor(cocos2d::Color4B::WHITE);
        caption->enableOutline(cocos2d::Color4B(20, 25, 48, 245), 2);
        caption->setPosition(centre + cocos2d::Vec2(0.0f, -82.0f));
        overlay->addChild(caption, 2);
    }
    scene->addChild(overlay, kOverlayZOrder, GameRealtimeService::kOverlayName);
}

void SceneRealtimePresenter::hideReconnectOverlay()
{
    if (cocos2d::Scene* scene = runningScene())
        scene->removeChildByName(GameRealtimeService::kOverlayName);
}

void SceneRealtimePresenter::openLoginScene(const std::string& title, const std::string& message)
{
    if (!hooks().loginScene)
        return;
    cocos2d::Scene* login = hooks().loginScene(title, message);
    if (login == nullptr)
        return;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    // If the transition cannot be made, the login scene still opens, only without the fade.
    if (cocos2d::Scene* fade = cocos2d::TransitionFade::create(kLoginFadeSeconds, login))
        director->replaceScene(fade);
    else
        director->replaceScene(login);
}

void SceneRealtimePresenter::showToast(const std::string& text)
{
    cocos2d::Scene* scene = runningScene();
    if (scene != nullptr && hooks().toast)
        hooks().toast(scene, text);
}

void SceneRealtimePresenter::showMaintenanceNotice(int32_t seconds, const std::string& message)
{
    cocos2d::Scene* scene = runningScene();
    if (scene == nullptr)
        return;
    // Removed before the hook is checked, so a new notice replaces the old one together with its
    // timer, and the old one goes even when no dialog can be made.
    scene->removeChildByName(kMaintenanceName);
    if (!hooks().dialog)
        return;
    // A negative duration counts as zero, so -5 starts the countdown at 0.
    const int64_t total = std::max<int32_t>(0, seconds);
    // The action removes the notice from the scene that holds the dialog; holding the scene itself
    // here would keep it alive through its own child.
    auto shown = std::make_shared<cocos2d::Node*>(nullptr);
    // The button callback has to exist before the dialog does, so it captures a shared cell that
    // is filled in once the hook has returned.
    cocos2d::Node* dialog = hooks().dialog(localization::localVi[localization::vi::kNoticeTitle],
                                           realtime::maintenanceCountdownText(total, message), "Xác nhận", [shown]() {
                                               if (*shown != nullptr && (*shown)->getParent() != nullptr)
                                                   (*shown)->getParent()->removeChildByName(kMaintenanceName);
                                           });
    if (dialog == nullptr)
        return;
    *shown = dialog;
    dialog->setName(kMaintenanceName);
    scene->addChild(dialog, kMaintenanceZOrder);
    // Scheduled after adding, so that the dialog is running and the timer starts unpaused.
    const double start = now();
    // Copied so that the timer does not refer to this presenter, which may be destroyed while the
    // dialog is still up.
    std::function<double()> clock = _clock;
    dialog->schedule(
        [dialog, total, message, start, clock](float) {
            // The time left is worked out from the clock at each tick, not by taking one off per
            // tick, so late ticks add no drift. With a total of 60, a tick 10 seconds after the
            // start passes 60, start and start + 10.
            const double current = clock ? clock() : monotonicSeconds();
            const int64_t remaining = realtime::maintenanceRemaining(total, start, current);
            // Without this hook the dialog keeps the text it was created with.
            if (hooks().setDialogMessage)
                hooks().setDialogMessage(dialog, realtime::maintenanceCountdownText(remaining, message));
        },
        1.0f, kCountdownKey);
}

void SceneRealtimePresenter::removeMaintenanceNotice()
{
    if (cocos2d::Scene* scene = runningScene())
        scene->removeChildByName(kMaintenanceName);
}

void SceneRealtimePresenter::dispatchCustomEvent(const std::string& name)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    if (director != nullptr && director->getEventDispatcher() != nullptr)
        director->getEventDispatcher()->dispatchCustomEvent(name);
}

} // namespace qarn::network
