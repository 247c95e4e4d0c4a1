/*
 * Keeps one pet figure trailing the player's character along the walk path. A refresh rebuilds the
 * rig, shadow and plate when what they show has changed, then snaps the pet to its place and
 * starts the standing animation. From then on update moves a path fraction between 0 and 1 with
 * its own velocity, and updateTransform turns that fraction into a screen point. The nodes belong
 * to their parents and are held here unretained.
 */
#include "lobby/world/FollowerPet.h"

#include <cmath>

#include "2d/CCSprite.h"
#include "animation/CharacterRigPresentation.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "lobby/world/LobbyMovement.h"
#include "lobby/world/LobbyWorld.h"
#include "records/CharacterProfile.h"
#include "ui/NodeFit.h"

namespace qarn::lobby {
namespace {

// Applied to the pet node and the plate holder alike, so plate offsets measured in the rig's units
// land at the rig's height.
constexpr float kFollowerNodeScale = 1.06f;

} // namespace

FollowerPet::FollowerPet(cocos2d::Node* scene, cocos2d::Node* nameplatesLayer)
    : _scene(scene)
    , _nameplatesLayer(nameplatesLayer)
{
}

FollowerPet::~FollowerPet() { remove(); }

// The result points into the profile's own pets, so it is valid only while that list stays
// unchanged.
const network::CharacterPet* FollowerPet::followerOf(const network::CharacterProfile& profile)
{
    for (const int64_t id : profile.formation.battlePetIds) {
        if (id <= 0)
            continue;
        // Only the first positive id counts.
        for (const auto& pet : profile.pets) {
            if (pet.id == id)
                return &pet;
        }
        // With battle ids 0, 7, 9 and no owned pet 7, the result is null; 9 is not tried.
        return nullptr;
    }
    return nullptr;
}

// Leaves _position and _velocity alone, because a completed refresh sets both through
// snapToPlayer. _builds also survives, as it counts rebuilds over the object's life.
void FollowerPet::reset()
{
    if (_node)
        _node->removeFromParent();
    if (_nameplateNode)
        _nameplateNode->removeFromParent();
    _node = nullptr;
    _nameplateNode = nullptr;
    _armature = nullptr;
    _nameplate = nullptr;
    _calibration = animation::ArmatureGroundCalibration();
    _scale = 1.f;
    _animationSpeed = 1.25f;
    _id = 0;
    _templateId = 0;
    _classId = 0;
    _ascension = -1;
    _stars = -1;
    _name.clear();
    _rigPath.clear();
    _moving = false;
}

void FollowerPet::remove() { reset(); }

bool FollowerPet::refresh(const network::CharacterProfile& profile, const LobbyWorld& world, RigLayoutCache& layouts)
{
    const network::CharacterPet* pet = followerOf(profile);
    if (pet && _node && _nameplateNode && pet->id == _id && pet->petTemplateId == _templateId &&
        pet->classId == _classId && pet->info.ascensionLevel == _ascension && pet->info.starLevel == _stars &&
        pet->name == _name && pet->assetUrl == _rigPath)
        return false;
    // Taken before reset clears _node, so the early exits below can still report that a shown pet
    // went away.
    const bool hadPet = _node != nullptr;
    reset();
    if (!pet || pet->assetUrl.empty() || !_scene)
        return hadPet;

    std::string error;
    cocostudio::Armature* rig = createPetArmature(pet->assetUrl, &error);
    if (!rig || !rig->getAnimation()) {
        cocos2d::log("Lobby follower pet rig unavailable (%s): %s", pet->assetUrl.c_str(), error.c_str());
        diagnostics::DebugLifecycleLog::write(
            "lobby local pet rig unavailable template=" + std::to_string(pet->petTemplateId) +
            " path=" + pet->assetUrl + " error=" + error);
        return hadPet;
    }
    _node = cocos2d::Node::create();
    _node->setScale(kFollowerNodeScale);
    _scene->addChild(_node, 5);
    if (auto* shadow = createLobbySprite("/assets/imgs/img64.bin")) {
        ui::stretch(shadow, 88.f, 28.f);
        shadow->setOpacity(175);
        shadow->setPosition(kFigureGroundPoint);
        _node->addChild(shadow, 0);
    }
    _node->addChild(rig, 1);
    _armature = rig;
    // The rig is already under _node here, so on failure reset takes rig and shadow off the scene
    // together.
    if (!presentPetRig(rig, pet->assetUrl, pet->petTemplateId, &_calibration, &_scale, pet->armatureAnimationSpeed,
                       layouts)) {
        reset();
        return hadPet;
    }
    if (_nameplatesLayer) {
        _nameplateNode = cocos2d::Node::create();
        _nameplateNode->setScale(kFollowerNodeScale);
        _nameplatesLayer->addChild(_nameplateNode);
        // Without a valid calibration the plate starts 8 above the configured height, at 108 for a
        // pet scale of 0.5. Otherwise the measured top is used, and the signed X scale carries the
        // mirroring into the offset.
        float x = 0.f, y = configuredPetVisualHeight(pet->petTemplateId) + 8.f;
        if (_calibration.valid) {
            x = _calibration.anchorOffset.x * rig->getScaleX() + rig->getPositionX();
            y = _calibration.topOffsetY * rig->getScaleY() + rig->getPositionY();
        }
        _nameplate = buildPetNameplate(_nameplateNode, pet->name, pet->classId, pet->info.ascensionLevel,
                                       pet->info.starLevel, x, y + followerPetNameplateOffsetY(pet->petTemplateId));
    }
    _id = pet->id;
    _templateId = pet->petTemplateId;
    _classId = pet->classId;
    _ascension = pet->info.ascensionLevel;
    _stars = pet->info.starLevel;
    _name = pet->name;
    _rigPath = pet->assetUrl;
    _animationSpeed = pet->armatureAnimationSpeed;
    ++_builds;
    snapToPlayer(world);
    playAnimation(false);
    return true;
}

void FollowerPet::snapToPlayer(const LobbyWorld& world)
{
    _velocity = 0.f;
    if (!_node)
        return;
    const auto& walk = world.walk();
    const float trail = followerTrailDistance(world.placement().bounds, world.placement().scale);
    _position = movement::clamp(followerTargetPosition(walk.position, walk.facing, trail), 0.f, 1.f);
    if (_armature) {
        // Facing 1 needs a negative X scale, the mirrored pose presentPetRig sets up. A flip
        // changes where the ground anchor falls, so the rig is aligned again afterwards.
        _armature->setScaleX(-_scale * static_cast<float>(walk.facing));
        animation::ArmatureGroundAligner::align(_armature, &_calibration, kFigureGroundPoint);
    }
    updateTransform(world);
}

void FollowerPet::playAnimation(bool moving)
{
    if (!_armature || !_armature->getAnimation())
        return;
    _moving = moving;
    auto* animation = _armature->getAnimation();
    animation->setSpeedScale(moving ? std::max(0.01f, _animationSpeed)
                                    : animation::CharacterRigPresentation::standingPlaybackSpeed(_animationSpeed));
    animation->play(moving ? "move" : "stand", -1, 1);
}

void FollowerPet::update(float dt, const LobbyWorld& world)
{
    if (!_node || !_armature)
        return;
    const auto& walk = world.walk();
    const auto& placement = world.placement();
    const float goal =
        followerTargetPosition(walk.position, walk.facing, followerTrailDistance(placement.bounds, placement.scale));
    // The dead zone as a path fraction: 0.0025 on a map 1000 units wide on screen. The floor of 1
    // avoids dividing by zero when the map has no width.
    const float threshold = 2.5f / std::max(1.f, placement.bounds.size.width * placement.scale);
    // The threshold holds back only a standing pet; a walking one goes on until its velocity dies
    // out, which avoids stop-and-go near the goal.
    if (_moving || std::fabs(goal - _position) > threshold)
        movement::advance(_position, _velocity, goal, dt, kMaxSpeed, kAccelerationTime);
    const bool moving = std::fabs(_velocity) > 1e-6f;
    if (moving) {
        const float c = _velocity < 0 ? -1.f : 1.f;
        _armature->setScaleX(-_scale * c);
        animation::ArmatureGroundAligner::align(_armature, &_calibration, kFigureGroundPoint);
    }
    // Done only on a change, since calling play each frame would keep restarting the cycle.
    if (moving != _moving)
        playAnimation(moving);
    // Must follow playAnimation, which sets the full speed. At half of kMaxSpeed, an animation
    // speed of 1.25 plays at 0.625; below 0.4 of kMaxSpeed the factor stays at 0.4.
    if (moving && _armature->getAnimation())
        _armature->getAnimation()->setSpeedScale(std::max(0.01f, _animationSpeed) *
                                                 std::max(0.4f, std::fabs(_velocity) / kMaxSpeed));
    updateTransform(world);
}

void FollowerPet::updateTransform(const LobbyWorld& world)
{
    if (!_node || !world.path().walkable())
        return;
    const cocos2d::Vec2 screen = world.mapPointToScreen(world.pointOnPath(_position));
    _node->setPosition(screen);
    // The plate hangs on another layer, so it is moved separately; both parents must share one
    // coordinate space.
    if (_nameplateNode)
        _nameplateNode->setPosition(screen);
}

} // namespace qarn::lobby
