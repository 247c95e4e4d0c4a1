#pragma once
// A "core.dat" of the development content in a folder of its own, the resource root while it lives,
// for benchmarks that draw dialogs from the shipped store; and the engine such a benchmark runs on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "2d/CCScene.h"
#include "ContentStore.h"
#include "KeyFile.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"
#include "OffscreenContext.h"

namespace qarn::bench {

struct ShippedStore {
    std::string dir;
    bool ok = false;
    explicit ShippedStore(const char* name)
    {
        std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
        dir = std::string(::mkdtemp(pattern.data())) + "/";
        qarn::tools::KeyFile keys;
        std::string error;
        ok = qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) &&
            qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content", dir + "core.dat", keys,
                                             qarn::tools::BootstrapStoreOptions(), nullptr, &error);
        if (!ok)
            std::fprintf(stderr, "%s: cannot build the shipped store: %s\n", name, error.c_str());
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir);
    }
    ~ShippedStore()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    ShippedStore(const ShippedStore&) = delete;
    ShippedStore& operator=(const ShippedStore&) = delete;
};

// A running scene on an offscreen GL context over the shipped store, the engine's log held back.
struct DialogBenchEngine {
    OffscreenContext gl{1200, 660};
    std::unique_ptr<cocos2d::testing::EngineHarness> harness;
    cocos2d::Scene* scene = nullptr;
    cocos2d::testing::LogCapture quiet;
    ShippedStore store;
    explicit DialogBenchEngine(const char* name)
        : store(name)
    {
    }
    bool ready(benchmark::State& state)
    {
        if (!gl.ok()) {
            state.SkipWithError(("no GL context: " + gl.error()).c_str());
            return false;
        }
        qarn::threading::CocosThread::bindCurrentThread();
        if (!store.ok) {
            state.SkipWithError("no shipped store");
            return false;
        }
        harness = std::make_unique<cocos2d::testing::EngineHarness>();
        scene = cocos2d::Scene::create();
        harness->runScene(scene);
        harness->step();
        return true;
    }
    ~DialogBenchEngine() { harness.reset(); }
};

} // namespace qarn::bench
