/*
 * Turns credentials, session tokens and character requests into database reads and writes, with
 * results as a status and an error code. A login runs gateRefusal, credentials and verifyPassword
 * first, then one write transaction in which accountRefusal decides whether openSession may add a
 * row. Methods that take a Transaction join the caller's unit of work, while those without one
 * open their own through read or write and often forward to the first kind. Accounts and
 * characters are looked up under nameKey, so checks for a taken name and lookups have to go
 * through the same key. Session times come from the system clock, character data and the opening
 * time from the world clock.
 */
#include "AccountStore.h"

#include "AssetService.h"
#include "JsonUtil.h"
#include "ServerCrypto.h"
#include "game/Character.h"
#include "game/Profile.h"
#include "game/ServerClock.h"
#include "names/CharacterNameValidation.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace qarn::server {
namespace {

// Wall-clock seconds since the epoch, the unit of expires_at and created_at. The world clock
// counts in milliseconds, so the two must not be mixed in one comparison.
int64_t realSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// ok keeps its default of false, so a caller can return this directly as a refusal.
StoreResult fail(int status, const std::string& code)
{
    StoreResult r;
    r.status = status;
    r.code = code;
    return r;
}

// status stays at its default of 200 and code stays empty.
StoreResult success()
{
    StoreResult r;
    r.ok = true;
    return r;
}

} // namespace

// The database and the world are held by reference and must outlive the store; the options are
// copied.
AccountStore::AccountStore(db::Database& database, World& world, Options options)
    : _database(database)
    , _world(world)
    , _options(options)
{
}

std::string AccountStore::nameKey(const std::string& name) { return validation::nameKey(name); }

std::string AccountStore::trim(const std::string& text)
{
    // Unicode whitespace at both ends; malformed text stays as it is and is refused later.
    return validation::normalizeCharacterName(text);
}

// Expects text that has already been through trim, as both callers here do. Any result without a
// case of its own counts as valid, so a new kind of refusal in the validation code needs a case
// here too.
std::string AccountStore::validateCharacterName(const std::string& name)
{
    // The client's own rule, so that what it lets through is what the server takes.
    switch (validation::validateCharacterName(name)) {
    case validation::Empty: return "CHARACTER_NAME_REQUIRED";
    case validation::InvalidCharacter: return "CHARACTER_NAME_INVALID_CHARACTERS";
    case validation::TooLong: return "CHARACTER_NAME_TOO_LONG";
    default: return {};
    }
}

// All failures share one code, so the reply does not say which field was wrong. Lengths are in
// bytes: a password of three two-byte characters already reaches the minimum of 6. Email and phone
// may be empty, since only their upper length is checked.
std::string AccountStore::registrationProblem(const std::string& username, const std::string& password,
                                              const std::string& email, const std::string& phone)
{
    if (!validation::isValidAccountName(username) || password.size() < 6 || password.size() > 128 ||
        email.size() > 254 || phone.size() > 32)
        return "REGISTER_INVALID";
    return {};
}

// The iteration count is kept beside the hash, so a later change of the option affects new hashes
// while stored ones can still be checked with the count they were made with.
PasswordHash AccountStore::hashPassword(const std::string& password) const
{
    PasswordHash out;
    out.salt = crypto::randomHex(16);
    out.iterations = _options.passwordIterations;
    out.hash = crypto::pbkdf2Sha256Hex(password, out.salt, out.iterations);
    return out;
}

// The lookup goes by name key, so a spelling that folds to the same key finds the account. The
// column numbers below follow the order of the SELECT list and must change with it.
std::optional<StoredCredentials> AccountStore::credentials(const std::string& username)
{
    return _database.read([&](db::Transaction& tx) -> std::optional<StoredCredentials> {
        auto row = tx.query("SELECT id, password_salt, password_hash, password_iterations FROM accounts"
                            " WHERE username_key = ?1",
                            nameKey(username));
        if (!row.next())
            return std::nullopt;
        StoredCredentials c;
        c.accountId = row.integer(0);
        c.hash.salt = row.text(1);
        c.hash.hash = row.text(2);
        c.hash.iterations = static_cast<unsigned>(row.integer(3));
        return c;
    });
}

