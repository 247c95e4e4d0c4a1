/*
 * Tests FileUtils on real files: name lookup through search paths, reading, listing, folder
 * operations and whole-file writes. The fixture points the singleton at two temp folders, one as
 * resource root and one as writable path, and destroys it after each test so that no search path
 * carries over. Failures are checked by the return value and, in several tests, by the lines a
 * LogCapture collects while it is in scope. One test outside the fixture checks the environment
 * the suite runs in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "TempDir.h"
#include "cocos2d.h"
#include "testing/LogCapture.h"

using namespace cocos2d;

namespace {

// TearDown runs before the members are destroyed, so the singleton is gone before the folders it
// points at.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fu = FileUtils::getInstance();
        fu->setDefaultResourceRootPath(root.path);
        fu->setSearchPaths({});
        fu->setWritablePath(writable.path);
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    TempDir root;
    TempDir writable;
    // Not owned: it points at the singleton, which destroyInstance ends.
    FileUtils* fu = nullptr;
};

} // namespace

// core.dat exists both in the root and in assets/, so the order of the search paths decides which
// one is read. The root is listed last without being added, and extra/ is listed although no such
// folder exists.
TEST_F(FileUtilsTest, SearchPathsAddedInFrontWinAndRootStaysLast)
{
    root.write("core.dat", "root");
    root.write("assets/core.dat", "assets");
    root.write("only-root.txt", "r");
    fu->addSearchPath("extra/");
    fu->addSearchPath("assets/", true);

    const std::vector<std::string> expected = {root.path + "assets/", root.path + "extra/", root.path};
    EXPECT_EQ(fu->getSearchPaths(), expected);
    EXPECT_EQ(fu->fullPathForFilename("core.dat"), root.path + "assets/core.dat");
    EXPECT_EQ(fu->getStringFromFile("core.dat"), "assets");
    EXPECT_EQ(fu->fullPathForFilename("only-root.txt"), root.path + "only-root.txt");

    // Capturing starts here, so the line naming missing.txt has to come from the failed lookup
    // below.
    cocos2d::testing::LogCapture logs;
    EXPECT_EQ(fu->fullPathForFilename("missing.txt"), "");
    EXPECT_TRUE(logs.contains("missing.txt"));
    EXPECT_FALSE(fu->isFileExist("missing.txt"));
    EXPECT_FALSE(fu->isFileExist("assets")); // a directory is not a file
    EXPECT_TRUE(fu->isDirectoryExist("assets"));
    EXPECT_TRUE(fu->isDirectoryExist(root.path + "assets/"));
    EXPECT_FALSE(fu->isDirectoryExist("core.dat"));
}

// A relative entry follows the root: root.path + "assets/" turns into other.path + "assets/". The
// absolute entry stays, and as it is the same folder as the new root, the list holds it once.
TEST_F(FileUtilsTest, ResourceRootChangeRebasesRelativeSearchPaths)
{
    TempDir other;
    other.write("assets/a.txt", "other");
    fu->addSearchPath("assets", true); // no trailing slash given
    fu->addSearchPath(other.path); // absolute: kept as is
    // Passed without its final slash, which the getter must give back.
    fu->setDefaultResourceRootPath(other.path.substr(0, other.path.size() - 1));
    EXPECT_EQ(fu->getDefaultResourceRootPath(), other.path);
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{other.path + "assets/", other.path}));
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), other.path + "assets/a.txt");
}

// An absolute name comes back unchanged even when no such file exists, while a missing relative
// name gives "". A nonempty full path therefore does not prove existence; isFileExist does that.
TEST_F(FileUtilsTest, AbsoluteNamesAndWritablePath)
{
    EXPECT_EQ(fu->fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_FALSE(fu->isFileExist("/no/such/file"));
    fu->setWritablePath("/tmp/some-dir");
    EXPECT_EQ(fu->getWritablePath(), "/tmp/some-dir/");
}

// Run by ctest, the client's stores (under $XDG_DATA_HOME/qarn/) are the build tree's, never the
// developer's own: what scripts/run downloaded would change what the tests see, and the tests
// would write over its settings.
TEST(TestEnvironment, KeepsTheClientsDataInTheBuildTree)
{
    const char* build = std::getenv("QARN_BINARY_DIR");
    if (!build)
        GTEST_SKIP() << "run by hand: the caller's environment";
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Has to stop the test on null, since the next check builds a std::string from the pointer.
    ASSERT_NE(dataHome, nullptr);
    // rfind with position 0 can match only at the start, so this is a prefix test. The added "/"
    // keeps a sibling such as "/b/build2" from passing for "/b/build".
    EXPECT_EQ(std::string(dataHome).rfind(std::string(build) + "/", 0), 0u) << dataHome;
}

TEST_F(FileUtilsTest, ReadsBinaryDataAndMissingFilesAreEmpty)
{
    // The length is given because the literal holds a zero byte; without it the string would end
    // after "a".
    const std::string bytes("a\0b\xff", 4);
    root.write("bin.dat", bytes);
    Data data = fu->getDataFromFile("bin.dat");
    ASSERT_EQ(data.getSize(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.getBytes()), 4), bytes);
    EXPECT_EQ(fu->getStringFromFile("bin.dat"), bytes);
    EXPECT_EQ(fu->getFileSize("bin.dat"), 4);
    // The three readers report a missing file differently: null Data, an empty string, and size
    // -1. Of the last two only the size tells a missing file from an empty one.
    EXPECT_TRUE(fu->getDataFromFile("nope.dat").isNull());
    EXPECT_EQ(fu->getStringFromFile("nope.dat"), "");
    EXPECT_EQ(fu->getFileSize("nope.dat"), -1);
    // The extension keeps its dot and is lowercased, and a dot in a folder's name does not count
    // as one.
    EXPECT_EQ(fu->getFileExtension("dir.v2/Name.PNG"), ".png");
    EXPECT_EQ(fu->getFileExtension("dir.v2/name"), "");
}

TEST_F(FileUtilsTest, ListFilesRecursivelyGivesFullPathsAndMarksDirectories)
{
    const std::string base = writable.path + "legacy";
    writable.write("legacy/a.txt", "1");
    writable.write("legacy/sub/b.txt", "2");
    writable.write("legacy/sub/deeper/c.txt", "3");
    fu->createDirectory(base + "/empty");

    // Compared as a vector, so the order is part of the contract: a folder comes before its
    // contents, and its path ends in "/".
    const std::vector<std::string> expected = {
        base + "/a.txt",     base + "/empty/",      base + "/sub/",
        base + "/sub/b.txt", base + "/sub/deeper/", base + "/sub/deeper/c.txt",
    };
    // With or without a final slash on the argument the paths must be the same, with no "//" after
    // the base.
    for (const std::string& dir : {base, base + "/"}) {
        std::vector<std::string> files;
        fu->listFilesRecursively(dir, &files);
        EXPECT_EQ(files, expected) << dir;
    }
    std::vector<std::string> none;
    fu->listFilesRecursively(base + "/missing/", &none);
    EXPECT_TRUE(none.empty());
    // The plain listing stops at the first level: sub/ is named but not entered.
    EXPECT_EQ(fu->listFiles(base), (std::vector<std::string>{base + "/a.txt", base + "/empty/", base + "/sub/"}));
}

TEST_F(FileUtilsTest, DirectoriesAreCreatedRemovedAndRenamed)
{
    // None of the three levels exists yet, so parents must be created too.
    const std::string deep = writable.path + "x/y/z/";
    EXPECT_TRUE(fu->createDirectory(deep));
    EXPECT_TRUE(fu->createDirectory(deep)); // already there
    writable.write("x/y/z/f.txt", "f");
    writable.write("x/g.txt", "g");

    // This form takes a folder and two names within it; the one with two arguments takes full
    // paths.
    EXPECT_TRUE(fu->renameFile(writable.path + "x/", "g.txt", "h.txt"));
    EXPECT_TRUE(fu->isFileExist(writable.path + "x/h.txt"));
    EXPECT_FALSE(fu->renameFile(writable.path + "x/nope", writable.path + "x/nope2"));

    cocos2d::testing::LogCapture logs;
    // Refused before anything is deleted, as the folder is still there two lines below.
    EXPECT_FALSE(fu->removeDirectory(writable.path + "x")); // the trailing "/" is required
    EXPECT_TRUE(logs.contains("must terminate with '/'"));
    EXPECT_TRUE(fu->isDirectoryExist(writable.path + "x"));
    // Removes the folder with what is in it, here h.txt and y/z/f.txt. A second call fails because
    // nothing is left.
    EXPECT_TRUE(fu->removeDirectory(writable.path + "x/"));
    EXPECT_FALSE(fu->isDirectoryExist(writable.path + "x"));
    EXPECT_FALSE(fu->removeDirectory(writable.path + "x/"));

    writable.write("lone.txt", "l");
    EXPECT_TRUE(fu->removeFile(writable.path + "lone.txt"));
    EXPECT_FALSE(fu->removeFile(writable.path + "lone.txt"));
}

// The second text is shorter than the first, 6 characters against 21, so a write over the old
// bytes without truncation would leave a tail.
TEST_F(FileUtilsTest, WritesReplaceWholeFilesAndLeaveNoSideFile)
{
    const std::string target = writable.path + "state.json";
    ASSERT_TRUE(fu->writeStringToFile("first version, longer", target));
    ASSERT_TRUE(fu->writeStringToFile("second", target));
    EXPECT_EQ(fu->getStringFromFile(target), "second");
    EXPECT_FALSE(fu->isFileExist(target + ".part"));

    Data data;
    // A zero byte and one above 127 show that the data is not handled as text.
    const unsigned char raw[] = {0, 1, 2, 250};
    data.copy(raw, 4);
    ASSERT_TRUE(fu->writeDataToFile(data, target));
    EXPECT_EQ(fu->getDataFromFile(target).getSize(), 4);

    // Empty content is a valid file.
    ASSERT_TRUE(fu->writeStringToFile("", target));
    EXPECT_TRUE(fu->isFileExist(target));
    EXPECT_EQ(fu->getFileSize(target), 0);
}

TEST_F(FileUtilsTest, FailedWriteKeepsTheOldFile)
{
    cocos2d::testing::LogCapture logs;
    // Missing parent directory.
    EXPECT_FALSE(fu->writeStringToFile("x", writable.path + "no-dir/file.txt"));
    // The target is a directory: the rename fails, and the side file is cleaned up.
    fu->createDirectory(writable.path + "occupied/");
    writable.write("occupied/keep.txt", "kept");
    // Named without a final slash, so the side file is the sibling "occupied.part" and not a file
    // inside the folder.
    EXPECT_FALSE(fu->writeStringToFile("x", writable.path + "occupied"));
    EXPECT_FALSE(fu->isFileExist(writable.path + "occupied.part"));
    EXPECT_EQ(fu->getStringFromFile(writable.path + "occupied/keep.txt"), "kept");
    EXPECT_FALSE(logs.lines().empty());
}

// Three readers make 300 lookups each while this thread adds paths. assets/ is in the list before
// they start, so a single miss means that a reader saw the list in a broken state.
TEST_F(FileUtilsTest, SafeUnderConcurrentLookupsAndSearchPathChanges)
{
    root.write("assets/shared.txt", "s");
    std::atomic<int> misses{0};
    std::vector<std::thread> readers;
    fu->addSearchPath("assets/", true);
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 300; ++i)
                if (fu->getStringFromFile("shared.txt") != "s")
                    ++misses;
        });
    // Only five names, p0/ to p4/, are used, and each is added in front on some rounds and at the
    // back on others, so repeats and moves are covered. None of the folders exists, so a lookup
    // has to pass them to reach assets/.
    for (int i = 0; i < 300; ++i)
        fu->addSearchPath("p" + std::to_string(i % 5) + "/", i % 2 == 0);
    // The readers hold references to misses and use the singleton, so they must end before the
    // count is read and TearDown runs.
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(misses.load(), 0);
}
