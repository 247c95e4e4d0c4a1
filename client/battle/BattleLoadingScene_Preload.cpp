// Preparing the battle: the payload, then every asset the replay needs, loaded synchronously within
// the frame that starts the battle, each once, and the battle scene created from the payload.
#include "battle/BattleLoadingScene.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "animation/BinAnimationPlayer.h"
#include "animation/PetStarFrameEffect.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "battle/BattleScene.h"
#include "battle/replay/PetSkillAniEffectConfig.h"
#include "battle/replay/ReplayAnalysis.h"
#include "core/audio/AudioService.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"

namespace qarn::battle {

namespace {


// The function-local static is built on first use, so setBattleLoadingAssets and the helpers below
// share one instance without depending on the initialisation order of globals.
BattleLoadingAssets& loadingAssets()
{
    static BattleLoadingAssets s_assets;
    return s_assets;
}

// A list that keeps each value once, in order of first insertion.
template <typename T>
class OrderedSet {
public:
    void add(const T& value)
    {
        // The set answers whether a value is new and the vector remembers when it came; an
        // unordered_set alone has no dependable order.
        if (_seen.insert(value).second)
            _items.push_back(value);
    }
    const std::vector<T>& items() const { return _items; }

private:
    std::unordered_set<T> _seen;
    std::vector<T> _items;
};

// An installed hook replaces both stores. Otherwise the downloaded store is tried first and the
// shipped one second, and error is written only when both fail, joining their messages as "remote;
// bootstrap". An empty path fails before the hook is consulted.
bool materialize(const std::string& path, assets::MaterializedAsset* out, std::string* error)
{
    if (path.empty()) {
        *error = "empty asset path";
        return false;
    }
    if (loadingAssets().materialize)
        return loadingAssets().materialize(path, out, error);
    std::string remoteError;
    if (assets::RemoteAssetManager::instance().materializeByLogicalPath(path, out, &remoteError))
        return true;
    std::string bootstrapError;
    if (assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, out, &bootstrapError))
        return true;
    *error = remoteError + "; " + bootstrapError;
    return false;
}

// Failures here are logged and swallowed, so a missing animation does not stop the battle. Assets
// the battle cannot do without go through materialize directly.
void preloadAnimation(const std::string& path)
{
    if (path.empty())
        return;
    const BattleLoadingAssets& hooks = loadingAssets();
    // A successful touch means the animation is already loaded, so fetching and decoding are both
    // skipped.
    if (hooks.touchAnimation ? hooks.touchAnimation(path)
                             : animation::BinAnimationPlayer::touchPreloadedByLogicalPath(path))
        return;
    assets::MaterializedAsset asset;
    std::string error;
    if (!materialize(path, &asset, &error)) {
        cocos2d::log("[BattleLoading] Optional animation unavailable: %s (%s)", path.c_str(), error.c_str());
        return;
    }
    const bool decoded = hooks.decodeAnimation ? hooks.decodeAnimation(asset, &error)
                                               : animation::BinAnimationPlayer::preload(asset, &error);
    if (!decoded)
        cocos2d::log("[BattleLoading] Optional animation preload failed: %s (%s)", path.c_str(), error.c_str());
}

std::string animationPath(int32_t id) { return "/assets/ani/" + std::to_string(id) + ".bin"; }

void preloadTexture(const std::string& path)
{
    if (path.empty())
        return;
    if (loadingAssets().preloadTexture) {
        loadingAssets().preloadTexture(path);
        return;
    }
    // The error text is required by the call but dropped: a missing texture does not stop the
    // battle.
    std::string ignored;
    assets::RemoteAssetManager::instance().loadTextureByLogicalPath(path, "main", &ignored);
}

void preloadSound(const std::string& path)
{
    if (loadingAssets().preloadSound)
        loadingAssets().preloadSound(path);
    else
        audio::AudioService::instance().preloadEffect(path, nullptr);
}

// Adds the effects one action may show for a given template. With neither a configured entry nor
// an effect id from the server there is nothing to resolve. Otherwise the resolved main effect and
// two sub-effects are added in that order, skipping ids of 0 or less.
void collectEffectIds(const pet::PetSkillAniEffectConfig& config, int32_t templateId, const std::string& key,
                      const network::BattleActionPresentation& shown, OrderedSet<int32_t>& ids)
{
    if (!config.hasConfig(templateId, key) && shown.mainEffectId <= 0 && shown.effectId <= 0)
        return;
    const pet::PetSkillEffectItem item = config.getConfig(templateId, key, shown.mainEffectId);
    const pet::ResolvedEffectIds resolved = pet::resolvedPetSkillEffectIds(item, shown.mainEffectId, shown.effectId,
                                                                           shown.subEffect1Id, shown.subEffect2Id);
    for (int32_t id : {resolved.main, resolved.subEffect1, resolved.subEffect2}) {
        if (id > 0)
            ids.add(id);
    }
}

} // namespace

// Replaces the whole set of hooks at once; passing a default-constructed value brings back the
// real services.
void setBattleLoadingAssets(BattleLoadingAssets assets) { loadingAssets() = std::move(assets); }

