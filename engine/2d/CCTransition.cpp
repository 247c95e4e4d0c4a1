/*
 * Plays a switch between two scenes by holding a reference to both and drawing them together until
 * the incoming one takes over. Entering turns the event dispatcher off and starts the incoming
 * scene; the fade then runs a timed sequence on a colour layer that ends in finish. That call
 * resets both scenes and schedules setNewScene, which hands the incoming scene to the director.
 * Leaving turns events back on and completes the exit and enter callbacks. The base class starts
 * no animation and does not call finish itself.
 */
#include "2d/CCTransition.h"

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLayer.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"

namespace cocos2d {

namespace {
// Tag under which onEnter adds the colour layer and onExit finds it again.
const int kSceneFade = 0x7ADEFADE;
} // namespace

TransitionScene* TransitionScene::create(float t, Scene* scene)
{
    auto* ret = new (std::nothrow) TransitionScene();
    return cocos2d::detail::finishCreate(ret, ret && ret->initWithDuration(t, scene));
}

// Fails on a null scene or on the scene that is already running. References taken before a failure
// are given back by the destructor, which copes with members still null.
bool TransitionScene::initWithDuration(float t, Scene* scene)
{
    if (!scene) {
        log("TransitionScene: the incoming scene is null");
        return false;
    }
    if (!Scene::init())
        return false;
    _duration = t;
    _inScene = scene;
    _inScene->retain();
    _outScene = Director::getInstance()->getRunningScene();
    // With nothing running yet, an empty scene stands in, so later steps can use _outScene without
    // a null test.
    if (!_outScene) {
        _outScene = Scene::create();
        _outScene->init();
    }
    _outScene->retain();
    if (_inScene == _outScene) {
        log("TransitionScene: the incoming scene is already running");
        return false;
    }
    // Called from here and not from a constructor, so that a subclass override is reached.
    sceneOrder();
    return true;
}

TransitionScene::~TransitionScene()
{
    CC_SAFE_RELEASE(_inScene);
    CC_SAFE_RELEASE(_outScene);
}

// The scene visited last is painted over the other.
void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    if (_isInSceneOnTop) {
        _outScene->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        _outScene->visit(renderer, transform, flags);
    }
}

// Undoes whatever an animation did to either scene's place, size or angle. The switch is only
// scheduled, because the fade calls this from inside an action that is still running.
void TransitionScene::finish()
{
    _inScene->setVisible(true);
    _inScene->setPosition(0, 0);
    _inScene->setScale(1.0f);
    _inScene->setRotation(0.0f);
    _inScene->setAdditionalTransform(nullptr);

    _outScene->setVisible(false);
    _outScene->setPosition(0, 0);
    _outScene->setScale(1.0f);
    _outScene->setRotation(0.0f);
    _outScene->setAdditionalTransform(nullptr);

    schedule(CC_SCHEDULE_SELECTOR(TransitionScene::setNewScene), 0);
}

void TransitionScene::setNewScene(float)
{
    // A scheduled selector repeats, so it is removed before it can replace the scene again.
    unschedule(CC_SCHEDULE_SELECTOR(TransitionScene::setNewScene));
    Director* director = Director::getInstance();
    // Whether the outgoing scene is cleaned up follows the push/replace that started us.
    _isSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(_inScene);
    // Reverses the hiding done in finish, so a scene that is kept can be shown later.
    _outScene->setVisible(true);
}

void TransitionScene::hideOutShowIn()
{
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    _eventDispatcher->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    _outScene->onExit();
    // The incoming scene entered at the start; it only finishes here.
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_isSendCleanupToScene)
        _outScene->cleanup();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    auto* ret = new (std::nothrow) TransitionFade();
    return cocos2d::detail::finishCreate(ret, ret && ret->initWithDuration(duration, scene, color));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) { return create(duration, scene, Color3B::BLACK); }

bool TransitionFade::initWithDuration(float t, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(t, scene))
        return false;
    // Alpha starts at 0, so the layer is invisible until FadeIn raises it.
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

bool TransitionFade::initWithDuration(float t, Scene* scene) { return initWithDuration(t, scene, Color3B::BLACK); }

// With a duration of 1, the layer takes 0.5 to become opaque, the scenes swap behind it, and it
// takes another 0.5 to clear.
void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    // A window-sized colour layer that fades in over the outgoing scene and out over the incoming one.
    LayerColor* layer = LayerColor::create(_color);
    // The incoming scene is drawn on top by default and would cover the outgoing one during the
    // first half.
    _inScene->setVisible(false);
    addChild(layer, 2, kSceneFade);
    Node* f = getChildByTag(kSceneFade);
    auto* a = Sequence::create(FadeIn::create(_duration / 2), CallFunc::create([this] { hideOutShowIn(); }),
                               FadeOut::create(_duration / 2), CallFunc::create([this] { finish(); }), nullptr);
    f->runAction(a);
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    removeChildByTag(kSceneFade, false);
}

} // namespace cocos2d
