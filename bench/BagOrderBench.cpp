// A 500-item bag.
// BM_BagOrder: ordering it the way each render of the bag does (one sort key per item, then a
// stable sort by the tab's order), paired with a bare stable sort of the same 500 keys made and
// readied once beforehand: the ratio is what computing the keys on every render costs over sorting
// alone.
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "PairTiming.h"

#include "features/inventory/InventoryDialog.h"
#include "items/BagSortOrder.h"

namespace {

constexpr int kItems = 500;

qarn::network::CharacterInventoryBag bigBag()
{
    const char* names[] = {"Thuốc thể lực", "Đá Sao", "Ấn Rồng", "Kiếm Tinh Anh", "Bùa Hộ Mệnh", "Túi Vàng"};
    qarn::network::CharacterInventoryBag bag;
    bag.type = "props";
    for (int i = 0; i < kItems; ++i) {
        qarn::network::CharacterInventoryItem item;
        item.id = 10000 - i;
        item.templateId = 1000 + (i * 37) % 90;
        item.name = std::string(names[i % 6]) + " " + std::to_string((i * 7919) % 250);
        bag.items.push_back(item);
    }
    return bag;
}

void BM_BagOrder(benchmark::State& state)
{
    const qarn::network::CharacterInventoryBag bag = bigBag();
    std::vector<std::string> keys;
    for (const auto& item : bag.items)
        keys.push_back(qarn::inventory::bagSortKey(item.name));
    std::vector<qarn::inventory::BagSortEntry> prepared;
    for (size_t i = 0; i < keys.size(); ++i)
        prepared.push_back({keys[i], &bag.items[i]});
    qarn::inventory::prepareBagSortEntries(prepared);
    qarn::bench::PairTiming timing(true);
    size_t sink = 0;
    for (auto _ : state) {
        timing.run(
            [&] {
                const auto order = qarn::inventory::sortBagItems(0, bag);
                sink += order.size();
            },
            [&] {
                std::vector<qarn::inventory::BagSortEntry> entries = prepared;
                std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                    return qarn::inventory::bagTabLess(0, a, b);
                });
                std::vector<const qarn::network::CharacterInventoryItem*> order;
                order.reserve(entries.size());
                for (const auto& entry : entries)
                    order.push_back(entry.item);
                sink += order.size();
            });
    }
    benchmark::DoNotOptimize(sink);
    timing.report(state);
}
BENCHMARK(BM_BagOrder)->Unit(benchmark::kMicrosecond);

} // namespace
