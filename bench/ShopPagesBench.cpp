// The shop's page building: a frame of the shop scene in which the dialog builds its next two
// cells (after a repopulation of its 18 items over three pages), paired with the draw of that
// frame's nodes built bare (the scene mirrored after every building frame, untimed,
// bench/FrameMirror.h), both drawn on the offscreen GL and finished the same way. It fails when a
// floor frame's nodes or draw calls differ from those of the frame it mirrors. "ratio" is the
// building frame over the floor's; "budget" the building frame over 16.7 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "2d/CCScene.h"
#include "FloorFrame.h"
#include "FrameMirror.h"
#include "OffscreenContext.h"
#include "PairTiming.h"
#include "base/CCDirector.h"
#include "features/shop/ShopDialog.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderer.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"
#include "ui/UIPageView.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

qarn::shop::ShopConfig benchConfig(int round)
{
    qarn::network::CharacterProfile profile;
    qarn::shop::ShopConfig config = qarn::shop::makeDefaultShopConfig(qarn::shop::ShopType::Lobby, profile);
    for (int i = 0; i < 18; ++i) {
        qarn::ui::ShopItemData item;
        item.id = i + 1;
        item.templateId = 1012;
        item.name = "Vật phẩm " + std::to_string(i) + (round % 2 ? " a" : " b"); // a new name repopulates
        item.price = 10 + i;
        item.currency = "diamond";
        item.category = "props";
        item.sortOrder = i;
        config.tabs[0].items.push_back(item);
    }
    return config;
}

// Cells built on the pages the dialog keeps: the current one and its neighbours.
size_t builtCells(qarn::shop::ShopDialog* dialog)
{
    size_t cells = 0;
    for (cocos2d::ui::Widget* page : dialog->pageView()->getItems())
        for (cocos2d::Node* child : page->getChildren())
            cells += child->getName().rfind("shop-item-", 0) == 0 ? 1 : 0;
    return cells;
}

void BM_ShopPageBuilding(benchmark::State& state)
{
    cocos2d::testing::LogCapture quiet;
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.ok()) {
        state.SkipWithError(("no offscreen GL: " + gl.error()).c_str());
        return;
    }
    auto harness = std::make_unique<cocos2d::testing::EngineHarness>();
    const std::string previousRoot = cocos2d::FileUtils::getInstance()->getDefaultResourceRootPath();
    std::error_code fsError;
    const auto package = std::filesystem::read_symlink("/proc/self/exe", fsError).parent_path().parent_path() / "package";
    if (!fsError && std::filesystem::exists(package / "fonts"))
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(package.string() + "/");
    cocos2d::Scene* scene = cocos2d::Scene::create();
    qarn::shop::ShopDialog* dialog = qarn::shop::ShopDialog::createWithConfig({}, benchConfig(0), nullptr);
    if (dialog == nullptr) {
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
        state.SkipWithError("the shop could not be built");
        return;
    }
    scene->addChild(dialog);
    harness->runScene(scene);
    dialog->present(nullptr);
    for (int i = 0; i < 60; ++i)
        harness->step(1.0f / 60.0f);

    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    const auto shopFrame = [&] {
        harness->step(1.0f / 60.0f);
        glFinish();
    };
    const auto settle = [&] {
        for (int i = 0; i < 30; ++i)
            harness->step(1.0f / 60.0f);
    };
    int rounds = 0;
    // Not timed: the repopulation itself and the frame its schedule starts on (a new schedule
    // starts counting on its first frame).
    const auto repopulate = [&] {
        dialog->setShopConfig(benchConfig(rounds + 1));
        harness->step(1.0f / 60.0f);
    };
    {
        // The floor's first tree: a building frame's, untimed.
        qarn::bench::FrameMirror floor;
        repopulate();
        shopFrame();
        floor.take(scene, renderer->getDrawnBatches());
        settle();
        qarn::bench::PairTiming pair;
        std::string mismatch;
        long long built = 0;
        for (auto _ : state) {
            ++rounds;
            repopulate();
            const long long before = static_cast<long long>(builtCells(dialog));
            ssize_t buildDraws = 0;
            pair.run(
                shopFrame,
                [&] {
                    qarn::bench::floorFrame(floor.scene);
                    glFinish();
                },
                [&](bool product) {
                    if (product)
                        buildDraws = renderer->getDrawnBatches();
                    else if (mismatch.empty())
                        mismatch = floor.mismatch(renderer->getDrawnBatches(), "shop");
                });
            built += static_cast<long long>(builtCells(dialog)) - before;
            // Not timed: the mirror of the building frame, then the frames that finish the pages.
            floor.take(scene, buildDraws);
            settle();
        }
        if (!mismatch.empty()) {
            state.SkipWithError(mismatch.c_str());
        } else if (pair.rounds() > 0) {
            pair.report(state);
            state.counters["budget"] = 1e3 * pair.productSeconds() / pair.rounds() / kFrameBudgetMs;
            state.counters["cells_per_frame"] = static_cast<double>(built) / pair.rounds();
        }
    } // the floor goes before the director
    harness.reset();
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
}

} // namespace

BENCHMARK(BM_ShopPageBuilding)->Unit(benchmark::kMillisecond);
