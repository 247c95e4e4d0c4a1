// A 64-frame sprite-sheet animation on the offscreen GL context: decoding it into a player showing
// its first frame (its atlas uploaded), and a second player from the shared cache, each paired with
// the plainest fresh player of the same atlas: a PNG decode, its upload as one texture, the timeline's
// sprite frames and a node showing the first in a sprite.
#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>

#include "NodeMirror.h"
#include "OffscreenContext.h"
#include "PairTiming.h"
#include "SameCounts.h"
#include "Smoke.h"

#include "anim/AnimationWriter.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "platform/CCImage.h"
#include "renderer/CCGL.h"
#include "renderer/CCTexture2D.h"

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

// The plainest fresh player: the atlas decoded and uploaded as one texture, a sprite frame for each
// frame of the timeline, and a node showing the first of them in a sprite. What it makes stays for
// the caller to let go untimed, as the player's texture goes with the cache outside the timed region.
struct BareAnimation {
    cocos2d::Vector<cocos2d::SpriteFrame*> frames;
    cocos2d::Node* player = nullptr;

    void make()
    {
        const anim::BuiltAnimation& built = animationFixture().built;
        auto* image = new cocos2d::Image();
        auto* texture = new cocos2d::Texture2D();
        if (image->initWithImageData(built.atlasPng.data(), static_cast<ssize_t>(built.atlasPng.size())) &&
            texture->initWithImage(image)) {
            for (const anim::AnimationFrameEntry& f : built.frames) {
                cocos2d::SpriteFrame* frame = cocos2d::SpriteFrame::createWithTexture(
                    texture, cocos2d::Rect(f.x, f.y, f.width, f.height), f.rotated, cocos2d::Vec2(f.offsetX, f.offsetY),
                    cocos2d::Size(f.sourceWidth, f.sourceHeight));
                for (int i = 0; i < std::max(1, f.times); ++i)
                    frames.pushBack(frame);
            }
            if (!frames.empty()) {
                player = cocos2d::Node::create();
                cocos2d::Sprite* sprite = cocos2d::Sprite::createWithSpriteFrame(frames.front());
                player->addChild(sprite);
                player->setContentSize(sprite->getContentSize());
                player->retain();
            }
        }
        texture->release();
        image->release();
        glFinish();
    }
    void clear()
    {
        if (player)
            player->release();
        player = nullptr;
        frames.clear();
    }
    ~BareAnimation() { clear(); }
};

// A player's nodes, itself and what it holds; -1 for none.
int playerNodes(const cocos2d::Node* player) { return player ? 1 + qarn::bench::NodeMirror::count(player) : -1; }

// Both sides of an animation pair once, their nodes compared; the product's player let go untimed.
template <typename MakePlayer>
void runAnimationPair(qarn::bench::PairTiming& pair, qarn::bench::SameCounts& counts, BareAnimation& bare,
                      MakePlayer&& makePlayer)
{
    cocos2d::Node* player = nullptr;
    int productCount = 0, bareCount = 0;
    pair.run(
        [&] {
            cocos2d::AutoreleasePool pool;
            player = makePlayer();
            if (player)
                player->retain();
            glFinish();
        },
        [&] {
            cocos2d::AutoreleasePool pool;
            bare.make();
        },
        [&](bool product) {
            if (product) {
                productCount = playerNodes(player);
                if (player)
                    player->release();
            } else {
                bareCount = playerNodes(bare.player);
                bare.clear();
            }
        });
    counts.compare("nodes", bareCount, productCount, "player");
}

// "ratio": decoding the asset into a player that shows its first frame (the atlas decode, its
// texture's upload, 64 sprite frames and the cache entry) over the same made the plainest way; it
// fails when the two players differ in nodes.
void BM_AnimationDecodeAndFirstFrame(benchmark::State& state)
{
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.ok()) {
        state.SkipWithError(("no GL context: " + gl.error()).c_str());
        return;
    }
    cocos2d::Director::getInstance();
    qarn::bench::PairTiming pair(true);
    qarn::bench::SameCounts counts;
    BareAnimation bare;
    for (auto _ : state) {
        BinAnimationPlayer::clearMemoryCache();
        runAnimationPair(pair, counts, bare, [] { return BinAnimationPlayer::create(animationFixture().asset); });
    }
    BinAnimationPlayer::clearMemoryCache();
    if (counts.check(state))
        pair.report(state);
}
BENCHMARK(BM_AnimationDecodeAndFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(1.0));

// "ratio": a second player of the same animation from the shared cache over the plainest fresh
// player it saves; it fails when the two players differ in nodes.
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
    qarn::bench::SameCounts counts;
    BareAnimation bare;
    for (auto _ : state)
        runAnimationPair(pair, counts, bare, [] { return BinAnimationPlayer::createPreloadedByLogicalPath(kPath); });
    BinAnimationPlayer::clearMemoryCache();
    if (counts.check(state))
        pair.report(state);
}
BENCHMARK(BM_AnimationCacheHit)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(1.0));

} // namespace
