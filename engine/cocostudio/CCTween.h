#pragma once
#include <string>
#include <vector>

#include "base/CCRef.h"
#include "cocostudio/CCDatas.h"

namespace cocostudio {

class Bone;

// One bone's part of the playing movement: blends from the pose the bone had into the
// movement's first pose, then follows the bone's key frames.
class Tween : public cocos2d::Ref {
public:
    struct FrameEvent {
        std::string name;
        int originFrameIndex;
        int currentFrameIndex;
    };

    static Tween* create(const std::string& boneName, Bone* bone);
    ~Tween() override;

    // A null or empty timeline leaves the bone out of the movement (hidden).
    void play(MovementBoneData* movementBoneData, bool loop);
    void stop();

    // Blend-in at `percent` (0..1) with the movement's blend easing.
    void applyBlend(float percent, TweenType easing);
    // Movement progress `percent` (0..1 of one pass). Key frames passed since the last call
    // that carry an event are appended to `events` unless `ignoreEvents`.
    void applyMovement(float percent, bool loop, bool ignoreEvents, std::vector<FrameEvent>* events);

    const std::string& getBoneName() const { return _boneName; }
    Bone* getBone() const { return _bone; }
    MovementBoneData* getMovementBoneData() const { return _movementBoneData; }
    // The pose relative to the parent bone, as last applied.
    const FrameData& getTweenData() const { return _tweenData; }
    // False while the bone takes no part in the movement.
    bool isActive() const { return _movementBoneData != nullptr; }
    bool hasPose() const { return _hasPose; }

private:
    Tween() = default;
    float boneTime(float percent, bool loop) const;

    std::string _boneName;
    Bone* _bone = nullptr;
    MovementBoneData* _movementBoneData = nullptr;
    FrameData _from;
    FrameData _target;
    FrameData _tweenData;
    bool _hasPose = false;
    int _lastKeyIndex = -1;
};

} // namespace cocostudio
