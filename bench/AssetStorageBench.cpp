// Materializing from the asset store (read, SHA-256 once per run, unscramble, parse) next to a bare
// read, hash and unscramble of the same package files into fresh buffers, for 200 small packages and
// one 64 MiB package.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The bare way for a one-file package: read the file into a fresh buffer, hash it, and unscramble
// its payload eight bytes at a time into a second fresh buffer; both buffers get the same
// allocation advice as the store's.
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
    for (const auto& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st { };
        if (fd < 0 || ::fstat(fd, &st) != 0)
            throw std::runtime_error("cannot open a package");
        const size_t size = static_cast<size_t>(st.st_size);
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
        qarn::assets::adviseLargeBuffer(bytes.get(), size);
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, bytes.get() + got, size - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ::close(fd);
        if (got != size)
            throw std::runtime_error("short read");
        benchmark::DoNotOptimize(qarn::assets::sha256Hex(bytes.get(), size));

        uint32_t headerLength = 0;
        std::memcpy(&headerLength, bytes.get() + 10, 4); // little-endian, as this machine is
        const uint8_t* payload = bytes.get() + 14 + headerLength;
        const size_t length = size - 14 - headerLength;
        if (14 + size_t(headerLength) > size || length != bytesEach)
            throw std::runtime_error("the package is not one plain file");
        std::unique_ptr<uint8_t[]> plain(new uint8_t[length]);
        qarn::assets::adviseLargeBuffer(plain.get(), length);
        const size_t words = length / 8;
        for (size_t w = 0; w < words; ++w) {
            uint64_t v;
            std::memcpy(&v, payload + w * 8, 8);
            v ^= stream[w % 25];
            std::memcpy(plain.get() + w * 8, &v, 8);
        }
        const auto* tail = reinterpret_cast<const uint8_t*>(stream.data());
        for (size_t i = words * 8; i < length; ++i)
            plain[i] = payload[i] ^ tail[i % 200];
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
