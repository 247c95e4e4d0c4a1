/*
 * Computes SHA-256 through one of two interchangeable compression functions, portable C++ or the
 * x86 SHA instructions, picked once by asking the CPU. digest() for whole buffers and Sha256Stream
 * for chunks both pass full 64-byte blocks straight to it without copying them, and share finish()
 * for padding and hex output. Between calls a stream holds back only the bytes that do not yet
 * fill a block. Digest texts are compared without regard to ASCII case.
 */
#include "assets/Sha256.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define QARN_SHA256_X86 1
#endif

namespace qarn::assets {

namespace {

// The alignment is required: compressHardware() reads the table with _mm_load_si128, which faults
// on an address that is not a multiple of 16.
alignas(16) constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t kInitial[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

using CompressFn = void (*)(uint32_t state[8], const unsigned char* blocks, size_t count);

// n must be from 1 to 31, because shifting a 32-bit value by 32 is undefined. The calls here use 2
// to 25.
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Updates `state` in place for `count` whole 64-byte blocks. The sums are meant to wrap at 32
// bits.
void compressPortable(uint32_t state[8], const unsigned char* blocks, size_t count)
{
    for (size_t b = 0; b < count; ++b, blocks += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            const unsigned char* p = blocks + 4 * i;
            // Words are big-endian: the bytes 61 62 63 80 (hex) give 0x61626380. Each byte is
            // widened first so that the shift by 24 happens in an unsigned type.
            w[i] = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
        }
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // The second word is called bb because b already counts the blocks.
        uint32_t a = state[0], bb = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t S1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            const uint32_t ch = (e & f) ^ (~e & g);
            const uint32_t t1 = h + S1 + ch + kRound[i] + w[i];
            const uint32_t S0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            const uint32_t maj = (a & bb) ^ (a & c) ^ (bb & c);
            const uint32_t t2 = S0 + maj;
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = bb;
            bb = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += bb;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#ifdef QARN_SHA256_X86
// The SHA extensions keep the state as the word pairs ABEF and CDGH and do two rounds per step.
__attribute__((target("sha,sse4.1,ssse3"))) void compressHardware(uint32_t state[8], const unsigned char* blocks,
                                                                  size_t count)
{
    // Reverses the bytes inside each 32-bit lane, as message words are big-endian and the CPU is
    // little-endian.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
    // From here to the blend, ABCD and EFGH are regrouped. From the highest lane down, state0 ends
    // as A, B, E, F and state1 as C, D, G, H.
    tmp = _mm_shuffle_epi32(tmp, 0xB1);
    state1 = _mm_shuffle_epi32(state1, 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);

    for (size_t b = 0; b < count; ++b, blocks += 64) {
        const __m128i savedAbef = state0;
        const __m128i savedCdgh = state1;
        __m128i w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byteSwap);
#pragma GCC unroll 16
        // Each pass does four rounds, so 16 passes make 64. w is a ring of four vectors in which
        // w[i & 3] holds the current message words and the older ones are overwritten by later
        // words.
        for (int i = 0; i < 16; ++i) {
            __m128i msg = _mm_add_epi32(w[i & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(&kRound[4 * i])));
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            // Completes the words for the next pass: pass 3 makes those of rounds 16 to 19, pass
            // 14 those of rounds 60 to 63. It has to run before the msg1 step below, which
            // overwrites w[(i + 3) & 3], read here.
            if (i >= 3 && i <= 14) {
                const __m128i shifted = _mm_alignr_epi8(w[i & 3], w[(i + 3) & 3], 4);
                w[(i + 1) & 3] = _mm_sha256msg2_epu32(_mm_add_epi32(w[(i + 1) & 3], shifted), w[i & 3]);
            }
            // The round instruction takes only the two low lanes, so the upper two words are moved
            // down for the second pair of rounds.
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            if (i >= 1 && i <= 12)
                w[(i + 3) & 3] = _mm_sha256msg1_epu32(w[(i + 3) & 3], w[i & 3]);
        }
        state0 = _mm_add_epi32(state0, savedAbef);
        state1 = _mm_add_epi32(state1, savedCdgh);
    }

    // Undoes the regrouping, so that `state` is left in the same word order as by
    // compressPortable().
    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);
    state1 = _mm_alignr_epi8(state1, tmp, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}

bool cpuHasShaExtensions()
{
    // compressHardware() is built for all three features tested here and would hit an illegal
    // instruction without them. A CPUID leaf that the CPU does not offer counts as a no.
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool ssse3 = (c & (1u << 9)) != 0;
    const bool sse41 = (c & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    const bool sha = (b & (1u << 29)) != 0;
    return ssse3 && sse41 && sha;
}
#endif

CompressFn selectCompress()
{
#ifdef QARN_SHA256_X86
    if (cpuHasShaExtensions())
        return compressHardware;
#endif
    return compressPortable;
}

// Pads the last partial block (rest bytes at tail, already copied) for a message of `size` bytes,
// compresses it and writes the state as hex.
std::string finish(uint32_t state[8], unsigned char tail[128], size_t rest, uint64_t size, CompressFn compress)
{
    tail[rest] = 0x80;
    // The 0x80 byte and the 8-byte length must fit behind the rest. With 55 bytes left, 55 + 1 + 8
    // = 64 just fits; with 56 a second block is needed.
    const size_t tailLength = rest < 56 ? 64 : 128;
    std::memset(tail + rest + 1, 0, tailLength - rest - 1);
    // The length is in bits and stored big-endian: a 3-byte message gives 24, so the last byte is
    // 0x18.
    const uint64_t bits = size * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailLength - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    compress(state, tail, tailLength / 64);

    static const char kHex[] = "0123456789abcdef";
    std::string out(64, '0');
    // Each word is written from its highest four bits down, so 0x6a09e667 reads "6a09e667".
    for (int i = 0; i < 8; ++i)
        for (int n = 0; n < 8; ++n)
            out[8 * i + n] = kHex[(state[i] >> (28 - 4 * n)) & 0xF];
    return out;
}

std::string digest(const void* data, size_t size, CompressFn compress)
{
    uint32_t state[8];
    std::memcpy(state, kInitial, sizeof state);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A null pointer is hashed as the empty message.
    if (!bytes)
        size = 0;
    // For 200 bytes, three blocks (192 bytes) are compressed in place and 8 bytes go to the tail.
    const size_t full = size / 64;
    if (full)
        compress(state, bytes, full);

    const size_t rest = size % 64;
    unsigned char tail[128];
    if (rest)
        std::memcpy(tail, bytes + full * 64, rest);
    return finish(state, tail, rest, size, compress);
}

CompressFn compressFunction()
{
    // A function-local static is initialised once, even with several threads, so the CPU is asked
    // only on the first call.
    static const CompressFn compress = selectCompress();
    return compress;
}

} // namespace

std::string sha256Hex(const void* data, size_t size) { return digest(data, size, compressFunction()); }

Sha256Stream::Sha256Stream() { std::memcpy(_state, kInitial, sizeof _state); }

void Sha256Stream::update(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || size == 0)
        return;
    const CompressFn compress = compressFunction();
    _total += size;
    // _pendingSize stays below 64 between calls. With 50 bytes pending and 100 arriving, 14
    // complete the block, one more block is compressed directly and 22 bytes are kept.
    if (_pendingSize) {
        const size_t take = std::min(size, sizeof _pending - _pendingSize);
        std::memcpy(_pending + _pendingSize, bytes, take);
        _pendingSize += take;
        bytes += take;
        size -= take;
        // Still no full block. Going on would set _pendingSize to 0 below and lose the bytes just
        // stored.
        if (_pendingSize < sizeof _pending)
            return;
        compress(_state, _pending, 1);
        _pendingSize = 0;
    }
    const size_t full = size / 64;
    if (full)
        compress(_state, bytes, full);
    _pendingSize = size % 64;
    std::memcpy(_pending, bytes + full * 64, _pendingSize);
}

std::string Sha256Stream::hexDigest()
{
    unsigned char tail[128];
    std::memcpy(tail, _pending, _pendingSize);
    std::string out = finish(_state, tail, _pendingSize, _total, compressFunction());
    // finish() has changed the state by compressing the padding, so the stream must start over
    // from the initial values.
    std::memcpy(_state, kInitial, sizeof _state);
    _pendingSize = 0;
    _total = 0;
    return out;
}

std::string lowerAsciiText(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Only letter case is ignored; a space or a "0x" prefix on one side makes the texts differ.
bool digestTextsEqual(const std::string& a, const std::string& b) { return lowerAsciiText(a) == lowerAsciiText(b); }

namespace detail {
// Goes round the CPU choice, so its result can be compared with sha256Hex() on the same machine.
std::string sha256HexPortable(const void* data, size_t size) { return digest(data, size, compressPortable); }

bool sha256HasHardwarePath() { return selectCompress() != compressPortable; }
} // namespace detail

} // namespace qarn::assets
