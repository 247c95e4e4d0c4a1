/*
 * Declares the object that drives the game frame by frame and gives access to what a frame needs:
 * scheduler, actions, events, renderer, view and scenes. A frame enters through mainLoop(), while
 * scene changes and teardown are noted in members and carried out at fixed points of the loop.
 * Drawing code shares the matrix stacks kept here, so each push needs its matching pop.
 */
#pragma once
#include <chrono>
#include <stack>
#include <string>
#include <thread>

#include "base/CCModelViewStack.h"
#include "base/CCRef.h"
#include "base/CCVector.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "math/Mat4.h"

namespace cocos2d {

// These types appear here only by pointer, so the header needs no definitions; code that calls
// into them must include their own headers.
class ActionManager;
class EventCustom;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// Model-view and texture have one stack each. Projection has a list of stacks, hence the separate
// calls that take an index.
enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW, MATRIX_STACK_PROJECTION, MATRIX_STACK_TEXTURE };

// Owns the frame loop. One frame: scheduler (actions first, then per-frame updates, then keyed
// timers and functions posted from threads), scene switch if one is pending, visit and draw,
// "director_after_draw", then the per-frame autorelease pool is drained.
class Director : public Ref {
public:
    static const char* EVENT_BEFORE_SET_NEXT_SCENE;
    static const char* EVENT_AFTER_SET_NEXT_SCENE;
    static const char* EVENT_PROJECTION_CHANGED;
    static const char* EVENT_BEFORE_UPDATE;
    static const char* EVENT_AFTER_UPDATE;
    static const char* EVENT_RESET;
    static const char* EVENT_AFTER_VISIT;
    static const char* EVENT_AFTER_DRAW;

    // DEFAULT is the same value as _3D, so a switch cannot have a case for both.
    enum class Projection { _2D, _3D, CUSTOM, DEFAULT = _3D };

    static Director* getInstance();
    static Director* sharedDirector() { return getInstance(); }

    Director();
    ~Director() override;
    bool init();

