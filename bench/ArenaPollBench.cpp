// The arena's 20 s poll on a screen of 100 opponents: a reply that shows the same players keeps the
// screen (the product side), against a full render of the same screen from a reply that changed one
// opponent (the pair). Both sides take one arena view of 100 opponents on the offscreen GL with the
// development content. It fails when the kept screen and the rendered one differ in node count.
// "ratio" is the kept poll's time over the full render's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "2d/CCScene.h"
#include "ContentStore.h"
#include "KeyFile.h"
#include "NodeMirror.h"
#include "OffscreenContext.h"
#include "PairTiming.h"
#include "SameCounts.h"
#include "Smoke.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "base/CCDirector.h"
#include "features/arena/ArenaDialog.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"

namespace {

// A shipped store of the development content, the package's fonts, as the client has them.
bool preparePackage(const std::string& root, std::string* error)
{
    const std::string package = root + "package/";
    std::filesystem::create_directories(package + "assets");
    qarn::test::linkPackageFonts(package + "fonts");
    qarn::tools::KeyFile keys;
    qarn::tools::ManifestSpec manifest;
    if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, error) ||
        !qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content", package + "assets/core.dat", keys,
                                          qarn::tools::BootstrapStoreOptions(), &manifest, error))
        return false;
    auto* files = cocos2d::FileUtils::getInstance();
    files->setDefaultResourceRootPath(package);
    files->setSearchPaths({"assets/"});
    return true;
}

qarn::arena::ArenaViewData hundredOpponents(int64_t firstPower)
{
    qarn::arena::ArenaViewData v = qarn::arena::previewData("male");
    v.opponents.clear();
    for (int i = 0; i < 100; ++i) {
        qarn::arena::ArenaPlayerViewData p(i + 1, "Đối thủ " + std::to_string(i + 1), 40, 1000000 - i * 1000,
                                           "/assets/imgs/img10915.bin");
        p.characterId = -(i % 20) - 1;
        v.opponents.push_back(p);
    }
    v.opponents[0].power = firstPower;
    return v;
}

void BM_ArenaPollKeepsTheScreen(benchmark::State& state)
{
    qarn::threading::CocosThread::bindCurrentThread();
    const std::string root = makeTempDir("qarn-arena-bench");
    qarn::bench::OffscreenContext gl(64, 64);
    std::string error = gl.error();
    if (!gl.ok() || !preparePackage(root, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        cocos2d::testing::EngineHarness harness;
        auto* scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::arena::ArenaDialog* dialog = qarn::arena::ArenaDialog::create("male");
        if (!dialog) {
            state.SkipWithError("the arena dialog cannot be built from the development content");
            return;
        }
        dialog->show(scene, 118);
        harness.advance(0.3f);
        const qarn::arena::ArenaViewData views[2] = {hundredOpponents(2000000), hundredOpponents(2000001)};
        dialog->setViewData(views[0]);
        int shown = 0;
        qarn::bench::SameCounts counts;
        qarn::bench::PairTiming timing(true);
        for (auto _ : state) {
            int keptNodes = 0, renderedNodes = 0;
            timing.run(
                [&] { dialog->setViewData(views[shown]); }, // the same players again: kept
                [&] {
                    shown ^= 1; // one power changed: a full render
                    dialog->setViewData(views[shown]);
                },
                [&](bool kept) { (kept ? keptNodes : renderedNodes) = qarn::bench::NodeMirror::count(dialog, true); });
            counts.compare("nodes", renderedNodes, keptNodes, "kept screen");
            benchmark::DoNotOptimize(dialog->opponentList());
        }
        if (counts.check(state))
            timing.report(state);
        dialog->removeFromParent();
        harness.endDirector();
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_ArenaPollKeepsTheScreen)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(20));

} // namespace
