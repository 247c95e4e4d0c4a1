// The splash and the boot scene part way through a download, drawn offscreen from the development
// content and compared at half size with reference images that were checked by eye.
// QARN_WRITE_REFERENCE=1 rewrites them; on a mismatch the frame drawn is left in the build folder
// as <name>-actual.png.
#include "StartupFixture.h"
#include "TestPaths.h"

#include <rapidjson/document.h>

#include "AdminControl.h"
#include "ReferenceImage.h"
#include "scenes/SplashScene.h"
#include "testing/OffscreenGL.h"
#include "ui/AssetUpdateDialog.h"

using startuptest::startupContent;
using startuptest::StartupTest;

namespace {

void expectMatchesReference(cocos2d::Node* scene, const std::string& name)
{
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/scenes/" + name + "-reference.png",
                                            qarn::test::binaryDir() + "/" + name + "-actual.png");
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
