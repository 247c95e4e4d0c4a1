// Reading a 64 MiB resource from a secure archive (decrypt, check, hand out) and hashing it, next to
// the bare Crypto++ AES-256-GCM decryption and SHA-256 of the same bytes.
#include <benchmark/benchmark.h>

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/hkdf.h>
#include <cryptopp/sha.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "SecureArchiveWriter.h"
#include "ToolCrypto.h"
#include "assets/SecureArchive.h"
#include "assets/Sha256.h"

namespace {

constexpr size_t kEntrySize = 64u << 20;
const char* kEntryName = "asset-content/big.bin";

struct Fixture {
    std::array<uint8_t, 32> key{};
    std::vector<uint8_t> archiveBytes;
    qarn::assets::SecureArchive archive;
    // What the bare path needs: the entry's key, vector, tag, record bytes and ciphertext.
    std::array<uint8_t, 32> entryKey{};
    const uint8_t* record = nullptr;
    const uint8_t* cipher = nullptr;
    std::vector<uint8_t> index;

    Fixture()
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

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void readThroughArchive(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        std::vector<uint8_t> out;
        std::string error;
        if (!f.archive.read(kEntryName, &out, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(qarn::assets::sha256Hex(out.data(), out.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}

// Bare decryption and hashing. With state.range(0) == 1 the output buffer is fresh every time, as for
// any reader that hands the bytes out; with 0 one buffer is reused (the floor: no page faults).
void bareDecryptAndHash(benchmark::State& state)
{
    auto& f = fixture();
    const bool fresh = state.range(0) == 1;
    std::vector<uint8_t> reused(fresh ? 0 : kEntrySize);
    uint8_t digest[32];
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> owned(fresh ? new uint8_t[kEntrySize] : nullptr);
        uint8_t* plain = fresh ? owned.get() : reused.data();
        CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
        gcm.SetKeyWithIV(f.entryKey.data(), 32, f.record + 72, 12);
        if (!gcm.DecryptAndVerify(plain, f.record + 84, 16, f.record + 72, 12, f.record, 72, f.cipher, kEntrySize)) {
            state.SkipWithError("tag");
            return;
        }
        CryptoPP::SHA256().CalculateDigest(digest, plain, kEntrySize);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}

// Both paths timed alternately in one loop; "ratio" is archive throughput over the bare floor (one
// reused output buffer, so no allocation at all on the bare side).
void archiveVersusBare(benchmark::State& state)
{
    auto& f = fixture();
    std::vector<uint8_t> plain(kEntrySize);
    uint8_t digest[32];
    double archiveSeconds = 0, bareSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<uint8_t> out;
        f.archive.read(kEntryName, &out, nullptr);
        benchmark::DoNotOptimize(qarn::assets::sha256Hex(out.data(), out.size()));
        const auto t1 = Clock::now();
        CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
        gcm.SetKeyWithIV(f.entryKey.data(), 32, f.record + 72, 12);
        gcm.DecryptAndVerify(plain.data(), f.record + 84, 16, f.record + 72, 12, f.record, 72, f.cipher, kEntrySize);
        CryptoPP::SHA256().CalculateDigest(digest, plain.data(), kEntrySize);
        benchmark::DoNotOptimize(digest);
        const auto t2 = Clock::now();
        archiveSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = archiveSeconds > 0 ? bareSeconds / archiveSeconds : 0;
    state.counters["archive_MiB_s"] = archiveSeconds > 0 ? state.iterations() * 64.0 / archiveSeconds : 0;
    state.counters["bare_MiB_s"] = bareSeconds > 0 ? state.iterations() * 64.0 / bareSeconds : 0;
}

} // namespace

BENCHMARK(readThroughArchive)->Name("SecureArchive/Read64MiB+SHA256")->Unit(benchmark::kMillisecond);
BENCHMARK(bareDecryptAndHash)
    ->Name("SecureArchive/BareGcm64MiB+SHA256")
    ->ArgName("freshOutput")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(archiveVersusBare)->Name("SecureArchive/ArchiveVersusBare")->Unit(benchmark::kMillisecond);
