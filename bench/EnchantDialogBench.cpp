// The equipment enchant dialog with 300 eligible materials in the bags.
// BM_EnchantDialogOpen: making and presenting the dialog, then one frame, paired with a bare build
// of the same 300 grid cells (a scroll view of cell nodes, each with the slot visual of the same
// material at the same size) and one frame; "ratio" is the dialog's opening over the bare grid.
// BM_EnchantMaterialTap: one tap on a material (its selection, the action bar, the progress bar and
// the header redrawn) and one frame, paired with one frame of the same dialog alone; "ratio" is the
// tap's frame over the bare frame, and "frame_share" the rebuild's time (the difference) over the
// 1/60 s of a 60 fps frame: below 1 it fits.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "2d/CCScene.h"
#include "PairTiming.h"
#include "ListBench.h"
#include "ShippedStore.h"
#include "assets/CocosThread.h"
#include "base/CCAutoreleasePool.h"
#include "features/upgrading/EquipmentEnchantDialog.h"
#include "renderer/CCTexture2D.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"
#include "testing/OffscreenGL.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogTextures.h"
#include "ui/UIScrollView.h"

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
    // The bare side draws the same slots from the same (cached) pictures.
    const auto loader = [](const std::string& path) { return qarn::ui::createDialogSprite(path, nullptr); };
    qarn::bench::PairTiming timing(true);
    for (auto _ : state) {
        cocos2d::AutoreleasePool pool;
        timing.run(
            [&] {
                auto* dialog = qarn::inventory::EquipmentEnchantDialog::create(profile, sword, nullptr, nullptr);
                engine.scene->addChild(dialog, 10);
                dialog->present();
                engine.harness->step();
                dialog->removeFromParent();
            },
            [&] {
                auto* grid = cocos2d::ui::ScrollView::create();
                grid->setContentSize(cocos2d::Size(420, 158));
                grid->setInnerContainerSize(cocos2d::Size(420, 82.0f * (kMaterials / 5)));
                for (int i = 0; i < kMaterials; ++i) {
                    auto* cell = cocos2d::Node::create();
                    cell->setPosition(41 + 77.0f * (i % 5), 82.0f * (kMaterials / 5) - 37 - 82.0f * (i / 5));
                    grid->getInnerContainer()->addChild(cell);
                    qarn::ui::CollectionSlotData data =
                        qarn::ui::collectionSlotData(profile.inventories[1].items[static_cast<std::size_t>(i)]);
                    data.quantityText = "0/5";
                    qarn::ui::addCollectionSlotVisual(cell, data, 66, cocos2d::Vec2::ZERO, loader, 2);
                }
                engine.scene->addChild(grid, 10);
                engine.harness->step();
                grid->removeFromParent();
            });
    }
    timing.report(state);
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
