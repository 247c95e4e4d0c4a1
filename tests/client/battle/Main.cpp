/*
 * Registers the shared battle environment with GoogleTest during static initialisation, and gives
 * it its extra archive entries as pairs of name in the archive and path in the source tree.
 */
#include "BattleFixture.h"

namespace battletest {

// The battle's configuration files, as the run command packs them.
std::vector<std::pair<std::string, std::string>> BattleEnvironment::extraArchiveEntries()
{
    const std::string config = qarn::test::sourceDir() + "/content/config/";
    std::vector<std::pair<std::string, std::string>> entries;
    for (const char* name : {"pet_effects_default.json", "pet_skill_ani_effect.json", "pet_battle_size_config.json"})
        entries.emplace_back(std::string("config/") + name, config + name);
    return entries;
}

} // namespace battletest

// GoogleTest takes ownership of the environment and deletes it, so nothing here may.
static ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new battletest::BattleEnvironment);
