/*
 * Builds the player's lobby figure out of cocos2d nodes and keeps its rig on the shadow and its
 * titles above the head while the camera moves. build makes the two root nodes and fill populates
 * them; a host may also call fill directly with its own nodes, and _ownsNodes records which case
 * holds, so that remove knows whether to detach them. Presenting the rig yields a scale and a
 * ground calibration, on which later facing, alignment and title placement depend. updateTransform
 * is the per-frame entry and does nothing until a figure, a map layer and a map are there.
 */
#include "lobby/world/OwnCharacter.h"

#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetRigScale.h"
#include "animation/PetRigScreen.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "lobby/world/LobbyWorld.h"
#include "records/CharacterProfile.h"
#include "ui/GameLabel.h"
#include "ui/Nameplate.h"
#include "ui/NodeFit.h"

namespace qarn::lobby {
namespace {

constexpr float kCharacterNodeScale = 1.06f;
constexpr float kTitlesScale = 1.03f;
const cocos2d::Vec2 kTitlesPosition(0.f, 234.f);

} // namespace

OwnCharacter::OwnCharacter(cocos2d::Node* scene, cocos2d::Node* nameplatesLayer)
    : _scene(scene)
    , _nameplatesLayer(nameplatesLayer)
{
}

OwnCharacter::~OwnCharacter() { remove(); }

// Detaches the root nodes only when build made them; nodes handed to fill belong to the host and
// are merely forgotten. The rig, titles and plate hang below those roots, so their pointers must
// be dropped along with them.
void OwnCharacter::remove()
{
    if (_ownsNodes && _node)
        _node->removeFromParent();
    if (_ownsNodes && _overheadNode)
        _overheadNode->removeFromParent();
    _ownsNodes = false;
    _node = nullptr;
    _overheadNode = nullptr;
    _titlesNode = nullptr;
    _armature = nullptr;
    _nameplate = nullptr;
    _calibration = animation::ArmatureGroundCalibration();
}

void OwnCharacter::build(const network::CharacterProfile& profile, const std::string& displayName, bool moving,
                         RigLayoutCache& layouts)
{
    remove();
    if (!_scene)
        return;
    auto* node = cocos2d::Node::create();
    node->setScale(kCharacterNodeScale);
    _scene->addChild(node, 6);
    auto* overhead = cocos2d::Node::create();
    overhead->setScale(kCharacterNodeScale);
    if (_nameplatesLayer)
        _nameplatesLayer->addChild(overhead);
    fill(node, overhead, profile, displayName, moving, layouts);
    // Set after fill, not before: fill starts with its own remove(), which would otherwise detach
    // the two nodes just added and then go on to use them.
    _ownsNodes = true;
}

void OwnCharacter::fill(cocos2d::Node* characterNode, cocos2d::Node* overheadNode,
                        const network::CharacterProfile& profile, const std::string& displayName, bool moving,
                        RigLayoutCache& layouts)
{
    remove();
    if (!characterNode || !overheadNode)
        return;
    _node = characterNode;
    _overheadNode = overheadNode;
    _female = profile.female();
    _animationSpeed = profile.armatureAnimationSpeed;
    if (auto* shadow = createLobbySprite("/assets/imgs/img64.bin")) {
        ui::stretch(shadow, 108.5108f, 34.5262f);
        shadow->setOpacity(180);
        shadow->setPosition(kFigureGroundPoint);
        _node->addChild(shadow, 0);
    }
    const auto* petRig = animation::PetRigScale::findRig(profile.armatureAssetUrl);
    // A rig listed in the pet scale table gets an extra title height looked up by its template;
    // any other rig gets 0, so a rebuild cannot inherit the offset of the previous figure.
    _transformationOffsetY = petRig ? pet::lobbyTransformationNameplateOffsetY(petRig->templateId) : 0.f;

    std::string error = profile.armatureAssetUrl.empty() ? "no rig path" : "";
    cocostudio::Armature* rig = nullptr;
    if (!profile.armatureAssetUrl.empty())
        rig = animation::LegacyRigLoader::loadAppearanceAsset(profile.armatureAssetUrl, profile.armatureName, &error,
                                                              false);
    if (rig && rig->getAnimation()) {
        _node->addChild(rig, 1);
        _armature = rig;
        animation::CharacterRigPresentationOptions options;
        options.rigScreen = pet::PetRigScreen::LobbyCharacter;
        options.targetHeight = 231.516f;
        options.playbackSpeed = profile.armatureAnimationSpeed;
        // The two factors multiply to 1.062, which makes the size limit about 183.5 by 256.8.
        options.maxSize = cocos2d::Size(172.7466f * 1.18f * 0.9f, 241.8453f * 1.18f * 0.9f);
        options.groundPoint = cocos2d::Vec2(0.f, -14.f);
        options.measureStandCycle = true;
        if (animation::CharacterRigPresentation::presentStanding(rig, options, &_calibration)) {
            // Only the magnitude is kept, because followWalk supplies the sign from the walking
            // direction. The scale and calibration are also stored under the rig's key for other
            // users of the shared layout cache.
            _scale = std::fabs(rig->getScaleY());
            layouts[remoteRigKey(profile.armatureAssetUrl, profile.armatureName)] = {_scale, _calibration};
        }
        if (moving)
            playMoveAnimation();
        else
            playStandAnimation();
    } else {
        cocos2d::log("Lobby character unavailable (%s): %s", profile.armatureAssetUrl.c_str(), error.c_str());
    }

    // This fixed height is a starting value that alignTitles replaces once the calibration is
    // valid; a figure whose rig failed to load keeps its titles here.
    _titlesNode = cocos2d::Node::create();
    _titlesNode->setPosition(kTitlesPosition);
    _titlesNode->setScale(kTitlesScale);
    // The overhead node sits in another layer and does not follow the character node by itself, so
    // it starts from the same position.
    _overheadNode->setPosition(_node->getPosition());
    _overheadNode->addChild(_titlesNode, 3);

    const size_t titles = std::min<size_t>(3, profile.selectedTitles.size());
    for (size_t i = 0; i < titles; ++i) {
        const auto& title = profile.selectedTitles[i];
        // A title with neither picture nor name still takes its slot.
        const float y = 35.f + 20.f * static_cast<float>(i);
        cocos2d::Sprite* picture = title.assetUrl.empty() ? nullptr : createLobbySprite(title.assetUrl);
        if (picture) {
            const float height = picture->getContentSize().height;
            // Scales to a fixed height of 23, or 52 for an admin title, whatever the picture's own
            // size: a 46 high ordinary picture gets 0.5. A picture without height keeps its scale,
            // which avoids dividing by zero.
            if (height > 0)
                picture->setScale((isAdminTitleAsset(title.assetUrl) ? 52.f : 23.f) / height);
            picture->setPosition(0.f, y);
            _titlesNode->addChild(picture, 3);
        } else if (!title.name.empty()) {
            if (auto* label = ui::createGameLabel(title.name, 17.f)) {
                label->setTextColor(cocos2d::Color4B(255, 222, 77, 255));
                label->enableOutline(cocos2d::Color4B(91, 51, 12, 255), 1);
                label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
                label->setPosition(0.f, y);
                _titlesNode->addChild(label, 3);
            }
        }
    }
    updateNamePresentation(displayName);
}

void OwnCharacter::playMoveAnimation()
{
    if (!_armature || !_armature->getAnimation())
        return;
    _armature->getAnimation()->setSpeedScale(moveSpeedScale(_female));
    // The -1 takes the blend duration from the animation data, and the 1 makes the movement loop.
    _armature->getAnimation()->play("move", -1, 1);
}

void OwnCharacter::playStandAnimation()
{
    if (!_armature || !_armature->getAnimation())
        return;
    _armature->getAnimation()->setSpeedScale(
        animation::CharacterRigPresentation::standingPlaybackSpeed(_animationSpeed));
    _armature->getAnimation()->play("stand", -1, 1);
}

// Facing 1 with a scale of 0.5 gives a horizontal scale of -0.5, which mirrors the art to the
// right. The speed factor never falls below 0.4, so a slow start still shows steps: a female
// character at half the top speed plays at 1.25 * 0.5 = 0.625. When the walk has stopped nothing
// changes here, so the figure keeps its last facing.
void OwnCharacter::followWalk(const WalkState& walk)
{
    if (!walk.moving || !_armature)
        return;
    // The rig art faces left.
    _armature->setScaleX(-_scale * static_cast<float>(walk.facing));
    if (_armature->getAnimation())
        _armature->getAnimation()->setSpeedScale(moveSpeedScale(_female) *
                                                 std::max(0.4f, std::fabs(walk.velocity) / LobbyWorld::kWalkMaxSpeed));
}

void OwnCharacter::alignToShadow()
{
    if (_armature)
        animation::ArmatureGroundAligner::align(_armature, &_calibration, kFigureGroundPoint);
}

void OwnCharacter::alignTitles()
{
    if (!_armature || !_titlesNode || !_calibration.valid)
        return;
    // Turns the rig's calibrated top into the parent's units and adds a gap of 35.51. With a top
    // offset of 400, a vertical scale of 0.5 and the rig at y -10, the titles land at 200 - 10 +
    // 35.51 = 225.51, plus the transformation offset.
    _titlesNode->setPositionY(_calibration.topOffsetY * _armature->getScaleY() + _armature->getPositionY() + 18.f +
                              17.51f + _transformationOffsetY);
}

void OwnCharacter::updateNamePresentation(const std::string& name)
{
    if (!_titlesNode)
        return;
    if (_nameplate) {
        _nameplate->setText(name);
        return;
    }
    _nameplate = ui::Nameplate::create(name);
    if (_nameplate)
        _titlesNode->addChild(_nameplate, 4);
}

bool OwnCharacter::updateTransform(LobbyWorld& world, float dt, cocos2d::Node* mapLayer,
                                   cocos2d::Node* mapForegroundLayer, const cocos2d::Rect& visible)
{
    if (!_node || !mapLayer || !world.hasMap())
        return false;
    // The rig is aligned first because alignTitles reads the rig's current position; the other way
    // round the titles could lag a frame behind.
    alignToShadow();
    alignTitles();
    // The camera steps before the layer offset and the screen point are read, so map and figure
    // are placed from the same camera state.
    world.updateCamera(visible, dt);
    mapLayer->setPositionX(world.mapLayerX());
    if (mapForegroundLayer)
        mapForegroundLayer->setPositionX(world.mapLayerX());
    const cocos2d::Vec2 screen = world.characterScreenPoint();
    _node->setPosition(screen);
    if (_overheadNode)
        _overheadNode->setPosition(screen);
    return true;
}

} // namespace qarn::lobby
