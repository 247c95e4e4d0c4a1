/*
 * Finds, reads, writes and lists files for the engine. A relative name is tried against the search
 * directories in order and the first match wins, while an absolute name bypasses them. The paths
 * are kept as the caller gave them and expanded again whenever they or the resource root change.
 * The instance's _mutex guards these settings, and lookups work on a copy so that the lock is not
 * held while the disk is queried. File reads go through fullPathForFilename() and readWholeFile(),
 * writes through writeDurably().
 */
#include "platform/CCFileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/CCConsole.h"
#include "platform/CCPlistParser.h"
#include "platform/DurableFile.h"

namespace cocos2d {

namespace {

// Guards only the instance pointer; the path settings have their own mutex inside the object.
std::mutex s_fileUtilsMutex;
FileUtils* s_fileUtils = nullptr;

// An empty path stays empty; adding a slash would turn "nothing" into the file system root.
std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool statPath(const std::string& path, struct stat* st) { return !path.empty() && ::stat(path.c_str(), st) == 0; }

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return statPath(path, &st) && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
}

std::string executableDirectory()
{
    char buffer[PATH_MAX];
    // readlink() does not terminate the buffer, so the string is built from the returned length.
    // /opt/game/bin/app gives /opt/game/bin/.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return "./";
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// Only absolute values count: an unset, empty or relative variable falls through to the next
// choice. With HOME=/home/me and no XDG_DATA_HOME the result lies under /home/me/.local/share/.
std::string defaultWritablePath()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return withTrailingSlash(xdg) + "qarn/";
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return withTrailingSlash(home) + ".local/share/qarn/";
    return "/tmp/qarn/";
}

// On false, *out may be untouched or hold part of the file, so callers must go by the return
// value.
bool readWholeFile(const std::string& path, std::vector<unsigned char>* out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // The check is made on the open descriptor, so it concerns the very file being read. It is
    // needed because a directory can also be opened read-only.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out->clear();
    // The size is just a hint for the allocation; the loop reads until end of file, so a file that
    // changes length meanwhile is still read to its end.
    out->reserve(static_cast<size_t>(st.st_size));
    unsigned char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0) {
            // A signal arrived before any data was read, so the same read is tried again.
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out->insert(out->end(), chunk, chunk + n);
    }
    ::close(fd);
    return true;
}

// A reader never sees a half-written file.
bool writeDurably(const unsigned char* bytes, size_t size, const std::string& fullPath)
{
    const ext::DurableWriteResult result = ext::writeFileDurably(fullPath, bytes, size);
    // A failed rename is logged against the final path, other failures against the part file, if
    // there is one to name.
    switch (result.failed) {
    case ext::DurableWriteResult::Step::None: return true;
    case ext::DurableWriteResult::Step::Rename:
        log("FileUtils: cannot replace %s: %s", fullPath.c_str(), std::strerror(result.error));
        return false;
    default:
        if (!result.partPath.empty())
            log("FileUtils: cannot write %s: %s", result.partPath.c_str(), std::strerror(result.error));
        return false;
    }
}

// remove() deletes files as well as empty directories. A non-zero result stops the nftw() walk and
// becomes its return value.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// dir must end in '/', because names are appended directly. A directory that cannot be opened adds
// nothing.
void listInto(const std::string& dir, bool recursive, std::vector<std::string>* files)
{
    DIR* handle = ::opendir(dir.c_str());
    if (!handle)
        return;
    // Entries are gathered and the handle closed before descending, so deep trees do not hold one
    // open handle per level.
    std::vector<std::pair<std::string, bool>> entries;
    while (struct dirent* entry = ::readdir(handle)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const std::string path = dir + name;
        bool directory = false;
        if (entry->d_type == DT_DIR) {
            directory = true;
        } else if (entry->d_type == DT_UNKNOWN) {
            // Some file systems do not report the type. lstat() keeps a link to a directory
            // counted as a file, so the recursion does not follow links or loop through them.
            struct stat st;
            directory = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.emplace_back(name, directory);
    }
    ::closedir(handle);
    // Sorted so that callers and tests see a stable order.
    std::sort(entries.begin(), entries.end());
    // A directory precedes its contents and ends in '/': for "a/" holding directory b (with c.txt)
    // and file d.txt, the recursive result is a/b/, a/b/c.txt, a/d.txt. Without recursion
    // a/b/c.txt is left out.
    for (const auto& [name, directory] : entries) {
        if (directory) {
            const std::string sub = dir + name + "/";
            files->push_back(sub);
            if (recursive)
                listInto(sub, true, files);
        } else {
            files->push_back(dir + name);
        }
    }
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    std::lock_guard<std::mutex> lock(s_fileUtilsMutex);
    if (!s_fileUtils)
        s_fileUtils = new FileUtils();
    return s_fileUtils;
}

// Pointers obtained earlier are invalid after this; the next getInstance() builds a new object
// with default paths.
void FileUtils::destroyInstance()
{
    std::lock_guard<std::mutex> lock(s_fileUtilsMutex);
    delete s_fileUtils;
    s_fileUtils = nullptr;
}

FileUtils::FileUtils()
    : _defaultResRootPath(executableDirectory() + "Resources/")
{
    // No lock is needed here, as no other thread can reach the object yet.
    rebuildSearchPathsLocked();
}

FileUtils::~FileUtils() = default;

// Relative search paths move along with the new root, since they are expanded again from their
// original form.
void FileUtils::setDefaultResourceRootPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _defaultResRootPath = withTrailingSlash(path);
    rebuildSearchPathsLocked();
}

