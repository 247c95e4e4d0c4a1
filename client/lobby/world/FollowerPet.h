#pragma once
// The first pet of the player's battle formation, walking behind the own character on the walk
// path with its shadow and nameplate. Rebuilt only when the pet or what its plate shows changes.
// Game thread only.
#include <cstdint>
#include <string>

#include "animation/ArmatureGroundAligner.h"
#include "lobby/world/LobbyFigures.h"

namespace cocos2d {
class Node;
}
namespace cocostudio {
class Armature;
}
namespace qarn::network {
struct CharacterPet;
struct CharacterProfile;
} // namespace qarn::network

namespace qarn::lobby {

class LobbyWorld;

class FollowerPet {
public:
    // The pet's limits (t per second, seconds to full speed): faster than its owner, to catch up.
    static constexpr float kMaxSpeed = 0.1495f;
    static constexpr float kAccelerationTime = 0.12f;

    // The pet node goes on `scene` (z 5), its plate holder on `nameplatesLayer`.
    FollowerPet(cocos2d::Node* scene, cocos2d::Node* nameplatesLayer);
    ~FollowerPet();
    FollowerPet(const FollowerPet&) = delete;
    FollowerPet& operator=(const FollowerPet&) = delete;

    // The owned pet whose id is the first positive id of the battle formation, or null.
    static const network::CharacterPet* followerOf(const network::CharacterProfile& profile);

    // Shows the profile's follower: keeps the shown one when nothing it shows changed; true when
    // it rebuilt (or removed) the pet.
    bool refresh(const network::CharacterProfile& profile, const LobbyWorld& world, RigLayoutCache& layouts);
    // Puts the pet at its place behind the character at once.
    void snapToPlayer(const LobbyWorld& world);
    // One frame: walks towards its place behind the character (a standing pet ignores less than
    // 2.5 screen units), turning and animating as it goes.
    void update(float dt, const LobbyWorld& world);
    // Places the pet and its plate at its path point.
    void updateTransform(const LobbyWorld& world);
    void playAnimation(bool moving);
    // Removes the pet's nodes and forgets it.
    void remove();

    cocos2d::Node* node() const { return _node; }
    cocos2d::Node* nameplateNode() const { return _nameplateNode; }
    cocostudio::Armature* armature() const { return _armature; }
    ui::Nameplate* nameplate() const { return _nameplate; }
    float position() const { return _position; }
    float velocity() const { return _velocity; }
    bool moving() const { return _moving; }
    float scale() const { return _scale; }
    float animationSpeed() const { return _animationSpeed; }
    int64_t petId() const { return _id; }
    const std::string& rigPath() const { return _rigPath; }
    int builds() const { return _builds; }

private:
    void reset();

    cocos2d::Node* _scene;
    cocos2d::Node* _nameplatesLayer;
    cocos2d::Node* _node = nullptr;
    cocos2d::Node* _nameplateNode = nullptr;
    cocostudio::Armature* _armature = nullptr;
    ui::Nameplate* _nameplate = nullptr;
    animation::ArmatureGroundCalibration _calibration;
    float _scale = 1.f;
    float _animationSpeed = 1.25f;
    float _position = 0.f;
    float _velocity = 0.f;
    bool _moving = false;
    int64_t _id = 0;
    int32_t _templateId = 0;
    int32_t _classId = 0;
    int32_t _ascension = -1;
    int32_t _stars = -1;
    std::string _name;
    std::string _rigPath;
    int _builds = 0;
};

} // namespace qarn::lobby
