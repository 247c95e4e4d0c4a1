/*
 * Keeps the zone's other players in two places: a deque of waiting records without nodes, and a
 * map of built figures holding raw pointers to nodes owned by the scene graph. Records enter
 * through queue; once per frame, frame lowers the cooldowns, runs update on the built figures and
 * then lets maintainBudget build a waiting player or swap a far figure for a nearer one. upsert
 * feeds new reports into a built figure and sends it back to the queue when its look changed. Name
 * plates hang in layers of their own, so removing or hiding a figure has to handle them besides
 * the rig and pet.
 */
#include "lobby/zone/RemotePlayers.h"

#include <algorithm>
#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetHandbook.h"
#include "animation/PetRigScale.h"
#include "animation/PetRigScreen.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "core/ConfigStorage.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "localization/LocalizedText.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/Nameplate.h"
#include "ui/NodeFit.h"
#include "ui/ViewportLayout.h"

namespace qarn::lobby::zone {
namespace {

// Shared by the roots of rigs, pets and name plates, so plate heights can be computed from rig
// measurements without converting between scales.
constexpr float kFigureScale = 1.06f;
// In the local space of a figure's root: the shadow lies here and the rigs are aligned to it,
// while the root itself is put on the path point.
const cocos2d::Vec2 kGroundPoint(0.0f, 8.0f);

void detach(cocos2d::Node* node)
{
    if (node)
        node->removeFromParent();
}

// The -1 keeps the movement's own blend time and the 1 makes it loop. Starting a movement also
// ends a pause, so a rig that must stay still has to be paused after this call.
void playLooping(cocostudio::Armature* rig, const char* movement, float speedScale)
{
    if (!rig || !rig->getAnimation())
        return;
    rig->getAnimation()->setSpeedScale(speedScale);
    rig->getAnimation()->play(movement, -1, 1);
}

void setPaused(cocostudio::Armature* rig, bool paused)
{
    if (!rig || !rig->getAnimation())
        return;
    if (paused)
        rig->getAnimation()->pause();
    else
        rig->getAnimation()->resume();
}

// A rig that loaded without an animation counts as missing, because the code that follows plays
// movements on it.
bool hasAnimation(cocostudio::Armature* rig) { return rig && rig->getAnimation(); }

float distanceTo(float position, float own) { return std::fabs(position - own); }

} // namespace

// The line break keeps pairs apart that would otherwise run together, such as "ab" with "c" and
// "a" with "bc".
std::string remoteRigKey(const std::string& assetUrl, const std::string& armatureName)
{
    return assetUrl + "\n" + armatureName;
}

// Order counts: the same titles in another sequence compare as different, which fits their use as
// rows stacked by index.
bool sameCharacterTitles(const std::vector<network::CharacterTitle>& a, const std::vector<network::CharacterTitle>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].assetUrl != b[i].assetUrl)
            return false;
    }
    return true;
}

bool isAdminTitleArt(const std::string& assetUrl)
{
    return assetUrl.find("imgad1.") != std::string::npos || assetUrl.find("imgad2.") != std::string::npos;
}

cocos2d::Rect RemotePlayersHost::cullingArea() const { return ui::currentViewport().visible; }

cocos2d::Sprite* RemotePlayersHost::createSprite(const std::string& path)
{
    return ui::createDialogSprite(path, nullptr);
}

RemotePlayers::RemotePlayers(RemotePlayersHost& host, const RemotePlayerLayers& layers, RigLayoutCache& rigLayouts,
                             int64_t ownAccountId)
    : _host(host)
    , _layers(layers)
    , _rigLayouts(rigLayouts)
    , _ownAccountId(ownAccountId)
{
    // The saved switch is applied to the layer at once; update reads the same flag and selects
    // nobody while it is set.
    _hidden = config::ConfigStorage::instance().otherPlayersHidden(ownAccountId);
    if (_layers.players)
        _layers.players->setVisible(!_hidden);
}

// The pointer stays good while other players are added, since map growth does not move its
// elements, but it dies when this account is erased.
RemotePlayer* RemotePlayers::built(int64_t accountId)
{
    const auto it = _players.find(accountId);
    return it == _players.end() ? nullptr : &it->second;
}

