#pragma once
// The figure tests' fixture: a running headless scene of 1200 by 660 on the stepped clock with a
// nameplates layer, over the application package (the shipped fonts and a "core.dat" of the whole
// development content: placeholder pictures and rigs).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCScene.h"
#include "ContentStore.h"
#include "KeyFile.h"
#include "TestPaths.h"
#include "assets/AssetStorage.h"
#include "assets/CocosThread.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCAutoreleasePool.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"

namespace worldtest {

namespace fs = std::filesystem;

// The stand-in's signed store laid out as a finished download in `dataRoot` (what a first start
// leaves behind), so the downloaded-only pictures are found.
inline void seedDownloadedStore(const std::string& dataRoot)
{
    const std::string store = qarn::test::binaryDir() + "/stand-in/store/";
    fs::create_directories(dataRoot + "state");
    fs::copy_file(store + "manifest.signed.json", dataRoot + "state/manifest.json");
    for (const auto& entry : fs::directory_iterator(store + "objects")) {
        const std::string name = entry.path().filename().string();
        const std::string folder = dataRoot + "packages/objects/" + name.substr(0, 2) + "/";
        fs::create_directories(folder);
        fs::copy_file(entry.path(), folder + name);
    }
}

// One per process: the stores are opened once.
inline const std::string& packageDir()
{
    struct Package {
        std::string dir;
        Package()
        {
            std::string pattern = (fs::temp_directory_path() / "qarn-lobby-world-XXXXXX").string();
            dir = std::string(::mkdtemp(pattern.data())) + "/";
            qarn::test::linkPackageFonts(dir + "fonts");
            qarn::tools::KeyFile keys;
            std::string error;
            if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) ||
                !qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content", dir + "core.dat", keys,
                                                  qarn::tools::BootstrapStoreOptions(), nullptr, &error))
                ADD_FAILURE() << "cannot build the shipped store: " << error;
            seedDownloadedStore(dir + "writable/" + qarn::assets::AssetStorage::kDataRootName);
            auto* files = cocos2d::FileUtils::getInstance();
            files->setWritablePath(dir + "writable/");
            if (!qarn::assets::RemoteAssetManager::instance().initialize(&error))
                ADD_FAILURE() << "cannot open the downloaded store: " << error;
            if (qarn::assets::RemoteAssetManager::instance().manifest().assets.empty())
                ADD_FAILURE() << "the downloaded store has no manifest";
        }
        ~Package()
        {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    };
    static const Package package;
    return package.dir;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        // Rigs are measured by drawing them when GL is there, and the measure is kept for the
        // process: every test measures with GL, whichever runs first.
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        _previousRoot = files->getDefaultResourceRootPath();
        _previousPaths = files->getOriginalSearchPaths();
        files->setDefaultResourceRootPath(packageDir());
        files->setSearchPaths({});
        scene = cocos2d::Scene::create();
        nameplates = cocos2d::Node::create();
        scene->addChild(nameplates, 9);
        harness.runScene(scene);
        harness.step();
    }
    void TearDown() override
    {
        harness.endDirector();
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousPaths);
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    cocos2d::Node* nameplates = nullptr;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
};

} // namespace worldtest
