#pragma once
// Accounts, their characters and their access tokens, kept in memory and written to
// "<dataDir>/accounts.json" after every change (write to a temporary file, sync, rename).
#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qarn::server {

struct StoreResult {
    bool ok = false;
    int status = 200;
    std::string code; // error code when !ok
};

struct LoginOutcome : StoreResult {
    int64_t accountId = 0;
    std::string accessToken;
    std::string displayName;
    std::optional<std::string> characterJson;
};

struct CharacterOutcome : StoreResult {
    std::string characterJson;
};

class AccountStore {
public:
    struct Options {
        std::string dataDir;
        unsigned passwordIterations = 120000;
        int64_t tokenLifetimeSeconds = 24 * 3600;
    };

    // Reads the saved file when there is one; false with a reason when it cannot be read, so a
    // damaged file is never overwritten by an empty store.
    bool open(const Options& options, std::string* error);

    StoreResult registerAccount(const std::string& username, const std::string& password, const std::string& email,
                                const std::string& phone, int64_t* accountId);
    LoginOutcome login(const std::string& username, const std::string& password);
    // The account of a live token, or nothing for an unknown, revoked or expired one.
    std::optional<int64_t> accountForToken(const std::string& token) const;
    StoreResult logout(const std::string& token);
    // Makes every token of the account expired (tests of refused sessions).
    void expireTokens(int64_t accountId);

    CharacterOutcome createCharacter(int64_t accountId, const std::string& name, const std::string& gender);
    CharacterOutcome renameCharacter(int64_t accountId, const std::string& name);
    std::optional<std::string> characterJson(int64_t accountId) const;
    // Applies a change to the stored character object and saves it; later handlers use this.
    CharacterOutcome updateCharacter(int64_t accountId, const std::function<StoreResult(rapidjson::Document&)>& change);

    std::optional<std::string> displayName(int64_t accountId) const;
    std::string filePath() const;

    // Name checks shared with the handlers' tests: empty when valid, else the error code.
    static std::string validateCharacterName(const std::string& trimmedName);
    static std::string trim(const std::string& text);

private:
    struct Account {
        int64_t id = 0;
        std::string username;
        std::string email;
        std::string phone;
        std::string salt;
        std::string passwordHash;
        unsigned iterations = 0;
        std::string character; // compact JSON of the character object; empty when none
    };
    struct Session {
        int64_t accountId = 0;
        int64_t expiresAt = 0; // Unix seconds
    };

    bool loadLocked(std::string* error);
    bool saveLocked();
    std::string buildCharacter(int64_t characterId, int64_t accountId, const std::string& name,
                               const std::string& gender) const;
    bool nameTakenLocked(const std::string& name, int64_t exceptAccount) const;
    static std::string lowerAscii(std::string text);

    Options options_;
    mutable std::mutex mutex_;
    std::map<int64_t, Account> accounts_;
    std::map<std::string, int64_t> byUsername_; // lower-cased user name
    std::map<std::string, Session> sessions_; // SHA-256 of the token; the token itself is never kept
    int64_t nextAccountId_ = 1;
    int64_t nextCharacterId_ = 1;
};

} // namespace qarn::server
