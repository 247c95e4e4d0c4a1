#pragma once
// Pose of one bone's timeline at a point in time: the active key frame tweened towards the
// next one with that frame's easing.
#include "cocostudio/CCDatas.h"

namespace cocostudio {

class FrameSampler {
public:
    // from + (to - from) · percent for the transform and colour; z, display and blend of `from`.
    static void interpolate(const FrameData& from, const FrameData& to, float percent, FrameData& out);

    // Pose at `playedTime` movement frames (clamped to the timeline). Returns the index of
    // the active key frame, or -1 for an empty timeline (then `out` is left alone).
    static int sample(const MovementBoneData& timeline, float playedTime, FrameData& out);

    // Movement frame reached at progress `percent` (0..1) of a movement `rawDuration` frames long.
    static float playedTime(float percent, float rawDuration);
};

} // namespace cocostudio
