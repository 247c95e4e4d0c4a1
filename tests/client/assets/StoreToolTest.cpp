/*
 * Runs the tool's commands in process on a small content folder and reads the results back through
 * the client's own manifest and archive classes. The first test builds a signed store, changes one
 * icon, then builds the bootstrap archive against that store and compares the two manifests. The
 * second checks the texts given for unusable content. Each test gets its own temporary directory,
 * removed afterwards.
 */
#include "TestPaths.h"
#include <gtest/gtest.h>

#include "Commands.h"
#include "StorageFixture.h"
#include "assets/AssetManifest.h"
#include "assets/BootstrapResources.h"
#include "assets/SecureArchive.h"
#include "assets/SignedManifest.h"

using namespace storage_test;

namespace {

int run(std::vector<std::string> args)
{
    // runCommand takes arguments in the form main receives them, so the program name has to fill
    // slot 0.
    args.insert(args.begin(), "qarn-tools");
    // These pointers refer to the strings inside `args`, so the insertion above must come first:
    // it moves the strings and would leave earlier pointers stale.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return qarn::tools::runCommand(static_cast<int>(argv.size()), argv.data());
}

struct StoreTool : ::testing::Test {
    void SetUp() override { dir = makeTempDir("store-tool"); }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

} // namespace

TEST_F(StoreTool, CommandsBuildBothStoresFromAContentFolder)
{
    writeBytes(dir + "content/icons/i1/main.png", tinyPng(5));
    writeBytes(dir + "content/icons/i2/main.png", tinyPng(6));
    writeBytes(dir + "net.json", "{}");
    // The key file has to match the keys compiled into the client, because the results are opened
    // below with compiledManifestPublicKey and compiledResourceMasterKey.
    const std::string keys = qarn::test::keyFilePath();
    ASSERT_EQ(run({"store", "--keys", keys, "--content", dir + "content", "--out", dir + "store", "--version", "v2",
                   "--sequence", "7", "--encryption", "aes-256-gcm-hkdf-sha256"}),
              0);
    // Must happen between the two commands: the store keeps the old i2 while the bootstrap build
    // reads the new one, giving one matching and one differing asset.
    writeBytes(dir + "content/icons/i2/main.png", tinyPng(7)); // the shipped copy of i2 differs
    ASSERT_EQ(run({"bootstrap-store", "--keys", keys, "--content", dir + "content", "--out", dir + "core.dat",
                   "--from-store", dir + "store", "--entry", "network_config.json=" + dir + "net.json"}),
              0);

    std::string payload, error;
    ASSERT_TRUE(qarn::assets::SignedManifest::verifyAndExtract(
        readBytes(dir + "store/manifest.signed.json"), qarn::assets::compiledManifestPublicKey(), &payload, &error))
        << error;
    qarn::assets::AssetManifest remote;
    ASSERT_TRUE(qarn::assets::AssetManifest::parse(payload, &remote, &error)) << error;
    EXPECT_EQ(remote.sequence, 7u);
    ASSERT_EQ(remote.assets.size(), 2u);
    const auto& i1 = remote.assets[0];
    EXPECT_EQ(i1.logicalPath, "/assets/icons/i1.bin");
    EXPECT_EQ(i1.encryption, "aes-256-gcm-hkdf-sha256");
    // The url is appended without a separator, so it has to start with a slash. The size in the
    // manifest must equal the size of the package file on disk.
    EXPECT_EQ(fs::file_size(dir + "store" + i1.url), i1.size);
    ASSERT_EQ(i1.files.size(), 1u);
    EXPECT_EQ(i1.files[0].role, "main");
    EXPECT_EQ(i1.files[0].mimeType, "image/png");

    const std::string core = readBytes(dir + "core.dat");
    qarn::assets::SecureArchive archive;
    ASSERT_TRUE(archive.open(reinterpret_cast<const uint8_t*>(core.data()), core.size(),
                             qarn::assets::compiledResourceMasterKey(), &error))
        << error;
    qarn::assets::ByteBuffer bytes;
    // The shipped manifest is plain JSON inside the archive, so it is parsed directly, without the
    // envelope step the store's manifest needed.
    ASSERT_TRUE(archive.read("asset-content/manifest.json", &bytes, &error)) << error;
    qarn::assets::AssetManifest shipped;
    ASSERT_TRUE(qarn::assets::AssetManifest::parse(std::string(bytes.begin(), bytes.end()), &shipped, &error));
    ASSERT_EQ(shipped.assets.size(), 2u);
    EXPECT_EQ(shipped.assets[0].url, "/assets/icons/i1.bin");
    // An unchanged asset carries the hash of the store's package, linking the shipped copy to the
    // remote one. For i2 the content differs, so the field stays empty.
    EXPECT_EQ(shipped.assets[0].sourceHash, i1.hash);
    EXPECT_EQ(shipped.assets[1].sourceHash, "");
    EXPECT_TRUE(archive.read("asset-content/icons/i2.bin", &bytes, &error)) << error;
    EXPECT_TRUE(archive.read("network_config.json", &bytes, &error)) << error;
}

TEST_F(StoreTool, BadContentIsRefusedWithAClearText)
{
    std::vector<qarn::tools::ContentAsset> assets;
    std::string error;
    EXPECT_FALSE(qarn::tools::scanContentFolder(dir + "none", &assets, &error));
    EXPECT_EQ(error, "Content folder is missing: " + dir + "none");
    writeBytes(dir + "c/imgs/bad id/main.png", "x");
    EXPECT_FALSE(qarn::tools::scanContentFolder(dir + "c", &assets, &error));
    EXPECT_EQ(error, "Content asset name is not a safe path component: " + dir + "c/imgs/bad id");
    // Clears the folder with the bad name; left in place, it could be reported again instead of
    // the missing file tested next.
    fs::remove_all(dir + "c");
    writeBytes(dir + "c/imgs/a/main.png", "x");
    writeBytes(dir + "c/imgs/a/asset.json", "{\"files\":[{\"name\":\"other.png\"}]}");
    EXPECT_FALSE(qarn::tools::scanContentFolder(dir + "c", &assets, &error));
    EXPECT_EQ(error, "Asset description names a missing file: other.png");
    EXPECT_NE(run({"store", "--keys", qarn::test::keyFilePath(), "--content", dir + "c", "--out", dir + "s",
                   "--encryption", "rot13"}),
              0);
}
