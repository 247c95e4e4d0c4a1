#pragma once
// Carries a data folder written by the earlier whole-file JSON store ("accounts.json": accounts,
// password hashes, session digests, characters) into the database, once.
#include "GameData.h"
#include "db/Database.h"

#include <string>

namespace qarn::server {

constexpr const char* kJsonStoreFile = "accounts.json";

// True when there was nothing to import or the import is done; false with a reason when the file
// cannot be read (it is then left as it is).
bool importJsonStore(db::Database& database, const gamedata::GameData& data, const std::string& dataDir,
                     std::string* error);

} // namespace qarn::server