PendingRemotePlayer* RemotePlayers::waiting(int64_t accountId)
{
    for (auto& entry : _pending)
        if (entry.accountId == accountId)
            return &entry;
    return nullptr;
}

void RemotePlayers::queue(const ZonePlayer& player)
{
    // A built account is ignored here, so its new values must go through upsert; a rebuild has to
    // remove the figure before queueing it.
    if (player.accountId <= 0 || _players.count(player.accountId))
        return;
    PendingRemotePlayer record = player;
    record.direction = facingFrom(player.direction);
    // A repeated report replaces the waiting record where it stands, so the newest values win and
    // no account is queued twice from here.
    if (PendingRemotePlayer* existing = waiting(player.accountId))
        *existing = std::move(record);
    else
        _pending.push_back(std::move(record));
}

// The record's pointers are left as they are, so the caller must erase the record right after. The
// rig, shadow and titles go along as children of these roots.
void RemotePlayers::detachNodes(RemotePlayer& record)
{
    detach(record.rigRoot);
    detach(record.nameplateRoot);
    detach(record.petRoot);
    detach(record.petNameplate);
}

void RemotePlayers::remove(int64_t accountId)
{
    // The account is taken out of the waiting and the built set alike, so the caller need not know
    // which one holds it.
    _pending.erase(std::remove_if(_pending.begin(), _pending.end(),
                                  [accountId](const PendingRemotePlayer& p) { return p.accountId == accountId; }),
                   _pending.end());
    if (RemotePlayer* record = built(accountId)) {
        detachNodes(*record);
        _players.erase(accountId);
    }
}

void RemotePlayers::clear()
{
    // Both kinds of plate sit outside the players layer and must be detached one by one; the
    // figures and pets go with that layer's children below.
    for (auto& [id, record] : _players) {
        detach(record.nameplateRoot);
        detach(record.petNameplate);
    }
    _players.clear();
    _pending.clear();
    if (_layers.players)
        _layers.players->removeAllChildren();
}

void RemotePlayers::dematerialize(int64_t accountId)
{
    RemotePlayer* record = built(accountId);
    if (!record)
        return;
    // The values are copied out before the record is erased. The last reported position is kept
    // rather than the smoothed one, so a figure shown at 0.42 with a target of 0.45 is later
    // rebuilt at 0.45.
    PendingRemotePlayer back;
    back.accountId = record->accountId;
    back.name = record->name;
    back.armatureName = record->armatureName;
    back.armatureAssetUrl = record->armatureAssetUrl;
    back.titles = record->titles;
    back.armatureAnimationSpeed = record->armatureAnimationSpeed;
    back.position = record->targetPosition;
    back.direction = record->direction;
    back.moving = record->moving;
    back.petId = record->petId;
    back.petTemplateId = record->petTemplateId;
    back.petName = record->petName;
    back.petClassId = record->petClassId;
    back.petAscensionLevel = record->petAscensionLevel;
    back.petStarLevel = record->petStarLevel;
    back.petAssetUrl = record->petAssetUrl;
    back.petAnimationSpeed = record->petAnimationSpeed;
    detachNodes(*record);
    _players.erase(accountId);
    _pending.push_back(std::move(back));
}

// Returns end() when nobody waits. With the own position at 0.5, an entry at 0.4 beats one at 0.7;
// entries at 0.25 and 0.75 are equally far and the lower account id wins, so the choice does not
// depend on queue order.
std::deque<PendingRemotePlayer>::iterator RemotePlayers::nearestPending()
{
    const float own = _host.ownPathPosition();
    auto best = _pending.end();
    for (auto it = _pending.begin(); it != _pending.end(); ++it) {
        if (best == _pending.end())
            best = it;
        else {
            const float d = distanceTo(it->position, own);
            const float b = distanceTo(best->position, own);
            if (d < b || (d == b && it->accountId < best->accountId))
                best = it;
        }
    }
    return best;
}

