/*
 * Packs known bytes with zlib and unpacks them through ZipUtils and inflateCapped, for both zlib
 * and gzip wrappers. The ZipUtils tests look at the size hint and at the pointer left after a
 * failure. The inflateCapped tests look at the cap on the output size, at the result code for each
 * kind of bad input, and at the output vector, which a TooLarge result must leave as it was.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "base/ZipUtils.h"
#include "ext/CappedInflate.h"

using cocos2d::ext::inflateCapped;
using cocos2d::ext::InflateResult;

namespace {
// windowBits 15 gives a zlib stream, 31 a gzip stream.
std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& in, int windowBits)
{
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // There is one deflate call and no loop, so the buffer has to hold the whole stream at once;
    // deflateBound gives the worst case and the 32 bytes are spare room.
    std::vector<uint8_t> out(deflateBound(&s, in.size()) + 32);
    s.next_in = const_cast<uint8_t*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::vector<uint8_t> plainBytes(size_t n)
{
    std::vector<uint8_t> v(n);
    // The shifted term changes the pattern every 32 bytes, so a misplaced block shows up in the
    // comparison: index 32 gives 224 ^ 1 = 225, where the product alone would give 224.
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    return v;
}
} // namespace

TEST(ZipUtils, InflatesGzipAndZlibWithAnyHint)
{
    const auto plain = plainBytes(300000);
    for (int bits : {15, 31}) {
        auto packed = deflateBytes(plain, bits);
        // The hints run from far too small, which forces the output buffer to grow, through the
        // exact size to more than is needed.
        for (ssize_t hint : {ssize_t(1), ssize_t(4096), ssize_t(300000), ssize_t(1 << 20)}) {
            unsigned char* out = nullptr;
            const ssize_t n = cocos2d::ZipUtils::inflateMemoryWithHint(packed.data(), packed.size(), &out, hint);
            ASSERT_EQ(n, ssize_t(plain.size())) << bits << " " << hint;
            EXPECT_EQ(0, std::memcmp(out, plain.data(), plain.size()));
            // The buffer belongs to the caller and is released with free, not delete.
            std::free(out);
        }
    }
}

TEST(ZipUtils, RefusesDamagedOrTruncatedStreams)
{
    auto packed = deflateBytes(plainBytes(10000), 31);
    // A non-null start value proves that the failure itself resets the pointer.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(cocos2d::ZipUtils::inflateMemory(packed.data(), ssize_t(packed.size() / 2), &out), 0);
    EXPECT_EQ(out, nullptr);
    std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'g', 'z'};
    EXPECT_EQ(cocos2d::ZipUtils::inflateMemory(junk.data(), ssize_t(junk.size()), &out), 0);
}

TEST(CappedInflate, OutputAtTheCapPassesAndOneByteLessFails)
{
    const auto plain = plainBytes(200000);
    for (int bits : {15, 31}) {
        const auto packed = deflateBytes(plain, bits);
        // The vector starts with content, so the comparison would fail if the output were appended
        // instead of replacing it.
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_EQ(inflateCapped(packed.data(), packed.size(), plain.size(), out), InflateResult::Ok);
        EXPECT_EQ(out, plain);
        EXPECT_EQ(inflateCapped(packed.data(), packed.size(), plain.size() + 1000, out), InflateResult::Ok);
        EXPECT_EQ(out, plain);

        std::vector<uint8_t> untouched = {9};
        EXPECT_EQ(inflateCapped(packed.data(), packed.size(), plain.size() - 1, untouched), InflateResult::TooLarge);
        EXPECT_EQ(untouched, std::vector<uint8_t>{9});
    }
}

TEST(CappedInflate, BombStopsAtTheCapWithoutGrowingPastIt)
{
    // 1 MiB of zeros packs into about a kilobyte: a stream that claims nothing and expands a
    // thousandfold. A cap at an eighth of it must refuse it, and one byte past the whole accepts it.
    const std::vector<uint8_t> zeros(1u << 20, 0);
    const auto packed = deflateBytes(zeros, 31);
    // Confirms that the input really is extreme: 1048576 zeros have to pack into at most 10485
    // bytes.
    ASSERT_LT(packed.size() * 100, zeros.size());
    std::vector<uint8_t> out = {7};
    // The cap here is 131072 bytes, an eighth of the real output.
    EXPECT_EQ(inflateCapped(packed.data(), packed.size(), zeros.size() / 8, out), InflateResult::TooLarge);
    EXPECT_EQ(out, std::vector<uint8_t>{7});
    ASSERT_EQ(inflateCapped(packed.data(), packed.size(), zeros.size() + 1, out), InflateResult::Ok);
    EXPECT_EQ(out, zeros);
}

TEST(CappedInflate, CorruptTruncatedAndEmptyInputs)
{
    const auto packed = deflateBytes(plainBytes(5000), 31);
    std::vector<uint8_t> out;
    // The missing byte belongs to the gzip trailer, so all the data is there and the stream must
    // still count as corrupt.
    EXPECT_EQ(inflateCapped(packed.data(), packed.size() - 1, 5000, out), InflateResult::Corrupt);
    EXPECT_EQ(inflateCapped(packed.data(), 0, 5000, out), InflateResult::Corrupt);
    EXPECT_EQ(inflateCapped(nullptr, 10, 5000, out), InflateResult::Corrupt);
    auto broken = packed;
    broken[broken.size() / 2] ^= 0xFF;
    broken[broken.size() / 2 + 1] ^= 0xFF;
    // Where the damage is noticed depends on the packed bits, so the test excludes Ok and does not
    // name one failure code.
    EXPECT_NE(inflateCapped(broken.data(), broken.size(), 5000, out), InflateResult::Ok);

    const auto empty = deflateBytes({}, 31);
    // An empty gzip stream still has a header and a trailer, so it passes with a cap of 0, unlike
    // the input of zero bytes above.
    EXPECT_EQ(inflateCapped(empty.data(), empty.size(), 0, out), InflateResult::Ok);
    EXPECT_TRUE(out.empty());
}
