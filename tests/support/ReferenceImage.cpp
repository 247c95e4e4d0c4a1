/*
 * Draws a node tree offscreen, halves the picture and measures how far it is from a stored image.
 * expectFrameMatchesReference runs the chain: the legibility check reads the full-size frame,
 * halfSize shrinks and flips it, and compareWithReference counts differing pixels, turning to
 * findLargestCluster only when there are some. walkShotLegible judges findings read from a text
 * file by the same failing kinds. Pixels are read as four bytes each, and the comparison ignores
 * the fourth.
 */
#include "ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "LegibilityCheck.h"
#include "PixelTestSupport.h"

namespace rendertest {

namespace {

// Sets every global z order of the tree to 0, noting the old ones.
void flattenTree(cocos2d::Node* node, std::vector<std::pair<cocos2d::Node*, float>>* saved)
{
    // The pointers are not retained, so the tree must keep its nodes until the caller has put the
    // old values back.
    saved->emplace_back(node, node->getGlobalZOrder());
    node->setGlobalZOrder(0);
    for (cocos2d::Node* child : node->getChildren())
        flattenTree(child, saved);
}

bool legibilityReportRequested()
{
    // Only the exact value 1 turns the report on; unset or any other text leaves it off.
    const char* report = std::getenv("QARN_LEGIBILITY_REPORT");
    return report && std::string(report) == "1";
}

// Each finding of `state` on stderr with QARN_LEGIBILITY_REPORT=1; the lines of those of a failing
// kind.
std::vector<std::string> failingLegibilityLines(const std::string& state, const std::vector<LegibilityFinding>& findings)
{
    const bool reporting = legibilityReportRequested();
    if (reporting)
        std::fprintf(stderr, "[legibility] %s: %zu finding(s)\n", state.c_str(), findings.size());
    std::vector<std::string> failing;
    for (const LegibilityFinding& f : findings) {
        std::ostringstream line;
        line << f;
        if (reporting)
            std::fprintf(stderr, "[legibility] %s: %s\n", state.c_str(), line.str().c_str());
        // The kinds listed are distinct, so a finding adds at most one line.
        for (LegibilityKind kind : kFailingLegibilityKinds)
            if (f.kind == kind)
                failing.push_back(state + ": " + line.str());
    }
    return failing;
}

// What the legibility check finds in the frame: on stderr with QARN_LEGIBILITY_REPORT=1, and a
// failure for each finding of a failing kind.
void checkFrameLegibility(cocos2d::Node* node, const cocos2d::Image& frame, const std::string& referencePath,
                          const std::vector<LegibilityExcuse>& excuses)
{
    const FrameView view{frame.getData(), frame.getWidth(), frame.getHeight(), true, 1.f};
    LegibilityOptions options;
    options.excuses = excuses;
    const std::vector<LegibilityFinding> findings = checkLegibility(node, view, options);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "shots/bag.png" and "bag.png"
    // both come out as "bag.png".
    for (const std::string& line : failingLegibilityLines(referencePath.substr(referencePath.rfind('/') + 1), findings))
        ADD_FAILURE() << line;
}

bool pixelDiffers(const unsigned char* actualRgba, const unsigned char* reference, size_t pixel)
{
    for (int ch = 0; ch < 3; ++ch) {
        const size_t at = pixel * 4 + ch;
        // The same limit as in compareWithReference, so both agree on which pixels differ: a
        // channel off by 24 passes, one off by 25 does not.
        if (std::abs(int(actualRgba[at]) - int(reference[at])) > kChannelTolerance)
            return true;
    }
    return false;
}

// Joins differing pixels within kClusterReach of each other and keeps the largest patch.
void findLargestCluster(const unsigned char* actualRgba, const cocos2d::Image& expected, ImageDifference* result)
{
    const int w = expected.getWidth(), h = expected.getHeight();
    const unsigned char* reference = expected.getData();
    // 1: differs and not yet in a patch.
    std::vector<unsigned char> open(static_cast<size_t>(w) * h, 0);
    for (size_t i = 0; i < open.size(); ++i)
        open[i] = pixelDiffers(actualRgba, reference, i) ? 1 : 0;
    std::vector<int> pending;
    for (size_t start = 0; start < open.size(); ++start) {
        if (!open[start])
            continue;
        // Cleared when queued rather than when taken out, here and below, so a pixel is queued and
        // counted once and the fill comes to an end.
        open[start] = 0;
        pending.assign(1, static_cast<int>(start));
        int count = 0;
        // Starts as an inside-out box that the first pixel sets on all sides: a lone pixel at x 5
        // gives left 5 and right 6.
        int left = w, top = h, right = 0, bottom = 0;
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            ++count;
            const int x = at % w, y = at / w;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
            // Looks at the 5 by 5 square around the pixel, clipped at the picture's edges.
            // Differing pixels at x 10 and 12 of one row join; 10 and 13 do so only through others
            // between them.
            for (int ny = std::max(0, y - kClusterReach); ny <= std::min(h - 1, y + kClusterReach); ++ny)
                for (int nx = std::max(0, x - kClusterReach); nx <= std::min(w - 1, x + kClusterReach); ++nx) {
                    const size_t next = static_cast<size_t>(ny) * w + nx;
                    if (open[next]) {
                        open[next] = 0;
                        pending.push_back(static_cast<int>(next));
                    }
                }
        }
        // Of patches equal in size the first one met, scanning from the top row, is kept.
        if (count > result->largestCluster) {
            result->largestCluster = count;
            result->clusterLeft = left;
            result->clusterTop = top;
            result->clusterRight = right;
            result->clusterBottom = bottom;
        }
    }
}

} // namespace

