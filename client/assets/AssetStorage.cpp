/*
 * Keeps content packages on disk under one data root and turns a stored package back into a
 * materialized asset. initialize comes first: it sets the root that the paths are built from,
 * moves the legacy root over and makes the folders. Packages enter through storePackage, are
 * tested by isPackageCurrent, read by materialize and removed by prunePackages; all four get the
 * file's name from packagePath, so they agree on where an item lives. A hash proven once is
 * remembered in memory under the mutex, which spares later calls the digest work until the process
 * ends.
 */
#include "assets/AssetStorage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "assets/AssetBin.h"
#include "assets/BootstrapResources.h"
#include "assets/LargeBuffer.h"
#include "assets/LocalPrivateFile.h"
#include "assets/SecureArchive.h"
#include "assets/Sha256.h"
#include "platform/CCFileUtils.h"
#include "platform/DurableFile.h"

namespace qarn::assets {

namespace {

// Upper bound checked before stat, open and mkdir; a longer path is treated like one that does not
// exist or cannot be read.
constexpr size_t kMaxPathBytes = 32760;

// Always returns false, so that a failing caller can set its message and leave in one statement. A
// null `error` just drops the text.
bool storageFailed(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Paths are compared as text below (prefix tests, a trailing '/', the keep set of prunePackages),
// so both kinds of separator must first become one.
std::string forwardSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// `exists` is false for any failed stat, not just for a missing file, and `size` stays 0 for a
// directory.
struct FileInfo {
    bool exists = false;
    bool directory = false;
    uint64_t size = 0;
};

FileInfo fileInfo(const std::string& path)
{
    FileInfo info;
    if (path.empty() || path.size() > kMaxPathBytes)
        return info;
    // stat follows symbolic links, so a link is described by its target and a dangling link counts
    // as not existing.
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return info;
    info.exists = true;
    info.directory = S_ISDIR(st.st_mode);
    if (!info.directory)
        info.size = static_cast<uint64_t>(st.st_size);
    return info;
}

bool isFile(const std::string& path)
{
    const FileInfo info = fileInfo(path);
    return info.exists && !info.directory;
}

// Reads all of `size` bytes from `fd` into `dst`; false on an error or an early end of file.
bool readFully(int fd, uint8_t* dst, size_t size)
{
    // read may deliver less than asked: for 10 bytes it can return 4 and then 6, so `got` moves
    // the target forward until all have arrived. A `size` of 0 succeeds without reading.
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, dst + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the file ended before `size` bytes came, for instance because it shrank after
        // its size was taken; that is as much a failure as a read error.
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// The file's bytes, read in cache-sized steps into a buffer that is never zero-filled ahead of the
// read; with `hash`, each step is hashed while it is still in cache.
bool readWhole(const std::string& path, ByteBuffer* out, Sha256Stream* hash = nullptr)
{
    // Emptied before the first check, so that no failure leaves bytes of an earlier read in a
    // reused buffer.
    out->clear();
    if (path.empty() || path.size() > kMaxPathBytes)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    // Asking the descriptor rather than the path describes the very file that was opened. The type
    // test is needed because a directory can also be opened read-only.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok)
        ok = fillInSteps(*out, static_cast<size_t>(st.st_size), [&](uint8_t* dst, size_t, size_t n) {
            if (!readFully(fd, dst, n))
                return false;
            if (hash)
                hash->update(dst, n);
            return true;
        });
    ::close(fd);
    // A read that stopped halfway has already filled part of the buffer; callers get the whole
    // file or nothing.
    if (!ok)
        out->clear();
    return ok;
}

// The SHA-256 of the file, read through one small buffer; false when it cannot be read whole or its
// size is not `expectedSize` (0: any).
bool hashWhole(const std::string& path, uint64_t expectedSize, std::string* hex)
{
    if (path.empty() || path.size() > kMaxPathBytes)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    // A wrong size settles the matter before any content is read, which is much cheaper than a
    // digest.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        (expectedSize == 0 || static_cast<uint64_t>(st.st_size) == expectedSize);
    if (ok) {
        std::vector<uint8_t> buffer(256 * 1024);
        Sha256Stream stream;
        // A file of 600 KiB is taken in steps of 256, 256 and 88 KiB. An empty file skips the loop
        // and yields the digest of no bytes.
        for (uint64_t left = static_cast<uint64_t>(st.st_size); ok && left > 0;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
            ok = readFully(fd, buffer.data(), n);
            stream.update(buffer.data(), n);
            left -= n;
        }
        // `hex` is written only after the last byte was read; on failure the caller's string keeps
        // its old value.
        if (ok)
            *hex = stream.hexDigest();
    }
    ::close(fd);
    return ok;
}

// Reads and drops `left` more bytes of `fd` through one small buffer, hashing them with `hash`.
bool drainRest(int fd, uint64_t left, Sha256Stream* hash)
{
    // Used by readScrambledPackage for the bytes its parse did not ask for; they matter only to
    // the digest and to whether the file is readable to its end.
    std::vector<uint8_t> buffer(256 * 1024);
    while (left > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
        if (!readFully(fd, buffer.data(), n))
            return false;
        if (hash)
            hash->update(buffer.data(), n);
        left -= n;
    }
    return true;
}

// A scrambled package read, hashed (with `hash`) and parsed in one pass: each file's bytes are read
// straight into that file's buffer, hashed and unscrambled there while they are in cache. Whatever
// the parse leaves unread is still read and hashed, so the outcome is the one of reading the file
// whole first. `readOk` false: the file could not be read; otherwise `parsed` tells the parse's fate.
struct StreamedPackage {
    // Kept apart from `parsed` because materialize acts differently on them: an unreadable file is
    // reported at once, while a parse error is reported only after the digest has matched.
    bool readOk = false;
    bool parsed = false;
    std::string parseError;
    AssetBinBundle bundle;
};

StreamedPackage readScrambledPackage(const std::string& path, Sha256Stream* hash)
{
    StreamedPackage result;
    if (path.empty() || path.size() > kMaxPathBytes)
        return result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return result;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return result;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // Bytes taken from the file so far. Reads are strictly sequential, so this is also the file
    // position from which drainRest has to go on.
    uint64_t consumed = 0;
    bool readOk = true;
    // The one way bytes reach the parse: it reads, hashes and counts them together. Reading around
    // it would leave a gap in the digest or make the final drain too long. A failure is also noted
    // in `readOk`, since the parse sees just a false.
    const auto readSome = [&](uint8_t* dst, size_t n) {
        if (!readFully(fd, dst, n))
            return readOk = false;
        if (hash)
            hash->update(dst, n);
        consumed += n;
        return true;
    };
    // A file shorter than the prefix gives a correspondingly shorter buffer, so the read does not
    // ask for bytes that are not there.
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(size, AssetBin::kPrefixSize)));
    uint64_t headerLength = 0;
    if (readSome(head.data(), head.size()) &&
        AssetBin::headerLength(head.data(), size, &headerLength, &result.parseError)) {
        // Prefix and header must lie in one contiguous block for parseFrom. The resize keeps the
        // prefix but may move the buffer, hence the fresh data() below.
        head.resize(AssetBin::kPrefixSize + static_cast<size_t>(headerLength));
        if (readSome(head.data() + AssetBin::kPrefixSize, static_cast<size_t>(headerLength))) {
            const auto take = [&](size_t length, std::vector<uint8_t>& plain) {
                return fillInSteps(plain, length, [&](uint8_t* dst, size_t, size_t n) {
                    if (!readSome(dst, n))
                        return false;
                    // Must come after readSome: the manifest's digest covers the bytes as stored,
                    // so hashing them once unscrambled would make each intact package fail its
                    // check.
                    AssetBin::unscrambleInPlace(dst, n);
                    return true;
                });
            };
            bool takeFailed = false;
            result.parsed =
                AssetBin::parseFrom(head.data(), size, take, &result.bundle, &result.parseError, &takeFailed);
        }
    }
    // If the parse gives up after 300 bytes of a 1000-byte file, the other 700 are read here, so
    // the digest still covers the whole file. After a read error there is nothing worth
    // completing.
    if (readOk && consumed < size)
        readOk = drainRest(fd, size - consumed, hash);
    ::close(fd);
    result.readOk = readOk;
    return result;
}

bool deleteFile(const std::string& path) { return !path.empty() && std::remove(path.c_str()) == 0; }

// Ensures the directory and its parents; mode 0700 for what it creates.
bool makeDirectories(std::string path)
{
    if (path.empty() || path.size() > kMaxPathBytes)
        return false;
    // Drops trailing separators, so that the search for the last slash below finds the parent; "/"
    // itself is kept.
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    // An existing path ends the recursion: a directory is success, and a file of that name is a
    // failure because nothing can be created below it.
    const FileInfo info = fileInfo(path);
    if (info.exists)
        return info.directory;
    // Parents come first: with only "/w" present, "/w/q/packages/" makes "/w/q" and then
    // "/w/q/packages". A slash at position 0 means the parent is "/", which needs no making.
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash)))
        return false;
    // Another thread may create the same directory between the stat above and this call, so EEXIST
    // counts as success.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Regular files below `dir`, depth first. A missing directory is empty; one that exists but cannot
