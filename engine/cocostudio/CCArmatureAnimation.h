#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "cocostudio/CCDatas.h"
#include "cocostudio/CCProcessBase.h"
#include "cocostudio/CCTween.h"

namespace cocostudio {

class Armature;
class Bone;

enum MovementEventType { START, COMPLETE, LOOP_COMPLETE };

// Plays the movements of an armature's animation data. Movement and frame events are
// queued while the pose is updated and delivered once the whole pose is applied.
class ArmatureAnimation : public ProcessBase {
public:
    using MovementEventCallFunc = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameEventCallFunc = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);
    ~ArmatureAnimation() override;

    bool init(Armature* armature);

    // durationTo -1: the movement's own blend time; loop -1: the movement's own setting.
    using ProcessBase::play; // the tween-level form stays callable, as in cocos2d-x
    virtual void play(const std::string& animationName, int durationTo = -1, int loop = -1);
    virtual void playWithIndex(int animationIndex, int durationTo = -1, int loop = -1);
    // Jumps to a frame of the current movement and applies that pose at once.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return _speedScale; }

    ssize_t getMovementCount() const;
    std::string getCurrentMovementID() const { return _movementID; }
    MovementData* getCurrentMovementData() const { return _movementData; }

    void setAnimationData(AnimationData* data);
    AnimationData* getAnimationData() const { return _animationData; }

    void setMovementEventCallFunc(MovementEventCallFunc listener) { _movementEventListener = std::move(listener); }
    void setFrameEventCallFunc(FrameEventCallFunc listener) { _frameEventListener = std::move(listener); }

    void setIgnoreFrameEvent(bool ignoreFrameEvent) { _ignoreFrameEvent = ignoreFrameEvent; }
    bool isIgnoreFrameEvent() const { return _ignoreFrameEvent; }

    // Wiring done by the armature: one tween per bone, and how to apply a pose at once.
    void addTween(Tween* tween);
    Tween* getTween(const std::string& boneName) const;
    const std::vector<Tween*>& getTweens() const { return _tweens; }
    void setPoseRefresh(std::function<void()> refresh) { _poseRefresh = std::move(refresh); }
    // update() is advance() then dispatchEvents(); the armature places its bones between the
    // two so listeners see the new pose.
    void advance(float dt);
    void dispatchEvents();

protected:
    ArmatureAnimation() = default;
    void updateHandler() override;
    void applyTweens();
    void refreshPose();

    struct QueuedMovementEvent {
        MovementEventType type;
        std::string movementID;
    };
    struct QueuedFrameEvent {
        Bone* bone;
        Tween::FrameEvent event;
    };

    Armature* _armature = nullptr;
    AnimationData* _animationData = nullptr;
    MovementData* _movementData = nullptr;
    std::string _movementID;
    float _speedScale = 1.0f;
    bool _ignoreFrameEvent = false;
    bool _loop = false;
    std::vector<Tween*> _tweens;
    std::function<void()> _poseRefresh;
    MovementEventCallFunc _movementEventListener;
    FrameEventCallFunc _frameEventListener;
    std::deque<QueuedMovementEvent> _movementEventQueue;
    std::deque<QueuedFrameEvent> _frameEventQueue;
};

} // namespace cocostudio
