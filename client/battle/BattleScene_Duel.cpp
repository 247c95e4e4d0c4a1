// The sudden-death duel: a banner, a clash effect on each pet, and both pets rushing at each other
// once. The damage lands when they meet, and they fall back to their places before the replay goes on.
#include <memory>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "animation/BinAnimationPlayer.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"

namespace qarn::battle {

namespace {

// Plays the duel as a chain of callbacks: the banner's end starts the clash effects, the end of
// the last effect starts the rush, and the end of the fall back finishes the duel. One shared Duel
// record travels through the lambdas and holds the scene nodes, the starting places and the
// caller's two callbacks. A step whose animation can't be created is passed over, so impact still
// comes before done.
constexpr const char* kBannerPath = "/assets/ani/71010.bin";
constexpr const char* kClashPath = "/assets/ani/71012.bin";
constexpr float kClashDisplaySize = 870.0f;
constexpr float kClashHeight = 39.697265625f;
// The pets stop at x = -130 and x = 130, so 260 units stay between them.
constexpr float kMeetingX = 130.0f;
constexpr float kChargeSeconds = 1.05f;
constexpr float kPauseSeconds = 0.18f;
constexpr float kReturnSeconds = 0.34f;

struct Duel {
    cocos2d::Node* root = nullptr;
    cocos2d::Node* charge = nullptr;
    cocos2d::Node* markers[2] = {nullptr, nullptr};
    cocos2d::Vec2 start[2];
    float ts = 1.0f;
    int pendingClashes = 0;
    std::function<void()> done;
    std::function<void()> impact;

    // Empties the slot before calling, so a second call, or one made from inside the callback,
    // finds nothing to run.
    void runImpact()
    {
        std::function<void()> run = std::move(impact);
        impact = nullptr;
        if (run)
            run();
    }
};

cocos2d::FiniteTimeAction* rush(const cocos2d::Vec2& target, float seconds)
{
    // With rate 2 the progress is the square of the elapsed time: halfway through, a pet has
    // covered a quarter of the way.
    return cocos2d::EaseIn::create(cocos2d::MoveTo::create(seconds, target), 2.0f);
}

cocos2d::FiniteTimeAction* fallBack(const cocos2d::Vec2& home, float seconds)
{
    return cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(seconds, home));
}

} // namespace

void BattleScene::playSuddenDeathDuel(std::function<void()> done, std::function<void()> impact)
{
    // A duel that can't start still delivers impact and then done, at once and in the order a
    // played one would.
    if (_suddenDeathDuelPlaying || !_stageNode || !_sideNodes[0] || !_sideNodes[1]) {
        if (impact)
            impact();
        if (done)
            done();
        return;
    }
    _suddenDeathDuelPlaying = true;
    const float m = battleSpeedMultiplier(_speedIndex);
    auto duel = std::make_shared<Duel>();
    // Playback speeds are multiplied by m, durations by its inverse: at m = 2 the 1.05 second rush
    // takes 0.525.
    duel->ts = 1.0f / m;
    duel->done = std::move(done);
    duel->impact = std::move(impact);
    duel->root = cocos2d::Node::create();
    duel->root->setName("battle-duel");
    duel->root->setCascadeOpacityEnabled(true);
    _stageNode->addChild(duel->root, 30);
    duel->charge = cocos2d::Node::create();
    duel->root->addChild(duel->charge, 4);
    for (int side = 0; side < 2; ++side) {
        duel->start[side] = _sideNodes[side]->getPosition();
        duel->markers[side] = cocos2d::Node::create();
        duel->markers[side]->setPosition(duel->start[side]);
        duel->charge->addChild(duel->markers[side]);
    }

    const auto finish = [this, duel] {
        // The flag falls before done runs, so the continuation may start another duel.
        _suddenDeathDuelPlaying = false;
        duel->root->removeFromParent();
        std::function<void()> run = std::move(duel->done);
        duel->done = nullptr;
        if (run)
            run();
    };
    const auto clash = [this, duel, finish] {
        // Checked again because the banner and the effects have taken time since the first check.
        if (!_sideNodes[0] || !_sideNodes[1]) {
            duel->runImpact();
            finish();
            return;
        }
        const float ts = duel->ts;
        const cocos2d::Vec2 targets[2] = {{-kMeetingX, duel->start[0].y}, {kMeetingX, duel->start[1].y}};
        // The markers make the same rush as the pets, which keeps the clash effects on them.
        for (int side = 0; side < 2; ++side)
            duel->markers[side]->runAction(rush(targets[side], kChargeSeconds * ts));
        const auto meet = [duel] {
            duel->charge->removeAllChildren();
            duel->runImpact();
        };
        _sideNodes[0]->runAction(cocos2d::Sequence::create(
            rush(targets[0], kChargeSeconds * ts), cocos2d::CallFunc::create(meet),
            cocos2d::DelayTime::create(kPauseSeconds * ts), fallBack(duel->start[0], kReturnSeconds * ts), nullptr));
        // Both sequences last 1.05 + 0.18 + 0.34 = 1.57 seconds before scaling. The first carries
        // the impact and this one the finish, so neither runs twice.
        _sideNodes[1]->runAction(cocos2d::Sequence::create(
            rush(targets[1], kChargeSeconds * ts), cocos2d::DelayTime::create(kPauseSeconds * ts),
            fallBack(duel->start[1], kReturnSeconds * ts), cocos2d::CallFunc::create(finish), nullptr));
    };
    const auto charge = [duel, m, clash] {
        for (int side = 0; side < 2; ++side) {
            animation::BinAnimationPlayer* effect = drawing::createBattleEffectAnimation(
                kClashPath, kClashDisplaySize, cocos2d::Vec2(0.0f, kClashHeight), 1.0f, side == 0, duel->markers[side]);
            if (!effect)
                continue;
            ++duel->pendingClashes;
            effect->setLocalZOrder(4);
            effect->setPlaybackSpeed(0.45f * m);
            // The effect stays on its last frame until the pets meet.
            effect->setCompletionCallback([duel, clash] {
                // Whichever effect ends last starts the rush.
                if (--duel->pendingClashes == 0)
                    clash();
            });
        }
        // No effect could be created, so no completion callback will come and the rush starts
        // here.
        if (duel->pendingClashes == 0)
            clash();
    };

    const float w = _visibleSize.width;
    animation::BinAnimationPlayer* banner =
        drawing::createBattleEffectAnimation(kBannerPath, w, cocos2d::Vec2(0.0f, -20.0f), 1.0f, false, duel->root);
    if (!banner) {
        charge();
        return;
    }
    // Spans the view's width and stands 550 high.
    banner->setDisplaySize(cocos2d::Size(w, w * 550.0f / 480.0f));
    // At a width of 960 the display height is 1100, and this scale of 0.5 brings it to 550.
    banner->setScaleY(480.0f / w);
    banner->setLocalZOrder(6);
    banner->setPlaybackSpeed(0.55f * m);
    banner->setCompletionCallback([banner, charge] {
        banner->removeFromParent();
        charge();
    });
}

} // namespace qarn::battle
