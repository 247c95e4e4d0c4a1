/*
 * Drives the command line tools through runTools, which takes the arguments after the program name
 * and gives back the exit code, then checks the files they leave with the parsers in the assets
 * namespace. Tests that need files get a Workspace, a temporary folder that lives as long as the
 * test or loop pass using it. The longest test is a chain: packages are built first, then packed,
 * listed in a manifest, signed and archived, so a later step needs the earlier files. The keys
 * compiled into the client must come from the same key file the commands are given, or opening and
 * verifying fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "ClientKeySource.h"
#include "Commands.h"
#include "KeyFile.h"
#include "TestPaths.h"
#include "ToolCommands.h"
#include "ToolCrypto.h"
#include "ToolFiles.h"
#include "assets/AssetBin.h"
#include "assets/AssetManifest.h"
#include "assets/BootstrapResources.h"
#include "assets/SecureArchive.h"
#include "assets/Sha256.h"
#include "assets/SignedManifest.h"
#include "platform/ByteOrder.h"

using namespace qarn;

namespace {

// Owns one temporary folder: the constructor creates it and the destructor deletes it with all its
// contents. Paths handed out by path() and write() are therefore useless once the Workspace goes
// out of scope.
struct Workspace {
    Workspace()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a string literal. Assigning the result to dir copies the name before the
        // array goes away.
        char pattern[] = "/tmp/qarn-tools-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    ~Workspace()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string write(const std::string& name, const std::string& content) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete by the time its path is returned and a command opens it.
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    std::vector<uint8_t> read(const std::string& name) const
    {
        std::vector<uint8_t> out;
        std::string error;
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed read is
        // recorded here and the test carries on with whatever out holds.
        EXPECT_TRUE(tools::readFileBytes(path(name), &out, &error)) << error;
        return out;
    }
    // Held without a trailing slash, which is why path() puts one in.
    std::string dir;
};

using qarn::test::runTools;

} // namespace

TEST(KeyFile, GeneratedFileRoundTripsAndIsPrivate)
{
    Workspace ws;
    const std::string file = ws.path("keys.json");
    ASSERT_EQ(runTools({"keygen", "--out", file}), 0);
    struct stat st { };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    tools::KeyFile keys;
    std::string error;
    ASSERT_TRUE(tools::KeyFile::load(file, &keys, &error)) << error;
    // A second keygen must never replace existing keys.
    EXPECT_NE(runTools({"keygen", "--out", file}), 0);
    tools::KeyFile again;
    ASSERT_TRUE(tools::KeyFile::load(file, &again, &error));
    // A refusal alone would not show that the file survived, so the key is loaded again and
    // compared with the first one.
    EXPECT_EQ(again.resourceMasterKey, keys.resourceMasterKey);

    std::string text = keys.toJson();
    // The field name has 17 letters, and its closing quote, colon and opening quote follow, so
    // offset 22 falls inside the value. Changing one bit there gives a public key that no longer
    // belongs with the rest of the file, or is no longer readable, and either must be refused.
    text[text.find("manifestPublicKey") + 22] ^= 1;
    EXPECT_FALSE(tools::KeyFile::fromJson(text, nullptr, &error));
    EXPECT_FALSE(tools::KeyFile::fromJson("{\"format\":\"qarn-keys-1\"}", nullptr, &error));
    // Such a document lacks the other fields too, so this also pins down which missing field is
    // reported.
    EXPECT_EQ(error, "Key file field is missing or invalid: resourceMasterKey");
}

// Ties the test binary to the key file named by keyFilePath(). If the two drift apart, the later
// tests that open archives or verify envelopes with the compiled keys fail as well, and this one
// shows the cause.
TEST(KeyFile, ClientIsCompiledWithTheBuildKeyFile)
{
    tools::KeyFile keys;
    std::string error;
    ASSERT_TRUE(tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error)) << error;
    EXPECT_EQ(assets::compiledResourceMasterKey(), keys.resourceMasterKey);
    EXPECT_EQ(assets::compiledPackageScrambleKey(), keys.packageXorKey);
    EXPECT_EQ(assets::compiledManifestPublicKey(), keys.manifestPublicKey);

    // Neither compiled half is the key itself.
    const auto source = tools::ClientKeySource::generate(keys);
    std::string listed;
    // One formatted cell, such as "0x0a, ", takes six characters and the terminating zero, so
    // eight bytes are enough.
    char cell[8];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(cell, sizeof cell, "0x%02x, ", keys.resourceMasterKey[i]);
        listed += cell;
    }
    // The search text is the first four key bytes written as a C array would list them, 24
    // characters in a row. Finding it would mean the generated source spells out the start of the
    // key.
    EXPECT_EQ(source.source.find(listed), std::string::npos);
    // Generating twice from the same keys must give identical text, so the split of the key may
    // not depend on fresh random data.
    EXPECT_EQ(source.source, tools::ClientKeySource::generate(keys).source);
}

// Follows one set of files through the commands in the order a release needs them. ASSERT guards
// the steps whose output is used further down; EXPECT checks details that do not stop the chain.
TEST(ToolsCommands, EveryFormatRoundTripsThroughTheCommands)
{
    Workspace ws;
    const std::string keys = qarn::test::keyFilePath();
    std::string error;

    // Package containers, plain and with a gzip member, and an encrypted package.
    ws.write("rig.xml", "<skeleton/>");
    // The content is 50000 equal bytes and not a real picture. It gives gzip something to shrink,
    // and the same length appears again as the declared size in the recipe below.
    ws.write("atlas.png", std::string(50000, 'p'));
    // A --file value reads name:role:mime type:path, with an optional :gzip at the end. The first
    // member is stored plain and the second compressed, so one package covers both ways.
    ASSERT_EQ(runTools({"assetbin", "--keys", keys, "--out", ws.path("pet.bin"), "--id", "pet7", "--kind", "pet",
                        "--source-group", "pets", "--file", "rig.xml:xml:text/xml:" + ws.path("rig.xml"), "--file",
                        "atlas.png:atlas:image/png:" + ws.path("atlas.png") + ":gzip"}),
              0);
    ASSERT_EQ(runTools({"assetbin", "--keys", keys, "--out", ws.path("img.bin"), "--id", "img1", "--kind", "image",
                        "--format-version", "1", "--file", "img.png:main:image/png:" + ws.path("atlas.png")}),
              0);
    ASSERT_EQ(runTools({"package", "--keys", keys, "--in", ws.path("pet.bin"), "--out", ws.path("pet.enc")}), 0);

    const auto pet = ws.read("pet.bin");
    assets::AssetBinBundle bundle;
    ASSERT_TRUE(assets::AssetBin::parse(pet.data(), pet.size(), &bundle, &error)) << error;
    EXPECT_EQ(bundle.id, "pet7");
    EXPECT_EQ(bundle.sourceGroup, "pets");
    ASSERT_EQ(bundle.files.size(), 2u);
    // The member was stored with gzip, yet the parser must hand back the original 50000 bytes.
    EXPECT_EQ(bundle.files[1].bytes, std::vector<uint8_t>(50000, 'p'));

    const auto enc = ws.read("pet.enc");
    // The encrypted package is itself an archive with an entry named package.bin, and that entry
    // must equal pet.bin byte for byte.
    assets::SecureArchive package;
    ASSERT_TRUE(package.open(enc.data(), enc.size(), assets::compiledResourceMasterKey(), &error)) << error;
    assets::ByteBuffer inner;
    ASSERT_TRUE(package.read("package.bin", &inner, &error)) << error;
    EXPECT_EQ(std::vector<uint8_t>(inner.begin(), inner.end()), pet);

    // A transport pack of both packages.
    ASSERT_EQ(runTools({"pack", "--out", ws.path("pack.bin"), ws.path("pet.enc"), ws.path("img.bin")}), 0);
    const auto pack = ws.read("pack.bin");
    ASSERT_GE(pack.size(), 18u);
    // The length 10 is given because the mark ends in a zero byte; without it the string would
    // stop after the nine visible characters.
    EXPECT_EQ(std::string(pack.begin(), pack.begin() + 10), std::string("QARNPACK1\0", 10));
    EXPECT_EQ(pack[10], 1);
    // The low byte of the member count: two packages were given.
    EXPECT_EQ(pack[14], 2);
    // Member records begin right after the 18 byte header. A record is a 32 byte SHA-256, an 8
    // byte little-endian length and then the package itself, so the first package starts at 18 +
    // 40 = 58. Records follow the order of the command line.
    size_t at = 18;
    const std::vector<uint8_t> img = ws.read("img.bin");
    for (const std::vector<uint8_t>* member : {&enc, &img}) {
        const auto& want = *member;
        // Checked before the hash and length are read, so a short pack fails the test instead of
        // being read past its end.
        ASSERT_LE(at + 40, pack.size());
        EXPECT_EQ(tools::toHex(pack.data() + at, 32), assets::sha256Hex(want.data(), want.size()));
        const uint64_t length = cocos2d::ext::readLe64(pack.data() + at + 32);
        ASSERT_EQ(length, want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), pack.begin() + at + 40));
        at += 40 + length;
    }
    // The last record must end exactly at the end of the pack, with no bytes left over.
    EXPECT_EQ(at, pack.size());

    // The manifest from a recipe, its signed envelope, and the client reading both.
    ws.write("recipe.json",
             "{\"sequence\":4,\"version\":\"r4\",\"assets\":["
             "{\"id\":\"pet7\",\"scope\":\"global\",\"type\":\"pet\",\"sourceGroup\":\"pets\",\"logicalPath\":"
             "\"/assets/pets/7.pet.bin\",\"url\":\"objects/pet7.bin\",\"encryption\":\"aes-256-gcm-hkdf-sha256\","
             "\"package\":\"pet.enc\"},"
             "{\"id\":\"img1\",\"scope\":\"global\",\"type\":\"image\",\"logicalPath\":\"/assets/imgs/1.bin\","
             "\"url\":\"objects/img1.bin\",\"encryption\":\"xor\",\"package\":\"img.bin\","
             "\"files\":[{\"name\":\"img.png\",\"role\":\"main\",\"mimeType\":\"image/png\",\"size\":50000}]}],"
             "\"packs\":[{\"type\":\"all\",\"url\":\"packs/"
             "all.bin\",\"file\":\"pack.bin\",\"members\":[\"pet7\",\"img1\"]}]}");
    // The recipe gives file names and asset ids; the command works out the hashes and sizes, which
    // are compared with the real files further down.
    ASSERT_EQ(runTools({"manifest", "--recipe", ws.path("recipe.json"), "--out", ws.path("manifest.json")}), 0);
    ASSERT_EQ(runTools({"sign", "--keys", keys, "--in", ws.path("manifest.json"), "--out", ws.path("envelope.json")}),
              0);
    std::string envelope, text;
    ASSERT_TRUE(tools::readTextFile(ws.path("envelope.json"), &envelope, &error));
    // Signed with the key file but checked with the public key compiled into the client, so the
    // two must form a pair.
    ASSERT_TRUE(assets::SignedManifest::verifyAndExtract(envelope, assets::compiledManifestPublicKey(), &text, &error))
        << error;
    assets::AssetManifest manifest;
    ASSERT_TRUE(assets::AssetManifest::parse(text, &manifest, &error)) << error;
    EXPECT_EQ(manifest.sequence, 4u);
    const auto* item = manifest.findByLogicalPath("/assets/pets/7.pet.bin");
    ASSERT_NE(item, nullptr);
    // Hash and size describe the encrypted pet.enc that is downloaded, not the pet.bin inside it.
    EXPECT_EQ(item->hash, assets::sha256Hex(enc.data(), enc.size()));
    EXPECT_EQ(item->size, enc.size());
    ASSERT_EQ(manifest.packs.size(), 1u);
    EXPECT_EQ(manifest.packs[0].hash, assets::sha256Hex(pack.data(), pack.size()));
    EXPECT_EQ(manifest.packs[0].size, pack.size());
    // The recipe lists pack members by id, and the manifest turns them into asset hashes in the
    // same order.
    EXPECT_EQ(manifest.packs[0].assetHashes, (std::vector<std::string>{item->hash, manifest.assets[1].hash}));

    // The bootstrap manifest and "core.dat" holding it with its package.
    ws.write(
        "boot.json",
        "{\"sequence\":1,\"version\":\"boot\",\"assets\":[{\"id\":\"img1\",\"scope\":\"global\",\"type\":\"image\","
        "\"logicalPath\":\"/assets/imgs/1.bin\",\"encryption\":\"xor\",\"name\":\"imgs/img1.bin\","
        "\"package\":\"img.bin\",\"sourcePackage\":\"img.bin\"}]}");
    ASSERT_EQ(
        runTools({"bootstrap-manifest", "--recipe", ws.path("boot.json"), "--out", ws.path("boot-manifest.json")}), 0);
    ws.write("network_config.json", "{\"serverBaseUrl\":\"http://127.0.0.1:1\"}");
    // An entry is given as name=path, and --gzip-entry marks the ones to compress. The image
    // package goes in under the name that the manifest's url leads to.
    ASSERT_EQ(runTools({"archive", "--keys", keys, "--out", ws.path("core.dat"), "--gzip-entry",
                        "asset-content/manifest.json=" + ws.path("boot-manifest.json"), "--entry",
                        "asset-content/imgs/img1.bin=" + ws.path("img.bin"), "--gzip-entry",
                        "network_config.json=" + ws.path("network_config.json")}),
              0);
    const auto core = ws.read("core.dat");
    assets::SecureArchive archive;
    ASSERT_TRUE(archive.open(core.data(), core.size(), assets::compiledResourceMasterKey(), &error)) << error;
    assets::ByteBuffer bootText;
    ASSERT_TRUE(archive.read("asset-content/manifest.json", &bootText, &error)) << error;
    assets::AssetManifest boot;
    ASSERT_TRUE(assets::AssetManifest::parse(std::string(bootText.begin(), bootText.end()), &boot, &error)) << error;
    ASSERT_EQ(boot.assets.size(), 1u);
    // The recipe gave no url; it is built from the name imgs/img1.bin with /assets/ in front.
    EXPECT_EQ(boot.assets[0].url, "/assets/imgs/img1.bin");
    // The sourcePackage here is the same img.bin that the main recipe used, so its hash must match
    // that manifest's second asset.
    EXPECT_EQ(boot.assets[0].sourceHash, manifest.assets[1].hash);
    assets::ByteBuffer bootPackage;
    // The first eight characters are "/assets/", so /assets/imgs/img1.bin is looked up as
    // asset-content/imgs/img1.bin.
    ASSERT_TRUE(archive.read("asset-content/" + boot.assets[0].url.substr(8), &bootPackage, &error)) << error;
    EXPECT_EQ(assets::sha256Hex(bootPackage.data(), bootPackage.size()), boot.assets[0].hash);
}

// Exit code 2 stands for a command line that cannot be understood, and 1 for a command that
// started and then refused its input.
TEST(ToolsCommands, BadInvocationsFailWithoutOutput)
{
    Workspace ws;
    EXPECT_EQ(runTools({}), 2);
    EXPECT_EQ(runTools({"nonsense"}), 2);
    EXPECT_EQ(runTools({"archive", "--keys"}), 2);
    // /dev/null can be read and is empty, which leaves the entry name, climbing out with "..", as
    // the reason to refuse. The assetbin call below does the same with a slash in a member name.
    EXPECT_EQ(runTools({"archive", "--keys", qarn::test::keyFilePath(), "--out", ws.path("a.dat"), "--entry",
                        "../x=/dev/null"}),
              1);
    EXPECT_EQ(runTools({"assetbin", "--keys", qarn::test::keyFilePath(), "--out", ws.path("b.bin"), "--id", "a",
                        "--kind", "k", "--file", "a/b:main:x:/dev/null"}),
              1);
    EXPECT_EQ(runTools({"sign", "--keys", ws.path("missing.json"), "--in", "x", "--out", ws.path("e.json")}), 1);
    struct stat st { };
    // stat fails when nothing exists at the path, so a non-zero result means that not even a
    // partial file was left.
    EXPECT_NE(::stat(ws.path("a.dat").c_str(), &st), 0);
    EXPECT_NE(::stat(ws.path("b.bin").c_str(), &st), 0);
}

// The list is kept by hand: an option added to a command goes unchecked until it is added here
// too.
TEST(ToolsCommands, HelpSaysWhatEveryOptionDoes)
{
    // Every option each command reads.
    const std::vector<std::pair<std::string, std::vector<std::string>>> commands = {
        {"keygen", {"--out"}},
        {"client-keys", {"--keys", "--header", "--source"}},
        {"archive", {"--keys", "--out", "--entry", "--gzip-entry"}},
        {"package", {"--keys", "--in", "--out"}},
        {"assetbin", {"--keys", "--out", "--id", "--kind", "--source-group", "--format-version", "--file"}},
        {"pack", {"--out", "PACKAGE"}},
        {"manifest", {"--recipe", "--out"}},
        {"bootstrap-manifest", {"--recipe", "--out"}},
        {"sign", {"--keys", "--in", "--out"}},
        {"rig", {"--out", "--name"}},
        {"store", {"--keys", "--content", "--out", "--version", "--sequence", "--encryption", "--no-hash"}},
        {"bootstrap-store",
         {"--keys", "--content", "--out", "--version", "--from-store", "--no-hash", "--shipped-only", "--entry"}},
        {"network-config", {"--recipe", "--server", "--out"}},
        {"sounds", {"--recipe", "--out"}},
        {"fonts", {"--recipe", "--out"}},
        {"images", {"--recipe", "--out"}},
        {"ui-layout", {"--recipe", "--out"}},
        {"gamedata", {"--data", "--list"}},
    };
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(runTools({"--help"}), 0);
    // The captured text has to be fetched before the next capture starts, because googletest
    // allows one stdout capture at a time.
    const std::string all = ::testing::internal::GetCapturedStdout();
    for (const auto& [name, options] : commands) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(runTools({name, "--help"}), 0) << name;
        const std::string one = ::testing::internal::GetCapturedStdout();
        // The space after the name matters: without it "pack" would also be found in the line for
        // "package".
        EXPECT_NE(all.find("qarn-tools " + name + " "), std::string::npos) << name;
        for (const auto& option : options) {
            // The option starts a line of its own, followed by what it does.
            const size_t at = one.find("\n    " + option);
            // Optional arguments are shown in square brackets, so both spellings are tried.
            const size_t atOptional = one.find("\n    [" + option);
            const size_t line = at != std::string::npos ? at : atOptional;
            ASSERT_NE(line, std::string::npos) << name << " " << option << "\n" << one;
            // Takes the line without its newlines. If it is the last one and has no newline, find
            // gives npos, the length becomes huge and substr stops at the end of the text.
            const std::string text = one.substr(line + 1, one.find('\n', line + 1) - line - 1);
            // The length counts the indent and the option itself, so more than 50 characters
            // leaves room for an actual explanation.
            EXPECT_GT(text.size(), 50u) << name << " " << option << ": " << text;
            EXPECT_NE(all.find(text), std::string::npos) << name << " " << option;
        }
    }
}

TEST(ToolsCommands, ImagesRefuseAPictureTwoRecipesGive)
{
    struct Case {
        const char* first;
        const char* second;
        // True when both entries lead to the same output picture. An id alone goes to the imgs
        // folder, so "img1" and /assets/imgs/img1.bin clash even with equal sizes, while
        // /assets/icons/img1.bin does not.
        bool clash;
    };
    const Case cases[] = {
        {R"({"id": "img1", "width": 8, "height": 8, "kind": "icon"})",
         R"({"id": "img1", "width": 9, "height": 9, "kind": "panel"})", true},
        {R"({"id": "img1", "width": 8, "height": 8, "kind": "icon"})",
         R"({"path": "/assets/imgs/img1.bin", "width": 8, "height": 8, "kind": "icon"})", true},
        {R"({"id": "img1", "width": 8, "height": 8, "kind": "icon"})",
         R"({"path": "/assets/icons/img1.bin", "width": 8, "height": 8, "kind": "icon"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        // Made anew for each case, so an out folder from one case cannot hide or fake the result
        // of the next.
        Workspace ws;
        const std::string a = ws.write("a.json", std::string(R"({"images": [)") + c.first + "]}");
        const std::string b = ws.write("b.json", std::string(R"({"images": [)") + c.second + "]}");
        ::testing::internal::CaptureStderr();
        const int code = runTools({"images", "--recipe", a, "--recipe", b, "--out", ws.path("out")});
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (c.clash) {
            EXPECT_EQ(code, 1);
            // Both recipe files must be named, so that whoever reads the message knows where the
            // two entries are.
            EXPECT_NE(said.find(a), std::string::npos) << said;
            EXPECT_NE(said.find(b), std::string::npos) << said;
            // Nothing is written, not even the first recipe's pictures.
            EXPECT_FALSE(std::filesystem::exists(ws.path("out"))) << said;
        } else {
            EXPECT_EQ(code, 0) << said;
            EXPECT_TRUE(std::filesystem::is_regular_file(ws.path("out/imgs/img1/main.png")));
            EXPECT_TRUE(std::filesystem::is_regular_file(ws.path("out/icons/img1/main.png")));
        }
    }
}

TEST(ToolsCommands, RigCreatesItsOutputFolder)
{
    Workspace ws;
    // Neither folder exists yet, so the command has to create both levels.
    const std::string out = ws.path("new/deeper");
    ASSERT_EQ(runTools({"rig", "--out", out, "--name", "cat"}), 0);
    for (const char* file : {"cat.png", "cat.plist", "cat.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + file)) << file;
}