// be opened is a failure, and so is a cancel.
bool listFilesNative(std::string dir, const AssetStorage::CancelCheck& shouldCancel, std::vector<std::string>* out)
{
    // The entries must be spelled exactly as packagePath spells them, with single forward slashes.
    // prunePackages compares the two as text, and a doubled slash would make a current package
    // look stale and get it deleted.
    dir = forwardSlashes(dir);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    DIR* handle = ::opendir(dir.c_str());
    if (!handle)
        return !fileInfo(dir).exists;
    bool ok = true;
    while (struct dirent* entry = ::readdir(handle)) {
        // Leaves the loop rather than the function, so that the directory handle is still closed.
        // `out` then holds a partial list, which the false result tells the caller not to use.
        if (shouldCancel && shouldCancel()) {
            ok = false;
            break;
        }
        const char* name = entry->d_name;
        // Following these two entries would recurse into the same directory or its parent without
        // end.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const std::string path = dir + "/" + name;
        const FileInfo info = fileInfo(path);
        if (!info.exists)
            continue; // vanished meanwhile
        if (info.directory) {
            if (!listFilesNative(path, shouldCancel, out)) {
                ok = false;
                break;
            }
        } else {
            out->push_back(path);
        }
    }
    ::closedir(handle);
    return ok;
}

} // namespace

