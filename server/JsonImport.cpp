/*
 * Moves accounts, their characters and bags, and login sessions from the JSON file in the data
 * folder into the database. The whole document is parsed and its shape checked before the import
 * transaction opens. That transaction writes accounts first, then sessions, which are matched
 * against the account rows, and last a marker in server_state. The marker is looked up before the
 * file is read, so a file still in place after an import is left alone. The file is renamed only
 * after the transaction has returned without an exception.
 */
#include "JsonImport.h"

#include "AccountStore.h"
#include "JsonUtil.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qarn::server {
namespace {

constexpr const char* kImportedKey = "json-store-imported";

// The fallback also covers values of the wrong type, not just absent ones: a level of 2.5 or "3"
// is no 64-bit integer, so the caller's default of 1 is stored.
int64_t number(const rapidjson::Value& v, const char* key, int64_t fallback)
{
    return json::getInt64(v, key).value_or(fallback);
}

} // namespace

bool importJsonStore(db::Database& database, const gamedata::GameData& data, const std::string& dataDir,
                     std::string* error)
{
    const std::string path = dataDir + "/" + kJsonStoreFile;
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return true; // nothing to import
    const bool done = database.write([](db::Transaction& tx) {
        return tx.integer("SELECT 1 FROM server_state WHERE key = ?1", kImportedKey).has_value();
    });
    if (done)
        return true;

    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    rapidjson::Document doc;
    // The order matters: RapidJSON's member lookups require an object, so IsObject is tested
    // before HasMember. An empty file fails in the parse and is reported as damaged too.
    if (!in || !json::parse(buffer.str(), doc) || !doc.IsObject() || !doc.HasMember("accounts") ||
        !doc["accounts"].IsArray()) {
        if (error)
            *error = path + " is damaged; refusing to start over it";
        return false;
    }
    try {
        database.write([&](db::Transaction& tx) {
            for (const auto& item : doc["accounts"].GetArray()) {
                const int64_t id = number(item, "id", 0);
                const std::string username = json::getString(item, "username").value_or("");
                const std::string salt = json::getString(item, "passwordSalt").value_or("");
                const std::string hash = json::getString(item, "passwordHash").value_or("");
                const int64_t iterations = number(item, "passwordIterations", 0);
                // One bad entry ends the whole import instead of being skipped. An entry that is
                // not an object lands here as well, since its id reads as 0, so the HasMember call
                // below only ever sees objects.
                if (id <= 0 || username.empty() || salt.empty() || hash.empty() || iterations <= 0)
                    throw std::runtime_error(path + " holds an unreadable account");
                tx.exec("INSERT INTO accounts (id, username, username_key, email, phone, password_salt, password_hash,"
                        " password_iterations, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)",
                        id, username, AccountStore::nameKey(username), json::getString(item, "email").value_or(""),
                        json::getString(item, "phone").value_or(""), salt, hash, iterations);
                // An account without a character is still imported, with no character or bag rows.
                if (!item.HasMember("character") || !item["character"].IsObject())
                    continue;
                // The old store kept the character object itself: its identity, level and purse
                // carry over; pets and bags start from the data set's bag sizes.
                const auto& c = item["character"];
                const std::string name = json::getString(c, "name").value_or(username);
                // Anything but exactly "female" becomes "male"; this also picks the default
                // armature below, 1 or 2.
                const std::string gender =
                    json::getString(c, "gender").value_or("male") == "female" ? "female" : "male";
                tx.exec("INSERT INTO characters (id, account_id, name, name_key, gender, armature_id, level, exp,"
                        " vip_level, coins, diamonds, stamina, stamina_max, stamina_at, will, will_max, will_at,"
                        " max_pet, battle_slots, created_at)"
                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, ?14, ?15, 0, ?16, ?17, 0)",
                        number(c, "id", id), id, name, AccountStore::nameKey(name), gender,
                        number(c, "armatureId", gender == "male" ? 1 : 2), number(c, "level", 1), number(c, "exp", 0),
                        number(c, "vipLevel", 0), number(c, "coins", 0), number(c, "diamonds", 0),
                        number(c, "staminaCurrent", data.start.stamina), number(c, "staminaMax", data.start.staminaMax),
                        number(c, "willCurrent", data.start.will), number(c, "willMax", data.start.willMax),
                        number(c, "maxPet", data.start.maxPet), number(c, "battleSlotCount", 1));
                // Must repeat the id expression of the insert above, or the bags would belong to
                // another character. Without an id of its own, the character of account 7 becomes
                // character 7.
                const int64_t characterId = number(c, "id", id);
                for (const auto& [bag, slots] : data.start.bagSlots)
                    tx.exec("INSERT INTO bags (character_id, bag, max_slots) VALUES (?1, ?2, ?3)", characterId, bag,
                            slots);
            }
            if (doc.HasMember("sessions") && doc["sessions"].IsArray()) {
                for (const auto& s : doc["sessions"].GetArray()) {
                    const auto digest = json::getString(s, "tokenSha256");
                    if (!digest)
                        continue;
                    // Selecting from accounts drops a session whose account does not exist, as no
                    // row matches.
                    tx.exec("INSERT OR IGNORE INTO sessions (token_digest, account_id, expires_at)"
                            " SELECT ?1, id, ?3 FROM accounts WHERE id = ?2",
                            *digest, number(s, "accountId", 0), number(s, "expiresAt", 0));
                }
            }
            tx.exec("INSERT INTO server_state (key, value) VALUES (?1, ?2)", kImportedKey, path);
        });
    } catch (const std::exception& e) {
        // Returning here skips the rename, so the file keeps its name and the next call tries
        // again.
        if (error)
            *error = std::string("cannot import ") + path + ": " + e.what();
        return false;
    }
    // Kept beside the database for reference; the marker above keeps it from being read again.
    std::rename(path.c_str(), (path + ".imported").c_str());
    return true;
}

} // namespace qarn::server
