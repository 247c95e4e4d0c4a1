#pragma once
// Version markers of the armature document format.
namespace cocostudio {

constexpr float VERSION_COMBINED = 0.30f;
// From this version on, positions and pivots are read from the cocos2d_* attributes.
constexpr float VERSION_2_0 = 2.0f;

// Frames per second the rig documents are authored at.
constexpr float ARMATURE_FRAME_RATE = 60.0f;

} // namespace cocostudio
