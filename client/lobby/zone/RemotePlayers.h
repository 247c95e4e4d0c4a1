#pragma once
// The other players of the zone: at most six built figures (rig, shadow, titles, name plate and
// follower pet) chosen by nearness along the walk path, the rest pending with their latest values;
// prediction and smoothing of their path positions between sparse reports; culling; the switch
// that hides them all, remembered per account. Game thread only.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "animation/ArmatureGroundAligner.h"
#include "lobby/zone/ZoneReaders.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Node;
class Sprite;
} // namespace cocos2d
namespace cocostudio {
class Armature;
}

namespace qarn::lobby::zone {

struct RemoteRigLayout {
    float scale = 1.0f;
    animation::ArmatureGroundCalibration calibration;

    RemoteRigLayout() = default;
    RemoteRigLayout(float scale, const animation::ArmatureGroundCalibration& calibration)
        : scale(scale)
        , calibration(calibration)
    {
    }
};

// Measured rigs by key, shared with the own character's rig for the life of the scene.
using RigLayoutCache = std::unordered_map<std::string, RemoteRigLayout>;

std::string remoteRigKey(const std::string& assetUrl, const std::string& armatureName);
bool sameCharacterTitles(const std::vector<network::CharacterTitle>& a, const std::vector<network::CharacterTitle>& b);
// Admin title art ("imgad1." or "imgad2." in its path) stands taller than the other titles.
bool isAdminTitleArt(const std::string& assetUrl);

using PendingRemotePlayer = ZonePlayer;

struct RemotePlayer {
    int64_t accountId = 0;
    std::string name; // as shown: never empty
    std::string armatureName;
    std::string armatureAssetUrl;
    std::vector<network::CharacterTitle> titles;
    float armatureAnimationSpeed = 1.25f;
    float shownPosition = 0.5f;
    float targetPosition = 0.5f;
    float sinceUpdate = 0.0f;
    int32_t direction = 1;
    bool moving = false;
    bool playingMove = false;
    cocos2d::Node* rigRoot = nullptr;
    cocostudio::Armature* armature = nullptr;
    cocos2d::Node* titleBlock = nullptr;
    cocos2d::Node* nameplateRoot = nullptr;
    RemoteRigLayout rigLayout;
    int64_t petId = 0;
    int32_t petTemplateId = 0;
    std::string petName;
    int32_t petClassId = 0;
    int32_t petAscensionLevel = 0;
    int32_t petStarLevel = 0;
    std::string petAssetUrl;
    float petAnimationSpeed = 1.25f;
    float petPosition = 0.5f;
    float petSpeed = 0.0f;
    float petScale = 1.0f;
    animation::ArmatureGroundCalibration petCalibration;
    bool petMoving = false;
    bool petShown = false;
    bool shown = false;
    bool selected = false;
    cocos2d::Node* petRoot = nullptr;
    cocos2d::Node* petNameplate = nullptr;
    cocostudio::Armature* petArmature = nullptr;
};

// What the store takes from the lobby around it: the walk path, the own character, the follower
// pet's motion and presentation (shared with the own follower pet).
class RemotePlayersHost {
public:
    virtual ~RemotePlayersHost() = default;
    virtual float ownPathPosition() const = 0;
    // The screen point of path parameter t, in the players layer's space.
    virtual cocos2d::Vec2 pathToScreen(float t) const = 0;
    // The area figures are culled against before the margin; the visible viewport by default.
    virtual cocos2d::Rect cullingArea() const;
    virtual float followerTarget(float position, int32_t direction) const = 0;
    // The smallest pet offset worth a step: 2.5 points in path units.
    virtual float followerStepThreshold() const = 0;
    virtual void advanceFollower(float& position, float& speed, float target, float dt) const = 0;
    virtual cocostudio::Armature* createPetArmature(const std::string& assetUrl, std::string* error) = 0;
    virtual bool presentFollowerPetRig(cocostudio::Armature* rig, const std::string& assetUrl, int32_t templateId,
                                       animation::ArmatureGroundCalibration& calibration, float& scale,
                                       float animationSpeed) = 0;
    virtual void buildFollowerPetNameplate(cocos2d::Node* holder, const std::string& name, int32_t classId,
                                           int32_t ascensionLevel, int32_t starLevel, float x, float y) = 0;
    virtual float configuredPetVisualHeight(int32_t templateId) const = 0;
    virtual float followerPetNameplateOffsetY(int32_t templateId) const = 0;
    // A shipped picture, else a downloaded one; null when neither exists.
    virtual cocos2d::Sprite* createSprite(const std::string& path);
};

struct RemotePlayerLayers {
    cocos2d::Node* players = nullptr; // figures and pets
    cocos2d::Node* petNameplates = nullptr;
    cocos2d::Node* playerNameplates = nullptr;
};

class RemotePlayers {
public:
    static constexpr float kPredictionLimit = 0.2f;
    static constexpr size_t kMaximumVisible = 6;
    static constexpr float kPredictionSpeed = 0.115f;
    static constexpr float kSnapDistance = 0.18f;
    static constexpr float kSmoothing = 18.0f;
    static constexpr float kCullMargin = 190.0f;
    static constexpr float kMaterializeCooldown = 0.1f;
    static constexpr float kBudgetCooldown = 0.4f;
    static constexpr float kSwapMargin = 0.02f;
    static constexpr const char* kShadowPath = "/assets/imgs/img64.bin";

    // The hide switch starts as saved for the account.
    RemotePlayers(RemotePlayersHost& host, const RemotePlayerLayers& layers, RigLayoutCache& rigLayouts,
                  int64_t ownAccountId);

    void queue(const ZonePlayer& player);
    void upsert(const ZonePlayer& player);
    void remove(int64_t accountId);
    void dematerialize(int64_t accountId);
    void materializeNext();
    void maintainBudget();
    void update(float dt);
    // One lobby frame: the cooldowns go down, the figures move, and the budget runs unless others
    // are hidden or a build cooled down too recently.
    void frame(float dt);
    // Forgets everyone and empties the players layer (a zone snapshot follows).
    void clear();

    void setOtherPlayersHidden(bool hidden, bool notify, cocos2d::Node* toastHost);
    bool otherPlayersHidden() const { return _hidden; }

    RemotePlayer* built(int64_t accountId);
    PendingRemotePlayer* waiting(int64_t accountId);
    const std::unordered_map<int64_t, RemotePlayer>& builtPlayers() const { return _players; }
    const std::deque<PendingRemotePlayer>& pendingPlayers() const { return _pending; }
    float materializeCooldown() const { return _materializeCooldown; }
    float budgetCooldown() const { return _budgetCooldown; }

private:
    void build(const ZonePlayer& player);
    void buildRig(RemotePlayer& record);
    void buildTitles(RemotePlayer& record);
    void buildFollowerPet(RemotePlayer& record);
    void detachNodes(RemotePlayer& record);
    void dropPet(RemotePlayer& record);
    void placePet(RemotePlayer& record);
    std::deque<PendingRemotePlayer>::iterator nearestPending();

    RemotePlayersHost& _host;
    RemotePlayerLayers _layers;
    RigLayoutCache& _rigLayouts;
    int64_t _ownAccountId = 0;
    std::unordered_map<int64_t, RemotePlayer> _players;
    std::deque<PendingRemotePlayer> _pending;
    float _materializeCooldown = 0.0f;
    float _budgetCooldown = 0.0f;
    bool _hidden = false;
};

} // namespace qarn::lobby::zone
