// Every kind of file the content tools write, empty and one-byte files in each mode included, read
// back with the client's own readers; and what the client refuses, the tools refuse to write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "AssetBinWriter.h"
#include "Commands.h"
#include "ContentStore.h"
#include "KeyFile.h"
#include "ManifestWriter.h"
#include "SecureArchiveWriter.h"
#include "TestPaths.h"
#include "ToolCommands.h"
#include "ToolCrypto.h"
#include "ToolFiles.h"
#include "TransportPackWriter.h"
#include "assets/AssetBin.h"
#include "assets/AssetStorage.h"
#include "assets/BootstrapResources.h"
#include "assets/MaterializedAsset.h"
#include "assets/SecureArchive.h"
#include "assets/SignedManifest.h"
#include "assets/remote/TransportPackReader.h"
#include "platform/CCFileUtils.h"

using namespace qarn;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A temporary directory owned by one test: made on construction and removed with everything in it
// on destruction, also when an ASSERT leaves the test early.
struct Folder {
    Folder()
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal. The slash added to the result lets callers append names directly.
        char pattern[] = "/tmp/qarn-tool-formats-XXXXXX";
        dir = std::string(::mkdtemp(pattern)) + "/";
    }
    ~Folder()
    {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const Bytes& bytes) const
    {
        // Parents are created first, so a nested name such as content/misc/a/main.dat needs no
        // preparation by the caller.
        fs::create_directories(fs::path(dir + name).parent_path());
        std::ofstream(dir + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir + name;
    }
    std::string write(const std::string& name, const std::string& text) const
    {
        return write(name, Bytes(text.begin(), text.end()));
    }
    Bytes read(const std::string& name) const
    {
        Bytes out;
        std::string error;
        // A failed read marks the test as failed but does not stop it; the caller still gets a
        // buffer back.
        EXPECT_TRUE(tools::readFileBytes(dir + name, &out, &error)) << error;
        return out;
    }
    std::string dir;
};

const tools::KeyFile& buildKeys()
{
    // Loaded on first use and shared by the tests after that. The expectation sits inside the
    // lambda, so a load failure is reported once, by whichever test asks first.
    static const tools::KeyFile keys = [] {
        tools::KeyFile k;
        std::string error;
        EXPECT_TRUE(tools::KeyFile::load(qarn::test::keyFilePath(), &k, &error)) << error;
        return k;
    }();
    return keys;
}

using qarn::test::runTools;

// Deterministic content: byte i is (7i + 3) mod 256, so 3, 10, 17 and on to 255 at i = 36, then 6.
// Two calls with one size give equal bytes, which lets the tests rebuild the expected content
// instead of keeping it. The pattern repeats every 256 bytes, so the 3000-byte case gives gzip
// something to shrink.
Bytes bytesOf(size_t size)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}

// The file contents of every mode: empty, one byte and a few kilobytes, stored and gzip.
struct FileCase {
    std::string name;
    Bytes bytes;
    bool gzip;
};

// Three sizes times two modes give six cases, named from mode and size: raw0.dat, gz0.dat,
// raw1.dat and so on up to gz3000.dat. The names are distinct, which matters because the callers
// build entry names, roles and asset ids from them.
std::vector<FileCase> fileCases()
{
    std::vector<FileCase> cases;
    for (const size_t size : {0u, 1u, 3000u})
        for (const bool gzip : {false, true})
            cases.push_back({(gzip ? "gz" : "raw") + std::to_string(size) + ".dat", bytesOf(size), gzip});
    return cases;
}

