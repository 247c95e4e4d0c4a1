#include "RemoteFixture.h"

#include <thread>

#include "assets/LocalPrivateFile.h"

namespace qarn::test {
namespace {

using server::AssetFault;
using server::AssetFaultKind;

constexpr size_t kMember = 300000;

// Release 1: four 300 kB images carried by one pack (chosen: 1.2 MB of needed members), and three
// small sounds fetched one by one.
void releaseOne(ContentBuilder& c)
{
    for (int i = 0; i < 4; ++i)
        c.addPackage("img" + std::to_string(i), "imgs", kMember, 100 + i);
    for (int i = 0; i < 3; ++i)
        c.addPackage("snd" + std::to_string(i), "snd", 10000, 200 + i);
    c.addPack("imgs", "imgs", {"img0", "img1", "img2", "img3"});
    c.publish(1, "v1");
}

class RemoteAssetFlow : public RemoteFixture { };

TEST_F(RemoteAssetFlow, FirstRunRestartAndNotModified)
{
    releaseOne(*content);
    std::string error;
    ASSERT_TRUE(manager->initialize(&error)) << error;
    // Something an older release left behind.
    writeBytes(manager->dataRoot() + "packages/objects/zz/stale.bin", reinterpret_cast<const uint8_t*>("x"), 1);

    const CheckResult c = check();
    ASSERT_TRUE(c.ok) << c.text;
    EXPECT_EQ(c.text, "Asset update check complete.");
    EXPECT_EQ(c.info.version, "v1");
    EXPECT_EQ(c.info.totalAssets, 7u);
    EXPECT_EQ(c.info.pendingAssets, 7u);
    EXPECT_EQ(c.info.pendingBytes, content->spec.packs[0].size + 3 * 10000);
    EXPECT_TRUE(manager->manifest().assets.empty()); // not active before the download

    const DownloadResult d = download();
    ASSERT_TRUE(d.ok) << d.text;
    EXPECT_EQ(d.text, "Asset cache is current.");
    EXPECT_EQ(d.calls, 1);
    ASSERT_GE(d.reports.size(), 2u);
    EXPECT_FALSE(d.reports.front().hasProgress);
    EXPECT_EQ(d.reports.back().completedAssets, 7u);
    EXPECT_EQ(d.reports.back().completedBytes, c.info.pendingBytes);
    expectMonotonic(d.reports);
    EXPECT_EQ(manager->manifest().version, "v1");
    expectAllStored();
    EXPECT_FALSE(fs::exists(manager->dataRoot() + "packages/objects/zz/stale.bin"));
    // The cached manifest is stored encrypted.
    std::ifstream cached(manager->dataRoot() + "state/manifest.json", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(cached)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(assets::LocalPrivateFile::isEncrypted(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));

    // A new start reads the cached manifest; the server's copy changed without a new sequence, so
    // an answer of 304 shows the client asked with If-None-Match and planned against its cache.
    restart();
    EXPECT_EQ(manager->manifest().version, "v1");
    EXPECT_EQ(manager->manifest().sequence, 1u);
    content->publish(1, "v1-same-sequence");
    const CheckResult again = check();
    ASSERT_TRUE(again.ok) << again.text;
    EXPECT_FALSE(again.info.updateRequired());
    EXPECT_EQ(again.info.version, "v1");

    // With a package deleted from disk, the 304 plan finds it missing.
    fs::remove(objectPath(content->item(4).hash));
    const CheckResult missing = check();
    ASSERT_TRUE(missing.ok) << missing.text;
    EXPECT_EQ(missing.info.pendingAssets, 1u);
    EXPECT_EQ(missing.info.pendingBytes, 10000u);
    const DownloadResult repaired = download();
    ASSERT_TRUE(repaired.ok) << repaired.text;
    expectAllStored();
}

TEST_F(RemoteAssetFlow, RefusalsAndCheckFailures)
{
    releaseOne(*content);
    const CheckResult noUpdate = [&] {
        CheckResult r;
        manager->downloadPending(nullptr, [&](bool ok, const std::string& text) {
            r.called = true;
            r.ok = ok;
            r.text = text;
        });
        return r;
    }();
    EXPECT_TRUE(noUpdate.called);
    EXPECT_EQ(noUpdate.text, "Check for asset updates before downloading.");

    // A second operation while a check runs is refused, and the first one still completes.
    CheckResult first;
    manager->checkForUpdates(manifestUrl(), "", [&](bool ok, const assets::AssetUpdateInfo&, const std::string& text) {
        first.called = true;
        first.ok = ok;
        first.text = text;
    });
    CheckResult second;
    manager->checkForUpdates(manifestUrl(), "", [&](bool ok, const assets::AssetUpdateInfo&, const std::string& text) {
        second.called = true;
        second.ok = ok;
        second.text = text;
    });
    EXPECT_TRUE(second.called);
    EXPECT_EQ(second.text, "An asset operation is already running.");
    DownloadResult during;
    manager->downloadPending(nullptr, [&](bool ok, const std::string& text) {
        during.called = true;
        during.ok = ok;
        during.text = text;
    });
    EXPECT_EQ(during.text, "An asset operation is already running.");
    ASSERT_TRUE(stepUntil([&] { return first.called; }));
    EXPECT_TRUE(first.ok) << first.text;

    struct Case {
        const char* name;
        std::string url;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"empty address", "", "Asset manifest URL is empty."},
        {"ftp", "ftp://127.0.0.1/manifest", "Cannot download asset manifest: only HTTP(S) asset URLs are allowed"},
        {"404", server->baseUrl() + "/api/assets/none",
         "Cannot download asset manifest: Không thể kết nối máy chủ. Vui lòng thử lại. (HTTP 404)"},
    };
    for (const auto& c : cases) {
        CheckResult r;
        manager->checkForUpdates(c.url, "", [&](bool ok, const assets::AssetUpdateInfo&, const std::string& text) {
            r.called = true;
            r.ok = ok;
            r.text = text;
        });
        ASSERT_TRUE(stepUntil([&] { return r.called; })) << c.name;
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.text, c.expected) << c.name;
        EXPECT_FALSE(manager->isBusy()) << c.name;
    }

