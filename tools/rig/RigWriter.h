#pragma once
// Writes small skeletal rigs (atlas picture, sprite sheet plist, armature XML) for tests and
// placeholder content. Frames are authored like the export tool does: every bone in armature
// space, y down, angles in degrees.
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools::rig {

struct RigPart {
    std::string name; // sprite frame "<name>.png", atlas entry "<name>"
    int width = 1;
    int height = 1;
    uint8_t red = 255, green = 255, blue = 255, alpha = 255;
    float pivotX = 0.0f; // pixels from the left
    float pivotY = 0.0f; // pixels from the top
    std::string label; // drawn small and faint in the part's top left corner when it fits
};

struct RigBone {
    std::string name;
    std::string parent;
    int z = 0;
    std::vector<std::string> displays; // display names, e.g. "body.png"
};

struct RigFrame {
    float x = 0.0f, y = 0.0f;
    float skewX = 0.0f, skewY = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    int duration = 1;
    int displayIndex = 0;
    int z = 0;
    std::string easing = "NaN";
    std::string event;
    int alphaPercent = 100; // below 100 writes a colour transform
    int blend = 0;
};

struct RigMovementBone {
    std::string bone;
    std::vector<RigFrame> frames;
};

struct RigMovement {
    std::string name;
    int duration = 1;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    std::string easing = "NaN";
    std::vector<RigMovementBone> bones;
};

struct RigSpec {
    std::string name;
    std::string version = "2.0";
    std::vector<RigPart> parts;
    std::vector<RigBone> bones;
    std::vector<RigMovement> movements;
};

struct RigFiles {
    std::vector<unsigned char> atlasPng;
    std::string plist;
    std::string xml;
    int atlasWidth = 0;
    int atlasHeight = 0;
};

// Three bones (body, head on body, arm on body) with a looping "stand" and a one-shot
// "attack" that fires the frame event "hit".
RigSpec sampleRig(const std::string& name = "sample");

// False with a reason for a spec that cannot be drawn (no parts, bad part sizes).
bool buildRig(const RigSpec& spec, RigFiles& out, std::string* error);

// Writes <name>.png, <name>.plist and <name>.xml into `directory`.
bool writeRig(const RigSpec& spec, const std::string& directory, std::string* error);

} // namespace qarn::tools::rig