void RemotePlayers::materializeNext()
{
    auto it = nearestPending();
    if (it == _pending.end())
        return;
    // The record is moved out and erased before upsert runs, so the player is no longer waiting
    // once the figure exists. The cooldown below starts only when somebody was taken, which
    // spreads costly rig builds over several frames.
    const PendingRemotePlayer next = std::move(*it);
    _pending.erase(it);
    upsert(next);
    _materializeCooldown = kMaterializeCooldown;
}

void RemotePlayers::maintainBudget()
{
    // With a free place the nearest waiting player is built without a look at the swap margin or
    // the budget cooldown; those two apply to a full stage.
    if (_players.size() < kMaximumVisible) {
        materializeNext();
        return;
    }
    if (_pending.empty() || _budgetCooldown > 0)
        return;
    const float own = _host.ownPathPosition();
    // Safe to dereference below because the queue was just found not empty; farthest is likewise
    // set, since at least kMaximumVisible figures exist at this point.
    const auto nearest = nearestPending();
    const RemotePlayer* farthest = nullptr;
    for (const auto& [id, record] : _players) {
        if (!farthest)
            farthest = &record;
        else {
            const float d = distanceTo(record.targetPosition, own);
            const float f = distanceTo(farthest->targetPosition, own);
            // On equal distance the higher account id gives way, the mirror of the tie rule in
            // nearestPending, so both choices favour the lower id.
            if (d > f || (d == f && record.accountId > farthest->accountId))
                farthest = &record;
        }
    }
    // The waiting player must be nearer by more than the margin, or two players at almost equal
    // distance would keep trading places. At distances 0.05 and 0.10, 0.07 is below 0.10 and they
    // swap; with the built one at 0.065 they do not.
    if (!(distanceTo(nearest->position, own) + kSwapMargin < distanceTo(farthest->targetPosition, own)))
        return;
    // This appends to the queue and so invalidates the nearest iterator; materializeNext searches
    // again. It cannot pick the figure just put back, which is farther away than the nearest one.
    dematerialize(farthest->accountId);
    materializeNext();
    _budgetCooldown = kBudgetCooldown;
}

// Builds an unknown account at once without checking kMaximumVisible; keeping to that number is
// the work of queue and maintainBudget.
void RemotePlayers::upsert(const ZonePlayer& player)
{
    if (player.accountId <= 0 || !_layers.players)
        return;
    if (RemotePlayer* record = built(player.accountId)) {
        // These values are baked into the nodes at build time, so a change in one of them cannot
        // be applied to the standing figure.
        const bool sameLook = record->name == player.name && record->armatureName == player.armatureName &&
            record->armatureAssetUrl == player.armatureAssetUrl &&
            std::fabs(record->armatureAnimationSpeed - player.armatureAnimationSpeed) <= 0.0001f &&
            sameCharacterTitles(record->titles, player.titles);
        if (!sameLook) {
            // Removal comes first because queue ignores built accounts. The player then has no
            // figure until the budget reaches the new record.
            remove(player.accountId);
            queue(player);
            return;
        }
        // Only the target moves; shownPosition is left to update, which glides towards it.
        // Resetting the elapsed time makes prediction start again from this report.
        record->targetPosition = player.position;
        record->sinceUpdate = 0;
        record->direction = facingFrom(player.direction);
        record->moving = player.moving;
        const bool samePet = record->petId == player.petId && record->petTemplateId == player.petTemplateId &&
            record->petName == player.petName && record->petClassId == player.petClassId &&
            record->petAscensionLevel == player.petAscensionLevel && record->petStarLevel == player.petStarLevel &&
            record->petAssetUrl == player.petAssetUrl &&
            std::fabs(record->petAnimationSpeed - player.petAnimationSpeed) <= 0.0001f;
        if (samePet)
            return;
        // A changed pet is exchanged alone, so the player's own rig is neither reloaded nor
        // interrupted.
        dropPet(*record);
        record->petId = player.petId;
        record->petTemplateId = player.petTemplateId;
        record->petName = player.petName;
        record->petClassId = player.petClassId;
        record->petAscensionLevel = player.petAscensionLevel;
        record->petStarLevel = player.petStarLevel;
        record->petAssetUrl = player.petAssetUrl;
        record->petAnimationSpeed = player.petAnimationSpeed;
        // The new pet starts at its following place beside the figure as drawn, not beside the
        // reported target, and so does not have to run up first.
        record->petPosition = _host.followerTarget(record->shownPosition, record->direction);
        buildFollowerPet(*record);
        placePet(*record);
        return;
    }
    build(player);
}

