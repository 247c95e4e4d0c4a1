/*
 * Joins the walking state, the own character, the following pet and the input into one frame step.
 * update() moves the character first, then places it and finally the pet, so the pet is given this
 * frame's position.
 */
#include "lobby/world/LobbyWorldView.h"

#include <algorithm>

#include "2d/CCNode.h"

namespace qarn::lobby {

LobbyWorldView::LobbyWorldView(cocos2d::Node* scene, cocos2d::Node* playerNameplatesLayer,
                               cocos2d::Node* petNameplatesLayer)
    : _scene(scene)
    , _character(scene, playerNameplatesLayer)
    , _follower(scene, petNameplatesLayer)
{
}

void LobbyWorldView::setMap(const MapPlacement& placement, const std::vector<WalkZone>& zones, cocos2d::Node* mapLayer,
                            cocos2d::Node* mapForegroundLayer)
{
    _world.setMap(placement, zones);
    _mapLayer = mapLayer;
    _mapForegroundLayer = mapForegroundLayer;
}

void LobbyWorldView::buildCharacter(const network::CharacterProfile& profile, const std::string& displayName)
{
    // The pet is given the same layout cache, so a rig measured once can be reused.
    _character.build(profile, displayName, _world.walk().moving, _rigLayouts);
}

bool LobbyWorldView::refreshFollowerPet(const network::CharacterProfile& profile)
{
    return _follower.refresh(profile, _world, _rigLayouts);
}

void LobbyWorldView::installInput(LobbyInput::Hooks hooks)
{
    // Later calls are ignored, and the hooks of the first call stay in force.
    if (_input)
        return;
    if (!hooks.tap)
        hooks.tap = [this](const cocos2d::Vec2& point) { _world.setCharacterTargetFromScreenPoint(point); };
    // The input writes into this world's walk state through the pointer, so `_world` must outlive
    // it.
    _input = std::make_unique<LobbyInput>(_scene, &_world.walk(), std::move(hooks));
    _input->install();
}

void LobbyWorldView::update(float dt, const cocos2d::Rect& visible)
{
    const float step = std::max(dt, 0.f);
    // True only in the frame where walking starts or stops, so the animation is not restarted
    // every frame. The callback runs before the animation changes.
    if (_world.advanceCharacter(step)) {
        if (onWalkingChanged)
            onWalkingChanged(_world.walk().moving);
        if (_world.walk().moving)
            _character.playMoveAnimation();
        else
            _character.playStandAnimation();
    }
    _character.followWalk(_world.walk());
    updateCharacterTransform(step, visible);
    _follower.update(dt, _world);
}

void LobbyWorldView::updateCharacterTransform(float dt, const cocos2d::Rect& visible)
{
    _character.updateTransform(_world, dt, _mapLayer, _mapForegroundLayer, visible);
}

} // namespace qarn::lobby
