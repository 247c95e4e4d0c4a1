/*
 * Compares the project's SHA-256 functions with Crypto++, which serves as the reference. Generated
 * patterns go through sha256Hex, its portable variant and the reference, and the lowercase hex
 * texts must agree; fixed digests cover the empty message and "abc". The stream test sends such
 * patterns in pieces through one Sha256Stream shared by its cases, so each case also relies on the
 * previous hexDigest having reset the state.
 */
#include <gtest/gtest.h>

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <regex>

#include "assets/Sha256.h"

using namespace qarn::assets;

namespace {
std::string reference(const std::vector<uint8_t>& bytes)
{
    std::string hex;
    CryptoPP::SHA256 sha;
    // The `true` pumps the whole input inside the constructor, so `hex` is complete on the next
    // line. Each filter made with `new` is owned by the one it is attached to; `sha` and `hex` are
    // held by reference and must outlive the statement. The `false` selects lowercase digits.
    CryptoPP::StringSource(
        bytes.data(), bytes.size(), true,
        new CryptoPP::HashFilter(sha, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), false)));
    return hex;
}

std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    // Bytes run 7, 138, 13 (269 mod 256) and repeat only after 256. Neighbouring 64-byte blocks
    // therefore differ, and a skipped or swapped block shows up in the digest.
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 131 + 7);
    return v;
}
} // namespace

TEST(Sha256Hex, MatchesCryptoppAtBlockBoundaries)
{
    // 55 fits one padding block, 56..63 need two, multiples of 64 add one after the full blocks.
    const size_t lengths[] = {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 191, 192, 1000, 4096, 1 << 20};
    const std::regex shape("^[0-9a-f]{64}$");
    for (size_t n : lengths) {
        const auto bytes = pattern(n);
        const std::string want = reference(bytes);
        EXPECT_EQ(sha256Hex(bytes.data(), bytes.size()), want) << "length " << n;
        EXPECT_EQ(detail::sha256HexPortable(bytes.data(), bytes.size()), want) << "length " << n;
        EXPECT_TRUE(std::regex_match(want, shape));
    }
}

TEST(Sha256Hex, EveryLengthUpToThreeBlocksOnBothPaths)
{
    for (size_t n = 0; n <= 200; ++n) {
        const auto bytes = pattern(n);
        const std::string want = reference(bytes);
        ASSERT_EQ(sha256Hex(bytes.data(), n), want) << "length " << n;
        ASSERT_EQ(detail::sha256HexPortable(bytes.data(), n), want) << "length " << n;
    }
}

TEST(Sha256Hex, EmptyMessageAndNullPointer)
{
    const std::string empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    EXPECT_EQ(sha256Hex(nullptr, 0), empty);
    EXPECT_EQ(sha256Hex("", 0), empty);
    EXPECT_EQ(sha256Hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256Hex, LeadingZeroWordsAreWrittenInFull)
{
    // Search a few inputs until one digest starts with a zero nibble; its text must keep it.
    bool seen = false;
    // A hit needs a first byte of zero, about 1 digest in 256, so 4096 counters should offer
    // around 16.
    for (uint32_t i = 0; i < 4096 && !seen; ++i) {
        const std::string hex = sha256Hex(&i, sizeof i);
        ASSERT_EQ(hex.size(), 64u);
        if (hex.compare(0, 2, "00") == 0) {
            seen = true;
            std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&i), reinterpret_cast<uint8_t*>(&i) + 4);
            EXPECT_EQ(hex, reference(bytes));
        }
    }
    EXPECT_TRUE(seen);
}

TEST(Sha256Hex, DigestComparisonIgnoresAsciiCase)
{
    EXPECT_TRUE(digestTextsEqual("ABCdef0123", "abcDEF0123"));
    EXPECT_FALSE(digestTextsEqual("abc", "abd"));
    EXPECT_EQ(lowerAsciiText("A\xC3\x89Z"), "a\xC3\x89z");
}

// Pieces that cross block boundaries anywhere give the one-shot digest; asking restarts the stream.
TEST(Sha256Stream, PiecesGiveTheDigestOfTheWhole)
{
    const struct Case {
        size_t total;
        std::vector<size_t> pieces; // repeated until the total is given
    } cases[] = {
        {0, {1}},         {1, {1}},       {63, {7}},
        {64, {64}},       {65, {1}},      {200, {3, 61, 64, 1}},
        {1000, {63, 65}}, {4096, {4096}}, {(1 << 20) + 5, {65536, 1, 127}},
    };
    Sha256Stream stream;
    for (const auto& c : cases) {
        const auto bytes = pattern(c.total);
        size_t given = 0;
        for (size_t k = 0; given < c.total; ++k) {
            // Clipping keeps the last piece inside the buffer. For total 200 the running count is
            // 3, 64, 128, 129, 132, 193, and the next 64 is cut to 7. A total of 0 makes no update
            // call at all.
            const size_t n = std::min(c.pieces[k % c.pieces.size()], c.total - given);
            stream.update(bytes.data() + given, n);
            given += n;
        }
        EXPECT_EQ(stream.hexDigest(), reference(bytes)) << "length " << c.total;
    }
    stream.update(nullptr, 0);
    EXPECT_EQ(stream.hexDigest(), sha256Hex(nullptr, 0));
}