// Besides the nodes, the motion and visibility flags go back to their defaults, so that update
// sees a change for the next pet and shows it and starts its movement. The rig leaves the scene
// with petRoot, its parent.
void RemotePlayers::dropPet(RemotePlayer& record)
{
    detach(record.petRoot);
    detach(record.petNameplate);
    record.petRoot = nullptr;
    record.petNameplate = nullptr;
    record.petArmature = nullptr;
    record.petShown = false;
    record.petMoving = false;
    record.petSpeed = 0;
    record.petCalibration = animation::ArmatureGroundCalibration();
    record.petScale = 1.0f;
}

// Pet and plate live in different layers, so both get the same point; either may be missing.
void RemotePlayers::placePet(RemotePlayer& record)
{
    const cocos2d::Vec2 at = _host.pathToScreen(record.petPosition);
    if (record.petRoot)
        record.petRoot->setPosition(at);
    if (record.petNameplate)
        record.petNameplate->setPosition(at);
}

void RemotePlayers::build(const ZonePlayer& player)
{
    RemotePlayer record;
    record.accountId = player.accountId;
    record.name = player.name.empty() ? localization::localVi[localization::vi::kDefaultPlayerName] : player.name;
    record.armatureName = player.armatureName;
    record.armatureAssetUrl = player.armatureAssetUrl;
    record.titles = player.titles;
    record.armatureAnimationSpeed = player.armatureAnimationSpeed;
    // Shown and target positions start equal, so a new figure appears in place instead of sliding
    // in from the default 0.5.
    record.shownPosition = record.targetPosition = player.position;
    record.direction = facingFrom(player.direction);
    // playingMove has to match the movement buildRig starts, or the next update would restart the
    // animation.
    record.moving = record.playingMove = player.moving;
    record.petId = player.petId;
    record.petTemplateId = player.petTemplateId;
    record.petName = player.petName;
    record.petClassId = player.petClassId;
    record.petAscensionLevel = player.petAscensionLevel;
    record.petStarLevel = player.petStarLevel;
    record.petAssetUrl = player.petAssetUrl;
    record.petAnimationSpeed = player.petAnimationSpeed;
    record.petPosition = _host.followerTarget(player.position, record.direction);

    record.rigRoot = cocos2d::Node::create();
    record.rigRoot->setScale(kFigureScale);
    // Figure and plate stay invisible until update has placed and selected them; otherwise they
    // would flash at the layer's origin.
    record.rigRoot->setVisible(false);
    _layers.players->addChild(record.rigRoot);
    if (cocos2d::Sprite* shadow = _host.createSprite(kShadowPath)) {
        ui::stretch(shadow, 108.5108f, 34.5262f);
        shadow->setOpacity(150);
        shadow->setPosition(kGroundPoint);
        record.rigRoot->addChild(shadow);
    }
    // Must run before the plate is placed: the height below is taken from the rig's position,
    // scale and calibration.
    buildRig(record);

    record.titleBlock = cocos2d::Node::create();
    record.titleBlock->setScale(1.03f);
    record.nameplateRoot = cocos2d::Node::create();
    record.nameplateRoot->setScale(kFigureScale);
    record.nameplateRoot->setVisible(false);
    if (_layers.playerNameplates)
        _layers.playerNameplates->addChild(record.nameplateRoot);
    buildTitles(record);
    if (auto* plate = ui::Nameplate::create(record.name))
        record.titleBlock->addChild(plate, 4);
    record.nameplateRoot->addChild(record.titleBlock, 3);

    // The fixed height serves figures without a usable rig. Otherwise the plate stands above the
    // measured top: a rig at y 8 with a top offset of 200 at scale 1 gives 8 + 200 + 35.51 =
    // 243.51, plus the offset of a known transformation.
    float plateY = 234.0f;
    if (record.armature && record.rigLayout.calibration.valid) {
        float offset = 0;
        if (const auto* entry = animation::PetRigScale::findRig(record.armatureAssetUrl))
            offset = pet::lobbyTransformationNameplateOffsetY(entry->templateId);
        plateY = record.armature->getPositionY() +
            record.rigLayout.calibration.topOffsetY * record.armature->getScaleY() + 18.0f + 17.51f + offset;
    }
    record.titleBlock->setPositionY(plateY);

    buildFollowerPet(record);
    // update advances selected rigs by hand; if the rig's own schedule stayed on, it would advance
    // twice per frame and also run while hidden.
    if (record.armature)
        record.armature->unscheduleUpdate();
    // The nodes belong to the scene graph, so moving the record merely carries the pointers over.
    // upsert has made sure that the id is not in the map, where emplace would change nothing.
    _players.emplace(record.accountId, std::move(record));
}

