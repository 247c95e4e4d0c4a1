/*
 * Runs BootstrapResources against a throwaway package directory, so that assets/core.dat can be
 * absent, written, damaged or deleted during a test. PackageRoot points the process-wide
 * cocos2d::FileUtils at that directory, and coreArchive supplies the bytes that the tests write to
 * the path from coreDat(). Both archive tests create the PackageRoot before the first read,
 * because the reader finds its file through the redirected search paths. The last test touches no
 * files and looks at the compiled key that seals the archives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "SecureArchiveWriter.h"
#include "assets/BootstrapResources.h"
#include "platform/CCFileUtils.h"
#include "testing/LogCapture.h"

using qarn::assets::BootstrapResources;

namespace {
struct PackageRoot {
    PackageRoot()
    {
        // mkdtemp writes the generated name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/qarn-bootstrap-XXXXXX";
        path = std::string(::mkdtemp(pattern)) + "/";
        auto* files = cocos2d::FileUtils::getInstance();
        // Both values are saved before the first change below; the destructor has nothing else to
        // restore from.
        _previousRoot = files->getDefaultResourceRootPath();
        _previousPaths = files->getOriginalSearchPaths();
        files->createDirectory(path + "assets/");
        files->setDefaultResourceRootPath(path);
        // The second argument puts assets/ at the front of the search order, ahead of paths left
        // by earlier tests.
        files->addSearchPath("assets/", true);
    }
    // Puts the package the other tests of the program read back.
    ~PackageRoot()
    {
        auto* files = cocos2d::FileUtils::getInstance();
        // The root goes back before the paths, since FileUtils resolves relative search paths
        // against the current root.
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousPaths);
        files->removeDirectory(path);
    }
    std::string coreDat() const { return path + "assets/core.dat"; }
    std::string path;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
};

std::vector<uint8_t> coreArchive()
{
    qarn::tools::SecureArchiveWriter writer;
    std::string error;
    const std::string config = "{\"serverBaseUrl\":\"http://127.0.0.1\"}";
    writer.add("network_config.json", std::vector<uint8_t>(config.begin(), config.end()), true, &error);
    // The content holds a zero byte and is not valid UTF-8, so a reader that treated it as C text
    // would cut or reject it.
    writer.add("config/vip.txt", {0xFF, 0xFE, 0x00, 0x80}, false, &error);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.write(qarn::assets::compiledResourceMasterKey(), &bytes, &error)) << error;
    return bytes;
}
} // namespace

TEST(BootstrapResources, OpensLazilyRetriesAfterAMissingArchiveAndReadsOnce)
{
    PackageRoot root;
    BootstrapResources resources; // the process-wide reader may hold another test's archive
    std::string error;
    std::string text = "kept";
    {
        // Asked for once per asset by an update check: the missing file is logged at most once, not per
        // read.
        cocos2d::testing::LogCapture log;
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_FALSE(resources.readString("network_config.json", &text, &error));
            EXPECT_EQ(error, "Secure bootstrap archive assets/core.dat is missing.");
        }
        size_t missingLines = 0;
        for (const auto& line : log.lines())
            missingLines += line.find("core.dat") != std::string::npos ? 1 : 0;
        EXPECT_LE(missingLines, 1u);
    }
    EXPECT_EQ(text, "kept");

    const auto archive = coreArchive();
    std::ofstream(root.coreDat(), std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), archive.size());
    // The same object has just failed three times, so this shows that a failed open is not
    // remembered.
    ASSERT_TRUE(resources.readString("network_config.json", &text, &error)) << error;
    EXPECT_EQ(text, "{\"serverBaseUrl\":\"http://127.0.0.1\"}");

    // Once open, the file is not read again.
    std::remove(root.coreDat().c_str());
    qarn::assets::ByteBuffer bytes;
    // Lower-casing and turning the backslash round give config/vip.txt, the name stored above.
    ASSERT_TRUE(resources.readBytes("CONFIG\\Vip.TXT", &bytes, &error)) << error;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), (std::vector<uint8_t>{0xFF, 0xFE, 0x00, 0x80}));
    ASSERT_TRUE(resources.readString("/config/vip.txt", &text, &error));
    // Without the explicit length the literal would end at its zero byte and the expected string
    // would hold two bytes, not four.
    EXPECT_EQ(text, std::string("\xFF\xFE\x00\x80", 4));

    EXPECT_FALSE(resources.readString("config/missing.txt", &text, &error));
    EXPECT_EQ(error, "Secure archive resource is missing: config/missing.txt");
    EXPECT_FALSE(resources.readBytes("config/vip.txt", nullptr, &error));
    EXPECT_EQ(error, "Bootstrap resource output is null.");
    EXPECT_FALSE(resources.readString("config/vip.txt", nullptr, &error));
    EXPECT_EQ(error, "Bootstrap string output is null.");
    // Initializing again succeeds although core.dat is deleted by now, because the archive is
    // already open.
    EXPECT_TRUE(resources.initializeSecureArchive(&error));
}

TEST(BootstrapResources, DamagedArchiveReportsTheArchiveText)
{
    PackageRoot root;
    auto archive = coreArchive();
    archive[60] ^= 1; // salt
    std::ofstream(root.coreDat(), std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), archive.size());
    std::string error;
    qarn::assets::ByteBuffer out;
    BootstrapResources resources;
    EXPECT_FALSE(resources.readBytes("network_config.json", &out, &error));
    EXPECT_EQ(error, "Secure archive index authentication failed.");
}

TEST(BootstrapResources, MasterKeyIsStableAcrossCalls)
{
    const auto a = qarn::assets::compiledResourceMasterKey();
    EXPECT_EQ(a, qarn::assets::compiledResourceMasterKey());
    EXPECT_NE(a, (std::array<uint8_t, 32>{}));
    EXPECT_TRUE(qarn::assets::compiledResourceMasterKeyConfigured());
}
