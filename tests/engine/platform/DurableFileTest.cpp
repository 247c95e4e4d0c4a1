/*
 * Checks writeFileDurably against real files in temp folders, then the little-endian helpers of
 * ByteOrder.h. The rename and fsync calls go through hooks in DurableWriteOptions, which the tests
 * replace to force an errno or to record the order of steps. An outcome is judged twice: by the
 * step and errno in the returned DurableWriteResult, and by what is on disk afterwards, where the
 * side file ".part" must be gone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/ByteOrder.h"
#include "platform/DurableFile.h"

using cocos2d::ext::DurableWriteOptions;
using cocos2d::ext::DurableWriteResult;
using cocos2d::ext::writeFileDurably;

namespace {

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<none>";
    std::stringstream text;
    // With an empty file this inserts nothing and sets failbit on text, but str() still gives "".
    text << in.rdbuf();
    return text.str();
}

// True for a folder as well as a file, since only the success of stat counts.
bool exists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

// Permission bits only. A failed stat gives 0, so a missing file cannot pass for one with mode
// 0600.
unsigned int modeOf(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

} // namespace

TEST(DurableFile, ReplacesTheFileOrLeavesTheOldOneAndNoPart)
{
    struct Row {
        const char* name;
        std::string relative; // under the temp dir
        std::string data;
        bool renameFails;
        DurableWriteResult::Step failed;
        std::string expected; // the target's content afterwards
    } rows[] = {
        {"replace", "f.bin", "new", false, DurableWriteResult::Step::None, "new"},
        {"empty content", "f.bin", "", false, DurableWriteResult::Step::None, ""},
        {"folder missing", "missing/f.bin", "new", false, DurableWriteResult::Step::Open, "<none>"},
        {"rename fails", "f.bin", "new", true, DurableWriteResult::Step::Rename, "old"},
        {"a folder for a name", "f.bin/", "new", false, DurableWriteResult::Step::Open, "<none>"},
    };
    for (const auto& row : rows) {
        TempDir dir;
        dir.write("f.bin", "old");
        const std::string path = dir.path + row.relative;
        DurableWriteOptions options;
        if (row.renameFails)
            options.rename = [](const char*, const char*) {
                // errno is set as the real rename would set it, because the result has to carry a
                // nonzero error for a failed step.
                errno = EXDEV;
                return -1;
            };
        const DurableWriteResult result = writeFileDurably(path, row.data.data(), row.data.size(), options);
        EXPECT_EQ(result.failed, row.failed) << row.name;
        EXPECT_EQ(result.ok(), row.failed == DurableWriteResult::Step::None) << row.name;
        if (!result.ok()) {
            EXPECT_NE(result.error, 0) << row.name;
        }
        EXPECT_EQ(contentOf(path), row.expected) << row.name;
        EXPECT_FALSE(exists(path + ".part")) << row.name;
        // Where the path is not f.bin itself, expected describes that other path, so the old file
        // needs its own check.
        if (row.relative != "f.bin") {
            EXPECT_EQ(contentOf(dir.path + "f.bin"), "old") << row.name;
        }
    }
}

// What the rename and the syncs see: the file synced whole before it is renamed, then its folder
// synced so the rename itself survives a power loss; a write that may be lost syncs nothing.
TEST(DurableFile, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt)
{
    for (const bool durable : {true, false}) {
        TempDir dir;
        dir.write("f.bin", "old");
        const std::string path = dir.path + "f.bin";
        std::vector<std::string> steps;
        DurableWriteOptions options;
        options.sync = durable;
        // Nothing is synced here; the hook only records. fstat tells the folder's descriptor from
        // the file's, and the size shows how much had reached the file by then: 4 for "new!", so
        // no byte was still held in a buffer.
        options.fsync = [&](int fd) {
            struct stat info { };
            ::fstat(fd, &info);
            steps.push_back(S_ISDIR(info.st_mode) ? "sync folder" : "sync file of " + std::to_string(info.st_size));
            return 0;
        };
        // Both names are read before the real rename runs, while the side file is still complete
        // and the target still holds "old". The rename must then really happen, or the content
        // check at the end would fail.
        options.rename = [&](const char* from, const char* to) {
            steps.push_back("rename holding " + contentOf(from) + ", target " + contentOf(to));
            return std::rename(from, to);
        };
        ASSERT_TRUE(writeFileDurably(path, "new!", 4, options).ok()) << durable;
        const std::vector<std::string> expected = durable
            ? std::vector<std::string>{"sync file of 4", "rename holding new!, target old", "sync folder"}
            : std::vector<std::string>{"rename holding new!, target old"};
        EXPECT_EQ(steps, expected) << durable;
        EXPECT_EQ(contentOf(path), "new!") << durable;
    }
}

// A file that cannot be synced is not renamed over the old one.
TEST(DurableFile, AFailedSyncKeepsTheOldFile)
{
    TempDir dir;
    dir.write("f.bin", "old");
    const std::string path = dir.path + "f.bin";
    DurableWriteOptions options;
    // Fails on the first sync, which is the file's own, so the rename is not reached. The failure
    // counts as part of Step::Write.
    options.fsync = [](int) {
        errno = EIO;
        return -1;
    };
    const DurableWriteResult result = writeFileDurably(path, "new", 3, options);
    EXPECT_EQ(result.failed, DurableWriteResult::Step::Write);
    EXPECT_EQ(result.error, EIO);
    EXPECT_EQ(contentOf(path), "old");
    EXPECT_FALSE(exists(path + ".part"));
}

// A mode given to open applies only when the file is created, so a side file left behind would
// keep its wider 0666. It also holds five bytes against the three written: without truncation the
// result would read "abcle".
TEST(DurableFile, ModeHoldsAlsoOverAPartLeftByACrash)
{
    TempDir dir;
    const std::string path = dir.path + "secret.bin";
    dir.write("secret.bin.part", "stale");
    ::chmod((path + ".part").c_str(), 0666);
    DurableWriteOptions options;
    options.mode = 0600;
    ASSERT_TRUE(writeFileDurably(path, "abc", 3, options).ok());
    EXPECT_EQ(contentOf(path), "abc");
    EXPECT_EQ(modeOf(path), 0600u);
}

// A create-only write (keys that must never be replaced) puts a new file in place, and refuses an
// existing one in the step that would replace it, leaving that file and no ".part".
TEST(DurableFile, NoReplaceCreatesButNeverReplaces)
{
    for (const bool existing : {false, true}) {
        TempDir dir;
        const std::string path = dir.path + "keys.json";
        if (existing)
            dir.write("keys.json", "old");
        DurableWriteOptions options;
        options.noReplace = true;
        options.mode = 0600;
        const DurableWriteResult result = writeFileDurably(path, "new", 3, options);
        // The refusal is reported as a failed rename with EEXIST, not as a failed open: the
        // target's existence is settled in the step that puts the file in place.
        EXPECT_EQ(result.failed, existing ? DurableWriteResult::Step::Rename : DurableWriteResult::Step::None)
            << existing;
        EXPECT_EQ(result.error, existing ? EEXIST : 0) << existing;
        EXPECT_EQ(contentOf(path), existing ? "old" : "new") << existing;
        EXPECT_FALSE(exists(path + ".part")) << existing;
        // The mode is checked for the new file alone, as an existing one keeps whatever mode
        // dir.write gave it.
        if (!existing) {
            EXPECT_EQ(modeOf(path), 0600u);
        }
    }
}

TEST(ByteOrder, FieldsAreLittleEndianWhateverTheHost)
{
    using namespace cocos2d::ext;
    // All bytes differ, so a swapped or skipped one shows: 0x01 + (0x02 << 8) is 0x0201. The last
    // byte has its high bit set, which takes the 64-bit value past the signed range.
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xf8};
    EXPECT_EQ(readLe16(bytes), 0x0201u);
    EXPECT_EQ(readLe32(bytes), 0x04030201u);
    EXPECT_EQ(readLe64(bytes), 0xf807060504030201ull);

    uint8_t out[8] = {};
    writeLe64(out, 0xf807060504030201ull);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(bytes, bytes + 8));
    // The low byte goes first: 0xef to out[0], 0xbe to out[1].
    writeLe16(out, 0xbeef);
    EXPECT_EQ(out[0], 0xef);
    EXPECT_EQ(out[1], 0xbe);

    std::vector<uint8_t> appended;
    // The values are chosen so that the 2 + 4 + 8 = 14 appended bytes read 1, 2, 3 and so on up to
    // 14, which makes byte i equal i + 1.
    appendLe16(appended, 0x0201);
    appendLe32(appended, 0x06050403);
    appendLe64(appended, 0x0e0d0c0b0a090807ull);
    ASSERT_EQ(appended.size(), 14u);
    for (size_t i = 0; i < appended.size(); ++i)
        EXPECT_EQ(appended[i], i + 1) << i;
}
