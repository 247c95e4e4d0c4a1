/*
 * Turns position, scale and skew records into 2D affine matrices and back, so that nodes can be
 * moved between coordinate spaces by matrix products. The two parent methods follow the same path:
 * build a matrix for each record, combine them with concat, then decompose the product back into
 * the node passed in, overwriting it. They undo each other, up to rounding, as long as the
 * parent's matrix can be inverted and the node's matrix is not degenerate.
 */
#include "cocostudio/CCTransformHelp.h"

#include <cmath>

namespace cocostudio {

AffineMatrix TransformHelp::nodeToMatrix(const BaseData& node)
{
    AffineMatrix m;
    m.a = node.scaleX * std::cos(node.skewY);
    m.b = node.scaleX * std::sin(node.skewY);
    m.c = node.scaleY * std::sin(node.skewX);
    m.d = node.scaleY * std::cos(node.skewX);
    m.tx = node.x;
    m.ty = node.y;
    return m;
}

void TransformHelp::matrixToNode(const AffineMatrix& matrix, BaseData& node)
{
    // The square roots below give scales of zero or more, so a mirrored axis comes back as a half
    // turn of its skew. With scaleX -1 and skewY 0, a is -1, which reads back as scaleX 1 and
    // skewY of pi or -pi.
    node.skewX = std::atan2(matrix.c, matrix.d);
    node.skewY = std::atan2(matrix.b, matrix.a);
    node.scaleX = std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b);
    node.scaleY = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d);
    node.x = matrix.tx;
    node.y = matrix.ty;
}

AffineMatrix TransformHelp::concat(const AffineMatrix& first, const AffineMatrix& second)
{
    AffineMatrix m;
    m.a = second.a * first.a + second.c * first.b;
    m.b = second.b * first.a + second.d * first.b;
    m.c = second.a * first.c + second.c * first.d;
    m.d = second.b * first.c + second.d * first.d;
    m.tx = second.a * first.tx + second.c * first.ty + second.tx;
    m.ty = second.b * first.tx + second.d * first.ty + second.ty;
    return m;
}

AffineMatrix TransformHelp::invert(const AffineMatrix& matrix)
{
    const float det = matrix.a * matrix.d - matrix.b * matrix.c;
    // A parent scaled to 0 gives det 0. With the identity returned here, transformFromParent
    // leaves the node's values in the space they came in.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f)
        return AffineMatrix{};
    AffineMatrix m;
    m.a = matrix.d / det;
    m.b = -matrix.b / det;
    m.c = -matrix.c / det;
    m.d = matrix.a / det;
    m.tx = (matrix.c * matrix.ty - matrix.d * matrix.tx) / det;
    m.ty = (matrix.b * matrix.tx - matrix.a * matrix.ty) / det;
    return m;
}

void TransformHelp::applyToPoint(const AffineMatrix& matrix, float& x, float& y)
{
    // Both results are computed before either is stored, because ny still needs the old x.
    const float nx = matrix.a * x + matrix.c * y + matrix.tx;
    const float ny = matrix.b * x + matrix.d * y + matrix.ty;
    x = nx;
    y = ny;
}

void TransformHelp::transformFromParent(BaseData& node, const BaseData& parent)
{
    const AffineMatrix local = concat(nodeToMatrix(node), invert(nodeToMatrix(parent)));
    matrixToNode(local, node);
}

void TransformHelp::transformToParent(BaseData& node, const BaseData& parent)
{
    const AffineMatrix world = concat(nodeToMatrix(node), nodeToMatrix(parent));
    matrixToNode(world, node);
}

} // namespace cocostudio
