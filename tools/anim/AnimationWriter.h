#pragma once
// Writes sprite-sheet animations in the ANIBIN1 format: the magic "ANIBIN1\0", a little-endian
// 32-bit header length, the JSON header describing the frames, then one PNG atlas. Frames are
// drawn as placeholder art (a coloured shape in motion, the animation's id small in the top left
// corner), trimmed to what they show and packed into the atlas the way a sprite-sheet packer does.
#include <cstdint>
#include <string>
#include <vector>

#include "art/Canvas.h"

namespace qarn::tools::anim {

struct AnimationSpec {
    std::string id;
    int width = 128; // source frame size in pixels
    int height = 128;
    int frames = 12; // frames that show the shape
    float frameRate = 20.0f;
    // disc, ring, square, bar, or frame (a band along the edges round a transparent middle, for the
    // effects laid round an icon)
    std::string shape = "disc";
    art::Color color;
    bool hasColor = false; // otherwise picked from the id
    int times = 1; // timeline slots each frame fills
    // Frames that show only a 2 x 2 dot, before and after the shape: outside the active range.
    int leadingBlankFrames = 0;
    int trailingBlankFrames = 0;
    bool label = true; // draw the id on every frame, where it fits
    bool shipped = false; // the application package carries it too
};

// One frame of the header, as the reader takes it.
struct AnimationFrameEntry {
    float x = 0, y = 0, width = 0, height = 0;
    float sourceWidth = 0, sourceHeight = 0;
    float offsetX = 0, offsetY = 0;
    bool rotated = false;
    int times = 1;
};

struct BuiltAnimation {
    float frameRate = 20.0f;
    std::vector<AnimationFrameEntry> frames;
    std::vector<uint8_t> atlasPng;
    int atlasWidth = 0;
    int atlasHeight = 0;
};

// Ways to spoil a file, one per refusal of the reader.
enum class AnimationFault {
    None,
    TooShort, // 11 bytes
    BadMagic, // "ANIBIN2"
    EmptyHeader, // header length 0
    MissingAtlas, // the header reaches the end of the file: no atlas bytes
    MalformedHeader, // the header is not JSON
    MissingFrameRate, // "frameRate" left out
    MalformedFrame, // the first frame's width is 0
    NoFrames, // "frames" holds no object
    UndecodableAtlas, // the atlas bytes are not a picture
};

bool parseAnimationFault(const std::string& name, AnimationFault* out);
const std::vector<std::string>& animationFaultNames(); // every fault but None

bool drawAnimation(const AnimationSpec& spec, BuiltAnimation* out, std::string* error);

std::string animationHeaderJson(float frameRate, const std::vector<AnimationFrameEntry>& frames);
std::vector<uint8_t> packAnimation(const std::string& header, const std::vector<uint8_t>& atlas);
// The file of a built animation, spoiled by `fault`.
std::vector<uint8_t> animationFile(const BuiltAnimation& built, AnimationFault fault = AnimationFault::None);

bool buildAnimationFile(const AnimationSpec& spec, AnimationFault fault, std::vector<uint8_t>* out, std::string* error);

// {"defaults": {...}, "animations": [{"id": "5801", ...}]}: every key of an entry ("width",
// "height", "frames", "frameRate", "shape", "color", "times", "leadingBlankFrames",
// "trailingBlankFrames", "label", "shipped") may be given per animation or in the defaults.
bool readAnimationRecipe(const std::string& json, std::vector<AnimationSpec>* out, std::string* error);

// One content asset per animation: <contentDir>/ani/<id>/animation.bin (role "animation") with
// its asset.json (kind "animation", source group "ani", "shipped" when the recipe says so).
bool writeAnimationContent(const std::vector<AnimationSpec>& specs, const std::string& contentDir, std::string* error);

} // namespace qarn::tools::anim