// Sets `_root`, which the other methods read without the lock, so it has to finish before workers
// use the store. It returns false if the migration, a folder or the removal of "runtime/" fails.
bool AssetStorage::initialize(std::string* error)
{
    std::string writable = forwardSlashes(cocos2d::FileUtils::getInstance()->getWritablePath());
    if (!writable.empty() && writable.back() != '/')
        writable += '/';
    // Ends in '/', as kDataRootName does; the code that builds paths relies on this and appends
    // names directly.
    _root = writable + kDataRootName;
    const std::string legacyRoot = writable + kLegacyRootName;

    // Runs before the folders are made, and returns at once when no legacy directory exists.
    if (!migrateLegacyRoot(legacyRoot, error))
        return false;
    if (!ensureDirectory(_root, error) || !ensureDirectory(_root + "packages/", error) ||
        !ensureDirectory(_root + "state/", error))
        return false;
    const std::string runtime = _root + "runtime/";
    auto* files = cocos2d::FileUtils::getInstance();
    if (files->isDirectoryExist(runtime) && !files->removeDirectory(runtime))
        return storageFailed(error, "Cannot remove the legacy decrypted asset directory: " + runtime);
    return true;
}

// Moves the files one at a time, deleting each source after its copy is written. An interrupted
// run can therefore be repeated: the next one finds only what was not moved yet.
bool AssetStorage::migrateLegacyRoot(const std::string& legacyRoot, std::string* error)
{
    auto* files = cocos2d::FileUtils::getInstance();
    if (legacyRoot == _root || !files->isDirectoryExist(legacyRoot))
        return true;
    // Removed before the listing, so that the decrypted files in it are not carried over into the
    // new root.
    const std::string legacyRuntime = legacyRoot + "runtime/";
    if (files->isDirectoryExist(legacyRuntime) && !files->removeDirectory(legacyRuntime))
        return storageFailed(error, "Cannot remove the legacy decrypted asset directory: " + legacyRuntime);
    if (!ensureDirectory(_root, error))
        return false;

    std::vector<std::string> listed;
    files->listFilesRecursively(legacyRoot, &listed);
    for (const std::string& entry : listed) {
        const std::string path = forwardSlashes(entry);
        // The relative part is cut off by length alone, which is right only if the entry really
        // begins with the legacy root.
        if (!startsWith(path, legacyRoot))
            return storageFailed(error, "Unsafe legacy asset migration path: " + path);
        const std::string rest = path.substr(legacyRoot.size());
        // Refuses ".." anywhere in the relative path, so that the target stays below the data
        // root. This is a plain text search, so a name such as "a..b" stops the migration too.
        if (rest.empty() || rest.find("..") != std::string::npos)
            return storageFailed(error, "Unsafe legacy asset migration entry: " + rest);
        const std::string target = _root + rest;
        // A trailing slash marks a directory entry; it is recreated even when it holds no files.
        if (path.back() == '/') {
            if (!ensureDirectory(target, error))
                return false;
            continue;
        }
        const size_t slash = target.rfind('/');
        if (!ensureDirectory(target.substr(0, slash), error))
            return false;
        ByteBuffer bytes;
        // An empty file is refused like an unreadable one and ends the migration, leaving that
        // file in the legacy root.
        if (!readWhole(path, &bytes) || bytes.empty())
            return storageFailed(error, "Cannot migrate cached asset: " + path);
        if (!writeAtomically(target, bytes.data(), bytes.size(), error, false))
            return false;
        // Moved, not copied: a migration that stops later must not bring this older copy back over
        // whatever the client writes to the data root before the next attempt.
        if (!deleteFile(path))
            return storageFailed(error, "Asset cache was copied but the legacy directory could not be removed: " + legacyRoot);
    }
    // By now the listed files have been moved, so this clears away the directory tree that is
    // left.
    if (!files->removeDirectory(legacyRoot))
        return storageFailed(error, "Asset cache was copied but the legacy directory could not be removed: " + legacyRoot);
    return true;
}

