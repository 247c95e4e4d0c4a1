// The handbook browser's render of its first tab (142 cards on 8 pages: page layouts, slots,
// captions and tap areas) next to the same 142 slot visuals added to one plain node.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "BuildPackage.h"
#include "PairTiming.h"

#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "animation/PetHandbook.h"
#include "assets/BootstrapAssetManager.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "features/pet-details/PetHandbookDialog.h"
#include "platform/CCFileUtils.h"
#include "testing/LogCapture.h"
#include "ui/CollectionSlotVisual.h"

namespace {

// "ratio": selectTab(0) of the browser over the bare slots; "cards" is the tab's card count.
void BM_PetHandbookFirstTab(benchmark::State& state)
{
    cocos2d::testing::LogCapture quiet; // without a package every picture logs as missing
    cocos2d::Director::getInstance();
    const std::string previousRoot = cocos2d::FileUtils::getInstance()->getDefaultResourceRootPath();
    qarn::bench::useBuildPackage();
    cocos2d::AutoreleasePool pool;
    qarn::network::CharacterProfile profile;
    profile.petCollections = {52435, 11102};
    qarn::pet::PetHandbookDialog* browser = qarn::pet::PetHandbookDialog::create(profile);
    if (!browser) {
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
        state.SkipWithError("the browser cannot be made");
        return;
    }
    browser->retain();
    // The browser's own lookup: the shipped store, then the downloaded one.
    const auto loader = [](const std::string& path) -> cocos2d::Sprite* {
        cocos2d::Texture2D* texture =
            qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", nullptr);
        return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    };
    const auto bare = [&loader] {
        cocos2d::Node* holder = cocos2d::Node::create();
        for (const qarn::pet::PetHandbookEntry& entry : qarn::pet::allHandbookPets()) {
            qarn::ui::CollectionSlotData data;
            data.templateId = entry.templateId;
            data.rank = entry.rankLetter;
            data.iconPath = "/assets/icons/" + std::to_string(entry.templateId) + ".bin";
            data.isPet = true;
            qarn::ui::addCollectionSlotVisual(holder, data, 101 * 1.05f, cocos2d::Vec2::ZERO, loader, 1);
        }
        benchmark::DoNotOptimize(holder->getChildrenCount());
    };
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        pair.run([&] { browser->selectTab(0); }, bare);
        pool.clear();
    }
    pair.report(state);
    state.counters["cards"] = static_cast<double>(browser->visibleEntries().size());
    browser->release();
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
}
BENCHMARK(BM_PetHandbookFirstTab)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
