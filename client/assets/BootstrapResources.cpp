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
    const cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile("core.dat");
    if (data.isNull() || data.getSize() <= 0) {
        if (error)
            *error = "Secure bootstrap archive assets/core.dat is missing.";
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

bool BootstrapResources::readBytes(const std::string& name, std::vector<uint8_t>* out, std::string* error)
{
    if (!out) {
        if (error)
            *error = "Bootstrap resource output is null.";
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (!openLocked(error))
        return false;
    return _archive.read(name, out, error);
}

bool BootstrapResources::readString(const std::string& name, std::string* out, std::string* error)
{
    if (!out) {
        if (error)
            *error = "Bootstrap string output is null.";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readBytes(name, &bytes, error))
        return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace qarn::assets
