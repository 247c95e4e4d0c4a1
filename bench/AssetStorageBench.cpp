// Materializing from the asset store (read, SHA-256 once per run, unscramble, parse) next to a bare
// read, hash and unscramble of the same package files in one pass over cache-sized blocks into a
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

// The bare way for a one-file package, in one pass over cache-sized blocks: each block read into
// the same small buffer, hashed, and its part of the payload unscrambled eight bytes at a time into
// a fresh buffer that gets the same allocation advice as the store's.
constexpr size_t kBlock = 64u << 10;

void bareReadSide(const std::vector<std::string>& paths, size_t bytesEach)
{
    static const auto stream = [] {
        // Eight turns of the 25-byte key: 25 whole words, so word i takes stream word i % 25.
        const auto key = qarn::assets::compiledPackageScrambleKey();
        std::array<uint64_t, 25> words{};
        auto* bytes = reinterpret_cast<uint8_t*>(words.data());
        for (size_t i = 0; i < 200; ++i)
            bytes[i] = key[i % 25];
        return words;
    }();
    const auto* streamBytes = reinterpret_cast<const uint8_t*>(stream.data());
    std::unique_ptr<uint8_t[]> block(new uint8_t[kBlock]);
    for (const auto& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st { };
        if (fd < 0 || ::fstat(fd, &st) != 0)
            throw std::runtime_error("cannot open a package");
        const size_t size = static_cast<size_t>(st.st_size);
        qarn::assets::Sha256Stream hash;
        std::unique_ptr<uint8_t[]> plain;
        size_t payloadStart = 0; // known once the header's length is read
        size_t at = 0;
        while (at < size) {
            size_t filled = 0;
            const size_t want = std::min(kBlock, size - at);
            while (filled < want) {
                const ssize_t n = ::read(fd, block.get() + filled, want - filled);
                if (n <= 0)
                    break;
                filled += size_t(n);
            }
            if (filled != want)
                break;
            hash.update(block.get(), filled);
            if (at == 0) {
                uint32_t headerLength = 0;
                if (filled < 14)
                    throw std::runtime_error("the package is not one plain file");
                std::memcpy(&headerLength, block.get() + 10, 4); // little-endian, as this machine is
                payloadStart = 14 + size_t(headerLength);
                if (payloadStart > size || size - payloadStart != bytesEach || payloadStart > filled)
                    throw std::runtime_error("the package is not one plain file");
                plain.reset(new uint8_t[bytesEach]);
                qarn::assets::adviseLargeBuffer(plain.get(), bytesEach);
            }
            // The payload's bytes in this block, from offset `from` of the payload on.
            const size_t skip = at < payloadStart ? payloadStart - at : 0;
            const uint8_t* in = block.get() + skip;
            size_t from = at + skip - payloadStart;
            size_t left = filled - skip;
            for (; left > 0 && from % 8 != 0; --left, ++from, ++in)
                plain[from] = *in ^ streamBytes[from % 200];
            for (; left >= 8; left -= 8, from += 8, in += 8) {
                uint64_t v;
                std::memcpy(&v, in, 8);
                v ^= stream[(from / 8) % 25];
                std::memcpy(plain.get() + from, &v, 8);
            }
            for (; left > 0; --left, ++from, ++in)
                plain[from] = *in ^ streamBytes[from % 200];
            at += filled;
        }
        ::close(fd);
        if (at != size)
            throw std::runtime_error("short read");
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