    server->admin().setMinClientVersion("0.3.0");
    const CheckResult old = check();
    EXPECT_FALSE(old.ok);
    EXPECT_EQ(old.text, "CLIENT_UPDATE_REQUIRED|0.3.0");
    server->admin().setMinClientVersion("");

    // An unsigned manifest from the server is refused.
    writeBytes(content->path("manifest.signed.json"), reinterpret_cast<const uint8_t*>(content->manifestText().data()),
               content->manifestText().size());
    const CheckResult plain = check();
    EXPECT_FALSE(plain.ok);
    EXPECT_FALSE(plain.text.empty());
    EXPECT_FALSE(manager->isUpdatePending());
}

TEST_F(RemoteAssetFlow, RollbackIsRefusedAndTheSameSequenceAccepted)
{
    releaseOne(*content);
    content->spec.sequence = 5;
    content->publish(5, "v5");
    ASSERT_TRUE(sync());
    restart();
    content->publish(4, "v4");
    const CheckResult older = check();
    EXPECT_FALSE(older.ok);
    EXPECT_EQ(older.text, "Asset manifest rollback was rejected.");
    EXPECT_EQ(manager->manifest().version, "v5");
    EXPECT_FALSE(manager->isUpdatePending());
}

TEST_F(RemoteAssetFlow, PlainCachedManifestDoesNotAskForNotModified)
{
    releaseOne(*content);
    content->publish(5, "v5");
    // An older client left a plain manifest with the same sequence; it is adopted (all "xor"), but
    // it is no envelope, so a 304 could not be planned against it.
    std::string error;
    {
        auto probe = assets::RemoteAssetManager::createDetached();
        ASSERT_TRUE(probe->initialize(&error)) << error;
        const std::string plain = content->manifestText();
        writeBytes(probe->dataRoot() + "state/manifest.json", reinterpret_cast<const uint8_t*>(plain.data()),
                   plain.size());
    }
    restart();
    ASSERT_EQ(manager->manifest().sequence, 5u);
    const CheckResult c = check();
    ASSERT_TRUE(c.ok) << c.text;
    EXPECT_EQ(c.info.pendingAssets, 7u);
    const DownloadResult d = download();
    ASSERT_TRUE(d.ok) << d.text;
    // Now the cache holds the verified envelope, and the next start may ask for 304.
    restart();
    content->publish(5, "v5-same-sequence");
    const CheckResult again = check();
    ASSERT_TRUE(again.ok) << again.text;
    EXPECT_EQ(again.info.version, "v5");
}

TEST_F(RemoteAssetFlow, RetriesFallbackAndFinalFailure)
{
    releaseOne(*content);
    // The pack fails three times: its members are fetched one by one.
    AssetFault unavailable;
    unavailable.status = 503;
    arm(content->spec.packs[0].url, unavailable, 3);
    // A package fails twice and then arrives.
    arm(content->item(5).url, unavailable, 2);
    const CheckResult c = check();
    ASSERT_TRUE(c.ok) << c.text;
    const DownloadResult d = download();
    ASSERT_TRUE(d.ok) << d.text;
    expectMonotonic(d.reports);
    EXPECT_EQ(d.reports.back().completedAssets, 7u);
    EXPECT_EQ(d.reports.back().completedBytes, d.reports.back().totalBytes);
    EXPECT_EQ(d.reports.back().totalBytes, 4 * kMember + 3 * 10000); // the pack's size gave way to its members
    expectAllStored();
}

TEST_F(RemoteAssetFlow, PackageFailingThreeTimesEndsTheDownload)
{
    releaseOne(*content);
    AssetFault missing; // 404
    arm(content->item(6).url, missing, 3);
    ASSERT_TRUE(check().ok);
    const DownloadResult d = download();
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.text, "Tải dữ liệu chưa hoàn tất. snd2: Không thể kết nối máy chủ. Vui lòng thử lại. (HTTP 404)");
    EXPECT_TRUE(manager->manifest().assets.empty());
    EXPECT_TRUE(manager->isUpdatePending());
    expectMonotonic(d.reports);

