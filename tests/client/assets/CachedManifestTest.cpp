/*
 * Gives RemoteAssetManager::readCachedManifest signed envelopes and plain JSON, and checks which
 * of them are accepted. The good envelope and the refused plain text come from the directory of
 * SharedStores, while the legacy text is written inline. One AssetManifest serves all the calls,
 * so its version shows whether a refused text has changed it.
 */
#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "assets/RemoteAssetManager.h"

using namespace storage_test;
using qarn::assets::AssetManifest;
using qarn::assets::RemoteAssetManager;

TEST(CachedManifest, SignedEnvelopesAndPlainLegacyManifestsAreRead)
{
    const std::string storeDir = SharedStores::current()->storeDir();
    AssetManifest manifest;
    std::string error;
    ASSERT_TRUE(RemoteAssetManager::readCachedManifest(readBytes(storeDir + "manifest.signed.json"), &manifest, &error))
        << error;
    EXPECT_EQ(manifest.version, "r1");

    // The store names an aes package, so its plain text is refused; an all-xor plain text is read.
    const std::string plain = readBytes(storeDir + "manifest.json");
    EXPECT_FALSE(RemoteAssetManager::readCachedManifest(plain, &manifest, &error));
    EXPECT_EQ(error, "Unsigned manifests may reference only legacy XOR packages.");
    const std::string legacy = "{\"sequence\":2,\"version\":\"old\",\"assets\":[{\"id\":\"a\",\"scope\":\"global\","
                               "\"type\":\"imgs\",\"url\":\"/a.bin\",\"encryption\":\"xor\"}]}";
    ASSERT_TRUE(RemoteAssetManager::readCachedManifest(legacy, &manifest, &error)) << error;
    EXPECT_EQ(manifest.version, "old");
    EXPECT_FALSE(RemoteAssetManager::readCachedManifest("not json", &manifest, &error));
    // The version is still that of the last accepted text, so a failed parse leaves the caller's
    // manifest alone.
    EXPECT_EQ(manifest.version, "old");

    // A tampered envelope is not read as a plain manifest either.
    std::string envelope = readBytes(storeDir + "manifest.signed.json");
    // The searched key is 11 characters long, so an offset of 20 lands on the tenth character of
    // the payload value and leaves the key itself intact.
    envelope[envelope.find("\"payload\":\"") + 20] ^= 1;
    EXPECT_FALSE(RemoteAssetManager::readCachedManifest(envelope, &manifest, &error));
}
