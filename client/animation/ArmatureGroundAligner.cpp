/*
 * Finds the spot a figure stands on and moves the figure so that this spot lies on a given ground
 * point. align() calls calibrate() as long as the calibration is not valid. calibrate() first
 * draws the armature off screen and scans the picture's alpha, and when that fails it falls back
 * to percentiles over the bones' boxes. Both ways yield an anchor and a top in the parent's space,
 * which are then divided by the armature's scale. The functions keep no state of their own: what
 * is remembered lives in the caller's calibration.
 */
#include "animation/ArmatureGroundAligner.h"

#include <algorithm>
#include <cmath>

#include "2d/CCRenderTexture.h"
#include "base/CCDirector.h"
#include "cocostudio/CCArmature.h"
#include "platform/CCImage.h"
#include "renderer/CCRenderer.h"

namespace qarn::animation {

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

constexpr int kMargin = 4;
constexpr int kMaxTextureSide = 2048;
// The comparison is strict, so alpha 10 still counts as empty and 11 as opaque.
constexpr unsigned char kOpaqueAlpha = 10;

float median(std::vector<float> values) { return ArmatureGroundAligner::percentile(std::move(values), 0.5f); }

// How far x lies outside the rectangle's horizontal extent.
float horizontalDistance(float x, const Rect& r)
{
    if (x < r.getMinX())
        return r.getMinX() - x;
    if (x > r.getMaxX())
        return x - r.getMaxX();
    return 0.0f;
}

} // namespace

// Sorts its own copy, so the caller's order survives. For 10, 20, 30, 40 and p = 0.5 the position
// is 1.5, which gives 20 + (30 - 20) * 0.5 = 25.
float ArmatureGroundAligner::percentile(std::vector<float> values, float p)
{
    if (values.empty())
        return 0.0f;
    std::sort(values.begin(), values.end());
    const float q = std::clamp(p, 0.0f, 1.0f);
    const float position = q * static_cast<float>(values.size() - 1);
    const size_t i = static_cast<size_t>(std::floor(position));
    // At p = 1 there is no right-hand neighbour; i and j then meet on the last value and the
    // interpolation adds nothing.
    const size_t j = std::min(values.size() - 1, i + 1);
    return values[i] + (values[j] - values[i]) * (position - static_cast<float>(i));
}

