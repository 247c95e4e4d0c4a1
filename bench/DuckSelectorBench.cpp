// The duck incubator's pet selector opened on a roster of 500 bench pets (28 pages of 18 cells:
// page layouts, slot visuals, empty cells, tap areas and page dots) next to the same 500 slot
// visuals and 4 empty-cell pictures added to one plain node.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "BuildPackage.h"
#include "PairTiming.h"

#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "features/duck_incubator/DuckIncubatorDialog.h"
#include "platform/CCFileUtils.h"
#include "testing/LogCapture.h"
#include "ui/CollectionSlotVisual.h"

namespace {

constexpr int kPets = 500;

// "ratio": openPetSelector(0) and closePetSelector() of the incubator over the bare cells.
void BM_DuckPetSelector500(benchmark::State& state)
{
    cocos2d::testing::LogCapture quiet; // without a package every picture logs as missing
    cocos2d::Director::getInstance();
    const std::string previousRoot = cocos2d::FileUtils::getInstance()->getDefaultResourceRootPath();
    qarn::bench::useBuildPackage();
    cocos2d::AutoreleasePool pool;
    qarn::network::CharacterProfile profile;
    for (int i = 1; i <= kPets; ++i) {
        qarn::network::CharacterPet pet;
        pet.id = i;
        pet.rank = i % 2 ? "D" : "C";
        pet.petTemplateId = i % 2 ? 11102 : 21104;
        profile.pets.push_back(pet);
    }
    auto* dialog = qarn::duck_incubator::DuckIncubatorDialog::create(profile);
    if (!dialog) {
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
        state.SkipWithError("the incubator cannot be made");
        return;
    }
    dialog->retain();
    const auto loader = [](const std::string& path) -> cocos2d::Sprite* {
        cocos2d::Texture2D* texture =
            qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", nullptr);
        return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    };
    const auto bare = [&] {
        cocos2d::Node* holder = cocos2d::Node::create();
        for (const auto& pet : profile.pets)
            qarn::ui::addCollectionSlotVisual(holder, qarn::ui::collectionSlotData(pet, false), 84,
                                              cocos2d::Vec2(42, 42), loader, 1);
        for (int i = kPets; i < 28 * 18; ++i) {
            if (cocos2d::Sprite* empty = loader("/assets/imgs/img2064.bin"))
                holder->addChild(empty);
        }
        benchmark::DoNotOptimize(holder->getChildrenCount());
    };
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        pair.run(
            [&] {
                dialog->openPetSelector(0);
                benchmark::DoNotOptimize(dialog->selectorPageCountNow());
                dialog->closePetSelector();
            },
            bare);
        pool.clear();
    }
    pair.report(state);
    state.counters["pages"] = 28;
    dialog->release();
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
}
BENCHMARK(BM_DuckPetSelector500)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
