// The bag opened on 500 items (the panel, its tabs, the sorted grid's slots bound and the detail
// column) next to the same nodes built bare under one plain node. Then one scroll frame of the bag's
// grid with 500 items: the grid moved by one row (its slot pool
// rebinds the row coming into view) and the frame drawn, next to the bare engine making the same
// node changes (the positions, visibility, textures and texts the product's frame left) on a bare
// copy of the whole dialog, and drawing its frame. Both trees stand in one scene; the one not
// measured is hidden. Each frame waits for its drawing (glFinish), so the wall time holds the
// software GL's rasterising and the CPU time the thread's own work.
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ListBench.h"
#include "PairTiming.h"
#include "Smoke.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "base/CCAutoreleasePool.h"
#include "features/inventory/InventoryDialog.h"
#include "renderer/CCGL.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

namespace {

constexpr int kScrolledItems = 500;
constexpr float kRow = 102;

// Props with pictures in the development content, in stacks of several sizes.
qarn::network::CharacterInventoryBag propsBag()
{
    const int32_t templates[] = {1003, 1004, 1009, 1010, 1011, 1014, 1020, 1030, 1031, 1040,
                                 1053, 1054, 1055, 1070, 1071, 1081, 1082, 1083, 1084, 1085};
    qarn::network::CharacterInventoryBag bag;
    bag.type = "props";
    bag.maxSlots = kScrolledItems;
    for (int i = 0; i < kScrolledItems; ++i) {
        qarn::network::CharacterInventoryItem item;
        item.id = 20000 + i;
        item.templateId = templates[i % 20];
        item.type = 3;
        item.quantity = 1 + (i * 7) % 999;
        item.name = "Vật phẩm " + std::to_string(i);
        bag.items.push_back(item);
    }
    return bag;
}

// The character whose props bag the benchmarks open.
qarn::network::CharacterProfile bagProfile()
{
    qarn::network::CharacterProfile profile;
    profile.id = 70;
    profile.accountId = 7;
    profile.inventories = {propsBag()};
    return profile;
}

// "ratio": the opening over the bare nodes; "nodes" the tree's nodes.
void BM_BagOpen500(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-bag-open-bench");
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    cocos2d::AutoreleasePool pool;
    const qarn::network::CharacterProfile profile = bagProfile();
    auto* first = qarn::inventory::InventoryDialog::create(profile, nullptr);
    if (!first || first->visibleItems().size() != kScrolledItems) {
        state.SkipWithError("the bag did not list its 500 items");
        return;
    }
    const qarn::bench::NodeMirror mirror(first);
    if (!qarn::bench::checkMirror(state, mirror, qarn::bench::NodeMirror::count(first)))
        return;
    pool.clear();
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        pair.run([&] { benchmark::DoNotOptimize(qarn::inventory::InventoryDialog::create(profile, nullptr)); },
                 [&] { benchmark::DoNotOptimize(mirror.build()); });
        pool.clear();
    }
    pair.report(state);
}
BENCHMARK(BM_BagOpen500)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

// What a frame of the product left on one node, for the bare copy to take over.
struct NodeState {
    cocos2d::Vec2 position;
    float scaleX = 1, scaleY = 1;
    bool visible = true;
    cocos2d::Texture2D* texture = nullptr;
    cocos2d::Rect rect;
    bool label = false;
    std::string text;
};

std::vector<NodeState> snapshot(const std::vector<cocos2d::Node*>& nodes)
{
    std::vector<NodeState> states;
    for (cocos2d::Node* node : nodes) {
        NodeState s;
        s.position = node->getPosition();
        s.scaleX = node->getScaleX();
        s.scaleY = node->getScaleY();
        s.visible = node->isVisible();
        if (auto* label = dynamic_cast<cocos2d::Label*>(node)) {
            s.label = true;
            s.text = label->getString();
        } else if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(node);
                   sprite && !dynamic_cast<cocos2d::ui::Scale9Sprite*>(node)) {
            s.texture = sprite->getTexture();
            s.rect = sprite->getTextureRect();
        }
        states.push_back(s);
    }
    return states;
}

// The bare engine's side of a frame: only what differs is set.
void takeOver(const std::vector<NodeState>& states, const std::vector<cocos2d::Node*>& nodes)
{
    for (size_t i = 0; i < states.size(); ++i) {
        const NodeState& s = states[i];
        cocos2d::Node* node = nodes[i];
        if (node->getPosition() != s.position)
            node->setPosition(s.position);
        if (node->getScaleX() != s.scaleX)
            node->setScaleX(s.scaleX);
        if (node->getScaleY() != s.scaleY)
            node->setScaleY(s.scaleY);
        if (node->isVisible() != s.visible)
            node->setVisible(s.visible);
        if (s.label) {
            auto* label = static_cast<cocos2d::Label*>(node);
            if (label->getString() != s.text)
                label->setString(s.text);
        } else if (s.texture) {
            auto* sprite = static_cast<cocos2d::Sprite*>(node);
            if (sprite->getTexture() != s.texture || !sprite->getTextureRect().equals(s.rect)) {
                sprite->setTexture(s.texture);
                sprite->setTextureRect(s.rect);
            }
        }
    }
}