std::string FileUtils::getDefaultResourceRootPath() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _defaultResRootPath;
}

// The caller holds _mutex, which is not recursive, so this must not call the locking getters. With
// root /g/Resources/ and originals "hd" and "/mnt/x" the result is /g/Resources/hd/, /mnt/x/,
// /g/Resources/.
void FileUtils::rebuildSearchPathsLocked()
{
    _searchPathArray.clear();
    bool hasRoot = false;
    for (const auto& original : _originalSearchPaths) {
        std::string full =
            withTrailingSlash(original.empty() || original[0] != '/' ? _defaultResRootPath + original : original);
        // An empty original expands to the root itself. Listing it that way fixes the root's place
        // in the order, and it is not appended a second time.
        if (full == _defaultResRootPath)
            hasRoot = true;
        _searchPathArray.push_back(full);
    }
    if (!hasRoot && !_defaultResRootPath.empty())
        _searchPathArray.push_back(_defaultResRootPath);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _originalSearchPaths = searchPaths;
    rebuildSearchPathsLocked();
}

// With front set, the path is searched before those already present; otherwise it comes after
// them, but still ahead of a root that was not listed explicitly.
void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (front)
        _originalSearchPaths.insert(_originalSearchPaths.begin(), path);
    else
        _originalSearchPaths.push_back(path);
    rebuildSearchPathsLocked();
}

std::vector<std::string> FileUtils::getSearchPaths() const { return searchPathsSnapshot(); }

std::vector<std::string> FileUtils::getOriginalSearchPaths() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _originalSearchPaths;
}

std::vector<std::string> FileUtils::searchPathsSnapshot() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPathArray;
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

// Returns an empty string, with a log line, when no search directory holds a regular file of that
// name.
std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty())
        return {};
    // Returned without checking that it exists, so callers such as getFileSize() test the file
    // themselves.
    if (isAbsolutePath(filename))
        return filename;
    for (const auto& searchPath : searchPathsSnapshot()) {
        const std::string candidate = searchPath + filename;
        if (isRegularFile(candidate))
            return candidate;
    }
    log("fullPathForFilename: No file found at %s. Possible missing file.", filename.c_str());
    return {};
}

// The default is not stored: it is worked out and its directory ensured on each call until
// setWritablePath() supplies a path. The path is returned even if the directory could not be
// created.
std::string FileUtils::getWritablePath() const
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (!_writablePath.empty())
        return _writablePath;
    const std::string path = defaultWritablePath();
    // Released first so that other threads are not held up by the directory creation.
    lock.unlock();
    createDirectory(path);
    return path;
}

// An empty path brings the default back. The directory is not created here.
void FileUtils::setWritablePath(const std::string& writablePath)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _writablePath = withTrailingSlash(writablePath);
}

// Directories do not count, and unlike fullPathForFilename() a miss is not logged, which suits
// probing for optional files.
bool FileUtils::isFileExist(const std::string& filename) const
{
    if (isAbsolutePath(filename))
        return isRegularFile(filename);
    if (filename.empty())
        return false;
    for (const auto& searchPath : searchPathsSnapshot())
        if (isRegularFile(searchPath + filename))
            return true;
    return false;
}

