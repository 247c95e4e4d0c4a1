// The equipment enchant dialog with 300 eligible materials in the bags.
// BM_EnchantDialogOpen: making and presenting the dialog, then one frame, paired with the opened
// dialog's tree (read once, bench/NodeMirror.h) built bare and one frame; "ratio" is the dialog's
// opening over the bare build. It fails when the two differ in nodes or draw calls.
// BM_EnchantMaterialTap: one tap on a material (its selection, the action bar, the progress bar and
// the header redrawn) and one frame, paired with the draw of that frame's nodes built bare (the
// scene mirrored after every tap frame, untimed, bench/FrameMirror.h), each side to its glFinish;
// it fails when a floor frame's nodes or draw calls differ from those of the frame it mirrors.
// "ratio" is the tap's frame over the floor's, and "frame_share" the difference over the 1/60 s of
// a 60 fps frame: below 1 it fits.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "2d/CCScene.h"
#include "FloorFrame.h"
#include "FrameMirror.h"
#include "ListBench.h"
#include "PairTiming.h"
#include "ShippedStore.h"
#include "Smoke.h"
#include "assets/CocosThread.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "features/upgrading/EquipmentEnchantDialog.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderer.h"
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
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    qarn::bench::FrameMirror floor;
    floor.take(engine.scene, renderer->getDrawnBatches());
    qarn::bench::PairTiming timing(true);
    std::string mismatch;
    std::size_t index = 0;
    for (auto _ : state) {
        cocos2d::AutoreleasePool pool;
        ssize_t tapDraws = 0;
        timing.run(
            [&] {
                // Up and down again across rounds, so every tap changes a selection.
                const auto& slot = dialog->materialSlots()[index % kMaterials];
                dialog->adjustMaterialQuantity(index % kMaterials, slot.selected == 0 ? 1 : -1);
                ++index;
                engine.harness->step();
                glFinish();
            },
            [&] {
                qarn::bench::floorFrame(floor.scene);
                glFinish();
            },
            [&](bool product) {
                if (product)
                    tapDraws = renderer->getDrawnBatches();
                else if (mismatch.empty())
                    mismatch = floor.mismatch(renderer->getDrawnBatches(), "dialog");
            });
        floor.take(engine.scene, tapDraws);
    }
    dialog->removeFromParent();
    if (!mismatch.empty()) {
        state.SkipWithError(mismatch.c_str());
        return;
    }
    timing.report(state);
    // The rebuild (the tap's frame less the floor's) against the 1/60 s of a frame.
    if (timing.rounds() > 0)
        state.counters["frame_share"] = (timing.productSeconds() - timing.bareSeconds()) / timing.rounds() * 60.0;
}
// A fixed count of taps: each selects one more material, and a tap costs more the more are selected.
BENCHMARK(BM_EnchantMaterialTap)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(20));

} // namespace
