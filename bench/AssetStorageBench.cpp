// Materializing from the asset store (read, SHA-256 once per run, unscramble, parse) next to a bare
// read, hash and unscramble of the same package files in one pass over cache-sized blocks of one
// fresh buffer, for 200 small packages and one 64 MiB package.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "ContentStore.h"
#include "KeyFile.h"
#include "PairTiming.h"
#include "TestPaths.h"
#include "ToolFiles.h"
#include "assets/AssetBin.h"
#include "assets/AssetManifest.h"
#include "assets/AssetStorage.h"
#include "assets/LargeBuffer.h"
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
void materializeSide(const std::vector<AssetManifestItem>& items)
{
    Store& s = store();
    cocos2d::FileUtils::getInstance()->setWritablePath(s.base + "writable/");
    AssetStorage storage;
    std::string error;
    if (!storage.initialize(&error))
        throw std::runtime_error(error);
    for (const auto& item : items) {
        qarn::assets::MaterializedAsset asset;
        if (!storage.materialize(s.manifest, item, &asset, &error))
            throw std::runtime_error(error);
        benchmark::DoNotOptimize(asset.files.size());
    }
}

// The bare way for a one-file package, in one pass over cache-sized blocks: the prefix and header
// read into a small buffer and hashed, then each block of the payload read straight into a fresh
// buffer that gets the same allocation advice as the store's, hashed, and unscrambled there eight
// bytes at a time.
// 1000 turns of the 200-byte key stream (in cache), so that every block starts where the stream starts over.
constexpr size_t kBlock = 1000 * 200;

bool readAll(int fd, uint8_t* dst, size_t n)
{
    for (size_t filled = 0; filled < n;) {
        const ssize_t got = ::read(fd, dst + filled, n - filled);
        if (got <= 0)
            return false;
        filled += size_t(got);
    }
    return true;
}

void bareReadSide(const std::vector<std::string>& paths, size_t bytesEach)
{
    // Eight turns of the 25-byte key: 200 bytes, where the key stream of a file starts over.
    uint8_t stream[200];
    const auto key = qarn::assets::compiledPackageScrambleKey();
    for (size_t i = 0; i < sizeof stream; ++i)
        stream[i] = key[i % 25];
    std::vector<uint8_t> head;
    for (const auto& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st { };
        if (fd < 0 || ::fstat(fd, &st) != 0)
            throw std::runtime_error("cannot open a package");
        const size_t size = static_cast<size_t>(st.st_size);
        qarn::assets::Sha256Stream hash;
        head.resize(14);
        uint32_t headerLength = 0;
        if (size < 14 || !readAll(fd, head.data(), 14))
            throw std::runtime_error("the package is not one plain file");
        std::memcpy(&headerLength, head.data() + 10, 4); // little-endian, as this machine is
        const size_t payloadStart = 14 + size_t(headerLength);
        if (payloadStart > size || size - payloadStart != bytesEach)
            throw std::runtime_error("the package is not one plain file");
        head.resize(payloadStart);
        if (!readAll(fd, head.data() + 14, headerLength))
            throw std::runtime_error("short read");
        hash.update(head.data(), head.size());
        std::unique_ptr<uint8_t[]> plain(new uint8_t[bytesEach]);
        qarn::assets::adviseLargeBuffer(plain.get(), bytesEach);
        for (size_t from = 0; from < bytesEach;) {
            const size_t n = std::min(kBlock, bytesEach - from);
            uint8_t* block = plain.get() + from;
            if (!readAll(fd, block, n))
                throw std::runtime_error("short read");
            hash.update(block, n);
            size_t i = 0;
            for (; i + sizeof stream <= n; i += sizeof stream)
                for (size_t w = 0; w < sizeof stream; w += 8) {
                    uint64_t a, b;
                    std::memcpy(&a, block + i + w, 8);
                    std::memcpy(&b, stream + w, 8);
                    a ^= b;
                    std::memcpy(block + i + w, &a, 8);
                }
            for (size_t k = 0; i < n; ++i, ++k)
                block[i] ^= stream[k];
            from += n;
        }
        ::close(fd);
        benchmark::DoNotOptimize(hash.hexDigest());
        benchmark::DoNotOptimize(plain.get());
        benchmark::ClobberMemory();
    }
}

// "ratio": materializing over the bare floor, both in one loop.
void materializeVersusBare(benchmark::State& state, const std::vector<AssetManifestItem>& items,
                           const std::vector<std::string>& paths, size_t bytesEach)
{
    qarn::bench::PairTiming pair(true);
    for (auto _ : state)
        pair.run([&] { materializeSide(items); }, [&] { bareReadSide(paths, bytesEach); });
    pair.report(state);
}

void BM_StoreMaterialize200Small(benchmark::State& state)
{
    materializeVersusBare(state, store().small, store().smallPaths, kSmallSize);
}
void BM_StoreMaterialize64MiB(benchmark::State& state)
{
    materializeVersusBare(state, store().large, store().largePaths, kLargeSize);
}

BENCHMARK(BM_StoreMaterialize200Small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreMaterialize64MiB)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(3.0));

} // namespace