bool AccountStore::verifyPassword(const std::optional<StoredCredentials>& stored, const std::string& password) const
{
    // The hash result is dropped on purpose: it is computed for the time it takes. Returning early
    // here would let a missing account answer faster than a wrong password.
    if (!stored) {
        crypto::pbkdf2Sha256Hex(password, "00000000000000000000000000000000", _options.passwordIterations);
        return false;
    }
    return crypto::constantTimeEqual(crypto::pbkdf2Sha256Hex(password, stored->hash.salt, stored->hash.iterations),
                                     stored->hash.hash);
}

// The check for a taken name and the insert share the caller's transaction, so both see the same
// state. accountId may be null, and it is left untouched when the name is taken.
StoreResult AccountStore::insertAccount(db::Transaction& tx, const std::string& username, const PasswordHash& hash,
                                        const std::string& email, const std::string& phone, int64_t* accountId)
{
    const std::string key = nameKey(username);
    if (tx.integer("SELECT 1 FROM accounts WHERE username_key = ?1", key))
        return fail(409, "USERNAME_TAKEN");
    tx.exec("INSERT INTO accounts (username, username_key, email, phone, password_salt, password_hash,"
            " password_iterations, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            username, key, email, phone, hash.salt, hash.hash, hash.iterations, realSeconds());
    if (accountId)
        *accountId = tx.lastInsertId();
    return success();
}

// Hands back the plain token, which cannot be read from the database later because the row holds
// its digest.
std::string AccountStore::openSession(db::Transaction& tx, int64_t accountId)
{
    const std::string token = crypto::randomHex(32);
    const int64_t now = realSeconds();
    // Clears this account's expired rows alone; its live sessions stay, so an account can hold
    // several at once. The <= complements the > used when a token is looked up: with expires_at
    // 5000, the session is live at 4999 and expired at 5000.
    tx.exec("DELETE FROM sessions WHERE account_id = ?1 AND expires_at <= ?2", accountId, now);
    tx.exec("INSERT INTO sessions (token_digest, account_id, expires_at) VALUES (?1, ?2, ?3)", crypto::sha256Hex(token),
            accountId, now + _options.tokenLifetimeSeconds);
    return token;
}

StoreResult AccountStore::registerAccount(const std::string& username, const std::string& password,
                                          const std::string& email, const std::string& phone, int64_t* accountId)
{
    const std::string problem = registrationProblem(username, password, email, phone);
    if (!problem.empty())
        return fail(400, problem);
    // Hashed before the write begins, so the slow step does not hold the transaction open. A taken
    // name is therefore found after the hash has been paid for.
    const PasswordHash hash = hashPassword(password);
    return _database.write(
        [&](db::Transaction& tx) { return insertAccount(tx, username, hash, email, phone, accountId); });
}

LoginOutcome AccountStore::login(const std::string& username, const std::string& password,
                                 const std::string& clientVersion)
{
    LoginOutcome out;
    // Assigns just the StoreResult part of the outcome. The opening time of a SERVER_NOT_OPEN
    // refusal has no field there, so callers who need it have to use the LoginRefusal itself.
    const auto refused = [&out](const LoginRefusal& refusal) {
        static_cast<StoreResult&>(out) = fail(refusal.status, refusal.code);
        return out;
    };
    // Comes before the password work, so a closed server spends no hashing on the attempt.
    if (const auto refusal = gateRefusal(clientVersion))
        return refused(*refusal);
    const auto stored = credentials(username);
    // A true result implies that stored holds a value, which is what lets the code below
    // dereference it. Unknown names and wrong passwords give the same code.
    if (!verifyPassword(stored, password)) {
        static_cast<StoreResult&>(out) = fail(401, "INVALID_CREDENTIALS");
        return out;
    }
    // Declared outside the lambda to carry the decision out of the transaction.
    std::optional<LoginRefusal> refusal;
    _database.write([&](db::Transaction& tx) {
        // Checked in the same transaction that opens the session, so the count of live accounts
        // and the new row belong together. On a refusal the lambda leaves before anything is
        // written.
        refusal = accountRefusal(tx, stored->accountId);
        if (refusal)
            return;
        out.accessToken = openSession(tx, stored->accountId);
        out.displayName = displayName(tx, stored->accountId).value_or("");
        // An account without a character still logs in; characterJson then stays unset.
        if (auto character = characterIdOf(tx, stored->accountId))
            out.characterJson = characterJson(tx, *character);
    });
    if (refusal)
        return refused(*refusal);
    out.ok = true;
    out.accountId = stored->accountId;
    return out;
}

// The code string is copied into the document's allocator. The opening time is added for
// SERVER_NOT_OPEN alone, so other replies do not carry a meaningless zero.
std::string LoginRefusal::body() const
{
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("code", rapidjson::Value(code.c_str(), a), a);
    if (code == "SERVER_NOT_OPEN")
        doc.AddMember("openingAtUnixSeconds", openingAtUnixSeconds, a);
    return json::write(doc);
}

namespace {

// Row keys in server_state, shared by the reading and writing code below. Under a changed key the
// stored value is no longer found and the setting falls back to its default.
constexpr const char* kMaintenanceKey = "login.maintenance";
constexpr const char* kOpensAtKey = "login.opens-at-ms";
constexpr const char* kCapacityKey = "login.capacity";
constexpr const char* kMinClientVersionKey = "login.min-client-version";

// A missing row, text that is not a number and a number too large for the type all give 0. For the
// gate that means no maintenance, already open and no capacity limit.
int64_t storedInteger(db::Transaction& tx, const char* key)
{
    const auto text = tx.text("SELECT value FROM server_state WHERE key = ?1", key);
    if (!text)
        return 0;
    try {
        return std::stoll(*text);
    } catch (const std::exception&) {
        return 0;
    }
}

// Each part compared as a number; a version that does not parse counts as the oldest.
bool olderThan(const std::string& version, const std::string& minimum)
{
    const auto have = AssetService::parseVersion(version);
    const auto need = AssetService::parseVersion(minimum);
    // A minimum that does not parse turns no client away.
    if (!need)
        return false;
    return !have || *have < *need;
}

} // namespace

// All four values are read in one transaction, so they belong to the same saved gate.
LoginGate AccountStore::loginGate()
{
    return _database.read([&](db::Transaction& tx) {
        LoginGate gate;
        gate.maintenance = storedInteger(tx, kMaintenanceKey) != 0;
        gate.opensAtMs = storedInteger(tx, kOpensAtKey);
        gate.capacity = storedInteger(tx, kCapacityKey);
        gate.minClientVersion =
            tx.text("SELECT value FROM server_state WHERE key = ?1", kMinClientVersionKey).value_or("");
        return gate;
    });
}

void AccountStore::setLoginGate(const LoginGate& gate)
{
    _database.write([&](db::Transaction& tx) {
        // Inserts the key the first time and overwrites its value afterwards, so no rows need to
        // exist beforehand.
        const auto put = [&tx](const char* key, const std::string& value) {
            tx.exec("INSERT INTO server_state (key, value) VALUES (?1, ?2)"
                    " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                    key, value);
        };
        put(kMaintenanceKey, gate.maintenance ? "1" : "0");
        put(kOpensAtKey, std::to_string(gate.opensAtMs));
        // A negative capacity is stored as 0, which means no limit: -5 becomes "0".
        put(kCapacityKey, std::to_string(std::max<int64_t>(0, gate.capacity)));
        put(kMinClientVersionKey, gate.minClientVersion);
    });
}

// The order decides which reason is shown: an outdated client is told to update even during
// maintenance, and maintenance hides the opening time.
std::optional<LoginRefusal> AccountStore::gateRefusal(const std::string& clientVersion)
{
    const LoginGate gate = loginGate();
    if (!gate.minClientVersion.empty() && olderThan(clientVersion, gate.minClientVersion))
        return LoginRefusal{426, "CLIENT_UPDATE_REQUIRED"};
    if (gate.maintenance)
        return LoginRefusal{503, "MAINTENANCE"};
    // A server that opens exactly now is open. The division drops the milliseconds, so an opening
    // at 90500 ms is reported as second 90.
    if (gate.opensAtMs > _world.clock.nowMs())
        return LoginRefusal{403, "SERVER_NOT_OPEN", gate.opensAtMs / 1000};
    return std::nullopt;
}

// Meant to run after the password check, inside the transaction that will open the session. A
// missing status reads as "active".
std::optional<LoginRefusal> AccountStore::accountRefusal(db::Transaction& tx, int64_t accountId) const
{
    const std::string status = tx.text("SELECT status FROM accounts WHERE id = ?1", accountId).value_or("active");
    if (status == "inactive")
        return LoginRefusal{403, "ACCOUNT_INACTIVE"};
    if (status == "locked")
        return LoginRefusal{423, "ACCOUNT_LOCKED"};
    const int64_t capacity = storedInteger(tx, kCapacityKey);
    // Accounts are counted, not sessions, so two logins of one account take one place. With
    // capacity 100 and 100 accounts live, an account that already has a live session gets in
    // again, while one without is refused; at 99 both get in.
    if (capacity > 0) {
        const int64_t now = realSeconds();
        const bool hasSession =
            tx.integer("SELECT 1 FROM sessions WHERE account_id = ?1 AND expires_at > ?2", accountId, now).has_value();
        const int64_t live =
            tx.integer("SELECT COUNT(DISTINCT account_id) FROM sessions WHERE expires_at > ?1", now).value_or(0);
        if (!hasSession && live >= capacity)
            return LoginRefusal{503, "SERVER_FULL"};
    }
    return std::nullopt;
}

bool AccountStore::isAccountStatus(const std::string& status)
{
    return status == "active" || status == "inactive" || status == "locked";
}

bool AccountStore::setAccountStatus(int64_t accountId, const std::string& status)
{
    if (!isAccountStatus(status))
        return false;
    // The count of changed rows tells an unknown account (0, so false) from an updated one.
    return _database.write([&](db::Transaction& tx) {
        return tx.exec("UPDATE accounts SET status = ?1 WHERE id = ?2", status, accountId) > 0;
    });
}

std::optional<int64_t> AccountStore::accountIdOf(const std::string& username)
{
    return _database.read([&](db::Transaction& tx) {
        return tx.integer("SELECT id FROM accounts WHERE username_key = ?1", nameKey(username));
    });
}

// Looks up by digest, since the plain token is not stored. An empty token is refused without a
// query.
std::optional<int64_t> AccountStore::accountForToken(db::Transaction& tx, const std::string& token) const
{
    if (token.empty())
        return std::nullopt;
    return tx.integer("SELECT account_id FROM sessions WHERE token_digest = ?1 AND expires_at > ?2",
                      crypto::sha256Hex(token), realSeconds());
}

std::optional<int64_t> AccountStore::accountForToken(const std::string& token)
{
    return _database.read([&](db::Transaction& tx) { return accountForToken(tx, token); });
}

// Does not look at the expiry, so logging out with an expired token succeeds as long as its row
// remains. A second logout with the same token finds no row and gets 401.
StoreResult AccountStore::logout(db::Transaction& tx, const std::string& token)
{
    if (tx.exec("DELETE FROM sessions WHERE token_digest = ?1", crypto::sha256Hex(token)) == 0)
        return fail(401, "INVALID_SESSION");
    return success();
}

void AccountStore::expireTokens(int64_t accountId)
{
    // The rows stay with an expiry of 0, which is below any current time; the account's next
    // openSession deletes them.
    _database.write(
        [&](db::Transaction& tx) { tx.exec("UPDATE sessions SET expires_at = 0 WHERE account_id = ?1", accountId); });
}

std::optional<int64_t> AccountStore::characterIdOf(db::Transaction& tx, int64_t accountId) const
{
    return tx.integer("SELECT id FROM characters WHERE account_id = ?1", accountId);
}

// Takes a character id, whereas the overload without a transaction takes an account id. Both are
// plain int64_t, so the compiler does not catch a mix-up.
std::string AccountStore::characterJson(db::Transaction& tx, int64_t characterId)
{
    Json doc;
    ProfileContext context{tx, _world.data, characterId, _world.clock.nowMs()};
    context.pieceTexts = &_world.pieceTexts;
    JsonValue& root = doc;
    writeCharacterObject(context, _world.registry, root, doc.GetAllocator());
    return json::write(doc);
}

// Gives the username as stored at registration, not its folded key.
std::optional<std::string> AccountStore::displayName(db::Transaction& tx, int64_t accountId) const
{
    return tx.text("SELECT username FROM accounts WHERE id = ?1", accountId);
}

// All refusals come before the first write, so a refused request leaves the transaction's data as
// it was. An account holds at most one character, and a name is taken when its key matches, even
// if the spelling differs.
CharacterOutcome AccountStore::createCharacter(db::Transaction& tx, int64_t accountId, const std::string& rawName,
                                               const std::string& gender)
{
    CharacterOutcome out;
    const std::string name = trim(rawName);
    if (gender != "male" && gender != "female") {
        static_cast<StoreResult&>(out) = fail(400, "INVALID_PAYLOAD");
        return out;
    }
    const std::string nameError = validateCharacterName(name);
    if (!nameError.empty()) {
        static_cast<StoreResult&>(out) = fail(400, nameError);
        return out;
    }
    if (!tx.integer("SELECT 1 FROM accounts WHERE id = ?1", accountId)) {
        static_cast<StoreResult&>(out) = fail(404, "NOT_FOUND");
        return out;
    }
    if (characterIdOf(tx, accountId)) {
        static_cast<StoreResult&>(out) = fail(409, "CHARACTER_CREATE_FAILED");
        return out;
    }
    if (tx.integer("SELECT 1 FROM characters WHERE name_key = ?1", nameKey(name))) {
        static_cast<StoreResult&>(out) = fail(409, "CHARACTER_NAME_RESERVED");
        return out;
    }
    // The starting pick depends on the account alone, so the same account always starts alike.
    Random random(_world.seed.load(), accountId, "starting-profile");
    // Read once and passed on, so the starting data is built from a single moment.
    const int64_t nowMs = _world.clock.nowMs();
    const int64_t characterId =
        createStartingCharacter(tx, _world.data, random, accountId, name, nameKey(name), gender, nowMs);
    if (!_world.registry.characterSetups().empty()) {
        const JsonValue empty(rapidjson::kObjectType);
        const std::string address = "character.create";
        // The setups run through an ordinary Call with an empty payload, in the same transaction,
        // so what they write belongs with the new character. It needs characterId, hence its place
        // after the insert.
        Call call(_world, tx, address, empty, accountId, characterId, "starting-profile");
        for (const CharacterSetup& setup : _world.registry.characterSetups())
            setup(call);
    }
    out.ok = true;
    // Written after the setups so that the reply includes what they changed.
    out.characterJson = characterJson(tx, characterId);
    return out;
}

CharacterOutcome AccountStore::createCharacter(int64_t accountId, const std::string& name, const std::string& gender)
{
    return _database.write([&](db::Transaction& tx) { return createCharacter(tx, accountId, name, gender); });
}

CharacterOutcome AccountStore::renameCharacter(db::Transaction& tx, int64_t accountId, const std::string& rawName)
{
    CharacterOutcome out;
    const std::string name = trim(rawName);
    const std::string nameError = validateCharacterName(name);
    if (!nameError.empty()) {
        static_cast<StoreResult&>(out) = fail(400, nameError);
        return out;
    }
    auto row = tx.query("SELECT id, name FROM characters WHERE account_id = ?1", accountId);
    if (!row.next()) {
        static_cast<StoreResult&>(out) = fail(404, "CHARACTER_NOT_FOUND");
        return out;
    }
    const int64_t characterId = row.integer(0);
    // An exact comparison with the trimmed name: "Ayla" to " Ayla " is unchanged, but "Ayla" to
    // "AYLA" is a real rename.
    if (row.text(1) == name) {
        static_cast<StoreResult&>(out) = fail(409, "CHARACTER_NAME_UNCHANGED");
        return out;
    }
    // The character's own row is left out, because a change of case alone keeps the same key and
    // would otherwise collide with itself.
    if (tx.integer("SELECT 1 FROM characters WHERE name_key = ?1 AND id <> ?2", nameKey(name), characterId)) {
        static_cast<StoreResult&>(out) = fail(409, "CHARACTER_NAME_RESERVED");
        return out;
    }
    // Name and key change together; a stale key would keep the old name reserved and leave the new
    // one free for others.
    tx.exec("UPDATE characters SET name = ?2, name_key = ?3 WHERE id = ?1", characterId, name, nameKey(name));
    out.ok = true;
    out.characterJson = characterJson(tx, characterId);
    return out;
}

// Takes an account id and resolves it to the character first; nothing is returned when the account
// has none.
std::optional<std::string> AccountStore::characterJson(int64_t accountId)
{
    return _database.read([&](db::Transaction& tx) -> std::optional<std::string> {
        auto id = characterIdOf(tx, accountId);
        if (!id)
            return std::nullopt;
        return characterJson(tx, *id);
    });
}

std::optional<std::string> AccountStore::displayName(int64_t accountId)
{
    return _database.read([&](db::Transaction& tx) { return displayName(tx, accountId); });
}

std::optional<double> AccountStore::zonePosition(int64_t accountId)
{
    return _database.read([&](db::Transaction& tx) -> std::optional<double> {
        // NULL positions are filtered out in the query, so a character that has no saved place
        // gives no value instead of 0.
        auto row = tx.query("SELECT zone_position FROM characters WHERE account_id = ?1 AND zone_position IS NOT NULL",
                            accountId);
        if (!row.next())
            return std::nullopt;
        return row.real(0);
    });
}

// Without a character the update matches no row and the position is silently dropped.
void AccountStore::saveZonePosition(int64_t accountId, double position)
{
    _database.write([&](db::Transaction& tx) {
        tx.exec("UPDATE characters SET zone_position = ?2 WHERE account_id = ?1", accountId, position);
    });
}

AccountStore::ChatModeration AccountStore::chatModeration(int64_t accountId)
{
    return _database.read([&](db::Transaction& tx) {
        ChatModeration state;
        auto row = tx.query("SELECT chat_violations, chat_muted_until_ms FROM characters WHERE account_id = ?1",
                            accountId);
        // Without a row the defaults stand: no violations and no mute.
        if (row.next()) {
            state.violations = static_cast<int32_t>(row.integer(0));
            state.mutedUntilMs = row.integer(1);
        }
        return state;
    });
}

// Overwrites both columns, so a caller changing one value should start from the state
// chatModeration returned. As with the position, nothing is saved for an account without a
// character.
void AccountStore::saveChatModeration(int64_t accountId, const ChatModeration& state)
{
    _database.write([&](db::Transaction& tx) {
        tx.exec("UPDATE characters SET chat_violations = ?2, chat_muted_until_ms = ?3 WHERE account_id = ?1",
                accountId, static_cast<int64_t>(state.violations), state.mutedUntilMs);
    });
}

} // namespace qarn::server
