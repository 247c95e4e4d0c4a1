#pragma once
// Where the lobby map lies on the screen, the own character's walking state on the walk path,
// and the horizontal camera that follows it: the state the lobby's frame update, its input and
// its figures share. No nodes: the scene owns those and places them from here.
#include <vector>

#include "lobby/world/WalkPath.h"
#include "math/CCGeometry.h"
#include "math/Vec2.h"

namespace qarn::lobby {

// The map's document bounds and how the map layers are scaled and placed (camera excluded).
struct MapPlacement {
    cocos2d::Rect bounds;
    float scale = 1.f;
    float originX = 0.f;
    float originY = 0.f;
};

// The own character's motion on the path.
struct WalkState {
    float position = 0.f; // t
    float target = 0.f;
    float velocity = 0.f; // signed, t per second
    bool steeredByPlayer = false;
    bool leftKeyHeld = false;
    bool rightKeyHeld = false;
    int facing = 1; // -1 or 1
    bool moving = false; // walked in the last frame

    // A dialog that takes over the screen: let go of both keys and stop where the character is.
    void holdStill();
};

class LobbyWorld {
public:
    // The own character's limits (t per second, seconds to full speed).
    static constexpr float kWalkMaxSpeed = 0.115f;
    static constexpr float kWalkAccelerationTime = 0.1f;
    // How far from the path a tap may land, in screen units.
    static constexpr float kTapReach = 125.f;

    // A new map: its placement and zones (the built-in zones when empty); the camera re-centres.
    void setMap(const MapPlacement& placement, const std::vector<WalkZone>& zones);
    // No map: an empty path, nothing placed.
    void clearMap();
    bool hasMap() const { return _hasMap && _placement.bounds.size.width > 0; }

    const WalkPath& path() const { return _path; }
    const MapPlacement& placement() const { return _placement; }
    WalkState& walk() { return _walk; }
    const WalkState& walk() const { return _walk; }

    cocos2d::Vec2 pointOnPath(float t) const { return _path.pointAt(t); }
    // The screen point of a normalised map point, camera included.
    cocos2d::Vec2 mapPointToScreen(const cocos2d::Vec2& point) const;

    // The nearest point of the path within 125 screen units of `screenPoint` becomes the target.
    // False (nothing changed) for a farther tap or a path of fewer than two points.
    bool setCharacterTargetFromScreenPoint(const cocos2d::Vec2& screenPoint);

    // One frame of the own character's motion (a negative dt counts as 0). True when it started
    // or stopped walking in this frame; `walk().facing` follows the direction while it walks.
    bool advanceCharacter(float dt);

    // The camera step for the frame: the character kept in view, the map never leaving a gap at
    // either edge of `visible`. False (nothing moved) without a map.
    bool updateCamera(const cocos2d::Rect& visible, float dt);
    float cameraOffsetX() const { return _cameraOffsetX; }
    bool cameraInitialized() const { return _cameraInitialized; }
    // The next camera update centres on the character at once (a new map, a restored position).
    void recentreCamera() { _cameraInitialized = false; }
    // For a host that runs the camera itself: the offset its figures are placed with.
    void setCamera(float offsetX, bool initialized)
    {
        _cameraOffsetX = offsetX;
        _cameraInitialized = initialized;
    }
    // The map layers' x with the camera applied.
    float mapLayerX() const { return _placement.originX + _cameraOffsetX; }
    // Where the own character stands on the screen.
    cocos2d::Vec2 characterScreenPoint() const { return mapPointToScreen(pointOnPath(_walk.position)); }

    // The width of the whole map on the screen.
    float mapScreenWidth() const { return _placement.bounds.size.width * _placement.scale; }

private:
    WalkPath _path;
    MapPlacement _placement;
    WalkState _walk;
    float _cameraOffsetX = 0.f;
    bool _cameraInitialized = false;
    bool _hasMap = false;
};

} // namespace qarn::lobby
