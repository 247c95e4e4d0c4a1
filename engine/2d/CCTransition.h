#pragma once
#include "2d/CCScene.h"
#include "base/ccTypes.h"

namespace cocos2d {

// Plays between the running scene and a new one. While it runs it is the director's running
// scene and the event dispatcher is off. Order: outgoing onExitTransitionDidStart and incoming
// onEnter at the start; at the end outgoing onExit (and cleanup on a replace) and incoming
// onEnterTransitionDidFinish.
class TransitionScene : public Scene {
public:
    enum class Orientation { LEFT_OVER = 0, RIGHT_OVER = 1, UP_OVER = 0, DOWN_OVER = 1 };

    static TransitionScene* create(float t, Scene* scene);

    // Called when the transition's animation is over; the switch happens on the next frame.
    void finish();
    void hideOutShowIn();
    Scene* getInScene() const { return _inScene; }
    float getDuration() const { return _duration; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    TransitionScene() = default;
    ~TransitionScene() override;
    bool initWithDuration(float t, Scene* scene);

protected:
    virtual void sceneOrder() { _isInSceneOnTop = true; }
    void setNewScene(float dt);

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    bool _isInSceneOnTop = true;
    bool _isSendCleanupToScene = false;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(TransitionScene);
};

// Fades the outgoing scene to a colour, then the incoming scene in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    static TransitionFade* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;

    TransitionFade() = default;
    ~TransitionFade() override = default;
    bool initWithDuration(float t, Scene* scene, const Color3B& color);
    bool initWithDuration(float t, Scene* scene);

protected:
    Color4B _color;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(TransitionFade);
};

} // namespace cocos2d