void RemotePlayers::buildRig(RemotePlayer& record)
{
    std::string error;
    cocostudio::Armature* rig = nullptr;
    if (!record.armatureAssetUrl.empty())
        rig = animation::LegacyRigLoader::loadAppearanceAsset(record.armatureAssetUrl, record.armatureName, &error,
                                                              false);
    else
        error = "no rig path";
    // A failed rig is no reason to drop the player: the shadow, titles and plate remain, armature
    // stays null, and later code tests for that.
    if (!hasAnimation(rig)) {
        cocos2d::log("Remote lobby rig unavailable (%s): %s", record.armatureAssetUrl.c_str(), error.c_str());
        return;
    }
    record.armature = rig;
    record.rigRoot->addChild(rig, 1);
    const std::string key = remoteRigKey(record.armatureAssetUrl, record.armatureName);
    const auto cached = _rigLayouts.find(key);
    // The first figure with a given rig is measured and its layout stored; later ones with the
    // same key reuse scale and calibration and skip the measuring.
    if (cached == _rigLayouts.end()) {
        animation::CharacterRigPresentationOptions options;
        options.rigScreen = pet::PetRigScreen::LobbyCharacter;
        options.targetHeight = 231.516f;
        options.playbackSpeed = record.armatureAnimationSpeed;
        options.maxSize = cocos2d::Size(172.7466f * 1.18f * 0.9f, 241.8453f * 1.18f * 0.9f);
        options.groundPoint = kGroundPoint;
        options.measureStandCycle = true;
        animation::CharacterRigPresentation::presentStanding(rig, options, &record.rigLayout.calibration);
        // The absolute value is kept because facing is put into the sign of the X scale later; a
        // signed one would turn figures the wrong way.
        record.rigLayout.scale = std::fabs(rig->getScaleY());
        _rigLayouts[key] = record.rigLayout;
    } else {
        record.rigLayout = cached->second;
        playLooping(rig, "stand",
                    animation::CharacterRigPresentation::standingPlaybackSpeed(record.armatureAnimationSpeed));
        rig->setScale(record.rigLayout.scale);
        animation::ArmatureGroundAligner::align(rig, &record.rigLayout.calibration, kGroundPoint);
    }
    // Direction 1 needs the mirrored rig: scale 0.8 gives -0.8 for direction 1 and 0.8 for -1. It
    // comes after both branches, since setScale in the cached one sets both axes.
    rig->setScaleX(-record.rigLayout.scale * static_cast<float>(record.direction));
    // The walk replaces the stand pose after the layout is done. The floor of 0.01 keeps a zero or
    // negative speed from freezing or reversing it.
    if (record.moving)
        playLooping(rig, "move", std::max(0.01f, record.armatureAnimationSpeed));
}

