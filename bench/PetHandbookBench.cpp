// The handbook browser's render of its first tab (142 cards on 8 pages: page layouts, slots,
// captions and tap areas, the pages it showed torn down first) over the development content, next
// to the same pages built bare from a mirror of the finished tab, the last bare build torn down
// first the same way (its pages removed with cleanup).
#include <string>

#include <benchmark/benchmark.h>

#include "ListBench.h"
#include "NodeMirror.h"
#include "PairTiming.h"
#include "Smoke.h"

#include "2d/CCNode.h"
#include "base/CCAutoreleasePool.h"
#include "features/pet-details/PetHandbookDialog.h"
#include "ui/UIPageView.h"

namespace {

// "ratio": selectTab(0) of the browser over the bare pages; "cards" is the tab's card count.
void BM_PetHandbookFirstTab(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-handbook-bench");
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    cocos2d::AutoreleasePool pool;
    qarn::network::CharacterProfile profile;
    profile.petCollections = {52435, 11102};
    qarn::pet::PetHandbookDialog* browser = qarn::pet::PetHandbookDialog::create(profile);
    if (!browser) {
        state.SkipWithError("the browser cannot be made");
        return;
    }
    browser->retain();
    const std::size_t cards = browser->visibleEntries().size();
    // The floor: the tab's finished pages built bare, and the last build torn down first, as the
    // browser tears down the pages it showed.
    const cocos2d::Node* pages = browser->pageView()->getInnerContainer();
    const qarn::bench::NodeMirror mirror(pages);
    if (!qarn::bench::checkMirror(state, mirror, qarn::bench::NodeMirror::count(pages))) {
        browser->release();
        return;
    }
    if (mirror.sprites() < static_cast<int>(cards)) {
        browser->release();
        state.SkipWithError("the cards show no pictures: the development content is missing");
        return;
    }
    cocos2d::Node* shown = mirror.build();
    shown->retain();
    const auto bare = [&] {
        // Torn down as the browser removes its pages: with cleanup, then freed.
        shown->removeAllChildrenWithCleanup(true);
        shown->release();
        shown = mirror.build();
        shown->retain();
    };
    pool.clear();
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        pair.run([&] { browser->selectTab(0); }, bare);
        pool.clear();
    }
    pair.report(state);
    state.counters["cards"] = static_cast<double>(cards);
    shown->release();
    browser->release();
}
BENCHMARK(BM_PetHandbookFirstTab)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
