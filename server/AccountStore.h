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

// What decides whether logins are let in at all, kept in the server state so it survives restarts.
struct LoginGate {
    bool maintenance = false; // every login gets 503 MAINTENANCE
    int64_t opensAtMs = 0; // before this server time, 403 SERVER_NOT_OPEN with the opening time
    int64_t capacity = 0; // accounts with a live session at most (0: no limit), else 503 SERVER_FULL
    std::string minClientVersion; // an older "clientVersion" gets 426 CLIENT_UPDATE_REQUIRED
};

// Why a login is turned away: an HTTP status, a code and, for SERVER_NOT_OPEN, the opening time.
struct LoginRefusal {
    int status = 0;
    std::string code;
    int64_t openingAtUnixSeconds = 0;

    std::string body() const;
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
    LoginOutcome login(const std::string& username, const std::string& password,
                       const std::string& clientVersion = "0.2.5");
    CharacterOutcome createCharacter(int64_t accountId, const std::string& name, const std::string& gender);
    std::optional<std::string> characterJson(int64_t accountId);
    std::optional<std::string> displayName(int64_t accountId);
    // The account's character's last place on the lobby's walk path; none before its first walk.
    std::optional<double> zonePosition(int64_t accountId);
    void saveZonePosition(int64_t accountId, double position);
    // The chat moderation state of the account's character (zeros without one).
    struct ChatModeration {
        int32_t violations = 0;
        int64_t mutedUntilMs = 0;
    };
    ChatModeration chatModeration(int64_t accountId);
    void saveChatModeration(int64_t accountId, const ChatModeration& state);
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

    // The login gate. Refusals before the password is checked (client too old, maintenance, not
    // yet open), and after it (the account not activated or locked, the server full), in that
    // order, so that nothing about an account shows before its password has been given.
    LoginGate loginGate();
    void setLoginGate(const LoginGate& gate);
    std::optional<LoginRefusal> gateRefusal(const std::string& clientVersion);
    std::optional<LoginRefusal> accountRefusal(db::Transaction& tx, int64_t accountId) const;
    // "active", "inactive" or "locked"; false for another status or an unknown account.
    bool setAccountStatus(int64_t accountId, const std::string& status);
    std::optional<int64_t> accountIdOf(const std::string& username);
    static bool isAccountStatus(const std::string& status);

    // Name checks: empty when valid, else the error code.
    static std::string validateCharacterName(const std::string& trimmedName);
    static std::string trim(const std::string& text);
    // The key two account or character names are one under (Unicode case folding).
    static std::string nameKey(const std::string& name);

private:
    db::Database& _database;
    World& _world;
    Options _options;
};

} // namespace qarn::server
