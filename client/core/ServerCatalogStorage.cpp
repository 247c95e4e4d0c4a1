#include "core/ServerCatalogStorage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <cryptopp/osrng.h>
#include <rapidjson/document.h>

#include "assets/BootstrapResources.h"
#include "assets/ContentCrypto.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "base/CCConsole.h"
#include "core/LocalStateFile.h"
#include "platform/ByteOrder.h"

namespace qarn::server {

using core::LocalStateFile;

namespace {

// The file: "QRNS", the version and three zero bytes, the payload's length (u32), the salt, the IV
// and the GCM tag (the bytes before the tag are the associated data), then the sealed payload. The
// payload: schema version (u32), catalogue version (u64), the lengths (u32) of the hash, the server
// address and the catalogue JSON, then those texts.
constexpr size_t kVersionOffset = 4;
constexpr size_t kReservedOffset = 5; // three zero bytes
constexpr size_t kPrefixSize = 8; // magic, version and reserved bytes, looked at first
constexpr size_t kPayloadLengthOffset = 8; // u32
constexpr size_t kHeaderSize = 56;
constexpr size_t kAadSize = 40;
constexpr size_t kSaltOffset = 12;
constexpr size_t kSaltSize = 16;
constexpr size_t kIvOffset = 28;
constexpr size_t kIvSize = 12;
constexpr size_t kTagOffset = 40;
constexpr size_t kSchemaVersionOffset = 0; // u32, in the payload
constexpr size_t kCatalogVersionOffset = 4; // u64
constexpr size_t kHashLengthOffset = 12; // u32
constexpr size_t kServerBaseUrlLengthOffset = 16; // u32
constexpr size_t kCatalogJsonLengthOffset = 20; // u32
constexpr size_t kPayloadFixed = 24;
constexpr uint32_t kMinPayload = kPayloadFixed;
constexpr uint32_t kMaxPayload = kPayloadFixed + ServerCatalogStorage::kMaxHashBytes +
    ServerCatalogStorage::kMaxServerBaseUrlBytes + ServerCatalogStorage::kMaxCatalogJsonBytes;

assets::crypto::Key256 fileKey(const uint8_t* salt)
{
    return assets::crypto::deriveKey(assets::compiledResourceMasterKey(), salt, kSaltSize,
                                     reinterpret_cast<const uint8_t*>(ServerCatalogStorage::CatalogKeyInfo),
                                     sizeof(ServerCatalogStorage::CatalogKeyInfo) - 1);
}

using json::getBool;
using json::getString;

int32_t readInt(const rapidjson::Value& object, const char* name, int32_t fallback)
{
    int32_t value = fallback;
    json::readInt32Bits(object, name, &value);
    return value;
}

ServerFeatureDefinition readDefinition(const rapidjson::Value& object)
{
    ServerFeatureDefinition definition;
    definition.legacyFunctionId = readInt(object, "legacyFunctionId", 0);
    definition.key = getString(object, "key");
    definition.name = getString(object, "name");
    definition.message = getString(object, "message");
    definition.unlockLevel = std::max(1, readInt(object, "unlockLevel", 1));
    definition.iconAsset = getString(object, "iconAsset");
    definition.showInLevelUp = getBool(object, "showInLevelUp", true);
    definition.parentLegacyFunctionId = readInt(object, "parentLegacyFunctionId", 0);
    definition.implemented = getBool(object, "implemented", false);
    definition.enabled = getBool(object, "enabled", false);
    definition.sortOrder = readInt(object, "sortOrder", 0);
    return definition;
}

void putText(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

} // namespace

ServerCatalogStorage& ServerCatalogStorage::instance()
{
    static ServerCatalogStorage storage;
    return storage;
}

void ServerCatalogStorage::setDataRootSource(core::DataRootSource source)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _rootSource = std::move(source);
    _loaded = false;
    replaceCatalogLocked(ServerCatalogCache());
}

void ServerCatalogStorage::replaceCatalogLocked(ServerCatalogCache catalog)
{
    _catalog = std::move(catalog);
    ++_generation;
    _features.reset();
}

void ServerCatalogStorage::ensureLoadedLocked()
{
    if (_loaded)
        return;
    _loaded = true;
    ServerCatalogCache read;
    replaceCatalogLocked(readFileLocked(&read) ? std::move(read) : ServerCatalogCache());
}

bool ServerCatalogStorage::readFileLocked(ServerCatalogCache* out)
{
    const std::string path = LocalStateFile::pathUnder(core::resolveDataRoot(_rootSource), kFileName);
    std::vector<uint8_t> file;
    if (!LocalStateFile::exists(path) || !LocalStateFile::readAll(path, &file))
        return false;
    if (file.size() < kPrefixSize || std::memcmp(file.data(), "QRNS", 4) != 0)
        return false;
    if (file[kVersionOffset] == 1) {
        // The older layout can never be read again; it only holds the next login back.
        LocalStateFile::removeFile(path);
        return false;
    }
    if (file[kVersionOffset] != ServerCatalogFileVersion || file.size() < kHeaderSize || file[kReservedOffset] != 0 ||
        file[kReservedOffset + 1] != 0 || file[kReservedOffset + 2] != 0 ||
        !assets::compiledResourceMasterKeyConfigured()) {
        return false;
    }
    const uint32_t n = cocos2d::ext::readLe32(file.data() + kPayloadLengthOffset);
    if (n < kMinPayload || n > kMaxPayload || file.size() != kHeaderSize + n)
        return false;

    std::vector<uint8_t> payload(n);
    try {
        if (!assets::crypto::gcmDecrypt(fileKey(file.data() + kSaltOffset), file.data() + kIvOffset, file.data(),
                                        kAadSize, file.data() + kHeaderSize, n, file.data() + kTagOffset,
                                        payload.data())) {
            return false;
        }
    } catch (const CryptoPP::Exception&) {
        return false;
    }

    const uint8_t* p = payload.data();
    ServerCatalogCache catalog;
    catalog.schemaVersion = static_cast<int32_t>(cocos2d::ext::readLe32(p + kSchemaVersionOffset));
    catalog.catalogVersion = static_cast<int64_t>(cocos2d::ext::readLe64(p + kCatalogVersionOffset));
    const uint32_t h = cocos2d::ext::readLe32(p + kHashLengthOffset);
    const uint32_t u = cocos2d::ext::readLe32(p + kServerBaseUrlLengthOffset);
    const uint32_t j = cocos2d::ext::readLe32(p + kCatalogJsonLengthOffset);
    if (catalog.schemaVersion == 0 || catalog.catalogVersion == 0)
        return false;
    if (h < 1 || h > kMaxHashBytes || u < 1 || u > kMaxServerBaseUrlBytes || j < 1 || j > kMaxCatalogJsonBytes ||
        kPayloadFixed + uint64_t{h} + u + j != n) {
        return false;
    }
    const char* text = reinterpret_cast<const char*>(p + kPayloadFixed);
    catalog.hash.assign(text, h);
    catalog.serverBaseUrl.assign(text + h, u);
    catalog.catalogJson.assign(text + h + u, j);
    if (!catalog.valid())
        return false;
    *out = std::move(catalog);
    return true;
}

bool ServerCatalogStorage::persistLocked(const ServerCatalogCache& catalog)
{
    const std::string path = LocalStateFile::pathUnder(core::resolveDataRoot(_rootSource), kFileName);
    if (!assets::compiledResourceMasterKeyConfigured() || path.empty())
        return false;
    if (!LocalStateFile::createParentDirectories(path)) {
        cocos2d::log("ServerCatalogStorage could not create data directory: %s", path.c_str());
        return false;
    }

    std::vector<uint8_t> payload;
    payload.reserve(kPayloadFixed + catalog.hash.size() + catalog.serverBaseUrl.size() + catalog.catalogJson.size());
    cocos2d::ext::appendLe32(payload, static_cast<uint32_t>(catalog.schemaVersion));
    cocos2d::ext::appendLe64(payload, static_cast<uint64_t>(catalog.catalogVersion));
    cocos2d::ext::appendLe32(payload, static_cast<uint32_t>(catalog.hash.size()));
    cocos2d::ext::appendLe32(payload, static_cast<uint32_t>(catalog.serverBaseUrl.size()));
    cocos2d::ext::appendLe32(payload, static_cast<uint32_t>(catalog.catalogJson.size()));
    putText(payload, catalog.hash);
    putText(payload, catalog.serverBaseUrl);
    putText(payload, catalog.catalogJson);

    std::vector<uint8_t> file(kHeaderSize + payload.size(), 0);
    std::memcpy(file.data(), "QRNS", 4);
    file[kVersionOffset] = ServerCatalogFileVersion;
    const uint32_t n = static_cast<uint32_t>(payload.size());
    cocos2d::ext::writeLe32(file.data() + kPayloadLengthOffset, n);
    try {
        CryptoPP::AutoSeededRandomPool random;
        random.GenerateBlock(file.data() + kSaltOffset, kSaltSize);
        random.GenerateBlock(file.data() + kIvOffset, kIvSize);
        assets::crypto::gcmEncrypt(fileKey(file.data() + kSaltOffset), file.data() + kIvOffset, file.data(), kAadSize,
                                   payload.data(), n, file.data() + kHeaderSize, file.data() + kTagOffset);
    } catch (const CryptoPP::Exception&) {
        return false;
    }
    return LocalStateFile::replace(path, file.data(), file.size()) == LocalStateFile::ReplaceResult::Ok;
}

ServerCatalogMetadata ServerCatalogStorage::metadata(const std::string& serverBaseUrl)
{
    std::lock_guard<std::mutex> lock(_mutex);
    ensureLoadedLocked();
    ServerCatalogMetadata result;
    if (serverBaseUrl.empty() || serverBaseUrl != _catalog.serverBaseUrl)
        return result;
    result.schemaVersion = _catalog.schemaVersion;
    result.catalogVersion = _catalog.catalogVersion;
    result.hash = _catalog.hash;
    result.serverBaseUrl = _catalog.serverBaseUrl;
    return result;
}

bool ServerCatalogStorage::load(ServerCatalogCache* out)
{
    if (out == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(_mutex);
    ensureLoadedLocked();
    *out = _catalog;
    return out->valid();
}

bool ServerCatalogStorage::save(const ServerCatalogCache& catalog)
{
    if (!catalog.valid() || catalog.hash.size() > kMaxHashBytes ||
        catalog.serverBaseUrl.size() > kMaxServerBaseUrlBytes || catalog.catalogJson.size() > kMaxCatalogJsonBytes) {
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    const bool written = persistLocked(catalog);
    replaceCatalogLocked(catalog);
    _loaded = true;
    return written;
}

bool ServerCatalogStorage::parseFeatures(const std::string& catalogJson, FeatureList* out)
{
    out->clear();
    rapidjson::Document document;
    if (!json::parseText(catalogJson, &document))
        return false;
    const rapidjson::Value* features = json::findArray(document, "features");
    if (features == nullptr)
        return false;
    out->reserve(features->Size());
    for (const auto& element : features->GetArray()) {
        if (!element.IsObject())
            continue;
        ServerFeatureDefinition definition = readDefinition(element);
        if (definition.legacyFunctionId > 0 && !definition.key.empty()) {
            out->push_back(std::move(definition));
        }
    }
    std::stable_sort(out->begin(), out->end(), [](const ServerFeatureDefinition& a, const ServerFeatureDefinition& b) {
        return a.sortOrder < b.sortOrder;
    });
    return !out->empty();
}

std::shared_ptr<const ServerCatalogStorage::FeatureList> ServerCatalogStorage::features()
{
    std::string json;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ensureLoadedLocked();
        if (_featuresGeneration == _generation)
            return _features;
        if (!_catalog.valid()) {
            _featuresGeneration = _generation;
            _features.reset();
            return nullptr;
        }
        json = _catalog.catalogJson;
        generation = _generation;
    }
    // The document can be megabytes; parse it outside the lock, once per catalogue.
    auto parsed = std::make_shared<FeatureList>();
    std::shared_ptr<const FeatureList> result;
    if (parseFeatures(json, parsed.get()))
        result = std::move(parsed);
    std::lock_guard<std::mutex> lock(_mutex);
    if (_generation == generation) {
        _featuresGeneration = generation;
        _features = result;
    }
    return result;
}

bool ServerCatalogStorage::loadFeatures(FeatureList* out)
{
    if (out == nullptr)
        return false;
    out->clear();
    const auto list = features();
    if (!list)
        return false;
    *out = *list;
    return true;
}

ServerFeatureAccess ServerCatalogStorage::featureAccess(const std::string& key, int level, int fallbackUnlockLevel,
                                                        bool fallbackImplemented, bool fallbackEnabled)
{
    ServerFeatureAccess access;
    access.unlockLevel = std::max(1, fallbackUnlockLevel);
    access.levelReached = level >= access.unlockLevel;
    access.implemented = fallbackImplemented;
    access.enabled = fallbackEnabled;

    const auto list = features();
    if (!list)
        return access;
    access.catalogLoaded = true;

    const auto byKey =
        std::find_if(list->begin(), list->end(), [&](const ServerFeatureDefinition& d) { return d.key == key; });
    if (byKey == list->end()) {
        access.levelReached = false;
        access.implemented = false;
        access.enabled = false;
        return access;
    }
    access.found = true;
    access.unlockLevel = byKey->unlockLevel;
    access.name = byKey->name;
    access.message = byKey->message;
    access.iconAsset = byKey->iconAsset;
    access.implemented = byKey->implemented;
    access.enabled = byKey->enabled;
    access.levelReached = level >= byKey->unlockLevel;
    if (access.levelReached && byKey->parentLegacyFunctionId != 0) {
        const int32_t parentId = byKey->parentLegacyFunctionId;
        const auto parent = std::find_if(list->begin(), list->end(), [&](const ServerFeatureDefinition& d) {
            return d.legacyFunctionId == parentId;
        });
        access.levelReached = parent != list->end() && level >= parent->unlockLevel;
    }
    return access;
}

} // namespace qarn::server