bool ArmatureGroundAligner::boundsInNode(cocos2d::Node* node, cocos2d::Node* target, Rect* out)
{
    if (!node || !target || !node->isVisible() || !node->getParent())
        return false;
    // getBoundingBox() is already in the parent's space, which is why the conversion below starts
    // from the parent and not from the node.
    const Rect box = node->getBoundingBox();
    // The negated comparison also turns away a NaN size.
    if (!(box.size.width > 0.5f) || !(box.size.height > 0.5f))
        return false;
    cocos2d::Node* parent = node->getParent();
    // Four corners are needed, not two, because a rotation on the way to the target can make any
    // of them the extreme one.
    const Vec2 corners[] = {{box.getMinX(), box.getMinY()},
                            {box.getMaxX(), box.getMinY()},
                            {box.getMinX(), box.getMaxY()},
                            {box.getMaxX(), box.getMaxY()}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t i = 0; i < 4; ++i) {
        const Vec2 p = target->convertToNodeSpace(parent->convertToWorldSpace(corners[i]));
        minX = i ? std::min(minX, p.x) : p.x;
        maxX = i ? std::max(maxX, p.x) : p.x;
        minY = i ? std::min(minY, p.y) : p.y;
        maxY = i ? std::max(maxY, p.y) : p.y;
    }
    *out = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

bool ArmatureGroundAligner::groundFromParts(const std::vector<RenderedPart>& parts, ArmatureGroundMetrics* metrics)
{
    if (parts.empty() || !metrics)
        return false;
    std::vector<float> widths, heights, midXs, minYs, maxYs;
    for (const RenderedPart& part : parts) {
        widths.push_back(part.bounds.size.width);
        heights.push_back(part.bounds.size.height);
        midXs.push_back(part.bounds.getMidX());
        minYs.push_back(part.bounds.getMinY());
        maxYs.push_back(part.bounds.getMaxY());
    }
    // Medians, so one huge or tiny part hardly shifts what counts as ordinary; at least 1, so the
    // thresholds built on them do not shrink to zero.
    const float w = std::max(1.0f, median(widths));
    const float h = std::max(1.0f, median(heights));
    const float centreX = median(midXs);
    const float low = percentile(minYs, 0.1f);
    const float top = percentile(maxYs, 0.9f);
    const float span = std::max(h, top - low);

    // Feet are parts of ordinary height near the body's centre line.
    std::vector<float> candidates;
    // With h = 20 and span = 100 a candidate may be up to max(50, 42) = 50 high. A taller box
    // could reach far down without its lower edge being a foot.
    for (const RenderedPart& part : parts)
        if (part.bounds.size.height <= std::max(2.5f * h, 0.42f * span) &&
            horizontalDistance(centreX, part.bounds) <= std::max(2.5f * w, 0.3f * span))
            candidates.push_back(part.bounds.getMinY());
    if (candidates.empty())
        candidates = minYs;
    std::sort(candidates.begin(), candidates.end());
    // Example for the check below: with h = 20 and lower edges 0, 12 and 13, the gap of 12 exceeds
    // max(3, 9), so the foot becomes 12. With only two candidates there is no telling which is the
    // stray, and the lower one stands.
    float foot = candidates[0];
    // One stray part far below the others does not decide the ground.
    if (candidates.size() > 2 && candidates[1] - candidates[0] > std::max(3.0f, 0.45f * h))
        foot = candidates[1];

    const float body = std::max(h, top - foot);
    // With the foot at 0 and a body of 100, parts whose middle lies between 30 and 72 count as
    // torso. They give a steadier ground x than spread legs or arms would.
    const float bandLow = foot + 0.3f * body, bandHigh = foot + 0.72f * body;
    std::vector<float> torso;
    for (const RenderedPart& part : parts) {
        const float midY = part.bounds.getMidY();
        if (midY >= bandLow && midY <= bandHigh && part.bounds.size.width <= 3.5f * w &&
            part.bounds.size.height <= 3.5f * h)
            torso.push_back(part.bounds.getMidX());
    }
    metrics->groundX = torso.empty() ? centreX : median(torso);
    metrics->groundY = foot;
    metrics->topY = top;
    metrics->partCount = parts.size();
    return true;
}

bool ArmatureGroundAligner::measure(cocostudio::Armature* armature, ArmatureGroundMetrics* metrics)
{
    if (!armature || !metrics || !armature->getParent())
        return false;
    cocos2d::Node* parent = armature->getParent();
    std::vector<RenderedPart> parts;
    // Bones with no display, or with a hidden or tiny one, are passed over; if none is left,
    // groundFromParts() fails on the empty list.
    for (const auto& entry : armature->getBoneDic()) {
        cocos2d::Node* display = entry.second->getDisplayRenderNode();
        RenderedPart part;
        if (display && boundsInNode(display, parent, &part.bounds))
            parts.push_back(part);
    }
    return groundFromParts(parts, metrics);
}

bool ArmatureGroundAligner::scanOpaquePixels(const unsigned char* rgba, int width, int height, float* centreColumn,
                                             int* footRow, int* topRow)
{
    if (!rgba || width <= 0 || height <= 0)
        return false;
    // Four bytes per pixel with alpha last. The index is computed in size_t, so a large picture
    // cannot overflow an int.
    auto opaque = [&](int col, int row) {
        return rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)) * 4 + 3] >
            kOpaqueAlpha;
    };
    // The start values are inverted so that the first opaque pixel sets all four; a maxCol still
    // at -1 afterwards means there was none.
    int minCol = width, maxCol = -1, minRow = height, maxRow = -1;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            if (!opaque(col, row))
                continue;
            minCol = std::min(minCol, col), maxCol = std::max(maxCol, col);
            minRow = std::min(minRow, row), maxRow = std::max(maxRow, row);
        }
    }
    if (maxCol < 0)
        return false;

    const int rows = maxRow - minRow + 1;
    // The figure's middle rows: with opaque rows 10 to 109 the band runs from 38 to 82.
    const int bandLow = minRow + static_cast<int>(rows * 0.28);
    const int bandHigh = minRow + static_cast<int>(rows * 0.72);
    std::vector<float> centres, widths;
    std::vector<int> columns;
    for (int row = bandLow; row <= bandHigh; ++row) {
        columns.clear();
        for (int col = minCol; col <= maxCol; ++col)
            if (opaque(col, row))
                columns.push_back(col);
        const size_t n = columns.size();
        if (n <= 2)
            continue;
        // The outer tenth on each side is cut off, so thin things sticking out do not widen the
        // body. With 50 opaque columns t is 5, and the width runs from columns[5] to columns[44].
        const size_t t = n / 10;
        centres.push_back(static_cast<float>(columns[n / 2]));
        widths.push_back(static_cast<float>(columns[n - t - 1] - columns[t] + 1));
    }
    // When no band row had more than two opaque pixels, the middle of the whole opaque box stands
    // in.
    const float centre = centres.empty() ? (minCol + maxCol) / 2.0f : median(centres);
    const float bodyWidth =
        std::max(4.0f, widths.empty() ? static_cast<float>(maxCol - minCol + 1) : median(std::move(widths)));

    // A row is solid when enough of it lies near the body's centre: thin poles and stray pixels
    // are not.
    const int windowLow = std::max(minCol, static_cast<int>(std::floor(centre - 0.62f * bodyWidth)));
    const int windowHigh = std::min(maxCol, static_cast<int>(std::ceil(centre + 0.62f * bodyWidth)));
    // A body width of 110 asks for 9 pixels (8.8 rounded up); a narrow one still needs 3.
    const int needed = std::max(3, static_cast<int>(std::ceil(0.08f * bodyWidth)));
    auto solid = [&](int row) {
        int count = 0;
        for (int col = windowLow; col <= windowHigh; ++col)
            count += opaque(col, row) ? 1 : 0;
        return count >= needed;
    };

    // Walks up from the bottom to the first row r where two of the rows r to r + 2 are solid, so
    // neither a speck nor a one-row gap decides. The search covers the lower 42 percent, and
    // minRow stays when nothing qualifies.
    int foot = minRow;
    const int footLimit = std::min(maxRow, minRow + static_cast<int>(rows * 0.42));
    for (int r = minRow; r <= footLimit; ++r) {
        int count = 0;
        for (int k = r; k <= r + 2 && k <= footLimit; ++k)
            count += solid(k) ? 1 : 0;
        if (count >= 2) {
            foot = r;
            break;
        }
    }
    // The same test from the top downwards, ending at the band's lower edge; maxRow stays when
    // nothing qualifies.
    int top = maxRow;
    for (int r = maxRow; r >= bandLow; --r) {
        int count = 0;
        for (int k = r; k >= r - 2 && k >= bandLow; --k)
            count += solid(k) ? 1 : 0;
        if (count >= 2) {
            top = r;
            break;
        }
    }
    *centreColumn = centre;
    *footRow = foot;
    *topRow = top;
    return true;
}

