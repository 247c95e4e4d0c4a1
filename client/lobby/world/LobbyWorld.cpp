/*
 * Keeps the map placement, walk state and camera offset that turn a path parameter into a screen
 * point. Per frame, advanceCharacter() has to run before updateCamera(), which otherwise follows
 * the previous position.
 */
#include "lobby/world/LobbyWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "lobby/world/LobbyMovement.h"

namespace qarn::lobby {

// The speed is left alone; the next advance() finds the target reached and sets it to zero.
void WalkState::holdStill()
{
    leftKeyHeld = false;
    rightKeyHeld = false;
    target = position;
}

void LobbyWorld::setMap(const MapPlacement& placement, const std::vector<WalkZone>& zones)
{
    _placement = placement;
    _hasMap = true;
    _path.build(zones, placement.bounds);
    _cameraInitialized = false;
}

void LobbyWorld::clearMap()
{
    _placement = MapPlacement();
    _hasMap = false;
    _path.clear();
    _cameraInitialized = false;
}

cocos2d::Vec2 LobbyWorld::mapPointToScreen(const cocos2d::Vec2& p) const
{
    // Map points run downwards from the top, screen points upwards, hence 1 - p.y.
    return {_placement.originX + _cameraOffsetX + p.x * _placement.bounds.size.width * _placement.scale,
            _placement.originY + (1.f - p.y) * _placement.bounds.size.height * _placement.scale};
}

bool LobbyWorld::setCharacterTargetFromScreenPoint(const cocos2d::Vec2& P)
{
    const auto& points = _path.points();
    if (points.size() < 2)
        return false;
    float best = FLT_MAX;
    float bestT = _walk.target;
    for (size_t i = 1; i < points.size(); ++i) {
        const cocos2d::Vec2 A = mapPointToScreen(points[i - 1].position);
        const cocos2d::Vec2 B = mapPointToScreen(points[i].position);
        const cocos2d::Vec2 AB = B - A;
        // The lower bound on the divisor keeps two coinciding path points from dividing by zero.
        const float u = movement::clampNanToLow((P - A).dot(AB) / std::max(0.0001f, AB.lengthSquared()), 0.f, 1.f);
        const float d = (A + AB * u).distance(P);
        if (d < best) {
            best = d;
            // Interpolates the parameter along the segment: between t 0.2 and 0.4, u = 0.25 gives
            // 0.25.
            bestT = points[i - 1].t + (points[i].t - points[i - 1].t) * u;
        }
    }
    if (!(best <= kTapReach))
        return false;
    // A tap practically on the character does not count as steering.
    if (std::fabs(bestT - _walk.position) > 0.0005f)
        _walk.steeredByPlayer = true;
    _walk.target = bestT;
    return true;
}

bool LobbyWorld::advanceCharacter(float dt)
{
    movement::advance(_walk.position, _walk.velocity, _walk.target, std::max(dt, 0.f), kWalkMaxSpeed,
                      kWalkAccelerationTime);
    const bool moving = std::fabs(_walk.velocity) > 1e-6f;
    const bool changed = moving != _walk.moving;
    _walk.moving = moving;
    // Facing is left as it was when the character stops.
    if (moving)
        _walk.facing = _walk.velocity < 0 ? -1 : 1;
    return changed;
}

bool LobbyWorld::updateCamera(const cocos2d::Rect& V, float dt)
{
    if (!hasMap())
        return false;
    const float characterX = _placement.originX + pointOnPath(_walk.position).x * mapScreenWidth();
    // The offsets that align the map's right and left edges with the view. A 1600-wide map at 0 in
    // a 1000-wide view gives -600 and 0; a map narrower than the view swaps their order, hence the
    // min and max below.
    const float right = V.getMaxX() - (_placement.originX + mapScreenWidth());
    const float left = V.getMinX() - _placement.originX;
    _cameraOffsetX = movement::camera(_cameraOffsetX, characterX, V.getMinX(), V.size.width, std::min(right, left),
                                      std::max(right, left), dt, !_cameraInitialized);
    _cameraInitialized = true;
    return true;
}

} // namespace qarn::lobby
