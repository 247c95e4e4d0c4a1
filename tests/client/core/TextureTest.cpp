/*
 * Checks how images become engine textures through three layers: the shipped store, the downloaded
 * store that falls back to it, and a registry that holds references on top of both. The stores
 * file their textures in the director's texture cache under keys made of a scheme, the content
 * hash and the role, so the tests watch that cache to learn which store answered and whether
 * anything was decoded again. The cache outlives a single test, which is why the fixture empties
 * it on both sides. The registry test leaves packages and a signed manifest on disk first, because
 * the remote manager picks them up when it initializes.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "../assets/StorageFixture.h"
#include "assets/AssetAccess.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/BootstrapResources.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/TextureRegistry.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "testing/LogCapture.h"

using namespace storage_test;

namespace {
// Registered during static initialization, so it is in place before the test run starts.
// GoogleTest takes ownership of the environment and deletes it, so nothing here may free it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SharedStores);
}
using qarn::assets::AssetAccess;
using qarn::assets::AssetManifest;
using qarn::assets::AssetManifestItem;
using qarn::assets::AssetStorage;
using qarn::assets::BootstrapAssetManager;

namespace {

cocos2d::TextureCache* cache() { return cocos2d::Director::getInstance()->getTextureCache(); }

// Returns the first item with the given id. An unknown id is recorded as a non-fatal failure and
// yields an empty item, so the caller goes on with an empty hash or path and its later checks fail
// as well.
AssetManifestItem itemNamed(const AssetManifest& manifest, const std::string& id)
{
    for (const auto& item : manifest.assets)
        if (item.id == id)
            return item;
    ADD_FAILURE() << "no item " << id;
    return {};
}

struct TextureTest : DataRootTest {
    void SetUp() override
    {
        DataRootTest::SetUp();
        // Textures left by an earlier test would answer loads from the cache and shift the counts
        // that the tests compare.
        cache()->removeAllTextures();
    }
    void TearDown() override
    {
        // The reverse of the setup order: textures go first, while the fixture below is still up.
        cache()->removeAllTextures();
        DataRootTest::TearDown();
    }
    // Becomes the current autorelease pool for the life of the fixture. Objects autoreleased in a
    // test body are let go when the fixture is destroyed, which is after TearDown.
    cocos2d::AutoreleasePool pool;
};

} // namespace

TEST_F(TextureTest, ShippedTexturesAreCachedUnderBootstrapKeys)
{
    auto& shipped = BootstrapAssetManager::instance();
    std::string error;
    cocos2d::Texture2D* splash = shipped.loadTextureByLogicalPath("/assets/boot/splash.bin", "main", &error);
    ASSERT_NE(splash, nullptr) << error;
    ASSERT_TRUE(shipped.ensureManifestLoaded(&error));
    const std::string key = "bootstrap://" +
        [&] {
            std::string text;
            qarn::assets::BootstrapResources::instance().readString(BootstrapAssetManager::kManifestEntry, &text,
                                                                    &error);
            AssetManifest manifest;
            AssetManifest::parse(text, &manifest, &error);
            return itemNamed(manifest, "splash").hash;
        }() +
        "/main";
    EXPECT_EQ(cache()->getTextureForKey(key), splash);
    EXPECT_EQ(splash->getPixelsWide(), 1);
    // Taken after the first load, so an unchanged count shows that a repeated request adds no
    // second entry under some other key.
    const size_t count = cache()->getTextureCount();
    EXPECT_EQ(shipped.loadTextureByLogicalPath("/assets/boot/splash.bin", "main", &error), splash);
    EXPECT_EQ(cache()->getTextureCount(), count);

    // Another spelling of the path is the same asset and the same texture.
    EXPECT_EQ(shipped.loadTextureByLogicalPath("ASSETS\\boot\\Splash.bin?v=2", "main", &error), splash);
    // The spelling differs in the leading slash, the separators, the letter case and the query
    // suffix. An unchanged count shows that the key comes from the resolved asset and not from the
    // text of the request.
    EXPECT_EQ(cache()->getTextureCount(), count);

    // Dropped by the engine: decoded again under the same key, by either spelling.
    cache()->removeTextureForKey(key);
    // The result is checked against the cache and not against splash: removal may have freed that
    // object, and a new texture can get the same address.
    cocos2d::Texture2D* again = shipped.loadTextureByLogicalPath("/assets/boot/splash.bin", "main", &error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(cache()->getTextureForKey(key), again);
    cache()->removeTextureForKey(key);
    cocos2d::Texture2D* third = shipped.loadTextureByLogicalPath("ASSETS\\boot\\Splash.bin?v=2", "main", &error);
    ASSERT_NE(third, nullptr) << error;
    EXPECT_EQ(cache()->getTextureForKey(key), third);
    // The entry was refilled through the other spelling, and the first spelling must find that
    // same texture.
    EXPECT_EQ(shipped.loadTextureByLogicalPath("/assets/boot/splash.bin", "main", &error), third);
    // Purged as unused, as the engine does under memory pressure: decoded again too.
    cache()->removeUnusedTextures();
    // The purge drops textures that only the cache references. That this one goes shows the
    // shipped store keeps a key at most, with no reference of its own.
    ASSERT_EQ(cache()->getTextureForKey(key), nullptr);
    cocos2d::Texture2D* fourth = shipped.loadTextureByLogicalPath("/assets/boot/splash.bin", "main", &error);
    ASSERT_NE(fourth, nullptr) << error;
    EXPECT_EQ(cache()->getTextureForKey(key), fourth);

    struct Case {
        const char* path;
        const char* role;
        const char* expected;
    };
    // One row for each way to fail: a known asset without the role, an image that does not decode,
    // and a path the manifest does not list. The messages name the asset by id once it is found,
    // and by path before that.
    const Case failures[] = {
        {"/assets/boot/splash.bin", "atlas", "Bootstrap asset role is missing: splash/atlas"},
        {"/assets/imgs/img4.bin", "main", "Cannot decode bootstrap image in memory: img4"},
        {"/assets/imgs/img5.bin", "main", "Asset is not in the bootstrap manifest: /assets/imgs/img5.bin"},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(shipped.loadTextureByLogicalPath(c.path, c.role, &error), nullptr) << c.path;
        EXPECT_EQ(error, c.expected);
    }
}

// Follows one image through download, cache hit, lost package and fallback, then checks the
// failures for which no shipped copy steps in.
TEST_F(TextureTest, DownloadedTexturesAreCachedAndFallBackToTheShippedCopy)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    const std::string storeDir = SharedStores::current()->storeDir();
    const AssetManifest manifest = storeManifest(storeDir);
    install(storage, manifest, storeDir);
    AssetAccess access;

    // The item supplies both the logical path to request and the hash that the cache key is built
    // from.
    const AssetManifestItem img1 = itemNamed(manifest, "img1");
    cocos2d::Texture2D* texture = access.loadTextureByLogicalPath(manifest, storage, img1.logicalPath, "main", &error);
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(cache()->getTextureForKey("remote://" + img1.hash + "/main"), texture);
    // The second request is answered from the cache: the package is not read again.
    fs::remove(storage.packagePath(manifest, img1));
    EXPECT_EQ(access.loadTextureByLogicalPath(manifest, storage, img1.logicalPath, "main", &error), texture);

    // Once the engine drops it, the missing download is replaced by the compatible shipped copy.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureForKey("remote://" + img1.hash + "/main"), nullptr);
    cocos2d::Texture2D* shipped = access.loadTextureByLogicalPath(manifest, storage, img1.logicalPath, "main", &error);
    ASSERT_NE(shipped, nullptr) << error;
    // The shipped copy must not be filed under the remote key, where it would pass for the
    // downloaded one.
    EXPECT_EQ(cache()->getTextureForKey("remote://" + img1.hash + "/main"), nullptr);
    // An xor package is its container, so the shipped copy has the same hash.
    EXPECT_EQ(cache()->getTextureForKey("bootstrap://" + img1.hash + "/main"), shipped);

    struct Case {
        // Only labels the failure output; "none" marks a path that has no item in the active
        // manifest.
        const char* id;
        const char* path;
        const char* role;
        std::string expected;
    };
    // The last row shows the limit of the fallback: the shipped store does have splash.bin, yet a
    // path missing from the active manifest is refused. The img4 row expects the text about the
    // downloaded image, not the shipped store's own decode message.
    const Case failures[] = {
        {"img3", "/assets/imgs/img3.bin", "atlas", "Asset image role is missing or empty: img3/atlas"},
        {"img4", "/assets/imgs/img4.bin", "main", "Cannot decode asset image in memory: img4"},
        {"none", "/assets/boot/splash.bin", "main",
         "Asset logical path is not present in the active manifest: /assets/boot/splash.bin"},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(access.loadTextureByLogicalPath(manifest, storage, c.path, c.role, &error), nullptr) << c.id;
        EXPECT_EQ(error, c.expected);
    }
}

// Both stores find out whether their textures are still cached without looking the memory keys up
// as files: loading, loading again, and loading after the engine dropped the textures log no
// missing file. A file that is truly missing is still said, once.
TEST_F(TextureTest, ProbingTheCacheLogsNoMissingFile)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    const std::string storeDir = SharedStores::current()->storeDir();
    const AssetManifest manifest = storeManifest(storeDir);
    install(storage, manifest, storeDir);
    AssetAccess access;
    auto& shipped = BootstrapAssetManager::instance();
    const std::string downloaded = itemNamed(manifest, "img1").logicalPath;

    // Starts after the installation, so only lines logged by the loads and drops below are judged.
    cocos2d::testing::LogCapture captured;
    // The first entry does nothing and covers the cold start, as SetUp has emptied the cache. The
    // other two make the stores find their textures gone, by a purge and by a full clear.
    const std::function<void()> drops[] = {
        [] {},
        [] { cache()->removeUnusedTextures(); },
        [] { cache()->removeAllTextures(); },
    };
    for (const auto& drop : drops) {
        drop();
        // The first pass has to decode after a drop and the second is a cache hit, so three drops,
        // two passes and two stores make twelve loads.
        for (int i = 0; i < 2; ++i) {
            EXPECT_NE(access.loadTextureByLogicalPath(manifest, storage, downloaded, "main", &error), nullptr) << error;
            EXPECT_NE(shipped.loadTextureByLogicalPath("/assets/boot/splash.bin", "main", &error), nullptr) << error;
        }
    }
    for (const std::string& line : captured.lines())
        EXPECT_EQ(line.find("Possible missing file"), std::string::npos) << line;

    // Everything so far has been checked; clearing lets the count below see the one deliberate
    // miss alone.
    captured.clear();
    // The counter-check: it proves that the capture does see this warning, without which the
    // silence above would mean nothing.
    EXPECT_EQ(cache()->addImage("imgs/no-such-picture.png"), nullptr);
    // Kept in a local so that begin and end come from the same container.
    const auto lines = captured.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("No file found at imgs/no-such-picture.png. Possible missing file.") !=
                                    std::string::npos;
                            }),
              1);
}

TEST_F(TextureTest, RegistryHoldsOneReferencePerPathAndPrefersTheShippedStore)
{
    // The downloaded store as a previous run left it: packages and the cached envelope.
    {
        // The inner scope ends this storage before the remote manager opens the same data root, so
        // the manager can learn of the packages only from disk.
        AssetStorage storage;
        std::string error;
        ASSERT_TRUE(storage.initialize(&error)) << error;
        const std::string storeDir = SharedStores::current()->storeDir();
        install(storage, storeManifest(storeDir), storeDir);
        ASSERT_TRUE(storage.storeManifest(readBytes(storeDir + "manifest.signed.json"), &error)) << error;
    }
    auto& remote = qarn::assets::RemoteAssetManager::instance();
    std::string error;
    ASSERT_TRUE(remote.initialize(&error)) << error;
    ASSERT_EQ(remote.dataRoot(), root);
    // Shows that the stored envelope was accepted; without an active manifest the downloaded store
    // could not answer for img5 below.
    ASSERT_EQ(remote.manifest().version, "r1");

    qarn::memory::TextureRegistry registry;
    // A marker value: an empty path returns null early and must leave the caller's error text
    // alone.
    error = "untouched";
    EXPECT_EQ(registry.loadOrGet("", "main", &error), nullptr);
    EXPECT_EQ(error, "untouched");

    // In both stores: the shipped copy wins.
    cocos2d::Texture2D* both = registry.loadOrGet("/assets/imgs/img1.bin", "main", &error);
    ASSERT_NE(both, nullptr) << error;
    // The listing names the keys in the cache, so the scheme tells which store produced the
    // texture.
    const std::string info = cache()->getCachedTextureInfo();
    EXPECT_NE(info.find("bootstrap://"), std::string::npos) << info;
    EXPECT_EQ(info.find("remote://"), std::string::npos) << info;
    // One reference is the cache's and one the registry's.
    EXPECT_EQ(both->getReferenceCount(), 2u);
    // The registry looks up by path alone, so the role matters only on the first load: asking for
    // "atlas" returns the "main" texture already held, and no reference is added.
    EXPECT_EQ(registry.loadOrGet("/assets/imgs/img1.bin", "atlas", &error), both);
    EXPECT_EQ(both->getReferenceCount(), 2u);

    // Only downloaded: the downloaded store answers.
    cocos2d::Texture2D* downloaded = registry.loadOrGet("/assets/imgs/img5.bin", "main", &error);
    ASSERT_NE(downloaded, nullptr) << error;
    EXPECT_NE(cache()->getCachedTextureInfo().find("remote://"), std::string::npos);

    // Held textures survive a purge of unused ones.
    cache()->removeUnusedTextures();
    EXPECT_EQ(both->getReferenceCount(), 2u);
    // img1 and img5, both held by the registry and therefore not unused.
    EXPECT_EQ(cache()->getTextureCount(), 2u);

    // Clearing the text before each attempt shows that a repeated failure is reported in full
    // again. The text is the downloaded store's, which is asked last.
    for (int attempt = 0; attempt < 2; ++attempt) {
        error.clear();
        EXPECT_EQ(registry.loadOrGet("/assets/imgs/missing.bin", "main", &error), nullptr);
        EXPECT_EQ(error, "Asset logical path is not present in the active manifest: /assets/imgs/missing.bin");
    }
    // The error pointer is optional, on the failing path too.
    EXPECT_EQ(registry.loadOrGet("/assets/imgs/missing.bin", "main", nullptr), nullptr);

    // Raises the count to three, for cache, registry and test. clear() must bring it to two, and
    // release() then leaves the cache's alone, so the purge can remove the texture.
    both->retain(); // observe the count after the registry lets go
    registry.clear();
    EXPECT_EQ(both->getReferenceCount(), 2u); // the cache's and ours: released exactly once
    both->release();
    cache()->removeUnusedTextures();
    // Zero covers img5 as well, so clear() let go of both textures.
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    // A cleared registry stays usable and takes a new reference on the next load.
    cocos2d::Texture2D* reloaded = registry.loadOrGet("/assets/imgs/img1.bin", "main", &error);
    ASSERT_NE(reloaded, nullptr) << error;
    EXPECT_EQ(reloaded->getReferenceCount(), 2u);

    {
        // A registry gives its references back when destroyed. The outer one no longer holds img5,
        // so the count goes from 2 (cache and scoped) to 3 with the test's own, to 4 with the
        // other registry, and back to 3 when that one ends.
        qarn::memory::TextureRegistry scoped;
        cocos2d::Texture2D* held = scoped.loadOrGet("/assets/imgs/img5.bin", "main", &error);
        ASSERT_NE(held, nullptr) << error;
        EXPECT_EQ(held->getReferenceCount(), 2u);
        held->retain();
        {
            qarn::memory::TextureRegistry other;
            other.loadOrGet("/assets/imgs/img5.bin", "main", &error);
            EXPECT_EQ(held->getReferenceCount(), 4u);
        }
        EXPECT_EQ(held->getReferenceCount(), 3u);
        held->release();
    }
}
