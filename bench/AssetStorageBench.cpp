// Materializing from the asset store (read, SHA-256 once per run, unscramble, parse) next to a bare
// read and hash of the same package files, for 200 small packages and one 64 MiB package.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ContentStore.h"
#include "KeyFile.h"
#include "TestPaths.h"
#include "ToolFiles.h"
#include "assets/AssetManifest.h"
#include "assets/AssetStorage.h"
#include "assets/Sha256.h"
#include "platform/CCFileUtils.h"

namespace {

namespace fs = std::filesystem;
using qarn::assets::AssetManifest;
using qarn::assets::AssetManifestItem;
using qarn::assets::AssetStorage;

constexpr size_t kSmallCount = 200;
constexpr size_t kSmallSize = 16 * 1024;
constexpr size_t kLargeSize = 64 * 1024 * 1024;

std::string randomBytes(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const uint32_t v = rng();
        std::memcpy(&bytes[i], &v, 4);
    }
    return bytes;
}

// One data root holding the store built from generated content; set up once for the program.
struct Store {
    Store()
    {
        char pattern[] = "/tmp/qarn-storage-bench-XXXXXX";
        base = std::string(::mkdtemp(pattern)) + "/";
        for (size_t i = 0; i < kSmallCount; ++i) {
            const std::string dir = base + "content/small/s" + std::to_string(i) + "/";
            fs::create_directories(dir);
            std::ofstream(dir + "main.bin", std::ios::binary) << randomBytes(kSmallSize, uint32_t(i));
        }
        fs::create_directories(base + "content/large/big/");
        std::ofstream(base + "content/large/big/main.bin", std::ios::binary) << randomBytes(kLargeSize, 99);

        qarn::tools::KeyFile keys;
        std::string error;
        if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) ||
            !qarn::tools::buildDownloadStore(base + "content", base + "store", keys, {}, nullptr, &error)) {
            std::fprintf(stderr, "store setup failed: %s\n", error.c_str());
            std::abort();
        }
        std::string text;
        qarn::tools::readTextFile(base + "store/manifest.json", &text, &error);
        AssetManifest::parse(text, &manifest, &error);

        cocos2d::FileUtils::getInstance()->setWritablePath(base + "writable/");
        AssetStorage storage;
        storage.initialize(&error);
        for (const auto& item : manifest.assets) {
            std::vector<uint8_t> bytes;
            qarn::tools::readFileBytes(base + "store" + item.url, &bytes, &error);
            storage.storePackage(manifest, item, bytes, &error);
            (item.id == "big" ? large : small).push_back(item);
            (item.id == "big" ? largePaths : smallPaths).push_back(storage.packagePath(manifest, item));
        }
    }
    ~Store()
    {
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    std::string base;
    AssetManifest manifest;
    std::vector<AssetManifestItem> small, large;
    std::vector<std::string> smallPaths, largePaths;
};

Store& store()
{
    static Store s;
    return s;
}

// A fresh storage object is a fresh run: nothing verified yet, so every package is hashed once.
void materializeAll(benchmark::State& state, const std::vector<AssetManifestItem>& items, size_t bytesEach)
{
    Store& s = store();
    for (auto _ : state) {
        AssetStorage storage;
        std::string error;
        storage.initialize(&error);
        for (const auto& item : items) {
            qarn::assets::MaterializedAsset asset;
            if (!storage.materialize(s.manifest, item, &asset, &error))
                state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(asset.files.size());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(items.size() * bytesEach));
}

void readAndHashAll(benchmark::State& state, const std::vector<std::string>& paths, size_t bytesEach)
{
    for (auto _ : state) {
        for (const auto& path : paths) {
            FILE* file = std::fopen(path.c_str(), "rb");
            if (!file) {
                state.SkipWithError("cannot open a package");
                return;
            }
            std::vector<uint8_t> bytes(static_cast<size_t>(fs::file_size(path)));
            const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
            benchmark::DoNotOptimize(qarn::assets::sha256Hex(bytes.data(), got));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(paths.size() * bytesEach));
}

void BM_StoreMaterialize200Small(benchmark::State& state) { materializeAll(state, store().small, kSmallSize); }
void BM_BareReadHash200Small(benchmark::State& state) { readAndHashAll(state, store().smallPaths, kSmallSize); }
void BM_StoreMaterialize64MiB(benchmark::State& state) { materializeAll(state, store().large, kLargeSize); }
void BM_BareReadHash64MiB(benchmark::State& state) { readAndHashAll(state, store().largePaths, kLargeSize); }

// Within one run the hash is skipped: only reading and decoding remain.
void BM_StoreMaterialize64MiBVerified(benchmark::State& state)
{
    Store& s = store();
    AssetStorage storage;
    std::string error;
    storage.initialize(&error);
    qarn::assets::MaterializedAsset asset;
    storage.materialize(s.manifest, s.large.front(), &asset, &error);
    for (auto _ : state) {
        if (!storage.materialize(s.manifest, s.large.front(), &asset, &error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(asset.files.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLargeSize));
}

BENCHMARK(BM_StoreMaterialize200Small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadHash200Small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreMaterialize64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadHash64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreMaterialize64MiBVerified)->Unit(benchmark::kMillisecond);

} // namespace
