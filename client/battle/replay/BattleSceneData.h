// The per-pet battle animation speeds, read from "config/pet_battle_size_config.json": a default
// speed and, per pet template id, the speed at which the pet's rig plays. One table for the
// process, guarded by one mutex; callers may come from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace qarn::assets {
class BootstrapResources;
}

namespace qarn::battle {

struct BattlePetAnimationConfig {
    float animationSpeed = 1.25f;
};

class BattleSceneData {
public:
    static constexpr float kDefaultAnimationSpeed = 1.25f;

    // Default speed 1.25, no pets. The caller holds the mutex (as ensureLoaded and reload do) or
    // knows no other thread reads the table.
    static void loadDefaults();
    // True when the text is a JSON object; the table changes only then. Like loadConfigFile, it
    // changes the table without the mutex: for reload's and ensureLoaded's callers and tests.
    static bool parseJsonConfig(const std::string& text);
    // With a path, that file; with none, the bootstrap archive's entry, then the loose file
    // candidates. True when a document was found and parsed.
    static bool loadConfigFile(const std::string& path);
    static bool loadConfigFile(const std::string& path, assets::BootstrapResources& bootstrap);
    // Loads once; the caller holds the mutex.
    static void ensureLoaded();
    // Rebuilds the table from the defaults and the configuration; the load result.
    static bool reload();
    static bool reload(assets::BootstrapResources& bootstrap);

    static BattlePetAnimationConfig animationConfigFor(int32_t templateId);
    static float animationSpeedFor(int32_t templateId);
};

} // namespace qarn::battle