bool ArmatureGroundAligner::opaqueAnchorInParent(cocostudio::Armature* armature, Vec2* anchor, float* topY)
{
    if (!armature || !armature->getParent())
        return false;
    const Rect b = armature->getBoundingBox();
    if (!(b.size.width > 1) || !(b.size.height > 1))
        return false;
    // Worked out in double and checked before the casts, since converting an infinite or oversized
    // value to int is undefined.
    const double textureWidth = std::ceil(static_cast<double>(b.size.width) + 2 * kMargin);
    const double textureHeight = std::ceil(static_cast<double>(b.size.height) + 2 * kMargin);
    if (!(textureWidth > 0) || !(textureHeight > 0) || textureWidth > kMaxTextureSide ||
        textureHeight > kMaxTextureSide)
        return false;
    const int W = static_cast<int>(textureWidth), H = static_cast<int>(textureHeight);
    auto* target = cocos2d::RenderTexture::create(W, H, cocos2d::Texture2D::PixelFormat::RGBA8888);
    if (!target)
        return false;

    // Drawn with the parent's space as the texture's, the box's corner 4 pixels in.
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    const Vec2 position = armature->getPosition();
    // The armature is moved for the drawing alone. visit() takes the position into the draw
    // commands, so the old one can be put back before they run.
    armature->setPosition(position + Vec2(kMargin - b.getMinX(), kMargin - b.getMinY()));
    target->beginWithClear(0, 0, 0, 0);
    armature->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
    target->end();
    armature->setPosition(position);
    // visit() only queues commands. They must be executed here, or the picture read back next
    // would lack the figure.
    renderer->render();
    // Unflipped, which keeps row 0 at the bottom as scanOpaquePixels() expects. The image comes
    // with a reference that is released below whether or not the scan succeeds.
    cocos2d::Image* picture = target->newImage(false);
    if (!picture)
        return false;
    const int w = picture->getWidth(), h = picture->getHeight();
    float centre = 0;
    int foot = 0, top = 0;
    const bool found = w > 0 && h > 0 && picture->getData() &&
        static_cast<size_t>(picture->getDataLen()) >= static_cast<size_t>(w) * static_cast<size_t>(h) * 4 &&
        scanOpaquePixels(picture->getData(), w, h, &centre, &foot, &top);
    picture->release();
    if (!found)
        return false;

    // The picture may have more pixels than the texture has points: 100 points read back as 200
    // pixels give kx = 0.5. The added 0.5 aims at a pixel's centre, not its edge.
    const float kx = static_cast<float>(W) / static_cast<float>(w);
    const float ky = static_cast<float>(H) / static_cast<float>(h);
    const Vec2 origin(b.getMinX() - kMargin, b.getMinY() - kMargin);
    *anchor = Vec2(origin.x + (centre + 0.5f) * kx, origin.y + (foot + 0.5f) * ky);
    *topY = origin.y + (top + 0.5f) * ky;
    return true;
}

