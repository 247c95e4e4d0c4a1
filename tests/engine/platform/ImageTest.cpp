/*
 * Tests Image by encoding small known pixel arrays to PNG or JPEG files, reading the bytes back
 * and decoding them from memory. The good paths check pixel order, alpha and premultiplication;
 * the bad ones damage the encoded bytes and expect a refusal that leaves the Image empty, with an
 * error text and a log line. Raw pixels are also checked against the size they claim.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/CCImage.h"
#include "testing/LogCapture.h"

using namespace cocos2d;

namespace {
// A file that cannot be opened gives an empty vector, which the later decode then refuses.
std::vector<unsigned char> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 2x2 image: red opaque, green half transparent, blue opaque, white fully transparent.
Image* makeSample()
{
    const unsigned char px[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
    // The caller holds the reference and must call release().
    auto* img = new Image();
    EXPECT_TRUE(img->initWithRawData(px, sizeof px, 2, 2, 8));
    return img;
}

// The process id keeps test processes that run at the same time apart. Within one process the same
// ending gives the same path, so each test removes its file once it is read.
std::string tempFile(const char* ext)
{
    return std::string("/tmp/qarn-image-test-") + std::to_string(::getpid()) + ext;
}
} // namespace

TEST(Image, PngRoundTripKeepsRowsFromTheTopAndPremultiplies)
{
    Image* src = makeSample();
    std::string path = tempFile(".png");
    ASSERT_TRUE(src->saveToFile(path, false));
    auto bytes = readAll(path);
    std::remove(path.c_str());

    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size())));
    EXPECT_EQ(img.getFileType(), Image::Format::PNG);
    EXPECT_EQ(img.getWidth(), 2);
    EXPECT_EQ(img.getHeight(), 2);
    EXPECT_EQ(img.getBitPerPixel(), 32);
    // 2 * 2 pixels of 4 bytes.
    EXPECT_EQ(img.getDataLen(), 16);
    EXPECT_TRUE(img.hasAlpha());
    EXPECT_TRUE(img.hasPremultipliedAlpha());
    const unsigned char* d = img.getData();
    EXPECT_EQ(d[0], 255);
    EXPECT_EQ(d[3], 255); // red, top-left
    // Green was 255 with alpha 128, so it becomes 255 * 128 / 255 = 128.
    EXPECT_EQ(d[5], 128);
    EXPECT_EQ(d[7], 128); // green premultiplied by 128/255
    // Row 1 starts at byte 2 * 4 = 8 and blue is its third channel. Finding it here shows that the
    // top row comes first.
    EXPECT_EQ(d[10], 255); // blue, bottom-left
    EXPECT_EQ(d[12], 0);
    EXPECT_EQ(d[15], 0); // transparent white becomes zero
    src->release();

    // The switch is static and affects later decodes, so it goes back on before the checks.
    // Decoded straight, green stays 255 and the transparent white keeps its colour.
    Image::setPNGPremultipliedAlphaEnabled(false);
    Image straight;
    ASSERT_TRUE(straight.initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size())));
    Image::setPNGPremultipliedAlphaEnabled(true);
    EXPECT_FALSE(straight.hasPremultipliedAlpha());
    EXPECT_EQ(straight.getData()[5], 255);
    EXPECT_EQ(straight.getData()[12], 255);
}

TEST(Image, JpegDecodesToOpaqueRgba)
{
    // Starts as zeros, so only red and alpha have to be set.
    std::vector<unsigned char> red(16 * 16 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    Image src;
    ASSERT_TRUE(src.initWithRawData(red.data(), static_cast<ssize_t>(red.size()), 16, 16, 8));
    std::string path = tempFile(".jpg");
    ASSERT_TRUE(src.saveToFile(path));
    auto bytes = readAll(path);
    std::remove(path.c_str());
    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size())));
    EXPECT_EQ(img.getFileType(), Image::Format::JPG);
    EXPECT_FALSE(img.hasAlpha());
    // The file has no alpha, yet the pixels come out with four channels, 16 * 16 * 4 = 1024 bytes,
    // and alpha filled with 255.
    EXPECT_EQ(img.getDataLen(), 16 * 16 * 4);
    EXPECT_EQ(img.getData()[3], 255);
    EXPECT_GT(img.getData()[0], 240); // red survives lossy coding
    EXPECT_LT(img.getData()[1], 16);
}

TEST(Image, MalformedInputIsRefusedWithAnError)
{
    Image* src = makeSample();
    std::string png = tempFile(".png");
    ASSERT_TRUE(src->saveToFile(png, false));
    std::string jpg = tempFile(".jpg");
    ASSERT_TRUE(src->saveToFile(jpg));
    src->release();
    auto pngBytes = readAll(png);
    auto jpgBytes = readAll(jpg);
    std::remove(png.c_str());
    std::remove(jpg.c_str());

    // A PNG has 8 bytes of signature, then the first chunk's 4 bytes of length and 4 of type. The
    // width follows in bytes 16 to 19 and the height in 20 to 23, high byte first, so 0x7F in byte
    // 16 turns a width of 2 into 2130706434.
    auto corruptPng = pngBytes;
    corruptPng[20] ^= 0xFF; // IHDR width, caught by the CRC
    std::vector<unsigned char> hugePng = pngBytes;
    hugePng[16] = 0x7F; // width far beyond any texture
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", std::vector<unsigned char>(pngBytes.begin(), pngBytes.begin() + 8)},
        {"truncated png", std::vector<unsigned char>(pngBytes.begin(), pngBytes.begin() + pngBytes.size() / 2)},
        {"corrupt png header", corruptPng},
        {"oversized png", hugePng},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF}},
        {"truncated jpeg", std::vector<unsigned char>(jpgBytes.begin(), jpgBytes.begin() + 40)},
    };
    for (const auto& c : cases) {
        cocos2d::testing::LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithImageData(c.bytes.data(), static_cast<ssize_t>(c.bytes.size()))) << c.name;
        EXPECT_FALSE(img.getLastError().empty()) << c.name;
        // A refused image must show no half-decoded state: no pixels, and a width still 0.
        EXPECT_EQ(img.getData(), nullptr) << c.name;
        EXPECT_EQ(img.getWidth(), 0) << c.name;
        EXPECT_TRUE(logs.contains("Image: ")) << c.name;
    }
}

TEST(Image, RawDataIsCheckedAgainstItsSize)
{
    unsigned char px[8] = {};
    Image img;
    // 2 * 2 * 4 needs 16 bytes and there are 8.
    EXPECT_FALSE(img.initWithRawData(px, 8, 2, 2, 8));
    EXPECT_FALSE(img.initWithRawData(px, 8, 0, 2, 8));
    // One pixel at 16 bits per channel would fit the 8 bytes exactly, so it is the depth that is
    // refused.
    EXPECT_FALSE(img.initWithRawData(px, 8, 1, 1, 16));
    // 2 * 1 * 4 is exactly 8. The same Image accepts it after three refusals.
    EXPECT_TRUE(img.initWithRawData(px, 8, 2, 1, 8));
    EXPECT_EQ(img.getDataLen(), 8);
}
