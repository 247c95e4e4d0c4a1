/*
 * Checks the static helpers of LocalStateFile on real files below the fixture's root: path
 * joining, the checksum and the replacement of a whole file. A replacement goes through a sibling
 * ".part" file and a rename. The two failure tests break one of those steps and expect the
 * target's old bytes afterwards.
 */
#include "StateFileFixture.h"

#include <sys/stat.h>

namespace qarn::testing {
namespace {

using core::LocalStateFile;

class LocalStateFileTest : public StateFileFixture { };

TEST_F(LocalStateFileTest, PathUnderNormalisesTheRoot)
{
    // An empty root gives an empty path, not a bare "a.bin" that would land in the working
    // directory.
    EXPECT_EQ(LocalStateFile::pathUnder("", "a.bin"), "");
    EXPECT_EQ(LocalStateFile::pathUnder("C:\\data\\q", "a.bin"), "C:/data/q/a.bin");
    EXPECT_EQ(LocalStateFile::pathUnder("/d/", "a.bin"), "/d/a.bin");
}

TEST_F(LocalStateFileTest, ChecksumIsFnv1a32)
{
    // With no bytes the result is the FNV-1a offset basis, and the null pointer must not be read.
    EXPECT_EQ(LocalStateFile::fnv1a(nullptr, 0), 0x811C9DC5u);
    const uint8_t a[] = {'a'};
    EXPECT_EQ(LocalStateFile::fnv1a(a, 1), 0xE40C292Cu);
    const uint8_t foobar[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    EXPECT_EQ(LocalStateFile::fnv1a(foobar, 6), 0xBF9CF968u);
}

TEST_F(LocalStateFileTest, ReplaceWritesPrivateFileAndLeavesNoPart)
{
    const std::string path = root + "sub/dir/state.bin";
    ASSERT_TRUE(LocalStateFile::createParentDirectories(path));
    const Bytes data = {1, 2, 3};
    ASSERT_EQ(LocalStateFile::replace(path, data.data(), data.size()), LocalStateFile::ReplaceResult::Ok);
    EXPECT_EQ(readBytes(path), data);
    EXPECT_FALSE(fileExists(path + ".part"));
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits, leaving read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LocalStateFileTest, FailedRenameKeepsTheOldFile)
{
    const std::string path = root + "state.bin";
    const Bytes old = {9, 9};
    writeBytes(path, old);
    failRenames();
    const Bytes data = {1, 2, 3};
    EXPECT_EQ(LocalStateFile::replace(path, data.data(), data.size()), LocalStateFile::ReplaceResult::RenameFailed);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_FALSE(fileExists(path + ".part"));
}

TEST_F(LocalStateFileTest, UnwritablePartKeepsTheOldFile)
{
    const std::string path = root + "state.bin";
    const Bytes old = {7};
    writeBytes(path, old);
    // A directory in the way of the ".part" file makes the write itself fail.
    std::filesystem::create_directory(path + ".part");
    const Bytes data = {1};
    EXPECT_EQ(LocalStateFile::replace(path, data.data(), data.size()), LocalStateFile::ReplaceResult::WriteFailed);
    EXPECT_EQ(readBytes(path), old);
}

} // namespace
} // namespace qarn::testing