void RemotePlayers::buildTitles(RemotePlayer& record)
{
    // The first three titles are used, at heights 35, 55 and 75. Each takes its picture if one can
    // be made, else its name as a label; with neither, its row stays empty and the others do not
    // close up.
    const size_t count = std::min<size_t>(3, record.titles.size());
    for (size_t i = 0; i < count; ++i) {
        const auto& title = record.titles[i];
        const float y = 35.0f + 20.0f * static_cast<float>(i);
        cocos2d::Sprite* art = title.assetUrl.empty() ? nullptr : _host.createSprite(title.assetUrl);
        if (art) {
            ui::fitHeight(art, isAdminTitleArt(title.assetUrl) ? 52.0f : 23.0f);
            art->setPosition(0, y);
            record.titleBlock->addChild(art, 3);
        } else if (!title.name.empty()) {
            if (cocos2d::Label* label = ui::createGameLabel(title.name, 17)) {
                label->setTextColor(cocos2d::Color4B(255, 222, 77, 255));
                label->enableOutline(cocos2d::Color4B(91, 51, 12, 255), 1);
                label->setPosition(0, y);
                record.titleBlock->addChild(label, 3);
            }
        }
    }
}

void RemotePlayers::buildFollowerPet(RemotePlayer& record)
{
    // No pet is a normal case and leaves the pointers null. Both layers are required, as the pet
    // and its plate are made together.
    if (record.petId <= 0 || record.petAssetUrl.empty() || !_layers.players || !_layers.petNameplates)
        return;
    std::string error;
    cocostudio::Armature* rig = _host.createPetArmature(record.petAssetUrl, &error);
    if (!hasAnimation(rig)) {
        cocos2d::log("Remote lobby pet rig unavailable (%s): %s", record.petAssetUrl.c_str(), error.c_str());
        diagnostics::DebugLifecycleLog::write(
            "lobby remote pet rig unavailable account=" + std::to_string(record.accountId) +
            " template=" + std::to_string(record.petTemplateId) + " path=" + record.petAssetUrl + " error=" + error);
        record.petArmature = nullptr;
        return;
    }
    record.petArmature = rig;
    record.petRoot = cocos2d::Node::create();
    record.petRoot->setScale(kFigureScale);
    record.petRoot->setVisible(false);
    // The lower order draws pets behind the players' figures, which share this layer at order 0.
    _layers.players->addChild(record.petRoot, -1);
    if (cocos2d::Sprite* shadow = _host.createSprite(kShadowPath)) {
        ui::stretch(shadow, 88.0f, 28.0f);
        shadow->setOpacity(165);
        shadow->setPosition(kGroundPoint);
        record.petRoot->addChild(shadow);
    }
    record.petRoot->addChild(rig, 1);
    // On failure the root is taken out again, so no lone shadow walks along, and the cleared
    // pointers make update skip the pet.
    if (!_host.presentFollowerPetRig(rig, record.petAssetUrl, record.petTemplateId, record.petCalibration,
                                     record.petScale, record.petAnimationSpeed)) {
        record.petRoot->removeFromParent();
        record.petRoot = nullptr;
        record.petArmature = nullptr;
        return;
    }
    record.petNameplate = cocos2d::Node::create();
    record.petNameplate->setScale(kFigureScale);
    record.petNameplate->setVisible(false);
    _layers.petNameplates->addChild(record.petNameplate);
    // Without a valid calibration the plate is centred and uses the configured height: 120 gives 8
    // + 120 = 128 before the template's own offset is added.
    const bool calibrated = record.petCalibration.valid;
    const float x = calibrated ? rig->getPositionX() + record.petCalibration.anchorOffset.x * rig->getScaleX() : 0.0f;
    const float y = calibrated ? rig->getPositionY() + record.petCalibration.topOffsetY * rig->getScaleY()
                               : 8.0f + _host.configuredPetVisualHeight(record.petTemplateId);
    _host.buildFollowerPetNameplate(record.petNameplate, record.petName, record.petClassId, record.petAscensionLevel,
                                    record.petStarLevel, x,
                                    y + _host.followerPetNameplateOffsetY(record.petTemplateId));
    rig->setScaleX(-record.petScale * static_cast<float>(record.direction));
    animation::ArmatureGroundAligner::align(rig, &record.petCalibration, kGroundPoint);
    playLooping(rig, "stand", animation::CharacterRigPresentation::standingPlaybackSpeed(record.petAnimationSpeed));
    // playLooping has just set the rig going while the pet is still hidden; update resumes it when
    // petShown turns true. Its own schedule is stopped for the same reason as the player's.
    rig->getAnimation()->pause();
    rig->unscheduleUpdate();
}