bool ArmatureGroundAligner::calibrate(cocostudio::Armature* armature, ArmatureGroundCalibration* calibration)
{
    if (!armature || !calibration)
        return false;
    Vec2 anchor;
    float top = 0;
    if (!opaqueAnchorInParent(armature, &anchor, &top)) {
        ArmatureGroundMetrics metrics;
        if (!measure(armature, &metrics))
            return false;
        anchor = Vec2(metrics.groundX, metrics.groundY);
        top = metrics.topY;
    }
    const float sx = armature->getScaleX(), sy = armature->getScaleY();
    // Checked before the division and before anything is written, so a figure scaled to almost
    // nothing leaves the calibration as it was.
    if (std::fabs(sx) <= 0.0001f || std::fabs(sy) <= 0.0001f)
        return false;
    const Vec2 position = armature->getPosition();
    // An anchor at x = 130 with the position at 100 and scale 2 is stored as 15; align() at scale
    // 3 then takes it as 45.
    calibration->anchorOffset = Vec2((anchor.x - position.x) / sx, (anchor.y - position.y) / sy);
    calibration->topOffsetY = (top - position.y) / sy;
    calibration->valid = true;
    return true;
}

bool ArmatureGroundAligner::align(cocostudio::Armature* armature, ArmatureGroundCalibration* calibration,
                                  const Vec2& groundPoint)
{
    if (!armature || !calibration)
        return false;
    // A valid calibration is reused unmeasured, even if the armature's pose has changed; to
    // measure again, the caller has to clear the flag or call calibrate().
    if (!calibration->valid && !calibrate(armature, calibration))
        return false;
    // The current scale is used, sign included, so a figure mirrored by a negative scale gets its
    // offset mirrored too.
    const float sx = armature->getScaleX(), sy = armature->getScaleY();
    armature->setPosition(groundPoint.x - calibration->anchorOffset.x * sx,
                          groundPoint.y - calibration->anchorOffset.y * sy);
    return true;
}

} // namespace qarn::animation
