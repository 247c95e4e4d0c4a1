// The formation editor's roster of 300 owned pets rebuilt (300 sorted, the current page and its two
// neighbours built: 54 cards) next to building all 300 cards on one plain node.
#include <string>

#include <benchmark/benchmark.h>

#include "BuildPackage.h"
#include "PairTiming.h"

#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "animation/PetHandbook.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/TextureRegistry.h"
#include "features/pet-details/PetFormationDialog.h"
#include "platform/CCFileUtils.h"
#include "testing/LogCapture.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/UIPageView.h"

namespace {

// "ratio": the editor's roster rebuild over the 300 bare cards; "cards" is what the rebuild built.
void BM_PetFormationRoster(benchmark::State& state)
{
    cocos2d::testing::LogCapture quiet;
    cocos2d::Director::getInstance();
    const std::string previousRoot = cocos2d::FileUtils::getInstance()->getDefaultResourceRootPath();
    qarn::bench::useBuildPackage();
    cocos2d::AutoreleasePool pool;
    qarn::network::CharacterProfile profile;
    profile.level = 25;
    const auto& rows = qarn::pet::allHandbookPets();
    for (int i = 1; i <= 300; ++i) {
        const qarn::pet::PetHandbookEntry& row = rows[static_cast<size_t>(i) % rows.size()];
        qarn::network::CharacterPet pet;
        pet.id = i;
        pet.petTemplateId = row.templateId;
        pet.name = row.title;
        pet.nameEnglish = row.name;
        pet.rank = row.rankLetter;
        pet.rankId = row.rankId;
        pet.classId = row.element;
        pet.info.level = 1 + i % 40;
        profile.pets.push_back(pet);
    }
    auto* editor = qarn::petformation::PetFormationDialog::create(profile, nullptr);
    if (!editor) {
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
        state.SkipWithError("the editor cannot be made");
        return;
    }
    editor->retain();
    editor->selectPage(5); // a page with two neighbours
    qarn::memory::TextureRegistry textures;
    const auto loader = [&textures](const std::string& path) -> cocos2d::Sprite* {
        cocos2d::Texture2D* texture = textures.loadOrGet(path, "main", nullptr);
        return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    };
    const auto bare = [&] {
        cocos2d::Node* holder = cocos2d::Node::create();
        for (const qarn::network::CharacterPet& pet : profile.pets) {
            cocos2d::Node* card = cocos2d::Node::create();
            holder->addChild(card);
            qarn::ui::addCollectionSlotVisual(card, qarn::ui::collectionSlotData(pet, false), 98,
                                              cocos2d::Vec2(49, 49), loader, 1);
        }
        benchmark::DoNotOptimize(holder->getChildrenCount());
    };
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        pair.run([&] { editor->setProfile(profile); }, bare);
        pool.clear();
    }
    pair.report(state);
    state.counters["cards"] = static_cast<double>(editor->rosterFrames().size());
    editor->release();
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
}
BENCHMARK(BM_PetFormationRoster)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
