#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "ContentStore.h"
#include "KeyFile.h"
#include "QarnKeyFilePath.h"
#include "ToolFiles.h"
#include "assets/AssetManifest.h"
#include "assets/AssetStorage.h"
#include "platform/CCFileUtils.h"

namespace storage_test {

namespace fs = std::filesystem;

inline std::string makeTempDir(const char* tag)
{
    std::string pattern = std::string("/tmp/qarn-") + tag + "-XXXXXX";
    return std::string(::mkdtemp(pattern.data())) + "/";
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline const qarn::tools::KeyFile& buildKeys()
{
    static const qarn::tools::KeyFile keys = [] {
        qarn::tools::KeyFile k;
        std::string error;
        EXPECT_TRUE(qarn::tools::KeyFile::load(QARN_KEY_FILE_PATH, &k, &error)) << error;
        return k;
    }();
    return keys;
}

// A valid 1x1 RGBA PNG whose pixel is (red, 0, 0, 255): distinct bytes per red value.
inline std::string tinyPng(unsigned char red)
{
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        const std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    };
    std::string ihdr;
    be32(ihdr, 1);
    be32(ihdr, 1);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    const unsigned char raw[] = {0, red, 0, 0, 255};
    unsigned char packed[64];
    uLongf packedSize = sizeof packed;
    ::compress(packed, &packedSize, raw, sizeof raw);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed), packedSize));
    chunk(png, "IEND", "");
    return png;
}

// The content shared by every test of this program: a downloaded store and the shipped store
// ("core.dat", opened once per process) built from nearly the same content folder.
//   imgs/img1   xor package, shipped copy identical (compatible)
//   imgs/img2   aes package, shipped copy identical (compatible)
//   imgs/img3   xor package, shipped copy differs (not compatible)
//   imgs/img4   "main" is not an image; shipped copy identical
//   imgs/img5   xor package, not shipped
//   pets/pet7   two files, one gzip, source group "pets"; not shipped
//   boot/splash shipped only
struct SharedStores : ::testing::Environment {
    static SharedStores*& current()
    {
        static SharedStores* s = nullptr;
        return s;
    }

    void SetUp() override
    {
        current() = this;
        base = makeTempDir("storage");
        const std::string content = base + "content/";
        writeBytes(content + "imgs/img1/main.png", tinyPng(1));
        writeBytes(content + "imgs/img2/main.png", tinyPng(2));
        writeBytes(content + "imgs/img2/asset.json", "{\"encryption\":\"aes-256-gcm-hkdf-sha256\"}");
        writeBytes(content + "imgs/img3/main.png", tinyPng(3));
        writeBytes(content + "imgs/img4/main.png", "not an image at all");
        writeBytes(content + "imgs/img5/main.png", tinyPng(5));
        writeBytes(content + "pets/pet7/rig.xml", "<skeleton name=\"pet7\"/>");
        writeBytes(content + "pets/pet7/atlas.png", std::string(40000, 'a'));
        writeBytes(content + "pets/pet7/asset.json",
                   "{\"type\":\"pet\",\"sourceGroup\":\"pets\",\"logicalPath\":\"/assets/pets/7.pet.bin\","
                   "\"files\":[{\"name\":\"rig.xml\",\"role\":\"xml\"},{\"name\":\"atlas.png\",\"role\":\"atlas\","
                   "\"gzip\":true}]}");
        std::string error;
        qarn::tools::DownloadStoreOptions options;
        options.version = "r1";
        ASSERT_TRUE(qarn::tools::buildDownloadStore(content, base + "store", buildKeys(), options, nullptr, &error))
            << error;

        const std::string shipped = base + "shipped/";
        fs::copy(content, shipped, fs::copy_options::recursive);
        fs::remove_all(shipped + "pets");
        fs::remove_all(shipped + "imgs/img5");
        writeBytes(shipped + "imgs/img3/main.png", tinyPng(33));
        writeBytes(shipped + "boot/splash/main.png", tinyPng(9));
        packageRoot = base + "package/";
        qarn::tools::BootstrapStoreOptions boot;
        boot.fromStore = base + "store";
        ASSERT_TRUE(qarn::tools::buildBootstrapStore(shipped, packageRoot + "assets/core.dat", buildKeys(), boot,
                                                     nullptr, &error))
            << error;
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(packageRoot);
        files->addSearchPath("assets/", true);
    }

    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    std::string storeDir() const { return base + "store/"; }

    std::string base;
    std::string packageRoot;
};

// The downloaded store's manifest as the client reads it.
inline qarn::assets::AssetManifest storeManifest(const std::string& storeDir)
{
    std::string text, error;
    EXPECT_TRUE(qarn::tools::readTextFile(storeDir + "manifest.json", &text, &error)) << error;
    qarn::assets::AssetManifest manifest;
    EXPECT_TRUE(qarn::assets::AssetManifest::parse(text, &manifest, &error)) << error;
    return manifest;
}

// A fresh writable path per test; `storage` is set up under it on demand.
struct DataRootTest : ::testing::Test {
    void SetUp() override
    {
        writable = makeTempDir("writable");
        cocos2d::FileUtils::getInstance()->setWritablePath(writable);
        root = writable + qarn::assets::AssetStorage::kDataRootName;
        legacy = writable + qarn::assets::AssetStorage::kLegacyRootName;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(writable, ec);
    }

    // Stores every package of a tool-built store the way a download would.
    void install(qarn::assets::AssetStorage& storage, const qarn::assets::AssetManifest& manifest,
                 const std::string& storeDir)
    {
        for (const auto& item : manifest.assets) {
            const std::string bytes = readBytes(storeDir + item.url);
            std::string error;
            ASSERT_TRUE(storage.storePackage(manifest, item, reinterpret_cast<const uint8_t*>(bytes.data()),
                                             bytes.size(), &error))
                << error;
        }
    }

    std::string writable;
    std::string root;
    std::string legacy;
};

} // namespace storage_test
