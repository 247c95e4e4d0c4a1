// A 64-frame sprite-sheet animation: decoding it into a player showing its first frame, and a
// second player from the shared cache, next to a bare PNG decode of the same atlas. "ratio" is
// each one's mean time over the bare decode's median.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "anim/AnimationWriter.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "platform/CCImage.h"

namespace {

using qarn::animation::BinAnimationPlayer;
namespace anim = qarn::tools::anim;

constexpr const char* kPath = "/assets/ani/bench64.bin";

struct Fixture {
    anim::BuiltAnimation built;
    qarn::assets::MaterializedAsset asset;
};

const Fixture& fixture()
{
    static const Fixture f = [] {
        Fixture out;
        anim::AnimationSpec spec;
        spec.id = "bench64";
        spec.width = 128;
        spec.height = 128;
        spec.frames = 64;
        spec.frameRate = 30;
        std::string error;
        anim::drawAnimation(spec, &out.built, &error);
        out.asset.assetId = out.asset.bundleId = "bench64";
        out.asset.sourceGroup = "ani";
        out.asset.logicalPath = kPath;
        out.asset.files["animation.bin"] = qarn::assets::AssetBinFile{
            "animation.bin", "animation", "application/octet-stream", anim::animationFile(out.built)};
        out.asset.roles["animation"] = "animation.bin";
        return out;
    }();
    return f;
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void bareDecode()
{
    const auto& png = fixture().built.atlasPng;
    auto* image = new cocos2d::Image();
    benchmark::DoNotOptimize(image->initWithImageData(png.data(), static_cast<ssize_t>(png.size())));
    image->release();
}

// The bare decode's median over a few runs, the denominator of every "ratio" here.
double bareDecodeSeconds()
{
    static const double median = [] {
        std::vector<double> runs;
        for (int i = 0; i < 5; ++i)
            bareDecode(); // warm
        for (int i = 0; i < 25; ++i)
            runs.push_back(seconds(bareDecode));
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }();
    return median;
}

void reportRatio(benchmark::State& state, double total)
{
    state.counters["bare_us"] = bareDecodeSeconds() * 1e6;
    state.counters["ratio"] = total / static_cast<double>(state.iterations()) / bareDecodeSeconds();
}

void BM_BarePngDecodeOfTheAtlas(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state)
        total += seconds(bareDecode);
    reportRatio(state, total);
}
BENCHMARK(BM_BarePngDecodeOfTheAtlas)->Unit(benchmark::kMicrosecond);

void BM_AnimationDecodeAndFirstFrame(benchmark::State& state)
{
    cocos2d::Director::getInstance();
    double total = 0;
    for (auto _ : state) {
        BinAnimationPlayer::clearMemoryCache();
        const double t = seconds([] {
            cocos2d::AutoreleasePool pool;
            benchmark::DoNotOptimize(BinAnimationPlayer::create(fixture().asset));
        });
        state.SetIterationTime(t);
        total += t;
    }
    BinAnimationPlayer::clearMemoryCache();
    reportRatio(state, total);
}
BENCHMARK(BM_AnimationDecodeAndFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AnimationCacheHit(benchmark::State& state)
{
    cocos2d::Director::getInstance();
    BinAnimationPlayer::preload(fixture().asset);
    double total = 0;
    for (auto _ : state) {
        total += seconds([] {
            cocos2d::AutoreleasePool pool;
            benchmark::DoNotOptimize(BinAnimationPlayer::createPreloadedByLogicalPath(kPath));
        });
    }
    BinAnimationPlayer::clearMemoryCache();
    reportRatio(state, total);
}
BENCHMARK(BM_AnimationCacheHit)->Unit(benchmark::kMicrosecond);

} // namespace
