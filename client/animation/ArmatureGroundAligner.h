#pragma once
// Where an armature's feet are: the point on the ground between them (the ground anchor) and the
// height of the figure's top, measured from the rendered picture or from the bones' boxes, kept
// as offsets that hold at any scale, and used to stand the armature on a given point.
#include <cstdint>
#include <vector>

#include "math/CCGeometry.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
}

namespace cocostudio {
class Armature;
}

namespace qarn::animation {

struct ArmatureGroundCalibration {
    // From the armature's position, divided by its scale on each axis.
    cocos2d::Vec2 anchorOffset;
    float topOffsetY = 0.0f;
    bool valid = false;
};

// In the armature's parent's space.
struct ArmatureGroundMetrics {
    float groundX = 0.0f;
    float groundY = 0.0f;
    float topY = 0.0f;
    uint64_t partCount = 0;
};

// One measured bone part: its box in the armature's parent's space.
struct RenderedPart {
    cocos2d::Rect bounds;
};

class ArmatureGroundAligner {
public:
    // Bone method: percentiles over the bones' display boxes. `metrics` is written on success.
    static bool measure(cocostudio::Armature* armature, ArmatureGroundMetrics* metrics);
    // Pixel method (render and read back), else the bone method, as offsets.
    static bool calibrate(cocostudio::Armature* armature, ArmatureGroundCalibration* calibration);
    // Calibrates first when needed, then puts the ground anchor on `groundPoint`.
    static bool align(cocostudio::Armature* armature, ArmatureGroundCalibration* calibration,
                      const cocos2d::Vec2& groundPoint);

    // p in 0..1 over the sorted values, linearly between neighbours; 0 for no values.
    static float percentile(std::vector<float> values, float p);
    // The box of `node` (visible, with a parent, larger than half a point each way) in `target`'s
    // space, through world space.
    static bool boundsInNode(cocos2d::Node* node, cocos2d::Node* target, cocos2d::Rect* out);
    // The ground anchor and top y found in the rendered picture, in the armature's parent's space.
    static bool opaqueAnchorInParent(cocostudio::Armature* armature, cocos2d::Vec2* anchor, float* topY);
    // Ground x, foot y and top y from measured parts (the bone method's arithmetic).
    static bool groundFromParts(const std::vector<RenderedPart>& parts, ArmatureGroundMetrics* metrics);
    // The pixel method's scan of an RGBA picture whose row 0 is the bottom row: centre column,
    // foot row and top row of the body.
    static bool scanOpaquePixels(const unsigned char* rgba, int width, int height, float* centreColumn, int* footRow,
                                 int* topRow);
};

} // namespace qarn::animation
