#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::account {

struct SavedAccount {
    std::string username;
    std::string password;
};

// The logins that succeeded on this device, most recent first, in "vyq_acc.bin" under the data
// root. The file is keyed by a random secret of this install ("vyq_acc.key", mode 0600), so the
// file without that secret gives up nothing. No state between calls. Game thread only.
class AccountStorage {
public:
    static constexpr uint8_t AccountFileVersion = 2;
    static constexpr const char* FileName = "vyq_acc.bin";
    static constexpr const char* SecretFileName = "vyq_acc.key";
    static constexpr const char* SetAsideSuffix = ".bad";
    static constexpr size_t MaxAccounts = 4096;
    static constexpr size_t MaxFieldBytes = 4096;
    static constexpr size_t SecretSize = 32;

    static AccountStorage& instance();

    // Where "vyq_acc.bin" and its secret live.
    void setDataRoot(const std::string& root);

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
    std::string secretPath() const;
    bool readSecret(std::string* purpose) const;
    bool ensureSecret(std::string* purpose) const;
    bool moveAside(const std::string& path) const;

    std::string _dataRoot;
};

} // namespace qarn::account
