// The shop's page building: a frame of the shop scene in which the dialog builds its next two
// cells (after a repopulation of its 18 items over three pages), next to a frame of the same scene
// once every visible cell is built, both stepped and drawn on the offscreen GL the same way.
// "ratio" is the building frame over the bare one; "budget" the building frame over 16.7 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "features/shop/ShopDialog.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCGL.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"
#include "OffscreenContext.h"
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

    const auto timedFrame = [&] {
        const auto start = std::chrono::steady_clock::now();
        harness->step(1.0f / 60.0f);
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto settle = [&] {
        for (int i = 0; i < 30; ++i)
            harness->step(1.0f / 60.0f);
    };
    double buildSeconds = 0, bareSeconds = 0;
    int rounds = 0;
    long long built = 0;
    // Not timed: the repopulation itself, the frame its schedule starts on and the frames that
    // finish the pages.
    const auto buildingFrame = [&] {
        dialog->setShopConfig(benchConfig(rounds + 1));
        harness->step(1.0f / 60.0f); // a new schedule starts counting on its first frame
        const long long before = static_cast<long long>(builtCells(dialog));
        buildSeconds += timedFrame();
        built += static_cast<long long>(builtCells(dialog)) - before;
        settle();
    };
    for (auto _ : state) {
        // The order flips every round so that neither side always meets the warmer caches.
        if (rounds % 2 == 0) {
            buildingFrame();
            bareSeconds += timedFrame();
        } else {
            bareSeconds += timedFrame();
            buildingFrame();
        }
        ++rounds;
    }
    if (rounds > 0 && bareSeconds > 0) {
        state.counters["ratio"] = buildSeconds / bareSeconds;
        state.counters["product_ms"] = 1e3 * buildSeconds / rounds;
        state.counters["bare_ms"] = 1e3 * bareSeconds / rounds;
        state.counters["budget"] = 1e3 * buildSeconds / rounds / kFrameBudgetMs;
        state.counters["cells_per_frame"] = static_cast<double>(built) / rounds;
    }
    harness.reset();
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
}

} // namespace

BENCHMARK(BM_ShopPageBuilding)->Unit(benchmark::kMillisecond);