void RemotePlayers::update(float dt)
{
    // A negative time would push figures away from their target, because the smoothing factor
    // below would turn negative.
    dt = std::max(0.0f, dt);
    cocos2d::Rect cull = _host.cullingArea();
    // The test looks at the ground point alone, so the area is widened on each side (twice in the
    // size) to keep figures whose body still reaches into view.
    cull.origin.x -= kCullMargin;
    cull.origin.y -= kCullMargin;
    cull.size.width += 2 * kCullMargin;
    cull.size.height += 2 * kCullMargin;
    const float own = _host.ownPathPosition();
    struct Candidate {
        RemotePlayer* player = nullptr;
        float distance = 0;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(kMaximumVisible + 1);
    const float threshold = _host.followerStepThreshold();

    for (auto& [id, p] : _players) {
        p.selected = false;
        // Prediction stops growing after 0.2 seconds, so a silent player leads the last report by
        // at most 0.115 * 0.2 = 0.023: a target of 0.40 with direction 1 ends at 0.423.
        p.sinceUpdate = std::min(p.sinceUpdate + dt, kPredictionLimit);
        float predicted = p.targetPosition;
        if (p.moving)
            predicted += static_cast<float>(p.direction) * kPredictionSpeed * p.sinceUpdate;
        predicted = std::clamp(predicted, 0.0f, 1.0f);
        const float delta = predicted - p.shownPosition;
        // Large gaps are jumped. Smaller ones close by a share that depends on elapsed time, not
        // on frame count: at 1/60 s it is 1 - exp(-0.3), about 26 percent. A resting figure within
        // 0.0001 is set exactly on its goal.
        if (std::fabs(delta) >= kSnapDistance)
            p.shownPosition = predicted;
        else if (p.moving || std::fabs(delta) > 0.0001f)
            p.shownPosition += delta * (1.0f - std::exp(-kSmoothing * dt));
        else
            p.shownPosition = predicted;

        // A player reported as stopped keeps walking until the glide is nearly over, so the figure
        // does not slide in its stand pose. Movements are started on a change only, since a
        // restart in each frame would hold them at the beginning.
        const bool walking = p.moving || std::fabs(predicted - p.shownPosition) > 0.0005f;
        if (walking != p.playingMove && hasAnimation(p.armature)) {
            if (walking)
                playLooping(p.armature, "move", std::max(0.01f, p.armatureAnimationSpeed));
            else
                playLooping(p.armature, "stand",
                            animation::CharacterRigPresentation::standingPlaybackSpeed(p.armatureAnimationSpeed));
        }
        p.playingMove = walking;
        if (p.armature)
            p.armature->setScaleX(-p.rigLayout.scale * static_cast<float>(p.direction));

        const cocos2d::Vec2 screen = _host.pathToScreen(p.shownPosition);
        p.rigRoot->setPosition(screen);
        if (p.nameplateRoot)
            p.nameplateRoot->setPosition(screen);

        if (!_hidden && cull.containsPoint(screen)) {
            const float distance = std::fabs(p.shownPosition - own);
            // The list stays sorted by distance, then account id. A seventh entry pushes out the
            // last, so the nearest six remain whatever order the map yields.
            auto at = candidates.begin();
            while (at != candidates.end() &&
                   (at->distance < distance || (at->distance == distance && at->player->accountId < p.accountId)))
                ++at;
            candidates.insert(at, Candidate{&p, distance});
            if (candidates.size() > kMaximumVisible)
                candidates.pop_back();
        }

        // The pet moves even when its owner is not selected, so it is already in the right place
        // when the figure comes back into view.
        if (p.petRoot && p.petArmature) {
            const float petTarget = _host.followerTarget(p.shownPosition, p.direction);
            // A resting pet ignores offsets up to the threshold, but one under way is advanced
            // until its speed dies down; without the petMoving test it would stop short at the
            // threshold.
            if (p.petMoving || std::fabs(petTarget - p.petPosition) > threshold)
                _host.advanceFollower(p.petPosition, p.petSpeed, petTarget, dt);
            const bool petWalking = std::fabs(p.petSpeed) > 1e-6f;
            if (petWalking) {
                // The pet faces the way it runs, which can differ from its owner's direction. The
                // rig is aligned to the ground point again after the flip.
                p.petArmature->setScaleX(-p.petScale * (p.petSpeed < 0 ? -1.0f : 1.0f));
                animation::ArmatureGroundAligner::align(p.petArmature, &p.petCalibration, kGroundPoint);
            }
            if (petWalking != p.petMoving) {
                p.petMoving = petWalking;
                if (petWalking)
                    playLooping(p.petArmature, "move", std::max(0.01f, p.petAnimationSpeed));
                else
                    playLooping(p.petArmature, "stand",
                                animation::CharacterRigPresentation::standingPlaybackSpeed(p.petAnimationSpeed));
            }
            // Runs after playLooping, which sets the plain speed, and ties the steps to the pace:
            // at speed 0.299 the factor is 2, so an animation speed of 1.25 becomes 2.5. Slow pets
            // keep at least 0.4 of theirs.
            if (petWalking)
                p.petArmature->getAnimation()->setSpeedScale(std::max(0.01f, p.petAnimationSpeed) *
                                                             std::max(0.4f, std::fabs(p.petSpeed) / 0.1495f));
            placePet(p);
        }
    }
    // Marked after the whole map was walked, because a later player may still push an earlier one
    // out of the list.
    for (auto& candidate : candidates)
        candidate.player->selected = true;

    for (auto& [id, p] : _players) {
        // Nodes and pauses are touched on a change of state only, so shown must mirror what the
        // nodes really display.
        if (p.shown != p.selected) {
            p.shown = p.selected;
            p.rigRoot->setVisible(p.selected);
            if (p.nameplateRoot)
                p.nameplateRoot->setVisible(p.selected);
            setPaused(p.armature, !p.selected);
        }
        const bool petVisible = p.selected && p.petRoot && p.petArmature;
        if (p.petShown != petVisible) {
            p.petShown = petVisible;
            if (p.petRoot)
                p.petRoot->setVisible(petVisible);
            if (p.petNameplate)
                p.petNameplate->setVisible(petVisible);
            setPaused(p.petArmature, !petVisible);
        }
        // The sole place where the rigs advance, as their own schedules are off; figures not
        // selected cost no animation time.
        if (p.selected) {
            if (p.armature)
                p.armature->update(dt);
            if (petVisible)
                p.petArmature->update(dt);
        }
    }
}

void RemotePlayers::frame(float dt)
{
    dt = std::max(0.0f, dt);
    _materializeCooldown = std::max(0.0f, _materializeCooldown - dt);
    _budgetCooldown = std::max(0.0f, _budgetCooldown - dt);
    // Figures move before the budget runs, so one built in this frame is placed and shown by the
    // next update. While others are hidden nothing is built, and waiting records simply keep their
    // latest values.
    update(dt);
    if (!_hidden && _materializeCooldown <= 0)
        maintainBudget();
}

void RemotePlayers::setOtherPlayersHidden(bool hidden, bool notify, cocos2d::Node* toastHost)
{
    _hidden = hidden;
    config::ConfigStorage::instance().setOtherPlayersHidden(_ownAccountId, hidden);
    if (_layers.players)
        _layers.players->setVisible(!hidden);
    if (hidden) {
        for (auto& [id, p] : _players) {
            // The flags are cleared together with the nodes. Hiding the players layer does not
            // reach the plates, so they are hidden singly; when the switch goes back, the next
            // update finds shown and selected differing and brings the figures back.
            p.selected = p.shown = p.petShown = false;
            for (cocos2d::Node* node : {p.rigRoot, p.nameplateRoot, p.petRoot, p.petNameplate})
                if (node)
                    node->setVisible(false);
            setPaused(p.armature, true);
            setPaused(p.petArmature, true);
        }
    }
    if (notify)
        ui::GameNotification::show(toastHost,
                                   hidden ? localization::localVi[localization::vi::kOtherPlayersHidden]
                                          : localization::localVi[localization::vi::kOtherPlayersShown],
                                   ui::GameNotification::Options(ui::GameNotification::Success, 1.8f, 0.0f));
}

} // namespace qarn::lobby::zone