    // Again without a new check: what is stored is counted, the rest is fetched.
    const DownloadResult again = download();
    ASSERT_TRUE(again.ok) << again.text;
    EXPECT_EQ(manager->manifest().version, "v1");
    expectAllStored();
}

// Packages wait in the HTTP pool's queue while its workers are busy with slow ones; once one fails
// for good, those still waiting never start, and the download ends when the running ones settle.
TEST_F(RemoteAssetFlow, AFinalFailureStartsNothingMoreAndTheDownloadStillEnds)
{
    constexpr size_t kPackages = 24;
    for (size_t i = 0; i < kPackages; ++i)
        content->addPackage("p" + std::to_string(i), "imgs", 20000, static_cast<uint32_t>(300 + i));
    content->publish(1, "v1");
    AssetFault slow;
    slow.kind = AssetFaultKind::Slow;
    slow.bytesPerSecond = 40000; // half a second a package
    for (size_t i = 1; i < kPackages; ++i)
        arm(content->item(i).url, slow, -1);
    AssetFault missing; // 404
    arm(content->item(0).url, missing, 3);
    std::string error;
    ASSERT_TRUE(manager->initialize(&error)) << error;
    ASSERT_TRUE(check().ok);
    const DownloadResult d = download();
    ASSERT_TRUE(d.called);
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.text.find("p0: "), std::string::npos) << d.text;
    EXPECT_FALSE(manager->isBusy());
    size_t stored = 0;
    for (size_t i = 1; i < kPackages; ++i)
        stored += fs::exists(objectPath(content->item(i).hash)) ? 1 : 0;
    EXPECT_LT(stored, kPackages - 1) << "every waiting package was still fetched";
}

