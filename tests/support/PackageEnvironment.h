// What an interface test against the stand-in's client package changes in the process, and puts
// back: the file roots, a fresh data folder for the local stores, and a headless audio backend
// whose only sound is the click. begin() in SetUp; end() in TearDown once the director has ended.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "ClickOnlySounds.h"
#include "HeadlessAudioBackend.h"
#include "StandInPackage.h"
#include "TempDir.h"
#include "assets/CocosThread.h"
#include "core/ConfigStorage.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "platform/CCFileUtils.h"

namespace qarn::test {

class PackageEnvironment {
public:
    std::string dataRoot;
    std::shared_ptr<audio::HeadlessAudioBackend> backend;

    void begin(const StandInPackage& package, const std::string& dataStem)
    {
        threading::CocosThread::bindCurrentThread();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        _previousRoot = files->getDefaultResourceRootPath();
        _previousPaths = files->getOriginalSearchPaths();
        _previousWritable = files->getWritablePath();
        files->setDefaultResourceRootPath(package.package);
        files->setSearchPaths({"assets/"});
        dataRoot = makeTempDir(dataStem);
        files->setWritablePath(dataRoot);
        config::ConfigStorage::instance().setDataRoot(dataRoot);
        server::ServerCatalogStorage::instance().setDataRoot(dataRoot);

        backend = std::make_shared<audio::HeadlessAudioBackend>();
        audio::ios::setBackend(backend);
        const std::string root = dataRoot;
        audio().setAssetSource(clickOnlySounds([root] { return root; }));
        audio().initialize();
    }

    void end()
    {
        audio().shutdown();
        audio().setAssetSource(audio::AudioService::defaultAssetSource());
        audio::ios::setBackend(nullptr);
        server::ServerCatalogStorage::instance().setDataRoot("");
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousPaths);
        files->setWritablePath(_previousWritable);
        std::error_code ignored;
        std::filesystem::remove_all(dataRoot, ignored);
    }

    static audio::AudioService& audio() { return audio::AudioService::instance(); }

    // UI clicks the backend played.
    size_t clicks() const
    {
        size_t n = 0;
        for (int id : backend->voices())
            n += backend->voice(id)->bytes == "click";
        return n;
    }

private:
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
    std::string _previousWritable;
};

} // namespace qarn::test
