#pragma once
// Data records of a skeletal rig as read from its document: armatures with bones and displays,
// animations with movements of per-bone frames, and texture placements.
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/CCRef.h"
#include "cocostudio/CCRefDictionary.h"
#include "cocostudio/CCTweenFunction.h"

namespace cocostudio {

// Blend modes a frame can ask for; only normal, add, multiply and screen change how a
// display is drawn, the others draw as normal.
enum BlendType {
    BLEND_NORMAL,
    BLEND_LAYER,
    BLEND_DARKEN,
    BLEND_MULTIPLY,
    BLEND_LIGHTEN,
    BLEND_SCREEN,
    BLEND_OVERLAY,
    BLEND_HARD_LIGHT,
    BLEND_ADD,
    BLEND_SUBSTRACT,
    BLEND_DIFFERENCE,
    BLEND_INVERT,
    BLEND_ALPHA,
    BLEND_ERASE
};

enum DisplayType { CS_DISPLAY_SPRITE, CS_DISPLAY_ARMATURE, CS_DISPLAY_PARTICLE, CS_DISPLAY_MAX };

// A 2D transform in the rig's terms: skews are the rotations of the x and y axes in radians
// (clockwise in y-up space), colours are 0..255.
class BaseData : public cocos2d::Ref {
public:
    static BaseData* create();

    void copy(const BaseData* other);
    // Makes this the difference to - from, with rotations taking the short way round.
    void subtract(const BaseData* from, const BaseData* to);

    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Extra full turns taken while tweening into this frame.
    float tweenRotate = 0.0f;

    bool isUseColorInfo = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

class DisplayData : public cocos2d::Ref {
public:
    static DisplayData* create();
    // "name.png" -> "name": displays name sprite frames without extension.
    static std::string changeDisplayToTexture(const std::string& displayName);

    DisplayType displayType = CS_DISPLAY_MAX;
    std::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    static SpriteDisplayData* create();
    SpriteDisplayData() { displayType = CS_DISPLAY_SPRITE; }
    BaseData skinData;
};

class ArmatureDisplayData : public DisplayData {
public:
    static ArmatureDisplayData* create();
    ArmatureDisplayData() { displayType = CS_DISPLAY_ARMATURE; }
};

class BoneData : public BaseData {
public:
    static BoneData* create();

    void addDisplayData(DisplayData* displayData) { displayDataList.pushBack(displayData); }
    DisplayData* getDisplayData(int index) const
    {
        return index < 0 ? nullptr : displayDataList.at(static_cast<size_t>(index));
    }

    std::string name;
    std::string parentName;
    RefList<DisplayData> displayDataList;
};

class ArmatureData : public cocos2d::Ref {
public:
    static ArmatureData* create();

    void addBoneData(BoneData* boneData) { boneDataDic.insert(boneData->name, boneData); }
    BoneData* getBoneData(const std::string& boneName) const { return boneDataDic.at(boneName); }

    std::string name;
    // Bones in document order.
    RefDictionary<BoneData> boneDataDic;
    float dataVersion = 0.1f;
};

class FrameData : public BaseData {
public:
    static FrameData* create();
    void copy(const FrameData* other);

    // Start of the frame in movement frames, and how many frames it lasts.
    int frameID = 0;
    int duration = 1;

    TweenType tweenEasing = Linear;
    // False: the frame holds its values until the next one.
    bool isTween = true;
    // Index into the bone's displays; -1 hides the bone.
    int displayIndex = 0;
    BlendType blendType = BLEND_NORMAL;

    std::string strEvent;
    std::string strMovement;
    std::string strSound;
    std::string strSoundEffect;
};

class MovementBoneData : public cocos2d::Ref {
public:
    static MovementBoneData* create();

    void addFrameData(FrameData* frameData) { frameList.pushBack(frameData); }
    FrameData* getFrameData(int index) const { return index < 0 ? nullptr : frameList.at(static_cast<size_t>(index)); }

    // Fraction of the movement (0..1) by which this bone runs ahead when looping.
    float delay = 0.0f;
    // Stretch of this bone's timeline relative to the movement.
    float scale = 1.0f;
    // Sum of the frame durations.
    float duration = 0.0f;
    std::string name;
    // Key frames in time order; the last one is repeated at `duration` so every key frame
    // has a successor to tween to.
    RefList<FrameData> frameList;
};

class MovementData : public cocos2d::Ref {
public:
    static MovementData* create();

    void addMovementBoneData(MovementBoneData* movBoneData) { movBoneDataDic.insert(movBoneData->name, movBoneData); }
    MovementBoneData* getMovementBoneData(const std::string& boneName) const { return movBoneDataDic.at(boneName); }

    std::string name;
    // Length of the movement in frames.
    int duration = 0;
    // Playback speed factor of the movement.
    float scale = 1.0f;
    // Frames taken to blend from the previous pose into this movement.
    int durationTo = 0;
    // Frames one pass of the movement takes; 0 means `duration`.
    int durationTween = 0;
    bool loop = true;
    // Easing of the blend into this movement.
    TweenType tweenEasing = Linear;
    RefDictionary<MovementBoneData> movBoneDataDic;
};

class AnimationData : public cocos2d::Ref {
public:
    static AnimationData* create();

    void addMovement(MovementData* movData);
    MovementData* getMovement(const std::string& movementName) const { return movementDataDic.at(movementName); }
    ssize_t getMovementCount() const { return static_cast<ssize_t>(movementDataDic.size()); }

    std::string name;
    RefDictionary<MovementData> movementDataDic;
    std::vector<std::string> movementNames;
};

struct ContourVertex {
    float x = 0.0f;
    float y = 0.0f;
};

class ContourData : public cocos2d::Ref {
public:
    static ContourData* create();
    void addVertex(float x, float y) { vertexList.push_back({x, y}); }
    std::vector<ContourVertex> vertexList;
};

// Placement of a display's picture in the atlas: size and pivot (0..1, y up).
class TextureData : public cocos2d::Ref {
public:
    static TextureData* create();

    void addContourData(ContourData* contourData) { contourDataList.pushBack(contourData); }
    ContourData* getContourData(int index) const
    {
        return index < 0 ? nullptr : contourDataList.at(static_cast<size_t>(index));
    }

    float height = 0.0f;
    float width = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    RefList<ContourData> contourDataList;
};

} // namespace cocostudio
