#include "game/CoreSchema.h"

#include "names/CharacterNameValidation.h"

#include <string>
#include <utility>
#include <vector>

namespace qarn::server {

// The tables every area builds on. A released step never changes: a later change is a new step.
std::vector<db::Migration> coreMigrations()
{
    return {
        {"core.1-accounts-characters-requests",
         [](db::Transaction& tx) {
             tx.script("CREATE TABLE accounts ("
                       " id INTEGER PRIMARY KEY,"
                       " username TEXT NOT NULL,"
                       " username_key TEXT NOT NULL UNIQUE,"
                       " email TEXT NOT NULL DEFAULT '',"
                       " phone TEXT NOT NULL DEFAULT '',"
                       " password_salt TEXT NOT NULL,"
                       " password_hash TEXT NOT NULL,"
                       " password_iterations INTEGER NOT NULL,"
                       " draw_counter INTEGER NOT NULL DEFAULT 0,"
                       " created_at INTEGER NOT NULL);"
                       "CREATE TABLE sessions ("
                       " token_digest TEXT PRIMARY KEY,"
                       " account_id INTEGER NOT NULL REFERENCES accounts(id),"
                       " expires_at INTEGER NOT NULL);"
                       "CREATE INDEX sessions_by_account ON sessions(account_id);"
                       "CREATE TABLE characters ("
                       " id INTEGER PRIMARY KEY,"
                       " account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id),"
                       " name TEXT NOT NULL,"
                       " name_key TEXT NOT NULL UNIQUE,"
                       " gender TEXT NOT NULL CHECK (gender IN ('male', 'female')),"
                       " armature_id INTEGER NOT NULL,"
                       " level INTEGER NOT NULL DEFAULT 1,"
                       " exp INTEGER NOT NULL DEFAULT 0,"
                       " vip_level INTEGER NOT NULL DEFAULT 0,"
                       " recharged_diamonds INTEGER NOT NULL DEFAULT 0,"
                       " coins INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0),"
                       " diamonds INTEGER NOT NULL DEFAULT 0 CHECK (diamonds >= 0),"
                       " clan_coin INTEGER NOT NULL DEFAULT 0 CHECK (clan_coin >= 0),"
                       " arena_coin INTEGER NOT NULL DEFAULT 0 CHECK (arena_coin >= 0),"
                       " warlord_coin INTEGER NOT NULL DEFAULT 0 CHECK (warlord_coin >= 0),"
                       " stamina INTEGER NOT NULL DEFAULT 0,"
                       " stamina_max INTEGER NOT NULL DEFAULT 0,"
                       " stamina_at INTEGER NOT NULL DEFAULT 0,"
                       " will INTEGER NOT NULL DEFAULT 0,"
                       " will_max INTEGER NOT NULL DEFAULT 0,"
                       " will_at INTEGER NOT NULL DEFAULT 0,"
                       " max_pet INTEGER NOT NULL DEFAULT 50,"
                       " battle_slots INTEGER NOT NULL DEFAULT 1,"
                       " created_at INTEGER NOT NULL);"
                       "CREATE TABLE pets ("
                       " id INTEGER PRIMARY KEY,"
                       " character_id INTEGER NOT NULL REFERENCES characters(id),"
                       " template_id INTEGER NOT NULL,"
                       " level INTEGER NOT NULL DEFAULT 1,"
                       " exp INTEGER NOT NULL DEFAULT 0,"
                       " ascension_level INTEGER NOT NULL DEFAULT 0,"
                       " star_level INTEGER NOT NULL DEFAULT 0,"
                       " breakthrough_level INTEGER NOT NULL DEFAULT 0,"
                       " title_level INTEGER NOT NULL DEFAULT 0,"
                       " created_at INTEGER NOT NULL);"
                       "CREATE INDEX pets_by_character ON pets(character_id);"
                       "CREATE TABLE pet_collection ("
                       " character_id INTEGER NOT NULL REFERENCES characters(id),"
                       " template_id INTEGER NOT NULL,"
                       " PRIMARY KEY (character_id, template_id)) WITHOUT ROWID;"
                       "CREATE TABLE formation ("
                       " character_id INTEGER NOT NULL REFERENCES characters(id),"
                       " role TEXT NOT NULL CHECK (role IN ('battle', 'support')),"
                       " position INTEGER NOT NULL,"
                       " pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE CASCADE,"
                       " PRIMARY KEY (character_id, role, position)) WITHOUT ROWID;"
                       "CREATE TABLE bags ("
                       " character_id INTEGER NOT NULL REFERENCES characters(id),"
                       " bag TEXT NOT NULL,"
                       " max_slots INTEGER NOT NULL,"
                       " PRIMARY KEY (character_id, bag)) WITHOUT ROWID;"
                       "CREATE TABLE items ("
                       " id INTEGER PRIMARY KEY,"
                       " character_id INTEGER NOT NULL REFERENCES characters(id),"
                       " template_id INTEGER NOT NULL,"
                       " quantity INTEGER NOT NULL CHECK (quantity > 0),"
                       " pet_id INTEGER REFERENCES pets(id) ON DELETE SET NULL,"
                       " level INTEGER NOT NULL DEFAULT 1,"
                       " level_exp INTEGER NOT NULL DEFAULT 0,"
                       " enchant_level INTEGER NOT NULL DEFAULT 0,"
                       " enchant_exp INTEGER NOT NULL DEFAULT 0,"
                       " created_at INTEGER NOT NULL);"
                       "CREATE INDEX items_by_character ON items(character_id, template_id);"
                       "CREATE TABLE request_records ("
                       " account_id INTEGER NOT NULL,"
                       " request_id TEXT NOT NULL,"
                       " address TEXT NOT NULL,"
                       " fingerprint TEXT NOT NULL,"
                       " status INTEGER NOT NULL,"
                       " body TEXT NOT NULL,"
                       " recorded_at INTEGER NOT NULL,"
                       " PRIMARY KEY (account_id, request_id)) WITHOUT ROWID;"
                       "CREATE INDEX request_records_by_age ON request_records(recorded_at);"
                       "CREATE TABLE server_state ("
                       " key TEXT PRIMARY KEY,"
                       " value TEXT NOT NULL) WITHOUT ROWID;");
         }},
        // Accounts an administrator has not activated yet, or has locked for good, cannot log in.
        {"core.2-account-status",
         [](db::Transaction& tx) {
             tx.script("ALTER TABLE accounts ADD COLUMN status TEXT NOT NULL DEFAULT 'active'"
                       " CHECK (status IN ('active', 'inactive', 'locked'))");
         }},
        // What a pet's fates and a piece's gems and enchant activation add to the rows above.
        {"core.3-fates-gems-activation",
         [](db::Transaction& tx) {
             tx.script("CREATE TABLE pet_fates ("
                       " pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE CASCADE,"
                       " fate_id INTEGER NOT NULL,"
                       " PRIMARY KEY (pet_id, fate_id)) WITHOUT ROWID;"
                       "CREATE TABLE item_gems ("
                       " item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,"
                       " socket_index INTEGER NOT NULL,"
                       " gem_template_id INTEGER NOT NULL,"
                       " PRIMARY KEY (item_id, socket_index)) WITHOUT ROWID;"
                       "ALTER TABLE items ADD COLUMN enchant_activated INTEGER NOT NULL DEFAULT 0;");
         }},
        // Name keys were lower-cased byte by byte; they are case-folded over all of Unicode now. A
        // row whose new key another row already holds keeps its old one, so nothing is lost.
        {"core.4-folded-name-keys",
         [](db::Transaction& tx) {
             std::vector<std::pair<int64_t, std::string>> accounts, characters;
             for (auto found = tx.query("SELECT id, username FROM accounts"); found.next();)
                 accounts.emplace_back(found.integer(0), found.text(1));
             for (auto found = tx.query("SELECT id, name FROM characters"); found.next();)
                 characters.emplace_back(found.integer(0), found.text(1));
             for (const auto& [id, name] : accounts)
                 tx.exec("UPDATE OR IGNORE accounts SET username_key = ?2 WHERE id = ?1", id,
                         validation::nameKey(name));
             for (const auto& [id, name] : characters)
                 tx.exec("UPDATE OR IGNORE characters SET name_key = ?2 WHERE id = ?1", id, validation::nameKey(name));
         }},
        // Where on the lobby's walk path the character last stood (0 to 1); NULL before its first
        // walk. A new link to the zone starts there.
        {"core.5-zone-positions",
         [](db::Transaction& tx) { tx.script("ALTER TABLE characters ADD COLUMN zone_position REAL"); }},
        // The world chat's moderation: profane lines since the last mute, and the mute's end.
        {"core.6-chat-moderation",
         [](db::Transaction& tx) {
             tx.script("ALTER TABLE characters ADD COLUMN chat_violations INTEGER NOT NULL DEFAULT 0;"
                       "ALTER TABLE characters ADD COLUMN chat_muted_until_ms INTEGER NOT NULL DEFAULT 0");
         }},
        // A pet's worn pieces are looked up for every pet a character answer writes, and when a pet
        // goes its pieces are let go; without this each was a scan of every player's items.
        {"core.7-items-by-pet",
         [](db::Transaction& tx) { tx.script("CREATE INDEX items_by_pet ON items(pet_id) WHERE pet_id IS NOT NULL"); }},
        // A recorded answer holds a whole character and more: kept in the key's tree, each search
        // walked pages full of answers. The answers now sit in rows the small key index points to.
        {"core.8-request-records-by-row",
         [](db::Transaction& tx) {
             tx.script("CREATE TABLE request_records_rows ("
                       " id INTEGER PRIMARY KEY,"
                       " account_id INTEGER NOT NULL,"
                       " request_id TEXT NOT NULL,"
                       " address TEXT NOT NULL,"
                       " fingerprint TEXT NOT NULL,"
                       " status INTEGER NOT NULL,"
                       " body TEXT NOT NULL,"
                       " recorded_at INTEGER NOT NULL,"
                       " UNIQUE (account_id, request_id));"
                       "INSERT INTO request_records_rows (account_id, request_id, address, fingerprint, status, body,"
                       " recorded_at) SELECT account_id, request_id, address, fingerprint, status, body, recorded_at"
                       " FROM request_records ORDER BY recorded_at;"
                       "DROP TABLE request_records;"
                       "ALTER TABLE request_records_rows RENAME TO request_records;"
                       "CREATE INDEX request_records_by_age ON request_records(recorded_at);");
         }},
        // Each account keeps only its latest records: the whole answers of the newest, in a table
        // of their own (a row let go there frees its pages; an answer emptied in place left its
        // page all but empty), and the id alone of older ones. Finding an account's n-th newest
        // is a walk of its index. Records made before keep their answer in `body`.
        {"core.9-request-answers",
         [](db::Transaction& tx) {
             tx.script("CREATE INDEX request_records_by_account ON request_records(account_id);"
                       "CREATE TABLE request_answers ("
                       " record_id INTEGER PRIMARY KEY,"
                       " account_id INTEGER NOT NULL,"
                       " body NOT NULL);"
                       "CREATE INDEX request_answers_by_account ON request_answers(account_id)");
         }},
    };
}

} // namespace qarn::server
