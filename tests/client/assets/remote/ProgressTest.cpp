/*
 * Checks how DownloadProgress combines finished totals with the counters of running transfers, and
 * when next lets a report through. Tests set the InFlightTransfer counters by hand and pass
 * explicit times, so throttling is checked without waiting.
 */
#include <gtest/gtest.h>

#include "assets/remote/DownloadProgress.h"

using namespace qarn::assets;
using Clock = DownloadProgress::Clock;

namespace {

std::shared_ptr<InFlightTransfer> transfer(uint64_t expected, size_t count, uint64_t generation = 1)
{
    auto t = std::make_shared<InFlightTransfer>();
    t->generation = generation;
    t->expectedBytes = expected;
    t->assetCount = count;
    return t;
}

struct Estimate {
    uint64_t bytes = 0;
    size_t assets = 0;
};

Estimate estimate(const DownloadProgress& p, const DownloadProgress::Inputs& in,
                  const std::vector<std::shared_ptr<InFlightTransfer>>& list)
{
    Estimate e;
    p.estimate(in, list, &e.bytes, &e.assets);
    return e;
}

TEST(DownloadProgress, SinglePackageNeverLooksDoneBeforeStored)
{
    DownloadProgress p;
    auto t = transfer(1000, 1);
    // The values are completed bytes, completed assets, total bytes, total assets and generation.
    DownloadProgress::Inputs in{0, 0, 1000, 1, 1};
    t->receivedBytes = 1000;
    // One byte is held back although all 1000 have arrived; the total is reached once the package
    // is counted as completed.
    EXPECT_EQ(estimate(p, in, {t}).bytes, 999u);
    in.completedBytes = 1000;
    in.completedAssets = 1;
    EXPECT_EQ(estimate(p, in, {}).bytes, 1000u);
}

TEST(DownloadProgress, PackKeepsFifteenPercentForStoring)
{
    DownloadProgress p;
    auto t = transfer(10000000, 4);
    DownloadProgress::Inputs in{0, 0, 10000000, 4, 1};
    t->receivedBytes = 10000000;
    // Receiving fills 85 percent: 0.85 * 10000000 = 8500000.
    EXPECT_EQ(estimate(p, in, {t}).bytes, 8500000u);
    t->processing = true;
    t->storedAssets = 2;
    const auto two = estimate(p, in, {t});
    // Two of four members stored add half of the remaining 1500000: 8500000 + 750000 = 9250000.
    EXPECT_EQ(two.bytes, 9250000u);
    EXPECT_EQ(two.assets, 2u);
    t->storedAssets = 4;
    EXPECT_EQ(estimate(p, in, {t}).bytes, 10000000u);
}

TEST(DownloadProgress, UnknownSizesAndOtherGenerations)
{
    DownloadProgress p;
    auto single = transfer(0, 1);
    single->receivedBytes = 5000;
    auto pack = transfer(0, 3);
    pack->processing = true;
    pack->storedBytes = 700;
    pack->storedAssets = 9; // capped at the member count
    // Generation 0 differs from the inputs' generation 1, so its 50 bytes are left out.
    auto stale = transfer(100, 1, 0);
    stale->receivedBytes = 50;
    const auto e = estimate(p, {0, 0, 0, 10, 1}, {single, pack, stale});
    // With unknown sizes the raw counters are added: 5000 received plus 700 stored. The pack's
    // nine assets are cut to its three members.
    EXPECT_EQ(e.bytes, 5700u);
    EXPECT_EQ(e.assets, 3u);
}

TEST(DownloadProgress, CappedAtTotalsAndNeverBackwards)
{
    DownloadProgress p;
    auto t = transfer(0, 1);
    t->receivedBytes = 5000;
    AssetSyncProgress out;
    const auto now = Clock::now();
    ASSERT_TRUE(p.next({0, 0, 4000, 2, 1}, {t}, false, now, &out));
    EXPECT_EQ(out.completedBytes, 4000u);
    EXPECT_EQ(out.totalBytes, 4000u);
    EXPECT_TRUE(out.hasProgress);
    // A retry resets the counters: the report stays where it was.
    t->receivedBytes = 10;
    uint64_t bytes = 0;
    size_t assets = 0;
    p.estimate({0, 0, 4000, 2, 1}, {t}, &bytes, &assets);
    // The highest reported value is kept inside p, so a transfer that fell back to 10 bytes does
    // not lower the estimate.
    EXPECT_EQ(bytes, 4000u);
    EXPECT_FALSE(p.next({0, 0, 4000, 2, 1}, {t}, false, now, &out));
}

TEST(DownloadProgress, Throttling)
{
    DownloadProgress p;
    auto t = transfer(0, 1);
    // The large total keeps the cap from interfering with the byte counts below.
    const DownloadProgress::Inputs in{0, 0, 1 << 30, 5, 1};
    AssetSyncProgress out;
    const auto start = Clock::now();
    t->receivedBytes = 100;
    EXPECT_TRUE(p.next(in, {t}, true, start, &out)); // first report
    int reports = 0;
    for (int i = 1; i <= 50; ++i) {
        t->receivedBytes = 100 + i * 100;
        reports += p.next(in, {t}, true, start + std::chrono::milliseconds(i), &out);
    }
    EXPECT_EQ(reports, 0); // small chunks inside 80 ms
    // At 80 ms the waiting time is over, and the report carries the latest count, 100 + 50 * 100 =
    // 5100.
    EXPECT_TRUE(p.next(in, {t}, true, start + std::chrono::milliseconds(80), &out));
    EXPECT_EQ(out.completedBytes, 5100u);
    // Measured from the last report, not from the start, so it passes 1 ms after that one.
    t->receivedBytes = 5100 + 65536; // a 64 KiB jump goes at once
    EXPECT_TRUE(p.next(in, {t}, true, start + std::chrono::milliseconds(81), &out));
    // A finished asset goes at once too.
    EXPECT_TRUE(p.next({0, 1, 1 << 30, 5, 1}, {t}, true, start + std::chrono::milliseconds(82), &out));
    EXPECT_EQ(out.completedAssets, 1u);
    // Nothing changed: no report, throttled or not.
    EXPECT_FALSE(p.next({0, 1, 1 << 30, 5, 1}, {t}, true, start + std::chrono::seconds(5), &out));
    EXPECT_FALSE(p.next({0, 1, 1 << 30, 5, 1}, {t}, false, start + std::chrono::seconds(5), &out));
    // An unthrottled first call always reports, even with nothing done.
    DownloadProgress fresh;
    // The first call reports even with zero bytes and no transfers, but hasProgress stays false.
    EXPECT_TRUE(fresh.next({0, 0, 10, 1, 1}, {}, false, start, &out));
    EXPECT_FALSE(out.hasProgress);
}

} // namespace