std::vector<unsigned char> halfSize(const cocos2d::Image& full, bool bottomUp)
{
    const int w = full.getWidth();
    // An odd last row or column is dropped: 5 by 5 becomes 2 by 2.
    const int hw = w / 2, hh = full.getHeight() / 2;
    const unsigned char* data = full.getData();
    // Filled with 255 because the loops write only the colour channels, which leaves alpha opaque.
    std::vector<unsigned char> bytes(static_cast<size_t>(hw) * hh * 4, 255);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += data[(static_cast<size_t>(2 * y + dy) * w + 2 * x + dx) * 4 + ch];
                const int row = bottomUp ? hh - 1 - y : y;
                // Adding 2 rounds to the nearest shade: 10, 10, 11 and 11 sum to 42 and give 11,
                // where plain division would give 10.
                bytes[(static_cast<size_t>(row) * hw + x) * 4 + ch] = static_cast<unsigned char>((sum + 2) / 4);
            }
    return bytes;
}

// The caller must pass at least as many bytes as expected's width times height times four; no size
// is checked here.
ImageDifference compareWithReference(const unsigned char* actualRgba, const cocos2d::Image& expected)
{
    ImageDifference result;
    result.pixels = expected.getWidth() * expected.getHeight();
    const unsigned char* reference = expected.getData();
    long total = 0;
    for (int i = 0; i < result.pixels; ++i) {
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const size_t at = static_cast<size_t>(i) * 4 + ch;
            const int d = std::abs(int(actualRgba[at]) - int(reference[at]));
            // The worst channel decides whether the pixel counts, while all three go into the
            // mean: channels off by 30, 3 and 0 make one differing pixel and add 33 to the total.
            worst = std::max(worst, d);
            total += d;
        }
        result.differing += worst > kChannelTolerance ? 1 : 0;
    }
    result.meanDiff = result.pixels > 0 ? double(total) / (double(result.pixels) * 3) : 0.0;
    // With no differing pixel the patch fields keep their zeros.
    if (result.differing > 0)
        findLargestCluster(actualRgba, expected, &result);
    return result;
}

bool writeReferenceRequested()
{
    const char* write = std::getenv("QARN_WRITE_REFERENCE");
    return write && std::string(write) == "1";
}

