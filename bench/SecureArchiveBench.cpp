// Reading a 64 MiB resource from a secure archive (decrypt, check, hand out) and hashing it, next to
// the bare Crypto++ AES-256-GCM decryption and SHA-256 of the same bytes into a fresh buffer.
#include <benchmark/benchmark.h>

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/hkdf.h>
#include <cryptopp/sha.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "Smoke.h"
#include "PairTiming.h"
#include "SecureArchiveWriter.h"
#include "ToolCrypto.h"
#include "assets/LargeBuffer.h"
#include "assets/SecureArchive.h"
#include "assets/Sha256.h"

namespace {

constexpr size_t kEntrySize = 64u << 20;
const char* kEntryName = "asset-content/big.bin";

struct ArchiveFixture {
    std::array<uint8_t, 32> key{};
    std::vector<uint8_t> archiveBytes;
    qarn::assets::SecureArchive archive;
    // What the bare path needs: the entry's key, vector, tag, record bytes and ciphertext.
    std::array<uint8_t, 32> entryKey{};
    const uint8_t* record = nullptr;
    const uint8_t* cipher = nullptr;
    std::vector<uint8_t> index;

    ArchiveFixture()
    {
        key.fill(0x5A);
        std::vector<uint8_t> content(kEntrySize);
        qarn::tools::randomBytes(content.data(), content.size());
        qarn::tools::SecureArchiveWriter writer;
        std::string error;
        if (!writer.add(kEntryName, std::move(content), false, &error) || !writer.write(key, &archiveBytes, &error) ||
            !archive.open(archiveBytes.data(), archiveBytes.size(), key, &error))
            throw std::runtime_error(error);

        const uint8_t* h = archiveBytes.data();
        const auto indexKey =
            qarn::tools::hkdfSha256(key, h + 48, 16, reinterpret_cast<const uint8_t*>("QARNSEC1/index"), 14);
        index.resize(104);
        CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
        gcm.SetKeyWithIV(indexKey.data(), 32, h + 64, 12);
        if (!gcm.DecryptAndVerify(index.data(), h + 76, 16, h + 64, 12, h, 76, h + 96, 104))
            throw std::runtime_error("index");
        record = index.data();
        uint8_t info[47];
        std::memcpy(info, "QARNSEC1/entry/", 15);
        std::memcpy(info + 15, record, 32);
        entryKey = qarn::tools::hkdfSha256(key, h + 48, 16, info, sizeof info);
        cipher = archiveBytes.data() + 96 + 104;
    }
};

ArchiveFixture& archiveFixture()
{
    static ArchiveFixture f;
    return f;
}

// The reader's way: the resource in a fresh buffer and its SHA-256, as the bootstrap assets ask.
void archiveSide(ArchiveFixture& f)
{
    qarn::assets::ByteBuffer out;
    std::string digest;
    if (!f.archive.read(kEntryName, &out, nullptr, &digest) || out.size() != kEntrySize)
        throw std::runtime_error("archive read");
    benchmark::DoNotOptimize(digest);
}

// The bare way: decrypt the same bytes into a fresh buffer that gets the same allocation advice, and
// hash them.
void bareDecryptSide(ArchiveFixture& f)
{
    std::unique_ptr<uint8_t[]> plain(new uint8_t[kEntrySize]);
    qarn::assets::adviseLargeBuffer(plain.get(), kEntrySize);
    CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
    gcm.SetKeyWithIV(f.entryKey.data(), 32, f.record + 72, 12);
    if (!gcm.DecryptAndVerify(plain.get(), f.record + 84, 16, f.record + 72, 12, f.record, 72, f.cipher, kEntrySize))
        throw std::runtime_error("tag");
    uint8_t digest[32];
    CryptoPP::SHA256().CalculateDigest(digest, plain.get(), kEntrySize);
    benchmark::DoNotOptimize(digest);
}

void readThroughArchive(benchmark::State& state)
{
    auto& f = archiveFixture();
    for (auto _ : state)
        archiveSide(f);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}

void bareDecryptAndHash(benchmark::State& state)
{
    auto& f = archiveFixture();
    for (auto _ : state)
        bareDecryptSide(f);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}

// Both sides in one loop; "ratio" is the archive's throughput over the bare side's (aim: 0.9 or more).
void archiveVersusBare(benchmark::State& state)
{
    auto& f = archiveFixture();
    qarn::bench::PairTiming pair(true);
    for (auto _ : state)
        pair.run([&] { archiveSide(f); }, [&] { bareDecryptSide(f); });
    pair.report(state, true);
    state.counters["archive_MiB_s"] = pair.rounds() * 64.0 / pair.productSeconds();
    state.counters["bare_MiB_s"] = pair.rounds() * 64.0 / pair.bareSeconds();
}

} // namespace

BENCHMARK(readThroughArchive)->Name("SecureArchive/Read64MiB+SHA256")->Unit(benchmark::kMillisecond);
BENCHMARK(bareDecryptAndHash)->Name("SecureArchive/BareGcm64MiB+SHA256")->Unit(benchmark::kMillisecond);
BENCHMARK(archiveVersusBare)->Name("SecureArchive/ArchiveVersusBare")->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(2.0));
