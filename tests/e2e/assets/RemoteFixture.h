/*
 * Runs the asset update flow end to end inside one process: a test publishes content, the server
 * hands it out, and the asset service checks, downloads and stores it under the writable path. The
 * service answers through callbacks while frames are stepped, so the helpers start an operation,
 * step until its result is marked as called, and return a copy. Files on disk are what carries
 * state across a restart. SetUp leaves the service uninitialized; a test that needs the cached
 * manifest initializes it or calls restart().
 */
#pragma once
// A stand-in server serving a content folder built at run time, the engine headless on a virtual
// clock, a fresh writable path, and a detached asset service that a test may "restart".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "../../client/assets/remote/ContentBuilder.h"
#include "AdminControl.h"
#include "GameThread.h"
#include "StandInServer.h"
#include "assets/CocosThread.h"
#include "assets/RemoteAssetManager.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"

namespace qarn::test {

namespace fs = std::filesystem;

// With called still false after frames have run, the callback never came, which is how the abort
// tests tell silence from a failure answer. calls counts answers, so a second one would show.
struct CheckResult {
    bool called = false;
    int calls = 0;
    bool ok = false;
    assets::AssetUpdateInfo info;
    std::string text;
};

struct DownloadResult {
    bool called = false;
    int calls = 0;
    bool ok = false;
    std::string text;
    // In order of arrival, which expectMonotonic() relies on.
    std::vector<assets::AssetSyncProgress> reports;
};

class RemoteFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        threading::CocosThread::bindCurrentThread();
        harness = std::make_unique<cocos2d::testing::EngineHarness>();
        base = makeTempDir("qarn-remote");
        auto* files = cocos2d::FileUtils::getInstance();
        // Set before the manager is created, so that its data falls inside this test's own folder.
        files->setWritablePath(base + "/writable/");
        fs::create_directories(base + "/writable");
        files->addSearchPath(packageDir(), true);

        content = std::make_unique<ContentBuilder>(base + "/content");
        content->owned = false;
        StandInServer::Options options;
        options.contentDir = content->dir;
        server = std::make_unique<StandInServer>(options);
        // A fatal failure here leaves manager null and skips the test body; TearDown still runs
        // and copes with the null.
        ASSERT_TRUE(server->start());
        manager = assets::RemoteAssetManager::createDetached();
    }

    void TearDown() override
    {
        // The manager goes first, while the server and engine it works with still exist, and the
        // folder last. Left to the members' own destruction, all three would outlive their files.
        manager.reset();
        server.reset();
        harness.reset();
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(base, ec);
    }

    // The application package with the CA bundle, one per process: file lookups are cached.
    static const std::string& packageDir()
    {
        static const std::string dir = [] {
            const std::string d = makeTempDir("qarn-package");
            fs::create_directories(d + "/security");
            fs::copy_file(StandInServer::caPath(), d + "/security/cacert-20260925.pem");
            return d + "/";
        }();
        return dir;
    }

    // The version sent matters to the minimum version test: with the minimum at 0.3.0, 0.2.5 is
    // refused.
    std::string manifestUrl() const { return server->baseUrl() + "/api/assets/manifest?clientVersion=0.2.5"; }

    // Frames until `done` holds or the wall-clock limit passes.
    bool stepUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        // Real time, because the engine's clock is virtual and says nothing about how long the
        // transfers take. A condition that already holds returns true without a frame.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            harness->step();
            awaitDelivery();
        }
        return true;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            harness->step();
    }

    CheckResult check()
    {
        // Shared with the callback, which may still fire after a timeout has ended this function;
        // a captured local would dangle.
        auto result = std::make_shared<CheckResult>();
        manager->checkForUpdates(manifestUrl(), "",
                                 [result](bool ok, const assets::AssetUpdateInfo& info, const std::string& text) {
                                     result->called = true;
                                     ++result->calls;
                                     result->ok = ok;
                                     result->info = info;
                                     result->text = text;
                                 });
        EXPECT_TRUE(stepUntil([&] { return result->called; })) << "check never answered";
        return *result;
    }

    DownloadResult download()
    {
        auto result = std::make_shared<DownloadResult>();
        startDownload(result);
        EXPECT_TRUE(stepUntil([&] { return result->called; })) << "download never finished";
        return *result;
    }
    // Steps no frames, so a test can abort or watch the disk in between. A refused download may
    // call back before this returns.
    void startDownload(const std::shared_ptr<DownloadResult>& result)
    {
        manager->downloadPending([result](const assets::AssetSyncProgress& p) { result->reports.push_back(p); },
                                 [result](bool ok, const std::string& text) {
                                     result->called = true;
                                     ++result->calls;
                                     result->ok = ok;
                                     result->text = text;
                                 });
    }

    // Check and download; true when both succeeded.
    bool sync()
    {
        const CheckResult c = check();
        if (!c.ok)
            return false;
        // Nothing to update counts as success, without a download.
        if (!c.info.updateRequired())
            return true;
        return download().ok;
    }

    void restart()
    {
        // The old manager is destroyed before the new one exists, so two never work on the same
        // data root. A pending update is lost with it and needs a new check.
        manager.reset();
        manager = assets::RemoteAssetManager::createDetached();
        std::string error;
        ASSERT_TRUE(manager->initialize(&error)) << error;
    }

    void arm(const std::string& url, server::AssetFault fault, int times)
    {
        // The fault is a copy, so one object can be armed on several addresses. With times 2 a
        // package arrives on its third try; with 3 its download fails.
        fault.times = times;
        server->admin().setAssetFault(ContentBuilder::servedPath(url), fault);
    }

    std::string objectPath(const std::string& hash) const
    {
        // A hash beginning "ab12" is looked up in packages/objects/ab/.
        return manager->dataRoot() + "packages/objects/" + hash.substr(0, 2) + "/" + hash + ".bin";
    }
    std::vector<uint8_t> stored(const std::string& hash) const
    {
        // A missing file reads as an empty vector.
        std::ifstream in(objectPath(hash), std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Every package of the published manifest is on disk, byte for byte.
    void expectAllStored()
    {
        for (const auto& item : content->spec.assets)
            EXPECT_EQ(stored(item.hash), content->packages[item.id]) << item.id;
    }

    static void expectMonotonic(const std::vector<assets::AssetSyncProgress>& reports)
    {
        // Equal neighbours pass. Totals are not compared between reports, since they change when a
        // failed pack gives way to its members.
        for (size_t i = 1; i < reports.size(); ++i) {
            EXPECT_GE(reports[i].completedBytes, reports[i - 1].completedBytes) << "report " << i;
            EXPECT_GE(reports[i].completedAssets, reports[i - 1].completedAssets) << "report " << i;
        }
        for (const auto& r : reports) {
            EXPECT_LE(r.completedAssets, r.totalAssets);
            if (r.totalBytes != 0) {
                EXPECT_LE(r.completedBytes, r.totalBytes);
            }
        }
    }

    std::unique_ptr<cocos2d::testing::EngineHarness> harness;
    std::string base;
    std::unique_ptr<ContentBuilder> content;
    std::unique_ptr<StandInServer> server;
    std::unique_ptr<assets::RemoteAssetManager> manager;
};

} // namespace qarn::test