void expectFrameMatchesReference(cocos2d::Node* node, const std::string& referencePath, const std::string& actualPath,
                                 bool flattenGlobalZ, const std::vector<IgnoredRegion>& ignored,
                                 const std::vector<LegibilityExcuse>& excuses)
{
    Canvas canvas(kFrameWidth, kFrameHeight);
    std::vector<std::pair<cocos2d::Node*, float>> saved;
    if (flattenGlobalZ)
        flattenTree(node, &saved);
    const bool drawn = canvas.draw(node);
    // Put back before the assertion below, which returns from the function on failure and would
    // leave the caller's tree flattened.
    for (const auto& entry : saved)
        entry.first->setGlobalZOrder(entry.second);
    ASSERT_TRUE(drawn);
    // Its failures do not end the test function, so the picture is still compared or rewritten
    // after them.
    checkFrameLegibility(node, *canvas.image(), referencePath, excuses);
    const std::vector<unsigned char> bytes = halfSize(*canvas.image(), true);
    cocos2d::Image actual;
    ASSERT_TRUE(
        actual.initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), kFrameWidth / 2, kFrameHeight / 2, 8));
    if (writeReferenceRequested()) {
        ASSERT_TRUE(actual.saveToFile(referencePath, true));
        // Skipping returns here, so a rewritten reference is not compared with itself.
        GTEST_SKIP() << "reference written to " << referencePath;
    }
    cocos2d::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(referencePath)) << "no reference image at " << referencePath;
    // The sizes must match before any pixel is read, as the loops below index the drawn bytes by
    // the reference's width and height.
    ASSERT_EQ(expected.getWidth(), kFrameWidth / 2);
    ASSERT_EQ(expected.getHeight(), kFrameHeight / 2);
    // A copy, so that a frame saved on mismatch shows what was really drawn, ignored regions
    // included.
    std::vector<unsigned char> compared = bytes;
    const int w = expected.getWidth(), h = expected.getHeight();
    // Pixels copied from the reference differ by zero and so drop out of the count. A region
    // reaching past the frame is clipped, and one whose right is not beyond its left copies
    // nothing.
    for (const IgnoredRegion& region : ignored)
        for (int y = std::max(0, region.top); y < std::min(h, region.bottom); ++y)
            for (int x = std::max(0, region.left); x < std::min(w, region.right); ++x)
                std::copy_n(expected.getData() + (static_cast<size_t>(y) * w + x) * 4, 4,
                            compared.begin() + (static_cast<size_t>(y) * w + x) * 4);
    const ImageDifference difference = compareWithReference(compared.data(), expected);
    if (!difference.withinTolerance())
        actual.saveToFile(actualPath, true);
    EXPECT_TRUE(difference.withinTolerance())
        << difference.differing << " pixels differ by more than " << kChannelTolerance << ", "
        << difference.largestCluster << " of them in one patch at x " << difference.clusterLeft << ".."
        << difference.clusterRight << ", y " << difference.clusterTop << ".." << difference.clusterBottom
        << " (half size, from the top left), mean difference " << difference.meanDiff << "; the frame drawn is at "
        << actualPath;
}

::testing::AssertionResult walkShotLegible(const std::string& shotPath, const std::vector<LegibilityExcuse>& excuses)
{
    const std::string shot = shotPath.substr(shotPath.rfind('/') + 1);
    std::ifstream in(shotPath + ".legibility.txt");
    if (!in)
        return ::testing::AssertionFailure() << shot << ": the walk wrote no legibility findings beside it";
    std::string bad;
    const std::optional<std::vector<LegibilityFinding>> findings = qarn::diagnostics::readFindings(in, &bad);
    // An empty optional means a line could not be read, while an empty list is a valid result and
    // goes on.
    if (!findings)
        return ::testing::AssertionFailure() << shot << ": unreadable legibility finding \"" << bad << "\"";
    // Excuses are applied before the failing kinds are picked out, so an excused finding is
    // neither reported nor failed.
    const std::vector<std::string> failing = failingLegibilityLines(shot, excuseFindings(*findings, excuses));
    if (failing.empty())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << failing.size() << " legibility finding(s):";
    for (const std::string& line : failing)
        result << "\n  " << line;
    return result;
}

} // namespace rendertest
