/*
 * Builds and measures the lobby's pet figures and works out where a follower stands. A rig comes
 * from createPetArmature and then goes to presentPetRig, which stands it on the shared ground
 * point and hands back the scale and calibration needed for later turns and plate placement.
 * Measurements live in the caller's cache, not here.
 */
#include "lobby/world/LobbyFigures.h"

#include <algorithm>
#include <cctype>

#include "2d/CCSprite.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetRigName.h"
#include "animation/PetRigScale.h"
#include "animation/PetRigScreen.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "localization/LocalizedText.h"
#include "lobby/world/LobbyMovement.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogTextures.h"
#include "ui/KernalNumber.h"
#include "ui/Nameplate.h"
#include "ui/NodeFit.h"

namespace qarn::lobby {

const cocos2d::Vec2 kFigureGroundPoint(0.f, 8.f);

// The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" give different keys.
std::string remoteRigKey(const std::string& assetUrl, const std::string& armatureName)
{
    return assetUrl + "\n" + armatureName;
}

bool isAdminTitleAsset(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The dot ends the number, so "imgad1." does not match imgad10.bin.
    return lower.find("imgad1.") != std::string::npos || lower.find("imgad2.") != std::string::npos;
}

cocos2d::Sprite* createLobbySprite(const std::string& path) { return ui::createDialogSprite(path, "Lobby"); }

cocostudio::Armature* createPetArmature(const std::string& rigPath, std::string* error)
{
    const std::string name = animation::petRigName(rigPath);
    if (rigPath.empty() || name.empty()) {
        if (error)
            *error = "no rig path";
        return nullptr;
    }
    return animation::LegacyRigLoader::loadAsset(rigPath, name, error, false);
}

bool presentPetRig(cocostudio::Armature* rig, const std::string& rigPath, int templateId,
                   animation::ArmatureGroundCalibration* calibration, float* scale, float animationSpeed,
                   RigLayoutCache& cache)
{
    if (!rig || !rig->getAnimation() || !calibration || !scale)
        return false;
    // The template id is in the key because the scale depends on it, so two templates sharing a
    // rig are measured separately. The playback speed is not, and is applied again on a cache hit.
    const std::string key =
        remoteRigKey(rigPath, animation::petRigName(rigPath)) + ":pet-scale:" + std::to_string(templateId);
    const auto cached = cache.find(key);
    if (cached == cache.end()) {
        animation::CharacterRigPresentationOptions options;
        options.rigScreen = pet::PetRigScreen::LobbyFollower;
        options.petTemplateId = templateId;
        options.playbackSpeed = animationSpeed;
        options.groundPoint = kFigureGroundPoint;
        options.mirror = true;
        options.measureStandCycle = true;
        if (!animation::CharacterRigPresentation::presentStanding(rig, options, calibration))
            return false;
        *scale = std::fabs(rig->getScaleY());
        // Stored only after a successful measurement, so a failed rig is measured again next time.
        // The scale is kept without a sign; callers add the one for facing.
        cache[key] = {*scale, *calibration};
        return true;
    }
    *calibration = cached->second.calibration;
    *scale = cached->second.scale;
    // A hit skips presentStanding, so pose, speed and mirroring are set by hand. Alignment comes
    // last, once the pose and scale it works on are in place.
    rig->getAnimation()->play("stand", -1, 1);
    rig->getAnimation()->setSpeedScale(animation::CharacterRigPresentation::standingPlaybackSpeed(animationSpeed));
    rig->setScaleY(*scale);
    rig->setScaleX(-*scale);
    return animation::ArmatureGroundAligner::align(rig, calibration, kFigureGroundPoint);
}

float configuredPetVisualHeight(int templateId)
{
    return 200.f * animation::PetRigScale::scale(templateId, pet::PetRigScreen::LobbyFollower);
}

float followerPetNameplateOffsetY(int templateId) { return pet::lobbyFollowerPetNameplateOffsetY(templateId); }

// Class 2 and unlisted classes share the default badge, so the result is never null.
const char* petElementBadge(int classId)
{
    switch (classId) {
    case 1: return "img7347";
    case 3: return "img7349";
    case 4: return "img7350";
    default: return "img7348";
    }
}

// Upper bounds are inclusive: 5 stars use the first image, 6 the second, 21 and up the last.
const char* petStarTierAsset(int stars)
{
    if (stars <= 5)
        return "img7324";
    if (stars <= 10)
        return "img7371";
    if (stars <= 15)
        return "img7372";
    if (stars <= 20)
        return "img19001";
    return "img19002";
}

// The holder owns the returned plate. A number, badge or star that cannot be created is left out
// and the plate still comes back; null means no holder or no plate.
ui::Nameplate* buildPetNameplate(cocos2d::Node* holder, const std::string& name, int classId, int ascensionLevel,
                                 int starLevel, float x, float y)
{
    if (!holder)
        return nullptr;
    ui::NameplateStyle style;
    style.backgroundPath = "/assets/kernal/9Atlas30.bin";
    style.paddingLeft = 8.f;
    style.paddingRight = 9.f;
    auto* plate =
        ui::Nameplate::create(name.empty() ? localization::localVi[localization::vi::kPetDefaultName] : name, style);
    if (!plate)
        return nullptr;
    if (ascensionLevel >= 1) {
        if (auto* number =
                ui::KernalNumber::create("/assets/kernal/digit0.bin", "+" + std::to_string(ascensionLevel), 22.f))
            plate->setTrailingNode(number, 3.f);
    }
    plate->setPosition(x, y + 18.f + 17.f - 30.f);
    holder->addChild(plate, 4);
    if (auto* badge = createLobbySprite(std::string("/assets/imgs/") + petElementBadge(classId) + ".bin")) {
        ui::stretch(badge, 24.f, 24.f);
        plate->setLeadingNode(badge, 5.f);
    }
    const int stars = static_cast<int>(movement::clampNanToLow(static_cast<float>(starLevel), 0.f, 25.f));
    if (stars > 0) {
        // Each tier starts again at one star: 7 gives two of the second image, 10 gives five, 11
        // gives one of the third.
        const int count = ((stars - 1) % 5) + 1;
        const std::string image = std::string("/assets/imgs/") + petStarTierAsset(stars) + ".bin";
        for (int k = 0; k < count; ++k) {
            auto* star = createLobbySprite(image);
            if (!star)
                break;
            ui::stretch(star, 28.f, 28.f);
            // Centres the row on the plate: three stars sit at -24, 0 and 24.
            star->setPosition(-12.f * static_cast<float>(count - 1) + 24.f * static_cast<float>(k), 36.f);
            plate->decorationRoot()->addChild(star, 3);
        }
    }
    return plate;
}

// A fixed share of the path plus 5 units of the scaled map width, 0.038 for a width of 1000. At
// 0.5 or less the second term is dropped, as it would grow without limit.
float followerTrailDistance(const cocos2d::Rect& mapBounds, float mapScale)
{
    const float width = mapBounds.size.width * mapScale;
    return 0.033f + (width > 0.5f ? 5.f / width : 0.f);
}

float followerTargetPosition(float position, int facing, float distance)
{
    const float d = facing < 0 ? -1.f : 1.f;
    const float behind = position - d * distance;
    if (behind >= 0.f && behind <= 1.f)
        return behind;
    // When the place behind falls off the path, the pet stands ahead instead: position 0.02,
    // facing 1 and distance 0.038 give -0.018 behind, so 0.058 is used.
    return movement::clampNanToLow(position + d * distance, 0.f, 1.f);
}

} // namespace qarn::lobby
