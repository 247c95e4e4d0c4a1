// The duck incubator's pet selector opened on a roster of 500 bench pets (28 pages of 18 cells:
// page layouts, slot visuals, empty cells, tap areas and page dots) and closed, over the development
// content, next to the same selector mirrored from the product's tree, built bare and taken out of a
// parent again with cleanup.
#include <string>

#include <benchmark/benchmark.h>

#include "ListBench.h"
#include "NodeMirror.h"
#include "PairTiming.h"
#include "Smoke.h"

#include "2d/CCNode.h"
#include "base/CCAutoreleasePool.h"
#include "features/duck-incubator/DuckIncubatorDialog.h"

namespace {

constexpr int kPets = 500;

// "ratio": openPetSelector(0) and closePetSelector() of the incubator over the bare selector.
void BM_DuckPetSelector500(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-duck-selector-bench");
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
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
        state.SkipWithError("the incubator cannot be made");
        return;
    }
    dialog->retain();
    // The floor: the open selector read once and built bare.
    dialog->openPetSelector(0);
    const cocos2d::Node* selector = nullptr;
    dialog->enumerateChildren(std::string("//") + qarn::duck_incubator::DuckIncubatorDialog::kSelectorName,
                              [&selector](cocos2d::Node* node) { return (selector = node) != nullptr; });
    if (!selector) {
        dialog->release();
        state.SkipWithError("the selector did not open");
        return;
    }
    const qarn::bench::NodeMirror mirror(selector);
    const bool same = qarn::bench::checkMirror(state, mirror, qarn::bench::NodeMirror::count(selector));
    const int pages = dialog->selectorPageCountNow();
    dialog->closePetSelector();
    pool.clear();
    if (!same) {
        dialog->release();
        return;
    }
    if (mirror.sprites() < kPets) {
        dialog->release();
        state.SkipWithError("the cells show no pictures: the development content is missing");
        return;
    }
    cocos2d::Node* holder = cocos2d::Node::create();
    holder->retain();
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        pair.run(
            [&] {
                dialog->openPetSelector(0);
                benchmark::DoNotOptimize(dialog->selectorPageCountNow());
                dialog->closePetSelector();
            },
            [&] {
                // Closed as the product closes its selector: taken out of its parent with cleanup.
                cocos2d::Node* built = mirror.build();
                holder->addChild(built);
                built->removeFromParentAndCleanup(true);
            });
        pool.clear();
    }
    pair.report(state);
    state.counters["pages"] = pages;
    holder->release();
    dialog->release();
}
BENCHMARK(BM_DuckPetSelector500)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
