// The development layout document travels like any asset: the content tool writes it into the
// content folder, the stores carry it as "/assets/config/ui-layout.bin" with its JSON under the
// role "main", and the layout cache reads it from there.
#include "TestPaths.h"
#include "UiFixture.h"

#include "2d/CCMenuItem.h"
#include "ContentStore.h"
#include "ToolFiles.h"
#include "assets/AssetManifest.h"
#include "assets/BootstrapAssetManager.h"
#include "ui/UiActionScope.h"

namespace {
class LayoutFromStore : public uitest::UiTest { };
} // namespace

TEST_F(LayoutFromStore, TheShippedAndTheDownloadStoreCarryTheDocument)
{
    const std::string storeDir = makeTempDir("qarn-ui-store");
    qarn::tools::KeyFile keys;
    std::string error;
    ASSERT_TRUE(qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error)) << error;
    qarn::tools::ManifestSpec spec;
    ASSERT_TRUE(qarn::tools::buildDownloadStore(qarn::test::binaryDir() + "/content", storeDir, keys,
                                                qarn::tools::DownloadStoreOptions(), &spec, &error))
        << error;
    std::string text;
    ASSERT_TRUE(qarn::tools::readTextFile(storeDir + "manifest.json", &text, &error)) << error;
    qarn::assets::AssetManifest manifest;
    ASSERT_TRUE(qarn::assets::AssetManifest::parse(text, &manifest, &error)) << error;
    const qarn::assets::AssetManifestItem* item = manifest.findByLogicalPath(qarn::ui::kUiLayoutAssetPath);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->files.size(), 1u);
    EXPECT_EQ(item->files[0].role, "main");
    EXPECT_EQ(item->files[0].mimeType, "application/json");
    uitest::fs::remove_all(storeDir);

    // The layout cache on the shipped store and the manifest's image types.
    qarn::ui::UiLayoutAssets source;
    source.manifestSequence = [] { return uint64_t(1); };
    source.materialize = [](const std::string& path, qarn::assets::MaterializedAsset* out) {
        return qarn::assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, out, nullptr);
    };
    source.assetType = [&manifest](const std::string& path) {
        const qarn::assets::AssetManifestItem* found = manifest.findByLogicalPath(path);
        return found ? found->type : std::string();
    };
    qarn::ui::setUiLayoutAssets(source);
    EXPECT_NE(qarn::ui::uiLayoutEntry("home.logo"), nullptr);
    EXPECT_EQ(qarn::ui::resolveUiAssetPath("dialog.action", "/fallback"), "/assets/imgs/img7328.bin");

    // A bound item with an entry of the development document keeps its place (it moves nothing).
    auto* item2 = cocos2d::MenuItem::create();
    item2->setPosition(cocos2d::Vec2(10, 20));
    scene->addChild(item2);
    qarn::ui::getUiActionScope(scene)->bind(item2, "dialog.action", "", false);
    harness.step();
    harness.step();
    EXPECT_EQ(item2->getPosition(), cocos2d::Vec2(10, 20));
    EXPECT_FLOAT_EQ(item2->getScale(), 1.f);
}
