// The equipment enchant dialog with 300 eligible materials in the bags.
// BM_EnchantDialogOpen: making and presenting the dialog, then one frame, paired with the opened
// dialog's tree (read once, bench/NodeMirror.h) built bare and one frame; "ratio" is the dialog's
// opening over the bare build. It fails when the two differ in nodes or draw calls.
// BM_EnchantMaterialTap: one tap on a material (its selection, the action bar, the progress bar and
// the header redrawn) and one frame, paired with one frame of the same dialog alone; "ratio" is the
// tap's frame over the bare frame, and "frame_share" the rebuild's time (the difference) over the
// 1/60 s of a 60 fps frame: below 1 it fits.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "renderer/CCRenderer.h"
#include "PairTiming.h"
#include "ListBench.h"
#include "ShippedStore.h"
#include "assets/CocosThread.h"
#include "base/CCAutoreleasePool.h"
#include "features/upgrading/EquipmentEnchantDialog.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"
#include "testing/OffscreenGL.h"

namespace {

constexpr int kMaterials = 300;

qarn::network::CharacterProfile materialProfile()
{
    qarn::network::CharacterProfile profile;
    profile.id = 70;
    profile.accountId = 7;
    qarn::network::CharacterInventoryBag equipment;
    equipment.type = "equipment";
    qarn::network::CharacterInventoryItem sword;
    sword.id = 1;
    sword.templateId = 1101;
    sword.iconId = 1101;
    sword.type = 1;
    sword.quantity = 1;
    sword.level = 10;
    sword.expMax = 100;
    sword.name = "Kiếm Tân Thủ";
    sword.equipmentStats = "Công:30\nThủ:12";
    equipment.items.push_back(sword);
    qarn::network::CharacterInventoryBag fragments;
    fragments.type = "fragment";
    for (int i = 0; i < kMaterials; ++i) {
        qarn::network::CharacterInventoryItem fragment;
        fragment.id = 100 + i;
        fragment.templateId = 310101;
        fragment.iconId = 310101;
        fragment.type = 8;
        fragment.quantity = 5;
        fragment.enchantMaterialExp = 5;
        fragments.items.push_back(fragment);
    }
    profile.inventories = {equipment, fragments};
    return profile;
}

void BM_EnchantDialogOpen(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine{"qarn-enchant-bench"};
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    const qarn::network::CharacterProfile profile = materialProfile();
    const qarn::network::CharacterInventoryItem& sword = profile.inventories[0].items[0];
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    const auto open = [&] {
        auto* dialog = qarn::inventory::EquipmentEnchantDialog::create(profile, sword, nullptr, nullptr);
        engine.scene->addChild(dialog, 10);
        dialog->present();
        engine.harness->step();
        return dialog;
    };
    // The floor's tree: the opened dialog read once; its pictures stay cached for both sides.
    std::unique_ptr<qarn::bench::NodeMirror> mirror;
    int dialogNodes = 0;
    {
        cocos2d::AutoreleasePool pool;
        auto* dialog = open();
        mirror = std::make_unique<qarn::bench::NodeMirror>(dialog, true);
        dialogNodes = qarn::bench::NodeMirror::count(dialog, true);
        dialog->removeFromParent();
    }
    {
        cocos2d::AutoreleasePool pool;
        if (!qarn::bench::checkMirror(state, *mirror, dialogNodes))
            return;
    }
    qarn::bench::PairTiming timing(true);
    ssize_t dialogDraws = 0, bareDraws = 0;
    for (auto _ : state) {
        cocos2d::AutoreleasePool pool;
        timing.run(
            [&] {
                auto* dialog = open();
                dialogDraws += renderer->getDrawnBatches();
                dialog->removeFromParent();
            },
            [&] {
                cocos2d::Node* bare = mirror->build();
                engine.scene->addChild(bare, 10);
                engine.harness->step();
                bareDraws += renderer->getDrawnBatches();
                bare->removeFromParent();
            });
    }
    if (dialogDraws != bareDraws) {
        state.SkipWithError(("the floor drew " + std::to_string(bareDraws) + " batches, the dialog " +
                             std::to_string(dialogDraws))
                                .c_str());
        return;
    }
    timing.report(state);
    if (timing.rounds() > 0)
        state.counters["draws"] = static_cast<double>(dialogDraws) / timing.rounds();
}
BENCHMARK(BM_EnchantDialogOpen)->Unit(benchmark::kMillisecond);

void BM_EnchantMaterialTap(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine{"qarn-enchant-bench"};
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    const qarn::network::CharacterProfile profile = materialProfile();
    auto* dialog =
        qarn::inventory::EquipmentEnchantDialog::create(profile, profile.inventories[0].items[0], nullptr, nullptr);
    engine.scene->addChild(dialog, 10);
    dialog->present();
    engine.harness->step();
    qarn::bench::PairTiming timing(true);
    std::size_t index = 0;
    for (auto _ : state) {
        cocos2d::AutoreleasePool pool;
        timing.run(
            [&] {
                // Up and down again across rounds, so every tap changes a selection.
                const auto& slot = dialog->materialSlots()[index % kMaterials];
                dialog->adjustMaterialQuantity(index % kMaterials, slot.selected == 0 ? 1 : -1);
                ++index;
                engine.harness->step();
            },
            [&] { engine.harness->step(); });
    }
    timing.report(state);
    // The rebuild alone (the tap's frame less the bare frame) against the 1/60 s of a frame.
    if (timing.rounds() > 0)
        state.counters["frame_share"] = (timing.productSeconds() - timing.bareSeconds()) / timing.rounds() * 60.0;
    dialog->removeFromParent();
}
BENCHMARK(BM_EnchantMaterialTap)->Unit(benchmark::kMillisecond);

} // namespace
