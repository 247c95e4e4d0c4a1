#include "core/LocalStateFile.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DurableFile.h"

namespace qarn::core {

namespace {

std::mutex& renameMutex()
{
    static std::mutex mutex;
    return mutex;
}

LocalStateFile::RenameFunction& renameHook()
{
    static LocalStateFile::RenameFunction hook;
    return hook;
}

} // namespace

std::string LocalStateFile::pathUnder(const std::string& root, const std::string& fileName)
{
    if (root.empty())
        return std::string();
    std::string path = root;
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    if (path.back() != '/')
        path.push_back('/');
    return path + fileName;
}

bool LocalStateFile::exists(const std::string& path)
{
    struct stat info { };
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool LocalStateFile::readAll(const std::string& path, std::vector<uint8_t>* out)
{
    if (out == nullptr || path.empty())
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[16384];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (got < sizeof buffer) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        return false;
    out->swap(bytes);
    return true;
}

bool LocalStateFile::createParentDirectories(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true;
    const std::string dir = path.substr(0, slash + 1);
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i != dir.size() && dir[i] != '/')
            continue;
        const std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info { };
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

LocalStateFile::ReplaceResult LocalStateFile::replace(const std::string& path, const uint8_t* data, size_t size,
                                                      unsigned int mode)
{
    cocos2d::ext::DurableWriteOptions options;
    options.mode = mode;
    options.rename = [](const char* from, const char* to) { return renameFile(from, to); };
    switch (cocos2d::ext::writeFileDurably(path, data, size, options).failed) {
    case cocos2d::ext::DurableWriteResult::Step::None: return ReplaceResult::Ok;
    case cocos2d::ext::DurableWriteResult::Step::Rename: return ReplaceResult::RenameFailed;
    default: return ReplaceResult::WriteFailed;
    }
}

void LocalStateFile::setRenameFunction(RenameFunction function)
{
    std::lock_guard<std::mutex> lock(renameMutex());
    renameHook() = std::move(function);
}

int LocalStateFile::renameFile(const std::string& from, const std::string& to)
{
    RenameFunction hook;
    {
        std::lock_guard<std::mutex> lock(renameMutex());
        hook = renameHook();
    }
    if (hook)
        return hook(from.c_str(), to.c_str());
    return std::rename(from.c_str(), to.c_str());
}

bool LocalStateFile::removeFile(const std::string& path)
{
    return !path.empty() && (::unlink(path.c_str()) == 0 || errno == ENOENT);
}

uint32_t LocalStateFile::fnv1a(const uint8_t* data, size_t size)
{
    uint32_t hash = 0x811C9DC5u;
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 16777619u;
    }
    return hash;
}

} // namespace qarn::core
