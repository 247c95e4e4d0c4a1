#pragma once
// The core tables: accounts, sessions, characters with their pets, formation, bags and items, the
// record of applied request ids, and server facts. Areas add their own steps (see server/README.md).
#include "db/Database.h"

#include <vector>

namespace qarn::server {

std::vector<db::Migration> coreMigrations();

} // namespace qarn::server
