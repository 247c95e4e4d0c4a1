// A 64-frame sprite-sheet animation on the offscreen GL context: decoding it into a player showing
// its first frame (its atlas uploaded), and a second player from the shared cache, each paired with a
// bare PNG decode of the same atlas and its upload as one texture.
#include <string>

#include <benchmark/benchmark.h>

#include "OffscreenContext.h"
#include "PairTiming.h"
#include "Smoke.h"

#include "anim/AnimationWriter.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "platform/CCImage.h"
#include "renderer/CCGL.h"
#include "renderer/ccGLStateCache.h"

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

// The atlas decoded and uploaded as one texture, left in `name` for the caller to delete untimed,
// as the player's texture goes with the cache outside the timed region.
void bareDecodeAndUpload(GLuint& name)
{
    const auto& png = animationFixture().built.atlasPng;
    auto* image = new cocos2d::Image();
    if (image->initWithImageData(png.data(), static_cast<ssize_t>(png.size()))) {
        glGenTextures(1, &name);
        cocos2d::GL::bindTexture2D(name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->getWidth(), image->getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->getData());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFinish();
    }
    image->release();
}

void deleteTexture(GLuint& name)
{
    if (name)
        cocos2d::GL::deleteTexture(name);
    name = 0;
}

// "ratio": decoding the asset into a player that shows its first frame (the atlas decode, its
// texture's upload, 64 sprite frames and the cache entry) over the bare decode and upload.
void BM_AnimationDecodeAndFirstFrame(benchmark::State& state)
{
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.ok()) {
        state.SkipWithError(("no GL context: " + gl.error()).c_str());
        return;
    }
    cocos2d::Director::getInstance();
    qarn::bench::PairTiming pair(true);
    GLuint bare = 0;
    for (auto _ : state) {
        BinAnimationPlayer::clearMemoryCache();
        deleteTexture(bare);
        pair.run(
            [] {
                cocos2d::AutoreleasePool pool;
                benchmark::DoNotOptimize(BinAnimationPlayer::create(animationFixture().asset));
                glFinish();
            },
            [&] { bareDecodeAndUpload(bare); });
    }
    deleteTexture(bare);
    BinAnimationPlayer::clearMemoryCache();
    pair.report(state);
}
BENCHMARK(BM_AnimationDecodeAndFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(1.0));

// "ratio": a second player of the same animation from the shared cache over the bare decode and
// upload it saves.
void BM_AnimationCacheHit(benchmark::State& state)
{
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.ok()) {
        state.SkipWithError(("no GL context: " + gl.error()).c_str());
        return;
    }
    cocos2d::Director::getInstance();
    BinAnimationPlayer::preload(animationFixture().asset);
    qarn::bench::PairTiming pair(true);
    GLuint bare = 0;
    for (auto _ : state) {
        deleteTexture(bare);
        pair.run(
            [] {
                cocos2d::AutoreleasePool pool;
                benchmark::DoNotOptimize(BinAnimationPlayer::createPreloadedByLogicalPath(kPath));
                glFinish();
            },
            [&] { bareDecodeAndUpload(bare); });
    }
    deleteTexture(bare);
    BinAnimationPlayer::clearMemoryCache();
    pair.report(state);
}
BENCHMARK(BM_AnimationCacheHit)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(1.0));

} // namespace
