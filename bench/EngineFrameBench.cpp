// One headless frame (scheduler with actions, then visit and render) of a 10,000-node scene.
#include <benchmark/benchmark.h>

#include <chrono>

#include "cocos2d.h"
#include "testing/EngineHarness.h"

namespace {

constexpr int kParents = 100;
constexpr int kChildrenPerParent = 99; // 100 parents + 9,900 children = 10,000 nodes

void BM_EngineFrame(benchmark::State& state)
{
    using namespace cocos2d;
    cocos2d::testing::EngineHarness h;
    auto* scene = Scene::create();
    for (int p = 0; p < kParents; ++p) {
        auto* parent = Node::create();
        parent->setPosition(static_cast<float>(p * 12), 330);
        parent->runAction(RepeatForever::create(RotateBy::create(3.2f, 360)));
        scene->addChild(parent, p % 3);
        for (int c = 0; c < kChildrenPerParent; ++c) {
            auto* child = Node::create();
            child->setContentSize(Size(10, 10));
            child->setAnchorPoint(Vec2(0.5f, 0.5f));
            child->setPosition(static_cast<float>(c), static_cast<float>(c % 7));
            child->runAction(RepeatForever::create(Sequence::create(
                MoveBy::create(0.5f, Vec2(4, 0)), EaseSineOut::create(MoveBy::create(0.5f, Vec2(-4, 0))), nullptr)));
            parent->addChild(child, c % 5);
        }
    }
    h.runScene(scene);
    h.step();
    const int nodes = kParents * (kChildrenPerParent + 1);
    double totalNs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        h.step(1.0f / 60.0f);
        totalNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ns_per_node"] = totalNs / (static_cast<double>(state.iterations()) * nodes);
}

} // namespace

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);
