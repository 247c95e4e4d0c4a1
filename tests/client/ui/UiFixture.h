#pragma once
// The interface tests' fixture: a running headless scene on the stepped clock, the application
// package (the shipped fonts and a "core.dat" of the development content's placeholder pictures),
// a hand-driven click clock, a counted click sound and a layout document the test writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCScene.h"
#include "ClickOnlySounds.h"
#include "HeadlessAudioBackend.h"
#include "ShippedPackage.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/ConfigStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "records/BattleRoom.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "ui/UiClock.h"
#include "ui/UiLayoutDocument.h"

namespace uitest {

namespace fs = std::filesystem;

// One per process (the shipped archive is opened once): the fonts the build copied into the
// package and a "core.dat" built from the generated development content.
inline const std::string& packageDir()
{
    static const qarn::test::ShippedPackage package("qarn-ui-package");
    return package.dir;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        _previousRoot = files->getDefaultResourceRootPath();
        _previousPaths = files->getOriginalSearchPaths();
        files->setDefaultResourceRootPath(packageDir());
        files->setSearchPaths({});

        qarn::ui::setUiClockSource([this] { return clock; });
        qarn::ui::setUiLayoutAssets(layoutSource());

        dataRoot = makeTempDir("qarn-ui-data");
        qarn::config::ConfigStorage::instance().setDataRoot(dataRoot);
        backend = std::make_shared<qarn::audio::HeadlessAudioBackend>();
        qarn::audio::ios::setBackend(backend);
        audio().setAssetSource(clickOnlySounds([this] { return dataRoot; }));
        audio().initialize();

        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
    }

    void TearDown() override
    {
        harness.endDirector();
        audio().shutdown();
        audio().setAssetSource(qarn::audio::AudioService::defaultAssetSource());
        qarn::audio::ios::setBackend(nullptr);
        qarn::ui::setUiLayoutAssets({});
        qarn::ui::setUiClockSource({});
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousPaths);
        std::error_code ignored;
        fs::remove_all(dataRoot, ignored);
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }

    // Interface clicks started so far.
    size_t clicks() const
    {
        size_t n = 0;
        for (int id : backend->voices())
            n += backend->voice(id)->bytes == "click";
        return n;
    }

    // The layout document the asset source hands out; a new text counts as a new manifest.
    void setLayout(const std::string& json)
    {
        layoutText = json;
        ++sequence;
    }

    qarn::ui::UiLayoutAssets layoutSource()
    {
        qarn::ui::UiLayoutAssets source;
        source.manifestSequence = [this] { return sequence; };
        source.materialize = [this](const std::string& path, qarn::assets::MaterializedAsset* out) {
            ++layoutLoads;
            if (path != qarn::ui::kUiLayoutAssetPath || !layoutPresent)
                return false;
            qarn::assets::AssetBinFile file{"main.json", "main", "application/json", {}};
            file.bytes.assign(layoutText.begin(), layoutText.end());
            out->files["main.json"] = file;
            out->roles["main"] = "main.json";
            return true;
        };
        source.assetType = [this](const std::string& path) {
            const auto it = manifestTypes.find(path);
            return it == manifestTypes.end() ? std::string() : it->second;
        };
        return source;
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    double clock = 1000.0;
    std::string dataRoot;
    std::shared_ptr<qarn::audio::HeadlessAudioBackend> backend;
    std::string layoutText = "{}";
    bool layoutPresent = true;
    uint64_t sequence = 1;
    int layoutLoads = 0;
    std::map<std::string, std::string> manifestTypes;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
};

// One line of a battle's rewards.
inline qarn::network::AdventureBattleReward reward(const std::string& type, int64_t quantity,
                                                   const std::string& name = "")
{
    qarn::network::AdventureBattleReward r;
    r.rewardType = type;
    r.quantity = quantity;
    r.name = name;
    return r;
}

} // namespace uitest
