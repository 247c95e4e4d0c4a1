// The director drives the scene graph, the renderer and the view, so it is built with the scene graph;
// its header stays in base/, where every layer reaches it.
#include "base/CCDirector.h"

#include <algorithm>

#include "2d/CCActionManager.h"
#include "2d/CCScene.h"
#include "2d/CCTransition.h"
#include "2d/CCFontAtlas.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCConsole.h"
#include "base/CCEventCustom.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "platform/CCApplication.h"
#include "platform/CCGLView.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

const char* Director::EVENT_BEFORE_SET_NEXT_SCENE = "director_before_set_next_scene";
const char* Director::EVENT_AFTER_SET_NEXT_SCENE = "director_after_set_next_scene";
const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_BEFORE_UPDATE = "director_before_update";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* Director::EVENT_RESET = "director_reset";

namespace {
Director* s_SharedDirector = nullptr;
}

// Created on first use. The pointer is set before init runs, so code reached from init that asks
// for the director gets this object and does not build a second one. The destructor clears the
// pointer, so a later call starts afresh.
Director* Director::getInstance()
{
    if (!s_SharedDirector) {
        s_SharedDirector = new (std::nothrow) Director();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

Director::Director() = default;

bool Director::init()
{
    setDefaultValues();
    _scenesStack.reserve(15);
    _lastUpdate = std::chrono::steady_clock::now();
    _cocos2d_thread_id = std::this_thread::get_id();

    _scheduler = new (std::nothrow) Scheduler();
    _actionManager = new (std::nothrow) ActionManager();
    // The action manager is stepped through this registration. reset unschedules everything, so
    // restartDirector has to repeat it.
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    _eventDispatcher = new (std::nothrow) EventDispatcher();

    // The events are built once and reused for each dispatch. They carry the director as user data
    // and belong to it until the destructor deletes them.
    auto makeEvent = [this](const char* name) {
        auto* ev = new (std::nothrow) EventCustom(name);
        ev->setUserData(this);
        return ev;
    };
    _eventAfterDraw = makeEvent(EVENT_AFTER_DRAW);
    _eventAfterVisit = makeEvent(EVENT_AFTER_VISIT);
    _eventBeforeUpdate = makeEvent(EVENT_BEFORE_UPDATE);
    _eventAfterUpdate = makeEvent(EVENT_AFTER_UPDATE);
    _eventProjectionChanged = makeEvent(EVENT_PROJECTION_CHANGED);
    _eventResetDirector = makeEvent(EVENT_RESET);
    _beforeSetNextScene = makeEvent(EVENT_BEFORE_SET_NEXT_SCENE);
    _afterSetNextScene = makeEvent(EVENT_AFTER_SET_NEXT_SCENE);

    _renderer = new (std::nothrow) Renderer();
    initMatrixStack();
    initTextureCache();
    return true;
}

Director::~Director()
{
    CC_SAFE_RELEASE(_scheduler);
    CC_SAFE_RELEASE(_actionManager);
    for (EventCustom* ev : {_eventAfterDraw, _eventAfterVisit, _eventBeforeUpdate, _eventAfterUpdate,
                            _eventProjectionChanged, _eventResetDirector, _beforeSetNextScene, _afterSetNextScene})
        delete ev;
    delete _renderer;
    CC_SAFE_RELEASE(_eventDispatcher);
    if (s_SharedDirector == this)
        s_SharedDirector = nullptr;
}

void Director::setDefaultValues()
{
    _animationInterval = 1.0f / 60;
    _oldAnimationInterval = _animationInterval;
    _displayStats = false;
    _projection = Projection::DEFAULT;
}

void Director::setGLDefaultValues()
{
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(_projection);
}

void Director::setAlphaBlending(bool) { }

void Director::setDepthTest(bool on) { _renderer->setDepthTest(on); }

void Director::setClearColor(const Color4F& clearColor)
{
    _clearColor = clearColor;
    _renderer->setClearColor(clearColor);
}

// ---- frame loop

void Director::calculateDeltaTime()
{
    const auto now = std::chrono::steady_clock::now();
    // A requested zero wins over a step given by the caller, and both last one frame: after
    // startAnimation, mainLoop(0.02) first draws with 0, the next mainLoop(0.02) uses 0.02, and a
    // plain mainLoop() then goes by the clock.
    if (_nextDeltaTimeZero) {
        _deltaTime = 0;
        _nextDeltaTimeZero = false;
    } else if (!_deltaTimePassedByCaller) {
        _deltaTime = std::chrono::duration<float>(now - _lastUpdate).count();
        _deltaTime = std::max(0.0f, _deltaTime);
    }
    _deltaTimePassedByCaller = false;
    _lastUpdate = now;
}

void Director::drawScene()
{
    calculateDeltaTime();
    if (_openGLView)
        _openGLView->pollEvents();

    // Pausing stops the scheduler, and with it the actions, but the rest of the frame still draws.
    if (!_paused) {
        _eventDispatcher->dispatchEvent(_eventBeforeUpdate);
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchEvent(_eventAfterUpdate);
    }

    _renderer->clear();
    // Scenes are swapped here, after the update and before the visit, so a scene requested in an
    // update callback is drawn in the same frame and the old one is not torn down while it is
    // being stepped.
    if (_nextScene)
        setNextScene();

    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (_runningScene) {
        _renderer->clearDrawStats();
        if (_openGLView)
            _openGLView->renderScene(_runningScene, _renderer);
        else
            _runningScene->render(_renderer, Mat4::IDENTITY, nullptr);
        _eventDispatcher->dispatchEvent(_eventAfterVisit);
    }
    if (_notificationNode)
        _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);

    _renderer->render();
    _eventDispatcher->dispatchEvent(_eventAfterDraw);
    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    _totalFrames++;
    if (_openGLView)
        _openGLView->swapBuffers();

    // A zero step keeps the last figures and avoids dividing by zero. The rate comes from one
    // frame, not an average: 0.02 s gives 50.
    if (_deltaTime > 0) {
        _accumDt += _deltaTime;
        _secondsPerFrame = _deltaTime;
        _frameRate = 1.0f / _deltaTime;
    }
}

// One call does one thing: purge, restart or draw a frame. The two requests are served even when
// _invalid is set, so a stopped director can still be ended.
void Director::mainLoop()
{
    if (_purgeDirectorInNextLoop) {
        // Cleared first, because purgeDirector ends in release() and may destroy this object.
        _purgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (_restartDirectorInNextLoop) {
        _restartDirectorInNextLoop = false;
        restartDirector();
    } else if (!_invalid) {
        drawScene();
        // Objects autoreleased during the frame live until here; one that must last longer has to
        // be retained.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

void Director::mainLoop(float dt)
{
    _deltaTime = dt;
    _deltaTimePassedByCaller = true;
    mainLoop();
}

// ---- views and sizes

void Director::setOpenGLView(GLView* openGLView)
{
    if (!openGLView || _openGLView == openGLView)
        return;
    openGLView->retain();
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = openGLView;
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    // The size must be settled before setGLDefaultValues, whose setProjection returns early on a
    // zero size. Without a design resolution the frame size stands in.
    if (_winSizeInPoints.width <= 0 || _winSizeInPoints.height <= 0)
        _winSizeInPoints = _openGLView->getFrameSize();
    _isStatusLabelUpdated = true;
    _renderer->initGLView();
    setGLDefaultValues();
    _eventDispatcher->setEnabled(true);
}

void Director::updateWinSizeFromView(GLView* view)
{
    _winSizeInPoints = view->getDesignResolutionSize();
    _isStatusLabelUpdated = true;
    setProjection(_projection);
}

Size Director::getWinSizeInPixels() const
{
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const { return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO; }
Vec2 Director::getVisibleOrigin() const { return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO; }
Rect Director::getSafeAreaRect() const { return _openGLView ? _openGLView->getSafeAreaRect() : Rect::ZERO; }

// UI coordinates count y from the top and GL from the bottom, so only y flips: with a height of
// 640, y 100 becomes 540. The same formula takes it back.
Vec2 Director::convertToGL(const Vec2& uiPoint) { return Vec2(uiPoint.x, _winSizeInPoints.height - uiPoint.y); }
Vec2 Director::convertToUI(const Vec2& glPoint) { return Vec2(glPoint.x, _winSizeInPoints.height - glPoint.y); }

// The eye distance at which the 60 degree field of view used in setProjection just spans the
// window height at z = 0: height / (2 * tan 30 degrees). For 640 that is about 554.
float Director::getZEye() const { return _winSizeInPoints.height / 1.154700538379252f; }

void Director::setContentScaleFactor(float scaleFactor)
{
    if (scaleFactor != _contentScaleFactor && scaleFactor > 0) {
        _contentScaleFactor = scaleFactor;
        setProjection(_projection);
    }
}

void Director::setViewport()
{
    if (_openGLView)
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
}

void Director::setProjection(Projection projection)
{
    const Size size = _winSizeInPoints;
    // Until the window has a size nothing changes: the new mode is not recorded and no event is
    // sent.
    if (size.width == 0 || size.height == 0)
        return;
    setViewport();
    switch (projection) {
    case Projection::_2D: {
        Mat4 ortho;
        Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &ortho);
        loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::_3D: {
        // The far plane lies half a window height behind z = 0: at height 640, 554 + 320 = 874
        // from the eye. What lies further back is cut off, as is what comes nearer than 10.
        const float zeye = getZEye();
        Mat4 perspective, view;
        Mat4::createPerspective(60, size.width / size.height, 10, zeye + size.height / 2, &perspective);
        const Vec3 eye(size.width / 2, size.height / 2, zeye), center(size.width / 2, size.height / 2, 0.0f),
            up(0.0f, 1.0f, 0.0f);
        Mat4::createLookAt(eye, center, up, &view);
        // The camera goes into the projection matrix, so the modelview stack can start at identity
        // and points at z = 0 land where they do in 2D.
        loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * view);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    // Other modes load no matrices but are still recorded and announced, so a listener for the
    // projection event can load its own.
    default: break;
    }
    _projection = projection;
    _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

void Director::setNotificationNode(Node* node)
{
    // This node is visited outside the running scene, so the director makes its lifecycle calls
    // itself. Setting the same node again takes it through exit, cleanup and enter.
    if (_notificationNode) {
        _notificationNode->onExitTransitionDidStart();
        _notificationNode->onExit();
        _notificationNode->cleanup();
    }
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(_notificationNode);
    _notificationNode = node;
    if (node) {
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
}

void Director::setScheduler(Scheduler* scheduler)
{
    // Null is refused because drawScene uses the scheduler without a check.
    if (_scheduler != scheduler && scheduler) {
        scheduler->retain();
        CC_SAFE_RELEASE(_scheduler);
        _scheduler = scheduler;
    }
}

void Director::setActionManager(ActionManager* actionManager)
{
    if (_actionManager != actionManager && actionManager) {
        actionManager->retain();
        CC_SAFE_RELEASE(_actionManager);
        _actionManager = actionManager;
    }
}

void Director::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (_eventDispatcher != dispatcher && dispatcher) {
        dispatcher->retain();
        CC_SAFE_RELEASE(_eventDispatcher);
        _eventDispatcher = dispatcher;
    }
}

// ---- scenes

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        log("Director::runWithScene: the scene is null");
        return;
    }
    if (_runningScene) {
        log("Director::runWithScene: a scene is already running; use replaceScene or pushScene");
        return;
    }
    // This only queues the scene, which enters at the next drawScene; startAnimation clears
    // _invalid so that mainLoop gets there.
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        log("Director::pushScene: the scene is null");
        return;
    }
    // The scene being covered stays on the stack and can come back, so setNextScene must not clean
    // up its actions and timers.
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    // _nextScene holds no reference of its own; the stack keeps the scene alive until setNextScene
    // retains it.
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        log("Director::replaceScene: the scene is null");
        return;
    }
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene)
        return;
    // The pending scene has to be shut down before the stack's replace below, which may drop the
    // last reference to it.
    if (_nextScene) {
        // A scene already waiting to come in is dropped.
        if (_nextScene->isRunning())
            _nextScene->onExit();
        _nextScene->cleanup();
        _nextScene = nullptr;
    }
    // The new scene takes the top slot, so the depth stays the same: [A, B] becomes [A, C].
    const ssize_t index = _scenesStack.size() - 1;
    _sendCleanupToScene = true;
    if (index >= 0)
        _scenesStack.replace(index, scene);
    else
        _scenesStack.pushBack(scene);
    _nextScene = scene;
}

void Director::popScene()
{
    if (_scenesStack.empty())
        return;
    // The running scene outlives this pop, because setNextScene took a reference of its own.
    _scenesStack.popBack();
    const ssize_t c = _scenesStack.size();
    if (c == 0) {
        end();
    } else {
        _sendCleanupToScene = true;
        _nextScene = _scenesStack.at(c - 1);
    }
}

void Director::popToRootScene() { popToSceneStackLevel(1); }

// With four scenes and level 2, the running top scene is only popped, the third is cleaned up and
// popped here, and the second becomes the next scene. Level 0 ends the director; negative levels
// and those not below the current depth do nothing.
void Director::popToSceneStackLevel(int level)
{
    ssize_t c = _scenesStack.size();
    if (level == 0) {
        end();
        return;
    }
    if (level < 0 || level >= c)
        return;
    Scene* firstOnStackScene = _scenesStack.back();
    // The running scene gets its exit and cleanup from setNextScene, so handling it in the loop as
    // well would run them twice.
    if (firstOnStackScene == _runningScene) {
        _scenesStack.popBack();
        --c;
    }
    while (c > level) {
        Scene* current = _scenesStack.back();
        if (current->isRunning())
            current->onExit();
        current->cleanup();
        _scenesStack.popBack();
        --c;
    }
    _nextScene = _scenesStack.back();
    _sendCleanupToScene = true;
}

void Director::setNextScene()
{
    _eventDispatcher->dispatchEvent(_beforeSetNextScene);

    const bool runningIsTransition = dynamic_cast<TransitionScene*>(_runningScene) != nullptr;
    const bool newIsTransition = dynamic_cast<TransitionScene*>(_nextScene) != nullptr;

    // A transition takes over the outgoing scene's exit itself.
    if (!newIsTransition) {
        if (_runningScene) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        if (_sendCleanupToScene && _runningScene)
            _runningScene->cleanup();
    }
    // The director's own reference moves from the old scene to the new one. It is separate from
    // the stack's, which is why a popped scene is still there for the exit calls above.
    if (_runningScene)
        _runningScene->release();
    _runningScene = _nextScene;
    _nextScene->retain();
    _nextScene = nullptr;

    // After a transition the incoming scene has already entered.
    if (!runningIsTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
    _eventDispatcher->dispatchEvent(_afterSetNextScene);
}

// ---- run state

void Director::setAnimationInterval(float interval)
{
    _animationInterval = interval;
    // A stopped director only stores the interval; startAnimation hands it to the application
    // later.
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void Director::startAnimation()
{
    // The clock restarts and the next step is forced to zero, so time spent stopped does not reach
    // the scheduler as one large jump.
    _lastUpdate = std::chrono::steady_clock::now();
    _invalid = false;
    _cocos2d_thread_id = std::this_thread::get_id();
    if (Application* app = Application::getInstance())
        app->setAnimationInterval(_animationInterval);
    setNextDeltaTimeZero(true);
}

void Director::stopAnimation() { _invalid = true; }

void Director::pause()
{
    // A second pause would otherwise save the slowed interval: 1/60 is kept on the first call, 1/4
    // applies while paused, and resume brings back 1/60.
    if (_paused)
        return;
    _oldAnimationInterval = _animationInterval;
    setAnimationInterval(1 / 4.0f);
    _paused = true;
}

void Director::resume()
{
    if (!_paused)
        return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0;
    setNextDeltaTimeZero(true);
}

// Only sets a flag: the caller may be scene code in the middle of a frame, so the teardown waits
// for the next mainLoop.
void Director::end() { _purgeDirectorInNextLoop = true; }

void Director::restart() { _restartDirectorInNextLoop = true; }

void Director::reset()
{
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    // Not released, since this pointer owns nothing; clearing the stack below lets go of the
    // scene.
    _nextScene = nullptr;

    // Sent while the listeners are still registered; they are removed further down.
    _eventDispatcher->dispatchEvent(_eventResetDirector);
    _scheduler->unscheduleAll();
    // Running actions retain their targets, and nodes retain the action manager: a node that was
    // never cleaned up (a transition's fade layer, the scene coming in when a transition is cut
    // short) would keep that pair alive for ever.
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();

    if (_notificationNode) {
        _notificationNode->onExit();
        _notificationNode->cleanup();
        _notificationNode->release();
        _notificationNode = nullptr;
    }
    _scenesStack.clear();
    stopAnimation();
    // What the last frame autoreleased (a scene built in it, with its labels) would still hold the
    // atlases and textures, and the purge drops only those nobody holds.
    PoolManager::getInstance()->getCurrentPool()->clear();
    purgeCachesOnReset();
    destroyTextureCache();
    resetMatrixStack();
}

void Director::purgeDirector()
{
    reset();
    // Game-thread work posted after the last frame never runs now; what it holds (sockets'
    // shared state, retained schedulers) is let go here rather than kept by the queue itself.
    _scheduler->removeAllFunctionsToBePerformedInCocosThread();
    // What that work held (a scene waiting for a reply, with its labels) has gone only now.
    PoolManager::getInstance()->getCurrentPool()->clear();
    FontAtlasCache::purgeCachedData();
    if (_openGLView) {
        _openGLView->end();
        _openGLView->release();
        _openGLView = nullptr;
    }
    // Gives up the reference from creation; if it was the last, the destructor clears the shared
    // pointer. No member may be touched after this line.
    release();
}

void Director::restartDirector()
{
    // reset leaves no texture cache, no scheduled action manager and a stopped loop, so each is
    // put back below. No scene is restored: drawScene copes with none until runWithScene is
    // called.
    reset();
    initTextureCache();
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    _eventDispatcher->setEnabled(true);
    PoolManager::getInstance()->getCurrentPool()->clear();
    startAnimation();
}

// ---- matrix stacks

void Director::initMatrixStack()
{
    _modelViewMatrixStack.reset();
    _projectionMatrixStackList.clear();
    // The version rises whenever a projection matrix may have changed, so code that caches
    // something derived from one can compare numbers instead of matrices.
    ++_projectionVersion;
    _textureMatrixStack = std::stack<Mat4>();
    // Each stack starts with one identity matrix, because top() on an empty std::stack is
    // undefined.
    _projectionMatrixStackList.emplace_back();
    _projectionMatrixStackList[0].push(Mat4::IDENTITY);
    _textureMatrixStack.push(Mat4::IDENTITY);
}

void Director::resetMatrixStack() { initMatrixStack(); }

// Replaces the existing stacks with stackCount new ones. At least one is needed, as getMatrix and
// pushMatrix use index 0.
void Director::initProjectionMatrixStack(size_t stackCount)
{
    ++_projectionVersion;
    _projectionMatrixStackList.clear();
    for (size_t i = 0; i < stackCount; ++i) {
        _projectionMatrixStackList.emplace_back();
        _projectionMatrixStackList.back().push(Mat4::IDENTITY);
    }
}

size_t Director::getProjectionMatrixStackSize() { return _projectionMatrixStackList.size(); }

void Director::pushMatrix(MATRIX_STACK_TYPE type)
{
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: _modelViewMatrixStack.pushCopy(); break;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: pushProjectionMatrix(0); break;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: _textureMatrixStack.push(_textureMatrixStack.top()); break;
    }
}

// The copy leaves the top matrix as it was, so the version is not raised. The index must be below
// getProjectionMatrixStackSize(); it is not checked here.
void Director::pushProjectionMatrix(size_t index)
{
    _projectionMatrixStackList[index].push(_projectionMatrixStackList[index].top());
}

void Director::popMatrix(MATRIX_STACK_TYPE type)
{
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: _modelViewMatrixStack.pop(); break;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: popProjectionMatrix(0); break;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        // The bottom matrix stays, so an unmatched pop is ignored and top() remains valid.
        if (_textureMatrixStack.size() > 1)
            _textureMatrixStack.pop();
        break;
    }
}

void Director::popProjectionMatrix(size_t index)
{
    if (_projectionMatrixStackList[index].size() > 1) {
        _projectionMatrixStackList[index].pop();
        ++_projectionVersion;
    }
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) { loadMatrix(type, Mat4::IDENTITY); }

void Director::loadProjectionIdentityMatrix(size_t index) { loadProjectionMatrix(Mat4::IDENTITY, index); }

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat)
{
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: _modelViewMatrixStack.load(mat); break;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        // Without an index every projection stack is written: with two stacks, both tops become
        // mat. loadProjectionMatrix changes just one.
        for (auto& stack : _projectionMatrixStackList)
            stack.top() = mat;
        ++_projectionVersion;
        break;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: _textureMatrixStack.top() = mat; break;
    }
}

void Director::loadProjectionMatrix(const Mat4& mat, size_t index)
{
    _projectionMatrixStackList[index].top() = mat;
    ++_projectionVersion;
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat)
{
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: _modelViewMatrixStack.multiply(mat); break;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        // mat goes on the right, so it is applied to a vertex before what is already on the stack.
        for (auto& stack : _projectionMatrixStackList)
            stack.top() = stack.top() * mat;
        ++_projectionVersion;
        break;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: _textureMatrixStack.top() = _textureMatrixStack.top() * mat; break;
    }
}

void Director::multiplyProjectionMatrix(const Mat4& mat, size_t index)
{
    _projectionMatrixStackList[index].top() = _projectionMatrixStackList[index].top() * mat;
    ++_projectionVersion;
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const
{
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: return _projectionMatrixStackList[0].top();
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: return _textureMatrixStack.top();
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
    default: return _modelViewMatrixStack.top();
    }
}

// The reference points at the live top, so a later load shows through it and a pop ends its life;
// copy the matrix to keep it.
const Mat4& Director::getProjectionMatrix(size_t index) const { return _projectionMatrixStackList[index].top(); }

} // namespace cocos2d