bool AssetStorage::ensureDirectory(const std::string& path, std::string* error)
{
    if (!makeDirectories(path))
        return storageFailed(error, "Cannot create asset data directory: " + path);
    return true;
}

// `durable` asks for the data to be synced. storeManifest does so; storePackage does not, since a
// hashed package is checked against its digest again in the next run.
bool AssetStorage::writeAtomically(const std::string& path, const uint8_t* data, size_t size, std::string* error,
                                   bool durable)
{
    cocos2d::ext::DurableWriteOptions options;
    options.sync = durable;
    const cocos2d::ext::DurableWriteResult result = cocos2d::ext::writeFileDurably(path, data, size, options);
    if (result.ok())
        return true;
    // Separates a temporary file that could not be opened from a failure in any later step; each
    // has its own message.
    if (result.failed == cocos2d::ext::DurableWriteResult::Step::Open)
        return storageFailed(error, "Cannot write temporary asset file: " + path + ".part");
    return storageFailed(error, "Cannot finalize cached asset file: " + path);
}

// With a hash, the place depends on content alone: "ab12" lives in "packages/objects/ab/", so
// releases that share a package share its file. Without one, version and type keep the items of
// different releases apart.
std::string AssetStorage::packageDirectory(const AssetManifest& manifest, const AssetManifestItem& item) const
{
    if (!item.hash.empty()) {
        const std::string prefix = item.hash.size() < 2 ? item.hash : item.hash.substr(0, 2);
        return _root + "packages/objects/" + prefix + "/";
    }
    return _root + "packages/legacy/" + manifest.version + "/" + item.type + "/";
}

// Gives "packages/objects/ab/ab12.bin" for the hash "ab12", or
// "packages/legacy/<version>/<type>/<id>.bin" for an item without a hash. The hash keeps the
// letter case of the manifest here, unlike in the verified set.
std::string AssetStorage::packagePath(const AssetManifest& manifest, const AssetManifestItem& item) const
{
    return packageDirectory(manifest, item) + (item.hash.empty() ? item.id : item.hash) + ".bin";
}

bool AssetStorage::isVerified(const std::string& hash) const
{
    const std::string lower = lowerAsciiText(hash);
    std::lock_guard<std::mutex> lock(_mutex);
    return _verifiedHashes.count(lower) != 0;
}