    // Null until a scene runs. The caller gets a plain pointer with no reference added, so it must
    // retain the scene to keep it beyond a switch.
    Scene* getRunningScene() { return _runningScene; }
    float getAnimationInterval() { return _animationInterval; }
    void setAnimationInterval(float interval);
    bool isDisplayStats() { return _displayStats; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    float getSecondsPerFrame() { return _secondsPerFrame; }
    GLView* getOpenGLView() { return _openGLView; }
    void setOpenGLView(GLView* openGLView);
    TextureCache* getTextureCache() const { return _textureCache; }
    bool isNextDeltaTimeZero() { return _nextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    bool isPaused() { return _paused; }
    unsigned int getTotalFrames() { return _totalFrames; }
    Projection getProjection() { return _projection; }
    void setProjection(Projection projection);
    void setViewport();
    bool isSendCleanupToScene() { return _sendCleanupToScene; }
    Node* getNotificationNode() const { return _notificationNode; }
    void setNotificationNode(Node* node);

    // Returns a reference to the member, which follows later size changes; copy it to keep the old
    // size. The value is in points, while getWinSizeInPixels() answers in pixels.
    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getSafeAreaRect() const;

    Vec2 convertToGL(const Vec2& point);
    Vec2 convertToUI(const Vec2& point);
    float getZEye() const;

    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void popToSceneStackLevel(int level);
    void replaceScene(Scene* scene);

    // Tears the director down at the start of the next loop iteration.
    void end();
    void pause();
    void resume();
    void restart();
    void stopAnimation();
    void startAnimation();
    void drawScene();
    void purgeCachedData();
    void setDefaultValues();
    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    void mainLoop();
    // One frame with the caller's delta time in seconds.
    void mainLoop(float dt);
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setClearColor(const Color4F& clearColor);

    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    Renderer* getRenderer() const { return _renderer; }

    float getDeltaTime() const { return _deltaTime; }
    float getFrameRate() const { return _frameRate; }

    void pushMatrix(MATRIX_STACK_TYPE type);
    // The index picks one of the stacks set up by initProjectionMatrixStack(), so it must be below
    // getProjectionMatrixStackSize(). With a count of 2, the valid indexes are 0 and 1.
    void pushProjectionMatrix(size_t index);
    void popMatrix(MATRIX_STACK_TYPE type);
    // Node::visit's push and load of its model-view in one step, and the matching pop: once per
    // node with children per frame, so kept inline. `mat` (the node's own) must outlive the push.
    void pushModelView(const Mat4& mat) { _modelViewMatrixStack.pushView(mat); }
    // Call it once for each pushModelView(), on early returns too; a missed pop leaves later nodes
    // under the wrong parent transform.
    void popModelView() { _modelViewMatrixStack.pop(); }
    void popProjectionMatrix(size_t index);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadProjectionIdentityMatrix(size_t index);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void loadProjectionMatrix(const Mat4& mat, size_t index);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyProjectionMatrix(const Mat4& mat, size_t index);
    // Gives a reference, not a copy. Copy the matrix if its present value is still needed after
    // the stack changes.
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    const Mat4& getProjectionMatrix(size_t index) const;
    // Changes whenever a projection may have changed, so the renderer can tell that the one it
    // batches under still holds without comparing matrices per command.
    uint64_t getProjectionVersion() const { return _projectionVersion; }
    void resetMatrixStack();
    void initProjectionMatrixStack(size_t stackCount);
    size_t getProjectionMatrixStackSize();

    // Compare with std::this_thread::get_id() to learn whether the caller is on the game thread.
    const std::thread::id& getCocos2dThreadId() const { return _cocos2d_thread_id; }
    bool isValid() const { return !_invalid; }

protected:
    // Lets the view reach protected members such as updateWinSizeFromView().
    friend class GLView;

    void reset();
    void purgeDirector();
    void restartDirector();
    void setNextScene();
    void calculateDeltaTime();
    void initMatrixStack();
    void initTextureCache();
    void destroyTextureCache();
    // Engine caches that reset() empties; GL-side caches live in CCDirectorCaches.cpp.
    void purgeCachesOnReset();
    void updateWinSizeFromView(GLView* view);

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    EventCustom* _eventProjectionChanged = nullptr;
    EventCustom* _eventAfterDraw = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventBeforeUpdate = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;
    EventCustom* _eventResetDirector = nullptr;
    EventCustom* _beforeSetNextScene = nullptr;
    EventCustom* _afterSetNextScene = nullptr;

    float _deltaTime = 0.0f;
    bool _deltaTimePassedByCaller = false;
    GLView* _openGLView = nullptr;
    TextureCache* _textureCache = nullptr;
    // In seconds: 1/60 is about 16.7 ms per frame.
    float _animationInterval = 1.0f / 60;
    float _oldAnimationInterval = 1.0f / 60;
    bool _displayStats = false;
    float _accumDt = 0.0f;
    float _frameRate = 0.0f;
    bool _paused = false;
    unsigned int _totalFrames = 0;
    float _secondsPerFrame = 0.0f;

    Scene* _runningScene = nullptr;
    // The switch happens after the scheduler step and before drawing, so an update that replaces
    // the scene can finish while the old one is still running.
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    // cocos2d's Vector retains its elements, so a scene on the stack stays alive. The two scene
    // pointers above are plain and hold no reference by themselves.
    Vector<Scene*> _scenesStack;

    // A steady clock never runs backwards, so a change to the system time cannot produce a
    // negative frame time.
    std::chrono::steady_clock::time_point _lastUpdate;
    // Requests wait here for the next loop iteration, so the scheduler and scenes that the current
    // frame is still using are not torn down under it.
    bool _purgeDirectorInNextLoop = false;
    bool _restartDirectorInNextLoop = false;
    // Starts true, so isValid() answers false until setup clears it.
    bool _invalid = true;
    bool _nextDeltaTimeZero = false;
    Projection _projection = Projection::DEFAULT;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    Node* _notificationNode = nullptr;
    Renderer* _renderer = nullptr;
    Color4F _clearColor{0, 0, 0, 1};

    ModelViewStack _modelViewMatrixStack;
    // Calling top() or pop() on an empty std::stack is undefined, so each stack needs a base
    // matrix and must not be popped more often than it was pushed.
    std::vector<std::stack<Mat4>> _projectionMatrixStackList;
    // Any code that alters a projection must change this too, or the renderer goes on batching as
    // if the old matrix still held.
    uint64_t _projectionVersion = 0;
    std::stack<Mat4> _textureMatrixStack;

    // A default-made id equals that of no running thread, so checks against it fail on every
    // thread until it is set.
    std::thread::id _cocos2d_thread_id;
    bool _isStatusLabelUpdated = true;
};

} // namespace cocos2d
