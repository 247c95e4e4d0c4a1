// The pet screen's refresh of its roster's visible cards over 200 cards of rank 7 (all with an
// animated frame, so each pass that scrolls a card in makes one and one scrolled out loses it) next
// to a bare pass that sets the same cards' visibility from the same positions.
#include <string>

#include <benchmark/benchmark.h>

#include "BuildPackage.h"
#include "PairTiming.h"

#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "features/pet/PetDialog.h"
#include "platform/CCFileUtils.h"
#include "testing/LogCapture.h"
#include "ui/UIScrollView.h"

namespace {

constexpr int kCards = 200;

// "ratio": refreshVisibleRosterStarFrames() over the bare visibility pass, the strip scrolled by one
// card between passes.
void BM_RosterFrames200(benchmark::State& state)
{
    cocos2d::testing::LogCapture quiet; // without a package every picture logs as missing
    cocos2d::Director::getInstance();
    const std::string previousRoot = cocos2d::FileUtils::getInstance()->getDefaultResourceRootPath();
    qarn::bench::useBuildPackage();
    cocos2d::AutoreleasePool pool;
    qarn::network::CharacterProfile profile;
    profile.maxPet = kCards;
    for (int i = 1; i <= kCards; ++i) {
        qarn::network::CharacterPet pet;
        pet.id = i;
        pet.rank = "SSS";
        pet.rankId = 7;
        pet.petTemplateId = 11102;
        profile.pets.push_back(pet);
    }
    auto* dialog = qarn::pet::PetDialog::create(profile, nullptr);
    if (!dialog || !dialog->roster()) {
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
        state.SkipWithError("the pet screen cannot be made");
        return;
    }
    dialog->retain();
    cocos2d::ui::ScrollView* roster = dialog->roster();
    const float viewWidth = roster->getContentSize().width;
    const auto bare = [&] {
        const float innerX = roster->getInnerContainerPosition().x;
        for (const auto& entry : dialog->starFrames()) {
            const float x = entry.card->getPositionX() + innerX;
            entry.card->setVisible(x + 58 >= -46.2f && x - 58 <= viewWidth + 46.2f);
        }
        benchmark::DoNotOptimize(innerX);
    };
    float offset = 0;
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        offset = offset <= -132.f * (kCards - 8) ? 0.f : offset - 132.f;
        roster->getInnerContainer()->setPosition(cocos2d::Vec2(offset, 0)); // no scroll event: timed below
        pair.run([&] { dialog->refreshVisibleRosterStarFrames(); }, bare);
        pool.clear();
    }
    pair.report(state);
    state.counters["cards"] = kCards;
    dialog->release();
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(previousRoot);
}

BENCHMARK(BM_RosterFrames200)->Unit(benchmark::kMicrosecond);

} // namespace