// Empty means not found; otherwise the result ends in '/', as listInto() requires.
std::string FileUtils::resolveDirectory(const std::string& dirPath) const
{
    if (dirPath.empty())
        return {};
    if (isAbsolutePath(dirPath))
        return isDirectory(dirPath) ? withTrailingSlash(dirPath) : std::string();
    for (const auto& searchPath : searchPathsSnapshot()) {
        const std::string candidate = searchPath + dirPath;
        if (isDirectory(candidate))
            return withTrailingSlash(candidate);
    }
    return {};
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const { return !resolveDirectory(dirPath).empty(); }

// -1 stands for a missing file or one that is not regular, which keeps it apart from an empty
// file's 0.
long FileUtils::getFileSize(const std::string& filepath) const
{
    const std::string full = fullPathForFilename(filepath);
    struct stat st;
    if (!statPath(full, &st) || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long>(st.st_size);
}

std::string FileUtils::getFileExtension(const std::string& filePath) const
{
    const size_t slash = filePath.rfind('/');
    const size_t dot = filePath.rfind('.');
    // A dot before the last slash belongs to a directory: "v1.2/readme" has no extension, while
    // "v1.2/pic.PNG" gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = filePath.substr(dot);
    // Taking unsigned char matters, as tolower() is undefined for the negative values a plain char
    // can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// A missing, unreadable or empty file gives the same empty Data; use getFileSize() to tell them
// apart.
Data FileUtils::getDataFromFile(const std::string& filename) const
{
    Data data;
    const std::string full = fullPathForFilename(filename);
    std::vector<unsigned char> bytes;
    if (!full.empty() && readWholeFile(full, &bytes) && !bytes.empty())
        data.copy(bytes.data(), static_cast<ssize_t>(bytes.size()));
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    const std::string full = fullPathForFilename(filename);
    std::vector<unsigned char> bytes;
    if (full.empty() || !readWholeFile(full, &bytes))
        return {};
    // Built from the byte range, so zero bytes inside the file are kept.
    return std::string(bytes.begin(), bytes.end());
}

// The path is used as given; search directories and the writable path are not consulted.
bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath) const
{
    return writeDurably(reinterpret_cast<const unsigned char*>(dataStr.data()), dataStr.size(), fullPath);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const
{
    return writeDurably(data.getBytes(), static_cast<size_t>(data.getSize()), fullPath);
}

namespace {
// A property list's root, or a null value (logged) when the text is not one.
Value parsePropertyList(const char* text, size_t size, const std::string& source)
{
    Value root;
    std::string error;
    if (!PlistParser::parse(text, size, &root, &error)) {
        log("FileUtils: bad property list %s: %s", source.c_str(), error.c_str());
        // A fresh value, so that nothing the parser may have left in root reaches the caller.
        return Value();
    }
    return root;
}
} // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const
{
    const std::string text = getStringFromFile(filename);
    // Leaves before parsing, so a missing or empty file is not also reported as a bad property
    // list.
    if (text.empty())
        return {};
    Value root = parsePropertyList(text.data(), text.size(), filename);
    // A valid list whose root is an array gives an empty map here; getValueVectorFromFile() is the
    // counterpart for those.
    return root.getType() == Value::Type::MAP ? root.asValueMap() : ValueMap();
}

ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize) const
{
    if (!filedata || filesize <= 0)
        return {};
    Value root = parsePropertyList(filedata, static_cast<size_t>(filesize), "data");
    return root.getType() == Value::Type::MAP ? root.asValueMap() : ValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const
{
    const std::string text = getStringFromFile(filename);
    if (text.empty())
        return {};
    Value root = parsePropertyList(text.data(), text.size(), filename);
    return root.getType() == Value::Type::VECTOR ? root.asValueVector() : ValueVector();
}

// Creates missing parents too. "/a/b/c/" loses its last slash, then /a, /a/b and /a/b/c are tried
// in turn.
bool FileUtils::createDirectory(const std::string& dirPath) const
{
    if (dirPath.empty())
        return false;
    if (isDirectory(dirPath))
        return true;
    std::string path = dirPath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Starting at 1 skips a leading slash, which would otherwise yield an empty first prefix.
    size_t pos = 1;
    while (pos <= path.size()) {
        const size_t next = path.find('/', pos);
        const std::string prefix = path.substr(0, next);
        if (!prefix.empty() && !isDirectory(prefix)) {
            // EEXIST is tolerated because another thread or process may have created the directory
            // since the check. If a plain file has the name instead, the final isDirectory()
            // returns false. The mode is narrowed by the process's umask.
            if (::mkdir(prefix.c_str(), S_IRWXU | S_IRWXG | S_IRWXO) != 0 && errno != EEXIST) {
                log("FileUtils: cannot create directory %s: %s", prefix.c_str(), std::strerror(errno));
                return false;
            }
        }
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    return isDirectory(path);
}

bool FileUtils::removeDirectory(const std::string& dirPath) const
{
    if (dirPath.empty() || dirPath.back() != '/') {
        log("Fail to remove directory, path must terminate with '/': %s", dirPath.c_str());
        return false;
    }
    if (!isDirectory(dirPath))
        return false;
    // FTW_DEPTH visits contents before their directory, which must be empty to be removed;
    // FTW_PHYS removes links found in the tree rather than following them. On false, part of the
    // tree may already be gone.
    return ::nftw(dirPath.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

// Does not remove directories; for a symbolic link the link goes and its target stays.
bool FileUtils::removeFile(const std::string& filepath) const
{
    return !filepath.empty() && ::unlink(filepath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name) const
{
    const std::string dir = withTrailingSlash(path);
    return renameFile(dir + oldname, dir + name);
}

bool FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath) const
{
    if (oldfullpath.empty() || newfullpath.empty())
        return false;
    // An existing file at the new path is replaced. Renaming across file systems fails, as
    // rename() does not copy.
    if (::rename(oldfullpath.c_str(), newfullpath.c_str()) != 0) {
        log("FileUtils: cannot rename %s to %s: %s", oldfullpath.c_str(), newfullpath.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Lists the first matching directory only; same-named directories under later search paths are not
// merged in.
std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const
{
    std::vector<std::string> files;
    const std::string dir = resolveDirectory(dirPath);
    if (!dir.empty())
        listInto(dir, false, &files);
    return files;
}

// Appends to *files, leaving entries already there in place.
void FileUtils::listFilesRecursively(const std::string& dirPath, std::vector<std::string>* files) const
{
    if (!files)
        return;
    const std::string dir = resolveDirectory(dirPath);
    if (!dir.empty())
        listInto(dir, true, files);
}

} // namespace cocos2d
