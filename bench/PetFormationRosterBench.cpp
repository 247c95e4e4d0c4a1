// The formation editor's roster of 300 owned pets rebuilt (300 sorted, the current page and its two
// neighbours built: 54 cards; its slots and totals redrawn) next to a plain sort of the same 300 and
// the same pages and cards built bare (bench/NodeMirror.h); it fails when the two hold a different
// count of nodes. The floor leaves out the slots and totals, a few cards and labels beside the 54.
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BuildPackage.h"
#include "ListBench.h"
#include "PairTiming.h"
#include "Smoke.h"

#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "animation/PetHandbook.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "features/pet-details/PetFormationDialog.h"
#include "platform/CCFileUtils.h"
#include "testing/LogCapture.h"
#include "ui/UIPageView.h"

namespace {

// "ratio": the editor's rebuild over the bare sort and pages; "cards" is what the rebuild built.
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
    // The floor's tree: the roster's pages as a rebuild leaves them (the current page and its two
    // neighbours with their cards, the others empty), read once.
    editor->setProfile(profile);
    cocos2d::ui::PageView* pages = editor->pageView();
    if (!pages) {
        editor->release();
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
        state.SkipWithError("the editor has no roster");
        return;
    }
    const qarn::bench::NodeMirror mirror(pages->getInnerContainer());
    const int rosterNodes = qarn::bench::NodeMirror::count(pages->getInnerContainer());
    if (!qarn::bench::checkMirror(state, mirror, rosterNodes)) {
        editor->release();
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
        return;
    }
    // The same order made plainly (rank, then level, then id), and the same nodes built bare.
    std::vector<const qarn::network::CharacterPet*> order;
    const auto bare = [&] {
        order.clear();
        for (const qarn::network::CharacterPet& pet : profile.pets)
            order.push_back(&pet);
        std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
            if (a->rankId != b->rankId)
                return a->rankId > b->rankId;
            if (a->info.level != b->info.level)
                return a->info.level > b->info.level;
            return a->id < b->id;
        });
        cocos2d::Node* holder = mirror.build();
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
BENCHMARK(BM_PetFormationRoster)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
