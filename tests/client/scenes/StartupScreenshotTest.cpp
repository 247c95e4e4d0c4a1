// The splash and the boot scene part way through a download, drawn offscreen from the development
// content and compared at half size with reference images that were checked by eye.
// QARN_WRITE_REFERENCE=1 rewrites them; on a mismatch the frame drawn is left in the build folder
// as <name>-actual.png.
#include "StartupFixture.h"

#include <rapidjson/document.h>

#include "../../engine/render/PixelTestSupport.h"
#include "AdminControl.h"
#include "scenes/SplashScene.h"
#include "ui/AssetUpdateDialog.h"

using startuptest::startupContent;
using startuptest::StartupTest;

namespace {

// Half size, top row first, opaque.
cocos2d::Image* halfSizeTopDown(const cocos2d::Image* drawn, int w, int h)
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

void expectMatchesReference(cocos2d::Node* scene, const std::string& name)
{
    const int w = 1200, h = 660;
    rendertest::Canvas canvas(w, h);
    ASSERT_TRUE(canvas.draw(scene));
    cocos2d::Image* actual = halfSizeTopDown(canvas.image(), w, h);
    const std::string reference = std::string(QARN_SOURCE_DIR) + "/tests/client/scenes/" + name + "-reference.png";
    const std::string actualPath = std::string(QARN_BINARY_DIR) + "/" + name + "-actual.png";
    const char* write = std::getenv("QARN_WRITE_REFERENCE");
    if (write && std::string(write) == "1") {
        ASSERT_TRUE(actual->saveToFile(reference, true));
        actual->release();
        GTEST_SKIP() << "reference written to " << reference;
    }
    cocos2d::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(reference)) << "no reference image at " << reference;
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

// The address of the package that carries a logical path in a store's manifest.
std::string packageUrl(const std::string& storeDir, const std::string& logicalPath)
{
    rapidjson::Document manifest;
    const std::string text = startuptest::readText(storeDir + "/manifest.json");
    manifest.Parse(text.c_str(), text.size());
    if (manifest.HasParseError() || !manifest.IsObject() || !manifest.HasMember("assets"))
        return "";
    for (const auto& item : manifest["assets"].GetArray())
        if (item.HasMember("logicalPath") && logicalPath == item["logicalPath"].GetString())
            return item["url"].GetString();
    return "";
}

class StartupScreens : public StartupTest {
protected:
    std::string storeDir() const override { return startupContent().updateStore; }
    void SetUp() override
    {
        StartupTest::SetUp();
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
    }
};

} // namespace

TEST_F(StartupScreens, TheSplashMatchesTheReference)
{
    SplashScene* splash = SplashScene::create();
    ASSERT_NE(splash, nullptr);
    harness.runScene(splash);
    harness.step(0);
    harness.advance(1.0f); // the logo and the status line have faded in
    expectMatchesReference(splash, "splash");
}

TEST_F(StartupScreens, TheBootSceneMidDownloadMatchesTheReference)
{
    // Both packages of the update stop before their first byte; the scene is then told of a fixed
    // amount received, so the bar and the line settle on the same picture every time.
    for (const char* path : {"/assets/audio/10001.bin", "/assets/audio/603.bin"}) {
        const std::string url = packageUrl(startupContent().updateStore, path);
        ASSERT_FALSE(url.empty()) << path;
        qarn::server::AssetFault stall;
        stall.kind = qarn::server::AssetFaultKind::Stall;
        stall.afterBytes = 0;
        server->admin().setAssetFault(url, stall);
    }
    BootLoadingScene* boot = startBoot();
    ASSERT_TRUE(stepUntil([&] { return boot->currentDialog() != nullptr; }));
    dynamic_cast<AssetUpdateDialog*>(boot->currentDialog())->onAction(nullptr);
    harness.advance(0.5f);
    ASSERT_EQ(boot->bootState(), BootLoadingScene::Downloading);
    qarn::assets::AssetSyncProgress progress;
    progress.completedAssets = 1;
    progress.totalAssets = 2;
    progress.completedBytes = 61440;
    progress.totalBytes = 102400;
    boot->updateDownloadProgress(progress);
    harness.advance(1.5f);
    ASSERT_EQ(boot->bootState(), BootLoadingScene::Downloading);
    ASSERT_FLOAT_EQ(boot->shownPercent(), 60.0f);
    // The glow pulses for ever; it is drawn at rest.
    for (cocos2d::Node* child : boot->progressPanel()->getChildren())
        if (child->getNumberOfRunningActions() > 0) {
            child->stopAllActions();
            child->setScale(1.0f);
            child->setOpacity(205);
        }
    expectMatchesReference(boot, "boot-download");
}