// "ratio" and "cpu_ratio": the product's scroll frame over the bare one ("product_cpu_ms" and
// "bare_cpu_ms" a frame's CPU time); "steps" the rows a cycle scrolls down and back up, "grid_nodes"
// the nodes of the grid the frames change.
void BM_BagScrollFrame(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-bag-scroll-bench");
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    cocos2d::AutoreleasePool pool;
    const qarn::network::CharacterProfile profile = bagProfile();
    auto* dialog = qarn::inventory::InventoryDialog::create(profile, nullptr);
    if (!dialog || !dialog->list() || dialog->visibleItems().size() != kScrolledItems) {
        state.SkipWithError("the bag did not list its 500 items");
        return;
    }
    engine.scene->addChild(dialog);
    dialog->present(nullptr);
    engine.harness->advance(0.5f);
    cocos2d::ui::ScrollView* list = dialog->list();
    const float top = list->getContentSize().height - dialog->innerHeight();
    const int steps = qarn::bench::workCount(24, 4);
    // Row k at the top of the view, down then back up.
    std::vector<float> cycle;
    for (int k = 0; k < steps; ++k)
        cycle.push_back(top + kRow * static_cast<float>(k));
    for (int k = steps; k > 0; --k)
        cycle.push_back(top + kRow * static_cast<float>(k));
    const auto productFrame = [&](size_t k) {
        list->setInnerContainerPosition(cocos2d::Vec2(0, cycle[k]));
        engine.harness->step(1.f / 60);
        glFinish(); // the frame's drawing lands in its own side's time
    };

    // The grid's nodes after each frame of one cycle, read from a first pass of the product.
    std::vector<cocos2d::Node*> productNodes;
    qarn::bench::NodeMirror::flatten(dialog, productNodes);
    const auto at = std::find(productNodes.begin(), productNodes.end(), list);
    const size_t first = static_cast<size_t>(at - productNodes.begin());
    const size_t gridCount = 1 + static_cast<size_t>(qarn::bench::NodeMirror::count(list));
    if (at == productNodes.end() || first + gridCount > productNodes.size()) {
        state.SkipWithError("the grid is not in the dialog's tree");
        return;
    }
    const std::vector<cocos2d::Node*> grid(productNodes.begin() + first, productNodes.begin() + first + gridCount);
    std::vector<std::vector<NodeState>> frames;
    for (size_t k = 0; k < cycle.size(); ++k) {
        productFrame(k);
        frames.push_back(snapshot(grid));
    }
    if (qarn::bench::NodeMirror::count(list) + 1 != static_cast<int>(gridCount)) {
        state.SkipWithError("the grid changed its nodes while it scrolled");
        return;
    }

    const qarn::bench::NodeMirror mirror(dialog);
    if (!qarn::bench::checkMirror(state, mirror, qarn::bench::NodeMirror::count(dialog)))
        return;
    cocos2d::Node* bare = mirror.build();
    engine.scene->addChild(bare);
    std::vector<cocos2d::Node*> bareNodes;
    qarn::bench::NodeMirror::flatten(bare, bareNodes);
    const std::vector<cocos2d::Node*> bareGrid(bareNodes.begin() + first, bareNodes.begin() + first + gridCount);
    const auto bareFrame = [&](size_t k) {
        takeOver(frames[k], bareGrid);
        engine.harness->step(1.f / 60);
        glFinish();
    };
    const auto show = [&](bool product) {
        dialog->setVisible(product);
        bare->setVisible(!product);
    };
    // Warm-up: each side's first frames upload what they draw.
    show(false);
    for (size_t k = 0; k < cycle.size(); ++k)
        bareFrame(k);
    show(true);
    pool.clear();

    qarn::bench::PairTiming pair(true);
    qarn::bench::SideCpu cpu;
    size_t k = 0;
    for (auto _ : state) {
        pair.run(
            [&] {
                show(true);
                cpu.time(true, [&] { productFrame(k); });
            },
            [&] {
                show(false);
                cpu.time(false, [&] { bareFrame(k); });
            });
        k = (k + 1) % cycle.size();
        pool.clear();
    }
    pair.report(state);
    cpu.report(state, pair.rounds());
    state.counters["steps"] = steps;
    state.counters["grid_nodes"] = static_cast<double>(gridCount);
    bare->removeFromParent();
    dialog->removeFromParent();
}
BENCHMARK(BM_BagScrollFrame)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