// Runs start to end in one call. It finishes either with a retained scene in _preparedScene or,
// when a rig is unavailable or the scene cannot be created, with showError and _preparedScene left
// untouched.
void BattleLoadingScene::prepareBattle(const network::BattleRoom& room)
{
    if (_finished || _preparing)
        return;
    _preparing = true;
    // Must precede battlePayload(), which reads the member and not the argument.
    _room = room;
    BattlePayload payload = battlePayload();

    const std::vector<int> shared = replay::sharedBattleAnimationIds(payload.events);
    // Walked backwards, so the first ids of the list are the last ones touched or loaded.
    for (auto it = shared.rbegin(); it != shared.rend(); ++it)
        preloadAnimation(animationPath(*it));

    preloadTexture(payload.backgroundPath);
    preloadTexture("/assets/imgs/img9104.bin");
    preloadTexture("/assets/imgs/img9105.bin");
    // Only a decided replay needs a result picture, and only the one matching its outcome is
    // loaded.
    if (payload.isReplay && !payload.draw)
        preloadTexture(payload.victory ? "/assets/imgs/img2501.bin" : "/assets/imgs/img2515.bin");

    OrderedSet<std::string> frames;
    std::unordered_set<int32_t> titleBadges;
    for (const BattleTeamData* side : {&payload.attacker, &payload.defender}) {
        for (const BattlePetState& pet : side->pets) {
            const BattlePetTemplate* entry = findPetTemplate(payload, pet.petTemplateId);
            const int32_t rank = entry ? ui::rewardRankId(entry->rank, entry->rankId) : 0;
            // The lookup may give null for a pet without a frame. A pet whose template is not
            // found is looked up with rank 0.
            if (const char* frame = pet::PetStarFrameEffect::animationPathForPet(rank, pet.titleLevel))
                frames.add(frame);
            if (pet.titleLevel > 0) {
                const int32_t level = std::min(10, pet.titleLevel);
                // Pets sharing a title level share one badge, loaded once. Level 3 gives
                // img2085.bin and level 10 gives img2092.bin.
                if (titleBadges.insert(level).second)
                    preloadTexture("/assets/imgs/img" + std::to_string(level + 2082) + ".bin");
            }
        }
    }
    for (const std::string& frame : frames.items())
        preloadAnimation(frame);

    OrderedSet<int32_t> sounds;
    for (int32_t id : {10004, 611, 612})
        sounds.add(id);
    pet::PetSkillAniEffectConfig& config = pet::PetSkillAniEffectConfig::instance();
    // The configuration has to be loaded before the event loop below, where collectEffectIds
    // queries it.
    config.loadFromBootstrap();

    for (const BattlePetTemplate& entry : payload.templates) {
        assets::MaterializedAsset rig;
        std::string error;
        // The rig is the one required asset: failing to obtain it ends the preparation. It is only
        // materialized here, not decoded, and an empty rigPath counts as a failure too.
        if (!materialize(entry.rigPath, &rig, &error)) {
            diagnostics::DebugLifecycleLog::write(
                "battle required pet asset unavailable template=" + std::to_string(entry.templateId) +
                " path=" + entry.rigPath + " error=" + error);
            cocos2d::log("[BattleLoading] Required pet rig unavailable: %s (%s)", entry.rigPath.c_str(), error.c_str());
            showError(localization::localVi[localization::vi::kBattleOpenError]);
            return;
        }
        preloadTexture(entry.iconPath);
        if (entry.effectAppear > 0)
            preloadAnimation(animationPath(entry.effectAppear));
        if (entry.dieSound > 0)
            sounds.add(entry.dieSound);
        if (entry.specialSkillSound > 0)
            sounds.add(entry.specialSkillSound);
    }

    OrderedSet<int32_t> maps;
    OrderedSet<int32_t> effects;
    // Sounds and map backgrounds are taken from every event, whatever its type; effects only from
    // "action" events.
    for (const network::BattleEvent& event : payload.events) {
        const network::BattleActionPresentation& shown = event.presentation;
        if (shown.attackSoundId > 0)
            sounds.add(shown.attackSoundId);
        if (shown.specialSkillSoundId > 0)
            sounds.add(shown.specialSkillSoundId);
        if (shown.mapBackgroundId > 0)
            maps.add(shown.mapBackgroundId);
        if (event.type != "action")
            continue;
        const BattleTeamData& side = event.sourceTeam == "defender" ? payload.defender : payload.attacker;
        const std::string key = replay::skillEffectKey(event.actionType);
        // A known source pet narrows the effects to its own template. If the id matches no pet,
        // every pet on that side is considered, so the effect is covered whichever of them acts.
        if (const BattlePetState* source = findPet(side, event.sourcePetId)) {
            collectEffectIds(config, source->petTemplateId, key, shown, effects);
        } else {
            for (const BattlePetState& pet : side.pets)
                collectEffectIds(config, pet.petTemplateId, key, shown, effects);
        }
    }
    // Loading waits until templates and events have both been collected, so a sound named by
    // several of them is loaded once.
    for (int32_t id : sounds.items())
        preloadSound("/assets/audio/" + std::to_string(id) + ".bin");
    for (int32_t id : maps.items())
        preloadTexture("/assets/maps/" + std::to_string(id) + ".bin");
    const std::vector<int32_t>& effectIds = effects.items();
    for (auto it = effectIds.rbegin(); it != effectIds.rend(); ++it)
        preloadAnimation(animationPath(*it));

    // In a fresh payload activeIndex is 0, so this picks each side's first pet. Its appearance
    // effect was already requested in the template loop; asking again after the other effects
    // makes it one of the last touched.
    for (const BattleTeamData* side : {&payload.attacker, &payload.defender}) {
        const BattlePetState* active = activePetState(*side);
        const BattlePetTemplate* entry = active ? findPetTemplate(payload, active->petTemplateId) : nullptr;
        if (entry && entry->effectAppear > 0)
            preloadAnimation(animationPath(entry->effectAppear));
    }
    preloadAnimation(animationPath(71164));

    BattleScene* scene = BattleScene::createScene(payload);
    if (!scene) {
        showError(localization::localVi[localization::vi::kBattleOpenError]);
        return;
    }
    // cocos2d objects are normally autoreleased, so without this reference the scene could be
    // destroyed before it is entered. It must be balanced by one release.
    scene->retain();
    _preparedScene = scene;
}

} // namespace qarn::battle
