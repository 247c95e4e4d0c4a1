/*
 * Reads named entries of core.dat through one archive object, opened with the rebuilt master key.
 * Each read takes the mutex, counts the name, opens the archive if that has not succeeded yet, and
 * then reads; after a successful open the file is not loaded again.
 */
#include "assets/BootstrapResources.h"

#include <cstddef>

#include "CompiledKeyMaterial.h"
#include "platform/CCFileUtils.h"

namespace qarn::assets {

std::array<uint8_t, 32> compiledResourceMasterKey()
{
    std::array<uint8_t, 32> key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = compiled::kResourceKeyPartA[i] ^ compiled::kResourceKeyPartB[i];
    return key;
}

bool compiledResourceMasterKeyConfigured() { return true; }

BootstrapResources& BootstrapResources::instance()
{
    static BootstrapResources s_instance;
    return s_instance;
}

bool BootstrapResources::openLocked(std::string* error)
{
    if (_opened)
        return true;
    static const char* kMissing = "Secure bootstrap archive assets/core.dat is missing.";
    auto* files = cocos2d::FileUtils::getInstance();
    // A missing archive is looked for again only once it is there: the update check asks for it
    // once per asset, and each lookup that finds nothing would be logged.
    if (_missing && !files->isFileExist("core.dat")) {
        if (error)
            *error = kMissing;
        return false;
    }
    const cocos2d::Data data = files->getDataFromFile("core.dat");
    // Only a file that is really absent counts as missing. One that is there but empty or
    // unreadable leaves the flag off, so the next call loads it again.
    _missing = data.isNull() && !files->isFileExist("core.dat");
    if (data.isNull() || data.getSize() <= 0) {
        if (error)
            *error = kMissing;
        return false;
    }
    if (!_archive.open(data.getBytes(), static_cast<size_t>(data.getSize()), compiledResourceMasterKey(), error))
        return false;
    _opened = true;
    return true;
}

bool BootstrapResources::initializeSecureArchive(std::string* error)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return openLocked(error);
}

bool BootstrapResources::readBytes(const std::string& name, ByteBuffer* out, std::string* error, std::string* sha256)
{
    if (!out) {
        if (error)
            *error = "Bootstrap resource output is null.";
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // Counted before the open, so failed reads count too; a call with a null `out` does not.
    ++_reads[name];
    if (!openLocked(error))
        return false;
    return _archive.read(name, out, error, sha256);
}

size_t BootstrapResources::readCount(const std::string& name)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Looked up with find, so that asking about a name does not add it to the map.
    const auto found = _reads.find(name);
    return found == _reads.end() ? 0 : found->second;
}

bool BootstrapResources::readString(const std::string& name, std::string* out, std::string* error)
{
    if (!out) {
        if (error)
            *error = "Bootstrap string output is null.";
        return false;
    }
    ByteBuffer bytes;
    if (!readBytes(name, &bytes, error))
        return false;
    // Reached only after a complete read, so a failure leaves the string as it was. The bytes are
    // taken as they are, zeros included.
    out->assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace qarn::assets
