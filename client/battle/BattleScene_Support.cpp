// A support pet's entrance: a pet of the side that is not on the field comes down in a beam of light
// in front of its side, performs its action with the normal action presentation, and goes back up.
// Four one-shot effects frame the descent, the landing, the ascent and the departure; a missing one
// is passed over as if it had ended at once.
#include <memory>
#include <utility>

#include "2d/CCActionInstant.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/PetRigName.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "cocostudio/CCArmature.h"
#include "ui/NodeFit.h"

namespace qarn::battle {

namespace {

constexpr float kEffectDisplaySize = 870.0f;
// Where the ground line lies above the view's bottom when the player's side is not there.
constexpr float kFallbackGroundY = 134.0f;

enum Effect { kDescent, kLanding, kAscent, kDeparture, kEffectCount };

struct SupportEntrance {
    BattleScene* scene = nullptr;
    bool opponent = false;
    cocos2d::Node* root = nullptr;
    cocos2d::Node* figure = nullptr;
    cocostudio::Armature* rig = nullptr;
    animation::BinAnimationPlayer* effects[kEffectCount] = {};
    std::string movement;
    std::string actionType;
    float animationSpeed = 1.25f;
    int32_t templateId = 0;
    std::function<void()> done;
    std::function<void()> impact;
    std::function<void()> relay;
};
using Entrance = std::shared_ptr<SupportEntrance>;

// Shows and starts the effect, then runs the step when it ends; runs the step at once without it.
void playThen(animation::BinAnimationPlayer* effect, std::function<void()> step)
{
    if (!effect) {
        step();
        return;
    }
    effect->setVisible(true);
    effect->setPaused(false);
    effect->setCompletionCallback(std::move(step));
}

void depart(const Entrance& e)
{
    playThen(e->effects[kDeparture], [e] {
        std::function<void()> done = std::move(e->done);
        e->done = nullptr;
        if (done)
            done();
        // Later: this may run inside the rig's or an effect's own callback.
        e->root->runAction(cocos2d::RemoveSelf::create());
    });
}

void ascend(const Entrance& e)
{
    e->figure->setVisible(false);
    playThen(e->effects[kAscent], [e] {
        if (e->effects[kAscent])
            e->effects[kAscent]->setVisible(false);
        depart(e);
    });
}

void act(const Entrance& e)
{
    if (e->effects[kLanding])
        e->effects[kLanding]->setVisible(false);
    e->figure->setVisible(true);
    if (!e->rig) {
        std::function<void()> impact = std::move(e->impact);
        e->impact = nullptr;
        if (impact)
            impact();
        ascend(e);
        return;
    }
    e->scene->playPetActionAnimation(
        e->opponent, e->movement, [e] { ascend(e); }, std::move(e->impact), false, e->rig, e->animationSpeed,
        e->actionType, std::move(e->relay), e->templateId);
}

} // namespace

void BattleScene::showSupportPet(bool opponent, const BattlePetTemplate& petTemplate, const std::string& movement,
                                 std::function<void()> done, std::function<void()> impact, std::function<void()> relay,
                                 const std::string& actionType)
{
    if (!_stageNode || petTemplate.rigPath.empty()) {
        if (impact)
            impact();
        if (done)
            done();
        return;
    }
    const float w = _visibleSize.width;
    const float h = _visibleSize.height;
    // Both sides' support pets stand on the player's ground line.
    const float g = _sideNodes[kSideAttacker] ? _sideNodes[kSideAttacker]->getPositionY() : kFallbackGroundY - h / 2;
    const float x = (opponent ? 1.0f : -1.0f) * 0.26f * w / 2;

    auto e = std::make_shared<SupportEntrance>();
    e->scene = this;
    e->opponent = opponent;
    e->movement = movement;
    e->actionType = actionType;
    e->animationSpeed = petTemplate.animationSpeed;
    e->templateId = petTemplate.templateId;
    e->done = std::move(done);
    e->impact = std::move(impact);
    e->relay = std::move(relay);

    e->root = cocos2d::Node::create();
    e->root->setName("battle-support-pet");
    e->root->setPosition(x, g);
    _stageNode->addChild(e->root, 4);
    e->figure = cocos2d::Node::create();
    e->figure->setName("battle-support-figure");
    e->figure->setVisible(false);
    e->root->addChild(e->figure, 1);
    auto* effectNode = cocos2d::Node::create();
    e->root->addChild(effectNode, 2);

    // The beam reaches from a little below the ground line to the top of the view.
    if (cocos2d::Sprite* beam = createSprite("/assets/imgs/1054.bin")) {
        const cocos2d::Size size = beam->getContentSize();
        if (size.width > 0 && size.height > 0) {
            const float sy = (h / 2 - g) / (0.61f * size.height);
            beam->setScaleX(kEffectDisplaySize / size.width);
            beam->setScaleY(sy);
            beam->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            beam->setPosition(0.0f, -0.39f * size.height * sy);
        }
        beam->setOpacity(175);
        e->figure->addChild(beam, 0);
    }
    if (cocos2d::Sprite* shadow = createSprite("/assets/imgs/img64.bin")) {
        ui::fitWidth(shadow, 120.0f);
        shadow->setOpacity(180);
        e->figure->addChild(shadow, 1);
    }
    e->rig = createArmature(petTemplate.rigPath, animation::petRigName(petTemplate.rigPath), petTemplate.templateId,
                            petTemplate.animationSpeed, !opponent, e->figure, nullptr);
    if (cocos2d::Sprite* marker = createSprite("/assets/imgs/1053.bin")) {
        ui::fitWidth(marker, 166.0f);
        marker->setPosition(0.0f, 345.0f);
        e->figure->addChild(marker, 3);
    }

    const float t = std::max(1.0f, h / 2 - g);
    struct EffectPlace {
        const char* path;
        bool beamHigh;
    };
    static const EffectPlace kPlaces[kEffectCount] = {{"/assets/ani/71004.bin", true},
                                                      {"/assets/ani/71006.bin", false},
                                                      {"/assets/ani/71005.bin", true},
                                                      {"/assets/ani/71009.bin", false}};
    const float m = battleSpeedMultiplier(_speedIndex);
    for (int k = 0; k < kEffectCount; ++k) {
        const cocos2d::Vec2 at(0.0f, kPlaces[k].beamHigh ? t / 2 : 0.0f);
        animation::BinAnimationPlayer* effect = drawing::createBattleEffectAnimation(
            kPlaces[k].path, kEffectDisplaySize, at, kPlaces[k].beamHigh ? t / kEffectDisplaySize : 1.0f, opponent,
            effectNode);
        if (!effect)
            continue;
        effect->setPlaybackSpeed(m);
        if (k != kDescent) {
            effect->setVisible(false);
            effect->setPaused(true);
        }
        e->effects[k] = effect;
    }

    const auto land = [e] { playThen(e->effects[kLanding], [e] { act(e); }); };
    if (animation::BinAnimationPlayer* descent = e->effects[kDescent]) {
        descent->setCompletionCallback([e, land] {
            e->effects[kDescent]->setVisible(false);
            land();
        });
    } else {
        land();
    }
}

} // namespace qarn::battle
