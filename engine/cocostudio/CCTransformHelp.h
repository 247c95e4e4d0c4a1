#pragma once
// Conversions between the rig's transform records and 2D affine matrices.
#include "cocostudio/CCDatas.h"

namespace cocostudio {

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct AffineMatrix {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
};

class TransformHelp {
public:
    static AffineMatrix nodeToMatrix(const BaseData& node);
    // Position, scales and skews of a matrix; colour, z and tween fields are left alone.
    static void matrixToNode(const AffineMatrix& matrix, BaseData& node);
    // The transform that applies `first`, then `second`.
    static AffineMatrix concat(const AffineMatrix& first, const AffineMatrix& second);
    // The identity for a matrix that cannot be inverted.
    static AffineMatrix invert(const AffineMatrix& matrix);
    static void applyToPoint(const AffineMatrix& matrix, float& x, float& y);

    // Re-expresses `node`, given in the same space as `parent`, relative to `parent`.
    static void transformFromParent(BaseData& node, const BaseData& parent);
    // Places `node`, given relative to `parent`, into the parent's space.
    static void transformToParent(BaseData& node, const BaseData& parent);
};

} // namespace cocostudio
