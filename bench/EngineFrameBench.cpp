// One headless frame (scheduler with actions, then visit and render) of a 10,000-node scene; and
// the teardown of 10,000 nodes with an action each, paired with freeing as many bare objects that
// each own one action and leave an index of them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "PairTiming.h"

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

namespace {

constexpr int kTornDown = 10000;

struct BareAction {
    float elapsed = 0;
};
struct BareNode {
    std::vector<std::unique_ptr<BareAction>> actions;
};

// "ratio": removing 10,000 nodes with cleanup (each stops its action and leaves the action
// manager) over freeing 10,000 bare objects, each with its one action and its entry in an index.
void BM_EngineTeardown(benchmark::State& state)
{
    using namespace cocos2d;
    cocos2d::testing::EngineHarness h;
    auto* scene = Scene::create();
    h.runScene(scene);
    h.step();
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        Node* parent = Node::create();
        scene->addChild(parent);
        for (int i = 0; i < kTornDown; ++i) {
            auto* child = Node::create();
            child->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
            parent->addChild(child);
        }
        std::vector<std::unique_ptr<BareNode>> bare;
        std::unordered_map<const BareNode*, BareNode*> index;
        for (int i = 0; i < kTornDown; ++i) {
            auto node = std::make_unique<BareNode>();
            node->actions.push_back(std::make_unique<BareAction>());
            index[node.get()] = node.get();
            bare.push_back(std::move(node));
        }
        h.step(1.0f / 60.0f);
        pair.run([&] { parent->removeFromParentAndCleanup(true); },
                 [&] {
                     for (auto& node : bare) {
                         index.erase(node.get());
                         node.reset();
                     }
                     bare.clear();
                 });
        benchmark::DoNotOptimize(index.size());
        h.step(1.0f / 60.0f);
    }
    pair.report(state);
}

} // namespace

BENCHMARK(BM_EngineTeardown)->Unit(benchmark::kMillisecond);