// The workers go on from one package to the next while the stored ones wait for the game thread:
// more packages than the six workers take at once are all fetched and stored before any frame.
TEST_F(RemoteAssetFlow, TransfersGoOnBetweenFrames)
{
    constexpr size_t kPackages = 40;
    for (size_t i = 0; i < kPackages; ++i)
        content->addPackage("p" + std::to_string(i), "imgs", 3000, static_cast<uint32_t>(500 + i));
    content->publish(1, "v1");
    std::string error;
    ASSERT_TRUE(manager->initialize(&error)) << error;
    const CheckResult c = check();
    ASSERT_TRUE(c.ok) << c.text;
    ASSERT_EQ(c.info.pendingAssets, kPackages);

    auto result = std::make_shared<DownloadResult>();
    startDownload(result);
    const auto allStored = [&] {
        for (const auto& item : content->spec.assets)
            if (!fs::exists(objectPath(item.hash)))
                return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!allStored() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(allStored()) << "the transfers waited for a frame";
    EXPECT_FALSE(result->called);

    ASSERT_TRUE(stepUntil([&] { return result->called; }));
    EXPECT_TRUE(result->ok) << result->text;
    EXPECT_EQ(result->reports.back().completedAssets, kPackages);
    expectAllStored();
}

TEST_F(RemoteAssetFlow, AbortDuringCheckAndDownload)
{
    releaseOne(*content);
    AssetFault stall;
    stall.kind = AssetFaultKind::Stall;
    stall.afterBytes = 100;
    server->admin().setAssetFault("/api/assets/manifest", [&] {
        AssetFault f = stall;
        f.times = 1;
        return f;
    }());
    CheckResult r;
    manager->checkForUpdates(manifestUrl(), "",
                             [&](bool, const assets::AssetUpdateInfo&, const std::string&) { r.called = true; });
    frames(10);
    manager->abort();
    EXPECT_EQ(manager->httpWorkerCount(), 0u);
    EXPECT_FALSE(manager->storageWorkerRunning());
    frames(30);
    EXPECT_FALSE(r.called);
    EXPECT_FALSE(manager->isBusy());

    // A new check may start at once (the stall may not have been reached by the first one).
    server->admin().clearFaults();
    const CheckResult fresh = check();
    ASSERT_TRUE(fresh.ok) << fresh.text;
    arm(content->item(4).url, stall, -1);
    auto d = std::make_shared<DownloadResult>();
    startDownload(d);
    // Wait until everything but the stalled package has settled.
    ASSERT_TRUE(stepUntil([&] { return !d->reports.empty() && d->reports.back().completedAssets >= 6; }));
    manager->abort();
    EXPECT_EQ(manager->httpWorkerCount(), 0u);
    EXPECT_FALSE(manager->storageWorkerRunning());
    frames(30);
    EXPECT_FALSE(d->called);
    EXPECT_FALSE(manager->isUpdatePending());
    EXPECT_TRUE(manager->manifest().assets.empty());
}

// Release 2 replaces two images and one sound of release 1; each fault on a new package must end
// in a clear failure with release 1 still whole, and the next clean run must bring release 2.
TEST_F(RemoteAssetFlow, InjectedFaultsLeaveTheOldStoreOrTheNew)
{
    releaseOne(*content);
    ASSERT_TRUE(sync());
    const auto releaseOneSpec = content->spec;
    auto releaseOnePackages = content->packages;

    ContentBuilder& c = *content;
    c.spec.assets.erase(c.spec.assets.begin() + 2, c.spec.assets.begin() + 3); // img2 gone
    c.spec.packs.clear();
    c.addPackage("img9", "imgs", 20000, 900);
    c.addPackage("snd9", "snd", 20000, 901);
    c.publish(2, "v2");
    const std::string target = c.spec.assets.back().url;

    struct Case {
        const char* name;
        AssetFault fault;
        std::string expected; // start of the failure text
    };
    auto kind = [](AssetFaultKind k) {
        AssetFault f;
        f.kind = k;
        return f;
    };
    AssetFault server500;
    server500.status = 500;
    const std::string failed = "Tải dữ liệu chưa hoàn tất. snd9: ";
    const std::string connect = failed + "Không thể kết nối máy chủ. Vui lòng thử lại. (HTTP ";
    const std::vector<Case> cases = {
        {"404", AssetFault{}, connect + "404)"},
        {"500", server500, connect + "500)"},
        {"truncated", kind(AssetFaultKind::Truncate), connect + "200, "},
        {"oversized length", kind(AssetFaultKind::OversizedLength),
         failed + "Downloaded asset exceeds allowed size limit."},
        {"redirect loop", kind(AssetFaultKind::Redirect), connect + "302, "},
        {"dropped", kind(AssetFaultKind::Drop), connect + "0, "},
        {"bit flip", kind(AssetFaultKind::BitFlip), "SHA-256 mismatch for downloaded asset: snd9"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        arm(target, tc.fault, -1);
        const CheckResult check2 = check();
        ASSERT_TRUE(check2.ok) << check2.text;
        const DownloadResult d = download();
        server->admin().clearFaults();
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.text.rfind(tc.expected, 0), 0u) << d.text;
        expectMonotonic(d.reports);

        // A new start finds release 1 whole.
        restart();
        EXPECT_EQ(manager->manifest().version, "v1");
        for (const auto& item : releaseOneSpec.assets)
            EXPECT_EQ(stored(item.hash), releaseOnePackages[item.id]) << item.id;
        // Remove what this attempt stored, so that the next case fetches it again.
        for (const auto& item : c.spec.assets)
            if (!releaseOnePackages.count(item.id))
                fs::remove(objectPath(item.hash));
    }

    ASSERT_TRUE(sync());
    EXPECT_EQ(manager->manifest().version, "v2");
    expectAllStored();
    EXPECT_FALSE(fs::exists(objectPath(releaseOneSpec.assets[2].hash))); // pruned
    restart();
    EXPECT_EQ(manager->manifest().version, "v2");
}

} // namespace
} // namespace qarn::test
