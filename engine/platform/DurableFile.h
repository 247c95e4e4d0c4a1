#pragma once
#include <cstddef>
#include <functional>
#include <string>

// The one crash-safe replacement of a file (an addition to the engine, shared by FileUtils, the
// client's local files and the tools): write path + ".part", sync it, rename it over the path, sync
// the folder. A reader sees the old content or the new, never a mix; the old file stays untouched
// until the rename succeeds, and any failed step removes the ".part".
namespace cocos2d::ext {

struct DurableWriteOptions {
    // The file's mode, set again on a ".part" an earlier crash left behind.
    unsigned int mode = 0644;
    // Sync the file and the folder. Off only for files that may be lost, never for state.
    bool sync = true;
    // Refuse to replace an existing file: the rename step fails with EEXIST. The check is the rename
    // itself, so of two writers racing for the name one wins and the other leaves it alone.
    bool noReplace = false;
    // The rename step, for tests that make it fail; empty means rename(2), or its create-only form.
    std::function<int(const char* from, const char* to)> rename;
    // The sync steps (the file's, then its folder's), for tests that watch them; empty means fsync(2).
    std::function<int(int fd)> fsync;
};

struct DurableWriteResult {
    enum class Step { None, Open, Write, Rename };
    Step failed = Step::None;
    int error = 0; // errno of the failed step
    std::string partPath;

    bool ok() const { return failed == Step::None; }
};

DurableWriteResult writeFileDurably(const std::string& path, const void* data, size_t size,
                                    const DurableWriteOptions& options = {});

} // namespace cocos2d::ext