// The caller must pass lower case: isVerified lowers its argument before the lookup, so an entry
// with capitals would not be found.
void AssetStorage::markVerified(const std::string& lowerHash)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _verifiedHashes.insert(lowerHash);
}

// Goes from cheap to costly: a stat, the size, the remembered hash, and last a digest of the whole
// file. It deletes nothing; a false result only says the package has to be stored again.
bool AssetStorage::isPackageCurrent(const AssetManifest& manifest, const AssetManifestItem& item)
{
    const std::string path = packagePath(manifest, item);
    const FileInfo info = fileInfo(path);
    if (!info.exists || info.directory)
        return false;
    // A manifest size of 0 means it is not known, and then the size decides nothing.
    if (item.size != 0 && item.size != info.size)
        return false;
    // Without a hash there is nothing more to compare, so presence and size are enough.
    if (item.hash.empty())
        return true;
    const std::string hash = lowerAsciiText(item.hash);
    if (isVerified(hash))
        return true;
    std::string actual;
    // Runs without the lock, so two threads may hash the same file at once; both then insert the
    // same entry, which changes nothing.
    if (!hashWhole(path, item.size, &actual) || actual != hash)
        return false;
    markVerified(hash);
    return true;
}

bool AssetStorage::storePackage(const AssetManifest& manifest, const AssetManifestItem& item, const uint8_t* data,
                                size_t size, std::string* error)
{
    if (!data || size == 0)
        return storageFailed(error, "Downloaded asset is empty: " + item.id);
    // Checked in memory before anything is written, so a damaged download does not replace a good
    // file, and the hash can be marked as verified below without reading the file back.
    if (!item.hash.empty() && !digestTextsEqual(sha256Hex(data, size), item.hash))
        return storageFailed(error, "SHA-256 mismatch for downloaded asset: " + item.id);
    // Package folders are made once per storage; one that went since is made again on a failed write.
    const std::string directory = packageDirectory(manifest, item);
    bool known;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        known = _madeDirectories.count(directory) != 0;
    }
    // The lock is not held while folders are made. Two threads can both get here for one folder,
    // which works because an existing directory counts as success and the set ignores the second
    // insert.
    if (!known) {
        if (!ensureDirectory(directory, error))
            return false;
        std::lock_guard<std::mutex> lock(_mutex);
        _madeDirectories.insert(directory);
    }
    const std::string path = packagePath(manifest, item);
    // The retry is only for a folder remembered from an earlier call: it is made again and the
    // write tried once more. If the folder was made just now, a failed write has another cause and
    // is final.
    if (!writeAtomically(path, data, size, error, false) &&
        (!known || !makeDirectories(directory) || !writeAtomically(path, data, size, error, false)))
        return false;
    if (!item.hash.empty())
        markVerified(lowerAsciiText(item.hash));
    return true;
}

bool AssetStorage::storePackage(const AssetManifest& manifest, const AssetManifestItem& item,
                                const std::vector<uint8_t>& data, std::string* error)
{
    return storePackage(manifest, item, data.data(), data.size(), error);
}

bool AssetStorage::storeManifest(const std::string& text, std::string* error)
{
    if (!ensureDirectory(_root + "state/", error))
        return false;
    // Despite its ".json" name, the stored file holds this encrypted container and not the text
    // itself. It is bound to kManifestPurpose, so whoever reads it has to use the same purpose.
    std::vector<uint8_t> container;
    if (!LocalPrivateFile::encrypt(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kManifestPurpose,
                                   &container))
        return storageFailed(error, "Could not encrypt the cached asset manifest.");
    return writeAtomically(_root + "state/manifest.json", container.data(), container.size(), error, true);
}