TEST(ToolFormats, ContainersOfEveryFileModeReadBack)
{
    for (const int version : {1, 2}) {
        tools::AssetBinSpec spec;
        spec.version = version;
        spec.id = "pkg";
        spec.kind = "misc";
        // All six files go into one container, so each needs its own name and its own role; a
        // repeated one is refused, as the last test here shows.
        for (const FileCase& f : fileCases())
            spec.files.push_back({f.name, "role-" + f.name, "application/octet-stream", f.bytes, f.gzip});
        Bytes container;
        std::string error;
        ASSERT_TRUE(spec.write(buildKeys().packageXorKey, &container, &error)) << error;

        assets::AssetBinBundle bundle;
        ASSERT_TRUE(assets::AssetBin::parse(container.data(), container.size(), &bundle, &error)) << error;
        assets::AssetManifestItem item;
        // These fields repeat the id and kind given to the spec above, since identityMatches
        // compares the manifest item with what the container says about itself.
        item.id = item.bundleId = "pkg";
        item.type = item.kind = "misc";
        ASSERT_TRUE(assets::MaterializedAsset::identityMatches(item, bundle));
        assets::MaterializedAsset asset;
        ASSERT_TRUE(assets::MaterializedAsset::fromBundle(item, bundle, "name ", "role ", &asset, &error)) << error;
        for (const FileCase& f : fileCases()) {
            // The lookup goes by role, not by file name. The bytes compared are the original ones,
            // so for a gzip case this also proves that the content was unpacked on the way.
            const assets::AssetBinFile* file = asset.fileForRole("role-" + f.name);
            ASSERT_NE(file, nullptr) << f.name;
            EXPECT_EQ(file->bytes, f.bytes) << "version " << version << " " << f.name;
        }
    }
}

TEST(ToolFormats, ArchivesOfEveryEntryModeReadBack)
{
    tools::SecureArchiveWriter writer;
    std::string error;
    for (const FileCase& f : fileCases())
        ASSERT_TRUE(writer.add("entries/" + f.name, f.bytes, f.gzip, &error)) << error;
    Bytes archiveBytes;
    // Written with the master key from the key file but opened below with the key compiled into
    // the client, so this passes only while the two agree.
    ASSERT_TRUE(writer.write(buildKeys().resourceMasterKey, &archiveBytes, &error)) << error;
    assets::SecureArchive archive;
    ASSERT_TRUE(archive.open(archiveBytes.data(), archiveBytes.size(), assets::compiledResourceMasterKey(), &error))
        << error;
    for (const FileCase& f : fileCases()) {
        assets::ByteBuffer read;
        ASSERT_TRUE(archive.read("entries/" + f.name, &read, &error)) << f.name << ": " << error;
        EXPECT_EQ(Bytes(read.begin(), read.end()), f.bytes) << f.name;
    }
}

