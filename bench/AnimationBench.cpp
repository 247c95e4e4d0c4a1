// A 64-frame sprite-sheet animation: decoding it into a player showing its first frame, and a
// second player from the shared cache, each paired with a bare PNG decode of the same atlas.
#include <string>

#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "PairTiming.h"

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

struct AnimationFixture {
    anim::BuiltAnimation built;
    qarn::assets::MaterializedAsset asset;
};

const AnimationFixture& animationFixture()
{
    static const AnimationFixture f = [] {
        AnimationFixture out;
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

void bareDecode()
{
    const auto& png = animationFixture().built.atlasPng;
    auto* image = new cocos2d::Image();
    benchmark::DoNotOptimize(image->initWithImageData(png.data(), static_cast<ssize_t>(png.size())));
    image->release();
}

// "ratio": decoding the asset into a player that shows its first frame (the atlas decode, its
// texture, 64 sprite frames and the cache entry) over the bare decode of the atlas.
void BM_AnimationDecodeAndFirstFrame(benchmark::State& state)
{
    cocos2d::Director::getInstance();
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        BinAnimationPlayer::clearMemoryCache();
        pair.run(
            [] {
                cocos2d::AutoreleasePool pool;
                benchmark::DoNotOptimize(BinAnimationPlayer::create(animationFixture().asset));
            },
            bareDecode);
    }
    BinAnimationPlayer::clearMemoryCache();
    pair.report(state);
}
BENCHMARK(BM_AnimationDecodeAndFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(1.0));

// "ratio": a second player of the same animation from the shared cache over the bare decode it
// saves.
void BM_AnimationCacheHit(benchmark::State& state)
{
    cocos2d::Director::getInstance();
    BinAnimationPlayer::preload(animationFixture().asset);
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        pair.run(
            [] {
                cocos2d::AutoreleasePool pool;
                benchmark::DoNotOptimize(BinAnimationPlayer::createPreloadedByLogicalPath(kPath));
            },
            bareDecode);
    }
    BinAnimationPlayer::clearMemoryCache();
    pair.report(state);
}
BENCHMARK(BM_AnimationCacheHit)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(1.0));

} // namespace