// Deletes files below "packages/" that no item of `manifest` maps to. A cancel returns false
// without setting `error`, and files deleted before it stay deleted.
bool AssetStorage::prunePackages(const AssetManifest& manifest, std::string* error, const CancelCheck& shouldCancel)
{
    const std::string packagesRoot = _root + "packages/";
    const FileInfo rootInfo = fileInfo(packagesRoot);
    if (!rootInfo.exists || !rootInfo.directory)
        return true;
    if (shouldCancel && shouldCancel())
        return false;
    // `keep` holds paths for the files and `keptHashes` lower-cased hashes for the verified set.
    // Items that share a hash collapse into one entry.
    std::unordered_set<std::string> keep;
    std::unordered_set<std::string> keptHashes;
    for (const auto& item : manifest.assets) {
        keep.insert(packagePath(manifest, item));
        if (!item.hash.empty())
            keptHashes.insert(lowerAsciiText(item.hash));
    }
    // The list is complete before the first deletion, so a cancelled or failed listing removes
    // nothing.
    std::vector<std::string> listed;
    if (!listFilesNative(packagesRoot, shouldCancel, &listed))
        return false;
    for (const std::string& path : listed) {
        if (shouldCancel && shouldCancel())
            return false;
        if (keep.count(path))
            continue;
        if (!startsWith(path, packagesRoot))
            return storageFailed(error, "Unsafe asset cache cleanup path: " + path);
        if (!deleteFile(path))
            return storageFailed(error, "Cannot remove stale asset package: " + path);
    }
    // Forgets the hashes of packages that are no longer kept: with {aa, bb} verified and only bb
    // in the manifest, {bb} remains. The set thus does not grow from release to release. Folders
    // stay on disk, so `_madeDirectories` needs no change.
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _verifiedHashes.begin(); it != _verifiedHashes.end();) {
        if (keptHashes.count(*it))
            ++it;
        else
            it = _verifiedHashes.erase(it);
    }
    return true;
}

// Reads the package, proves its digest, parses it, compares its identity with the manifest and
// only then builds `out`.
bool AssetStorage::materialize(const AssetManifest& manifest, const AssetManifestItem& item, MaterializedAsset* out,
                               std::string* error)
{
    if (!out)
        return storageFailed(error, "Materialized asset output is null.");
    const std::string path = packagePath(manifest, item);
    if (!isFile(path))
        return storageFailed(error, "Encrypted package is missing or stale: " + item.id);
    const std::string hash = lowerAsciiText(item.hash);
    // False if the item has no hash or this run has already verified it; the readers then get no
    // stream and skip the hashing.
    const bool check = !item.hash.empty() && !isVerified(hash);
    Sha256Stream stream;
    // A package that fails its digest is deleted, so that the next manifest check fetches it again.
    const auto digestMatches = [&] {
        if (!check)
            return true;
        if (stream.hexDigest() != hash) {
            deleteFile(path);
            return false;
        }
        markVerified(hash);
        return true;
    };

    AssetBinBundle bundle;
    if (item.encryption == "xor") {
        StreamedPackage package = readScrambledPackage(path, check ? &stream : nullptr);
        // A read error may pass, so the file is left in place; only a digest mismatch deletes it.
        if (!package.readOk)
            return storageFailed(error, "Encrypted package cannot be read: " + item.id);
        // Comes before the parse result, because a damaged file usually fails to parse as well.
        // Reporting that first would leave the bad file on disk.
        if (!digestMatches())
            return storageFailed(error, "Encrypted package is missing or stale: " + item.id);
        if (!package.parsed)
            return storageFailed(error, package.parseError);
        bundle = std::move(package.bundle);
    } else {
        ByteBuffer bytes;
        if (!readWhole(path, &bytes, check ? &stream : nullptr))
            return storageFailed(error, "Encrypted package cannot be read: " + item.id);
        if (!digestMatches())
            return storageFailed(error, "Encrypted package is missing or stale: " + item.id);
        if (item.encryption != "aes-256-gcm-hkdf-sha256")
            return storageFailed(error, "Unsupported cached asset encryption: " + item.encryption);
        SecureArchive archive;
        ByteBuffer container;
        if (!archive.open(std::move(bytes), compiledResourceMasterKey(), error) ||
            !archive.read("package.bin", &container, error) ||
            !AssetBin::parse(container.data(), container.size(), &bundle, error))
            return false;
    }
    // Even a package with the right digest must name the item that was asked for. The check has to
    // precede the call below, which moves the bundle away.
    if (!MaterializedAsset::identityMatches(item, bundle))
        return storageFailed(error, "AssetBin identity does not match manifest: " + item.id);
    return MaterializedAsset::fromBundle(item, std::move(bundle), "AssetBin contains a duplicate file name: ",
                                         "AssetBin contains a duplicate file role: ", out, error);
}

} // namespace qarn::assets