// A content folder with an asset per file mode and per encryption, built into both stores, a pack
// of the downloaded packages, and each read back the way the client reads it.
TEST(ToolFormats, StoresAndPacksOfEveryModeReadBack)
{
    Folder work;
    // Restores the global writable path on every way out, early ASSERT returns included. It is
    // declared after the work folder and so is destroyed first: the path stops pointing into the
    // folder before the folder is deleted.
    struct WritablePathReset {
        ~WritablePathReset() { cocos2d::FileUtils::getInstance()->setWritablePath(""); }
    } resetAfterwards;
    // Maps each asset id to the case it was made from, so that whatever comes back from a store
    // can be compared by id. With six cases and two encryptions it holds 12 entries, the count
    // expected of each manifest.
    std::map<std::string, FileCase> byAsset;
    for (const char* encryption : {"xor", "aes-256-gcm-hkdf-sha256"}) {
        for (const FileCase& f : fileCases()) {
            // The prefix keeps the two encryptions apart and the extension is cut at the dot:
            // raw0.dat becomes x-raw0 under xor and a-raw0 under AES. Without the prefix the
            // second encryption would overwrite the first one's folders and map entries.
            const std::string id = std::string(encryption[0] == 'x' ? "x-" : "a-") + f.name.substr(0, f.name.find('.'));
            work.write("content/misc/" + id + "/" + f.name, f.bytes);
            work.write("content/misc/" + id + "/asset.json",
                       std::string("{\"encryption\":\"") + encryption + "\",\"files\":[{\"name\":\"" + f.name +
                           "\",\"role\":\"main\",\"gzip\":" + (f.gzip ? "true" : "false") + "}]}");
            byAsset[id] = f;
        }
    }
    const std::string keys = qarn::test::keyFilePath();
    // Builds the same content twice, with hashes and with --no-hash. The hashed store stays in the
    // work folder after the loop, because the bootstrap archive at the end is built from it.
    for (const bool hashes : {true, false}) {
        const std::string store = hashes ? "store" : "legacy-store";
        std::vector<std::string> command = {"store", "--keys",         keys,        "--content", work.dir + "content",
                                            "--out", work.dir + store, "--version", "r9",        "--sequence",
                                            "9"};
        if (!hashes)
            command.push_back("--no-hash");
        ASSERT_EQ(runTools(command), 0);

        std::string envelope, text, error;
        ASSERT_TRUE(tools::readTextFile(work.dir + store + "/manifest.signed.json", &envelope, &error));
        // The manifest text is taken out of the envelope only if its signature verifies against
        // the public key compiled into the client, so this also ties the key file's signing key to
        // that build.
        ASSERT_TRUE(
            assets::SignedManifest::verifyAndExtract(envelope, assets::compiledManifestPublicKey(), &text, &error))
            << error;
        assets::AssetManifest manifest;
        ASSERT_TRUE(assets::AssetManifest::parse(text, &manifest, &error)) << error;
        ASSERT_EQ(manifest.assets.size(), byAsset.size());

        // Stored and materialised under a data root, as a download would.
        cocos2d::FileUtils::getInstance()->setWritablePath(work.dir + store + "-client/");
        // Opened after the writable path has been set to this round's own folder, so the second
        // round cannot read packages that the first one stored.
        assets::AssetStorage storage;
        ASSERT_TRUE(storage.initialize(&error)) << error;
        std::vector<std::vector<uint8_t>> packages;
        for (const auto& item : manifest.assets) {
            // The item's url begins with a slash, so it is appended to the store folder's name as
            // it is.
            const Bytes package = work.read(store + item.url);
            // Storing comes before materialising, which then works from the stored package and not
            // from the bytes read here. A failure in either step names the asset, and so its
            // encryption, size and gzip mode.
            ASSERT_TRUE(storage.storePackage(manifest, item, package, &error)) << item.id << ": " << error;
            assets::MaterializedAsset asset;
            ASSERT_TRUE(storage.materialize(manifest, item, &asset, &error)) << item.id << ": " << error;
            const assets::AssetBinFile* main = asset.fileForRole("main");
            ASSERT_NE(main, nullptr) << item.id;
            EXPECT_EQ(main->bytes, byAsset.at(item.id).bytes) << item.id;
            packages.push_back(package);
        }

        // The round without hashes ends here; only the hashed store goes on to the transport pack.
        if (!hashes)
            continue;
        // All packages in one transport pack, extracted for the items that name them.
        std::vector<std::string> packCommand = {"pack", "--out", work.dir + "all.qpk"};
        for (const auto& item : manifest.assets)
            packCommand.push_back(work.dir + store + item.url);
        ASSERT_EQ(runTools(packCommand), 0);
        const Bytes pack = work.read("all.qpk");
        // A description made by hand in place of a manifest's pack entry. Size, hash and asset
        // count are taken from the pack just built, so extraction is tested against values that
        // fit it.
        assets::AssetManifestPack described;
        described.type = "misc";
        described.size = pack.size();
        described.hash = tools::sha256HexText(pack.data(), pack.size());
        described.assetCount = manifest.assets.size();
        size_t extracted = 0;
        assets::TransportPackReader::Hooks hooks;
        // Receives each extracted package and passes it on to the same storage as above, handing
        // back its result and error text. The storage already holds these packages from the loop
        // above, so success alone would not show that every one was delivered; the counter does.
        hooks.store = [&](const assets::AssetManifestItem& item, const uint8_t* data, size_t size, std::string* e) {
            ++extracted;
            return storage.storePackage(manifest, item, data, size, e);
        };
        ASSERT_TRUE(
            assets::TransportPackReader::extract(described, pack.data(), pack.size(), manifest.assets, hooks, &error))
            << error;
        EXPECT_EQ(extracted, manifest.assets.size());
    }

    // The shipped store: "core.dat" with its manifest and every container.
    ASSERT_EQ(runTools({"bootstrap-store", "--keys", keys, "--content", work.dir + "content", "--out",
                        work.dir + "core.dat", "--from-store", work.dir + "store"}),
              0);
    const Bytes core = work.read("core.dat");
    assets::SecureArchive archive;
    std::string error;
    ASSERT_TRUE(archive.open(core.data(), core.size(), assets::compiledResourceMasterKey(), &error)) << error;
    assets::ByteBuffer manifestBytes;
    ASSERT_TRUE(archive.read("asset-content/manifest.json", &manifestBytes, &error)) << error;
    assets::AssetManifest shipped;
    ASSERT_TRUE(assets::AssetManifest::parse(std::string(manifestBytes.begin(), manifestBytes.end()), &shipped, &error))
        << error;
    ASSERT_EQ(shipped.assets.size(), byAsset.size());
    for (const auto& item : shipped.assets) {
        assets::ByteBuffer container;
        // Turns a url into an archive entry name by swapping the leading /assets/ for
        // asset-content/, so /assets/misc/a.bin is read as asset-content/misc/a.bin.
        ASSERT_TRUE(
            archive.read("asset-content/" + item.url.substr(std::string("/assets/").size()), &container, &error))
            << error;
        assets::AssetBinBundle bundle;
        // The archive entry is parsed as a container straight away, unlike the store's packages,
        // which go through AssetStorage first.
        ASSERT_TRUE(assets::AssetBin::parse(container.data(), container.size(), &bundle, &error)) << error;
        assets::MaterializedAsset asset;
        ASSERT_TRUE(assets::MaterializedAsset::fromBundle(item, bundle, "", "", &asset, &error)) << error;
        EXPECT_EQ(asset.fileForRole("main")->bytes, byAsset.at(item.id).bytes) << item.id;
        EXPECT_FALSE(item.sourceHash.empty()) << item.id << ": the same content is the downloadable twin";
    }
}

