#pragma once
// Accounts, password hashes, sessions (kept as token digests) and characters, in the database.
// The slow password hash is a separate step (hashPassword, verifyPassword) so the gateway can run
// it on its hashing threads; registerAccount and login do every step in turn for in-process use.
#include "db/Database.h"
#include "handlers/Handler.h"

#include <cstdint>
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

// A password hashed with a fresh salt, ready to be stored.
struct PasswordHash {
    std::string salt;
    std::string hash;
    unsigned iterations = 0;
};

// An account's stored hash, read before the slow check.
struct StoredCredentials {
    int64_t accountId = 0;
    PasswordHash hash;
};

class AccountStore {
public:
    struct Options {
        unsigned passwordIterations = 120000;
        int64_t tokenLifetimeSeconds = 24 * 3600;
    };

    AccountStore(db::Database& database, World& world, Options options);

    // The pieces the gateway runs on its threads.
    static std::string registrationProblem(const std::string& username, const std::string& password,
                                           const std::string& email, const std::string& phone);
    PasswordHash hashPassword(const std::string& password) const;
    std::optional<StoredCredentials> credentials(const std::string& username);
    // Same work whether or not the account exists, so timing does not tell which names exist.
    bool verifyPassword(const std::optional<StoredCredentials>& stored, const std::string& password) const;
    StoreResult insertAccount(db::Transaction& tx, const std::string& username, const PasswordHash& hash,
                              const std::string& email, const std::string& phone, int64_t* accountId);
    // A new session for the account: the token, whose digest alone is stored.
    std::string openSession(db::Transaction& tx, int64_t accountId);

    // Each of these runs its own transactions (in-process tests and tools).
    StoreResult registerAccount(const std::string& username, const std::string& password, const std::string& email,
                                const std::string& phone, int64_t* accountId);
    LoginOutcome login(const std::string& username, const std::string& password);
    CharacterOutcome createCharacter(int64_t accountId, const std::string& name, const std::string& gender);
    std::optional<std::string> characterJson(int64_t accountId);
    std::optional<std::string> displayName(int64_t accountId);
    // The account of a live token, or nothing for an unknown, revoked or expired one.
    std::optional<int64_t> accountForToken(const std::string& token);
    std::optional<int64_t> accountForToken(db::Transaction& tx, const std::string& token) const;
    StoreResult logout(db::Transaction& tx, const std::string& token);
    // Makes every token of the account expired (tests of refused sessions).
    void expireTokens(int64_t accountId);

    // Inside a request's transaction.
    CharacterOutcome createCharacter(db::Transaction& tx, int64_t accountId, const std::string& name,
                                     const std::string& gender);
    CharacterOutcome renameCharacter(db::Transaction& tx, int64_t accountId, const std::string& name);
    std::optional<int64_t> characterIdOf(db::Transaction& tx, int64_t accountId) const;
    std::string characterJson(db::Transaction& tx, int64_t characterId);
    std::optional<std::string> displayName(db::Transaction& tx, int64_t accountId) const;

    // Name checks: empty when valid, else the error code.
    static std::string validateCharacterName(const std::string& trimmedName);
    static std::string trim(const std::string& text);
    static std::string lowerAscii(std::string text);

private:
    db::Database& _database;
    World& _world;
    Options _options;
};

} // namespace qarn::server
