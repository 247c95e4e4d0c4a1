#pragma once
// What every figure on the lobby map shares: the rig layout cache, pet rigs loaded and stood on
// their shadow, the pet nameplate with its element badge, ascension number and stars, the admin
// title test, and where a pet trails its owner on the walk path.
#include <map>
#include <string>

#include "animation/ArmatureGroundAligner.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d
namespace cocostudio {
class Armature;
}
namespace qarn::ui {
class Nameplate;
}

namespace qarn::lobby {

// A rig's absolute display scale and its ground calibration, measured once and reused.
struct RemoteRigLayout {
    float scale = 1.f;
    animation::ArmatureGroundCalibration calibration;
};
using RigLayoutCache = std::map<std::string, RemoteRigLayout>;

// The layout cache's key of a rig.
std::string remoteRigKey(const std::string& assetUrl, const std::string& armatureName);

// Figures stand with their feet on this point of their node, where the shadow is.
extern const cocos2d::Vec2 kFigureGroundPoint;

// Administrator titles ("imgad1." or "imgad2." in the path, any case) are drawn taller.
bool isAdminTitleAsset(const std::string& path);

// A sprite of a logical image path from the shipped store, else the downloaded one; null after
// logging "Lobby asset unavailable (%s): %s".
cocos2d::Sprite* createLobbySprite(const std::string& path);

// The pet rig of a path, or null (with `error` set) when the path names nothing loadable.
cocostudio::Armature* createPetArmature(const std::string& rigPath, std::string* error);

// Stands a pet rig (lobby screen, mirrored, feet on the ground point); the measured layout is kept
// in `cache` per rig and template so a second pet of the same kind skips the measuring. False
// without a rig, its animation or the outputs, or when it cannot be measured.
bool presentPetRig(cocostudio::Armature* rig, const std::string& rigPath, int templateId,
                   animation::ArmatureGroundCalibration* calibration, float* scale, float animationSpeed,
                   RigLayoutCache& cache);

// 200 x the pet's lobby display scale: the head height used without a calibration.
float configuredPetVisualHeight(int templateId);
float followerPetNameplateOffsetY(int templateId);
// The element badge image name of a class id, and the star image name of a star value.
const char* petElementBadge(int classId);
const char* petStarTierAsset(int stars);

// The pet's plate at (x, y + 5) in `holder` (z 4): the name ("T.linh" when empty), "+N" for an
// ascension of 1 or more, the element badge before the name, and 1 to 5 stars of the star band
// above it. Null without a holder or when the plate cannot be made.
ui::Nameplate* buildPetNameplate(cocos2d::Node* holder, const std::string& name, int classId, int ascensionLevel,
                                 int starLevel, float x, float y);

// How far behind its owner a pet walks: a share of the path plus five screen units.
float followerTrailDistance(const cocos2d::Rect& mapBounds, float mapScale);
// The pet's goal on the path: behind its owner, or ahead of it near an end of the path.
float followerTargetPosition(float position, int facing, float distance);

} // namespace qarn::lobby
