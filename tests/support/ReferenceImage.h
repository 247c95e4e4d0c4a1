#pragma once
// Offscreen frames compared at half size with reference images that were checked by eye.
// QARN_WRITE_REFERENCE=1 rewrites a reference instead; on a mismatch the frame drawn is left in the
// build folder to be looked at.
#include <string>
#include <vector>

namespace cocos2d {
class Image;
class Node;
} // namespace cocos2d

namespace rendertest {

// The size every reference frame is drawn at; references are half of it.
constexpr int kFrameWidth = 1200;
constexpr int kFrameHeight = 660;
// Glyph edges may shift by a shade between rasteriser builds; shapes and colours may not.
constexpr int kChannelTolerance = 24;

// The picture at half size, each pixel the rounded mean of four, opaque, top row first. A frame read
// back from GL has its rows from the bottom (bottomUp).
std::vector<unsigned char> halfSize(const cocos2d::Image& full, bool bottomUp);

struct ImageDifference {
    int pixels = 0;
    int differing = 0; // pixels with a colour channel off by more than kChannelTolerance
    double meanDiff = 0; // over every colour channel
    // At most one pixel in 200 off, and the picture as a whole within two shades.
    bool withinTolerance() const { return differing <= pixels / 200 && meanDiff < 2.0; }
};

// Colour channels only: RGBA bytes of expected's size against expected (decoded to RGBA).
ImageDifference compareWithReference(const unsigned char* actualRgba, const cocos2d::Image& expected);

bool writeReferenceRequested(); // QARN_WRITE_REFERENCE=1

// Draws node at kFrameWidth x kFrameHeight and compares its half size with the picture at
// referencePath, leaving the frame at actualPath when they differ; with QARN_WRITE_REFERENCE=1 the
// reference is rewritten and the test skipped; with QARN_LEGIBILITY_REPORT=1 what the legibility
// check (LegibilityCheck.h) finds in the frame goes to stderr, failing nothing. The offscreen
// texture ends its pass before commands of a positive global z run, so a tree whose overlays carry
// one is drawn with global z flattened (those overlays must be last by local z as well).
void expectFrameMatchesReference(cocos2d::Node* node, const std::string& referencePath, const std::string& actualPath,
                                 bool flattenGlobalZ = false);

} // namespace rendertest
