#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/DataRootSource.h"

namespace qarn::account {

struct SavedAccount {
    std::string username;
    std::string password;
};

// The logins that succeeded on this device, most recent first, in "vyq_acc.bin" under the data
// root, keyed from the build's master key. No state between calls. Game thread only.
class AccountStorage {
public:
    static constexpr uint8_t AccountFileVersion = 2;
    static constexpr const char* kFileName = "vyq_acc.bin";
    // The per-install secret of an earlier release; its files are read once and rewritten.
    static constexpr const char* kLegacySecretFileName = "vyq_acc.key";
    static constexpr const char* kSetAsideSuffix = ".bad";
    static constexpr size_t kMaxAccounts = 4096;
    static constexpr size_t kMaxFieldBytes = 4096;
    static constexpr size_t kSecretSize = 32;

    static AccountStorage& instance();

    // Where the data root of "vyq_acc.bin" comes from: the asset manager unless replaced (tests).
    void setDataRootSource(core::DataRootSource source) { _rootSource = std::move(source); }
    void setDataRoot(const std::string& root) { setDataRootSource(core::DataRootSource::fixed(root)); }

    bool load(std::vector<SavedAccount>* out);
    bool save(const SavedAccount& account);
    bool remove(const std::string& username);
    bool persist(const std::vector<SavedAccount>& accounts);

    // Same login: equal bytes after lower-casing ASCII letters.
    static bool sameLogin(const std::string& a, const std::string& b);

private:
    AccountStorage() = default;
    AccountStorage(const AccountStorage&) = delete;
    AccountStorage& operator=(const AccountStorage&) = delete;

    std::string path() const;
    std::string legacySecretPath() const;
    bool readLegacySecret(std::string* purpose) const;
    bool moveAside(const std::string& path) const;

    core::DataRootSource _rootSource = core::DataRootSource::assetManager();
};

} // namespace qarn::account
