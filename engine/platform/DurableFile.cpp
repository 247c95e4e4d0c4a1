/*
 * Replaces a file by writing a ".part" neighbor in full, optionally syncing it, and renaming it
 * into place, so readers of the target name see the old content or the new, not a half-written
 * mix. A failed write or rename removes the ".part" file and reports the step with its errno. The
 * sync and rename calls can be swapped through the options.
 */
#include "platform/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace cocos2d::ext {

namespace {

// write() may take fewer bytes than asked: if 4096 of 10000 go through, the loop continues with
// the other 5904. A signal before any byte is written just repeats the call.
bool writeAll(int fd, const uint8_t* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // No progress and no errno; treating it as EIO keeps the loop from spinning forever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo a rename that happened.
void syncFolderOf(const std::string& path, const std::function<int(int)>& sync)
{
    const size_t slash = path.rfind('/');
    // "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives the current folder.
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    sync(fd);
    ::close(fd);
}

// rename(2) that never replaces the target: renameat2's flag where the file system has it, else a
// hard link, which fails on an existing name just the same, and the ".part" unlinked.
int renameNoReplace(const char* from, const char* to)
{
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Only "flag or call not supported" falls through to the hard link. Other errors, such as
    // EEXIST for a taken name, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    if (::link(from, to) != 0)
        return -1;
    ::unlink(from);
    return 0;
}

// Takes the error as a value because the unlink below may overwrite errno.
DurableWriteResult failure(DurableWriteResult result, DurableWriteResult::Step step, int error)
{
    ::unlink(result.partPath.c_str());
    result.failed = step;
    result.error = error;
    return result;
}

} // namespace

DurableWriteResult writeFileDurably(const std::string& path, const void* data, size_t size,
                                    const DurableWriteOptions& options)
{
    DurableWriteResult result;
    if (path.empty() || path.back() == '/') {
        result.failed = DurableWriteResult::Step::Open;
        result.error = EINVAL;
        return result;
    }
    result.partPath = path + ".part";
    const auto mode = static_cast<mode_t>(options.mode);
    const std::function<int(int)> sync = options.fsync ? options.fsync : [](int fd) { return ::fsync(fd); };
    const int fd = ::open(result.partPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        result.failed = DurableWriteResult::Step::Open;
        result.error = errno;
        return result;
    }
    // fchmod is needed because the umask trims the mode given to open, and a leftover ".part"
    // keeps its old one. The && chain stops at the first failure, so errno still belongs to it.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, static_cast<const uint8_t*>(data), size) &&
        (!options.sync || sync(fd) == 0);
    int error = ok ? 0 : errno;
    // close can report a late write error. It counts only if nothing failed earlier, so the first
    // cause is the one returned.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        return failure(std::move(result), DurableWriteResult::Step::Write, error);
    const char* from = result.partPath.c_str();
    // A supplied rename function takes precedence, even over noReplace.
    const int renamed = options.rename ? options.rename(from, path.c_str())
        : options.noReplace            ? renameNoReplace(from, path.c_str())
                                       : std::rename(from, path.c_str());
    if (renamed != 0)
        return failure(std::move(result), DurableWriteResult::Step::Rename, errno);
    if (options.sync)
        syncFolderOf(path, sync);
    return result;
}

} // namespace cocos2d::ext
