/*
 * Runs AssetStorage against real files: moving an older root into the data root, atomic writes,
 * storing and checking packages, unpacking them and pruning. Most package tests initialize a
 * storage, load a manifest from a prepared download store, install its packages and then question
 * the storage about them. A storage remembers which hashes it has verified, so a second one opened
 * on the same root plays the part of a later client run and has to check the files again. The
 * settings, login and catalogue singletons are tested on the same root, because their first save
 * may come before the asset start-up.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "StorageFixture.h"
#include "ToolCrypto.h"
#include "assets/AssetBin.h"
#include "assets/LocalPrivateFile.h"
#include "assets/RemoteAssetManager.h"
#include "assets/Sha256.h"
#include "core/AccountStorage.h"
#include "core/ConfigStorage.h"
#include "core/ServerCatalogStorage.h"

using namespace storage_test;
using qarn::assets::AssetManifest;
using qarn::assets::AssetManifestItem;
using qarn::assets::AssetStorage;
using qarn::assets::MaterializedAsset;

namespace {

// The constant exists only to make this call during static initialisation, before the tests run.
// GoogleTest takes ownership of the environment, so nothing here may delete it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SharedStores);

using AssetStorageMigration = DataRootTest;
using AssetStorageStore = DataRootTest;

bool exists(const std::string& path) { return fs::exists(path); }

// The result refers into the manifest's own vector, so the manifest must outlive it and its items
// must not be added to or erased meanwhile. A test that alters an item takes a copy.
const AssetManifestItem& itemWithId(const AssetManifest& manifest, const std::string& id)
{
    for (const auto& item : manifest.assets)
        if (item.id == id)
            return item;
    // ADD_FAILURE records the failure without leaving the function, so some item still has to be
    // returned. The first one serves, which requires a manifest that is not empty.
    ADD_FAILURE() << "no item " << id;
    return manifest.assets.front();
}

// A package container from its header text and its files' plain bytes, each file scrambled on its own.
std::string scrambledContainer(const std::string& header, const std::vector<std::string>& files)
{
    const auto key = qarn::assets::compiledPackageScrambleKey();
    const uint32_t length = static_cast<uint32_t>(header.size());
    // The explicit length of 10 keeps the zero byte after the magic; built from the bare literal,
    // the string would end before it.
    std::string out("ASSETBIN1\0", 10);
    // The header length follows as four bytes, lowest first: 300, or 0x12C, is written as 2C 01 00
    // 00. The header text therefore starts at byte 14.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    out += header;
    // The key index restarts at 0 with each file, so any file can be unscrambled without knowing
    // the lengths of those before it. The header itself stays plain.
    for (const std::string& file : files)
        for (size_t i = 0; i < file.size(); ++i)
            out.push_back(static_cast<char>(file[i] ^ key[i % key.size()]));
    return out;
}

} // namespace

TEST_F(AssetStorageMigration, LegacyRootMovesIntoPlaceAndRuntimeGoesFromBoth)
{
    writeBytes(legacy + "vyq_config.bin", "legacy settings");
    writeBytes(legacy + "packages/objects/ab/abc.bin", "package");
    writeBytes(legacy + "runtime/decoded.png", "plain");
    writeBytes(root + "runtime/decoded.png", "plain");
    writeBytes(root + "vyq_acc.bin", "newer logins"); // not in the legacy root: untouched
    // An empty folder has no file to bring it across, so this shows that folders are moved in
    // their own right.
    fs::create_directories(legacy + "empty/dir");

    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    EXPECT_EQ(storage.root(), root);
    EXPECT_EQ(readBytes(root + "vyq_config.bin"), "legacy settings");
    EXPECT_EQ(readBytes(root + "packages/objects/ab/abc.bin"), "package");
    EXPECT_EQ(readBytes(root + "vyq_acc.bin"), "newer logins");
    EXPECT_TRUE(fs::is_directory(root + "empty/dir"));
    EXPECT_TRUE(fs::is_directory(root + "state"));
    EXPECT_FALSE(exists(root + "runtime"));
    EXPECT_FALSE(exists(root + "runtime/decoded.png"));
    EXPECT_FALSE(exists(legacy));
    struct stat st { };
    // The mask drops the file type bits and leaves the permissions, which must give the owner full
    // access and others none.
    ASSERT_EQ(::stat((root + "packages").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(AssetStorageMigration, LegacyFileReplacesTheSameFileInTheDataRoot)
{
    // When both roots hold the same file, the older root's copy wins. The next tests depend on
    // this rule, as it is what makes a leftover legacy file dangerous to newer data.
    writeBytes(root + "vyq_server.bin", "current");
    writeBytes(legacy + "vyq_server.bin", "legacy");
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    EXPECT_EQ(readBytes(root + "vyq_server.bin"), "legacy");
    EXPECT_FALSE(exists(root + "vyq_server.bin.part"));
}

TEST_F(AssetStorageMigration, RefusedEntriesStopTheMigrationAndKeepTheLegacyRoot)
{
    struct Case {
        const char* file;
        std::string content;
        std::string expected;
    };
    // The second name only contains two dots and is no step to a parent folder, yet it is refused
    // as well. Its message gives the relative path, whereas the first one ends in the full path.
    const Case cases[] = {
        {"state/empty.bin", "", "Cannot migrate cached asset: "},
        {"state/a..b.bin", "x", "Unsafe legacy asset migration entry: state/a..b.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A refusal leaves its file in place, so the previous case's entry has to go or it could
        // stop this migration too.
        fs::remove_all(legacy);
        writeBytes(legacy + c.file, c.content);
        AssetStorage storage;
        std::string error;
        EXPECT_FALSE(storage.initialize(&error));
        // The full path is known only at run time, so the table holds just the start of that
        // message and the path is appended here.
        const std::string expected =
            c.expected == "Cannot migrate cached asset: " ? c.expected + legacy + c.file : c.expected;
        EXPECT_EQ(error, expected);
        EXPECT_TRUE(exists(legacy + c.file));
        // The next start tries again and fails the same way.
        EXPECT_FALSE(AssetStorage().initialize(&error));
        EXPECT_EQ(error, expected);
    }
}

TEST_F(AssetStorageMigration, AStuckLegacyRootDoesNotRollBackNewerFilesOnEveryStart)
{
    // Listed in name order: the settings file moves, then the empty file stops the migration.
    writeBytes(legacy + "a/vyq_config.bin", "legacy settings");
    writeBytes(legacy + "b/stuck.bin", "");
    std::string error;
    EXPECT_FALSE(AssetStorage().initialize(&error));
    EXPECT_EQ(readBytes(root + "a/vyq_config.bin"), "legacy settings");
    // Each file must leave the legacy root as soon as it has moved, even if the migration fails
    // later. A copy left behind would replace the newer settings at the next start.
    EXPECT_FALSE(exists(legacy + "a/vyq_config.bin"));

    // The client then saves newer settings; the next failing start must leave them alone.
    writeBytes(root + "a/vyq_config.bin", "newer settings");
    EXPECT_FALSE(AssetStorage().initialize(&error));
    EXPECT_EQ(error, "Cannot migrate cached asset: " + legacy + "b/stuck.bin");
    EXPECT_EQ(readBytes(root + "a/vyq_config.bin"), "newer settings");

    // Once the stuck file is gone the migration completes.
    fs::remove(legacy + "b/stuck.bin");
    ASSERT_TRUE(AssetStorage().initialize(&error)) << error;
    EXPECT_FALSE(exists(legacy));
    EXPECT_EQ(readBytes(root + "a/vyq_config.bin"), "newer settings");
}

// The settings, saved logins and server catalogue live under the asset manager's data root,
// which its storage knows from its first step. Saved before the asset start-up, or after moving an
// older root failed, they are kept and read back.
class LocalStateRoot : public DataRootTest, public ::testing::WithParamInterface<bool> {
protected:
    // The three storages are singletons and outlive the test, so their root is reset before the
    // next one. The base TearDown has to be called by hand because this override takes its place.
    void TearDown() override
    {
        qarn::config::ConfigStorage::instance().setDataRoot("");
        qarn::account::AccountStorage::instance().setDataRoot("");
        qarn::server::ServerCatalogStorage::instance().setDataRoot("");
        DataRootTest::TearDown();
    }
};

TEST_P(LocalStateRoot, IsTheAssetDataRootFromItsFirstStep)
{
    const bool migrationFails = GetParam();
    if (migrationFails)
        writeBytes(legacy + "b/stuck.bin", ""); // an empty file stops the move of the older root
    auto manager = qarn::assets::RemoteAssetManager::createDetached();
    qarn::core::DataRootSource source;
    // The callbacks capture the local manager by reference and run only when a storage needs its
    // root. No call to initialize is made here before the first save, since that order is what is
    // being tested.
    source.dataRoot = [&] { return manager->dataRoot(); };
    source.initializeAssets = [&](std::string* error) { return manager->initialize(error); };
    auto& config = qarn::config::ConfigStorage::instance();
    auto& accounts = qarn::account::AccountStorage::instance();
    auto& catalogue = qarn::server::ServerCatalogStorage::instance();
    config.setDataRootSource(source);
    accounts.setDataRootSource(source);
    catalogue.setDataRootSource(source);

    // Nothing has set up the assets yet: the first save does, as far as it gets.
    ASSERT_TRUE(config.setCustomFps(45));
    ASSERT_TRUE(accounts.save({"hoa", "mat-khau"}));
    qarn::server::ServerCatalogCache saved;
    saved.schemaVersion = 3;
    saved.catalogVersion = 17;
    saved.hash = "h17";
    saved.serverBaseUrl = "https://game.example";
    saved.catalogJson = R"({"features":[]})";
    ASSERT_TRUE(catalogue.save(saved));
    // The root is the normal data root in both variants; a failed migration does not send the
    // saves elsewhere.
    EXPECT_EQ(manager->dataRoot(), root);
    std::string error;
    // With the stuck file present this call returns false, although the three saves above
    // succeeded. A failed move of the older root is reported but does not stop local state from
    // being kept.
    EXPECT_EQ(manager->initialize(&error), !migrationFails) << error; // the start-up's own call

    // A fresh start reads all three back from their files under the data root.
    config.setDataRootSource(source);
    catalogue.setDataRootSource(source);
    EXPECT_EQ(config.effectiveFps(), 45);
    std::vector<qarn::account::SavedAccount> logins;
    ASSERT_TRUE(accounts.load(&logins));
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].password, "mat-khau");
    // The cached catalogue is looked up by the server base URL it was saved with.
    EXPECT_EQ(catalogue.metadata("https://game.example").catalogVersion, 17);
    for (const char* file : {"vyq_config.bin", "vyq_acc.bin", "vyq_server.bin"})
        EXPECT_TRUE(exists(root + file)) << file;
}

// The generated names replace the default index suffixes, so a failure report says which variant
// broke. GoogleTest wants such names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Assets, LocalStateRoot, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? "AfterAFailedMigration" : "BeforeTheAssetStartUp";
});

TEST_F(AssetStorageStore, AtomicWritesReplaceWholeFilesAndLeaveNoPart)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    const std::string path = root + "state/file.bin";
    const std::string first = "first";
    ASSERT_TRUE(
        storage.writeAtomically(path, reinterpret_cast<const uint8_t*>(first.data()), first.size(), &error, true));
    // A null pointer is valid with a size of 0 and gives an empty file. The five bytes written
    // before must be gone, as the file is replaced and not written over in place.
    ASSERT_TRUE(storage.writeAtomically(path, nullptr, 0, &error, false));
    EXPECT_EQ(readBytes(path), "");
    EXPECT_FALSE(exists(path + ".part"));

    // The writer does not create parent folders, so they must exist before it is called. The
    // message names the ".part" file because opening that is the step that fails.
    EXPECT_FALSE(storage.writeAtomically(root + "missing/file.bin", nullptr, 0, &error, false));
    EXPECT_EQ(error, "Cannot write temporary asset file: " + root + "missing/file.bin.part");
    // A directory in the way: the rename fails and the ".part" file is removed.
    fs::create_directories(root + "state/taken/inside");
    EXPECT_FALSE(storage.writeAtomically(root + "state/taken", nullptr, 0, &error, false));
    EXPECT_EQ(error, "Cannot finalize cached asset file: " + root + "state/taken");
    EXPECT_FALSE(exists(root + "state/taken.part"));

    // A regular file stands where a folder is needed, so no folder can be made beneath it.
    writeBytes(root + "blocker", "file");
    EXPECT_FALSE(storage.ensureDirectory(root + "blocker/sub/", &error));
    EXPECT_EQ(error, "Cannot create asset data directory: " + root + "blocker/sub/");
}

TEST_F(AssetStorageStore, BothLayoutsAndOneObjectPerHash)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    AssetManifest manifest = storeManifest(SharedStores::current()->storeDir());
    // A copy, not a reference: the push_back further down may move the manifest's items and leave
    // a reference dangling.
    const AssetManifestItem img1 = itemWithId(manifest, "img1");
    // An item with a hash is stored by content: its first two hex digits name the folder and the
    // whole hash names the file. A hash starting with "ab" goes to packages/objects/ab/.
    EXPECT_EQ(storage.packagePath(manifest, img1),
              root + "packages/objects/" + img1.hash.substr(0, 2) + "/" + img1.hash + ".bin");
    AssetManifestItem legacyItem = img1;
    // Without a hash the path is made from the manifest version and the logical path. Version r1
    // and /assets/imgs/img1.bin give packages/legacy/r1/imgs/img1.bin, so releases do not share
    // files in this layout.
    legacyItem.hash.clear();
    EXPECT_EQ(storage.packagePath(manifest, legacyItem), root + "packages/legacy/r1/imgs/img1.bin");

    // A second item with the same package shares the object file.
    AssetManifestItem twin = img1;
    // Only the id and the logical path change. The bundleId stays that of img1, so the shared
    // container still matches this item's identity when it is unpacked.
    twin.id = "img1twin";
    twin.logicalPath = "/assets/imgs/img1twin.bin";
    manifest.assets.push_back(twin);
    EXPECT_EQ(storage.packagePath(manifest, twin), storage.packagePath(manifest, img1));
    EXPECT_FALSE(storage.isPackageCurrent(manifest, twin));
    install(storage, manifest, SharedStores::current()->storeDir());
    EXPECT_TRUE(storage.isPackageCurrent(manifest, img1));
    EXPECT_TRUE(storage.isPackageCurrent(manifest, twin));
    MaterializedAsset asset;
    ASSERT_TRUE(storage.materialize(manifest, twin, &asset, &error)) << error;
    // The id comes from the manifest item that was asked for, not from the package, which both
    // items share.
    EXPECT_EQ(asset.assetId, "img1twin");
    ASSERT_NE(asset.fileForRole("main"), nullptr);
    EXPECT_EQ(std::string(asset.fileForRole("main")->bytes.begin(), asset.fileForRole("main")->bytes.end()),
              tinyPng(1));
}

TEST_F(AssetStorageStore, LegacyStoreWithoutHashes)
{
    const std::string storeDir = writable + "legacy-store/";
    qarn::tools::DownloadStoreOptions options;
    options.version = "old7";
    // Builds a store whose manifest carries no digests, which puts its packages under the version
    // folder "old7".
    options.hashes = false;
    std::string error;
    ASSERT_TRUE(qarn::tools::buildDownloadStore(SharedStores::current()->base + "content", storeDir, buildKeys(),
                                                options, nullptr, &error))
        << error;
    AssetStorage storage;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    const AssetManifest manifest = storeManifest(storeDir);
    install(storage, manifest, storeDir);
    const AssetManifestItem& pet = itemWithId(manifest, "pet7");
    EXPECT_EQ(storage.packagePath(manifest, pet), root + "packages/legacy/old7/pet/pet7.bin");
    MaterializedAsset asset;
    ASSERT_TRUE(storage.materialize(manifest, pet, &asset, &error)) << error;
    // The group is "pets" while the folder in the path is "pet": the path follows the logical
    // path, not the source group.
    EXPECT_EQ(asset.sourceGroup, "pets");
    ASSERT_NE(asset.fileForRole("atlas"), nullptr);
    EXPECT_EQ(asset.fileForRole("atlas")->bytes.size(), 40000u);

    // Without a hash or a size, any file under the path is current, whatever it holds.
    AssetManifestItem sizeless = pet;
    // A size of 0 means there is none to compare, not that the package is empty. The path does not
    // depend on the size, so the write below also replaces the file that the unchanged item refers
    // to.
    sizeless.size = 0;
    writeBytes(storage.packagePath(manifest, sizeless), "anything");
    EXPECT_TRUE(storage.isPackageCurrent(manifest, sizeless));
    EXPECT_FALSE(storage.isPackageCurrent(manifest, pet)); // size differs now
}

TEST_F(AssetStorageStore, StoreChecksAndVerifiedHashesLastForTheRun)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    const AssetManifest manifest = storeManifest(SharedStores::current()->storeDir());
    const AssetManifestItem& img3 = itemWithId(manifest, "img3");
    // Empty input gets its own message before any digest is compared.
    EXPECT_FALSE(storage.storePackage(manifest, img3, nullptr, 0, &error));
    EXPECT_EQ(error, "Downloaded asset is empty: img3");
    const std::string wrong = "wrong bytes";
    EXPECT_FALSE(
        storage.storePackage(manifest, img3, reinterpret_cast<const uint8_t*>(wrong.data()), wrong.size(), &error));
    EXPECT_EQ(error, "SHA-256 mismatch for downloaded asset: img3");
    // Bytes that fail their digest must not reach the package path, where a later check would find
    // them.
    EXPECT_FALSE(exists(storage.packagePath(manifest, img3)));

    install(storage, manifest, SharedStores::current()->storeDir());
    const std::string path = storage.packagePath(manifest, img3);
    std::string bytes = readBytes(path);
    // Flips one bit and keeps the length, so the size still agrees and only hashing the file again
    // can show the change.
    bytes[bytes.size() / 2] ^= 0x40;
    writeBytes(path, bytes);
    // Verified earlier in this run: still current; a new run reads and hashes it again.
    EXPECT_TRUE(storage.isPackageCurrent(manifest, img3));
    AssetStorage nextRun;
    ASSERT_TRUE(nextRun.initialize(&error));
    EXPECT_FALSE(nextRun.isPackageCurrent(manifest, img3));
    // The untouched package passes in the new run, so the refusal above comes from the changed
    // bytes and not from starting afresh.
    EXPECT_TRUE(nextRun.isPackageCurrent(manifest, itemWithId(manifest, "img1")));
}

// Package folders are made once per storage; one removed meanwhile (a cleared cache) is made again.
TEST_F(AssetStorageStore, RememberedPackageFolderRemovedMeanwhileIsMadeAgain)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    const AssetManifest manifest = storeManifest(SharedStores::current()->storeDir());
    const AssetManifestItem& img1 = itemWithId(manifest, "img1");
    const std::string text = readBytes(SharedStores::current()->storeDir() + img1.url);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::string path = storage.packagePath(manifest, img1);
    // The first round makes the folder, and the second stores through the same object after that
    // folder was deleted. Trusting the remembered folder alone would make the second write fail.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(storage.storePackage(manifest, img1, bytes, &error)) << error;
        EXPECT_TRUE(exists(path));
        fs::remove_all(root + "packages/");
    }
    // A successful store earlier in the run is not enough: the file itself must still exist for
    // the package to be current.
    EXPECT_FALSE(storage.isPackageCurrent(manifest, img1));
    ASSERT_TRUE(storage.storePackage(manifest, img1, bytes, &error)) << error;
    EXPECT_TRUE(storage.isPackageCurrent(manifest, img1));
}

TEST_F(AssetStorageStore, MaterializeChecksDecryptsAndDeletesATamperedPackage)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    const AssetManifest manifest = storeManifest(SharedStores::current()->storeDir());
    const AssetManifestItem& img2 = itemWithId(manifest, "img2");
    MaterializedAsset asset;
    // A null output is reported ahead of the absent package, which the next call then reports with
    // a valid output.
    EXPECT_FALSE(storage.materialize(manifest, img2, nullptr, &error));
    EXPECT_EQ(error, "Materialized asset output is null.");
    EXPECT_FALSE(storage.materialize(manifest, img2, &asset, &error));
    EXPECT_EQ(error, "Encrypted package is missing or stale: img2");

    // Stored by an earlier run, so nothing is verified yet in this one.
    install(storage, manifest, SharedStores::current()->storeDir());
    AssetStorage run;
    ASSERT_TRUE(run.initialize(&error));
    ASSERT_EQ(img2.encryption, "aes-256-gcm-hkdf-sha256");
    ASSERT_TRUE(run.materialize(manifest, img2, &asset, &error)) << error;
    EXPECT_EQ(asset.logicalPath, "/assets/imgs/img2.bin");
    // A successful unpack also records the package's hash as verified for this run.
    EXPECT_TRUE(run.isVerified(img2.hash));

    const AssetManifestItem& img1 = itemWithId(manifest, "img1");
    const std::string path = run.packagePath(manifest, img1);
    std::string bytes = readBytes(path);
    // Changes the last byte but not the length, so the size cannot give the damage away. This
    // storage has not verified img1 yet and has to hash it.
    bytes.back() ^= 1;
    writeBytes(path, bytes);
    const MaterializedAsset before = asset;
    EXPECT_FALSE(run.materialize(manifest, img1, &asset, &error));
    EXPECT_EQ(error, "Encrypted package is missing or stale: img1");
    EXPECT_FALSE(exists(path));
    // The output still holds img2 from the earlier success; a failed call must not alter it, even
    // in part.
    EXPECT_EQ(asset.assetId, before.assetId);

    AssetManifestItem odd = itemWithId(manifest, "img3");
    // The stored file of img3 is intact, so this call gets past the package check and stops at the
    // encryption name taken from the manifest.
    odd.encryption = "rot13";
    EXPECT_FALSE(run.materialize(manifest, odd, &asset, &error));
    EXPECT_EQ(error, "Unsupported cached asset encryption: rot13");
    AssetManifestItem other = itemWithId(manifest, "img3");
    // The package was built for another bundle, so its own identity contradicts the item. The
    // message names the item's id, not the altered bundle.
    other.bundleId = "img9";
    EXPECT_FALSE(run.materialize(manifest, other, &asset, &error));
    EXPECT_EQ(error, "AssetBin identity does not match manifest: img3");
}

// Scrambled packages are read, hashed and unscrambled file by file as they are parsed; the outcome
// is still that of reading the whole file first: a read or digest fault comes before a parse fault,
// a package whose digest fails is deleted and one that only fails to parse is kept.
TEST_F(AssetStorageStore, ScrambledPackagesMaterializeWithTheFaultsOfAWholeRead)
{
    std::string big(700000, '\0'); // several read steps
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + 3);
    const std::string text = "hello hello hello";
    // The second file is compressed before it is scrambled, so reading it back takes both steps in
    // reverse order.
    const auto gz = qarn::tools::gzipBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const std::string zipped(gz.begin(), gz.end());
    // The size is that of the stored, compressed bytes, while originalSize is that of the text
    // after unpacking: "hello hello hello" has 17 characters.
    const std::string files = R"({"size":700000,"name":"a.png","role":"main","mimeType":"image/png"},)"
                              R"({"size":)" + std::to_string(zipped.size()) +
        R"(,"name":"b.plist","role":"plist","mimeType":"text/xml","compression":"gzip","originalSize":17})";
    const std::string header =
        R"({"version":2,"encoding":"xor","id":"pkg","kind":"imgs","sourceGroup":"","files":[)" + files + "]}";
    const std::string good = scrambledContainer(header, {big, zipped});
    std::string badVersion = header;
    // Replaces 11 characters with 11 others, so the header keeps its length and the version is the
    // only thing wrong.
    badVersion.replace(badVersion.find("\"version\":2"), 11, "\"version\":7");
    // Fourteen bytes are the 10 of the magic and the 4 of the header length, with no header behind
    // them. Byte 11 is the second length byte and counts in units of 256, so 0x10 adds 4096.
    std::string longHeader = good.substr(0, 14);
    longHeader[11] = 0x10; // 4 KiB of header in a 14-byte file

    // Says how the item's hash relates to the bytes on disk: equal to their digest, a digest of
    // something else, or left out.
    enum Digest { Matching, Stale, None };
    struct Case {
        const char* name;
        std::string bytes;
        Digest digest;
        std::string error; // empty: materializes
    };
    const std::string stale = "Encrypted package is missing or stale: pkg";
    // Several faults appear twice, once with a matching digest and once with a stale one, to show
    // which error wins. A stray byte is reported as such when the digest matches, but as a stale
    // package when it does not. Dropping the last byte cuts into the second file, so b.plist is
    // the name in that message.
    const Case cases[] = {
        {"whole", good, Matching, ""},
        {"whole without a digest", good, None, ""},
        {"damaged header", scrambledContainer(badVersion, {big, zipped}), Matching,
         "AssetBin metadata is unsupported or malformed."},
        {"damaged header, stale", scrambledContainer(badVersion, {big, zipped}), Stale, stale},
        {"short payload", good.substr(0, good.size() - 1), Matching, "AssetBin payload is truncated: b.plist"},
        {"stray byte", good + "x", Matching, "AssetBin has unexpected trailing bytes."},
        {"stray byte, stale", good + "x", Stale, stale},
        {"stray byte without a digest", good + "x", None, "AssetBin has unexpected trailing bytes."},
        {"too short", good.substr(0, 13), Matching, "AssetBin is empty or truncated."},
        {"empty, stale", "", Stale, stale},
        {"magic", "ASSETBIN2" + good.substr(9), Matching, "AssetBin magic ASSETBIN1 is invalid."},
        {"header past the end", longHeader, Matching, "AssetBin metadata length is invalid."},
    };
    AssetManifest manifest;
    manifest.version = "v1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetManifestItem item;
        item.id = "pkg";
        item.type = "imgs";
        item.encryption = "xor";
        // The size always agrees with the file, leaving the digest and the parser as the only
        // things that can refuse a case.
        item.size = c.bytes.size();
        // A stale hash is the digest of zero bytes, made by passing a length of 0. For the case
        // with an empty file that digest would be the right one, so a made-up hash replaces it
        // below.
        if (c.digest != None)
            item.hash = qarn::assets::sha256Hex(
                reinterpret_cast<const uint8_t*>(c.bytes.data()), c.digest == Matching ? c.bytes.size() : 0);
        if (c.digest == Stale && c.bytes.empty())
            item.hash = std::string(64, 'a');
        // A new storage for each case, so no hash verified in an earlier one can spare this file
        // its check.
        AssetStorage run;
        std::string error;
        ASSERT_TRUE(run.initialize(&error)) << error;
        const std::string path = run.packagePath(manifest, item);
        // Written straight to the package path, because storePackage would refuse bytes that do
        // not match the hash.
        writeBytes(path, c.bytes);
        MaterializedAsset asset;
        asset.assetId = "untouched";
        const bool ok = run.materialize(manifest, item, &asset, &error);
        if (c.error.empty()) {
            ASSERT_TRUE(ok) << error;
            ASSERT_EQ(asset.files.size(), 2u);
            EXPECT_TRUE(asset.fileForRole("main")->bytes == std::vector<uint8_t>(big.begin(), big.end()));
            EXPECT_TRUE(asset.fileForRole("plist")->bytes == std::vector<uint8_t>(text.begin(), text.end()));
            EXPECT_EQ(asset.fileNamed("a.png")->mimeType, "image/png");
            EXPECT_EQ(asset.bundleId, "pkg");
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(asset.assetId, "untouched");
        }
        EXPECT_EQ(exists(path), c.digest != Stale);
        // Verification concerns the digest alone: a package with the right bytes that fails to
        // parse is still remembered as verified. An item without a hash never is.
        EXPECT_EQ(run.isVerified(item.hash), c.digest == Matching);
        std::error_code ec;
        // Cases may share a path, since the stale ones mostly carry the same hash and those
        // without a digest the same legacy name. The error_code overload does not throw, and a
        // file already deleted is no problem.
        fs::remove(path, ec);
    }
}

TEST_F(AssetStorageStore, ManifestIsStoredEncrypted)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    ASSERT_TRUE(storage.storeManifest("{\"sequence\":3}", &error)) << error;
    const std::string stored = readBytes(root + "state/manifest.json");
    const auto* data = reinterpret_cast<const uint8_t*>(stored.data());
    ASSERT_TRUE(qarn::assets::LocalPrivateFile::isEncrypted(data, stored.size()));
    std::vector<uint8_t> plain;
    // The name passed in is the path relative to the data root, not the full path the file was
    // read from.
    ASSERT_TRUE(qarn::assets::LocalPrivateFile::decrypt(data, stored.size(), "state/manifest.json", &plain));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "{\"sequence\":3}");
}

TEST_F(AssetStorageStore, PruneKeepsWhatTheManifestNamesAndHonoursCancel)
{
    AssetStorage storage;
    std::string error;
    ASSERT_TRUE(storage.initialize(&error)) << error;
    const AssetManifest full = storeManifest(SharedStores::current()->storeDir());
    install(storage, full, SharedStores::current()->storeDir());
    // Neither this unfinished download nor the older release's file below belongs to a path the
    // manifest names, so pruning has to find them by walking the folders.
    writeBytes(root + "packages/objects/zz/leftover.bin.part", "partial");
    writeBytes(root + "packages/legacy/r0/imgs/old.bin", "old release");

    AssetManifest keep = full;
    keep.assets.erase(keep.assets.begin() + 1, keep.assets.end()); // img1 only
    const std::string kept = storage.packagePath(full, full.assets[0]);

    // Cancelled right after the first deletion: nothing else goes and no hash is forgotten.
    auto countFiles = [&] {
        // Counts regular files only, because pruning leaves the folders behind and they would hide
        // nothing but confuse the total.
        size_t n = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root + "packages"))
            n += entry.is_regular_file() ? 1 : 0;
        return n;
    };
    const size_t before = countFiles();
    // The callback turns true as soon as one file is gone, so it has to be asked again after each
    // deletion. A cancelled run returns false, and the count below shows that exactly one file
    // went.
    EXPECT_FALSE(storage.prunePackages(keep, &error, [&] { return countFiles() < before; }));
    EXPECT_EQ(countFiles(), before - 1);
    for (const auto& item : full.assets)
        EXPECT_TRUE(storage.isVerified(item.hash)) << item.id;

    ASSERT_TRUE(storage.prunePackages(keep, &error)) << error;
    EXPECT_TRUE(exists(kept));
    for (size_t i = 1; i < full.assets.size(); ++i) {
        EXPECT_FALSE(exists(storage.packagePath(full, full.assets[i]))) << full.assets[i].id;
        // The hash must be forgotten along with its file, so the package no longer counts as
        // verified in this run.
        EXPECT_FALSE(storage.isVerified(full.assets[i].hash));
    }
    EXPECT_TRUE(storage.isVerified(full.assets[0].hash));
    EXPECT_FALSE(exists(root + "packages/objects/zz/leftover.bin.part"));
    EXPECT_FALSE(exists(root + "packages/legacy/r0/imgs/old.bin"));
    EXPECT_TRUE(fs::is_directory(root + "packages/legacy/r0/imgs")); // directories stay

    // A default manifest names no package, so the one kept until now goes too, along with its
    // verified hash.
    ASSERT_TRUE(storage.prunePackages(AssetManifest(), &error)) << error;
    EXPECT_FALSE(exists(kept));
    EXPECT_FALSE(storage.isVerified(full.assets[0].hash));

    // With no packages folder there is nothing to delete, and that counts as success.
    fs::remove_all(root + "packages");
    EXPECT_TRUE(storage.prunePackages(full, &error));
}
