/*
 * Stands an armature on a point at a scale worked out from its own size. presentStanding resets
 * the transform, takes the rig's measurement from the process-wide profile cache or makes one,
 * derives the scale, then aligns the figure and starts "stand" again. Measuring has to happen at
 * scale 1 and position (0, 0), because the stored numbers are reused for later instances of the
 * same rig. measureStandingCycle moves the playhead, so its caller must restart the movement.
 */
#include "animation/CharacterRigPresentation.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "animation/PetRigScale.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCDatas.h"

namespace qarn::animation {

using cocos2d::Rect;

namespace {

constexpr const char* kStand = "stand";

// Rig identifier and measuring flags -> what the first presentation measured. Never emptied.
std::unordered_map<std::string, CachedRigStandingProfile>& rigProfileCache()
{
    static std::unordered_map<std::string, CachedRigStandingProfile> cache;
    return cache;
}

void playStand(cocostudio::Armature* armature, float speedScale)
{
    cocostudio::ArmatureAnimation* animation = armature->getAnimation();
    // -1 takes the blend length from the movement's own data, and 1 makes it loop.
    animation->play(kStand, -1, 1);
    animation->setSpeedScale(speedScale);
}

void includeBounds(StandingCycleMeasurement& m, const Rect& box)
{
    // The negated comparisons also turn away NaN sides, so such a box never enters the union.
    if (!(box.size.width > 0.5f) || !(box.size.height > 0.5f))
        return;
    // The first box is copied, since a union with the default rectangle would pull in the origin:
    // a box from x 10 to 50 would become 0 to 50.
    if (!m.valid) {
        m.bounds = box;
        m.valid = true;
        return;
    }
    m.bounds = m.bounds.unionWithRect(box);
}

} // namespace

float CharacterRigPresentation::standingPlaybackSpeed(float speed)
{
    // A speed of 2.5 gives 0.58 x 2.5 / 1.25 = 1.16; zero, negative or NaN input gives 0.58.
    const float s = std::isfinite(speed) && speed > 0 ? speed : 1.25f;
    return 0.58f * s / 1.25f;
}

std::string CharacterRigPresentation::getRigIdentifier(cocostudio::Armature* armature)
{
    if (!armature)
        return std::string();
    if (const cocostudio::ArmatureData* data = armature->getArmatureData(); data && !data->name.empty())
        return data->name;
    return armature->getName();
}

StandingCycleMeasurement CharacterRigPresentation::measureStandingCycle(cocostudio::Armature* armature,
                                                                        cocostudio::ArmatureAnimation* animation)
{
    StandingCycleMeasurement m;
    if (!armature || !animation || !animation->getAnimationData())
        return m;
    const cocostudio::MovementData* stand = animation->getAnimationData()->getMovement(kStand);
    if (!stand || stand->duration <= 0)
        return m;
    const int duration = stand->duration;
    const int samples = std::min(duration, MaximumStandingSamples);
    int previous = -1;
    for (int i = 0; i < samples; ++i) {
        // Spreads the samples so that the first and last frames are both taken: with 300 frames
        // and 180 samples, i = 179 gives 179 x 299 / 179 = 299. A one-frame movement takes frame
        // 0, which avoids dividing by zero.
        const int frame =
            samples > 1 ? static_cast<int>(std::lround(static_cast<double>(i) * (duration - 1) / (samples - 1))) : 0;
        if (frame == previous)
            continue;
        previous = frame;
        animation->gotoAndPause(frame);
        includeBounds(m, armature->getBoundingBox());
        // Height is measured apart from the box, so `valid` speaks for the bounds alone; a pose
        // that cannot be measured still adds its box.
        ArmatureGroundMetrics metrics;
        if (ArmatureGroundAligner::measure(armature, &metrics))
            m.largestHeight = std::max(m.largestHeight, metrics.topY - metrics.groundY);
    }
    return m;
}

bool CharacterRigPresentation::presentStanding(cocostudio::Armature* armature,
                                               const CharacterRigPresentationOptions& options,
                                               ArmatureGroundCalibration* calibrationOut)
{
    if (!armature || !armature->getAnimation() || !armature->getParent() || !std::isfinite(options.targetHeight) ||
        !(options.targetHeight > 0))
        return false;
    // From here on a false result leaves the armature with a changed transform, so a caller cannot
    // count on its old scale and position.
    armature->setScaleX(1.0f);
    armature->setScaleY(1.0f);
    armature->setPosition(0.0f, 0.0f);

    const std::string id = getRigIdentifier(armature);
    const pet::PetHandbookEntry* entry =
        options.petTemplateId <= 0 ? PetRigScale::findRig(id) : PetRigScale::find(options.petTemplateId);
    const bool isPet = entry || options.petTemplateId > 0;
    const bool cycle = !isPet && options.measureStandCycle;
    const float speedScale = standingPlaybackSpeed(options.playbackSpeed);

    // A rig "hero" with the cycle off and calibration on gets "hero:0:1". A rig without a name
    // gets no key and is measured on every call.
    const std::string key =
        id.empty() ? std::string() : id + ":" + (cycle ? "1" : "0") + ":" + (options.calibrate ? "1" : "0");
    float height = 0.0f;
    Rect bounds;
    ArmatureGroundCalibration calibration;
    auto& profiles = rigProfileCache();
    const auto cached = key.empty() ? profiles.end() : profiles.find(key);
    if (cached != profiles.end() && cached->second.valid) {
        height = cached->second.height;
        bounds = cached->second.bounds;
        calibration = cached->second.calibration;
    } else {
        playStand(armature, speedScale);
        armature->update(0.0f);
        ArmatureGroundMetrics metrics;
        bool calibrated = options.calibrate && ArmatureGroundAligner::calibrate(armature, &calibration);
        const bool measured = !calibrated && ArmatureGroundAligner::measure(armature, &metrics);
        // Calibration is also the last resort when the bone measurement fails, even if the options
        // did not ask for it.
        if (!calibrated && !measured)
            calibrated = ArmatureGroundAligner::calibrate(armature, &calibration);
        if (!calibrated && !measured)
            return false;
        height = calibrated ? calibration.topOffsetY - calibration.anchorOffset.y : metrics.topY - metrics.groundY;
        if (!std::isfinite(height) || height <= 0.5f)
            return false;
        StandingCycleMeasurement m;
        if (cycle) {
            m = measureStandingCycle(armature, armature->getAnimation());
            if (std::isfinite(m.largestHeight))
                height = std::max(height, m.largestHeight);
            // Sampling left the movement paused on its last sampled pose.
            playStand(armature, speedScale);
            armature->update(0.0f);
        }
        bounds = isPet ? Rect::ZERO : (m.valid ? m.bounds : armature->getBoundingBox());
        if (!calibrated) {
            // At scale 1 and position (0, 0) the measured points are the offsets.
            calibration.anchorOffset = cocos2d::Vec2(metrics.groundX, metrics.groundY);
            calibration.topOffsetY = metrics.topY;
            calibration.valid = true;
        }
        // Stored only after the height check has passed, so a failed measurement is tried again
        // next time.
        if (!key.empty())
            profiles[key] = CachedRigStandingProfile{height, bounds, calibration, true};
    }

    const int petId = entry ? entry->templateId : options.petTemplateId;
    float scale = 0.0f;
    if (isPet) {
        scale = options.petScaleFactor > 0 ? PetRigScale::baseScale(petId) * options.petScaleFactor
                                           : PetRigScale::scale(petId, options.rigScreen);
    } else {
        // With height 120, a target of 200 gives 1.67; a box 100 wide under a limit of 150 lowers
        // that to 1.5, and the figure stands 180 tall.
        scale = options.targetHeight / height;
        if (options.maxSize.width > 0 && bounds.size.width > 0.5f)
            scale = std::min(scale, options.maxSize.width / bounds.size.width);
        if (options.maxSize.height > 0 && bounds.size.height > 0.5f)
            scale = std::min(scale, options.maxSize.height / bounds.size.height);
    }
    if (!std::isfinite(scale) || !(scale > 0))
        return false;
    armature->setScaleX(options.mirror ? -scale : scale);
    armature->setScaleY(scale);

    ArmatureGroundCalibration* used = &calibration;
    // The caller's copy is filled before aligning, so it has been written even when align fails.
    if (calibrationOut) {
        *calibrationOut = calibration;
        used = calibrationOut;
    }
    if (!ArmatureGroundAligner::align(armature, used, options.groundPoint))
        return false;
    playStand(armature, speedScale);
    return true;
}

} // namespace qarn::animation
