#pragma once
// Stands a pet or character armature on a ground point: plays "stand", measures the figure once
// per rig and measuring mode, scales it (pets by the pet scale table, characters to a height
// within a box), mirrors it when asked and puts its feet on the point.
#include <cstdint>
#include <string>

#include "animation/ArmatureGroundAligner.h"
#include "animation/PetRigScreen.h"
#include "math/CCGeometry.h"
#include "math/Vec2.h"

namespace cocostudio {
class Armature;
class ArmatureAnimation;
} // namespace cocostudio

namespace qarn::animation {

struct CharacterRigPresentationOptions {
    pet::PetRigScreen rigScreen = pet::PetRigScreen::PetRoster;
    int32_t petTemplateId = 0; // 0 or below: the rig is looked up by its name
    float petScaleFactor = 0.0f; // above 0: a pet's base scale times this, instead of the screen scale
    float targetHeight = 1.0f; // height of a figure that is not a pet; finite and above 0
    float playbackSpeed = 1.25f;
    cocos2d::Size maxSize; // a side of 0 or below sets no bound
    cocos2d::Vec2 groundPoint;
    bool mirror = false;
    bool calibrate = true; // measure by rendering first, rather than by bone boxes
    bool measureStandCycle = false; // for a figure that is not a pet, the whole "stand" movement
};

// A rig's measurement, unscaled, kept for the life of the process.
struct CachedRigStandingProfile {
    float height = 0.0f;
    cocos2d::Rect bounds;
    ArmatureGroundCalibration calibration;
    bool valid = false;
};

struct StandingCycleMeasurement {
    cocos2d::Rect bounds;
    float largestHeight = 0.0f;
    bool valid = false;
};

class CharacterRigPresentation {
public:
    static constexpr int MaximumStandingSamples = 180;

    // `calibrationOut`, when given, receives the calibration used, for later re-alignment.
    static bool presentStanding(cocostudio::Armature* armature, const CharacterRigPresentationOptions& options,
                                ArmatureGroundCalibration* calibrationOut = nullptr);
    // The speed scale of "stand": 0.58 x speed / 1.25, a speed that is not finite and above 0
    // counting as 1.25.
    static float standingPlaybackSpeed(float speed);

    // The armature data's name, else the node's name.
    static std::string getRigIdentifier(cocostudio::Armature* armature);
    // Up to 180 poses of "stand", evenly spread: the union of their boxes and the largest bone
    // measured height.
    static StandingCycleMeasurement measureStandingCycle(cocostudio::Armature* armature,
                                                         cocostudio::ArmatureAnimation* animation);
};

} // namespace qarn::animation
