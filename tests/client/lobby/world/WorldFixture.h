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
#include "DownloadedStore.h"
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

// What the fixture reads from the build tree and the target that makes it; empty when all is
// there, else the first missing one named, so a program without it fails with that, not a crash.
inline std::string missingFixtureContent()
{
    const std::string build = qarn::test::binaryDir();
    const std::pair<std::string, const char*> needed[] = {
        {build + "/content", "qarn_ui_content"},
        {build + "/stand-in/store/manifest.signed.json", "qarn_stand_in_store"},
        {build + "/stand-in/store/objects", "qarn_stand_in_store"},
        {qarn::test::keyFilePath(), "the key file"},
    };
    for (const auto& [path, target] : needed) {
        std::error_code ec;
        if (!fs::exists(path, ec))
            return "missing fixture content: " + path + " (built by " + target + ")";
    }
    return {};
}

// One per process: the stores are opened once. `problem` says why they could not be.
struct WorldPackage {
    std::string dir;
    std::string problem;
    WorldPackage()
    {
        problem = missingFixtureContent();
        if (!problem.empty())
            return;
        std::string pattern = (fs::temp_directory_path() / "qarn-lobby-world-XXXXXX").string();
        dir = std::string(::mkdtemp(pattern.data())) + "/";
        qarn::test::linkPackageFonts(dir + "fonts");
        qarn::tools::KeyFile keys;
        std::string error;
        if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) ||
            !qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content", dir + "core.dat", keys,
                                              qarn::tools::BootstrapStoreOptions(), nullptr, &error)) {
            problem = "cannot build the shipped store: " + error;
            return;
        }
        problem = qarn::test::seedDownloadedStore(dir + "writable/" + qarn::assets::AssetStorage::kDataRootName);
        if (!problem.empty())
            return;
        auto* files = cocos2d::FileUtils::getInstance();
        files->setWritablePath(dir + "writable/");
        if (!qarn::assets::RemoteAssetManager::instance().initialize(&error))
            problem = "cannot open the downloaded store: " + error;
        else if (qarn::assets::RemoteAssetManager::instance().manifest().assets.empty())
            problem = "the downloaded store has no manifest";
    }
    ~WorldPackage()
    {
        std::error_code ignored;
        if (!dir.empty())
            fs::remove_all(dir, ignored);
    }
};

inline const WorldPackage& worldPackage()
{
    static const WorldPackage package;
    return package;
}

inline const std::string& packageDir() { return worldPackage().dir; }

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        if (!worldPackage().problem.empty())
            GTEST_FAIL() << worldPackage().problem;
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
