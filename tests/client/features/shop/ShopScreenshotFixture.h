#pragma once
// The shop fixture drawing the scene offscreen and comparing the frame at half size with a
// reference image of this folder that was checked by eye.
#include "ShopFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"

namespace shoptest {

class ScreenshotTest : public ShopTest {
protected:
    void expectMatches(const std::string& name, const std::vector<rendertest::IgnoredRegion>& ignored = {},
                       const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        harness.step(0.0f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/shop/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true, ignored, excuses);
    }
};

} // namespace shoptest
