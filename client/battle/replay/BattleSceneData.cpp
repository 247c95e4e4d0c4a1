/*
 * Keeps one process-wide table of animation speeds behind static methods. The first lookup fills
 * it: the defaults go in, then the archive entry or, failing that, the first loose file that
 * parses overwrites them. Lookups and reload take the table's mutex and then call the loading
 * steps, which take no lock themselves. A pet without an entry gets the default speed.
 */
#include "battle/replay/BattleSceneData.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

#include "assets/BootstrapResources.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "battle/replay/ConfigText.h"
#include "platform/CCFileUtils.h"

namespace qarn::battle {
namespace {

constexpr const char* kConfigName = "config/pet_battle_size_config.json";

struct Table {
    // Not recursive: reload and animationConfigFor lock it once, so nothing they call may lock it
    // again, or the thread would typically block on itself.
    std::mutex mutex;
    float defaultSpeed = BattleSceneData::kDefaultAnimationSpeed;
    std::unordered_map<int32_t, BattlePetAnimationConfig> pets;
    // True after the first load attempt even when no document was found, so lookups do not search
    // the files each time; reload does try again.
    bool loaded = false;
};

Table& table()
{
    static Table t;
    return t;
}

// Reads a candidate the engine's file utilities find; true when it parses.
bool loadCandidate(const std::string& path)
{
    auto* files = cocos2d::FileUtils::getInstance();
    if (!files->isFileExist(path))
        return false;
    const std::string text = files->getStringFromFile(path);
    return !text.empty() && BattleSceneData::parseJsonConfig(text);
}

std::vector<std::string> candidatePaths()
{
    auto* files = cocos2d::FileUtils::getInstance();
    std::vector<std::string> paths;
    for (const char* name : {kConfigName, "bootstrap/config/pet_battle_size_config.json"}) {
        const std::string full = files->fullPathForFilename(name);
        if (!full.empty())
            paths.push_back(full);
    }
    for (const char* prefix : {"", "Resources/", "../Resources/", "../../Resources/",
                               "../../../client-cocos/Resources/", "../../../../../client-cocos/Resources/"}) {
        paths.push_back(std::string(prefix) + kConfigName);
        paths.push_back(std::string(prefix) + "bootstrap/" + kConfigName);
    }
    return paths;
}

} // namespace

void BattleSceneData::loadDefaults()
{
    Table& t = table();
    t.defaultSpeed = kDefaultAnimationSpeed;
    t.pets.clear();
}

bool BattleSceneData::parseJsonConfig(const std::string& text)
{
    rapidjson::Document document;
    if (!json::parseText(text, &document) || !document.IsObject())
        return false;
    Table& t = table();
    double speed = 0.0;
    // Read before the pets, because an entry without its own "animation_speed" copies this value:
    // with a default of 1.5, the entry "12": {} gives pet 12 the speed 1.5.
    if (json::readDouble(document, "default_animation_speed", &speed))
        t.defaultSpeed = static_cast<float>(speed);
    if (const rapidjson::Value* pets = json::findObject(document, "pets")) {
        // Replaces the pets of an earlier document as a whole; a document without "pets" leaves
        // them in place.
        t.pets.clear();
        for (const auto& pet : pets->GetObject()) {
            const int32_t id = configTemplateId(pet.name);
            if (id <= 0 || !pet.value.IsObject())
                continue;
            BattlePetAnimationConfig config;
            config.animationSpeed =
                json::readDouble(pet.value, "animation_speed", &speed) ? static_cast<float>(speed) : t.defaultSpeed;
            // Names that read as the same id, such as "12" and "12abc", share one entry, and the
            // later one wins.
            t.pets[id] = config;
        }
    }
    return true;
}

bool BattleSceneData::loadConfigFile(const std::string& path)
{
    return loadConfigFile(path, assets::BootstrapResources::instance());
}

bool BattleSceneData::loadConfigFile(const std::string& path, assets::BootstrapResources& bootstrap)
{
    if (!path.empty())
        return loadCandidate(path);
    std::string text;
    std::string error;
    // A missing, empty or unparsable archive entry falls through to the loose files; the error
    // text is dropped.
    if (bootstrap.readString(kConfigName, &text, &error) && !text.empty() && parseJsonConfig(text))
        return true;
    for (const std::string& candidate : candidatePaths()) {
        if (loadCandidate(candidate))
            return true;
    }
    return false;
}

void BattleSceneData::ensureLoaded()
{
    Table& t = table();
    if (t.loaded)
        return;
    loadDefaults();
    loadConfigFile("");
    t.loaded = true;
}

bool BattleSceneData::reload() { return reload(assets::BootstrapResources::instance()); }

bool BattleSceneData::reload(assets::BootstrapResources& bootstrap)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    loadDefaults();
    const bool ok = loadConfigFile("", bootstrap);
    t.loaded = true;
    return ok;
}

BattlePetAnimationConfig BattleSceneData::animationConfigFor(int32_t templateId)
{
    Table& t = table();
    // Held from the load check until the result is copied out, so a reload on another thread
    // cannot clear the map while found points into it.
    std::lock_guard<std::mutex> lock(t.mutex);
    ensureLoaded();
    const auto found = t.pets.find(templateId);
    if (found != t.pets.end())
        return found->second;
    BattlePetAnimationConfig config;
    config.animationSpeed = t.defaultSpeed;
    return config;
}

float BattleSceneData::animationSpeedFor(int32_t templateId) { return animationConfigFor(templateId).animationSpeed; }

} // namespace qarn::battle
