#pragma once
// The local state files the fuzz target feeds and the seed maker writes: the first input byte picks
// the kind, the rest is the file with its encryption taken off (the target puts it back).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/BootstrapResources.h"
#include "assets/ContentCrypto.h"
#include "core/ServerCatalogStorage.h"

namespace localfiles {

enum Kind : uint8_t { Settings, Logins, ServerCatalog, UserDefaults, KindCount };

// The catalogue file's layout: a 56-byte header whose first 40 bytes are the associated data.
constexpr size_t kCatalogHeader = 56;
constexpr size_t kCatalogAad = 40;
constexpr size_t kCatalogSalt = 12;
constexpr size_t kCatalogIv = 28;
constexpr size_t kCatalogTag = 40;

inline qarn::assets::crypto::Key256 catalogKey(const uint8_t* salt)
{
    const char* info = qarn::server::ServerCatalogStorage::CatalogKeyInfo;
    return qarn::assets::crypto::deriveKey(qarn::assets::compiledResourceMasterKey(), salt, 16,
                                           reinterpret_cast<const uint8_t*>(info), std::strlen(info));
}

// Encrypts the payload in place with the header's salt and vector, writing the tag.
inline void sealCatalog(std::vector<uint8_t>& file)
{
    if (file.size() < kCatalogHeader)
        return;
    std::vector<uint8_t> plain(file.begin() + kCatalogHeader, file.end());
    qarn::assets::crypto::gcmEncrypt(catalogKey(file.data() + kCatalogSalt), file.data() + kCatalogIv, file.data(),
                                     kCatalogAad, plain.data(), plain.size(), file.data() + kCatalogHeader,
                                     file.data() + kCatalogTag);
}

inline bool unsealCatalog(std::vector<uint8_t>& file)
{
    if (file.size() < kCatalogHeader)
        return false;
    std::vector<uint8_t> plain(file.size() - kCatalogHeader);
    if (!qarn::assets::crypto::gcmDecrypt(catalogKey(file.data() + kCatalogSalt), file.data() + kCatalogIv, file.data(),
                                          kCatalogAad, file.data() + kCatalogHeader, plain.size(),
                                          file.data() + kCatalogTag, plain.data()))
        return false;
    std::copy(plain.begin(), plain.end(), file.begin() + kCatalogHeader);
    std::memset(file.data() + kCatalogTag, 0, 16);
    return true;
}

} // namespace localfiles
