// Reading a 64 MiB resource from a secure archive (decrypt, check, hand out) and hashing it, next to
// the fastest plain path on this machine: OpenSSL's AES-256-GCM decryption of the same bytes into a
// fresh buffer, each cache-sized block hashed (SHA-256) as soon as it is decrypted, then the tag checked.
#include <benchmark/benchmark.h>

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/hkdf.h>
#include <openssl/evp.h>

#include <algorithm>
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

// Blocks that stay in the cache between their decryption and their hashing.
constexpr size_t kBlock = 64u << 10;

// The bare way: decrypt the same bytes into a fresh buffer that gets the same allocation advice,
// hashing each block while it is still in the cache, and check the tag at the end.
void bareDecryptSide(ArchiveFixture& f)
{
    std::unique_ptr<uint8_t[]> plain(new uint8_t[kEntrySize]);
    qarn::assets::adviseLargeBuffer(plain.get(), kEntrySize);
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> gcm(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> sha(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    int n = 0;
    bool ok = gcm && sha && EVP_DecryptInit_ex(gcm.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(gcm.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
        EVP_DecryptInit_ex(gcm.get(), nullptr, nullptr, f.entryKey.data(), f.record + 72) == 1 &&
        EVP_DecryptUpdate(gcm.get(), nullptr, &n, f.record, 72) == 1 &&
        EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr) == 1;
    for (size_t at = 0; ok && at < kEntrySize; at += kBlock) {
        const int size = static_cast<int>(std::min(kBlock, kEntrySize - at));
        ok = EVP_DecryptUpdate(gcm.get(), plain.get() + at, &n, f.cipher + at, size) == 1 && n == size &&
            EVP_DigestUpdate(sha.get(), plain.get() + at, static_cast<size_t>(size)) == 1;
    }
    uint8_t tag[16];
    std::memcpy(tag, f.record + 84, sizeof tag);
    uint8_t digest[32];
    uint8_t rest[16]; // GCM has nothing left over, but the call takes a place for it
    unsigned digestSize = 0;
    ok = ok && EVP_CIPHER_CTX_ctrl(gcm.get(), EVP_CTRL_GCM_SET_TAG, sizeof tag, tag) == 1 &&
        EVP_DecryptFinal_ex(gcm.get(), rest, &n) == 1 &&
        EVP_DigestFinal_ex(sha.get(), digest, &digestSize) == 1;
    if (!ok)
        throw std::runtime_error("tag");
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
BENCHMARK(bareDecryptAndHash)->Name("SecureArchive/BareOpenSslGcm64MiB+SHA256")->Unit(benchmark::kMillisecond);
BENCHMARK(archiveVersusBare)->Name("SecureArchive/ArchiveVersusBare")->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(2.0));
