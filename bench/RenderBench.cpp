// One frame of 2,000 sprites from one atlas and 200 labels through the engine, next to a bare
// loop that only computes the same quads in world space.
#include <benchmark/benchmark.h>

#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "platform/CCImage.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;

namespace {
constexpr int kSprites = 2000;
constexpr int kLabels = 200;
const char* kFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

struct BenchScene {
    Node* root = nullptr;
    Texture2D* atlas = nullptr;
};

BenchScene& scene()
{
    static BenchScene s = [] {
        BenchScene made;
        cocos2d::testing::ensureOffscreenGLContext(1200, 660);
        AutoreleasePool pool;
        std::vector<unsigned char> px(256 * 256 * 4, 200);
        Image img;
        img.initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 256, 256, 8);
        made.atlas = new Texture2D();
        made.atlas->initWithImage(&img);
        made.root = Node::create();
        made.root->retain();
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sp = Sprite::createWithTexture(made.atlas, Rect(static_cast<float>(i % 8) * 32, 0, 32, 32));
            sp->setPosition(Vec2(static_cast<float>(i % 60) * 20, static_cast<float>(i / 60) * 20));
            sp->setRotation(static_cast<float>(i % 360));
            made.root->addChild(sp);
        }
        for (int i = 0; i < kLabels; ++i) {
            Label* l = Label::createWithTTF("Điểm " + std::to_string(i), kFont, 18);
            if (!l)
                break;
            l->setPosition(Vec2(static_cast<float>(i % 10) * 120, static_cast<float>(i / 10) * 33));
            made.root->addChild(l);
        }
        return made;
    }();
    return s;
}
} // namespace

static void BM_RenderFrameEngine(benchmark::State& state)
{
    BenchScene& s = scene();
    Renderer* renderer = Director::getInstance()->getRenderer();
    ssize_t drawCalls = 0;
    for (auto _ : state) {
        renderer->clearDrawStats();
        s.root->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        drawCalls = renderer->getDrawnBatches();
    }
    glFinish();
    state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls);
    state.counters["cpu_per_sprite"] =
        benchmark::Counter(static_cast<double>(kSprites + kLabels),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderFrameEngine)->Unit(benchmark::kMicrosecond);

// The floor: the same quads transformed to world space, with nothing else.
static void BM_RenderFrameBareQuads(benchmark::State& state)
{
    std::vector<Mat4> transforms(kSprites + kLabels * 6);
    for (size_t i = 0; i < transforms.size(); ++i) {
        Mat4::createRotationZ(static_cast<float>(i % 360) * 0.0174533f, &transforms[i]);
        transforms[i].m[12] = static_cast<float>(i % 60) * 20;
        transforms[i].m[13] = static_cast<float>(i / 60) * 20;
    }
    std::vector<V3F_C4B_T2F_Quad> out(transforms.size());
    for (auto _ : state) {
        for (size_t i = 0; i < transforms.size(); ++i) {
            const float* m = transforms[i].m;
            const float xs[4] = {0, 0, 32, 32}, ys[4] = {32, 0, 32, 0};
            V3F_C4B_T2F* v = &out[i].tl;
            for (int k = 0; k < 4; ++k) {
                v[k].vertices = Vec3(m[0] * xs[k] + m[4] * ys[k] + m[12], m[1] * xs[k] + m[5] * ys[k] + m[13], 0);
                v[k].colors = Color4B(255, 255, 255, 255);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["cpu_per_sprite"] =
        benchmark::Counter(static_cast<double>(kSprites + kLabels),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderFrameBareQuads)->Unit(benchmark::kMicrosecond);
