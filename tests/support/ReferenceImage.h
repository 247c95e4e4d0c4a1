#pragma once
// Offscreen frames compared at half size with reference images that were checked by eye.
// QARN_WRITE_REFERENCE=1 rewrites a reference instead; on a mismatch the frame drawn is left in the
// build folder to be looked at.
#include <string>
#include <vector>

#include "LegibilityCheck.h"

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
// Differing pixels this far apart (in both directions) belong to one patch: the strokes of a glyph
// and the glyphs of a word join up, scattered edge shades do not.
constexpr int kClusterReach = 2;
// A frame matches with at most this many differing pixels, none of them in a patch larger than
// kMaxClusterPixels: a changed digit of 14-point type is a patch of four or more. Frames drawn
// offscreen repeat exactly, so this leaves room for a stray edge shade only.
constexpr int kMaxDifferingPixels = 24;
constexpr int kMaxClusterPixels = 3;

// The picture at half size, each pixel the rounded mean of four, opaque, top row first. A frame read
// back from GL has its rows from the bottom (bottomUp).
std::vector<unsigned char> halfSize(const cocos2d::Image& full, bool bottomUp);

struct ImageDifference {
    int pixels = 0;
    int differing = 0; // pixels with a colour channel off by more than kChannelTolerance
    // The most differing pixels joined into one patch (each within kClusterReach of the next), and
    // that patch's box (half-size pixels from the top left, right and bottom exclusive).
    int largestCluster = 0;
    int clusterLeft = 0, clusterTop = 0, clusterRight = 0, clusterBottom = 0;
    double meanDiff = 0; // over every colour channel
    // Few differing pixels, in no patch of a glyph's size, and the picture as a whole within two shades.
    bool withinTolerance() const
    {
        return differing <= kMaxDifferingPixels && largestCluster <= kMaxClusterPixels && meanDiff < 2.0;
    }
};

// Colour channels only: RGBA bytes of expected's size against expected (decoded to RGBA).
ImageDifference compareWithReference(const unsigned char* actualRgba, const cocos2d::Image& expected);

bool writeReferenceRequested(); // QARN_WRITE_REFERENCE=1

// Legibility findings that fail a reference comparison: every kind, unless excused
// (QARN_LEGIBILITY_REPORT=1 lists every finding not excused).
constexpr LegibilityKind kFailingLegibilityKinds[] = {
    LegibilityKind::RawValue, LegibilityKind::OutsidePanel, LegibilityKind::OutsideViewport,
    LegibilityKind::Overlap,  LegibilityKind::LowContrast,    LegibilityKind::StaleExcuse,
};

// A part of the frame left out of the comparison (half-size pixels from the top left, right and
// bottom exclusive), and why it cannot be compared.
struct IgnoredRegion {
    int left = 0, top = 0, right = 0, bottom = 0;
    const char* reason = "";
};

// Draws node at kFrameWidth x kFrameHeight and compares its half size with the picture at
// referencePath, leaving the frame at actualPath when they differ; with QARN_WRITE_REFERENCE=1 the
// reference is rewritten and the test skipped; what the legibility check (LegibilityCheck.h) finds
// in the frame fails the test when of a kind in kFailingLegibilityKinds and not excused (an excuse
// matching nothing fails too), and with QARN_LEGIBILITY_REPORT=1 goes to stderr. The offscreen
// texture ends its pass before commands of a positive global z run, so a tree whose overlays carry
// one is drawn with global z flattened (those overlays must be last by local z as well). The
// ignored regions are taken from the reference before comparing.
void expectFrameMatchesReference(cocos2d::Node* node, const std::string& referencePath, const std::string& actualPath,
                                 bool flattenGlobalZ = false, const std::vector<IgnoredRegion>& ignored = {},
                                 const std::vector<LegibilityExcuse>& excuses = {});

// The findings the scripted walk wrote beside a shot (<shot>.legibility.txt), excused as
// checkLegibility excuses: a failure naming the shot and each finding of a failing kind, and one
// when the findings are missing or unreadable; with QARN_LEGIBILITY_REPORT=1 every finding goes to
// stderr.
::testing::AssertionResult walkShotLegible(const std::string& shotPath, const std::vector<LegibilityExcuse>& excuses = {});

} // namespace rendertest
