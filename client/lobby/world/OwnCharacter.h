#pragma once
// The player's own figure in the lobby: its rig on a shadow, up to three titles and the nameplate
// above it, walking and standing animations, and its placement with the lobby camera. Game thread
// only.
#include <string>

#include "animation/ArmatureGroundAligner.h"
#include "lobby/world/LobbyFigures.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Node;
}
namespace cocostudio {
class Armature;
}
namespace qarn::network {
struct CharacterProfile;
}

namespace qarn::lobby {

class LobbyWorld;
struct WalkState;

class OwnCharacter {
public:
    // The character node goes on `scene` (z 6), the overhead node (titles and nameplate) on
    // `nameplatesLayer`.
    OwnCharacter(cocos2d::Node* scene, cocos2d::Node* nameplatesLayer);
    ~OwnCharacter();
    OwnCharacter(const OwnCharacter&) = delete;
    OwnCharacter& operator=(const OwnCharacter&) = delete;

    // (Re)builds the figure from the profile's rig and titles; a rig that cannot be loaded leaves
    // the shadow, the titles and the plate. `moving` picks the first animation.
    void build(const network::CharacterProfile& profile, const std::string& displayName, bool moving,
               RigLayoutCache& layouts);
    // The same into a character node and an overhead node the host made, placed and owns (a host
    // that builds them itself hands them over on every rebuild).
    void fill(cocos2d::Node* characterNode, cocos2d::Node* overheadNode, const network::CharacterProfile& profile,
              const std::string& displayName, bool moving, RigLayoutCache& layouts);

    void playMoveAnimation();
    void playStandAnimation();
    // While walking: faces the walking direction, the walk animation's speed follows the speed.
    void followWalk(const WalkState& walk);
    void alignToShadow();
    void alignTitles();
    // Shows `name` on the plate (made when missing).
    void updateNamePresentation(const std::string& name);

    // The frame's camera step and placement: moves both map layers (either may be null) with the
    // camera and the figure to its path point. Nothing until the map exists.
    bool updateTransform(LobbyWorld& world, float dt, cocos2d::Node* mapLayer, cocos2d::Node* mapForegroundLayer,
                         const cocos2d::Rect& visible);

    cocos2d::Node* node() const { return _node; }
    cocos2d::Node* overheadNode() const { return _overheadNode; }
    cocos2d::Node* titlesNode() const { return _titlesNode; }
    cocostudio::Armature* armature() const { return _armature; }
    ui::Nameplate* nameplate() const { return _nameplate; }
    const animation::ArmatureGroundCalibration& calibration() const { return _calibration; }
    float scale() const { return _scale; }
    float transformationNameplateOffsetY() const { return _transformationOffsetY; }

    // Walking animation speed: a female character steps faster.
    static float moveSpeedScale(bool female) { return female ? 1.25f : 0.75f; }

private:
    void remove();

    cocos2d::Node* _scene;
    cocos2d::Node* _nameplatesLayer;
    cocos2d::Node* _node = nullptr;
    cocos2d::Node* _overheadNode = nullptr;
    cocos2d::Node* _titlesNode = nullptr;
    cocostudio::Armature* _armature = nullptr;
    ui::Nameplate* _nameplate = nullptr;
    animation::ArmatureGroundCalibration _calibration;
    float _scale = 1.f;
    float _transformationOffsetY = 0.f;
    float _animationSpeed = 1.25f;
    bool _female = false;
    bool _ownsNodes = false;
};

} // namespace qarn::lobby
