// The impact of an action: the events it caused, applied in waves at the hit times of the acting
// pet's skill, each wave waiting for its floating numbers before the next one starts.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "battle/replay/PetSkillAniEffectConfig.h"

namespace qarn::battle {

// Applies the events that follow an action, from _nextEventIndex on, and paces them as a chain of
// waves. The first method fixes the range, marks it consumed and turns the skill's hit times into
// delays. playActionImpactWave then applies one wave, starts its reactions and schedules itself
// for the next once HP and dodge feedback have ended. Each link of the chain compares its token
// with _presentationGeneration, so links left from an earlier presentation do nothing. The
// presentation is retained before the first wave and released past the last. The sudden death
// method applies its range at once, without waves.
void BattleScene::applyFollowingActionImpactEvents(const network::BattleEvent& action, unsigned token)
{
    if (token != _presentationGeneration)
        return;
    // The action's own event is taken to sit just before _nextEventIndex. The check against zero
    // keeps the subtraction from wrapping around.
    if (action.actionType != "special_skill" && action.actionType != "normal_skill" && _nextEventIndex > 0)
        applyBattleEvent(action, _nextEventIndex - 1);
    playActionImpactEffects(action, token);

    const std::vector<network::BattleEvent>& events = _payload.events;
    const unsigned begin = _nextEventIndex;
    const unsigned end = replay::actionImpactEnd(events, begin, action.round);
    std::vector<replay::ImpactWave> waves;
    // A compacted action gets its whole range as one wave without a delay.
    if (action.compactedAction && begin < end)
        waves.emplace_back(begin, end, 0.0f);
    else
        waves = replay::actionImpactWaves(events, begin, end);
    // The whole range is marked now, although later waves apply their events only after a delay.
    // This keeps applyFollowingSuddenDeathImpactEvents from applying them a second time.
    for (unsigned i = begin; i < end; ++i)
        _consumedEventIndices.insert(i);
    if (waves.empty())
        return;

    const int actorSide = sideOf(action.sourceTeam);
    BattleTeamData& actorTeam = teamOf(_payload, actorSide);
    const BattlePetState* actor = findPet(actorTeam, action.sourcePetId);
    // If the acting pet is not found, the side's active pet supplies the template; if there is
    // none either, the lookup uses template 0.
    if (!actor)
        actor = activePetState(actorTeam);
    const int32_t templateId = actor ? actor->petTemplateId : 0;
    const pet::PetSkillEffectItem item =
        pet::PetSkillAniEffectConfig::instance().getConfig(templateId, replay::skillEffectKey(action.actionType), 0);

    float previous = 0.0f;
    float firstDelay = 0.0f;
    int hit = 0;
    // Turns hit times, counted from the start, into gaps between waves. Only waves with damage or
    // a dodge use up a hit time; the others keep the delay they came with. Times of 0.3, 0.8 and
    // 0.7 give a first delay of 0.3, then a gap of 0.5, then 0, because a time never falls below
    // the previous one.
    for (replay::ImpactWave& wave : waves) {
        bool counts = false;
        const unsigned last = std::min<unsigned>(wave.end, static_cast<unsigned>(events.size()));
        for (unsigned i = wave.begin; i < last && !counts; ++i)
            counts = replay::isDamageEventType(events[i].type) || events[i].type == "dodge";
        if (!counts)
            continue;
        const float t = std::max(previous, item.damageHitTime(hit));
        // The first hit's time holds back the whole chain from wave 0, even if the hit itself is
        // in a later wave.
        if (hit == 0)
            firstDelay = t;
        else
            wave.delaySeconds = std::max(0.0f, t - previous);
        previous = t;
        ++hit;
    }

    // Taken before the delay is scheduled, so the presentation stays held while nothing is running
    // yet.
    retainActionImpactPresentation(token);
    auto shared = std::make_shared<const std::vector<replay::ImpactWave>>(std::move(waves));
    const bool actingDefender = actorSide == kSideDefender;
    if (firstDelay > 0.001f && _stageNode) {
        // With a delay of 0.4, a time scale of 0.5 and a playback multiplier of 2, the wait is 0.4
        // x 0.5 / 2 = 0.1 seconds.
        const float wait = firstDelay * battleTimeScale(_speedIndex) / _actionPlaybackMultiplier;
        _stageNode->runAction(drawing::after(
            wait, [this, shared, actingDefender, token] { playActionImpactWave(shared, 0, actingDefender, token); }));
    } else {
        playActionImpactWave(shared, 0, actingDefender, token);
    }
}

// Calling it with an index past the last wave is the normal end of the chain and releases the
// presentation. A stale token returns without releasing.
void BattleScene::playActionImpactWave(const ImpactWaveList& waves, unsigned index, bool actingSide, unsigned token)
{
    if (token != _presentationGeneration)
        return;
    if (!_stageNode || !waves || index >= waves->size()) {
        releaseActionImpactPresentation(token);
        return;
    }
    const double started = _replayClock;
    const unsigned wave = beginHpFeedbackWave();
    // While this is set, HUD changes are gathered in _hudDirty, so the loop after the events
    // refreshes each side at most once.
    _deferHudRefresh = true;

    const std::vector<network::BattleEvent>& events = _payload.events;
    const unsigned count = static_cast<unsigned>(events.size());
    const unsigned begin = std::min((*waves)[index].begin, count);
    const unsigned end = std::min((*waves)[index].end, count);
    // The start of the whole impact and not of this wave, so that a dodge begun in an earlier wave
    // can be recognised as continuing.
    const unsigned first = std::min(waves->front().begin, count);
    const int actor = actingSide ? kSideDefender : kSideAttacker;

    bool shakeDecided = false;
    bool shakes = false;
    bool dodged[2] = {false, false};
    std::vector<std::pair<int, int64_t>> hits;
    for (unsigned i = begin; i < end; ++i) {
        // Copied: applying an event may show things that call back into the scene.
        const network::BattleEvent e = events[i];
        if (!shakeDecided && sideOf(e.sourceTeam) == actor) {
            const BattlePetState* pet = findPet(teamOf(_payload, actor), e.sourcePetId);
            const BattlePetTemplate* entry = pet ? findPetTemplate(_payload, pet->petTemplateId) : nullptr;
            if (entry && replay::isRankAttackShakeImpact(entry->rankId, e)) {
                shakes = true;
                shakeDecided = true;
            }
        }
        applyBattleEvent(e, i);
        // For a dodge, the event's source is the side that dodges, not the attacker.
        if (e.type == "dodge" && !replay::continuesDodgeFeedback(events, first, i))
            dodged[sideOf(e.sourceTeam)] = true;
        if (replay::isDamageEventType(e.type)) {
            const int target = sideOf(e.targetTeam);
            // A critical event marks its target and adds no entry to hits; other damage clears the
            // mark, and only plain damage above zero asks for a hit reaction.
            if (replay::isCriticalDamage(events, i)) {
                _criticalPets[target].insert(e.targetPetId);
            } else {
                _criticalPets[target].erase(e.targetPetId);
                if (e.type == "damage" && e.value > 0)
                    hits.emplace_back(target, e.targetPetId);
            }
        }
    }
    if (shakes)
        playRankAttackShake(actingSide);

    _deferHudRefresh = false;
    for (int side = 0; side < 2; ++side) {
        if (_hudDirty[side]) {
            _hudDirty[side] = false;
            refreshActivePetHud(side == kSideDefender);
        }
    }

    // The reactions wait 0.01 seconds here, so both the presentation and the HP wave are retained
    // until the callback has started them. The two releases at its end balance this.
    if (doubleKnockOutPending()) {
        retainActionImpactPresentation(token);
        retainHpFeedbackWave(wave);
        _stageNode->runAction(drawing::after(0.01f, [this, token, wave] {
            if (token != _presentationGeneration)
                return;
            for (int side = 0; side < 2; ++side) {
                // Moved out and cleared before the call, so that each return move runs once and
                // one set during the call is not wiped.
                std::function<void()> back = std::move(_returnMoves[side]);
                _returnMoves[side] = nullptr;
                if (back)
                    back();
                const BattlePetState* pet = activePetState(teamOf(_payload, side));
                if (pet && _criticalPets[side].count(pet->petId) == 0)
                    playPetHitReaction(side == kSideDefender, pet->petId, token, false, true, 0.32f);
            }
            releaseHpFeedbackWave(wave);
            releaseActionImpactPresentation(token);
        }));
    } else {
        std::vector<std::pair<int, int64_t>> reacted;
        for (const auto& [side, petId] : hits) {
            // A target reacts once per wave however many events hit it, and pets on the acting
            // side do not react.
            if (petId < 1 || side == actor ||
                std::find(reacted.begin(), reacted.end(), std::make_pair(side, petId)) != reacted.end())
                continue;
            reacted.emplace_back(side, petId);
            bool multiHit = false;
            bool lastHit = true;
            float seconds = 0.32f;
            // The last matching event decides. With hit indexes 0 and 1 of a hit count of 3,
            // lastHit ends up false, since 1 + 1 is not 3.
            for (unsigned i = begin; i < end; ++i) {
                const network::BattleEvent& e = events[i];
                if (e.type != "damage" || e.targetPetId != petId || sideOf(e.targetTeam) != side || e.hitCount <= 1)
                    continue;
                multiHit = true;
                seconds = e.nextHitIntervalSeconds;
                lastHit = e.hitIndex + 1 == e.hitCount;
            }
            playPetHitReaction(side == kSideDefender, petId, token, multiHit, lastHit, seconds);
        }
    }

    std::vector<bool> dodgeSides;
    for (int side = 0; side < 2; ++side)
        if (dodged[side])
            dodgeSides.push_back(side == kSideDefender);

    const auto next = [this, waves, index, actingSide, token, started] {
        if (token != _presentationGeneration || !_stageNode)
            return;
        const unsigned following = index + 1;
        const float delay = following < waves->size() ? (*waves)[following].delaySeconds : 0.0f;
        const float spent = static_cast<float>(_replayClock - started);
        // Time already spent on this wave's feedback counts towards the gap: a scaled delay of 0.5
        // after 0.3 seconds leaves 0.2, and after 0.7 seconds leaves none.
        const float wait = std::max(0.0f, delay * battleTimeScale(_speedIndex) / _actionPlaybackMultiplier - spent);
        _stageNode->runAction(drawing::after(wait, [this, waves, following, actingSide, token] {
            playActionImpactWave(waves, following, actingSide, token);
        }));
    };
    completeHpFeedbackWave(wave, [this, dodgeSides, next] {
        if (dodgeSides.empty()) {
            next();
            return;
        }
        // When both sides dodged, the shared counter lets only the last feedback to finish start
        // the next wave.
        auto remaining = std::make_shared<std::size_t>(dodgeSides.size());
        for (bool side : dodgeSides) {
            playDodgeFeedback(side, [remaining, next] {
                // The test for zero keeps a late extra callback from wrapping the unsigned count.
                if (*remaining > 0 && --*remaining == 0)
                    next();
            });
        }
    });
}

void BattleScene::applyFollowingSuddenDeathImpactEvents(int round)
{
    const unsigned end = replay::actionImpactEnd(_payload.events, _nextEventIndex, round);
    _deferHudRefresh = true;
    for (unsigned i = _nextEventIndex; i < end; ++i) {
        // A failed insert means an action's impact has already claimed the event, so it is
        // skipped.
        if (!_consumedEventIndices.insert(i).second)
            continue;
        const network::BattleEvent e = _payload.events[i];
        applyBattleEvent(e, i);
    }
    _deferHudRefresh = false;
    for (int side = 0; side < 2; ++side) {
        if (_hudDirty[side]) {
            _hudDirty[side] = false;
            refreshActivePetHud(side == kSideDefender);
        }
    }
}

} // namespace qarn::battle