// Each invocation writes something the client would refuse; the tool must refuse it with a text
// and leave nothing behind.
TEST(ToolFormats, WhatTheClientRefusesIsNotWritten)
{
    Folder work;
    const std::string keys = qarn::test::keyFilePath();
    work.write("one.bin", bytesOf(10));
    work.write("two.bin", bytesOf(11));
    work.write("empty.bin", Bytes());
    work.write("ok/misc/a/main.dat", bytesOf(5));
    // The role comes from the file name without its extension, and for ".dat" nothing is left, so
    // this file ends up with an empty role.
    work.write("emptyrole/misc/a/.dat", bytesOf(5));
    work.write("namedrole/misc/a/main.dat", bytesOf(5));
    work.write("namedrole/misc/a/asset.json", "{\"files\":[{\"name\":\"main.dat\",\"role\":\"\"}]}");
    // Both names reduce to the role main, so the folder holds two files of one role although the
    // names differ.
    work.write("tworoles/misc/a/main.dat", bytesOf(5));
    work.write("tworoles/misc/a/main.png", bytesOf(6));
    work.write("badtext/misc/a/main.dat", bytesOf(5));
    // C3 opens a two-byte UTF-8 sequence, but 28 is a plain "(" and not a continuation byte, so
    // the text is not valid UTF-8.
    work.write("badtext/misc/a/asset.json", "{\"files\":[{\"name\":\"main.dat\",\"mimeType\":\"text/\xC3\x28\"}]}");
    work.write(
        "recipe-twice.json",
        "{\"version\":\"r1\",\"assets\":[{\"id\":\"a\",\"type\":\"misc\",\"url\":\"a.bin\",\"package\":\"one.bin\"}],"
        "\"packs\":[{\"type\":\"misc\",\"url\":\"p.qpk\",\"file\":\"one.bin\",\"members\":[\"a\",\"a\"]}]}");
    work.write("recipe-role.json",
               "{\"version\":\"r1\",\"assets\":[{\"id\":\"a\",\"type\":\"misc\",\"url\":\"a.bin\","
               "\"files\":[{\"name\":\"a.dat\",\"role\":\"\",\"mimeType\":\"x/y\",\"size\":1}]}]}");
    work.write("recipe-version.json",
               "{\"version\":\"../r1\",\"assets\":[{\"id\":\"a\",\"type\":\"misc\",\"url\":\"a.bin\"}]}");
    // One command line that has to fail, with the path it would have written. Each case uses its
    // own output path, so a file left by one cannot be mistaken for another's.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string output; // must not exist afterwards
    };
    // The first case starts at s1/deep and climbs two levels, so the path to look for is x in the
    // work folder itself, outside --out. In the container cases a --file value reads
    // name:role:media type:path, so a.dat:main and b.dat:main clash in role, while a.dat:one and
    // a.dat:two clash in name.
    const Case cases[] = {
        {"store version climbing out of --out",
         {"store", "--keys", keys, "--content", work.dir + "ok", "--out", work.dir + "s1/deep", "--version", "../../x",
          "--no-hash"},
         work.dir + "x"},
        {"bootstrap store with an unsafe version",
         {"bootstrap-store", "--keys", keys, "--content", work.dir + "ok", "--out", work.dir + "core1.dat", "--version",
          "a/b"},
         work.dir + "core1.dat"},
        {"file without a role",
         {"store", "--keys", keys, "--content", work.dir + "emptyrole", "--out", work.dir + "s2"},
         work.dir + "s2"},
        {"role set empty",
         {"store", "--keys", keys, "--content", work.dir + "namedrole", "--out", work.dir + "s3"},
         work.dir + "s3"},
        {"two files of one role",
         {"store", "--keys", keys, "--content", work.dir + "tworoles", "--out", work.dir + "s4"},
         work.dir + "s4"},
        {"the same package twice in a pack",
         {"pack", "--out", work.dir + "p1.qpk", work.dir + "one.bin", work.dir + "one.bin"},
         work.dir + "p1.qpk"},
        {"an empty package in a pack",
         {"pack", "--out", work.dir + "p2.qpk", work.dir + "two.bin", work.dir + "empty.bin"},
         work.dir + "p2.qpk"},
        {"container version 3",
         {"assetbin", "--keys", keys, "--out", work.dir + "c1.bin", "--id", "a", "--kind", "k", "--format-version", "3",
          "--file", "a.dat:main:x/y:" + work.dir + "one.bin"},
         work.dir + "c1.bin"},
        {"container with one role twice",
         {"assetbin", "--keys", keys, "--out", work.dir + "c2.bin", "--id", "a", "--kind", "k", "--file",
          "a.dat:main:x/y:" + work.dir + "one.bin", "--file", "b.dat:main:x/y:" + work.dir + "two.bin"},
         work.dir + "c2.bin"},
        {"container with one name twice",
         {"assetbin", "--keys", keys, "--out", work.dir + "c3.bin", "--id", "a", "--kind", "k", "--file",
          "a.dat:one:x/y:" + work.dir + "one.bin", "--file", "a.dat:two:x/y:" + work.dir + "two.bin"},
         work.dir + "c3.bin"},
        {"container identity not UTF-8",
         {"assetbin", "--keys", keys, "--out", work.dir + "c4.bin", "--id", "caf\xC3\x28", "--kind", "k", "--file",
          "a.dat:main:x/y:" + work.dir + "one.bin"},
         work.dir + "c4.bin"},
        {"media type not UTF-8",
         {"store", "--keys", keys, "--content", work.dir + "badtext", "--out", work.dir + "s5"},
         work.dir + "s5"},
        {"recipe naming a pack member twice",
         {"manifest", "--recipe", work.dir + "recipe-twice.json", "--out", work.dir + "m1.json"},
         work.dir + "m1.json"},
        {"recipe with an empty file role",
         {"manifest", "--recipe", work.dir + "recipe-role.json", "--out", work.dir + "m2.json"},
         work.dir + "m2.json"},
        {"recipe with an unsafe version",
         {"manifest", "--recipe", work.dir + "recipe-version.json", "--out", work.dir + "m3.json"},
         work.dir + "m3.json"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        const int status = runTools(c.args);
        // Ends the capture begun above. It has to happen in every round, since Google Test allows
        // only one stderr capture at a time.
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(status, 0) << c.name;
        // The prefix shows that the tool itself explained the refusal; a non-zero status alone
        // could also come from a failure without any text.
        EXPECT_NE(said.find("qarn-tools: "), std::string::npos) << c.name << ": " << said;
        EXPECT_FALSE(fs::exists(c.output)) << c.name;
    }
    // Sound content is written.
    EXPECT_EQ(runTools({"store", "--keys", keys, "--content", work.dir + "ok", "--out", work.dir + "s6"}), 0);
}

} // namespace
