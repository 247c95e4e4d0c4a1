#pragma once
// The lobby's walking world put together for the scene: the walk path and camera state, the own
// character, the follower pet and the input, with the per-frame walking step. The scene owns one,
// gives it its layers and map, and forwards its frame time; everything else the scene does (HUD,
// dialogs, zone) stays outside.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lobby/world/FollowerPet.h"
#include "lobby/world/LobbyFigures.h"
#include "lobby/world/LobbyInput.h"
#include "lobby/world/LobbyWorld.h"
#include "lobby/world/OwnCharacter.h"

namespace cocos2d {
class Node;
}
namespace qarn::network {
struct CharacterProfile;
}

namespace qarn::lobby {

class LobbyWorldView {
public:
    // The character (z 6) and the pet (z 5) go on `scene`; their plates on the two layers.
    LobbyWorldView(cocos2d::Node* scene, cocos2d::Node* playerNameplatesLayer, cocos2d::Node* petNameplatesLayer);
    LobbyWorldView(const LobbyWorldView&) = delete;
    LobbyWorldView& operator=(const LobbyWorldView&) = delete;

    // Called when the character starts (true) or stops walking, before its animation switches
    // (the scene plays or stops the movement sound).
    std::function<void(bool walking)> onWalkingChanged;

    // The built map: its placement, its walk zones (the built-in ones when empty) and the layers
    // the camera moves (the foreground may be null). The camera centres on the next update.
    void setMap(const MapPlacement& placement, const std::vector<WalkZone>& zones, cocos2d::Node* mapLayer,
                cocos2d::Node* mapForegroundLayer);

    void buildCharacter(const network::CharacterProfile& profile, const std::string& displayName);
    // True when the follower was rebuilt or removed.
    bool refreshFollowerPet(const network::CharacterProfile& profile);

    // Installs the touch and key input; a claimed tap walks to the nearest point of the path
    // unless `hooks.tap` is set.
    void installInput(LobbyInput::Hooks hooks);

    // One frame of walking: the character's motion, its animation and facing, the camera and
    // placement, then the follower pet (which gets the frame time as given).
    void update(float dt, const cocos2d::Rect& visible);
    void updateCharacterTransform(float dt, const cocos2d::Rect& visible);
    void updateFollowerPetTransform() { _follower.updateTransform(_world); }

    LobbyWorld& world() { return _world; }
    OwnCharacter& character() { return _character; }
    FollowerPet& follower() { return _follower; }
    LobbyInput* input() const { return _input.get(); }
    RigLayoutCache& rigLayouts() { return _rigLayouts; }

private:
    cocos2d::Node* _scene;
    LobbyWorld _world;
    RigLayoutCache _rigLayouts;
    OwnCharacter _character;
    FollowerPet _follower;
    std::unique_ptr<LobbyInput> _input;
    cocos2d::Node* _mapLayer = nullptr;
    cocos2d::Node* _mapForegroundLayer = nullptr;
};

} // namespace qarn::lobby
