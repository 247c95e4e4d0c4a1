// The combat feedback drawn over the pets: floating HP numbers queued per side, the critical banner
// and burst, the dodge hop under its mark, and the status effects (shields looping until expiry).
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UiClock.h"

namespace qarn::battle {

namespace {

// A cue due within a millisecond is drawn in the same call; a longer delay goes through an action
// on the stage node.
constexpr float kImmediateSeconds = 0.001f;
constexpr float kNumberRise = 316.0f;

// The name is the handle for a side's standing number: the next plain number and the first number
// of a critical burst both look it up to retire what is there.
const char* numberName(bool opponent) { return opponent ? "battle-hp-number-right" : "battle-hp-number-left"; }

// The id serves twice: it names the animation file and it tags the player under the side node,
// which is how a repeat of the same effect is noticed.
struct SkillEffect {
    int id;
    float y;
    float displaySize;
    int z;
    bool shield; // loops while the shield lasts
};

// By feedback group: 3 heal, 4 stun, 5 and 6 shields that last, 7 a light shield, 8 binding,
// 9 damage-up.
const SkillEffect* skillEffectFor(int group)
{
    // Rows are in group order starting at 3, so a row may not be moved or left out. Groups 5 and 6
    // land on indexes 2 and 3, which hold the same id, so the two shields share one player on a
    // pet.
    static const SkillEffect kEffects[] = {
        {72001, 132.0f, 324.0f, 6, false},      {72002, 282.0f, 324.0f, 6, false},
        {72003, 0.0f, 324.0f * 1.4f, 0, true},  {72003, 0.0f, 324.0f * 1.4f, 0, true},
        {72004, 0.0f, 324.0f * 1.4f, 0, false}, {72005, 132.0f, 324.0f, 6, false},
        {72006, 276.0f, 324.0f, 6, false},
    };
    return group >= 3 && group <= 9 ? &kEffects[group - 3] : nullptr;
}

void removeWhenFinished(animation::BinAnimationPlayer* player)
{
    // Removal is handed to an action instead of being done here, so the player is not destroyed
    // while it is still inside its own completion callback.
    player->setCompletionCallback([player] { player->runAction(cocos2d::RemoveSelf::create()); });
}

} // namespace

// Positive amounts get a plus sign and the healing digits, while negative ones bring their own
// minus: 250 gives "+250" from digit6 and -250 gives "-250" from digit5. A plain outlined label
// steps in when the digits cannot be made, and the result is null if that fails too.
cocos2d::Node* BattleScene::createPetHpNumber(int64_t amount)
{
    const bool healing = amount > 0;
    const std::string text = amount >= 1 ? "+" + std::to_string(amount) : std::to_string(amount);
    if (auto* digits =
            ui::KernalNumber::create(healing ? "/assets/kernal/digit6.bin" : "/assets/kernal/digit5.bin", text, 80.0f))
        return digits;
    cocos2d::Label* label = ui::createGameLabel(text, 73.6f);
    if (!label)
        return nullptr;
    label->setTextColor(healing ? cocos2d::Color4B(92, 235, 92, 255) : cocos2d::Color4B(255, 91, 78, 255));
    label->enableOutline(cocos2d::Color4B(78, 28, 18, 255), 3);
    return label;
}

void BattleScene::showPetHpChange(bool opponent, int64_t amount)
{
    using namespace cocos2d;
    const int side = opponent ? 1 : 0;
    const BattlePetState* pet = activePetState(opponent ? _payload.defender : _payload.attacker);
    if (!_stageNode || amount == 0 || !pet)
        return;
    // Durations grow with the scale, so dividing by the playback multiplier shortens them: a scale
    // of 1 at multiplier 2 becomes 0.5. The multiplier must not be zero.
    const float timeScale = battleTimeScale(_speedIndex) / _actionPlaybackMultiplier;
    const feedback::HpNumberCue cue = _hpNumberQueue.schedule(opponent, amount, ui::uiClockSeconds(), timeScale);

    // The presentation and wave numbers are copied now because the members may have moved on by
    // the time the holds are released, and a release must name what was retained. The copied flag
    // likewise pairs the wave's release with its retain.
    const unsigned presentation = _presentationGeneration;
    const bool waveHeld = _hpFeedbackWaveActive;
    const unsigned wave = _hpFeedbackWave;
    if (_stageHooks.retainActionImpactPresentation)
        _stageHooks.retainActionImpactPresentation(presentation);
    if (waveHeld && _stageHooks.retainHpFeedbackWave)
        _stageHooks.retainHpFeedbackWave(wave);

    // The pet is remembered by id, not by pointer, since another pet may be active once the delay
    // is over.
    const int64_t petId = pet->petId;
    const uint64_t generation = _feedbackGeneration[side];
    // A queued number is dropped when the presentation has moved on, the side has another active
    // pet, or the side's feedback was cleared in between.
    const auto render = [this, opponent, side, amount, timeScale, presentation, petId, generation] {
        const BattlePetState* now = activePetState(opponent ? _payload.defender : _payload.attacker);
        if (presentation != _presentationGeneration || !now || now->petId != petId ||
            generation != _feedbackGeneration[side])
            return;
        renderPetHpChange(opponent, amount, timeScale);
    };
    if (cue.delay <= kImmediateSeconds)
        render();
    else
        _stageNode->runAction(Sequence::create(DelayTime::create(cue.delay), CallFunc::create(render), nullptr));
    // The holds last until the number has been read, even when it was dropped.
    _stageNode->runAction(Sequence::create(DelayTime::create(cue.delay + cue.duration),
                                           CallFunc::create([this, presentation, waveHeld, wave] {
                                               // The release skips the checks made in render and
                                               // therefore also runs for a dropped number. With a
                                               // delay of 0.3 and a duration of 0.8 it comes 1.1
                                               // seconds after scheduling, provided the stage node
                                               // keeps running its actions.
                                               if (_stageHooks.releaseActionImpactPresentation)
                                                   _stageHooks.releaseActionImpactPresentation(presentation);
                                               if (waveHeld && _stageHooks.releaseHpFeedbackWave)
                                                   _stageHooks.releaseHpFeedbackWave(wave);
                                           }),
                                           nullptr));
}

void BattleScene::renderPetHpChange(bool opponent, int64_t amount, float timeScale)
{
    cocos2d::Node* slot = _sideNodes[opponent ? 1 : 0];
    if (!_stageNode || amount == 0 || !slot)
        return;
    const feedback::HpNumberTiming timing = feedback::hpNumberTiming(amount > 0);
    // The new number is made before the old one is touched, so a failure here leaves the standing
    // number alone.
    cocos2d::Node* main = createPetHpNumber(amount);
    if (!main)
        return;
    const char* name = numberName(opponent);
    // The lookup comes before the new container takes the same name, so it can only find the older
    // number.
    if (cocos2d::Node* previous = _stageNode->getChildByName(name))
        feedback::retireHpNumber(previous, timeScale, timing);
    cocos2d::Node* container = cocos2d::Node::create();
    container->setName(name);
    container->setTag(combatFeedbackTag(opponent));
    // The container hangs on the stage and copies the side node's position once, so a dodge hop
    // does not drag the number along. Its tag is what clearFloatingCombatFeedback removes it by.
    container->setPosition(slot->getPosition() + cocos2d::Vec2(0.0f, kNumberRise));
    _stageNode->addChild(container, 30);
    // A second node is built for the same amount because a node can have only one parent.
    feedback::animateHpNumber(container, main, createPetHpNumber(amount), timing, timeScale);
}

void BattleScene::showCriticalHit(bool opponent, int64_t amount)
{
    using namespace cocos2d;
    Node* slot = _sideNodes[opponent ? 1 : 0];
    if (!_stageNode || !slot)
        return;
    const char* name = opponent ? "battle-critical-right" : "battle-critical-left";
    // An earlier banner goes at once, without its fade, so a side shows one banner at a time.
    if (Node* previous = _stageNode->getChildByName(name))
        previous->removeFromParent();
    if (Sprite* banner = createSprite("/assets/imgs/img8923.bin")) {
        banner->setName(name);
        ui::fitWidth(banner, 190.0f);
        // The fitted scale is saved as the target of the pop, because the banner is set to 0.3
        // before it is shown.
        const float scale = banner->getScale();
        banner->setTag(combatFeedbackTag(opponent));
        banner->setPosition(slot->getPosition() + Vec2(0.0f, 276.0f));
        banner->setOpacity(0);
        banner->setScale(0.3f);
        _stageNode->addChild(banner, 30);
        // The banner lives 0.1 + 0.34 + 0.14 = 0.58 seconds, whatever the battle speed.
        banner->runAction(Sequence::create(
            Spawn::create(FadeIn::create(0.05f), EaseBackOut::create(ScaleTo::create(0.1f, scale)), nullptr),
            DelayTime::create(0.34f),
            Spawn::create(FadeOut::create(0.14f), MoveBy::create(0.14f, Vec2(0.0f, 22.0f)), nullptr),
            RemoveSelf::create(), nullptr));
    }
    // The sign is dropped here and put back when each number of the burst is made: -480 is counted
    // up as 480 and its numbers are drawn as losses.
    if (amount != 0)
        showCriticalDamageNumbers(opponent, std::llabs(amount));
}

void BattleScene::showCriticalDamageNumbers(bool opponent, int64_t damage)
{
    const int side = opponent ? 1 : 0;
    cocos2d::Node* slot = _sideNodes[side];
    const BattlePetState* pet = activePetState(opponent ? _payload.defender : _payload.attacker);
    const std::vector<int64_t> values = replay::criticalDamageCountUp(damage);
    if (!_stageNode || !slot || !pet || values.empty())
        return;
    cocos2d::Node* container = cocos2d::Node::create();
    container->setTag(combatFeedbackTag(opponent));
    // Bursts alternate between two heights so that consecutive ones do not cover each other: the
    // first sits 316 above the side node, the second 208, the third 316 again. Clearing the
    // feedback restarts the count.
    const int lowered = _criticalBurstCount[side] % 2;
    ++_criticalBurstCount[side];
    container->setPosition(slot->getPosition() + cocos2d::Vec2(0.0f, kNumberRise - 108.0f * lowered));
    _stageNode->addChild(container, 31);
    // The burst waits for the plain numbers already queued on its side.
    const float delay = static_cast<float>(_hpNumberQueue.pendingDelay(opponent, ui::uiClockSeconds()));

    const int64_t petId = pet->petId;
    const uint64_t generation = _feedbackGeneration[side];
    // The flag is shared through a pointer so that copies of the callback agree on whether the
    // first number has been made.
    auto first = std::make_shared<bool>(true);
    feedback::animateCriticalNumberBurst(
        container, values,
        [this, opponent, side, petId, generation, first](int64_t value) -> cocos2d::Node* {
            const BattlePetState* now = activePetState(opponent ? _payload.defender : _payload.attacker);
            if (!now || now->petId != petId || generation != _feedbackGeneration[side])
                return nullptr;
            // The standing number is retired only when the burst's first number is due, so a plain
            // number that appeared during the delay is found as well.
            if (*first) {
                *first = false;
                if (cocos2d::Node* standing = _stageNode->getChildByName(numberName(opponent)))
                    feedback::retireHpNumber(standing, 1.0f, feedback::criticalHpNumberTiming(true));
            }
            return createPetHpNumber(-value);
        },
        delay);
}

// Hands the stored continuation over and empties the slot, so it can be run only once. With
// interrupted set it also stops the hop and puts the side node back at the hop's start.
std::function<void()> BattleScene::takeDodgeContinuation(bool opponent, bool interrupted)
{
    const int side = opponent ? 1 : 0;
    std::function<void()> continuation = std::move(_dodgeContinuation[side]);
    _dodgeContinuation[side] = nullptr;
    // A stored continuation doubles as the sign that a hop is under way. Without one the saved
    // origin may be stale, so the node is not moved.
    if (interrupted && continuation && _sideNodes[side]) {
        _sideNodes[side]->stopActionByTag(dodgeActionTag(opponent));
        _sideNodes[side]->setPosition(_dodgeOrigin[side]);
    }
    return continuation;
}

void BattleScene::playDodgeFeedback(bool opponent, std::function<void()> continuation)
{
    using namespace cocos2d;
    const int side = opponent ? 1 : 0;
    Node* slot = _sideNodes[side];
    // With nothing to animate the continuation still runs at once, because the caller is waiting
    // for it to go on.
    if (!_stageNode || !slot || !slot->isVisible()) {
        if (continuation)
            continuation();
        return;
    }
    // A hop still under way ends where it started; its continuation runs once this one is set up.
    std::function<void()> interrupted = takeDodgeContinuation(opponent, true);
    // Only children of the side node are cleared, so the last dodge's effect and mark go while the
    // HP numbers on the stage stay.
    drawing::removeChildrenWithTag(slot, combatFeedbackTag(opponent));
    const float t = battleTimeScale(_speedIndex);

    if (animation::BinAnimationPlayer* effect = drawing::createBattleEffectAnimation(
            "/assets/ani/72010.bin", 324.0f, Vec2(0.0f, 132.0f), 1.0f, opponent, slot)) {
        effect->setTag(combatFeedbackTag(opponent));
        effect->setLocalZOrder(4);
        // Playback speed is the reciprocal of the time scale: at t = 0.5 the actions take half as
        // long and the effect plays twice as fast.
        effect->setPlaybackSpeed(1.0f / t);
        removeWhenFinished(effect);
    }
    if (Sprite* mark = createSprite("/assets/imgs/img8924.bin")) {
        ui::fitWidth(mark, 104.0f);
        const float scale = mark->getScale();
        mark->setTag(combatFeedbackTag(opponent));
        mark->setPosition(0.0f, 282.0f);
        mark->setOpacity(0);
        mark->setScale(0.35f);
        slot->addChild(mark, 6);
        mark->runAction(Sequence::create(
            Spawn::create(FadeIn::create(0.08f * t), EaseBackOut::create(ScaleTo::create(0.16f * t, scale)), nullptr),
            DelayTime::create(0.3f * t),
            Spawn::create(FadeOut::create(0.18f * t), MoveBy::create(0.18f * t, Vec2(0.0f, 18.0f)), nullptr),
            RemoveSelf::create(), nullptr));
    }

    // The position is read after an interrupted hop has been put back. Otherwise a point halfway
    // through that hop would become the new origin and the pet would drift with each dodge.
    const Vec2 origin = slot->getPosition();
    _dodgeOrigin[side] = origin;
    // An empty function stands in for a missing continuation, so the hop still counts as under
    // way.
    _dodgeContinuation[side] = continuation ? std::move(continuation) : [] {};
    // The hop takes 0.12 + 0.08 + 0.2 = 0.4 seconds times t: 42 units outward and 20 up, a short
    // pause, then back.
    Action* hop = Sequence::create(
        EaseSineOut::create(MoveTo::create(0.12f * t, origin + Vec2(opponent ? 42.0f : -42.0f, 20.0f))),
        DelayTime::create(0.08f * t), EaseSineInOut::create(MoveTo::create(0.2f * t, origin)),
        CallFunc::create([this, opponent] {
            // The continuation is taken out before it is called, so one that starts another dodge
            // does not find itself still stored.
            if (std::function<void()> done = takeDodgeContinuation(opponent, false))
                done();
        }),
        nullptr);
    hop->setTag(dodgeActionTag(opponent));
    slot->runAction(hop);
    // The older continuation goes last, so whatever it starts or clears meets a fully set up hop.
    if (interrupted)
        interrupted();
}

void BattleScene::playSkillFeedbackEffect(const network::BattleEvent& event, unsigned eventIndex)
{
    const SkillEffect* effect = skillEffectFor(replay::feedbackGroup(event));
    if (!effect)
        return;
    // The feedback's own team and pet take precedence; an event that leaves them out falls back to
    // its target.
    const std::string& team = event.feedbackTeam.empty() ? event.targetTeam : event.feedbackTeam;
    if (team != "attacker" && team != "defender")
        return;
    const bool opponent = team == "defender";
    const int side = opponent ? 1 : 0;
    const int64_t petId = event.feedbackPetId > 0 ? event.feedbackPetId : event.targetPetId;
    cocos2d::Node* slot = _sideNodes[side];
    const BattlePetState* pet = activePetState(opponent ? _payload.defender : _payload.attacker);
    // These checks come before the event is marked as played, so an event turned away here can
    // still be played by a later call.
    if (!slot || !slot->isVisible() || !pet || pet->petId != petId || _sideSwitching[side])
        return;
    if (!_playedFeedbackEvents.insert(eventIndex).second)
        return;
    // A shield cast on turn 3 that expires on turn 5 loops; one already at its expiry turn plays
    // once, like the other effects.
    const bool loops = effect->shield && event.simulationTurn < event.feedbackExpiresAtTurn;
    // A later expiry is never shortened: with 5 stored, a new shield ending on turn 4 leaves 5.
    if (loops)
        _shieldExpiryTurn[side] = std::max(_shieldExpiryTurn[side], event.feedbackExpiresAtTurn);
    // The effect is already on the pet, so no second player is stacked. A one-shot shield still
    // playing is turned into a loop, and its completion callback is dropped because that would
    // remove it.
    if (cocos2d::Node* existing = slot->getChildByTag(effect->id)) {
        if (loops) {
            if (auto* player = dynamic_cast<animation::BinAnimationPlayer*>(existing)) {
                player->setCompletionCallback(nullptr);
                player->setLoop(true);
            }
        }
        return;
    }
    animation::BinAnimationPlayer* player =
        drawing::createBattleEffectAnimation("/assets/ani/" + std::to_string(effect->id) + ".bin", effect->displaySize,
                                             cocos2d::Vec2(0.0f, effect->y), 1.0f, false, slot);
    if (!player)
        return;
    player->setTag(effect->id);
    player->setLocalZOrder(effect->z);
    player->setPlaybackSpeed(battleSpeedMultiplier(_speedIndex));
    player->setLoop(loops);
    // A looping shield gets no removal callback; it has to be taken down by whoever watches the
    // expiry turn.
    if (!loops)
        removeWhenFinished(player);
}

// The generation is raised first, which makes queued numbers and running bursts give up at their
// next check. The dodge continuation runs last, since it may start new feedback that the clearing
// would otherwise wipe out.
void BattleScene::clearFloatingCombatFeedback(bool opponent)
{
    const int side = opponent ? 1 : 0;
    ++_feedbackGeneration[side];
    _hpNumberQueue.reset(opponent);
    _criticalBurstCount[side] = 0;
    drawing::removeChildrenWithTag(_stageNode, combatFeedbackTag(opponent));
    if (cocos2d::Node* slot = _sideNodes[side]) {
        drawing::removeChildrenWithTag(slot, combatFeedbackTag(opponent));
        slot->stopActionByTag(dodgeActionTag(opponent));
    }
    // A stopped hop still hands the replay its continuation.
    if (std::function<void()> done = takeDodgeContinuation(opponent, true))
        done();
}

} // namespace qarn::battle
