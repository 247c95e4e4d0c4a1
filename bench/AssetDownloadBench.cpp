// A 100 MiB update of 400 packages over loopback from the stand-in server: the asset service's
// check, download, verification and storing, next to a bare libcurl download (six parallel
// transfers, bodies kept in memory) of the same files in the same run. The content is generated
// in a temporary folder when the benchmark starts.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include "KeyFile.h"
#include "ManifestWriter.h"
#include "QarnKeyFilePath.h"
#include "StandInServer.h"
#include "ToolCrypto.h"
#include "assets/CocosThread.h"
#include "assets/RemoteAssetManager.h"
#include "ext/CurlTransfer.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kPackages = 400;
constexpr size_t kPackageSize = (100u << 20) / kPackages;

std::string tempDir(const char* stem)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    return pattern;
}

struct Content {
    std::string dir;
    std::string packageDir;
    std::vector<std::string> paths; // request paths of the packages
    std::unique_ptr<qarn::test::StandInServer> server;

    Content()
    {
        dir = tempDir("qarn-bench-content");
        packageDir = tempDir("qarn-bench-package");
        fs::create_directories(packageDir + "/security");
        fs::copy_file(qarn::test::StandInServer::caPath(), packageDir + "/security/cacert-20260925.pem");

        qarn::tools::KeyFile keys;
        std::string error;
        if (!qarn::tools::KeyFile::load(QARN_KEY_FILE_PATH, &keys, &error))
            throw std::runtime_error(error);
        qarn::tools::ManifestSpec spec;
        spec.sequence = 1;
        spec.version = "bench";
        std::mt19937_64 rng(7);
        std::vector<uint8_t> bytes(kPackageSize);
        for (size_t i = 0; i < kPackages; ++i) {
            for (size_t k = 0; k + 8 <= bytes.size(); k += 8) {
                const uint64_t v = rng();
                std::memcpy(bytes.data() + k, &v, 8);
            }
            qarn::tools::ManifestSpec::Item item;
            item.id = "p" + std::to_string(i);
            item.type = "imgs";
            item.hash = qarn::tools::sha256HexText(bytes.data(), bytes.size());
            item.size = bytes.size();
            item.url = "packages/" + item.hash + ".bin";
            fs::create_directories(dir + "/packages");
            std::ofstream(dir + "/" + item.url, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            paths.push_back("/api/assets/" + item.url);
            spec.assets.push_back(item);
        }
        std::ofstream(dir + "/manifest.signed.json", std::ios::binary)
            << qarn::tools::signManifestEnvelope(spec.toJson(), keys);

        qarn::test::StandInServer::Options options;
        options.contentDir = dir;
        options.threads = 4;
        server = std::make_unique<qarn::test::StandInServer>(options);
        if (!server->start(&error))
            throw std::runtime_error(error);
    }
    ~Content()
    {
        server.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::remove_all(packageDir, ec);
    }
};

Content& content()
{
    static Content c;
    return c;
}

void BM_AssetUpdateClient(benchmark::State& state)
{
    Content& c = content();
    qarn::threading::CocosThread::bindCurrentThread();
    cocos2d::testing::EngineHarness harness;
    auto* files = cocos2d::FileUtils::getInstance();
    files->addSearchPath(c.packageDir + "/", true);
    const std::string url = c.server->baseUrl() + "/api/assets/manifest?clientVersion=0.2.5";
    for (auto _ : state) {
        const std::string writable = tempDir("qarn-bench-writable");
        files->setWritablePath(writable + "/");
        auto manager = qarn::assets::RemoteAssetManager::createDetached();
        const auto start = std::chrono::steady_clock::now();
        bool done = false, ok = false;
        std::string text;
        manager->checkForUpdates(url, "",
                                 [&](bool good, const qarn::assets::AssetUpdateInfo& info, const std::string& t) {
                                     if (!good || info.pendingAssets != kPackages) {
                                         done = true;
                                         text = t;
                                         return;
                                     }
                                     manager->downloadPending(nullptr, [&](bool success, const std::string& t2) {
                                         done = true;
                                         ok = success;
                                         text = t2;
                                     });
                                 });
        while (!done) {
            harness.step();
            std::this_thread::yield();
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        manager.reset();
        std::error_code ec;
        fs::remove_all(writable, ec);
        if (!ok) {
            state.SkipWithError(text.c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPackages * kPackageSize));
}

size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<std::vector<char>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

void BM_AssetUpdateBareCurl(benchmark::State& state)
{
    Content& c = content();
    cocos2d::ext::curlGlobalInit();
    const std::string ca = qarn::test::StandInServer::caPath();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CURLM* multi = curl_multi_init();
        std::vector<CURL*> handles(6, nullptr);
        std::vector<std::vector<char>> bodies(6);
        size_t next = 0, finished = 0;
        auto startOn = [&](size_t slot) {
            if (!handles[slot])
                handles[slot] = curl_easy_init();
            CURL* h = handles[slot];
            bodies[slot].clear();
            bodies[slot].reserve(kPackageSize);
            const std::string target = c.server->baseUrl() + c.paths[next++];
            curl_easy_setopt(h, CURLOPT_URL, target.c_str());
            curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &bodies[slot]);
            curl_easy_setopt(h, CURLOPT_PRIVATE, reinterpret_cast<void*>(slot));
            curl_multi_add_handle(multi, h);
        };
        for (size_t slot = 0; slot < handles.size() && next < c.paths.size(); ++slot)
            startOn(slot);
        bool failed = false;
        while (finished < c.paths.size() && !failed) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                void* priv = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
                const size_t slot = reinterpret_cast<size_t>(priv);
                failed = failed || msg->data.result != CURLE_OK || bodies[slot].size() != kPackageSize;
                curl_multi_remove_handle(multi, msg->easy_handle);
                ++finished;
                if (next < c.paths.size())
                    startOn(slot);
            }
            if (finished < c.paths.size())
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        for (CURL* h : handles)
            if (h)
                curl_easy_cleanup(h);
        curl_multi_cleanup(multi);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (failed) {
            state.SkipWithError("bare download failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPackages * kPackageSize));
}

} // namespace

BENCHMARK(BM_AssetUpdateBareCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssetUpdateClient)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
