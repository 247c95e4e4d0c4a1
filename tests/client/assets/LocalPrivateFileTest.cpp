/*
 * Seals and opens containers with LocalPrivateFile and fixes their layout: magic, version, length,
 * salt, vector, tag and then ciphertext. A refusal can come at two stages, and the output tells
 * them apart. Checks made before decryption leave the caller's vector as it was, while a failed
 * authentication empties it. The tests take a sealed container, change a copy of it or the purpose
 * string, and look at both the result and the vector.
 */
#include <gtest/gtest.h>

#include "assets/LocalPrivateFile.h"

using qarn::assets::LocalPrivateFile;

namespace {
std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> seal(const std::vector<uint8_t>& plain, const std::string& purpose)
{
    std::vector<uint8_t> out;
    // ASSERT_TRUE would not compile in a function that returns a value, so a failure is recorded
    // here and the test goes on.
    EXPECT_TRUE(LocalPrivateFile::encrypt(plain.data(), plain.size(), purpose, &out));
    return out;
}
} // namespace

TEST(LocalPrivateFile, RoundTripWithFreshSaltAndVector)
{
    const auto plain = bytesOf("settings payload");
    const auto a = seal(plain, "vyq_config.bin");
    const auto b = seal(plain, "vyq_config.bin");
    // The ciphertext is exactly as long as the plaintext, with no padding.
    ASSERT_EQ(a.size(), LocalPrivateFile::kHeaderSize + plain.size());
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "QRNP");
    EXPECT_EQ(a[4], 1);
    // Byte 5 is the low byte of the length; the text has 16 characters, so it holds 16.
    EXPECT_EQ(a[5], plain.size());
    EXPECT_NE(a, b);
    for (const auto* c : {&a, &b}) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(LocalPrivateFile::decrypt(c->data(), c->size(), "vyq_config.bin", &out));
        EXPECT_EQ(out, plain);
    }
}

TEST(LocalPrivateFile, SizeLimits)
{
    std::vector<uint8_t> out = {7};
    std::vector<uint8_t> biggest(LocalPrivateFile::kMaxPlaintext, 0x5A);
    ASSERT_TRUE(LocalPrivateFile::encrypt(biggest.data(), biggest.size(), "p", &out));
    std::vector<uint8_t> back;
    ASSERT_TRUE(LocalPrivateFile::decrypt(out.data(), out.size(), "p", &back));
    EXPECT_EQ(back, biggest);

    // One byte past the largest accepted size.
    biggest.push_back(0);
    // The next four calls each break one rule (too long, empty, null input, empty purpose) and
    // must leave this vector alone; the fifth has no output at all.
    std::vector<uint8_t> kept = {7};
    EXPECT_FALSE(LocalPrivateFile::encrypt(biggest.data(), biggest.size(), "p", &kept));
    EXPECT_FALSE(LocalPrivateFile::encrypt(biggest.data(), 0, "p", &kept));
    EXPECT_FALSE(LocalPrivateFile::encrypt(nullptr, 4, "p", &kept));
    EXPECT_FALSE(LocalPrivateFile::encrypt(biggest.data(), 4, "", &kept));
    EXPECT_FALSE(LocalPrivateFile::encrypt(biggest.data(), 4, "p", nullptr));
    EXPECT_EQ(kept, std::vector<uint8_t>{7});
}

TEST(LocalPrivateFile, EveryByteOfHeaderTagAndCiphertextIsAuthenticated)
{
    const auto sealed = seal(bytesOf("0123456789"), "vyq_acc.bin");
    // Bytes 0..4 and 5..8 are checked before decryption; 9..36 (salt, vector), the tag and the
    // ciphertext only by authentication, which must then leave the output empty.
    for (size_t i = 0; i < sealed.size(); ++i) {
        auto bad = sealed;
        // In the length field a flip of the low bit turns 10 into 11, which no longer agrees with
        // the container's size, so it is caught early.
        bad[i] ^= 0x01;
        std::vector<uint8_t> out = {42};
        EXPECT_FALSE(LocalPrivateFile::decrypt(bad.data(), bad.size(), "vyq_acc.bin", &out)) << "byte " << i;
        if (i >= 9)
            EXPECT_TRUE(out.empty()) << "byte " << i;
        else
            EXPECT_EQ(out, std::vector<uint8_t>{42}) << "byte " << i;
    }
}

TEST(LocalPrivateFile, RefusalsBeforeDecryption)
{
    const auto sealed = seal(bytesOf("abc"), "state/manifest.json");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string purpose;
    };
    auto trailing = sealed;
    trailing.push_back(0);
    auto zeroLength = sealed;
    // The length of "abc" is 3 and its higher bytes are zero already, so clearing this byte
    // declares a length of 0.
    zeroLength[5] = 0;
    auto version2 = sealed;
    version2[4] = 2;
    const std::vector<Case> cases = {
        {"trailing byte", trailing, "state/manifest.json"},
        {"length 0", zeroLength, "state/manifest.json"},
        {"version 2", version2, "state/manifest.json"},
        {"shorter than header", std::vector<uint8_t>(sealed.begin(), sealed.begin() + 52), "state/manifest.json"},
        {"empty purpose", sealed, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out = {42};
        EXPECT_FALSE(LocalPrivateFile::decrypt(c.bytes.data(), c.bytes.size(), c.purpose, &out)) << c.name;
        EXPECT_EQ(out, std::vector<uint8_t>{42}) << c.name;
    }
    EXPECT_FALSE(LocalPrivateFile::decrypt(sealed.data(), sealed.size(), "state/manifest.json", nullptr));
}

TEST(LocalPrivateFile, PurposeIsBoundToTheContainer)
{
    const auto sealed = seal(bytesOf("secret"), "vyq_acc.bin");
    std::vector<uint8_t> out = {1};
    EXPECT_FALSE(LocalPrivateFile::decrypt(sealed.data(), sealed.size(), "vyq_config.bin", &out));
    // A wrong but non-empty purpose gets as far as authentication, hence the emptied vector; an
    // empty purpose is refused earlier and leaves it alone.
    EXPECT_TRUE(out.empty());
}

TEST(LocalPrivateFile, IsEncryptedNeedsMoreThanTheMagic)
{
    const std::vector<uint8_t> magic = bytesOf("QRNP");
    const std::vector<uint8_t> more = bytesOf("QRNPx");
    EXPECT_FALSE(LocalPrivateFile::isEncrypted(magic.data(), magic.size()));
    // Five bytes are enough for a yes although decrypt would refuse them as shorter than the
    // header, so a true result does not mean that the container is valid.
    EXPECT_TRUE(LocalPrivateFile::isEncrypted(more.data(), more.size()));
    EXPECT_FALSE(LocalPrivateFile::isEncrypted(nullptr, 8));
    // The temporary vector lives until the end of the full expression, so its data pointer stays
    // valid during the call.
    EXPECT_FALSE(LocalPrivateFile::isEncrypted(bytesOf("QRNQx").data(), 5));
}
