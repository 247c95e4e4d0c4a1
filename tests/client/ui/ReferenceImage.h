#pragma once
// Offscreen frames compared at half size with reference images that were checked by eye.
// QARN_WRITE_REFERENCE=1 rewrites a reference; on a mismatch the frame drawn is left in the build
// folder as <name>-actual.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "PixelTestSupport.h"
#include "TestPaths.h"
#include "2d/CCScene.h"
#include "platform/CCImage.h"

namespace uitest {

// Half size, top row first, opaque.
inline cocos2d::Image* halfSizeTopDown(const cocos2d::Image* drawn, int w, int h)
{
    const int hw = w / 2, hh = h / 2;
    std::vector<unsigned char> bytes(static_cast<size_t>(hw) * hh * 4);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += drawn->getData()[(static_cast<size_t>(2 * y + dy) * w + 2 * x + dx) * 4 + ch];
                bytes[(static_cast<size_t>(hh - 1 - y) * hw + x) * 4 + ch] =
                    ch == 3 ? 255 : static_cast<unsigned char>((sum + 2) / 4);
            }
    auto* image = new cocos2d::Image();
    image->initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), hw, hh, 8);
    return image;
}

// Sets every global z order of the tree to 0, noting the old ones.
inline void flattenGlobalZ(cocos2d::Node* node, std::vector<std::pair<cocos2d::Node*, float>>* saved)
{
    saved->emplace_back(node, node->getGlobalZOrder());
    node->setGlobalZOrder(0);
    for (cocos2d::Node* child : node->getChildren())
        flattenGlobalZ(child, saved);
}

// Draws the scene at 1200 x 660 and compares it with tests/client/ui/<name>-reference.png. The
// offscreen texture ends its pass before commands of a positive global z run, so the frame is
// drawn with global z flattened; the overlays that carry one are last by local z as well.
inline void expectMatchesReference(cocos2d::Scene* scene, const std::string& name)
{
    const int w = 1200, h = 660;
    rendertest::Canvas canvas(w, h);
    std::vector<std::pair<cocos2d::Node*, float>> saved;
    flattenGlobalZ(scene, &saved);
    const bool drawn = canvas.draw(scene);
    for (const auto& entry : saved)
        entry.first->setGlobalZOrder(entry.second);
    ASSERT_TRUE(drawn);
    cocos2d::Image* actual = halfSizeTopDown(canvas.image(), w, h);
    const std::string reference = qarn::test::sourceDir() + "/tests/client/ui/" + name + "-reference.png";
    const std::string actualPath = qarn::test::binaryDir() + "/" + name + "-actual.png";
    const char* write = std::getenv("QARN_WRITE_REFERENCE");
    if (write && std::string(write) == "1") {
        ASSERT_TRUE(actual->saveToFile(reference, true));
        actual->release();
        GTEST_SKIP() << "reference written to " << reference;
    }
    cocos2d::Image expected;
    if (!expected.initWithImageFile(reference)) {
        actual->release();
        FAIL() << "no reference image at " << reference;
    }
    ASSERT_EQ(expected.getWidth(), w / 2);
    ASSERT_EQ(expected.getHeight(), h / 2);
    // Glyph edges may shift by a shade between rasteriser builds; shapes and colours may not.
    const int channelTolerance = 24;
    int differing = 0;
    long totalDiff = 0;
    const int pixels = (w / 2) * (h / 2);
    for (int i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const int d = std::abs(int(actual->getData()[i * 4 + ch]) - int(expected.getData()[i * 4 + ch]));
            worst = std::max(worst, d);
            totalDiff += d;
        }
        differing += worst > channelTolerance ? 1 : 0;
    }
    const double meanDiff = double(totalDiff) / (pixels * 3);
    const bool ok = differing <= pixels / 200 && meanDiff < 2.0;
    if (!ok)
        actual->saveToFile(actualPath, true);
    actual->release();
    EXPECT_TRUE(ok) << differing << " pixels differ by more than " << channelTolerance << ", mean difference "
                    << meanDiff << "; the frame drawn is at " << actualPath;
}

} // namespace uitest
