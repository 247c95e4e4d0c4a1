/*
 * Checks the assets shipped with the program and how they stand in for damaged downloads. The
 * tests read the two stores that SharedStores builds once, and reach the shipped one through a
 * single BootstrapAssetManager instance that they share. The first tests cover lookup by path,
 * package checks, compatibility and texture keys on manifest items, often on altered copies. The
 * last one installs the downloaded store under its own writable folder, damages packages there and
 * checks when AssetAccess falls back to the shipped copy.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StorageFixture.h"
#include "assets/AssetAccess.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/BootstrapResources.h"

using namespace storage_test;
using qarn::assets::AssetAccess;
using qarn::assets::AssetManifest;
using qarn::assets::AssetManifestItem;
using qarn::assets::AssetStorage;
using qarn::assets::BootstrapAssetManager;
using qarn::assets::MaterializedAsset;

namespace {

// Returns a copy, so callers can alter it without touching the manifest. An unknown id records a
// failure and gives an empty item, because a function with a return value cannot use ASSERT.
AssetManifestItem remoteItem(const AssetManifest& manifest, const std::string& id)
{
    for (const auto& item : manifest.assets)
        if (item.id == id)
            return item;
    ADD_FAILURE() << "no item " << id;
    return {};
}

// Reads the manifest straight from the shipped resources, which gives the tests complete items
// that they can then spoil field by field.
AssetManifest shippedManifest()
{
    std::string text, error;
    EXPECT_TRUE(
        qarn::assets::BootstrapResources::instance().readString(BootstrapAssetManager::kManifestEntry, &text, &error))
        << error;
    AssetManifest manifest;
    EXPECT_TRUE(AssetManifest::parse(text, &manifest, &error)) << error;
    return manifest;
}

} // namespace

// A path with backslashes and no leading slash must find the same asset as its normal form, and
// the bytes must match the picture the fixture wrote for splash.
TEST(BootstrapStore, MaterializesShippedAssetsByLogicalPath)
{
    auto& shipped = BootstrapAssetManager::instance();
    std::string error;
    ASSERT_TRUE(shipped.ensureManifestLoaded(&error)) << error;
    MaterializedAsset asset;
    EXPECT_FALSE(shipped.materializeByLogicalPath("/assets/boot/splash.bin", nullptr, &error));
    EXPECT_EQ(error, "Bootstrap materialized asset output is null.");
    ASSERT_TRUE(shipped.materializeByLogicalPath("assets\\boot\\splash.bin", &asset, &error)) << error;
    EXPECT_EQ(asset.assetId, "splash");
    EXPECT_EQ(asset.kind, "boot");
    ASSERT_NE(asset.fileForRole("main"), nullptr);
    EXPECT_EQ(std::string(asset.fileForRole("main")->bytes.begin(), asset.fileForRole("main")->bytes.end()),
              tinyPng(9));

    // A failed lookup leaves the output alone: the asset still holds splash from the call before.
    EXPECT_FALSE(shipped.materializeByLogicalPath("/Assets/Missing.bin", &asset, &error));
    EXPECT_EQ(error, "Asset is not in the bootstrap manifest: /Assets/Missing.bin");
    EXPECT_EQ(asset.assetId, "splash");
}

// Three checks guard a shipped package: its URL must map to a resource path, its bytes must match
// the manifest's hash, and the identity inside the bundle must match the item.
TEST(BootstrapStore, BundleUrlsAndHashesAreChecked)
{
    auto& shipped = BootstrapAssetManager::instance();
    const AssetManifest manifest = shippedManifest();
    const AssetManifestItem splash = remoteItem(manifest, "splash");
    EXPECT_EQ(BootstrapAssetManager::packageResourcePath(splash), "asset-content/boot/splash.bin");

    std::string error;
    // In turn: the prefix with no file, a parent folder step, a backslash, no prefix, and a wrong
    // prefix. Each gives an empty resource path.
    for (const char* url :
         {"/assets/", "/assets/../core.dat", "/assets/boot\\splash.bin", "boot/splash.bin", "/asset/boot/splash.bin"}) {
        AssetManifestItem item = splash;
        item.url = url;
        EXPECT_EQ(BootstrapAssetManager::packageResourcePath(item), "") << url;
        EXPECT_FALSE(shipped.loadBundle(item, nullptr, &error));
        EXPECT_EQ(error, std::string("Bootstrap package URL is invalid: ") + url);
    }

    // The hash has the right length and valid digits but the wrong value, so it is the comparison
    // that fails and not the format.
    AssetManifestItem tampered = splash;
    tampered.hash = std::string(64, 'a');
    EXPECT_FALSE(shipped.loadBundle(tampered, nullptr, &error));
    EXPECT_EQ(error, "Bootstrap package SHA-256 mismatch: splash");
    // The same digest in capitals must still load, as hex digits mean the same in either case.
    AssetManifestItem upper = splash;
    for (char& c : upper.hash)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    qarn::assets::AssetBinBundle bundle;
    EXPECT_TRUE(shipped.loadBundle(upper, &bundle, &error)) << error;
    // URL and hash stay correct here, so only the comparison with the bundle's own identity can
    // refuse the changed kind.
    AssetManifestItem stranger = splash;
    stranger.kind = "pet";
    EXPECT_FALSE(shipped.loadBundle(stranger, &bundle, &error));
    EXPECT_EQ(error, "Bootstrap AssetBin identity mismatch: splash");
}

// A shipped copy may replace a download only if it holds the same content under the same identity.
// Each case takes an item from the downloaded manifest, changes at most one field and asks again.
TEST(BootstrapStore, CompatibleCopiesNeedTheSameSourceHashAndIdentity)
{
    auto& shipped = BootstrapAssetManager::instance();
    const AssetManifest remote = storeManifest(SharedStores::current()->storeDir());
    // A genuine hash from another package, so the case fails for belonging to different content
    // and not for being malformed.
    const std::string otherHash = remoteItem(remote, "img4").hash;
    struct Case {
        const char* name;
        std::string id;
        std::function<void(AssetManifestItem&)> change;
        bool compatible;
    };
    // The fixture decides the unchanged cases: img1 and img2 have the same files in both stores,
    // img3 is shipped with a different picture, and pet7 is not shipped.
    const Case cases[] = {
        {"same xor package", "img1", [](AssetManifestItem&) {}, true},
        {"aes package of the same container", "img2", [](AssetManifestItem&) {}, true},
        {"hash in upper case", "img1",
         [](AssetManifestItem& i) {
             for (char& c : i.hash)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         },
         true},
        {"shipped copy differs, no source hash", "img3", [](AssetManifestItem&) {}, false},
        {"not shipped", "pet7", [](AssetManifestItem&) {}, false},
        {"remote without hash", "img1", [](AssetManifestItem& i) { i.hash.clear(); }, false},
        {"another package", "img1", [&](AssetManifestItem& i) { i.hash = otherHash; }, false},
        {"source group", "img1", [](AssetManifestItem& i) { i.sourceGroup = "pets"; }, false},
        {"kind", "img1", [](AssetManifestItem& i) { i.kind = "icon"; }, false},
        {"bundle id", "img1", [](AssetManifestItem& i) { i.bundleId = "img1b"; }, false},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one change from carrying over into the next.
        AssetManifestItem item = remoteItem(remote, c.id);
        c.change(item);
        EXPECT_EQ(shipped.containsCompatibleAsset(item), c.compatible) << c.name;
    }
}

// With a hash, the key is the hash and the role. Without one, it is built from version, type, id
// and role, so two unhashed items still get different keys.
TEST(BootstrapStore, TextureKeysNameTheHashOrTheVersionTypeAndId)
{
    auto& shipped = BootstrapAssetManager::instance();
    std::string error;
    ASSERT_TRUE(shipped.ensureManifestLoaded(&error));
    AssetManifestItem a;
    a.id = "a";
    a.type = "imgs";
    // Copied before a gets its hash, so b stays unhashed and still takes the longer form in the
    // last check, where r1 is the version the fixture gave the downloaded store.
    AssetManifestItem b = a;
    b.id = "b";
    EXPECT_EQ(shipped.textureKey(a, "main"), "bootstrap://bootstrap/imgs/a/main");
    EXPECT_NE(shipped.textureKey(a, "main"), shipped.textureKey(b, "main"));
    a.hash = std::string(64, 'c');
    EXPECT_EQ(shipped.textureKey(a, "main"), "bootstrap://" + a.hash + "/main");
    EXPECT_EQ(AssetAccess::textureKey(storeManifest(SharedStores::current()->storeDir()), b, "atlas"),
              "remote://r1/imgs/b/atlas");
}

using AssetAccessTest = DataRootTest;

// Works on packages installed under this test's own writable folder, so the damage done below does
// not reach the stores shared with other tests.
TEST_F(AssetAccessTest, ServesTheDownloadAndFallsBackToACompatibleShippedCopy)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    const std::string storeDir = SharedStores::current()->storeDir();
    const AssetManifest manifest = storeManifest(storeDir);
    install(storage, manifest, storeDir);
    AssetAccess access;
    MaterializedAsset asset;

    // Only the active manifest decides what exists, even when the shipped store has the path.
    EXPECT_FALSE(access.materializeByLogicalPath(manifest, storage, "/assets/boot/splash.bin", &asset, &error));
    EXPECT_EQ(error, "Asset logical path is not present in the active manifest: /assets/boot/splash.bin");
    EXPECT_FALSE(access.materializeByLogicalPath(AssetManifest(), storage, "/assets/imgs/img1.bin", &asset, &error));
    EXPECT_EQ(error, "Asset logical path is not present in the active manifest: /assets/imgs/img1.bin");

    // pet7 is not in the shipped store, so getting it proves that the installed download was used.
    ASSERT_TRUE(access.materializeByLogicalPath(manifest, storage, "/assets/pets/7.pet.bin", &asset, &error)) << error;
    EXPECT_EQ(asset.assetId, "pet7");

    // Tampered downloads: deleted on materialize; the compatible shipped copy is served, the
    // incompatible one is not.
    for (const char* id : {"img1", "img3"}) {
        const AssetManifestItem item = remoteItem(manifest, id);
        const std::string path = storage.packagePath(manifest, item);
        std::string bytes = readBytes(path);
        // Flipping a single bit keeps the file's size, so the damage can be found only by checking
        // the content.
        bytes[20] ^= 0x10;
        writeBytes(path, bytes);
        // A new storage object over the same folder stands for the next start of the program, with
        // nothing remembered from the installation.
        AssetStorage nextRun;
        ASSERT_TRUE(nextRun.initialize(&error));
        // Cleared so that an asset left from an earlier call cannot pass for the one served now.
        asset = MaterializedAsset();
        const bool served = access.materializeByLogicalPath(manifest, nextRun, item.logicalPath, &asset, &error);
        EXPECT_FALSE(fs::exists(path)) << id;
        // Both damaged files are deleted, but the outcomes differ: img1 is served from its
        // identical shipped copy, while img3 fails because its shipped picture is not the same.
        if (std::string(id) == "img1") {
            ASSERT_TRUE(served) << error;
            EXPECT_EQ(asset.assetId, "img1");
            EXPECT_EQ(std::string(asset.fileForRole("main")->bytes.begin(), asset.fileForRole("main")->bytes.end()),
                      tinyPng(1));
        } else {
            EXPECT_FALSE(served);
            EXPECT_EQ(error, "Encrypted package is missing or stale: img3");
        }
    }
}
