#include "BattleFixture.h"

namespace battletest {

std::vector<std::pair<std::string, std::string>> BattleEnvironment::extraArchiveEntries() { return {}; }

} // namespace battletest

static ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new battletest::BattleEnvironment);
